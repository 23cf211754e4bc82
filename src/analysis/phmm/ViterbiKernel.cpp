/*
 * Computes the probability of the best path through a window and its natural-log ratio to the
 * background, for one window or for four neighbouring windows at once. The constructor copies the
 * model's tables into flat arrays, so later changes to the probabilities go unnoticed, while the
 * matrix itself must outlive the kernel because encode still asks its model. Text goes through
 * encode first, and the codes then go to logOdd or logOddLanes. Both reuse scratch rows held in
 * the object, so one kernel serves one thread at a time.
 */
#include "analysis/phmm/ViterbiKernel.h"

#include "analysis/phmm/DynamicProgrammingMatrix.h"
#include "analysis/phmm/ProfileHMMException.h"

#include <QString>

#include <cmath>
#include <utility>
#include <stdexcept>

namespace spotrix::phmm {

ViterbiKernel::ViterbiKernel(const DynamicProgrammingMatrix& dp)
    : dp_(&dp)
{
    const ProfileHMM& h = dp.model();
    K_ = h.getSize();
    A_ = h.getAlphabetSize();
    transss_ = h.getStartLoopingProb();
    transee_ = h.getEndLoopingProb();
    const auto& t = h.transitions();
    for (auto* v : {&tMM_, &tMI_, &tMD_, &tIM_, &tDM_, &tII_, &tDD_})
        v->resize(K_ + 1);
    for (int p = 0; p <= K_; ++p) {
        tMM_[p] = t[p][ProfileHMM::TMM];
        tMI_[p] = t[p][ProfileHMM::TMI];
        tMD_[p] = t[p][ProfileHMM::TMD];
        tIM_[p] = t[p][ProfileHMM::TIM];
        tDM_[p] = t[p][ProfileHMM::TDM];
        tII_[p] = t[p][ProfileHMM::TII];
        tDD_[p] = t[p][ProfileHMM::TDD];
    }
    const auto& e = h.emissions();
    // Each letter has its own run of K + 2 columns, so the loops over j read contiguous memory:
    // with K = 20, letter 2 at position 5 lies at 2 * 22 + 5 = 49.
    eMatch_.assign(static_cast<size_t>(A_) * (K_ + 2), 0.0);
    eInsert_.assign(static_cast<size_t>(A_) * (K_ + 2), 0.0);
    for (int a = 0; a < A_; ++a) {
        for (int j = 1; j <= K_; ++j)
            eMatch_[a * (K_ + 2) + j] = e[j][ProfileHMM::MAIN][a];
        for (int j = 0; j <= K_; ++j)
            eInsert_[a * (K_ + 2) + j] = e[j][ProfileHMM::INSERT][a];
    }
    semis_ = h.startLoopingEmissions();
    eemis_ = h.endLoopingEmissions();
    hasBackground_ = dp.backgroundProbabilities().has_value();
    if (hasBackground_)
        bg_ = *dp.backgroundProbabilities();
    ascii_.fill(-1);
    const QString& alphabet = h.alphabet();
    for (int i = 0; i < alphabet.size(); ++i)
        if (alphabet[i].unicode() < 128)
            ascii_[alphabet[i].unicode()] = static_cast<std::int16_t>(h.getLetterIndex(alphabet[i]));
    // Match, insert and delete rows for the previous and the current letter make six.
    rows_.assign(6 * static_cast<size_t>(K_ + 2), 0.0);
#if defined(__SSE2__)
    laneRows_.assign(6 * 2 * static_cast<size_t>(K_ + 2), LanePair{_mm_setzero_pd()});
#endif
}

void ViterbiKernel::encode(QStringView text, std::vector<std::int16_t>& out) const
{
    out.resize(text.size());
    const ProfileHMM& h = dp_->model();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 128) {
            out[i] = ascii_[c];
        } else {
            try {
                out[i] = static_cast<std::int16_t>(h.getLetterIndex(text[i]));
            } catch (const ProfileHMMException&) {
                // The code -1 puts the error off until a window with this letter is scored.
                out[i] = -1;
            }
        }
    }
}

