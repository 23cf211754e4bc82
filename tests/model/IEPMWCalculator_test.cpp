/*
 * Pins the isoelectric point, mass and charge of protein sequences to exact float results, then
 * checks edits of the amino-acid table and the job that recalculates a whole protein list. The
 * calculator works from one static table, so a test that edits it must put the initial one back,
 * or later expectations would shift. A job either runs in place with run(), or start() computes on
 * a worker and the event loop later applies the results to the proteins.
 */
#include "model/IEPMWCalculator.h"

#include "model/CombiList.h"
#include "model/Progress.h"
#include "model/Protein.h"
#include "model/ProteinGroup.h"
#include "model/simpleMaster.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <random>
#include <memory>
#include <vector>

using namespace spotrix;

namespace {

/// The table as the settings tab shows it, so a test can edit single cells.
std::vector<AminoAcidCells> currentCells()
{
    std::vector<AminoAcidCells> cells;
    // Nine significant digits bring a float back unchanged, so cells left alone parse to the value
    // they had. The type goes out as an integer because a text such as 1.0 is refused.
    for (const AminoAcidRow& r : IEPMWCalculator::getpKsMW()) {
        cells.push_back({QString::number(r[0], 'g', 9), QString::number(r[1], 'g', 9),
            QString::number(int(r[2]))});
    }
    return cells;
}

// Rows follow the twenty standard letters alphabetically: A is 0, C 1, D 2, E 3, F 4, G 5, H 6, I
// 7 and K 8.
constexpr int RowG = 5;
constexpr int RowK = 8;
constexpr int RowD = 2;

class IEPMWCalculatorTest : public testing::Test {
protected:
    void TearDown() override { IEPMWCalculator::setTable(AminoAcidTable::initial()); }
};

} // namespace

enum class Quantity { Pi, Mw };

struct EdgeCase {
    const char* name;
    Quantity quantity;
    QString sequence;
    float expected;
};

class PiAndMw : public testing::TestWithParam<EdgeCase> {};

TEST_P(PiAndMw, GivesTheFloatResultBitForBit)
{
    const EdgeCase& c = GetParam();
    const float got = c.quantity == Quantity::Pi ? IEPMWCalculator::calcPi(c.sequence)
                                                 : IEPMWCalculator::calcMass(c.sequence);
    // EXPECT_EQ on floats allows no rounding slack, unlike EXPECT_FLOAT_EQ. These cases have no
    // table reset of their own and count on the initial table being in place.
    EXPECT_EQ(got, c.expected);
}

