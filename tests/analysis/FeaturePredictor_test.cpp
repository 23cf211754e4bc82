#include "analysis/FeaturePredictor.h"

#include "HelixTestSupport.h"
#include "analysis/ModelFiles.h"
#include "analysis/PredictionAcceptor.h"
#include "model/Errors.h"
#include "model/Progress.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace spotrix;

namespace {

// Values and other calls go into separate logs, so a test can compare either sequence exactly, but
// not how the two interleave.
class RecordingBar final : public ProgressBar {
public:
    void setMaximum(int maximum) override { calls.push_back("max " + std::to_string(maximum)); }
    void setValue(int v) override { value = v; values.push_back(v); }
    [[nodiscard]] int getValue() const override { return value; }
    void setString(const QString& text) override { calls.push_back(text.toStdString()); }
    void setIndeterminate(bool on) override { calls.push_back(on ? "indeterminate" : "determinate"); }

    int value = 0;
    std::vector<int> values;
    std::vector<std::string> calls;
};

// Each call adds one entry, so the tests can count handovers. The stored lists hold shared
// pointers, which lets a test check that the very same records came back.
class RecordingAcceptor final : public PredictionAcceptor {
public:
    void setProteins(CombiList list) override { handed.push_back(list.proteins()); }
    void showError(const QString& text, const QString& title) override
    {
        errors.push_back({text, title});
    }
    std::vector<QList<ProteinPtr>> handed;
    std::vector<std::pair<QString, QString>> errors;
};

ProteinPtr protein(const QString& sequence)
{
    auto p = std::make_shared<Protein>();
    p->setAAsequence(sequence);
    return p;
}

QList<ProteinPtr> fixtureProteins()
{
    QList<ProteinPtr> out;
    for (const QString& s : test::fastaSequences(
             test::readFileMaybeGzipped(test::fixturePath("analysis/helix/ecoli-excerpt.fasta"))))
        out.append(protein(s));
    return out;
}

/// A model directory holding the named shipped files only.
std::unique_ptr<QTemporaryDir> modelDirectory(const QStringList& names)
{
    // The directory is deleted with the returned object, so the caller must keep it alive while a
    // predictor still reads from it. A null result means a file could not be written.
    auto dir = std::make_unique<QTemporaryDir>();
    for (const QString& name : names) {
        QFile f(QDir(dir->path()).filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            return nullptr;
        f.write(models::modelFileBytes(std::nullopt, name));
    }
    return dir;
}

phmm::TMHSearch shippedSearch()
{
    return models::readTMHSearch(models::modelFileBytes(std::nullopt, models::HelixFile));
}

// The first 25 residues, mkk and 22 l, hold the whole hydrophobic stretch. A cleavage at 25
// therefore leaves only the 40 k.
const QString Hydrophobic = QStringLiteral("mkk") + QString(22, u'l') + QString(40, u'k');

} // namespace

// The window sizes a protein that is still too short to be scanned: window + 1 residues, so 23 for
// a window of 22. The longest peptide is the upper bound for a reported cleavage position.
struct GroupCase {
    int group;
    int window;
    int longestPeptide;
};

class SignalPeptideStep : public testing::TestWithParam<GroupCase> {};

TEST_P(SignalPeptideStep, ScansOnlyTheFirst80ResiduesAndShortProteinsGetNothing)
{
    const GroupCase c = GetParam();
    QList<ProteinPtr> list = fixtureProteins();
    list.append(protein(QString(c.window + 1, u'l')));
    list.append(protein(QString(80, u'b'))); // B scores minus infinity everywhere
    FeaturePredictor fp(list);
    fp.setSignalpeptidePrediction(c.group);
    fp.predictSignalpeptides();
    for (const ProteinPtr& p : list) {
        EXPECT_GE(p->getCleavagePosition(), 0);
        EXPECT_LE(p->getCleavagePosition(), c.longestPeptide);
        // A probability of exactly 0.5 counts as cleaved here, whereas the helix step cuts the
        // sequence only above 0.5.
        EXPECT_EQ(p->isUseCleavedIEPWW(), p->getCleavageProbability() >= 0.5f);
    }
    for (const ProteinPtr& p : {list[list.size() - 2], list.last()}) {
        EXPECT_EQ(p->getCleavagePosition(), 0);
        EXPECT_EQ(p->getCleavageProbability(), 0.0f);
    }
    // a protein longer than 80 residues is judged by its first 80
    QList<ProteinPtr> cut{protein(list[0]->getAAsequence().left(80))};
    FeaturePredictor again(cut);
    again.setSignalpeptidePrediction(c.group);
    again.predictSignalpeptides();
    EXPECT_EQ(cut[0]->getCleavagePosition(), list[0]->getCleavagePosition());
    EXPECT_EQ(cut[0]->getCleavageProbability(), list[0]->getCleavageProbability());
}

INSTANTIATE_TEST_SUITE_P(Groups, SignalPeptideStep,
                         testing::Values(GroupCase{FeaturePredictor::GRAMP, 22, 77},
                                         GroupCase{FeaturePredictor::GRAMN, 18, 76},
                                         GroupCase{FeaturePredictor::EUKARYA, 20, 74}));

TEST(FeaturePredictor, AnyOtherGroupCalledDirectlyUsesTheEukaryoteMatrix)
{
    // Two separately built lists are needed, because the results are written into the records.
    // This fallback applies to direct calls only; run() skips the step for group 7.
    QList<ProteinPtr> a = fixtureProteins();
    QList<ProteinPtr> b = fixtureProteins();
    FeaturePredictor fa(a);
    fa.setSignalpeptidePrediction(7);
    fa.predictSignalpeptides();
    FeaturePredictor fb(b);
    fb.setSignalpeptidePrediction(FeaturePredictor::EUKARYA);
    fb.predictSignalpeptides();
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->getCleavagePosition(), b[i]->getCleavagePosition());
        EXPECT_EQ(a[i]->getCleavageProbability(), b[i]->getCleavageProbability());
    }
}

