/*
 * Passes an address to a replaceable opener and shows it in the program's own viewer when that
 * opener is empty or returns false. Both displayURL() forms test the address with isAcceptable()
 * before anything is opened.
 */
#include "gui/BrowserControl.h"

#include "gui/simpleBrowser.h"
#include "model/Console.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

#include <utility>

namespace spotrix {

namespace {

BrowserControl::Opener& opener()
{
    // Created at the first call and returned by reference, so setOpener() can exchange the one
    // instance that displayURL() uses.
    static BrowserControl::Opener current = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
    return current;
}

} // namespace

bool BrowserControl::isWindowsPlatform()
{
    return QSysInfo::productType() == QLatin1String("windows");
}

QString BrowserControl::encodeValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

bool BrowserControl::isAcceptable(const QUrl& url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return !url.path().isEmpty();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return false;
}

void BrowserControl::displayURL(const QString& url)
{
    // Strict parsing makes malformed text invalid instead of repairing it; the console line
    // therefore quotes the text as given.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!isAcceptable(parsed)) {
        consoleLine(QStringLiteral("Bad URL:\"%1\"").arg(url));
        return;
    }
    displayURL(parsed);
}

void BrowserControl::displayURL(const QUrl& url)
{
    if (!isAcceptable(url)) {
        consoleLine(QStringLiteral("Bad URL:\"%1\"").arg(url.toString()));
        return;
    }
    if (opener() && opener()(url))
        return;

    // The desktop has no browser for it: show the page in our own viewer, centred.
    auto* viewer = new simpleBrowser(url);
    // No pointer to the viewer is kept here, so closing it has to delete it.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->resize(600, 400);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // 300 and 200 are half the viewer's size: on a 1920 by 1080 screen at the origin its
        // corner lands at (660, 340).
        viewer->move(area.x() + area.width() / 2 - 300, area.y() + area.height() / 2 - 200);
    }
    viewer->show();
}

BrowserControl::Opener BrowserControl::setOpener(Opener replacement)
{
    return std::exchange(opener(), std::move(replacement));
}

} // namespace spotrix
