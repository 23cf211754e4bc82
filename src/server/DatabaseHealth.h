#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace spotrix::operonixxml {

/// Watches whether the database answers, from a thread and a connection of its own: every
/// half second it asks a trivial query, and connecting and asking each have a deadline that
/// the watcher keeps itself (a database that has stopped, or a network that drops everything,
/// never holds it longer). What it found is read without waiting, from any thread.
class DatabaseHealth {
public:
    /// connection: libpq connection options (empty for libpq's own settings).
    explicit DatabaseHealth(std::string connection,
                            std::chrono::milliseconds deadline = std::chrono::seconds(1));
    ~DatabaseHealth();
    DatabaseHealth(const DatabaseHealth&) = delete;
    DatabaseHealth& operator=(const DatabaseHealth&) = delete;

    /// Whether the database answered the last question within the deadline, and the question
    /// now being asked (if any) has not yet run past it.
    [[nodiscard]] bool answering() const;

private:
    using Clock = std::chrono::steady_clock;
    void run();
    bool check();

    std::string connection_;
    std::chrono::milliseconds deadline_;
    std::atomic<bool> answered_{true};   // until the first question says otherwise
    std::atomic<Clock::rep> askedAt_{0}; // of the question now being asked; 0 for none
    std::mutex mutex_;
    std::condition_variable ending_;
    bool end_ = false;
    void* conn_ = nullptr; // the watcher's own PGconn, used by its thread only
    std::thread watcher_;
};

} // namespace spotrix::operonixxml
