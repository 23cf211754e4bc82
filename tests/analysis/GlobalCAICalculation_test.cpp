/*
 * Checks the codon index calculation on synthetic genes whose weights can be worked out by hand.
 * Each run wraps recording genes in adapters, passes the list to the calculation, and then checks
 * the returned codon weights, the indices written back into the genes, or both. The ladder genes
 * differ in how many of their 1000 alanine codons are GCC, so gene 0 is the best, gene 1 the
 * second best, and the reference set of size n is simply genes 0 to n - 1. Further tests pin the
 * codon helpers and the ordering of the adapters that the ranking depends on.
 */
#include "analysis/spotrixcodon/CalculateCAI.h"
#include "analysis/spotrixcodon/CodingRegionAdapter.h"
#include "analysis/spotrixcodon/GlobalCAICalculation.h"
#include "analysis/spotrixcodon/Tools.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace spotrix;
using namespace spotrix::spotrixcodon;

namespace {

// A gene that records every index written to it.
class RecordingGene final : public CodingRegion {
public:
    explicit RecordingGene(QString dna) : dna_(std::move(dna)) {}
    void setDNASequence(const QString& dna) override { dna_ = dna; }
    void setCAI(double cai) override { written.push_back(cai); }
    QString getDNASequence() const override { return dna_; }
    // Returns -1 until an index has been written. A real index is an exponential, so it is above
    // zero, and -1 cannot be mistaken for one.
    double getCAI() const override { return written.empty() ? -1 : written.back(); }

    // Keeps each write instead of only the latest, so a test can tell one final write from a write
    // per selection pass.
    std::vector<double> written;

private:
    QString dna_;
};

QString repeated(const char* codon, int times)
{
    return QString::fromLatin1(codon).repeated(times);
}

// Gene i of a ladder: a start codon, `gcc` GCC and (1000 - gcc) GCU alanine codons, a marker
// codon (counted, never scored) and a stop codon. The fewer GCC, the better the gene.
QString ladderGene(int gcc, const char* marker = "GGU")
{
    // The gene has 1003 codons. Scoring drops the start and the last two, which leaves exactly the
    // 1000 alanine codons, so an index is a mean over 1000 logarithms whatever the marker is.
    return QStringLiteral("AUG") + repeated("GCC", gcc) + repeated("GCU", 1000 - gcc)
        + QLatin1String(marker) + QStringLiteral("UAA");
}

// Holds the genes together with the weights so that the indices can still be read after the
// calculation object is gone. genes[i] is the ladder gene with i GCC codons.
struct LadderRun {
    std::vector<std::shared_ptr<RecordingGene>> genes;
    QHash<QString, double> weights;
};

// The default markedGene of -1 matches no loop index, so all genes then carry GGU. Otherwise the
// one chosen gene carries GGC.
LadderRun runLadder(int count, int mode, int markedGene = -1)
{
    LadderRun run;
    QList<CodingRegionAdapter> list;
    for (int i = 0; i < count; ++i) {
        run.genes.push_back(std::make_shared<RecordingGene>(ladderGene(i, i == markedGene ? "GGC" : "GGU")));
        // The adapter shares the gene with run.genes, so an index set through the adapter shows up
        // in the recording gene.
        list.append(CodingRegionAdapter(run.genes.back()));
    }
    GlobalCAICalculation calculation(list);
    run.weights = calculation.getGCAI(mode);
    return run;
}

// The GCC weight that a reference set of the best `size` ladder genes gives.
double gccWeightOfBest(int size)
{
    // Gene i contributes i GCC codons, so the best ten contribute 0 + 1 + ... + 9 = 45 against
    // 9955 GCU, a weight of about 0.0045. That lies below 0.01, which shows that 0.01 replaces a
    // zero count and is not a lower bound on weights. For two genes the weight is 1 / 1999.
    double gcc = 0;
    for (int i = 0; i < size; ++i)
        gcc += i;
    const double total = 1000.0 * size;
    const double gcu = total - gcc;
    return gcc == 0 ? 0.01 : (gcc / total) / (gcu / total);
}

} // namespace

