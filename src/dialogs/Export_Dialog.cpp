#include "dialogs/Export_Dialog.h"

#include "dialogs/DesktopMaster.h"
#include "dialogs/FieldNumbers.h"
#include "gui/GelPanel.h"
#include "gui/Prompter.h"
#include "gui/gel.h"
#include "model/Console.h"
#include "model/GUIMaster.h"
#include "model/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace spotrix {

namespace {

const QString PixelUnit = QStringLiteral("Pixel ");
// Serves both as the entry in the unit box and as the text compared with it, so the two cannot
// drift apart.
const QString MmUnit = QStringLiteral("mm");

void error(QWidget* parent, const QString& text)
{
    prompter().message(parent, text, QStringLiteral("Error"), Prompter::Kind::Error);
}

/// Millimetres at dpi to whole pixels, rounded half up.
int mmToPixels(int dpi, int mm)
{
    // Multiplied in 64 bits, since dpi times mm can exceed an int. Example: 300 dpi and 100 mm
    // give 30000 / 25.4 = 1181.1, so 1181 pixels.
    const double product = static_cast<double>(static_cast<qint64>(dpi) * mm);
    return numtext::toInt(std::floor(product / 25.4 + 0.5));
}

/// Gives the panel back its spot size and tick font size and the gel its size, however the
/// export ends.
class PanelRestore {
public:
    explicit PanelRestore(GelPanel* panel)
        : panel_(panel), gelSize_(panel->getGel()->size()), spot_(panel->getSpotSize()),
          tick_(panel->getTickFontSize())
    {
    }
    ~PanelRestore()
    {
        panel_->setSpotSize(spot_);
        panel_->setTickFontSize(tick_);
        panel_->getGel()->resize(gelSize_);
        panel_->refresh();
    }
    PanelRestore(const PanelRestore&) = delete;
    PanelRestore& operator=(const PanelRestore&) = delete;

    [[nodiscard]] int spot() const { return spot_; }
    [[nodiscard]] int tick() const { return tick_; }

private:
    GelPanel* panel_;
    QSize gelSize_;
    int spot_;
    int tick_;
};

/// The file written for the path field: the path with the type's ending, unless the name
/// typed there already ends with it.
QString imageFile(const QString& path, int type)
{
    const QStringList endings = type == Export_Dialog::JPG
                                    ? QStringList{QStringLiteral(".jpg"), QStringLiteral(".jpeg")}
                                    : QStringList{QStringLiteral(".png")};
    for (const QString& ending : endings)
        if (path.endsWith(ending, Qt::CaseInsensitive) && path.size() > ending.size())
            return path;
    return path + endings.first();
}

} // namespace

// The panel must not be null: its gel is fetched in the initialiser list and gives the size first
// proposed, in pixels.
Export_Dialog::Export_Dialog(QWidget* owner, const QString& title, bool modal, GelPanel* gel_panel,
                             GUIMaster* master)
    : QDialog(owner), master_(master), gel_panel_(gel_panel), gel_(gel_panel->getGel())
{
    setWindowTitle(title);
    setModal(modal);
    jbInit();
    gel_x_->setText(QString::number(gel_->width()));
    gel_y_->setText(QString::number(gel_->height()));
    adjustSize();
}

void Export_Dialog::open(DesktopMaster& master, GelPanel* gel_panel)
{
    auto* dialog =
        new Export_Dialog(master.getFrame(), QStringLiteral("Export"), true, gel_panel, &master);
    // Accepting or rejecting then also deletes the dialog, so it must not be used once it has
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Set before addDialog(), because a modal dialog runs inside that call until it is closed. The
    // master is captured by reference and must outlive the dialog.
    dialog->setUnregister([&master](QWidget* w) { master.removeDialog(w); });
    master.addDialog(dialog);
}

