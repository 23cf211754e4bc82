#include "io/GenBankProteinParser.h"

#include "io/FlatFileSyntax.h"
#include "io/ImportAcceptor.h"
#include "model/CombiList.h"
#include "model/Console.h"
#include "model/Errors.h"
#include "model/Progress.h"
#include "model/extProtein.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace spotrix {

namespace {

constexpr qint64 BytesPerCds = 2000;
constexpr int NoteEvery = 10;

} // namespace

GenBankProteinParser::GenBankProteinParser(const QString& gbkdata, ImportAcceptor* acceptor)
    : AbstractGenBankParser(gbkdata), acceptor_(acceptor)
{
}

GenBankProteinParser::GenBankProteinParser(const QFileInfo& gbk, ImportAcceptor* acceptor)
    : AbstractGenBankParser(gbk), acceptor_(acceptor)
{
}

GenBankProteinParser::GenBankProteinParser(QIODevice& device, qint64 length,
    ImportAcceptor* acceptor)
    : AbstractGenBankParser(device, length), acceptor_(acceptor)
{
}

void GenBankProteinParser::start()
{
    proteins_.clear();
    records_.clear();
    progress_ = 0;
    cds_ = false;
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
        consoleLine(QStringLiteral("Error reading GBK-file: ") + description);
        if (acceptor_)
            acceptor_->showError(QStringLiteral("Error reading GBK-file: ") + description,
                QStringLiteral("IO-Error"));
    }
}

void GenBankProteinParser::attachDNA()
{
    for (qsizetype i = 0; i < proteins_.size(); ++i) {
        auto& protein = static_cast<extProtein&>(*proteins_[i]);
        const QList<CodingArea> regions = protein.getCodingRegions();
        if (regions.isEmpty())
            continue;
        try {
            QString dna;
            for (const CodingArea& region : regions)
                dna += cutDNA(records_[i], region.getStartPos(), region.getStopPos(),
                    region.isComplement());
            protein.setDNASequence(dna);
        } catch (const FormatError& e) {
            // a bad or remote location costs this protein its DNA, not the whole import
            consoleLine(QStringLiteral("No DNA for ") + protein.getShortName()
                + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    }
}

void GenBankProteinParser::run()
{
    start();
    if (monitor_)
        monitor_->close();
    if (acceptor_)
        acceptor_->setProteins(CombiList(proteins_));
}

void GenBankProteinParser::startFeature(const QString& key, const QString& location)
{
    if (key == QLatin1StringView("ACCESSION")) {
        locus_ = location;
    } else if (key == QLatin1StringView("CDS")) {
        cds_ = true;
        prot_ = std::make_shared<extProtein>();
        prot_->addCodingRegions(flatfile::genBankPieces(location));
        protRecord_ = currentRecord();
    }
}

void GenBankProteinParser::element(const QString& name, const QString& value)
{
    if (name == QLatin1StringView("strain")) {
        organism_ += QStringLiteral(" (") + value + QLatin1Char(')');
        return;
    }
    if (!cds_ || !prot_)
        return;
    if (name == QLatin1StringView("function")) {
        prot_->setName(value);
    } else if (name == QLatin1StringView("gene")) {
        prot_->setShortName(value);
    } else if (name == QLatin1StringView("db_xref")) {
        if (value.startsWith(QLatin1StringView("GI:")) && value.size() > 3)
            prot_->setAccNo(value.sliced(3));
    } else if (name == QLatin1StringView("product")) {
        if (prot_->getName().isEmpty())
            prot_->setName(value);
    } else if (name == QLatin1StringView("translation")) {
        QString sequence = value;
        sequence.remove(QLatin1Char(' '));
        prot_->setAAsequence(sequence);
    }
}

void GenBankProteinParser::endCDS(int, int, bool)
{
    if (!prot_)
        return;
    prot_->setOrganism(organism_);
    prot_->setDataSource(Protein::DATABASE_GENBANK);
    prot_->recalculate();
    proteins_.append(prot_);
    records_.push_back(protRecord_);
    prot_.reset();
    if (monitor_) {
        if (progress_ % NoteEvery == 0)
            monitor_->setNote(QStringLiteral("Imported Proteins: ") + QString::number(progress_));
        if (progress_ < monitorMaximum_)
            monitor_->setProgress(progress_);
    }
    ++progress_;
}

void GenBankProteinParser::endFeature(const QString& key, const QString&)
{
    cds_ = false;
    if (key == QLatin1StringView("CDS"))
        endCDS(0, 0, false);
}

} // namespace spotrix