TEST(CodonTools, StandardizesToUpperCaseRna)
{
    EXPECT_EQ(Tools::getStandardizedSequence(QStringLiteral("atgTtc")), QStringLiteral("AUGUUC"));
    // Both the T and the U spelling pass, but only in upper case. Lower-case text has to be
    // standardized first.
    EXPECT_TRUE(Tools::checkCodon(QStringLiteral("ACT")));
    EXPECT_TRUE(Tools::checkCodon(QStringLiteral("GUU")));
    EXPECT_FALSE(Tools::checkCodon(QStringLiteral("ANT")));
    EXPECT_FALSE(Tools::checkCodon(QStringLiteral("AC")));
    EXPECT_FALSE(Tools::checkCodon(QStringLiteral("acu")));
}

TEST(CodonTools, MapsTheStandardGeneticCode)
{
    const QHash<QString, QString> code = Tools::getCodon2Acid();
    EXPECT_EQ(code.size(), 64);
    EXPECT_EQ(code.value(QStringLiteral("AUG")), QStringLiteral("M"));
    EXPECT_EQ(code.value(QStringLiteral("UGG")), QStringLiteral("W"));
    EXPECT_EQ(code.value(QStringLiteral("UGA")), QStringLiteral("*"));
    EXPECT_EQ(code.value(QStringLiteral("UAG")), QStringLiteral("*"));
    EXPECT_EQ(code.value(QStringLiteral("AGA")), QStringLiteral("R"));
    EXPECT_EQ(code.value(QStringLiteral("GGG")), QStringLiteral("G"));
    // values() yields one entry per codon with repeats kept, so this counts the codons that code
    // for leucine.
    EXPECT_EQ(code.values().count(QStringLiteral("L")), 6);
    const QHash<QString, int> counter = Tools::getCodonCounterMap();
    EXPECT_EQ(counter.size(), 64);
    // The default of -1 tells a codon that is missing from the map apart from one that is present
    // with a count of zero.
    EXPECT_EQ(counter.value(QStringLiteral("CCA"), -1), 0);
}

// The larger index compares as smaller, so an ascending sort puts the best gene first. NaN is
// neither less nor greater than a number and therefore ties with both. Such ties are not
// transitive: high and low each tie with undefined but differ from each other.
TEST(CodingRegionAdapter, OrdersByDescendingIndex)
{
    CodingRegionAdapter high;
    CodingRegionAdapter low;
    CodingRegionAdapter undefined;
    high.setCAI(0.8);
    low.setCAI(0.5);
    undefined.setCAI(std::nan(""));
    EXPECT_EQ(high.compareTo(low), -1);
    EXPECT_EQ(low.compareTo(high), 1);
    EXPECT_EQ(high.compareTo(high), 0);
    EXPECT_EQ(undefined.compareTo(high), 0);
    EXPECT_EQ(low.compareTo(undefined), 0);
}

TEST(GlobalCAICalculation, ThousandGenesTopUpTheReferenceSetToTen)
{
    // the halving ends at 7 genes (0.7 %); the 8th to 10th best of the 15-gene pass join them
    const LadderRun run = runLadder(1000, GlobalCAICalculation::Prokaryote);
    // Integer halving runs 1000, 500, 250, 125, 62, 31, 15, 7. Without the top-up the expected
    // weight would be that of seven genes, 21 / 6979, so this value tells the two apart.
    EXPECT_DOUBLE_EQ(run.weights.value(QStringLiteral("GCC")), gccWeightOfBest(10));
    EXPECT_DOUBLE_EQ(run.weights.value(QStringLiteral("GCU")), 1.0);
}

TEST(GlobalCAICalculation, HundredGenesEndWithTheBestGeneAlone)
{
    // Halving 100 genes gives 50, 25, 12, 6, 3 and then 1. Gene 0 has no GCC at all, so GCC falls
    // back to 0.01, and its own codons all weigh 1, which makes its index exp(0) = 1.
    const LadderRun run = runLadder(100, GlobalCAICalculation::Prokaryote);
    EXPECT_DOUBLE_EQ(run.weights.value(QStringLiteral("GCC")), 0.01);
    EXPECT_DOUBLE_EQ(run.genes[0]->getCAI(), 1.0);
}

