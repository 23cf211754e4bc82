#pragma once

#include <QString>

#include <QtGlobal>

#include <functional>
#include <memory>

class QThread;

namespace spotrix {

/// Runs body and catches whatever it throws, writing "<what>: <message>" as a console line.
/// Every thread body runs through this, so no exception ever leaves a thread.
/// Returns false when body threw.
bool runGuarded(const QString& what, const std::function<void()>& body) noexcept;

/// A worker thread that runs one body at the lowest priority and is always joined: the
/// destructor waits for the body to finish. Long jobs take a stop flag of their own.
class WorkerThread {
public:
    /// Starts body at once. `what` names the job in console lines.
    WorkerThread(QString what, std::function<void()> body);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    [[nodiscard]] bool isFinished() const;
    /// Blocks until the body has returned.
    void wait();

private:
    std::unique_ptr<QThread> thread_;
};

/// Work shared out over the program's worker threads: body(begin, end) is called for
/// consecutive ranges of [0, count), at most `grain` items each, on threads of Qt's global pool
/// (which lives for the whole run, so no thread is started per job) and on the thread that
/// waits. The ranges begin as soon as the job is made; the thread that made it may go on with
/// other work until wait(). Ranges may run in any order and at the same time: body must be safe
/// for that.
///
/// The waiting thread runs every range that no pool thread has taken, so a job finishes even
/// when the pool is busy, and a body may itself share out work.
class ParallelJob {
public:
    using Body = std::function<void(qsizetype begin, qsizetype end)>;

    ParallelJob(qsizetype count, qsizetype grain, Body body);
    /// Waits for the ranges still running; a failure not taken by wait() is dropped.
    ~ParallelJob();
    ParallelJob(const ParallelJob&) = delete;
    ParallelJob& operator=(const ParallelJob&) = delete;

    /// Runs the ranges not taken yet, then waits for the others.
    /// @throws the first exception a range threw; the ranges not begun by then are skipped.
    void wait();

private:
    struct State;
    std::shared_ptr<State> state_;
};

/// ParallelJob(count, grain, body).wait(): returns when every range has run.
void parallelFor(qsizetype count, qsizetype grain, const ParallelJob::Body& body);

} // namespace spotrix
