#include "dialogs/CodonUsagePanel.h"

#include "dialogs/ProteinSettingsMaster.h"
#include "gui/ColorBar.h"
#include "model/CombiList.h"
#include "model/Console.h"
#include "model/NumberText.h"
#include "model/ProteinGroup.h"
#include "model/ProteinGroupElement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace spotrix {

namespace {

ColorMap caiMap(const QString& colors)
{
    ColorMap m(colors, 1000);
    // The range is fixed rather than taken from the data, so a colour stands for the same CAI
    // whichever proteins are loaded.
    m.setRange(0.0f, 1.0f);
    return m;
}

QLineEdit* narrowField(const QString& text, int columns)
{
    auto* f = new QLineEdit(text);
    // Room for the given number of "m" characters plus 12 pixels: with an "m" 10 pixels wide, 4
    // columns give 52. The field has no parent yet; the layout it is added to supplies one.
    f->setMaximumWidth(f->fontMetrics().horizontalAdvance(u'm') * columns + 12);
    return f;
}

} // namespace

CodonUsagePanel::CodonUsagePanel(ProteinSettingsMaster* m)
    : master(m), map(caiMap(QStringLiteral("byr")))
{
    if (master) {
        vismethod_backup = master->getSpotSizeVisualisationMethod();
        basesize_backup = master->getSpotSizeVisualisationBaseSize();
    }

    // ---- threshold
    sl_cai = new QSlider(Qt::Horizontal);
    sl_cai->setRange(0, 100);
    sl_cai->setValue(50);
    sl_cai->setTickPosition(QSlider::TicksBelow);
    sl_cai->setTickInterval(20);
    auto* ticks = new QHBoxLayout;
    QFont dialogFont(QStringLiteral("Dialog"));
    dialogFont.setStyleHint(QFont::SansSerif);
    dialogFont.setPixelSize(12);
    const QStringList tickTexts{"0.0", "0.2", "0.4", "0.6", "0.8", "1"};
    for (int i = 0; i < tickTexts.size(); ++i) {
        auto* l = new QLabel(tickTexts.at(i));
        l->setFont(dialogFont);
        ticks->addWidget(l);
        if (i + 1 < tickTexts.size())
            ticks->addStretch();
    }
    tf_cai = narrowField(QStringLiteral("0.5"), 4);
    tf_cai->installEventFilter(this);
    rb_above = new QRadioButton(QStringLiteral("above CAI 0.50"));
    rb_below = new QRadioButton(QStringLiteral("below CAI 0.50"));
    rb_above->setChecked(true);
    l_count = new QLabel(QStringLiteral("0 proteins with CAI above"));
    QFont countFont(QStringLiteral("Tahoma"));
    countFont.setBold(true);
    countFont.setPixelSize(11);
    l_count->setFont(countFont);
    cb_hide = new QCheckBox(QStringLiteral("Hide selected proteins "));
    b_newgroup = new QPushButton(QStringLiteral("New Group"));
    b_newgroup->setToolTip(
        QStringLiteral("Create new group containing proteins with a CAI higher than selected"));

    auto* caiBox = new QGroupBox(QStringLiteral("CAI (Codon Adaptation Index) value"));
    auto* cg = new QGridLayout(caiBox);
    cg->addWidget(sl_cai, 0, 0, 1, 3);
    cg->addLayout(ticks, 1, 0, 1, 3);
    cg->addWidget(new QLabel(QStringLiteral("CAI:")), 0, 3);
    cg->addWidget(tf_cai, 0, 4);
    cg->addWidget(new QLabel(QStringLiteral("Select proteins")), 2, 0);
    cg->addWidget(rb_above, 2, 1);
    cg->addWidget(rb_below, 2, 2);
    cg->addWidget(l_count, 3, 0, 1, 5);
    cg->addWidget(cb_hide, 4, 0, 1, 2);
    cg->addWidget(b_newgroup, 4, 2);

    // ---- visualisation
    cb_spotsize = new QCheckBox(QStringLiteral("Spot size"));
    cb_spotsize->setToolTip(QStringLiteral("Visualise CAI values as spot size"));
    cb_spotsize->setChecked(true);
    cb_method = new QComboBox;
    cb_method->addItems({"Linear", "Square", "Exponential"});
    sl_basesize = new QSlider(Qt::Horizontal);
    sl_basesize->setRange(0, 20);
    // The tab starts from the sizes the gel draws: every Apply of the settings dialog applies
    // this tab too, and must not resize the spots of a user who never touched it.
    cb_method->setCurrentIndex(std::clamp(int(vismethod_backup), 0, cb_method->count() - 1));
    sl_basesize->setValue(basesize_backup);
    sl_basesize->setTickPosition(QSlider::TicksBelow);
    sl_basesize->setTickInterval(5);
    sl_basesize->setSingleStep(1);
    cb_colorrange = new QCheckBox(QStringLiteral("Set color range"));
    l_colorstring = new QLabel(QStringLiteral("Color string:"));
    tf_color_string = narrowField(QStringLiteral("byr"), 4);
    l_colorstring->setEnabled(false);
    tf_color_string->setEnabled(false);
    colorBar = new ColorBar(map);
    colorBar->setPreferredSize(QSize(60, 120));

    auto* visBox = new QGroupBox(QStringLiteral("CAI Visualisation"));
    auto* vg = new QGridLayout(visBox);
    vg->addWidget(cb_spotsize, 0, 0);
    vg->addWidget(cb_method, 0, 1);
    vg->addWidget(new QLabel(QStringLiteral("Adjust spot size:")), 1, 0);
    vg->addWidget(sl_basesize, 1, 1, 1, 2);
    vg->addWidget(cb_colorrange, 2, 0);
    vg->addWidget(l_colorstring, 3, 0);
    vg->addWidget(tf_color_string, 3, 1);
    vg->addWidget(colorBar, 0, 3, 4, 1);

    auto* top = new QVBoxLayout(this);
    top->addWidget(caiBox);
    top->addWidget(visBox);
    top->addStretch();

    connect(sl_cai, &QSlider::valueChanged, this, &CodonUsagePanel::sl_cai_stateChanged);
    connect(sl_cai, &QSlider::sliderReleased, this, &CodonUsagePanel::sl_cai_stateChanged);
    connect(tf_cai, &QLineEdit::returnPressed, this, &CodonUsagePanel::tf_cai_actionPerformed);
    connect(tf_cai, &QLineEdit::editingFinished, this, [this] {
        if (std::isnan(threshold()))
            rejectThreshold();
    });
    connect(rb_above, &QRadioButton::toggled, this, &CodonUsagePanel::recount);
    connect(b_newgroup, &QPushButton::clicked, this, &CodonUsagePanel::newGroup_actionPerformed);
    connect(sl_basesize, &QSlider::valueChanged, this, &CodonUsagePanel::sl_basesize_stateChanged);
    connect(cb_spotsize, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cb_colorrange->setChecked(false);
        cb_method->setEnabled(on);
        sl_basesize->setEnabled(on);
    });
    connect(cb_colorrange, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cb_spotsize->setChecked(false);
        l_colorstring->setEnabled(on);
        tf_color_string->setEnabled(on);
    });

    sl_cai_stateChanged();
}

