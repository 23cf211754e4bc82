#include "dialogs/ProteinGroupDialog.h"

#include "app/ProteinGel.h"
#include "dialogs/ProteinInfoDialog.h"
#include "gui/DragDropProtList.h"
#include "gui/FakePrompter.h"
#include "gui/TableSorter.h"
#include "gui/TransferableProtein.h"
#include "io/BinImport.h"
#include "io/SequenceReaders.h"
#include "model/ProteinGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace spotrix;

namespace {

// Builds a protein whose texts all derive from its short name: "a" gives the name "protein a" and
// the accession "ACC_a". The checks can then identify a protein by its short name alone.
ProteinPtr protein(const QString& shortName, const QString& sequence = QStringLiteral("mkvlaag"))
{
    auto p = std::make_shared<Protein>(QStringLiteral("protein ") + shortName, sequence);
    p->setShortName(shortName);
    p->setAccNo(QStringLiteral("ACC_") + shortName);
    return p;
}

QStringList shortNames(const QList<ProteinPtr>& proteins)
{
    QStringList out;
    for (const ProteinPtr& p : proteins)
        out.append(p->getShortName());
    return out;
}

// Carries out pending deleteLater() calls. processEvents() leaves them waiting when no event loop
// is running, as in these tests, so without this a QPointer to a closed window would stay set.
void deliverDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A real main window with "all proteins" and two groups of its own; each new group opens its
// group window, as in the program.
struct GroupWindow : testing::Test {
    // Members are destroyed in reverse order, so the folder is removed after the main window and
    // the prompter are gone.
    QTemporaryDir dir;
    // Read when the fixture is constructed, before SetUp() changes the current folder.
    QString oldDir = QDir::currentPath();
    // It is not handed to any window; its existence is enough to catch their dialogs. It must be
    // there before the main window and outlive it.
    test::FakePrompter prompter;
    std::unique_ptr<ProteinGel> main;
    QList<ProteinPtr> p; // a .. f

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir::setCurrent(dir.path());
        main = std::make_unique<ProteinGel>();
        for (const char* name : {"a", "b", "c", "d", "e", "f"})
            p.append(protein(QString::fromLatin1(name)));
        // The set now holds "all proteins" at 0, "first" at 1 and "second" at 2. Both groups share
        // e and f as the same objects, so a colour or visibility set through one group shows in
        // the other.
        main->newGroup(QStringLiteral("first"), {p[0], p[1], p[2], p[3], p[4], p[5]});
        main->newGroup(QStringLiteral("second"), {p[4], p[5]});
    }
    void TearDown() override
    {
        // The window goes first, then the deletions it left pending; the old folder is restored
        // last, before the temporary one is removed.
        main.reset();
        deliverDeletions();
        QDir::setCurrent(oldDir);
    }

    ProteinGroup& groups() { return main->getGroups(); }
    // Returns the first group of that name, or null. With two groups of the same name the later
    // one has to be fetched by its position.
    ProteinGroupElementPtr group(const QString& name)
    {
        for (const ProteinGroupElementPtr& g : groups().groups())
            if (g->getGroupName() == name)
                return g;
        return nullptr;
    }

