#include "io/EmblProteinParser.h"

#include "io/ImportAcceptor.h"
#include "model/Console.h"
#include "model/extProtein.h"

#include <QRegularExpression>

#include <exception>

namespace spotrix {

namespace {

QString withoutBlanks(const QString& s)
{
    QString out = s;
    out.remove(QLatin1Char(' '));
    return out;
}

} // namespace

EmblProteinParser::EmblProteinParser(const QString& embldata, ImportAcceptor* acceptor)
    : AbstractEmblParser(embldata), acceptor_(acceptor)
{
}

EmblProteinParser::EmblProteinParser(const QFileInfo& embl, ImportAcceptor* acceptor)
    : AbstractEmblParser(embl), acceptor_(acceptor)
{
}

EmblProteinParser::EmblProteinParser(QIODevice& device, qint64 length, ImportAcceptor* acceptor)
    : AbstractEmblParser(device, length), acceptor_(acceptor)
{
}

void EmblProteinParser::start()
{
    list_.begin(sourceLength());
    readFailed_ = false;
    try {
        keepDNA(true);
        startParsing();
        if (endedInsideEntry())
            GenomeProteinList::reportCutOff(acceptor_, QStringLiteral("EMBL"),
                                            QStringLiteral("entry"), droppedFeatures());
        list_.attachDNA(
            [this](int entry, qint64 start, qint64 stop, bool complement) {
                return getDNASequence(start, stop, complement, entry);
            },
            [this](int entry) { return keptDNA()->blockLength(entry); });
    } catch (const std::exception& e) {
        readFailed_ = true;
        const QString description = QString::fromUtf8(e.what());
        if (acceptor_)
            acceptor_->showError(QStringLiteral("Error reading EMBL-file: ") + description,
                                 QStringLiteral("IO-Error"));
        else
            consoleLine(QStringLiteral("IOException: ") + description);
    }
}

void EmblProteinParser::run()
{
    start();
    list_.handOver(acceptor_);
}

void EmblProteinParser::startCDSRNA(const QString& key, const QList<CodingArea>& pieces)
{
    if (key == QLatin1StringView("CDS")) {
        parsingcds_ = true;
        prot_ = std::make_shared<extProtein>();
        prot_->addCodingRegions(pieces);
        prot_->setOrganismGroup(type_);
        protEntry_ = currentEntry();
        shortName_.clear();
    } else {
        parsingcds_ = false;
    }
}

void EmblProteinParser::setShortName(const QString& shortName)
{
    // the record's own short name, not the display name that falls back on the name
    shortName_ = shortName;
    prot_->setShortName(shortName);
}

void EmblProteinParser::element(const QString& name, const QString& value)
{
    if (!parsingcds_)
        return;
    if (name == QLatin1StringView("product")) {
        prot_->setName(value);
    } else if (name == QLatin1StringView("gene")) {
        setShortName(value);
    } else if (name == QLatin1StringView("locus_tag")) {
        if (shortName_.isEmpty() && !prot_->getName().isEmpty())
            setShortName(value);
        prot_->setLocusTag(value);
    } else if (name == QLatin1StringView("gene_synonym")) {
        if (shortName_.isEmpty() && !prot_->getName().isEmpty())
            setShortName(value);
    } else if (name == QLatin1StringView("db_xref")) {
        // current files write "UniProtKB/Swiss-Prot:" and "UniProtKB/TrEMBL:"
        static const QRegularExpression accession(
            QStringLiteral("^(?:SPTREMBL:|UniProt/TrEMBL:|UniProt/Swiss-Prot:|SWISS-PROT:|TrEMBL:|"
                           "Swiss-Prot:|UniProtKB/Swiss-Prot:|UniProtKB/TrEMBL:)(.+)"));
        const QRegularExpressionMatch match = accession.match(value);
        if (match.hasMatch())
            prot_->setAccNo(match.captured(1));
    } else if (name == QLatin1StringView("translation")) {
        prot_->setAAsequence(withoutBlanks(value));
    }
}

void EmblProteinParser::endCDSRNA(const QString& key, const QList<CodingArea>&)
{
    if (key != QLatin1StringView("CDS") || !parsingcds_)
        return;
    if (!prot_->getAAsequence().isEmpty()) {
        prot_->setOrganism(organism_);
        prot_->setDataSource(Protein::DATABASE_TREMBL);
        prot_->recalculate();
        list_.add(prot_, protEntry_);
    }
    list_.countFeature();
}

} // namespace spotrix
