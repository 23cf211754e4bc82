#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace spotrix {

class expGelPanel;

/// What an export of the gel panel draws: the gel's size in pixels and, with axes, the pH
/// range at the left and right edge and the MW range (Da) at the bottom and top edge.
struct GelExportOptions {
    int width = 0;
    int height = 0;
    bool axes = true;
    float ph1 = 3.0f;
    float ph2 = 10.0f;
    float mw1 = 2000.0f;
    float mw2 = 200000.0f;
};

/// The panel at the export size (same magnification and scroll position: a larger export shows
/// more of the gel), framed by a linear pH axis on top and a logarithmic MW axis (kDa) on the
/// left when asked. Null when the image cannot be allocated. The panel keeps its size.
[[nodiscard]] QImage renderGelExport(expGelPanel& panel, const GelExportOptions& o);

/// Pixels for a size in mm at a resolution: floor(dpi * mm / 25.4 + 0.5), the product taken as
/// an integer first.
[[nodiscard]] int millimetresToPixels(int mm, int dpi);

/// The "Export" dialog of the experimental gel: size in pixels or in mm at a resolution, PNG or
/// JPEG, with or without axes. The overwrite question and all messages go through the
/// prompter. GUI thread only.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::int32_t JPG = 0;
    static constexpr std::int32_t PNG = 1;

    ExportDialog(QWidget* owner, const QString& title, bool modal, expGelPanel* panel);

    void setpH(float ph1, float ph2);
    void setMW(float mw1, float mw2);

    void unit_actionPerformed();
    void image_type_actionPerformed();
    void FileChooser_Button_actionPerformed();
    /// Writes the file; false (dialog stays open) after a message.
    bool Export_Button_actionPerformed();
    void Cancel_Button_actionPerformed();

    [[nodiscard]] const QString& extension() const { return extension_; }
    [[nodiscard]] int resX() const { return resX_; }
    [[nodiscard]] int resY() const { return resY_; }

private:
    void error(const QString& text);

    expGelPanel* gel_panel_;
    QLineEdit* gel_x_;
    QLineEdit* gel_y_;
    QComboBox* unit_;
    QLineEdit* resolution_;
    QLineEdit* path_;
    QComboBox* image_type_;
    QCheckBox* draw_axis_;
    std::int32_t imagetype_ = PNG;
    QString extension_ = QStringLiteral(".png");
    int resX_ = 0;
    int resY_ = 0;
    int dpi_ = 0;
    float ph1_ = 3.0f;
    float ph2_ = 10.0f;
    float mw1_ = 2000.0f;
    float mw2_ = 200000.0f;
};

} // namespace spotrix
