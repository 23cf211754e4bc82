/*
 * Moves one content widget between a group box and a separate top-level window. detach() creates
 * the window and hands the content to it; closing the window is caught by the event filter, which
 * calls dockPanel() to take the content back and then disposes of the window. detached_ and frame_
 * carry the state between these steps.
 */
#include "gui/dockingPanel.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace spotrix {

dockingPanel::dockingPanel(QWidget* parent) : QWidget(parent)
{
    build();
}

dockingPanel::dockingPanel(QWidget* c, const QString& title, QWidget* parent)
    : QWidget(parent), title_(title)
{
    build();
    box_->setTitle(title);
    add(c);
}

dockingPanel::~dockingPanel()
{
    // The detached window has no parent widget, so nothing else would delete it along with the
    // panel.
    if (frame_)
        frame_->deleteLater();
}

void dockingPanel::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    box_ = new QGroupBox(this);
    outer->addWidget(box_);
    auto* inner = new QVBoxLayout(box_);
    inner->setContentsMargins(4, 4, 4, 2);
    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 0, 0, 0);
    inner->addLayout(content_, 1);
    jPanel1_ = new QWidget(box_);
    strip_ = new QHBoxLayout(jPanel1_);
    strip_->setContentsMargins(0, 0, 0, 0);
    strip_->addStretch(1);
    jButton1_ = new QToolButton(jPanel1_);
    jButton1_->setAutoRaise(true);
    jButton1_->setIcon(QIcon(QStringLiteral(":/icons/panel2frame.gif")));
    jButton1_->setToolTip(QStringLiteral("detach"));
    connect(jButton1_, &QToolButton::clicked, this, [this] { detach(); });
    strip_->addWidget(jButton1_);
    inner->addWidget(jPanel1_);
}

void dockingPanel::add(QWidget* c)
{
    if (!c)
        return;
    content_->removeWidget(c);
    c_ = c;
    content_->addWidget(c, 1);
    c->show();
}

void dockingPanel::setDockingButtonEnabled(bool b)
{
    if (b) {
        strip_->addWidget(jButton1_);
        jButton1_->show();
    } else {
        strip_->removeWidget(jButton1_);
        jButton1_->hide();
    }
    strip_->invalidate();
}

void dockingPanel::detach()
{
    if (detached_ || !c_)
        return;
    detached_ = true;
    auto* f = new QWidget(nullptr, Qt::Window);
    // The window has to outlive its close event, since the content is still inside when the filter
    // sees it.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->setWindowTitle(title_);
    f->installEventFilter(this);
    frame_ = f;
    // Taken while the content is still laid out in the panel, so the window opens at the size it
    // had there.
    const QSize size = c_->size();
    content_->removeWidget(c_);
    if (message_) {
        content_->addWidget(message_);
        message_->show();
    } else {
        hide();
    }
    if (parentWidget() && parentWidget()->layout())
        parentWidget()->layout()->invalidate();
    auto* layout = new QVBoxLayout(f);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(c_);
    f->resize(size);
    f->show();
    c_->show();
}

void dockingPanel::dockPanel(QWidget* f)
{
    if (message_) {
        message_->hide();
        content_->removeWidget(message_);
    }
    detached_ = false;
    if (c_) {
        if (f && f->layout())
            f->layout()->removeWidget(c_);
        // Reparenting must come before the window is deleted, or the content would go with it.
        // setParent() also hides the widget, hence the show() below.
        c_->setParent(box_);
        content_->addWidget(c_, 1);
        c_->show();
    }
    if (parentWidget() && parentWidget()->layout())
        parentWidget()->layout()->invalidate();
    show();
}

bool dockingPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == frame_ && event->type() == QEvent::Close) {
        // the window is only hidden by its close box; the content comes home
        dockPanel(frame_);
        frame_->removeEventFilter(this);
        // Deletion is deferred because the window's close event is still being delivered.
        frame_->deleteLater();
        frame_ = nullptr;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace spotrix
