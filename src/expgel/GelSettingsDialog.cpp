/*
 * Builds the settings window and writes each choice straight into the gel view, with no apply
 * step. The controls are filled from the view once, in the constructor; after that, data flows
 * only from the controls to the view. Both change handlers store the new value first and then call
 * repaintOwner, so the repaint and the changed signal see the updated view.
 */
#include "expgel/GelSettingsDialog.h"

#include "gel/GelView.h"
#include "gui/Prompter.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace spotrix {

namespace {

void showColour(QFrame* swatch, const QColor& c)
{
    // Works on a copy, because the widget takes a new palette only through setPalette.
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, c);
    swatch->setPalette(pal);
}

} // namespace

// The slider and the swatch start without a parent; adding them to the layouts below hands them to
// their group boxes, which then delete them.
GelSettingsDialog::GelSettingsDialog(GelView& gel, QWidget* owner)
    : QDialog(owner), gel_(gel), sl_spotsize_(new QSlider(Qt::Horizontal)), l_color_(new QFrame())
{
    setObjectName(QStringLiteral("GelSettingsDialog"));
    setWindowTitle(QStringLiteral("Settings"));
    setModal(false);
    auto* outer = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Settings"), this);
    auto* boxLayout = new QVBoxLayout(box);
    auto* sizeBox = new QGroupBox(QStringLiteral("Spot Size"), box);
    auto* sizeLayout = new QHBoxLayout(sizeBox);
    sl_spotsize_->setObjectName(QStringLiteral("sl_spotsize"));
    // The range must come before the value: a new slider ends at 99, so a spot size of 100 would
    // be cut to 99.
    sl_spotsize_->setRange(0, 100);
    sl_spotsize_->setValue(gel.getSpotSize());
    sl_spotsize_->setToolTip(QStringLiteral("Spot Size"));
    sl_spotsize_->setTickPosition(QSlider::TicksBelow);
    sl_spotsize_->setTickInterval(10);
    sizeLayout->addWidget(sl_spotsize_);
    auto* colourBox = new QGroupBox(QStringLiteral("Spot Color"), box);
    auto* colourLayout = new QHBoxLayout(colourBox);
    l_color_->setObjectName(QStringLiteral("l_color"));
    // Without this the frame would not paint the Window colour that showColour sets.
    l_color_->setAutoFillBackground(true);
    l_color_->setFixedSize(20, 20);
    l_color_->setFrameShape(QFrame::Box);
    showColour(l_color_, gel.getSpotColor());
    auto* choose = new QPushButton(QStringLiteral("..."), colourBox);
    choose->setObjectName(QStringLiteral("b_spotcolor"));
    colourLayout->addWidget(l_color_);
    colourLayout->addWidget(choose);
    colourLayout->addStretch(1);
    boxLayout->addWidget(sizeBox);
    boxLayout->addWidget(colourBox);
    outer->addWidget(box);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("b_close"));
    outer->addWidget(close, 0, Qt::AlignRight);
    // Connected only after setValue above, so filling in the initial size does not write back to
    // the gel or signal a change.
    connect(sl_spotsize_, &QSlider::valueChanged, this,
            [this](int v) { sl_spotsize_stateChanged(v); });
    connect(choose, &QPushButton::clicked, this, [this] { b_spotcolor_actionPerformed(); });
    connect(close, &QPushButton::clicked, this, [this] { b_close_actionPerformed(); });
}

void GelSettingsDialog::repaintOwner()
{
    // A dialog without an owner still emits the signal. update() only schedules a paint, so
    // several slider steps in a row can merge into one.
    if (QWidget* owner = parentWidget())
        owner->update();
    emit changed();
}

void GelSettingsDialog::sl_spotsize_stateChanged(int value)
{
    gel_.setSpotSize(value);
    repaintOwner();
}

void GelSettingsDialog::b_spotcolor_actionPerformed()
{
    const std::optional<QColor> c =
        prompter().chooseColor(this, QStringLiteral("Spot color"), Qt::white);
    // No colour came back, so the swatch and the gel keep the current one and nothing is
    // repainted.
    if (!c)
        return;
    showColour(l_color_, *c);
    gel_.setSpotColor(*c);
    repaintOwner();
}

void GelSettingsDialog::b_close_actionPerformed()
{
    // kept by its window and shown again on the next request
    hide();
}

} // namespace spotrix
