/*
 * Runs the helix search on a small artificial model in which a window's score depends mainly on
 * how many L's it holds, so expected helices can be worked out from the sequence. The search
 * scores windows of 22 residues, joins neighbouring windows above the cutoff into a run and
 * reports one helix per run. The tests fix the edges of that process: the last window, ties, runs
 * open at the end, letter case and infinite scores. The last test covers the protein record that
 * holds window scores, known helices and predicted helices.
 */
#include "analysis/phmm/TMHSearch.h"

#include "analysis/phmm/ProfileHMMException.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <memory>

using namespace spotrix::phmm;

namespace {

const QString Alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");

/// A helix model whose match states all favour L, over a uniform background in which U does
/// not occur: a window of L's scores high, a window of A's low, any window with U +infinity.
TMHSearch leucineSearch(double cutoff)
{
    auto hmm = std::make_shared<ProfileHMM>(21, Alphabet);
    // 22 rows for a model of size 21, since position 0 has its own. The columns are ordered so
    // that the first three add up to 1, as do the fourth and sixth, and the fifth and seventh.
    ProfileHMM::TransitionTable trans(22, {0.9, 0.05, 0.05, 0.5, 0.5, 0.5, 0.5});
    // The other 25 letters share 0.1, so each gets 0.004. Against the background of 0.04 an L in a
    // match state is worth log(22.5), about 3.1, and any other letter but U log(0.1), about -2.3.
    std::vector<double> match(26, 0.1 / 25);
    match['L' - 'A'] = 0.9;
    const std::vector<double> insert(26, 1.0 / 26);
    ProfileHMM::EmissionTable emis(22, {match, insert});
    hmm->setHMMParameter(trans, emis);
    hmm->correctStartProbs(true);
    auto dp = std::make_shared<DynamicProgrammingMatrix>(hmm);
    // Dividing by 25 and not 26 keeps the sum at 1 once U is set to 0.
    std::vector<double> bg(26, 1.0 / 25);
    bg['U' - 'A'] = 0;
    dp->setBackgroundProbabilities(bg);
    return TMHSearch(dp, cutoff, 0.5);
}

QString repeat(char c, int n)
{
    return QString(n, QChar::fromLatin1(c));
}

// Between the score of a window of L's (about 56) and that of a window with three A's (46).
constexpr double Cutoff = 50.0;

} // namespace

// Guards the fixture itself: if the model or the cutoff moves, this fails first and explains
// failures in the tests below.
TEST(TMHSearch, CutoffSeparatesTheFixtureWindows)
{
    const TMHSearch s = leucineSearch(Cutoff);
    const auto& dp = s.getDynamicProgrammingMatrix();
    EXPECT_GT(dp.getLogOddViterbiScore(repeat('L', 22), true), Cutoff);
    EXPECT_LT(dp.getLogOddViterbiScore(repeat('L', 19) + repeat('A', 3), true), Cutoff);
    EXPECT_LT(dp.getLogOddViterbiScore(repeat('A', 22), true), Cutoff);
}

// A sequence of exactly 22 residues gets no window; with 23 the only one starts at 0. The score
// list still has one entry per residue, and starts that were not scored hold NaN.
TEST(TMHSearch, ScoresOnlyWindowsThatEndBeforeTheLastResidue)
{
    const TMHSearch s = leucineSearch(Cutoff);
    EXPECT_TRUE(s.searchTMH(repeat('L', 22)).empty());
    EXPECT_EQ(s.searchTMH(repeat('L', 23)).size(), 1u);
    std::vector<ExtTMProtein> list{ExtTMProtein(repeat('L', 23))};
    s.searchAllTMH(list);
    EXPECT_EQ(list[0].getScoreCount(), 23);
    EXPECT_TRUE(std::isfinite(list[0].getScore(0)));
    EXPECT_TRUE(std::isnan(list[0].getScore(1)));
}

TEST(TMHSearch, EqualScoresInARunGiveTheBoundsOfTheLaterWindow)
{
    const TMHSearch s = leucineSearch(Cutoff);
    // windows 9 to 12 score the same: 21 or 22 L's, an A going to a loop at either end
    const QString seq = repeat('A', 10) + repeat('L', 23) + repeat('A', 30);
    const auto& dp = s.getDynamicProgrammingMatrix();
    const double top = dp.getLogOddViterbiScore(QStringView(seq).sliced(9, 22), true);
    for (int b : {10, 11, 12})
        ASSERT_EQ(dp.getLogOddViterbiScore(QStringView(seq).sliced(b, 22), true), top) << b;
    ASSERT_LT(dp.getLogOddViterbiScore(QStringView(seq).sliced(13, 22), true), top);
    const auto helices = s.searchTMH(seq);
    ASSERT_EQ(helices.size(), 1u);
    // On a tie the later window has to win, so the bounds come from 12; keeping the first maximum
    // would give those of 9.
    EXPECT_EQ(helices[0], s.boundsOfWindow(seq, 12));
    EXPECT_NE(helices[0], s.boundsOfWindow(seq, 9));
}

