/*
 * Runs a TCP server that speaks just enough HTTP for client tests: it collects a request until its
 * head and announced body are complete, records both, and then replies according to the mode. The
 * work is done in Qt signal handlers, so the thread that owns the object has to run its event loop
 * while a client waits. The records have no lock and are meant to be read on that same thread.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace spotrix::test {

/// A one-purpose HTTP server on the loopback interface: answers every POST with a fixed reply
/// and records what it was sent. Silent never answers; Held answers when release() is called.
class StubService {
public:
    enum class Mode { Answer, Silent, Held };

    StubService()
    {
        // Port 0 lets the system choose a free port, which url() and port() then report.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // One signal may stand for several connections, so the queue is emptied each time.
            while (QTcpSocket* s = server_.nextPendingConnection())
                serve(s);
        });
    }

    void setReply(QByteArray reply, Mode mode = Mode::Answer)
    {
        reply_ = std::move(reply);
        mode_ = mode;
    }
    /// A complete answer with status 200 and the given body.
    void setBody(const QByteArray& body)
    {
        setReply("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/MOXRequest.jsp").arg(server_.serverPort()));
    }
    quint16 port() const { return server_.serverPort(); }
    /// Sends the current reply to every request held so far.
    void release()
    {
        for (QTcpSocket* s : std::as_const(held_))
            if (s->state() == QAbstractSocket::ConnectedState) {
                // A client may have given up while its request was held, so only sockets still
                // connected get here.
                s->write(reply_);
                s->disconnectFromHost();
            }
        held_.clear();
    }
    int requests() const { return int(heads_.size()); }
    // An index without a request gives an empty array, not a failure.
    QByteArray head(int i = 0) const { return heads_.value(i); }
    QByteArray body(int i = 0) const { return bodies_.value(i); }

private:
    void serve(QTcpSocket* s)
    {
        s->setParent(&server_);
        // Bytes may arrive in pieces, so each connection gathers them in a buffer that lives as
        // long as its handler.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            *buffer += s->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end);
            qsizetype length = 0;
            // Each line keeps its "\r", which trimmed() removes from the number; 15 is the length
            // of "content-length:".
            for (const QByteArray& line : head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            // The 4 covers the blank-line marker: with end at 100 and a length of 20, the request
            // is complete at 124 bytes.
            if (buffer->size() < end + 4 + length)
                return;
            // Recorded before the mode is looked at, so unanswered requests count too.
            heads_ << head;
            bodies_ << buffer->mid(end + 4, length);
            buffer->clear();
            if (mode_ == Mode::Silent)
                return;
            if (mode_ == Mode::Held) {
                held_ << s;
                return;
            }
            s->write(reply_);
            // Closes only after the pending reply has been written.
            s->disconnectFromHost();
        });
    }

    QTcpServer server_;
    QByteArray reply_;
    Mode mode_ = Mode::Answer;
    QList<QByteArray> heads_;
    QList<QByteArray> bodies_;
    QList<QTcpSocket*> held_;
};

} // namespace spotrix::test
