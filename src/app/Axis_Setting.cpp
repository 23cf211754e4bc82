/*
 * Edits the displayed gel range in four text fields and hands it to the gel panel in one call.
 * fill() loads the fields when the dialog is built, takeRange() parses them and is the only path
 * back to the gel, and the OK and Apply handlers differ in when they move the slider and whether
 * they close the dialog. Masses are in kDa in the fields and a thousand times larger in the gel
 * settings, so both directions convert. Without a gel or a master window the matching step is
 * skipped.
 */
#include "app/Axis_Setting.h"

#include "app/ProteinGel.h"
#include "gel/gelSettings.h"
#include "gui/GelPanel.h"
#include "gui/Prompter.h"
#include "model/Console.h"
#include "model/NumberText.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace spotrix {

namespace {

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    f.setPixelSize(14);
    label->setFont(f);
    return label;
}

QLineEdit* field(QWidget* parent)
{
    auto* f = new QLineEdit(parent);
    // about four characters wide
    f->setFixedWidth(f->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    return f;
}

// A decimal number as the user types it: blanks around it are allowed, a comma is not.
std::optional<float> parseNumber(const QString& text)
{
    bool ok = false;
    const float v = QLocale::c().toFloat(text.trimmed(), &ok);
    return ok ? std::optional<float>(v) : std::nullopt;
}

} // namespace

Axis_Setting::Axis_Setting(QWidget* parent, const QString& title, bool modal, GelPanel* gel,
                           ProteinGel* master)
    : QDialog(parent), gel_(gel), master_(master)
{
    setWindowTitle(title);
    setModal(modal);
    auto* outer = new QVBoxLayout(this);
    auto* panel = new QGridLayout;
    outer->addLayout(panel);

    auto* phBlock = new QFrame(this);
    phBlock->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* phLayout = new QVBoxLayout(phBlock);
    phLayout->addWidget(heading(QStringLiteral("pH-range"), phBlock));
    auto* phRow = new QHBoxLayout;
    ph1_ = field(phBlock);
    ph1_->setToolTip(QStringLiteral("enter the first pH-Value here"));
    ph2_ = field(phBlock);
    phRow->addWidget(new QLabel(QStringLiteral("from pH:"), phBlock));
    phRow->addWidget(ph1_);
    phRow->addWidget(new QLabel(QStringLiteral("to pH"), phBlock));
    phRow->addWidget(ph2_);
    phRow->addStretch(1);
    phLayout->addLayout(phRow);
    panel->addWidget(phBlock, 0, 0);

    auto* massBlock = new QFrame(this);
    massBlock->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* massLayout = new QVBoxLayout(massBlock);
    massLayout->addWidget(heading(QStringLiteral("protein mass"), massBlock));
    auto* massRow = new QHBoxLayout;
    // Creation order sets the tab order, so the left field, mass2_, is made before mass1_.
    mass2_ = field(massBlock);
    mass1_ = field(massBlock);
    massRow->addWidget(new QLabel(QStringLiteral("from:"), massBlock));
    massRow->addWidget(mass2_);
    massRow->addWidget(new QLabel(QStringLiteral("kDa"), massBlock));
    massRow->addWidget(new QLabel(QStringLiteral("to"), massBlock));
    massRow->addWidget(mass1_);
    massRow->addWidget(new QLabel(QStringLiteral("kDa"), massBlock));
    massRow->addStretch(1);
    massLayout->addLayout(massRow);
    panel->addWidget(massBlock, 1, 0);

    auto* buttons = new QFrame(this);
    buttons->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* buttonRow = new QGridLayout(buttons);
    OK_Button_ =
        new QPushButton(QIcon(QStringLiteral(":/icons/ok.gif")), QStringLiteral("OK"), buttons);
    Apply_Button_ = new QPushButton(QStringLiteral("Apply"), buttons);
    Cancel_Button_ = new QPushButton(QIcon(QStringLiteral(":/icons/cancel.ico.gif")),
                                     QStringLiteral("Cancel"), buttons);
    buttonRow->addWidget(OK_Button_, 0, 0, Qt::AlignLeft);
    buttonRow->addWidget(Apply_Button_, 0, 1, Qt::AlignHCenter);
    buttonRow->addWidget(Cancel_Button_, 0, 2, Qt::AlignRight);
    for (int c = 0; c < 3; ++c)
        buttonRow->setColumnStretch(c, 1);
    panel->addWidget(buttons, 2, 0);
    // Enter takes the typed range
    OK_Button_->setDefault(true);
    // Buttons in a dialog are auto-default, so one that has the focus would take over Enter;
    // switching that off leaves Enter with OK.
    Apply_Button_->setAutoDefault(false);
    Cancel_Button_->setAutoDefault(false);

    connect(OK_Button_, &QPushButton::clicked, this, [this] { OK_Button_actionPerformed(); });
    connect(Apply_Button_, &QPushButton::clicked, this, [this] { Apply_Button_actionPerformed(); });
    connect(Cancel_Button_, &QPushButton::clicked, this,
            [this] { Cancel_Button_actionPerformed(); });
    adjustSize();
    // Runs last, since it writes into the fields created above.
    fill();
}

