#pragma once

#include "expgel/MyXYLabelGenerator.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
class QGraphicsSimpleTextItem;
QT_END_NAMESPACE

namespace spotrix {

/// One line of a regression chart (the fitted curve, a band bound, the correlation line).
struct ChartLine {
    QString name;
    std::vector<double> x;
    std::vector<double> y;
};

/// What one regression chart shows: the landmark points (labelled by protein name) and its
/// lines, drawn in order, coloured by position (regressionLineColor).
struct ChartContent {
    QString title;
    QString xTitle;
    QString yTitle;
    QString pointsName;
    std::vector<double> px;
    std::vector<double> py;
    MyXYLabelGenerator labels;
    bool showLabels = true;
    std::vector<ChartLine> lines;
    /// The correlation charts keep zero inside their axis ranges, the regression charts fit
    /// the data alone.
    bool includeZero = false;
};

/// The colour of a line by its position among a chart's lines: the curve (0) blue, the next
/// two green, the two after orange; further ones black.
[[nodiscard]] QColor regressionLineColor(int position);

struct AxisRange {
    double min = 0;
    double max = 1;
};

/// The axis range over the finite values, widened by 5 % of the span on both sides; a
/// zero span widens by half a unit (or 5 % of the value); no finite value gives 0..1.
[[nodiscard]] AxisRange chartRange(const std::vector<const std::vector<double>*>& values,
                                   bool includeZero);

/// The point labels drawn by drawRegressionChart (text items on the chart), in point order.
[[nodiscard]] QList<QGraphicsSimpleTextItem*> pointLabelsOf(const QChart& chart);

/// Replaces every series, axis and point label of chart by the content. Points or line vertices
/// that are not finite numbers are left out (a curve sampled outside its domain). GUI thread only.
void drawRegressionChart(QChart& chart, const ChartContent& content);

} // namespace spotrix
