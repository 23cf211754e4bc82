#include "io/GenBankProteinParser.h"

#include "io/FlatFileSyntax.h"
#include "io/ImportAcceptor.h"
#include "model/Console.h"
#include "model/IEPMWCalculator.h"
#include "model/extProtein.h"

#include <exception>

namespace spotrix {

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
    list_.begin(sourceLength());
    cds_ = false;
    table_ = IEPMWCalculator::table();
    try {
        keepDNA(true);
        startParsing();
        if (endedInsideEntry())
            GenomeProteinList::reportCutOff(acceptor_, QStringLiteral("GenBank"),
                                            QStringLiteral("record"), droppedFeatures());
        list_.attachDNA(keptDNAStore());
    } catch (const std::exception& e) {
        const QString description = QString::fromUtf8(e.what());
        consoleLine(QStringLiteral("Error reading GBK-file: ") + description);
        if (acceptor_)
            acceptor_->showError(QStringLiteral("Error reading GBK-file: ") + description,
                                 QStringLiteral("IO-Error"));
    }
}

void GenBankProteinParser::run()
{
    // A std::exception ends inside start(), so the hand-over still happens with a partial list.
    start();
    list_.handOver(acceptor_);
}

void GenBankProteinParser::startFeature(const QString& key, const QString& location)
{
    if (key == QLatin1StringView("ACCESSION")) {
        locus_ = location;
    } else if (key == QLatin1StringView("CDS")) {
        cds_ = true;
        prot_ = std::make_shared<extProtein>();
        // complement(join(10..20,30..40)) gives 30..40, then 10..20, both complement.
        prot_->addCodingRegions(flatfile::genBankPieces(location));
        protRecord_ = currentRecord();
    }
}

void GenBankProteinParser::element(const QString& name, const QString& value)
{
    // Tested before the CDS check, since /strain belongs to the source feature. Proteins already
    // finished keep the organism text they were given.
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
        // "GI:1234" gives "1234"; a bare "GI:" and references to other databases are passed over.
        if (value.startsWith(QLatin1StringView("GI:")) && value.size() > 3)
            prot_->setAccNo(value.sliced(3));
    } else if (name == QLatin1StringView("product")) {
        // Fills an empty name only, so /function wins whichever of the two comes first.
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
    prot_->recalculate(*table_);
    list_.add(prot_, protRecord_);
    prot_.reset();
    list_.countFeature();
}

void GenBankProteinParser::endFeature(const QString& key, const QString&)
{
    cds_ = false;
    if (key == QLatin1StringView("CDS"))
        endCDS(0, 0, false);
}

} // namespace spotrix
