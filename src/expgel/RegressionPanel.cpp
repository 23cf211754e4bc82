#include "expgel/RegressionPanel.h"

#include "expgel/RegressionBean.h"
#include "expgel/RegressionCharts.h"
#include "expgel/Statusbar.h"
#include "expgel/regression/RegressionMethods.h"
#include "model/Console.h"
#include "model/GUIMaster.h"
#include "model/NumberText.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

namespace spotrix {

namespace {

// Key of the dynamic widget property that holds a button's command. Code compares these commands,
// never the visible captions, so captions can be reworded freely.
const char* const CommandProperty = "actionCommand";

// A widget on which the property was never set gives an empty string, which matches none of the
// commands.
QString commandOf(const QWidget* w)
{
    return w->property(CommandProperty).toString();
}

// Caption and command change together, because chosenChart reads the command while the user reads
// the caption; setting one alone would make them disagree.
void setCommand(QPushButton* b, const QString& text, const QString& command)
{
    b->setText(text);
    b->setProperty(CommandProperty, command);
}

// The entries must be in place before the selection, which picks the entry with the same text. A
// text that matches no entry leaves the first one selected.
QComboBox* methodCombo(QWidget* parent, const QString& name, const QString& selected)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(RegressionMethods::getMethodsNames());
    combo->setCurrentText(selected);
    return combo;
}

// The entries have to remain plain integers, since settings() converts the chosen text with toInt,
// which gives 0 for anything else. The first entry, 0, starts out selected.
QComboBox* degreeCombo(QWidget* parent, const QString& name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems({"0", "1", "2", "3"});
    return combo;
}

// The combo boxes arrive with another parent and are moved into the group box, which from then on
// owns them.
QGroupBox* dimensionBox(QWidget* parent, const QString& title, QComboBox* method, QComboBox* degree)
{
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("regression method:"), box), 0, 0);
    grid->addWidget(method, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("polynomial degree:"), box), 1, 0);
    grid->addWidget(degree, 1, 1);
    method->setParent(box);
    degree->setParent(box);
    return box;
}

/// A check box and its label with the same or separate tool tips.
QCheckBox* labelledCheck(QGridLayout* grid, int row, const QString& name, const QString& text,
                         const QString& labelTip, const QString& boxTip)
{
    // The grid must already be installed on a widget, since that widget becomes the owner of the
    // box and its label.
    QWidget* owner = grid->parentWidget();
    auto* box = new QCheckBox(owner);
    box->setObjectName(name);
    // No signal is connected to the box; drawCharts reads its state when it builds the chart
    // contents.
    box->setChecked(true);
    box->setToolTip(boxTip);
    auto* label = new QLabel(text, owner);
    label->setToolTip(labelTip);
    label->setBuddy(box);
    grid->addWidget(box, row, 0);
    grid->addWidget(label, row, 1, 1, 3);
    return box;
}

} // namespace

RegressionPanel::RegressionPanel(GUIMaster& master, RegressionBean& bean, Statusbar& statusbar,
                                 QWidget* parent)
    : QWidget(parent), master_(master), bean_(bean), statusbar_(statusbar)
{
    setObjectName(QStringLiteral("RegressionPanel"));
    try {
        buildControls();
    } catch (const std::exception& e) {
        consoleLine(QStringLiteral("RegressionPanel: ") + QString::fromUtf8(e.what()));
    }
    // Matches the 80% button that buildControls preselects. Checking a button from code does not
    // emit clicked, so the handler that normally sets this value has not run; a change of the
    // default has to be made in both places.
    interval_size_ = 0.8;
    // Passing this as the context ends the connections when the panel is destroyed, so the lambdas
    // cannot run on a dead panel.
    connect(&bean_, &RegressionBean::runStarted, this, [this] { runStarted(); });
    connect(&bean_, &RegressionBean::runProgress, this,
            [this](const QString& text) { runProgress(text); });
    connect(&bean_, &RegressionBean::runFinished, this, [this](bool ok) { runEnded(ok); });
}

