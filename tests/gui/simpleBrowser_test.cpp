/*
 * Drives the browser with a loader that makes up pages from their file names, so the history can
 * be tested without a network. Links are followed through hyperlinkUpdate() or the pane's signal,
 * and the tests watch the history list, the position in it, the window title and the two buttons.
 * The default loader is tested apart from the browser, on a temporary file and on a small HTTP
 * server inside the test.
 */
#include "gui/simpleBrowser.h"

#include "model/Errors.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTextBrowser>
#include <QToolButton>

namespace spotrix {
namespace {

/// Serves a few fixed pages; any other address fails to load.
simpleBrowser::PageLoader pages()
{
    // The file name is repeated in the text, so a test can tell which page is showing. A failure
    // is an IoError, which the browser turns into an error text in the pane.
    return [](const QUrl& url) -> QString {
        const QString name = url.fileName();
        if (name == "broken.html" || url.host() != "pages.test")
            throw IoError("no such page");
        return "<p>page " + name + "</p><a href=\"next.html\">next</a>";
    };
}

QUrl page(const QString& name)
{
    return QUrl("http://pages.test/" + name);
}

struct Viewer {
    explicit Viewer(const QUrl& first) : browser(first, pages()) {}
    // The buttons and the text pane are found by their object names, so those names are part of
    // what these tests depend on.
    QToolButton* back() { return browser.findChild<QToolButton*>("b_back"); }
    QToolButton* forward() { return browser.findChild<QToolButton*>("b_forward"); }
    QString text() { return browser.findChild<QTextBrowser*>("pane")->toPlainText(); }
    simpleBrowser browser;
};

TEST(simpleBrowser, OnePageHasBothButtonsDisabled)
{
    Viewer v(page("a.html"));
    EXPECT_EQ(v.browser.history(), QList<QUrl>{page("a.html")});
    EXPECT_EQ(v.browser.position(), 0);
    EXPECT_FALSE(v.back()->isEnabled());
    EXPECT_FALSE(v.forward()->isEnabled());
    EXPECT_EQ(v.browser.windowTitle(), "http://pages.test/a.html");
    EXPECT_TRUE(v.text().startsWith("page a.html"));
    EXPECT_EQ(v.back()->toolTip(), "Go back one page");
    EXPECT_EQ(v.forward()->toolTip(), "Go forward one page");
}

TEST(simpleBrowser, NewLinkAfterGoingBackDropsTheForwardPages)
{
    Viewer v(page("A"));
    v.browser.hyperlinkUpdate(page("B"));
    v.browser.hyperlinkUpdate(QUrl("C")); // relative to the current page
    EXPECT_EQ(v.browser.history(), (QList<QUrl>{page("A"), page("B"), page("C")}));
    EXPECT_TRUE(v.back()->isEnabled());
    EXPECT_FALSE(v.forward()->isEnabled());

    // Two steps back lead from position 2 to position 0.
    v.back()->click();
    v.back()->click();
    EXPECT_EQ(v.browser.position(), 0);
    EXPECT_EQ(v.browser.windowTitle(), "http://pages.test/A");
    EXPECT_FALSE(v.back()->isEnabled());
    EXPECT_TRUE(v.forward()->isEnabled());
    v.forward()->click();
    EXPECT_EQ(v.browser.windowTitle(), "http://pages.test/B");
    v.back()->click();

    // The browser stands on A again with B and C ahead. Following a new link cuts both off before
    // D is appended, which leaves A, D and position 1.
    v.browser.hyperlinkUpdate(page("D"));
    EXPECT_EQ(v.browser.history(), (QList<QUrl>{page("A"), page("D")}));
    EXPECT_EQ(v.browser.position(), 1);
    EXPECT_TRUE(v.back()->isEnabled());
    EXPECT_FALSE(v.forward()->isEnabled());
}

TEST(simpleBrowser, PageThatFailsToLoadKeepsHistoryAndButtons)
{
    Viewer v(page("A"));
    v.browser.hyperlinkUpdate(page("B"));
    v.back()->click();
    // B is still ahead of A at this point. A page that loaded would have replaced it, so the
    // unchanged history shows that a failed load touches neither list nor position.
    v.browser.hyperlinkUpdate(page("broken.html"));
    EXPECT_EQ(v.text(), "Error opening URL: \"http://pages.test/broken.html\"");
    EXPECT_EQ(v.browser.history(), (QList<QUrl>{page("A"), page("B")}));
    EXPECT_EQ(v.browser.position(), 0);
    EXPECT_FALSE(v.back()->isEnabled());
    EXPECT_TRUE(v.forward()->isEnabled());

    // a first page that cannot be loaded still becomes the history's only entry
    Viewer bad(QUrl("http://elsewhere.test/x"));
    EXPECT_EQ(bad.browser.position(), 0);
    EXPECT_EQ(bad.text(), "Error opening URL: \"http://elsewhere.test/x\"");
    EXPECT_FALSE(bad.back()->isEnabled());
    EXPECT_FALSE(bad.forward()->isEnabled());
}

TEST(simpleBrowser, ActivatedLinkInThePageIsFollowed)
{
    Viewer v(page("A"));
    auto* pane = v.browser.findChild<QTextBrowser*>("pane");
    // Emitting the signal takes the place of a mouse click, which would need the link's place on
    // screen. The relative address is resolved against page A.
    emit pane->anchorClicked(QUrl("next.html"));
    EXPECT_EQ(v.browser.history().last(), page("next.html"));
    EXPECT_TRUE(v.text().startsWith("page next.html"));
}

TEST(simpleBrowser, DefaultLoaderReadsLocalFilesAndRefusesOtherSchemes)
{
    const simpleBrowser::PageLoader load = simpleBrowser::defaultLoader();
    const QString dir = QDir::tempPath();
    // Qt replaces the XXXXXX with a unique part and removes the file when the object goes away.
    QTemporaryFile file(dir + "/viewerXXXXXX.html");
    ASSERT_TRUE(file.open());
    file.write("<html><body><b>tour</b> page</body></html>");
    // Closing flushes the text to disk, where the loader opens the file by name; the name remains
    // valid.
    file.close();
    EXPECT_TRUE(load(QUrl::fromLocalFile(file.fileName())).contains("<b>tour</b>"));
    EXPECT_THROW((void)load(QUrl::fromLocalFile(file.fileName() + ".missing")), IoError);
    // Schemes the loader does not serve must end in an IoError, not in an empty page.
    EXPECT_THROW((void)load(QUrl("mailto:someone@pages.test")), IoError);
    EXPECT_THROW((void)load(QUrl("javascript:alert(1)")), IoError);
}

TEST(simpleBrowser, DefaultLoaderFetchesWebPagesAndReportsHttpErrors)
{
    QTcpServer server;
    // Port 0 lets the system pick a free port, which is read back for the address below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // The server answers from this thread's event loop. The loader blocks its caller, so it has to
    // keep events running while it waits, or no reply would ever be sent.
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket* s = server.nextPendingConnection();
        s->setParent(&server);
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            const QByteArray request = s->readAll();
            // The space after P1 ends the request target, so this matches only if the query
            // arrives complete and unaltered.
            const bool known = request.startsWith("GET /entry?acc=P1 ");
            const QByteArray body = known ? "<html><body>entry P1</body></html>" : "gone";
            s->write((known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                     QByteArray("Content-Type: text/html; charset=utf-8\r\nContent-Length: ") +
                     QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            // Bytes still waiting are sent before the connection closes.
            s->disconnectFromHost();
        });
    });
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    const simpleBrowser::PageLoader load = simpleBrowser::defaultLoader();
    EXPECT_TRUE(load(QUrl(base + "entry?acc=P1")).contains("entry P1"));
    // The 404 reply has a body too, but its status alone must make the load fail.
    EXPECT_THROW((void)load(QUrl(base + "entry?acc=P2")), IoError);
}

} // namespace
} // namespace spotrix