    // Tools > Group-Window
    ProteinGroupDialog* openWindow()
    {
        main->action(QStringLiteral("Menu_Window_Group"))->trigger();
        const auto all = main->findChildren<ProteinGroupDialog*>();
        return all.isEmpty() ? nullptr : all.last();
    }
    static void choose(ProteinGroupDialog* w, const QString& groupName)
    {
        auto* combo = w->findChild<QComboBox*>(QStringLiteral("groupList"));
        combo->setCurrentIndex(combo->findText(groupName));
    }
    static QTableView* table(ProteinGroupDialog* w)
    {
        return w->findChild<QTableView*>(QStringLiteral("table"));
    }
    static QAbstractItemView* list(ProteinGroupDialog* w)
    {
        return w->findChild<QAbstractItemView*>(QStringLiteral("proteinList"));
    }
    static QAction* act(ProteinGroupDialog* w, const QString& name)
    {
        return w->findChild<QAction*>(name);
    }
    // Selects view rows: whole rows of the table, the short-name items of the list.
    static void select(QAbstractItemView* view, const QList<int>& rows)
    {
        view->selectionModel()->clearSelection();
        const bool isTable = qobject_cast<QTableView*>(view) != nullptr;
        for (int r : rows)
            view->selectionModel()->select(view->model()->index(r, isTable ? 0 : 1),
                                           isTable ? QItemSelectionModel::Select |
                                                         QItemSelectionModel::Rows
                                                   : QItemSelectionModel::Select);
    }
    // A right click on a row, as the platform delivers it: the pop-up opens and the view
    // becomes the one the Protein menu works on.
    static void rightClick(ProteinGroupDialog* w, QAbstractItemView* view, int row)
    {
        const int column = qobject_cast<QTableView*>(view) ? 0 : 1;
        const QPoint pos = view->visualRect(view->model()->index(row, column)).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view->viewport(), &e);
        if (auto* popup = w->findChild<QMenu*>(QStringLiteral("Popup_Menu")))
            popup->close();
    }
    static void clickHeader(QTableView* t, int column)
    {
        QHeaderView* h = t->horizontalHeader();
        const QPoint pos(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                         h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    }
    static QString cell(QTableView* t, int row, int column)
    {
        return t->model()->index(row, column).data().toString();
    }
    static QStringList shownNames(QTableView* t)
    {
        QStringList out;
        for (int r = 0; r < t->model()->rowCount(); ++r)
            out.append(cell(t, r, 1));
        return out;
    }
    // Protein > Remove in the main window, on the protein its list shows under that name.
    void removeInMainWindow(const QString& shortName)
    {
        QListView* l = main->getProteinList();
        l->selectionModel()->clear();
        for (int r = 0; r < l->model()->rowCount(); ++r)
            if (l->model()->index(r, 0).data().toString() == shortName)
                l->selectionModel()->select(l->model()->index(r, 0), QItemSelectionModel::Select);
        ASSERT_TRUE(l->selectionModel()->hasSelection()) << shortName.toStdString();
        main->action(QStringLiteral("Menu_remove"))->trigger();
    }
};

} // namespace

TEST_F(GroupWindow, OpensFromTheToolsMenuAndFromNewGroupsAndIsListedInTheWindowMenu)
{
    // These two entries belong to the windows that newGroup() opened in SetUp().
    QStringList entries;
    for (QAction* a : main->windowMenu()->actions())
        entries.append(a->text());
    EXPECT_EQ(entries, (QStringList{"first", "second"}));

    QPointer<ProteinGroupDialog> w = openWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Protein Group Window"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(main->windowMenu()->isEnabled());
    EXPECT_EQ(main->windowMenu()->actions().last()->text(), QStringLiteral("Protein Group Window"));
    // the last group is shown, as a table
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("groupList"))->currentText(),
              QStringLiteral("second"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("countLabel"))->text(),
              QStringLiteral("2 Proteins:"));
    EXPECT_EQ(table(w)->model()->rowCount(), 2);
    EXPECT_TRUE(table(w)->isVisible());

    // The button deletes the window later rather than at once, so the guard clears after the
    // deletions are delivered.
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Close_Button")), Qt::LeftButton);
    deliverDeletions();
    EXPECT_FALSE(w);
    EXPECT_EQ(main->windowMenu()->actions().size(), 2);

    // the close box hides the window and takes its entry away too
    w = openWindow();
    w->close();
    // Work queued by the closing has to run first, because the deletion is checked right after it.
    QCoreApplication::processEvents();
    deliverDeletions();
    EXPECT_FALSE(w);
    EXPECT_EQ(main->windowMenu()->actions().size(), 2);
}