TEST(TMHSearch, RunsOpenAtTheEndAndSeparateRunsEachGiveAHelix)
{
    const TMHSearch s = leucineSearch(Cutoff);
    // The L's lie at 10 to 34 and 75 to 114. The second run reaches the end of the sequence, so no
    // low window follows to close it.
    const QString seq = repeat('A', 10) + repeat('L', 25) + repeat('A', 40) + repeat('L', 40);
    const auto helices = s.searchTMH(seq);
    ASSERT_EQ(helices.size(), 2u);
    EXPECT_GE(helices[0][0], 10);
    EXPECT_LE(helices[0][1], 35);
    EXPECT_GE(helices[1][0], 75);
    EXPECT_LE(helices[1][1], seq.size());
    EXPECT_LT(helices[0][0], helices[0][1]);
    EXPECT_LT(helices[1][0], helices[1][1]);
}

TEST(TMHSearch, CaseDoesNotMatterButTheAnnotationTakesLettersAsGiven)
{
    const TMHSearch s = leucineSearch(Cutoff);
    const QString seq = repeat('A', 10) + repeat('L', 25) + repeat('A', 10);
    EXPECT_EQ(s.searchTMH(seq.toLower()), s.searchTMH(seq));
    std::vector<ExtTMProtein> list{ExtTMProtein(seq.toLower())};
    try {
        s.searchAllTMH(list);
        FAIL() << "no exception";
    } catch (const ProfileHMMException& e) {
        EXPECT_STREQ(e.what(), "Unknown letter: a");
    }
    // The 30 A's after the digit make sure that windows containing it are really scored.
    EXPECT_THROW((void)s.searchTMH(seq + u"1"_qs + repeat('A', 30)), ProfileHMMException);
}

// Plus infinity is above any cutoff, so a plain comparison would report a helix around each U; the
// search has to reject it explicitly.
TEST(TMHSearch, NonFiniteScoreNeverPasses)
{
    const TMHSearch s = leucineSearch(Cutoff);
    const QString seq = repeat('A', 20) + u"U"_qs + repeat('A', 20) + u"U"_qs + repeat('A', 20);
    EXPECT_EQ(s.getDynamicProgrammingMatrix().getLogOddViterbiScore(QStringView(seq).sliced(10, 22), true),
              std::numeric_limits<double>::infinity());
    EXPECT_TRUE(s.searchTMH(seq).empty());
    EXPECT_TRUE(s.searchTMH(seq.toLower()).empty());
}

TEST(TMHSearch, CutoffChangesLaterSearchesOnly)
{
    TMHSearch s = leucineSearch(Cutoff);
    const QString seq = repeat('A', 10) + repeat('L', 25) + repeat('A', 10);
    EXPECT_EQ(s.searchTMH(seq).size(), 1u);
    s.setCutoff(1e6);
    EXPECT_TRUE(s.searchTMH(seq).empty());
    EXPECT_EQ(s.getCutoff(), 1e6);
    EXPECT_EQ(s.getAccuracy(), 0.5);
}

TEST(TMHSearch, ListFormReplacesThePredictedHelicesOfEveryProtein)
{
    const TMHSearch s = leucineSearch(Cutoff);
    std::vector<ExtTMProtein> list{ExtTMProtein(u"org"_qs, u"P1"_qs, repeat('A', 10) + repeat('L', 25) + repeat('A', 10), u"one"_qs),
                                   ExtTMProtein(repeat('A', 50))};
    // This made-up helix has to be gone after the search, which shows that results replace the old
    // ones and are not appended.
    list[1].addPredictedTMH(1, 2);
    s.searchTMH(list);
    EXPECT_EQ(list[0].getPredictedTMHelixCount(), 1);
    EXPECT_EQ(list[0].getPredictedTMH(), s.searchTMH(list[0].getSequence()));
    EXPECT_EQ(list[1].getPredictedTMHelixCount(), 0);
    EXPECT_EQ(list[0].getACC(), u"P1"_qs);
    EXPECT_EQ(list[0].getTMHelixCount(), 0) << "known helices are kept apart";
}

TEST(ExtTMProtein, WindowValuesExistOnlyOnceStoredAndInsideTheSequence)
{
    ExtTMProtein p(repeat('A', 30));
    EXPECT_EQ(p.getScoreCount(), 0);
    EXPECT_THROW((void)p.getScore(0), std::out_of_range);
    EXPECT_THROW((void)p.getTMHelixStart(0), std::out_of_range);
    // Storing one helix makes the other positions readable too, with 0 as their value. The valid
    // indices are 0 to 29 here, so 30 and -1 are refused.
    p.setTMHelix(3, 4, 25);
    EXPECT_EQ(p.getTMHelixStart(3), 4);
    EXPECT_EQ(p.getTMHelixStop(3), 25);
    EXPECT_EQ(p.getTMHelixStop(0), 0);
    EXPECT_THROW(p.setTMHelix(30, 0, 0), std::out_of_range);
    EXPECT_THROW((void)p.getTMHelixStop(-1), std::out_of_range);
    p.setScore(2, 1.5);
    EXPECT_EQ(p.getScoreCount(), 30);
    p.addPredictedTMH(4, 25);
    // Clearing the predictions leaves the window scores alone, whereas removeAllTMHelices further
    // down drops them as well.
    p.removeAllPredictedTMHelices();
    EXPECT_EQ(p.getPredictedTMHelixCount(), 0);
    EXPECT_EQ(p.getScore(2), 1.5);
    p.removeAllTMHelices();
    EXPECT_EQ(p.getScoreCount(), 0);
}
