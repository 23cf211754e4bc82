#pragma once

#include "dialogs/MarkingTab.h"

namespace spotrix {

/// The "Signal Peptides" tab: marks the proteins whose cleavage probability reaches 0.5 and
/// can place them on the gel by their mature values.
class SignalDialog : public MarkingTab {
    Q_OBJECT
public:
    explicit SignalDialog(ProteinSettingsMaster* master);

    void Ok_Apply() override;
    void setButtonsEnabled(bool enabled) override;
    /// The cleavage probability from which a protein counts as a signal protein.
    [[nodiscard]] static float getMinHelices() { return 0.5f; }
    /// Undoes the previous hiding and switch to mature values, then marks the signal proteins.
    void getSignalProteins();
    void createGroup_actionPerformed();

    [[nodiscard]] QCheckBox* recalculateBox() const { return button_recalculate; }
    [[nodiscard]] QPushButton* createGroupButton() const { return create_group_; }

protected:
    void markProteins() override { getSignalProteins(); }
    void enableColorBar(bool on) override;
    [[nodiscard]] std::optional<ColorMap> rangeColorMap() const override;
    void showSwatchColor() override;

private:
    QCheckBox* button_recalculate = nullptr;
    QPushButton* create_group_ = nullptr;
};

} // namespace spotrix
