/*
 * Runs an HTTP/1.x server around one epoll loop: received bytes collect in a Connection, process()
 * turns them into a request, and dispatch() queues it for a worker thread. The worker puts its
 * response in a second list and wakes the loop, which finds the connection again by key and writes
 * the answer. Sockets and Connection objects are touched by the loop's thread alone; the threads
 * meet in mutex-guarded lists and counters, atomic flags and an eventfd. listen() has to succeed
 * before run(), and the destructor joins the workers before the shared state goes away.
 */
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
#include <unistd.h>

namespace spotrix::requesthost {

namespace {

using Clock = std::chrono::steady_clock;

// Keys 0 and 1 mark the two descriptors in epoll that are not client connections. Connection keys
// start at 2 (see nextKey), so they cannot collide with these.
constexpr std::uint64_t ListenerKey = 0;
constexpr std::uint64_t WakeKey = 1;
constexpr std::size_t ReadChunk = 64 * 1024;
// Bounds a chunk-size line whose newline has not come yet; without it a client could grow the
// input buffer by never ending the line.
constexpr std::size_t MaxChunkLine = 1024;
constexpr std::chrono::milliseconds DrainTime{2000};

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

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// std::strchr also matches the terminating NUL, so text passed in must already be free of NUL
// bytes; parseHead() refuses such lines before it gets here.
bool isToken(const std::string& s)
{
    if (s.empty())
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
    });
}

// Only the list is lowercased, so token must be given in lower case. "Keep-Alive, close" is cut at
// the comma into "keep-alive" and "close"; whole elements are compared, so "closed" does not match
// "close".
bool hasToken(const std::string& list, const std::string& token)
{
    std::size_t start = 0;
    const std::string l = lower(list);
    // With <= an empty last element is still looked at. The loop ends because the last round sets
    // start to one past the size.
    while (start <= l.size()) {
        std::size_t end = l.find(',', start);
        if (end == std::string::npos)
            end = l.size();
        if (trim(l.substr(start, end - start)) == token)
            return true;
        start = end + 1;
    }
    return false;
}

// Digits only, without sign or blanks; false beyond 18 digits.
bool parseLength(const std::string& text, std::uint64_t& value)
{
    // 18 digits stay below 10^18, which fits 64 bits, so std::stoull cannot throw. On false, value
    // keeps what it held.
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoull(text);
    return true;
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

// The usual round is Headers, Body, Working, Writing and back to Headers. A refusal or a full
// queue skips Working, and an answer that ends the connection leads from Writing to Draining,
// which ends in a close.
enum class State { Headers, Body, Working, Writing, Draining };
// Size, Data and DataEnd repeat for each chunk; a chunk of size zero leads to Trailer, which ends
// the body.
enum class ChunkState { Size, Data, DataEnd, Trailer };

// Owned by Impl::connections and used by the event thread alone. Workers hold just the key and the
// shared abandoned flag, so the object can be destroyed while its request still waits or runs.
struct Connection {
    int fd = -1;
    std::uint64_t key = 0;
    std::string peer;
    State state = State::Headers;
    // Bytes received but not yet consumed. Whatever follows the current request stays here and
    // becomes the start of the next one.
    std::string in;
    std::size_t scanned = 0; // bytes of `in` already searched for the end of the headers
    // Its meaning follows the state: end of headers, of body, of writing or of draining. sweep()
    // ignores it while the state is Working.
    Clock::time_point deadline;
    Clock::time_point started; // when the current request's first byte came
    // Lets sweep() tell an idle connection, which is closed silently, from one that is slow with
    // its headers, which gets a 408.
    bool requestStarted = false;

    HttpRequest request;
    bool keepAlive = true;
    bool chunked = false;
    std::uint64_t remaining = 0; // body bytes still to come (Content-Length form)
    ChunkState chunkState = ChunkState::Size;
    std::uint64_t chunkLeft = 0;
    std::size_t trailerBytes = 0;
    int trailerCount = 0;

    std::shared_ptr<std::atomic<bool>> abandoned; // of the request a worker has or will have

    std::string out;
    // How much of out the socket has taken; flush() resumes from this offset.
    std::size_t written = 0;
    bool closeAfterWrite = false;
    int status = 0;
    std::string job;
    std::size_t bodyBytes = 0;
};

// Carries a key instead of a pointer, because the connection may be closed and freed before the
// job is done.
struct Job {
    std::uint64_t key;
    HttpRequest request;
    std::shared_ptr<std::atomic<bool>> abandoned;
};

struct Done {
    std::uint64_t key;
    HttpResponse response;
};

} // namespace

