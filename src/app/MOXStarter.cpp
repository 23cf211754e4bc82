/*
 * Builds the main window behind a splash and swaps the two when a timer fires. The constructor
 * does the long work and fixes size and position; finish() then runs from the event loop, shows
 * the window, closes the splash and emits started().
 */
#include "app/MOXStarter.h"

#include "app/ProteinGel.h"
#include "app/StartWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace spotrix {

MOXStarter::MOXStarter(Configure configure, int splashMilliseconds, QObject* parent)
    : QObject(parent)
{
    splash_ = new StartWindow(QPixmap(QStringLiteral(":/icons/MOXtoppic.png")));
    splash_->run();
    // one pass of the event loop paints the splash before the long build starts
    QCoreApplication::processEvents();
    window_ = new ProteinGel;
    // The destructor deletes the window, so closing it must not.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    if (configure)
        configure(*window_);
    window_->resize(800, 600);
    if (packFrame)
        window_->adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(800, 600);
    const QRect r = startGeometry(screenSize, window_->size());
    window_->resize(r.size());
    window_->move(r.topLeft());
    // With this object as context, the call is dropped if the starter is destroyed first.
    QTimer::singleShot(splashMilliseconds, this, [this] { finish(); });
}

MOXStarter::~MOXStarter()
{
    delete window_;
    if (splash_)
        splash_->deleteLater();
}

QRect MOXStarter::startGeometry(QSize screen, QSize window)
{
    const int h = std::min(window.height(), screen.height());
    const int w = std::min(window.width(), screen.width());
    // An 800 x 600 window on a 1920 x 1080 screen goes to (560, 240); clipping first keeps the
    // offsets from going negative.
    return {(screen.width() - w) / 2, (screen.height() - h) / 2, w, h};
}

void MOXStarter::finish()
{
    if (window_)
        window_->show();
    if (splash_)
        splash_->closeWindow();
    emit started();
}

} // namespace spotrix
