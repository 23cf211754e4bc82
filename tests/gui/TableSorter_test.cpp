#include "gui/TableSorter.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using spotrix::TableSorter;

namespace {

// Two columns: a number (some absent) and a text.
std::unique_ptr<QStandardItemModel> table(const QList<std::pair<QVariant, QString>>& rows)
{
    auto m = std::make_unique<QStandardItemModel>(int(rows.size()), 2);
    for (int r = 0; r < rows.size(); ++r) {
        // An absent number leaves its cell unset, so the model returns an invalid QVariant for it.
        if (rows[r].first.isValid())
            m->setData(m->index(r, 0), rows[r].first);
        m->setData(m->index(r, 1), rows[r].second);
    }
    return m;
}

// Reads through the sorter, so the texts come in view order. An absent value becomes "-" to keep
// it apart from an empty text.
QStringList column(const TableSorter& s, int c)
{
    QStringList out;
    for (int r = 0; r < s.rowCount(); ++r) {
        const QVariant v = s.data(s.index(r, c), Qt::DisplayRole);
        out << (v.isValid() ? v.toString() : QStringLiteral("-"));
    }
    return out;
}

} // namespace

TEST(TableSorter, PlainClicksCycleAscendingDescendingUnsorted)
{
    auto m = table({{3, "c"}, {1, "a"}, {2, "b"}});
    TableSorter s(m.get());
    // Watches the sorter's signals and indexes throughout the test and aborts at the first
    // inconsistency.
    QAbstractItemModelTester tester(&s, QAbstractItemModelTester::FailureReportingMode::Fatal);
    s.headerClicked(0, Qt::NoModifier);
    EXPECT_EQ(column(s, 1), (QStringList{"a", "b", "c"}));
    s.headerClicked(0, Qt::NoModifier);
    EXPECT_EQ(column(s, 1), (QStringList{"c", "b", "a"}));
    // The third click removes the key, which brings back the model's own order c, a, b.
    s.headerClicked(0, Qt::NoModifier);
    EXPECT_FALSE(s.isSorting());
    EXPECT_EQ(column(s, 1), (QStringList{"c", "a", "b"}));
}

TEST(TableSorter, ShiftClicksCycleTheOtherWay)
{
    auto m = table({{3, "c"}, {1, "a"}});
    TableSorter s(m.get());
    s.headerClicked(0, Qt::ShiftModifier);
    EXPECT_EQ(s.getSortingStatus(0), TableSorter::DESCENDING);
    s.headerClicked(0, Qt::ShiftModifier);
    EXPECT_EQ(s.getSortingStatus(0), TableSorter::ASCENDING);
    s.headerClicked(0, Qt::ShiftModifier);
    EXPECT_EQ(s.getSortingStatus(0), TableSorter::NOT_SORTED);
}

TEST(TableSorter, ControlClickAddsASecondaryKeyAndAPlainClickDropsIt)
{
    // Column 0 puts the two rows with 1 ahead of the row with 2. Column 1 then settles the tie, so
    // the view shows model rows 2, 0, 1.
    auto m = table({{1, "b"}, {2, "a"}, {1, "a"}});
    TableSorter s(m.get());
    s.headerClicked(0, Qt::NoModifier);
    s.headerClicked(1, Qt::ControlModifier);
    ASSERT_EQ(s.sortingColumns().size(), 2);
    EXPECT_EQ(s.sortingColumns()[0].column, 0);
    EXPECT_EQ(column(s, 0), (QStringList{"1", "1", "2"}));
    EXPECT_EQ(column(s, 1), (QStringList{"a", "b", "a"}));
    s.headerClicked(1, Qt::NoModifier); // column 1 was ascending: now descending, alone
    ASSERT_EQ(s.sortingColumns().size(), 1);
    EXPECT_EQ(s.getSortingStatus(1), TableSorter::DESCENDING);
}

TEST(TableSorter, AbsentValuesComeFirstAscendingAndLastDescending)
{
    auto m = table({{2, "two"}, {QVariant(), "none"}, {1, "one"}});
    TableSorter s(m.get());
    s.setSortingStatus(0, TableSorter::ASCENDING);
    EXPECT_EQ(column(s, 1), (QStringList{"none", "one", "two"}));
    s.setSortingStatus(0, TableSorter::DESCENDING);
    EXPECT_EQ(column(s, 1), (QStringList{"two", "one", "none"}));
}

TEST(TableSorter, EqualKeysKeepModelOrderAndNumbersSortNumerically)
{
    // As texts, "10" would come before "9"; as numbers 9 is first. The three rows with 10 tie and
    // must stay in the order first, second, third.
    auto m = table({{10, "first"}, {9, "x"}, {10, "second"}, {10, "third"}});
    TableSorter s(m.get());
    s.setSortingStatus(0, TableSorter::ASCENDING);
    EXPECT_EQ(column(s, 1), (QStringList{"x", "first", "second", "third"}));
    // View row 0 shows model row 1, and viewIndex() is the inverse mapping.
    EXPECT_EQ(s.modelIndex(0), 1);
    EXPECT_EQ(s.viewIndex(1), 0);
}

