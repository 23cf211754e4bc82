#include "io/XMLImport.h"

#include "io/Gzip.h"
#include "io/StubService.h"
#include "io/XMLImportAcceptorRelay.h"
#include "io/operonixxml/ExchangeXml.h"
#include "model/Progress.h"
#include "support/RefusedPort.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>

#include <mutex>

namespace spotrix {
namespace {

using namespace operonixxml;
using test::StubService;

/// Records every call of a web request as one line, from whichever thread it comes.
class RecordingWebAcceptor : public XMLImportAcceptor {
public:
    // Without a window getComponent() returns null, which is how the tests play a starter that has
    // nobody to show an error to.
    explicit RecordingWebAcceptor(bool withWindow = true) : withWindow_(withWindow) {}
    void setWaiting(bool waiting) override { record(waiting ? "waiting true" : "waiting false"); }
    void setProteins(CombiList proteins) override
    {
        QStringList names;
        for (const ProteinPtr& p : proteins)
            names << p->getShortName();
        // The names are joined in the order received, so comparing the line checks the order as
        // well.
        record("proteins " + names.join(','));
    }
    bool isWaiting() const override { return false; }
    QObject* getComponent() const override { return withWindow_ ? &window_ : nullptr; }
    void showError(const QString& text, const QString& title) override
    {
        record("error " + title + ": " + text);
    }
    void setSpecies(std::optional<QStringList> organisms) override
    {
        // A missing list and an empty one are told apart: the first gives "species none", the
        // second "species " with nothing after it.
        record(organisms ? "species " + organisms->join(',') : QString("species none"));
    }
    void setArrayExperiments(QList<ArrayExperiment>) override { record("experiments"); }

    QStringList calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    QThread* lastThread() const
    {
        std::lock_guard lock(mutex_);
        return thread_;
    }

private:
    void record(const QString& call)
    {
        std::lock_guard lock(mutex_);
        calls_ << call;
        // Only the thread of the latest call is kept, which is enough to tell the worker from the
        // test's thread.
        thread_ = QThread::currentThread();
    }
    bool withWindow_;
    // Mutable because the const getComponent() has to hand out a pointer to a non-const object.
    mutable QObject window_;
    mutable std::mutex mutex_;
    QStringList calls_;
    QThread* thread_ = nullptr;
};

// Builds a reply body the way the client expects it: the transport object as XML, then
// gzip-compressed.
QByteArray organisms(const QList<OrganismEntry>& entries)
{
    XMLOrganismTransport t;
    t.setOrganismList(entries);
    return gzipCompress(writeTransport(t));
}

// qWaitFor() handles events between its polls, which lets a StubService on this thread answer. It
// waits for at least the given number of calls and gives up after 15 s; the exact sequence is left
// to the caller to check.
bool waitForCalls(const RecordingWebAcceptor& a, int count)
{
    return QTest::qWaitFor([&a, count] { return a.calls().size() >= count; }, 15000);
}

// All failures share this one text, written as showError() is recorded: the title, a colon and
// then the message.
const QString Failure = "error Network Error: Error opening connection to Operonix-database !\n"
                        "Check your network settings.";

TEST(XMLImport, OrganismListArrivesSortedOnAWorkerAndIsRemembered)
{
    StubService service;
    // The entries are sent unsorted. The expected order "B,a,b" puts upper case before lower case,
    // as a plain comparison of character codes does.
    service.setBody(organisms({{"b", 10}, {"B", 20}, {"a", 30}}));
    RecordingWebAcceptor acceptor;
    XMLImport client(service.url(), &acceptor);
    // Before any request has been answered, each organism has the size 0.
    EXPECT_EQ(client.getProteomeSize("a"), 0);

    client.getOperonixSpecies();
    ASSERT_TRUE(waitForCalls(acceptor, 3)) << acceptor.calls().join('|').toStdString();
    client.wait();
    EXPECT_EQ(acceptor.calls(), (QStringList{"waiting true", "species B,a,b", "waiting false"}));
    EXPECT_NE(acceptor.lastThread(), QThread::currentThread());
    EXPECT_EQ(client.getProteomeSize("B"), 20);
    EXPECT_EQ(client.getProteomeSize("a"), 30);
    // The lookup distinguishes case: "a" is known with 30, while "A" is unknown and gives 0.
    EXPECT_EQ(client.getProteomeSize("A"), 0);
    EXPECT_TRUE(client.getList().isEmpty());

    // what went over the wire: one POST of the gzip-compressed request, nothing of our own
    // beyond the content type
    ASSERT_EQ(service.requests(), 1);
    EXPECT_TRUE(service.head().startsWith("POST /MOXRequest.jsp HTTP/1.1\r\n"));
    EXPECT_TRUE(service.head().toLower().contains("content-type: application/octet-stream"));
    // These two bytes open every gzip stream.
    ASSERT_TRUE(service.body().startsWith("\x1f\x8b"));
    EXPECT_EQ(gzipDecompress(service.body(), 1000),
              QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><XMLRequest job="1"/>)"
                         "\n"));
}

