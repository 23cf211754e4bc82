#include "server/HttpServer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace spotrix::requesthost {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t ListenerKey = 0;
constexpr std::uint64_t WakeKey = 1;
constexpr std::size_t ReadChunk = 64 * 1024;
constexpr std::chrono::milliseconds DrainTime{2000};
constexpr std::chrono::milliseconds StopIdleGrace{1000};
constexpr std::chrono::milliseconds ListenerPause{100};

// 499 is absent because abandon() only logs it. A handler status not listed here still goes out,
// with "Unknown" as its reason phrase.
const char* reason(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 417:
        return "Expectation Failed";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Unknown";
    }
}

std::string peerAddress(const sockaddr_storage& a)
{
    // The buffer has the IPv6 size, which is enough for IPv4 text too. Other address families
    // leave the "-".
    char text[INET6_ADDRSTRLEN] = "-";
    if (a.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
    else if (a.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, text, sizeof text);
    return text;
}

// A log field as visible ASCII: every other byte, the quote and the backslash as \xHH, so that
// no client-given text can end a field, start a line or reach a terminal as a control.
std::string logField(const std::string& text)
{
    std::string field;
    field.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u > 0x20 && u < 0x7f && c != '"' && c != '\\') {
            field += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
            field += escaped;
        }
    }
    return field.empty() ? "-" : field;
}

std::string utcNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The part below the full second: 12345 ms since the epoch gives 345, appended as ".345Z".
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms));
    return text;
}

enum class State { Reading, Working, Writing, Draining };

struct Connection {
    int fd = -1;
    std::uint64_t key = 0;
    std::string peer;
    State state = State::Reading;
    HttpRequestParser parser;
    Clock::time_point deadline;
    Clock::time_point started; // when the current request's first byte came, or idle since
    bool served = false;       // an answer has been written: a keep-alive connection

    // of the current request, for the access log
    std::string method;
    std::string path;
    bool keepAlive = true;

    std::shared_ptr<std::atomic<bool>> abandoned; // of the request a worker has or will have

    std::string head; // of the answer being written
    HttpBody body;
    std::size_t written = 0; // of head and body
    bool closeAfterWrite = false;
    int status = 0;
    std::string job;
    std::size_t bodyBytes = 0;
};

struct Job {
    std::uint64_t key = 0;
    HttpRequest request;
    std::shared_ptr<std::atomic<bool>> abandoned;
    bool classified = false; // whether the heavy test has looked at it
    bool heavy = false;
};

struct Done {
    std::uint64_t key;
    HttpResponse response;
};

} // namespace

struct HttpServer::Impl {
    HttpSettings settings;
    HttpHandler handler;
    HttpQuickHandler quick;
    HttpHeavyTest heavyTest;
    LogWriter* accessLog = nullptr;

    int listener = -1;
    int spare = -1; // a descriptor kept to be given up when every other is in use
    Clock::time_point listenerPausedUntil;
    int epoll = -1;
    int wake = -1;
    int port = 0;
    // Set from any thread by stop(). The event thread reacts by setting stopping, which only it
    // reads and writes.
    std::atomic<bool> stopRequested{false};
    bool stopping = false;
    Clock::time_point stopDeadline;

    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections;
    std::unordered_map<std::string, int> perClient;  // open connections by client address
    std::unordered_map<const char*, int> heldBodies; // answers still sending each body
    std::size_t heldBytes = 0;
    // Counts up and never reuses a value, unlike file descriptors, which the system hands out
    // again. A late result for a closed connection therefore cannot reach a newer one.
    std::uint64_t nextKey = 2;

    std::mutex jobsMutex;
    std::condition_variable jobsReady;
    std::deque<Job> jobs;
    std::deque<Job> heavyWaiting; // heavy jobs beyond their share of the workers
    int heavyBusy = 0;            // workers on heavy jobs; guarded by jobsMutex
    bool workersEnd = false;
    int busy = 0; // guarded by jobsMutex
    std::vector<std::thread> workers;

    std::mutex doneMutex;
    std::vector<Done> done;

