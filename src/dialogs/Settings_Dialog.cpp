#include "dialogs/Settings_Dialog.h"

#include "dialogs/DesktopMaster.h"
#include "dialogs/FieldNumbers.h"
#include "dialogs/NetworkSettings.h"
#include "gel/GelView.h"
#include "gui/GelPanel.h"
#include "gui/Prompter.h"
#include "gui/gel.h"
#include "model/GUINETMaster.h"
#include "model/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace spotrix {

namespace {

// applySize compares the combo box text with CmUnit, so the items and the comparison must use
// these same constants, trailing space included.
const QString PixelUnit = QStringLiteral("pixel ");
const QString CmUnit = QStringLiteral("cm ");

// Converts whole centimetres to the nearest pixel, with halves rounded up. For 10 cm at 96 dpi the
// product is 960, 960 / 2.54 is about 377.95, and floor(378.45) gives 378. The multiplication is
// done in 64 bits so that a large typed number cannot overflow int.
int cmToPixels(int cm, int dpi)
{
    const double product = static_cast<double>(static_cast<qint64>(cm) * dpi);
    return numtext::toInt(std::floor(product / 2.54 + 0.5));
}

} // namespace

// The gel must not be null, since its values are read right away. A null master is allowed: the
// dialog then has no parent, and the steps that need a master leave it out.
Settings_Dialog::Settings_Dialog(GUINETMaster* master, const QString& title, bool modal,
                                 GelPanel* gel)
    : QDialog(master ? master->getFrame() : nullptr), master_(master), gel_(gel)
{
    setWindowTitle(title);
    setModal(modal);
    jbInit();
    // Width and height are in pixels, which fits the unit box because its first entry, the pixel
    // unit, is selected at the start.
    gel_x_->setText(QString::number(gel_->width()));
    gel_y_->setText(QString::number(gel_->height()));
    jSlider1_->setValue(gel_->getSpotSize());
    spotColor_ = gel_->getSpotColor();
    gelColor_ = gel_->getGel()->getGelColor();
    showSwatch(spot_color_, spotColor_);
    showSwatch(gel_color_, gelColor_);
    antialias_->setChecked(gel_->getAntiAliasStatus());
    // only a move by the user (after the initial value) counts as a change
    connect(jSlider1_, &QSlider::valueChanged, this, [this] { jSlider1_stateChanged(); });
    adjustSize();
}

void Settings_Dialog::open(DesktopMaster& master, GelPanel* gel)
{
    auto* dialog = new Settings_Dialog(&master, QStringLiteral("Gel Settings"), true, gel);
    // The dialog deletes itself when it closes, so the pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    master.addDialog(dialog);
}

