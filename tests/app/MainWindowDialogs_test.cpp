// The windows the main window opens, driven the way a user reaches them: through the menu,
// toolbar and context-menu actions and by double clicks.

#include "app/ProteinGel.h"

#include "app/MainWindowFixture.h"
#include "dialogs/CreateGroupDialog.h"
#include "dialogs/Export_Dialog.h"
#include "dialogs/LookAndFeelDialog.h"
#include "dialogs/MarkingTab.h"
#include "dialogs/ProteinInfoDialog.h"
#include "dialogs/ProteinSettingDialog.h"
#include "dialogs/Settings_Dialog.h"
#include "dialogs/pKsMWSettings.h"
#include "gui/CombiListSorter.h"
#include "gui/FakePrompter.h"
#include "gui/GelPanel.h"
#include "gui/LookAndFeel.h"
#include "gui/PrintableGelPanel.h"
#include "gui/ProteinFixtures.h"
#include "io/ProteinImport.h"
#include "model/IEPMWCalculator.h"
#include "model/ProteinGroup.h"
#include "model/ProteinGroupElement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QListView>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace spotrix;

namespace {

// The unnamed namespace keeps this type apart from the one of the same name in the experimental
// gel tests.
struct ListSource final : ProteinImport {
    QList<ProteinPtr> list;
    QList<ProteinPtr> getList() const override { return list; }
};

// The main window in a scratch working directory with three real-looking proteins.
struct MainWindowDialogs : test::MainWindowFixture {
    void SetUp() override
    {
        IEPMWCalculator::setTable(AminoAcidTable::initial());
        MainWindowFixture::SetUp();
        ListSource source;
        for (const char* name : {"alpha", "beta", "gamma"}) {
            ProteinPtr p = test::protein(QString::fromLatin1(name), 6.0f, 30000.0f);
            p->setAAsequence(QStringLiteral("mkkllpaaaglllaaqpamadeklrrgsstv"));
            p->recalculate();
            source.list.append(p);
        }
        window->fireImport(source);
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        IEPMWCalculator::setTable(AminoAcidTable::initial());
    }
    void selectRow(int row)
    {
        QListView* list = window->getProteinList();
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect);
    }
    // Runs the action; a modal window it opens is handed to inspect and then closed.
    QWidget* triggerModal(const QString& action, const std::function<void(QWidget*)>& inspect = {})
    {
        QWidget* seen = nullptr;
        QTimer::singleShot(0, qApp, [&seen, inspect] {
            seen = QApplication::activeModalWidget();
            if (seen && inspect)
                inspect(seen);
            if (QWidget* still = QApplication::activeModalWidget())
                still->close();
        });
        window->action(action)->trigger();
        return seen;
    }
    template <class W> W* openWindow() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<W*>(w); found && found->isVisible())
                return found;
        return nullptr;
    }
};

// ---- every window opens from each of its commands and closes again

struct ModalCase {
    const char* action;
    // Includes the namespace, because Qt's meta object reports the qualified class name.
    const char* windowClass;
    const char* title;
};
class ModalCommand : public MainWindowDialogs, public testing::WithParamInterface<ModalCase> {};

TEST_P(ModalCommand, OpensItsDialogOverTheMainWindow)
{
    const ModalCase& c = GetParam();
    QString className, title;
    QWidget* parent = nullptr;
    // Name, title and parent are copied while the dialog is open, as it cannot be relied on to
    // exist after triggerModal() returns.
    QWidget* seen = triggerModal(c.action, [&](QWidget* w) {
        className = QString::fromLatin1(w->metaObject()->className());
        title = w->windowTitle();
        parent = w->parentWidget();
    });
    ASSERT_NE(seen, nullptr) << c.action;
    EXPECT_EQ(className, c.windowClass);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(parent, window.get());
    // No modal window may stay behind, as it would block input to the main window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ModalCommand,
    testing::Values(ModalCase{"Menu_Export", "spotrix::Export_Dialog", "Export"},
                    ModalCase{"Menu_Settings_Gel", "spotrix::Settings_Dialog", "Gel Settings"},
                    ModalCase{"Menu_lookandfeel", "spotrix::LookAndFeelDialog", "Look & Feel"}));

struct SettingsTabCase {
    const char* action;
    int tab; // a selector of setActivePanel
};
class ProteinSettingsCommand : public MainWindowDialogs,
                               public testing::WithParamInterface<SettingsTabCase> {};

