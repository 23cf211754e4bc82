/*
 * Runs import jobs on FASTA, EMBL, GenBank and protein-list input and checks what they leave
 * behind: the calls made on the starter, the proteins handed back and, in some tests, the steps
 * logged by a fake analysis object or the calls on a progress display. A job is set up through its
 * setters first; then run() works on the calling thread or start() on a worker, and getList() is
 * read once the job has ended. Tests that call setPredictions() look at which steps run and in
 * what order. The two analysis tests without that call let the job use its own analyses and check
 * the predicted values.
 */
#include "io/StandardImporter.h"

#include "ImportFakes.h"
#include "io/MOXExport.h"
#include "model/Errors.h"
#include "model/IEPMWCalculator.h"
#include "model/extProtein.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

using namespace spotrix;
using spotrix::test::RecordingAcceptor;
using spotrix::test::RecordingBar;
using spotrix::test::RecordingMonitor;

namespace {

/// Analyses that only record which steps ran; one step may be told to fail.
class RecordingPredictions : public ImportPredictions {
public:
    // The log belongs to the caller, because the importer takes ownership of this object while the
    // test still reads the steps after the run. An empty failingStep means that no step fails.
    explicit RecordingPredictions(QStringList* log, QString failingStep = {})
        : log_(log), failing_(std::move(failingStep))
    {
    }
    // The counts and switches go into one line, which is the first of the log because begin()
    // precedes the steps.
    void begin(QList<ProteinPtr>& proteins, ProgressBar*, SignalPeptideMode mode,
        bool tmh) override
    {
        *log_ << QString("begin %1 proteins, mode %2, tmh %3")
                     .arg(proteins.size())
                     .arg(int(mode))
                     .arg(tmh);
        // Only the address is kept, so the job's list has to stay alive until predictPosition()
        // has walked through it.
        proteins_ = &proteins;
    }
    void predictSignalpeptides() override { step("signal peptides"); }
    void predictTMHelices() override { step("helices"); }
    void calculateCodonAdaptation(
        const QList<std::shared_ptr<CodingRegion>>& regions, bool eukaryote) override
    {
        // The region count and the choice of weights share one line, so a test can check both with
        // a single string such as "cai 10 regions, eukaryote".
        step(QString("cai %1 regions, %2").arg(regions.size()).arg(eukaryote ? "eukaryote" : "prokaryote"));
    }
    void predictPosition() override
    {
        // If this step is the failing one, the exception leaves here and no protein is
        // recalculated.
        step("position");
        // The pointer is followed without a check, so begin() must have run before. Recalculating
        // keeps the fake close enough to a real position step for the tests to expect a mass above
        // 0.
        for (const ProteinPtr& p : *proteins_)
            p->recalculate();
    }
    void stopPrediction() override { *log_ << "stop"; }

private:
    // The name is logged before the step may throw, so a failing step still counts among the steps
    // that ran.
    void step(const QString& name)
    {
        *log_ << name;
        // A prefix is enough to pick a step: "signal" selects "signal peptides". Every string
        // starts with the empty string, so without the second condition the default would make
        // each step fail.
        if (name.startsWith(failing_) && !failing_.isEmpty())
            throw IoError("Error loading matrices !");
    }
    QStringList* log_;
    QString failing_;
    QList<ProteinPtr>* proteins_ = nullptr;
};

const QString TwoProteins = ">a\nMKVLLA\n>b\nMKKRRHH\n";

TEST(StandardImporter, ImportsAFastaTextAndHandsTheListBack)
{
    RecordingAcceptor acceptor;
    StandardImporter job(&acceptor, TwoProteins);
    EXPECT_EQ(job.getType(), FileType::Fasta);
    job.run();
    // The list comes before the end of waiting, so the starter already has its proteins when it
    // leaves that state.
    EXPECT_EQ(acceptor.calls(), (QStringList{"proteins 2", "waiting false"}));
    ASSERT_EQ(job.getList().size(), 2);
    // Comparing lists of shared pointers compares addresses: the acceptor must have received the
    // very objects the job holds, not equal copies.
    EXPECT_EQ(acceptor.received(), job.getList());
    // Exact equality is possible because the expected values come from the program's own
    // calculator. They are computed from lower-case letters while the input is upper case, so case
    // must not influence the result.
    EXPECT_EQ(job.getList()[1]->getMass(), IEPMWCalculator::calcMass("mkkrrhh"));
    EXPECT_EQ(job.getList()[1]->getIEP(), IEPMWCalculator::calcPi("mkkrrhh"));
}

struct EmptyCase {
    const char* label;
    FileType type;
    // Null and empty differ here: QByteArray() means that no file is created, while "" creates a
    // file of zero bytes.
    QByteArray content;
    QStringList expected;
};

// GoogleTest picks this overload up when it prints a parameter; without it a failure would show
// the raw bytes of the struct.
void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.label; }

