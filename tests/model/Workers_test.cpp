/*
 * Tests background jobs and the hand-over of their results to the GUI thread. A job posts
 * callbacks, which wait in the event queue until the test's own thread, acting as GUI thread,
 * processes events.
 */
#include "model/GuiDelivery.h"
#include "model/Workers.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

using namespace spotrix;

TEST(WorkerThread, RunsAtLowestPriorityAndSwallowsExceptions)
{
    // Atomic because the worker thread writes it while the test thread owns it.
    std::atomic<int> priority{-1};
    {
        WorkerThread worker(QStringLiteral("test job"), [&priority] {
            priority = QThread::currentThread()->priority();
            throw std::runtime_error("boom");
        });
        worker.wait();
        EXPECT_TRUE(worker.isFinished());
    }
    EXPECT_EQ(priority.load(), QThread::LowestPriority);
    // An int is thrown here, so catching only std::exception would not be enough.
    EXPECT_FALSE(runGuarded(QStringLiteral("x"), [] { throw 1; }));
    EXPECT_TRUE(runGuarded(QStringLiteral("x"), [] {}));
}

TEST(PostToGui, DeliversOnTheGuiThreadInOrderAndDropsDeadTargets)
{
    auto* alive = new QObject;
    auto* dead = new QObject;
    std::vector<int> order;
    bool calledDead = false;
    QThread* guiThread = QThread::currentThread();
    bool allOnGui = true;
    {
        WorkerThread worker(QStringLiteral("poster"), [&] {
            for (int i = 0; i < 50; ++i)
                postToGui(QPointer<QObject>(alive), [&order, &allOnGui, guiThread, i](QObject&) {
                    allOnGui = allOnGui && QThread::currentThread() == guiThread;
                    order.push_back(i);
                });
            postToGui(QPointer<QObject>(dead), [&calledDead](QObject&) { calledDead = true; });
        });
    }
    // The target must die after the post but before events are processed; only then does the test
    // show that the check happens at delivery.
    delete dead;
    QCoreApplication::processEvents();
    EXPECT_FALSE(calledDead);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_TRUE(allOnGui);
    delete alive;
}