void Settings_Dialog::jbInit()
{
    auto* outer = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    outer->addWidget(tabs_);

    auto* settings = new QWidget(tabs_);
    auto* grid = new QGridLayout(settings);
    gel_x_ = new QLineEdit(settings);
    gel_y_ = new QLineEdit(settings);
    unit_ = new QComboBox(settings);
    unit_->addItems({PixelUnit, CmUnit});
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(gel_x_);
    sizeRow->addWidget(new QLabel(QStringLiteral("X"), settings));
    sizeRow->addWidget(gel_y_);
    sizeRow->addWidget(unit_);
    grid->addWidget(new QLabel(QStringLiteral("Gel size:"), settings), 0, 0);
    grid->addLayout(sizeRow, 0, 1);
    jSlider1_ = new QSlider(Qt::Horizontal, settings);
    jSlider1_->setRange(0, 30);
    jSlider1_->setTickInterval(5);
    jSlider1_->setTickPosition(QSlider::TicksBelow);
    jSlider1_->setPageStep(5);
    auto* sliderBox = new QVBoxLayout;
    sliderBox->setSpacing(0);
    sliderBox->addWidget(jSlider1_);
    auto* tickLabels = new QHBoxLayout;
    // A stretch goes before each label but the first, which spreads 0, 5, ... 30 over the full
    // width so that they follow the slider's ticks.
    for (int v = 0; v <= 30; v += 5) {
        if (v > 0)
            tickLabels->addStretch();
        tickLabels->addWidget(new QLabel(QString::number(v), settings));
    }
    sliderBox->addLayout(tickLabels);
    grid->addWidget(new QLabel(QStringLiteral("Spot size:"), settings), 1, 0, Qt::AlignTop);
    grid->addLayout(sliderBox, 1, 1);
    spot_color_ = new QPushButton(settings);
    gel_color_ = new QPushButton(settings);
    for (QPushButton* b : {spot_color_, gel_color_})
        b->setFixedSize(60, 22);
    grid->addWidget(new QLabel(QStringLiteral("Spot Color:"), settings), 2, 0);
    grid->addWidget(spot_color_, 2, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Gel Color:"), settings), 3, 0);
    grid->addWidget(gel_color_, 3, 1, Qt::AlignLeft);
    antialias_ = new QCheckBox(QStringLiteral("Smooth Gel"), settings);
    grid->addWidget(antialias_, 4, 1);
    grid->setRowStretch(5, 1);
    tabs_->addTab(settings, QStringLiteral("Settings"));

    auto* calibration = new QWidget(tabs_);
    auto* cgrid = new QGridLayout(calibration);
    auto* heading = new QLabel(QStringLiteral("Real Gel:"), calibration);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(12);
    heading->setFont(bold);
    cgrid->addWidget(heading, 0, 0, 1, 3);
    rgel_mass1_ = new QLineEdit(calibration);
    rgel_mass2_ = new QLineEdit(calibration);
    rgel_dist1_ = new QLineEdit(calibration);
    rgel_dist2_ = new QLineEdit(calibration);
    rgel_length_ = new QLineEdit(calibration);
    // Keeps label, field and unit of a row together, so a new calibration value needs one more
    // entry here and a place in applyCalibration.
    const struct {
        const char* label;
        QLineEdit* field;
        const char* unit;
    } rows[] = {{"1.MW:", rgel_mass1_, "kDa"},
                {"2.MW:", rgel_mass2_, "kDa"},
                {"1.Distance:", rgel_dist1_, "cm"},
                {"2.Distance:", rgel_dist2_, "cm"},
                {"Gel-Length:", rgel_length_, "cm"}};
    // Row 0 holds the heading. After the five entries row is 6, and the stretch set there pushes
    // the fields to the top.
    int row = 1;
    for (const auto& r : rows) {
        cgrid->addWidget(new QLabel(QString::fromLatin1(r.label), calibration), row, 0);
        cgrid->addWidget(r.field, row, 1);
        cgrid->addWidget(new QLabel(QString::fromLatin1(r.unit), calibration), row, 2);
        ++row;
    }
    cgrid->setRowStretch(row, 1);
    tabs_->addTab(calibration, QStringLiteral("Calibration"));

    networkSettings1_ = new NetworkSettings(master_, tabs_);
    tabs_->addTab(networkSettings1_, QStringLiteral("Proxy Server"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QIcon(QStringLiteral(":/icons/ok.gif")), QStringLiteral("OK"), this);
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    auto* cancel = new QPushButton(QIcon(QStringLiteral(":/icons/cancel.ico.gif")),
                                   QStringLiteral("Cancel"), this);
    // Enter in an input field therefore acts as OK.
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);

    connect(spot_color_, &QPushButton::clicked, this, [this] { spot_color_actionPerformed(); });
    connect(gel_color_, &QPushButton::clicked, this, [this] { gel_color_actionPerformed(); });
    connect(ok, &QPushButton::clicked, this, [this] { OK_Button_actionPerformed(); });
    connect(apply, &QPushButton::clicked, this, [this] { Apply_Button_actionPerformed(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel_Button_actionPerformed(); });
}

void Settings_Dialog::showSwatch(QPushButton* button, const QColor& c)
{
    // name() yields the #rrggbb form, so the swatch shows the colour without its alpha value.
    button->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

// Remembers the gel's spot size before the first move only. If the gel has 10 and the slider goes
// to 12 and then 15, the backup stays 10, which is what Cancel puts back; -1 means the slider has
// not been moved.
void Settings_Dialog::jSlider1_stateChanged()
{
    if (spot_size_backup_ == -1)
        spot_size_backup_ = gel_->getSpotSize();
    gel_->setSpotSize(jSlider1_->value());
    gel_->refresh();
}

// Changes only the stored colour and the swatch; the gel gets the colour in applyLook.
void Settings_Dialog::spot_color_actionPerformed()
{
    // a cancelled chooser keeps the colour
    if (auto c = prompter().chooseColor(this, QStringLiteral("Spot color"), spotColor_)) {
        spotColor_ = *c;
        showSwatch(spot_color_, spotColor_);
    }
}

void Settings_Dialog::gel_color_actionPerformed()
{
    if (auto c = prompter().chooseColor(this, QStringLiteral("Gel color"), gelColor_)) {
        gelColor_ = *c;
        showSwatch(gel_color_, gelColor_);
    }
}

// Hands the chosen colours and smoothing to the gel. With toParent the widget around the panel
// takes the gel colour too, so that the area beyond the gel matches it.
void Settings_Dialog::applyLook(bool toParent)
{
    gel_->setSpotColor(spotColor_);
    gel_->setColor(gelColor_);
    if (toParent) {
        if (QWidget* parent = gel_->parentWidget()) {
            QPalette pal = parent->palette();
            pal.setColor(QPalette::Window, gelColor_);
            parent->setPalette(pal);
            // A plain child widget does not paint its Window palette colour unless auto-fill is
            // on.
            parent->setAutoFillBackground(true);
        }
    }
    gel_->enableAntiAlias(antialias_->isChecked());
}

std::optional<QSize> Settings_Dialog::typedSize() const
{
    const auto x = parseFieldInt(gel_x_->text());
    const auto y = parseFieldInt(gel_y_->text());
    if (!x || !y)
        return std::nullopt;
    if (unit_->currentText() == CmUnit) {
        const QScreen* s = screen();
        const int r = s ? numtext::round(s->logicalDotsPerInch()) : 96;
        return QSize(cmToPixels(*x, r), cmToPixels(*y, r));
    }
    return QSize(*x, *y);
}

bool Settings_Dialog::sizeFits(QSize size)
{
    const auto fits = [](int side) { return side >= 1 && side <= GelView::MaxSidePx; };
    if (fits(size.width()) && fits(size.height()))
        return true;
    const bool width = !fits(size.width());
    const QString typed = (width ? gel_x_ : gel_y_)->text();
    const int pixels = width ? size.width() : size.height();
    const QString given = unit_->currentText() == CmUnit
                              ? QStringLiteral("%1 cm (%2 pixels)").arg(typed).arg(pixels)
                              : QStringLiteral("%1 pixels").arg(pixels);
    prompter().message(this,
                       QStringLiteral("Gel size: the %1 must be 1 to %2 pixels, not %3 !")
                           .arg(width ? QStringLiteral("width") : QStringLiteral("height"))
                           .arg(GelView::MaxSidePx)
                           .arg(given),
                       QStringLiteral("Gel Size"), Prompter::Kind::Error);
    return false;
}

void Settings_Dialog::applySize(QSize size)
{
    // the window's scroll area gives the panel at least this size and scrolls beyond it
    preferred_ = size;
    gel_->setMinimumSize(size);
    gel_->resize(size);
}

// Calibration is optional: five empty fields count as success and leave the gel as it is. Once one
// field has text, all five must parse, and setGel is called only after the last one did, so a bad
// entry never leaves a half-set calibration.
bool Settings_Dialog::applyCalibration()
{
    QLineEdit* const fields[] = {rgel_mass1_, rgel_mass2_, rgel_dist1_, rgel_dist2_, rgel_length_};
    bool allEmpty = true;
    for (QLineEdit* f : fields)
        allEmpty = allEmpty && f->text().isEmpty();
    if (allEmpty)
        return true;
    float v[5];
    for (int i = 0; i < 5; ++i) {
        const auto f = parseFieldFloat(fields[i]->text());
        if (!f)
            return false;
        v[i] = *f;
    }
    // the marker masses are typed in kDa; the calibration works in Da
    gel_->setGel(v[0] * 1000.0f, v[1] * 1000.0f, v[2], v[3], v[4]);
    return true;
}

// An unusable port returns false before the master is touched. A missing proxy is passed on as an
// empty string.
bool Settings_Dialog::applyProxy()
{
    const auto port = networkSettings1_->getProxyPort();
    if (!port)
        return false;
    if (master_)
        master_->setProxy(networkSettings1_->getProxy().value_or(QString()), *port);
    return true;
}

// Reports its own error, unlike the other steps, so callers must not add the number message when
// it returns false.
bool Settings_Dialog::applyService()
{
    const std::optional<QString> address = networkSettings1_->getServiceAddress();
    if (!address) {
        prompter().message(
            this, QStringLiteral("Please enter the web service as an http or https address !"),
            QStringLiteral("Web Service"), Prompter::Kind::Error);
        return false;
    }
    if (master_)
        master_->setServiceAddress(*address);
    return true;
}

void Settings_Dialog::relayout()
{
    // Tells the surrounding layout that the panel's size constraints have changed; the repaints
    // follow after that.
    gel_->updateGeometry();
    gel_->refresh();
    if (master_)
        if (QWidget* frame = master_->getFrame())
            frame->update();
}

void Settings_Dialog::OK_Button_actionPerformed()
{
    // a gel too large for memory is refused before anything changes
    const std::optional<QSize> size = typedSize();
    if (size && !sizeFits(*size))
        return;
    applyLook(false);
    if (size)
        applySize(*size);
    if (!size || !applyCalibration() || !applyProxy()) {
        prompter().message(this, QStringLiteral("Please enter valid numbers !"),
                           QStringLiteral("Number-Format Error"), Prompter::Kind::Error);
        return;
    }
    if (!applyService())
        return;
    relayout();
    closing_ = true;
    accept();
}

void Settings_Dialog::Apply_Button_actionPerformed()
{
    const std::optional<QSize> size = typedSize();
    if (size && !sizeFits(*size))
        return;
    applyLook(true);
    if (!size)
        return;
    applySize(*size);
    if (!applyProxy() || !applyService())
        return;
    relayout();
}

void Settings_Dialog::Cancel_Button_actionPerformed()
{
    if (spot_size_backup_ != -1)
        gel_->setSpotSize(spot_size_backup_);
    gel_->refresh();
    closing_ = true;
    // The base version is named on purpose: a plain reject() would reach the override below, which
    // does nothing once closing_ is set, and the dialog would stay open.
    QDialog::reject();
}

// Sends the close through the Cancel handler so that the spot size is restored here as well.
void Settings_Dialog::reject()
{
    if (!closing_)
        Cancel_Button_actionPerformed();
}

} // namespace spotrix