// jobsMutex guards jobs, workersEnd and busy; doneMutex guards done. No code path holds both, so
// there is no lock order to keep. The remaining fields, apart from stopRequested, are set up
// before the workers start or belong to the event thread.
struct HttpServer::Impl {
    HttpSettings settings;
    HttpHandler handler;
    std::FILE* accessLog = nullptr;

    int listener = -1;
    int epoll = -1;
    int wake = -1;
    int port = 0;
    // Set from any thread by stop(). The event thread reacts by setting stopping, which only it
    // reads and writes.
    std::atomic<bool> stopRequested{false};
    bool stopping = false;
    Clock::time_point stopDeadline;

    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections;
    // Counts up and never reuses a value, unlike file descriptors, which the system hands out
    // again. A late result for a closed connection therefore cannot reach a newer one.
    std::uint64_t nextKey = 2;

    std::mutex jobsMutex;
    std::condition_variable jobsReady;
    std::deque<Job> jobs;
    bool workersEnd = false;
    int busy = 0; // guarded by jobsMutex
    std::vector<std::thread> workers;

    std::mutex doneMutex;
    std::vector<Done> done;

    // Runs after ~HttpServer() has joined the workers, so no thread can still write to wake when
    // it is closed.
    ~Impl()
    {
        for (auto& [key, c] : connections)
            ::close(c->fd);
        if (listener >= 0)
            ::close(listener);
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

    // Frees the Connection, so a caller must not touch c afterwards. The same holds for answer(),
    // refuse(), flush() and process(), which can all end up here.
    void closeConnection(Connection& c)
    {
        epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
        ::close(c.fd);
        connections.erase(c.key); // c is gone from here on
    }

    // Called when the answer is ready and before it is sent, so ms runs from the request's first
    // byte to that moment and leaves out delivery. Method and path show as "-" when the request
    // was refused before they were read.
    void log(const Connection& c)
    {
        if (accessLog == nullptr)
            return;
        const double ms =
            std::chrono::duration<double, std::milli>(Clock::now() - c.started).count();
        const std::string method = c.request.method.empty() ? "-" : c.request.method;
        const std::string path = c.request.path.empty() ? "-" : c.request.path;
        std::fprintf(accessLog, "%s %s \"%s %s\" job=%s status=%d bytes=%zu ms=%.1f\n",
                     utcNow().c_str(), c.peer.c_str(), method.c_str(), path.c_str(), c.job.c_str(),
                     c.status, c.bodyBytes, ms);
        std::fflush(accessLog);
    }

    // Sends the answer in one write where the socket takes it; the rest waits for EPOLLOUT.
    void answer(Connection& c, const HttpResponse& r, bool close)
    {
        // During shutdown no connection may stay open for another request, or run() would wait for
        // the map of connections to empty until its deadline.
        if (stopping)
            close = true;
        c.status = r.status;
        c.job = r.job;
        c.bodyBytes = r.body.size();
        c.closeAfterWrite = close || !c.keepAlive;
        c.out.clear();
        // 160 bytes leave room for the status line and headers, to avoid growing the string;
        // longer headers still work.
        c.out.reserve(r.body.size() + 160);
        c.out += "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
        if (!r.contentType.empty())
            c.out += "Content-Type: " + r.contentType + "\r\n";
        c.out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
        if (c.closeAfterWrite)
            c.out += "Connection: close\r\n";
        c.out += "\r\n";
        c.out += r.body;
        c.written = 0;
        c.state = State::Writing;
        c.deadline = Clock::now() + settings.writeTimeout;
        // Logging has to come before flush(), which may close the connection and free c.
        log(c);
        flush(c);
    }

    // Closes in every case: after a refusal it is not known where the next request would start in
    // the bytes that follow. Callers return at once, since c may be gone.
    void refuse(Connection& c, int status) { answer(c, HttpResponse{status, {}, {}, "-"}, true); }

    // Called first by answer() and then again for each EPOLLOUT event. With 100000 bytes in out
    // and a socket that takes 65536, written becomes 65536 and the next call sends the other
    // 34464.
    void flush(Connection& c)
    {
        while (c.written < c.out.size()) {
            const ssize_t n =
                ::send(c.fd, c.out.data() + c.written, c.out.size() - c.written, MSG_NOSIGNAL);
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
            c.in.clear();
            c.in.shrink_to_fit();
            c.out.clear();
            c.out.shrink_to_fit();
            // Reads while draining do not move this deadline, so a client that keeps sending is
            // cut off all the same.
            c.deadline = Clock::now() + DrainTime;
            watch(c, EPOLLIN | EPOLLRDHUP);
            return;
        }
        c.out.clear();
        c.out.shrink_to_fit();
        // The order of these three calls matters. startRequest() must clear the old request before
        // process() parses a new one, and watch() must come before process(), because dispatch()
        // may switch the socket to EPOLLRDHUP and that choice has to last.
        startRequest(c);
        watch(c, EPOLLIN);
        process(c); // a pipelined request may already be here
    }

    // Resets everything that belongs to one request but leaves c.in alone, since it may hold the
    // next pipelined request. In that case the request counts as started right away.
    void startRequest(Connection& c)
    {
        c.state = State::Headers;
        c.request = HttpRequest{};
        c.request.clientAddress = c.peer;
        c.scanned = 0;
        c.requestStarted = !c.in.empty();
        c.started = Clock::now();
        c.deadline = c.started + settings.headerTimeout;
        c.keepAlive = true;
        c.chunked = false;
        c.remaining = 0;
        c.chunkState = ChunkState::Size;
        c.chunkLeft = 0;
        c.trailerBytes = 0;
        c.trailerCount = 0;
        c.status = 0;
        c.job = "-";
        c.bodyBytes = 0;
    }

    // Reads the request line and headers in head; returns 0 when they are acceptable, or the
    // status to refuse the request with.
    int parseHead(Connection& c, const std::string& head)
    {
        // Lines may end in LF or CRLF. A CR elsewhere in a line, or a NUL anywhere, is refused,
        // because other software could read such a line differently.
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < head.size()) {
            std::size_t end = head.find('\n', start);
            if (end == std::string::npos)
                end = head.size();
            std::string line = head.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.find('\r') != std::string::npos || line.find('\0') != std::string::npos)
                return 400;
            lines.push_back(std::move(line));
            start = end + 1;
        }
        if (lines.empty())
            return 400;
        // The request line is not counted: with a limit of 64, 65 lines pass and 66 give 431.
        if (static_cast<int>(lines.size()) - 1 > settings.maxHeaderCount)
            return 431;

