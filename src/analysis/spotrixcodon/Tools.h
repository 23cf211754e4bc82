#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>

namespace spotrix::spotrixcodon {

/// Codon helpers of the codon adaptation index. Codons are RNA triplets over U, C, A, G; the
/// stop codons belong to the amino-acid letter "*". Stateless; safe from any thread.
class Tools {
public:
    /// Upper case with every T replaced by U.
    [[nodiscard]] static QString getStandardizedSequence(const QString& s);
    /// The 64 RNA codons, each counted 0.
    [[nodiscard]] static QHash<QString, int> getCodonCounterMap();
    /// Each of the 64 codons to its one-letter amino acid by the standard genetic code.
    [[nodiscard]] static QHash<QString, QString> getCodon2Acid();
    /// True for exactly three characters out of A, C, G, T, U.
    [[nodiscard]] static bool checkCodon(const QString& c);

    /// Number of the codons: 16 * first + 4 * second + third, each base counted U 0, C 1,
    /// A 2, G 3. InvalidCodon stands for any triplet that is not one of the 64.
    static constexpr int CodonCount = 64;
    static constexpr std::uint8_t InvalidCodon = 64;
    /// The codon's text ("UUU" for 0).
    [[nodiscard]] static QString codonText(int codon);
    /// The one-letter amino acid (or '*') of a codon number.
    [[nodiscard]] static char aminoAcidOf(int codon);
    /// Codon numbers of a standardized sequence, read in frame from offset 0 while the offset
    /// is smaller than the length minus 3 (so the last full codon is never read).
    [[nodiscard]] static std::basic_string<std::uint8_t> readCodons(const QString& standardized);
};

} // namespace spotrix::spotrixcodon
