/*
 * Sends addresses through BrowserControl with a recording function in place of the desktop opener,
 * so no real browser starts. The fixture installs that function before each test and restores the
 * earlier one afterwards; desktopWorks sets the success it reports. Tests then look at the
 * recorded addresses, the error output and any viewer windows left open. They cover which
 * addresses are accepted, how inserted values are encoded, and the fallback to the built-in
 * viewer.
 */
#include "gui/BrowserControl.h"

#include "gui/simpleBrowser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryFile>

namespace spotrix {
namespace {

/// Replaces the desktop opener for one test and counts the viewers it leaves open.
class BrowserControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The function captures this fixture, so it must not stay installed after the test;
        // TearDown() puts the previous one back.
        previous_ = BrowserControl::setOpener([this](const QUrl& url) {
            opened.append(url);
            return desktopWorks;
        });
    }
    void TearDown() override
    {
        BrowserControl::setOpener(previous_);
        for (simpleBrowser* v : viewers())
            delete v;
    }
    // Finds viewers among the application's top-level windows, because displayURL() hands none
    // back. The pointers are collected first, so TearDown() can delete the windows while walking
    // its own list.
    static QList<simpleBrowser*> viewers()
    {
        QList<simpleBrowser*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = dynamic_cast<simpleBrowser*>(w))
                found.append(v);
        return found;
    }

    QList<QUrl> opened;
    bool desktopWorks = true;

private:
    BrowserControl::Opener previous_;
};

struct AddressCase {
    const char* text;
    bool accepted;
};

// Makes GoogleTest name a failing case by its address text.
void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.text;
}

class Addresses : public BrowserControlTest, public testing::WithParamInterface<AddressCase> {};

TEST_P(Addresses, OnlyWellFormedWebAndFileAddressesReachTheDesktop)
{
    // Capturing starts before the call and ends right after it, so the text compared below comes
    // from this call alone.
    testing::internal::CaptureStderr();
    BrowserControl::displayURL(QString::fromUtf8(GetParam().text));
    const std::string err = testing::internal::GetCapturedStderr();
    if (GetParam().accepted) {
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0], QUrl(QString::fromUtf8(GetParam().text)));
        EXPECT_EQ(err, "");
    } else {
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(err, std::string("Bad URL:\"") + GetParam().text + "\"\n");
    }
    // Holds in both branches: a refused address must not fall back to the viewer either.
    EXPECT_TRUE(viewers().isEmpty());
}

// Upper case in the scheme is accepted, and so are encoded quotes and spaces. A raw space, a
// missing host or path, a relative name and any other scheme are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, Addresses,
    testing::Values(AddressCase{"http://proteins.test/entry/P12345", true},
                    AddressCase{"https://pages.test/search?query=%22heat%20shock%22", true},
                    AddressCase{"file:///opt/spotrix/documentation/overlay.html", true},
                    AddressCase{"HTTP://pages.test/", true}, AddressCase{"", false},
                    AddressCase{"overlay.html", false}, AddressCase{"ftp://pages.test/file", false},
                    AddressCase{"javascript:alert(1)", false},
                    AddressCase{"mailto:a@pages.test", false}, AddressCase{"http://", false},
                    AddressCase{"http://pages.test/a b", false},
                    AddressCase{"http://pages.test/x --new-window evil", false},
                    AddressCase{"http://[::1/", false}, AddressCase{"file:", false}));

// The characters &, = and # would otherwise end or split the query. Decoding the recorded query
// must return the accession whole, with an empty fragment.
TEST_F(BrowserControlTest, InsertedValuesArePercentEncoded)
{
    const QString accession = "P1 2&x=\"y\"/#";
    EXPECT_EQ(BrowserControl::encodeValue(accession), "P1%202%26x%3D%22y%22%2F%23");
    const QString url = "http://pages.test/entry?acc=" + BrowserControl::encodeValue(accession);
    BrowserControl::displayURL(url);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].query(QUrl::FullyDecoded), "acc=P1 2&x=\"y\"/#");
    EXPECT_EQ(opened[0].host(), "pages.test");
    EXPECT_TRUE(opened[0].fragment().isEmpty());
}

// Uses the overload taking a QUrl: a raw space that is refused in a text address is fine in a path
// converted by fromLocalFile().
TEST_F(BrowserControlTest, LocalPageWithSpacesInItsPathOpensWhole)
{
    const QUrl tour = QUrl::fromLocalFile("/home/user/my gels/documentation/overlay.html");
    BrowserControl::displayURL(tour);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), "/home/user/my gels/documentation/overlay.html");
}

TEST_F(BrowserControlTest, WithoutADesktopBrowserThePageOpensInTheViewer)
{
    desktopWorks = false;
    QTemporaryFile file(QDir::tempPath() + "/tourXXXXXX.html");
    ASSERT_TRUE(file.open());
    file.write("<p>guided tour</p>");
    // Closing flushes the page to disk but keeps the file, which is removed only when the
    // QTemporaryFile is destroyed.
    file.close();
    const QUrl url = QUrl::fromLocalFile(file.fileName());

    BrowserControl::displayURL(url);
    // The desktop was still asked first, exactly once; its false result leads to the viewer.
    EXPECT_EQ(opened.size(), 1);
    const QList<simpleBrowser*> shown = viewers();
    ASSERT_EQ(shown.size(), 1);
    simpleBrowser* v = shown[0];
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->size(), QSize(600, 400));
    // The window is centred by subtracting half of 600 and 400 from the screen's middle. On a
    // screen of 1000 x 800 at the origin that gives (200, 200).
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(v->pos(), QPoint(screen.x() + screen.width() / 2 - 300,
                               screen.y() + screen.height() / 2 - 200));
    EXPECT_EQ(v->history(), QList<QUrl>{url});
    EXPECT_EQ(v->windowTitle(), url.toString());
    // The viewer has no owner to delete it, so closing the window must free it.
    EXPECT_TRUE(v->testAttribute(Qt::WA_DeleteOnClose));
}

} // namespace
} // namespace spotrix