TEST(FeaturePredictor, HelicesAreCountedOnTheMatureSequenceOnlyAboveHalfProbability)
{
    const phmm::TMHSearch tm = shippedSearch();
    // These preconditions give the zero count below its meaning: the full sequence has a helix and
    // the part after residue 25 has none, so zero can come only from the cut.
    ASSERT_GT(tm.searchTMH(Hydrophobic).size(), 0u);
    ASSERT_EQ(tm.searchTMH(QStringView(Hydrophobic).mid(25)).size(), 0u);
    QList<ProteinPtr> list{protein(Hydrophobic), protein(Hydrophobic), protein(Hydrophobic)};
    list[0]->setCleavagePosition(25, 0.7f);
    list[1]->setCleavagePosition(25, 0.5f);
    FeaturePredictor fp(list);
    fp.predictTMHelices();
    EXPECT_EQ(list[0]->getTMhelices(), 0);
    EXPECT_EQ(list[1]->getTMhelices(), static_cast<qint16>(tm.searchTMH(Hydrophobic).size()));
    EXPECT_EQ(list[2]->getTMhelices(), list[1]->getTMhelices());
}

TEST(FeaturePredictor, HelixCountsDoNotDependOnTheNumberOfThreads)
{
    QList<ProteinPtr> one = fixtureProteins();
    QList<ProteinPtr> many = fixtureProteins();
    for (int k = 0; k < 5; ++k) {
        one.append(protein(Hydrophobic));
        many.append(protein(Hydrophobic));
    }
    const phmm::TMHSearch tm = shippedSearch();
    FeaturePredictor f1(one);
    f1.setThreadCount(1);
    f1.predictTMHelices();
    FeaturePredictor f4(many);
    f4.setThreadCount(4);
    f4.predictTMHelices();
    for (qsizetype i = 0; i < one.size(); ++i) {
        // No cleavage site has been predicted for these proteins, so the reference search takes
        // the full sequence.
        EXPECT_EQ(one[i]->getTMhelices(), static_cast<qint16>(tm.searchTMH(one[i]->getAAsequence()).size()));
        EXPECT_EQ(many[i]->getTMhelices(), one[i]->getTMhelices()) << i;
    }
    EXPECT_GE(one[0]->getTMhelices(), 8) << "the lactose permease crosses the membrane many times";
}

TEST(FeaturePredictor, ProgressCountsEachStepOverTheProteins)
{
    QList<ProteinPtr> list = fixtureProteins();
    const int n = static_cast<int>(list.size());
    RecordingBar bar;
    FeaturePredictor fp(list, nullptr, &bar);
    fp.setSignalpeptidePrediction(FeaturePredictor::GRAMN);
    fp.setThreadCount(3);
    fp.predictSignalpeptides();
    EXPECT_EQ(bar.value, n);
    fp.predictTMHelices();
    EXPECT_EQ(bar.value, 2 * n);
    // Clears the history only. The position step then reports n + i before counting each protein,
    // so four proteins give 4, 5, 6, 7, although the helix step left the bar at 2 * n.
    bar.values.clear();
    fp.predictPosition();
    std::vector<int> expected;
    for (int i = 0; i < n; ++i)
        expected.push_back(n + i);
    EXPECT_EQ(bar.values, expected);
    // The exact list also shows that steps called directly never set the bar's maximum.
    EXPECT_EQ(bar.calls, (std::vector<std::string>{"determinate", "Predicting signal peptides...", "determinate",
                                                   "Predicting transmembrane helices...",
                                                   "Predicting position on gel..."}));
    for (const ProteinPtr& p : list)
        EXPECT_GT(p->getMass(), 0.0f);
}

