// The web service's host: serves the request page over HTTP and hands every exchange to the
// request handler. It listens on the loopback address unless told otherwise; the database
// connection comes from libpq's own settings (PGHOST, PGPORT, PGUSER, PGDATABASE, the password
// file), never from this command line.

#include "model/Console.h"
#include "server/HttpServer.h"
#include "server/LogWriter.h"
#include "server/MOXRequest.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using spotrix::setConsoleSink;
using spotrix::operonixxml::DatabaseSettings;
using spotrix::operonixxml::Exchange;
using spotrix::operonixxml::MOXRequest;
using spotrix::operonixxml::XMLRequest;
using spotrix::requesthost::HttpBody;
using spotrix::requesthost::HttpRequest;
using spotrix::requesthost::HttpResponse;
using spotrix::requesthost::HttpServer;
using spotrix::requesthost::HttpSettings;
using spotrix::requesthost::LogWriter;

constexpr const char* Usage =
    "USAGE: spotrix-request-host [--bind address] [--port port] [--test-page] [settings]\n"
    "\n"
    "--bind\taddress to listen on [default 127.0.0.1]\n"
    "--port\tport to listen on, 0 for any free port [default 8080]\n"
    "--test-page\talso serve the fixed test page /TestServlet\n"
    "--workers n\tthreads answering requests [default: the processor threads, at least 4]\n"
    "--queue n\trequests waiting for a worker before 503 is answered [default 256]\n"
    "--proteome-workers n\tworkers that whole-proteome requests may hold at once "
    "[default: half the workers]\n"
    "--max-connections n\topen connections at most; at the cap the longest-idle one is "
    "closed [default 1024]\n"
    "--max-client-connections n\topen connections from one client address [default 256; "
    "behind a proxy, the proxy is one client]\n"
    "--output-budget MB\tanswer bytes held for clients that have not read them; beyond: 503 "
    "[default 256]\n"
    "--header-timeout s\tseconds for a request's headers, also the keep-alive idle time "
    "[default 10]\n"
    "--body-timeout s\tseconds for a request's body [default 10]\n"
    "--shutdown-timeout s\tseconds to answer accepted requests after SIGTERM [default 20]\n"
    "--pool n\tdatabase connections at most [default: the number of workers]\n"
    "--connect-timeout s\tseconds to connect to the database [default 5]\n"
    "--statement-timeout ms\tmilliseconds a database statement may take [default 10000]\n"
    "--access-log file\tappend one line per request to file [default: standard error]\n"
    "--allow-writable-role\tstart even when the database role can write (test databases)\n"
    "\n"
    "The database is chosen through libpq's settings: PGHOST, PGPORT, PGUSER, PGDATABASE\n"
    "and the password file. GET /health answers 200 while the database answers.\n";

// The result of parse. The initial values stand for options that are not given, except the worker
// count and the pool size, which parse works out itself.
struct Options {
    std::string bind = "127.0.0.1";
    int port = 8080;
    bool testPage = false;
    HttpSettings http;
    DatabaseSettings database;
    // Tells an explicit --pool from none, since the pool size otherwise follows the final worker
    // count.
    bool poolGiven = false;
    // Empty or "-" makes main log to standard error.
    std::string accessLog;
    bool allowWritableRole = false;
};

// Accepts decimal digits only, so an empty text, a sign or a blank fails. The limit of nine digits
// keeps std::stoi within int: 999999999 fits, ten digits might not and would throw. value is
// stored before the range check, so after false it can hold a number out of range: "70000" for a
// port stores 70000 and returns false.
bool parseNumber(const std::string& text, int low, int high, int& value)
{
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return value >= low && value <= high;
}