void Export_Dialog::jbInit()
{
    auto* outer = new QVBoxLayout(this);

    outer->addWidget(new QLabel(QStringLiteral("Image size:"), this));
    auto* sizeBox = new QGroupBox(this);
    auto* sizeGrid = new QGridLayout(sizeBox);
    gel_x_ = new QLineEdit(sizeBox);
    gel_y_ = new QLineEdit(sizeBox);
    unit_ = new QComboBox(sizeBox);
    unit_->addItems({PixelUnit, MmUnit});
    resolution_ = new QLineEdit(sizeBox);
    // Matches the unit box, which starts on pixels, where no resolution is needed.
    resolution_->setEnabled(false);
    resolution_->setReadOnly(true);
    sizeGrid->addWidget(new QLabel(QStringLiteral("Dimension:"), sizeBox), 0, 0);
    sizeGrid->addWidget(gel_x_, 0, 1);
    sizeGrid->addWidget(new QLabel(QStringLiteral("X"), sizeBox), 0, 2);
    sizeGrid->addWidget(gel_y_, 0, 3);
    sizeGrid->addWidget(unit_, 0, 4);
    sizeGrid->addWidget(new QLabel(QStringLiteral("Resolution:"), sizeBox), 1, 0);
    sizeGrid->addWidget(resolution_, 1, 1);
    sizeGrid->addWidget(new QLabel(QStringLiteral("dpi"), sizeBox), 1, 2);
    outer->addWidget(sizeBox);

    outer->addWidget(new QLabel(QStringLiteral("Output File:"), this));
    auto* fileBox = new QGroupBox(this);
    auto* fileGrid = new QGridLayout(fileBox);
    path_ = new QLineEdit(fileBox);
    path_->setMinimumWidth(260);
    FileChooser_Button_ = new QPushButton(QStringLiteral("Choose"), fileBox);
    image_type_ = new QComboBox(fileBox);
    image_type_->addItems({QStringLiteral("Png"), QStringLiteral("Jpg")});
    fileGrid->addWidget(new QLabel(QStringLiteral("File:"), fileBox), 0, 0);
    fileGrid->addWidget(path_, 0, 1);
    fileGrid->addWidget(FileChooser_Button_, 0, 2);
    fileGrid->addWidget(new QLabel(QStringLiteral("Image type:"), fileBox), 1, 0);
    fileGrid->addWidget(image_type_, 1, 1, Qt::AlignLeft);
    outer->addWidget(fileBox);

    draw_axis_ = new QCheckBox(QStringLiteral("Draw axis"), this);
    draw_axis_->setChecked(true);
    outer->addWidget(draw_axis_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Export_Button_ = new QPushButton(QStringLiteral("Export"), this);
    Cancel_Button_ = new QPushButton(QStringLiteral("Cancel"), this);
    Export_Button_->setDefault(true);
    buttons->addWidget(Export_Button_);
    buttons->addWidget(Cancel_Button_);
    outer->addLayout(buttons);

    connect(unit_, &QComboBox::currentIndexChanged, this, [this] { unit_actionPerformed(); });
    connect(image_type_, &QComboBox::currentIndexChanged, this,
            [this] { image_type_actionPerformed(); });
    connect(FileChooser_Button_, &QPushButton::clicked, this,
            [this] { FileChooser_Button_actionPerformed(); });
    connect(Export_Button_, &QPushButton::clicked, this,
            [this] { Export_Button_actionPerformed(); });
    connect(Cancel_Button_, &QPushButton::clicked, this,
            [this] { Cancel_Button_actionPerformed(); });
}

void Export_Dialog::unit_actionPerformed()
{
    const bool mm = unit_->currentText() == MmUnit;
    // Just the resolution field follows the unit; the numbers in the size fields are left as
    // typed, not converted.
    resolution_->setEnabled(mm);
    resolution_->setReadOnly(!mm);
}

void Export_Dialog::image_type_actionPerformed()
{
    if (image_type_->currentText() == QStringLiteral("Jpg")) {
        // Type and extension change together, so the name of the file agrees with the format
        // written into it.
        imagetype_ = JPG;
        extension_ = QStringLiteral(".jpg");
    } else {
        imagetype_ = PNG;
        extension_ = QStringLiteral(".png");
    }
}

void Export_Dialog::FileChooser_Button_actionPerformed()
{
    const QString file = prompter().chooseSaveFile(this, QStringLiteral("Save"),
                                                   master_ ? master_->getRcOut() : QString(), {});
    if (file.isEmpty())
        return;
    if (master_)
        master_->setRcOut(file);
    const QString name = QFileInfo(file).fileName();
    // The extension is cut because exporting appends the one for the chosen type:
    // "/data/gel.v2.png" becomes "/data/gel.v2". Testing the bare file name keeps a dot in a
    // folder from being taken for one, so "/data.d/gel" stays whole.
    path_->setText(name.contains(u'.') ? file.left(file.lastIndexOf(u'.')) : file);
}

void Export_Dialog::Export_Button_actionPerformed()
{
    if (unit_->currentText() != MmUnit) {
        if (gel_x_->text().isEmpty() || gel_y_->text().isEmpty()) {
            error(this, QStringLiteral("Wrong image dimension"));
            return;
        }
        const auto x = parseFieldInt(gel_x_->text());
        const auto y = parseFieldInt(gel_y_->text());
        if (!x || !y) {
            error(this, QStringLiteral("Wrong number format"));
            return;
        }
        resX_ = *x;
        resY_ = *y;
    } else {
        if (gel_x_->text().isEmpty() || gel_y_->text().isEmpty() || resolution_->text().isEmpty()) {
            error(this, QStringLiteral("You must enter the image size and resolution"));
            return;
        }
        const auto d = parseFieldInt(resolution_->text());
        const auto w = parseFieldInt(gel_x_->text());
        const auto h = parseFieldInt(gel_y_->text());
        if (!d || !w || !h) {
            error(this, QStringLiteral("Wrong number format"));
            return;
        }
        resX_ = mmToPixels(*d, *w);
        resY_ = mmToPixels(*d, *h);
        dpi_ = *d;
    }

    // without a chosen file the image would go to a hidden ".png" in the working directory
    if (path_->text().trimmed().isEmpty()) {
        error(this, QStringLiteral("You must choose an output file"));
        return;
    }
    const QString file = imageFile(path_->text(), imagetype_);
    if (QFileInfo::exists(file) &&
        prompter().ask(this, QStringLiteral("Overwrite existing file ?"), QStringLiteral("Warning"),
                       Prompter::Kind::Warning) != QMessageBox::Yes)
        return;

    if (!writeImage(file))
        return;

    if (unregister_)
        unregister_(this);
    accept();
}

bool Export_Dialog::writeImage(const QString& file)
{
    auto fail = [this](const QString& why) {
        consoleLine(why);
        error(this, QStringLiteral("Error saving Image !"));
        return false;
    };
    if (resX_ <= 0 || resY_ <= 0 || static_cast<qint64>(resX_) * resY_ > MaxImagePixels)
        return fail(QStringLiteral("Image size %1 x %2 is out of range").arg(resX_).arg(resY_));
    QImage image(resX_, resY_, QImage::Format_RGB32);
    if (image.isNull())
        return fail(QStringLiteral("Cannot create an image of %1 x %2").arg(resX_).arg(resY_));
    image.fill(Qt::white);

    {
        PanelRestore restore(gel_panel_);
        int tick = restore.tick();
        int spot = restore.spot();
        if (dpi_ > 96) {
            const float factor = static_cast<float>(dpi_) / 96.0f;
            tick = numtext::round(factor * static_cast<float>(tick));
            spot = numtext::toInt(std::floor(factor * static_cast<float>(spot) + 0.5f));
        }
        gel_panel_->setTickFontSize(tick);
        gel_panel_->setSpotSize(spot);

        QPainter g(&image);
        if (draw_axis_->isChecked()) {
            gel_panel_->paintGel(g, QSize(resX_, resY_));
        } else {
            // the gel alone, filling the image
            gel_->resize(resX_, resY_);
            gel_->refresh();
            gel_->renderGel(g);
        }
        g.end();
    }

    QImageWriter writer(file,
                        imagetype_ == JPG ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
    if (!writer.write(image))
        return fail(QStringLiteral("Writing %1: %2").arg(file, writer.errorString()));
    return true;
}

void Export_Dialog::Cancel_Button_actionPerformed()
{
    reject();
}

} // namespace spotrix