TEST_P(ProteinSettingsCommand, ShowsTheOneKeptDialogOnItsTab)
{
    window->action(GetParam().action)->trigger();
    auto* dialog = openWindow<ProteinSettingDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Protein Settings");
    EXPECT_FALSE(dialog->isModal());
    // The selectors need not equal tab positions. A second dialog, never shown, turns the selector
    // into an index for comparison; being hidden, it cannot be picked up by openWindow().
    ProteinSettingDialog reference;
    reference.setActivePanel(GetParam().tab);
    EXPECT_EQ(dialog->tabs()->currentIndex(), reference.tabs()->currentIndex());

    // a second command shows the same dialog again
    dialog->hide();
    // The same pointer has to come back, so the dialog is kept while hidden and not built anew.
    // This holds whichever command opened it first.
    window->action(QStringLiteral("Menu_Tools_Membrane"))->trigger();
    EXPECT_EQ(openWindow<ProteinSettingDialog>(), dialog);
    dialog->close();
}

// Two commands share the SIGNAL selector: the general settings command opens on the same tab as
// the signal command.
INSTANTIATE_TEST_SUITE_P(
    Commands, ProteinSettingsCommand,
    testing::Values(SettingsTabCase{"Menu_Tools_Membrane", ProteinSettingDialog::MEMBRANE},
                    SettingsTabCase{"Menu_Tools_Signal", ProteinSettingDialog::SIGNAL},
                    SettingsTabCase{"Menu_Codon", ProteinSettingDialog::CAI},
                    SettingsTabCase{"Menu_Protein_Settings", ProteinSettingDialog::SIGNAL}));

class InfoCommand : public MainWindowDialogs, public testing::WithParamInterface<const char*> {};

TEST_P(InfoCommand, OpensTheInformationWindowOfTheSelectedProtein)
{
    selectRow(1);
    // Taken before the command runs, so the window is compared with what was selected at that
    // moment.
    const ProteinPtr shown = window->selectedProteins().first();
    window->action(GetParam())->trigger();
    auto* info = openWindow<ProteinInfoDialog>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getProtein(), shown);
    EXPECT_EQ(info->windowTitle(), shown->getShortName());
    EXPECT_FALSE(info->isModal());
    info->close();
    // Carries out a deletion posted by close(), which would otherwise wait for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openWindow<ProteinInfoDialog>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Commands, InfoCommand,
                         testing::Values("Menu_info", "Context_info", "button_info"));

class GroupCommand : public MainWindowDialogs, public testing::WithParamInterface<const char*> {};

TEST_P(GroupCommand, MakesAGroupOfTheSelectionUnderTheEnteredName)
{
    QListView* list = window->getProteinList();
    // Select adds to the selection where selectRow() would replace it. Rows 0 and 2 leave a gap,
    // so a group made from a continuous range would fail the size check.
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select);
    list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::Select);
    const QList<ProteinPtr> selected = window->selectedProteins();
    window->action(GetParam())->trigger();
    auto* dialog = openWindow<CreateGroupDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->proteins().size(), 2);
    QTest::keyClicks(dialog->tf_groupname(), QStringLiteral("picked"));
    QTest::mouseClick(dialog->Button_OK(), Qt::LeftButton);

    ProteinGroupElementPtr made;
    // Searched by name because the position of the new group among any existing ones is not
    // assumed.
    for (int i = 0; i < window->getGroups().size(); ++i)
        if (window->getGroups().get(i)->getGroupName() == "picked")
            made = window->getGroups().get(i);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->size(), 2);
    // The group must keep the order in which the window reported the selection.
    EXPECT_EQ(made->get(0), selected[0]);
    EXPECT_EQ(made->get(1), selected[1]);
}

INSTANTIATE_TEST_SUITE_P(Commands, GroupCommand,
                         testing::Values("Menu_group", "Context_group", "button_group"));

TEST_F(MainWindowDialogs, GelSettingsRefuseAGelTooLargeForMemory)
{
    const QSize before = window->gelPanel()->size();
    QWidget* seen = triggerModal("Menu_Settings_Gel", [](QWidget* w) {
        auto* d = qobject_cast<Settings_Dialog*>(w);
        ASSERT_NE(d, nullptr);
        d->gel_x()->setText(QStringLiteral("80000"));
        d->gel_y()->setText(QStringLiteral("80000"));
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == "OK")
                b->click();
        EXPECT_TRUE(d->isVisible()); // still open for a better size
    });
    ASSERT_NE(seen, nullptr);
    ASSERT_EQ(prompter.count("message"), 1);
    EXPECT_EQ(prompter.calls.last().text,
              "Gel size: the width must be 1 to 10000 pixels, not 80000 pixels !");
    EXPECT_EQ(window->gelPanel()->size(), before);
}

