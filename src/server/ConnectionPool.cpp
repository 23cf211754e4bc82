#include "server/ConnectionPool.h"

#include "model/Errors.h"

#include <pqxx/nontransaction>
#include <pqxx/transaction>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <sys/socket.h>

namespace spotrix::operonixxml {

namespace {

// How long after the statement time-out the pool gives up on a database that says nothing.
constexpr std::chrono::seconds DeadlineGrace{2};

} // namespace

ConnectionPool::ConnectionPool(std::string connection, DatabaseSettings settings,
                               std::function<bool()> answering)
    : connection_(std::move(connection)), settings_(settings), answering_(std::move(answering))
{
    if (settings_.poolSize < 1)
        settings_.poolSize = 1;
    if (connection_.find("connect_timeout") == std::string::npos &&
        std::getenv("PGCONNECT_TIMEOUT") == nullptr && settings_.connectTimeoutSeconds > 0)
        connection_ += " connect_timeout=" + std::to_string(settings_.connectTimeoutSeconds);
    // over TCP, a database host that vanishes is noticed by the kernel too (libpq ignores
    // these on a Unix socket)
    if (connection_.find("keepalives") == std::string::npos)
        connection_ += " keepalives=1 keepalives_idle=10 keepalives_interval=5 keepalives_count=3";
    if (connection_.find("tcp_user_timeout") == std::string::npos &&
        settings_.statementTimeoutMs > 0)
        connection_ +=
            " tcp_user_timeout=" + std::to_string(settings_.statementTimeoutMs +
                                                  std::chrono::milliseconds(DeadlineGrace).count());
}

ConnectionPool::~ConnectionPool()
{
    if (!deadlineWatch_.joinable())
        return;
    {
        std::lock_guard lock(deadlineMutex_);
        ending_ = true;
    }
    deadlineChanged_.notify_all();
    deadlineWatch_.join();
}

bool ConnectionPool::startWatching(int socket)
{
    if (settings_.statementTimeoutMs <= 0 || socket < 0)
        return false;
    std::lock_guard lock(deadlineMutex_);
    if (!deadlineWatch_.joinable())
        deadlineWatch_ = std::thread([this] { watchDeadlines(); });
    running_[socket] = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(settings_.statementTimeoutMs) + DeadlineGrace;
    deadlineChanged_.notify_all();
    return true;
}

bool ConnectionPool::stopWatching(int socket)
{
    std::lock_guard lock(deadlineMutex_);
    return running_.erase(socket) == 1;
}

void ConnectionPool::watchDeadlines()
{
    std::unique_lock lock(deadlineMutex_);
    while (!ending_) {
        auto next = std::chrono::steady_clock::time_point::max();
        const auto now = std::chrono::steady_clock::now();
        for (auto it = running_.begin(); it != running_.end();) {
            if (it->second <= now) {
                // the query waiting on it fails at once; the pool drops the connection
                ::shutdown(it->first, SHUT_RDWR);
                it = running_.erase(it);
            } else {
                next = std::min(next, it->second);
                ++it;
            }
        }
        if (next == std::chrono::steady_clock::time_point::max())
            deadlineChanged_.wait(lock);
        else
            deadlineChanged_.wait_until(lock, next);
    }
}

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
        // a database known not to answer fails the request at once, rather than holding a
        // worker until the deadline
        if (answering_ && !answering_())
            throw IoError("database: the database does not answer");
        bool reused = false;
        std::unique_ptr<Pooled> c = acquire(reused);
        const int socket = c->connection->sock();
        const bool watched = startWatching(socket);
        try {
            auto statement = c->statements.find(sql);
            if (statement == c->statements.end()) {
                const std::string name = "q" + std::to_string(c->statements.size());
                c->connection->prepare(name, sql);
                statement = c->statements.emplace(sql, name).first;
            }
            pqxx::read_transaction w(*c->connection);
            pqxx::result rows = parameter ? w.exec_prepared(statement->second, *parameter)
                                          : w.exec_prepared(statement->second);
            w.commit();
            if (watched && !stopWatching(socket))
                throw IoError("database: no answer within the deadline");
            release(std::move(c));
            return rows; // a result outlives its connection
        } catch (const std::exception& e) {
            const bool cut = watched && !stopWatching(socket);
            if (cut) {
                c.reset();
                discard();
                throw IoError("database: no answer within " +
                              std::to_string(settings_.statementTimeoutMs) + " ms");
            }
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