class EndsWithoutResult : public testing::TestWithParam<EmptyCase> {};

// The starter's waiting state always ends, with a message where the user must be told.
TEST_P(EndsWithoutResult, AndTheStarterStopsWaiting)
{
    const EmptyCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("input");
    if (!c.content.isNull()) {
        // The file object lives only in this block, so its destructor closes the file and flushes
        // the content before the job opens the path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
    }
    RecordingAcceptor acceptor;
    RecordingMonitor monitor;
    // The kind is given rather than detected, which lets a case pair a type with content that does
    // not fit it, such as two stray bytes read as a protein list.
    StandardImporter job(c.type, &acceptor, QFileInfo(path), SignalPeptideMode::GRAMN);
    job.setProgressMonitor(&monitor);
    job.run();
    EXPECT_EQ(acceptor.calls(), c.expected) << c.label;
    EXPECT_TRUE(job.getList().isEmpty());
    // Exactly one close is demanded, on the error paths as well as on the quiet ones; a second
    // close would fail the test too.
    EXPECT_EQ(monitor.calls.count("close"), 1) << c.label;
}

// An unknown kind and input without any record end quietly. A missing file and a list that cannot
// be decoded report an error first, and only then does the waiting end. The tests are named by
// index because the labels contain spaces, which GoogleTest does not accept in a name.
INSTANTIATE_TEST_SUITE_P(
    StandardImporter, EndsWithoutResult,
    testing::Values(
        EmptyCase{"unknown kind", FileType::Unknown, "hello\n", {"waiting false"}},
        EmptyCase{"fasta without a record", FileType::Fasta, "MKV\n", {"waiting false"}},
        EmptyCase{"empty fasta file", FileType::Fasta, "", {"waiting false"}},
        EmptyCase{"missing fasta file", FileType::Fasta, QByteArray(),
                  {"error IO-Error: Error reading FASTA-file", "waiting false"}},
        EmptyCase{"unreadable protein list", FileType::Mox, "\x01\x02",
                  {"error Error: I/O-Error !", "waiting false"}},
        EmptyCase{"missing protein list", FileType::Mox, QByteArray(),
                  {"error Error: I/O-Error !", "waiting false"}}),
    [](const testing::TestParamInfo<EmptyCase>& info) { return std::to_string(info.index); });

TEST(StandardImporter, DetectsTheKindOfAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("garbage.dat");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is passed explicitly because the literal contains zero bytes, at which the
    // constructor would otherwise stop: 8 + 4 + 4 = 16 bytes.
    f.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // Closing flushes the bytes to disk. The importer looks at the content in its constructor, so
    // this cannot wait until the end of the test.
    f.close();
    RecordingAcceptor acceptor;
    StandardImporter job(&acceptor, QFileInfo(path));
    // The kind is settled during construction, so getType() already answers before run().
    EXPECT_EQ(job.getType(), FileType::Unknown);
    job.run();
    EXPECT_EQ(acceptor.calls(), QStringList{"waiting false"});
}

// One choice of analyses with its outcome. The failing text is a prefix of a step's log name,
// steps holds the log without the line from begin(), and messages holds the acceptor calls
// expected ahead of the protein list.
struct StepCase {
    const char* label;
    SignalPeptideMode spp;
    bool tmh;
    bool codonBias;
    QString failing;
    QStringList steps;
    QStringList messages;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.label; }

class RunsTheChosenAnalyses : public testing::TestWithParam<StepCase> {};

