/*
 * Checks that SaveObject can hold a whole session (proteins, groups and gel settings), turn it
 * into bytes and restore it. Groups are stored as positions in the protein list, so getGroups
 * needs a list in the same order to turn them back into proteins. Each test builds its own
 * Fixture, saves it and compares the result with the live objects, and input that cannot be
 * resolved must raise FormatError.
 */
#include "io/SaveObject.h"

#include "model/Errors.h"

#include <gtest/gtest.h>

#include <memory>

using namespace spotrix;

namespace {

// Protein a has nearly every property set, b is left sparse to show that unset values survive too.
// The members below are initialised before the constructor body runs, so it can use them at once.
struct Fixture {
    Fixture()
    {
        a->setCleavagePosition(3, 0.75f);
        a->setCleavedIEP(4.5f);
        a->setCleavedMW(900.0f);
        a->setUseCleavedIEPWW(true);
        a->setTMhelices(2);
        a->setSignal("Array Experiment 1", 2.5f);
        a->setSignal(0.61f);
        a->color = argb(10, 20, 30, 40);
        a->setCDS(100, 400, true);
        a->setLocusTag("b0001");
        a->isMarked = true;
        b->setDataSource(Protein::DATABASE_GENBANK);
        // This order fixes the stored positions: a is 0 and b is 1.
        all.addAll(QList<ProteinPtr>{a, b});
        auto g = std::make_shared<ProteinGroupElement>("secretome");
        g->setColor(argb(200, 0, 0));
        g->setTransparency(0.5f);
        g->setVisible(false);
        g->add(b);
        // Added first, so the empty group is at index 0 and "secretome" at index 1.
        groups.add(std::make_shared<ProteinGroupElement>("empty"));
        groups.add(g);
        b->setVisible(false); // after the group made it visible
    }

    ProteinPtr a = std::make_shared<Protein>("alpha", "alp", "E. coli", "MKVLA", 6.0f, 550.0f,
        0, "P1");
    ProteinPtr b = std::make_shared<Protein>("", "", "", "MDD", 3.0f, 350.0f, 0, "9");
    CombiList all;
    ProteinGroup groups{std::make_shared<CombiList>()};
    gelSettings settings{150000.0f, 8000.0f, 4.0f, 9.0f};
};

} // namespace

TEST(SaveObject, StoresGroupsAsPositionsAndRebuildsThem)
{
    Fixture f;
    const SaveObject saved(f.all, f.groups, f.settings);
    ASSERT_EQ(saved.getSavedGroups().size(), 2);
    // b is the group's only member and second in the list, hence the single position 1.
    EXPECT_EQ(saved.getSavedGroups().at(1).getExpProteins(), (QList<std::int32_t>{1}));

    const auto rebuilt = saved.getGroups(f.all);
    ASSERT_EQ(rebuilt->size(), 2);
    const ProteinGroupElementPtr g = rebuilt->at(1);
    EXPECT_EQ(g->getGroupName(), "secretome");
    EXPECT_EQ(g->getTransparency(), 0.5f);
    EXPECT_FALSE(g->isVisible());
    // Compares pointers: the rebuilt group refers to the very proteins of the list passed in, not
    // to copies.
    EXPECT_EQ(g->proteins(), (QList<ProteinPtr>{f.b}));
    EXPECT_TRUE(rebuilt->at(0)->isEmpty());
}

TEST(SaveObject, RoundTripsEveryProteinFieldAndTheSettings)
{
    Fixture f;
    const SaveObject back = SaveObject::fromBytes(SaveObject(f.all, f.groups, f.settings).toBytes());
    ASSERT_EQ(back.getProteins().size(), 2);
    const Protein& a = *back.getProteins().at(0);
    EXPECT_EQ(a.getID(), f.a->getID());
    // The sequence was given in capitals; proteins hold it in lower case.
    EXPECT_EQ(a.getAAsequence(), "mkvla");
    EXPECT_EQ(a.getShortName(), "alp");
    EXPECT_EQ(a.getOrganism(), "E. coli");
    EXPECT_EQ(a.getIEP(), 6.0f);
    EXPECT_EQ(a.getMass(), 550.0f);
    EXPECT_EQ(a.getCleavagePosition(), 3);
    EXPECT_EQ(a.getCleavageProbability(), 0.75f);
    EXPECT_TRUE(a.isCleaved());
    EXPECT_EQ(a.getTMhelices(), 2);
    EXPECT_EQ(a.getSignal("Array Experiment 1"), 2.5f);
    EXPECT_EQ(a.getSignal(), 0.61f);
    EXPECT_EQ(a.color, std::optional<ArgbColor>(argb(10, 20, 30, 40)));
    EXPECT_EQ(a.getStartCDS(), 100);
    EXPECT_EQ(a.getStopCDS(), 400);
    EXPECT_TRUE(a.isComplement());
    EXPECT_EQ(a.getLocusTag(), "b0001");
    EXPECT_TRUE(a.isMarked);
    const Protein& b = *back.getProteins().at(1);
    EXPECT_FALSE(b.isVisible());
    // b was created without a short name. With GenBank as its source and accession 9 it shows
    // GI:9, which therefore depends on both being restored.
    EXPECT_EQ(b.getShortName(), "GI:9");
    // An unset colour must stay unset and not turn into a colour of value zero.
    EXPECT_FALSE(b.color.has_value());
    EXPECT_EQ(back.getSavedGroups(), SaveObject(f.all, f.groups, f.settings).getSavedGroups());
    EXPECT_EQ(back.getGelSetting().getMW1(), 150000.0f);
    EXPECT_EQ(back.getGelSetting().getPh2(), 9.0f);
    EXPECT_EQ(back.getGelSetting().getGelColor(), f.settings.getGelColor());
}

TEST(SaveObject, DamagedBytesAndForeignPositionsAreFormatErrors)
{
    Fixture f;
    const QByteArray bytes = SaveObject(f.all, f.groups, f.settings).toBytes();
    // Three bytes short, so the data ends in the middle of its last part.
    EXPECT_THROW((void)SaveObject::fromBytes(bytes.left(bytes.size() - 3)), FormatError);
    EXPECT_THROW((void)SaveObject::fromBytes(QByteArray("SPXO")), FormatError);
    QByteArray hugeCount = bytes;
    // "SaveObject" has ten letters, so this is the byte right after the name.
    const qsizetype countAt = bytes.indexOf("SaveObject") + 10;
    // As the top byte of a big-endian 32-bit count, 0x7f claims at least 2130706432 entries. The
    // reader has to refuse that with a FormatError instead of trying to make room for them.
    hugeCount[countAt] = char(0x7f);
    EXPECT_THROW((void)SaveObject::fromBytes(hugeCount), FormatError);
    const SaveObject saved(f.all, f.groups, f.settings);
    // The group refers to position 1, but this list has only position 0.
    EXPECT_THROW((void)saved.getGroups(CombiList(QList<ProteinPtr>{f.a})), FormatError);
}
