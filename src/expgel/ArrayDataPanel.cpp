#include "expgel/ArrayDataPanel.h"

#include "dialogs/DesktopMaster.h"
#include "gel/GelView.h"
#include "gui/Prompter.h"
#include "model/CombiList.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace spotrix {

namespace {

// Sets the palette for display and the property for reading back. Both must change together, or
// Apply would send a colour other than the one shown.
void paintSwatch(QLabel* swatch, const QColor& c)
{
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, c);
    swatch->setPalette(pal);
    swatch->setProperty("swatchColour", c);
}

/// True when at least one protein holds a value under key.
bool holdsSignal(const CombiList& proteins, const QString& key)
{
    const QList<ProteinPtr>& all = proteins.proteins();
    return std::any_of(all.cbegin(), all.cend(),
                       [&key](const ProteinPtr& p) { return p && p->getSignals().contains(key); });
}

/// One experiment's section: colour swatch, "..." button, the transparency slider with its
/// value labels every 20, and a line that says when the experiment stays off.
QGroupBox* experimentBox(QWidget* parent, const QString& title, QLabel*& swatch,
                         QPushButton*& button, QSlider*& slider, QLabel*& state,
                         const QString& suffix)
{
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    swatch = new QLabel(box);
    swatch->setObjectName(QStringLiteral("l_color_") + suffix);
    swatch->setFixedSize(20, 20);
    swatch->setAutoFillBackground(true); // opaque
    paintSwatch(swatch, Qt::black);
    button = new QPushButton(QStringLiteral("..."), box);
    button->setObjectName(QStringLiteral("b_color_") + suffix);
    slider = new QSlider(Qt::Horizontal, box);
    slider->setObjectName(QStringLiteral("sl_trans_") + suffix);
    slider->setRange(0, 100);
    slider->setValue(50);
    slider->setPageStep(20);
    slider->setTickInterval(10);
    slider->setTickPosition(QSlider::TicksBelow);
    auto* ticks = new QHBoxLayout;
    for (int v = 0; v <= 100; v += 20) {
        if (v > 0)
            ticks->addStretch(1);
        ticks->addWidget(new QLabel(QString::number(v), box));
    }
    grid->addWidget(new QLabel(QStringLiteral("Color:"), box), 0, 0);
    grid->addWidget(swatch, 0, 1);
    grid->addWidget(button, 0, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Transparency:"), box), 1, 0);
    grid->addWidget(slider, 1, 1, 1, 2);
    grid->addLayout(ticks, 2, 1, 1, 2);
    state = new QLabel(
        QStringLiteral("No protein holds a signal of this experiment: it stays off."), box);
    state->setObjectName(QStringLiteral("l_state_") + suffix);
    state->setWordWrap(true);
    state->hide();
    grid->addWidget(state, 3, 0, 1, 3);
    return box;
}

} // namespace

ArrayDataPanel::ArrayDataPanel(DesktopMaster& master, QWidget* parent)
    : QWidget(parent), master_(master)
{
    setObjectName(QStringLiteral("ArrayDataPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(experimentBox(this, QStringLiteral("Experiment 1"), l_color_e1_, b_color_e1_,
                                    sl_trans_e1_, l_state_e1_, QStringLiteral("e1")));
    layout->addWidget(experimentBox(this, QStringLiteral("Experiment 2"), l_color_e2_, b_color_e2_,
                                    sl_trans_e2_, l_state_e2_, QStringLiteral("e2")));
    layout->addStretch(1);
    connect(b_color_e1_, &QPushButton::clicked, this, [this] { b_color_e1(); });
    connect(b_color_e2_, &QPushButton::clicked, this, [this] { b_color_e2_actionPerformed(); });
}

void ArrayDataPanel::chooseColour(QLabel* swatch)
{
    // An empty result leaves palette and property as they were.
    if (const std::optional<QColor> c =
            prompter().chooseColor(swatch, QStringLiteral("Choose a color"), Qt::white))
        paintSwatch(swatch, *c);
}

void ArrayDataPanel::b_color_e1()
{
    chooseColour(l_color_e1_);
}

void ArrayDataPanel::b_color_e2_actionPerformed()
{
    chooseColour(l_color_e2_);
}

QColor ArrayDataPanel::colour(int experiment) const
{
    // Any number other than 1 means experiment 2.
    return (experiment == 1 ? l_color_e1_ : l_color_e2_)->property("swatchColour").value<QColor>();
}

// QWidget::setEnabled is not virtual, so a call through a QWidget pointer skips this loop. A child
// disabled explicitly does not come back with its parent, so a panel disabled here must also be
// enabled here.
void ArrayDataPanel::setEnabled(bool b)
{
    QWidget::setEnabled(b);
    for (QWidget* w :
         std::initializer_list<QWidget*>{b_color_e1_, b_color_e2_, sl_trans_e1_, sl_trans_e2_})
        w->setEnabled(b);
}

void ArrayDataPanel::Apply()
{
    if (!isEnabled())
        return;
    // With the ellipses on, a spot is drawn only as its signal ellipse: an experiment that no
    // protein holds a signal of would leave the gel empty.
    const CombiList& proteins = master_.getAllProteins();
    const bool on1 = holdsSignal(proteins, ArrayExperiment1Key);
    const bool on2 = holdsSignal(proteins, ArrayExperiment2Key);
    l_state_e1_->setVisible(!on1);
    l_state_e2_->setVisible(!on2);
    master_.setArrayExperiment1Parameter(colour(1), float(sl_trans_e1_->value()) / 100.0f);
    master_.setArrayExperiment1Enabled(on1);
    master_.setArrayExperiment2Parameter(colour(2), float(sl_trans_e2_->value()) / 100.0f);
    master_.setArrayExperiment2Enabled(on2);
    master_.gelRepaint();
}

} // namespace spotrix
