/*
 * Checks the table of landmarks cell by cell, through the model that the view shows. The protein
 * helper makes proteins whose plain and cleaved values differ by known amounts, the bean feeds
 * them in as landmarks, and cell reads the result back. Both tests change the bean after the panel
 * exists, so they cover the panel's refresh as well. Rows are those of the view's model, thus
 * counted after sorting.
 */
#include "expgel/SpotPanel.h"

#include "expgel/RegressionBean.h"
#include "gui/TableSorter.h"

#include <QAbstractItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace spotrix {
namespace {

// The cleaved values are pI + 1 and massDa - 2000, so a cell tells which set it came from: "half"
// gives 6 and 28000 instead of 5 and 30000.
ProteinPtr protein(const QString& name, float pI, float massDa, float cleavage = -1)
{
    auto p = std::make_shared<Protein>(name, name, QString(), QString(), pI, massDa, 0, QString());
    p->setCleavedIEP(pI + 1);
    p->setCleavedMW(massDa - 2000);
    p->setCleavagePosition(20, cleavage);
    return p;
}

QVariant cell(const SpotPanel& panel, int row, int column)
{
    // Fetched anew on each call, so the helper still works if the panel swaps its model after a
    // landmark change.
    QAbstractItemModel* m = panel.table()->model();
    return m->data(m->index(row, column));
}

TEST(SpotPanel, ListsEveryLandmarkWithItsPredictedValues)
{
    RegressionBean bean;
    SpotPanel panel(bean);
    QAbstractItemModel* m = panel.table()->model();
    ASSERT_EQ(m->columnCount(), 7);
    const QStringList headers{
        "ID",           "X-coordinate", "pI pred.",         "pI pred. advanced",
        "Y-coordinate", "MW pred.",     "MW pred. advanced"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), headers[c]);
    EXPECT_EQ(m->rowCount(), 0);

    // "advanced" columns by the cleavage probability alone: 0.5 counts, 0.49 and -1 do not
    bean.setLandmarks({Spot{12, 34, protein("half", 5.0f, 30000.0f, 0.5f)},
                       Spot{56, 78, protein("below", 6.0f, 40000.0f, 0.49f)},
                       Spot{90, 11, protein("none", 7.0f, 50000.0f)}});
    m = panel.table()->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(cell(panel, 0, 0).toString(), "half");
    EXPECT_EQ(cell(panel, 0, 1).toInt(), 12);
    EXPECT_EQ(cell(panel, 0, 4).toInt(), 34);
    EXPECT_FLOAT_EQ(cell(panel, 0, 2).toFloat(), 5.0f);
    EXPECT_FLOAT_EQ(cell(panel, 0, 3).toFloat(), 6.0f);
    EXPECT_FLOAT_EQ(cell(panel, 0, 5).toFloat(), 30000.0f);
    EXPECT_FLOAT_EQ(cell(panel, 0, 6).toFloat(), 28000.0f);
    for (int row : {1, 2}) {
        EXPECT_EQ(cell(panel, row, 3), cell(panel, row, 2)) << row;
        EXPECT_EQ(cell(panel, row, 6), cell(panel, row, 5)) << row;
    }
}

TEST(SpotPanel, FollowsLandmarkEditsAndSortsCoordinatesByValue)
{
    RegressionBean bean;
    SpotPanel panel(bean);
    bean.addLandmark(Spot{10, 1, protein("ten", 5.0f, 1000.0f)});
    bean.addLandmark(Spot{9, 2, protein("nine", 5.0f, 1000.0f)});
    bean.addLandmark(Spot{100, 3, protein("hundred", 5.0f, 1000.0f)});
    auto* sorter = qobject_cast<TableSorter*>(panel.table()->model());
    ASSERT_NE(sorter, nullptr);
    // Column 1 is the X-coordinate. Sorted as text the order would be 10, 100, 9; by value it is
    // 9, 10, 100.
    sorter->setSortingStatus(1, TableSorter::ASCENDING);
    EXPECT_EQ(cell(panel, 0, 0).toString(), "nine");
    EXPECT_EQ(cell(panel, 1, 0).toString(), "ten");
    EXPECT_EQ(cell(panel, 2, 0).toString(), "hundred");

    // The spot carries no protein, so the removal has to find "nine" by its coordinates (9, 2)
    // alone.
    bean.delLandmark(Spot{9, 2, nullptr});
    ASSERT_EQ(panel.table()->model()->rowCount(), 2);
    EXPECT_EQ(cell(panel, 0, 0).toString(), "ten"); // still sorted after the rebuild
}

} // namespace
} // namespace spotrix