// ---- the Membrane and Signal tabs act on the proteins the main window holds when they act

struct MarkingCase {
    const char* id;
    const char* action;
    const char* groupButton;
};

void PrintTo(const MarkingCase& c, std::ostream* os)
{
    *os << c.id;
}

class MarkingTabCommand : public MainWindowDialogs,
                          public testing::WithParamInterface<MarkingCase> {
protected:
    // Proteins that both tabs mark: three membrane helices and a likely signal peptide.
    static QList<ProteinPtr> markable(const QString& prefix)
    {
        QList<ProteinPtr> out;
        for (int i = 0; i < 2; ++i) {
            ProteinPtr p = test::protein(prefix + QString::number(i), 6.0f + i, 40000.0f);
            p->setAAsequence(QStringLiteral("mkkllpaaaglllaaqpamadeklrrgsstv"));
            p->setCleavagePosition(20, 0.9f);
            p->setTMhelices(3);
            p->recalculate();
            out << p;
        }
        return out;
    }
    void importList(const QList<ProteinPtr>& proteins)
    {
        ListSource source;
        source.list = proteins;
        window->fireImport(source);
    }
    // Runs the tab's command; the kept dialog comes up on that tab.
    ProteinSettingDialog* openTab()
    {
        window->action(QString::fromLatin1(GetParam().action))->trigger();
        return openWindow<ProteinSettingDialog>();
    }
    static QStringList names(const QList<ProteinPtr>& proteins)
    {
        QStringList out;
        for (const ProteinPtr& p : proteins)
            out << p->getShortName();
        return out;
    }
    static QPushButton* button(QWidget* in, const QString& text)
    {
        for (QPushButton* b : in->findChildren<QPushButton*>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
};

TEST_P(MarkingTabCommand, ActsOnProteinsImportedAfterTheDialogWasMade)
{
    ProteinSettingDialog* dialog = openTab();
    ASSERT_NE(dialog, nullptr);
    dialog->hide();
    const QList<ProteinPtr> late = markable(QStringLiteral("late"));
    importList(late);

    ASSERT_EQ(openTab(), dialog);
    auto* tab = qobject_cast<MarkingTab*>(dialog->tabs()->currentWidget());
    ASSERT_NE(tab, nullptr);
    tab->hideBox()->setChecked(true);
    QPushButton* apply = button(dialog, QStringLiteral("Apply"));
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(names(tab->getMarkedProteins()), names(late));
    for (const ProteinPtr& p : late) {
        EXPECT_FALSE(p->isVisible()) << p->getShortName().toStdString();
        EXPECT_FALSE(window->getVisibleProteins().proteins().contains(p));
    }
    EXPECT_EQ(window->getVisibleProteins().size(), 3);
    dialog->close();
}

TEST_P(MarkingTabCommand, GroupAfterANewProjectHoldsOnlyItsProteins)
{
    importList(markable(QStringLiteral("early")));
    ProteinSettingDialog* dialog = openTab();
    ASSERT_NE(dialog, nullptr);
    dialog->hide();
    prompter.answers.push_back(QMessageBox::Yes);
    window->action(QStringLiteral("button_new"))->trigger();
    ASSERT_EQ(window->getAllProteins().size(), 0);
    const QList<ProteinPtr> late = markable(QStringLiteral("late"));
    importList(late);

    ASSERT_EQ(openTab(), dialog);
    prompter.inputs.push_back(QStringLiteral("marked"));
    QPushButton* group = button(dialog, QString::fromLatin1(GetParam().groupButton));
    ASSERT_NE(group, nullptr);
    QTest::mouseClick(group, Qt::LeftButton);
    ProteinGroupElementPtr made;
    for (const ProteinGroupElementPtr& g : window->getGroups().groups())
        if (g->getGroupName() == "marked")
            made = g;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(names(made->proteins()), names(late));
    EXPECT_EQ(window->getAllProteins().proteins(), late)
        << names(window->getAllProteins().proteins()).join(u' ').toStdString();
    dialog->close();
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, MarkingTabCommand,
    testing::Values(MarkingCase{"membrane", "Menu_Tools_Membrane", "New Group"},
                    MarkingCase{"signal", "Menu_Tools_Signal", "Create Group"}),
    [](const testing::TestParamInfo<MarkingCase>& i) { return std::string(i.param.id); });

// ---- the roads through the windows

TEST_F(MainWindowDialogs, DoubleClickedProteinIsEditedAndRecalculatedInItsInformationWindow)
{
    QListView* list = window->getProteinList();
    // visualRect() gives viewport coordinates, which is why the mouse events go to the viewport
    // and not to the list itself.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row.center());
    auto* info = openWindow<ProteinInfoDialog>();
    ASSERT_NE(info, nullptr);
    const ProteinPtr p = info->getProtein();
    EXPECT_EQ(p, window->selectedProteins().first());

    auto* pI = info->findChild<QLineEdit*>(QStringLiteral("pinfo_iep"));
    auto* mass = info->findChild<QLineEdit*>(QStringLiteral("pinfo_mass"));
    // The texts are copied before the sequence is replaced, to have something to compare the
    // recalculated values with.
    const QString pIBefore = pI->text(), massBefore = mass->text();
    auto* sequence = info->findChild<QTextEdit*>(QStringLiteral("sequence"));
    sequence->setPlainText(QStringLiteral("kkkkkkkkkkrrrrrrrrrrhhhhh"));
    prompter.answers = {QMessageBox::No}; // recalculate, but keep the stored sequence
    QPushButton* recalculate = nullptr;
    // The button is found by its label, so changing that text makes the assertion below fail.
    for (QPushButton* b : info->findChildren<QPushButton*>())
        if (b->text() == "Recalculate pI/MW")
            recalculate = b;
    ASSERT_NE(recalculate, nullptr);
    QTest::mouseClick(recalculate, Qt::LeftButton);
    EXPECT_NE(pI->text(), pIBefore);
    EXPECT_NE(mass->text(), massBefore);
    EXPECT_GT(pI->text().toDouble(), 10.0); // a run of lysines and arginines is basic
    info->close();
}

TEST_F(MainWindowDialogs, AminoAcidTableChangeRecalculatesEveryProteinOnce)
{
    window->action(QStringLiteral("Menu_Tools_Signal"))->trigger();
    auto* dialog = openWindow<ProteinSettingDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->tabs()->setCurrentWidget(dialog->aminoAcidTab());
    QTableWidget* table = dialog->aminoAcidTab()->table();
    table->item(0, 1)->setText(QStringLiteral("100.5")); // the mass of alanine
    QPushButton* apply = nullptr;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "Apply")
            apply = b;
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(apply, Qt::LeftButton);
    // Recalculation goes on after the click returns. The macro processes events while it waits,
    // for up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!IEPMWCalculator::isRecalculating(), 10000);
    // Lets events still queued at the end of the recalculation be handled before the proteins are
    // read.
    QCoreApplication::processEvents();
    // calcMass() uses the table now in effect, so a protein still holding its mass from the old
    // table would differ. Both values come from the same calculation, so exact equality is
    // expected.
    for (const ProteinPtr& p : window->getAllProteins())
        EXPECT_EQ(p->getMass(), IEPMWCalculator::calcMass(p->getAAsequence()));
    // Several recalculations for a single change could leave more than one progress dialog under
    // the window.
    EXPECT_LE(window->findChildren<QProgressDialog*>().size(), 1);
    EXPECT_TRUE(prompter.calls.isEmpty());
    dialog->close();
}

struct ExportCase {
    int typeIndex;
    // The ending the export adds to the path, while format is the name Qt's image reader reports;
    // for JPEG they differ, ".jpg" against "jpeg".
    const char* ending;
    const char* format;
};
class GelExport : public MainWindowDialogs, public testing::WithParamInterface<ExportCase> {};

TEST_P(GelExport, WritesTheGelImageAtTheChosenSize)
{
    const ExportCase& c = GetParam();
    const QString base = dir.filePath(QStringLiteral("gel"));
    triggerModal(QStringLiteral("Menu_Export"), [&](QWidget* w) {
        auto* d = qobject_cast<Export_Dialog*>(w);
        // Inside a lambda a fatal assertion leaves only the lambda. The test goes on, and the
        // checks on the written file then fail as well.
        ASSERT_NE(d, nullptr);
        d->image_type()->setCurrentIndex(c.typeIndex);
        d->gel_x()->setText(QStringLiteral("420"));
        d->gel_y()->setText(QStringLiteral("300"));
        // The path has no ending; the export has to add the one of the chosen type, and the reader
        // below looks for exactly that file.
        d->path()->setText(base);
        d->Export_Button_actionPerformed();
    });
    QImageReader reader(base + QString::fromLatin1(c.ending));
    // format() is empty when the file is missing or unreadable, so this also shows that something
    // was written.
    EXPECT_EQ(reader.format(), QByteArray(c.format));
    EXPECT_EQ(reader.read().size(), QSize(420, 300));
    EXPECT_TRUE(prompter.calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Types, GelExport,
                         testing::Values(ExportCase{0, ".png", "png"},
                                         ExportCase{1, ".jpg", "jpeg"}));

namespace {

bool dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 100;
}

// The share of the pixels along a column (or a row) of the image that are dark.
double darkColumn(const QImage& image, int x)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += dark(image, x, y);
    return double(n) / image.height();
}

double darkRow(const QImage& image, int y)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += dark(image, x, y);
    return double(n) / image.width();
}

} // namespace

