#include "app/ProteinGel.h"

#include "app/MainWindowFixture.h"
#include "expgel/RegressionBean.h"
#include "expgel/Statusbar.h"
#include "expgel/expGelFrame.h"
#include "expgel/expGelPanel.h"
#include "gui/FakePrompter.h"
#include "gui/ProteinFixtures.h"
#include "io/ProteinImport.h"
#include "model/ProteinGroup.h"
#include "model/ProteinGroupElement.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

// Hands a ready list to the import, so that no proteome file has to be read.
struct ListSource final : ProteinImport {
    QList<ProteinPtr> list;
    QList<ProteinPtr> getList() const override { return list; }
};

// The main window in a scratch directory, with a proteome and a gel image file ready.
struct ExperimentalGelCommand : test::MainWindowFixture {
    QString imagePath;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QImage scan(400, 300, QImage::Format_Grayscale16);
        scan.fill(Qt::gray);
        imagePath = dir.filePath("scan.tif");
        ASSERT_TRUE(scan.save(imagePath));
    }
    void importProteome()
    {
        ListSource source;
        for (int i = 0; i < 4; ++i)
            source.list << test::protein(QStringLiteral("p%1").arg(i), 4.5f + 1.5f * i,
                                         15000.0f * (i + 1));
        window->fireImport(source);
    }
    void runMatching(const QString& file)
    {
        prompter.files = {file};
        window->action(QStringLiteral("jMenuItem1"))->trigger();
    }
};

} // namespace

TEST_F(ExperimentalGelCommand, NeedsAProteomeFirst)
{
    runMatching(imagePath);
    EXPECT_TRUE(prompter.calls.last().text.startsWith(
        QStringLiteral("Please import a proteome first !\nProteomes can be imported")));
    // A file was ready to be chosen, yet none was asked for: the check for a proteome comes before
    // the file box.
    EXPECT_EQ(prompter.count("open"), 0);
    EXPECT_EQ(window->experimentalGel(), nullptr);
}

TEST_F(ExperimentalGelCommand, OpensTheChosenImageTitledWithItsName)
{
    importProteome();
    runMatching(imagePath);
    expGelFrame* frame = window->experimentalGel();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("scan.tif"));
    EXPECT_EQ(frame->getExpGelPanel()->getGelImage().size(), QSize(400, 300));
    EXPECT_TRUE(window->windowMenu()->isEnabled());
    EXPECT_TRUE(prompter.calls.last().filters.join(u' ').contains(QStringLiteral("*.tiff")));
    // while it is open the command only brings it to the front
    runMatching(imagePath);
    EXPECT_EQ(window->experimentalGel(), frame);
    EXPECT_EQ(prompter.count("open"), 1);
}

// Counts the paint events of a widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

TEST_F(ExperimentalGelCommand, RepaintingTheMainWindowRepaintsTheOpenExperimentalGel)
{
    importProteome();
    window->show();
    runMatching(imagePath);
    expGelFrame* frame = window->experimentalGel();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    QCoreApplication::processEvents();
    PaintCounter counter;
    frame->getExpGelPanel()->installEventFilter(&counter);
    window->repaint();
    EXPECT_TRUE(QTest::qWaitFor([&counter] { return counter.paints > 0; }, 5000));
}

