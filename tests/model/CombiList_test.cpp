/*
 * Tests CombiList as a list of shared proteins, as a table model with typed cells and as a source
 * of change events. RecordingView listens in both roles and writes to a log that several views can
 * share, which reveals the order of delivery between them. Proteins are compared by pointer, so
 * two with equal fields stay distinct. The tests pin which calls notify, how selection, copying,
 * sorting and searching behave, and what happens outside the index range.
 */
#include "model/CombiList.h"

#include "model/Protein.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace spotrix;

namespace {

/// Records every notification, list and table views alike, in the order they arrive.
class RecordingView : public ListDataListener, public TableModelListener {
public:
    // The log is held by reference and has to outlive the view, so tests declare it first.
    RecordingView(std::vector<std::string>& log, std::string name) : log_(log), name_(name) {}
    void contentsChanged(const ListDataEvent& e) override
    {
        lists.push_back(e);
        log_.push_back(name_ + ":list");
    }
    void tableChanged(const TableModelEvent& e) override
    {
        tables.push_back(e);
        log_.push_back(name_ + ":table");
    }
    // Keeps the address for comparison only; the list is going away and must not be used through
    // it.
    void listDestroyed(const ObservableList* l) override { destroyed = l; }

    std::vector<ListDataEvent> lists;
    std::vector<TableModelEvent> tables;
    const ObservableList* destroyed = nullptr;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// The defaults give each protein the same name and accession number, so tests that pass only a
// short name tell them apart by that or by pointer.
ProteinPtr protein(const QString& shortName, const QString& name = "n", const QString& acc = "a")
{
    auto p = std::make_shared<Protein>(name, shortName, "", "", 1.0f, 2.0f, 0, acc);
    return p;
}

} // namespace

TEST(CombiList, NewListHasTheThirteenColumns)
{
    const CombiList list;
    const QStringList titles{"Organism", "Shortname", "Name", "pI(pH)", "cpI(pH)", "MW(kDa)",
        "cMW(kDa)", "TM-Helices", "Cleavage Pos", "Cl.Prob.", "CAI", "AA-Sequence", "Acc-No"};
    ASSERT_EQ(list.getColumnCount(), 13);
    for (int c = 0; c < 13; ++c)
        EXPECT_EQ(list.getColumnName(c), titles.at(c));
    // Past the last column there is no exception: the title is a null string and the type is
    // invalid.
    EXPECT_TRUE(list.getColumnName(13).isNull());
    EXPECT_FALSE(list.getColumnClass(13).isValid());
    EXPECT_EQ(list.getColumnClass(3), QMetaType::fromType<float>());
    EXPECT_EQ(list.getColumnClass(7), QMetaType::fromType<int>());
    EXPECT_EQ(list.getColumnClass(11), QMetaType::fromType<QString>());
    // Even an empty list answers a cell beyond its rows, with the text "www".
    EXPECT_EQ(list.getValueAt(0, 0), QVariant(QStringLiteral("www")));
    EXPECT_EQ(list.getRowCount(), 0);
    EXPECT_FALSE(list.getSelectedItem());
}

TEST(CombiList, CellsAreTypedValues)
{
    auto p = std::make_shared<Protein>("Name", "Short", "Org", "MKV", 6.5f, 12345.0f, 2, "P1");
    p->setCleavagePosition(12, 0.75f);
    p->setCleavedIEP(5.25f);
    CombiList list(QList<ProteinPtr>{p});
    EXPECT_EQ(list.getValueAt(0, 0), QVariant(QStringLiteral("Org")));
    EXPECT_EQ(list.getValueAt(0, 1), QVariant(QStringLiteral("Short")));
    EXPECT_EQ(list.getValueAt(0, 2), QVariant(QStringLiteral("Name")));
    EXPECT_EQ(list.getValueAt(0, 3), QVariant(6.5f));
    EXPECT_EQ(list.getValueAt(0, 4), QVariant(5.25f));
    // The mass is stored in units a thousand times smaller than the kDa column shows. The test
    // repeats the float division, so that 12345 / 1000 matches without rounding differences.
    EXPECT_EQ(list.getValueAt(0, 5), QVariant(12345.0f / 1000.0f));
    // No cleaved mass was set, and its default of -1 is scaled like a real one, to -0.001.
    EXPECT_EQ(list.getValueAt(0, 6), QVariant(-1.0f / 1000.0f));
    EXPECT_EQ(list.getValueAt(0, 7), QVariant(2));
    EXPECT_EQ(list.getValueAt(0, 8), QVariant(12));
    EXPECT_EQ(list.getValueAt(0, 9), QVariant(0.75f));
    EXPECT_EQ(list.getValueAt(0, 10), QVariant(-1.0f));
    // The sequence went in as "MKV" and is shown in lower case.
    EXPECT_EQ(list.getValueAt(0, 11), QVariant(QStringLiteral("mkv")));
    EXPECT_EQ(list.getValueAt(0, 12), QVariant(QStringLiteral("P1")));
    // Row and column past the end both give "www", whereas negative ones, below, give an invalid
    // value.
    EXPECT_EQ(list.getValueAt(1, 3), QVariant(QStringLiteral("www")));
    EXPECT_EQ(list.getValueAt(0, 13), QVariant(QStringLiteral("www")));
    EXPECT_FALSE(list.getValueAt(0, -1).isValid());
    EXPECT_FALSE(list.getValueAt(-1, 0).isValid());
    EXPECT_FALSE(list.isCellEditable(0, 0));
    // Cells are read-only, so this call must change nothing.
    list.setValueAt(QStringLiteral("x"), 0, 1);
    EXPECT_EQ(list.getValueAt(0, 1), QVariant(QStringLiteral("Short")));
    EXPECT_EQ(list.getElementAt(0), "Short");
}

TEST(CombiList, AddAllIntoAnEmptyListSelectsTheFirstAndNotifiesOnce)
{
    std::vector<std::string> log;
    RecordingView first(log, "first");
    RecordingView second(log, "second");
    CombiList list;
    list.addListDataListener(&first);
    list.addTableModelListener(&first);
    list.addListDataListener(&second);
    list.addTableModelListener(&second);
    const QList<ProteinPtr> three{protein("a"), protein("b"), protein("c")};

    EXPECT_TRUE(list.addAll(three));
    EXPECT_EQ(list.getSelectedItem(), three.first());
    // All list listeners hear of the change before the table listeners, each group in order of
    // registration, although the registrations above alternate.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "first:list", "second:list", "first:table", "second:table"}));
    ASSERT_EQ(first.lists.size(), 1u);
    EXPECT_EQ(first.lists[0].index0, 0);
    // index1 is the new size, one past the last index: three proteins give 0 to 3.
    EXPECT_EQ(first.lists[0].index1, 3);
    EXPECT_EQ(first.lists[0].source, &list);
    EXPECT_EQ(first.tables[0].column, TableModelEvent::AllColumns);

    // into a list that is not empty the selection stays
    list.setSelectedItem(three.at(2));
    EXPECT_TRUE(list.addAll(QList<ProteinPtr>{protein("d")}));
    EXPECT_EQ(list.getSelectedItem(), three.at(2));
    // Adding nothing reports false, as the list did not change.
    EXPECT_FALSE(list.addAll(QList<ProteinPtr>{}));
}

TEST(CombiList, OnlyAddAndRemoveNotify)
{
    std::vector<std::string> log;
    RecordingView view(log, "v");
    CombiList list;
    list.addListDataListener(&view);
    const ProteinPtr a = protein("a");
    for (const ProteinPtr& p : {a, protein("b"), protein("c")})
        EXPECT_TRUE(list.add(p));
    EXPECT_EQ(view.lists.size(), 3u);
    // Unlike addAll(), add() does not select the first protein of an empty list.
    EXPECT_FALSE(list.getSelectedItem());

    // These five calls change the list without telling the views. x goes in and out again, a
    // replaces itself and sorts first anyway, then removeAll() takes a out, which leaves b and c.
    list.insert(0, protein("x"));
    list.removeAt(0);
    list.set(0, a);
    list.sort();
    list.removeAll(QList<ProteinPtr>{a});
    EXPECT_EQ(view.lists.size(), 3u);

    EXPECT_FALSE(list.remove(a)); // nothing removed still notifies
    EXPECT_EQ(view.lists.size(), 4u);
    EXPECT_TRUE(list.remove(list.at(0)));
    EXPECT_EQ(view.lists.size(), 5u);

    // Emptying the list sends no event either, so the count stays at 5.
    list.clearList();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(view.lists.size(), 5u);
}

TEST(CombiList, RemoveTakesTheFirstOccurrenceOfThatVeryProtein)
{
    const ProteinPtr a = protein("same");
    const ProteinPtr twin = protein("same");
    CombiList list(QList<ProteinPtr>{twin, a, a});
    // The twin in front has the same fields but is another object and must stay. Of the two
    // entries for a, only the first goes.
    EXPECT_TRUE(list.remove(a));
    EXPECT_EQ(list.proteins(), (QList<ProteinPtr>{twin, a}));
}

TEST(CombiList, IndexErrorsAreReported)
{
    CombiList list(QList<ProteinPtr>{protein("a")});
    EXPECT_THROW((void)list.get(1), std::out_of_range);
    EXPECT_THROW(list.removeAt(-1), std::out_of_range);
    // The list holds one protein, so index 1 is still valid for insert() and appends, while 2
    // would leave a gap.
    EXPECT_THROW(list.insert(2, protein("b")), std::out_of_range);
    EXPECT_NO_THROW(list.insert(1, protein("b")));
    // Unlike get(), this returns an empty text for a bad index instead of throwing.
    EXPECT_TRUE(list.getElementAt(5).isEmpty());
}

TEST(CombiList, CopiesCarryTheProteinsButNotTheViews)
{
    std::vector<std::string> log;
    RecordingView view(log, "v");
    CombiList list(QList<ProteinPtr>{protein("a")});
    list.addListDataListener(&view);
    list.setSelectedItem(list.at(0));
    CombiList copy(list);
    // Both lists point to the same protein objects; only the list around them is copied.
    EXPECT_EQ(copy.proteins(), list.proteins());
    EXPECT_FALSE(copy.getSelectedItem());
    EXPECT_EQ(copy.listDataListenerCount(), 0);
    // Changing the copy must neither reach the view of the original nor alter its size.
    copy.add(protein("b"));
    EXPECT_TRUE(view.lists.empty());
    EXPECT_EQ(list.size(), 1);
}

TEST(CombiList, ViewsLearnWhenTheListGoes)
{
    std::vector<std::string> log;
    RecordingView view(log, "v");
    const ObservableList* address = nullptr;
    {
        CombiList list;
        address = &list;
        list.addTableModelListener(&view);
        // The view gives up its table registration but then joins as a list listener, so the
        // farewell has to arrive through that one alone.
        list.removeTableModelListener(&view);
        list.addListDataListener(&view);
    }
    // The list is gone by now, so its address may only be compared.
    EXPECT_EQ(view.destroyed, address);
}

struct SearchCase {
    // Also becomes the test name, so it has to be unique and hold only letters, digits or
    // underscores.
    const char* name;
    QString key;
    // A plain int, so that a value outside the known modes, such as 9, can be tried.
    int mode;
    bool caseSensitive;
    int expectedIndex; // -1 = none
};

// The key "abc" appears in different fields, in different case and with a leading blank, so the
// index found tells which comparison took place.
class GetProtein : public testing::TestWithParam<SearchCase> {
protected:
    // index 0..4
    CombiList list{QList<ProteinPtr>{protein(" abc", "first", "ACC1"), protein("ABC", "x", "a2"),
        protein("abc", "y", "a3"), protein("z", "abc", "a4"), protein("q", "r", "abc")}};
};

TEST_P(GetProtein, FindsTheFirstMatchInListOrder)
{
    const SearchCase& c = GetParam();
    const ProteinPtr found = list.getProtein(c.key, c.mode, c.caseSensitive);
    if (c.expectedIndex < 0)
        EXPECT_FALSE(found);
    else
        EXPECT_EQ(found, list.at(c.expectedIndex));
}

// Ignoring case, " abc " is trimmed to "abc"; the stored " abc" at 0 is not trimmed, so "ABC" at 1
// matches. With case sensitivity the key keeps its blank and " abc" finds 0. ALL returns 2, the
// earliest match, although 3 and 4 also hold the key as name and accession number.
INSTANTIATE_TEST_SUITE_P(Keys, GetProtein,
    testing::Values(SearchCase{"TrimmedKeyNotTrimmedValues", " abc ", CombiList::SHORTNAME, false, 1},
        SearchCase{"CaseSensitiveShortName", "abc", CombiList::SHORTNAME, true, 2},
        SearchCase{"CaseSensitiveUntrimmedKey", " abc", CombiList::SHORTNAME, true, 0},
        SearchCase{"Name", "abc", CombiList::NAME, true, 3},
        SearchCase{"Accession", "abc", CombiList::ACC, true, 4},
        SearchCase{"AccessionIgnoringCase", "acc1", CombiList::ACC, false, 0},
        SearchCase{"AllTakesListOrder", "abc", CombiList::ALL, true, 2},
        SearchCase{"AllIgnoringCase", "ABC", CombiList::ALL, false, 1},
        SearchCase{"UnknownMode", "abc", 9, true, -1},
        SearchCase{"NoMatch", "nothing", CombiList::ALL, false, -1}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(CombiList, GetProteinByIdAndTwoArgumentFormIsCaseSensitive)
{
    const ProteinPtr a = protein("Abc");
    a->setID(42);
    CombiList list(QList<ProteinPtr>{protein("x"), a});
    // The qint64 argument selects the lookup by ID.
    EXPECT_EQ(list.getProtein(qint64(42)), a);
    EXPECT_FALSE(list.getProtein(qint64(7)));
    EXPECT_FALSE(list.getProtein("abc", CombiList::SHORTNAME));
    EXPECT_EQ(list.getProtein("Abc", CombiList::SHORTNAME), a);
}

TEST(CombiList, SortIsStableByShortNameIgnoringCase)
{
    const ProteinPtr b1 = protein("B");
    const ProteinPtr b2 = protein("b");
    const ProteinPtr a = protein("a");
    CombiList list(QList<ProteinPtr>{b1, b2, a});
    list.sort();
    // "B" and "b" count as equal and keep their order, b1 before b2. A case-sensitive sort would
    // put "B" before "a".
    EXPECT_EQ(list.proteins(), (QList<ProteinPtr>{a, b1, b2}));
}

TEST(CombiList, FormatIgnoresTheLocale)
{
    EXPECT_EQ(CombiList::format(12.345678, "0.00"), "12.35");
    // 0.125 is exact in binary and so a true tie, which goes to the even digit: 0.12, where
    // rounding half up would give 0.13.
    EXPECT_EQ(CombiList::format(0.125, "0.00"), "0.12");
}