RegressionPanel::~RegressionPanel() = default;

void RegressionPanel::buildControls()
{
    resize(800, 600);
    auto* grid = new QGridLayout(this);
    auto* controls = new QWidget(this);
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);

    piCombo_ = methodCombo(controls, QStringLiteral("piCombo"), QStringLiteral("linear"));
    piPolCombo_ = degreeCombo(controls, QStringLiteral("piPolCombo"));
    mwCombo_ = methodCombo(controls, QStringLiteral("mwCombo"), QStringLiteral("logarithmic"));
    mwPolCombo_ = degreeCombo(controls, QStringLiteral("mwPolCombo"));
    column->addWidget(
        dimensionBox(controls, QStringLiteral("pI dimension"), piCombo_, piPolCombo_));
    column->addWidget(
        dimensionBox(controls, QStringLiteral("MW dimension"), mwCombo_, mwPolCombo_));

    auto* further = new QGroupBox(QStringLiteral("further controls"), controls);
    auto* fgrid = new QGridLayout(further);
    fgrid->addWidget(new QLabel(QStringLiteral("interval size:"), further), 0, 0, 1, 6);
    intervalGroup_ = new QButtonGroup(this);
    // The command strings are keys that intervalSize_actionPerformed compares letter by letter,
    // and they also form the object names. Their spelling must stay the same in both places.
    const struct {
        const char* label;
        const char* command;
    } levels[] = {{"80%", "eighty"}, {"90%", "ninty"}, {"95%", "nintyfive"}};
    int col = 0;
    for (const auto& level : levels) {
        const QString tip =
            QStringLiteral("set the propability for confidence and prediction intervalls "
                           "to %1")
                .arg(QString::fromLatin1(level.label));
        auto* radio = new QRadioButton(further);
        radio->setObjectName(QStringLiteral("interval_") + QString::fromLatin1(level.command));
        radio->setProperty(CommandProperty, QString::fromLatin1(level.command));
        radio->setToolTip(tip);
        auto* label = new QLabel(QString::fromLatin1(level.label), further);
        label->setToolTip(tip);
        label->setBuddy(radio);
        // Each level takes two columns, so the buttons land in columns 0, 2 and 4 and their labels
        // in 1, 3 and 5. The heading above spans six columns for that reason; a fourth level would
        // need eight.
        fgrid->addWidget(radio, 1, col++);
        fgrid->addWidget(label, 1, col++);
        intervalGroup_->addButton(radio);
        // The button pointer is captured by value, because the loop variable is gone by the time
        // of a click.
        connect(radio, &QRadioButton::clicked, this,
                [this, radio] { intervalSize_actionPerformed(commandOf(radio)); });
    }
    intervalGroup_->buttons().first()->setChecked(true);
    const QString confidenceTip = QStringLiteral(
        "shows an upper and lower bound, so that the regression line (mean response) will lay "
        "inside this intervall with a given propability");
    const QString namesTip = QStringLiteral("if checked protein names are shown");
    showPrediction_ = labelledCheck(
        fgrid, 2, QStringLiteral("showPrediction"), QStringLiteral("show predictioninterval"),
        QStringLiteral("shows an upper and lower bound, so that will lay inside this intervall "
                       "with the given propability"),
        QStringLiteral("shows an upper and lower bound, so that further predictions will lay "
                       "inside this intervall with the given propability"));
    showConfidence_ =
        labelledCheck(fgrid, 3, QStringLiteral("showConfidence"),
                      QStringLiteral("show confidenceinterval"), confidenceTip, confidenceTip);
    showNames_ = labelledCheck(fgrid, 4, QStringLiteral("showNames"),
                               QStringLiteral("show proteinnames"), namesTip, namesTip);
    column->addWidget(further);

    regressButton_ = new QPushButton(QStringLiteral("regress"), controls);
    regressButton_->setObjectName(QStringLiteral("regressButton"));
    column->addWidget(regressButton_);
    dimensionButton_ = new QPushButton(controls);
    dimensionButton_->setObjectName(QStringLiteral("dimensionButton"));
    // The command names what the next click will show, not what is visible now: "mw" here means
    // that the pI side is on display. The mode button below works the same way, so the initial
    // choice is the pI regression chart.
    setCommand(dimensionButton_, QStringLiteral("show Mw"), QStringLiteral("mw"));
    modeButton_ = new QPushButton(controls);
    modeButton_->setObjectName(QStringLiteral("modeButton"));
    setCommand(modeButton_, QStringLiteral("show correlation"), QStringLiteral("correlation"));
    column->addWidget(dimensionButton_);
    column->addWidget(modeButton_);
    column->addStretch(1);
    connect(regressButton_, &QPushButton::clicked, this,
            [this] { regressButton_actionPerformed(false); });
    connect(dimensionButton_, &QPushButton::clicked, this,
            [this] { changeDiagramButton_actionPerformed(); });
    connect(modeButton_, &QPushButton::clicked, this,
            [this] { changeModeButton_actionPerformed(); });

    chartCell_ = new QStackedWidget(this);
    chartCell_->setObjectName(QStringLiteral("chartCell"));
    noChartLabel_ = new QLabel(QStringLiteral("no regression finished"), chartCell_);
    noChartLabel_->setAlignment(Qt::AlignCenter);
    // Added first, so it is the current page until showChart selects a chart after the first
    // successful run.
    chartCell_->addWidget(noChartLabel_);
    // The order must follow the Chart enumeration, because views_ is indexed with the enumerator's
    // integer value. A mismatch would draw a chart into a view with another chart's name.
    const char* names[] = {"piRegressionChart", "mwRegressionChart", "piCorrelationChart",
                           "mwCorrelationChart"};
    for (int i = 0; i < 4; ++i) {
        // The view takes ownership of its chart. Chart and view live as long as the panel; later
        // runs only replace the chart's contents.
        auto* view = new QChartView(new QChart, chartCell_);
        view->setObjectName(QString::fromLatin1(names[i]));
        view->setRenderHint(QPainter::Antialiasing);
        views_[i] = view;
        chartCell_->addWidget(view);
    }

    grid->addWidget(controls, 0, 0, Qt::AlignTop);
    grid->addWidget(chartCell_, 0, 1);
    // Extra width goes to the chart column, while the controls keep their natural width.
    grid->setColumnStretch(1, 1);
}

