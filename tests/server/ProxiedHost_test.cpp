#include "HostProcess.h"

#include "io/Gzip.h"
#include "io/HttpPost.h"
#include "io/XMLImport.h"
#include "io/operonixxml/ExchangeXml.h"
#include "io/operonixxml/XMLRequest.h"
#include "model/CombiList.h"
#include "model/Errors.h"
#include "server/MOXRequest.h"

#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

// The desktop client's requests over https through nginx as the TLS reverse proxy in front of
// the host, all on loopback: the set-up the deployment note describes.

namespace {

using namespace spotrix;
using namespace spotrix::operonixxml;
using namespace hosttest;

constexpr const char* Nginx = "/usr/sbin/nginx";
constexpr const char* Wrk = "/usr/bin/wrk";

// Binding to port 0 makes the kernel pick an unused port, which getsockname then reads back. The
// socket is closed before the return so that nginx can bind the same number.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Starts nginx as a proxy in dir, listening on the loopback port (with TLS from dir's
// cert.pem and key.pem when tls is set) and passing requests on to the hosts' ports.
testing::AssertionResult startNginx(QProcess& nginx, const QString& dir, const QList<int>& hosts,
                                    int port, bool tls)
{
    QString servers;
    for (const int host : hosts)
        servers += QStringLiteral("server 127.0.0.1:%1; ").arg(host);
    const QString listen = tls ? QStringLiteral("127.0.0.1:%1 ssl;\n"
                                                "        ssl_certificate %2/cert.pem;\n"
                                                "        ssl_certificate_key %2/key.pem;")
                                     .arg(port)
                                     .arg(dir)
                               : QStringLiteral("127.0.0.1:%1;").arg(port);
    QFile conf(dir + "/nginx.conf");
    if (!conf.open(QIODevice::WriteOnly))
        return testing::AssertionFailure() << "cannot write the nginx configuration";
    conf.write(QStringLiteral(R"(daemon off;
worker_processes 1;
pid %1/nginx.pid;
error_log %1/error.log;
events { worker_connections 256; }
http {
    access_log %1/access.log;
    client_body_temp_path %1/body;
    proxy_temp_path %1/proxy;
    fastcgi_temp_path %1/fastcgi;
    uwsgi_temp_path %1/uwsgi;
    scgi_temp_path %1/scgi;
    upstream spotrix { %2keepalive 16; }
    server {
        listen %3
        client_max_body_size 64k;
        location / {
            proxy_pass http://spotrix;
            proxy_http_version 1.1;
            proxy_set_header Connection "";
        }
    }
}
)")
                   .arg(dir, servers, listen)
                   .toUtf8());
    conf.close();
    nginx.setProcessChannelMode(QProcess::ForwardedChannels);
    nginx.start(Nginx, {"-p", dir, "-e", dir + "/error.log", "-c", conf.fileName()});
    if (!nginx.waitForStarted(10000))
        return testing::AssertionFailure() << "nginx did not start";
    for (int i = 0; i < 200; ++i) {
        if (Socket(port).connected())
            return testing::AssertionSuccess();
        QTest::qWait(50);
    }
    QFile log(dir + "/error.log");
    return testing::AssertionFailure()
           << "nginx did not listen: "
           << (log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string());
}

// Keeps what the import client reports. Callbacks and getters take the same mutex, so a callback
// may run on another thread than the test, and the getters return copies that stay valid after the
// lock is released.
class RecordingAcceptor : public XMLImportAcceptor {
public:
    void setWaiting(bool) override {}
    void setProteins(CombiList proteins) override
    {
        std::lock_guard lock(mutex_);
        for (const ProteinPtr& p : proteins)
            proteins_ << p->getAccNo();
    }
    bool isWaiting() const override { return false; }
    QObject* getComponent() const override { return &window_; }
    void showError(const QString& text, const QString&) override
    {
        std::lock_guard lock(mutex_);
        errors_ << text;
    }
    void setSpecies(std::optional<QStringList> organisms) override
    {
        std::lock_guard lock(mutex_);
        // A missing list is recorded as "none", which keeps it apart from an empty list and from
        // no call at all; both of those leave species_ empty.
        species_ = organisms.value_or(QStringList{"none"});
    }
    void setArrayExperiments(QList<ArrayExperiment>) override {}

