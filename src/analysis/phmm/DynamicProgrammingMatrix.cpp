/*
 * Scores a sequence against a profile model with match, insert and delete grids. Viterbi keeps the
 * best path into each cell and can trace it, forward adds up all paths in the same cell order, and
 * backward works from the end of the sequence to its start. All three multiply plain
 * probabilities, not logs. Only the forward run without looping and the backward run leave their
 * grids in the object, where cellAt reads them. Log-odds scores need background probabilities set
 * beforehand.
 */
#include "analysis/phmm/DynamicProgrammingMatrix.h"

#include "analysis/phmm/DynamicProgrammingException.h"
#include "analysis/phmm/ProfileHMMException.h"
#include "model/Console.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace spotrix::phmm {

namespace {

using PointerGrid = std::vector<std::vector<std::int16_t>>;

constexpr std::int16_t FromMatch = 0;
constexpr std::int16_t FromInsert = 1;
constexpr std::int16_t FromDelete = 2;
constexpr std::int16_t FromEndLoop = 3;

// Emissions of the forward recursions at row i (residue c; row L + 1 is past the sequence)
// and column j (K + 1 is the end state, which emits through the end loop when there is one).
double matchEmission(const ProfileHMM& h, int i, int j, int L, QChar c, bool endLooping)
{
    const int K = h.getSize();
    if (j >= 1 && j <= K && i <= L)
        return h.getEmission(j, ProfileHMM::MAIN, c);
    // Without an end loop the end state emits nothing on residue rows, so the model has to finish
    // exactly on the last residue.
    if (j == K + 1 && i <= L)
        return endLooping ? h.getEndLoopingEmission(c) : 0.0;
    // The closing step past the sequence uses up no residue; the factor 1 lets the final sum or
    // maximum through unchanged.
    if (j == K + 1 && i == L + 1)
        return 1;
    return 0;
}

double insertEmission(const ProfileHMM& h, int i, int j, int L, QChar c)
{
    return (i <= L && j <= h.getSize()) ? h.getEmission(j, ProfileHMM::INSERT, c) : 0.0;
}

} // namespace

DynamicProgrammingMatrix::DynamicProgrammingMatrix(std::shared_ptr<ProfileHMM> hmm)
    : hmm_(std::move(hmm))
{
    if (!hmm_)
        throw std::invalid_argument("A dynamic-programming matrix needs a model");
}

void DynamicProgrammingMatrix::setBackgroundProbabilities(std::vector<double> bg)
{
    if (static_cast<int>(bg.size()) != hmm_->getAlphabetSize())
        throw ProfileHMMException("Double array emissions is of wrong size !\nSize must be: double[" +
                                  std::to_string(hmm_->getAlphabetSize()) + "]");
    bgprob_ = std::move(bg);
}

// Uses relative letter frequencies over all sequences together, so long sequences weigh more: with
// the alphabet AB, the sequences AAB and B give 0.5 and 0.5. A letter that does not occur gets 0,
// and backgroundProbability then returns 0 for a sequence that contains it.
void DynamicProgrammingMatrix::setBGProbs(const QStringList& sequences)
{
    std::vector<double> bg(hmm_->getAlphabetSize(), 0.0);
    double total = 0;
    for (const QString& s : sequences) {
        for (QChar c : s) {
            bg[hmm_->getLetterIndex(c)] += 1;
            total += 1;
        }
    }
    for (double& v : bg)
        v /= total;
    bgprob_ = std::move(bg);
}

void DynamicProgrammingMatrix::setBGProbs(const QString& s)
{
    setBGProbs(QStringList{s});
}

// Product of independent letter probabilities, the null model of the log-odds scores; the empty
// sequence gives 1.
double DynamicProgrammingMatrix::backgroundProbability(QStringView s) const
{
    if (!bgprob_)
        throw std::logic_error("The model has no background probabilities");
    double p = 1.0;
    for (QChar c : s)
        p *= (*bgprob_)[hmm_->getLetterIndex(c)];
    return p;
}