// pI values from an independent float32 evaluation of the charge model
INSTANTIATE_TEST_SUITE_P(EdgeCases, PiAndMw,
    testing::Values(EdgeCase{"MwOfNothingIsWater", Quantity::Mw, "", 18.0153f},
        EdgeCase{"MwOfGlycine", Quantity::Mw, "G", 75.05667f},
        EdgeCase{"MwSkipsLettersWithoutMassAndDigits", Quantity::Mw, "GxB1", 75.05667f},
        EdgeCase{"PiOfTheTerminiAlone", Quantity::Pi, "", 5.5400390625f},
        EdgeCase{"PiOfFiftyLysines", Quantity::Pi, QString(50, u'k'), 12.2202034f},
        EdgeCase{"PiOfFiftyAspartates", Quantity::Pi, QString(50, u'd'), 1.930702209f},
        EdgeCase{"PiOfFiftyArginines", Quantity::Pi, QString(50, u'r'), 14.17022324f},
        EdgeCase{"PiOfUpperCaseText", Quantity::Pi, "MKRISTTITTTITITTGNGAG", 11.37373352f},
        EdgeCase{"PiOfAllStandardLetters", Quantity::Pi,
            QString("ACDEFGHIKLMNPQRSTVWY").repeated(10), 7.190628052f}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(IEPMWCalculatorTest, MassSkipsEverythingButTableLetters)
{
    EXPECT_EQ(IEPMWCalculator::calcMass(""), 18.0153f);
    EXPECT_EQ(IEPMWCalculator::calcMass("G"), 75.05667f);
    EXPECT_EQ(IEPMWCalculator::calcMass("GxB1"), IEPMWCalculator::calcMass("G"));
    EXPECT_EQ(IEPMWCalculator::calcMass("g"), IEPMWCalculator::calcMass("G"));
    // the Kelvin sign lower-cases to k, anywhere in the text
    EXPECT_EQ(IEPMWCalculator::calcMass(QString::fromUtf16(u"MG\u212A")),
        IEPMWCalculator::calcMass("mgk"));
}

TEST_F(IEPMWCalculatorTest, MassSumsResidueMassesLessWaterInFloat)
{
    // sum narrowed to float after each residue, water added back once
    float sum = 0;
    // The terms come in the order of the letters A, K, V, since rounding after each addition makes
    // the order count. A adds 89.0834 - 18.0153 = 71.0681, K 128.163 and V 99.121556; with one
    // water on top the mass is about 316.368.
    for (const float m : {89.0834f, 146.1783f, 117.136856f})
        sum = float(double(sum) + (double(m) - 18.0153));
    EXPECT_EQ(IEPMWCalculator::calcMass("AKV"), float(double(sum) + 18.0153));
}

namespace {

/// The bisection evaluated with the plain charge function, as a reference for calcPi.
float referencePi(const QString& sequence)
{
    const LetterCounts counts = IEPMWCalculator::countLetters(sequence);
    float step = 13.0f;
    float pH = 7.0f;
    float q = 10.0f;
    // q starts at 10 just to enter the loop, and i <= 1001 allows 1002 passes. The step is halved
    // before each move, so the first move is 6.5: for the bare termini the pH goes 7, 0.5, 3.75,
    // 5.375, 6.1875 and closes in on 5.54. A pass that meets the tolerance with a nonzero charge
    // still moves the pH once more, and calcPi has to match that too.
    for (int i = 0; double(std::fabs(q)) > 0.0001 && i <= 1001; ++i) {
        q = IEPMWCalculator::charge(pH, counts);
        // A negative charge means the pH lies above the isoelectric point, so it has to fall.
        if (q < 0) {
            step = step / 2;
            pH = pH - step;
        } else if (q > 0) {
            step = step / 2;
            pH = pH + step;
        }
    }
    return pH;
}

QString randomSequence(std::mt19937& rng, const QString& alphabet)
{
    std::uniform_int_distribution<int> length(0, 900);
    std::uniform_int_distribution<int> letter(0, int(alphabet.size()) - 1);
    QString s;
    const int n = length(rng);
    for (int i = 0; i < n; ++i)
        s.append(alphabet.at(letter(rng)));
    return s;
}

} // namespace

TEST_F(IEPMWCalculatorTest, PiAgreesBitForBitWithThePlainChargeEvaluation)
{
    std::mt19937 rng(20061);
    // skewed alphabets reach acidic and basic extremes as well as the middle
    const QStringList alphabets{"acdefghiklmnpqrstvwy", "kkrrhdde", "ddeeyc", "krhhk", "gaste"};
    // Round one uses the initial table, the next two the random pK values set at the end of the
    // round before. Within a round the five alphabets take turns, 80 sequences each.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 400; ++i) {
            const QString s = randomSequence(rng, alphabets.at(i % alphabets.size()));
            ASSERT_EQ(IEPMWCalculator::calcPi(s), referencePi(s)) << s.toStdString();
        }
        // and again under a table with other pK values, which must not reuse old powers
        auto cells = currentCells();
        std::uniform_real_distribution<float> pK(1.0f, 14.0f);
        for (auto& row : cells) {
            if (row[2] != "0")
                row[1] = QString::number(pK(rng), 'g', 9);
        }
        ASSERT_TRUE(IEPMWCalculator::setpKsMW(cells));
    }
}