TEST_F(GroupWindow, ShowsTheGroupsStateAndShowWholeGroupPutsItOnTheGel)
{
    const ProteinGroupElementPtr second = group(QStringLiteral("second"));
    // Hides the group while its flag alone changes: e and f themselves stay visible, which is the
    // mixed state the check box has to show as unticked.
    second->setVisible(false);
    second->setTransparency(0.555f);
    groups().updateVisibleProteins();
    ProteinGroupDialog* w = openWindow();
    // The window opens on "second" already, so going to "first" and back forces it to load the
    // group's state anew.
    choose(w, QStringLiteral("first"));
    choose(w, QStringLiteral("second"));

    auto* slider = w->findChild<QSlider*>(QStringLiteral("s_transparency"));
    EXPECT_EQ(slider->value(), 55);
    EXPECT_FALSE(slider->isEnabled());
    // The slider holds whole percents: 0.555 is shown as 55, and that value is written back to the
    // group as 0.55.
    EXPECT_FLOAT_EQ(second->getTransparency(), 0.55f);
    auto* whole = w->findChild<QCheckBox*>(QStringLiteral("c_visible"));
    EXPECT_FALSE(whole->isChecked()); // the members are visible, the group is not

    QTest::mouseClick(whole, Qt::LeftButton);
    EXPECT_TRUE(second->isVisible());
    // e and f are in both visible groups and plotted once
    EXPECT_EQ(shortNames(main->getVisibleProteins().proteins()),
              (QStringList{"a", "b", "c", "d", "e", "f"}));

    QTest::mouseClick(whole, Qt::LeftButton);
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(p[4]->isVisible());
    // Unticking hides the members themselves, so e and f leave the gel although the visible group
    // "first" still holds them.
    EXPECT_EQ(shortNames(main->getVisibleProteins().proteins()), (QStringList{"a", "b", "c", "d"}));
}

TEST_F(GroupWindow, ProteinCommandsNeedTheViewToBeRightClickedOrChosenFirst)
{
    ProteinGroupDialog* w = openWindow();
    choose(w, QStringLiteral("first"));
    // Rows are selected but no view has been made current yet, so both commands must leave colour
    // and membership alone.
    select(table(w), {0, 1});
    act(w, QStringLiteral("Menu_Color_RED"))->trigger();
    act(w, QStringLiteral("Menu_remove"))->trigger();
    // An unset colour tests as false, which is different from a protein coloured black.
    EXPECT_FALSE(p[0]->color);
    EXPECT_EQ(group(QStringLiteral("first"))->size(), 6);

    rightClick(w, table(w), 0);
    select(table(w), {0, 1});
    act(w, QStringLiteral("Menu_Color_RED"))->trigger();
    EXPECT_EQ(p[0]->color, argb(255, 0, 0));
    EXPECT_EQ(p[1]->color, argb(255, 0, 0));
    EXPECT_FALSE(p[2]->color);

    // "Other" asks; a cancelled chooser changes no colour
    act(w, QStringLiteral("Menu_Color_Other"))->trigger();
    EXPECT_EQ(prompter.calls.last().title, QStringLiteral("Select Color"));
    EXPECT_EQ(p[0]->color, argb(255, 0, 0));
    EXPECT_EQ(p[1]->color, argb(255, 0, 0));
    // With nothing queued, as above, the prompter acts like a cancelled chooser; a queued colour
    // answers the next request.
    prompter.colors.push_back(QColor(0, 0, 200));
    act(w, QStringLiteral("Menu_Color_Other"))->trigger();
    EXPECT_EQ(p[0]->color, argb(0, 0, 200));
}

TEST_F(GroupWindow, SortedTableActsOnTheProteinsItsRowsShow)
{
    ProteinGroupDialog* w = openWindow();
    choose(w, QStringLiteral("first"));
    QTableView* t = table(w);
    clickHeader(t, 1); // short names ascending
    clickHeader(t, 1); // descending: f e d c b a
    ASSERT_EQ(cell(t, 0, 1), QStringLiteral("f"));
    rightClick(w, t, 0);
    // Rows 0 and 2 show f and d, which are p[5] and p[3]. Taken as positions in the group they
    // would be a and c, and the two checks for missing colours would fail.
    select(t, {0, 2});

    act(w, QStringLiteral("Popup_Color_BLUE"))->trigger();
    EXPECT_EQ(p[5]->color, argb(0, 0, 255));
    EXPECT_EQ(p[3]->color, argb(0, 0, 255));
    EXPECT_FALSE(p[0]->color);
    EXPECT_FALSE(p[2]->color);

    act(w, QStringLiteral("Popup_showname"))->trigger();
    EXPECT_TRUE(p[5]->isPaintText());
    EXPECT_FALSE(p[0]->isPaintText());

    act(w, QStringLiteral("Popup_Hide"))->trigger();
    // f and d are gone, and the rest come in the group's order, not in that of the sorted table.
    EXPECT_EQ(shortNames(main->getVisibleProteins().proteins()), (QStringList{"a", "b", "c", "e"}));
    select(t, {0});
    act(w, QStringLiteral("Popup_Show"))->trigger();
    EXPECT_TRUE(p[5]->isVisible());

    // Row 1 shows e, so the sort order has to survive the colour and visibility changes made so
    // far.
    select(t, {1});
    act(w, QStringLiteral("Popup_info"))->trigger();
    auto* info = main->findChild<ProteinInfoDialog*>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->windowTitle(), QStringLiteral("e"));
    // Deleted directly, so the info window is gone before the test goes on.
    delete info;

    // Rows 0 and 2 are still f and d, as hiding and showing does not take rows out of the table.
    select(t, {0, 2});
    act(w, QStringLiteral("Popup_remove"))->trigger();
    EXPECT_EQ(shortNames(group(QStringLiteral("first"))->proteins()),
              (QStringList{"a", "b", "c", "e"}));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("countLabel"))->text(),
              QStringLiteral("4 Proteins:"));
    EXPECT_TRUE(main->getAllProteins().contains(p[5])); // only the group lost them
}