TEST(FeaturePredictor, EmptyListDoesNothingAndIsStillHandedBack)
{
    QList<ProteinPtr> list;
    RecordingBar bar;
    RecordingAcceptor acceptor;
    FeaturePredictor fp(list, &acceptor, &bar);
    fp.setSignalpeptidePrediction(FeaturePredictor::GRAMP);
    fp.run();
    EXPECT_TRUE(bar.calls.empty());
    ASSERT_EQ(acceptor.handed.size(), 1u);
    EXPECT_TRUE(acceptor.handed[0].isEmpty());
}

TEST(FeaturePredictor, ThreadBodyRunsOnlyTheChosenStepsThenHandsTheListBack)
{
    struct Case {
        int group;
        bool helices;
        bool expectSignalPeptides;
    };
    // Groups 3 and 7 both switch the signal peptide step off in a run, helices follow their own
    // flag, and the gel position is computed in each case.
    for (const Case c : {Case{3, false, false}, Case{7, true, false}, Case{FeaturePredictor::EUKARYA, true, true}}) {
        QList<ProteinPtr> list{protein(Hydrophobic)};
        RecordingAcceptor acceptor;
        RecordingBar bar;
        FeaturePredictor fp(list, &acceptor, &bar);
        fp.setSignalpeptidePrediction(c.group);
        fp.setTMHprediction(c.helices);
        fp.start();
        // The thread fills the records and both recorders, so nothing may be inspected before it
        // has ended.
        fp.wait();
        ASSERT_EQ(acceptor.handed.size(), 1u) << c.group;
        ASSERT_EQ(acceptor.handed[0].size(), 1);
        EXPECT_EQ(acceptor.handed[0][0], list[0]) << "the same records, not copies";
        auto ran = [&bar](const char* text) {
            return std::find(bar.calls.begin(), bar.calls.end(), text) != bar.calls.end();
        };
        EXPECT_EQ(ran("Predicting signal peptides..."), c.expectSignalPeptides) << c.group;
        EXPECT_EQ(ran("Predicting transmembrane helices..."), c.helices) << c.group;
        EXPECT_TRUE(ran("Predicting position on gel..."));
        // -1 means that helices were never counted. Comparing with 0 would not do, since a
        // searched protein may have none, as after a cut at residue 25.
        EXPECT_EQ(list[0]->getTMhelices() != -1, c.helices) << c.group;
        EXPECT_GT(list[0]->getMass(), 0.0f);
    }
}

TEST(FeaturePredictor, StopRequestSkipsEveryLaterProtein)
{
    QList<ProteinPtr> list = fixtureProteins();
    RecordingAcceptor acceptor;
    FeaturePredictor fp(list, &acceptor, nullptr);
    fp.setSignalpeptidePrediction(FeaturePredictor::GRAMN);
    // The request comes before the run and must survive its start; if run() cleared it, the
    // proteins would be scanned.
    fp.stopPrediction();
    fp.run();
    for (const ProteinPtr& p : list) {
        EXPECT_EQ(p->getTMhelices(), -1);
        EXPECT_EQ(p->getCleavagePosition(), 0);
    }
    EXPECT_EQ(acceptor.handed.size(), 1u) << "a stopped run still hands its list back";
}

TEST(FeaturePredictor, UnreadableModelsFailTheStepWithTheirMessages)
{
    auto empty = modelDirectory({});
    ASSERT_TRUE(empty);
    QList<ProteinPtr> list{protein(Hydrophobic)};
    FeaturePredictor fp(list);
    fp.setMatrices(empty->path());
    fp.setSignalpeptidePrediction(FeaturePredictor::GRAMP);
    // Without an acceptor the failure reaches the caller as an exception. It is caught by hand so
    // that its message can be compared.
    try {
        fp.predictSignalpeptides();
        FAIL() << "no exception";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "Error loading matrices !");
    }
    try {
        fp.predictTMHelices();
        FAIL() << "no exception";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "Error loading hmm !");
    }
    EXPECT_EQ(list[0]->getTMhelices(), -1);
}

