#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace spotrix::phmm {

/// Profile hidden Markov model of one segment: K match positions, each with an insert and a
/// delete state, framed by a start loop and an end loop that emit the residues around the
/// segment. Probabilities are plain (not logarithmic) 64-bit values.
///
/// `trans[p][code]` holds the transitions out of position p (p = 0..K), `emis[p][stage][letter]`
/// the match (stage 0) and insert (stage 1) emissions. Letters are indexed by their position in
/// the alphabet given to the constructor.
///
/// Reading is const and safe from several threads; setters need exclusive access.
/// @throws ProfileHMMException for wrong sizes, positions, codes, stages and unknown letters.
class ProfileHMM {
public:
    static constexpr std::int16_t MAIN = 0;
    static constexpr std::int16_t INSERT = 1;
    static constexpr std::int16_t DELETE = 2;
    static constexpr std::int16_t END = 3;
    static constexpr std::int16_t START = 4;

    static constexpr std::int16_t TMM = 0;
    static constexpr std::int16_t TMI = 1;
    static constexpr std::int16_t TMD = 2;
    static constexpr std::int16_t TIM = 3;
    static constexpr std::int16_t TDM = 4;
    static constexpr std::int16_t TII = 5;
    static constexpr std::int16_t TDD = 6;
    static constexpr int TransitionCodes = 7;

    using TransitionTable = std::vector<std::vector<double>>;              // [K+1][7]
    using EmissionTable = std::vector<std::vector<std::vector<double>>>;  // [K+1][2][A]

    ProfileHMM(int size, const QString& alphabet);

    void setStartLoopingProb(double p) { transss_ = p; }
    void setStartLoopingEmission(const std::vector<double>& e);
    void setHMMParameter(const TransitionTable& transitions, const EmissionTable& emissions);
    void setEndLoopingProb(double p) { transee_ = p; }
    void setEndLoopingEmission(const std::vector<double>& e);

    /// Uniform random values from a clock-seeded generator; nothing is normalised.
    void initializeRandomModel();
    /// Transitions from the length statistics of the sequences and emissions from their letter
    /// frequencies, each plus a uniform random value.
    void initializePosteriorModel(const QStringList& sequences);

    [[nodiscard]] double getTransition(int p, std::int16_t code) const;
    [[nodiscard]] double getStartLoopingProb() const { return transss_; }
    [[nodiscard]] double getStartLoopingEmission(QChar c) const;
    [[nodiscard]] int getSize() const { return size_; }
    [[nodiscard]] int getLetterIndex(QChar c) const;
    [[nodiscard]] double getEndLoopingProb() const { return transee_; }
    [[nodiscard]] double getEndLoopingEmission(QChar c) const;
    [[nodiscard]] double getEmission(int p, std::int16_t stage, QChar c) const;
    [[nodiscard]] int getAlphabetSize() const { return alpsize_; }

    /// Folds the start-loop exit probability (1 - transss) into row 0's three transitions, or
    /// takes it out again; does nothing when already in the requested state.
    void correctStartProbs(bool on);
    [[nodiscard]] bool startProbsCorrected() const { return correctstartprobs_; }

    [[nodiscard]] const TransitionTable& transitions() const { return trans_; }
    [[nodiscard]] const EmissionTable& emissions() const { return emis_; }
    [[nodiscard]] const std::vector<double>& startLoopingEmissions() const { return semis_; }
    [[nodiscard]] const std::vector<double>& endLoopingEmissions() const { return eemis_; }
    [[nodiscard]] const QString& alphabet() const { return alphabet_; }
    /// Restores the correction flag of a stored model without touching row 0.
    void setStartProbsCorrected(bool on) { correctstartprobs_ = on; }

private:
    void checkEmissionSize(const std::vector<double>& e) const;

    int size_;
    double transss_ = 0.999;
    double transee_ = 0.999;
    TransitionTable trans_;
    EmissionTable emis_;
    std::vector<double> semis_;
    std::vector<double> eemis_;
    int alpsize_;
    QHash<QChar, int> ht_;
    QString alphabet_;
    bool correctstartprobs_ = false;
};

} // namespace spotrix::phmm
