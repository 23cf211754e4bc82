#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace spotrix {

class GelPanel;
class ProteinGel;

/// The dialog "Format Axis": shows the pH range and the mass range (kDa) the gel panel
/// displays and lets the user type a new range. OK and Apply also put the run time back to
/// 100 %; a field that is not a number changes nothing (a console line says why). pH values
/// pass as typed; the masses may be typed in either order. GUI thread only.
class Axis_Setting : public QDialog {
    Q_OBJECT
public:
    Axis_Setting(QWidget* parent, const QString& title, bool modal, GelPanel* gel,
                 ProteinGel* master);

    void OK_Button_actionPerformed();
    void Apply_Button_actionPerformed();
    void Cancel_Button_actionPerformed();

    [[nodiscard]] QLineEdit* ph1() const { return ph1_; }
    [[nodiscard]] QLineEdit* ph2() const { return ph2_; }
    /// the "to" field
    [[nodiscard]] QLineEdit* mass1() const { return mass1_; }
    /// the "from:" field
    [[nodiscard]] QLineEdit* mass2() const { return mass2_; }

private:
    void fill();
    /// Parses the fields and hands the range to the gel; false when a field is not a number.
    bool takeRange();

    GelPanel* gel_;
    ProteinGel* master_;
    QLineEdit* ph1_ = nullptr;
    QLineEdit* ph2_ = nullptr;
    QLineEdit* mass1_ = nullptr;
    QLineEdit* mass2_ = nullptr;
    QPushButton* OK_Button_ = nullptr;
    QPushButton* Apply_Button_ = nullptr;
    QPushButton* Cancel_Button_ = nullptr;
};

} // namespace spotrix
