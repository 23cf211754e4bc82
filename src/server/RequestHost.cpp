// The web service's host: serves the request page over HTTP and hands every exchange to the
// request handler. It listens on the loopback address unless told otherwise; the database
// connection comes from libpq's own settings (PGHOST, PGPORT, PGUSER, PGDATABASE, the password
// file), never from this command line.

#include "server/MOXRequest.h"

#include <httplib.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include <pthread.h>

namespace {

using spotrix::operonixxml::Exchange;
using spotrix::operonixxml::MOXRequest;

constexpr const char* Usage =
    "USAGE: spotrix-request-host [--bind address] [--port port] [--test-page]\n"
    "\n"
    "--bind\taddress to listen on [default 127.0.0.1]\n"
    "--port\tport to listen on, 0 for any free port [default 8080]\n"
    "--test-page\talso serve the fixed test page /TestServlet\n"
    "\n"
    "The database is chosen through libpq's settings: PGHOST, PGPORT, PGUSER, PGDATABASE\n"
    "and the password file.\n";

struct Options {
    std::string bind = "127.0.0.1";
    int port = 8080;
    bool testPage = false;
};

bool parsePort(const std::string& text, int& port)
{
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(text);
    return port <= 65535;
}

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--test-page") {
            o.testPage = true;
        } else if (a == "--bind" && i + 1 < argc) {
            o.bind = argv[++i];
        } else if (a == "--port" && i + 1 < argc) {
            if (!parsePort(argv[++i], o.port))
                return false;
        } else {
            return false;
        }
    }
    return !o.bind.empty();
}

std::string testPage(const std::string& method)
{
    return "<html><head><title>TestServlet</title></head>"
           "<body bgcolor=\"green\"><p>Das Servlet hat ein " +
           method + " empfangen. Das ist die Antwort.</p></body></html>";
}

void answer(const MOXRequest& handler, const httplib::Request& req, httplib::Response& res)
{
    const QByteArray body(req.body.data(), static_cast<qsizetype>(req.body.size()));
    const Exchange e = req.method == "GET" ? handler.doGet(body) : handler.doPost(body);
    res.status = e.status;
    if (e.status == 200) {
        // The answer is gzip that the client inflates itself: it must not be labelled as a
        // content encoding, and a binary type keeps the server from compressing it again.
        res.set_content(std::string(e.body.constData(), static_cast<size_t>(e.body.size())),
                        "application/octet-stream");
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::cout << Usage << std::flush;
        return 1;
    }

    // SIGINT and SIGTERM stop the server from an ordinary thread, not from a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const MOXRequest handler;
    httplib::Server server;
    server.set_payload_max_length(static_cast<size_t>(MOXRequest::MaxRequestBytes));
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    server.set_keep_alive_max_count(20);
    const auto exchange = [&handler](const httplib::Request& req, httplib::Response& res) {
        answer(handler, req, res);
    };
    server.Post("/MOXRequest.jsp", exchange);
    server.Get("/MOXRequest.jsp", exchange);
    if (options.testPage) {
        const auto page = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(testPage(req.method), "text/html; charset=UTF-8");
        };
        server.Get("/TestServlet", page);
        server.Post("/TestServlet", page);
    }

    int port = options.port;
    if (port == 0)
        port = server.bind_to_any_port(options.bind);
    else if (!server.bind_to_port(options.bind, port))
        port = -1;
    if (port < 0) {
        std::cerr << "spotrix-request-host: cannot listen on " << options.bind << " port "
                  << options.port << std::endl;
        return 1;
    }
    std::cout << "listening on " << options.bind << " port " << port << std::endl;

    std::atomic<bool> signalled{false};
    std::thread stopper([&server, &stopSignals, &signalled] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        signalled = true;
        server.stop();
    });
    const bool served = server.listen_after_bind();
    if (!signalled)
        pthread_kill(stopper.native_handle(), SIGTERM); // listening ended by itself
    stopper.join();
    return served || signalled ? 0 : 1;
}
