#include "gui/PrintableGelPanel.h"

#include "gel/ColorBarPainter.h"
#include "gui/ColorBar.h"
#include "gui/gel.h"
#include "model/CombiList.h"
#include "model/Errors.h"
#include "model/NumberText.h"
#include "model/simpleMaster.h"

#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace spotrix {

namespace {

QPageLayout letterPortrait()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(72, 72, 72, 72), QPageLayout::Point);
}

QFont sansSerif(int px, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, px));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Draws the pieces one after the other on one baseline; returns the end x.
double drawRun(QPainter& g, double x, double y,
               std::initializer_list<std::pair<QString, QFont>> pieces)
{
    for (const auto& [text, font] : pieces) {
        g.setFont(font);
        g.drawText(QPointF(x, y), text);
        x += QFontMetricsF(font).horizontalAdvance(text);
    }
    return x;
}

} // namespace

PrintableGelPanel::PrintableGelPanel(simpleMaster* master, QWidget* parent)
    : GelPanel(master, parent), pageFormat_(letterPortrait())
{
}

PrintableGelPanel::PrintableGelPanel(simpleMaster* master, GelPanelEvents* events,
                                     QWidget* parent)
    : GelPanel(master, events, parent), pageFormat_(letterPortrait())
{
}

QPageLayout PrintableGelPanel::getPageFormat(int pageIndex) const
{
    if (pageIndex != 0)
        throw std::out_of_range("page index not valid");
    return letterPortrait();
}

PrintableGelPanel* PrintableGelPanel::getPrintable(int pageIndex)
{
    if (pageIndex != 0)
        throw std::out_of_range("page index not valid");
    return this;
}

int PrintableGelPanel::print(QPainter& g, const QPageLayout& pf, int pageIndex)
{
    if (pageIndex > 0)
        return NO_SUCH_PAGE;
    const QSize panelSize = size();
    const double W = panelSize.width();
    const double H = panelSize.height();
    const QRectF area = pf.paintRect(QPageLayout::Point);
    const double iw = area.width();
    const double ih = area.height();

    g.save();
    g.translate(area.topLeft());
    g.setPen(Qt::black);

    // title: the organism of the first plotted protein, shrunk until it fits with room for
    // two more digits
    const QString prefix = QStringLiteral("Calculated 2D map of ");
    QString organism;
    if (simpleMaster* m = getGel()->getMaster()) {
        const CombiList& visible = m->getVisibleProteins();
        if (!visible.isEmpty() && visible.get(0))
            organism = visible.get(0)->getOrganism();
    }
    int titleSize = 24;
    if (!organism.isEmpty()) {
        while (titleSize > 1
               && QFontMetricsF(sansSerif(titleSize))
                          .horizontalAdvance(prefix + organism + QStringLiteral("10"))
                      > iw)
            --titleSize;
    }
    const QFont title = sansSerif(titleSize);
    const double h = QFontMetricsF(title).height();
    drawRun(g, 0, h, {{prefix, title}});
    if (!organism.isEmpty()) {
        drawRun(g, QFontMetricsF(title).horizontalAdvance(prefix), h,
                {{organism, sansSerif(titleSize, false, true)}});
    }

    // summary of what the gel shows now, before anything is resized
    const Summary summary = pageSummary();
    const QString& phRange = summary.phRange;
    const QString& mwRange = summary.mwRange;
    const int n = summary.proteins;
    const QFont plain = sansSerif(12);
    const QFont bold = sansSerif(12, true);
    const double line = QFontMetricsF(plain).height();
    const double y = h + 40;
    drawRun(g, 0, y, {{QString::number(n), bold}, {QStringLiteral(" proteins on gel"), plain}});
    const double y2 = y + line + 5;
    drawRun(g, 0, y2, {{QStringLiteral("pH-range: "), plain}, {phRange, bold},
                       {QStringLiteral(" (pH units)"), plain}});
    const double y3 = y2 + line + 5;
    drawRun(g, 0, y3, {{QStringLiteral("MW-range: "), plain}, {mwRange, bold},
                       {QStringLiteral(" (kDa)"), plain}});
    const double y4 = y3 + line + 20;
    g.translate(0, y4);
    const QFont footer = sansSerif(18, false, true);
    const double hf = QFontMetricsF(footer).height();

    // the shown colour legend goes beside the panel, at the scale of the panel
    const ColorBar* legend = colorBar_ && colorBar_->isVisible() ? colorBar_.data() : nullptr;
    const double legendW = legend ? legend->width() : 0.0;

    // the panel at twice the page resolution, centred when its height limits the scale
    const double s = std::min(iw / (W + legendW), (ih - (y4 + 2 * hf + 5)) / H);
    g.scale(0.5, 0.5);
    const QSize target(numtext::toInt(2 * s * W), numtext::toInt(2 * s * H));
    const int legendTarget = numtext::toInt(2 * s * legendW);
    const double printedW = 2 * s * W + legendTarget;
    if (2 * iw > printedW)
        g.translate((2 * iw - printedW) / 2, 0);
    if (target.width() > 0 && target.height() > 0)
        paintGel(g, target);
    if (legend && legendTarget > 0 && target.height() > 0) {
        g.save();
        g.translate(target.width(), 0);
        g.setFont(legend->font());
        paintColorBar(g, QSize(legendTarget, target.height()),
                      legend->getColorMap() ? &*legend->getColorMap() : nullptr);
        g.restore();
    }

    // the footer below the gel, right-aligned with the printout
    g.setFont(footer);
    g.setPen(Qt::black);
    const QString credit = QStringLiteral("created by Spotrix");
    g.drawText(
        QPointF(printedW - QFontMetricsF(footer).horizontalAdvance(credit + QLatin1Char(' ')),
                target.height() + hf + 5),
        credit);
    g.restore();
    return PAGE_EXISTS;
}

PrintableGelPanel::Summary PrintableGelPanel::pageSummary() const
{
    const gel* gv = getGel();
    const int gw = gv->gelWidth();
    const int gh = gv->gelHeight();
    Summary s;
    s.proteins = static_cast<int>(gv->getSelectedProteins(0, 0, gw, gh).size());
    s.phRange = numtext::format(gv->getPh(0), u"0.00") + QStringLiteral(" - ")
                + numtext::format(gv->getPh(gw), u"0.00");
    s.mwRange = numtext::format(gv->getMass(0) / 1000.0f, u"0.00") + QStringLiteral(" - ")
                + numtext::format(gv->getMass(gh) / 1000.0f, u"0.00");
    return s;
}

void PrintableGelPanel::printTo(QPrinter& printer)
{
    const QPageLayout pf = getPageFormat(0);
    printer.setPageLayout(pf);
    printer.setFullPage(true);
    QPainter g;
    if (!g.begin(&printer)) {
        const QString file = printer.outputFileName();
        throw IoError(
            file.isEmpty()
                ? ("the printer " + printer.printerName() + " did not take the job").toStdString()
                : ("cannot write " + file).toStdString());
    }
    // the page is laid out in points; fonts are sized in pixels of that space
    const double dotsPerPoint = printer.resolution() / 72.0;
    g.scale(dotsPerPoint, dotsPerPoint);
    print(g, pf, 0);
}

} // namespace spotrix
