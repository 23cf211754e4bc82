#include "server/DatabaseHealth.h"

#include <libpq-fe.h>

#include <cstdlib>

#include <poll.h>

namespace spotrix::operonixxml {

namespace {

constexpr std::chrono::milliseconds Interval{500};

// Waits until the connection's socket is ready as asked, or the deadline passes.
bool waitFor(PGconn* c, short events, std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return false;
    pollfd p{PQsocket(c), events, 0};
    return ::poll(&p, 1, static_cast<int>(left.count())) > 0;
}

} // namespace

DatabaseHealth::DatabaseHealth(std::string connection, std::chrono::milliseconds deadline)
    : connection_(std::move(connection)), deadline_(deadline)
{
    // its own name, so that an administrator tells the watcher from the pool's connections
    const char* name = std::getenv("PGAPPNAME");
    std::string quoted;
    for (const char c : std::string(name != nullptr ? name : "spotrix-request-host") + " health") {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    connection_ += " application_name='" + quoted + "'";
    watcher_ = std::thread([this] { run(); });
}

DatabaseHealth::~DatabaseHealth()
{
    {
        std::lock_guard lock(mutex_);
        end_ = true;
    }
    ending_.notify_all();
    watcher_.join();
}

bool DatabaseHealth::answering() const
{
    const Clock::rep asked = askedAt_;
    if (asked != 0 && Clock::now() - Clock::time_point(Clock::duration(asked)) > deadline_)
        return false;
    return answered_;
}

void DatabaseHealth::run()
{
    for (;;) {
        askedAt_ = Clock::now().time_since_epoch().count();
        answered_ = check();
        askedAt_ = 0;
        std::unique_lock lock(mutex_);
        if (ending_.wait_for(lock, Interval, [this] { return end_; }))
            break;
    }
    if (conn_ != nullptr)
        PQfinish(static_cast<PGconn*>(conn_));
}

// One question, connecting first when needed, both within the deadline; libpq's non-blocking
// calls let the watcher give up on time whatever the database does.
bool DatabaseHealth::check()
{
    const Clock::time_point deadline = Clock::now() + deadline_;
    auto* c = static_cast<PGconn*>(conn_);
    const auto drop = [this, &c] {
        PQfinish(c);
        conn_ = c = nullptr;
        return false;
    };
    if (c == nullptr) {
        conn_ = c = PQconnectStart(connection_.c_str());
        if (c == nullptr)
            return false;
        for (PostgresPollingStatusType s = PGRES_POLLING_WRITING;;) {
            if (s == PGRES_POLLING_OK)
                break;
            if (s == PGRES_POLLING_FAILED ||
                !waitFor(c, s == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline))
                return drop();
            s = PQconnectPoll(c);
        }
        if (PQsetnonblocking(c, 1) != 0)
            return drop();
    }
    if (PQsendQuery(c, "select 1") != 1)
        return drop();
    while (PQflush(c) == 1) {
        if (!waitFor(c, POLLOUT, deadline))
            return drop();
    }
    bool ok = false;
    for (;;) {
        while (PQisBusy(c)) {
            if (!waitFor(c, POLLIN, deadline) || PQconsumeInput(c) != 1)
                return drop();
        }
        PGresult* r = PQgetResult(c);
        if (r == nullptr)
            break;
        ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
    }
    return ok || drop();
}

} // namespace spotrix::operonixxml