// The recursion follows the textbook cell order exactly (rows by residue, columns by model
// position, match before delete before insert); ties keep the earlier candidate, so the traced
// path is reproducible. endLoop false drops the end-loop state (the older variant).
double DynamicProgrammingMatrix::viterbi(QStringView s, bool looping, bool endLoop,
                                         QString* path) const
{
    const ProfileHMM& h = *hmm_;
    const int L = static_cast<int>(s.size());
    const int K = h.getSize();
    // Only the end loop depends on endLoop; the start loop follows looping alone, so the older
    // variant can still loop before the first position.
    const bool endLooping = looping && endLoop;
    auto tr = [&h](int p, std::int16_t code) { return h.getTransition(p, code); };

    // Rows count residues used, 0 to L, plus the closing row L + 1; columns are begin 0, positions
    // 1 to K and end K + 1. The copies are taken while M is all zero, so the 1 set below marks the
    // begin state alone.
    Grid M(L + 2, std::vector<double>(K + 2, 0.0));
    Grid I = M;
    Grid D = M;
    PointerGrid pM(L + 2, std::vector<std::int16_t>(K + 2, -1));
    PointerGrid pI = pM;
    PointerGrid pD = pM;

    M[0][0] = 1;
    for (int j = 1; j <= K; ++j) {
        const double a = tr(j - 1, ProfileHMM::TMD) * M[0][j - 1];
        const double b = tr(j - 1, ProfileHMM::TDD) * D[0][j - 1];
        D[0][j] = b > a ? b : a;
        pD[0][j] = b > a ? FromDelete : FromMatch;
    }

    for (int i = 1; i <= L + 1; ++i) {
        const QChar c = i <= L ? s[i - 1] : QChar(u' ');
        // Columns run left to right because a delete reads match and delete of the same row one
        // column back; matches and inserts read only the row above.
        for (int j = 0; j <= K + 1; ++j) {
            const double eM = matchEmission(h, i, j, L, c, endLooping);
            const double eI = insertEmission(h, i, j, L, c);

            if (j == 0) {
                // The loop stops before row L, so at least one residue is left for the states
                // after it. Without looping, this column stays 0 after row 0 and the path must
                // leave the begin state at once.
                if (looping && i < L) {
                    M[i][0] = M[i - 1][0] * h.getStartLoopingEmission(c) * h.getStartLoopingProb();
                    pM[i][0] = FromMatch;
                }
            } else {
                double best = tr(j - 1, ProfileHMM::TMM) * M[i - 1][j - 1];
                std::int16_t ptr = FromMatch;
                const double fromI = tr(j - 1, ProfileHMM::TIM) * I[i - 1][j - 1];
                if (fromI > best) {
                    best = fromI;
                    ptr = FromInsert;
                }
                const double fromD = tr(j - 1, ProfileHMM::TDM) * D[i - 1][j - 1];
                if (fromD > best) {
                    best = fromD;
                    ptr = FromDelete;
                }
                // The end state sits in the match grid at column K + 1, so staying in its loop
                // reads the row above in the same column, not the column before.
                if (endLooping && j == K + 1) {
                    const double fromE = h.getEndLoopingProb() * M[i - 1][K + 1];
                    if (fromE > best) {
                        best = fromE;
                        ptr = FromEndLoop;
                    }
                }
                M[i][j] = best * eM;
                pM[i][j] = ptr;
            }
            if (j >= 1 && j <= K) {
                const double a = tr(j - 1, ProfileHMM::TMD) * M[i][j - 1];
                const double b = tr(j - 1, ProfileHMM::TDD) * D[i][j - 1];
                D[i][j] = b > a ? b : a;
                pD[i][j] = b > a ? FromDelete : FromMatch;
            }
            if (j <= K) {
                const double a = tr(j, ProfileHMM::TMI) * M[i - 1][j];
                const double b = tr(j, ProfileHMM::TII) * I[i - 1][j];
                I[i][j] = (b > a ? b : a) * eI;
                pI[i][j] = b > a ? FromInsert : FromMatch;
            }
        }
    }

    if (path) {
        // The trace runs from the end state back to the begin state, adding the letter of each
        // predecessor, and the text is reversed afterwards. With K = 1, L = 3 and one residue in
        // each loop, it collects e, E, M, S, S and returns SSMEe: begin, start loop, match, end
        // loop, end.
        QString text = QStringLiteral("e");
        int i = L + 1;
        int j = K + 1;
        std::int16_t kind = FromEndLoop;
        // Every move lowers i or j, so L + K + 2 steps always suffice.
        for (int steps = 0; (i > 0 || j > 0) && steps <= L + K + 2; ++steps) {
            // kind names the grid that holds the current cell; match and end-loop cells both live
            // in pM.
            const std::int16_t ptr = (kind == FromInsert) ? pI[i][j]
                                     : (kind == FromDelete) ? pD[i][j]
                                                            : pM[i][j];
            const bool endColumn = j == K + 1;
            QChar letter;
            int di = 0;
            int dj = 0;
            bool known = true;
            // From a match cell the predecessor lies one row up and one column back. Column 0 is
            // the begin state, written S, and there the start loop goes up a row without changing
            // column.
            if (kind == FromMatch && !endColumn) {
                if (ptr == FromMatch) {
                    letter = j > 1 ? u'M' : u'S';
                    di = 1;
                    dj = j > 0 ? 1 : 0;
                } else if (ptr == FromInsert || ptr == FromDelete) {
                    letter = ptr == FromInsert ? u'I' : u'D';
                    di = 1;
                    dj = 1;
                } else {
                    known = false;
                }
            } else if (kind == FromInsert) {
                if (ptr == FromMatch) {
                    letter = j > 0 ? u'M' : u'S';
                    di = 1;
                } else if (ptr == FromInsert) {
                    letter = u'I';
                    di = 1;
                } else {
                    known = false;
                }
            } else if (kind == FromDelete) {
                // A delete emits nothing: the row stays and only the column moves, so each delete
                // makes the path one letter longer than the residue count plus two.
                if (ptr == FromMatch) {
                    letter = j > 1 ? u'M' : u'S';
                    dj = 1;
                } else if (ptr == FromDelete) {
                    letter = u'D';
                    dj = 1;
                } else {
                    known = false;
                }
            } else if (endColumn && (kind == FromEndLoop || kind == FromMatch)) {
                if (ptr == FromMatch) {
                    if (j > 1) {
                        letter = u'M';
                    } else {
                        letter = u'S';
                        consoleLine(QStringLiteral("Error ? end->start ??"));
                    }
                    di = 1;
                    dj = j > 0 ? 1 : 0;
                } else if (ptr == FromInsert || ptr == FromDelete) {
                    letter = ptr == FromInsert ? u'I' : u'D';
                    di = 1;
                    dj = 1;
                } else if (ptr == FromEndLoop) {
                    letter = u'E';
                    di = 1;
                } else {
                    known = false;
                }
            } else {
                known = false;
            }
            // Reached through a pointer left at -1, for instance when the score is 0 and ties
            // between zeros lead back to column 0 without looping; the path gathered so far is
            // kept.
            if (!known) {
                consoleLine(QStringLiteral("Unknown transition !!!"));
                break;
            }
            text += letter;
            i -= di;
            j -= dj;
            kind = ptr;
        }
        std::reverse(text.begin(), text.end());
        text[0] = u'S';
        *path = text;
    }
    return M[L + 1][K + 1];
}