        const std::string& requestLine = lines.front();
        // Exactly two spaces are accepted. In "GET /a?b=1 HTTP/1.1" they sit at 3 and 10, so the
        // method has 3 characters and the target takes 10 - 3 - 1 = 6, "/a?b=1". A missing first
        // space makes sp2 npos too.
        const auto sp1 = requestLine.find(' ');
        const auto sp2 = sp1 == std::string::npos ? sp1 : requestLine.find(' ', sp1 + 1);
        if (sp2 == std::string::npos || requestLine.find(' ', sp2 + 1) != std::string::npos)
            return 400;
        c.request.method = requestLine.substr(0, sp1);
        c.request.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        const std::string version = requestLine.substr(sp2 + 1);
        if (!isToken(c.request.method) || c.request.target.empty())
            return 400;
        // Another HTTP version, such as HTTP/2.0, gets 505; text that does not start with "HTTP/"
        // is a malformed line and gets 400.
        if (version != "HTTP/1.1" && version != "HTTP/1.0")
            return version.rfind("HTTP/", 0) == 0 ? 505 : 400;
        // Without a '?' find() gives npos and substr() takes the whole target.
        c.request.path = c.request.target.substr(0, c.request.target.find('?'));
        // The protocol's default: 1.1 stays open, 1.0 closes. A Connection header can change it
        // below, where "close" wins over "keep-alive" within one header.
        c.keepAlive = version == "HTTP/1.1";

