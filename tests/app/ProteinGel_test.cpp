#include "app/ProteinGel.h"

#include "app/StartWindow.h"
#include "app/Version.h"
#include "gel/gelSettings.h"
#include "gui/BrowserControl.h"
#include "gui/CombiListSorter.h"
#include "gui/FakePrompter.h"
#include "gui/GelPanelEvents.h"
#include "gui/PrintableGelPanel.h"
#include "gui/ProteinFixtures.h"
#include "gui/extJList.h"
#include "gui/gel.h"
#include "gui/scale.h"
#include "gui/simpleBrowser.h"
#include "io/ProteinGelSettings.h"
#include "io/ProteinImport.h"
#include "model/ProteinGelListener.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

// Hands a ready-made list to fireImport in place of a file reader. getList() leaves the list
// untouched, so one source can be imported several times.
struct ListSource final : ProteinImport {
    QList<ProteinPtr> list;
    QList<ProteinPtr> getList() const override { return list; }
};

// Collects the operation codes in the order they arrive, so a test can check which import path ran
// and how often.
struct Codes final : ProteinGelListener {
    QStringList seen;
    void operationFinished(const QString& code) override { seen << code; }
};

// The main window in a scratch working directory, with scripted prompts and no real exit.
struct MainWindow : testing::Test {
    // Declared first and so destroyed last, after everything that may still use files in it.
    QTemporaryDir dir;
    // Read while the fixture is being constructed, which is before SetUp changes the directory.
    QString oldDir = QDir::currentPath();
    test::FakePrompter prompter;
    // A pointer rather than a plain member, so that SetUp can build the window after the directory
    // change and TearDown can destroy it before changing back.
    std::unique_ptr<ProteinGel> window;
    Codes codes;
    // -1 means that the terminator has not run; a normal end stores 0.
    int exitStatus = -1;

    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test goes on to write its files into the
        // real working directory.
        ASSERT_TRUE(dir.isValid());
        // Has to come before the window is built, because a new window takes its settings from
        // mox.conf in the working directory.
        QDir::setCurrent(dir.path());
        window = std::make_unique<ProteinGel>();
        // Stores the status instead of ending the process, so exit() comes back to the test, which
        // can then look at exitStatus.
        window->setTerminator([this](int s) { exitStatus = s; });
        window->setListener(&codes);
        window->resize(800, 600);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so codes would go before window. Resetting here
        // ends the window while its listener still exists and the scratch directory is still
        // current.
        window.reset();
        // Steps out of the scratch directory before QTemporaryDir deletes it.
        QDir::setCurrent(oldDir);
    }

    // helices and cleavage probability per protein
    QList<ProteinPtr> predicted(const QList<std::pair<float, int>>& values)
    {
        QList<ProteinPtr> out;
        int i = 0;
        for (auto [probability, helices] : values) {
            // The name uses the old value of i, while the pI and mass below use the raised one:
            // the first protein is p0 with pI 6.0 and mass 20000, the second p1 with 7.0 and
            // 40000.
            const int n = i++;
            ProteinPtr p = test::protein(QStringLiteral("p%1").arg(n), 5.0f + i, 20000.0f * i);
            // A probability of 0 goes with cleavage position 0; any positive one gets the fixed
            // position 20.
            p->setCleavagePosition(probability > 0 ? 20 : 0, probability);
            p->setTMhelices(qint16(helices));
            out.append(p);
        }
        return out;
    }
    // The source lives just for this call. That is enough because the import is complete when
    // fireImport returns, and tests read the lists on the next line.
    void import(const QList<ProteinPtr>& proteins)
    {
        ListSource source;
        source.list = proteins;
        window->fireImport(source);
    }
    // Returns the first match or null, so callers assert the result before using it when the group
    // may be missing. A second group of the same name would go unnoticed here.
    ProteinGroupElementPtr groupNamed(const QString& name)
    {
        for (const ProteinGroupElementPtr& g : window->getGroups().groups())
            if (g->getGroupName() == name)
                return g;
        return nullptr;
    }
    // Rows are those of the sorted view, not positions in the imported list. The selection is
    // changed through the model, without mouse events, so whatever happens on a click does not
    // happen here.
    void selectRows(std::initializer_list<int> rows)
    {
        QListView* list = window->getProteinList();
        // clear() drops the current index too, which clearSelection() would keep.
        list->selectionModel()->clear();
        for (int r : rows)
            list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select);
    }
};

} // namespace

// The thresholds are tested at their edges. Of p0 to p3, p1 (0.6) and p3 (0.9) belong to the
// secretome, p2 (2 helices) and p3 (3 helices) to the membrane group, so p3 is in both.
TEST_F(MainWindow, ImportFillsListsAndAutomaticGroupsOnce)
{
    // probability 0.5 is not enough for the secretome, one helix not for the membrane group
    const QList<ProteinPtr> proteins = predicted({{0.5f, 0}, {0.6f, 1}, {0.0f, 2}, {0.9f, 3}});
    import(proteins);
    import(proteins);
    // The same four pointers came in twice, and a repeated protein must not be listed again: 4,
    // not 8.
    EXPECT_EQ(window->getAllProteins().size(), 4);
    EXPECT_EQ(window->getVisibleProteins().size(), 4);
    EXPECT_EQ(window->sortedProteins()->rowCount(), 4);
    ASSERT_TRUE(groupNamed("secretome"));
    ASSERT_TRUE(groupNamed("membrane sub proteome"));
    // List equality also checks the order and that the second import added no duplicates to the
    // group.
    EXPECT_EQ(groupNamed("secretome")->proteins(), (QList<ProteinPtr>{proteins[1], proteins[3]}));
    EXPECT_EQ(groupNamed("membrane sub proteome")->proteins(),
              (QList<ProteinPtr>{proteins[2], proteins[3]}));
    // The second import reports itself as well, although it brought nothing new.
    EXPECT_EQ(codes.seen, (QStringList{"STDPROTEINIMPORT", "STDPROTEINIMPORT"}));
    // Index 0 is the built-in group. It is there without any import, which is why an otherwise
    // empty window has a group count of 1.
    EXPECT_EQ(window->getGroups().get(0)->getGroupName(), "all proteins");
}

// The user's group exists before the import, which must fill it by name instead of adding a second
// group called the same.
TEST_F(MainWindow, ExistingUserGroupReceivesTheSecretedProteins)
{
    window->newGroup(QStringLiteral("secretome"), {});
    import(predicted({{ 0.9f, 0 }}));
    // Counted by hand because groupNamed stops at the first match and could not show a duplicate.
    int named = 0;
    for (const ProteinGroupElementPtr& g : window->getGroups().groups())
        named += g->getGroupName() == "secretome" ? 1 : 0;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(groupNamed("secretome")->size(), 1);
}

