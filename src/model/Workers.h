#pragma once

#include <QString>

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

} // namespace spotrix
