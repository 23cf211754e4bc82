/*
 * Moves a job's name and body into a thread's closure, starts it at once and routes the call
 * through runGuarded(), whose result is dropped there, so a failure shows only as a console line.
 */
#include "model/Workers.h"

#include "model/Console.h"

#include <QThread>

#include <exception>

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

} // namespace spotrix
