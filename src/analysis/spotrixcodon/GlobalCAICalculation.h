#pragma once

#include "analysis/spotrixcodon/CodingRegionAdapter.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace spotrix::spotrixcodon {

/// The codon adaptation index of every gene of one genome, with no outside reference table:
/// the genes are scored, the better half becomes the reference set, the codon weights are
/// derived again from that set, and so on until the set holds about 1 % of all genes (but
/// never fewer than one gene); the final weights then score every gene. An index lies in
/// (0, 1]; a gene with no codon left to score (fewer than ten nucleotides) gets NaN.
///
/// Only the final indices are written to the genes (CodingRegion::setCAI, once per gene), so
/// values of the intermediate passes never reach the proteins. One object serves one run on
/// one thread; getProgressStatus() may be read from any thread.
class GlobalCAICalculation {
public:
    static constexpr int Eukaryote = 1;
    static constexpr int Prokaryote = 2;

    explicit GlobalCAICalculation(QList<CodingRegionAdapter> list);

    /// Runs the calculation and returns the final codon weights (RNA codon to weight). Mode 1
    /// weighs each codon also by the share of reference genes that use it (eukaryotes), any
    /// other mode uses the plain relative adaptiveness (prokaryotes). An empty list gives an
    /// empty map and sets nothing.
    QHash<QString, double> getGCAI(int mode);

    [[nodiscard]] int getMaxProgress() const { return 100; }
    /// 100 minus the current reference-set size in percent of all genes, truncated.
    [[nodiscard]] int getProgressStatus() const;

    [[nodiscard]] const QList<CodingRegionAdapter>& getCodingRegions() const
    {
        return CodingRegions_;
    }

private:
    using Weights = std::array<double, 64>;

    struct Gene {
        std::basic_string<std::uint8_t> codons;   // in frame while the offset < length - 3
        std::uint64_t used = 0;                   // bit per codon that occurs among them
        std::size_t scoredEnd = 1;                // codons [1, scoredEnd) are scored
    };

    void CalculateNumbers(const std::vector<int>& set, std::array<std::int64_t, 64>& counts) const;
    void setFreqs(const std::array<std::int64_t, 64>& counts);
    [[nodiscard]] std::array<double, 64> getCorr(const std::vector<int>& set) const;
    [[nodiscard]] Weights getWij() const;
    [[nodiscard]] Weights getWijEU(const std::vector<int>& set) const;
    [[nodiscard]] Weights weightsOf(const std::vector<int>& set, int mode);
    [[nodiscard]] double calculateCAI(const Gene& gene, const std::array<double, 65>& logWeight) const;
    void scoreSet(const std::vector<int>& set, const Weights& w, std::vector<double>& cai) const;

    QList<CodingRegionAdapter> CodingRegions_;
    std::vector<Gene> genes_;
    std::atomic<double> percent_{100.0};
    std::array<double, 64> CountedFreq_{};
    std::array<double, 64> MostFreq_{};      // by codon, the value of its amino acid
    Weights Wij_{};
};

} // namespace spotrix::spotrixcodon
