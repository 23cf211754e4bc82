#pragma once

#include <pqxx/connection>
#include <pqxx/result>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace spotrix::operonixxml {

/// How the request handler uses the database.
struct DatabaseSettings {
    /// Connections kept open at most; a query waits for a free one up to acquireTimeoutMs.
    int poolSize = 8;
    /// libpq's connect_timeout, unless the connection options or PGCONNECT_TIMEOUT set one.
    int connectTimeoutSeconds = 5;
    /// Every statement is cancelled after this long (also while it waits for a lock).
    int statementTimeoutMs = 10000;
    int acquireTimeoutMs = 10000;
    /// Watch the database from a connection of its own and fail queries at once while it does
    /// not answer (see DatabaseHealth); the host sets it.
    bool watchHealth = false;
};

/// A bounded set of database connections, opened on demand and reused. A connection found
/// broken is dropped, and a query that failed on a pooled connection because it was broken
/// runs once more on a fresh one (the handler only reads, so running it again is harmless).
/// Every connection reads only, in UTF-8, with the statement time-out set, and prepares each
/// query text the first time it runs it, so the server plans it once.
///
/// The statement time-out works in the database; a database that does not answer at all (its
/// processes stopped, a network that drops everything) is met by a deadline of the pool's
/// own, shortly after the time-out: a query still waiting then has its connection cut and
/// fails. Thread-safe.
class ConnectionPool {
public:
    /// answering: asked before each query; a query fails at once while it says no (null:
    /// always try).
    ConnectionPool(std::string connection, DatabaseSettings settings,
                   std::function<bool()> answering = {});
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    /// Runs one query (a fixed text of the program, never one built from a request), with the
    /// parameter bound as $1 when given, in a read-only transaction.
    /// @throws IoError when no connection can be had or the query fails.
    [[nodiscard]] pqxx::result query(const std::string& sql,
                                     const std::optional<std::string>& parameter = {});

private:
    // A connection with the statements prepared on it so far, by their text.
    struct Pooled {
        std::unique_ptr<pqxx::connection> connection;
        std::unordered_map<std::string, std::string> statements;
    };

    std::unique_ptr<Pooled> acquire(bool& reused);
    void release(std::unique_ptr<Pooled> c);
    void discard();
    void dropIdle();
    [[nodiscard]] std::unique_ptr<Pooled> connect() const;

    // The sockets of the queries now running, with their deadlines, and the thread that cuts
    // those that pass theirs.
    bool startWatching(int socket);
    bool stopWatching(int socket); // false when the deadline had cut it
    void watchDeadlines();

    std::string connection_;
    DatabaseSettings settings_;
    std::function<bool()> answering_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<std::unique_ptr<Pooled>> idle_;
    int open_ = 0; // idle or lent out

    std::mutex deadlineMutex_;
    std::condition_variable deadlineChanged_;
    std::map<int, std::chrono::steady_clock::time_point> running_;
    bool ending_ = false;
    std::thread deadlineWatch_;
};

} // namespace spotrix::operonixxml
