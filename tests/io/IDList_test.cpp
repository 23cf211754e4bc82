/*
 * Checks how groups and spots are turned into stored positions within the list of all proteins,
 * and back into objects. An IDList holds the positions of a group's members plus its name, colour,
 * transparency and visibility; an IDSpot holds one position with coordinates. Going back needs the
 * list with the same order, since a position is the only link to a protein. MOXSave is checked for
 * the group name it treats specially.
 */
#include "io/IDList.h"
#include "io/IDSpot.h"
#include "io/MOXSave.h"
#include "model/Errors.h"

#include <gtest/gtest.h>

using namespace spotrix;

namespace {

CombiList threeProteins()
{
    return CombiList({std::make_shared<Protein>(QStringLiteral("a"), 5.0f, 1000.0f),
                      std::make_shared<Protein>(QStringLiteral("b"), 6.0f, 2000.0f),
                      std::make_shared<Protein>(QStringLiteral("c"), 7.0f, 3000.0f)});
}

} // namespace

TEST(IDList, StoresMembersAsPositionsWithTheGroupsLook)
{
    const CombiList all = threeProteins();
    ProteinGroupElement group(QStringLiteral("secretome"));
    group.add(all.get(2));
    group.add(all.get(0));
    group.setColor(argb(1, 2, 3, 0x40));
    group.setTransparency(0.25f);
    group.setVisible(false);

    const IDList stored(group, all);
    // Positions follow the order in which members were added, c then a, and not the order of the
    // full list.
    EXPECT_EQ(stored.getExpProteins(), QList<std::int32_t>({2, 0}));
    EXPECT_EQ(stored.getGroupName(), QStringLiteral("secretome"));
    EXPECT_EQ(stored.getGroupTransparency(), 0.25f);
    EXPECT_FALSE(stored.isVisible());
    EXPECT_EQ(static_cast<quint32>(stored.getGroupColorRGB()), argb(1, 2, 3, 0x40));

    group.setColor(std::nullopt);
    // A group without a colour is stored as opaque black.
    EXPECT_EQ(static_cast<quint32>(IDList(group, all).getGroupColorRGB()), 0xFF000000u);
}

TEST(IDList, LeavesOutMembersThatAreNotAmongAllProteins)
{
    const CombiList all = threeProteins();
    ProteinGroupElement group(QStringLiteral("g"));
    group.add(std::make_shared<Protein>(QStringLiteral("stranger"), 5.0f, 1000.0f));
    group.add(all.get(1));
    // The stranger leaves no placeholder such as -1 behind; the remaining member keeps its
    // position in the full list.
    EXPECT_EQ(IDList(group, all).getExpProteins(), QList<std::int32_t>({1}));
    EXPECT_EQ(IDList(CombiList(group), all).getExpProteins(), QList<std::int32_t>({1}));
}

TEST(IDList, RebuildsTheGroupOpaqueWithVisibleMembers)
{
    const CombiList all = threeProteins();
    // Hidden beforehand so that the last check on it shows that getPGroupElement makes members
    // visible, although the stored group itself is hidden.
    all.get(1)->setVisible(false);
    IDList stored;
    stored.setGroupName(QStringLiteral("landmarks"));
    stored.setGroupColorRGB(0x00112233);
    stored.setGroupTransparency(0.5f);
    stored.setVisible(false);
    // The repeated position is kept, so three entries give a group of three with b twice.
    stored.setExpProteins({1, 1, 0});

    const ProteinGroupElementPtr g = stored.getPGroupElement(all);
    EXPECT_EQ(g->getGroupName(), QStringLiteral("landmarks"));
    EXPECT_EQ(g->getColor(), std::optional<ArgbColor>(0xFF112233u));
    EXPECT_EQ(g->getTransparency(), 0.5f);
    EXPECT_FALSE(g->isVisible());
    ASSERT_EQ(g->size(), 3);
    EXPECT_EQ(g->get(0), all.get(1));
    EXPECT_EQ(g->get(2), all.get(0));
    EXPECT_TRUE(all.get(1)->isVisible());

    const CombiList members = stored.getProteins(all);
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members.get(0), all.get(1));
}

