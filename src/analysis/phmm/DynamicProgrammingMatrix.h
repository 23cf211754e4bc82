#pragma once

#include "analysis/phmm/ProfileHMM.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace spotrix::phmm {

/// Binds a profile HMM to background letter probabilities and runs the dynamic-programming
/// algorithms over it: the Viterbi probability and path, their log-odds against the
/// background (natural log), and forward and backward sums. Values are plain probabilities;
/// that is safe for the short windows the helix search scores.
///
/// The Viterbi operations keep their matrices local and may run from several threads; the
/// forward and backward operations store their matrices in the object.
/// @throws ProfileHMMException for letters outside the model's alphabet,
///         DynamicProgrammingException for forward/backward lookups out of range.
class DynamicProgrammingMatrix {
public:
    explicit DynamicProgrammingMatrix(std::shared_ptr<ProfileHMM> hmm);

    [[nodiscard]] const ProfileHMM& model() const { return *hmm_; }
    [[nodiscard]] ProfileHMM& model() { return *hmm_; }
    [[nodiscard]] const std::optional<std::vector<double>>& backgroundProbabilities() const
    {
        return bgprob_;
    }
    /// Restores stored background probabilities (one per letter of the alphabet).
    void setBackgroundProbabilities(std::vector<double> bg);

    void setBGProbs(const QStringList& sequences);
    void setBGProbs(const QString& s);

    [[nodiscard]] double getViterbiScoreOld(QStringView s, bool looping) const;
    [[nodiscard]] double getViterbiScore(QStringView s, bool looping) const;
    [[nodiscard]] double getViterbiScore(QStringView s) const;
    [[nodiscard]] QString getViterbiPath(QStringView s, bool looping) const;
    [[nodiscard]] QString getViterbiPath(QStringView s) const;
    [[nodiscard]] double getLogOddViterbiScore(QStringView s, bool looping) const;
    [[nodiscard]] double getLogOddForwardScore(QStringView s, bool looping);
    [[nodiscard]] double getForwardScore(QStringView s, bool looping);
    [[nodiscard]] double getForwardScore(QStringView s);
    [[nodiscard]] double getForwardAt(QStringView s, int state, int position, short matrix);
    [[nodiscard]] double getBackwardScore(QStringView s);
    [[nodiscard]] double getBackwardAt(QStringView s, int state, int position, short matrix);

    /// Product of the background probabilities of the letters of s, in order.
    [[nodiscard]] double backgroundProbability(QStringView s) const;

private:
    using Grid = std::vector<std::vector<double>>;
    struct Forward {
        Grid m, i, d;
    };

    [[nodiscard]] double viterbi(QStringView s, bool looping, bool endLoop, QString* path) const;
    [[nodiscard]] Forward forward(QStringView s, bool looping) const;
    void ensureMatrices(QStringView s);
    /// A cell of the forward or the backward matrices of s (0 match, 1 insert, 2 delete).
    [[nodiscard]] double cellAt(QStringView s, int state, int position, short matrix,
                                bool backward);

    std::shared_ptr<ProfileHMM> hmm_;
    std::optional<QString> sequence_;
    std::optional<Grid> fdmmx_, fdimx_, fddmx_;
    std::optional<Grid> bdmmx_, bddmx_, bdimx_;
    std::optional<std::vector<double>> bgprob_;
};

} // namespace spotrix::phmm
