/*
 * Renders the gel panel at a requested size, with a pH axis above and a mass axis to the left if
 * wanted, and saves the picture as PNG or JPEG. setpH and setMW supply the axis ranges and must be
 * called before the export that uses them. Export checks the fields, turns them into a pixel size,
 * passes everything to renderGelExport and writes the file. The dialog closes as accepted only
 * after the file is written; until then a failure leaves it open for correction.
 */
#include "expgel/ExportDialog.h"

#include "expgel/expGelPanel.h"
#include "gel/Axis.h"
#include "gui/Prompter.h"
#include "model/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace spotrix {

// An inch is 25.4 mm, and adding 0.5 before floor rounds to the nearest pixel: 100 mm at 300 dpi
// is 30000 / 25.4 = 1181.1, giving 1181.
int millimetresToPixels(int mm, int dpi)
{
    // dpi is widened before the multiplication, so the product of two large int values cannot
    // overflow.
    const auto product = static_cast<std::int64_t>(dpi) * mm;
    return numtext::toInt(std::floor(static_cast<double>(product) / 25.4 + 0.5));
}

// Returns a null image when none of that size can be allocated, so callers must test isNull(). The
// size in the options is that of the gel alone; axes and margins are added to it.
QImage renderGelExport(expGelPanel& panel, const GelExportOptions& o)
{
    const QSize gelSize(o.width, o.height);
    if (!o.axes) {
        QImage image(gelSize, QImage::Format_RGB32);
        if (image.isNull())
            return image;
        QPainter g(&image);
        panel.paintContent(g, gelSize);
        return image;
    }
    QFont font(QStringLiteral("SansSerif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(14);
    Axis ph(o.ph1, o.ph2, Axis::HORIZONTAL, false);
    ph.setOrientation(Axis::HORIZONTAL);
    ph.setLogarithmic(false);
    ph.setTickFontSize(14);
    ph.setBaseFont(font);
    ph.autoTick(o.ph1, o.ph2);
    Axis mw;
    mw.setOrientation(Axis::VERTICAL);
    mw.setLogarithmic(true);
    mw.setTickFontSize(14);
    mw.setBaseFont(font);
    // The masses are divided by 1000, so 50000 is labelled on a scale where it reads 50. mw2 goes
    // first, the reverse of the order used for pH.
    mw.autoTick(o.mw2 / 1000.0f, o.mw1 / 1000.0f);
    // The axes are measured before the image is made, because the height of one and the width of
    // the other decide its size.
    const int ha = ph.getPreferredSize(QSize(o.width, 0)).height();
    const int wa = mw.getPreferredSize(QSize(0, o.height)).width();
    // The 20 is a margin of 10 on either side. With a gel width of 800 and wa 50 the image is 870
    // wide.
    QImage image(o.width + wa + 20, o.height + ha + 20, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter g(&image);
    g.setFont(font);
    g.setPen(Qt::black);
    // drawRect puts its right and lower lines at x + width and y + height, so the extra 1 keeps
    // the frame just outside the gel. With wa 50 and width 800 the lines are at x 60 and 861 and
    // the gel fills 61 to 860.
    g.drawRect(QRect(wa + 10, ha + 10, o.width + 1, o.height + 1));
    // Each part is drawn between save and restore, so its offset counts from the image corner and
    // does not add to the one before.
    g.save();
    g.translate(wa + 10, 10);
    ph.paint(g, QSize(o.width, ha));
    g.restore();
    g.save();
    g.translate(10, ha + 10);
    mw.paint(g, QSize(wa, o.height));
    g.restore();
    g.save();
    g.translate(wa + 11, ha + 11);
    // Keeps content that reaches beyond the gel size off the frame and the axes. The rectangle is
    // in translated coordinates, so it must follow the translate.
    g.setClipRect(QRect(QPoint(0, 0), gelSize));
    panel.paintContent(g, gelSize);
    g.restore();
    return image;
}

ExportDialog::ExportDialog(QWidget* owner, const QString& title, bool modal, expGelPanel* panel)
    : QDialog(owner), gel_panel_(panel), gel_x_(new QLineEdit(this)), gel_y_(new QLineEdit(this)),
      unit_(new QComboBox(this)), resolution_(new QLineEdit(this)), path_(new QLineEdit(this)),
      image_type_(new QComboBox(this)), draw_axis_(new QCheckBox(QStringLiteral("Draw axis"), this))
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(title);
    setModal(modal);
    gel_x_->setObjectName(QStringLiteral("gel_x"));
    gel_y_->setObjectName(QStringLiteral("gel_y"));
    unit_->setObjectName(QStringLiteral("unit"));
    resolution_->setObjectName(QStringLiteral("resolution"));
    path_->setObjectName(QStringLiteral("path"));
    image_type_->setObjectName(QStringLiteral("image_type"));
    draw_axis_->setObjectName(QStringLiteral("draw_axis"));
    // Proposes the panel's present size on screen; without a panel the fields stay empty and the
    // user must fill them in.
    if (panel) {
        gel_x_->setText(QString::number(panel->width()));
        gel_y_->setText(QString::number(panel->height()));
    }
    unit_->addItems({QStringLiteral("Pixel "), QStringLiteral("mm")});
    // Matches the first unit, pixels, in which the resolution plays no part. No handler runs for
    // the initial selection, so this state is set by hand.
    resolution_->setEnabled(false);
    resolution_->setReadOnly(true);
    image_type_->addItems({QStringLiteral("Png"), QStringLiteral("Jpg")});
    draw_axis_->setChecked(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Image size:"), this), 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Dimension:"), this), 1, 0);
    auto* size = new QHBoxLayout();
    size->addWidget(gel_x_);
    size->addWidget(new QLabel(QStringLiteral("X"), this));
    size->addWidget(gel_y_);
    size->addWidget(unit_);
    grid->addLayout(size, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Resolution:"), this), 2, 0);
    grid->addWidget(resolution_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("dpi"), this), 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Output File:"), this), 3, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("File:"), this), 4, 0);
    grid->addWidget(path_, 4, 1, 1, 2);
    auto* choose = new QPushButton(QStringLiteral("Choose"), this);
    choose->setObjectName(QStringLiteral("FileChooser_Button"));
    grid->addWidget(choose, 4, 3);
    grid->addWidget(new QLabel(QStringLiteral("Image type:"), this), 5, 0);
    grid->addWidget(image_type_, 5, 1);
    grid->addWidget(draw_axis_, 5, 2, 1, 2);
    auto* buttons = new QHBoxLayout();
    auto* exportButton = new QPushButton(QStringLiteral("Export"), this);
    exportButton->setObjectName(QStringLiteral("Export_Button"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel_Button"));
    buttons->addStretch(1);
    buttons->addWidget(exportButton);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 6, 0, 1, 4);

    connect(unit_, &QComboBox::activated, this, [this] { unit_actionPerformed(); });
    connect(image_type_, &QComboBox::activated, this, [this] { image_type_actionPerformed(); });
    connect(choose, &QPushButton::clicked, this, [this] { FileChooser_Button_actionPerformed(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { Export_Button_actionPerformed(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel_Button_actionPerformed(); });
    adjustSize();
}

// Only stores the range; it is read at export time and matters only when the axes are drawn.
void ExportDialog::setpH(float ph1, float ph2)
{
    ph1_ = ph1;
    ph2_ = ph2;
}

void ExportDialog::setMW(float mw1, float mw2)
{
    mw1_ = mw1;
    mw2_ = mw2;
}

void ExportDialog::unit_actionPerformed()
{
    // Only "mm" is ever compared, so the trailing space in "Pixel " has no effect: every other
    // text counts as pixels.
    const bool mm = unit_->currentText() == QLatin1String("mm");
    resolution_->setEnabled(mm);
    resolution_->setReadOnly(!mm);
}

// Format and extension change together, because the file name is built from one and the encoder
// chosen by the other.
void ExportDialog::image_type_actionPerformed()
{
    if (image_type_->currentText() == QLatin1String("Jpg")) {
        imagetype_ = JPG;
        extension_ = QStringLiteral(".jpg");
    } else {
        imagetype_ = PNG;
        extension_ = QStringLiteral(".png");
    }
}

void ExportDialog::FileChooser_Button_actionPerformed()
{
    const QString chosen =
        prompter().chooseSaveFile(this, QStringLiteral("Save"), QString(), {}, QString());
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    // Drops the extension, since Export appends its own: "gel.v2.tif" becomes "gel.v2". Only the
    // file name is tested, so a dot in a folder name does not cut the path.
    if (info.fileName().contains(u'.'))
        path_->setText(chosen.left(chosen.lastIndexOf(u'.')));
    else
        path_->setText(chosen);
}

void ExportDialog::error(const QString& text)
{
    prompter().message(this, text, QStringLiteral("Error"), Prompter::Kind::Error);
}

// Returns true only when the file has been written. Failed checks show a message; a declined
// overwrite or an absent panel returns false without one.
bool ExportDialog::Export_Button_actionPerformed()
{
    bool okX = false, okY = false;
    if (unit_->currentText() == QLatin1String("mm")) {
        if (gel_x_->text().isEmpty() || gel_y_->text().isEmpty() || resolution_->text().isEmpty()) {
            error(QStringLiteral("You must enter the image size and resolution"));
            return false;
        }
        bool okD = false;
        const int d = resolution_->text().toInt(&okD);
        const int w = gel_x_->text().toInt(&okX);
        const int h = gel_y_->text().toInt(&okY);
        // toInt accepts whole numbers only, so "12.5" ends here.
        if (!okD || !okX || !okY) {
            error(QStringLiteral("Wrong number format"));
            return false;
        }
        // A resolution of 0 gives a size of 0, which the range check below refuses.
        resX_ = millimetresToPixels(w, d);
        resY_ = millimetresToPixels(h, d);
        dpi_ = d;
    } else {
        if (gel_x_->text().isEmpty() || gel_y_->text().isEmpty()) {
            error(QStringLiteral("Wrong image dimension"));
            return false;
        }
        resX_ = gel_x_->text().toInt(&okX);
        resY_ = gel_y_->text().toInt(&okY);
        if (!okX || !okY) {
            error(QStringLiteral("Wrong number format"));
            return false;
        }
    }
    // a size that gives no picture is refused here rather than failing silently later
    if (resX_ <= 0 || resY_ <= 0 || resX_ > 30000 || resY_ > 30000) {
        error(QStringLiteral("Wrong image dimension"));
        return false;
    }
    // without a chosen file the image would go to a hidden ".png" in the working directory
    if (path_->text().trimmed().isEmpty()) {
        error(QStringLiteral("You must choose an output file"));
        return false;
    }
    const QString file = path_->text() + extension_;
    // The test uses the final name, extension included, which the file chooser has not seen. Any
    // answer but Yes stops the export.
    if (QFileInfo::exists(file) &&
        prompter().ask(this, QStringLiteral("Overwrite existing file ?"), QStringLiteral("Warning"),
                       Prompter::Kind::Warning) != QMessageBox::Yes)
        return false;
    if (!gel_panel_)
        return false;
    GelExportOptions o;
    o.width = resX_;
    o.height = resY_;
    o.axes = draw_axis_->isChecked();
    o.ph1 = ph1_;
    o.ph2 = ph2_;
    o.mw1 = mw1_;
    o.mw2 = mw2_;
    const QImage image = renderGelExport(*gel_panel_, o);
    // The range check does not ensure enough memory: 30000 by 30000 pixels at 4 bytes each need
    // 3.6 billion bytes, and a failed allocation shows up here as a null image.
    if (image.isNull()) {
        error(QStringLiteral("Wrong image dimension"));
        return false;
    }
    // The format is named explicitly instead of being derived from the file name. save answers
    // false when, for example, the folder does not exist.
    if (!image.save(file, imagetype_ == JPG ? "jpg" : "png")) {
        error(QStringLiteral("The image could not be written to ") + file);
        return false;
    }
    accept();
    return true;
}

void ExportDialog::Cancel_Button_actionPerformed()
{
    reject();
}

} // namespace spotrix
