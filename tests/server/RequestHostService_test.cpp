#include "HostProcess.h"

#include "io/Gzip.h"
#include "io/operonixxml/ExchangeXml.h"
#include "io/operonixxml/XMLRequest.h"
#include "server/MOXRequest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <pqxx/pqxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

// The host as a service: its limits, time-outs, database pool, shutdown and start-up checks,
// run as an executable against the test database of the fixture.

namespace {

using namespace spotrix;
using namespace spotrix::operonixxml;
using namespace hosttest;
using Clock = std::chrono::steady_clock;

// The body that carries a request document.
std::string requestBody(const XMLRequest& r)
{
    const QByteArray b = gzipCompress(writeRequest(r));
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

std::string organismRequestBody()
{
    XMLRequest r;
    r.setJob(XMLRequest::getSpecies);
    return requestBody(r);
}

// Asks for the experiment list, which reads only the table the time-out tests lock (so tests
// running beside them are not held up).
std::string experimentRequestBody()
{
    XMLRequest r;
    r.setJob(XMLRequest::getExperiment);
    r.setExperiment_no("1");
    return requestBody(r);
}

// Each extra header must bring its own line end, since the blank line that closes the head follows
// directly: pass "Content-Encoding: gzip\r\n", not the bare header.
std::string post(const std::string& body, const std::string& extraHeaders = {})
{
    return "POST /MOXRequest.jsp HTTP/1.1\r\nHost: localhost\r\n"
           "Content-Type: application/octet-stream\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

std::string proteomeRequest(const QString& organism)
{
    XMLRequest r;
    r.setJob(XMLRequest::getProteinList);
    r.setGenome_name(organism);
    return post(requestBody(r));
}

// Takes a whole HTTP answer, cuts off the head, unpacks the body up to the document limit and
// counts the organisms in the XML.
int organismCount(const std::string& answer)
{
    const std::string body = bodyOf(answer);
    return static_cast<int>(
        readOrganismTransport(
            gzipDecompress(QByteArray(body.data(), static_cast<qsizetype>(body.size())),
                           MOXRequest::MaxDocumentBytes))
            .getOrganismList()
            .size());
}

// A connection to the test database as its owner, for what the tests do behind the host.
std::unique_ptr<pqxx::connection> administrator()
{
    return std::make_unique<pqxx::connection>("user=postgres");
}

class Service : public testing::Test {
protected:
    // The host runs under the spotrix_reader role, which can only read. An assertion that fails in
    // here returns from start() alone, not from the test that called it.
    void start(const QStringList& arguments, const QString& applicationName = {})
    {
        ASSERT_TRUE(startHost(host_, arguments, port_, "spotrix_reader", applicationName));
    }
    void TearDown() override { stopHost(host_); }

    // Opens a new connection for each request and only reads port_, so several threads may call it
    // at once. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value.
    std::string exchange(const std::string& request, int timeoutMs = 10000)
    {
        Socket s(port_);
        EXPECT_TRUE(s.connected());
        s.send(request);
        return s.answer(timeoutMs);
    }

    QProcess host_;
    int port_ = 0;
};

// One row of the table below; what also becomes the name of the test.
struct Refusal {
    const char* what;
    std::string head; // sent without the body it announces
    int status;
};

class RefusedHead : public testing::TestWithParam<Refusal> {};

std::string manyHeaders(int count)
{
    std::string h;
    for (int i = 0; i < count; ++i)
        h += "X-Filler-" + std::to_string(i) + ": x\r\n";
    return h;
}

// The request line and one header, without the closing blank line, so that callers can append
// more. It has to be defined above the table: objects at namespace scope are initialised in the
// order of their definition, and the rows are built from this string.
const std::string Start = "POST /MOXRequest.jsp HTTP/1.1\r\nHost: localhost\r\n";

// Each head is complete, but no body follows, so an answer proves that the host decided on the
// head alone. Two equal lengths are refused like contradictory ones, as is a length beside chunked
// transfer, because the end of the body must not be open to two readings. An encoded body gets 415
// even when it is chunked, whereas an unsupported transfer coding gets 501.
const Refusal refusals[] = {
    {"gzip content encoding", Start + "Content-Encoding: gzip\r\nContent-Length: 841\r\n\r\n", 415},
    {"br content encoding", Start + "Content-Encoding: br\r\nContent-Length: 841\r\n\r\n", 415},
    {"encoded chunked body", Start + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
     415},
    {"declared length far too large", Start + "Content-Length: 99999999999\r\n\r\n", 413},
    {"declared length just too large", Start + "Content-Length: 65537\r\n\r\n", 413},
    {"two lengths", Start + "Content-Length: 5\r\nContent-Length: 5\r\n\r\n", 400},
    {"length and chunked", Start + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
    {"blank before the colon", Start + "Content-Length : 5\r\n\r\n", 400},
    {"folded header", Start + "X-A: 1\r\n  folded\r\nContent-Length: 5\r\n\r\n", 400},
    {"signed length", Start + "Content-Length: +5\r\n\r\n", 400},
    {"other transfer coding", Start + "Transfer-Encoding: gzip, chunked\r\n\r\n", 501},
    {"too many headers", Start + manyHeaders(65) + "Content-Length: 5\r\n\r\n", 431},
    {"headers too large", Start + "X-Big: " + std::string(17000, 'a') + "\r\n\r\n", 431},
};

// Each row has a host of its own. The first socket lives in an inner block, so it is gone before
// the second one shows that the refusal cost only that connection.
TEST_P(RefusedHead, IsAnsweredAtOnceWithoutReadingTheBody)
{
    QProcess host;
    int port = 0;
    ASSERT_TRUE(startHost(host, {}, port));
    {
        Socket s(port);
        ASSERT_TRUE(s.connected());
        s.send(GetParam().head);
        const std::string a = s.answer(5000);
        EXPECT_EQ(statusOf(a), GetParam().status) << a;
        EXPECT_NE(a.find("Connection: close"), std::string::npos);
        EXPECT_TRUE(s.closedWithin(5000));
    }
    // and the host still serves
    Socket s(port);
    s.send(post(organismRequestBody()));
    EXPECT_EQ(statusOf(s.answer()), 200);
    stopHost(host);
}

// gtest allows only letters, digits and underscores in test names, so "two lengths" becomes
// two_lengths.
INSTANTIATE_TEST_SUITE_P(Heads, RefusedHead, testing::ValuesIn(refusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 name += *c == ' ' ? '_' : *c;
                             return name;
                         });

struct Framing {
    const char* what;
    std::string request;
    int status;
    bool closes;       // the host closes the connection after its answer
    const char* allow; // the Allow header expected, or null
};

class RequestFraming : public testing::TestWithParam<Framing> {};

const Framing framings[] = {
    {"no host on HTTP/1.1", "GET /health HTTP/1.1\r\n\r\n", 400, true, nullptr},
    {"two hosts", "GET /health HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400, true, nullptr},
    {"no host on HTTP/1.0", "GET /health HTTP/1.0\r\n\r\n", 200, true, nullptr},
    {"head of the health page", "HEAD /health HTTP/1.1\r\nHost: x\r\n\r\n", 200, false, nullptr},
    {"delete on the request page", "DELETE /MOXRequest.jsp HTTP/1.1\r\nHost: x\r\n\r\n", 405, false,
     "GET, HEAD, POST"},
    {"put on the health page", "PUT /health HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405,
     false, "GET, HEAD"},
    {"chunked HTTP/1.0 asking for keep-alive",
     "POST /TestServlet HTTP/1.0\r\nConnection: keep-alive\r\nTransfer-Encoding: chunked\r\n"
     "\r\n1\r\na\r\n0\r\n\r\n",
     200, true, nullptr},
    {"trailer line without a colon",
     "POST /TestServlet HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\n"
     "no colon here\r\n\r\n",
     400, true, nullptr},
};

TEST_P(RequestFraming, IsAnsweredAsHttp11Requires)
{
    const Framing& f = GetParam();
    QProcess host;
    int port = 0;
    // an idle connection is cut long after the test has looked
    ASSERT_TRUE(startHost(host, {"--test-page", "--header-timeout", "120"}, port));
    {
        Socket s(port);
        ASSERT_TRUE(s.connected());
        s.send(f.request);
        const bool head = f.request.rfind("HEAD ", 0) == 0;
        const std::string a = s.answer(10000, head);
        EXPECT_EQ(statusOf(a), f.status) << a;
        if (head) {
            EXPECT_EQ(headerOf(a, "Content-Length"), "3") << a;
            EXPECT_TRUE(bodyOf(a).empty()) << a;
        }
        EXPECT_EQ(headerOf(a, "Allow"), f.allow ? f.allow : "") << a;
        if (f.closes) {
            EXPECT_TRUE(s.closedWithin(30000));
        } else {
            // the connection carries the next request
            s.send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
            EXPECT_EQ(statusOf(s.answer()), 200);
        }
    }
    stopHost(host);
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestFraming, testing::ValuesIn(framings),
                         [](const testing::TestParamInfo<Framing>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(Service, HalfClosedClientsGetTheirAnswersThenTheEnd)
{
    start({"--header-timeout", "120"});
    const std::string body = organismRequestBody();
    const std::string chunked = Start + "Transfer-Encoding: chunked\r\n\r\n" + [&] {
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", body.size());
        return std::string(size);
    }() + body + "\r\n0\r\n\r\n";
    const std::string health = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Case {
        const char* what;
        std::string requests;
        int answers;
    };
    const Case cases[] = {
        {"a body with a length", post(body), 1},
        {"a chunked body", chunked, 1},
        {"a request without a body", health, 1},
        {"three pipelined requests", post(body) + health + chunked, 3},
    };
    for (const Case& c : cases) {
        // as "nc -N" and many scripts do: the request, then the end of the client's side
        Socket s(port_);
        ASSERT_TRUE(s.connected());
        s.send(c.requests);
        ::shutdown(s.fd(), SHUT_WR);
        for (int i = 0; i < c.answers; ++i)
            EXPECT_EQ(statusOf(s.answer()), 200) << c.what << ", answer " << i;
        EXPECT_TRUE(s.closedWithin(30000)) << c.what;
    }
}

TEST_F(Service, NoClientHoldsEverySlot)
{
    start({"--max-connections", "32", "--max-client-connections", "8", "--header-timeout", "120"});
    const std::string health = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
    // one client opens more connections than its share: the rest are turned away
    std::vector<std::unique_ptr<Socket>> held;
    for (int i = 0; i < 12; ++i) {
        auto s = std::make_unique<Socket>(port_, "127.0.2.1");
        ASSERT_TRUE(s->connected());
        s->send(health);
        const int status = statusOf(s->answer());
        if (status == 200)
            held.push_back(std::move(s));
        else
            EXPECT_EQ(status, 503) << i;
    }
    EXPECT_EQ(held.size(), 8u);
    // three more fill the cap with keep-alive connections that ask now and then
    for (const char* from : {"127.0.2.2", "127.0.2.3", "127.0.2.4"}) {
        for (int i = 0; i < 8; ++i) {
            held.push_back(std::make_unique<Socket>(port_, from));
            held.back()->send(health);
            ASSERT_EQ(statusOf(held.back()->answer()), 200);
        }
    }
    // a new client still gets in: the connection idle for longest makes room
    EXPECT_EQ(statusOf(exchange(health)), 200);
    EXPECT_TRUE(held.front()->closedWithin(10000));
    int open = 0;
    for (auto& s : held) {
        s->send(health);
        open += statusOf(s->answer()) == 200 ? 1 : 0;
    }
    EXPECT_EQ(open, 31);
}

TEST_F(Service, ChunkedBodiesAreReadAndCappedWhileTheyArrive)
{
    start({});
    // a valid request in three chunks is answered like one with a length
    const std::string body = organismRequestBody();
    std::string chunked = Start + "Transfer-Encoding: chunked\r\n\r\n";
    for (std::size_t at = 0; at < body.size(); at += 10) {
        const std::string piece = body.substr(at, 10);
        // A chunk starts with its size in hexadecimal: a full piece of ten bytes is announced as
        // "a", and the last one may be shorter. The chunk of size 0 after the loop ends the body.
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        chunked += size + piece + "\r\n";
    }
    chunked += "0\r\n\r\n";
    const std::string a = exchange(chunked);
    ASSERT_EQ(statusOf(a), 200) << a;
    EXPECT_EQ(organismCount(a), 4);

    // 1 MB of chunks: refused once the cap is passed, and the host never holds it
    Socket s(port_);
    s.send(Start + "Transfer-Encoding: chunked\r\n\r\n");
    const std::string piece = "4000\r\n" + std::string(0x4000, 'z') + "\r\n";
    // Each chunk carries 0x4000 = 16384 bytes, so 64 of them make 1 MiB. The fifth brings the
    // total to 81920, already past the 65537 that the table above has refused. The loop also ends
    // when a send fails, since the host may close the connection while data is still coming.
    for (int i = 0; i < 64 && s.send(piece); ++i) {
    }
    EXPECT_EQ(statusOf(s.answer(5000)), 413);
    EXPECT_LT(residentKiB(host_.processId()), 300 * 1024);
}

// Fourteen bodies that each unpack to 64 MiB arrive together. Unpacked in full at the same time
// they would take 896 MiB, far above the 300 MiB allowed to the process.
TEST_F(Service, CompressedBombsLeaveTheHostSmall)
{
    start({});
    const QByteArray bomb = gzipCompress(QByteArray(64 * 1024 * 1024, 'a'));
    const std::string bombBody(bomb.constData(), static_cast<std::size_t>(bomb.size()));
    std::vector<std::thread> senders;
    std::atomic<int> refused{0};
    for (int i = 0; i < 14; ++i) {
        // i is captured by value because the loop goes on changing it while the threads run; the
        // shared counter is atomic.
        senders.emplace_back([&, i] {
            // labelled as an encoding: refused before reading; unlabelled: the handler's cap
            const std::string extra = i % 2 == 0 ? "Content-Encoding: gzip\r\n" : "";
            const std::string a = exchange(post(bombBody, extra));
            // The seven even senders expect 415 and the seven odd ones 413. A 400 counts as a
            // refusal for both.
            if (statusOf(a) == (i % 2 == 0 ? 415 : 413) || statusOf(a) == 400)
                ++refused;
        });
    }
    for (std::thread& t : senders)
        t.join();
    EXPECT_EQ(refused, 14);
    EXPECT_LT(residentKiB(host_.processId()), 300 * 1024);
}

TEST_F(Service, IdleAndTricklingConnectionsAreCutAndDoNotDelayOthers)
{
    // deadlines long enough that a loaded machine answers the good request well before them
    start({"--workers", "2", "--header-timeout", "4", "--body-timeout", "4"});
    std::vector<std::unique_ptr<Socket>> idle;
    for (int i = 0; i < 200; ++i)
        idle.push_back(std::make_unique<Socket>(port_));
    std::vector<std::unique_ptr<Socket>> trickling;
    for (int i = 0; i < 20; ++i)
        trickling.push_back(std::make_unique<Socket>(port_));
    const auto start = Clock::now();
    std::atomic<bool> stop{false};
    std::vector<double> cutAfter(trickling.size(), -1);
    std::thread trickle([&] {
        // one byte of headers (or of a body, for every other one) every 100 ms
        const std::string headerBytes = Start + "X-Slow: " + std::string(2000, 'x');
        const std::string bodyHead = post(std::string(60000, 'b')).substr(0, 200);
        std::vector<std::size_t> sent(trickling.size(), 0);
        for (std::size_t i = 0; i < trickling.size(); ++i) {
            if (i % 2 == 1) {
                const std::string head = post(std::string(60000, 'b'));
                const auto end = head.find("\r\n\r\n") + 4;
                trickling[i]->send(head.substr(0, end));
            }
        }
        while (!stop && secondsSince(start) < 10) {
            for (std::size_t i = 0; i < trickling.size(); ++i) {
                if (cutAfter[i] >= 0)
                    continue;
                const char byte = i % 2 == 0 ? headerBytes[sent[i] % headerBytes.size()] : 'b';
                ++sent[i];
                if (!trickling[i]->send(std::string(1, byte)) || !trickling[i]->receive(0) ||
                    !trickling[i]->answer(0).empty())
                    cutAfter[i] = secondsSince(start);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    // a well-behaved request gets through meanwhile: its answer comes while every slow client
    // still holds its connection, not once their deadlines have freed the workers
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string a = exchange(post(organismRequestBody()), 10000);
    const double answeredAt = secondsSince(start);
    EXPECT_EQ(statusOf(a), 200);

    trickle.join();
    for (std::size_t i = 0; i < cutAfter.size(); ++i) {
        ASSERT_GE(cutAfter[i], 0) << i << " was never cut";
        EXPECT_GT(cutAfter[i], answeredAt) << i << " was cut before the good request's answer";
        EXPECT_GE(cutAfter[i], 3.5) << i << " was cut before its deadline";
    }
    int idleCut = 0;
    for (auto& s : idle)
        idleCut += s->closedWithin(0) || s->closedWithin(100) ? 1 : 0;
    EXPECT_EQ(idleCut, 200);
}

// How many backends of the host wait for a lock, seen from the database (the host's
// connections carry the application name the test gave it).
int lockWaits(pqxx::connection& admin, const QString& applicationName)
{
    pqxx::nontransaction n(admin);
    return n
        .exec_params("SELECT count(*) FROM pg_stat_activity"
                     " WHERE application_name = $1 AND wait_event_type = 'Lock'",
                     applicationName.toStdString())[0][0]
        .as<int>();
}

bool waitsForALock(pqxx::connection& admin, const QString& applicationName)
{
    return lockWaits(admin, applicationName) > 0;
}

// Waits, a minute at most, until at least count backends of the host wait for a lock.
void awaitLockWaits(pqxx::connection& admin, const QString& applicationName, int count)
{
    const auto begun = Clock::now();
    while (lockWaits(admin, applicationName) < count && secondsSince(begun) < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST_F(Service, BusyQueueIsAnsweredAtOnce)
{
    const QString name = QStringLiteral("spotrix-busy-queue-test");
    start({"--workers", "1", "--queue", "1", "--statement-timeout", "600000"}, name);
    auto admin = administrator();
    auto lock = std::make_unique<pqxx::work>(*admin);
    lock->exec("LOCK TABLE gene IN ACCESS EXCLUSIVE MODE");

    // the one worker waits for the locked table
    std::vector<std::unique_ptr<Socket>> clients;
    clients.push_back(std::make_unique<Socket>(port_));
    clients.back()->send(post(experimentRequestBody()));
    auto monitor = administrator();
    awaitLockWaits(*monitor, name, 1);
    ASSERT_TRUE(waitsForALock(*monitor, name));

    // of three more, one waits in the queue and two are turned away, while the lock holds
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<Socket>(port_));
        clients.back()->send(post(experimentRequestBody()));
    }
    std::vector<int> status(clients.size(), 0);
    const auto asked = Clock::now();
    while (std::count(status.begin() + 1, status.end(), 503) < 2 && secondsSince(asked) < 60) {
        for (std::size_t i = 1; i < clients.size(); ++i) {
            if (status[i] == 0)
                status[i] = statusOf(clients[i]->answer(50));
        }
    }
    EXPECT_EQ(std::count(status.begin(), status.end(), 503), 2);
    EXPECT_EQ(std::count(status.begin(), status.end(), 0), 2); // the running one, the queued one
    EXPECT_TRUE(waitsForALock(*monitor, name));

    // once the table is free, both are answered
    lock->abort();
    for (std::size_t i = 0; i < clients.size(); ++i) {
        if (status[i] == 0)
            EXPECT_EQ(statusOf(clients[i]->answer(30000)), 200) << i;
    }
}

TEST_F(Service, StatementTimeOutCancelsALockedQuery)
{
    start({"--workers", "1", "--statement-timeout", "1500"});
    auto admin = administrator();
    pqxx::work lock(*admin);
    lock.exec("LOCK TABLE gene IN ACCESS EXCLUSIVE MODE");
    // the lock is held until the answer has come: only the time-out can end the wait
    EXPECT_EQ(statusOf(exchange(post(experimentRequestBody()), 60000)), 500);
    EXPECT_EQ(statusOf(exchange(post(experimentRequestBody()), 60000)), 500);
    lock.abort();
    EXPECT_EQ(statusOf(exchange(post(experimentRequestBody()))), 200);
}

TEST_F(Service, HealthAnswersWhileEveryWorkerWaits)
{
    const QString name = QStringLiteral("spotrix-health-test");
    start({"--workers", "1", "--statement-timeout", "600000"}, name);
    auto admin = administrator();
    auto lock = std::make_unique<pqxx::work>(*admin);
    lock->exec("LOCK TABLE gene IN ACCESS EXCLUSIVE MODE");
    Socket blocked(port_);
    blocked.send(post(experimentRequestBody()));
    auto monitor = administrator();
    awaitLockWaits(*monitor, name, 1);
    ASSERT_TRUE(waitsForALock(*monitor, name));
    // the database answers; the health page says so although no worker is free
    const std::string health = exchange("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(statusOf(health), 200) << health;
    EXPECT_TRUE(waitsForALock(*monitor, name));
    lock->abort();
    EXPECT_EQ(statusOf(blocked.answer(30000)), 200);
}

// A database cluster of the test's own, started with the fixture's script, which the test may
// stop without holding up the tests that run beside it. The host started meanwhile reads it.
class OwnCluster {
public:
    OwnCluster()
        : dir_(QStringLiteral("/tmp/spotrix-pg-own-%1").arg(QCoreApplication::applicationPid())),
          host_(qgetenv("PGHOST")), port_(qgetenv("PGPORT"))
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start("sh", {SPOTRIX_POSTGRES_FIXTURE, "start", dir_, "45432", "spotrix_test",
                       SPOTRIX_SERVER_SCHEMA, SPOTRIX_SERVER_TEST_ROWS});
        started_ = p.waitForFinished(120000) && p.exitCode() == 0;
        qputenv("PGHOST", dir_.toUtf8());
        qputenv("PGPORT", "45432");
    }
    ~OwnCluster()
    {
        signal(SIGCONT);
        qputenv("PGHOST", host_);
        qputenv("PGPORT", port_);
        QProcess p;
        p.start("sh", {SPOTRIX_POSTGRES_FIXTURE, "stop", dir_});
        p.waitForFinished(60000);
    }
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    [[nodiscard]] bool started() const { return started_; }

    /// Stops (SIGSTOP) or resumes (SIGCONT) the server and every process it started.
    int signal(int signal) const
    {
        QFile pidFile(dir_ + "/data/postmaster.pid");
        if (!pidFile.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray postmaster = pidFile.readLine().trimmed();
        int signalled = ::kill(postmaster.toInt(), signal) == 0 ? 1 : 0;
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            QFile stat("/proc/" + entry + "/stat");
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1] == postmaster)
                signalled += ::kill(entry.toInt(), signal) == 0 ? 1 : 0;
        }
        return signalled;
    }

private:
    QString dir_;
    QByteArray host_;
    QByteArray port_;
    bool started_ = false;
};

TEST_F(Service, AStoppedDatabaseGivesQuickAnswersNotHangs)
{
    OwnCluster cluster;
    ASSERT_TRUE(cluster.started());
    start({"--workers", "4", "--statement-timeout", "2000"});
    const std::string health = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string organisms = post(organismRequestBody());
    ASSERT_EQ(statusOf(exchange(health)), 200);
    ASSERT_EQ(statusOf(exchange(organisms)), 200);

    // every process of the database stopped, as by a stuck machine, until the test has seen
    // the answers: each must come while it is stopped
    ASSERT_GE(cluster.signal(SIGSTOP), 2);
    std::vector<std::unique_ptr<Socket>> waiting;
    for (int i = 0; i < 4; ++i) {
        waiting.push_back(std::make_unique<Socket>(port_));
        waiting.back()->send(organisms);
    }
    int status = 0;
    const auto stopped = Clock::now();
    while (status != 503 && secondsSince(stopped) < 60) {
        const std::string a = exchange(health, 30000);
        ASSERT_FALSE(a.empty()) << "the health page gave no answer";
        status = statusOf(a);
    }
    EXPECT_EQ(status, 503);
    EXPECT_EQ(statusOf(exchange(organisms, 30000)), 500);
    for (auto& w : waiting)
        EXPECT_EQ(statusOf(w->answer(30000)), 500);

    // and once it runs again, so does the host
    cluster.signal(SIGCONT);
    const auto resumed = Clock::now();
    while (statusOf(exchange(health)) != 200 && secondsSince(resumed) < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(statusOf(exchange(organisms)), 200);
    stopHost(host_);
}

TEST_F(Service, WholeProteomesLeaveWorkersForCheapRequests)
{
    // a cluster of its own: the test holds the sequences' table locked
    OwnCluster cluster;
    ASSERT_TRUE(cluster.started());
    const QString name = QStringLiteral("spotrix-heavy-test");
    // four workers: whole proteomes may hold two of them
    start({"--workers", "4", "--statement-timeout", "600000"}, name);
    auto admin = administrator();
    auto lock = std::make_unique<pqxx::work>(*admin);
    lock->exec("LOCK TABLE polypeptide IN ACCESS EXCLUSIVE MODE");

    const std::string proteome = proteomeRequest("Alpha");
    std::vector<std::unique_ptr<Socket>> heavy;
    for (int i = 0; i < 8; ++i) {
        heavy.push_back(std::make_unique<Socket>(port_));
        heavy.back()->send(proteome);
    }
    auto monitor = administrator();
    awaitLockWaits(*monitor, name, 2);
    // two workers wait for the proteomes; the organism list still gets through
    EXPECT_EQ(statusOf(exchange(post(organismRequestBody()), 30000)), 200);
    EXPECT_EQ(lockWaits(*monitor, name), 2);
    lock->abort();
    for (auto& h : heavy)
        EXPECT_EQ(statusOf(h->answer(30000)), 200);
    stopHost(host_);
}

// Adds organisms "Large 1" to "Large n" of 20,000 proteins with 512 residues each: a
// whole-proteome answer of about 6 MB of gzip, more than any socket buffer takes.
void addLargeOrganisms(int count)
{
    auto admin = administrator();
    pqxx::work w(*admin);
    const std::string proteins = "FROM generate_series(1, 20000) i";
    for (int g = 1; g <= count; ++g) {
        const std::string base = std::to_string(1000000 * g);
        const std::string genome = std::to_string(100 + g);
        w.exec("INSERT INTO genome VALUES (" + genome + ", 'Large " + std::to_string(g) +
               "', 20000)");
        w.exec("INSERT INTO protein SELECT " + base + " + i, " + genome +
               ", 'L' || i, 'lrg' || i, 'large protein ' || i " + proteins);
        w.exec("INSERT INTO protein_state SELECT " + base + " + i, " + base + " + i " + proteins);
        // residues from digests of the row's number: no two rows alike, little to compress
        w.exec("INSERT INTO polypeptide SELECT " + base +
               " + i, (SELECT string_agg(translate(md5((" + base +
               " + i)::text || '/' || k), '0123456789abcdef', 'ACDEFGHIKLMNPQRS'), '')"
               " FROM generate_series(1, 16) k) " +
               proteins);
        w.exec("INSERT INTO polypeptide2protein_state SELECT " + base + " + i, " + base + " + i " +
               proteins);
    }
    w.commit();
}

TEST_F(Service, SlowReadersOfLargeAnswersShareThemWithinTheBudget)
{
    OwnCluster cluster;
    ASSERT_TRUE(cluster.started());
    addLargeOrganisms(2);
    start({"--output-budget", "10", "--header-timeout", "120"});
    // once read whole, to know the answer
    const std::string whole = exchange(proteomeRequest("Large 1"), 60000);
    ASSERT_EQ(statusOf(whole), 200);
    ASSERT_GT(bodyOf(whole).size(), 5u * 1024 * 1024);

    // clients that ask for it and read nothing
    const char* const from[] = {"127.0.3.1", "127.0.3.2", "127.0.3.3", "127.0.3.4"};
    std::vector<std::unique_ptr<Socket>> slow;
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<Socket>(port_, from[i % 4], 4096));
        ASSERT_TRUE(slow.back()->connected());
        slow.back()->send(proteomeRequest("Large 1"));
    }
    int started = 0;
    for (auto& s : slow)
        started += s->firstLine(60000) == "HTTP/1.1 200 OK" ? 1 : 0;
    // one buffer for all of them, within the budget of 10 MB: a copy each would be 300 MB
    EXPECT_EQ(started, 50);
    // another large answer would pass the budget while they hold the first
    Socket other(port_, "127.0.3.5", 4096);
    other.send(proteomeRequest("Large 2"));
    EXPECT_EQ(other.firstLine(60000), "HTTP/1.1 503 Service Unavailable");
    // and once they are gone, it is answered
    slow.clear();
    const auto begun = Clock::now();
    std::string later;
    while (statusOf(later) != 200 && secondsSince(begun) < 60)
        later = exchange(proteomeRequest("Large 2"), 60000);
    EXPECT_EQ(statusOf(later), 200);
    stopHost(host_);
}

// Six threads keep four workers busy that share two database connections. All 60 requests must
// succeed, so a worker that finds no free connection has to wait rather than fail.
TEST_F(Service, PoolIsBoundedReusedAndReconnects)
{
    const QString name = QStringLiteral("spotrix-pool-test");
    start({"--workers", "4", "--pool", "2"}, name);
    std::vector<std::thread> clients;
    std::atomic<int> ok{0};
    for (int t = 0; t < 6; ++t) {
        clients.emplace_back([&] {
            for (int i = 0; i < 10; ++i)
                ok += statusOf(exchange(post(organismRequestBody()))) == 200 ? 1 : 0;
        });
    }
    for (std::thread& t : clients)
        t.join();
    EXPECT_EQ(ok, 60);

    auto admin = administrator();
    // Counts the backends by application name, which keeps hosts of other tests out of the figure.
    // The transaction ends with the lambda; pqxx allows one at a time on a connection, and the
    // block below opens the next.
    const auto backends = [&admin, &name] {
        pqxx::nontransaction n(*admin);
        return n
            .exec_params("SELECT count(*) FROM pg_stat_activity WHERE application_name = $1",
                         name.toStdString())[0][0]
            .as<int>();
    };
    // At least one connection must still be open after the load, which shows that they are kept,
    // and no more than the pool size of two.
    const int open = backends();
    EXPECT_GE(open, 1);
    EXPECT_LE(open, 2);

    // the server drops the host's connections: the next requests open new ones
    {
        pqxx::nontransaction n(*admin);
        n.exec_params("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                      " WHERE application_name = $1",
                      name.toStdString());
    }
    // Four requests outnumber the two pooled connections. Each must get 200, so a dropped
    // connection may not reach the client as an error.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(statusOf(exchange(post(organismRequestBody()))), 200) << i;
    const std::string health = exchange("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(statusOf(health), 200);
    EXPECT_EQ(bodyOf(health), "ok\n");
}

// All four requests are written before the first answer is read. The host must find where each one
// ends from its length, since the next begins right behind the body, and must not let a quick page
// overtake the database query.
TEST_F(Service, PipelinedRequestsAreAnsweredInOrder)
{
    start({"--test-page"});
    Socket s(port_);
    s.send("GET /TestServlet HTTP/1.1\r\nHost: x\r\n\r\n" + post(organismRequestBody()) +
           "POST /TestServlet HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n"
           "GET /nothing-here HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string first = s.answer();
    const std::string second = s.answer();
    const std::string third = s.answer();
    const std::string fourth = s.answer();
    EXPECT_NE(first.find("ein GET empfangen"), std::string::npos) << first;
    ASSERT_EQ(statusOf(second), 200);
    EXPECT_EQ(organismCount(second), 4);
    EXPECT_NE(third.find("ein POST empfangen"), std::string::npos) << third;
    EXPECT_EQ(statusOf(fourth), 404);
}

TEST_F(Service, KeepAliveAnswersAreNotHeldBack)
{
    start({});
    // an answer written in pieces without TCP_NODELAY waits at least 40 ms for the client's
    // delayed acknowledgement, so 100 such answers take four seconds or more however fast the
    // machine is; answered at once, they take a few milliseconds each even on a loaded one
    Socket s(port_);
    const std::string request = post(organismRequestBody());
    const auto begun = Clock::now();
    for (int i = 0; i < 100; ++i) {
        s.send(request);
        ASSERT_EQ(statusOf(s.answer()), 200) << i;
    }
    EXPECT_LT(secondsSince(begun), 3.0);
}

// With four workers and six clients, four requests hang on the lock and two are still waiting when
// the signal comes. All six must be answered once the lock is gone.
TEST_F(Service, ShutdownAnswersAcceptedRequestsThenEnds)
{
    start({"--workers", "4"});
    auto admin = administrator();
    auto lock = std::make_unique<pqxx::work>(*admin);
    lock->exec("LOCK TABLE gene IN ACCESS EXCLUSIVE MODE");
    std::vector<std::unique_ptr<Socket>> clients;
    for (int i = 0; i < 6; ++i) {
        clients.push_back(std::make_unique<Socket>(port_));
        clients.back()->send(post(experimentRequestBody()));
    }
    // Gives the host time to accept all six requests before the signal; the second pause lets it
    // stop listening before the probe.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(static_cast<pid_t>(host_.processId()), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(Socket(port_).connected()) << "still accepting after SIGTERM";
    lock->abort();
    for (auto& c : clients) {
        const std::string a = c->answer();
        EXPECT_EQ(statusOf(a), 200);
        EXPECT_NE(a.find("Connection: close"), std::string::npos);
    }
    ASSERT_TRUE(host_.waitForFinished(10000));
    EXPECT_EQ(host_.exitCode(), 0);
}

TEST_F(Service, ShutdownAnswersEveryRequestAlreadySent)
{
    start({"--workers", "4", "--queue", "1000", "--header-timeout", "120"});
    XMLRequest r;
    r.setJob(XMLRequest::getProteinAcc);
    r.setProtein_acc("A11");
    const std::string oneProtein = post(requestBody(r));
    // from several addresses, so that no client passes the host's connections per client
    const char* const from[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};

    // connections the host has taken and that are idle between requests
    std::vector<std::unique_ptr<Socket>> clients;
    for (int i = 0; i < 300; ++i) {
        clients.push_back(std::make_unique<Socket>(port_, from[i % 4]));
        ASSERT_TRUE(clients.back()->connected());
        clients.back()->send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    for (auto& c : clients)
        ASSERT_EQ(statusOf(c->answer()), 200);
    // the host paused: new connections wait in its listener's backlog, and every client sends
    // its request before the host can know of it
    const auto pid = static_cast<pid_t>(host_.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    for (int i = 0; i < 300; ++i) {
        clients.push_back(std::make_unique<Socket>(port_, from[i % 4]));
        ASSERT_TRUE(clients.back()->connected());
    }
    for (auto& c : clients)
        c->send(oneProtein);
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGCONT);

    int answered = 0;
    for (auto& c : clients) {
        const std::string a = c->answer(30000);
        answered += statusOf(a) == 200 && bodyOf(a).size() > 0 ? 1 : 0;
    }
    EXPECT_EQ(answered, 600);
    ASSERT_TRUE(host_.waitForFinished(30000));
    EXPECT_EQ(host_.exitCode(), 0);
}

// The statement may run for 60 seconds and the lock is held throughout, so only the one-second
// shutdown limit can end the process in time. The exit code tells this case (1) from a shutdown
// with everything answered (0).
TEST_F(Service, ShutdownEndsWithinItsDeadline)
{
    start({"--shutdown-timeout", "1", "--statement-timeout", "60000"});
    auto admin = administrator();
    pqxx::work lock(*admin);
    lock.exec("LOCK TABLE gene IN ACCESS EXCLUSIVE MODE");
    Socket s(port_);
    s.send(post(experimentRequestBody()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto stopped = Clock::now();
    host_.terminate();
    ASSERT_TRUE(host_.waitForFinished(10000));
    EXPECT_LT(secondsSince(stopped), 3.0);
    EXPECT_EQ(host_.exitCode(), 1); // it had to leave a request unanswered
}

// The requests go out one after another, which fixes the order of the lines. The host is stopped
// before the log is read, so that nothing is left unwritten.
TEST_F(Service, AccessLogHasALinePerRequest)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("access.log");
    start({"--access-log", log});
    EXPECT_EQ(statusOf(exchange(post(organismRequestBody()))), 200);
    EXPECT_EQ(statusOf(exchange("GET /elsewhere HTTP/1.1\r\nHost: x\r\n\r\n")), 404);
    EXPECT_EQ(statusOf(exchange(Start + "Content-Encoding: br\r\nContent-Length: 3\r\n\r\n")), 415);
    stopHost(host_);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // The shared start of a line: a UTC time with milliseconds, then the client's address. The
    // species request is logged as job=1, a request without a job as job=-, and even a request
    // refused on its head gets a line.
    const QString stamp = R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z 127\.0\.0\.1 )";
    EXPECT_TRUE(QRegularExpression(stamp + R"("POST /MOXRequest\.jsp" job=1 status=200 )"
                                           R"(bytes=[1-9]\d* ms=\d+\.\d$)")
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(QRegularExpression(stamp + R"("GET /elsewhere" job=- status=404 bytes=0 )")
                    .match(lines[1])
                    .hasMatch())
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains("status=415")) << lines[2].toStdString();
}

TEST_F(Service, AccessLogHoldsOnlyVisibleText)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("access.log");
    start({"--access-log", log});
    // control bytes that would colour a terminal, move its cursor back or end a log field
    EXPECT_EQ(statusOf(exchange("GET /a\x1b[31mred\x0b\x08 HTTP/1.1\r\nHost: x\r\n\r\n")), 400);
    EXPECT_EQ(statusOf(exchange("GET /caf\xc3\xa9 HTTP/1.1\r\nHost: x\r\n\r\n")), 400);
    EXPECT_EQ(statusOf(exchange("GET /a\"b\\c\" HTTP/1.1\r\nHost: x\r\n\r\n")), 404);
    stopHost(host_);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 4) << text.toStdString(); // three lines and the empty rest
    for (const QByteArray& line : lines) {
        for (const char c : line)
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "byte " << int(c) << " in " << line.toStdString();
    }
    EXPECT_TRUE(lines[2].contains(R"("GET /a\x22b\x5cc\x22" job=- status=404)"))
        << lines[2].toStdString();
}

TEST(ServiceLog, AnUnreadLogNeverStopsTheRequests)
{
    // standard error on a pipe that nobody reads for a while: it holds 64 KiB, some 700 lines
    QTemporaryDir dir;
    const QString fifo = dir.filePath("stderr");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    QProcess host;
    int port = 0;
    ASSERT_TRUE(startHost(host, {}, port, "spotrix_reader", {}, fifo));

    // more lines than the host keeps for a blocked log, too
    constexpr int Requests = 25000;
    Socket s(port);
    const std::string request = "GET /nothing-here HTTP/1.1\r\nHost: x\r\n\r\n";
    int answered = 0;
    for (int i = 0; i < Requests; ++i) {
        s.send(request);
        if (statusOf(s.answer()) != 404)
            break;
        ++answered;
    }
    EXPECT_EQ(answered, Requests);
    Socket health(port);
    health.send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(statusOf(health.answer()), 200);

    // once the log is read again, what did not fit is counted there
    std::string log;
    const auto start = Clock::now();
    const QRegularExpression droppedLine(R"((\d+) log lines dropped)");
    QRegularExpressionMatch dropped;
    while (!dropped.hasMatch() && secondsSince(start) < 60) {
        char buffer[65536];
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        if (n > 0)
            log.append(buffer, static_cast<std::size_t>(n));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        dropped = droppedLine.match(QString::fromStdString(log));
    }
    ASSERT_TRUE(dropped.hasMatch()) << log.substr(0, 300);
    // every request's line, the health request's too, is either there or counted
    const int logged = static_cast<int>(QString::fromStdString(log).count(" status="));
    EXPECT_GT(dropped.captured(1).toInt(), 0);
    EXPECT_EQ(logged + dropped.captured(1).toInt(), Requests + 1);
    stopHost(host);
    ::close(reader);
}

// Connections from several loopback addresses, so that none passes the host's limit per
// client; each is either held open by the host or answered 503 and closed.
class ManyClients {
public:
    ManyClients(int port, int count)
    {
        const char* const from[] = {"127.0.1.1", "127.0.1.2", "127.0.1.3", "127.0.1.4",
                                    "127.0.1.5", "127.0.1.6", "127.0.1.7", "127.0.1.8"};
        for (int i = 0; i < count; ++i)
            sockets_.push_back(std::make_unique<Socket>(port, from[i % 8]));
    }
    [[nodiscard]] int connected() const
    {
        return static_cast<int>(std::count_if(sockets_.begin(), sockets_.end(),
                                              [](const auto& s) { return s->connected(); }));
    }
    /// Waits until at least `count` have been turned away (generous deadline); returns how
    /// many were.
    int waitForRefusals(int count)
    {
        const auto start = Clock::now();
        for (;;) {
            int refused = 0;
            for (std::size_t i = 0; i < sockets_.size(); ++i) {
                if (!refused_[i] && sockets_[i]->receive(0))
                    refused_[i] = statusOf(sockets_[i]->answer(0)) == 503;
                refused += refused_[i] ? 1 : 0;
            }
            if (refused >= count || secondsSince(start) > 60)
                return refused;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    void close() { sockets_.clear(); }

private:
    std::vector<std::unique_ptr<Socket>> sockets_;
    std::vector<char> refused_ = std::vector<char>(4096, 0);
};

// The host's processor time in seconds (user and system).
double processorSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// This test opens more than a thousand connections itself.
bool raiseOwnOpenFiles(rlim_t needed)
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur >= needed)
        return true;
    if (limit.rlim_max < needed)
        return false;
    limit.rlim_cur = needed;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

void limitOpenFiles(QProcess& p, rlim_t soft, rlim_t hard)
{
    p.setChildProcessModifier([soft, hard] {
        const rlimit limit{soft, hard};
        setrlimit(RLIMIT_NOFILE, &limit);
    });
}

TEST(OpenFiles, ALimitBelowTheConnectionsIsAStartUpError)
{
    QTemporaryDir dir;
    const QString errors = dir.filePath("stderr");
    QProcess host;
    limitOpenFiles(host, 256, 256);
    int port = 0;
    EXPECT_FALSE(
        startHost(host, {"--max-connections", "1024"}, port, "spotrix_reader", {}, errors));
    if (host.state() != QProcess::NotRunning)
        ASSERT_TRUE(host.waitForFinished(10000));
    EXPECT_EQ(host.exitCode(), 1);
    QFile f(errors);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("open files, but the limit is 256"));
    // the same limit with room for the connections
    QProcess fits;
    limitOpenFiles(fits, 256, 256);
    ASSERT_TRUE(startHost(fits, {"--max-connections", "100"}, port));
    stopHost(fits);
}

TEST(OpenFiles, TheSoftLimitIsRaisedForTheConnections)
{
    if (!raiseOwnOpenFiles(1400))
        GTEST_SKIP() << "this test needs 1,400 open files";
    QProcess host;
    limitOpenFiles(host, 256, 4096);
    int port = 0;
    ASSERT_TRUE(startHost(host, {"--max-connections", "1024", "--header-timeout", "120"}, port));
    ManyClients clients(port, 1100);
    EXPECT_EQ(clients.connected(), 1100);
    // all are taken but the 76 beyond the cap, which are told so
    EXPECT_EQ(clients.waitForRefusals(76), 76);
    clients.close();
    Socket s(port);
    s.send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(statusOf(s.answer()), 200);
    stopHost(host);
}

TEST(OpenFiles, OutOfDescriptorsClientsAreTurnedAwayWithoutSpinning)
{
    if (!raiseOwnOpenFiles(1000))
        GTEST_SKIP() << "this test needs 1,000 open files";
    QProcess host;
    int port = 0;
    ASSERT_TRUE(startHost(host, {"--max-connections", "1024", "--header-timeout", "120"}, port));
    // the limit lowered under the running host, as by an administrator's prlimit
    const rlimit lowered{256, 256};
    ASSERT_EQ(prlimit(static_cast<pid_t>(host.processId()), RLIMIT_NOFILE, &lowered, nullptr), 0);
    ManyClients clients(port, 600);
    EXPECT_EQ(clients.connected(), 600);
    // at most 256 descriptors: at least 344 clients cannot be held
    EXPECT_GE(clients.waitForRefusals(344), 344);
    // and with every descriptor in use, the host waits instead of spinning
    const double before = processorSeconds(host.processId());
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(processorSeconds(host.processId()) - before, 0.5 * secondsSince(start));
    clients.close();
    Socket s(port);
    s.send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(statusOf(s.answer()), 200);
    stopHost(host);
}

// The second host gets a role that passes the start-up check, so that the occupied port is what
// stops it.
TEST(ServiceStart, APortInUseIsAnError)
{
    QProcess first;
    int port = 0;
    ASSERT_TRUE(startHost(first, {}, port));
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGUSER", "spotrix_reader");
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(SPOTRIX_REQUEST_HOST), {"--port", QString::number(port)});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains("cannot listen"));
    stopHost(first);
}

// allowed adds the option that permits a writable role, starts is the expected outcome, and
// message must appear on standard error in either case.
struct RoleCase {
    const char* what;
    const char* role;
    bool allowed;
    bool starts;
    const char* message;
};

class StartUpRole : public testing::TestWithParam<RoleCase> {};

TEST_P(StartUpRole, OnlyAReadingRoleStartsUnlessAllowed)
{
    const RoleCase& c = GetParam();
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGUSER", c.role);
    host.setProcessEnvironment(env);
    QStringList arguments{"--port", "0"};
    if (c.allowed)
        arguments << "--allow-writable-role";
    host.start(QStringLiteral(SPOTRIX_REQUEST_HOST), arguments);
    ASSERT_TRUE(host.waitForStarted(10000));
    // The host reports its port on standard output once it serves; a refused one must leave that
    // output empty, so a caller waiting for the line is not misled. Both branches wait for the end
    // of the process, which makes the error output below complete.
    if (c.starts) {
        ASSERT_TRUE(host.waitForReadyRead(10000));
        EXPECT_TRUE(host.readLine().startsWith("listening on"));
        host.terminate();
        ASSERT_TRUE(host.waitForFinished(10000));
    } else {
        ASSERT_TRUE(host.waitForFinished(10000));
        EXPECT_EQ(host.exitCode(), 1);
        EXPECT_TRUE(host.readAllStandardOutput().isEmpty());
    }
    EXPECT_TRUE(host.readAllStandardError().contains(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Roles, StartUpRole,
    testing::Values(
        RoleCase{"superuser", "postgres", false, false, "is a superuser"},
        RoleCase{"writer", "spotrix_writer", false, false, "can write to public.genome"},
        RoleCase{"column_writer", "spotrix_column_writer", false, false,
                 "can write to columns of public.genome"},
        RoleCase{"temporary_tables", "spotrix_temporary", false, false,
                 "can create temporary tables in database"},
        RoleCase{"allowed_superuser", "postgres", true, true, "warning"},
        RoleCase{"unknown_role", "spotrix_nobody", false, false, "cannot check the database role"}),
    [](const testing::TestParamInfo<RoleCase>& info) { return std::string(info.param.what); });

} // namespace