bool parse(int argc, char** argv, Options& o)
{
    bool proteomeWorkersGiven = false;
    o.http.workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 4, 64);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--test-page") {
            o.testPage = true;
            continue;
        }
        if (a == "--allow-writable-role") {
            o.allowWritableRole = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const std::string v = argv[++i];
        int n = 0;
        const auto seconds = [&n](std::chrono::milliseconds& to) {
            to = std::chrono::seconds(n);
            return true;
        };
        const auto megabytes = [&n](std::size_t& to) {
            to = static_cast<std::size_t>(n) * 1024 * 1024;
            return true;
        };
        bool ok = true;
        if (a == "--bind")
            o.bind = v;
        else if (a == "--port")
            ok = parseNumber(v, 0, 65535, o.port);
        else if (a == "--workers")
            ok = parseNumber(v, 1, 1024, o.http.workers);
        else if (a == "--queue")
            ok = parseNumber(v, 1, 1000000, o.http.queueCapacity);
        else if (a == "--max-connections")
            ok = parseNumber(v, 1, 1000000, o.http.maxConnections);
        else if (a == "--proteome-workers")
            ok = proteomeWorkersGiven = parseNumber(v, 1, 1024, o.http.heavyWorkers);
        else if (a == "--output-budget")
            ok = parseNumber(v, 1, 1000000, n) && megabytes(o.http.outputBudgetBytes);
        else if (a == "--max-client-connections")
            ok = parseNumber(v, 1, 1000000, o.http.maxClientConnections);
        else if (a == "--header-timeout")
            ok = parseNumber(v, 1, 3600, n) && seconds(o.http.headerTimeout);
        else if (a == "--body-timeout")
            ok = parseNumber(v, 1, 3600, n) && seconds(o.http.bodyTimeout);
        else if (a == "--shutdown-timeout")
            ok = parseNumber(v, 1, 3600, n) && seconds(o.http.shutdownTimeout);
        else if (a == "--pool")
            ok = o.poolGiven = parseNumber(v, 1, 1024, o.database.poolSize);
        else if (a == "--connect-timeout")
            ok = parseNumber(v, 1, 3600, o.database.connectTimeoutSeconds);
        else if (a == "--statement-timeout")
            ok = parseNumber(v, 1, 3600000, o.database.statementTimeoutMs);
        else if (a == "--access-log")
            o.accessLog = v;
        else
            return false;
        if (!ok)
            return false;
    }
    if (!o.poolGiven)
        o.database.poolSize = o.http.workers;
    if (!proteomeWorkersGiven)
        o.http.heavyWorkers = std::max(1, o.http.workers / 2);
    o.database.acquireTimeoutMs = o.database.statementTimeoutMs;
    o.database.watchHealth = true;
    o.http.maxBodyBytes = static_cast<std::size_t>(MOXRequest::MaxRequestBytes);
    return !o.bind.empty();
}

// method goes into the markup as it stands; answer calls this for GET and POST only.
std::string testPage(const std::string& method)
{
    return "<html><head><title>TestServlet</title></head>"
           "<body bgcolor=\"green\"><p>Das Servlet hat ein " +
           method + " empfangen. Das ist die Antwort.</p></body></html>";
}

HttpResponse notAllowed(const char* allowed, const char* job)
{
    HttpResponse r{405, {}, {}, job};
    r.allow = allowed;
    return r;
}

HttpResponse answer(const MOXRequest& handler, bool withTestPage, const HttpRequest& req)
{
    // HEAD is answered as GET is, without the body
    const bool get = req.method == "GET" || req.method == "HEAD";
    const bool getOrPost = get || req.method == "POST";
    if (req.path == "/MOXRequest.jsp") {
        if (!getOrPost)
            return notAllowed("GET, HEAD, POST", "-");
        const QByteArray body(req.body.data(), static_cast<qsizetype>(req.body.size()));
        const Exchange e =
            req.decoded ? handler.answer(*std::static_pointer_cast<const XMLRequest>(req.decoded))
            : get       ? handler.doGet(body)
                        : handler.doPost(body);
        HttpResponse r{e.status, {}, {}, e.job > 0 ? std::to_string(e.job) : "-"};
        if (e.status == 200) {
            // The answer is gzip that the client inflates itself: it is not labelled as a
            // content encoding.
            r.contentType = "application/octet-stream";
            // a copy of the answer shares its bytes: equal answers, which the compressor
            // gives out as one buffer, go to all their clients from that one buffer
            auto bytes = std::make_shared<const QByteArray>(e.body);
            const std::string_view view(bytes->constData(),
                                        static_cast<std::size_t>(bytes->size()));
            r.body = HttpBody(std::move(bytes), view);
        }
        return r;
    }
    if (withTestPage && req.path == "/TestServlet") {
        if (!getOrPost)
            return notAllowed("GET, HEAD, POST", "-");
        return HttpResponse{200, "text/html; charset=UTF-8", testPage(req.method), "-"};
    }
    return HttpResponse{404, {}, {}, "-"};
}

// The health page is answered on the event thread from what the database watcher last found,
// so that it answers at once even while every worker waits for a stuck database.
std::optional<HttpResponse> quickAnswer(const MOXRequest& handler, const HttpRequest& req)
{
    if (req.path != "/health")
        return std::nullopt;
    if (req.method != "GET" && req.method != "HEAD")
        return notAllowed("GET, HEAD", "health");
    if (handler.database().reachable())
        return HttpResponse{200, "text/plain; charset=UTF-8", "ok\n", "health"};
    return HttpResponse{503, "text/plain; charset=UTF-8", "database unavailable\n", "health"};
}

