// The recursions against an exhaustive enumeration of every state path of small models.

#include "analysis/phmm/DynamicProgrammingMatrix.h"

#include "HelixTestSupport.h"
#include "analysis/phmm/DynamicProgrammingException.h"
#include "analysis/phmm/ProfileHMMException.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <map>
#include <random>

using namespace spotrix;
using phmm::ProfileHMM;

namespace {

/// Every path of the model over s with its probability, keyed by its state letters.
std::map<QString, double> allPaths(const phmm::DynamicProgrammingMatrix& dp, const QString& s, bool looping)
{
    // Extends the path by one state per call and multiplies in its transition and emission. It
    // ends because each step takes a residue or moves to a later column. Only the model's
    // parameters are read, none of the recursions under test, so the result is an independent
    // reference; the number of paths limits it to tiny models and short sequences.
    const ProfileHMM& h = dp.model();
    const int K = h.getSize();
    const int L = static_cast<int>(s.size());
    auto tr = [&](int p, std::int16_t c) { return h.getTransition(p, c); };
    auto eM = [&](int j, int i) { return h.getEmission(j, ProfileHMM::MAIN, s[i - 1]); };
    auto eI = [&](int j, int i) { return h.getEmission(j, ProfileHMM::INSERT, s[i - 1]); };
    auto eE = [&](int i) { return h.getEndLoopingEmission(s[i - 1]); };
    std::map<QString, double> out;
    // kind: 'S' start loop or begin (column 0), 'M', 'I', 'D' at column j, 'E' end loop;
    // i residues emitted so far
    std::function<void(char, int, int, double, QString)> go = [&](char kind, int j, int i, double p, QString path) {
        // A walk counts only if it has emitted all L residues when it ends. Plain assignment is
        // enough, since the state letters fix the column of each step and no two walks share a
        // key.
        auto finish = [&](double q) {
            if (i == L)
                out[path + u'e'] = q;
        };
        switch (kind) {
        case 'S':
            // The start loop never takes the last residue: with L = 3 it stops after two. The
            // first S of a path is the silent begin state, each further S one looped residue.
            if (looping && i + 1 < L)
                go('S', 0, i + 1, p * h.getStartLoopingEmission(s[i]) * h.getStartLoopingProb(), path + u'S');
            if (i < L)
                go('M', 1, i + 1, p * tr(0, ProfileHMM::TMM) * eM(1, i + 1), path + u'M');
            if (i < L)
                go('I', 0, i + 1, p * tr(0, ProfileHMM::TMI) * eI(0, i + 1), path + u'I');
            // A delete emits nothing, so i stays and no residue need be left. With K = 3 and L = 1
            // this leads to SDDMe, for example.
            go('D', 1, i, p * tr(0, ProfileHMM::TMD), path + u'D');
            break;
        case 'M':
        case 'I':
        case 'D': {
            const std::int16_t toM = kind == 'M' ? ProfileHMM::TMM : kind == 'I' ? ProfileHMM::TIM : ProfileHMM::TDM;
            if (j < K) {
                if (i < L)
                    go('M', j + 1, i + 1, p * tr(j, toM) * eM(j + 1, i + 1), path + u'M');
                // Insert to delete is excluded here and delete to insert further down: the seven
                // transitions of a column have no slot for either.
                if (kind != 'I')
                    go('D', j + 1, i, p * tr(j, kind == 'M' ? ProfileHMM::TMD : ProfileHMM::TDD), path + u'D');
            } else {
                // Entering the end loop costs only the exit transition; the looping probability q
                // is charged on leaving each E. Two looped residues thus cost tr(K, toM) * eE * q
                // * eE * q.
                if (looping && i < L)
                    go('E', K + 1, i + 1, p * tr(K, toM) * eE(i + 1), path + u'E');
                finish(p * tr(K, toM));
            }
            if (kind != 'D' && i < L)
                go('I', j, i + 1, p * tr(j, kind == 'M' ? ProfileHMM::TMI : ProfileHMM::TII) * eI(j, i + 1), path + u'I');
            break;
        }
        case 'E':
            if (i < L)
                go('E', K + 1, i + 1, p * h.getEndLoopingProb() * eE(i + 1), path + u'E');
            finish(p * h.getEndLoopingProb());
            break;
        }
    };
    go('S', 0, 0, 1.0, QStringLiteral("S"));
    return out;
}

} // namespace