TEST(XMLImport, ProteinListArrivesInRecordOrder)
{
    XMLProteinListTransport list;
    QList<ProteinPtr> proteins;
    // The names go in unsorted and are expected in alphabetical order at the acceptor.
    for (const char* name : {"yfiB", "dnaA", "Abc", "lacZ"}) {
        auto p = std::make_shared<Protein>();
        p->setShortName(name);
        p->setAAsequence("MKV");
        proteins << p;
    }
    list.setProteinList(proteins);
    StubService service;
    service.setBody(gzipCompress(writeTransport(list)));
    RecordingWebAcceptor acceptor;
    XMLImport client(service.url(), &acceptor);

    client.getProteinList("Escherichia coli K-12");
    // A successful protein request makes only two calls, so waiting for a third would run into the
    // time limit.
    ASSERT_TRUE(waitForCalls(acceptor, 2));
    client.wait();
    // the dialog leaves its waiting state itself once the predictions have run
    EXPECT_EQ(acceptor.calls(), (QStringList{"waiting true", "proteins Abc,dnaA,lacZ,yfiB"}));
    const XMLRequest sent = readRequest(gzipDecompress(service.body(), 1000));
    EXPECT_EQ(sent.getJob(), XMLRequest::getProteinList);
    EXPECT_EQ(sent.getGenome_name(), "Escherichia coli K-12");
    // Fields that this job does not use must arrive as null and not as empty text.
    EXPECT_TRUE(sent.getProtein_acc().isNull());
    EXPECT_TRUE(sent.getMOXVersion().isNull());
}

// A raw reply that must count as a failure. The mode defaults to Answer, so just the silent case
// has to name one.
struct BadService {
    const char* why;
    QByteArray reply;
    StubService::Mode mode = StubService::Mode::Answer;
};

void PrintTo(const BadService& c, std::ostream* os)
{
    *os << c.why;
}