TEST(TableSorter, EditsReachTheRowTheViewShows)
{
    auto m = table({{2, "b"}, {1, "a"}});
    TableSorter s(m.get());
    s.setSortingStatus(0, TableSorter::ASCENDING);
    // The row with key 1 is shown first, so an edit of view row 0 has to land in model row 1.
    s.setData(s.index(0, 1), "changed", Qt::EditRole);
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), "changed");
}

TEST(TableSorter, CellChangeOutsideTheSortKeysIsPassedOnForItsViewRow)
{
    auto m = table({{2, "b"}, {1, "a"}});
    TableSorter s(m.get());
    s.setSortingStatus(0, TableSorter::ASCENDING);
    (void)s.modelIndex(0);
    // The spies are attached after sorting was set up, so they count only what the edits below
    // cause.
    QSignalSpy changed(&s, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&s, &QAbstractItemModel::modelReset);
    m->setData(m->index(0, 1), "bb");
    ASSERT_EQ(changed.count(), 1);
    // Model row 0 has key 2 and is shown second, so the signal must name view row 1.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(reset.count(), 0);
    // a change in the sort key re-sorts
    m->setData(m->index(0, 0), 0);
    // The key went from 2 to 0, which moves the row to the top. Rows changing places are announced
    // by a reset, not by a cell change.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(column(s, 1), (QStringList{"bb", "a"}));
}

// Rows of a number and a text that are replaced all at once, as a protein list's "everything
// changed" replaces the rows of its table model.
class RefilledTable final : public QAbstractTableModel {
public:
    QList<std::pair<int, QString>> rows;
    int columns = 2;

    void refill(QList<std::pair<int, QString>> r, int c = 2)
    {
        beginResetModel();
        rows = std::move(r);
        columns = c;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : columns;
    }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole || i.column() > 1)
            return {};
        const auto& row = rows[i.row()];
        return i.column() == 0 ? QVariant(row.first) : QVariant(row.second);
    }
};

TEST(TableSorter, RefilledRowsStaySortedWhileTheirColumnsLast)
{
    RefilledTable m;
    m.rows = {{3, "c"}, {1, "a"}, {2, "b"}};
    TableSorter s(&m);
    QAbstractItemModelTester tester(&s, QAbstractItemModelTester::FailureReportingMode::Fatal);
    s.setSortingStatus(0, TableSorter::DESCENDING);
    s.setSortingStatus(1, TableSorter::ASCENDING);
    m.refill({{1, "a"}, {4, "d"}, {3, "c"}});
    EXPECT_EQ(s.getSortingStatus(0), TableSorter::DESCENDING);
    EXPECT_EQ(column(s, 1), (QStringList{"d", "c", "a"}));
    // a key on a column that has gone is dropped; the others stay
    m.refill({{5, "e"}, {6, "f"}}, 1);
    EXPECT_EQ(s.sortingColumns().size(), 1);
    EXPECT_EQ(column(s, 0), (QStringList{"6", "5"}));
}

TEST(TableSorter, HeaderClickWithControlOnTheRealHeaderAddsAKey)
{
    auto m = table({{1, "b"}, {2, "a"}});
    QTableView view;
    TableSorter s(m.get(), view.horizontalHeader());
    view.setModel(&s);
    view.resize(300, 200);
    // The view is shown before the section positions are read, so that the clicks below meet a
    // header that is laid out.
    view.show();
    QHeaderView* h = view.horizontalHeader();
    const QPoint first(h->sectionViewportPosition(0) + 5, 5);
    const QPoint second(h->sectionViewportPosition(1) + 5, 5);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::ControlModifier, second);
    EXPECT_EQ(s.sortingColumns().size(), 2);
    EXPECT_TRUE(s.headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
}

TEST(TableSorter, ArrowOfAFurtherKeyIsSmaller)
{
    // Paints one arrow at the left edge and returns the rightmost column with any paint, or -1 if
    // nothing was drawn.
    auto width = [](int priority) {
        QImage img(40, 40, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            TableSorter::paintArrow(p, 0, 0, 20, priority, false, QColor(128, 128, 128));
        }
        int right = -1;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (qAlpha(img.pixel(x, y)) > 0)
                    right = std::max(right, x);
        return right;
    };
    EXPECT_EQ(width(0), 10); // dx = size / 2
    // 10 * 0.8 = 8.
    EXPECT_EQ(width(1), 8);  // 20 % smaller
}
