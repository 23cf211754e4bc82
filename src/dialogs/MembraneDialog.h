#pragma once

#include "dialogs/MarkingTab.h"

class QFrame;

namespace spotrix {

/// The "Membrane Proteins" tab: marks the proteins with at least the required number of
/// transmembrane helices.
class MembraneDialog : public MarkingTab {
    Q_OBJECT
public:
    explicit MembraneDialog(ProteinSettingsMaster* master);

    /// Counts the largest helix number of all proteins into max_tmhelices.
    void maxTMHelices();
    [[nodiscard]] int getMaxTMHelices() const { return max_tmhelices; }
    /// The required helix count; 1 (after a message) when the field holds no integer.
    [[nodiscard]] int getMinHelices();
    /// Undoes the previous hiding and marks the proteins with enough helices.
    void getMembraneProteins();
    void newGroup_actionPerformed();

    [[nodiscard]] QLineEdit* helicesField() const { return nr_helices; }
    [[nodiscard]] QPushButton* newGroupButton() const { return new_group_; }

protected:
    void markProteins() override { getMembraneProteins(); }
    void enableColorBar(bool on) override;
    [[nodiscard]] std::optional<ColorMap> rangeColorMap() const override;
    void showSwatchColor() override;

private:
    int max_tmhelices = 0;
    QLineEdit* nr_helices = nullptr;
    QFrame* swatch_ = nullptr;
    QPushButton* new_group_ = nullptr;
};

} // namespace spotrix