TEST_F(GroupWindow, RemoveInTheMainWindowShowsAtOnceInEveryOpenWindow)
{
    ProteinGroupDialog* onFirst = openWindow();
    ProteinGroupDialog* onSecond = openWindow();
    choose(onFirst, QStringLiteral("first"));
    choose(onSecond, QStringLiteral("second"));
    removeInMainWindow(QStringLiteral("e"));
    EXPECT_EQ(onFirst->findChild<QLabel*>(QStringLiteral("countLabel"))->text(),
              QStringLiteral("5 Proteins:"));
    EXPECT_EQ(shownNames(table(onFirst)), (QStringList{"a", "b", "c", "d", "f"}));
    EXPECT_EQ(onSecond->findChild<QLabel*>(QStringLiteral("countLabel"))->text(),
              QStringLiteral("1 Proteins:"));
    EXPECT_EQ(shownNames(table(onSecond)), (QStringList{"f"}));
}

TEST_F(GroupWindow, RemoveHereOrInTheMainWindowKeepsTheTableSorted)
{
    ProteinGroupDialog* w = openWindow();
    choose(w, QStringLiteral("first"));
    QTableView* t = table(w);
    clickHeader(t, 1);
    clickHeader(t, 1); // short names descending
    ASSERT_EQ(shownNames(t), (QStringList{"f", "e", "d", "c", "b", "a"}));
    rightClick(w, t, 1);
    select(t, {1});
    act(w, QStringLiteral("Popup_remove"))->trigger();
    EXPECT_EQ(shownNames(t), (QStringList{"f", "d", "c", "b", "a"}));
    removeInMainWindow(QStringLiteral("c"));
    EXPECT_EQ(shownNames(t), (QStringList{"f", "d", "b", "a"}));
    EXPECT_TRUE(t->model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isValid());
}

TEST_F(GroupWindow, RemoveTakesExactlyTheSelectedPositionsInTheList)
{
    const ProteinGroupElementPtr first = group(QStringLiteral("first"));
    // add() accepts a protein the group already holds, unlike a drop, so the members are a b c d e
    // f b.
    first->add(p[1]); // b a second time, at position 6
    ProteinGroupDialog* w = openWindow();
    choose(w, QStringLiteral("first"));
    // Choosing a view from the menu also makes it the one the Protein menu works on, so no right
    // click is needed here.
    act(w, QStringLiteral("Menu_View_Normal"))->trigger();
    ASSERT_TRUE(list(w)->isVisible());
    ASSERT_EQ(list(w)->model()->index(6, 1).data().toString(), QStringLiteral("b"));

    // Removing by protein would also hit the b at position 1, and removing front to back without
    // adjusting would go astray: once position 2 is gone, d has moved from 3 to 2.
    select(list(w), {2, 3, 6});
    act(w, QStringLiteral("Menu_remove"))->trigger();
    // c, d and the second b go; the first b stays where it was
    EXPECT_EQ(shortNames(first->proteins()), (QStringList{"a", "b", "e", "f"}));
    EXPECT_EQ(list(w)->model()->rowCount(), 4);
}

