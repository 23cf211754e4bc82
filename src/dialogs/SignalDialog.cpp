#include "dialogs/SignalDialog.h"

#include "dialogs/ProteinSettingsMaster.h"
#include "gui/ColorBar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace spotrix {

SignalDialog::SignalDialog(ProteinSettingsMaster* m)
    : MarkingTab(m, QStringLiteral("Hide signal-proteins"), 100)
{
    button_recalculate = new QCheckBox(QStringLiteral("Correct position on gel"));
    create_group_ = new QPushButton(QStringLiteral("Create Group"));
    connect(create_group_, &QPushButton::clicked, this, &SignalDialog::createGroup_actionPerformed);
    color_button_->setFixedSize(23, 23);
    color_button_->setAutoFillBackground(true);
    showSwatchColor();

    auto* threshold = new QGroupBox(QStringLiteral("Threshold Setting"));
    auto* tl = new QHBoxLayout(threshold);
    tl->addWidget(new QLabel(QStringLiteral("Cleavage probability at least 0.5")));
    tl->addStretch();

    auto* operation = new QGroupBox(QStringLiteral("Operation"));
    auto* grid = new QGridLayout(operation);
    grid->addWidget(hide_box_, 0, 0);
    grid->addWidget(color_box_, 1, 0);
    grid->addWidget(color_button_, 1, 1);
    grid->addWidget(range_box_, 2, 0);
    grid->addWidget(color_string_label_, 2, 1);
    grid->addWidget(color_string, 2, 2);
    grid->addWidget(colorBar, 0, 3, 5, 1);
    grid->addWidget(create_group_, 3, 0);
    grid->addWidget(button_recalculate, 4, 0);
    grid->setColumnStretch(4, 1);

    auto* top = new QVBoxLayout(this);
    top->addWidget(threshold);
    top->addWidget(operation);
    top->addStretch();

    if (master && master->isSignalFunctionsActive())
        range_box_->setChecked(true);
    for (const ProteinPtr& p : allProteins())
        if (p->isCleaved()) {
            button_recalculate->setChecked(true);
            break;
        }
    setButtonsEnabled(true);
}

void SignalDialog::showSwatchColor()
{
    color_button_->setStyleSheet(QStringLiteral("background-color: %1;").arg(swatch_color_.name()));
}

void SignalDialog::setButtonsEnabled(bool enabled)
{
    MarkingTab::setButtonsEnabled(enabled);
    button_recalculate->setEnabled(enabled);
}

void SignalDialog::getSignalProteins()
{
    if (isPhided && !mProteins.isEmpty())
        for (const ProteinPtr& p : allProteins())
            p->setUseCleavedIEPWW(false);
    for (const ProteinPtr& p : mProteins)
        p->setVisible(true);
    mProteins.clear();
    isPhided = false;
    for (const ProteinPtr& p : allProteins())
        if (p->getCleavageProbability() >= getMinHelices())
            mProteins.append(p);
}

void SignalDialog::createGroup_actionPerformed()
{
    groupMarkedProteins();
}

void SignalDialog::enableColorBar(bool on)
{
    master->setSignalColorBarEnabled(on);
}

std::optional<ColorMap> SignalDialog::rangeColorMap() const
{
    // The range starts at 0.5 because marked proteins have no lower probability.
    return makeColorMap(100, 0.5f, 1.0f);
}

void SignalDialog::Ok_Apply()
{
    MarkingTab::Ok_Apply();
    if (!master)
        return;
    if (button_recalculate->isChecked()) {
        isPhided = true;
        master->upadateVisibleProteins();
        // A protein moves only if both cleaved values exist (-1 means none) and it has a sequence;
        // the others keep their position.
        for (const ProteinPtr& p : mProteins)
            if (p->getCleavedIEP() != -1.0f && p->getCleavedMW() != -1.0f &&
                !p->getAAsequence().isEmpty())
                p->setUseCleavedIEPWW(true);
        master->gelRepaint();
    }
}

} // namespace spotrix