        int lengths = 0;
        int encodings = 0;
        std::uint64_t length = 0;
        bool contentEncoding = false;
        bool expectContinue = false;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const auto colon = line.find(':');
            if (colon == std::string::npos)
                return 400;
            const std::string name = lower(line.substr(0, colon));
            if (!isToken(name)) // also a folded line and a blank before the colon
                return 400;
            const std::string value = trim(line.substr(colon + 1));
            if (name == "content-length") {
                ++lengths;
                if (!parseLength(value, length))
                    return 400;
            } else if (name == "transfer-encoding") {
                ++encodings;
                // Only plain chunked can be decoded here, so a list such as "gzip, chunked" is
                // refused with 501.
                if (lower(value) != "chunked")
                    return 501;
                c.chunked = true;
            } else if (name == "content-encoding") {
                contentEncoding = true;
            } else if (name == "connection") {
                if (hasToken(value, "close"))
                    c.keepAlive = false;
                else if (hasToken(value, "keep-alive"))
                    c.keepAlive = true;
            } else if (name == "expect") {
                if (lower(value) != "100-continue")
                    return 417;
                expectContinue = true;
            }
        }
        // one reading of the body's length only: anything else lets a proxy and this server
        // disagree on where the next request starts
        if (lengths > 1 || encodings > 1 || (lengths > 0 && encodings > 0))
            return 400;
        // Tested after the loop, so an ambiguous length is reported as 400 even if the request
        // also has a Content-Encoding or is too long.
        if (contentEncoding)
            return 415;
        if (length > settings.maxBodyBytes)
            return 413;
        c.remaining = length;
        // Reached only when the headers are accepted, so a client that waits for this reply never
        // sends a body that would be refused for its headers. It can bypass c.out because an
        // earlier answer has been written completely before headers are parsed again.
        if (expectContinue && (c.chunked || length > 0)) {
            static const char Continue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            [[maybe_unused]] const auto n =
                ::send(c.fd, Continue, sizeof Continue - 1, MSG_NOSIGNAL);
        }
        return 0;
    }

    // Decodes chunked transfer from c.in into the body; returns 0 while more is needed or once
    // the body is complete (state changes), or the status to refuse the request with.
    int readChunks(Connection& c, bool& complete)
    {
        // Each step either consumes input and moves on, or returns 0 and resumes from the same
        // chunkState when more bytes come. "5\r\nhello\r\n0\r\n\r\n" goes through Size (5), Data
        // ("hello"), DataEnd, Size (0) and Trailer, whose empty line sets complete.
        complete = false;
        for (;;) {
            switch (c.chunkState) {
            case ChunkState::Size: {
                const auto eol = c.in.find('\n');
                if (eol == std::string::npos)
                    return c.in.size() > MaxChunkLine ? 400 : 0;
                std::string line = c.in.substr(0, eol);
                c.in.erase(0, eol + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                line = trim(line.substr(0, line.find(';'))); // chunk extensions are ignored
                // 15 hex digits stay below 2^60, so std::stoull cannot throw and adding the body
                // size below does not wrap. "1A;x=y" has been cut to "1A" here and gives 26.
                if (line.empty() || line.size() > 15 ||
                    line.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    return 400;
                c.chunkLeft = std::stoull(line, nullptr, 16);
                // Checked on the announced size, before any of the chunk is stored: with a limit
                // of 65536 and 60000 bytes held, a chunk of 0x2000 (8192) is refused at once.
                if (c.request.body.size() + c.chunkLeft > settings.maxBodyBytes)
                    return 413;
                c.chunkState = c.chunkLeft == 0 ? ChunkState::Trailer : ChunkState::Data;
                break;
            }
            case ChunkState::Data: {
                const std::size_t take =
                    static_cast<std::size_t>(std::min<std::uint64_t>(c.chunkLeft, c.in.size()));
                c.request.body.append(c.in, 0, take);
                c.in.erase(0, take);
                c.chunkLeft -= take;
                if (c.chunkLeft > 0)
                    return 0;
                c.chunkState = ChunkState::DataEnd;
                break;
            }
            case ChunkState::DataEnd:
                // The data must be followed by exactly CRLF. With fewer than two bytes here,
                // nothing or a single CR means wait; another byte is already wrong.
                if (c.in.size() < 2)
                    return c.in == "\r" || c.in.empty() ? 0 : 400;
                if (c.in.compare(0, 2, "\r\n") != 0)
                    return 400;
                c.in.erase(0, 2);
                c.chunkState = ChunkState::Size;
                break;
            case ChunkState::Trailer: {
                const auto eol = c.in.find('\n');
                // Counts the unfinished line together with the trailer lines already consumed, so
                // neither one long line nor many short ones get past the limit.
                if (eol == std::string::npos)
                    return c.in.size() + c.trailerBytes > settings.maxHeaderBytes ? 431 : 0;
                c.trailerBytes += eol + 1;
                // Must be worked out before the erase below removes the line. Trailer fields
                // themselves are dropped and do not reach the request.
                const bool last = eol == 0 || (eol == 1 && c.in[0] == '\r');
                c.in.erase(0, eol + 1);
                if (last) {
                    complete = true;
                    return 0;
                }
                if (++c.trailerCount > settings.maxHeaderCount ||
                    c.trailerBytes > settings.maxHeaderBytes)
                    return 431;
                break;
            }
            }
        }
    }

    // Moves the connection's request on as far as the bytes read allow.
    void process(Connection& c)
    {
        // The two state blocks run one after the other in a single call, because the body may have
        // come along with the headers. A request without a body has remaining 0 and is dispatched
        // right away.
        if (c.state == State::Headers) {
            if (c.in.empty())
                return;
            if (!c.requestStarted) {
                c.requestStarted = true;
                c.started = Clock::now();
            }
            // a request may be preceded by empty lines
            const auto first = c.in.find_first_not_of("\r\n");
            if (first == std::string::npos) {
                // requestStarted stays true and the deadline is not moved, so sending empty lines
                // does not buy a client more time.
                c.in.clear();
                return;
            }
            if (first > 0) {
                c.in.erase(0, first);
                c.scanned = 0;
            }
            std::size_t end = std::string::npos;
            std::size_t headLength = 0;
            // Looks for LF LF or LF CR LF. In "GET / HTTP/1.1\r\nHost: a\r\n\r\n" the match is at
            // 24, so end is 24 and headLength 27; the head keeps a CR at its end, which
            // parseHead() strips.
            for (std::size_t i = c.scanned; i < c.in.size(); ++i) {
                if (c.in[i] != '\n')
                    continue;
                if (i + 1 < c.in.size() && c.in[i + 1] == '\n') {
                    end = i;
                    headLength = i + 2;
                    break;
                }
                if (i + 2 < c.in.size() && c.in[i + 1] == '\r' && c.in[i + 2] == '\n') {
                    end = i;
                    headLength = i + 3;
                    break;
                }
            }
            if (end == std::string::npos) {
                if (c.in.size() > settings.maxHeaderBytes)
                    return refuse(c, 431);
                // The last two bytes are searched again, because the end mark may be split as LF
                // CR with the final LF still to come. An LF further back had both following bytes
                // present and is decided.
                c.scanned = c.in.size() >= 2 ? c.in.size() - 2 : 0;
                return;
            }
            // The test above covers only unfinished headers; a complete but oversized head can
            // arrive within a single read.
            if (headLength > settings.maxHeaderBytes)
                return refuse(c, 431);
            const std::string head = c.in.substr(0, end);
            // Taken out before parsing, so that what remains in c.in is the body and anything
            // after it.
            c.in.erase(0, headLength);
            if (const int status = parseHead(c, head))
                return refuse(c, status);
            c.state = State::Body;
            c.deadline = Clock::now() + settings.bodyTimeout;
        }
        if (c.state == State::Body) {
            if (c.chunked) {
                bool complete = false;
                if (const int status = readChunks(c, complete))
                    return refuse(c, status);
                if (!complete)
                    return;
            } else {
                // Takes no more than the declared length: with 10 bytes remaining and 25 in the
                // buffer, 15 stay for the next request.
                const std::size_t take =
                    static_cast<std::size_t>(std::min<std::uint64_t>(c.remaining, c.in.size()));
                c.request.body.append(c.in, 0, take);
                c.in.erase(0, take);
                c.remaining -= take;
                if (c.remaining > 0)
                    return;
            }
            dispatch(c);
        }
    }

    // The 503 answer is sent after the lock is released. answer() can lead through flush(),
    // finishWrite() and process() back into dispatch() for a pipelined request, and locking
    // jobsMutex twice in one thread would deadlock.
    void dispatch(Connection& c)
    {
        {
            std::lock_guard lock(jobsMutex);
            if (static_cast<int>(jobs.size()) < settings.queueCapacity) {
                c.state = State::Working;
                // the next pipelined request waits in the socket; only the client's leaving
                // is watched for
                watch(c, EPOLLRDHUP);
                c.abandoned = std::make_shared<std::atomic<bool>>(false);
                jobs.push_back(Job{c.key, std::move(c.request), c.abandoned});
                // The worker now owns the request with its body; method, target and path are
                // copied back because log() needs them later. This has to happen under the lock,
                // as a worker could otherwise take the job out of the queue meanwhile.
                c.request = HttpRequest{jobs.back().request.method,
                                        jobs.back().request.target,
                                        jobs.back().request.path,
                                        c.peer,
                                        {}};
                jobsReady.notify_one();
                return;
            }
        }
        // busy: say so at once rather than let the queue grow
        answer(c, HttpResponse{503, {}, {}, "-"}, false);
    }

    void work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(jobsMutex);
                jobsReady.wait(lock, [this] { return workersEnd || !jobs.empty(); });
                // An empty queue here means workersEnd is set. Jobs still queued at that time are
                // taken and run first, so a worker leaves only once none are left.
                if (jobs.empty())
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
                // Raised under the same lock that removes the job, so workersIdle() can never miss
                // a job between the queue and the handler.
                ++busy;
            }
            if (*job.abandoned) {
                // the client left before a worker was free: nobody waits for the answer
                std::lock_guard lock(jobsMutex);
                --busy;
                continue;
            }
            HttpResponse response;
            try {
                // Runs without a lock, so several workers can be inside the handler at the same
                // time and it must cope with that.
                response = handler(job.request);
            } catch (...) {
                // An exception that left the thread function would end the whole process.
                response = HttpResponse{500, {}, {}, "-"};
            }
            {
                std::lock_guard lock(doneMutex);
                // Stored before busy drops, and before the wake-up, so the loop finds the result
                // when it wakes.
                done.push_back(Done{job.key, std::move(response)});
            }
            {
                std::lock_guard lock(jobsMutex);
                --busy;
            }
            signalWake();
        }
    }

    // The client closed its side while its request waits or runs: it will not read an answer
    // (this service's clients never half-close a connection to wait for one).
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

    // Accepts until the queue of new clients is empty, which the non-blocking listener reports as
    // EAGAIN.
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
                return; // EAGAIN, or out of descriptors: try again on the next event
            }
            const int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // Over the limit the reply is sent directly and the socket closed, without creating a
            // Connection or writing an access log line.
            if (static_cast<int>(connections.size()) >= settings.maxConnections) {
                static const char Busy[] =
                    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                    "Connection: close\r\n\r\n";
                [[maybe_unused]] const auto n = ::send(fd, Busy, sizeof Busy - 1, MSG_NOSIGNAL);
                ::close(fd);
                continue;
            }
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            c->key = nextKey++;
            c->peer = peerAddress(address);
            startRequest(*c);
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.u64 = c->key;
            if (epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &e) != 0) {
                ::close(fd);
                continue;
            }
            // Adding to the map after epoll is fine: the same thread waits for events, so none is
            // handled in between.
            connections.emplace(c->key, std::move(c));
        }
    }

    // Does one recv per event. epoll is level-triggered here, so bytes left in the socket are
    // reported again and one busy client cannot hold up the others.
    void readFrom(Connection& c)
    {
        char buffer[ReadChunk];
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        // The client closed before its request was complete, or has finished draining; there is
        // nothing to answer.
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
        c.in.append(buffer, static_cast<std::size_t>(n));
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
        // Collected first, because closing a connection erases it from the map that is being
        // walked. In the second loop each call can free only the connection it is given, so the
        // other pointers stay valid.
        std::vector<Connection*> late;
        for (auto& [key, c] : connections) {
            // Working is exempt: the time a handler takes is not limited here.
            if (c->state != State::Working && now >= c->deadline)
                late.push_back(c.get());
        }
        for (Connection* c : late) {
            if (c->state == State::Writing || c->state == State::Draining ||
                (c->state == State::Headers && !c->requestStarted))
                closeConnection(*c); // idle, not reading its answer, or drained long enough
            else
                refuse(*c, 408);
        }
    }

    void beginStop()
    {
        stopping = true;
        stopDeadline = Clock::now() + settings.shutdownTimeout;
        epoll_ctl(epoll, EPOLL_CTL_DEL, listener, nullptr);
        ::close(listener);
        // Keeps run() from accepting on a listener event that is still pending, and ~Impl() from
        // closing the descriptor again.
        listener = -1;
        std::vector<Connection*> idle;
        for (auto& [key, c] : connections) {
            // Idle connections have nothing to finish. One with part of a request in its buffer
            // stays, and its answer will close it.
            if (c->state == State::Headers && c->in.empty())
                idle.push_back(c.get());
        }
        for (Connection* c : idle)
            closeConnection(*c);
    }

    // Needed besides the empty connection map, because a request whose client left can still be
    // running without a connection.
    bool workersIdle()
    {
        std::lock_guard lock(jobsMutex);
        return jobs.empty() && busy == 0;
    }
};

