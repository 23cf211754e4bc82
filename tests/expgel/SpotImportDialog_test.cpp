#include "expgel/SpotImportDialog.h"

#include "expgel/RegressionBean.h"
#include "gui/FakePrompter.h"
#include "model/CombiList.h"
#include "model/ProteinGroupElement.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace spotrix {
namespace {

ProteinPtr protein(const QString& name, const QString& shortName, const QString& locus,
                   const QString& acc = {})
{
    auto p =
        std::make_shared<Protein>(name, shortName, QString(), QString(), 5.0f, 1000.0f, 0, acc);
    p->setLocusTag(locus);
    return p;
}

struct Fixture {
    CombiList all;
    RegressionBean bean;
    ProteinGroupElement landmarks{"landmarks"};
    SpotImportDialog dialog{nullptr, all, bean, landmarks};
    test::FakePrompter prompts;

    Fixture()
    {
        all.add(protein("chaperone DnaK", "DnaK", "b0014", "P0A6Y8"));
        all.add(protein("elongation factor Tu", "TufA", "b3339"));
        all.add(protein("outer membrane protein A", "OmpA", "b0957"));
    }

    void paste(const QList<QStringList>& rows)
    {
        QStandardItemModel* m = dialog.tableModel();
        m->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 3; ++c)
                m->setItem(r, c, new QStandardItem(rows[r].value(c)));
    }

    std::string importAndCaptureConsole()
    {
        testing::internal::CaptureStderr();
        dialog.jButton1_actionPerformed();
        return testing::internal::GetCapturedStderr();
    }
};

TEST(SpotImportDialog, StartsWithOneEmptyRowOfThreeColumns)
{
    Fixture f;
    EXPECT_EQ(f.dialog.windowTitle(), "Spot-Import");
    QStandardItemModel* m = f.dialog.tableModel();
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "X-Coordinate");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Y-Coordinate");
}

TEST(SpotImportDialog, MatchesIdentifiersAndRoundsCoordinatesHalfUp)
{
    Fixture f;
    const ProteinPtr old = protein("old", "Old", "b9999");
    f.bean.addLandmark(Spot{1, 1, old});
    f.paste({{"gel1_b3339_spot7", " 12.5 ", "7.49"}, // locus tag inside a longer id
             {"P0A6Y8", "100", "200"},               // accession
             {"B0957-OMPA", "30", "40"},             // locus tag and short name, other case
             {"nothing here", "1", "1"}});
    const std::string err = f.importAndCaptureConsole();

    const QList<Spot>& spots = f.bean.getLandmarks();
    ASSERT_EQ(spots.size(), 4); // appended to the landmark that was there
    EXPECT_EQ(spots[0].protein, old);
    EXPECT_EQ(spots[1].protein->getShortName(), "TufA");
    EXPECT_EQ(spots[1].x, 13);
    EXPECT_EQ(spots[1].y, 7);
    EXPECT_EQ(spots[2].protein->getShortName(), "DnaK");
    EXPECT_EQ(spots[3].protein->getShortName(), "OmpA"); // one protein counts once per row
    EXPECT_EQ(f.landmarks.size(), 3);
    EXPECT_NE(err.find("Nomatch found for:nothing here"), std::string::npos) << err;
    EXPECT_NE(err.find("Processing: 0"), std::string::npos);
    EXPECT_EQ(err.find("Manny hits for:"), std::string::npos);
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.prompts.count("message"), 0);
}

TEST(SpotImportDialog, OneIdNamingTwoProteinsGivesEachASpotAndIsReported)
{
    Fixture f;
    // the locus tag of TufA and, in other letter case, the short name of OmpA
    f.paste({{"B3339/ompa", "5", "6"}});
    const std::string err = f.importAndCaptureConsole();
    ASSERT_EQ(f.bean.getLandmarks().size(), 2);
    EXPECT_EQ(f.bean.getLandmarks()[0], (Spot{5, 6, nullptr}));
    EXPECT_EQ(f.bean.getLandmarks()[1], (Spot{5, 6, nullptr}));
    EXPECT_NE(err.find("Manny hits for:2\tB3339/ompa"), std::string::npos) << err;
}

TEST(SpotImportDialog, EverySpotOfAProteinGivesItOneMembership)
{
    Fixture f;
    f.landmarks.add(f.all.get(0)); // DnaK already has a spot placed with the mouse
    f.paste({{"b0014", "1", "2"}, {"DnaK again", "3", "4"}});
    (void)f.importAndCaptureConsole();
    EXPECT_EQ(f.bean.getLandmarks().size(), 2);
    EXPECT_EQ(f.landmarks.size(), 3);
}

TEST(SpotImportDialog, BadCoordinateStopsAtItsRowKeepsEarlierSpotsAndSaysSo)
{
    Fixture f;
    f.paste({{"b0014", "1", "2"}, {"b3339", "x=4", "5"}, {"b0957", "6", "7"}});
    (void)f.importAndCaptureConsole();
    ASSERT_EQ(f.bean.getLandmarks().size(), 1);
    EXPECT_EQ(f.bean.getLandmarks()[0].protein->getShortName(), "DnaK");
    ASSERT_EQ(f.prompts.count("message"), 1);
    EXPECT_TRUE(f.prompts.calls[0].text.contains("Row 2"));
    EXPECT_NE(f.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.dialog.cursor().shape(), Qt::ArrowCursor);

    // the fresh dialog's empty row is not a coordinate either
    Fixture g;
    (void)g.importAndCaptureConsole();
    EXPECT_EQ(g.bean.getLandmarks().size(), 0);
    EXPECT_EQ(g.prompts.count("message"), 1);
}

} // namespace
} // namespace spotrix