QString RegressionPanel::format(double value, const QString& pattern)
{
    return numtext::format(value, pattern);
}

// Takes a snapshot by value, so later changes to the controls do not alter settings already handed
// over. The degree is passed along whatever the method is, and the interval size comes from
// interval_size_ rather than from the radio buttons.
RegressionSettings RegressionPanel::settings() const
{
    RegressionSettings s;
    s.piMethod = piCombo_->currentText();
    s.piPolyDegree = piPolCombo_->currentText().toInt();
    s.mwMethod = mwCombo_->currentText();
    s.mwPolyDegree = mwPolCombo_->currentText().toInt();
    s.intervallSize = interval_size_;
    return s;
}

// Only asks for the run; the results come back through the bean's signals and are handled in
// runEnded. A call on behalf of the gel panel skips the repaint of this widget.
void RegressionPanel::regressButton_actionPerformed(bool fromGelPanel)
{
    bean_.requestRun(settings());
    if (!fromGelPanel)
        update();
}

// Stores the level for the next call of settings(); bands already drawn keep the level they were
// computed with. An unknown command leaves the value as it was.
void RegressionPanel::intervalSize_actionPerformed(const QString& command)
{
    if (command == QLatin1String("eighty"))
        interval_size_ = 0.8;
    else if (command == QLatin1String("ninty"))
        interval_size_ = 0.9;
    else if (command == QLatin1String("nintyfive"))
        interval_size_ = 0.95;
}

