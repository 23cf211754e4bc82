#pragma once

#include "server/HttpRequestParser.h"
#include "server/LogWriter.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace spotrix::requesthost {

/// The limits of the HTTP server. Every one bounds what a client can make the server hold or
/// wait for; the defaults suit a host behind a reverse proxy or on a local network.
struct HttpSettings {
    int workers = 8;         ///< threads that run the handler
    int queueCapacity = 256; ///< complete requests waiting for a worker; beyond: 503
    /// Workers that heavy requests may hold at once (0: all); the others stay free for the
    /// rest, and a heavy request beyond the share waits in the queue without a worker.
    int heavyWorkers = 0;
    /// Open connections; at the cap the longest-idle keep-alive connection is closed to make
    /// room, and without one the new connection gets 503 and is closed.
    int maxConnections = 1024;
    int maxClientConnections = 256; ///< open connections from one client address; beyond: 503
    /// Answer bytes held for clients that have not taken them yet, a body shared by several
    /// answers counted once; an answer that would pass it is replaced by 503.
    std::size_t outputBudgetBytes = std::size_t(256) * 1024 * 1024;
    std::size_t maxHeaderBytes = 16 * 1024; ///< request line and header lines together
    int maxHeaderCount = 64;
    std::size_t maxBodyBytes = 64 * 1024;
    /// From the connection's start (or the previous answer) to the end of the headers; an idle
    /// keep-alive connection is closed when it passes.
    std::chrono::milliseconds headerTimeout{10000};
    /// From the end of the headers to the end of the body.
    std::chrono::milliseconds bodyTimeout{10000};
    /// For writing one answer.
    std::chrono::milliseconds writeTimeout{10000};
    /// After a stop request: the longest wait for accepted requests to be answered.
    std::chrono::milliseconds shutdownTimeout{20000};
};

/// The bytes of an answer body. Answers to equal requests may share one: its owner keeps the
/// bytes alive and unchanged while any answer still sends them, and the server counts them
/// once against its output budget however many answers send them.
class HttpBody {
public:
    HttpBody() = default;
    HttpBody(std::string text) // NOLINT: a literal body is a body
    {
        auto owned = std::make_shared<const std::string>(std::move(text));
        bytes_ = *owned;
        owner_ = std::move(owned);
    }
    HttpBody(const char* text) : HttpBody(std::string(text)) {} // NOLINT
    HttpBody(std::shared_ptr<const void> owner, std::string_view bytes)
        : owner_(std::move(owner)), bytes_(bytes)
    {
    }
    [[nodiscard]] std::string_view bytes() const { return bytes_; }
    [[nodiscard]] std::size_t size() const { return bytes_.size(); }
    [[nodiscard]] bool empty() const { return bytes_.empty(); }

private:
    std::shared_ptr<const void> owner_;
    std::string_view bytes_;
};

struct HttpResponse {
    int status = 200;
    std::string contentType; ///< no Content-Type header when empty
    HttpBody body;
    std::string job = "-"; ///< what the access log names as the request's job
    std::string allow;     ///< the methods the target allows, sent with a 405 answer
};

/// Called on the event thread for every complete request before it is queued; the answer it
/// gives, if any, is sent at once (for requests that need no worker, such as a health check,
/// which then never wait behind busy workers). Must not block or throw.
using HttpQuickHandler = std::function<std::optional<HttpResponse>(const HttpRequest&)>;

/// Called on a worker thread once for every complete request: whether it is a heavy one (see
/// HttpSettings::heavyWorkers). What it reads of the body it may leave in request.decoded, so
/// that the handler need not read it again.
using HttpHeavyTest = std::function<bool(HttpRequest&)>;

/// Called on a worker thread for every complete request; must not throw. A HEAD request is
/// handled as the handler says, and answered without the body.
using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

/// A small HTTP/1.1 server: one event thread does all socket work (non-blocking, epoll) and
/// hands complete requests to a fixed pool of workers through a bounded queue. Its answers are
/// written in one piece with Nagle's algorithm off; requests of one connection are answered in
/// order, one at a time. Request bodies are limited while they arrive, in either transfer form;
/// a request with a Content-Encoding, an ambiguous length or headers beyond the limits is
/// refused before its body is read. Each request gets an access log line.
class HttpServer {
public:
    /// accessLog: where the access lines go (not owned; null for none).
    HttpServer(HttpSettings settings, HttpHandler handler, LogWriter* accessLog);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Sets the handler of requests answered without a worker; before run().
    void setQuickHandler(HttpQuickHandler quick);
    /// Sets the test that tells heavy requests; before run().
    void setHeavyTest(HttpHeavyTest heavy);

    /// Binds and listens (port 0: any free port). A port already in use is an error.
    /// @return false with error set when it fails.
    bool listen(const std::string& address, int port, std::string& error);
    /// The port listened on, after listen().
    [[nodiscard]] int port() const;

    /// Serves until stop(); then stops accepting, answers the requests already accepted and
    /// returns. @return false when the shutdown deadline passed with requests still running.
    bool run();
    /// Asks run() to end; any thread.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace spotrix::requesthost