TEST_F(MainWindow, GroupImportAsksForANameAndCancelMakesNone)
{
    ListSource source;
    source.list = predicted({{0.0f, 0}});
    // An empty optional stands for a cancelled input box.
    prompter.inputs.push_back(std::nullopt);
    // A null name makes the window ask for one; the non-empty name passed further down is used
    // without a question.
    window->fireImport(source, QString());
    EXPECT_EQ(prompter.calls.last().text, "Please enter a group name:");
    // Still just the built-in group, so the cancelled question created nothing.
    EXPECT_EQ(window->getGroups().size(), 1);
    prompter.inputs.push_back(QString("picked"));
    window->fireImport(source, QString());
    ASSERT_TRUE(groupNamed("picked"));
    // The cancelled import and this one carried the same protein, which counts once.
    EXPECT_EQ(window->getAllProteins().size(), 1);
    window->fireImport(source, QStringLiteral("named"));
    EXPECT_TRUE(groupNamed("named"));
    // All three calls report the code, the cancelled one included.
    EXPECT_EQ(codes.seen.count("GROUPPROTEINIMPORT"), 3);
}

// Locks nest. The count goes 1, 2, 1 with the wait cursor still shown, then 0, which brings back
// the arrow.
TEST_F(MainWindow, BusyCountKeepsTheWaitCursorUntilTheLastJobEnds)
{
    window->lockGUI(true);
    window->lockGUI(true);
    window->lockGUI(false);
    EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor);
    window->lockGUI(false);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    // One release too many must stop at 0. At -1 the next lock would merely reach 0, and a running
    // job would show no wait cursor.
    window->lockGUI(false);
    EXPECT_EQ(window->lockCount(), 0);
}

TEST_F(MainWindow, InformationPanelShowsMassInKDaAndMaturePIInRed)
{
    ProteinPtr p = test::protein("cleaved", 6.0f, 12345.678f);
    p->setOrganism("Escherichia coli");
    window->setProteinInfo(p, false);
    // The mass is stored in Da: 12345.678 / 1000 = 12.345678, shown with two decimals as 12.35.
    EXPECT_EQ(window->infoField("MW")->text(), "12.35");
    EXPECT_EQ(window->infoField("pI")->text(), "6.00");
    EXPECT_EQ(window->infoField("pI")->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(window->infoField("organism")->text(), "Escherichia coli");
    // A null protein is allowed and empties the fields.
    window->setProteinInfo(nullptr, false);
    EXPECT_TRUE(window->infoField("name")->text().isEmpty());
}

TEST_F(MainWindow, QuitWhileBusyWarnsFirstAndNoKeepsRunning)
{
    window->lockGUI(true);
    prompter.answers = {QMessageBox::No};
    window->exit();
    // One question and no more: a No to the busy warning stops before the quit question is
    // reached.
    EXPECT_EQ(prompter.count("ask"), 1);
    EXPECT_EQ(prompter.calls[0].title, "Attention");
    EXPECT_EQ(exitStatus, -1);
    // closing the warning is not a No; the quit question still needs a Yes
    prompter.answers = {QMessageBox::NoButton, QMessageBox::NoButton};
    // The first NoButton dismisses the warning and lets the command go on; the second dismisses
    // the quit question, which counts as a refusal.
    window->exit();
    EXPECT_EQ(prompter.calls.last().text, "Do you really want to quit ?");
    EXPECT_EQ(exitStatus, -1);
}

TEST_F(MainWindow, QuitWritesTheSettingsAndEnds)
{
    prompter.answers = {QMessageBox::Yes};
    // Goes through the close event rather than exit(), and must end in the same question and the
    // same terminator.
    window->close(); // the close box asks too
    ASSERT_EQ(exitStatus, 0);
    // The path is the scratch directory because the settings are written to the working directory.
    const auto settings = ProteinGelSettings::readXML(dir.filePath("mox.conf"));
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->getRcin().value_or("unset"), "");
    ASSERT_TRUE(settings->getGelsetting().has_value());
}

TEST_F(MainWindow, WebServiceAddressIsKeptInTheSettings)
{
    window->setServiceAddress(QStringLiteral("https://proteomes.example.org/svc"));
    prompter.answers = {QMessageBox::Yes};
    window->exit();
    ASSERT_EQ(exitStatus, 0);
    const auto settings = ProteinGelSettings::readXML(dir.filePath("mox.conf"));
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->getService().value_or("unset"), "https://proteomes.example.org/svc");
    // A second window built in the same directory reads the file the first one wrote, which checks
    // the whole way from setter to file and back.
    ProteinGel next;
    EXPECT_EQ(next.getServiceAddress(), "https://proteomes.example.org/svc");
}

TEST_F(MainWindow, WindowMenuListsRegisteredWindowsUntilTheyClose)
{
    EXPECT_FALSE(window->windowMenu()->isEnabled());
    // With WA_DeleteOnClose the widget deletes itself when closed, so the test holds a plain
    // pointer and must not use it after close().
    auto* frame = new QWidget;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle("Groups & more");
    window->addDialog(frame);
    ASSERT_EQ(window->windowMenu()->actions().size(), 1);
    // A single ampersand in an action's text marks a mnemonic, so the one in the title has to be
    // doubled to be shown as a character.
    EXPECT_EQ(window->windowMenu()->actions()[0]->text(), "Groups && more");
    EXPECT_TRUE(window->windowMenu()->isEnabled());
    frame->close();
    // Deletion on close is deferred to the event loop, so the entry goes a little later; the macro
    // runs the loop while it waits.
    QTRY_COMPARE(window->windowMenu()->actions().size(), 0);
    EXPECT_FALSE(window->windowMenu()->isEnabled());
}

// One expected menu or toolbar action, looked up by its name.
struct MenuEntry {
    const char* name;
    const char* text;
    // An empty sequence, written {}, states that the action has no shortcut.
    QKeySequence shortcut;
    bool enabled;
    // Null means that the tool tip is not checked.
    const char* toolTip;
};
// Joins the fixture to the table, so each entry is tested on a window of its own.
class MainWindowMenus : public MainWindow, public testing::WithParamInterface<MenuEntry> {};

TEST_P(MainWindowMenus, EntryHasItsTextShortcutAndState)
{
    const MenuEntry& e = GetParam();
    QAction* a = window->action(e.name);
    // Fatal, since an unknown name gives null and the checks below dereference it.
    ASSERT_NE(a, nullptr) << e.name;
    EXPECT_EQ(a->text(), e.text);
    EXPECT_EQ(a->shortcut(), e.shortcut);
    EXPECT_EQ(a->isEnabled(), e.enabled) << e.name;
    // QAction returns a tip derived from its text when none was set, so entries without a tip of
    // their own are left out instead of being compared with an empty string.
    if (e.toolTip) {
        EXPECT_EQ(a->toolTip(), e.toolTip);
    }
    // Fails for a missing icon on toolbar entries alone, which are recognised by the "button"
    // prefix; menu entries may go without.
    EXPECT_FALSE(a->icon().isNull() && QString(e.name).startsWith("button")) << e.name;
}