double DynamicProgrammingMatrix::getViterbiScoreOld(QStringView s, bool looping) const
{
    return viterbi(s, looping, false, nullptr);
}

double DynamicProgrammingMatrix::getViterbiScore(QStringView s, bool looping) const
{
    return viterbi(s, looping, true, nullptr);
}

double DynamicProgrammingMatrix::getViterbiScore(QStringView s) const
{
    return viterbi(s, false, true, nullptr);
}

QString DynamicProgrammingMatrix::getViterbiPath(QStringView s, bool looping) const
{
    QString path;
    (void)viterbi(s, looping, true, &path);
    return path;
}

QString DynamicProgrammingMatrix::getViterbiPath(QStringView s) const
{
    return getViterbiPath(s, false);
}

// Natural log of the best path's probability over the background; a path probability of 0 gives
// minus infinity as long as the background is positive. Throws std::logic_error when no background
// probabilities are set.
double DynamicProgrammingMatrix::getLogOddViterbiScore(QStringView s, bool looping) const
{
    const double v = getViterbiScore(s, looping);
    return std::log(v / backgroundProbability(s));
}

DynamicProgrammingMatrix::Forward DynamicProgrammingMatrix::forward(QStringView s,
                                                                    bool looping) const
{
    const ProfileHMM& h = *hmm_;
    const int L = static_cast<int>(s.size());
    const int K = h.getSize();
    auto tr = [&h](int p, std::int16_t code) { return h.getTransition(p, code); };
    Forward f{Grid(L + 2, std::vector<double>(K + 2, 0.0)), {}, {}};
    f.i = f.m;
    f.d = f.m;
    Grid& M = f.m;
    Grid& I = f.i;
    Grid& D = f.d;
    M[0][0] = 1;
    for (int j = 1; j <= K; ++j)
        D[0][j] = tr(j - 1, ProfileHMM::TMD) * M[0][j - 1] + tr(j - 1, ProfileHMM::TDD) * D[0][j - 1];
    for (int i = 1; i <= L + 1; ++i) {
        const QChar c = i <= L ? s[i - 1] : QChar(u' ');
        for (int j = 0; j <= K + 1; ++j) {
            const double eM = matchEmission(h, i, j, L, c, looping);
            const double eI = insertEmission(h, i, j, L, c);
            if (j == 0) {
                if (looping && i < L)
                    M[i][0] = M[i - 1][0] * h.getStartLoopingEmission(c) * h.getStartLoopingProb();
            } else {
                double sum = tr(j - 1, ProfileHMM::TMM) * M[i - 1][j - 1] +
                             tr(j - 1, ProfileHMM::TIM) * I[i - 1][j - 1] +
                             tr(j - 1, ProfileHMM::TDM) * D[i - 1][j - 1];
                if (looping && j == K + 1)
                    sum += h.getEndLoopingProb() * M[i - 1][K + 1];
                M[i][j] = sum * eM;
            }
            if (j >= 1 && j <= K)
                D[i][j] = tr(j - 1, ProfileHMM::TMD) * M[i][j - 1] +
                          tr(j - 1, ProfileHMM::TDD) * D[i][j - 1];
            if (j <= K)
                I[i][j] = (tr(j, ProfileHMM::TMI) * M[i - 1][j] + tr(j, ProfileHMM::TII) * I[i - 1][j]) * eI;
        }
    }
    return f;
}

