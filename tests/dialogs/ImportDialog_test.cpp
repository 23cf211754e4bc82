#include "dialogs/ImportDialog.h"

#include "app/MainWindowFixture.h"
#include "app/ProteinGel.h"
#include "gui/CombiListSorter.h"
#include "gui/FakePrompter.h"
#include "gui/GelPanel.h"
#include "gui/PrintableGelPanel.h"
#include "gui/RetiredJobs.h"
#include "gui/gel.h"
#include "io/StandardImporter.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

QString fixture(const char* name)
{
    return test::fixturePath(QStringLiteral("dialogs/import/") + QString::fromLatin1(name));
}

// The import dialog over a real main window, in a scratch working directory.
struct Import : test::MainWindowFixture {
    std::unique_ptr<ImportDialog> dialogFor(const QString& file)
    {
        auto d = std::make_unique<ImportDialog>(window.get(), file, false);
        d->show();
        return d;
    }
};

} // namespace

TEST_F(Import, FastaFileEndsOnTheGelAndInTheList)
{
    auto d = dialogFor(fixture("three.fasta"));
    EXPECT_EQ(d->windowTitle(), "Protein Import");
    EXPECT_EQ(d->tf_type()->text(), "FASTA");
    EXPECT_FALSE(d->cb_codonbias()->isEnabled());
    EXPECT_FALSE(d->isPreScanning());
    EXPECT_TRUE(d->tf_organism()->text().isEmpty());
    EXPECT_TRUE(d->tf_content()->text().isEmpty());

    d->combo_group()->setCurrentIndex(2); // Gram-negative bacteria
    EXPECT_EQ(d->signalPeptideCode(), 1);
    QTest::mouseClick(d->button_OK(), Qt::LeftButton);
    EXPECT_TRUE(d->isWaiting());
    EXPECT_FALSE(d->button_OK()->isEnabled());
    // Runs the event loop until the proteins have arrived, for at most 20 seconds. The dialog is
    // expected to have closed itself as accepted by then.
    QTRY_COMPARE_WITH_TIMEOUT(window->getAllProteins().size(), 3, 20000);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(window->getProteinList()->model()->rowCount(), 3);

    // the gel holds a spot for every protein, and its picture shows them
    window->button_all_actionPerformed(); // pH 3 to 14: no protein lies outside
    gel* g = window->gelPanel()->getGel();
    // Selects over the whole gel area, so each protein with a spot on it is found.
    EXPECT_EQ(g->getSelectedProteins(0, 0, g->width() - 1, g->height() - 1).size(), 3);
    const QImage picture = g->grab().toImage();
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
    // Counts pixels with a grey value below 100 and asks for at least 27, nine for each of the
    // three spots. It is a lower bound, so other dark parts of the picture do no harm.
    EXPECT_GE(dark, 3 * 9);
}

// Signal peptide prediction is on by default, and this FASTA file gives no organism group, so OK
// must refuse and start no importer. Switching the prediction off removes the need for a group,
// and the same button then starts the import.
TEST_F(Import, SignalPeptidesNeedAnOrganismGroup)
{
    auto d = dialogFor(fixture("three.fasta"));
    d->button_OK_actionPerformed();
    ASSERT_EQ(prompter.count("message"), 1);
    EXPECT_EQ(prompter.calls[0].text,
              "Please select an organism group or disable signal peptide prediction !");
    EXPECT_EQ(prompter.calls[0].title, "Signal Peptide Prediction");
    EXPECT_EQ(d->getStandardImporter(), nullptr);
    EXPECT_FALSE(d->isWaiting());
    d->cb_spp()->setChecked(false);
    EXPECT_FALSE(d->combo_group()->isEnabled());
    d->button_OK_actionPerformed();
    ASSERT_NE(d->getStandardImporter(), nullptr);
    EXPECT_EQ(d->getStandardImporter()->getSignalPeptidePrediction(),
              SignalPeptideMode::NO_SIGNAL_PEPTIDE_PREDICTION);
    QTRY_COMPARE_WITH_TIMEOUT(window->getAllProteins().size(), 3, 20000);
}

struct ScanCase {
    const char* file;
    const char* organism;
    // Expected index in the group list; 0 means that no group was chosen, in which case OK refuses
    // to start while signal peptide prediction is on.
    int entry;
    SignalPeptideMode mode; // what Import then runs with
};
class ImportScan : public Import, public testing::WithParamInterface<ScanCase> {};