    QStringList proteins() const
    {
        std::lock_guard lock(mutex_);
        return proteins_;
    }
    QStringList species() const
    {
        std::lock_guard lock(mutex_);
        return species_;
    }
    QStringList errors() const
    {
        std::lock_guard lock(mutex_);
        return errors_;
    }

private:
    mutable std::mutex mutex_;
    // Mutable because the const getComponent() has to hand out a non-const pointer.
    mutable QObject window_;
    QStringList proteins_, species_, errors_;
};

class ProxiedHost : public testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(Nginx))
            GTEST_SKIP() << "nginx is not installed (scripts/setup.sh installs it)";
        ASSERT_TRUE(dir_.isValid());
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadOther | QFile::ExeOther);
        QProcess openssl;
        openssl.start("openssl",
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                       "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                       "-keyout", dir_.filePath("key.pem"), "-out", dir_.filePath("cert.pem")});
        ASSERT_TRUE(openssl.waitForFinished(30000));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

        int hostPort = 0;
        ASSERT_TRUE(startHost(host_, {}, hostPort));
        tlsPort_ = freePort();
        ASSERT_TRUE(startNginx(nginx_, dir_.path(), {hostPort}, tlsPort_, true));
    }

    void TearDown() override
    {
        if (nginx_.state() != QProcess::NotRunning) {
            nginx_.terminate(); // SIGTERM: fast shutdown
            if (!nginx_.waitForFinished(10000))
                nginx_.kill();
        }
        stopHost(host_);
        QSslConfiguration::setDefaultConfiguration(plain_);
    }

    // Adds the self-signed certificate to the known authorities, which makes it its own trust
    // anchor. Call it before the client sends its first request.
    void trustTheProxy()
    {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.addCaCertificates(QSslCertificate::fromPath(dir_.filePath("cert.pem")));
        QSslConfiguration::setDefaultConfiguration(c);
    }

    QUrl page() const
    {
        return QUrl(QStringLiteral("https://localhost:%1/MOXRequest.jsp").arg(tlsPort_));
    }

    QTemporaryDir dir_;
    QProcess host_;
    QProcess nginx_;
    int tlsPort_ = 0;
    // Captured when the fixture is constructed, so before a test body can change the default.
    QSslConfiguration plain_ = QSslConfiguration::defaultConfiguration();
};

// The species must have arrived before the size is asked for, hence the first wait(). Alpha has
// size 3 but lists four proteins, with A11 twice: repeated accession numbers are passed on, not
// merged.
TEST_F(ProxiedHost, DesktopClientFetchesOrganismsAndProteinsOverHttps)
{
    trustTheProxy();
    RecordingAcceptor acceptor;
    XMLImport client(page(), &acceptor);
    client.getOperonixSpecies();
    client.wait();
    EXPECT_EQ(acceptor.species(), (QStringList{"Alpha", "Empty", "O'Neil coccus", "Uncounted"}));
    EXPECT_EQ(client.getProteomeSize("Alpha"), 3);

    client.getProteinList("Alpha");
    client.wait();
    EXPECT_EQ(acceptor.proteins(), (QStringList{"A10", "A11", "A11", "A13"}));
    EXPECT_TRUE(acceptor.errors().isEmpty()) << acceptor.errors().join('|').toStdString();
}