struct LayoutCase {
    const char* id;
    QSize size; // empty: the size the dialog offers
};
class GelExportLayout : public MainWindowDialogs, public testing::WithParamInterface<LayoutCase> {};

TEST_P(GelExportLayout, LaysTheWholeGelWithItsAxesOutAtTheRequestedSize)
{
    window->resize(1280, 1024);
    QCoreApplication::processEvents();
    const QSize shownPanel = window->findChild<GelPanel*>()->size();
    const QString base = dir.filePath(QStringLiteral("gel"));
    QSize requested = GetParam().size;
    triggerModal(QStringLiteral("Menu_Export"), [&](QWidget* w) {
        auto* d = qobject_cast<Export_Dialog*>(w);
        ASSERT_NE(d, nullptr);
        if (requested.isEmpty())
            requested = QSize(d->gel_x()->text().toInt(), d->gel_y()->text().toInt());
        d->gel_x()->setText(QString::number(requested.width()));
        d->gel_y()->setText(QString::number(requested.height()));
        d->path()->setText(base + QStringLiteral(".png")); // typed with its ending
        d->Export_Button_actionPerformed();
    });
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".png.png")));
    const QImage image(base + QStringLiteral(".png"));
    ASSERT_EQ(image.size(), requested);
    const int w = image.width();
    const int h = image.height();
    // the gel's frame runs along the right and the bottom inside the panel's 10-pixel margin
    EXPECT_GT(darkColumn(image, w - 11), 0.6) << "no right frame";
    int bottom = h - 1;
    while (bottom > 0 && darkRow(image, bottom) < 0.6)
        --bottom;
    EXPECT_GE(bottom, h - 16) << "no bottom frame near the bottom";
    // nothing beyond the frame but the panel's margin: no white
    for (const QPoint corner : {QPoint(w - 3, h - 3), QPoint(w - 3, 2), QPoint(2, h - 3)})
        EXPECT_NE(image.pixel(corner), qRgb(255, 255, 255)) << corner.x() << "," << corner.y();
    // the main window still shows the panel at its own size
    EXPECT_EQ(window->findChild<GelPanel*>()->size(), shownPanel);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GelExportLayout,
                         testing::Values(LayoutCase{"Offered", QSize()},
                                         LayoutCase{"Larger", QSize(1600, 1200)},
                                         LayoutCase{"Smaller", QSize(500, 400)}),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.id);
                         });