TEST_P(ImportScan, PreScanPicksTheOrganismGroup)
{
    const ScanCase& c = GetParam();
    auto d = dialogFor(fixture(c.file));
    EXPECT_EQ(d->tf_type()->text(), "EMBL");
    // Organism, content and group are filled in by the pre-scan, so they can be checked only once
    // it has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!d->isPreScanning(), 10000);
    EXPECT_EQ(d->tf_organism()->text(), c.organism);
    EXPECT_EQ(d->tf_content()->text(), "2 proteins");
    EXPECT_EQ(d->combo_group()->currentIndex(), c.entry);
    EXPECT_EQ(d->cursor().shape(), Qt::ArrowCursor);
    // The archaeon's name is recognised, but no entry is picked for it. The import therefore has
    // to be refused first and can run only after the prediction is switched off, which gives the
    // mode listed in the case.
    if (c.entry == 0) {
        d->button_OK_actionPerformed();
        EXPECT_EQ(prompter.count("message"), 1);
        EXPECT_EQ(d->getStandardImporter(), nullptr);
        d->cb_spp()->setChecked(false);
    }
    d->button_OK_actionPerformed();
    ASSERT_NE(d->getStandardImporter(), nullptr);
    EXPECT_EQ(d->getStandardImporter()->getSignalPeptidePrediction(), c.mode);
    QTRY_VERIFY_WITH_TIMEOUT(!d->isWaiting(), 20000);
}

INSTANTIATE_TEST_SUITE_P(
    Organisms, ImportScan,
    testing::Values(ScanCase{"firmicute.embl", "Bacillus testii", 1, SignalPeptideMode::GRAMP},
                    ScanCase{"archaeon.embl", "Methanococcus testii", 0,
                             SignalPeptideMode::NO_SIGNAL_PEPTIDE_PREDICTION}));

TEST_F(Import, MembraneHelixOptionWarnsOnlyWhenTicked)
{
    auto d = dialogFor(fixture("three.fasta"));
    // Starting unticked, three clicks tick, untick and tick again, so two warnings are expected. A
    // warning on each change would give three.
    for (int i = 0; i < 3; ++i)
        d->cb_tmhp()->click();
    ASSERT_EQ(prompter.count("message"), 2);
    EXPECT_EQ(prompter.calls[0].text, "Predicting membrane helices may take a few minutes !");
    EXPECT_EQ(prompter.calls[0].title, "ATTENTION");
}

TEST_F(Import, CancelledImportNeverReachesTheMainWindow)
{
    auto d = dialogFor(fixture("three.fasta"));
    d->cb_spp()->setChecked(false);
    // Used in order by the two cancel attempts. After No the importer must still be there; after
    // Yes it must be gone and the dialog closed.
    prompter.answers = {QMessageBox::No, QMessageBox::Yes};
    d->button_OK_actionPerformed();
    d->button_cancel_actionPerformed(); // No: the import goes on
    EXPECT_NE(d->getStandardImporter(), nullptr);
    d->button_cancel_actionPerformed(); // Yes
    EXPECT_EQ(prompter.calls.last().text, "Do you really want to cancel import progress ?");
    EXPECT_EQ(prompter.calls.last().title, "Cancel protein import");
    EXPECT_EQ(d->getStandardImporter(), nullptr);
    EXPECT_FALSE(d->isVisible());
    // Waits for the job to end and then gives events 50 ms to be delivered. Without both steps the
    // list could be empty merely because the result had not arrived yet.
    joinRetiredJobs();
    QTest::qWait(50);
    EXPECT_TRUE(window->getAllProteins().isEmpty());
}

TEST_F(Import, ClosedDialogDropsTheResult)
{
    auto d = dialogFor(fixture("three.fasta"));
    d->cb_spp()->setChecked(false);
    d->button_OK_actionPerformed();
    // Closes the window directly instead of using the cancel button, and no answer is queued for a
    // question.
    d->close();
    joinRetiredJobs();
    QTest::qWait(50);
    EXPECT_TRUE(window->getAllProteins().isEmpty());
}

