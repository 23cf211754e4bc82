#pragma once

#include "analysis/sigpep/SearchMatrix.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace spotrix::sigpep {

/// Stand-alone scanner that slides one weight matrix over a sequence and keeps the best
/// window. The prediction driver does its own scan; this serves building and trying matrices.
/// Not thread-safe: a scan stores its best score.
class SignalPeptidePredictor {
public:
    /// Scans with the given matrix; a window start j reports cleavage position j + cpos + 1.
    explicit SignalPeptidePredictor(SearchMatrix matrix);
    /// Trains a matrix from the positive windows with the negatives as background; a window
    /// start j then reports j + cpos.
    SignalPeptidePredictor(const QStringList& positives, const QStringList& negatives, int cpos);

    void setMatrix(SearchMatrix matrix);

    /// Best window by the rescaled score; returns its cleavage position (0 when none beats
    /// -100).
    int predictPosition(const QString& sequence);
    /// The same by the raw score.
    int predictEnhancedPosition(const QString& sequence);

    [[nodiscard]] double getRawScore() const { return score_; }
    [[nodiscard]] double getScore() const { return positive_->raw2normalizedScore(score_); }
    [[nodiscard]] bool isSignalPeptide() const { return getScore() > 0.5; }

    [[nodiscard]] const SearchMatrix& positiveMatrix() const { return *positive_; }
    [[nodiscard]] const std::optional<SearchMatrix>& negativeMatrix() const { return negative_; }

private:
    template <class ScoreFn> int scan(const QString& sequence, ScoreFn score);

    int clpos_ = 0;
    double score_ = -1;
    std::optional<SearchMatrix> negative_;
    std::optional<SearchMatrix> positive_;
    int window_ = 0;
};

} // namespace spotrix::sigpep