    ~Impl()
    {
        for (auto& [key, c] : connections)
            ::close(c->fd);
        if (listener >= 0)
            ::close(listener);
        if (spare >= 0)
            ::close(spare);
        if (wake >= 0)
            ::close(wake);
        if (epoll >= 0)
            ::close(epoll);
    }

    // The eventfd is non-blocking, so this never stalls a worker. The write can be refused for a
    // full counter, but then the descriptor is readable already and the loop wakes anyway.
    void signalWake() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wake, &one, sizeof one);
    }

    // Replaces the whole set of watched events instead of adding to it. epoll reports EPOLLERR and
    // EPOLLHUP whatever the mask says.
    void watch(Connection& c, std::uint32_t events) const
    {
        epoll_event e{};
        e.events = events;
        // EPOLL_CTL_MOD overwrites the user data as well, so the key has to be given again each
        // time.
        e.data.u64 = c.key;
        epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &e);
    }

    void closeConnection(Connection& c)
    {
        releaseBody(c);
        epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        const auto client = perClient.find(c.peer);
        if (client != perClient.end() && --client->second == 0)
            perClient.erase(client);
        connections.erase(c.key); // c is gone from here on
    }

    // At the cap, the keep-alive connection idle for longest makes room for a new one: idle
    // connections are not a claim on the server, or a few clients could keep all others out
    // by asking something now and then. A connection that has never asked anything is not
    // taken (its header deadline cuts it).
    bool closeLongestIdle()
    {
        Connection* longest = nullptr;
        for (auto& [key, c] : connections) {
            if (c->state == State::Reading && c->served &&
                c->parser.phase() == HttpRequestParser::Phase::Idle && c->parser.buffered() == 0 &&
                (longest == nullptr || c->started < longest->started))
                longest = c.get();
        }
        if (longest == nullptr)
            return false;
        closeConnection(*longest);
        return true;
    }

    void log(const Connection& c)
    {
        if (accessLog == nullptr)
            return;
        const double ms =
            std::chrono::duration<double, std::milli>(Clock::now() - c.started).count();
        char line[256];
        std::snprintf(line, sizeof line, "\" job=%s status=%d bytes=%zu ms=%.1f",
                      logField(c.job).c_str(), c.status, c.bodyBytes, ms);
        accessLog->line(utcNow() + " " + logField(c.peer) + " \"" + logField(c.method) + " " +
                        logField(c.path) + line);
    }

    // Whether the body may be held for the connection: a body another answer holds already
    // costs nothing more.
    bool holdBody(const HttpBody& body)
    {
        if (body.empty())
            return true;
        const auto held = heldBodies.find(body.bytes().data());
        if (held != heldBodies.end()) {
            ++held->second;
            return true;
        }
        if (heldBytes + body.size() > settings.outputBudgetBytes)
            return false;
        heldBodies.emplace(body.bytes().data(), 1);
        heldBytes += body.size();
        return true;
    }

    void releaseBody(Connection& c)
    {
        if (!c.body.empty()) {
            const auto held = heldBodies.find(c.body.bytes().data());
            if (held != heldBodies.end() && --held->second == 0) {
                heldBytes -= c.body.size();
                heldBodies.erase(held);
            }
        }
        c.body = HttpBody();
        c.head.clear();
        c.head.shrink_to_fit();
        c.written = 0;
    }

    // Sends the answer in one write where the socket takes it; the rest waits for EPOLLOUT.
    void answer(Connection& c, const HttpResponse& given, bool close)
    {
        if (stopping)
            close = true;
        const bool head = c.method == "HEAD";
        const HttpResponse busy{503, {}, {}, given.job};
        const HttpResponse& r = head || holdBody(given.body) ? given : busy;
        c.status = r.status;
        c.job = r.job;
        c.bodyBytes = r.body.size();
        c.closeAfterWrite = close || !c.keepAlive;
        c.head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
        if (!r.contentType.empty())
            c.head += "Content-Type: " + r.contentType + "\r\n";
        if (!r.allow.empty())
            c.head += "Allow: " + r.allow + "\r\n";
        c.head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
        if (c.closeAfterWrite)
            c.head += "Connection: close\r\n";
        c.head += "\r\n";
        c.body = head ? HttpBody() : r.body;
        c.written = 0;
        c.state = State::Writing;
        c.deadline = Clock::now() + settings.writeTimeout;
        log(c);
        flush(c);
    }

    // Closes in every case: after a refusal it is not known where the next request would start in
    // the bytes that follow. Callers return at once, since c may be gone.
    void refuse(Connection& c, int status) { answer(c, HttpResponse{status, {}, {}, "-"}, true); }

    void flush(Connection& c)
    {
        const std::size_t total = c.head.size() + c.body.size();
        while (c.written < total) {
            iovec parts[2];
            int count = 0;
            if (c.written < c.head.size())
                parts[count++] = iovec{c.head.data() + c.written, c.head.size() - c.written};
            const std::size_t bodyDone = c.written > c.head.size() ? c.written - c.head.size() : 0;
            if (bodyDone < c.body.size())
                parts[count++] = iovec{const_cast<char*>(c.body.bytes().data()) + bodyDone,
                                       c.body.size() - bodyDone};
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = static_cast<std::size_t>(count);
            const ssize_t n = ::sendmsg(c.fd, &message, MSG_NOSIGNAL);
            if (n > 0) {
                c.written += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                watch(c, EPOLLOUT);
                return;
            }
            closeConnection(c);
            return;
        }
        finishWrite(c);
    }

    void finishWrite(Connection& c)
    {
        if (c.closeAfterWrite) {
            // The client may still be sending a refused body; closing with unread bytes would
            // reset the connection and could destroy the answer before the client reads it.
            // So: end our side, and read and drop what still comes, for a short while.
            ::shutdown(c.fd, SHUT_WR);
            c.state = State::Draining;
            c.parser = HttpRequestParser(parserLimits());
            releaseBody(c);
            c.deadline = Clock::now() + DrainTime;
            watch(c, EPOLLIN | EPOLLRDHUP);
            return;
        }
        releaseBody(c);
        c.served = true;
        startRequest(c);
        watch(c, EPOLLIN);
        process(c); // a pipelined request may already be here
    }

    void startRequest(Connection& c)
    {
        c.state = State::Reading;
        c.method.clear();
        c.path.clear();
        c.keepAlive = true;
        c.started = Clock::now();
        c.deadline = c.started + settings.headerTimeout;
        c.status = 0;
        c.job = "-";
        c.bodyBytes = 0;
    }

    [[nodiscard]] HttpRequestLimits parserLimits() const
    {
        return HttpRequestLimits{settings.maxHeaderBytes, settings.maxHeaderCount,
                                 settings.maxBodyBytes};
    }

    // Moves the connection's request on as far as the bytes read allow.
    void process(Connection& c)
    {
        const auto phase = c.parser.phase();
        const HttpRequestParser::Step step = c.parser.next();
        if (phase == HttpRequestParser::Phase::Idle &&
            c.parser.phase() != HttpRequestParser::Phase::Idle)
            c.started = Clock::now();
        if (step == HttpRequestParser::Step::Refuse)
            return refuse(c, c.parser.refusal());
        if (c.parser.phase() == HttpRequestParser::Phase::Body &&
            phase != HttpRequestParser::Phase::Body)
            c.deadline = Clock::now() + settings.bodyTimeout;
        if (c.parser.takeContinueWanted()) {
            static const char Continue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            [[maybe_unused]] const auto n =
                ::send(c.fd, Continue, sizeof Continue - 1, MSG_NOSIGNAL);
        }
        if (step == HttpRequestParser::Step::Request)
            dispatch(c);
    }

    void dispatch(Connection& c)
    {
        HttpRequest request = c.parser.takeRequest();
        request.clientAddress = c.peer;
        c.method = request.method;
        c.path = request.path;
        c.keepAlive = request.keepAlive;
        if (quick) {
            if (const std::optional<HttpResponse> r = quick(request))
                return answer(c, *r, false);
        }
        {
            std::lock_guard lock(jobsMutex);
            if (static_cast<int>(jobs.size() + heavyWaiting.size()) < settings.queueCapacity) {
                c.state = State::Working;
                // the next pipelined request waits in the socket; only the client's leaving
                // is watched for
                watch(c, EPOLLRDHUP);
                c.abandoned = std::make_shared<std::atomic<bool>>(false);
                jobs.push_back(Job{c.key, std::move(request), c.abandoned, false, false});
                jobsReady.notify_one();
                return;
            }
        }
        // busy: say so at once rather than let the queue grow
        answer(c, HttpResponse{503, {}, {}, "-"}, false);
    }

    // Whether a worker may take a job now: a new one, or a heavy one waiting for its share.
    [[nodiscard]] bool jobReady() const
    {
        return !jobs.empty() || (!heavyWaiting.empty() && heavyBusy < heavyShare());
    }

    [[nodiscard]] int heavyShare() const
    {
        return settings.heavyWorkers > 0 ? settings.heavyWorkers : settings.workers;
    }

    void work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(jobsMutex);
                jobsReady.wait(lock, [this] { return workersEnd || jobReady(); });
                if (!jobReady())
                    return;
                // heavy jobs that waited for their share go first, in their order
                std::deque<Job>& from =
                    !heavyWaiting.empty() && heavyBusy < heavyShare() ? heavyWaiting : jobs;
                job = std::move(from.front());
                from.pop_front();
                ++busy;
            }
            if (*job.abandoned) {
                // the client left before a worker was free: nobody waits for the answer
                std::lock_guard lock(jobsMutex);
                --busy;
                continue;
            }
            if (!job.classified) {
                job.classified = true;
                try {
                    job.heavy = heavyTest && heavyTest(job.request);
                } catch (...) {
                    job.heavy = false;
                }
            }
            if (job.heavy) {
                // Heavy jobs hold only their share of the workers: one beyond it waits
                // without a worker, so that the others stay free for cheap requests.
                std::lock_guard lock(jobsMutex);
                --busy;
                if (heavyBusy >= heavyShare()) {
                    heavyWaiting.push_back(std::move(job));
                    continue;
                }
                ++heavyBusy;
                ++busy;
            }
            HttpResponse response;
            try {
                response = handler(job.request);
            } catch (...) {
                response = HttpResponse{500, {}, {}, "-"};
            }
            {
                std::lock_guard lock(doneMutex);
                done.push_back(Done{job.key, std::move(response)});
            }
            {
                std::lock_guard lock(jobsMutex);
                --busy;
                if (job.heavy) {
                    --heavyBusy;
                    if (!heavyWaiting.empty())
                        jobsReady.notify_one();
                }
            }
            signalWake();
        }
    }

    // The connection was reset while its request waits or runs: nobody will read an answer.
    void abandon(Connection& c)
    {
        *c.abandoned = true;
        // 499 appears in the log only; nothing is sent. A handler already running is not
        // interrupted: its result finds no connection in collectDone() and is dropped. The flag
        // outlives c because the job shares it.
        c.status = 499;
        c.job = "-";
        log(c);
        closeConnection(c);
    }

    // Answers 503 and closes: a client the server has no room for.
    static void turnAway(int fd)
    {
        static const char Busy[] = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                                   "Connection: close\r\n\r\n";
        [[maybe_unused]] const auto n = ::send(fd, Busy, sizeof Busy - 1, MSG_NOSIGNAL);
        ::close(fd);
    }

    // Out of descriptors, the listener stays readable: without a way to take the waiting
    // connection, every epoll_wait would return at once, for ever, and the client would wait
    // for nothing. The spare descriptor makes room to take it and turn it away.
    bool turnAwayWithoutDescriptors()
    {
        if (spare < 0) {
            // not even that: stop listening for a moment
            epoll_ctl(epoll, EPOLL_CTL_DEL, listener, nullptr);
            listenerPausedUntil = Clock::now() + ListenerPause;
            return false;
        }
        ::close(spare);
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            turnAway(fd);
        spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        return fd >= 0;
    }

    void resumeListener(Clock::time_point now)
    {
        if (listener < 0 || listenerPausedUntil == Clock::time_point{} || now < listenerPausedUntil)
            return;
        listenerPausedUntil = {};
        if (spare < 0)
            spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u64 = ListenerKey;
        epoll_ctl(epoll, EPOLL_CTL_ADD, listener, &e);
    }

    void acceptAll()
    {
        for (;;) {
            sockaddr_storage address{};
            socklen_t size = sizeof address;
            const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&address), &size,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                if ((errno == EMFILE || errno == ENFILE) && turnAwayWithoutDescriptors())
                    continue;
                return; // EAGAIN: none waiting
            }
            const int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::string peer = peerAddress(address);
            const auto known = perClient.find(peer);
            if ((known != perClient.end() && known->second >= settings.maxClientConnections) ||
                (static_cast<int>(connections.size()) >= settings.maxConnections &&
                 !closeLongestIdle())) {
                turnAway(fd);
                continue;
            }
            ++perClient[peer];
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            c->key = nextKey++;
            c->peer = std::move(peer);
            c->parser = HttpRequestParser(parserLimits());
            startRequest(*c);
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.u64 = c->key;
            if (epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &e) != 0) {
                ::close(fd);
                continue;
            }
            connections.emplace(c->key, std::move(c));
        }
    }

    void readFrom(Connection& c)
    {
        char buffer[ReadChunk];
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n == 0) {
            closeConnection(c);
            return;
        }
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                closeConnection(c);
            return;
        }
        if (c.state == State::Draining)
            return; // dropped
        c.parser.append(std::string_view(buffer, static_cast<std::size_t>(n)));
        process(c);
    }

    void collectDone()
    {
        std::vector<Done> finished;
        {
            std::lock_guard lock(doneMutex);
            // Swapping keeps the lock short: workers can store new results while the answers are
            // being written.
            finished.swap(done);
        }
        for (Done& d : finished) {
            const auto it = connections.find(d.key);
            // The client left while the handler ran. If the key is still present, the connection
            // is in Working, since that state is left only here or through abandon().
            if (it == connections.end())
                continue;
            answer(*it->second, d.response, false);
        }
    }

    void sweep(Clock::time_point now)
    {
        std::vector<Connection*> late;
        for (auto& [key, c] : connections) {
            if (c->state != State::Working && now >= c->deadline)
                late.push_back(c.get());
        }
        for (Connection* c : late) {
            if (c->state == State::Writing || c->state == State::Draining ||
                (c->state == State::Reading && c->parser.phase() == HttpRequestParser::Phase::Idle))
                closeConnection(*c); // idle, not reading its answer, or drained long enough
            else
                refuse(*c, 408);
        }
    }

    void beginStop()
    {
        stopping = true;
        const Clock::time_point now = Clock::now();
        stopDeadline = now + settings.shutdownTimeout;
        // Connections the kernel has already set up wait in the listener's backlog, and their
        // clients may have sent their requests: closing the listener would reset them. Take
        // them first; the requests are then answered like every other.
        acceptAll();
        epoll_ctl(epoll, EPOLL_CTL_DEL, listener, nullptr);
        ::close(listener);
        listener = -1;
        // An idle connection may have a request on its way, sent before the client could know
        // of the stop: it is still read for a moment, and what arrives is answered (with
        // "Connection: close", as every answer from now on).
        for (auto& [key, c] : connections) {
            if (c->state == State::Reading && c->parser.phase() == HttpRequestParser::Phase::Idle)
                c->deadline = std::min(c->deadline, now + StopIdleGrace);
        }
    }

    bool workersIdle()
    {
        std::lock_guard lock(jobsMutex);
        return jobs.empty() && heavyWaiting.empty() && busy == 0;
    }
};

