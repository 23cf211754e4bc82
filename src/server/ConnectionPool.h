#pragma once

#include <pqxx/connection>
#include <pqxx/result>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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
};

/// A bounded set of database connections, opened on demand and reused. A connection found
/// broken is dropped, and a query that failed on a pooled connection because it was broken
/// runs once more on a fresh one (the handler only reads, so running it again is harmless).
/// Every connection reads only, in UTF-8, with the statement time-out set, and prepares each
/// query text the first time it runs it, so the server plans it once. Thread-safe.
class ConnectionPool {
public:
    ConnectionPool(std::string connection, DatabaseSettings settings);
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

    std::string connection_;
    DatabaseSettings settings_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<std::unique_ptr<Pooled>> idle_;
    int open_ = 0; // idle or lent out
};

} // namespace spotrix::operonixxml
