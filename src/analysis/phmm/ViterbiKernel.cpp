#include "analysis/phmm/ViterbiKernel.h"

#include "analysis/phmm/DynamicProgrammingMatrix.h"
#include "analysis/phmm/ProfileHMMException.h"

#include <QString>

#include <cmath>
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
    rows_.assign(6 * static_cast<size_t>(K_ + 2), 0.0);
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
            double best = tMM[K] * Mp[K];
            const double fromI = tIM[K] * Ip[K];
            best = fromI > best ? fromI : best;
            const double fromD = tDM[K] * Dp[K];
            best = fromD > best ? fromD : best;
            const double fromE = transee_ * Mp[K + 1];
            best = fromE > best ? fromE : best;
            Mc[K + 1] = best * eemis_[a];
        }
        for (int j = 0; j <= K; ++j) {
            const double x = tMI[j] * Mp[j];
            const double y = tII[j] * Ip[j];
            Ic[j] = (y > x ? y : x) * eI[j];
        }
        Dc[0] = 0;
        for (int j = 1; j <= K; ++j) {
            const double x = tMD[j - 1] * Mc[j - 1];
            const double y = tDD[j - 1] * Dc[j - 1];
            Dc[j] = y > x ? y : x;
        }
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

double ViterbiKernel::logOdd(const std::int16_t* letters, int length, QStringView text)
{
    const double v = viterbi(letters, length, text);
    if (!hasBackground_)
        throw std::logic_error("The model has no background probabilities");
    double p = 1.0;
    for (int i = 0; i < length; ++i)
        p *= bg_[letters[i]];
    return std::log(v / p);
}

} // namespace spotrix::phmm
