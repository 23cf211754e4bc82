#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace spotrix {

class GUIMaster;
class GelPanel;
class DesktopMaster;
class gel;

/// The dialog "Export" that writes the main window's gel into a PNG or JPEG file of a chosen
/// size, in pixels or in millimetres at a resolution in dots per inch. Above screen resolution
/// the spot size and the axis label font are scaled so that the picture keeps the proportions
/// of the screen view; the panel gets its own size, spot size and font size back on every path.
class Export_Dialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int JPG = 0;
    static constexpr int PNG = 1;
    /// Largest image accepted, in pixels (width times height).
    static constexpr qint64 MaxImagePixels = 400LL * 1000 * 1000;

    Export_Dialog(QWidget* owner, const QString& title, bool modal, GelPanel* gel_panel,
                  GUIMaster* master);

    /// Opens the export dialog over the main window's gel panel; returns when it has closed.
    static void open(DesktopMaster& master, GelPanel* gel_panel);

    /// Called with the dialog once an export has succeeded, before it closes.
    void setUnregister(std::function<void(QWidget*)> f) { unregister_ = std::move(f); }

    void unit_actionPerformed();
    void image_type_actionPerformed();
    void FileChooser_Button_actionPerformed();
    void Export_Button_actionPerformed();
    void Cancel_Button_actionPerformed();

    [[nodiscard]] QLineEdit* gel_x() const { return gel_x_; }
    [[nodiscard]] QLineEdit* gel_y() const { return gel_y_; }
    [[nodiscard]] QComboBox* unit() const { return unit_; }
    [[nodiscard]] QLineEdit* resolution() const { return resolution_; }
    [[nodiscard]] QLineEdit* path() const { return path_; }
    [[nodiscard]] QComboBox* image_type() const { return image_type_; }
    [[nodiscard]] QCheckBox* draw_axis() const { return draw_axis_; }
    [[nodiscard]] int imagetype() const { return imagetype_; }
    [[nodiscard]] const QString& extension() const { return extension_; }
    [[nodiscard]] int resX() const { return resX_; }
    [[nodiscard]] int resY() const { return resY_; }
    [[nodiscard]] int dpi() const { return dpi_; }

private:
    void jbInit();
    /// Paints and writes the image; false after a failure (already reported).
    bool writeImage(const QString& file);

    GUIMaster* master_ = nullptr;
    GelPanel* gel_panel_ = nullptr;
    gel* gel_ = nullptr;
    QLineEdit* gel_x_ = nullptr;
    QLineEdit* gel_y_ = nullptr;
    QComboBox* unit_ = nullptr;
    QLineEdit* resolution_ = nullptr;
    QLineEdit* path_ = nullptr;
    QComboBox* image_type_ = nullptr;
    QCheckBox* draw_axis_ = nullptr;
    QPushButton* FileChooser_Button_ = nullptr;
    QPushButton* Export_Button_ = nullptr;
    QPushButton* Cancel_Button_ = nullptr;
    int imagetype_ = PNG;
    QString extension_ = QStringLiteral(".png");
    int resX_ = 0;
    int resY_ = 0;
    int dpi_ = 0;
    std::function<void(QWidget*)> unregister_;
};

} // namespace spotrix
