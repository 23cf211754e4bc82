/*
 * Checks a list model that presents a CombiList in sorted order and translates between its rows
 * and the positions in the list. The tests change or update the list and then read the sorter, so
 * they also cover how changes travel from one to the other. A fatal QAbstractItemModelTester is
 * attached in some tests, so a wrong sequence of model signals aborts the run.
 */
#include "gui/CombiListSorter.h"

#include "ProteinFixtures.h"
#include "model/CombiList.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using spotrix::CombiList;
using spotrix::CombiListSorter;
using spotrix::test::proteins;

namespace {

QStringList shown(const CombiListSorter& s)
{
    QStringList out;
    for (int i = 0; i < s.rowCount(); ++i)
        out << s.data(s.index(i), Qt::DisplayRole).toString();
    return out;
}

} // namespace

TEST(CombiListSorter, MapsRowsBeforeTheFirstChange)
{
    CombiList list(proteins({"b", "a"}));
    CombiListSorter sorter(list);
    // Until the list reports a change the mapping is the identity, so "b" is still in view row 1 -
    // 1 = 0 and "a" in row 1.
    EXPECT_EQ(sorter.getModelToViewIndex(1), 1);
    EXPECT_EQ(sorter.getViewToModelIndex(0), 0);
    EXPECT_EQ(sorter.getObjectAt(5), nullptr);
}

TEST(CombiListSorter, SortsCaseInsensitivelyAndStably)
{
    CombiList list(proteins({"abc", "ABD", "Abb", "abb"}));
    CombiListSorter sorter(list);
    QAbstractItemModelTester tester(&sorter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.update();
    // "Abb" and "abb" compare as equal, so they keep their list order, 2 before 3. The mapping
    // from view to list is then 2, 3, 0, 1.
    EXPECT_EQ(shown(sorter), (QStringList{"Abb", "abb", "abc", "ABD"}));
    // the view row maps back to the protein shown in it
    EXPECT_EQ(sorter.getObjectAt(0), list.get(2));
    EXPECT_EQ(sorter.getModelToViewIndex(2), 0);
    EXPECT_EQ(sorter.getViewToModelIndex(3), 1);
}

struct FieldCase {
    int field;
    QStringList expected;
};
class CombiListSorterField : public testing::TestWithParam<FieldCase> {};

TEST_P(CombiListSorterField, ShowsAndSortsByTheChosenField)
{
    CombiList list(proteins({"b", "c", "a"}));
    list.get(0)->setAccNo("Z9");
    list.get(1)->setName("alpha");
    CombiListSorter sorter(list);
    // No list.update() follows, so choosing the field has to sort the rows by itself.
    sorter.setListField(GetParam().field);
    EXPECT_EQ(shown(sorter), GetParam().expected);
}

// Field 7 gives the same rows as field 0, which pins the fallback for a number outside 0 to 3.
INSTANTIATE_TEST_SUITE_P(
    Fields, CombiListSorterField,
    testing::Values(FieldCase{0, {"a", "b", "c"}},
                    FieldCase{1, {"ACC_a", "ACC_c", "Z9"}},
                    FieldCase{2, {"alpha", "protein a", "protein b"}},
                    FieldCase{3, {"b_a", "b_b", "b_c"}},
                    FieldCase{7, {"a", "b", "c"}}));

TEST(CombiListSorter, FollowsAddsAndRemovesOfItsList)
{
    CombiList list(proteins({"m"}));
    CombiListSorter sorter(list);
    QAbstractItemModelTester tester(&sorter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.add(spotrix::test::protein("a"));
    EXPECT_EQ(shown(sorter), (QStringList{"a", "m"}));
    list.remove(list.get(0));
    EXPECT_EQ(shown(sorter), (QStringList{"a"}));
}

TEST(CombiListSorter, ListDestroyedFirstLeavesAnEmptyModel)
{
    auto list = std::make_unique<CombiList>(proteins({"a", "b"}));
    CombiListSorter sorter(*list);
    list.reset();
    EXPECT_EQ(sorter.rowCount(), 0);
    EXPECT_EQ(sorter.getCombiList(), nullptr);
}
