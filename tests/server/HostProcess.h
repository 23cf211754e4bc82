#pragma once

// Shared by the tests that run the host executable: starting and stopping it, and a raw
// socket client for what an HTTP library would not send.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hosttest {

/// Starts the host on any free port as the given database role and reads the port it names.
inline testing::AssertionResult startHost(QProcess& host, const QStringList& arguments, int& port,
                                          const QString& role = QStringLiteral("spotrix_reader"),
                                          const QString& applicationName = {},
                                          const QString& errorFile = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGUSER", role);
    if (!applicationName.isEmpty())
        env.insert("PGAPPNAME", applicationName);
    host.setProcessEnvironment(env);
    host.setProgram(QStringLiteral(SPOTRIX_REQUEST_HOST));
    host.setArguments(QStringList{"--port", "0"} + arguments);
    if (errorFile.isEmpty())
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    else
        host.setStandardErrorFile(errorFile);
    host.start();
    if (!host.waitForStarted(10000))
        return testing::AssertionFailure() << "the host did not start";
    if (!host.waitForReadyRead(10000))
        return testing::AssertionFailure() << "the host did not say where it listens";
    const QString line = QString::fromUtf8(host.readLine());
    const auto m = QRegularExpression(R"(^listening on 127\.0\.0\.1 port (\d+))").match(line);
    if (!m.hasMatch())
        return testing::AssertionFailure() << line.toStdString();
    port = m.captured(1).toInt();
    return testing::AssertionSuccess();
}

/// Stops the host with SIGTERM and expects a clean exit.
inline void stopHost(QProcess& host)
{
    if (host.state() == QProcess::NotRunning)
        return;
    host.terminate();
    if (!host.waitForFinished(30000)) {
        host.kill();
        host.waitForFinished(5000);
        ADD_FAILURE() << "the host did not stop on SIGTERM";
        return;
    }
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);
}

/// The resident memory of a process in KiB.
inline long residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
}

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// One TCP connection to the host on loopback.
class Socket {
public:
    /// from: the loopback address to connect from (127.0.0.1 to 127.255.255.254), so that a
    /// test can play several clients; receiveBuffer: the socket's receive buffer in bytes (0:
    /// the system's), small for a client that reads slowly.
    explicit Socket(int port, const char* from = "127.0.0.1", int receiveBuffer = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        inet_pton(AF_INET, from, &source.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    [[nodiscard]] bool connected() const { return fd_ >= 0; }
    [[nodiscard]] int fd() const { return fd_; }

    bool send(const std::string& data)
    {
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    /// Reads what arrives within timeoutMs; false when the peer closed the connection.
    bool receive(int timeoutMs)
    {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return true;
        char buffer[65536];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        in_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    /// The next whole answer (head and body), or an empty text when none came in time.
    /// withoutBody: the answer to a HEAD request, whose Content-Length names no bytes.
    std::string answer(int timeoutMs = 10000, bool withoutBody = false)
    {
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            const auto headEnd = in_.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::size_t length = 0;
                const auto cl = lower(in_.substr(0, headEnd)).find("content-length:");
                if (cl != std::string::npos && !withoutBody)
                    length = std::stoul(in_.substr(cl + 15));
                if (in_.size() >= headEnd + 4 + length) {
                    std::string a = in_.substr(0, headEnd + 4 + length);
                    in_.erase(0, a.size());
                    return a;
                }
            }
            if (closed_ || secondsSince(start) * 1000 > timeoutMs)
                return {};
            receive(100);
        }
    }

    /// The first line of what arrives (an answer's status line) without reading further, or
    /// an empty text when none came within timeoutMs.
    std::string firstLine(int timeoutMs = 10000)
    {
        const auto start = std::chrono::steady_clock::now();
        while (in_.find("\r\n") == std::string::npos && !closed_ &&
               secondsSince(start) * 1000 < timeoutMs)
            receive(50);
        const auto end = in_.find("\r\n");
        return end == std::string::npos ? std::string() : in_.substr(0, end);
    }

    /// Whether the host closed the connection within timeoutMs (answers read meanwhile kept).
    bool closedWithin(int timeoutMs)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!closed_ && secondsSince(start) * 1000 < timeoutMs)
            receive(50);
        return closed_;
    }

private:
    static std::string lower(std::string s)
    {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }

    int fd_ = -1;
    std::string in_;
    bool closed_ = false;
};

/// The status of an answer, 0 for none.
inline int statusOf(const std::string& answer)
{
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12)
        return 0;
    return std::stoi(answer.substr(9, 3));
}

/// The value of a header of an answer (the first of that name), empty when it has none.
inline std::string headerOf(const std::string& answer, const std::string& name)
{
    const std::string head = answer.substr(0, answer.find("\r\n\r\n"));
    std::size_t at = head.find("\r\n");
    while (at != std::string::npos) {
        const std::size_t end = head.find("\r\n", at + 2);
        const std::string line = head.substr(at + 2, end == std::string::npos ? end : end - at - 2);
        const auto colon = line.find(':');
        if (colon != std::string::npos && colon == name.size() &&
            strncasecmp(line.c_str(), name.c_str(), colon) == 0)
            return line.substr(line.find_first_not_of(' ', colon + 1));
        at = end;
    }
    return {};
}

inline std::string bodyOf(const std::string& answer)
{
    const auto end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

} // namespace hosttest