void Axis_Setting::fill()
{
    if (!gel_)
        return;
    // After an exception the fields set so far keep their new text and the rest stay as they were.
    try {
        const gelSettings s = gel_->getSettings();
        // The settings hold 1000 per kDa, so 12000 shows as 12. The first mass belongs to the "to"
        // field, the second to "from".
        mass1_->setText(QString::number(numtext::round(s.getMW1() / 1000.0f)));
        mass2_->setText(QString::number(numtext::round(s.getMW2() / 1000.0f)));
        ph1_->setText(ProteinGel::format(s.getPh1(), QStringLiteral("0.00")));
        ph2_->setText(ProteinGel::format(s.getPh2(), QStringLiteral("0.00")));
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("Format Axis: ") + QString::fromUtf8(e.what()));
    }
}

bool Axis_Setting::takeRange()
{
    const std::optional<float> m1 = parseNumber(mass1_->text());
    const std::optional<float> m2 = parseNumber(mass2_->text());
    const std::optional<float> p1 = parseNumber(ph1_->text());
    const std::optional<float> p2 = parseNumber(ph2_->text());
    // All four fields are parsed before anything is passed on, so one bad field leaves the gel
    // range untouched.
    if (!m1 || !m2 || !p1 || !p2) {
        consoleLine(QStringLiteral("Format Axis: not a number in ") + mass1_->text() +
                    QStringLiteral(" / ") + mass2_->text() + QStringLiteral(" / ") + ph1_->text() +
                    QStringLiteral(" / ") + ph2_->text());
        // the first field in reading order that holds no number, named as the dialog labels it
        const std::pair<QLineEdit*, const char*> fields[] = {
            {ph1_, "from pH"}, {ph2_, "to pH"}, {mass2_, "from (kDa)"}, {mass1_, "to (kDa)"}};
        // At least one field failed above, so the loop shows exactly one message. The focus moves
        // after the message closes, which leaves the bad text selected and ready to be overtyped.
        for (const auto& [f, name] : fields) {
            if (parseNumber(f->text()))
                continue;
            prompter().message(
                this,
                QStringLiteral("Please enter a number for \"%1\": \"%2\" is not one.")
                    .arg(QString::fromLatin1(name), f->text()),
                QStringLiteral("Format Axis"), Prompter::Kind::Warning);
            f->setFocus();
            f->selectAll();
            break;
        }
        return false;
    }
    const float a = *m2 * 1000.0f;
    const float b = *m1 * 1000.0f;
    // Puts the masses in order: from 10 to 100 gives a = 10000 and b = 100000, thus top 100000 and
    // bottom 10000, and typing them the other way round gives the same. The pH values are not
    // ordered.
    const float top = b > a ? b : a;
    const float bottom = a < b ? a : b;
    if (gel_) {
        gel_->setPhMW(*p1, *p2, top, bottom);
        gel_->refresh();
    }
    // Also true when there is no gel, so OK can still close the dialog.
    return true;
}

void Axis_Setting::OK_Button_actionPerformed()
{
    // A rejected field keeps the dialog open with the text as typed; the slider moves only once
    // the range has been taken.
    if (!takeRange())
        return;
    if (master_)
        master_->setSlider(100);
    accept();
}

void Axis_Setting::Apply_Button_actionPerformed()
{
    // Unlike OK, Apply moves the slider before the fields are read, and the dialog stays open
    // whatever takeRange() returns.
    if (master_)
        master_->setSlider(100);
    takeRange();
}

void Axis_Setting::Cancel_Button_actionPerformed()
{
    // Closes without touching the gel; a range already passed on by Apply stays in force.
    reject();
}

} // namespace spotrix
