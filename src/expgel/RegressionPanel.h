#pragma once

#include "expgel/MyXYLabelGenerator.h"

#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace spotrix {

class GUIMaster;
class RegressionBean;
class Statusbar;
struct RegressionSettings;

/// The "Regression" tab of the experimental-gel window: the model and degree of each
/// dimension, the band level, what the charts show, the "regress" button that starts a run of
/// the window's RegressionBean, and the four charts of the last successful run (pI and MW
/// regression with their fitted curve and bands, pI and MW correlation of measured and fitted
/// image positions). While a run works the status bar shows its progress and the buttons are
/// disabled; they come back when the run ends, whether it succeeded or not. A run that
/// cannot fit shows no chart ("no regression finished") and not-a-number correlations. GUI
/// thread only.
class RegressionPanel : public QWidget {
    Q_OBJECT
public:
    enum class Chart { PiRegression, MwRegression, PiCorrelation, MwCorrelation };

    RegressionPanel(GUIMaster& master, RegressionBean& bean, Statusbar& statusbar,
                    QWidget* parent = nullptr);
    ~RegressionPanel() override;

    /// Starts a run with the tab's choices (or queues one behind the run in progress).
    /// fromGelPanel: requested by a landmark edit on the gel rather than by the button.
    void regressButton_actionPerformed(bool fromGelPanel = false);
    /// Sets the band level by the action command "eighty", "ninty" or "nintyfive".
    void intervalSize_actionPerformed(const QString& command);
    /// The view buttons ("show Mw"/"show pI", "show correlation"/"show regression"); they act
    /// only once both curves are fitted.
    void changeDiagramButton_actionPerformed();
    void changeModeButton_actionPerformed();

    /// The value with a decimal pattern such as "0.0000", point as separator, NaN as "NaN".
    [[nodiscard]] static QString format(double value, const QString& pattern);

    [[nodiscard]] double intervalSize() const { return interval_size_; }
    /// The chart the view buttons select.
    [[nodiscard]] Chart chosenChart() const;
    /// The chart on show, or none (the "no regression finished" label).
    [[nodiscard]] QChartView* shownChart() const;
    [[nodiscard]] QChartView* chartView(Chart c) const;

signals:
    /// A run has ended and its result (or its failure) is on screen.
    void runFinished();

private:
    void buildControls();
    [[nodiscard]] RegressionSettings settings() const;
    void runStarted();
    void runProgress(const QString& text);
    void runEnded(bool succeeded);
    void drawCharts();
    void showChart(Chart c);
    void setButtonsEnabled(bool enabled);

    GUIMaster& master_;
    RegressionBean& bean_;
    Statusbar& statusbar_;
    double interval_size_ = 0.8;
    MyXYLabelGenerator label_generator_;
    QStringList spot_names_;

    QComboBox* piCombo_ = nullptr;
    QComboBox* piPolCombo_ = nullptr;
    QComboBox* mwCombo_ = nullptr;
    QComboBox* mwPolCombo_ = nullptr;
    QButtonGroup* intervalGroup_ = nullptr;
    QCheckBox* showPrediction_ = nullptr;
    QCheckBox* showConfidence_ = nullptr;
    QCheckBox* showNames_ = nullptr;
    QPushButton* regressButton_ = nullptr;
    QPushButton* dimensionButton_ = nullptr; // "show Mw" / "show pI"
    QPushButton* modeButton_ = nullptr;      // "show correlation" / "show regression"
    QStackedWidget* chartCell_ = nullptr;
    QLabel* noChartLabel_ = nullptr;
    QPointer<QProgressBar> progress_; // lent to the status bar during a run
    std::array<QChartView*, 4> views_{};
};

} // namespace spotrix