TEST_F(IEPMWCalculatorTest, PiOfTheTerminiAloneLiesAtTheirBalance)
{
    const float pI = IEPMWCalculator::calcPi("");
    EXPECT_GT(pI, 5.5f);
    EXPECT_LT(pI, 5.6f);
    EXPECT_NEAR(pI, 5.54f, 0.005f);
}

TEST_F(IEPMWCalculatorTest, PiIgnoresCaseAndForeignCharacters)
{
    EXPECT_EQ(IEPMWCalculator::calcPi("MK-R 1*d\n"), IEPMWCalculator::calcPi("mkrd"));
    // the Kelvin sign lower-cases to k
    EXPECT_EQ(IEPMWCalculator::calcPi(QString::fromUtf16(u"\u212A")), IEPMWCalculator::calcPi("k"));
}

TEST_F(IEPMWCalculatorTest, ChargeCountsOnlyRowsWithTypeAndPK)
{
    LetterCounts none{};
    LetterCounts glycines{};
    // Counts are indexed by distance from 'a'. A hundred glycines must leave the charge exactly as
    // it was, while one lysine at pH 7 adds nearly a full positive charge, hence the margin of
    // 0.9.
    glycines['g' - 'a'] = 100;
    LetterCounts lysines{};
    lysines['k' - 'a'] = 1;
    EXPECT_EQ(IEPMWCalculator::charge(7.0f, glycines), IEPMWCalculator::charge(7.0f, none));
    EXPECT_GT(IEPMWCalculator::charge(7.0f, lysines), IEPMWCalculator::charge(7.0f, none) + 0.9f);
}

TEST_F(IEPMWCalculatorTest, ALetterWithoutMassStillCharges)
{
    auto cells = currentCells();
    // With a pK of 4 the group is about 99.9 percent dissociated at pH 7, since 1 / (1 + 10^(4-7))
    // = 0.999, so the charge drops by more than 0.9.
    cells[0] = {"0", "4.0", "1"}; // A: no mass, acidic
    ASSERT_TRUE(IEPMWCalculator::setpKsMW(cells));
    // A zero mass skips the letter altogether. Taken as a residue it would add 0 - 18.0153 and
    // cancel the water.
    EXPECT_EQ(IEPMWCalculator::calcMass("A"), 18.0153f);
    EXPECT_LT(IEPMWCalculator::calcCharge(7.0f, "A"), IEPMWCalculator::calcCharge(7.0f, "") - 0.9f);
}

TEST_F(IEPMWCalculatorTest, NonConvergingBisectionStopsAfter1002PassesWithAConsoleLine)
{
    // two thousand groups titrating at pH 7: one float step of pH moves the charge by more
    // than the tolerance
    auto cells = currentCells();
    // At pH 7 both groups are half charged, where 2000 of them change the charge by about 2000 *
    // 2.303 / 4 = 1151 per pH unit. Floats just below 7 lie 4.8e-7 apart, so one step moves the
    // charge by about 0.00055, well over the tolerance of 0.0001.
    cells[RowK][1] = "7.0";
    cells[RowD][1] = "7.0";
    ASSERT_TRUE(IEPMWCalculator::setpKsMW(cells));
    testing::internal::CaptureStderr();
    const float pI = IEPMWCalculator::calcPi(QString(1000, u'k') + QString(1000, u'd'));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pI, 6.999920845031738f);
    EXPECT_NE(err.find("1000 iterations exceeded!  tcharge="), std::string::npos) << err;
}

TEST_F(IEPMWCalculatorTest, TwentyRowFormRunsAToYAndIsACopy)
{
    std::vector<AminoAcidRow> rows = IEPMWCalculator::getpKsMW();
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.front(), (AminoAcidRow{89.0834f, 0, 0}));
    EXPECT_EQ(rows.back(), (AminoAcidRow{181.17418f, 10.07f, 1}));
    rows.front()[0] = 1;
    EXPECT_EQ(IEPMWCalculator::getpKsMW().front()[0], 89.0834f);
}