TEST_P(RunsTheChosenAnalyses, InOrder)
{
    const StepCase& c = GetParam();
    QStringList log;
    RecordingAcceptor acceptor;
    RecordingBar bar;
    StandardImporter job(FileType::Fasta, &acceptor, QFileInfo(spotrix::test::fixturePath(
        "io/fasta/ecoli-refseq-excerpt.faa")), c.spp);
    // The fake must be in place before run(), and it belongs to the job from here on; the test
    // keeps only the log.
    job.setPredictions(std::make_unique<RecordingPredictions>(&log, c.failing));
    job.setTMHprediction(c.tmh);
    job.calculateCodonBias(c.codonBias);
    job.setProgressBar(&bar);
    job.run();
    // The first entry is the line from begin(), which is dropped so that the table lists the steps
    // alone.
    EXPECT_EQ(log.mid(1), c.steps) << c.label;
    // An error message comes in addition to the result, not in its place: all three proteins are
    // delivered even when an analysis has failed.
    EXPECT_EQ(acceptor.calls(), c.messages + QStringList({"proteins 3", "waiting false"}))
        << c.label;
    // The maximum is twice the number of proteins, here 2 * 3 = 6.
    EXPECT_EQ(bar.calls.first(), "max 6");
    // The bar must be left determinate at the end of every case, including those in which a step
    // threw.
    EXPECT_EQ(bar.calls.last(), "determinate");
    // The masses are present after a failed analysis too, because the position step runs
    // regardless.
    for (const ProteinPtr& p : job.getList())
        EXPECT_GT(p->getMass(), 0) << c.label;
}

// The first line is the importer's own wording; the second is the text of the exception thrown by
// step().
const QString FeatureError = "error I/O-Error: Error predicting features: \nError loading matrices !";

// The position step closes every case, whatever was chosen or went wrong. A failure ends only the
// optional analyses: with "signal" failing, the log has no "helices" entry although helices were
// asked for, and the error is reported once.
INSTANTIATE_TEST_SUITE_P(
    StandardImporter, RunsTheChosenAnalyses,
    testing::Values(
        StepCase{"nothing chosen", SignalPeptideMode::NO_SIGNAL_PEPTIDE_PREDICTION, false, false,
                 {}, {"position"}, {}},
        StepCase{"all for Gram-negatives", SignalPeptideMode::GRAMN, true, false, {},
                 {"signal peptides", "helices", "position"}, {}},
        StepCase{"helices only", SignalPeptideMode::NO_SIGNAL_PEPTIDE_PREDICTION, true, false,
                 {}, {"helices", "position"}, {}},
        // FASTA proteins carry no DNA: the index has nothing to work on.
        StepCase{"codon bias without DNA", SignalPeptideMode::EUKARYA, false, true, {},
                 {"signal peptides", "position"}, {}},
        StepCase{"failing signal peptides skip the helices", SignalPeptideMode::GRAMP, true,
                 false, "signal", {"signal peptides", "position"}, {FeatureError}},
        StepCase{"failing helices", SignalPeptideMode::NO_SIGNAL_PEPTIDE_PREDICTION, true, false,
                 "helices", {"helices", "position"}, {FeatureError}}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::to_string(info.index); });

TEST(StandardImporter, CodonBiasSwitchesTheBarToIndeterminate)
{
    QStringList log;
    RecordingAcceptor acceptor;
    RecordingBar bar;
    StandardImporter job(&acceptor, TwoProteins);
    job.setPredictions(std::make_unique<RecordingPredictions>(&log));
    job.calculateCodonBias(true);
    job.setProgressBar(&bar);
    job.run();
    // Two proteins give a maximum of 2 * 2 = 4. The display is switched and labelled as soon as
    // codon bias is chosen, even though this text carries no DNA for an index.
    EXPECT_EQ(bar.calls, (QStringList{"max 4", "indeterminate",
                                      "text Calculating Codon Adaptation Indices...",
                                      "determinate"}));
}

/// Analyses whose first step waits until the job is asked to stop.
class StoppablePredictions : public RecordingPredictions {
public:
    using RecordingPredictions::RecordingPredictions;
    void begin(QList<ProteinPtr>& proteins, ProgressBar* bar, SignalPeptideMode mode,
        bool tmh) override
    {
        RecordingPredictions::begin(proteins, bar, mode, tmh);
        // Set last, so a thread that sees the flag knows that the list has been stored and the
        // begin line logged.
        begun = true;
    }
    void predictSignalpeptides() override
    {
        // The wait is bounded at 1000 * 5 ms = 5 s, so a stop that never arrives ends in a failed
        // check instead of a hanging test.
        for (int i = 0; i < 1000 && !stopped; ++i)
            QThread::msleep(5);
        RecordingPredictions::predictSignalpeptides();
    }
    void stopPrediction() override
    {
        // This ends the polling loop in predictSignalpeptides(), which runs on the worker while
        // the stop is requested from the test's thread.
        stopped = true;
        RecordingPredictions::stopPrediction();
    }
    // Both flags are shared between the worker and the test's thread without a lock, so they have
    // to be atomic.
    std::atomic<bool> begun = false;
    std::atomic<bool> stopped = false;
};

