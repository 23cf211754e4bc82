#include "dialogs/MembraneDialog.h"

#include "dialogs/ProteinSettingsMaster.h"
#include "gui/ColorBar.h"
#include "gui/Prompter.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace spotrix {

MembraneDialog::MembraneDialog(ProteinSettingsMaster* m)
    : MarkingTab(m, QStringLiteral("Hide membrane-proteins"), 0)
{
    nr_helices = new QLineEdit(QStringLiteral("2"));
    nr_helices->setMaximumWidth(nr_helices->fontMetrics().horizontalAdvance(u'm') * 3 + 12);
    swatch_ = new QFrame;
    swatch_->setFixedSize(23, 23);
    swatch_->setFrameShape(QFrame::Box);
    swatch_->setAutoFillBackground(true);
    // Needs swatch_ to exist, so it follows the creation of the frame.
    showSwatchColor();
    new_group_ = new QPushButton(QStringLiteral("New Group"));
    connect(new_group_, &QPushButton::clicked, this, &MembraneDialog::newGroup_actionPerformed);

    auto* helices = new QGroupBox(QStringLiteral("Transmembrane Helices"));
    auto* hl = new QHBoxLayout(helices);
    hl->addWidget(new QLabel(QStringLiteral("Required number of transmembrane helices:")));
    hl->addWidget(nr_helices);
    hl->addStretch();

    auto* operation = new QGroupBox(QStringLiteral("Operation"));
    auto* grid = new QGridLayout(operation);
    grid->addWidget(hide_box_, 0, 0);
    grid->addWidget(color_box_, 1, 0);
    grid->addWidget(swatch_, 1, 1);
    grid->addWidget(color_button_, 1, 2);
    grid->addWidget(range_box_, 2, 0);
    grid->addWidget(color_string_label_, 2, 1);
    grid->addWidget(color_string, 2, 2);
    // The bar spans all four rows of operations; the empty column 4 takes up the spare width.
    grid->addWidget(colorBar, 0, 3, 4, 1);
    grid->addWidget(new_group_, 3, 0);
    grid->setColumnStretch(4, 1);

    auto* top = new QVBoxLayout(this);
    top->addWidget(helices);
    top->addWidget(operation);
    top->addStretch();
    setButtonsEnabled(true);
}

void MembraneDialog::showSwatchColor()
{
    QPalette pal = swatch_->palette();
    pal.setColor(QPalette::Window, swatch_color_);
    swatch_->setPalette(pal);
}

void MembraneDialog::maxTMHelices()
{
    int most = 0;
    for (const ProteinPtr& p : allProteins())
        most = std::max(most, int(p->getTMhelices()));
    max_tmhelices = most;
}

int MembraneDialog::getMinHelices()
{
    bool ok = false;
    const int n = nr_helices->text().toInt(&ok, 10);
    if (ok)
        return n;
    prompter().message(this, QStringLiteral("Bad number format !\n Please enter an integer value"),
                       QStringLiteral("Error"), Prompter::Kind::Error);
    return 1;
}

void MembraneDialog::getMembraneProteins()
{
    if (isPhided)
        for (const ProteinPtr& p : mProteins)
            p->setVisible(true);
    mProteins.clear();
    isPhided = false;
    const int required = getMinHelices();
    for (const ProteinPtr& p : allProteins())
        if (p->getTMhelices() >= required)
            mProteins.append(p);
}

void MembraneDialog::newGroup_actionPerformed()
{
    groupMarkedProteins();
}

void MembraneDialog::enableColorBar(bool on)
{
    // Uses master unchecked; Ok_Apply calls this after its own null test.
    master->setMembraneColorBarEnabled(on);
}

std::optional<ColorMap> MembraneDialog::rangeColorMap() const
{
    // the range starts at the typed count; no second message for a bad one
    bool ok = false;
    int required = nr_helices->text().toInt(&ok, 10);
    if (!ok)
        required = 1;
    // With 2 typed and a largest count of 12, this asks for 12 colours over the range 2 to 12.
    return makeColorMap(max_tmhelices, float(required), float(max_tmhelices));
}

} // namespace spotrix
