// The model files built from the committed tables: every value fixed by the program's design is
// stored exactly, the estimated values keep the properties the scoring relies on.

#include "analysis/FeaturePredictor.h"
#include "analysis/ModelFiles.h"
#include "analysis/phmm/ProfileHMMException.h"

#include "HelixTestSupport.h"
#include "model/Protein.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

using namespace spotrix;

namespace {

// Scores of impossible letters are compared with this through EXPECT_EQ, which works because two
// infinities of the same sign compare equal.
constexpr double NegInf = -std::numeric_limits<double>::infinity();
const char* const Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// One row of expected values per matrix file. xdim is both the number of matrix rows and the
// length of a scored window, cpos is a row index, and windows is what the counts of each row add
// up to. The background array is indexed by letter minus 'A' over all 26 letters, and the two row
// strings use the compact form that countRow reads.
struct MatrixCase {
    const char* file;
    int xdim, cpos, windows;
    double cutoff, uppercut, fn;
    int aacount;
    std::array<int, 26> background;
    const char* rowCpos;
    const char* rowCposMinus2;
};

// In each entry the background counts add up to aacount, and the counts in both row strings add up
// to windows: for gramp.smx 198+1+9+4+1+2+1+1+4+9+2+3+1 = 236. A changed number has to keep these
// sums, or the row-sum and score tests will disagree with the literals.
const MatrixCase Matrices[] = {
    {"gramp.smx", 22, 20, 236, -60.5, -52.72410996531264, 0.0643013208481032, 477439,
     {40234, 0, 2775, 31349, 40065, 18826, 34246, 10055, 30099, 0, 32082, 41282, 11572, 19593, 0,
      18977, 17156, 23977, 22800, 26606, 0, 35554, 4732, 0, 15459, 0},
     "A198 E1 G9 K4 L1 N2 P1 Q1 R4 S9 T2 V3 Y1",
     "A124 D1 E6 F2 G7 I5 K1 L2 N1 P1 Q1 R3 S19 T6 V57"},
    {"gramn.smx", 18, 15, 560, -49.53932936397841, -41.49678976276531, 0.06216941722296055, 915936,
     {80952, 0, 9487, 55517, 69962, 36357, 66482, 21088, 56994, 0, 55817, 84706, 22915, 35257, 0,
      38755, 34743, 52494, 46968, 46122, 0, 64870, 9669, 5, 26776, 0},
     "A506 E2 G18 K1 L2 M1 N2 P2 Q5 S15 T5 V1",
     "A361 C4 D1 E1 F4 G7 I5 L37 N4 P2 Q1 R3 S48 T21 V60 Y1"},
    {"eukarya.smx", 20, 15, 2727, -54.774952974667755, -46.812904550918205, 0.06279790995851996,
     2639372,
     {190925, 15, 44430, 140205, 183630, 91302, 173283, 66935, 127402, 0, 177942, 229725, 63748,
      112793, 0, 158574, 123313, 141947, 217485, 141406, 0, 155733, 24537, 80, 73956, 6},
     "A1328 C104 D12 E12 F9 G557 H2 I4 K7 L39 M6 N8 P62 Q36 R35 S364 T119 V16 W4 X1 Y2",
     "A698 C175 D12 E14 F14 G206 H8 I91 K9 L142 M10 N16 P9 Q12 R14 S380 T371 V541 W2 X1 Y2"},
};

// Turns "A198 E1 G9" into 26 counts, here row[0] = 198, row[4] = 1 and row[6] = 9; letters not
// named stay 0 because the array starts zeroed. Items must be separated by exactly one space and
// begin with a capital letter, since that letter is used as an index without a check.
std::array<int, 26> countRow(const std::string& text)
{
    std::array<int, 26> row{};
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find(' ', pos);
        // For the last item end is npos, so the count is far too large; substr cuts it at the end
        // of the text.
        const std::string item = text.substr(pos, end - pos);
        row[item[0] - 'A'] = std::stoi(item.substr(1));
        // After the last item pos is set to the text size, which ends the loop; npos + 1 would
        // wrap to 0 and parse the text again without end.
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    return row;
}

// Returns the matrix by value. The tests keep it in a local variable because the reference they
// take from stored() must not outlive it.
sigpep::SearchMatrix shippedMatrix(const char* file)
{
    return models::readSearchMatrix(models::modelFileBytes(std::nullopt, QString::fromLatin1(file)));
}

phmm::TMHSearch shippedHelixModel()
{
    return models::readTMHSearch(models::modelFileBytes(std::nullopt, models::HelixFile));
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MatrixCase. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const MatrixCase& c, std::ostream* os)
{
    *os << c.file;
}

class ShippedMatrix : public testing::TestWithParam<MatrixCase> {};

} // namespace

