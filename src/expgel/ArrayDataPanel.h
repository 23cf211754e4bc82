#pragma once

#include "dialogs/DialogElement.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace spotrix {

class DesktopMaster;

/// The "Array Data" tab of the protein settings: the colour and transparency of the signal
/// ellipses of each array experiment on the main gel. Apply sets both experiments' colour and
/// opacity (slider / 100) and switches on each experiment that holds a signal for at least one
/// of the master's proteins; an experiment without any is switched off, since its ellipses
/// would hide every spot, and its section says so. GUI thread only.
class ArrayDataPanel : public QWidget, public DialogElement {
    Q_OBJECT
public:
    explicit ArrayDataPanel(DesktopMaster& master, QWidget* parent = nullptr);

    /// "..." of experiment 1 and 2: the colour chooser "Choose a color"; cancelling changes
    /// nothing.
    void b_color_e1();
    void b_color_e2_actionPerformed();
    /// Enables or disables the panel with its buttons and sliders.
    void setEnabled(bool b);

    [[nodiscard]] QColor colour(int experiment) const;

    void OK() override { Apply(); }
    void Cancel() override {}
    void Apply() override;

private:
    void chooseColour(QLabel* swatch);

    DesktopMaster& master_;
    QLabel* l_color_e1_;
    QLabel* l_color_e2_;
    QLabel* l_state_e1_;
    QLabel* l_state_e2_;
    QPushButton* b_color_e1_;
    QPushButton* b_color_e2_;
    QSlider* sl_trans_e1_;
    QSlider* sl_trans_e2_;
};

} // namespace spotrix
