#include "server/LogWriter.h"

#include <cerrno>
#include <chrono>

#include <limits.h>
#include <poll.h>
#include <unistd.h>

namespace spotrix::requesthost {

namespace {

using Clock = std::chrono::steady_clock;

// How long the writer waits for a blocked log before it looks whether it should end.
constexpr int PollMs = 100;
constexpr std::chrono::seconds EndGrace{1};

} // namespace

LogWriter::LogWriter(int fd, std::size_t capacityBytes)
    : fd_(fd), capacity_(capacityBytes), writer_([this] { run(); })
{
}

void LogWriter::finish()
{
    if (!writer_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        endBy_ = Clock::now() + EndGrace;
    }
    ready_.notify_one();
    writer_.join();
}

void LogWriter::line(std::string text)
{
    text += '\n';
    {
        std::lock_guard lock(mutex_);
        if (ending_ || pending_.size() + text.size() > capacity_) {
            ++dropped_;
            return;
        }
        pending_ += text;
    }
    ready_.notify_one();
}

void LogWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        ready_.wait(lock, [this] { return ending_ || !pending_.empty(); });
        if (pending_.empty())
            return; // ending, and everything written
        std::string bytes;
        bytes.swap(pending_);
        lock.unlock();
        const bool written = writeAll(bytes);
        lock.lock();
        if (!written)
            return;
        if (pending_.empty() && dropped_ > 0) {
            // everything before has been written: the log takes lines again
            pending_ = "spotrix-request-host: " + std::to_string(dropped_) +
                       " log lines dropped: the log was not read fast enough\n";
            dropped_ = 0;
        }
    }
}

// Writes in pieces no larger than the pipe's atomic size, each once the descriptor takes it, so
// that the writer never sleeps inside write() and notices when it should end.
bool LogWriter::writeAll(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        pollfd p{fd_, POLLOUT, 0};
        const int ready = ::poll(&p, 1, PollMs);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0) {
            std::lock_guard lock(mutex_);
            if (ending_ && Clock::now() >= endBy_)
                return false;
            continue;
        }
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
            return false;
        const std::size_t piece = std::min<std::size_t>(bytes.size() - done, PIPE_BUF);
        const ssize_t n = ::write(fd_, bytes.data() + done, piece);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace spotrix::requesthost
