/*
 * Checks which proteins reach the gel plot, how the plotted list is kept, and how user groups and
 * automatic system groups are stored apart. updateVisibleProteins() rebuilds the plotted list from
 * the visibility of groups and proteins, so the tests call it after changing visibility. The plot
 * list is handed in by shared pointer and can be watched or read from outside.
 */
#include "model/ProteinGroup.h"

#include <gtest/gtest.h>

#include <memory>

using namespace spotrix;

namespace {

// The unnamed namespace lets other test sources define a class of this name too.
class CountingView : public ListDataListener {
public:
    void contentsChanged(const ListDataEvent&) override { ++count; }
    int count = 0;
};

ProteinPtr named(const QString& shortName)
{
    return std::make_shared<Protein>("n", shortName, "");
}

ProteinGroupElementPtr group(const QString& name, const QList<ProteinPtr>& members)
{
    auto g = std::make_shared<ProteinGroupElement>(name);
    g->addAll(members);
    return g;
}

} // namespace

TEST(ProteinGroup, HiddenAutomaticGroupKeepsItsProteinsOffTheGel)
{
    const ProteinPtr a = named("A");
    const ProteinPtr b = named("B");
    ProteinGroup groups(std::make_shared<CombiList>());
    groups.add(group("user", {b, a}));
    // B is also in the visible user group, but one hidden system group is enough to keep it off.
    const auto membrane = group("membrane sub proteome", {b});
    membrane->setVisible(false);
    groups.getSystemGroups().append(membrane);

    groups.updateVisibleProteins();
    EXPECT_EQ(groups.getProteinPlot()->proteins(), (QList<ProteinPtr>{a}));

    membrane->setVisible(true);
    groups.updateVisibleProteins();
    EXPECT_EQ(groups.getProteinPlot()->proteins(), (QList<ProteinPtr>{a, b}));
}

TEST(ProteinGroup, PlotsVisibleProteinsOfVisibleGroupsOnceSorted)
{
    const ProteinPtr a = named("a");
    const ProteinPtr b = named("B");
    const ProteinPtr c = named("c");
    const ProteinPtr hidden = named("d");
    CountingView view; // outlives the plotted list, which tells it when it goes
    auto plot = std::make_shared<CombiList>();
    plot->addListDataListener(&view);
    ProteinGroup groups(plot);
    groups.add(group("one", {c, a}));
    groups.add(group("two", {a, b, hidden}));
    const auto off = group("off", {named("e")});
    off->setVisible(false);
    groups.add(off);
    // Hiding has to come after group(), because adding a protein to a group makes it visible.
    hidden->setVisible(false);

    groups.updateVisibleProteins();
    // The protein a is in two groups but plotted once, and B sorts between a and c because case is
    // ignored. d is hidden itself, and e belongs to a hidden group.
    EXPECT_EQ(plot->proteins(), (QList<ProteinPtr>{a, b, c}));
    EXPECT_EQ(view.count, 2); // the refill and the final update

    b->setVisible(false);
    view.count = 0;
    groups.updateVisibleProteins();
    EXPECT_EQ(plot->proteins(), (QList<ProteinPtr>{a, c}));
    const auto empty = std::make_shared<CombiList>();
    ProteinGroup none(empty);
    none.updateVisibleProteins();
    EXPECT_TRUE(empty->isEmpty());
}