TEST(IDList, UnknownPositionFailsWithItsNumber)
{
    const CombiList all = threeProteins();
    // The list has positions 0 to 2, so 3 is the first one past its end. The valid 0 in front does
    // not save the call: one bad position fails the whole list.
    for (const std::int32_t bad : {3, -1, 1000}) {
        IDList stored;
        stored.setExpProteins({0, bad});
        try {
            (void)stored.getProteins(all);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()), "Unknown ID:" + std::to_string(bad));
        }
        EXPECT_THROW((void)stored.getPGroupElement(all), FormatError);
    }
}

// The name is matched with its case: "all proteins" is taken out of the groups and hands over its
// visibility, while "All Proteins" stays an ordinary group.
TEST(MOXSave, GroupNamedAllProteinsBecomesTheVisibilityFlag)
{
    IDList allGroup;
    allGroup.setGroupName(QStringLiteral("all proteins"));
    allGroup.setVisible(false);
    IDList other;
    other.setGroupName(QStringLiteral("All Proteins"));
    const MOXSave s(CombiList(), {allGroup, other}, IDList());
    EXPECT_FALSE(s.areAllProteinsVisible());
    ASSERT_EQ(s.getGroups().size(), 1);
    EXPECT_EQ(s.getGroups().front().getGroupName(), QStringLiteral("All Proteins"));
    EXPECT_TRUE(MOXSave().areAllProteinsVisible());
}

struct SpotCase {
    double x, y;
    QTransform transform;
    int expectedX, expectedY;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SpotCase; otherwise failures would print the raw bytes.
inline void PrintTo(const SpotCase& c, std::ostream* os)
{
    *os << c.x << "," << c.y;
}

class IDSpotGetSpot : public testing::TestWithParam<SpotCase> {};

TEST_P(IDSpotGetSpot, RoundsHalfUpThenUndoesTheViewTransform)
{
    const SpotCase& c = GetParam();
    const CombiList all = threeProteins();
    const Spot spot = IDSpot(2, c.x, c.y).getSpot(all, c.transform);
    EXPECT_EQ(spot.x, c.expectedX);
    EXPECT_EQ(spot.y, c.expectedY);
    EXPECT_EQ(spot.protein, all.get(2));
}

// Halves round up, so 2.5 gives 3 and -2.5 gives -2. The inverse transform follows: scaling by 2
// and 4 turns 10, 20 into 5, 5, and a shift by 3, -5 turns it into 7, 25. A scale of 0 has no
// inverse, and the coordinates stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Coordinates, IDSpotGetSpot,
    testing::Values(SpotCase{2.5, -2.5, QTransform(), 3, -2},
                    SpotCase{10.49, 7.0, QTransform(), 10, 7},
                    SpotCase{10.0, 20.0, QTransform::fromScale(2.0, 4.0), 5, 5},
                    SpotCase{10.0, 20.0, QTransform::fromTranslate(3.0, -5.0), 7, 25},
                    SpotCase{10.0, 20.0, QTransform::fromScale(0.0, 0.0), 10, 20}));

TEST(IDSpot, StoresThePositionOfItsProtein)
{
    const CombiList all = threeProteins();
    const IDSpot stored(Spot{4, 9, all.get(1)}, all);
    EXPECT_EQ(stored.getProteinID(), 1);
    EXPECT_EQ(stored.getX(), 4.0);
    EXPECT_EQ(stored.getY(), 9.0);
    // For a spot, -1 stands for no protein in both directions, unlike in an IDList, where -1 is an
    // unknown ID and throws.
    EXPECT_EQ(IDSpot(Spot{1, 1, nullptr}, all).getProteinID(), -1);
    EXPECT_EQ(IDSpot(-1, 1, 1).getSpot(all).protein, nullptr);
}