// Wraps a body in a complete and correct answer, so that the fault of a case lies in the body
// alone.
QByteArray ok(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

class FailingService : public testing::TestWithParam<BadService> {};

// Every failure, whether of the connection or of the answer, tells the user and ends the
// dialog's waiting state; nothing else is handed back.
TEST_P(FailingService, TakesTheNetworkFailurePath)
{
    StubService service;
    service.setReply(GetParam().reply, GetParam().mode);
    RecordingWebAcceptor acceptor;
    XMLImport client(service.url(), &acceptor);
    // A short timeout lets the silent case end long before the 15 s allowed by waitForCalls().
    client.setTimeout(300);

    client.getOperonixSpecies();
    ASSERT_TRUE(waitForCalls(acceptor, 3)) << acceptor.calls().join('|').toStdString();
    client.wait();
    // The missing species list comes last and takes the place of "waiting false" on this path.
    EXPECT_EQ(acceptor.calls(), (QStringList{"waiting true", Failure, "species none"}));
    // A failed request leaves no sizes behind.
    EXPECT_EQ(client.getProteomeSize("a"), 0);
}

const QByteArray Good = organisms({{"a", 1}});

// The cases fail at successive stages: connection, HTTP status, size, decompression, XML and type
// of the answer. Cutting 6 bytes damages only the 8-byte gzip trailer, so the compressed data is
// whole and just the final check can notice it. The oversized case announces 1099511627776 bytes,
// which is 2^40, but sends a small body.
INSTANTIATE_TEST_SUITE_P(
    Answers, FailingService,
    testing::Values(
        BadService{"truncated gzip", ok(Good.left(Good.size() - 6))},
        BadService{"not gzip", ok(writeTransport(XMLOrganismTransport()))},
        BadService{"gzip of no XML", ok(gzipCompress("organisms: a"))},
        BadService{"answer of another class",
                   ok(gzipCompress(writeTransport(XMLProteinListTransport())))},
        BadService{"HTTP error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n"
                                 "Connection: close\r\n\r\n"},
        BadService{"oversized", "HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\n\r\n" + Good},
        BadService{"connection closed without answer", ""},
        BadService{"no answer in time", "", StubService::Mode::Silent}));

TEST(XMLImport, UnreachableServiceAndMissingWindow)
{
    const spotrix::test::RefusedPort refusing;
    const quint16 port = refusing.port();

    RecordingWebAcceptor acceptor(false);
    XMLImport client(QUrl(QStringLiteral("http://127.0.0.1:%1/MOXRequest.jsp").arg(port)),
                     &acceptor);
    client.getProteinList("a");
    ASSERT_TRUE(waitForCalls(acceptor, 2));
    client.wait();
    // without a window there is nobody to show the message to; the waiting state still ends
    EXPECT_EQ(acceptor.calls(), (QStringList{"waiting true", "species none"}));

    XMLImport alone(QUrl(QStringLiteral("http://127.0.0.1:%1/MOXRequest.jsp").arg(port)));
    alone.getOperonixSpecies();
    alone.wait();
}

// An address as entered with the page it leads to; no page means that the address must be refused.
struct AddressCase {
    const char* id;
    QString address;
    std::optional<QString> page;
};
void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.id;
}
class RequestPage : public testing::TestWithParam<AddressCase> {};

TEST_P(RequestPage, LiesUnderTheServiceAddress)
{
    const std::optional<QUrl> url = XMLImport::requestPageUrl(GetParam().address);
    // Stops here on a mismatch, so the next lines never read an optional that is empty.
    ASSERT_EQ(url.has_value(), GetParam().page.has_value());
    if (url)
        EXPECT_EQ(url->toString(), *GetParam().page);
}

// Blanks around the address and slashes at its end are dropped, and the page name is added unless
// it is already there. Other schemes, a missing scheme, credentials and a query are refused. The
// ids contain only letters and underscores because they serve as test names.
INSTANTIATE_TEST_SUITE_P(
    Addresses, RequestPage,
    testing::Values(
        AddressCase{"host", "http://127.0.0.1:8080", "http://127.0.0.1:8080/MOXRequest.jsp"},
        AddressCase{"slash", " https://db.example.org/ ", "https://db.example.org/MOXRequest.jsp"},
        AddressCase{"path", "https://db.example.org/svc//",
                    "https://db.example.org/svc/MOXRequest.jsp"},
        AddressCase{"page", "http://h:81/MOXRequest.jsp", "http://h:81/MOXRequest.jsp"},
        AddressCase{"empty", "", std::nullopt},
        AddressCase{"no_scheme", "127.0.0.1:8080", std::nullopt},
        AddressCase{"ftp", "ftp://db.example.org", std::nullopt},
        AddressCase{"file", "file:///etc/passwd", std::nullopt},
        AddressCase{"credentials", "http://user:secret@h/", std::nullopt},
        AddressCase{"query", "http://h/?job=1", std::nullopt}),
    [](const testing::TestParamInfo<AddressCase>& i) { return std::string(i.param.id); });