TEST_F(ExperimentalGelCommand, UnreadableOrCancelledImageOpensNothing)
{
    importProteome();
    // The ending is one the file box would offer, but the content is no image, so the failure
    // comes from decoding.
    QFile text(dir.filePath("notes.tif"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    text.close();
    for (const QString& file : {text.fileName(), QString()}) {
        // Without this, last() could still see the message of the previous pass.
        prompter.calls.clear();
        runMatching(file);
        EXPECT_EQ(window->experimentalGel(), nullptr);
        EXPECT_EQ(prompter.calls.last().text, QStringLiteral("Error loading image !"));
    }
}

TEST_F(ExperimentalGelCommand, ProjectKeepsTheImageAndLandmarksAndNewClearsThem)
{
    importProteome();
    runMatching(imagePath);
    expGelFrame* frame = window->experimentalGel();
    ASSERT_TRUE(frame);
    const QList<ProteinPtr>& all = window->getAllProteins().proteins();
    QList<Spot> spots;
    // Gives landmarks at (60, 250), (160, 180) and (260, 110) for the proteins at 4.5, 6.0 and
    // 7.5. They vary along both axes, which the two regressions checked after loading depend on.
    for (int i = 0; i < 3; ++i)
        spots << Spot{60 + 100 * i, 250 - 70 * i, all[i]};
    frame->getExpGelPanel()->setSpots(spots);
    frame->close(); // a closed window still goes into the project

    prompter.files = {dir.filePath("with-gel.mox")};
    window->Menu_Save_actionPerformed();
    // The file can exist before it is completely written, so the lock count must be back at 0 as
    // well.
    QTRY_VERIFY_WITH_TIMEOUT(
        QFile::exists(dir.filePath("with-gel.mox")) && window->lockCount() == 0, 10000);
    // Answers the question that starting a new project asks.
    prompter.answers = {QMessageBox::Yes};
    window->button_new_actionPerformed();
    EXPECT_EQ(window->experimentalGel(), nullptr);

    prompter.files = {dir.filePath("with-gel.mox")};
    window->Menu_Load_actionPerformed();
    QTRY_VERIFY_WITH_TIMEOUT(window->experimentalGel() != nullptr, 10000);
    QTRY_COMPARE(window->lockCount(), 0);
    // The earlier pointer belongs to the window that the new project dropped; loading made another
    // one.
    frame = window->experimentalGel();
    EXPECT_EQ(frame->getExpGelPanel()->getGelImage().size(), QSize(400, 300));
    const QList<Spot>& restored = frame->getExpGelPanel()->getSpots();
    ASSERT_EQ(restored.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(restored[i], spots[i]);
        // Stops before the name is read through a null pointer if a landmark came back without its
        // protein.
        ASSERT_TRUE(restored[i].protein);
        EXPECT_EQ(restored[i].protein->getName(), spots[i].protein->getName());
    }
    EXPECT_TRUE(frame->bean().piRegression());
    EXPECT_TRUE(frame->bean().mwRegression());
    EXPECT_TRUE(frame->statusbar().correlations().contains(QStringLiteral(" / ")));
    // "NaN / NaN" contains the separator too, so the check above would not notice missing
    // correlations.
    EXPECT_NE(frame->statusbar().correlations(), QStringLiteral("NaN / NaN"));

    // a new project drops the experimental gel of this one
    prompter.files = {dir.filePath("with-gel.mox")};
    prompter.answers = {QMessageBox::Yes};
    // QPointer turns null when the window is destroyed. That may happen only once events are
    // processed, hence the polling below.
    QPointer<expGelFrame> old = frame;
    window->button_new_actionPerformed();
    QTRY_VERIFY(!old);
}

// The program's own question boxes: a group name confirmed empty on the experimental gel names
// the new group, as the box promised; the main window does not ask a second time.
TEST(ExperimentalGelIdentify, EmptyGroupNameConfirmedOnceMakesTheGroup)
{
    // The fixture is not used here because its FakePrompter would take the question in place of
    // the real box.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto window = std::make_unique<ProteinGel>();
    window->setTerminator([](int) {});
    ListSource source;
    for (int i = 0; i < 4; ++i)
        source.list << test::protein(QStringLiteral("p%1").arg(i), 4.5f + 1.5f * i,
                                     15000.0f * (i + 1));
    window->fireImport(source);
    QImage scan(400, 300, QImage::Format_RGB32);
    scan.fill(Qt::gray);
    // Builds the window straight from an image in memory, which leaves the file box and the
    // command out of this test.
    expGelFrame* frame = expGelFrame::create(*window, scan, window.get());
    ASSERT_TRUE(frame);
    frame->resize(800, 600);
    frame->show();
    const QList<ProteinPtr>& all = window->getAllProteins().proteins();
    QList<Spot> spots;
    for (int i = 0; i < 3; ++i)
        spots << Spot{60 + 100 * i, 250 - 70 * i, all[i]};
    frame->getExpGelPanel()->setSpots(spots);
    frame->findChild<QAction*>(QStringLiteral("tb_ident"))->trigger();

    int questions = 0;
    // The input box blocks the code below inside the mouse events, but its own event loop keeps
    // timers running. Polling every 20 ms finds the box once it is active; ticks without a box do
    // nothing.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&questions] {
        if (auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            ++questions;
            box->setTextValue(QString());
            if (questions > 1)
                box->reject(); // a second question ends the walk
            else
                box->accept();
        }
    });
    answer.start();
    // A new group is added at the end, so the old size is also its index.
    const int before = window->getGroups().size();
    QWidget* panel = frame->getExpGelPanel();
    // The press point is the second landmark: 60 + 100 = 160 and 250 - 70 = 180. The drag
    // therefore starts on a protein, and the group must not be empty.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(160, 180));
    QTest::mouseMove(panel, QPoint(161, 181));
    QTest::mouseMove(panel, QPoint(260, 260));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(260, 260));
    answer.stop();
    // Exactly one: 0 would mean that no box came up, 2 that the empty name was asked for again.
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(window->getGroups().size(), before + 1);
    EXPECT_EQ(window->getGroups().get(before)->getGroupName(), QString());
    EXPECT_FALSE(window->getGroups().get(before)->isEmpty());
    window.reset();
    QDir::setCurrent(oldDir);
}