TEST_F(IEPMWCalculatorTest, FloatFormKeepsTypesAndClearsNonStandardLetters)
{
    AminoAcidTable withB = AminoAcidTable::initial();
    withB.AS['b' - 'a'] = {100, 5, 1};
    IEPMWCalculator::setTable(withB);

    std::vector<AminoAcidRow> rows = IEPMWCalculator::getpKsMW();
    // Zero types go in, yet K must keep 2 and Y 1, so this form takes only mass and pK from the
    // rows. B, outside the twenty, loses its mass and pK but keeps its type.
    for (auto& r : rows)
        r[2] = 0;
    rows[RowG][0] = 80;
    ASSERT_TRUE(IEPMWCalculator::setpKsMW(rows));

    const auto t = IEPMWCalculator::table();
    EXPECT_EQ(t->AS['g' - 'a'][0], 80.0f);
    EXPECT_EQ(t->AS['k' - 'a'][2], 2.0f);
    EXPECT_EQ(t->AS['y' - 'a'][2], 1.0f);
    EXPECT_EQ(t->AS['b' - 'a'][0], 0.0f);
    EXPECT_EQ(t->AS['b' - 'a'][1], 0.0f);
    EXPECT_EQ(t->AS['b' - 'a'][2], 1.0f);
}

TEST_F(IEPMWCalculatorTest, TableFormsWithoutTwentyRowsAreIgnored)
{
    // A copy by value, so the comparison below does not look at the live table twice.
    const AminoAcidTable before = *IEPMWCalculator::table();
    std::vector<AminoAcidRow> rows = IEPMWCalculator::getpKsMW();
    rows.pop_back();
    EXPECT_FALSE(IEPMWCalculator::setpKsMW(rows));
    auto cells = currentCells();
    cells.push_back({"1", "1", "1"});
    EXPECT_FALSE(IEPMWCalculator::setpKsMW(cells));
    EXPECT_EQ(*IEPMWCalculator::table(), before);
}

TEST_F(IEPMWCalculatorTest, TextFormSetsTypesAndAcceptsBlanksAroundNumbers)
{
    auto cells = currentCells();
    cells[RowG] = {" 80.5 ", "\t2.5", "2"};
    ASSERT_TRUE(IEPMWCalculator::setpKsMW(cells));
    const auto t = IEPMWCalculator::table();
    EXPECT_EQ(t->AS['g' - 'a'], (std::array<float, 3>{80.5f, 2.5f, 2.0f}));
}

struct BadCellCase {
    const char* name;
    int row;
    int column;
    QString text;
};

// Repeats the reset of IEPMWCalculatorTest, since a case wrongly accepted would leave masses of
// 100 behind.
class TextFormBadCell : public testing::TestWithParam<BadCellCase> {
protected:
    void TearDown() override { IEPMWCalculator::setTable(AminoAcidTable::initial()); }
};

TEST_P(TextFormBadCell, AppliesNothing)
{
    const AminoAcidTable before = *IEPMWCalculator::table();
    auto cells = currentCells();
    for (auto& row : cells)
        row[0] = "100"; // every other cell changes, so a partial apply would show
    // The bad cell goes in last, or the loop would overwrite the empty mass of A with 100.
    cells[std::size_t(GetParam().row)][std::size_t(GetParam().column)] = GetParam().text;
    EXPECT_FALSE(IEPMWCalculator::setpKsMW(cells));
    EXPECT_EQ(*IEPMWCalculator::table(), before);
}

