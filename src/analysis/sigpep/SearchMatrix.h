#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QIODevice;

namespace spotrix::sigpep {

/// Position weight matrix of a signal-peptide cleavage region.
///
/// Holds, for a window of `xdim` residues, the count of every letter A..Z at every window
/// position in a training set, the natural-log scores derived from them (optionally against
/// background counts), the window index `cpos` of the residue before the cleavage site and two
/// raw-score limits that map a raw score onto a probability in [0, 1].
///
/// Scoring is const and may run on any number of threads at once; the training operations
/// change the object and need exclusive access.
/// @throws SequenceLengthException for a window of the wrong length,
///         std::out_of_range for a letter outside A..Z.
class SearchMatrix {
public:
    static constexpr int Alphabet = 26;
    using CountRow = std::array<int, Alphabet>;
    using ScoreRow = std::array<double, Alphabet>;

    /// Every stored field, as kept in the model files.
    struct Stored {
        int aacount = 0;
        double cutoff = -1;
        double fn = -1;
        double rawcutoff = -1;
        double uppercut = -1;
        std::optional<CountRow> aafrequency;
        int cpos = 0;
        std::optional<std::vector<double>> information;
        std::optional<std::vector<ScoreRow>> logprobmatrix;
        std::vector<CountRow> matrix;
        std::optional<std::vector<int>> positions;
        std::optional<std::vector<ScoreRow>> probmatrix;
        int xdim = 0;
        int ydim = Alphabet;
    };

    /// Counts the upper-cased sequences (all of the first one's length); scores without
    /// background.
    SearchMatrix(const QStringList& sequences, int cpos);
    /// An empty matrix of the given window length; scores are computed by the first training
    /// operation.
    SearchMatrix(int length, int cpos);
    /// Restores a stored matrix; the caller has checked the shapes (see the model-file reader).
    explicit SearchMatrix(Stored stored);

    [[nodiscard]] const Stored& stored() const { return d_; }

    [[nodiscard]] int getSequenceLength() const { return d_.xdim; }
    [[nodiscard]] int getCleavagePosition() const { return d_.cpos; }

    /// Sum of the scores of the upper-cased window's letters, position by position.
    [[nodiscard]] double getRawScore(QStringView window) const;
    /// getRawScore() of a window already turned into letter columns 0..25 (none checked): the
    /// same sum in the same order, for scanning many windows of one sequence.
    [[nodiscard]] double rawScoreOfColumns(const std::int8_t* columns) const
    {
        const std::vector<ScoreRow>& lp = *d_.logprobmatrix;
        double score = lp[0][columns[0]];
        for (int i = 1; i < d_.xdim; ++i)
            score += lp[i][columns[i]];
        return score;
    }
    /// Maps a raw score linearly onto [0, 1]: `cutoff` gives 0.5, `uppercut` 1.
    [[nodiscard]] double raw2normalizedScore(double raw) const;
    /// The raw score rescaled around `cutoff`, or the raw score while the limits are unset.
    [[nodiscard]] double getScore(QStringView window) const;
    [[nodiscard]] double getCutOffScore() const { return d_.rawcutoff; }
    [[nodiscard]] std::vector<CountRow> getMatrix() const { return d_.matrix; }
    /// Information content of a window position in bits (log2 26 for a uniform position).
    [[nodiscard]] double getInformation(int position);

    [[nodiscard]] int getRowSum(int letter) const;
    [[nodiscard]] int getColumnSum(int position) const;

    void addSequence(QStringView s);
    void removeSequence(QStringView s);
    void addSearchMatrix(const SearchMatrix& other);
    /// Background counts from the letters of the sequences, taken as they are (upper case).
    void setFrequencyMatrix(const QStringList& sequences);
    /// Background counts from the letter totals of another matrix.
    void setFrequencyMatrix(const SearchMatrix& other);
    void setLimits(double cutoff, double uppercut);

    /// Writes the counts and the per-position information as a tab-separated table.
    /// @throws IoError when the device cannot be written.
    void writeMatrix(QIODevice& out);
    void writeMatrix(const QString& fileName);

    /// The score of one count cell by the matrix's rule, before the replacement of
    /// non-finite values; the model-file builder keeps minus infinity where this gives it.
    [[nodiscard]] static double cellScore(int n, int windows, const std::optional<CountRow>& background,
                                          int aacount, int letter);

private:
    void countSequence(QStringView s, int delta);
    void recomputeScores();
    void requireLength(int length) const;

    Stored d_;
};

} // namespace spotrix::sigpep