TEST(XMLImport, ProxyHostIsTrimmedLowerCasedAndNeedsAPort)
{
    StubService service;
    service.setBody(organisms({{"a", 1}}));

    RecordingWebAcceptor direct;
    XMLImport client(service.url(), &direct);
    // A host of blanks is empty after trimming and therefore means no proxy, even with a valid
    // port.
    client.setProxy("   ", 8080);
    EXPECT_FALSE(client.usingProxy());
    client.setProxy("127.0.0.1", 0); // no port: direct
    // usingProxy() depends on the host alone, so it is true here although the request goes out
    // directly for lack of a port.
    EXPECT_TRUE(client.usingProxy());
    client.getOperonixSpecies();
    ASSERT_TRUE(waitForCalls(direct, 3));
    client.wait();
    ASSERT_EQ(service.requests(), 1);
    // A bare path in the request line shows that the service was addressed directly; a proxy would
    // get the full address.
    EXPECT_TRUE(service.head(0).startsWith("POST /MOXRequest.jsp "));

    // through the proxy: the request line names the service itself, which need not resolve here
    RecordingWebAcceptor acceptor;
    XMLImport proxied(QUrl("http://operonix.invalid/MOXRequest.jsp"), &acceptor);
    // The stub plays the proxy here. It accepts the request because it answers any address it is
    // sent.
    proxied.setProxy(" LOCALHOST ", service.port());
    EXPECT_TRUE(proxied.usingProxy());
    proxied.getOperonixSpecies();
    ASSERT_TRUE(waitForCalls(acceptor, 3)) << acceptor.calls().join('|').toStdString();
    proxied.wait();
    // The same stub has served both requests, so the one sent through the proxy has index 1.
    ASSERT_EQ(service.requests(), 2);
    EXPECT_TRUE(service.head(1).startsWith("POST http://operonix.invalid/MOXRequest.jsp HTTP/1.1"))
        << service.head(1).toStdString();
    EXPECT_EQ(acceptor.calls(), (QStringList{"waiting true", "species a", "waiting false"}));

    proxied.setProxy("", 8080);
    EXPECT_FALSE(proxied.usingProxy());
}

/// One line per call of the download displays of a client, from whichever thread they come;
/// records also where each display was made.
struct DisplayLog {
    void record(const QString& c)
    {
        std::lock_guard lock(mutex);
        calls << c;
    }
    QStringList lines() const
    {
        std::lock_guard lock(mutex);
        return calls;
    }
    mutable std::mutex mutex;
    QStringList calls;
    QList<QThread*> madeOn;
};

class RecordingMonitor : public ProgressMonitor {
public:
    explicit RecordingMonitor(DisplayLog& log) : log_(log) {}
    void setMinimum(int v) override { log_.record("min " + QString::number(v)); }
    void setMaximum(int v) override { log_.record("max " + QString::number(v)); }
    void setProgress(int v) override { log_.record("progress " + QString::number(v)); }
    void setNote(const QString& note) override { log_.record("note " + note); }
    void close() override { log_.record("close"); }
    bool isCanceled() const override { return false; }

private:
    DisplayLog& log_;
};

XMLImport::MonitorFactory displaysInto(DisplayLog& log)
{
    return [&log](const QString& message) {
        log.record("display " + message);
        log.madeOn << QThread::currentThread();
        return std::make_unique<RecordingMonitor>(log);
    };
}