// Only stores its arguments; sockets come with listen() and worker threads with run().
HttpServer::HttpServer(HttpSettings settings, HttpHandler handler, std::FILE* accessLog)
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

// Tries the resolved addresses in turn and keeps the first that binds and listens; if none does,
// error holds the last failure.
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
        // SOCK_NONBLOCK is required: acceptAll() loops until accept4 reports EAGAIN, and on a
        // blocking socket it would hang the event loop.
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        // SO_REUSEADDR only lets a restart bind while old connections linger in TIME_WAIT;
        // it never lets a second server listen on the same port (SO_REUSEPORT would)
        const int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 1024) == 0)
            break;
        // Read before close(), which may change errno.
        error = std::strerror(errno);
        ::close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    if (fd < 0)
        return false;

    // Asks the system for the bound address, because with port 0 it has picked the port itself.
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
    impl_->port =
        ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                          : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    // Handed to Impl before the next calls, so that ~Impl() closes it if they fail.
    impl_->listener = fd;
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

// Call it once, after listen(): it starts the workers, and the stop flags are never reset.
bool HttpServer::run()
{
    Impl& s = *impl_;
    for (int i = 0; i < std::max(1, s.settings.workers); ++i)
        s.workers.emplace_back([&s] { s.work(); });

    constexpr int MaxEvents = 256;
    epoll_event events[MaxEvents];
    Clock::time_point nextSweep = Clock::now();
    for (;;) {
        // The 50 ms limit keeps deadlines and the stop flag checked when no socket is active. If
        // the wait fails, n is negative and the event loop below is skipped.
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
                // Reading resets the counter; otherwise the descriptor would stay readable and the
                // loop would spin. Several wake-ups may merge into one read, which is enough
                // because collectDone() takes all stored results.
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
                if (events[i].events & (EPOLLRDHUP | EPOLLERR | EPOLLHUP))
                    s.abandon(c);
            } else {
                // Headers, Body and Draining all read; an error or hang-up on the socket shows up
                // as the result of recv.
                s.readFrom(c);
            }
        }
        s.collectDone();
        const Clock::time_point now = Clock::now();
        // Sweeping walks all connections, so under load it is held to once per 50 ms instead of
        // once per wake-up. A deadline can thus take effect slightly late.
        if (now >= nextSweep) {
            s.sweep(now);
            nextSweep = now + std::chrono::milliseconds(50);
        }
        if (s.stopRequested && !s.stopping)
            s.beginStop();
        if (s.stopping) {
            // Both conditions count: an open connection may still await its answer, and a worker
            // may still be running a request whose client has left.
            if (s.connections.empty() && s.workersIdle())
                return true;
            if (now >= s.stopDeadline)
                return false;
        }
    }
}

} // namespace spotrix::requesthost