TEST_F(ProxiedHost, HostLimitsHoldBehindTheProxy)
{
    trustTheProxy();
    XMLRequest r;
    r.setJob(XMLRequest::getProteinAcc);
    r.setProtein_acc("A11");
    HttpPost post;
    post.url = page();
    post.body = gzipCompress(writeRequest(r));
    const QByteArray answer = post.send();
    EXPECT_EQ(readProteinTransport(gzipDecompress(answer, MOXRequest::MaxDocumentBytes))
                  .getProtein()
                  ->getAAsequence(),
              "mstsecond");

    // an oversized body is stopped at the proxy, an unknown job by the host
    post.body = QByteArray(MOXRequest::MaxRequestBytes + 1, 'x');
    // Both refusals surface as the same IoError, so the test shows that the request fails, not
    // which side refused it.
    EXPECT_THROW((void)post.send(), IoError);
    r.setJob(5);
    post.body = gzipCompress(writeRequest(r));
    EXPECT_THROW((void)post.send(), IoError);
}

// Leaves out trustTheProxy(), so the handshake fails on the self-signed certificate. The recorder
// must still hear of it: once through setSpecies and exactly once through showError.
TEST_F(ProxiedHost, UntrustedCertificateIsRefused)
{
    RecordingAcceptor acceptor;
    XMLImport client(page(), &acceptor);
    client.getOperonixSpecies();
    client.wait();
    EXPECT_EQ(acceptor.species(), QStringList{"none"});
    EXPECT_EQ(acceptor.errors().size(), 1);
}

// Two hosts behind nginx as a load balancer, one restarted while clients keep asking: nginx
// sends a request to the other host when it cannot connect, but never sends a POST again once
// it has reached a host, so the host being stopped must answer every request it has received.
TEST(RollingRestart, LosesNoRequest)
{
    if (!QFile::exists(Nginx) || !QFile::exists(Wrk))
        GTEST_SKIP() << "nginx or wrk is not installed (scripts/setup.sh installs them)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                 QFile::ReadOther | QFile::ExeOther);
    QProcess first;
    QProcess second;
    int firstPort = 0;
    int secondPort = 0;
    ASSERT_TRUE(startHost(first, {}, firstPort));
    ASSERT_TRUE(startHost(second, {}, secondPort));

    const int port = freePort();
    QProcess nginx;
    ASSERT_TRUE(startNginx(nginx, d, {firstPort, secondPort}, port, false));

    XMLRequest r;
    r.setJob(XMLRequest::getSpecies);
    QFile body(dir.filePath("organisms.gz"));
    ASSERT_TRUE(body.open(QIODevice::WriteOnly));
    body.write(gzipCompress(writeRequest(r)));
    body.close();
    QFile script(dir.filePath("post.lua"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral(R"(local f = assert(io.open("%1", "rb"))
wrk.method = "POST"
wrk.body = f:read("*a")
f:close()
wrk.headers["Content-Type"] = "application/octet-stream"
)")
                     .arg(body.fileName())
                     .toUtf8());
    script.close();

    QProcess wrk;
    wrk.start(Wrk, {"-t", "2", "-c", "32", "-d", "8s", "--timeout", "20s", "-s", script.fileName(),
                    QStringLiteral("http://127.0.0.1:%1/MOXRequest.jsp").arg(port)});
    ASSERT_TRUE(wrk.waitForStarted(10000));
    // once the load runs, the first host is stopped and started again on its port
    QTest::qWait(2000);
    stopHost(first);
    ASSERT_TRUE(startHost(first, {"--port", QString::number(firstPort)}, firstPort));
    ASSERT_TRUE(wrk.waitForFinished(60000));
    const QString report = QString::fromUtf8(wrk.readAllStandardOutput());
    const auto done = QRegularExpression(R"((\d+) requests in)").match(report);
    ASSERT_TRUE(done.hasMatch()) << report.toStdString();
    EXPECT_GT(done.captured(1).toInt(), 0);
    EXPECT_FALSE(report.contains("Non-2xx")) << report.toStdString();
    EXPECT_FALSE(report.contains("Socket errors")) << report.toStdString();

    nginx.terminate();
    if (!nginx.waitForFinished(10000))
        nginx.kill();
    stopHost(first);
    stopHost(second);
}

} // namespace
