#pragma once

#include "gui/ColorBar.h"
#include "gui/GelPanel.h"

#include <QPageLayout>
#include <QPointer>

class QPrinter;

namespace spotrix {

/// The gel panel as a one-page printable document: a title with the organism, three summary
/// lines (proteins on the gel, pH range, MW range), the whole panel (with the shown colour
/// legend) scaled to fit the printable area and a footer below it.
/// The page is laid out in points (1/72 inch). The panel's on-screen size is restored after
/// printing. GUI thread only.
class PrintableGelPanel : public GelPanel {
    Q_OBJECT
public:
    static constexpr int PAGE_EXISTS = 0;
    static constexpr int NO_SUCH_PAGE = 1;

    explicit PrintableGelPanel(simpleMaster* master, QWidget* parent = nullptr);
    PrintableGelPanel(simpleMaster* master, GelPanelEvents* events, QWidget* parent = nullptr);

    void setPageFormat(const QPageLayout& pf) { pageFormat_ = pf; }
    [[nodiscard]] const QPageLayout& getPageFormat() const { return pageFormat_; }
    [[nodiscard]] int getNumberOfPages() const { return 1; }
    /// US Letter portrait with one-inch margins for page 0.
    /// @throws std::out_of_range "page index not valid" for any other index.
    [[nodiscard]] QPageLayout getPageFormat(int pageIndex) const;
    /// This panel for page 0. @throws std::out_of_range "page index not valid" otherwise.
    [[nodiscard]] PrintableGelPanel* getPrintable(int pageIndex);

    /// Renders page pageIndex into g, whose user space is in points with the origin at the
    /// paper's top-left corner. Returns PAGE_EXISTS for page 0 and NO_SUCH_PAGE (drawing
    /// nothing) for any later page.
    int print(QPainter& g, const QPageLayout& pf, int pageIndex);
    /// The numbers of the summary lines: proteins on the gel, the pH range left to right and
    /// the MW range top to bottom (kDa), as printed.
    struct Summary {
        int proteins = 0;
        QString phRange;
        QString mwRange;
    };
    [[nodiscard]] Summary pageSummary() const;
    /// Prints the one page on printer with the layout of page 0.
    /// @throws IoError when the printer (or the file it prints to) does not take the job.
    void printTo(QPrinter& printer);
    /// The colour legend shown beside the panel; while it is visible, the page shows it to
    /// the right of the panel at the panel's scale. Not owned.
    void setColorBar(ColorBar* bar) { colorBar_ = bar; }

private:
    QPageLayout pageFormat_;
    QPointer<ColorBar> colorBar_;
};

} // namespace spotrix