// Texts are compared character by character, so trailing spaces count, and "&&" is the escaped
// form of one visible ampersand.
INSTANTIATE_TEST_SUITE_P(
    Commands, MainWindowMenus,
    testing::Values(
        MenuEntry{"Menu_Load", "Load", QKeySequence(Qt::ALT | Qt::Key_L), true, nullptr},
        MenuEntry{"Menu_Save", "Save", QKeySequence(Qt::ALT | Qt::Key_S), true, nullptr},
        MenuEntry{"Menu_Import_PXML", "OperonixXML", {}, true, nullptr},
        MenuEntry{"Menu_Export", "Export", QKeySequence(Qt::ALT | Qt::Key_E), true, nullptr},
        MenuEntry{"Menu_Print", "Print", {}, true, "Print created virtual 2D gel"},
        MenuEntry{"Menu_remove", "Remove", QKeySequence(Qt::ALT | Qt::Key_R), true,
                  "remove the selected proteins from the list"},
        MenuEntry{"Menu_group", "Group", QKeySequence(Qt::ALT | Qt::Key_G), true,
                  "group the selected proteins"},
        MenuEntry{"Menu_info", "Info", QKeySequence(Qt::ALT | Qt::Key_I), true,
                  "open the info window for the selected protein"},
        MenuEntry{"Menu_Format", "Set pH/MW", {}, true, nullptr},
        MenuEntry{"Menu_lookandfeel", "Set Look&&Feel", {}, true, nullptr},
        MenuEntry{"jMenuItem1", "Matching Exp. and Virt. gel", {}, true, nullptr},
        MenuEntry{"menu_tour", "Spotrix-Tour", {}, true, "start the guided Spotrix-tour"},
        MenuEntry{"button_save", "", {}, true, "Save current data "},
        MenuEntry{"button_network", "", {}, true, "Import Protein data from Operonix database"},
        MenuEntry{"button_zoom", "", {}, true, "Zoom in by dragging the cursor "},
        MenuEntry{"button_remove", "", {}, true, "Delete selected protein(s)"}));

TEST_F(MainWindow, ToolTogglesAreExclusiveAndSetTheGelMode)
{
    // Pairs each toggle with the number the gel's event handler must report. The default pointer
    // comes last, so the loop ends where the window started.
    const std::pair<const char*, int> modes[] = {
        {"button_move", 5},    {"button_zoom", 1},   {"button_zoomin", 3},
        {"button_zoomout", 4}, {"button_select", 2}, {"button_defaultPointer", 0}};
    EXPECT_TRUE(window->action("button_defaultPointer")->isChecked());
    for (auto [name, mode] : modes) {
        window->action(name)->trigger();
        EXPECT_EQ(window->gelEvents()->getMDMode(), mode) << name;
        EXPECT_TRUE(window->action(name)->isChecked());
    }
    // button_select was switched on just before the last entry, so finding it off shows that the
    // next toggle released it.
    EXPECT_FALSE(window->action("button_select")->isChecked());
}

TEST_F(MainWindow, SliderSetsLabelAndCorrection)
{
    // The slider works in percent and the gel in a factor: 250 gives a correction of 2.5.
    window->timeSlider()->setValue(250);
    EXPECT_EQ(window->timeLabel()->text(), "Running time: 250 %");
    EXPECT_FLOAT_EQ(window->gelPanel()->getGel()->correction, 2.5f);
    // Setting the position from code has to update the label just as moving the slider does.
    window->setSlider(100);
    EXPECT_EQ(window->timeLabel()->text(), "Running time: 100 %");
}

TEST_F(MainWindow, WholeRangeShowsTheFullGel)
{
    // Narrows the range first so that the button has something to undo. The order is low pH, high
    // pH, high mass, low mass.
    window->gelPanel()->setPhMW(5.0f, 6.0f, 90000.0f, 10000.0f);
    window->action("button_all")->trigger();
    const gelSettings s = window->gelPanel()->getSettings();
    EXPECT_FLOAT_EQ(s.getPh1(), 3.0f);
    EXPECT_FLOAT_EQ(s.getPh2(), 14.0f);
    // the masses come back through the gel's logarithmic scale
    EXPECT_NEAR(s.getMW1(), 300000.0f, 0.5f);
    // The tolerances follow the size of the values: 0.5 in 300000 and 0.01 in 2000 are both a few
    // millionths.
    EXPECT_NEAR(s.getMW2(), 2000.0f, 0.01f);
}

// Rows of the view and positions in the imported list differ on purpose, so a command that used
// the row as an index into the import order would hit the wrong protein.
TEST_F(MainWindow, CommandsActOnTheProteinsShownInTheSelectedRows)
{
    // list order c, a, b; the sorted view shows a, b, c
    const QList<ProteinPtr> proteins = test::proteins({"c", "a", "b"});
    import(proteins);
    selectRows({0, 2}); // a and c
    // Rows 0 and 2 show a and c, which are proteins[1] and proteins[0]; b at proteins[2] must stay
    // without a colour.
    window->Color_Choose_actionPerformed("RED");
    EXPECT_EQ(proteins[1]->color, argb(255, 0, 0));
    EXPECT_EQ(proteins[0]->color, argb(255, 0, 0));
    EXPECT_FALSE(proteins[2]->color.has_value());
    // a cancelled chooser leaves the colours alone
    window->Color_Choose_actionPerformed("Other");
    EXPECT_EQ(prompter.calls.last().title, "Select Color");
    EXPECT_EQ(proteins[1]->color, argb(255, 0, 0));

    selectRows({1}); // b
    window->Menu_showname_actionPerformed(true);
    EXPECT_TRUE(proteins[2]->isPaintText());
    // The selection made for the name command still stands, so this removes b and leaves two
    // proteins.
    window->Menu_remove_actionPerformed();
    EXPECT_EQ(window->getAllProteins().size(), 2);
    EXPECT_FALSE(window->getAllProteins().contains(proteins[2]));
    EXPECT_EQ(window->getVisibleProteins().size(), 2);
}

