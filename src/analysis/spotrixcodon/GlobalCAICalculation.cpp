/*
 * Computes a codon adaptation index for each gene by finding a small reference set in the list
 * itself. getGCAI() starts with all genes as reference, derives codon weights from them, scores
 * them, keeps the better half and repeats. The final reference set gives the weights with which
 * all genes are scored, and the results go back through the adapters. weightsOf() passes data on
 * through the frequency members, so its steps depend on their order, and one object can run only
 * one calculation at a time.
 */
#include "analysis/spotrixcodon/GlobalCAICalculation.h"

#include "analysis/spotrixcodon/Tools.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace spotrix::spotrixcodon {

namespace {

// A codon that never occurs in the reference set, or that is not one of the 64, weighs this.
constexpr double AbsentWeight = 0.01;

// Amino-acid letters (with '*') numbered by first appearance in codon order.
struct AcidGroups {
    // Codons with the same letter share a group number; there can be no more groups than codons,
    // so arrays of 64 hold any per-group total.
    std::array<int, 64> groupOf{};
    int groupCount = 0;
    AcidGroups()
    {
        std::array<int, 128> seen;
        seen.fill(-1);
        for (int c = 0; c < Tools::CodonCount; ++c) {
            const int letter = Tools::aminoAcidOf(c);
            if (seen[letter] < 0)
                seen[letter] = groupCount++;
            groupOf[c] = seen[letter];
        }
    }
};

const AcidGroups& acidGroups()
{
    static const AcidGroups groups;
    return groups;
}

} // namespace

GlobalCAICalculation::GlobalCAICalculation(QList<CodingRegionAdapter> list)
    : CodingRegions_(std::move(list))
{
}

// percent_ is the share of genes still in the reference set, so progress rises as the set shrinks:
// 25 % left reports 75.
int GlobalCAICalculation::getProgressStatus() const
{
    return static_cast<int>(100.0 - percent_.load());
}

// Counts whole genes, including the start and end codons that scoring leaves out.
void GlobalCAICalculation::CalculateNumbers(const std::vector<int>& set,
    std::array<std::int64_t, 64>& counts) const
{
    counts.fill(0);
    for (const int g : set)
        for (const std::uint8_t c : genes_[g].codons)
            if (c != Tools::InvalidCodon)
                ++counts[c];
}

// Frequencies are relative to the codon's amino acid. If its two codons occur 30 and 10 times,
// they get 0.75 and 0.25, and both get 0.75 as the most frequent value. An amino acid that does
// not occur gets 0, which the weight methods turn into AbsentWeight.
void GlobalCAICalculation::setFreqs(const std::array<std::int64_t, 64>& counts)
{
    const AcidGroups& groups = acidGroups();
    std::array<std::int64_t, 64> total{};
    std::array<std::int64_t, 64> most{};
    for (int c = 0; c < 64; ++c) {
        const int a = groups.groupOf[c];
        total[a] += counts[c];
        most[a] = std::max(most[a], counts[c]);
    }
    for (int c = 0; c < 64; ++c) {
        const int a = groups.groupOf[c];
        CountedFreq_[c] = total[a] == 0 ? 0.0
                                        : static_cast<double>(counts[c]) / static_cast<double>(total[a]);
        MostFreq_[c] = total[a] == 0 ? 0.0
                                     : static_cast<double>(most[a]) / static_cast<double>(total[a]);
    }
}

// Gives the fraction of genes in the set that use a codon at least once: 3 genes out of 4 give
// 0.75. The set must not be empty, as its size is the divisor.
std::array<double, 64> GlobalCAICalculation::getCorr(const std::vector<int>& set) const
{
    std::array<std::int64_t, 64> using_{};
    for (const int g : set) {
        const std::uint64_t used = genes_[g].used;
        for (int c = 0; c < 64; ++c)
            if (used & (std::uint64_t{1} << c))
                ++using_[c];
    }
    std::array<double, 64> corr{};
    for (int c = 0; c < 64; ++c)
        corr[c] = static_cast<double>(using_[c]) / static_cast<double>(set.size());
    return corr;
}

GlobalCAICalculation::Weights GlobalCAICalculation::getWij() const
{
    Weights w{};
    // The most frequent codon of an amino acid weighs 1; counts of 30 and 10 give 1 and 0.333. The
    // test for zero also keeps the later logarithm finite.
    for (int c = 0; c < 64; ++c)
        w[c] = CountedFreq_[c] == 0.0 || MostFreq_[c] == 0.0 ? AbsentWeight
                                                               : CountedFreq_[c] / MostFreq_[c];
    return w;
}

GlobalCAICalculation::Weights GlobalCAICalculation::getWijEU(const std::vector<int>& set) const
{
    const std::array<double, 64> corr = getCorr(set);
    Weights w{};
    // Scales the weight by how widespread the codon is: 0.333 in 3 of 4 genes becomes 0.25. A
    // counted codon occurs in at least one gene of the set, so the factor is above zero here.
    for (int c = 0; c < 64; ++c)
        w[c] = CountedFreq_[c] == 0.0 || MostFreq_[c] == 0.0
            ? AbsentWeight
            : (CountedFreq_[c] / MostFreq_[c]) * corr[c];
    return w;
}