bool CodonUsagePanel::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the press before the field does, and the field would then place its cursor
    // and drop the selection. The zero timer selects the text after that, and the event itself is
    // passed on.
    if (watched == tf_cai && event->type() == QEvent::MouseButtonPress)
        QTimer::singleShot(0, tf_cai, &QLineEdit::selectAll);
    return QWidget::eventFilter(watched, event);
}

float CodonUsagePanel::threshold() const
{
    bool ok = false;
    // Reads a decimal point whatever the system language, so "0.5" is accepted and "0,5" gives
    // NaN.
    const float t = tf_cai->text().trimmed().toFloat(&ok);
    return ok ? t : std::numeric_limits<float>::quiet_NaN();
}

void CodonUsagePanel::rejectThreshold()
{
    tf_cai->setText(QStringLiteral("0.5"));
    tf_cai->selectAll();
    QApplication::beep();
}

void CodonUsagePanel::sl_cai_stateChanged()
{
    const QString text = numtext::floatText(float(sl_cai->value()) / 100.0f);
    tf_cai->setText(text);
    rb_above->setText(QStringLiteral("above CAI ") + text);
    rb_below->setText(QStringLiteral("below CAI ") + text);
    // Texts follow each step of a drag, but going through all proteins waits until the slider is
    // let go.
    if (sl_cai->isSliderDown())
        return;
    recount();
}

void CodonUsagePanel::recount()
{
    const float t = threshold();
    const QList<ProteinPtr> all =
        master ? master->getAllProteins().proteins() : QList<ProteinPtr>{};
    int above = 0;
    for (const ProteinPtr& p : all)
        above += p->getSignal() > t ? 1 : 0;
    if (rb_above->isChecked())
        l_count->setText(QString::number(above) + QStringLiteral(" proteins with CAI above ") +
                         tf_cai->text());
    else
        l_count->setText(QString::number(all.size() - above) +
                         QStringLiteral(" proteins with CAI below ") + tf_cai->text());
}