TEST_F(GroupWindow, ProteinsDroppedOnTheListJoinTheGroupShown)
{
    ProteinGroupDialog* w = openWindow(); // on "second": e, f
    act(w, QStringLiteral("Menu_View_Normal"))->trigger();
    auto* target = w->findChild<DragDropProtList*>(QStringLiteral("proteinList"));
    // e is already in the group and is skipped, so only a is appended: e f becomes e f a.
    const TransferableProtein dragged(QList<ProteinPtr>{p[0], p[4]});
    // Calls the drop handling directly, since a real drag would need the platform's own drag loop.
    ASSERT_TRUE(target->dropProteins(&dragged));
    EXPECT_EQ(shortNames(group(QStringLiteral("second"))->proteins()),
              (QStringList{"e", "f", "a"}));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("countLabel"))->text(),
              QStringLiteral("3 Proteins:"));
    // Row 2 is the newcomer a, which shows that the list's rows follow the new membership.
    select(list(w), {2});
    EXPECT_EQ(target->selectedProteins(), QList<ProteinPtr>{p[0]});
}

TEST_F(GroupWindow, NumberColumnsSortByValue)
{
    const QList<ProteinPtr> members = group(QStringLiteral("first"))->proteins();
    // Given to a to f in order. Sorted as texts they would read -1 0 10 2 33 4, that is c d a b e
    // f.
    const QList<int> helices = {10, 2, -1, 0, 33, 4};
    // NaN compares false with any number, so a plain less-than gives it no fixed place; b is
    // expected at the end. The -0 of f belongs between -1 and 0.25.
    const QList<float> probability = {
        0.5f, std::numeric_limits<float>::quiet_NaN(), -1.0f, 0.25f, 10.0f, -0.0f};
    for (int i = 0; i < members.size(); ++i) {
        members[i]->setTMhelices(qint16(helices[i]));
        members[i]->setCleavagePosition(0, probability[i]);
    }
    ProteinGroupDialog* w = openWindow();
    choose(w, QStringLiteral("first"));
    QTableView* t = table(w);
    const struct {
        int column;
        QStringList order;
    } cases[] = {
        {7, {"c", "d", "b", "f", "a", "e"}}, // -1 0 2 4 10 33, not as texts
        {9, {"c", "f", "d", "a", "e", "b"}}, // -1 -0 0.25 0.5 10 NaN
    };
    for (const auto& c : cases) {
        // The first click on a column sorts it ascending, and moving from one column to another
        // starts ascending again.
        clickHeader(t, c.column);
        QStringList order;
        for (int r = 0; r < t->model()->rowCount(); ++r)
            order.append(cell(t, r, 1));
        EXPECT_EQ(order, c.order) << "column " << c.column;
    }
}

TEST_F(GroupWindow, GroupColourButtonColoursTheWholeGroupAndCancelKeepsTheColours)
{
    // The window opens on the last group, "second", so e and f are the members to be coloured.
    ProteinGroupDialog* w = openWindow();
    auto* button = w->findChild<QPushButton*>(QStringLiteral("b_color"));
    prompter.colors.push_back(QColor(0, 128, 0));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(prompter.calls.last().title, QStringLiteral("Spot color"));
    const ProteinGroupElementPtr second = group(QStringLiteral("second"));
    EXPECT_EQ(second->getColor(), argb(0, 128, 0));
    EXPECT_EQ(p[4]->color, argb(0, 128, 0));
    EXPECT_EQ(p[5]->color, argb(0, 128, 0));
    // a is not in the group shown and keeps its unset colour.
    EXPECT_FALSE(p[0]->color);

    QTest::mouseClick(button, Qt::LeftButton); // cancelled: the colours stay
    EXPECT_EQ(second->getColor(), argb(0, 128, 0));
    EXPECT_EQ(p[4]->color, argb(0, 128, 0));
    // The button itself shows the group's colour: 128 is 80 in hexadecimal, hence #008000.
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("#008000")));
}

