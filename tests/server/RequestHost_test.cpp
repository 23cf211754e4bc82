/*
 * Runs the host with its test page enabled and sends it requests through an ordinary HTTP client
 * library, covering the normal exchange, refusals, parallel clients and the command line. Each
 * fixture test has a host process of its own, which SetUp starts before it creates the client,
 * because the port is known only then. XML requests are compressed on the way out, and the tests
 * unpack and parse the answers themselves.
 */
#include "io/Gzip.h"
#include "io/operonixxml/ExchangeXml.h"
#include "io/operonixxml/XMLRequest.h"
#include "server/MOXRequest.h"

#include "HostProcess.h"

#include <QProcess>
#include <QRegularExpression>

#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

// The host executable end to end over loopback HTTP, with the test database of the fixture.

namespace {

using namespace spotrix;
using namespace spotrix::operonixxml;
using namespace hosttest;

// Copies by size, since compressed data may contain zero bytes.
std::string bytes(const QByteArray& b)
{
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

class RequestHost : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startHost(host_, {"--test-page"}, port_));
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client_->set_connection_timeout(5, 0);
        client_->set_read_timeout(10, 0);
        client_->set_write_timeout(10, 0);
    }

    void TearDown() override { stopHost(host_); }

    // The result is false only if the exchange itself failed; a refusal such as 400 is still a
    // valid result. Check it before reading the status or body, because after a failure there is
    // no response behind it.
    httplib::Result post(const QByteArray& body)
    {
        // the desktop client's network stack offers compressed transfer; the host must not
        // take that as leave to encode the already compressed answer again
        const httplib::Headers headers{{"Accept-Encoding", "gzip, deflate"}};
        return client_->Post("/MOXRequest.jsp", headers, bytes(body), "application/octet-stream");
    }

    QProcess host_;
    int port_ = 0;
    std::unique_ptr<httplib::Client> client_;
};

// The gzip document is the content itself, sent as application/octet-stream. A Content-Encoding
// header would tell clients to unpack it in transit, and they would then try to unpack it a second
// time.
TEST_F(RequestHost, AnswersAGzipRequestWithAGzipDocument)
{
    XMLRequest r;
    r.setJob(XMLRequest::getProteinList);
    r.setGenome_name("Alpha");
    const auto res = post(gzipCompress(writeRequest(r)));
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    EXPECT_FALSE(res->has_header("Content-Encoding"));
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/octet-stream");
    const QByteArray body(res->body.data(), static_cast<qsizetype>(res->body.size()));
    const auto answer =
        readProteinListTransport(gzipDecompress(body, MOXRequest::MaxDocumentBytes));
    EXPECT_EQ(answer.getProteinList().size(), 4);
}

// The refusals run one after another against the same host, and the last request shows that it
// still answers. An unknown job and a GET both give 400, while a body one byte over the limit
// gives 413.
TEST_F(RequestHost, RefusesBadAndOversizedBodies)
{
    XMLRequest unknownJob;
    unknownJob.setJob(5);
    auto res = post(gzipCompress(writeRequest(unknownJob)));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_TRUE(res->body.empty());

    res = client_->Get("/MOXRequest.jsp");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);

    // larger than the handler would read: refused before it is buffered
    res = post(QByteArray(MOXRequest::MaxRequestBytes + 1, 'x'));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);

    // still serving afterwards
    XMLRequest organisms;
    organisms.setJob(XMLRequest::getSpecies);
    res = post(gzipCompress(writeRequest(organisms)));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

// Eight clients ask for the same list at once. Each must get all four proteins, so an answer that
// is cut short or mixed with another shows up in the comparison.
TEST_F(RequestHost, AnswersConcurrentExchangesWhole)
{
    XMLRequest r;
    r.setJob(XMLRequest::getProteinList);
    r.setGenome_name("Alpha");
    const std::string body = bytes(gzipCompress(writeRequest(r)));
    const int port = port_;
    constexpr int Clients = 8;
    // Each thread writes only its own element, and the vector is read after all have been joined,
    // so no lock is needed. An element left at -1 means no answer with status 200, and -2 a
    // document that could not be read.
    std::vector<int> proteins(Clients, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < Clients; ++i) {
        threads.emplace_back([&proteins, &body, port, i] {
            httplib::Client c("127.0.0.1", port);
            c.set_connection_timeout(5, 0);
            c.set_read_timeout(10, 0);
            const auto res = c.Post("/MOXRequest.jsp", body, "application/octet-stream");
            if (!res || res->status != 200)
                return;
            // An exception that left the thread function would end the whole test program, so it
            // is turned into a value that fails the comparison.
            try {
                const QByteArray gz(res->body.data(), static_cast<qsizetype>(res->body.size()));
                proteins[i] = static_cast<int>(
                    readProteinListTransport(gzipDecompress(gz, MOXRequest::MaxDocumentBytes))
                        .getProteinList()
                        .size());
            } catch (const std::exception&) {
                proteins[i] = -2;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(proteins, std::vector<int>(Clients, 4));
}

// The page names the method it was called with, so the text also proves that the POST reached it
// as a POST.
TEST_F(RequestHost, ServesTheTestPage)
{
    const auto res = client_->Post("/TestServlet", "", "text/plain");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=UTF-8");
    EXPECT_NE(res->body.find("<title>TestServlet</title>"), std::string::npos);
    EXPECT_NE(res->body.find("Das Servlet hat ein POST empfangen. Das ist die Antwort."),
              std::string::npos);
}

// One faulty command line; what becomes the test name.
struct BadArguments {
    const char* what;
    QStringList arguments;
};

class RequestHostArguments : public testing::TestWithParam<BadArguments> {};

// The process must end by itself with exit code 1 and print its usage on standard output. If it
// started serving instead, the wait of ten seconds would fail.
TEST_P(RequestHostArguments, PrintUsageAndFail)
{
    QProcess host;
    host.start(QStringLiteral(SPOTRIX_REQUEST_HOST), GetParam().arguments);
    ASSERT_TRUE(host.waitForFinished(10000));
    EXPECT_EQ(host.exitCode(), 1);
    EXPECT_TRUE(host.readAllStandardOutput().startsWith("USAGE: spotrix-request-host"));
}

// Covers an option the host does not know, a port above the largest possible 65535, one that is
// not a number and an option without its value. Blanks become underscores, as gtest accepts none
// in names: "missing value" runs as missing_value.
INSTANTIATE_TEST_SUITE_P(CommandLines, RequestHostArguments,
                         testing::Values(BadArguments{"unknown option",
                                                      {"--db-password", "secret"}},
                                         BadArguments{"port out of range", {"--port", "70000"}},
                                         BadArguments{"port not a number", {"--port", "http"}},
                                         BadArguments{"missing value", {"--bind"}}),
                         [](const testing::TestParamInfo<BadArguments>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 name += *c == ' ' ? '_' : *c;
                             return name;
                         });

} // namespace
