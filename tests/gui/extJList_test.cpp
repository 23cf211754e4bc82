/*
 * Types into the search field of a list panel and checks which entry becomes selected, then clicks
 * an entry and checks that its name appears in the field. The panel's view shows the names through
 * a sorter that ignores case.
 */
#include "gui/extJList.h"

#include "ProteinFixtures.h"
#include "gui/CombiListSorter.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

struct SearchList {
    // Declared first because the sorter and the panel both refer to it.
    CombiList list{test::proteins({"dnaK", "Ace", "bla", "Bcp"})};
    CombiListSorter sorter{list};
    extJList panel{&list};
    SearchList()
    {
        panel.getJList()->setModel(&sorter);
        list.update(); // Ace, Bcp, bla, dnaK
    }
    QString selected() const
    {
        // Anything but exactly one selected row gives an empty string, which matches none of the
        // expected names.
        const QModelIndexList rows = panel.getJList()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows[0].data().toString() : QString();
    }
};

} // namespace

struct SearchCase {
    const char* typed;
    const char* selected;
};
class extJListSearch : public testing::TestWithParam<SearchCase> {};

// No entry starts with "c", so the next one in order, dnaK, is selected. "BL" passes over Ace and
// Bcp and stops at bla.
TEST_P(extJListSearch, SelectsTheFirstEntryNotBeforeTheTypedText)
{
    SearchList s;
    QTest::keyClicks(s.panel.searchField(), GetParam().typed);
    EXPECT_EQ(s.selected(), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Typed, extJListSearch,
                         testing::Values(SearchCase{"b", "Bcp"}, SearchCase{"BL", "bla"},
                                         SearchCase{"a", "Ace"}, SearchCase{"c", "dnaK"},
                                         SearchCase{"zz", "dnaK"})); // past the end: the last

TEST(extJList, ClickedEntryGoesIntoTheSearchField)
{
    SearchList s;
    s.panel.resize(200, 300);
    s.panel.show();
    QListView* view = s.panel.getJList();
    const QRect second = view->visualRect(s.sorter.index(1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    EXPECT_EQ(s.panel.searchField()->text(), "Bcp");
}
