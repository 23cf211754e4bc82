#include "model/GuiDelivery.h"
#include "model/Workers.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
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

TEST(ParallelJob, RunsEveryItemOnceInRangesOfTheGrain)
{
    for (const qsizetype count : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(10000)}) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        std::atomic<bool> rangesFit{true};
        parallelFor(count, 64, [&](qsizetype begin, qsizetype end) {
            if (begin % 64 != 0 || end - begin > 64 || end > count)
                rangesFit = false;
            for (qsizetype i = begin; i < end; ++i)
                ++runs[std::size_t(i)];
        });
        EXPECT_TRUE(rangesFit);
        for (const std::atomic<int>& r : runs)
            ASSERT_EQ(r.load(), 1) << count;
    }
}

TEST(ParallelJob, FinishesWhenThePoolIsBusyAndJobsNest)
{
    // every pool thread blocked: the waiting thread does all the work itself
    std::atomic<bool> release{false};
    std::atomic<int> blocked{0};
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    for (int i = 0; i < threads; ++i)
        QThreadPool::globalInstance()->start([&release, &blocked] {
            ++blocked;
            while (!release)
                QThread::yieldCurrentThread();
        });
    while (blocked < threads)
        QThread::yieldCurrentThread();
    std::atomic<qsizetype> sum{0};
    parallelFor(100, 10, [&sum](qsizetype begin, qsizetype end) {
        // a job inside a job
        parallelFor(end - begin, 1, [&sum, begin](qsizetype b, qsizetype e) {
            for (qsizetype i = b; i < e; ++i)
                sum += begin + i;
        });
    });
    release = true;
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(sum.load(), 99 * 100 / 2);
}

TEST(ParallelJob, WaitRethrowsTheFailureAndTheThreadGoesOnMeanwhile)
{
    std::atomic<int> done{0};
    ParallelJob job(1000, 10, [&done](qsizetype begin, qsizetype) {
        if (begin == 500)
            throw std::runtime_error("bad item");
        ++done;
    });
    int meanwhile = 0;
    for (int i = 0; i < 1000; ++i)
        meanwhile += i;
    EXPECT_EQ(meanwhile, 499500);
    EXPECT_THROW(job.wait(), std::runtime_error);
    EXPECT_LT(done.load(), 100);
    job.wait(); // a second wait has nothing left to report
}
