/*
 * Checks a protein group as a list with side effects: adding a protein makes it visible, can
 * notify views and can widen the range of CAI signal values kept by the group. Removal works on
 * the same list but leaves that range as it was.
 */
#include "model/ProteinGroupElement.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>

using namespace spotrix;

namespace {

class CountingView : public ListDataListener {
public:
    void contentsChanged(const ListDataEvent&) override { ++count; }
    int count = 0;
};

ProteinPtr withCai(float cai)
{
    auto p = std::make_shared<Protein>("n", "s", "");
    p->setSignal("CAI", cai);
    return p;
}

} // namespace

TEST(ProteinGroupElement, StartsVisibleOpaqueAndBlack)
{
    const ProteinGroupElement g("secretome");
    EXPECT_EQ(g.getGroupName(), "secretome");
    EXPECT_EQ(g.getColor(), std::optional<ArgbColor>(argb(0, 0, 0)));
    EXPECT_EQ(g.getTransparency(), 1.0f);
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(g.getMinSignal(), -1.0f);
    EXPECT_EQ(g.getMaxSignal(), -1.0f);
    EXPECT_TRUE(g.isEmpty());
}

TEST(ProteinGroupElement, EveryWayOfAddingMakesTheProteinVisible)
{
    ProteinGroupElement g("g");
    // Calls go through the base type, so the overrides must be virtual for the visibility to
    // change.
    CombiList& asList = g;
    QList<ProteinPtr> hidden;
    for (int i = 0; i < 4; ++i) {
        hidden.append(std::make_shared<Protein>("n", "s", ""));
        hidden.last()->setVisible(false);
    }
    asList.add(hidden.at(0));
    asList.insert(0, hidden.at(1));
    asList.addAll(QList<ProteinPtr>{hidden.at(2), hidden.at(3)});
    for (const ProteinPtr& p : hidden)
        EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(g.proteins(), (QList<ProteinPtr>{hidden.at(1), hidden.at(0), hidden.at(2), hidden.at(3)}));
}

TEST(ProteinGroupElement, AddAllNotifiesOncePerProteinAndSelectsNothing)
{
    CountingView view;
    ProteinGroupElement g("g");
    g.addListDataListener(&view);
    EXPECT_TRUE(g.addAll(QList<ProteinPtr>{withCai(1), withCai(2), withCai(3)}));
    EXPECT_EQ(view.count, 3);
    EXPECT_FALSE(g.getSelectedItem());
    EXPECT_FALSE(g.addAll(QList<ProteinPtr>{}));
    // The size goes from three to four, three and two: insert, removeAt and removeAll change the
    // list without a notification, while remove sends one.
    g.insert(1, withCai(4));
    g.removeAt(1);
    g.removeAll(QList<ProteinPtr>{g.at(0)});
    EXPECT_EQ(view.count, 3);
    g.remove(g.at(0));
    EXPECT_EQ(view.count, 4);
    EXPECT_THROW(g.insert(5, withCai(1)), std::out_of_range);
}

TEST(ProteinGroupElement, SignalRangeOnlyWidensAndSkipsMissingValues)
{
    ProteinGroupElement g("g");
    g.add(std::make_shared<Protein>("n", "s", "")); // no CAI: -1 is "none"
    EXPECT_EQ(g.getMinSignal(), -1.0f);
    const ProteinPtr high = withCai(0.9f);
    // The first real value replaces both -1 markers, giving 0.5 to 0.5; 0.9 then raises the
    // maximum and 0.2 lowers the minimum. NaN changes neither bound.
    g.add(withCai(0.5f));
    g.add(high);
    EXPECT_EQ(g.getMinSignal(), 0.5f);
    EXPECT_EQ(g.getMaxSignal(), 0.9f);
    g.add(withCai(std::numeric_limits<float>::quiet_NaN()));
    g.insert(0, withCai(0.2f));
    EXPECT_EQ(g.getMinSignal(), 0.2f);
    // Taking out the proteins with 0.9 and 0.2 does not narrow the range again.
    g.remove(high);
    g.removeAt(0);
    EXPECT_EQ(g.getMinSignal(), 0.2f);
    EXPECT_EQ(g.getMaxSignal(), 0.9f);
}