TEST(StandardImporter, RunsOnALowPriorityWorkerAndStopsItsAnalyses)
{
    QStringList log;
    RecordingAcceptor acceptor;
    StandardImporter job(FileType::Fasta, &acceptor, QFileInfo(spotrix::test::fixturePath(
        "io/fasta/ecoli-uniprot-excerpt.fasta")), SignalPeptideMode::EUKARYA);
    auto predictions = std::make_unique<StoppablePredictions>(&log);
    // Moving the unique_ptr does not move the object, so this pointer stays usable for as long as
    // the job keeps its analyses.
    StoppablePredictions* steps = predictions.get();
    job.setPredictions(std::move(predictions));

    job.stopAll();                  // nothing to stop before the analyses have begun
    EXPECT_FALSE(steps->stopped);
    job.start();
    // Without this wait the second stopAll() could come before begin() and have no effect, just
    // like the first one. The limit is again 5 s.
    for (int i = 0; i < 1000 && !steps->begun; ++i)
        QThread::msleep(5);
    job.stopAll();
    // The worker must have finished before the recorded calls and its thread are examined.
    job.wait();

    EXPECT_TRUE(steps->stopped);
    // Stopping the analyses does not discard the import: all seven proteins arrive and no error is
    // reported.
    EXPECT_EQ(acceptor.calls(), (QStringList{"proteins 7", "waiting false"}));
    // The acceptor is called directly on the worker, so an acceptor with a user interface has to
    // pass the calls on to its own thread.
    EXPECT_NE(acceptor.callThread(), QThread::currentThread());
    EXPECT_EQ(acceptor.callPriority(), QThread::LowestPriority);
}

TEST(StandardImporter, ReadsAnOpenStreamOfTheGivenKind)
{
    RecordingAcceptor acceptor;
    auto buffer = std::make_unique<QBuffer>();
    // The test fills the buffer but does not open it before giving it away.
    buffer->setData(TwoProteins.toUtf8());
    // The job becomes the owner of the stream, which therefore needs no clean-up here.
    StandardImporter job(FileType::Fasta, &acceptor, std::move(buffer),
        SignalPeptideMode::NO_SIGNAL_PEPTIDE_PREDICTION);
    job.run();
    EXPECT_EQ(acceptor.calls(), (QStringList{"proteins 2", "waiting false"}));
}

TEST(StandardImporter, ImportsTheWholeEcoliReferenceProteome)
{
    const QString path =
        spotrix::test::sharedDataPath("proteomes/uniprot-reference/UP000000625_83333.fasta.gz");
    // The data set is optional, so its absence skips the test instead of failing it.
    if (path.isEmpty())
        GTEST_SKIP() << "shared data sets not present";
    const QByteArray fasta = spotrix::test::readFileMaybeGzipped(path);
    // Pins the data file itself. With another edition of the file, this check fails before the
    // counts below can mislead.
    ASSERT_EQ(fasta.size(), 1890355);

    RecordingAcceptor acceptor;
    StandardImporter job(&acceptor, QString::fromUtf8(fasta));
    job.run();
    const QList<ProteinPtr> proteins = job.getList();
    ASSERT_EQ(proteins.size(), 4401);
    EXPECT_EQ(acceptor.calls(), (QStringList{"proteins 4401", "waiting false"}));

    qint64 residues = 0;
    for (const ProteinPtr& p : proteins)
        residues += p->getAAsequence().size();
    // The sum over all sequences reveals lost or doubled sequence lines, which the number of
    // records alone would not show.
    EXPECT_EQ(residues, 1354252);

    // Masses summed apart from the program over the starting amino-acid table.
    const ProteinPtr& lpp = proteins[84];
    // The name is checked before the values, so a changed order of records shows up as such and
    // not as a wrong mass.
    ASSERT_TRUE(lpp->getName().startsWith("sp|P69776|LPP_ECOLI "));
    EXPECT_NEAR(lpp->getMass(), 8322.417, 0.02);
    // pI of the starting table, pinned: a change here means the import changed the sequence.
    EXPECT_NEAR(lpp->getIEP(), 9.6458, 0.0005);
    EXPECT_NEAR(proteins.front()->getIEP(), 11.0391, 0.0005);
    EXPECT_EQ(proteins.front()->getAAsequence().size(), 61);
    EXPECT_NEAR(proteins.front()->getMass(), 7361.097, 0.02);    // YMGJ_ECOLI
    // The last record shows that reading went on to the end of the text and kept the order of the
    // file.
    EXPECT_TRUE(proteins.back()->getName().startsWith("sp|P37388|XYLG_ECOLI "));
}

} // namespace

