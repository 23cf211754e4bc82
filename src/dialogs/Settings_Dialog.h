#pragma once

#include <QColor>
#include <QDialog>
#include <QSize>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

namespace spotrix {

class GUINETMaster;
class GelPanel;
class NetworkSettings;
class DesktopMaster;

/// The dialog "Gel Settings": size, spot size, spot and gel colours and smoothing of the main
/// window's gel, its calibration from two marker bands of a real gel, and the proxy server of
/// the web-service client. Spot-size changes show at once; OK or Apply apply the rest; Cancel
/// (or closing the window) gives the gel its spot size back.
class Settings_Dialog : public QDialog {
    Q_OBJECT
public:
    Settings_Dialog(GUINETMaster* master, const QString& title, bool modal, GelPanel* gel);

    /// Opens the dialog over the main window's gel panel; returns when it has closed.
    static void open(DesktopMaster& master, GelPanel* gel);

    void jSlider1_stateChanged();
    void spot_color_actionPerformed();
    void gel_color_actionPerformed();
    void OK_Button_actionPerformed();
    void Apply_Button_actionPerformed();
    void Cancel_Button_actionPerformed();

    /// The size the settings ask the main window to give the panel, once OK or Apply set it.
    [[nodiscard]] std::optional<QSize> preferredPanelSize() const { return preferred_; }
    [[nodiscard]] QColor spotColor() const { return spotColor_; }
    [[nodiscard]] QColor gelColor() const { return gelColor_; }

    [[nodiscard]] QComboBox* unit() const { return unit_; }
    [[nodiscard]] QLineEdit* gel_x() const { return gel_x_; }
    [[nodiscard]] QLineEdit* gel_y() const { return gel_y_; }
    [[nodiscard]] QSlider* jSlider1() const { return jSlider1_; }
    [[nodiscard]] QPushButton* spot_color() const { return spot_color_; }
    [[nodiscard]] QPushButton* gel_color() const { return gel_color_; }
    [[nodiscard]] QCheckBox* antialias() const { return antialias_; }
    [[nodiscard]] QLineEdit* rgel_mass1() const { return rgel_mass1_; }
    [[nodiscard]] QLineEdit* rgel_mass2() const { return rgel_mass2_; }
    [[nodiscard]] QLineEdit* rgel_dist1() const { return rgel_dist1_; }
    [[nodiscard]] QLineEdit* rgel_dist2() const { return rgel_dist2_; }
    [[nodiscard]] QLineEdit* rgel_length() const { return rgel_length_; }
    [[nodiscard]] NetworkSettings* networkSettings1() const { return networkSettings1_; }
    [[nodiscard]] QTabWidget* tabs() const { return tabs_; }

    /// The close box and Escape act as Cancel.
    void reject() override;

private:
    enum class Step { Done, BadSize, BadCalibration, BadProxy };

    void jbInit();
    void showSwatch(QPushButton* button, const QColor& c);
    void applyLook(bool toParent);
    /// The size the fields ask for, in pixels; none when a field is not a number.
    [[nodiscard]] std::optional<QSize> typedSize() const;
    /// Whether the gel may have that size; tells the user why not.
    bool sizeFits(QSize size);
    void applySize(QSize size);
    bool applyCalibration();
    bool applyProxy();
    bool applyService();
    void relayout();

    GUINETMaster* master_ = nullptr;
    GelPanel* gel_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QComboBox* unit_ = nullptr;
    QLineEdit* gel_x_ = nullptr;
    QLineEdit* gel_y_ = nullptr;
    QSlider* jSlider1_ = nullptr;
    int spot_size_backup_ = -1;
    QPushButton* spot_color_ = nullptr;
    QPushButton* gel_color_ = nullptr;
    QCheckBox* antialias_ = nullptr;
    QLineEdit* rgel_mass1_ = nullptr;
    QLineEdit* rgel_mass2_ = nullptr;
    QLineEdit* rgel_dist1_ = nullptr;
    QLineEdit* rgel_dist2_ = nullptr;
    QLineEdit* rgel_length_ = nullptr;
    NetworkSettings* networkSettings1_ = nullptr;
    QColor spotColor_;
    QColor gelColor_;
    std::optional<QSize> preferred_;
    bool closing_ = false;
};

} // namespace spotrix
