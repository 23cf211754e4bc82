#include "model/Workers.h"

#include "model/Console.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace spotrix {

bool runGuarded(const QString& what, const std::function<void()>& body) noexcept
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        consoleLine(what + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (...) {
        consoleLine(what + QStringLiteral(": unknown failure"));
    }
    return false;
}

WorkerThread::WorkerThread(QString what, std::function<void()> body)
    : thread_(QThread::create([what = std::move(what), body = std::move(body)] {
          runGuarded(what, body);
      }))
{
    thread_->start(QThread::LowestPriority);
}

WorkerThread::~WorkerThread()
{
    // Destroying a QThread that is still running ends the program, so the join must come before
    // thread_ is released.
    thread_->wait();
}

bool WorkerThread::isFinished() const
{
    return thread_->isFinished();
}

void WorkerThread::wait()
{
    thread_->wait();
}

// Shared with the pool tasks, which may start only after the job has ended: a task that finds
// the job closed returns at once.
struct ParallelJob::State {
    Body body;
    qsizetype count = 0;
    qsizetype grain = 1;
    std::atomic<qsizetype> next{0};

    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;     // pool tasks inside runRanges()
    bool closed = false; // the waiting thread has taken the last range
    std::exception_ptr failure;

    void runRanges()
    {
        for (;;) {
            const qsizetype begin = next.fetch_add(grain);
            if (begin >= count)
                return;
            try {
                body(begin, std::min(count, begin + grain));
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                next.store(count);
            }
        }
    }
};

ParallelJob::ParallelJob(qsizetype count, qsizetype grain, Body body)
    : state_(std::make_shared<State>())
{
    state_->body = std::move(body);
    state_->count = std::max<qsizetype>(0, count);
    state_->grain = std::max<qsizetype>(1, grain);
    const qsizetype ranges = (state_->count + state_->grain - 1) / state_->grain;
    QThreadPool* pool = QThreadPool::globalInstance();
    const qsizetype helpers = std::min<qsizetype>(ranges, pool->maxThreadCount());
    for (qsizetype i = 0; i < helpers; ++i) {
        pool->start([state = state_] {
            {
                const std::lock_guard lock(state->mutex);
                if (state->closed)
                    return;
                ++state->running;
            }
            state->runRanges();
            {
                const std::lock_guard lock(state->mutex);
                --state->running;
            }
            state->idle.notify_all();
        });
    }
}

ParallelJob::~ParallelJob()
{
    if (!state_)
        return;
    try {
        wait();
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Unfinished parallel job: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        consoleLine(QStringLiteral("Unfinished parallel job: unknown failure"));
    }
}

void ParallelJob::wait()
{
    if (!state_)
        return;
    const std::shared_ptr<State> state = std::move(state_);
    state->runRanges();
    std::unique_lock lock(state->mutex);
    state->closed = true;
    state->idle.wait(lock, [&state] { return state->running == 0; });
    if (state->failure)
        std::rethrow_exception(state->failure);
}

void parallelFor(qsizetype count, qsizetype grain, const ParallelJob::Body& body)
{
    ParallelJob(count, grain, body).wait();
}

} // namespace spotrix