// The order matters: the counts feed setFreqs(), whose members both weight methods read. Any mode
// other than Eukaryote takes the plain weights. Wij_ keeps the latest result for the table
// getGCAI() returns.
GlobalCAICalculation::Weights GlobalCAICalculation::weightsOf(const std::vector<int>& set, int mode)
{
    std::array<std::int64_t, 64> counts{};
    CalculateNumbers(set, counts);
    setFreqs(counts);
    Wij_ = mode == Eukaryote ? getWijEU(set) : getWij();
    return Wij_;
}

// The index is the geometric mean of the weights, taken as the exponential of the mean logarithm:
// weights 1 and 0.25 give 0.5. Invalid codons count as well, with AbsentWeight.
double GlobalCAICalculation::calculateCAI(const Gene& gene,
    const std::array<double, 65>& logWeight) const
{
    double sum = 0;
    int n = 0;
    for (std::size_t j = 1; j < gene.scoredEnd; ++j) {
        sum += logWeight[gene.codons[j]];
        ++n;
    }
    // with no codon to score this is 0 * infinity: NaN, as wanted for such genes
    return std::exp((1.0 / n) * sum);
}

void GlobalCAICalculation::scoreSet(const std::vector<int>& set, const Weights& w,
    std::vector<double>& cai) const
{
    // Logarithms are taken once per weight set instead of per codon; the extra entry lets invalid
    // codons be looked up without a branch.
    std::array<double, 65> logWeight{};
    for (int c = 0; c < 64; ++c)
        logWeight[c] = std::log(w[c]);
    logWeight[Tools::InvalidCodon] = std::log(AbsentWeight);
    for (const int g : set)
        cai[g] = calculateCAI(genes_[g], logWeight);
}

QHash<QString, double> GlobalCAICalculation::getGCAI(int mode)
{
    const int total = static_cast<int>(CodingRegions_.size());
    if (total == 0)
        return {};

    genes_.clear();
    genes_.reserve(total);
    for (const CodingRegionAdapter& region : CodingRegions_) {
        const QString dna = Tools::getStandardizedSequence(region.getDNASequence());
        Gene gene;
        gene.codons = Tools::readCodons(dna);
        for (const std::uint8_t c : gene.codons)
            if (c != Tools::InvalidCodon)
                gene.used |= std::uint64_t{1} << c;
        // the start codon and the last two codons are never scored
        const qsizetype length = dna.size();
        gene.scoredEnd = 1;
        // Stops at the first codon that begins within the last six letters. With 30 letters the
        // bound is 24 and scoredEnd becomes 8, so codons 1 to 7 of 0 to 9 are scored; with 9
        // letters it stays 1 and none are.
        while (3 * static_cast<qsizetype>(gene.scoredEnd) < length - 6)
            ++gene.scoredEnd;
        genes_.push_back(std::move(gene));
    }

    std::vector<double> cai(total, 0.0);
    std::vector<int> reference(total);
    for (int i = 0; i < total; ++i)
        reference[i] = i;
    std::vector<int> previous;
    percent_ = 100.0;

    // Halve the reference set while it holds more than 1 % of the genes; a set of one gene
    // cannot shrink further (small genomes stop there rather than with no reference at all).
    while (percent_.load() > 1.0 && reference.size() > 1) {
        const Weights w = weightsOf(reference, mode);
        scoreSet(reference, w, cai);
        // Stable, so genes with equal scores keep their earlier order and the cut below is
        // reproducible.
        std::stable_sort(reference.begin(), reference.end(),
            [&cai](int a, int b) { return cai[a] > cai[b]; });
        // Saved after sorting and before the cut, because the top-up below takes the next best
        // genes from it.
        previous = reference;
        reference.resize(std::max<std::size_t>(1, reference.size() / 2));
        percent_ = (100.0 * static_cast<double>(reference.size())) / static_cast<double>(total);
    }

    // Top up from the previous (sorted) set to about 1 % of all genes.
    const std::size_t n = reference.size();
    // n divided by its percentage is a hundredth of the gene count. With 1000 genes the halving
    // ends at 7, or 0.7 %, so the limit is 10 and the genes ranked 8 to 10 come back. With 50
    // genes it ends at 1, the limit truncates to 0 and nothing is added.
    const double limitValue = static_cast<double>(n) / percent_.load();
    const std::size_t limit = std::isfinite(limitValue) && limitValue > 0
        ? static_cast<std::size_t>(std::min(limitValue, static_cast<double>(previous.size())))
        : 0;
    for (std::size_t i = n; i < limit; ++i)
        reference.push_back(previous[i]);

    const Weights w = weightsOf(reference, mode);
    scoreSet(reference, w, cai);

    std::vector<int> everyGene(total);
    for (int i = 0; i < total; ++i)
        everyGene[i] = i;
    // Genes dropped in earlier rounds still hold scores from older weights; this puts all of them
    // on the final weights.
    scoreSet(everyGene, w, cai);
    for (int i = 0; i < total; ++i)
        CodingRegions_[i].setCAI(cai[i]);

    QHash<QString, double> weights;
    weights.reserve(64);
    // Wij_ now holds the weights of the final reference set, the ones behind the stored indices.
    for (int c = 0; c < 64; ++c)
        weights.insert(Tools::codonText(c), Wij_[c]);
    return weights;
}

} // namespace spotrix::spotrixcodon
