/*
 * Checks the arithmetic of position weight matrices and of the scanner built on them, with
 * training sets small enough to recompute by hand. A matrix counts letters per position and
 * derives natural-log scores from the counts and an optional background; the raw score of a window
 * is the sum of its column scores. Limits then add a linear scale on top of the raw score. The
 * predictor slides a matrix along a sequence and remembers the best raw score and where it was
 * found.
 */
#include "analysis/sigpep/SearchMatrix.h"

#include "analysis/sigpep/SequenceLengthException.h"
#include "analysis/sigpep/SignalPeptidePredictor.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QString>

#include <cmath>
#include <limits>

using spotrix::sigpep::SearchMatrix;
using spotrix::sigpep::SequenceLengthException;
using spotrix::sigpep::SignalPeptidePredictor;

namespace {

// Maps A to Z onto columns 0 to 25. It expects upper case.
int col(char c)
{
    return c - 'A';
}

// Turns a missing exception into text, so that it shows up as a mismatch in the comparison.
// Exceptions of other types pass through and fail the test.
std::string messageOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const SequenceLengthException& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(SearchMatrix, CountsWithoutBackgroundScoreTheObservedFrequency)
{
    SearchMatrix m(3, 1);
    m.addSequence(u"AAA");
    // Case is folded for sequences, so this window counts as AAG. Position 2 then holds one A and
    // one G.
    m.addSequence(u"aag");
    const auto& lp = *m.stored().logprobmatrix;
    EXPECT_EQ(lp[2][col('G')], std::log(1.0 / 2));
    EXPECT_EQ(lp[2][col('A')], std::log(1.0 / 2));
    EXPECT_EQ(lp[0][col('A')], 0.0);
    // an unseen letter gets the replacement value ln(1 / (N + 1))
    EXPECT_EQ(lp[2][col('C')], std::log(1.0 / 3));
    EXPECT_EQ(m.getRawScore(u"aag"), 0.0 + 0.0 + std::log(1.0 / 2));

    // Removal undoes the earlier lower-case addition and refreshes the scores. One A out of one
    // sequence is left at position 2, so its score becomes ln 1 = 0.
    m.removeSequence(u"AAG");
    EXPECT_EQ((*m.stored().logprobmatrix)[2][col('A')], 0.0);
    EXPECT_EQ(m.getColumnSum(2), 1);
}

TEST(SearchMatrix, BackgroundScoresAreLogOddsOverTwentyLetters)
{
    SearchMatrix m(QStringList{u"AC"_qs, u"AG"_qs, u"CG"_qs, u"AG"_qs}, 0);
    m.setFrequencyMatrix(QStringList{u"AACCGGTT"_qs});
    EXPECT_EQ(m.stored().aacount, 8);
    const auto& lp = *m.stored().logprobmatrix;
    // n x 0.05 x aacount / (background x N)
    EXPECT_EQ(lp[0][col('A')], std::log(3 * 0.05 * 8 / (2.0 * 4)));
    // G is second in three of the four windows and makes up 2 of the 8 background letters: 3 x
    // 0.05 x 8 / (2 x 4) = 0.15.
    EXPECT_EQ(lp[1][col('G')], std::log(3 * 0.05 * 8 / (2.0 * 4)));
    // no count, or no background: the replacement value
    EXPECT_EQ(lp[0][col('T')], std::log(1.0 / 5));
    // W is in neither the windows nor the background. With four windows the replacement value is
    // ln(1 / 5).
    EXPECT_EQ(lp[0][col('W')], std::log(1.0 / 5));
}

TEST(SearchMatrix, BackgroundFromAnotherMatrixUsesItsLetterTotals)
{
    SearchMatrix other(QStringList{u"AAC"_qs, u"GAC"_qs}, 0);
    SearchMatrix m(QStringList{u"AC"_qs}, 0);
    m.setFrequencyMatrix(other);
    EXPECT_EQ(m.stored().aacount, 6);
    EXPECT_EQ((*m.stored().aafrequency)[col('A')], 3);
    EXPECT_EQ((*m.stored().aafrequency)[col('C')], 2);
    // A row sum adds one letter over all positions: two A at position 1 and one at position 0.
    // These sums become the background of the other matrix.
    EXPECT_EQ(other.getRowSum(col('A')), 3);
    // A matrix of width zero has no positions to add up and reports -1 instead of 0.
    EXPECT_EQ(SearchMatrix(0, 0).getRowSum(0), -1);
}

TEST(SearchMatrix, AddingAMatrixAddsItsCountsCellByCell)
{
    SearchMatrix a(QStringList{u"AC"_qs}, 0);
    a.addSearchMatrix(SearchMatrix(QStringList{u"AG"_qs, u"CG"_qs}, 0));
    EXPECT_EQ(a.stored().matrix[0][col('A')], 2);
    EXPECT_EQ(a.stored().matrix[1][col('G')], 2);
    EXPECT_EQ(a.getColumnSum(1), 3);
    // The message gives the width of the receiving matrix first and that of the argument second.
    EXPECT_EQ(messageOf([&] { a.addSearchMatrix(SearchMatrix(3, 0)); }), "Length should be: 2\nwas: 3");
}

TEST(SearchMatrix, LimitsMapRawScoresLinearlyAndClamp)
{
    SearchMatrix m(QStringList{u"AC"_qs}, 0);
    // The lower limit maps to 0.5 and the upper one to 1, so the slope fn is 0.5 / 5 = 0.1. A raw
    // score of -7.5 lies halfway and gives 0.75; -100 would give -8.5 and is clamped to 0. The
    // window AC has a raw score of 0, so its rescaled score is -10 + 0.1 x 10 = -9.
    m.setLimits(-10, -5);
    EXPECT_EQ(m.stored().fn, 0.1);
    EXPECT_EQ(m.getCutOffScore(), -10);
    EXPECT_NEAR(m.raw2normalizedScore(-7.5), 0.75, 1e-12);
    EXPECT_NEAR(m.raw2normalizedScore(-10), 0.5, 1e-12);
    EXPECT_EQ(m.raw2normalizedScore(-5), 1.0);
    EXPECT_EQ(m.raw2normalizedScore(0), 1.0);
    EXPECT_EQ(m.raw2normalizedScore(-100), 0.0);
    EXPECT_EQ(m.raw2normalizedScore(-std::numeric_limits<double>::infinity()), 0.0);
    // the rescaled score: cutoff + fn x (raw - cutoff)
    EXPECT_EQ(m.getScore(u"AC"), -10 + 0.1 * (m.getRawScore(u"AC") + 10));
}

TEST(SearchMatrix, ScoreIsTheRawScoreWhileLimitsAreUnset)
{
    SearchMatrix m(QStringList{u"AC"_qs, u"AG"_qs}, 0);
    EXPECT_EQ(m.getScore(u"AG"), m.getRawScore(u"AG"));
}

TEST(SearchMatrix, WindowsOfTheWrongLengthOrWithNonLettersAreRefused)
{
    SearchMatrix m(QStringList{QString(22, u'A')}, 20);
    EXPECT_EQ(messageOf([&] { (void)m.getRawScore(QString(21, u'A')); }), "Length should be: 22\nwas: 21");
    EXPECT_EQ(messageOf([&] { m.addSequence(u"AAA"); }), "Length should be: 22\nwas: 3");
    QString bad(22, u'A');
    bad[5] = u'*';
    EXPECT_THROW((void)m.getRawScore(bad), std::out_of_range);
    EXPECT_THROW(m.addSequence(bad), std::out_of_range);
    // The letter is checked before anything is counted at this position, so it keeps the single A
    // from training.
    EXPECT_EQ(m.getColumnSum(5), 1) << "a refused window leaves the counts alone";
    // the background is taken as given: lower case is not a letter there
    EXPECT_THROW(m.setFrequencyMatrix(QStringList{u"acg"_qs}), std::out_of_range);
}

TEST(SearchMatrix, InformationIsInBitsAgainstTwentySixLetters)
{
    SearchMatrix m(QStringList{u"AC"_qs, u"AG"_qs}, 0);
    // The maximum is log2(26), reached when a position holds a single letter. Two equally frequent
    // letters carry one bit of entropy, which is subtracted at position 1.
    EXPECT_DOUBLE_EQ(m.getInformation(0), 4.700439718141092);
    EXPECT_DOUBLE_EQ(m.getInformation(1), 4.700439718141092 - 1.0);
    // The window has two positions, so 2 is the first index outside, although the message quotes
    // the width as the maximum.
    EXPECT_EQ(messageOf([&] { (void)m.getInformation(2); }), "Position should be maximal: 2\nwas: 2");
}

TEST(SearchMatrix, WritesCountsAndInformationAsATable)
{
    SearchMatrix m(QStringList{u"AC"_qs, u"AG"_qs}, 0);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    m.writeMatrix(out);
    const QList<QByteArray> lines = out.data().split('\n');
    ASSERT_EQ(lines.size(), 29); // header, 26 letters, information, and the empty rest
    EXPECT_EQ(lines[0], "\t0\t1\t");
    EXPECT_EQ(lines[1], "A\t2\t0\t");
    EXPECT_EQ(lines[3], "C\t0\t1\t");
    EXPECT_EQ(lines[7], "G\t0\t1\t");
    // Each row ends with a tab, so splitting it gives an empty last cell: a label, two values and
    // that remainder make four.
    const QList<QByteArray> info = lines[27].split('\t');
    ASSERT_EQ(info.size(), 4);
    // Comparing the text checks that the value is printed with enough digits to be read back
    // without loss.
    EXPECT_EQ(info[1], "4.700439718141092");
    EXPECT_DOUBLE_EQ(info[2].toDouble(), 3.700439718141092);
    EXPECT_EQ(info[3], "");
    EXPECT_EQ(lines[28], "");
}

TEST(SignalPeptidePredictor, ReportsTheEarliestBestWindowWithItsOffset)
{
    // windows "ML" score highest; the scan stops two windows short of the end
    SearchMatrix m(QStringList{u"ML"_qs, u"ML"_qs, u"AK"_qs}, 0);
    SignalPeptidePredictor p(m);
    // ML occurs at 1 and at 4, and the last window scanned starts at 4. Both are seen with equal
    // scores, so a later window has to be strictly better to replace the first.
    EXPECT_EQ(p.predictEnhancedPosition(u"AMLAMLKK"_qs), 1 + 1);
    EXPECT_EQ(p.getRawScore(), m.getRawScore(u"ML"));
    // Of the three windows only the first is scanned, so the result is its start, 0, plus 1.
    EXPECT_EQ(p.predictEnhancedPosition(u"AKAK"_qs), 0 + 1);
    // too short to scan: nothing beats the floor
    EXPECT_EQ(p.predictPosition(u"ML"_qs), 0);
    // The search starts from a best score of -100, and that value remains when no window is
    // scanned.
    EXPECT_EQ(p.getRawScore(), -100.0);
}

TEST(SignalPeptidePredictor, TrainsFromPositivesAgainstNegatives)
{
    SignalPeptidePredictor p(QStringList{u"AL"_qs, u"AL"_qs}, QStringList{u"KK"_qs, u"AL"_qs}, 1);
    EXPECT_EQ(p.positiveMatrix().stored().aacount, 4);
    ASSERT_TRUE(p.negativeMatrix().has_value());
    // Both negative sequences are counted in a matrix of their own.
    EXPECT_EQ(p.negativeMatrix()->getColumnSum(0), 2);
    // a trained scanner reports the window start plus the cleavage position itself
    EXPECT_EQ(p.predictEnhancedPosition(u"ALKK"_qs), 0 + 1);
}