TEST(GlobalCAICalculation, ReferenceSetNeverShrinksBelowOneGene)
{
    // with fewer than 100 genes the halving would empty the set; the best gene stays
    const LadderRun run = runLadder(40, GlobalCAICalculation::Prokaryote);
    EXPECT_DOUBLE_EQ(run.weights.value(QStringLiteral("GCU")), 1.0);
    EXPECT_DOUBLE_EQ(run.weights.value(QStringLiteral("GCC")), 0.01);
    EXPECT_DOUBLE_EQ(run.genes[0]->getCAI(), 1.0);
    const double gcc = std::log(0.01);
    // The 961 GCU codons add ln 1 = 0, so only the 39 GCC codons count: exp(39 x -4.605 / 1000) is
    // about 0.836.
    EXPECT_NEAR(run.genes[39]->getCAI(), std::exp((39 * gcc) / 1000.0), 1e-12);
}

TEST(GlobalCAICalculation, WritesOnlyTheFinalIndexOncePerGene)
{
    const LadderRun run = runLadder(300, GlobalCAICalculation::Prokaryote);
    // The assertion ends the test at a gene that was never written, so front() below is not called
    // on an empty vector.
    for (const auto& gene : run.genes)
        ASSERT_EQ(gene->written.size(), 1u);
    // gene i scores exp(i * ln w(GCC) / 1000): every codon but the start and the last two
    const double w = run.weights.value(QStringLiteral("GCC"));
    EXPECT_NEAR(run.genes[17]->written.front(), std::exp((17 * std::log(w)) / 1000.0), 1e-12);
}

TEST(GlobalCAICalculation, EukaryoteWeightsCountTheShareOfGenesUsingACodon)
{
    // 200 genes halve to 1 gene (0.5 %) and top up to the best two; gene 1 carries GGC as its
    // marker, gene 0 GGU, so each glycine codon occurs in one of the two reference genes
    const LadderRun eukaryote = runLadder(200, GlobalCAICalculation::Eukaryote, 1);
    const LadderRun prokaryote = runLadder(200, GlobalCAICalculation::Prokaryote, 1);
    // Both glycine codons occur once in the reference set, so each equals the most used one and
    // the plain ratio is 1. Eukaryote mode multiplies that ratio by the share of reference genes
    // containing the codon, here 1 of 2.
    EXPECT_DOUBLE_EQ(prokaryote.weights.value(QStringLiteral("GGC")), 1.0);
    EXPECT_DOUBLE_EQ(eukaryote.weights.value(QStringLiteral("GGC")), 0.5);
    EXPECT_DOUBLE_EQ(eukaryote.weights.value(QStringLiteral("GGU")), 0.5);
    // Gene 0 has no GCC and gene 1 has one, so the share is again one half: 0.5 x 1 / 1999.
    EXPECT_DOUBLE_EQ(eukaryote.weights.value(QStringLiteral("GCC")), 0.5 * gccWeightOfBest(2));
    EXPECT_DOUBLE_EQ(prokaryote.weights.value(QStringLiteral("GCC")), gccWeightOfBest(2));
}

TEST(GlobalCAICalculation, DnaCaseAndThymineDoNotMatter)
{
    std::vector<std::shared_ptr<RecordingGene>> rna;
    std::vector<std::shared_ptr<RecordingGene>> dna;
    QList<CodingRegionAdapter> rnaList;
    QList<CodingRegionAdapter> dnaList;
    for (int i = 0; i < 30; ++i) {
        const QString gene = QStringLiteral("AUG") + repeated("UUU", i) + repeated("UUC", 30 - i)
            + repeated("CUG", i % 7) + repeated("UUA", 3) + QStringLiteral("UAA");
        rna.push_back(std::make_shared<RecordingGene>(gene));
        // The replacement matches upper-case U only, so it has to come before toLower(). It works
        // on a copy because replace() changes the string in place and the RNA form is already
        // stored.
        dna.push_back(std::make_shared<RecordingGene>(QString(gene).replace(u'U', u'T').toLower()));
        rnaList.append(CodingRegionAdapter(rna.back()));
        dnaList.append(CodingRegionAdapter(dna.back()));
    }
    // Exact equality is expected because both lists standardize to the same text and so go through
    // the same arithmetic in the same order.
    EXPECT_EQ(GlobalCAICalculation(rnaList).getGCAI(1), GlobalCAICalculation(dnaList).getGCAI(1));
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(rna[i]->getCAI(), dna[i]->getCAI()) << i;
}