// Rows 19 and 3 are Y and E. Their bad type texts still spell the number 1, so the refusal rests
// on the spelling alone.
INSTANTIATE_TEST_SUITE_P(Cells, TextFormBadCell,
    testing::Values(BadCellCase{"LettersInPKOfG", RowG, 1, "abc"},
        BadCellCase{"EmptyMassOfA", 0, 0, ""}, BadCellCase{"DecimalType", 19, 2, "1.0"},
        BadCellCase{"BlankAroundType", 3, 2, " 1"}),
    [](const testing::TestParamInfo<BadCellCase>& info) { return std::string(info.param.name); });

// ---- the recalculation job

namespace {

// Visible and full list are one object, so it makes no difference which of them the job asks for.
// The repaint count doubles as the sign that results have been applied.
class FakeMaster : public simpleMaster {
public:
    CombiList& getVisibleProteins() override { return all; }
    ProteinGroup& getGroups() override { return groups; }
    CombiList& getAllProteins() override { return all; }
    void gelRepaint() override { ++repaints; }
    void fireImport(ProteinImport&, const QString&) override {}
    void fireImport(ProteinImport&) override {}

    CombiList all;
    ProteinGroup groups{std::make_shared<CombiList>()};
    int repaints = 0;
};

class RecordingMonitor : public ProgressMonitor {
public:
    void setMinimum(int) override {}
    void setMaximum(int m) override
    {
        maximum = m;
        // Holds the job inside this call until the test fulfils the promise. A default-constructed
        // future is not valid and must not be waited on, so tests without a gate pass straight
        // through.
        if (gate.valid())
            gate.wait();
    }
    void setProgress(int p) override { progress.push_back(p); }
    void setNote(const QString&) override {}
    void close() override {}
    bool isCanceled() const override { return false; }

    int maximum = -100;
    std::vector<int> progress;
    std::shared_future<void> gate;
};

class CountingBar : public ProgressBar {
public:
    void setMaximum(int) override {}
    void setValue(int v) override { value = v; }
    int getValue() const override { return value; }
    void setString(const QString&) override {}
    void setIndeterminate(bool) override {}
    int value = 0;
};

// The pI of 1 is a marker: reading it back later means no result has been applied. A cleavage of 0
// stands for no cleavage site.
ProteinPtr staleProtein(const QString& name, const QString& sequence, int cleavage = 0)
{
    auto p = std::make_shared<Protein>(name, sequence, 1.0f, 2.0f);
    p->setCleavagePosition(cleavage, 0.9f);
    return p;
}

} // namespace

TEST_F(IEPMWCalculatorTest, RunRecalculatesEveryProteinReportsProgressAndRepaintsOnce)
{
    FakeMaster master;
    master.all.addAll(QList<ProteinPtr>{staleProtein("a", "MKKR"),
        staleProtein("b", QString(30, u'd'), 10), staleProtein("c", "ACE")});
    auto monitor = std::make_shared<RecordingMonitor>();
    auto bar = std::make_shared<CountingBar>();
    bar->value = 5;
    IEPMWCalculator job(&master, monitor);
    job.setPbar(bar);
    job.run();

    for (const ProteinPtr& p : master.all) {
        EXPECT_EQ(p->getIEP(), IEPMWCalculator::calcPi(p->getAAsequence()));
        EXPECT_EQ(p->getMass(), IEPMWCalculator::calcMass(p->getAAsequence()));
    }
    // Cutting 30 aspartates at position 10 leaves 20.
    EXPECT_EQ(master.all.at(1)->getCleavedMW(), IEPMWCalculator::calcMass(QString(20, u'd')));
    EXPECT_EQ(master.all.at(0)->getCleavedMW(), -1.0f);
    // The maximum is the last index, 2 for three proteins, while the bar goes up by one per
    // protein from its old value: 5 + 3 = 8.
    EXPECT_EQ(monitor->maximum, 2);
    EXPECT_EQ(monitor->progress, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(bar->value, 8);
    EXPECT_EQ(master.repaints, 1);
}

TEST_F(IEPMWCalculatorTest, RunReportsABadCleavagePositionAndGoesOn)
{
    FakeMaster master;
    // Position 25 lies past the end of 20 residues. The job has to name the protein on stderr,
    // leave its cleaved pI at -1 and still reach the next one.
    master.all.addAll(QList<ProteinPtr>{
        staleProtein("bad", QString(20, u'k'), 25), staleProtein("good", "MKKR")});
    IEPMWCalculator job(&master);
    testing::internal::CaptureStderr();
    job.run();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("bad"), std::string::npos) << err;
    EXPECT_EQ(master.all.at(0)->getCleavedIEP(), -1.0f);
    EXPECT_EQ(master.all.at(1)->getIEP(), IEPMWCalculator::calcPi("MKKR"));
    EXPECT_EQ(master.repaints, 1);
}