TEST_F(MainWindow, RemoveTakesTheProteinsOutOfTheListTheGelAndEveryGroup)
{
    // p1 and p3 are secreted, p2 and p3 membrane proteins; "mine" is the user's own group
    const QList<ProteinPtr> proteins = predicted({{0.0f, 0}, {0.9f, 0}, {0.0f, 3}, {0.9f, 3}});
    import(proteins);
    window->newGroup(QStringLiteral("mine"), {proteins[1], proteins[3]});
    // The list has to be laid out before visualRect gives usable positions for the clicks.
    window->show();
    QListView* list = window->getProteinList();
    // p3 sits in row 3 of the sorted list: click it to fill the information panel
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(3, 0)).center());
    ASSERT_EQ(window->infoField("short-name")->text(), "p3");
    // Control adds row 1 to the selection, so p1 and p3 are now both selected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualRect(list->model()->index(1, 0)).center());
    window->action("button_remove")->trigger();
    // A removed protein has to leave every place that holds a pointer to it: the full list, the
    // plotted list, the gel's marks and each group, whether automatic or made by the user.
    for (const ProteinPtr& gone : {proteins[1], proteins[3]}) {
        EXPECT_FALSE(window->getAllProteins().contains(gone));
        EXPECT_FALSE(window->getVisibleProteins().contains(gone));
        // The clicks above had marked proteins on the gel, so the marks need clearing along with
        // the lists.
        EXPECT_FALSE(window->gelPanel()->getGel()->getMarkedProteins().contains(gone));
        for (const ProteinGroupElementPtr& g : window->getGroups().groups())
            EXPECT_FALSE(g->contains(gone)) << g->getGroupName().toStdString();
    }
    EXPECT_EQ(window->sortedProteins()->rowCount(), 2);
    // The panel was showing p3 and must not go on describing a protein that is gone.
    EXPECT_TRUE(window->infoField("short-name")->text().isEmpty());

    // what the user still sees is what a saved project brings back
    testing::internal::CaptureStderr();
    prompter.files = {dir.filePath("kept.mox")};
    window->action("Menu_Save")->trigger();
    // Saving runs in the background. The file can exist before the job has ended, so the lock
    // count must be back at 0 too.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("kept.mox")) && window->lockCount() == 0,
                             10000);
    // The progress dialog may outlive the job by a few events. Waiting for it keeps anything
    // printed while it is torn down inside the captured output.
    QTRY_VERIFY(window->findChildren<QProgressDialog*>().isEmpty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    prompter.answers = {QMessageBox::Yes};
    prompter.files = {dir.filePath("kept.mox")};
    window->action("Menu_Load")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(window->getAllProteins().size(), 2, 10000);
    EXPECT_EQ(window->getVisibleProteins().size(), 2);
}

TEST_F(MainWindow, InformationPanelIsClearedByNewAndLoad)
{
    import(test::proteins({"a"}));
    // No click is sent, so the panel is filled by the change of selection itself.
    selectRows({0});
    ASSERT_EQ(window->infoField("short-name")->text(), "a");
    prompter.answers = {QMessageBox::Yes};
    window->action("button_new")->trigger();
    EXPECT_TRUE(window->infoField("short-name")->text().isEmpty());
    EXPECT_TRUE(window->infoField("name")->text().isEmpty());

    import(test::proteins({"b"}));
    selectRows({0});
    ASSERT_EQ(window->infoField("short-name")->text(), "b");
    prompter.answers = {QMessageBox::Yes}; // then the chooser is cancelled
    window->action("Menu_Load")->trigger();
    // The chooser was cancelled and nothing was loaded, yet the panel is already empty: the Yes
    // alone clears it.
    EXPECT_TRUE(window->infoField("short-name")->text().isEmpty());
}

TEST_F(MainWindow, ViewMenuChangesTheShownField)
{
    import(test::proteins({"b", "a"}));
    // The view is sorted by the field it shows, so row 0 holds the lowest accession, that of a,
    // although b was imported first.
    window->action("jMenuItem5")->trigger(); // accession
    EXPECT_EQ(window->sortedProteins()
                  ->data(window->sortedProteins()->index(0), Qt::DisplayRole)
                  .toString(),
              "ACC_a");
}

TEST_F(MainWindow, NewAndLoadAskBeforeDroppingData)
{
    import(test::proteins({"a"}));
    // Dismissing the question without a button counts as a refusal.
    prompter.answers = {QMessageBox::NoButton};
    window->Menu_Load_actionPerformed();
    EXPECT_EQ(prompter.calls.last().text, "Loose all data ?");
    // The question comes before the chooser, so a refusal must not open one.
    EXPECT_EQ(prompter.count("open"), 0);
    EXPECT_EQ(window->getAllProteins().size(), 1);
    prompter.answers = {QMessageBox::Yes};
    window->button_new_actionPerformed();
    EXPECT_TRUE(window->getAllProteins().isEmpty());
    // New removes the proteins but leaves the built-in group in place.
    EXPECT_EQ(window->getGroups().size(), 1);
    // nothing loaded: the chooser opens at once with the program's filters
    window->Menu_Load_actionPerformed();
    ASSERT_EQ(prompter.count("open"), 1);
    // The first filter joins the patterns of all the file types listed after it, so a new type has
    // to be added in both places.
    EXPECT_EQ(prompter.calls.last().filters,
              (QStringList{"all Spotrix files (*.mox *.fasta *.fa *.faa *.fas *.seq *.gb *.gbk "
                           "*.gbff *.embl *.dat)",
                           "Spotrix projects (*.mox)", "FASTA (*.fasta *.fa *.faa *.fas *.seq)",
                           "GenBank (*.gb *.gbk *.gbff)", "EMBL (*.embl *.dat)", "All files (*)"}));
    EXPECT_TRUE(prompter.calls.last().selectedFilter.startsWith("all Spotrix files"));
}

TEST_F(MainWindow, SavedProjectLoadsBack)
{
    const QList<ProteinPtr> proteins = predicted({{0.9f, 0}, {0.0f, 3}, {0.0f, 0}});
    import(proteins);
    // The chosen name has another extension and an inner dot. Just the last suffix is replaced, so
    // gel.old.dat becomes gel.old.mox.
    prompter.files = {dir.filePath("gel.old.dat")};
    window->Menu_Save_actionPerformed();
    const QString saved = dir.filePath("gel.old.mox");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved) && window->lockCount() == 0, 10000);
    // saving again over it asks first; No writes nothing
    prompter.files = {saved};
    prompter.answers = {QMessageBox::No};
    window->Menu_Save_actionPerformed();
    EXPECT_EQ(prompter.calls.last().text, "Overwrite existing file ?");
    // The refusal came before any work was started, so no lock was taken.
    EXPECT_EQ(window->lockCount(), 0);

    prompter.answers = {QMessageBox::Yes};
    // Emptying the window first makes sure that the three proteins counted below came from the
    // file.
    window->button_new_actionPerformed();
    prompter.files = {saved};
    window->Menu_Load_actionPerformed();
    QTRY_COMPARE_WITH_TIMEOUT(window->getAllProteins().size(), 3, 10000);
    // The proteins can be in place before the job has finished, and the code and groups checked
    // next need the finished state.
    QTRY_COMPARE(window->lockCount(), 0);
    EXPECT_EQ(codes.seen.last(), "MOXIMPORT");
    EXPECT_TRUE(groupNamed("secretome"));
    EXPECT_EQ(window->getVisibleProteins().size(), 3);
    EXPECT_EQ(window->getRcIn(), dir.path());
}

