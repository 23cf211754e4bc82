/*
 * Lays out one row that holds the label with the correlation field or a widget lent to the centre.
 * Switching means emptying the layout, hiding the widgets and adding back those wanted.
 * setCentre() does not empty the layout itself, so clear() has to come first if the widget is to
 * stand alone.
 */
#include "expgel/Statusbar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace spotrix {

Statusbar::Statusbar(QWidget* parent)
    : QWidget(parent), layout_(new QHBoxLayout(this)),
      status_label_(new QLabel(QStringLiteral("Correlation: Γ (pI/MW):"), this)),
      correlations_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("statusbar"));
    status_label_->setObjectName(QStringLiteral("status_label"));
    correlations_->setObjectName(QStringLiteral("correlations"));
    correlations_->setReadOnly(true);
    layout_->setContentsMargins(2, 2, 2, 2);
    correlationMode();
}

void Statusbar::setCorrelations(const QString& text)
{
    correlations_->setText(text);
}

QString Statusbar::correlations() const
{
    return correlations_->text();
}

void Statusbar::clear()
{
    // Deleting a layout item leaves its widget alive and visible, which is why the widgets are
    // hidden below.
    while (layout_->count() > 0)
        delete layout_->takeAt(0);
    status_label_->hide();
    correlations_->hide();
    if (centre_)
        centre_->hide();
}

void Statusbar::correlationMode()
{
    clear();
    layout_->addWidget(status_label_);
    layout_->addWidget(correlations_, 1);
    status_label_->show();
    correlations_->show();
}

void Statusbar::setCentre(QWidget* w)
{
    if (centre_ && centre_ != w)
        centre_->hide();
    centre_ = w;
    if (!w)
        return;
    // Changing the parent hides a widget, so show() has to follow.
    w->setParent(this);
    layout_->addWidget(w, 1);
    w->show();
}

} // namespace spotrix
