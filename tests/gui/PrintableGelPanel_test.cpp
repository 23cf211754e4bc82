/*
 * Renders the gel panel onto a 612 by 792 pixel image, one pixel for each point of a Letter page,
 * and judges the print by counting dark pixels in regions and by finding the extent of the gel
 * colour. The fixture lays out a panel over a master with three proteins; the tests then print it,
 * resize it, change an organism or ask for page formats and indexes. One test sends the panel
 * through a QPrinter into a PDF file instead. Printing must hand the panel back at its former
 * size.
 */
#include "gui/PrintableGelPanel.h"

#include "gel/GelTestMaster.h"
#include "gui/gel.h"

#include <QFile>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using spotrix::PrintableGelPanel;
using spotrix::test::GelTestMaster;

namespace {

const QColor GelColour(236, 233, 178);

struct Page {
    QImage image{612, 792, QImage::Format_RGB32};
    Page() { image.fill(Qt::white); }
};

// The gel colour has a grey value of 225 and white has 255, so neither counts as ink at this
// limit; text and dark lines do.
bool inked(QRgb c) { return qGray(c) < 160; }

int inkIn(const QImage& image, QRect r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += inked(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// columns of the page that show the gel colour (the panel's background and the gel)
QPair<int, int> panelColumns(const QImage& image)
{
    // If the gel colour is nowhere on the page the result is {612, -1}, with left greater than
    // right.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == GelColour.rgb()) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

class GelPrinting : public testing::Test {
protected:
    GelPrinting() : panel(&master)
    {
        // The panel is not shown here, so the layout has to be activated by hand before its
        // children have a usable geometry.
        panel.resize(600, 450);
        panel.layout()->activate();
        panel.setPhMW(3.0f, 10.0f, 300000.0f, 2000.0f);
        for (float pI : {4.0f, 6.0f, 8.0f})
            master.add(pI, 30000.0f)->setOrganism(QStringLiteral("Escherichia coli"));
    }

    int print(Page& page, int index = 0)
    {
        // The painter ends when this method returns, so the caller can read the pixels straight
        // afterwards.
        QPainter p(&page.image);
        return panel.print(p, panel.getPageFormat(0), index);
    }

    GelTestMaster master;
    // Declared after master because it holds a pointer to it: the panel is then destroyed first.
    PrintableGelPanel panel;
};

} // namespace

TEST_F(GelPrinting, SummarisesTheVisibleGel)
{
    const PrintableGelPanel::Summary s = panel.pageSummary();
    EXPECT_EQ(s.proteins, 3);
    EXPECT_EQ(s.phRange, QStringLiteral("3.00 - 10.00"));
    EXPECT_EQ(s.mwRange, QStringLiteral("300.00 - 2.00"));
}

TEST_F(GelPrinting, PageHasTitleSummaryPanelAndFooter)
{
    Page page;
    EXPECT_EQ(print(page), PrintableGelPanel::PAGE_EXISTS);
    const QImage& im = page.image;
    EXPECT_GT(inkIn(im, QRect(72, 72, 468, 30)), 50);        // title
    EXPECT_GT(inkIn(im, QRect(72, 130, 200, 55)), 50);       // three summary lines
    EXPECT_EQ(inkIn(im, QRect(0, 0, 612, 72)), 0);           // nothing in the top margin
    EXPECT_EQ(inkIn(im, QRect(0, 0, 71, 792)), 0);           // nor in the left margin
    const auto [left, right] = panelColumns(im);
    EXPECT_EQ(left, 72);                                     // the width limits: left margin
    EXPECT_NEAR(right, 72 + 467, 2);
    EXPECT_EQ(panel.size(), QSize(600, 450));                // the panel is given back its size
}

TEST_F(GelPrinting, TallPanelIsCentred)
{
    panel.resize(300, 900);
    panel.layout()->activate();
    Page page;
    print(page);
    const auto [left, right] = panelColumns(page.image);
    // This rules out a panel limited by its width. That one would start at column 72 and end at
    // 539, and would pass the symmetry check below without being centred.
    ASSERT_GT(left, 100);
    // The printable columns run from 72 to 539, so the two sides are the left and right gaps. With
    // left at 200, for example, right must be about 411, since both gaps are then 128.
    EXPECT_NEAR(left - 72, 540 - 1 - right, 2);
    EXPECT_EQ(panel.size(), QSize(300, 900));
}

TEST_F(GelPrinting, LongOrganismShrinksTheTitleToFit)
{
    master.getVisibleProteins().get(0)->setOrganism(
        QStringLiteral("Escherichia coli str. K-12 substr. MG1655 with a very long strain name"));
    Page page;
    print(page);
    EXPECT_GT(inkIn(page.image, QRect(72, 72, 300, 30)), 50);
    EXPECT_EQ(inkIn(page.image, QRect(541, 60, 71, 60)), 0);   // nothing past the right margin
}

TEST_F(GelPrinting, OnlyPageZeroExists)
{
    Page page;
    EXPECT_EQ(print(page, 1), PrintableGelPanel::NO_SUCH_PAGE);
    EXPECT_EQ(inkIn(page.image, page.image.rect()), 0);
    EXPECT_EQ(panel.getNumberOfPages(), 1);
    EXPECT_EQ(panel.getPrintable(0), &panel);
    for (int index : {1, -1}) {
        try {
            (void)panel.getPrintable(index);
            // A call that returns normally would otherwise pass unnoticed. The try block is used
            // because EXPECT_THROW cannot look at the message.
            ADD_FAILURE() << "no error for page " << index;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "page index not valid");
        }
        EXPECT_THROW((void)panel.getPageFormat(index), std::out_of_range);
    }
}

TEST_F(GelPrinting, FirstPageFormatIsLetterWithInchMargins)
{
    // The format set here comes back from the overload without an index, while page 0 keeps its
    // own fixed format.
    panel.setPageFormat(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, {}));
    EXPECT_EQ(panel.getPageFormat().pageSize().id(), QPageSize::A4);
    const QPageLayout first = panel.getPageFormat(0);
    EXPECT_EQ(first.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(first.orientation(), QPageLayout::Portrait);
    // 612 - 2 * 72 gives 468 and 792 - 2 * 72 gives 648.
    EXPECT_EQ(first.paintRect(QPageLayout::Point), QRectF(72, 72, 468, 648));
}

TEST_F(GelPrinting, PrintsToAPdfDevice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("gel.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    panel.printTo(printer);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4) == "%PDF");
    EXPECT_GT(pdf.size(), 2000);
    EXPECT_EQ(panel.size(), QSize(600, 450));
}