void CodonUsagePanel::tf_cai_actionPerformed()
{
    const float t = threshold();
    if (std::isnan(t)) {
        rejectThreshold();
        return;
    }
    // Rounds to the nearest slider step and limits it to the slider's range: 0.456 becomes 46, 1.5
    // becomes 100.
    const int v = std::clamp(numtext::toInt(std::floor(double(t) * 100.0 + 0.5)), 0, 100);
    // Setting a slider to the value it already has sends no signal, so the slot is called
    // directly. Otherwise 0.456 typed with the slider at 46 would stay in the field instead of
    // snapping to 0.46.
    if (sl_cai->value() == v)
        sl_cai_stateChanged();
    else
        sl_cai->setValue(v);
}

QList<ProteinPtr> CodonUsagePanel::selectedProteins() const
{
    QList<ProteinPtr> out;
    if (!master)
        return out;
    const float t = threshold();
    const bool above = rb_above->isChecked();
    for (const ProteinPtr& p : master->getAllProteins().proteins()) {
        const float cai = p->getSignal();
        // Both comparisons are strict: with a threshold of 0.5 and signals of 0.25, 0.5 and 0.75,
        // "above" takes the last and "below" the first. If the threshold is NaN, both are false
        // and nothing is selected.
        if (above ? cai > t : cai < t)
            out.append(p);
    }
    return out;
}

void CodonUsagePanel::newGroup_actionPerformed()
{
    if (master)
        master->newGroup(this, selectedProteins());
}

void CodonUsagePanel::applySpotSize()
{
    // Uses master unchecked, so the caller must have tested it.
    master->setArrayDataVisualisation(true);
    master->setSpotSizeVisualisationMethod(short(cb_method->currentIndex()),
                                           short(sl_basesize->value()));
    master->gelRepaint();
}

void CodonUsagePanel::sl_basesize_stateChanged()
{
    if (master && cb_spotsize->isChecked())
        applySpotSize();
}

void CodonUsagePanel::Cancel()
{
    // Goes through the slider's signal: if the value changes while spot size is ticked, the gel is
    // repainted with the base size the master had when the panel was built.
    sl_basesize->setValue(basesize_backup);
}

void CodonUsagePanel::OK_Apply()
{
    if (!master)
        return;
    // Both displays are switched off first, so an unticked option ends up off without a branch of
    // its own.
    master->setArrayDataVisualisation(false);
    master->setCAIColorBarEnabled(false);

    ProteinGroup& groups = master->getGroups();
    if (const ProteinGroupElementPtr old = groups.getSystemGroup(CaiGroupName)) {
        // The old group is the record of what was hidden earlier. Its proteins must be shown
        // before it is removed, or those that the new threshold no longer selects would stay
        // hidden.
        for (const ProteinPtr& p : old->proteins())
            p->setVisible(true);
        groups.removeSystemGroup(CaiGroupName);
        master->upadateVisibleProteins();
    }
    if (cb_hide->isChecked()) {
        auto group = std::make_shared<ProteinGroupElement>(CaiGroupName);
        for (const ProteinPtr& p : selectedProteins()) {
            group->add(p); // adding makes it visible: hide afterwards
            p->setVisible(false);
        }
        group->updateSignal();
        group->setVisible(false);
        groups.getSystemGroups().append(group);
        master->upadateVisibleProteins();
    }
    if (cb_spotsize->isChecked()) {
        master->setArrayDataVisualisation(true);
        master->setSpotSizeVisualisationMethod(short(cb_method->currentIndex()),
                                               short(sl_basesize->value()));
    }
    if (cb_colorrange->isChecked()) {
        try {
            // If building the map throws, the assignment does not happen: map, the bar and the
            // master keep their former colours, and the CAI colour bar stays off because it was
            // disabled above.
            map = caiMap(tf_color_string->text());
            colorBar->setColorMap(map);
            master->setColorMap(map);
            master->setCAIColorBarEnabled(true);
        } catch (const std::exception& e) {
            consoleLine(QStringLiteral("Color string \"") + tf_color_string->text() +
                        QStringLiteral("\": ") + QString::fromUtf8(e.what()));
        }
        master->upadateVisibleProteins();
    }
    master->gelRepaint();
}

} // namespace spotrix