TEST_F(IEPMWCalculatorTest, StartComputesOnAWorkerAndAppliesOnTheGuiThread)
{
    FakeMaster master;
    master.all.add(staleProtein("a", "MKKR"));
    QObject context;
    IEPMWCalculator job(&master);
    ASSERT_TRUE(job.start(&context));
    // wait without running the event loop: the worker finishes, but nothing may reach the
    // record before the GUI thread takes the results
    for (int i = 0; i < 500 && IEPMWCalculator::isRecalculating(); ++i)
        QThread::msleep(10);
    // The running flag drops when the worker is done, before the results are applied, so it does
    // not mean the proteins are up to date.
    ASSERT_FALSE(IEPMWCalculator::isRecalculating());
    EXPECT_EQ(master.all.at(0)->getIEP(), 1.0f);
    EXPECT_EQ(master.repaints, 0);
    // qWaitFor runs the event loop, which lets the queued results through.
    ASSERT_TRUE(QTest::qWaitFor([&master] { return master.repaints == 1; }, 5000));
    EXPECT_EQ(master.all.at(0)->getIEP(), IEPMWCalculator::calcPi("MKKR"));
}

TEST_F(IEPMWCalculatorTest, OnlyOneRecalculationRunsAtATime)
{
    FakeMaster master;
    master.all.add(staleProtein("a", "MKKR"));
    std::promise<void> release;
    auto monitor = std::make_shared<RecordingMonitor>();
    // The gate must be in place before start(), as the job reads it while running. It keeps the
    // first job busy while the second asks; otherwise a fast first job could already be done and
    // the second be accepted.
    monitor->gate = release.get_future().share();
    QObject context;
    IEPMWCalculator first(&master, monitor);
    IEPMWCalculator second(&master);
    ASSERT_TRUE(first.start(&context));
    EXPECT_FALSE(second.start(&context));
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&master] { return master.repaints == 1; }, 5000));
    EXPECT_TRUE(second.start(&context));
    ASSERT_TRUE(QTest::qWaitFor([&master] { return master.repaints == 2; }, 5000));
}

TEST_F(IEPMWCalculatorTest, ResultsForAContextThatHasGoneAreDropped)
{
    FakeMaster master;
    master.all.add(staleProtein("a", "MKKR"));
    std::promise<void> release;
    auto monitor = std::make_shared<RecordingMonitor>();
    monitor->gate = release.get_future().share();
    auto context = std::make_unique<QObject>();
    IEPMWCalculator job(&master, monitor);
    ASSERT_TRUE(job.start(context.get()));
    // Release comes first: destroying the context waits for the worker, which would still be held
    // at the gate, and the test would hang.
    release.set_value();
    context.reset(); // joins the worker
    EXPECT_FALSE(IEPMWCalculator::isRecalculating());
    // Gives anything still queued its chance to arrive, so the checks below prove that it was
    // dropped and not just late.
    QCoreApplication::processEvents();
    EXPECT_EQ(master.all.at(0)->getIEP(), 1.0f);
    EXPECT_EQ(master.repaints, 0);
}
