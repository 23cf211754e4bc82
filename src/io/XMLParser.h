#pragma once

#include "io/XMLImportAcceptor.h"
#include "io/XMLRequest.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QXmlStreamAttributes>

#include <mutex>
#include <optional>

namespace spotrix {

/// Base of the answer readers of the older web-service exchange: fetches the answer to a
/// request text (an uncompressed POST) or takes it as given, reads it event by event and hands
/// the result to the acceptor. Answers are untrusted: size-capped, no DTD or entities.
///
/// Thread rule: run() is meant for a worker thread and reports to the acceptor from there
/// (a relay carries the calls to the GUI thread); one run at a time per object.
class XMLParser {
public:
    static inline const QString ConnectErrorText =
        QStringLiteral("Error connecting Operonix database");
    static inline const QString ConnectErrorTitle = QStringLiteral("Network Error");

    /// The answer will be fetched from url.
    XMLParser(QUrl url, XMLImportAcceptor* acceptor, XMLRequest request);
    /// The answer is the given document.
    XMLParser(QByteArray input, XMLImportAcceptor* acceptor, XMLRequest request);
    virtual ~XMLParser() = default;
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    void setProxy(const QString& host, int port);
    /// Fetches (when needed) and reads the answer; true when the whole document was read. A
    /// connection failure is shown to the user, a reading failure written to the console; in
    /// both cases what was collected so far stays.
    bool startParse();
    /// startParse(), then deliver().
    void run();

protected:
    virtual void startElement(QStringView name, const QXmlStreamAttributes& attributes) = 0;
    virtual void endDocument() {}
    virtual void deliver() = 0;

    XMLImportAcceptor* acceptor() const { return acceptor_; }

private:
    std::optional<QByteArray> input_;
    XMLImportAcceptor* acceptor_;
    XMLRequest request_;
    QUrl url_;
    QString proxy_;
    int proxy_port_ = 0;
    std::mutex running_;
};

/// Attribute helpers shared by the readers. @throws FormatError for a missing or bad number.
[[nodiscard]] int intAttribute(const QXmlStreamAttributes& attributes, const QString& name);
[[nodiscard]] qint16 shortAttribute(const QXmlStreamAttributes& attributes, const QString& name);
[[nodiscard]] float floatAttribute(const QXmlStreamAttributes& attributes, const QString& name);

} // namespace spotrix