// Only the form without looping stores its grids: getBackwardScore has no looping states, and
// cells of the two can be combined only within one model.
double DynamicProgrammingMatrix::getForwardScore(QStringView s, bool looping)
{
    if (!looping)
        return getForwardScore(s);
    const Forward f = forward(s, true);
    return f.m[s.size() + 1][hmm_->getSize() + 1];
}

double DynamicProgrammingMatrix::getForwardScore(QStringView s)
{
    Forward f = forward(s, false);
    const double result = f.m[s.size() + 1][hmm_->getSize() + 1];
    fdmmx_ = std::move(f.m);
    fdimx_ = std::move(f.i);
    fddmx_ = std::move(f.d);
    return result;
}

double DynamicProgrammingMatrix::getLogOddForwardScore(QStringView s, bool looping)
{
    const double v = getForwardScore(s, looping);
    return std::log(v / backgroundProbability(s));
}

// Backward values of the model without looping states: the probability of emitting the rest of
// the sequence and reaching the end, given the state at [residue][position]. The begin state's
// value M[0][0] equals the forward score.
double DynamicProgrammingMatrix::getBackwardScore(QStringView s)
{
    const ProfileHMM& h = *hmm_;
    const int L = static_cast<int>(s.size());
    const int K = h.getSize();
    auto tr = [&h](int p, std::int16_t code) { return h.getTransition(p, code); };
    auto eM = [&](int j, int i) { return (i >= 1 && i <= L && j >= 1 && j <= K) ? h.getEmission(j, ProfileHMM::MAIN, s[i - 1]) : 0.0; };
    auto eI = [&](int j, int i) { return (i >= 1 && i <= L && j <= K) ? h.getEmission(j, ProfileHMM::INSERT, s[i - 1]) : 0.0; };
    Grid M(L + 2, std::vector<double>(K + 2, 0.0));
    Grid I = M;
    Grid D = M;
    // Rows run from last to first, since a cell needs row i + 1, and columns right to left, since
    // match and delete read D one column further on in the same row.
    for (int i = L; i >= 0; --i) {
        for (int j = K; j >= 0; --j) {
            // The end can be entered only from position K after all residues are used, so at i = L
            // and j = K the value is just the transition out, for a match tr(K, TMM).
            const double end = (i == L) ? 1.0 : 0.0;
            const double nextM = j < K ? eM(j + 1, i + 1) * M[i + 1][j + 1] : 0.0;
            const double nextI = eI(j, i + 1) * I[i + 1][j];
            // delete j: on to match j+1, delete j+1 or (at K) the end
            if (j >= 1) {
                D[i][j] = (j < K ? tr(j, ProfileHMM::TDM) * nextM + tr(j, ProfileHMM::TDD) * D[i][j + 1]
                                 : tr(K, ProfileHMM::TDM) * end);
            }
            I[i][j] = (j < K ? tr(j, ProfileHMM::TIM) * nextM : tr(K, ProfileHMM::TIM) * end) +
                      tr(j, ProfileHMM::TII) * nextI;
            // The begin state emits nothing and is left before any residue is read, so column 0
            // has a match value only in row 0.
            if (j >= 1 || i == 0) {
                const bool begin = j == 0;
                if (begin && i != 0)
                    continue;
                M[i][j] = (j < K ? tr(j, ProfileHMM::TMM) * nextM + tr(j, ProfileHMM::TMD) * D[i][j + 1]
                                 : tr(K, ProfileHMM::TMM) * end) +
                          tr(j, ProfileHMM::TMI) * nextI;
            }
        }
    }
    const double result = M[0][0];
    // Multiplying a cell by the forward cell of the same sequence gives the probability of that
    // sequence with the path passing through that state.
    bdmmx_ = std::move(M);
    bdimx_ = std::move(I);
    bddmx_ = std::move(D);
    return result;
}

