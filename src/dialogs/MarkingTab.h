#pragma once

#include "dialogs/DialogElement.h"
#include "gel/ColorMap.h"
#include "model/Protein.h"

#include <QColor>
#include <QList>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace spotrix {

class ColorBar;
class ProteinSettingsMaster;

/// The common part of the tabs that mark proteins by one feature and act on the marked ones:
/// three operations that exclude each other (all may be cleared), a spot colour, a colour
/// range with its colour string and bar. GUI thread only.
class MarkingTab : public QWidget, public DialogElement {
    Q_OBJECT
public:
    void OK() override { Ok_Apply(); }
    void Cancel() override {}
    void Apply() override { Ok_Apply(); }
    /// Marks the proteins anew and applies the checked operation to them; with none checked
    /// the colour bar is switched off.
    virtual void Ok_Apply();

    /// Gives every marked protein the colour c.
    void setColor(const QColor& c);
    /// Enables or disables the operation check boxes together.
    virtual void setButtonsEnabled(bool enabled);

    [[nodiscard]] const QList<ProteinPtr>& getMarkedProteins() const { return mProteins; }
    [[nodiscard]] QColor getSwatchColor() const { return swatch_color_; }
    [[nodiscard]] QCheckBox* hideBox() const { return hide_box_; }
    [[nodiscard]] QCheckBox* colorBox() const { return color_box_; }
    [[nodiscard]] QCheckBox* colorRangeBox() const { return range_box_; }
    [[nodiscard]] QPushButton* colorButton() const { return color_button_; }
    [[nodiscard]] QLineEdit* colorStringField() const { return color_string; }
    [[nodiscard]] ColorBar* getColorBar() const { return colorBar; }

protected:
    MarkingTab(ProteinSettingsMaster* master, const QString& hideText, int colors);

    /// Every protein of the main window as it holds them now (after any import, New or Load
    /// since the tab was made); none without a main window.
    [[nodiscard]] QList<ProteinPtr> allProteins() const;
    /// Undoes the previous operation and fills mProteins with the proteins this tab marks.
    virtual void markProteins() = 0;
    /// Switches the main window's colour bar belonging to this tab.
    virtual void enableColorBar(bool on) = 0;
    /// The colour map for the colour range of the marked proteins, or none.
    [[nodiscard]] virtual std::optional<ColorMap> rangeColorMap() const = 0;
    /// Marks the proteins anew and hands them to the main window as a new group.
    void groupMarkedProteins();

    /// Builds the common controls; the subclass lays them out.
    void buildOperations(const QString& hideText, int colors);
    /// A colour map of the colour string, or none (with a console line) when it is not one.
    [[nodiscard]] std::optional<ColorMap> makeColorMap(int colors, float min, float max) const;
    /// The main window recomputes its visible proteins and repaints the gel.
    void refresh();
    void chooseColor();
    virtual void showSwatchColor();
    void exclusive(QCheckBox* selected);

    ProteinSettingsMaster* master;
    QList<ProteinPtr> mProteins;
    bool isPhided = false;
    QLineEdit* color_string = nullptr;
    ColorBar* colorBar = nullptr;
    QCheckBox* hide_box_ = nullptr;
    QCheckBox* color_box_ = nullptr;
    QCheckBox* range_box_ = nullptr;
    QPushButton* color_button_ = nullptr;
    QLabel* color_string_label_ = nullptr;
    QColor swatch_color_ = QColor(255, 0, 0);
};

} // namespace spotrix
