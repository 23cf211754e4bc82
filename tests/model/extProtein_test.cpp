/*
 * Tests what the extended record adds to the plain one: organism group, DNA sequence, coding
 * pieces and CAI. The plain record serves as the measure for computed values, and CAI is read back
 * through the inherited signal methods to show that both use the same store.
 */
#include "model/extProtein.h"

#include <gtest/gtest.h>

using namespace spotrix;

TEST(extProtein, ConstructorsMatchTheProteinOnesAndStartAsGramPositive)
{
    const extProtein computed("n", "s", "MKK");
    const Protein plain("n", "s", "MKK");
    EXPECT_EQ(computed.getIEP(), plain.getIEP());
    EXPECT_EQ(computed.getMass(), plain.getMass());
    EXPECT_EQ(computed.getOrganismGroup(), extProtein::GRAMP);
    EXPECT_TRUE(computed.getDNASequence().isNull());
    const extProtein given("n", "s", "o", "MK", 4.0f, 5.0f, 2, "acc");
    EXPECT_EQ(given.getTMhelices(), 2);
    EXPECT_EQ(given.getIEP(), 4.0f);
}

TEST(extProtein, CaiLivesInTheNamedValues)
{
    extProtein p;
    EXPECT_EQ(p.getCAI(), -1.0);
    p.setCAI(0.123456789);
    EXPECT_EQ(p.getSignal(), 0.123456789f);
    // The value passes through a float, so the getter returns the rounded number and not the
    // double that was set.
    EXPECT_EQ(p.getCAI(), double(0.123456789f));
    p.setCodingLevel(0.0123);
    // The level is multiplied by 1000 and replaces the CAI: 0.0123 becomes about 12.3. The casts
    // repeat the rounding steps so that the comparison can be exact.
    EXPECT_EQ(p.getSignal("CAI"), float(double(0.0123f) * 1000.0));
    EXPECT_TRUE(p.setCodingLevel(1));
}

TEST(extProtein, CodingPiecesKeepTheirOrderAndAnUnsetListIsEmpty)
{
    extProtein p;
    EXPECT_TRUE(p.getCodingRegions().isEmpty());
    p.addCodingRegion(10, 20, false);
    p.addCodingRegions({CodingArea(30, 40, true), CodingArea(50, 60, true)});
    const QList<CodingArea> pieces = p.getCodingRegions();
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces.at(0), CodingArea(10, 20, false));
    EXPECT_EQ(pieces.at(1).getStartPos(), 30);
    EXPECT_TRUE(pieces.at(2).isComplement());
    EXPECT_EQ(pieces.at(2).getStopPos(), 60);
}

TEST(extProtein, IsACodingRegion)
{
    extProtein p;
    CodingRegion& region = p;
    region.setDNASequence("ATGAAATAA");
    region.setCAI(0.5);
    EXPECT_EQ(p.getDNASequence(), "ATGAAATAA");
    EXPECT_EQ(p.getSignal(), 0.5f);
    p.setOrganismGroup(extProtein::EUKARYA);
    EXPECT_EQ(p.getOrganismGroup(), 2);
}