// The doubles are compared with EXPECT_EQ and not with a tolerance, so a value that lost even its
// last bit on the way through the file fails here. Only rows cpos and cpos - 2 are pinned count by
// count; the remaining rows are held by the row-sum and letter tests.
TEST_P(ShippedMatrix, StoresTheFixedValuesExactly)
{
    const MatrixCase& c = GetParam();
    const sigpep::SearchMatrix m = shippedMatrix(c.file);
    const auto& d = m.stored();
    EXPECT_EQ(d.xdim, c.xdim);
    EXPECT_EQ(d.ydim, 26);
    EXPECT_EQ(d.cpos, c.cpos);
    EXPECT_EQ(d.cutoff, c.cutoff);
    // The raw cutoff is expected to be the same number as the cutoff, so a change to one has to be
    // made to both.
    EXPECT_EQ(d.rawcutoff, c.cutoff);
    EXPECT_EQ(d.uppercut, c.uppercut);
    EXPECT_EQ(d.fn, c.fn);
    EXPECT_EQ(d.aacount, c.aacount);
    // Asserted, not just expected, because the next check dereferences the optional.
    ASSERT_TRUE(d.aafrequency.has_value());
    EXPECT_EQ(*d.aafrequency, c.background);
    EXPECT_EQ(d.matrix[c.cpos], countRow(c.rowCpos));
    EXPECT_EQ(d.matrix[c.cpos - 2], countRow(c.rowCposMinus2));
    // These three optional tables must be absent from a stored matrix; only the counts, the
    // background and the log scores are expected to be there.
    EXPECT_FALSE(d.information.has_value());
    EXPECT_FALSE(d.positions.has_value());
    EXPECT_FALSE(d.probmatrix.has_value());
}

// Each training window puts one letter into every row, so all rows have the same sum, whatever the
// letters are.
TEST_P(ShippedMatrix, EveryRowCountsTheTrainingWindowsAndStandardLettersStayPossible)
{
    const MatrixCase& c = GetParam();
    const sigpep::SearchMatrix m = shippedMatrix(c.file);
    const auto& d = m.stored();
    const std::string standard = "ACDEFGHIKLMNPQRSTVWY";
    for (int i = 0; i < c.xdim; ++i) {
        int sum = 0;
        for (int j = 0; j < 26; ++j)
            sum += d.matrix[i][j];
        EXPECT_EQ(sum, c.windows) << "row " << i;
        // The two pinned rows really do lack some standard letters (C has no count in row cpos of
        // gramp.smx), so the rule that all twenty are positive cannot hold for them. Their sums
        // are still checked above.
        if (i == c.cpos || i == c.cpos - 2)
            continue;
        for (char l : standard)
            EXPECT_GT(d.matrix[i][l - 'A'], 0) << "row " << i << " letter " << l;
        // X is in neither string and may have any count in these rows. A count for it would still
        // enter the sum.
        for (char l : std::string("BJOUZ"))
            EXPECT_EQ(d.matrix[i][l - 'A'], 0) << "row " << i << " letter " << l;
    }
}