TEST(GlobalCAICalculation, GenesWithoutScoredCodonsGetNaN)
{
    // genes of fewer than ten nucleotides keep no codon between the start and the last two
    std::vector<std::shared_ptr<RecordingGene>> genes;
    QList<CodingRegionAdapter> list;
    // The first gene has five codons and keeps two GCU for scoring. The others have three codons
    // or fewer, and a mean over no codons is undefined.
    for (const char* dna : {"AUGGCUGCUGCUUAA", "AUGGCUUAA", "AUGUAA", "AUG", ""}) {
        genes.push_back(std::make_shared<RecordingGene>(QString::fromLatin1(dna)));
        list.append(CodingRegionAdapter(genes.back()));
    }
    GlobalCAICalculation(list).getGCAI(GlobalCAICalculation::Prokaryote);
    EXPECT_DOUBLE_EQ(genes[0]->getCAI(), 1.0);
    for (std::size_t i = 1; i < genes.size(); ++i)
        EXPECT_TRUE(std::isnan(genes[i]->getCAI())) << i;
}

TEST(GlobalCAICalculation, ForeignCodonsWeighOneHundredthAndAreNotCounted)
{
    std::vector<std::shared_ptr<RecordingGene>> genes;
    QList<CodingRegionAdapter> list;
    // scored codons: GCU GNN GCU -> exp((0 + ln 0.01 + 0) / 3)
    genes.push_back(std::make_shared<RecordingGene>(QStringLiteral("ATGGCTGNNGCTGCTTAA")));
    list.append(CodingRegionAdapter(genes.back()));
    // A single gene is its own reference set. GNN is not one of the 64 codons, so it gets no count
    // but still takes a place in the mean: the index is exp(-4.605 / 3), about 0.215.
    const QHash<QString, double> w = GlobalCAICalculation(list).getGCAI(2);
    EXPECT_DOUBLE_EQ(w.value(QStringLiteral("GCU")), 1.0);
    EXPECT_NEAR(genes[0]->getCAI(), std::exp(std::log(0.01) / 3.0), 1e-15);
}

TEST(GlobalCAICalculation, EmptyListGivesNoWeights)
{
    GlobalCAICalculation calculation({});
    // Without genes there is no reference set, so the hash is empty rather than filled with 0.01
    // for each codon.
    EXPECT_TRUE(calculation.getGCAI(2).isEmpty());
    EXPECT_EQ(calculation.getMaxProgress(), 100);
}

TEST(CalculateCAI, StoresTheIndexInEveryWrappedGene)
{
    auto best = std::make_shared<RecordingGene>(ladderGene(0));
    auto worse = std::make_shared<RecordingGene>(ladderGene(10));
    CalculateCAI calculation({best, worse});
    calculation.calculate(CalculateCAI::Prokaryote);
    ASSERT_EQ(calculation.getCodingRegions().size(), 2);
    EXPECT_DOUBLE_EQ(best->getCAI(), 1.0);
    EXPECT_LT(worse->getCAI(), 1.0);
    // The region list and the caller's pointer refer to the same gene, so both routes must give
    // the same index.
    EXPECT_EQ(calculation.getCodingRegions()[1].getCAI(), worse->getCAI());
}

TEST(CodingRegionAdapter, CanWrapAGeneItDoesNotOwn)
{
    // The adapter is built from a reference to a local object, so the gene has to outlive the
    // calculation and must not be deleted by the adapter.
    RecordingGene gene(ladderGene(0));
    GlobalCAICalculation({CodingRegionAdapter(gene)}).getGCAI(GlobalCAICalculation::Prokaryote);
    EXPECT_EQ(gene.written, std::vector<double>{1.0});
}