void ViterbiKernel::requireKnown(const std::int16_t* letters, int length, QStringView text) const
{
    for (int i = 0; i < length; ++i)
        if (letters[i] < 0)
            throw ProfileHMMException("Unknown letter: " + QString(text[i]).toStdString());
}

double ViterbiKernel::viterbi(const std::int16_t* letters, int length, QStringView text)
{
    requireKnown(letters, length, text);
    const int K = K_;
    const int W = K + 2;
    double* Mp = rows_.data();
    double* Ip = Mp + W;
    double* Dp = Ip + W;
    double* Mc = Dp + W;
    double* Ic = Mc + W;
    double* Dc = Ic + W;
    const double* tMM = tMM_.data();
    const double* tMI = tMI_.data();
    const double* tMD = tMD_.data();
    const double* tIM = tIM_.data();
    const double* tDM = tDM_.data();
    const double* tII = tII_.data();
    const double* tDD = tDD_.data();

    // row 0: the begin state and the silent deletes reachable from it
    for (int j = 0; j < W; ++j) {
        Mp[j] = 0;
        Ip[j] = 0;
        Dp[j] = 0;
    }
    Mp[0] = 1;
    // Deletes use up no letter, so they chain before the first one: Dp[1] is tMD[0] and Dp[2] is
    // tDD[1] * tMD[0].
    for (int j = 1; j <= K; ++j) {
        const double a = tMD[j - 1] * Mp[j - 1];
        const double b = tDD[j - 1] * Dp[j - 1];
        Dp[j] = b > a ? b : a;
    }

    const int L = length;
    for (int i = 1; i <= L; ++i) {
        const int a = letters[i - 1];
        const double* eM = eMatch_.data() + a * W;
        const double* eI = eInsert_.data() + a * W;
        // The start loop may not take the last letter. Otherwise a path could spend the whole
        // window in the loop and slip through the silent deletes to the end without using a match.
        Mc[0] = (i < L) ? Mp[0] * semis_[a] * transss_ : 0.0;
        // match states and the end loop depend only on the previous row
        for (int j = 1; j <= K; ++j) {
            double best = tMM[j - 1] * Mp[j - 1];
            const double fromI = tIM[j - 1] * Ip[j - 1];
            best = fromI > best ? fromI : best;
            const double fromD = tDM[j - 1] * Dp[j - 1];
            best = fromD > best ? fromD : best;
            Mc[j] = best * eM[j];
        }
        {
            // Column K + 1 is the end loop: it is entered from position K or continued with
            // transee_, and it emits from eemis_.
            double best = tMM[K] * Mp[K];
            const double fromI = tIM[K] * Ip[K];
            best = fromI > best ? fromI : best;
            const double fromD = tDM[K] * Dp[K];
            best = fromD > best ? fromD : best;
            const double fromE = transee_ * Mp[K + 1];
            best = fromE > best ? fromE : best;
            Mc[K + 1] = best * eemis_[a];
        }
        // An insert uses up a letter but no model position, so it reads its own column in the
        // previous row.
        for (int j = 0; j <= K; ++j) {
            const double x = tMI[j] * Mp[j];
            const double y = tII[j] * Ip[j];
            Ic[j] = (y > x ? y : x) * eI[j];
        }
        Dc[0] = 0;
        // Deletes read the current row one column to the left, so the match row must be finished
        // and j must rise.
        for (int j = 1; j <= K; ++j) {
            const double x = tMD[j - 1] * Mc[j - 1];
            const double y = tDD[j - 1] * Dc[j - 1];
            Dc[j] = y > x ? y : x;
        }
        // Only pointers move. Stale cells need no clearing, since the next round writes those it
        // later reads, and after the loop Mp, Ip and Dp hold the last letter's row.
        std::swap(Mp, Mc);
        std::swap(Ip, Ic);
        std::swap(Dp, Dc);
    }
    // the end cell: emits nothing
    double best = tMM[K] * Mp[K];
    const double fromI = tIM[K] * Ip[K];
    best = fromI > best ? fromI : best;
    const double fromD = tDM[K] * Dp[K];
    best = fromD > best ? fromD : best;
    const double fromE = transee_ * Mp[K + 1];
    best = fromE > best ? fromE : best;
    return best * 1.0;
}