TEST_F(GroupWindow, DeleteRefusesAllProteinsAndClosesWithTheLastGroup)
{
    ProteinGroupDialog* w = openWindow();
    choose(w, QStringLiteral("all proteins"));
    act(w, QStringLiteral("Menu_Delete"))->trigger();
    EXPECT_TRUE(prompter.saw(QStringLiteral("Can not delete this group !")));
    EXPECT_EQ(prompter.calls.last().title, QStringLiteral("Info"));
    EXPECT_EQ(groups().size(), 3);

    // a hidden group's members that nothing else plots come back on the gel
    const ProteinGroupElementPtr second = group(QStringLiteral("second"));
    second->setVisible(false);
    // f leaves "all proteins" and is hidden itself, so it is off the gel even though the visible
    // group "first" still contains it.
    main->getAllProteins().remove(p[5]);
    p[5]->setVisible(false);
    groups().updateVisibleProteins();
    choose(w, QStringLiteral("second"));
    act(w, QStringLiteral("Menu_Delete"))->trigger();
    EXPECT_EQ(groups().indexOf(second), -1);
    EXPECT_TRUE(p[5]->isVisible());
    auto* combo = w->findChild<QComboBox*>(QStringLiteral("groupList"));
    // After a deletion the window falls back to the group at position 0.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->count(), 2);

    QPointer<ProteinGroupDialog> guard = w;
    groups().removeAt(0); // leave "first" alone in the set
    groups().update();
    // "first" now stands at position 0 and can be deleted, so the refusal above belongs to the
    // group "all proteins" and not to its place in the set.
    act(w, QStringLiteral("Menu_Delete"))->trigger();
    deliverDeletions();
    EXPECT_TRUE(groups().isEmpty());
    // Without a group left to show, the window closes and deletes itself.
    EXPECT_FALSE(guard);
}

