// The whole E. coli K-12 reference proteome on the gel panel: every protein in range is drawn
// and the picture is kept beside the test program for the documentation.
#include "gui/GelPanel.h"

#include "gel/GelTestMaster.h"
#include "gel/PositionCalculator.h"
#include "gui/gel.h"
#include "io/SequenceReaders.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QImage>
#include <QLayout>
#include <QPainter>

#include <gtest/gtest.h>

using spotrix::ProteinPtr;

// Compares two independent counts: the proteins the gel finds in its whole area, and those whose
// pI and mass lie inside the limits. Ink on either side of pH 7 then shows that they were also
// painted.
TEST(ProteomeGel, EcoliProteomeFillsTheGel)
{
    const QString path = spotrix::test::sharedDataPath(
        QStringLiteral("proteomes/uniprot-reference/UP000000625_83333.fasta.gz"));
    // Missing data skips the test rather than failing it.
    if (path.isEmpty())
        GTEST_SKIP() << "shared data sets not present";
    QByteArray text = spotrix::test::readFileMaybeGzipped(path);
    // The buffer works directly on text, which must stay alive and unchanged while it is read.
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const QList<ProteinPtr> proteins =
        spotrix::readFastaProteins(buffer, {nullptr, nullptr, text.size()});
    ASSERT_EQ(proteins.size(), 4401);

    spotrix::test::GelTestMaster master;
    master.getVisibleProteins().addAll(proteins);
    spotrix::GelPanel panel(&master);
    panel.resize(1000, 760);
    panel.layout()->activate();
    panel.setPhMW(3.0f, 12.0f, 250000.0f, 5000.0f);
    panel.setTickFontSize(13);
    // The new tick font can change the space the axes need. Without invalidate() the layout counts
    // as up to date and activate() would keep the old geometry.
    panel.layout()->invalidate();
    panel.layout()->activate();

    QImage image(panel.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        panel.paintGel(p);
    }
    spotrix::gel* g = panel.getGel();
    int inRange = 0;
    for (const ProteinPtr& p : proteins)
        inRange += p->getIEP() > 3.0f && p->getIEP() < 12.0f && p->getMass() > 5000.0f &&
                   p->getMass() < 250000.0f;
    // Keeps the comparison below from passing on two small or empty counts.
    EXPECT_GT(inRange, 4200);
    EXPECT_EQ(g->getSelectedProteins(0, 0, g->gelWidth(), g->gelHeight()).size(), inRange);

    // acidic and basic proteins form the two clouds of a bacterial map
    const QRect r = g->geometry();
    const auto ink = [&image](QRect area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += qGray(image.pixel(x, y)) < 100;
        return n;
    };
    // Positions are relative to the gel, so its left edge is added to get an image column. Only x
    // is used, which makes the mass argument unimportant here.
    const int x7 = r.left() + g->getPositionCalculator()->getPosition(7.0f, 10.0f).x();
    // The inset of two pixels keeps the edge of the gel out of the count.
    const int acidic = ink(QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(x7, r.bottom() - 2)));
    const int basic = ink(QRect(QPoint(x7, r.top() + 2), QPoint(r.right() - 2, r.bottom() - 2)));
    EXPECT_GT(acidic, 10000);
    EXPECT_GT(basic, 3000);
    EXPECT_TRUE(image.save(QStringLiteral("ecoli-gel.png")));
}