TEST_F(MainWindow, RightClickAloneOpensTheContextMenu)
{
    import(test::proteins({"a", "b"}));
    window->show();
    QListView* list = window->getProteinList();
    const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
    // With a modifier held, a right click must not open the menu.
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::ShiftModifier, row);
    EXPECT_FALSE(window->proteinMenu()->isVisible());
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, row);
    // The menu is up while the test goes on, so it is shown without blocking. It is closed
    // afterwards to release the mouse and keyboard that a popup holds.
    EXPECT_TRUE(window->proteinMenu()->isVisible());
    window->proteinMenu()->close();
}

TEST_F(MainWindow, RubberBandSelectionBecomesANamedGroup)
{
    import(test::proteins({"a", "b", "c"}));
    window->show();
    window->action("button_select")->trigger();
    gel* g = window->gelPanel()->getGel();
    // Queued before the drag, because releasing the mouse asks for the group name at once.
    prompter.inputs.push_back(QString("band"));
    QTest::mousePress(g, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    // Built by hand because QTest::mouseMove takes no button. A move has no causing button
    // (NoButton), while the held left button is given separately and makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(g->width() - 2, g->height() - 2),
                     g->mapToGlobal(QPointF(g->width() - 2, g->height() - 2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g, &move);
    // The band runs from (1, 1) to two pixels short of the far corner, so it takes in practically
    // the whole gel and all three spots.
    QTest::mouseRelease(g, Qt::LeftButton, Qt::NoModifier, QPoint(g->width() - 2, g->height() - 2));
    ASSERT_TRUE(groupNamed("band"));
    EXPECT_EQ(groupNamed("band")->size(), 3);
}

TEST_F(MainWindow, ListSelectionFillsTheInformationPanelAndClicksMarkTheGel)
{
    import(test::proteins({"b", "a"}));
    window->show();
    QListView* list = window->getProteinList();
    const QPoint first = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    // Row 0 shows a, though b was imported first.
    EXPECT_EQ(window->infoField("short-name")->text(), "a");
    ASSERT_EQ(window->gelPanel()->getGel()->getMarkedProteins().size(), 1);
    EXPECT_EQ(window->gelPanel()->getGel()->getMarkedProteins()[0]->getShortName(), "a");
    // a click with nothing selected clears the marks; the panel keeps its contents
    list->selectionModel()->clearSelection();
    // Control toggles the row: it was just deselected, so this click selects and marks a again,
    // and the next line clears the selection without a click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, first);
    list->selectionModel()->clearSelection();
    // A point well below the two rows, so the click hits no item and is handled with an empty
    // selection.
    QTest::mouseClick(list->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(2, 400));
    EXPECT_TRUE(window->gelPanel()->getGel()->getMarkedProteins().isEmpty());
    EXPECT_EQ(window->infoField("short-name")->text(), "a");
}

TEST_F(MainWindow, LastRubberBandSelectionCanBecomeAGroupLater)
{
    import(test::proteins({"a", "b"}));
    window->show();
    window->action("button_select")->trigger();
    gel* g = window->gelPanel()->getGel();
    // The answers are used in order: the first when the mouse is released, the second by the menu
    // command.
    prompter.inputs = {std::nullopt, QString("again")}; // the band's own question is cancelled
    QTest::mousePress(g, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QMouseEvent move(QEvent::MouseMove, QPointF(g->width() - 2, g->height() - 2),
                     g->mapToGlobal(QPointF(g->width() - 2, g->height() - 2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g, &move);
    QTest::mouseRelease(g, Qt::LeftButton, Qt::NoModifier, QPoint(g->width() - 2, g->height() - 2));
    EXPECT_FALSE(groupNamed("again"));
    // The proteins caught by the band are remembered although naming them was cancelled, so no new
    // drag is needed.
    window->Menu_Zoom_Select_actionPerformed();
    ASSERT_TRUE(groupNamed("again"));
    EXPECT_EQ(groupNamed("again")->size(), 2);
}

TEST_F(MainWindow, UnreadableBinaryListIsReported)
{
    // The file is not created, so opening it fails.
    prompter.files = {dir.filePath("missing.bin")};
    window->Menu_Import_Binary_actionPerformed();
    // Exactly one message, and a fatal check because calls.last() needs an entry.
    ASSERT_EQ(prompter.count("message"), 1);
    EXPECT_EQ(prompter.calls.last().text, "I/O Error !");
    EXPECT_EQ(prompter.calls.last().title, "Error");
}

TEST_F(MainWindow, AboutBoxShowsTheSplashPictureWithACloseButton)
{
    window->Menu_Help_About_actionPerformed();
    StartWindow* about = nullptr;
    // The command returns no pointer to the box, so it is looked up among the top-level windows; a
    // hidden one is passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<StartWindow*>(w); s && s->isVisible())
            about = s;
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(window->windowMenu()->isEnabled()); // not a window of its own
    auto* close = about->findChild<QPushButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Close");
    // the picture, the version and the button each have their own place
    auto* version = about->findChild<QLabel*>("version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Version ") + QString::fromLatin1(ProgramVersion));
    EXPECT_FALSE(QString::fromLatin1(ProgramVersion).isEmpty());
    // Brings each widget's rectangle into the box's own coordinates. Widgets with different
    // parents could not be compared otherwise.
    const auto inAbout = [about](QWidget* w) {
        return QRect(w->mapTo(about, QPoint()), w->size());
    };
    const QRect picture = inAbout(about->contentPane());
    EXPECT_FALSE(picture.intersects(inAbout(version)));
    EXPECT_FALSE(picture.intersects(inAbout(close)));
    EXPECT_FALSE(inAbout(version).intersects(inAbout(close)));
    EXPECT_TRUE(about->rect().contains(inAbout(close)));
    close->click();
    EXPECT_FALSE(about->isVisible());
}

// Every command with nothing selected and every question or chooser cancelled.
class MainWindowIdleCommands : public MainWindow,
                               public testing::WithParamInterface<const char*> {};

TEST_P(MainWindowIdleCommands, LeaveTheDataAlone)
{
    import(test::proteins({"a", "b"}));
    window->getProteinList()->selectionModel()->clear();
    // The timer fires as soon as an event loop runs. A command that opens a modal dialog runs such
    // a loop inside trigger(), and closing the dialog there lets trigger() return instead of
    // blocking the test.
    QTimer::singleShot(0, qApp, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    window->action(GetParam())->trigger();
    EXPECT_EQ(window->getAllProteins().size(), 2) << GetParam();
    EXPECT_EQ(window->getVisibleProteins().size(), 2) << GetParam();
    // Menu_Quit is among the commands, and its unanswered question must not end the program.
    EXPECT_EQ(exitStatus, -1);
    for (const ProteinPtr& p : window->getAllProteins()) {
        EXPECT_FALSE(p->color.has_value());
        EXPECT_FALSE(p->isPaintText());
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, MainWindowIdleCommands,
                         testing::Values("Menu_Load", "Menu_Save", "Menu_Quit", "Menu_remove",
                                         "Menu_Color_RED", "Menu_Color_Other", "Menu_showname",
                                         "Menu_Format", "button_new", "button_load", "button_save",
                                         "button_remove", "button_all", "jMenuItem4",
                                         "Context_showname", "Menu_info", "Context_info", "button_info",
                                         "Menu_Export", "Menu_Settings_Gel", "Menu_lookandfeel"));

TEST_F(MainWindow, ProjectReadBeforeANewProjectIsNotRestoredAfterIt)
{
    import(test::proteins({"a", "b"}));
    prompter.files = {dir.filePath("old.mox")};
    window->Menu_Save_actionPerformed();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("old.mox")) && window->lockCount() == 0,
                             10000);
    // The first Yes is for Load, the second for New.
    prompter.answers = {QMessageBox::Yes, QMessageBox::Yes};
    prompter.files = {dir.filePath("old.mox")};
    window->Menu_Load_actionPerformed();  // reads on a worker...
    // Calls the method directly: the button_new action is disabled while a project loads, and
    // triggering it would do nothing.
    window->button_new_actionPerformed(); // ...while the user starts afresh
    QTRY_COMPARE_WITH_TIMEOUT(window->lockCount(), 0, 10000);
    // Gives a late result time to arrive through the event loop. Without the pause the list could
    // be empty just because the data had not landed yet.
    QTest::qWait(100);
    EXPECT_TRUE(window->getAllProteins().isEmpty());
}

namespace {
// Renders the widget off screen and counts pixels with a grey value below 100 of 255, whatever
// their hue. This shows that spots were drawn without relying on their exact place.
int darkPixels(QWidget* w)
{
    const QImage picture = w->grab().toImage();
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
    return dark;
}
} // namespace

TEST_F(MainWindow, ProteinsWithoutCodonIndexAfterNewAreDrawnAtThePlainSize)
{
    window->show();
    QList<ProteinPtr> withIndex = test::proteins({"a", "b"});
    // Unequal values give the proteins a signal range of 0.2 to 0.8, which New has to forget.
    withIndex[0]->setSignal(0.2f);
    withIndex[1]->setSignal(0.8f);
    import(withIndex);
    prompter.answers = {QMessageBox::Yes};
    window->action("button_new")->trigger();
    // The range is static in Protein and shared by all of them. If it outlived New, it would still
    // apply to later proteins that have no signal; -1 stands for no range.
    EXPECT_EQ(Protein::getMaxSignal(), -1.0f);
    EXPECT_EQ(Protein::getMinSignal(), -1.0f);
    import(test::proteins({"c", "d", "e"}));
    window->action("button_all")->trigger();
    // At least 27 dark pixels, or nine for each of the three spots, so spots shrunk to almost
    // nothing would fail.
    EXPECT_GE(darkPixels(window->gelPanel()->getGel()), 3 * 9);
}

TEST_F(MainWindow, CommandsThatChangeTheDataWaitForALoadingProject)
{
    import(test::proteins({"a", "b"}));
    prompter.files = {dir.filePath("two.mox")};
    window->action("Menu_Save")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("two.mox")) && window->lockCount() == 0,
                             10000);
    prompter.answers = {QMessageBox::Yes};
    prompter.files = {dir.filePath("two.mox")};
    window->action("Menu_Load")->trigger();
    ASSERT_GT(window->lockCount(), 0);
    const qsizetype prompts = prompter.calls.size();
    // a second load, a FASTA import, New or Remove would mix or drop data under the worker
    prompter.answers = {QMessageBox::Yes};
    prompter.files = {dir.filePath("other.fasta")};
    // printing and the information window read the proteins the load is replacing
    const char* const locked[] = {
        "Menu_Load",   "button_load",   "button_new",     "Menu_Save",
        "Menu_remove", "button_remove", "Context_remove", "Menu_Protein_Settings",
        "Menu_Print",  "button_print",  "Menu_info",      "Context_info",
        "button_info"};
    for (const char* name : locked) {
        ASSERT_FALSE(window->action(name)->isEnabled()) << name;
        window->action(name)->trigger();
    }
    EXPECT_EQ(prompter.calls.size(), prompts);
    QTRY_COMPARE_WITH_TIMEOUT(window->lockCount(), 0, 10000);
    EXPECT_EQ(window->getAllProteins().size(), 2);
    for (const char* name : locked)
        EXPECT_TRUE(window->action(name)->isEnabled()) << name;
}

TEST_F(MainWindow, NewClearsThePositionReadOutAndTheSearchField)
{
    QList<ProteinPtr> proteins = test::proteins({"alpha", "beta"});
    import(proteins);
    window->show();
    gel* g = window->gelPanel()->getGel();
    QTest::mouseMove(g, QPoint(g->width() / 2, g->height() / 2));
    ASSERT_FALSE(window->infoField("PH")->text().isEmpty());
    ASSERT_FALSE(window->infoField("gelMW")->text().isEmpty());
    QLineEdit* search = window->findChild<extJList*>()->searchField();
    QTest::keyClicks(search, "be");
    ASSERT_EQ(search->text(), "be");

    prompter.answers = {QMessageBox::Yes};
    window->action("button_new")->trigger();
    EXPECT_TRUE(window->infoField("PH")->text().isEmpty());
    EXPECT_TRUE(window->infoField("gelMW")->text().isEmpty());
    EXPECT_TRUE(search->text().isEmpty());
}

TEST_F(MainWindow, ChangingTheShownFieldKeepsTheSelectionOnTheSameProtein)
{
    QList<ProteinPtr> proteins = test::proteins({"a", "b", "c"});
    // by name the order turns round: z, y, x
    proteins[0]->setName("z kinase");
    proteins[1]->setName("y ligase");
    proteins[2]->setName("x lyase");
    import(proteins);
    window->show();
    QListView* list = window->getProteinList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_EQ(window->selectedProteins(), QList<ProteinPtr>{proteins[0]});
    window->action("jMenuItem4")->trigger(); // name
    EXPECT_EQ(window->selectedProteins(), QList<ProteinPtr>{proteins[0]});
    // By name the rows are c (x), b (y), a (z), so a moves from row 0 to row 2. The current index
    // must move with it, or keyboard navigation would go on from another protein.
    EXPECT_EQ(list->currentIndex().row(), 2);
    EXPECT_EQ(window->infoField("short-name")->text(), "a");
    // Sorting back must carry the selection along as well.
    window->action("jMenuItem3")->trigger(); // short name again
    EXPECT_EQ(window->selectedProteins(), QList<ProteinPtr>{proteins[0]});
}

TEST_F(MainWindow, MenusHaveMnemonicsAndCommandsAnswerTheDesktopKeys)
{
    window->show();
    window->activateWindow();
    // Shortcuts are delivered to the active window, so key presses sent earlier would be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QMenu* file = nullptr;
    for (QAction* a : window->menuBar()->actions()) {
        EXPECT_TRUE(a->text().contains('&')) << a->text().toStdString();
        if (a->text() == "&File")
            file = a->menu();
    }
    ASSERT_NE(file, nullptr);
    QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(file->isVisible());
    // An open popup would take the key presses that follow, so it is closed and the window must be
    // active again.
    file->close();
    QTRY_VERIFY(QTest::qWaitForWindowActive(window.get()));

    struct KeyCase {
        QKeySequence::StandardKey key;
        const char* what; // the prompt the command opens first
    };
    for (const KeyCase& c :
         {KeyCase{QKeySequence::Open, "open"}, KeyCase{QKeySequence::Save, "save"},
          KeyCase{QKeySequence::New, "ask"}, KeyCase{QKeySequence::Quit, "ask"}}) {
        // Compared as a difference because the counts add up over the test, and New and Quit both
        // use "ask".
        const int before = prompter.count(c.what);
        if (QKeySequence(c.key).isEmpty())
            continue; // a platform without such a key (the test platform has no Quit key)
        // No data is loaded, so Open goes straight to its chooser. Each prompt is left unanswered
        // and so cancelled.
        QTest::keySequence(window.get(), QKeySequence(c.key));
        EXPECT_EQ(prompter.count(c.what), before + 1)
            << QKeySequence(c.key).toString().toStdString();
    }
    EXPECT_EQ(exitStatus, -1); // the quit question was not answered Yes
    EXPECT_EQ(window->action("Menu_Quit")->shortcuts(),
              QKeySequence::keyBindings(QKeySequence::Quit));
    // the program's own accelerators stay first
    EXPECT_EQ(window->action("Menu_Load")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_L));
}

TEST_F(MainWindow, TourOpensInTheBuiltInViewerWithoutADesktopBrowser)
{
    // The tour page is looked up below the working directory, which is the scratch directory here.
    QDir(dir.path()).mkpath("documentation");
    QFile page(dir.filePath("documentation/overlay.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<p>guided tour</p>");
    page.close();
    QList<QUrl> offered;
    // The opener is shared by the whole program, so the old one is kept to be put back. Returning
    // false reports that no browser took the address, which leads to the built-in viewer.
    const BrowserControl::Opener previous = BrowserControl::setOpener([&offered](const QUrl& url) {
        offered.append(url);
        return false; // no desktop browser
    });
    window->action("menu_tour")->trigger();
    // Put back before any fatal check. The lambda refers to the local list, and an early return
    // would leave it installed after that list is gone.
    BrowserControl::setOpener(previous);
    ASSERT_EQ(offered.size(), 1);
    // The page must be offered as an absolute file address, although it was found by a relative
    // path.
    EXPECT_EQ(offered[0], QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath()));
    simpleBrowser* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = dynamic_cast<simpleBrowser*>(w); v && v->isVisible())
            viewer = v;
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->history(), QList<QUrl>{offered[0]});
    viewer->close();
}

