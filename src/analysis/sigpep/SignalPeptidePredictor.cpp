/*
 * Slides a window over a sequence, scores each start through a function passed to scan(), and
 * turns the best start into a cleavage position. The winning score stays in score_, where the
 * getters read it, so a prediction must run before they are asked.
 */
#include "analysis/sigpep/SignalPeptidePredictor.h"

#include <QStringView>

#include <utility>

namespace spotrix::sigpep {

SignalPeptidePredictor::SignalPeptidePredictor(SearchMatrix matrix)
{
    setMatrix(std::move(matrix));
}

SignalPeptidePredictor::SignalPeptidePredictor(const QStringList& positives,
                                               const QStringList& negatives, int cpos)
{
    SearchMatrix positive(positives, cpos);
    SearchMatrix negative(negatives, cpos);
    // Must precede the moves below: it reads the negative letter totals and rescores the positive
    // matrix against them.
    positive.setFrequencyMatrix(negative);
    window_ = positive.getSequenceLength();
    clpos_ = cpos;
    positive_ = std::move(positive);
    negative_ = std::move(negative);
}

void SignalPeptidePredictor::setMatrix(SearchMatrix matrix)
{
    window_ = matrix.getSequenceLength();
    clpos_ = matrix.getCleavagePosition() + 1;
    positive_ = std::move(matrix);
}

template <class ScoreFn> int SignalPeptidePredictor::scan(const QString& sequence, ScoreFn score)
{
    double best = -100.0;
    int position = 0;
    const QStringView s(sequence);
    // The sizes are signed, so a sequence shorter than the window gives a negative bound and no
    // pass. With 30 letters and a window of 20, starts 0 to 8 are tried.
    for (qsizetype j = 0; j < s.size() - window_ - 1; ++j) {
        const double v = score(s.sliced(j, window_));
        // Strictly greater, so the earliest of equal windows wins.
        if (v > best) {
            best = v;
            position = static_cast<int>(j) + clpos_;
        }
    }
    score_ = best;
    return position;
}

int SignalPeptidePredictor::predictPosition(const QString& sequence)
{
    return scan(sequence, [this](QStringView w) { return positive_->getScore(w); });
}

int SignalPeptidePredictor::predictEnhancedPosition(const QString& sequence)
{
    return scan(sequence, [this](QStringView w) { return positive_->getRawScore(w); });
}

} // namespace spotrix::sigpep
