#include "dialogs/MarkingTab.h"

#include "dialogs/ProteinSettingsMaster.h"
#include "gui/ColorBar.h"
#include "gui/Prompter.h"
#include "model/CombiList.h"
#include "model/Console.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

namespace spotrix {

MarkingTab::MarkingTab(ProteinSettingsMaster* m, const QString& hideText, int colors) : master(m)
{
    buildOperations(hideText, colors);
}

QList<ProteinPtr> MarkingTab::allProteins() const
{
    return master ? master->getAllProteins().proteins() : QList<ProteinPtr>();
}

void MarkingTab::buildOperations(const QString& hideText, int colors)
{
    hide_box_ = new QCheckBox(hideText);
    color_box_ = new QCheckBox(QStringLiteral("Set color"));
    range_box_ = new QCheckBox(QStringLiteral("Set color-range"));
    color_button_ = new QPushButton(QStringLiteral("..."));
    color_button_->setEnabled(false);
    color_string_label_ = new QLabel(QStringLiteral("Color string:"));
    color_string = new QLineEdit(QStringLiteral("rg"));
    color_string->setMaximumWidth(color_string->fontMetrics().horizontalAdvance(u'm') * 3 + 12);
    color_string_label_->setEnabled(false);
    color_string->setEnabled(false);
    // makeColorMap reads color_string, so the bar is built after that field and starts from "rg"
    // over 0 to 100.
    colorBar = new ColorBar(makeColorMap(colors, 0.0f, 100.0f));
    colorBar->setPreferredSize(QSize(60, 120));

    // Clearing a box through exclusive emits its toggled(false), which greys out the controls
    // beside it. The test of on stops that signal from clearing further boxes, so unchecking the
    // last box leaves none checked.
    connect(hide_box_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            exclusive(hide_box_);
    });
    connect(color_box_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            exclusive(color_box_);
        color_button_->setEnabled(on);
    });
    connect(range_box_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            exclusive(range_box_);
        color_string_label_->setEnabled(on);
        color_string->setEnabled(on);
    });
    connect(color_button_, &QPushButton::clicked, this, &MarkingTab::chooseColor);
}

std::optional<ColorMap> MarkingTab::makeColorMap(int colors, float min, float max) const
{
    const QString text = color_string ? color_string->text() : QStringLiteral("rg");
    // Either ColorMap call may throw on an unusable string; callers then get no map rather than an
    // exception.
    try {
        ColorMap map(text, colors);
        map.setRange(min, max);
        return map;
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Color string \"") + text + QStringLiteral("\": ") +
                    QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

void MarkingTab::exclusive(QCheckBox* selected)
{
    for (QCheckBox* b : {hide_box_, color_box_, range_box_})
        if (b != selected)
            b->setChecked(false);
}

void MarkingTab::setButtonsEnabled(bool enabled)
{
    for (QCheckBox* b : {hide_box_, color_box_, range_box_})
        b->setEnabled(enabled);
}

void MarkingTab::setColor(const QColor& c)
{
    for (const ProteinPtr& p : mProteins)
        p->color = c.rgba();
}

void MarkingTab::groupMarkedProteins()
{
    markProteins();
    if (master)
        master->newGroup(this, mProteins);
}

void MarkingTab::Ok_Apply()
{
    // Marking comes before the master test, so mProteins is renewed even without a master.
    markProteins();
    if (!master)
        return;
    // The bar goes off first and comes back only when a range map could be made; a bad colour
    // string therefore leaves it off.
    enableColorBar(false);
    if (color_box_->isChecked()) {
        setColor(swatch_color_);
        refresh();
    } else if (hide_box_->isChecked()) {
        // Remembers that this tab hid the proteins, so that the next marking can show them again.
        isPhided = true;
        for (const ProteinPtr& p : mProteins)
            p->setVisible(false);
        refresh();
    } else if (range_box_->isChecked()) {
        if (auto map = rangeColorMap()) {
            colorBar->setColorMap(map);
            master->setColorMap(map);
            enableColorBar(true);
        }
        master->upadateVisibleProteins();
    } else {
        enableColorBar(false);
        refresh();
    }
}

void MarkingTab::refresh()
{
    if (!master)
        return;
    master->upadateVisibleProteins();
    master->gelRepaint();
}

void MarkingTab::chooseColor()
{
    // Cancel keeps the current colour
    if (const auto c = prompter().chooseColor(this, QStringLiteral("Spot color"), swatch_color_)) {
        // The new colour reaches the proteins at the next Ok_Apply with the colour box checked.
        swatch_color_ = *c;
        showSwatchColor();
    }
}

void MarkingTab::showSwatchColor() {}

} // namespace spotrix