TEST_F(MainWindow, ProjectFromALargerWindowFitsTheGelAndItsAxesToTheWindow)
{
    import(test::proteins({"a", "b"}));
    window->resize(1700, 1150);
    window->show();
    QCoreApplication::processEvents();
    gel* g = window->gelPanel()->getGel();
    // Makes sure the saved gel is wider than the window it is loaded into; otherwise there would
    // be nothing to fit.
    ASSERT_GT(g->width(), 1000);
    prompter.files = {dir.filePath("large.mox")};
    window->action("Menu_Save")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("large.mox")) && window->lockCount() == 0,
                             10000);

    window->resize(800, 600);
    QCoreApplication::processEvents();
    prompter.answers = {QMessageBox::Yes};
    prompter.files = {dir.filePath("large.mox")};
    window->action("Menu_Load")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(window->getAllProteins().size(), 2, 10000);
    // Lets pending layout work finish before any geometry is read.
    QCoreApplication::processEvents();

    // the gel lies inside the panel, beside and below axes of its own length
    PrintableGelPanel* panel = window->gelPanel();
    EXPECT_TRUE(panel->rect().contains(g->geometry())) << g->width() << "x" << g->height();
    EXPECT_LT(g->width(), 800);
    EXPECT_EQ(panel->getPhAxis()->width(), g->width());
    // The mass axis may be taller than the gel, but not shorter, while the pH axis must match the
    // width exactly.
    EXPECT_GE(panel->getMassAxis()->height(), g->height());
    // QScrollArea puts its widget inside a viewport, so the scroll area is two parents up. Another
    // container in between would make the cast give null.
    auto* scroller = qobject_cast<QScrollArea*>(panel->parentWidget()->parentWidget());
    ASSERT_NE(scroller, nullptr);
    // Taken in viewport coordinates, this shows that the gel is visible without scrolling, not
    // merely inside the panel.
    const QRect seen(g->mapTo(scroller->viewport(), QPoint()), g->size());
    EXPECT_TRUE(scroller->viewport()->rect().contains(seen));

    // where the pH axis reads a value, the read-out says the same
    const QPoint at(g->width() * 3 / 4, g->height() / 2);
    QTest::mouseMove(g, at);
    const float readOut = window->infoField("PH")->text().toFloat();
    EXPECT_NEAR(readOut, panel->getPhAxis()->valueAt(float(at.x())), 0.05f);
}