// The expected score is the logarithm of the letter's frequency in the row over its background
// frequency, times 0.05. For A in row cpos of gramp.smx that is log(198 * 0.05 * 477439 / (40234 *
// 236)) = log(0.4978), about -0.698.
TEST_P(ShippedMatrix, ScoresFollowTheCountsBitForBit)
{
    const MatrixCase& c = GetParam();
    const sigpep::SearchMatrix m = shippedMatrix(c.file);
    const auto& d = m.stored();
    ASSERT_TRUE(d.logprobmatrix.has_value());
    for (int i = 0; i < c.xdim; ++i)
        for (int j = 0; j < 26; ++j) {
            const int n = d.matrix[i][j];
            // The order of the multiplications matters: regrouping the factors can change the last
            // bit, and the comparison allows no difference. The zero test comes first because a
            // letter missing from both the row and the background would give 0/0, a NaN that
            // equals nothing.
            const double expected =
                (n == 0 || c.background[j] == 0)
                    ? NegInf
                    : std::log(n * 0.05 * c.aacount / (static_cast<double>(c.background[j]) * c.windows));
            EXPECT_EQ((*d.logprobmatrix)[i][j], expected) << "row " << i << " letter " << Letters[j];
        }
}

// One impossible letter must sink the whole window, wherever it stands. In the two gram files B
// has neither a background nor a count; in eukarya.smx its background is 15, so there the minus
// infinity comes from the zero count alone.
TEST_P(ShippedMatrix, WindowWithBScoresMinusInfinity)
{
    const MatrixCase& c = GetParam();
    const sigpep::SearchMatrix m = shippedMatrix(c.file);
    // Tries the first row, row cpos and the last row, which for gramp.smx are 0, 20 and 21.
    for (int at : {0, c.cpos, c.xdim - 1}) {
        QString window(c.xdim, u'a');
        window[at] = u'B';
        EXPECT_EQ(m.getRawScore(window), NegInf) << "B at " << at;
    }
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so the suffix is
// cut off: "gramp.smx" gives tests ending in /gramp.
INSTANTIATE_TEST_SUITE_P(Files, ShippedMatrix, testing::ValuesIn(Matrices), [](const auto& info) {
    const std::string file = info.param.file;
    return file.substr(0, file.find('.'));
});

TEST(ShippedMatrices, GramPositiveLimitsMapRawScoresOntoProbabilities)
{
    const sigpep::SearchMatrix m = shippedMatrix("gramp.smx");
    EXPECT_NEAR(m.raw2normalizedScore(-60.5), 0.5, 1e-12);
    // In double precision the midpoint may miss 0.5 by a rounding error, but once narrowed to
    // float it has to be exactly 0.5.
    EXPECT_EQ(static_cast<float>(m.raw2normalizedScore(-60.5)), 0.5f);
    EXPECT_EQ(m.raw2normalizedScore(-52.72410996531264), 1.0);
    EXPECT_EQ(m.raw2normalizedScore(-40.0), 1.0);
    EXPECT_EQ(m.raw2normalizedScore(-68.27589003468735), 0.0);
    EXPECT_EQ(m.raw2normalizedScore(-90.0), 0.0);
    EXPECT_EQ(m.raw2normalizedScore(NegInf), 0.0);
}

// -100 is far below the three cutoffs of -60.5, -49.5 and -54.8, so one floor value serves all the
// files.
TEST(ShippedMatrices, ScoreOfTheMinus100FloorIsZeroProbabilityEverywhere)
{
    for (const MatrixCase& c : Matrices)
        EXPECT_EQ(shippedMatrix(c.file).raw2normalizedScore(-100.0), 0.0) << c.file;
}

// The message must name the expected length first and the actual one on a second line. FAIL leaves
// the test by returning, not by throwing, so the catch below does not swallow it.
TEST(ShippedMatrices, WindowOfTheWrongLengthIsRefusedWithItsLengths)
{
    const sigpep::SearchMatrix m = shippedMatrix("gramp.smx");
    try {
        (void)m.getRawScore(QString(21, u'A'));
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Length should be: 22\nwas: 21");
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// Indexed by letter minus 'A'. B, J, O and U are exactly 0, which the infinite log-odds test
// depends on, while X and Z have small positive values.
const double HelixBackground[26] = {
    0.07761584646174373, 0.0, 0.01421460460820034, 0.05650433622414943, 0.07249961512803407,
    0.03612151690870837, 0.07198132088058706, 0.023821008877713348, 0.05376917945296865, 0.0,
    0.06825576025042336, 0.08607276645969107, 0.022507312567352594, 0.03968286550007698, 0.0,
    0.05199876840970904, 0.040739980499820395, 0.06158464617437266, 0.06682916816339098,
    0.05130599887104223, 0.0, 0.06521270590650177, 0.009308769949196901, 3.592138348642685e-05,
    0.029932775696618258, 5.131626212346693e-06};

// One row per position 0 to 21, one column per transition code 0 to 6. Columns 0 to 2 add up to 1
// within rounding, and so do columns 3 and 5, and columns 4 and 6: in row 0 these are 0.419427 +
// 0.15958 + 0.420993, 0.64512 + 0.35488 and 0.5 + 0.5. Row 0 is written here without the start
// correction that the loaded model already has.
const double HelixTransitions[22][7] = {
    {0.419427, 0.15958, 0.420993, 0.64512, 0.5, 0.35488, 0.5},
    {0.743488, 0.0797696, 0.176743, 0.311423, 0.820224, 0.688577, 0.179776},
    {0.584724, 0.128949, 0.286327, 0.320778, 0.407454, 0.679222, 0.592546},
    {0.696518, 0.0773364, 0.226145, 0.378749, 0.98994, 0.621251, 0.0100596},
    {0.317436, 0.612273, 0.0702907, 0.954554, 0.909061, 0.0454463, 0.0909387},
    {0.40833, 0.251119, 0.340551, 0.998249, 0.876262, 0.001751, 0.123738},
    {0.882391, 0.0824501, 0.0351592, 0.692118, 0.986938, 0.307882, 0.0130615},
    {0.630344, 0.34667, 0.0229861, 0.965274, 0.548885, 0.0347264, 0.451115},
    {0.600041, 0.155666, 0.244294, 0.999454, 0.698542, 0.000545522, 0.301458},
    {0.80588, 0.0216991, 0.172421, 0.429416, 0.760687, 0.570584, 0.239313},
    {0.791283, 0.00943488, 0.199282, 0.299696, 0.791246, 0.700304, 0.208754},
    {0.312126, 0.279838, 0.408036, 0.975822, 0.769969, 0.0241778, 0.230031},
    {0.265877, 0.111777, 0.622346, 0.905415, 0.877045, 0.0945847, 0.122955},
    {0.765604, 0.147554, 0.086842, 0.999377, 0.840652, 0.000622952, 0.159348},
    {0.710673, 0.235641, 0.0536862, 0.955431, 0.751912, 0.0445695, 0.248088},
    {0.915188, 0.0565035, 0.0283081, 0.837986, 0.712094, 0.162014, 0.287906},
    {0.700928, 0.266239, 0.032833, 0.834381, 0.523455, 0.165619, 0.476545},
    {0.802976, 0.152828, 0.0441963, 0.682638, 0.836723, 0.317362, 0.163277},
    {0.501166, 0.358666, 0.140168, 0.895108, 0.943638, 0.104892, 0.0563618},
    {0.751135, 0.125833, 0.123032, 0.723618, 0.712443, 0.276382, 0.287557},
    {0.620572, 0.0408048, 0.338623, 0.273509, 0.956518, 0.726491, 0.0434824},
    {0.874448, 0.125552, 1.22297e-08, 0.350983, 0.9999999708727311, 0.649017, 2.91273e-08}};

// In this row V (0.218744) is ahead of L (0.119777), so it is one of the match rows that do not
// count towards the L tally in the shape test.
const char* const Match11 =
    "A0.035992 B1.0781e-08 C0.0162473 D3.98439e-08 E0.000334023 F0.101922 G0.195758 H0.00333314 "
    "I0.145794 J1.0781e-08 K9.49604e-06 L0.119777 M0.0738609 N2.12815e-07 O1.0781e-08 P0.033671 "
    "Q3.77884e-05 R0.000945133 S0.0129415 T0.00990382 U1.0781e-08 V0.218744 W0.00273016 "
    "X1.0781e-08 Y0.0279982 Z1.0781e-08";
const char* const Insert0 =
    "A0.0538419 B3.482e-08 C0.0387987 D0.0120825 E0.0317305 F0.00140536 G0.0543743 H0.0272867 "
    "I0.0536284 J3.482e-08 K3.37007e-05 L0.0966991 M0.0879314 N0.0258911 O3.482e-08 P0.210035 "
    "Q0.026116 R0.0132942 S1.22575e-05 T0.093357 U3.482e-08 V0.07882 W0.0373955 X3.482e-08 "
    "Y0.0572667 Z3.482e-08";

// Works like countRow but reads each number with stod, which also takes exponents: "B1.0781e-08"
// sets row[1] to 1.0781e-08. The first character is split off before the conversion, so the letter
// E is never taken for an exponent.
std::array<double, 26> probabilityRow(const std::string& text)
{
    std::array<double, 26> row{};
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find(' ', pos);
        const std::string item = text.substr(pos, end - pos);
        row[item[0] - 'A'] = std::stod(item.substr(1));
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    return row;
}

} // namespace

TEST(ShippedHelixModel, StoresTheFixedValuesExactly)
{
    const phmm::TMHSearch tm = shippedHelixModel();
    EXPECT_EQ(tm.getCutoff(), -8.2239116728339);
    EXPECT_EQ(tm.getAccuracy(), 0.9670443729763694);
    // This reference points into tm, which therefore has to live as long as h is used.
    const phmm::ProfileHMM& h = tm.getDynamicProgrammingMatrix().model();
    EXPECT_EQ(h.getSize(), 21);
    EXPECT_EQ(h.getAlphabetSize(), 26);
    EXPECT_EQ(h.alphabet(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(h.getLetterIndex(QChar(u'A' + i)), i);
    EXPECT_EQ(h.getStartLoopingProb(), 0.999);
    EXPECT_EQ(h.getEndLoopingProb(), 0.999);
    EXPECT_TRUE(h.startProbsCorrected());
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(h.startLoopingEmissions()[i], 1.0 / 26);
        EXPECT_EQ(h.endLoopingEmissions()[i], 0.038461538461538464);
        EXPECT_EQ(h.emissions()[0][phmm::ProfileHMM::MAIN][i], 1.0 / 26);
        EXPECT_EQ((*tm.getDynamicProgrammingMatrix().backgroundProbabilities())[i], HelixBackground[i]);
    }
    // A model of size 21 has 22 transition rows. In row 0 the codes up to TMD carry the start
    // correction, so 0.419427 is stored as about 0.000419427. The factor is written 1 - 0.999
    // because in double precision that is not the same number as 0.001, and the comparison is
    // exact.
    for (int p = 0; p <= 21; ++p)
        for (int code = 0; code < 7; ++code) {
            const double expected =
                (p == 0 && code <= phmm::ProfileHMM::TMD) ? HelixTransitions[0][code] * (1 - 0.999)
                                                           : HelixTransitions[p][code];
            EXPECT_EQ(h.getTransition(p, static_cast<std::int16_t>(code)), expected) << p << "/" << code;
        }
    // The loop above goes by column number; this line also ties the name TDM to column 4.
    EXPECT_EQ(h.getTransition(21, phmm::ProfileHMM::TDM), 0.9999999708727311);
    const auto m11 = probabilityRow(Match11);
    const auto i0 = probabilityRow(Insert0);
    for (int a = 0; a < 26; ++a) {
        EXPECT_EQ(h.emissions()[11][phmm::ProfileHMM::MAIN][a], m11[a]) << Letters[a];
        EXPECT_EQ(h.emissions()[0][phmm::ProfileHMM::INSERT][a], i0[a]) << Letters[a];
    }
}

TEST(ShippedHelixModel, EmissionRowsKeepTheirStatedShape)
{
    const phmm::TMHSearch tm = shippedHelixModel();
    const phmm::ProfileHMM& h = tm.getDynamicProgrammingMatrix().model();
    const std::string rare = "BJOUXZ";
    const std::string hydrophobic = "LIVAFGMW";
    int lMostProbable = 0;
    for (int p = 0; p <= 21; ++p) {
        for (int stage : {0, 1}) {
            const auto& row = h.emissions()[p][stage];
            double sum = 0;
            for (double v : row)
                sum += v;
            EXPECT_NEAR(sum, 1.0, 1e-6) << p << "/" << stage;
            if (p == 0 && stage == 0)
                continue;
            const double floor = *std::min_element(row.begin(), row.end());
            EXPECT_GE(floor, 8.9e-9);
            EXPECT_LE(floor, 3.4e-7);
            for (char l : rare)
                EXPECT_EQ(row[l - 'A'], floor) << p << "/" << stage << " " << l;
            if (stage == 0) {
                double share = 0;
                for (char l : hydrophobic)
                    share += row[l - 'A'];
                EXPECT_GE(share, 0.67) << "match " << p;
                EXPECT_LE(share, 0.92) << "match " << p;
                lMostProbable += std::max_element(row.begin(), row.end()) - row.begin() == 'L' - 'A';
            }
        }
    }
    EXPECT_GE(lMostProbable, 14) << "L should be the most probable letter of most match rows";
    EXPECT_LE(lMostProbable, 20) << "L should be the most probable letter of most match rows";
}

TEST(ShippedHelixModel, CorrectionOfTheStartTransitionsCanBeUndone)
{
    phmm::TMHSearch tm = shippedHelixModel();
    // Copied on purpose: the corrections below change only this copy, not the model inside tm.
    phmm::ProfileHMM h = tm.getDynamicProgrammingMatrix().model();
    // The loaded model is already corrected, so asking again must change nothing; applying the
    // factor twice would give about 4.2e-7 instead of 4.2e-4.
    h.correctStartProbs(true);
    EXPECT_EQ(h.getTransition(0, phmm::ProfileHMM::TMM), HelixTransitions[0][0] * (1 - 0.999));
    h.correctStartProbs(false);
    // Undoing the factor brings rounding errors, hence a relative tolerance in place of equality.
    EXPECT_NEAR(h.getTransition(0, phmm::ProfileHMM::TMM), 0.419427, 0.419427 * 1e-6);
    EXPECT_NEAR(h.getTransition(0, phmm::ProfileHMM::TMI), 0.15958, 0.15958 * 1e-6);
    EXPECT_NEAR(h.getTransition(0, phmm::ProfileHMM::TMD), 0.420993, 0.420993 * 1e-6);
}

TEST(ShippedHelixModel, LookupsOutsideTheModelAreRefused)
{
    const phmm::TMHSearch tm = shippedHelixModel();
    const phmm::ProfileHMM& h = tm.getDynamicProgrammingMatrix().model();
    // Returns the text of the model's exception, or "no exception", so that a lookup wrongly
    // accepted shows up as a readable mismatch.
    auto message = [](auto&& fn) {
        try {
            fn();
        } catch (const phmm::ProfileHMMException& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    // Transitions end at position 21, but emissions have one more position, 22, so the first
    // refused positions are 22 and 23.
    EXPECT_EQ(message([&] { (void)h.getTransition(22, phmm::ProfileHMM::TMM); }), "Undefined position: 22");
    EXPECT_EQ(message([&] { (void)h.getTransition(0, 7); }), "Unknown transition mode: 7");
    EXPECT_EQ(message([&] { (void)h.getEmission(23, phmm::ProfileHMM::MAIN, u'A'); }), "Undefined position: 23");
    EXPECT_EQ(message([&] { (void)h.getEmission(5, phmm::ProfileHMM::MAIN, u'a'); }), "Unknown letter: a");
    // Position 22 emits only the blank, with probability 1. The blank is accepted although it is
    // not in the alphabet, and at position 0 a letter gets 0 even though the stored row there
    // holds 1/26.
    EXPECT_EQ(h.getEmission(22, phmm::ProfileHMM::MAIN, u' '), 1.0);
    EXPECT_EQ(h.getEmission(21, phmm::ProfileHMM::MAIN, u' '), 0.0);
    EXPECT_EQ(h.getEmission(0, phmm::ProfileHMM::MAIN, u'A'), 0.0);
    EXPECT_EQ(h.getEmission(22, phmm::ProfileHMM::MAIN, u'A'), 0.0);
}

// The model gives these letters a small positive probability and the background gives them 0, so
// the ratio is infinite. The result is plus infinity, the opposite sign to an impossible letter in
// the search matrices.
TEST(ShippedHelixModel, LettersWithoutBackgroundGiveInfiniteLogOdds)
{
    const phmm::TMHSearch tm = shippedHelixModel();
    for (QChar c : {u'B', u'J', u'O', u'U'}) {
        QString window = QStringLiteral("LLLLLLLLLLAVLLLLIILLLL");
        window[7] = c;
        EXPECT_EQ(tm.getDynamicProgrammingMatrix().getLogOddViterbiScore(window, true),
                  std::numeric_limits<double>::infinity())
            << QString(c).toStdString();
    }
}

namespace {

// The four E. coli proteins of the fixture, in its order, with their labelled signal peptides.
const struct FixtureProtein {
    const char* name;
    qsizetype signalPeptide;
    int minHelices, maxHelices;
} EcoliFixture[] = {
    {"lactose permease", 0, 11, 13},
    {"maltose-binding protein", 26, 0, 0},
    {"chaperonin GroEL", 0, 0, 0},
    {"outer membrane protein A", 21, 0, 0},
};

QStringList ecoliFixtureSequences()
{
    return test::fastaSequences(
        test::readFileMaybeGzipped(test::fixturePath("analysis/helix/ecoli-excerpt.fasta")));
}

} // namespace

TEST(ShippedHelixModel, SolubleProteinsGetNoHelixWhileThePermeaseKeepsAboutTwelve)
{
    const phmm::TMHSearch tm = shippedHelixModel();
    const QStringList seqs = ecoliFixtureSequences();
    ASSERT_EQ(seqs.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const FixtureProtein& c = EcoliFixture[i];
        const int n = static_cast<int>(tm.searchTMH(QStringView(seqs[i]).sliced(c.signalPeptide)).size());
        EXPECT_GE(n, c.minHelices) << c.name << ", mature";
        EXPECT_LE(n, c.maxHelices) << c.name << ", mature";
    }
}

// The whole road of an import with Gram-negative signal-peptide and helix prediction: the Sec
// signal peptides of MalE and OmpA are found and cut at their labelled sites before the helix
// search, the permease and the chaperonin keep their whole sequences.
TEST(ShippedModels, GramNegativePredictionFindsTheSecSignalPeptidesBeforeTheHelixSearch)
{
    QList<ProteinPtr> proteins;
    for (const QString& s : ecoliFixtureSequences()) {
        auto p = std::make_shared<Protein>();
        p->setAAsequence(s);
        proteins.append(p);
    }
    ASSERT_EQ(proteins.size(), 4);
    FeaturePredictor driver(proteins);
    driver.setSignalpeptidePrediction(FeaturePredictor::GRAMN);
    driver.predictSignalpeptides();
    driver.predictTMHelices();
    for (int i = 0; i < 4; ++i) {
        const FixtureProtein& c = EcoliFixture[i];
        const ProteinPtr& p = proteins[i];
        if (c.signalPeptide > 0) {
            EXPECT_GT(p->getCleavageProbability(), 0.5f) << c.name << " should be secretory";
            EXPECT_EQ(p->getCleavagePosition(), c.signalPeptide) << c.name;
        } else {
            EXPECT_LT(p->getCleavageProbability(), 0.5f) << c.name << " has no signal peptide";
        }
        EXPECT_GE(p->getTMhelices(), c.minHelices) << c.name;
        EXPECT_LE(p->getTMhelices(), c.maxHelices) << c.name;
    }
}
