/*
 * Checks dragging proteins out of a sorted list view and dropping them into one. The view reaches
 * the CombiList through its CombiListSorter, so a drop changes the list and the sorter follows.
 */
#include "gui/DragDropProtList.h"

#include "ProteinFixtures.h"
#include "gui/CombiListSorter.h"
#include "gui/TransferableProtein.h"

#include <QMimeData>

#include <gtest/gtest.h>

using namespace spotrix;

TEST(DragDropProtList, DropAddsOnlyProteinsTheListLacks)
{
    CombiList destination(test::proteins({"a"}));
    CombiListSorter sorter(destination);
    DragDropProtList view;
    view.setModel(&sorter);
    const ProteinPtr fresh = test::protein("b");
    // Three entries are dropped, but one is already in the list and the other two are the same
    // object, so the size goes from 1 to 2.
    TransferableProtein drag(QList<ProteinPtr>{destination.get(0), fresh, fresh});
    EXPECT_TRUE(view.dropProteins(&drag));
    ASSERT_EQ(destination.size(), 2);
    EXPECT_EQ(destination.get(1), fresh);
    EXPECT_EQ(sorter.rowCount(), 2);
}

TEST(DragDropProtList, RefusesForeignDataAndForeignModels)
{
    CombiList destination;
    CombiListSorter sorter(destination);
    DragDropProtList view;
    view.setModel(&sorter);
    QMimeData foreign;
    // The format name matches, yet the data is a plain QMimeData and not a TransferableProtein, so
    // the drop is refused.
    foreign.setData(TransferableProtein::PROTEIN_FLAVOR, "forged bytes");
    EXPECT_FALSE(view.dropProteins(&foreign));
    EXPECT_TRUE(destination.isEmpty());

    DragDropProtList unmodelled;
    TransferableProtein drag(test::protein("a"));
    EXPECT_FALSE(unmodelled.dropProteins(&drag));
}

TEST(DragDropProtList, DragsTheSelectedProteinsOfTheSortedView)
{
    CombiList list(test::proteins({"c", "a", "b"}));
    CombiListSorter sorter(list);
    // The update sorts the view before rows are selected: view rows 0 and 2 are then "a" and "c",
    // list positions 1 and 0.
    list.update();
    DragDropProtList view;
    view.setModel(&sorter);
    view.selectionModel()->select(sorter.index(0), QItemSelectionModel::Select);
    view.selectionModel()->select(sorter.index(2), QItemSelectionModel::Select);
    const QList<ProteinPtr> dragged = view.selectedProteins();
    ASSERT_EQ(dragged.size(), 2);
    EXPECT_EQ(dragged[0], list.get(1)); // "a"
    EXPECT_EQ(dragged[1], list.get(0)); // "c"
}