HttpServer::HttpServer(HttpSettings settings, HttpHandler handler, LogWriter* accessLog)
    : impl_(std::make_unique<Impl>())
{
    impl_->settings = settings;
    impl_->handler = std::move(handler);
    impl_->accessLog = accessLog;
}

// Waits for running handlers and for jobs still queued, so it can block for as long as those take,
// also after run() has returned false.
HttpServer::~HttpServer()
{
    {
        std::lock_guard lock(impl_->jobsMutex);
        impl_->workersEnd = true;
    }
    impl_->jobsReady.notify_all();
    for (std::thread& t : impl_->workers)
        t.join();
}

void HttpServer::setQuickHandler(HttpQuickHandler quick)
{
    impl_->quick = std::move(quick);
}

void HttpServer::setHeavyTest(HttpHeavyTest heavy)
{
    impl_->heavyTest = std::move(heavy);
}

bool HttpServer::listen(const std::string& address, int port, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = getaddrinfo(address.c_str(), service.c_str(), &hints, &found)) {
        error = gai_strerror(rc);
        return false;
    }
    int fd = -1;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        // SO_REUSEADDR only lets a restart bind while old connections linger in TIME_WAIT;
        // it never lets a second server listen on the same port (SO_REUSEPORT would)
        const int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 1024) == 0)
            break;
        error = std::strerror(errno);
        ::close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    if (fd < 0)
        return false;

    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
    impl_->port =
        ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                          : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    impl_->listener = fd;
    impl_->spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    impl_->epoll = epoll_create1(EPOLL_CLOEXEC);
    impl_->wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (impl_->epoll < 0 || impl_->wake < 0) {
        error = std::strerror(errno);
        return false;
    }
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u64 = ListenerKey;
    epoll_ctl(impl_->epoll, EPOLL_CTL_ADD, fd, &e);
    e.data.u64 = WakeKey;
    epoll_ctl(impl_->epoll, EPOLL_CTL_ADD, impl_->wake, &e);
    return true;
}