TEST_F(MainWindowDialogs, ChosenLookIsRestoredAtTheNextStart)
{
    // The look belongs to the whole process, so it is remembered here and put back at the end of
    // the test.
    const QString before = currentLookAndFeel();
    QString chosen;
    triggerModal(QStringLiteral("Menu_lookandfeel"), [&chosen, before](QWidget* w) {
        auto* d = qobject_cast<LookAndFeelDialog*>(w);
        ASSERT_NE(d, nullptr);
        // a look other than the one in effect
        for (int i = 0; i < d->Selector()->count(); ++i)
            if (d->custom()[std::size_t(i)].id != before) {
                // The selector lists the looks in the order of custom(), so one index serves both.
                d->Selector()->setCurrentIndex(i);
                chosen = d->custom()[std::size_t(i)].id;
                break;
            }
        d->OK_Button_actionPerformed();
    });
    // Stays empty if the dialog did not open or offers no second look; the rest of the test would
    // then prove nothing.
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(currentLookAndFeel(), chosen);

    // Confirms the question asked on quitting. The empty terminator set in makeWindow() lets the
    // test carry on afterwards.
    prompter.answers = {QMessageBox::Yes};
    window->action(QStringLiteral("Menu_Quit"))->trigger(); // writes the settings file
    window.reset();
    // Goes back to the first look, so that finding the chosen one below can only come from the new
    // window's start.
    installLookAndFeel(before);
    ASSERT_EQ(currentLookAndFeel(), before);

    // The working directory is still the same scratch directory, so the second window finds what
    // the first one wrote there.
    window = makeWindow();
    EXPECT_EQ(currentLookAndFeel(), chosen);
    // TearDown does not reset the look, so later tests rely on this line.
    installLookAndFeel(before);
}

} // namespace
