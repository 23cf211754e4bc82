/*
 * Wraps a picture in two nested frames, with the wait cursor if asked, and stays hidden until
 * run() has fitted and centred it; closeWindow() hides it and leaves the deletion to the event
 * loop.
 */
#include "app/StartWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace spotrix {

StartWindow::StartWindow(const QPixmap& image, bool waiting, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), image_(image), waiting_(waiting)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // raised bevel outside, etched line inside
    contentPane_ = new QFrame(this);
    contentPane_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    contentPane_->setLineWidth(2);
    auto* pane = new QVBoxLayout(contentPane_);
    pane->setContentsMargins(2, 2, 2, 2);
    pane->setSpacing(0);
    auto* etched = new QFrame(contentPane_);
    etched->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* inner = new QVBoxLayout(etched);
    inner->setContentsMargins(1, 1, 1, 1);
    auto* label = new QLabel(etched);
    label->setPixmap(image_);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    inner->addWidget(label);
    pane->addWidget(etched);
    outer->addWidget(contentPane_);
    if (waiting_)
        setCursor(Qt::WaitCursor);
}

StartWindow::StartWindow(const QPixmap& image, QWidget* parent) : StartWindow(image, true, parent)
{
}

QPoint StartWindow::center()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a size of 800 x 600 is assumed, which gives (400, 300).
    const QSize s = screen ? screen->geometry().size() : QSize(800, 600);
    return {s.width() / 2, s.height() / 2};
}

void StartWindow::run()
{
    // The size must be settled before move(), which relies on it: a 400 x 300 window on a 1920 x
    // 1080 screen goes to (760, 390).
    resize(image_.size().expandedTo(minimumSizeHint()));
    const QPoint c = center();
    move(c.x() - width() / 2, c.y() - height() / 2);
    show();
}

void StartWindow::closeWindow()
{
    hide();
    // The window must have been made with new, and pointers to it dangle once the event loop has
    // deleted it.
    deleteLater();
}

} // namespace spotrix