// Covers the three push buttons only. Combo boxes, interval buttons and check boxes stay usable
// during a run, and the check boxes count as they stand when the charts are drawn.
void RegressionPanel::setButtonsEnabled(bool enabled)
{
    regressButton_->setEnabled(enabled);
    dimensionButton_->setEnabled(enabled);
    modeButton_->setEnabled(enabled);
}

void RegressionPanel::runStarted()
{
    statusbar_.clear();
    setButtonsEnabled(false);
    // the status bar owns the bar once it shows it; make a new one if the bar has gone
    if (!progress_) {
        progress_ = new QProgressBar(this);
        progress_->setObjectName(QStringLiteral("regressionProgress"));
        // Equal bounds of 0 make Qt show a busy indicator instead of a percentage, as the length
        // of a run is not known.
        progress_->setRange(0, 0);
        progress_->setTextVisible(true);
    }
    progress_->setFormat(QStringLiteral("preparing regression..."));
    statusbar_.setCentre(progress_);
}

void RegressionPanel::runProgress(const QString& text)
{
    // The bar may already have been deleted along with its place in the status bar; the text is
    // then dropped.
    if (progress_)
        progress_->setFormat(text);
}

void RegressionPanel::runEnded(bool succeeded)
{
    // after a run that could not fit, the correlations are not-a-number and no chart is shown:
    // nothing may suggest a fit to landmarks that have changed
    statusbar_.setCorrelations(format(bean_.getPiCorrelation(), QStringLiteral("0.0000")) +
                               QStringLiteral(" / ") +
                               format(bean_.getMwCorrelation(), QStringLiteral("0.0000")));
    if (succeeded) {
        spot_names_ = bean_.getLandmarkNames();
        label_generator_.setLabels(spot_names_);
        drawCharts();
        showChart(chosenChart());
    } else {
        spot_names_.clear();
        label_generator_.setLabels(spot_names_);
        chartCell_->setCurrentWidget(noChartLabel_);
    }
    setButtonsEnabled(true);
    statusbar_.clear();
    statusbar_.correlationMode();
    statusbar_.update();
    // the overlay on the gel follows the new curves
    master_.gelRepaint();
    emit runFinished();
}

// Fills all four charts from the bean's current state, including the three that are hidden, so the
// toggle buttons only have to switch pages. Three local functions divide the work: content sets
// the common parts, while regression and correlation add their own lines.
void RegressionPanel::drawCharts()
{
    const RegressionData& d = bean_.data();
    const bool names = showNames_->isChecked();
    // what the four charts share: titles, point series and their labels
    const auto content = [this, names](const char* title, const char* xTitle, const char* yTitle,
                                       const char* pointsName, const std::vector<double>& px,
                                       const std::vector<double>& py) {
        ChartContent c;
        c.title = QString::fromLatin1(title);
        c.xTitle = QString::fromLatin1(xTitle);
        c.yTitle = QString::fromLatin1(yTitle);
        c.pointsName = QString::fromLatin1(pointsName);
        c.px = px;
        c.py = py;
        c.labels = label_generator_;
        c.showLabels = names;
        return c;
    };
    const auto regression = [this, &content](const RegressionAxis& a, const char* title,
                                             const char* xTitle, const char* yTitle,
                                             const char* pointsName) {
        ChartContent c = content(title, xTitle, yTitle, pointsName, a.values, a.distances);
        c.lines.push_back({QStringLiteral("regression curve"), a.lineX, a.lineY});
        if (showConfidence_->isChecked()) {
            // The upper bound gets an empty name and the lower one carries the name for the pair.
            c.lines.push_back({QString(), a.lineX, a.confUp});
            c.lines.push_back({QStringLiteral("confidence"), a.lineX, a.confLo});
        }
        if (showPrediction_->isChecked()) {
            c.lines.push_back({QString(), a.lineX, a.predUp});
            c.lines.push_back({QStringLiteral("prediction"), a.lineX, a.predLo});
        }
        return c;
    };
    const auto correlation = [&content](const RegressionAxis& a, const char* title,
                                        const char* xTitle, const char* yTitle,
                                        const char* pointsName) {
        // Measured positions run along x and fitted ones along y, so a landmark the curve hits
        // exactly lies on the line y = x added below. A spot measured at 120 and fitted at 126
        // lies 6 pixels above it.
        ChartContent c = content(title, xTitle, yTitle, pointsName, a.distances, a.regDistances);
        c.includeZero = true;
        c.lines.push_back({QStringLiteral("correlation = 1"), a.corrLineX, a.corrLineY});
        return c;
    };
    const auto draw = [this](Chart which, const ChartContent& c) {
        drawRegressionChart(*views_[int(which)]->chart(), c);
    };
    const auto stage = [this](const char* text) {
        if (progress_)
            progress_->setFormat(QString::fromLatin1(text));
    };
    stage("drawing pI regression diagram...");
    draw(Chart::PiRegression,
         regression(d.pi, "pI regression", "pI values", "x coordinates", "pi vs. x"));
    stage("drawing Mw regression diagram...");
    draw(Chart::MwRegression,
         regression(d.mw, "MW regression", "Mw values", "y coordinates", "mw vs. y"));
    stage("drawing pI correlation diagram...");
    draw(Chart::PiCorrelation, correlation(d.pi, "pI correlation", "x coordinates",
                                           "x coordinates after regression", "x vs. x regression"));
    stage("drawing MW correlation diagram...");
    draw(Chart::MwCorrelation, correlation(d.mw, "MW correlation", "y coordinates",
                                           "y coordinates after regression", "y vs. y regression"));
}