namespace {

TEST(StandardImporter, PredictsSignalPeptidesAndHelicesWithTheShippedModels)
{
    RecordingAcceptor acceptor;
    RecordingBar bar;
    StandardImporter job(FileType::Fasta, &acceptor, QFileInfo(spotrix::test::fixturePath(
        "analysis/helix/ecoli-excerpt.fasta")), SignalPeptideMode::GRAMN);
    job.setTMHprediction(true);
    job.setProgressBar(&bar);
    job.run();
    // Stops the test here if the count is wrong, since the fixed indices below rely on four
    // proteins in file order.
    ASSERT_EQ(acceptor.calls(), (QStringList{"proteins 4", "waiting false"}));
    const QList<ProteinPtr> proteins = job.getList();
    const ProteinPtr& lacY = proteins[0];       // lactose permease, twelve membrane helices
    const ProteinPtr& malE = proteins[1];       // periplasmic, exported with a Sec signal peptide
    const ProteinPtr& groEL = proteins[2];      // cytoplasmic chaperonin
    // The bound lies below the twelve helices known for this protein, which leaves the prediction
    // room to miss some.
    EXPECT_GE(lacY->getTMhelices(), 8);
    EXPECT_GT(malE->getCleavageProbability(), 0.5f);
    EXPECT_TRUE(malE->isCleaved());             // placed by its mature values
    // Removing the signal peptide shortens the chain, so the mature protein must be lighter than
    // the full one.
    EXPECT_LT(malE->getCleavedMW(), malE->getMass());
    EXPECT_EQ(malE->getTMhelices(), 0);
    EXPECT_LT(groEL->getCleavageProbability(), 0.5f);
    EXPECT_EQ(groEL->getTMhelices(), 0);
    // With four proteins that is 7, one below the maximum of 2 * 4 = 8.
    EXPECT_EQ(bar.getValue(), 2 * 4 - 1);       // the position step ends at 2n - 1
}

} // namespace

namespace {

// The expected text is a complete log line, with the number of regions and the weights chosen.
struct CodonCase {
    const char* label;
    SignalPeptideMode spp;
    const char* expected;
};

void PrintTo(const CodonCase& c, std::ostream* os) { *os << c.label; }

class ChoosesTheCodonWeights : public testing::TestWithParam<CodonCase> {};

// Only genes read with their DNA take part; eukaryote weights exactly for the eukaryote group.
TEST_P(ChoosesTheCodonWeights, ByTheSignalPeptideGroup)
{
    QStringList log;
    RecordingAcceptor acceptor;
    StandardImporter job(FileType::Embl, &acceptor,
        QFileInfo(spotrix::test::fixturePath("io/embl/AE017046.embl")), GetParam().spp);
    job.setPredictions(std::make_unique<RecordingPredictions>(&log));
    job.calculateCodonBias(true);
    job.run();
    // contains() on a string list compares whole entries, so a different region count fails as
    // surely as the wrong weights. The joined log in the message shows what ran instead.
    EXPECT_TRUE(log.contains(GetParam().expected)) << log.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    StandardImporter, ChoosesTheCodonWeights,
    testing::Values(
        CodonCase{"eukarya", SignalPeptideMode::EUKARYA, "cai 10 regions, eukaryote"},
        CodonCase{"gram-positive", SignalPeptideMode::GRAMP, "cai 10 regions, prokaryote"},
        CodonCase{"gram-negative", SignalPeptideMode::GRAMN, "cai 10 regions, prokaryote"},
        CodonCase{"no prediction", SignalPeptideMode::NO_SIGNAL_PEPTIDE_PREDICTION,
                  "cai 10 regions, prokaryote"}),
    [](const testing::TestParamInfo<CodonCase>& info) { return std::to_string(info.index); });

TEST(StandardImporter, StoresTheCodonAdaptationIndexOfEveryGene)
{
    RecordingAcceptor acceptor;
    StandardImporter job(FileType::Embl, &acceptor,
        QFileInfo(spotrix::test::fixturePath("io/embl/AE017046.embl")),
        SignalPeptideMode::NO_SIGNAL_PEPTIDE_PREDICTION);
    // No fake is set in this test, so the index is really calculated.
    job.calculateCodonBias(true);
    job.run();
    ASSERT_EQ(acceptor.calls(), (QStringList{"proteins 10", "waiting false"}));
    for (const ProteinPtr& p : job.getList()) {
        // After a run with codon bias, the index of a gene is read back through getSignal().
        const float cai = p->getSignal();
        // A codon adaptation index is a geometric mean of relative weights that do not exceed 1,
        // so it lies above 0 and at most at 1. A value of 0 would point to a gene left out.
        EXPECT_GT(cai, 0.0f) << p->getShortName().toStdString();
        EXPECT_LE(cai, 1.0f) << p->getShortName().toStdString();
        EXPECT_GT(p->getMass(), 0.0f);
    }
}

} // namespace