TEST(XMLImport, EveryDownloadIsShownOnADisplayOfItsOwn)
{
    StubService service;
    const QByteArray body = organisms({{"a", 1}});
    service.setBody(body);
    RecordingWebAcceptor acceptor;
    DisplayLog log;
    XMLImport client(service.url(), &acceptor);
    client.setProgressMonitorFactory(displaysInto(log));
    const QStringList oneDownload = {"display Importing proteins from Operonix-database",
                                     "max 1000000", "progress 100",
                                     "progress " + QString::number(body.size()), "close"};
    client.getOperonixSpecies();
    ASSERT_TRUE(waitForCalls(acceptor, 3));
    client.wait();
    EXPECT_EQ(log.lines(), oneDownload);

    client.getOperonixSpecies();
    ASSERT_TRUE(waitForCalls(acceptor, 6));
    client.wait();
    EXPECT_EQ(log.lines(), oneDownload + oneDownload);
    // made where the requests were asked for, so that a display may be a window
    EXPECT_EQ(log.madeOn, (QList<QThread*>{QThread::currentThread(), QThread::currentThread()}));
}

/// A window-owning acceptor that must only be asked about its window on the GUI thread.
class GuiOnlyWindow : public RecordingWebAcceptor {
public:
    QObject* getComponent() const override
    {
        askedOn_ << QThread::currentThread();
        return RecordingWebAcceptor::getComponent();
    }
    QList<QThread*> askedOn() const { return askedOn_; }

private:
    mutable QList<QThread*> askedOn_;
};

TEST(XMLImport, FailureAsksForTheWindowOnTheRequestingThread)
{
    const spotrix::test::RefusedPort refusing;
    const quint16 port = refusing.port();
    GuiOnlyWindow acceptor;
    XMLImport client(QUrl(QStringLiteral("http://127.0.0.1:%1/MOXRequest.jsp").arg(port)),
                     &acceptor);
    testing::internal::CaptureStderr();
    client.getOperonixSpecies();
    client.wait();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(acceptor.calls(), (QStringList{"waiting true", Failure, "species none"}));
    EXPECT_FALSE(acceptor.askedOn().isEmpty());
    for (QThread* t : acceptor.askedOn())
        EXPECT_EQ(t, QThread::currentThread());
}

/// A window that takes the web client's calls on the GUI thread only.
class WebDialog : public QObject, public RecordingWebAcceptor {
public:
    void setSpecies(std::optional<QStringList> organisms) override
    {
        // thread() is the thread the dialog was created on, so a call made straight from the
        // worker would fail here.
        EXPECT_EQ(QThread::currentThread(), thread());
        RecordingWebAcceptor::setSpecies(std::move(organisms));
    }
};

TEST(XMLImport, RelayCarriesTheCallsToTheGuiThreadAndDropsThemForAClosedWindow)
{
    StubService service;
    service.setBody(organisms({{"b", 2}, {"a", 1}}));
    auto* dialog = new WebDialog;
    XMLImportAcceptorRelay relay(dialog);
    XMLImport client(service.url(), &relay);
    client.getOperonixSpecies();
    ASSERT_TRUE(waitForCalls(*dialog, 3));
    client.wait();
    EXPECT_EQ(dialog->calls(), (QStringList{"waiting true", "species a,b", "waiting false"}));
    EXPECT_EQ(dialog->lastThread(), QThread::currentThread());
    EXPECT_EQ(relay.getComponent(), dialog);

    delete dialog;
    EXPECT_EQ(relay.getComponent(), nullptr);
    // a request that fails at once: its queued calls find no window and are dropped
    const spotrix::test::RefusedPort refusing;
    const quint16 port = refusing.port();
    XMLImport refused(QUrl(QStringLiteral("http://127.0.0.1:%1/MOXRequest.jsp").arg(port)), &relay);
    testing::internal::CaptureStderr();
    refused.getOperonixSpecies();
    refused.wait();
    testing::internal::GetCapturedStderr();
    QCoreApplication::processEvents();
}

} // namespace
} // namespace spotrix