// A whole proteome is the one answer that takes the database and the host long (tens of
// milliseconds, megabytes); the others take well under one.
// The request read here is kept for the handler.
bool isWholeProteome(HttpRequest& req)
{
    if (req.path != "/MOXRequest.jsp")
        return false;
    try {
        const QByteArray body(req.body.data(), static_cast<qsizetype>(req.body.size()));
        auto request = std::make_shared<const XMLRequest>(MOXRequest::decodeRequest(body));
        const bool whole = request->getJob() == XMLRequest::getProteinList;
        req.decoded = std::move(request);
        return whole;
    } catch (const std::exception&) {
        return false; // refused by the handler, quickly
    }
}

// Refuses a role that can do more than read, unless the operator allows it.
bool roleIsAcceptable(const MOXRequest& handler, bool allowWritable)
{
    std::optional<std::string> problem;
    try {
        problem = handler.database().writeAccess();
    } catch (const std::exception& e) {
        std::cerr << "spotrix-request-host: cannot check the database role: " << e.what()
                  << std::endl;
        // A check that could not be made counts as a refusal, even with --allow-writable-role, so
        // the host does not start while the database cannot be asked.
        return false;
    }
    if (!problem)
        return true;
    if (allowWritable) {
        std::cerr << "spotrix-request-host: warning: " << *problem
                  << " (allowed by --allow-writable-role)" << std::endl;
        return true;
    }
    std::cerr << "spotrix-request-host: " << *problem
              << "; the host needs a role that can only read (--allow-writable-role allows it "
                 "for a test database)"
              << std::endl;
    return false;
}

// Each connection takes a descriptor; so do the database connections, the logs and the
// server's own few. Raises the soft limit as far as needed and allowed, or says why the host
// cannot start with these settings.
bool enoughOpenFiles(const Options& o)
{
    constexpr rlim_t OwnDescriptors = 64;
    const rlim_t needed = static_cast<rlim_t>(o.http.maxConnections) +
                          static_cast<rlim_t>(o.database.poolSize) + OwnDescriptors;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return true;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        rlimit raised = limit;
        raised.rlim_cur =
            limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed)
        return true;
    std::cerr << "spotrix-request-host: --max-connections " << o.http.maxConnections
              << " needs about " << needed << " open files, but the limit is " << limit.rlim_cur
              << " (ulimit -n); lower --max-connections or raise the limit" << std::endl;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::cout << Usage << std::flush;
        return 1;
    }

    if (!enoughOpenFiles(options))
        return 1;

    // SIGINT and SIGTERM stop the server from an ordinary thread, not from a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    int accessFd = STDERR_FILENO;
    if (!options.accessLog.empty() && options.accessLog != "-") {
        accessFd =
            ::open(options.accessLog.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
        if (accessFd < 0) {
            std::cerr << "spotrix-request-host: cannot open the access log " << options.accessLog
                      << std::endl;
            return 1;
        }
    }
    // Standard error and the access log are written by threads of their own: a log nobody
    // reads must not stop the requests.
    LogWriter errorLog(STDERR_FILENO);
    std::optional<LogWriter> accessFile;
    if (accessFd != STDERR_FILENO)
        accessFile.emplace(accessFd);
    LogWriter* accessLog = accessFile ? &*accessFile : &errorLog;
    const MOXRequest handler({}, options.database);
    if (!roleIsAcceptable(handler, options.allowWritableRole))
        return 1;

    setConsoleSink([&errorLog](const QByteArray& line) { errorLog.line(line.toStdString()); });
    const bool withTestPage = options.testPage;
    HttpServer server(
        options.http,
        [&handler, withTestPage](const HttpRequest& r) { return answer(handler, withTestPage, r); },
        accessLog);
    server.setQuickHandler([&handler](const HttpRequest& r) { return quickAnswer(handler, r); });
    server.setHeavyTest(isWholeProteome);
    std::string error;
    if (!server.listen(options.bind, options.port, error)) {
        std::cerr << "spotrix-request-host: cannot listen on " << options.bind << " port "
                  << options.port << ": " << error << std::endl;
        setConsoleSink({});
        return 1;
    }
    std::cout << "listening on " << options.bind << " port " << server.port() << std::endl;

    std::thread stopper([&server, &stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    const bool clean = server.run();
    stopper.join();
    if (!clean) {
        // a worker is still inside a request: leave without waiting for it
        errorLog.line("spotrix-request-host: the shutdown deadline passed with requests still "
                      "running");
        if (accessFile)
            accessFile->finish();
        errorLog.finish();
        _exit(1);
    }
    setConsoleSink({});
    return 0;
}