TEST_F(Import, JobWithoutResultEndsTheWaitingState)
{
    QFile empty(dir.filePath("nothing.gb"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // A recognisable GenBank entry without any coding region, so the job runs but has no protein
    // to deliver. The dialog must stay open with OK enabled again, so that the user is not left
    // waiting.
    empty.write("LOCUS       T1   40 bp    DNA     linear   BCT 01-JAN-2000\n//\n");
    empty.close();
    auto d = dialogFor(empty.fileName());
    EXPECT_EQ(d->tf_type()->text(), "GenBank");
    d->cb_spp()->setChecked(false);
    QTest::mouseClick(d->button_OK(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!d->isWaiting(), 10000);
    EXPECT_TRUE(d->button_OK()->isEnabled());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(window->getAllProteins().isEmpty());
}

struct NonSequenceCase {
    const char* id;
    QByteArray content;
};
class ImportNonSequence : public Import, public testing::WithParamInterface<NonSequenceCase> {};

TEST_P(ImportNonSequence, SaysSoAndOffersNoImport)
{
    QFile file(dir.filePath(QString::fromLatin1(GetParam().id)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().content);
    file.close();
    auto d = dialogFor(file.fileName());
    EXPECT_EQ(d->tf_type()->text(), "not supported");
    EXPECT_TRUE(d->progressText()->isVisible());
    EXPECT_TRUE(d->progressText()->text().startsWith("Not a sequence file"));
    EXPECT_FALSE(d->button_OK()->isEnabled());
    // With the prediction left on, the missing organism group would also stop the import.
    // Switching it off makes the unsupported file the only reason left.
    d->cb_spp()->setChecked(false);
    d->button_OK_actionPerformed(); // a stray Enter starts nothing either
    EXPECT_EQ(d->getStandardImporter(), nullptr);
    EXPECT_FALSE(d->isWaiting());
}

// The picture's length is given as 16 because its bytes include zeros, at which a plain text
// constructor would stop. The empty file has a sequence extension, which shows that the name alone
// is not enough.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportNonSequence,
    testing::Values(NonSequenceCase{"picture.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
                    NonSequenceCase{"empty.fasta", QByteArray()},
                    NonSequenceCase{"notes.txt", QByteArray("this is no sequence file\n")}),
    [](const testing::TestParamInfo<NonSequenceCase>& info) {
        // Keeps the part before the first dot, so "picture.png" becomes "picture"; GoogleTest does
        // not accept dots in test names.
        return QString::fromLatin1(info.param.id).section('.', 0, 0).toStdString();
    });

struct CutFileCase {
    const char* id;
    const char* fixture;
    bool insideLastTranslation; // else the file lacks only its final "//"
    int proteins;
    bool incomplete; // the user is told "Incomplete file"
};

void PrintTo(const CutFileCase& c, std::ostream* os)
{
    *os << c.id;
}

class ImportCutFile : public Import, public testing::WithParamInterface<CutFileCase> {};

// A sequence file that ends early imports every protein that is whole at its end; only a cut
// that leaves a protein out tells the user so.
TEST_P(ImportCutFile, ImportsTheWholeProteinsAndSaysSoOnlyWhenOneIsLeftOut)
{
    const CutFileCase& c = GetParam();
    QFile whole(test::fixturePath(QString::fromLatin1(c.fixture)));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray text = whole.readAll();
    const QByteArray cut = c.insideLastTranslation
                               ? text.left(text.lastIndexOf("/translation=\"") + 30)
                               : text.left(text.lastIndexOf("//"));
    QFile file(dir.filePath(QStringLiteral("cut.") +
                            QString::fromLatin1(c.fixture).section(QLatin1Char('.'), -1)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cut);
    file.close();
    auto d = dialogFor(file.fileName());
    // (QtTest's QTRY macros would end a failing wait silently here)
    ASSERT_TRUE(QTest::qWaitFor([&d] { return !d->isPreScanning(); }, 10000));
    d->cb_spp()->setChecked(false);
    testing::internal::CaptureStderr();
    QTest::mouseClick(d->button_OK(), Qt::LeftButton);
    const bool ended = QTest::qWaitFor(
        [&] { return !d->isWaiting() && !window->getAllProteins().isEmpty(); }, 20000);
    const std::string console = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_EQ(window->getAllProteins().size(), c.proteins);
    EXPECT_NE(console.find("cut off"), std::string::npos) << console;
    if (c.incomplete) {
        ASSERT_EQ(prompter.count("message"), 1);
        EXPECT_EQ(prompter.calls.last().title, "Incomplete file");
        EXPECT_TRUE(prompter.calls.last().text.contains("1 unfinished feature was not imported"));
    } else {
        EXPECT_EQ(prompter.count("message"), 0);
    }
    for (const ProteinPtr& p : window->getAllProteins())
        EXPECT_FALSE(p->getName().startsWith('"')) << p->getName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportCutFile,
    testing::Values(
        CutFileCase{"genbankWithoutItsEnd", "io/genbank/NC_005816.gb", false, 10, false},
        CutFileCase{"genbankInsideATranslation", "io/genbank/NC_005816.gb", true, 9, true},
        CutFileCase{"emblWithoutItsEnd", "io/embl/AE017046.embl", false, 10, false},
        CutFileCase{"emblInsideATranslation", "io/embl/AE017046.embl", true, 9, true}),
    [](const testing::TestParamInfo<CutFileCase>& i) { return std::string(i.param.id); });

TEST_F(Import, LoadCommandHandsSequenceFilesToTheDialog)
{
    QString opened;
    // the dialog runs modally: look at it from inside its event loop, then close it
    QTimer::singleShot(0, window.get(), [&opened] {
        if (auto* d = qobject_cast<ImportDialog*>(QApplication::activeModalWidget())) {
            opened = d->tf_file()->text();
            d->close();
        }
    });
    prompter.files = {fixture("three.fasta")};
    window->action(QStringLiteral("Menu_Load"))->trigger();
    EXPECT_EQ(opened, fixture("three.fasta"));
}

// Codon bias can be chosen here but not for the FASTA file, whose records hold only protein
// sequences.
TEST_F(Import, GenBankFileIsNamedAndImports)
{
    auto d = dialogFor(test::fixturePath("io/genbank/NC_005816.gb"));
    EXPECT_EQ(d->tf_type()->text(), "GenBank");
    EXPECT_TRUE(d->cb_codonbias()->isEnabled());
    d->cb_spp()->setChecked(false);
    d->button_OK_actionPerformed();
    QTRY_VERIFY_WITH_TIMEOUT(!window->getAllProteins().isEmpty(), 20000);
}
