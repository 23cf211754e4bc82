/*
 * Lends database connections to queries, one per running query, and opens a new one only when none
 * is idle. query() calls acquire(), prepares and runs the statement, then hands the connection
 * back through release() or gives up its slot through discard(). mutex_ guards idle_ and open_,
 * where open_ also counts connections still being opened; waiters sleep on released_ until a
 * connection or a slot is free.
 */
#include "server/ConnectionPool.h"

#include "model/Errors.h"

#include <pqxx/nontransaction>
#include <pqxx/transaction>

#include <chrono>
#include <cstdlib>

namespace spotrix::operonixxml {

ConnectionPool::ConnectionPool(std::string connection, DatabaseSettings settings)
    : connection_(std::move(connection)), settings_(settings)
{
    // With a size of 0 the wait in acquire() could never succeed, since no connection would ever
    // be opened.
    if (settings_.poolSize < 1)
        settings_.poolSize = 1;
    if (connection_.find("connect_timeout") == std::string::npos &&
        std::getenv("PGCONNECT_TIMEOUT") == nullptr && settings_.connectTimeoutSeconds > 0)
        connection_ += " connect_timeout=" + std::to_string(settings_.connectTimeoutSeconds);
}

ConnectionPool::~ConnectionPool() = default;

std::unique_ptr<ConnectionPool::Pooled> ConnectionPool::connect() const
{
    auto pooled = std::make_unique<Pooled>();
    pooled->connection = std::make_unique<pqxx::connection>(connection_);
    pqxx::connection* c = pooled->connection.get();
    c->set_client_encoding("UTF8");
    // Outside a transaction block SET lasts for the whole session, so later queries on this
    // connection inherit both settings.
    pqxx::nontransaction setup(*c);
    if (settings_.statementTimeoutMs > 0)
        setup.exec("SET statement_timeout = " + std::to_string(settings_.statementTimeoutMs));
    setup.exec("SET default_transaction_read_only = on");
    setup.commit();
    return pooled;
}

std::unique_ptr<ConnectionPool::Pooled> ConnectionPool::acquire(bool& reused)
{
    std::unique_lock lock(mutex_);
    const bool free =
        released_.wait_for(lock, std::chrono::milliseconds(settings_.acquireTimeoutMs),
                           [this] { return !idle_.empty() || open_ < settings_.poolSize; });
    if (!free)
        throw IoError("database: every connection of the pool is busy");
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        reused = true;
        return c;
    }
    // The slot is counted before the lock goes, so other threads can use the pool during the slow
    // connect without opening more than poolSize.
    ++open_;
    lock.unlock();
    reused = false;
    try {
        return connect();
    } catch (const std::exception& e) {
        // Gives the reserved slot back; otherwise each failed connect would shrink the pool for
        // good.
        discard();
        throw IoError(std::string("database: ") + e.what());
    }
}

void ConnectionPool::release(std::unique_ptr<Pooled> c)
{
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(c));
    }
    released_.notify_one();
}

void ConnectionPool::discard()
{
    {
        std::lock_guard lock(mutex_);
        --open_;
    }
    released_.notify_one();
}

void ConnectionPool::dropIdle()
{
    // Declared outside the locked block, so the connections are closed after the mutex is free.
    std::vector<std::unique_ptr<Pooled>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(idle_);
        open_ -= static_cast<int>(dropped.size());
    }
    // Several slots may have been freed at once, so all waiters are woken.
    released_.notify_all();
}

pqxx::result ConnectionPool::query(const std::string& sql,
                                   const std::optional<std::string>& parameter)
{
    for (int attempt = 0;; ++attempt) {
        bool reused = false;
        std::unique_ptr<Pooled> c = acquire(reused);
        try {
            auto statement = c->statements.find(sql);
            if (statement == c->statements.end()) {
                // The map only grows, so its size gives names unique on this connection: q0, q1
                // and so on.
                const std::string name = "q" + std::to_string(c->statements.size());
                c->connection->prepare(name, sql);
                statement = c->statements.emplace(sql, name).first;
            }
            pqxx::read_transaction w(*c->connection);
            pqxx::result rows = parameter ? w.exec_prepared(statement->second, *parameter)
                                          : w.exec_prepared(statement->second);
            w.commit();
            release(std::move(c));
            return rows; // a result outlives its connection
        } catch (const std::exception& e) {
            // A failed statement can leave the connection open and reusable; a closed one is
            // destroyed and its slot freed.
            const bool broken = !c->connection->is_open();
            if (broken) {
                c.reset();
                discard();
                // whatever cut this connection (a server restart, an administrator) has most
                // likely cut the idle ones too
                dropIdle();
            } else {
                release(std::move(c));
            }
            // a pooled connection may have been cut while it waited: try once more, which
            // now opens a fresh one
            if (broken && reused && attempt == 0)
                continue;
            throw IoError(std::string("database: ") + e.what());
        }
    }
}

} // namespace spotrix::operonixxml
