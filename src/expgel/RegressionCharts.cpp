/*
 * Draws a regression chart from scratch on each call: old series and axes go, new axes are scaled
 * to the finite data, then lines, points and text labels are added. The labels are plain graphics
 * items found again by a data key, and a helper object owned by the chart ties their placement to
 * the current drawing. Redrawing deletes that helper, which also ends the old signal connection.
 */
#include "expgel/RegressionCharts.h"

#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace spotrix {

namespace {

constexpr double RangeMargin = 0.05;
// The next key, LabelRole + 1, is taken too: it holds the label's data point.
constexpr int LabelRole = 0x5107; // item data key marking the point labels
const char* const LabelOwnerName = "pointLabels";
const QColor PointColor(255, 0, 0);

void hideLegendEntry(QChart& chart, QAbstractSeries* series)
{
    for (QLegendMarker* m : chart.legend()->markers(series))
        m->setVisible(false);
}

void fill(QXYSeries& series, const std::vector<double>& x, const std::vector<double>& y)
{
    // Uses the shorter length when the vectors differ, and drops points with a NaN or infinite
    // coordinate.
    const size_t n = std::min(x.size(), y.size());
    QList<QPointF> points;
    points.reserve(qsizetype(n));
    for (size_t i = 0; i < n; ++i)
        if (std::isfinite(x[i]) && std::isfinite(y[i]))
            points.append(QPointF(x[i], y[i]));
    series.replace(points);
}

/// 1, 2 or 5 times a power of ten, at least raw; 0 for a span that is not a finite positive
/// number (the axis then keeps its fixed tick count).
double niceStep(double raw)
{
    // Written as a negation so that NaN is caught too.
    if (!(raw > 0) || !std::isfinite(raw))
        return 0;
    // For raw 37 the power is 10; 10 and 20 are too small, so the step is 50.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

QValueAxis* makeAxis(const QString& title, AxisRange r)
{
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setRange(r.min, r.max);
    axis->setLabelFormat(QStringLiteral("%g"));
    // Aims at about six intervals. A range of 2.65 to 10.35 gives 7.7 / 6 = 1.28, so step 2, and
    // the anchor ceil(1.325) * 2 = 4 puts ticks at 4, 6, 8 and 10.
    const double step = niceStep((r.max - r.min) / 6);
    if (step > 0) {
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(std::ceil(r.min / step) * step);
        axis->setTickInterval(step);
    }
    return axis;
}

} // namespace

// The position is the line's index in the chart content, so the caller's order decides the
// colours: the second and third line share one, as do the fourth and fifth.
QColor regressionLineColor(int position)
{
    switch (position) {
    case 0:
        return QColor(0, 0, 255);
    case 1:
    case 2:
        return QColor(0, 255, 0);
    case 3:
    case 4:
        return QColor(255, 200, 0);
    default:
        return QColor(0, 0, 0);
    }
}

AxisRange chartRange(const std::vector<const std::vector<double>*>& values, bool includeZero)
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (const std::vector<double>* v : values)
        for (double d : *v)
            if (std::isfinite(d)) {
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
    // Still inverted when there was no finite value; the default range is used then.
    if (!(lo <= hi))
        return {};
    // Zero joins before the margin is added, so it does not end up right on the edge.
    if (includeZero) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    const double span = hi - lo;
    // Values from 0 to 100 give -5 to 105.
    if (span > 0)
        return {lo - RangeMargin * span, hi + RangeMargin * span};
    // Equal values still need a range with some width: 50 gives 47.5 to 52.5, and 0 gives -0.5 to
    // 0.5.
    const double half = lo == 0 ? 0.5 : std::abs(lo) * RangeMargin;
    return {lo - half, hi + half};
}

QList<QGraphicsSimpleTextItem*> pointLabelsOf(const QChart& chart)
{
    QList<QGraphicsSimpleTextItem*> out;
    // The cast relies on the key being set on text items only; an item without it yields an
    // invalid variant, which reads as false.
    for (QGraphicsItem* item : chart.childItems())
        if (item->data(LabelRole).toBool())
            out.append(static_cast<QGraphicsSimpleTextItem*>(item));
    return out;
}

void drawRegressionChart(QChart& chart, const ChartContent& content)
{
    chart.removeAllSeries();
    // removeAxis hands ownership back to the caller, hence the delete.
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setTitle(content.title);
    chart.legend()->setVisible(true);

    // Points and lines are measured together so that both fit on the shared axes.
    std::vector<const std::vector<double>*> xs{&content.px};
    std::vector<const std::vector<double>*> ys{&content.py};
    for (const ChartLine& line : content.lines) {
        xs.push_back(&line.x);
        ys.push_back(&line.y);
    }
    QValueAxis* xAxis = makeAxis(content.xTitle, chartRange(xs, content.includeZero));
    QValueAxis* yAxis = makeAxis(content.yTitle, chartRange(ys, content.includeZero));
    chart.addAxis(xAxis, Qt::AlignBottom);
    chart.addAxis(yAxis, Qt::AlignLeft);
    // A series can be attached only to axes of its own chart, so the axes are added above and the
    // series is added before attaching.
    const auto attach = [&chart, xAxis, yAxis](QXYSeries* s) {
        chart.addSeries(s);
        s->attachAxis(xAxis);
        s->attachAxis(yAxis);
    };

    int position = 0;
    for (const ChartLine& line : content.lines) {
        auto* series = new QLineSeries;
        series->setName(line.name);
        series->setPen(QPen(regressionLineColor(position++), 1.5));
        fill(*series, line.x, line.y);
        attach(series);
        // Must follow attach, since the legend has no marker for a series until it is in the
        // chart.
        if (line.name.isEmpty())
            hideLegendEntry(chart, series);
    }

    // the points go last so that the curve and the bands do not cover them
    auto* points = new QScatterSeries;
    points->setName(content.pointsName);
    points->setMarkerSize(8);
    points->setColor(PointColor);
    points->setBorderColor(PointColor);
    fill(*points, content.px, content.py);
    attach(points);

    // The names are text items on the chart, kept at their points whenever the plot area
    // moves: a series has only one label format for all its points, and one series per point
    // would cost a legend entry and a chart item each.
    delete chart.findChild<QObject*>(LabelOwnerName, Qt::FindDirectChildrenOnly);
    // childItems() returns a separate list, so items can be deleted while looping over it.
    for (QGraphicsItem* item : chart.childItems())
        if (item->data(LabelRole).toBool())
            delete item;
    auto* owner = new QObject(&chart);
    owner->setObjectName(LabelOwnerName);
    QList<QGraphicsSimpleTextItem*> labels;
    const size_t n = std::min(content.px.size(), content.py.size());
    for (size_t i = 0; i < n; ++i) {
        // Uses the index in the original vectors, not in the filtered series, so a skipped point
        // does not shift the names after it.
        const QString label = content.labels.generateLabel(0, 0, int(i));
        if (label.isEmpty() || !std::isfinite(content.px[i]) || !std::isfinite(content.py[i]))
            continue;
        auto* text = new QGraphicsSimpleTextItem(label, &chart);
        text->setData(LabelRole, true);
        text->setData(LabelRole + 1, QPointF(content.px[i], content.py[i]));
        text->setZValue(10);
        // Hidden labels are created and placed too, so they can be shown later without a redraw.
        text->setVisible(content.showLabels);
        labels.append(text);
    }
    const auto place = [&chart, points, labels] {
        for (QGraphicsSimpleTextItem* text : labels) {
            const QPointF at = chart.mapToPosition(text->data(LabelRole + 1).toPointF(), points);
            // Puts the text 4 pixels right of the point with its lower edge 2 pixels above it, as
            // y grows downwards.
            text->setPos(at + QPointF(4, -text->boundingRect().height() - 2));
        }
    };
    place();
    // With owner as context, deleting it on the next redraw disconnects this lambda, which holds
    // pointers to the current labels and series.
    QObject::connect(&chart, &QChart::plotAreaChanged, owner, place);
}

} // namespace spotrix