TEST_F(MainWindow, ClickAndToolTipNameTheShownSpotOnTop)
{
    // three spots one above the other, painted in the order of the plotted list (by name):
    // "a under" first, "b top" over it, and "c hidden" last but not shown
    QList<ProteinPtr> proteins = {test::protein("a under", 7.0f, 50000.0f),
                                  test::protein("b top", 7.0f, 50400.0f),
                                  test::protein("c hidden", 7.0f, 50000.0f)};
    import({proteins[2], proteins[0], proteins[1]});
    // Fixes the drawing order the rest relies on: by name, although the import order was c, a, b.
    ASSERT_EQ(window->getVisibleProteins().proteins(), proteins);
    window->show();
    window->action("button_all")->trigger();
    gel* g = window->gelPanel()->getGel();
    proteins[2]->setVisible(false);
    g->refresh();
    // getCoordinates counts from the panel's corner, so the gel's position is taken off to get a
    // point within the gel.
    const QPoint at = window->gelPanel()->getCoordinates(7.0f, 50000.0f) - g->pos();

    // Sent directly, which avoids waiting for the hover delay.
    QHelpEvent help(QEvent::ToolTip, at, g->mapToGlobal(at));
    QApplication::sendEvent(g, &help);
    EXPECT_TRUE(QToolTip::text().contains(">b top<br>")) << QToolTip::text().toStdString();
    QTest::mouseClick(g, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(window->selectedProteins(), QList<ProteinPtr>{proteins[1]});
    EXPECT_EQ(g->getMarkedProteins(), QList<ProteinPtr>{proteins[1]});

    // beside the spots nothing is picked, whatever is hidden there
    const QPoint beside = at + QPoint(12, 0);
    // Null means that no shown spot lies there; the click that follows must then clear the
    // selection.
    EXPECT_EQ(g->proteinAt(beside), nullptr);
    QTest::mouseClick(g, Qt::LeftButton, Qt::NoModifier, beside);
    EXPECT_TRUE(window->selectedProteins().isEmpty());
}

class PrintCommand : public MainWindow, public testing::WithParamInterface<const char*> {
protected:
    void printTo(const QString& file)
    {
        prompter.printers.push_back([file](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
            return true;
        });
        window->action(QString::fromLatin1(GetParam()))->trigger();
    }
};

TEST_P(PrintCommand, PrintsThePageOrSaysWhyItCannot)
{
    import({test::protein("a", 7.0f, 50000.0f)});
    window->show();
    window->action(QString::fromLatin1(GetParam()))->trigger(); // the print dialog cancelled
    EXPECT_EQ(prompter.count("print"), 1);

    const QString pdf = dir.filePath("gel.pdf");
    printTo(pdf);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_EQ(prompter.count("message"), 0);

    // a job the printer does not take is never reported as printed
    const QString nowhere = dir.filePath("missing/gel.pdf");
    printTo(nowhere);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    ASSERT_EQ(prompter.count("message"), 1);
    EXPECT_EQ(prompter.calls.last().text,
              "An error occured during processing the print job:\ncannot write " + nowhere);
    EXPECT_EQ(prompter.calls.last().title, "Printing Error");
    EXPECT_EQ(prompter.calls.last().kind, Prompter::Kind::Error);
}

INSTANTIATE_TEST_SUITE_P(Commands, PrintCommand, testing::Values("Menu_Print", "button_print"));

namespace {
// Where the gel (its colour) and the ink below it lie on a printed letter page, 1 px a point.
struct PrintedPage {
    QRect gel;
    // -1 if nothing dark was found, which fails the comparison with the gel's lower edge.
    int lowestInk = -1;
    QRect colours; // strongly coloured pixels (the legend's ramp)
};
// Prints the first page into an image and finds its parts by colour. At one pixel a point a letter
// page is 8.5 x 72 = 612 by 11 x 72 = 792.
PrintedPage printPage(PrintableGelPanel* panel)
{
    QImage page(612, 792, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, which would be taken for ink.
    page.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished before the pixels are read.
        QPainter p(&page);
        panel->print(p, panel->getPageFormat(0), 0);
    }
    PrintedPage out;
    const QRgb gelColour = ProteinGel::gel_Color.rgb();
    // The limits start crossed over, so the first matching pixel sets all four. Without a match
    // the width is -1 - 612 + 1 = -612, which fails the width checks.
    int left = 612, right = -1, top = 792, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            // An exact match, alpha included: both sides are opaque. Blended edge pixels are not
            // counted as gel.
            if (c == gelColour) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            if (qGray(c) < 160)
                out.lowestInk = std::max(out.lowestInk, y);
            const QColor colour(c);
            // High saturation together with some brightness leaves out white, grey and black, so
            // text and axis lines do not count as legend.
            if (colour.hsvSaturation() > 200 && colour.value() > 100)
                out.colours |= QRect(x, y, 1, 1);
        }
    out.gel = QRect(QPoint(left, top), QPoint(right, bottom));
    return out;
}
} // namespace

