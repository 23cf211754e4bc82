/*
 * Turns one web-service answer into calls of startElement(), endDocument() and deliver() in a
 * subclass. run() takes the object's mutex, lets startParse() obtain the bytes from the
 * constructor's document or an HTTP POST, reads them token by token, then delivers. Exceptions
 * derived from std::exception, including those from a subclass's startElement(), end the read
 * inside startParse() and become a false return.
 */
#include "io/XMLParser.h"

#include "io/HttpPost.h"
#include "model/Console.h"
#include "model/Errors.h"

#include <QLocale>
#include <QXmlStreamReader>

#include <exception>
#include <utility>

namespace spotrix {

namespace {

// 256 * 2^20 = 268,435,456 bytes; handed to HttpPost, so it does not limit a document given to the
// constructor.
constexpr qsizetype MaxAnswerBytes = qsizetype(256) << 20;

// An attribute that is present but empty passes here and fails later in the number conversion.
QString attribute(const QXmlStreamAttributes& attributes, const QString& name)
{
    if (!attributes.hasAttribute(name))
        throw FormatError(("missing attribute " + name).toStdString());
    return attributes.value(name).toString().trimmed();
}

[[noreturn]] void badNumber(const QString& name, const QString& text)
{
    throw FormatError(("attribute " + name + ": \"" + text + "\" is not a number").toStdString());
}

} // namespace

int intAttribute(const QXmlStreamAttributes& attributes, const QString& name)
{
    const QString text = attribute(attributes, name);
    bool ok = false;
    const int v = QLocale::c().toInt(text, &ok);
    if (!ok)
        badNumber(name, text);
    return v;
}

// Values outside -32768 to 32767 are refused, not wrapped: "40000" throws.
qint16 shortAttribute(const QXmlStreamAttributes& attributes, const QString& name)
{
    const QString text = attribute(attributes, name);
    bool ok = false;
    const qint16 v = QLocale::c().toShort(text, &ok);
    if (!ok)
        badNumber(name, text);
    return v;
}

float floatAttribute(const QXmlStreamAttributes& attributes, const QString& name)
{
    const QString text = attribute(attributes, name);
    bool ok = false;
    const float v = QLocale::c().toFloat(text, &ok);
    if (!ok)
        badNumber(name, text);
    return v;
}

XMLParser::XMLParser(QUrl url, XMLImportAcceptor* acceptor, XMLRequest request)
    : acceptor_(acceptor), request_(std::move(request)), url_(std::move(url))
{
}

// Even an empty array counts as a given document: input_ is then set, so startParse() sends
// nothing.
XMLParser::XMLParser(QByteArray input, XMLImportAcceptor* acceptor, XMLRequest request)
    : input_(std::move(input)), acceptor_(acceptor), request_(std::move(request))
{
}

// Does not take running_, so call it before run() starts on another thread.
void XMLParser::setProxy(const QString& host, int port)
{
    proxy_ = host.trimmed();
    proxy_port_ = port;
}

bool XMLParser::startParse()
{
    QByteArray document;
    if (input_) {
        document = *input_;
    } else {
        try {
            HttpPost post;
            post.url = url_;
            post.body = request_.getXML().toUtf8();
            post.contentType = "text/xml; charset=UTF-8";
            post.proxyHost = proxy_;
            post.proxyPort = proxy_port_;
            post.maxAnswerBytes = MaxAnswerBytes;
            document = post.send();
        } catch (const std::exception& e) {
            consoleLine(QStringLiteral("Web-service request to %1: %2")
                            .arg(url_.toDisplayString(), QString::fromUtf8(e.what())));
            if (acceptor_)
                acceptor_->showError(ConnectErrorText, ConnectErrorTitle);
            return false;
        }
    }

    QXmlStreamReader xml(document);
    try {
        // atEnd() is also true after a reader error, hence the hasError() check behind the loop.
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::DTD:
                throw FormatError("document type declarations are not accepted");
            case QXmlStreamReader::EntityReference:
                throw FormatError("entity references are not accepted");
            case QXmlStreamReader::StartElement:
                startElement(xml.name(), xml.attributes());
                break;
            // Reached only when the document is well-formed to its end, so subclasses publish
            // their result there.
            case QXmlStreamReader::EndDocument:
                endDocument();
                break;
            default:
                break;
            }
        }
        if (xml.hasError())
            throw FormatError(xml.errorString().toStdString());
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Web-service answer, line %1: %2")
                        .arg(xml.lineNumber())
                        .arg(QString::fromUtf8(e.what())));
        return false;
    }
    return true;
}

// The lock is held during deliver() too and is not recursive: an acceptor must not call run() on
// the same object from its callback. deliver() follows a failed read as well.
void XMLParser::run()
{
    std::lock_guard lock(running_);
    startParse();
    deliver();
}

} // namespace spotrix