namespace {

TEST(StandardImporter, HandsAGeneratorListBackAsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("MOX0000.mox");
    auto lpp = std::make_shared<Protein>("Major outer membrane lipoprotein", "lpp", "E. coli",
        "", 9.65f, 8322.4f, qint16(0), "P69776");
    // The constructor call does not cover the cleavage site, so it is set separately to make the
    // round trip include it.
    lpp->setCleavagePosition(20, 0.78f);
    std::ostringstream quiet;
    std::istringstream none;
    // The writer gets an empty input and throwaway outputs, so the test does not depend on the
    // console.
    MOXExport::write2File(path, {lpp}, "E. coli", {none, quiet, quiet});

    QStringList log;
    RecordingAcceptor acceptor;
    RecordingMonitor monitor;
    StandardImporter job(FileType::Mox, &acceptor, QFileInfo(path), SignalPeptideMode::GRAMN);
    job.setPredictions(std::make_unique<RecordingPredictions>(&log));
    // Both analyses are requested on purpose: the empty log below proves something only if there
    // was a reason to run them.
    job.setTMHprediction(true);
    job.calculateCodonBias(true);
    job.setProgressMonitor(&monitor);
    job.run();

    EXPECT_EQ(acceptor.calls(), (QStringList{"proteins 1", "waiting false"}));
    EXPECT_TRUE(log.isEmpty());                 // lists come back without analyses
    EXPECT_EQ(monitor.calls, QStringList{"close"});
    ASSERT_EQ(job.getList().size(), 1);
    const ProteinPtr read = job.getList().front(); // the list comes back by value
    EXPECT_EQ(read->getAccNo(), "P69776");
    // The floats are compared exactly because the values must survive writing and reading
    // unchanged; a recalculation on import would show up here.
    EXPECT_EQ(read->getIEP(), 9.65f);
    EXPECT_EQ(read->getMass(), 8322.4f);
    EXPECT_EQ(read->getCleavagePosition(), 20);
}

} // namespace

namespace {

// One fixture with the kind that must be detected and the number of proteins it must yield.
struct FileCase {
    const char* label;
    const char* fixture;
    FileType type;
    int proteins;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.label; }

class ImportsARealFile : public testing::TestWithParam<FileCase> {};

TEST_P(ImportsARealFile, OfTheKindItDetects)
{
    const FileCase& c = GetParam();
    RecordingAcceptor acceptor;
    // No kind is passed, so the importer has to work it out from the file before run().
    StandardImporter job(&acceptor, QFileInfo(spotrix::test::fixturePath(c.fixture)));
    EXPECT_EQ(job.getType(), c.type);
    job.run();
    EXPECT_EQ(acceptor.calls(),
        (QStringList{"proteins " + QString::number(c.proteins), "waiting false"}));
    for (const ProteinPtr& p : job.getList())
        EXPECT_GT(p->getMass(), 18.0f) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    StandardImporter, ImportsARealFile,
    testing::Values(
        FileCase{"uniprot fasta", "io/fasta/ecoli-uniprot-excerpt.fasta", FileType::Fasta, 7},
        FileCase{"refseq fasta", "io/fasta/ecoli-refseq-excerpt.faa", FileType::Fasta, 3},
        FileCase{"embl plasmid", "io/embl/AE017046.embl", FileType::Embl, 10},
        FileCase{"genbank plasmid", "io/genbank/NC_005816.gb", FileType::GenBank, 10}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::to_string(info.index); });

} // namespace
