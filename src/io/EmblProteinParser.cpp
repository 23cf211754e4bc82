#include "io/EmblProteinParser.h"

#include "io/ImportAcceptor.h"
#include "model/CombiList.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "model/extProtein.h"

#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <limits>

namespace spotrix {

namespace {

constexpr qint64 BytesPerCds = 2000;
constexpr int NoteEvery = 10;

QString withoutBlanks(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (c != QLatin1Char(' '))
            out += c;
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
    proteins_.clear();
    entries_.clear();
    progress_ = 0;
    if (monitor_) {
        monitorMaximum_ = int(std::min<qint64>(sourceLength() / BytesPerCds,
            std::numeric_limits<int>::max()));
        monitor_->setMaximum(monitorMaximum_);
    }
    try {
        keepDNA(true);
        startParsing();
        attachDNA();
    } catch (const std::exception& e) {
        const QString description = QString::fromUtf8(e.what());
        if (acceptor_)
            acceptor_->showError(QStringLiteral("Error reading EMBL-file: ") + description,
                QStringLiteral("IO-Error"));
        else
            consoleLine(QStringLiteral("IOException: ") + description);
    }
}

void EmblProteinParser::attachDNA()
{
    for (qsizetype i = 0; i < proteins_.size(); ++i) {
        auto& protein = static_cast<extProtein&>(*proteins_[i]);
        try {
            protein.setDNASequence(getDNASequence(protein, entries_[i]));
        } catch (const FormatError& e) {
            // a bad or remote location costs this protein its DNA, not the whole import
            consoleLine(QStringLiteral("No DNA for ") + protein.getShortName()
                + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    }
}

void EmblProteinParser::run()
{
    start();
    if (monitor_)
        monitor_->close();
    if (acceptor_)
        acceptor_->setProteins(CombiList(proteins_));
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
        static const QRegularExpression accession(QStringLiteral(
            "^((SPTREMBL:)|(UniProt/TrEMBL:)|(UniProt/Swiss-Prot:)|(SWISS-PROT:)|(TrEMBL:)|(Swiss-Prot:))(.+)"));
        const QRegularExpressionMatch match = accession.match(value);
        if (match.hasMatch())
            prot_->setAccNo(match.captured(8));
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
        proteins_.append(prot_);
        entries_.push_back(protEntry_);
    }
    if (monitor_) {
        if (progress_ % NoteEvery == 0)
            monitor_->setNote(QStringLiteral("Imported Proteins: ") + QString::number(progress_));
        if (progress_ < monitorMaximum_)
            monitor_->setProgress(progress_);
    }
    ++progress_;
}

} // namespace spotrix
