#pragma once

#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace spotrix::phmm {

class DynamicProgrammingMatrix;

/// The looping Viterbi score and its log-odds for many windows of one model, computed with the
/// same products and comparisons, in the same order, as DynamicProgrammingMatrix, so every
/// result is bit-identical to it. Transitions and emissions are laid out per letter once, and
/// only two rows of the recursion are kept, in buffers reused from window to window.
///
/// One kernel serves one thread; make one per thread from the shared, unchanging model.
/// @throws ProfileHMMException for a letter outside the model's alphabet.
class ViterbiKernel {
public:
    explicit ViterbiKernel(const DynamicProgrammingMatrix& dp);

    /// Letter indices of a text (-1 for letters the model does not know).
    void encode(QStringView text, std::vector<std::int16_t>& out) const;

    /// Looping Viterbi probability of an encoded window.
    [[nodiscard]] double viterbi(const std::int16_t* letters, int length, QStringView text);
    /// Natural log of the looping Viterbi probability over the background probability.
    [[nodiscard]] double logOdd(const std::int16_t* letters, int length, QStringView text);

    static constexpr int Lanes = 4;
    /// logOdd() of the Lanes windows starting at letters, letters + 1, ...: the recursions run
    /// side by side, which hides the latency of the delete chain. Every lane's arithmetic is
    /// that of logOdd(), so the results are the same bit for bit. Returns false, computing
    /// nothing, when a letter of the span is unknown.
    [[nodiscard]] bool logOddLanes(const std::int16_t* letters, int length, double* out);

private:
    void requireKnown(const std::int16_t* letters, int length, QStringView text) const;

    int K_;
    int A_;
    double transss_;
    double transee_;
    // transitions by code, index = source position 0..K
    std::vector<double> tMM_, tMI_, tMD_, tIM_, tDM_, tII_, tDD_;
    // per letter: match emissions at 0..K+1 (0 and K+1 unused), insert emissions at 0..K
    std::vector<double> eMatch_, eInsert_;
    std::vector<double> semis_, eemis_, bg_;
    bool hasBackground_;
    std::array<std::int16_t, 128> ascii_{};
    const DynamicProgrammingMatrix* dp_;
    // two rows each of M, I and D; and the same for Lanes windows side by side
    std::vector<double> rows_;
#if defined(__SSE2__)
    struct LanePair {
        __m128d v;
    };
    std::vector<LanePair> laneRows_;
#endif
};

} // namespace spotrix::phmm