// The largest enumerated probability must be the Viterbi score and the total the forward score.
// Fixed seeds repeat the same models and sequences in each run, with model sizes cycling through
// 2, 3 and 1.
TEST(DynamicProgrammingMatrix, ViterbiFindsTheMostProbablePathOfEveryEnumeratedPath)
{
    std::mt19937 gen(3);
    const QString letters = QStringLiteral("ACGT");
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const auto dp = test::randomModel(1 + static_cast<int>(seed % 3), seed);
        for (int L = 1; L <= 4; ++L) {
            QString s;
            for (int i = 0; i < L; ++i)
                s += letters[static_cast<int>(gen() % 4)];
            for (bool looping : {true, false}) {
                const auto paths = allPaths(*dp, s, looping);
                double best = 0;
                double sum = 0;
                for (const auto& [path, p] : paths) {
                    best = std::max(best, p);
                    sum += p;
                }
                const std::string what = "seed " + std::to_string(seed) + " " + s.toStdString() +
                                         (looping ? " looping" : "");
                // The same factors multiplied in another order can differ in the last bits, hence
                // a comparison within a few units in the last place here and a relative tolerance
                // for the sums.
                EXPECT_DOUBLE_EQ(dp->getViterbiScore(s, looping), best) << what;
                const QString path = dp->getViterbiPath(s, looping);
                // Paths may tie for the maximum, so the returned one is judged by its probability,
                // not its letters. The key is asserted first because at() throws on an unknown
                // one.
                ASSERT_TRUE(paths.count(path)) << what << ": " << path.toStdString();
                EXPECT_DOUBLE_EQ(paths.at(path), best) << what << ": " << path.toStdString();
                EXPECT_NEAR(dp->getForwardScore(s, looping), sum, sum * 1e-12) << what;
                if (!looping) {
                    EXPECT_NEAR(dp->getBackwardScore(s), sum, sum * 1e-12) << what;
                }
                // Exact equality relies on the score being the logarithm of this same quotient; a
                // difference of two logarithms could round differently.
                EXPECT_EQ(dp->getLogOddViterbiScore(s, looping),
                          std::log(dp->getViterbiScore(s, looping) / dp->backgroundProbability(s)));
            }
        }
    }
}

TEST(DynamicProgrammingMatrix, PathsFrameEveryResidueBetweenBeginAndEnd)
{
    const auto dp = test::randomModel(3, 11);
    for (const QString& s : {u"A"_qs, u"ACGTTGCA"_qs, u"GGGGGGGGGGGG"_qs}) {
        const QString path = dp->getViterbiPath(s, true);
        EXPECT_TRUE(path.startsWith(u'S')) << path.toStdString();
        EXPECT_TRUE(path.endsWith(u'e')) << path.toStdString();
        // Takes off the begin S, the closing e and the silent deletes; each remaining letter emits
        // one residue, further S and E included. For the sequence A, a path SMDDe gives 5 - 2 - 2
        // = 1.
        const qsizetype emitting = path.size() - 2 - path.count(u'D');
        EXPECT_EQ(emitting, s.size()) << path.toStdString();
    }
}

