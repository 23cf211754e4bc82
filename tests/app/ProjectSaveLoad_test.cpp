// What a project keeps, walked as a user walks it: the data is made through the menus and
// dialogs, the project is saved, New empties the window and Load brings the project back.

#include "app/ProteinGel.h"

#include "app/MainWindowFixture.h"
#include "dialogs/ImportDialog.h"
#include "dialogs/ProteinGroupDialog.h"
#include "expgel/expGelFrame.h"
#include "expgel/expGelPanel.h"
#include "gui/FakePrompter.h"
#include "gui/PrintableGelPanel.h"
#include "gui/RetiredJobs.h"
#include "gui/gel.h"
#include "model/ProteinGroup.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

struct ProjectSaveLoad : test::MainWindowFixture {
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        window->resize(1000, 800);
    }

    // File > Load of a sequence file, through the import dialog: signal peptides of
    // Gram-negative bacteria.
    void importFile(const QString& file)
    {
        prompter.files = {file};
        QTimer::singleShot(0, qApp, [] {
            if (auto* d = qobject_cast<ImportDialog*>(QApplication::activeModalWidget())) {
                QTest::qWaitFor([d] { return !d->isPreScanning(); }, 10000);
                d->combo_group()->setCurrentIndex(2); // Gram-negative bacteria
                d->button_OK()->click();
            }
        });
        window->action(QStringLiteral("Menu_Load"))->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->getAllProteins().isEmpty(); }, 20000));
        QTRY_COMPARE(window->lockCount(), 0);
    }
    // File > Save as name.mox, then New, then File > Load of that project.
    void saveNewAndLoad(const QString& name)
    {
        const QString project = dir.filePath(name + QStringLiteral(".mox"));
        prompter.files = {dir.filePath(name)};
        window->action(QStringLiteral("Menu_Save"))->trigger();
        ASSERT_TRUE(QTest::qWaitFor(
            [this, project] { return QFile::exists(project) && window->lockCount() == 0; }, 20000));
        prompter.answers = {QMessageBox::Yes};
        window->action(QStringLiteral("button_new"))->trigger();
        ASSERT_TRUE(window->getAllProteins().isEmpty());
        prompter.files = {project};
        window->action(QStringLiteral("Menu_Load"))->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->getAllProteins().isEmpty(); }, 20000));
        QTRY_COMPARE(window->lockCount(), 0);
    }
    QList<ProteinGroupElementPtr> groupsNamed(const QString& name) const
    {
        QList<ProteinGroupElementPtr> out;
        for (const ProteinGroupElementPtr& g : window->getGroups().groups())
            if (g->getGroupName() == name)
                out.append(g);
        return out;
    }
    // A rubber band over the left half of the gel, named as the user answers.
    void bandGroup(const QString& name)
    {
        window->action(QStringLiteral("button_select"))->trigger();
        gel* g = window->gelPanel()->getGel();
        prompter.inputs.push_back(name);
        const QPoint from(1, 1);
        const QPoint to(g->width() / 2, g->height() - 2);
        QTest::mousePress(g, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), g->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g, &move);
        QTest::mouseRelease(g, Qt::LeftButton, Qt::NoModifier, to);
    }
    ProteinGroupDialog* groupWindow(const QString& title) const
    {
        for (ProteinGroupDialog* w : window->findChildren<ProteinGroupDialog*>())
            if (w->isVisible() && w->windowTitle() == title)
                return w;
        return nullptr;
    }
};

} // namespace

TEST_F(ProjectSaveLoad, GroupLoadedFromAGroupFileKeepsItsProteins)
{
    importFile(test::fixturePath(QStringLiteral("expgel/ecoli-gel-excerpt.fasta")));
    const int proteins = window->getAllProteins().size();
    bandGroup(QStringLiteral("mygroup"));
    ASSERT_EQ(groupsNamed(QStringLiteral("mygroup")).size(), 1);
    const QList<ProteinPtr> members = groupsNamed(QStringLiteral("mygroup"))[0]->proteins();
    ASSERT_GT(members.size(), 0);
    ASSERT_LT(members.size(), proteins);

    // the group window the new group opened in: File > Save, then File > Load of that file
    ProteinGroupDialog* w = groupWindow(QStringLiteral("mygroup"));
    ASSERT_NE(w, nullptr);
    const QString groupFile = dir.filePath(QStringLiteral("grp.grp"));
    prompter.files = {groupFile};
    w->findChild<QAction*>(QStringLiteral("Menu_Save"))->trigger();
    prompter.files = {groupFile};
    w->findChild<QAction*>(QStringLiteral("Menu_Load"))->trigger();
    ASSERT_EQ(groupsNamed(QStringLiteral("mygroup")).size(), 2);
    EXPECT_TRUE(groupsNamed(QStringLiteral("mygroup"))[1]->proteins() == members)
        << "the loaded group holds the project's own proteins";
    EXPECT_EQ(window->getAllProteins().size(), proteins);

    saveNewAndLoad(QStringLiteral("project"));
    EXPECT_EQ(window->getAllProteins().size(), proteins);
    const QList<ProteinGroupElementPtr> loaded = groupsNamed(QStringLiteral("mygroup"));
    ASSERT_EQ(loaded.size(), 2);
    QSet<const Protein*> all;
    for (const ProteinPtr& p : window->getAllProteins())
        all.insert(p.get());
    for (const ProteinGroupElementPtr& g : loaded) {
        ASSERT_EQ(g->size(), members.size());
        for (const ProteinPtr& p : *g)
            EXPECT_TRUE(all.contains(p.get())) << p->getShortName().toStdString();
    }
    EXPECT_TRUE(loaded[0]->proteins() == loaded[1]->proteins());
}

TEST_F(ProjectSaveLoad, SixteenBitScanComesBackAsItWasOpenedAndShown)
{
    importFile(test::fixturePath(QStringLiteral("expgel/ecoli-gel-excerpt.fasta")));
    // a scan that uses only part of the 16 bits: a light background with darker spots
    QImage scan(300, 200, QImage::Format_Grayscale16);
    for (int y = 0; y < scan.height(); ++y) {
        auto* row = reinterpret_cast<quint16*>(scan.scanLine(y));
        for (int x = 0; x < scan.width(); ++x) {
            const int dx = x % 60 - 30;
            const int dy = y % 50 - 25;
            const int spot = std::max(0, 400 - dx * dx - dy * dy) * 80;
            row[x] = static_cast<quint16>(58000 - spot + (x * 7 + y * 3) % 97);
        }
    }
    const QString scanFile = dir.filePath(QStringLiteral("scan.tif"));
    ASSERT_TRUE(scan.save(scanFile));
    prompter.files = {scanFile};
    window->action(QStringLiteral("jMenuItem1"))->trigger();
    ASSERT_TRUE(window->experimentalGel());
    const auto shown = [this] {
        expGelFrame* frame = window->experimentalGel();
        frame->resize(700, 500);
        QCoreApplication::processEvents();
        return frame->getExpGelPanel()->grab().toImage();
    };
    const QImage before = shown();

    saveNewAndLoad(QStringLiteral("scan-project"));
    ASSERT_TRUE(window->experimentalGel());
    const QImage kept = window->experimentalGel()->getExpGelPanel()->getGelImage();
    EXPECT_EQ(kept.format(), QImage::Format_Grayscale16);
    EXPECT_TRUE(kept == scan) << "the scan's pixels";
    const QImage after = shown();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before) << "the scan as shown";
}