void DynamicProgrammingMatrix::ensureMatrices(QStringView s)
{
    if (!sequence_ || *sequence_ != s || !fdmmx_ || !fdimx_ || !fddmx_ || !bdmmx_ || !bdimx_ ||
        !bddmx_) {
        (void)getForwardScore(s);
        (void)getBackwardScore(s);
        sequence_ = s.toString();
    }
}

double DynamicProgrammingMatrix::cellAt(QStringView s, int state, int position, short matrix,
                                        bool backward)
{
    ensureMatrices(s);
    // The extra end column and closing row are out of reach here: state may be 0 to K and position
    // 0 to L, where position is the number of residues used so far.
    if (state < 0 || state > hmm_->getSize())
        throw DynamicProgrammingException("Wrong state: " + std::to_string(state));
    if (position < 0 || position > s.size())
        throw DynamicProgrammingException("Wrong sequence position: " + std::to_string(position));
    const Grid* grid = nullptr;
    switch (matrix) {
    case 0: grid = backward ? &*bdmmx_ : &*fdmmx_; break;
    case 1: grid = backward ? &*bdimx_ : &*fdimx_; break;
    case 2: grid = backward ? &*bddmx_ : &*fddmx_; break;
    default: throw DynamicProgrammingException("Unknown Matrix type !");
    }
    return (*grid)[position][state];
}

double DynamicProgrammingMatrix::getForwardAt(QStringView s, int state, int position, short matrix)
{
    return cellAt(s, state, position, matrix, false);
}

double DynamicProgrammingMatrix::getBackwardAt(QStringView s, int state, int position, short matrix)
{
    return cellAt(s, state, position, matrix, true);
}

} // namespace spotrix::phmm