TEST(FeaturePredictor, WithAnAcceptorUnreadableModelsAreReportedAndTheRunGoesOn)
{
    // gramn.smx is readable, gramp.smx damaged: gramn stays usable, the others are absent
    auto dir = modelDirectory({models::GramNegativeFile});
    ASSERT_TRUE(dir);
    QFile damaged(QDir(dir->path()).filePath(models::GramPositiveFile));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(models::modelFileBytes(std::nullopt, models::GramPositiveFile).left(100));
    // Closing writes out buffered data, so the predictor finds the 100 bytes on disk.
    damaged.close();

    for (int group : {FeaturePredictor::GRAMP, FeaturePredictor::GRAMN}) {
        QList<ProteinPtr> list = fixtureProteins();
        RecordingAcceptor acceptor;
        FeaturePredictor fp(list, &acceptor, nullptr);
        fp.setMatrices(dir->path());
        fp.setSignalpeptidePrediction(group);
        fp.run();
        // Both groups get both errors, matrices first: the damaged file is reported even when the
        // chosen group's own matrix is readable.
        ASSERT_EQ(acceptor.errors.size(), 2u);
        EXPECT_EQ(acceptor.errors[0].first,
                  u"Error opening matrix for signal peptide prediction !\n Prediction of signal peptides is not possible !"_qs);
        EXPECT_EQ(acceptor.errors[0].second, u"Error"_qs);
        EXPECT_EQ(acceptor.errors[1].first,
                  u"Error opening HiddenMarkovModell for transmembrane helices prediction !\n Prediction of transmembrane helices is not possible !"_qs);
        EXPECT_EQ(acceptor.errors[1].second, u"Error"_qs);
        EXPECT_EQ(acceptor.handed.size(), 1u);
        bool anyScanned = false;
        for (const ProteinPtr& p : list) {
            // An unscanned list keeps the same probability and position 0 throughout, so a
            // deviation from the first protein or a non-zero position proves that the step ran.
            anyScanned = anyScanned || p->getCleavageProbability() != list[0]->getCleavageProbability() ||
                         p->getCleavagePosition() != 0;
            EXPECT_EQ(p->getTMhelices(), -1);
        }
        EXPECT_EQ(anyScanned, group == FeaturePredictor::GRAMN) << group;
    }
}

TEST(FeaturePredictor, ABadStoredCleavagePositionFailsOnlyItsProtein)
{
    QList<ProteinPtr> list{protein(u"mkklllvv"_qs), protein(Hydrophobic)};
    // Position 25 lies beyond the eight residues of this protein. The error must stay inside the
    // loop over the proteins, so that the second one still gets its mass and isoelectric point.
    list[0]->setCleavagePosition(25, 0.9f);
    FeaturePredictor fp(list);
    fp.predictPosition();
    EXPECT_GT(list[1]->getMass(), 0.0f);
    EXPECT_GT(list[1]->getIEP(), 0.0f);
}

namespace {

// A bar that fails when a step shows its text, as a display that has gone might.
template <class Failure> class FailingBar final : public ProgressBar {
public:
    explicit FailingBar(Failure failure) : failure_(std::move(failure)) {}
    void setMaximum(int) override {}
    void setValue(int) override {}
    [[nodiscard]] int getValue() const override { return 0; }
    void setString(const QString&) override { throw failure_; }
    void setIndeterminate(bool) override {}

private:
    Failure failure_;
};

template <class Failure>
void expectFailureEndsTheRunWithAMessage(Failure failure, const char* reason)
{
    QList<ProteinPtr> list{protein(Hydrophobic)};
    RecordingAcceptor acceptor;
    FailingBar<Failure> bar(std::move(failure));
    FeaturePredictor fp(list, &acceptor, &bar);
    fp.setTMHprediction(false);
    testing::internal::CaptureStderr();
    fp.start();
    fp.wait();
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(acceptor.handed.empty()) << reason;
    ASSERT_EQ(acceptor.errors.size(), 1u) << reason;
    EXPECT_EQ(acceptor.errors[0].first, QStringLiteral("Prediction of protein features failed:\n") +
                                            QString::fromUtf8(reason));
    EXPECT_EQ(acceptor.errors[0].second, u"Error"_qs);
    EXPECT_NE(console.find(std::string("Prediction: ") + reason), std::string::npos) << console;
}

} // namespace

// In thread mode a waiting dialog learns of every failure, not only of a model file it could
// not read: the run ends with the error box in place of the list.
TEST(FeaturePredictor, AnyFailureOnTheThreadEndsTheRunWithItsMessage)
{
    expectFailureEndsTheRunWithAMessage(std::runtime_error("display gone"), "display gone");
    expectFailureEndsTheRunWithAMessage(IoError("disk gone"), "disk gone");
    expectFailureEndsTheRunWithAMessage(42, "unknown failure");
}
