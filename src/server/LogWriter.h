#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace spotrix::requesthost {

/// Writes log lines to a file descriptor from a thread of its own, so that a log that is slow
/// or not read at all (standard error on a pipe nobody drains) never holds up the threads that
/// log. Lines wait in a buffer of bounded size; a line that does not fit is dropped and
/// counted, and once the log takes lines again the count is written as a line of its own.
/// Thread-safe; the descriptor is not owned.
class LogWriter {
public:
    static constexpr std::size_t DefaultCapacityBytes = 1024 * 1024;

    explicit LogWriter(int fd, std::size_t capacityBytes = DefaultCapacityBytes);
    ~LogWriter() { finish(); }
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    /// Queues one line (without its line feed); never blocks on the log.
    void line(std::string text);
    /// Writes what is still buffered while the log takes it, for a second at most, and ends
    /// the writer; later lines are dropped.
    void finish();

private:
    void run();
    bool writeAll(const std::string& bytes);

    int fd_;
    std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::string pending_;
    std::uint64_t dropped_ = 0;
    bool ending_ = false;
    std::chrono::steady_clock::time_point endBy_;
    std::thread writer_;
};

} // namespace spotrix::requesthost