TEST(ProteinGroup, PlotListAdditionsKeepItSorted)
{
    const ProteinPtr a = named("a");
    const ProteinPtr b = named("b");
    ProteinGroup groups(std::make_shared<CombiList>());
    groups.addToPlotlist(b);
    groups.addToPlotlist(a);
    // A single protein that is already plotted is not added twice.
    groups.addToPlotlist(a);
    EXPECT_EQ(groups.getProteinPlot()->proteins(), (QList<ProteinPtr>{a, b}));
    groups.addToPlotlist(QList<ProteinPtr>{b}); // the collection form keeps duplicates
    EXPECT_EQ(groups.getProteinPlot()->proteins(), (QList<ProteinPtr>{a, b, b}));
    EXPECT_TRUE(groups.isElementOfList(a));
    // One of the two entries for b goes; the other stays.
    groups.removeFromPlotlist(b);
    EXPECT_EQ(groups.getProteinPlot()->proteins(), (QList<ProteinPtr>{a, b}));
    groups.removeFromPlotlist(named("other"));
    EXPECT_EQ(groups.getProteinPlot()->size(), 2);
}

TEST(ProteinGroup, AllProteinsHoldsEachProteinOnceInGroupOrder)
{
    const ProteinPtr a = named("a");
    const ProteinPtr b = named("b");
    const ProteinPtr twinOfA = named("a");
    ProteinGroup groups(std::make_shared<CombiList>());
    groups.add(group("one", {b, a}));
    groups.add(group("two", {a, twinOfA, b}));
    groups.getSystemGroups().append(group("sys", {named("x")}));
    // Identity counts, not the name: twinOfA is kept beside a although both are called a. The
    // first group gives b, a and the second adds just the twin. System group members are left out.
    EXPECT_EQ(groups.getAllProteins().proteins(), (QList<ProteinPtr>{b, a, twinOfA}));
}

TEST(ProteinGroup, SystemGroupsAreFoundByExactName)
{
    ProteinGroup groups(std::make_shared<CombiList>());
    const auto first = group("secretome", {});
    groups.getSystemGroups().append(first);
    groups.getSystemGroups().append(group("secretome", {}));
    groups.getSystemGroups().append(group("membrane sub proteome", {}));
    // Of two groups with the same name the first is returned, and the match is case-sensitive.
    // Removal takes out both. System groups do not count toward getSize(), hence the 0 at the end.
    EXPECT_EQ(groups.getSystemGroup("secretome"), first);
    EXPECT_FALSE(groups.getSystemGroup("Secretome"));
    groups.removeSystemGroup("secretome");
    ASSERT_EQ(groups.getSystemGroups().size(), 1);
    EXPECT_EQ(groups.getSystemGroups().at(0)->getGroupName(), "membrane sub proteome");
    EXPECT_EQ(groups.getSize(), 0);
}

TEST(ProteinGroup, ShowsGroupNamesAndSelectsTheFirstGroupAddedToAnEmptySet)
{
    ProteinGroup groups(std::make_shared<CombiList>());
    const auto one = group("one", {});
    const auto two = group("two", {});
    groups.addAll({one, two});
    EXPECT_EQ(groups.getSelectedItem(), one);
    EXPECT_EQ(groups.getElementAt(1), "two");
    // An index past the end gives empty text instead of an exception.
    EXPECT_TRUE(groups.getElementAt(2).isEmpty());
    groups.setSelectedItem(two);
    EXPECT_TRUE(groups.remove(one));
    EXPECT_FALSE(groups.remove(one));
    EXPECT_EQ(groups.indexOf(two), 0);
}

TEST(ProteinGroup, CopySharesGroupsAndPlotButNotAutomaticGroups)
{
    auto plot = std::make_shared<CombiList>();
    ProteinGroup groups(plot);
    const auto one = group("one", {named("a")});
    const auto two = group("two", {});
    groups.add(one);
    groups.add(two);
    groups.setSelectedItem(two);
    groups.getSystemGroups().append(group("sys", {}));

    const ProteinGroup copy(groups);
    // The copy holds the same group and plot objects, so a change made to a group through one is
    // seen through the other.
    EXPECT_EQ(copy.groups(), groups.groups());
    EXPECT_EQ(copy.getSelectedItem(), two);
    EXPECT_EQ(copy.getProteinPlot(), plot);
    EXPECT_TRUE(copy.getSystemGroups().isEmpty());
}