bool ViterbiKernel::logOddLanes(const std::int16_t* letters, int length, double* out)
{
    // Window l starts at letters + l, so the four windows read length + 3 codes, 25 for a length
    // of 22. One unknown code among them turns down the whole group and leaves out untouched.
    for (int i = 0; i < length + Lanes - 1; ++i)
        if (letters[i] < 0)
            return false;
    if (!hasBackground_)
        throw std::logic_error("The model has no background probabilities");
#if defined(__SSE2__)
    static_assert(Lanes == 4, "two pairs of lanes");
    using V = __m128d;
    // _mm_max_pd(a, b) is "a > b ? a : b", the comparison of the plain recursion
    auto mul = [](V a, V b) { return _mm_mul_pd(a, b); };
    // The argument order matters: on NaN the instruction returns its second operand, so best
    // stays, just as in viterbi.
    auto pick = [](V candidate, V best) { return _mm_max_pd(candidate, best); };
    auto splat = [](double v) { return _mm_set1_pd(v); };
    // _mm_set_pd takes the upper half first.
    auto pairOf = [](double lane0, double lane1) { return _mm_set_pd(lane1, lane0); };

    const int K = K_;
    const int W = K + 2;
    // [column][pair]
    V* Mp = &laneRows_.data()->v;
    // A row spans 2 * W vectors, and column j of pair q sits at 2 * j + q: lane 3 is the upper
    // half of pair 1, so its column 5 is in vector 11.
    V* Ip = Mp + 2 * W;
    V* Dp = Ip + 2 * W;
    V* Mc = Dp + 2 * W;
    V* Ic = Mc + 2 * W;
    V* Dc = Ic + 2 * W;
    const V zero = _mm_setzero_pd();
    for (int k = 0; k < 2 * W; ++k) {
        Mp[k] = zero;
        Ip[k] = zero;
        Dp[k] = zero;
    }
    Mp[0] = Mp[1] = splat(1.0);
    for (int j = 1; j <= K; ++j) {
        for (int q = 0; q < 2; ++q) {
            const V x = mul(splat(tMD_[j - 1]), Mp[2 * (j - 1) + q]);
            const V y = mul(splat(tDD_[j - 1]), Dp[2 * (j - 1) + q]);
            Dp[2 * j + q] = pick(y, x);
        }
    }

    const int L = length;
    const V ss = splat(transss_);
    const V ee = splat(transee_);
    for (int i = 1; i <= L; ++i) {
        const double* m[Lanes];
        const double* e[Lanes];
        int a[Lanes];
        for (int l = 0; l < Lanes; ++l) {
            // The lanes share the transitions but not the letters: in the first round they read
            // codes 0, 1, 2 and 3.
            a[l] = letters[l + i - 1];
            m[l] = eMatch_.data() + a[l] * W;
            e[l] = eInsert_.data() + a[l] * W;
        }
        for (int q = 0; q < 2; ++q) {
            const int l0 = 2 * q;
            const int l1 = 2 * q + 1;
            Mc[q] = (i < L) ? mul(mul(Mp[q], pairOf(semis_[a[l0]], semis_[a[l1]])), ss) : zero;
        }
        for (int j = 1; j <= K; ++j) {
            const V mm = splat(tMM_[j - 1]);
            const V im = splat(tIM_[j - 1]);
            const V dm = splat(tDM_[j - 1]);
            for (int q = 0; q < 2; ++q) {
                V best = mul(mm, Mp[2 * (j - 1) + q]);
                best = pick(mul(im, Ip[2 * (j - 1) + q]), best);
                best = pick(mul(dm, Dp[2 * (j - 1) + q]), best);
                Mc[2 * j + q] = mul(best, pairOf(m[2 * q][j], m[2 * q + 1][j]));
            }
        }
        for (int q = 0; q < 2; ++q) {
            V best = mul(splat(tMM_[K]), Mp[2 * K + q]);
            best = pick(mul(splat(tIM_[K]), Ip[2 * K + q]), best);
            best = pick(mul(splat(tDM_[K]), Dp[2 * K + q]), best);
            best = pick(mul(ee, Mp[2 * (K + 1) + q]), best);
            Mc[2 * (K + 1) + q] = mul(best, pairOf(eemis_[a[2 * q]], eemis_[a[2 * q + 1]]));
        }
        for (int j = 0; j <= K; ++j) {
            const V mi = splat(tMI_[j]);
            const V ii = splat(tII_[j]);
            for (int q = 0; q < 2; ++q) {
                const V x = mul(mi, Mp[2 * j + q]);
                const V y = mul(ii, Ip[2 * j + q]);
                Ic[2 * j + q] = mul(pick(y, x), pairOf(e[2 * q][j], e[2 * q + 1][j]));
            }
        }
        // d0 and d1 carry the delete value of the previous column for each pair, starting from the
        // zero of column 0.
        V d0 = zero;
        V d1 = zero;
        Dc[0] = Dc[1] = zero;
        for (int j = 1; j <= K; ++j) {
            const V md = splat(tMD_[j - 1]);
            const V dd = splat(tDD_[j - 1]);
            d0 = pick(mul(dd, d0), mul(md, Mc[2 * (j - 1)]));
            d1 = pick(mul(dd, d1), mul(md, Mc[2 * (j - 1) + 1]));
            Dc[2 * j] = d0;
            Dc[2 * j + 1] = d1;
        }
        std::swap(Mp, Mc);
        std::swap(Ip, Ic);
        std::swap(Dp, Dc);
    }
    double result[Lanes];
    for (int q = 0; q < 2; ++q) {
        V best = mul(splat(tMM_[K]), Mp[2 * K + q]);
        best = pick(mul(splat(tIM_[K]), Ip[2 * K + q]), best);
        best = pick(mul(splat(tDM_[K]), Dp[2 * K + q]), best);
        best = pick(mul(ee, Mp[2 * (K + 1) + q]), best);
        // An unaligned store, as a plain double array need not lie on a 16-byte boundary.
        _mm_storeu_pd(result + 2 * q, mul(best, splat(1.0)));
    }
    for (int l = 0; l < Lanes; ++l) {
        // The product is rebuilt for each window, which multiplies the same factors in the same
        // order as logOdd.
        double p = 1.0;
        for (int i = 0; i < length; ++i)
            p *= bg_[letters[l + i]];
        out[l] = std::log(result[l] / p);
    }
    return true;
#else
    // The codes were checked above, so the empty text is never read.
    for (int l = 0; l < Lanes; ++l)
        out[l] = logOdd(letters + l, length, QStringView());
    return true;
#endif
}

double ViterbiKernel::logOdd(const std::int16_t* letters, int length, QStringView text)
{
    const double v = viterbi(letters, length, text);
    if (!hasBackground_)
        throw std::logic_error("The model has no background probabilities");
    // A path probability of 2e-28 against a background of 1e-30 gives ln 200, about 5.3. A
    // background of 0 gives +infinity, or NaN if the path probability is 0 too.
    double p = 1.0;
    for (int i = 0; i < length; ++i)
        p *= bg_[letters[i]];
    return std::log(v / p);
}

} // namespace spotrix::phmm
