/*
 * Checks the table model that shows a CombiList with one protein per row. The model works on a
 * snapshot: reads come from the rows it took at the last notification, not from the live list. The
 * tests therefore change the list, look at the model, and then trigger a notification from the
 * same thread or from a worker. A fatal model tester watches the reset signals along the way.
 */
#include "gui/CombiListTableModel.h"

#include "model/CombiList.h"
#include "model/Protein.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace spotrix;

namespace {

ProteinPtr protein(const QString& shortName, float pI = 7.0f, float mass = 10000.0f)
{
    return std::make_shared<Protein>("name", shortName, "org", "MKV", pI, mass, 1, "acc");
}

} // namespace

TEST(CombiListTableModel, ShowsTheListsThirteenTypedColumns)
{
    CombiList list(QList<ProteinPtr>{protein("a", 6.5f, 12345.0f), protein("b")});
    CombiListTableModel model(&list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 13);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole), QVariant("Organism"));
    EXPECT_EQ(model.headerData(12, Qt::Horizontal, Qt::DisplayRole), QVariant("Acc-No"));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole), QVariant("a"));
    // The variants are compared with their type, so the pI has to arrive as a float and not as
    // formatted text.
    EXPECT_EQ(model.data(model.index(0, 3), Qt::DisplayRole), QVariant(6.5f));
    // The mass column is in thousands: 12345 is shown as 12.345. The expected value repeats the
    // float division so that both sides round alike.
    EXPECT_EQ(model.data(model.index(0, 5), Qt::DisplayRole), QVariant(12345.0f / 1000.0f));
    EXPECT_EQ(model.data(model.index(1, 7), Qt::DisplayRole), QVariant(1));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(model.proteinAt(1), list.at(1));
    EXPECT_FALSE(model.proteinAt(2));
}

TEST(CombiListTableModel, ShowsStaleRowsUntilTheNextUpdate)
{
    CombiList list(QList<ProteinPtr>{protein("a"), protein("b")});
    CombiListTableModel model(&list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    // clearList() does not notify, so both rows stay readable, even though their proteins have
    // left the list.
    list.clearList();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole), QVariant("b"));
    list.update();
    EXPECT_EQ(model.rowCount(), 0);

    list.add(protein("c"));
    EXPECT_EQ(model.rowCount(), 1);
    // One reset comes from update() and one from add(); clearList() added none.
    EXPECT_EQ(resets.count(), 2);
}

TEST(CombiListTableModel, AnUpdateFromAWorkerReachesTheModelOnItsThread)
{
    CombiList list;
    CombiListTableModel model(&list);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.addAll(QList<ProteinPtr>{protein("a")});
    ASSERT_EQ(model.rowCount(), 1);

    list.clearList();
    std::unique_ptr<QThread> worker(QThread::create([&list] { list.update(); }));
    worker->start();
    // wait() blocks this thread without running its event loop, so a reset queued by the worker
    // cannot be delivered before the next check.
    worker->wait();
    EXPECT_EQ(model.rowCount(), 1); // not reset on the worker
    // qWaitFor() processes events, which lets the pending reset run on the model's own thread.
    EXPECT_TRUE(QTest::qWaitFor([&model] { return model.rowCount() == 0; }, 2000));
}

TEST(CombiListTableModel, ForgetsAListThatIsDestroyed)
{
    auto list = std::make_unique<CombiList>(QList<ProteinPtr>{protein("a")});
    CombiListTableModel model(list.get());
    list.reset();
    EXPECT_EQ(model.getCombiList(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}