// Reads the commands in reverse, since they name the next view. "mw" with "correlation" gives the
// pI regression chart; after one click on the dimension button the pair is "pi" with
// "correlation", which gives the MW regression chart.
RegressionPanel::Chart RegressionPanel::chosenChart() const
{
    const bool pi = commandOf(dimensionButton_) == QLatin1String("mw");
    const bool regression = commandOf(modeButton_) == QLatin1String("correlation");
    if (pi)
        return regression ? Chart::PiRegression : Chart::PiCorrelation;
    return regression ? Chart::MwRegression : Chart::MwCorrelation;
}

// Gives null while the placeholder label is the current page, because the cast fails for anything
// but a chart view. Callers have to check for that.
QChartView* RegressionPanel::shownChart() const
{
    return qobject_cast<QChartView*>(chartCell_->currentWidget());
}

QChartView* RegressionPanel::chartView(Chart c) const
{
    return views_[int(c)];
}

// Switches the page without touching the toggle buttons, so a chart other than chosenChart() would
// leave their captions out of step with the display.
void RegressionPanel::showChart(Chart c)
{
    chartCell_->setCurrentWidget(views_[int(c)]);
    chartCell_->update();
}

void RegressionPanel::changeDiagramButton_actionPerformed()
{
    // Without both curves the click is ignored and the command stays as it is, so the button does
    // not run ahead of the display.
    if (!bean_.piRegression() || !bean_.mwRegression())
        return;
    if (commandOf(dimensionButton_) == QLatin1String("mw"))
        setCommand(dimensionButton_, QStringLiteral("show pI"), QStringLiteral("pi"));
    else
        setCommand(dimensionButton_, QStringLiteral("show Mw"), QStringLiteral("mw"));
    showChart(chosenChart());
}

void RegressionPanel::changeModeButton_actionPerformed()
{
    if (!bean_.piRegression() || !bean_.mwRegression())
        return;
    if (commandOf(modeButton_) == QLatin1String("correlation"))
        setCommand(modeButton_, QStringLiteral("show regression"), QStringLiteral("regression"));
    else
        setCommand(modeButton_, QStringLiteral("show correlation"), QStringLiteral("correlation"));
    // The command has to be switched first, as chosenChart derives the page from it. The dimension
    // is kept: from pI regression this leads to pI correlation.
    showChart(chosenChart());
}

} // namespace spotrix
