#include "io/EmblProteinParser.h"

#include "io/ImportAcceptor.h"
#include "model/Console.h"
#include "model/IEPMWCalculator.h"
#include "model/extProtein.h"

#include <QRegularExpression>

#include <exception>
#include <utility>

namespace spotrix {

namespace {

// proteins handed to a sink at a time
constexpr qsizetype SinkBatchSize = 1024;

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
    parse(nullptr);
}

void EmblProteinParser::start(const ProteinBatchSink& sink)
{
    parse(&sink);
}

void EmblProteinParser::parse(const ProteinBatchSink* sink)
{
    list_.begin(sourceLength());
    readFailed_ = false;
    table_ = IEPMWCalculator::table();
    batch_.clear();
    // a failure of the sink is the caller's own, not a read error of the file
    std::exception_ptr sinkFailure;
    const ProteinBatchSink guarded = sink ? noteSinkFailure(*sink, sinkFailure) : nullptr;
    sink_ = sink ? &guarded : nullptr;
    try {
        try {
            keepDNA(!sink);
            startParsing();
            if (endedInsideEntry())
                GenomeProteinList::reportCutOff(acceptor_, QStringLiteral("EMBL"),
                                                QStringLiteral("entry"), droppedFeatures());
            if (sink_)
                handOverBatch();
            else
                list_.attachDNA(keptDNAStore());
        } catch (const std::exception&) {
            // the proteins finished before a read failure still go to the sink
            if (sink_ && !sinkFailure)
                handOverBatch();
            throw;
        }
    } catch (const std::exception& e) {
        sink_ = nullptr;
        if (sinkFailure)
            std::rethrow_exception(sinkFailure);
        readFailed_ = true;
        const QString description = QString::fromUtf8(e.what());
        if (acceptor_)
            acceptor_->showError(QStringLiteral("Error reading EMBL-file: ") + description,
                                 QStringLiteral("IO-Error"));
        else
            consoleLine(QStringLiteral("IOException: ") + description);
    }
    sink_ = nullptr;
}

void EmblProteinParser::handOverBatch()
{
    if (!batch_.isEmpty())
        (*sink_)(std::exchange(batch_, QList<ProteinPtr>()));
}

void EmblProteinParser::run()
{
    start();
    // Reached after a read failure too, so the acceptor then gets the partial list.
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
        // Otherwise the previous protein's short name would keep /locus_tag and /gene_synonym from
        // supplying one here.
        shortName_.clear();
    } else {
        // Keeps the qualifiers of other features out of the protein opened last.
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
        // Only a stand-by for /gene: with /product known, a /locus_tag "x1" becomes the short
        // name, and a later /gene "abc" replaces it. A /locus_tag that comes before /product sets
        // the locus tag alone.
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
        // "UniProtKB/TrEMBL:Q1" gives "Q1"; references to other databases do not match and leave
        // the accession as it is.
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
        prot_->recalculate(*table_);
        if (sink_) {
            batch_.append(prot_);
            if (batch_.size() >= SinkBatchSize)
                handOverBatch();
        } else {
            list_.add(prot_, protEntry_);
        }
    }
    list_.countFeature();
}

} // namespace spotrix