TEST_F(GroupWindow, WindowsOnTheSameGroupsNeverUseWhatAnotherRemoved)
{
    ProteinGroupDialog* a = openWindow();
    ProteinGroupDialog* b = openWindow();
    choose(a, QStringLiteral("second"));
    choose(b, QStringLiteral("second"));
    rightClick(a, table(a), 0);
    // Row 1 is f, which the other window is about to remove while it is still selected here.
    select(table(a), {1}); // f

    // b removes f: a's table follows at once and its selection no longer names f
    rightClick(b, table(b), 1);
    select(table(b), {1});
    act(b, QStringLiteral("Menu_remove"))->trigger();
    EXPECT_EQ(table(a)->model()->rowCount(), 1);
    // Nothing may be coloured through the stale selection; f still exists in "first", so a wrong
    // hit would show in its colour.
    act(a, QStringLiteral("Menu_Color_RED"))->trigger();
    EXPECT_FALSE(p[5]->color);

    // b deletes the group a shows: a moves to the first group and leaves "second" alone
    const ProteinGroupElementPtr second = group(QStringLiteral("second"));
    act(b, QStringLiteral("Menu_Delete"))->trigger();
    auto* combo = a->findChild<QComboBox*>(QStringLiteral("groupList"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("all proteins"));
    EXPECT_EQ(a->selectedGroup(), groups().get(0));
    select(table(a), {0});
    act(a, QStringLiteral("Menu_remove"))->trigger();
    // Had the first window kept working on the deleted group, its remaining member e would be gone
    // now.
    EXPECT_EQ(second->size(), 1);

    // another group added elsewhere leaves each window on its own group
    choose(a, QStringLiteral("first"));
    main->newGroup(QStringLiteral("third"), {p[0]});
    EXPECT_EQ(combo->currentText(), QStringLiteral("first"));
    // The list has "all proteins", "first" and "third", as "second" was deleted above.
    EXPECT_EQ(combo->count(), 3);

    // a change made without telling the views shows when the window is activated again
    group(QStringLiteral("first"))->removeAt(0);
    QEvent activation(QEvent::ActivationChange);
    a->activateWindow();
    QApplication::setActiveWindow(a);
    // Whether the platform really activates a window depends on where the tests run, so the event
    // is also sent by hand.
    QApplication::sendEvent(a, &activation);
    EXPECT_EQ(a->findChild<QLabel*>(QStringLiteral("countLabel"))->text(),
              QStringLiteral("5 Proteins:"));
    EXPECT_EQ(table(a)->model()->rowCount(), 5);
}

// ---- the File menu, read back by real readers

namespace {

// Adds a group whose members cover the export's edge cases: x has no predictions, y has a signal
// peptide and helices, and z has neither a name nor an accession.
struct GroupFiles : GroupWindow {
    ProteinGroupDialog* w = nullptr;
    ProteinGroupElementPtr exported;

    void SetUp() override
    {
        GroupWindow::SetUp();
        ProteinPtr x = protein(QStringLiteral("x"), QStringLiteral("mkkllpta"));
        ProteinPtr y = protein(QStringLiteral("y"), QStringLiteral("acdefghik"));
        ProteinPtr z = protein(QStringLiteral("z"), QStringLiteral("wwyy"));
        z->setName({});
        z->setAccNo({});
        y->setCleavagePosition(3, 0.75f);
        y->setTMhelices(2);
        // Has to come after the position is set: position 3 cuts "acd" off, and the cleaved values
        // are those of the remaining "efghik".
        y->calcCleavedIEPMW();
        main->newGroup(QStringLiteral("export me"), {x, y, z});
        exported = group(QStringLiteral("export me"));
        // Opened after the group was added, so the window shows "export me" and the File menu
        // works on it.
        w = openWindow();
        main->setRcOut(dir.path());
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

// Gives an empty array when the file cannot be opened, which makes a later count of its lines fail
// instead of stopping here.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(GroupFiles, FastaExportReadsBackThroughTheFastaReader)
{
    // The extension chosen by the user is replaced, so out.txt is written as out.fasta.
    prompter.files.push_back(path(QStringLiteral("out.txt")));
    act(w, QStringLiteral("Menu_Export_FASTA"))->trigger();
    // The file dialog starts in the output folder set through setRcOut().
    EXPECT_EQ(prompter.calls.last().dir, dir.path());
    QFile file(path(QStringLiteral("out.fasta")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<ProteinPtr> read = readFastaProteins(file, {});
    ASSERT_EQ(read.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const ProteinPtr& original = exported->get(i);
        EXPECT_EQ(read[i]->getAAsequence(), original->getAAsequence());
        EXPECT_EQ(read[i]->getName(), original->getShortName() + QStringLiteral("|") +
                                          original->getName() + QStringLiteral("|") +
                                          original->getAccNo());
        EXPECT_FLOAT_EQ(read[i]->getIEP(), original->getIEP());
        EXPECT_FLOAT_EQ(read[i]->getMass(), original->getMass());
    }
    // Missing texts keep their separators, so z comes back as "z||" and the three fields can still
    // be told apart.
    EXPECT_TRUE(read[2]->getName().endsWith(QStringLiteral("||")));
    // A finished export must leave neither the main window locked nor the group window disabled.
    EXPECT_EQ(main->lockCount(), 0);
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(GroupFiles, WorkbookOpensInASpreadsheetReader)
{
    prompter.files.push_back(path(QStringLiteral("sheet")));
    act(w, QStringLiteral("Menu_Export_Excel"))->trigger();
    const QString workbook = path(QStringLiteral("sheet.xlsx"));
    ASSERT_TRUE(QFile::exists(workbook));

    // Has openpyxl open the workbook and print sheet names and cell values as JSON; empty cells
    // arrive as null.
    const QString script =
        QStringLiteral("import json, sys, openpyxl\n"
                       "wb = openpyxl.load_workbook(sys.argv[1])\n"
                       "ws = wb.worksheets[0]\n"
                       "rows = [list(r) for r in ws.iter_rows(values_only=True)]\n"
                       "print(json.dumps({'sheets': wb.sheetnames, 'rows': rows}))\n");
    QProcess python;
    python.start(QStringLiteral(SPOTRIX_SYSTEM_PYTHON), {QStringLiteral("-c"), script, workbook});
    // The limit is in milliseconds, one minute. If openpyxl cannot be loaded, the exit code check
    // below fails and prints Python's message.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject out = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(out[QStringLiteral("sheets")].toArray().at(0).toString(),
              QStringLiteral("Spotrix - export me"));
    const QJsonArray rows = out[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 6); // titles, two empty rows, three proteins
    EXPECT_EQ(rows[0].toArray().at(0).toString(), QStringLiteral("Acc-No"));
    EXPECT_EQ(rows[0].toArray().at(10).toString(), QStringLiteral("AA-sequence"));
    for (int r : {1, 2})
        for (const QJsonValue& v : rows[r].toArray())
            EXPECT_TRUE(v.isNull());
    const QJsonArray x = rows[3].toArray();
    EXPECT_EQ(x.at(0).toString(), QStringLiteral("ACC_x"));
    EXPECT_EQ(x.at(1).toString(), QStringLiteral("x"));
    // The float is widened to double without loss, so the stored number must match the protein's
    // value in full, not a rounded text.
    EXPECT_DOUBLE_EQ(x.at(3).toDouble(), double(exported->get(0)->getIEP()));
    EXPECT_DOUBLE_EQ(x.at(4).toDouble(), double(exported->get(0)->getMass()));
    // -1 stands for a value that was not determined. Column 7, the cleavage position, is left out
    // because it is not one of those marked with -1.
    for (int c : {5, 6, 8, 9})
        EXPECT_EQ(x.at(c).toDouble(), -1.0) << "column " << c;
    EXPECT_EQ(x.at(10).toString(), QStringLiteral("MKKLLPTA"));
    const QJsonArray y = rows[4].toArray();
    // The workbook's order is cleavage position, probability, helices, while the table on screen
    // has helices in column 7 and probability in column 9.
    EXPECT_EQ(y.at(7).toDouble(), 3.0);
    EXPECT_EQ(y.at(8).toDouble(), 0.75);
    EXPECT_EQ(y.at(9).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(y.at(5).toDouble(), double(exported->get(1)->getCleavedIEP()));
}

TEST_F(GroupFiles, BinaryListReadsBackThroughTheProgramsImport)
{
    prompter.files.push_back(path(QStringLiteral("list")));
    act(w, QStringLiteral("Menu_Export_Bin"))->trigger();
    QFile file(path(QStringLiteral("list.bin")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const int before = main->getAllProteins().size();
    BinImport job(&file, main.get());
    ASSERT_TRUE(job.run());
    QCoreApplication::processEvents(); // the hand-over reaches the main window on its thread
    const QList<ProteinPtr> read = job.getList();
    ASSERT_EQ(read.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The import creates proteins of its own instead of handing back the exported ones.
        EXPECT_NE(read[i], exported->get(i));
        EXPECT_EQ(read[i]->getShortName(), exported->get(i)->getShortName());
        EXPECT_EQ(read[i]->getAAsequence(), exported->get(i)->getAAsequence());
        // Compared exactly, unlike after FASTA: the binary format has to bring the float back
        // unchanged.
        EXPECT_EQ(read[i]->getIEP(), exported->get(i)->getIEP());
        EXPECT_EQ(read[i]->getTMhelices(), exported->get(i)->getTMhelices());
    }
    EXPECT_EQ(main->getAllProteins().size(), before + 3);
}

TEST_F(GroupFiles, TableExportWritesOneLinePerProtein)
{
    prompter.files.push_back(path(QStringLiteral("table")));
    act(w, QStringLiteral("Menu_Export"))->trigger();
    const QList<QByteArray> lines = bytesOf(path(QStringLiteral("table.csv"))).split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith("accession-number\tshort-name\t"));
    EXPECT_TRUE(lines[2].startsWith("ACC_x\tx\t"));
    EXPECT_TRUE(lines[3].startsWith("ACC_y\ty\t"));
    // z has no accession, yet its empty first field keeps its tab so that the columns stay
    // aligned.
    EXPECT_TRUE(lines[4].startsWith("\tz\t"));
    int data = 0;
    for (const QByteArray& l : lines)
        data += l.contains('\t') ? 1 : 0;
    EXPECT_EQ(data, 4); // the title line and three proteins
}

TEST_F(GroupFiles, SavedGroupLoadsAsANewSelectedGroup)
{
    exported->setColor(argb(255, 0, 0));
    prompter.files.push_back(path(QStringLiteral("group.grp")));
    act(w, QStringLiteral("Menu_Save"))->trigger();
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("group.grp"))));

    prompter.files.push_back(path(QStringLiteral("group.grp")));
    const int known = main->getAllProteins().size();
    act(w, QStringLiteral("Menu_Load"))->trigger();
    ASSERT_EQ(groups().size(), 5);
    const ProteinGroupElementPtr loaded = groups().get(4);
    EXPECT_EQ(loaded->getGroupName(), QStringLiteral("export me"));
    EXPECT_EQ(loaded->getColor(), argb(0, 0, 0));
    EXPECT_EQ(shortNames(loaded->proteins()), (QStringList{"x", "y", "z"}));
    // the proteins are the project's own, which it holds already
    EXPECT_EQ(loaded->proteins(), exported->proteins());
    EXPECT_EQ(main->getAllProteins().size(), known);
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("groupList"))->currentIndex(), 4);
    EXPECT_EQ(w->selectedGroup(), loaded);
    EXPECT_EQ(table(w)->model()->rowCount(), 3);

    // a file that is not a group file adds nothing
    QFile junk(path(QStringLiteral("junk")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a group");
    junk.close();
    prompter.files.push_back(junk.fileName());
    act(w, QStringLiteral("Menu_Load"))->trigger();
    EXPECT_EQ(groups().size(), 5);
}