TEST_F(MainWindow, PrintoutFitsThePrintableAreaFromAnyWindowSize)
{
    import(test::proteins({"a", "b"}));
    window->show();
    for (const QSize windowSize : {QSize(1900, 1150), QSize(800, 600)}) {
        window->resize(windowSize);
        QCoreApplication::processEvents();
        const PrintedPage printed = printPage(window->gelPanel());
        // One inch, or 72 points, on each side: 612 - 144 = 468 wide and 792 - 144 = 648 high.
        const QRect printable(72, 72, 468, 648);
        EXPECT_TRUE(printable.contains(printed.gel)) << windowSize.width();
        // The printout must also use the space: at least 374 of the 468 points, so shrinking the
        // gel to a stamp would not pass.
        EXPECT_GE(printed.gel.width(), 468 * 8 / 10) << windowSize.width();
        // Something dark has to reach at least 5 pixels below the gel, which shows that it is not
        // cut off at its lower edge.
        EXPECT_GE(printed.lowestInk, printed.gel.bottom() + 5) << windowSize.width();
    }
    // a gel size chosen in the settings (the panel's minimum, scrolled on screen) as well
    window->gelPanel()->setMinimumSize(1500, 1000);
    QCoreApplication::processEvents();
    const PrintedPage chosen = printPage(window->gelPanel());
    EXPECT_TRUE(QRect(72, 72, 468, 648).contains(chosen.gel));
    EXPECT_GE(chosen.gel.width(), 468 * 8 / 10);
    // Printing must leave the chosen size as it was, whatever it does to fit the page.
    EXPECT_EQ(window->gelPanel()->minimumSize(), QSize(1500, 1000));
    // Lifts the fixed size so that the legend is tested with a gel that follows the window again.
    window->gelPanel()->setMinimumSize(0, 0);

    // a shown colour legend is printed beside the gel, inside the printable area too
    window->setMembraneColorBarEnabled(true);
    QCoreApplication::processEvents();
    const PrintedPage printed = printPage(window->gelPanel());
    // Fatal, because the edges of an empty rectangle would say nothing about the legend's place.
    ASSERT_FALSE(printed.colours.isEmpty());
    EXPECT_GT(printed.colours.left(), printed.gel.right());
    EXPECT_LE(printed.colours.right(), 72 + 468);
    EXPECT_TRUE(QRect(72, 72, 468, 648).contains(printed.gel));
}
