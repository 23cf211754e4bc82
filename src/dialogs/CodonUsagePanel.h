#pragma once

#include "dialogs/DialogElement.h"
#include "gel/ColorMap.h"
#include "model/Protein.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace spotrix {

class ColorBar;
class ProteinSettingsMaster;

/// The "Codon Usage" tab: picks out proteins by their codon adaptation index against a
/// threshold, hides or groups them, and shows the index on the gel as spot size or colour.
/// GUI thread only.
class CodonUsagePanel : public QWidget, public DialogElement {
    Q_OBJECT
public:
    /// The name of the automatic group that holds the hidden proteins.
    static inline const QString CaiGroupName = QStringLiteral("CAI-group");

    explicit CodonUsagePanel(ProteinSettingsMaster* master);

    void OK() override { OK_Apply(); }
    void Cancel() override;
    void Apply() override { OK_Apply(); }
    void OK_Apply();

    /// The threshold slider moved (or was released).
    void sl_cai_stateChanged();
    /// Enter in the threshold field.
    void tf_cai_actionPerformed();
    /// The base-size slider moved.
    void sl_basesize_stateChanged();
    void newGroup_actionPerformed();

    /// The threshold of the field; NaN when it holds no number.
    [[nodiscard]] float threshold() const;
    /// The proteins on the chosen side of the threshold (ties and NaN on neither).
    [[nodiscard]] QList<ProteinPtr> selectedProteins() const;

    [[nodiscard]] QSlider* caiSlider() const { return sl_cai; }
    [[nodiscard]] QLineEdit* caiField() const { return tf_cai; }
    [[nodiscard]] QRadioButton* aboveButton() const { return rb_above; }
    [[nodiscard]] QRadioButton* belowButton() const { return rb_below; }
    [[nodiscard]] QLabel* countLabel() const { return l_count; }
    [[nodiscard]] QCheckBox* hideBox() const { return cb_hide; }
    [[nodiscard]] QCheckBox* spotSizeBox() const { return cb_spotsize; }
    [[nodiscard]] QComboBox* methodBox() const { return cb_method; }
    [[nodiscard]] QSlider* baseSizeSlider() const { return sl_basesize; }
    [[nodiscard]] QCheckBox* colorRangeBox() const { return cb_colorrange; }
    [[nodiscard]] QLineEdit* colorStringField() const { return tf_color_string; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recount();
    /// Puts "0.5" back into the threshold field, selected, with a beep.
    void rejectThreshold();
    void applySpotSize();

    ProteinSettingsMaster* master;
    ColorMap map;
    short vismethod_backup = 0;
    short basesize_backup = 5;

    QSlider* sl_cai = nullptr;
    QLineEdit* tf_cai = nullptr;
    QRadioButton* rb_above = nullptr;
    QRadioButton* rb_below = nullptr;
    QLabel* l_count = nullptr;
    QCheckBox* cb_hide = nullptr;
    QPushButton* b_newgroup = nullptr;
    QCheckBox* cb_spotsize = nullptr;
    QComboBox* cb_method = nullptr;
    QSlider* sl_basesize = nullptr;
    QCheckBox* cb_colorrange = nullptr;
    QLabel* l_colorstring = nullptr;
    QLineEdit* tf_color_string = nullptr;
    ColorBar* colorBar = nullptr;
};

} // namespace spotrix