int HttpServer::port() const
{
    return impl_->port;
}

void HttpServer::stop()
{
    // The flag is set before the wake-up, so the loop sees it when it wakes.
    impl_->stopRequested = true;
    impl_->signalWake();
}

bool HttpServer::run()
{
    Impl& s = *impl_;
    for (int i = 0; i < std::max(1, s.settings.workers); ++i)
        s.workers.emplace_back([&s] { s.work(); });

    constexpr int MaxEvents = 256;
    epoll_event events[MaxEvents];
    Clock::time_point nextSweep = Clock::now();
    for (;;) {
        const int n = epoll_wait(s.epoll, events, MaxEvents, 50);
        for (int i = 0; i < n; ++i) {
            const std::uint64_t key = events[i].data.u64;
            if (key == ListenerKey) {
                if (s.listener >= 0)
                    s.acceptAll();
                continue;
            }
            if (key == WakeKey) {
                std::uint64_t count = 0;
                [[maybe_unused]] const auto r = ::read(s.wake, &count, sizeof count);
                continue;
            }
            const auto it = s.connections.find(key);
            if (it == s.connections.end())
                continue;
            Connection& c = *it->second;
            if (c.state == State::Writing) {
                if (events[i].events & (EPOLLOUT | EPOLLERR | EPOLLHUP))
                    s.flush(c);
            } else if (c.state == State::Working) {
                if (events[i].events & (EPOLLERR | EPOLLHUP)) {
                    s.abandon(c);
                } else if (events[i].events & EPOLLRDHUP) {
                    // The client has ended its side, as one does that sends its request and
                    // then shuts down writing: the answer still reaches it. Once it is
                    // written, reading on finds the end and closes the connection.
                    s.watch(c, 0);
                }
            } else {
                s.readFrom(c);
            }
        }
        s.collectDone();
        const Clock::time_point now = Clock::now();
        if (now >= nextSweep) {
            s.resumeListener(now);
            s.sweep(now);
            nextSweep = now + std::chrono::milliseconds(50);
        }
        if (s.stopRequested && !s.stopping)
            s.beginStop();
        if (s.stopping) {
            if (s.connections.empty() && s.workersIdle())
                return true;
            if (now >= s.stopDeadline)
                return false;
        }
    }
}

} // namespace spotrix::requesthost