TEST(DynamicProgrammingMatrix, ForwardAndBackwardLookupsAreBounded)
{
    auto dp = test::randomModel(2, 5);
    const QString s = QStringLiteral("ACG");
    // At the origin nothing is emitted yet, so forward is exactly 1, while backward covers
    // everything still to come and equals the score of the whole sequence.
    EXPECT_EQ(dp->getForwardAt(s, 0, 0, 0), 1.0);
    EXPECT_NEAR(dp->getBackwardAt(s, 0, 0, 0), dp->getForwardScore(s), 1e-15);
    auto message = [&](auto&& fn) {
        try {
            fn();
        } catch (const phmm::DynamicProgrammingException& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    // With model size 2 and three residues, state 3 and position 4 are the first values past the
    // end.
    EXPECT_EQ(message([&] { (void)dp->getForwardAt(s, 3, 0, 0); }), "Wrong state: 3");
    EXPECT_EQ(message([&] { (void)dp->getBackwardAt(s, -1, 0, 0); }), "Wrong state: -1");
    EXPECT_EQ(message([&] { (void)dp->getForwardAt(s, 0, 4, 1); }), "Wrong sequence position: 4");
    EXPECT_EQ(message([&] { (void)dp->getBackwardAt(s, 0, 0, 3); }), "Unknown Matrix type !");
}

TEST(DynamicProgrammingMatrix, BackgroundFromSequencesCountsLetterShares)
{
    phmm::DynamicProgrammingMatrix dp(std::make_shared<ProfileHMM>(1, QStringLiteral("ACGT")));
    dp.setBGProbs(QStringList{u"AAC"_qs, u"G"_qs});
    // The sequences are pooled: of four letters two are A, one is C and one G. T gets a plain 0
    // with no pseudo-count, so a sequence containing it would have background probability 0.
    EXPECT_EQ(*dp.backgroundProbabilities(), (std::vector<double>{0.5, 0.25, 0.25, 0.0}));
    EXPECT_EQ(dp.backgroundProbability(u"AC"), 0.5 * 0.25);
    EXPECT_THROW(dp.setBGProbs(u"AX"_qs), phmm::ProfileHMMException);
}

// ---------------------------------------------------------------------------------------------

namespace {

std::string modelError(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const phmm::ProfileHMMException& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(ProfileHMM, ParameterTablesOfTheWrongSizeAreRefused)
{
    // Tables need one row more than the model size, because column 0 has parameters too: size 21
    // gives the 22 in the messages.
    ProfileHMM h(21, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    const ProfileHMM::TransitionTable trans(22, std::vector<double>(7, 0.1));
    const ProfileHMM::EmissionTable emis(22, std::vector<std::vector<double>>(2, std::vector<double>(26, 0.1)));
    EXPECT_EQ(modelError([&] { h.setHMMParameter(ProfileHMM::TransitionTable(21, std::vector<double>(7)), emis); }),
              "Double array transitions is of wrong size !\nSize must be: double[22][7]");
    EXPECT_EQ(modelError([&] {
                  h.setHMMParameter(trans, ProfileHMM::EmissionTable(21, std::vector<std::vector<double>>(2, std::vector<double>(26))));
              }),
              "Double array emissions is of wrong size !\nSize must be: double[22][2][26]");
    // The number of rows stays right and a single inner row is one value short, so checking the
    // outer size alone would miss it.
    auto ragged = trans;
    ragged[7].pop_back();
    EXPECT_EQ(modelError([&] { h.setHMMParameter(ragged, emis); }),
              "Double array transitions is of wrong size !\nSize must be: double[22][7]");
    EXPECT_EQ(modelError([&] { h.setStartLoopingEmission(std::vector<double>(25)); }),
              "Double array emissions is of wrong size !\nSize must be: double[26]");
    EXPECT_EQ(modelError([&] { h.setHMMParameter(trans, emis); }), "no exception");
    EXPECT_EQ(h.getTransition(21, ProfileHMM::TDD), 0.1);
}

TEST(ProfileHMM, EmissionLookupFollowsItsBoundaryRules)
{
    ProfileHMM h(2, QStringLiteral("AC"));
    h.setHMMParameter(ProfileHMM::TransitionTable(3, std::vector<double>(7, 0.5)),
                      ProfileHMM::EmissionTable(3, {{0.25, 0.75}, {0.6, 0.4}}));
    EXPECT_EQ(h.getEmission(1, ProfileHMM::MAIN, u'C'), 0.75);
    EXPECT_EQ(h.getEmission(2, ProfileHMM::INSERT, u'A'), 0.6);
    EXPECT_EQ(h.getEmission(0, ProfileHMM::INSERT, u'A'), 0.6);
    // Position 3, one past the last column, is still legal and emits a blank in the main stage
    // with certainty; 4 is the first position refused as undefined.
    EXPECT_EQ(h.getEmission(3, ProfileHMM::MAIN, u' '), 1.0);
    EXPECT_EQ(h.getEmission(3, ProfileHMM::INSERT, u' '), 0.0);
    EXPECT_EQ(h.getEmission(-1, ProfileHMM::MAIN, u'A'), 0.0);
    EXPECT_EQ(h.getEmission(-1, ProfileHMM::INSERT, u'A'), 0.0);
    EXPECT_EQ(modelError([&] { (void)h.getEmission(4, ProfileHMM::INSERT, u'A'); }), "Undefined position: 4");
    EXPECT_EQ(modelError([&] { (void)h.getEmission(1, ProfileHMM::END, u'A'); }), "Unknown stage: 3");
    EXPECT_EQ(modelError([&] { (void)h.getEmission(1, ProfileHMM::MAIN, u'G'); }), "Unknown letter: G");
    EXPECT_THROW((void)h.getEmission(3, ProfileHMM::INSERT, u'A'), std::out_of_range);
    EXPECT_THROW((void)h.getEmission(1, ProfileHMM::DELETE, u'A'), std::out_of_range);
}

TEST(ProfileHMM, StartCorrectionScalesRowZeroOnce)
{
    ProfileHMM h(1, QStringLiteral("A"));
    h.setHMMParameter(ProfileHMM::TransitionTable(2, std::vector<double>(7, 0.5)),
                      ProfileHMM::EmissionTable(2, {{1.0}, {1.0}}));
    h.correctStartProbs(false);
    EXPECT_EQ(h.getTransition(0, ProfileHMM::TMM), 0.5) << "nothing to undo on a fresh model";
    // Repeating the correction must not scale again: once turns 0.5 into about 0.0005, twice would
    // give about 0.0000005.
    h.correctStartProbs(true);
    h.correctStartProbs(true);
    EXPECT_EQ(h.getTransition(0, ProfileHMM::TMM), 0.5 * (1 - 0.999));
    EXPECT_EQ(h.getTransition(0, ProfileHMM::TIM), 0.5) << "only the three begin transitions";
    EXPECT_EQ(h.getTransition(1, ProfileHMM::TMM), 0.5);
    h.correctStartProbs(false);
    EXPECT_NEAR(h.getTransition(0, ProfileHMM::TMD), 0.5, 1e-15);
    EXPECT_FALSE(h.startProbsCorrected());
}

TEST(ProfileHMM, InitialisersFillEveryValue)
{
    ProfileHMM h(3, QStringLiteral("ACGT"));
    h.initializeRandomModel();
    for (int p = 0; p <= 3; ++p) {
        EXPECT_LT(h.getTransition(p, ProfileHMM::TMI), 0.1);
        EXPECT_GE(h.getTransition(p, ProfileHMM::TMM), 0.0);
    }
    h.initializePosteriorModel(QStringList{u"AAAAA"_qs, u"AC"_qs});
    // two letters of five are missing beyond the size, one sequence is longer: ins 2 of 6
    for (int p = 0; p <= 3; ++p) {
        // Only bounds are checked, not exact values. The 6 / 7 matches the share of A in the
        // input, six of the seven letters of both sequences.
        EXPECT_GE(h.getTransition(p, ProfileHMM::TMI), 2.0 / 6);
        EXPECT_LT(h.getTransition(p, ProfileHMM::TMI), 2.0 / 6 + 1);
        EXPECT_GE(h.getEmission(1, ProfileHMM::MAIN, u'A'), 6.0 / 7);
    }
}
