/*
 * Checks that the two list models tell their listeners of changes as they happen, and how elements
 * are ordered. A listener stores the events it gets, and after a change the test compares the
 * newest one with the expected type and index range.
 */
#include "model/ListElement.h"

#include "model/element.h"
#include "model/list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace spotrix;

namespace {

class EventLog : public ListDataListener {
public:
    void contentsChanged(const ListDataEvent& e) override { events.push_back(e); }
    void intervalAdded(const ListDataEvent& e) override { events.push_back(e); }
    void intervalRemoved(const ListDataEvent& e) override { events.push_back(e); }
    std::vector<ListDataEvent> events;

    bool last(ListDataEvent::Type type, int index0, int index1) const
    {
        // Calling back() on an empty vector is undefined, so the empty check has to come first.
        return !events.empty() && events.back().type == type && events.back().index0 == index0
            && events.back().index1 == index1;
    }
};

ProteinPtr named(const QString& name, const QString& shortName)
{
    return std::make_shared<Protein>(name, shortName, "");
}

} // namespace

TEST(ListElement, TellsEveryChangeAsItHappens)
{
    EventLog log; // outlives the list, which tells it when it goes
    ListElement l;
    l.addListDataListener(&log);
    l.addElement(named("beta", "b"));
    EXPECT_TRUE(log.last(ListDataEvent::Type::IntervalAdded, 0, 0));
    l.addElement(named("alpha", "a"));
    EXPECT_TRUE(log.last(ListDataEvent::Type::IntervalAdded, 1, 1));
    EXPECT_EQ(l.getElementAt(0), "beta");
    l.sort();
    EXPECT_TRUE(log.last(ListDataEvent::Type::ContentsChanged, 0, 1));
    EXPECT_EQ(l.get(0)->getShortName(), "a");
    l.removeElementAt(1);
    EXPECT_TRUE(log.last(ListDataEvent::Type::IntervalRemoved, 1, 1));
    l.addElement(named("gamma", "g"));
    l.clear();
    // Index ranges include both ends: clearing two elements reports 0 to 1.
    EXPECT_TRUE(log.last(ListDataEvent::Type::IntervalRemoved, 0, 1));
    EXPECT_EQ(l.getSize(), 0);
    EXPECT_THROW(l.removeElementAt(0), std::out_of_range);
    EXPECT_THROW((void)l.get(0), std::out_of_range);
}

TEST(list, RemovingARowTellsTheViews)
{
    EventLog log; // outlives the list, which tells it when it goes
    list l(QStringList{"x", "y", "z"});
    l.addListDataListener(&log);
    l.removeElementAt(1);
    EXPECT_TRUE(log.last(ListDataEvent::Type::IntervalRemoved, 1, 1));
    EXPECT_EQ(l.getSize(), 2);
    EXPECT_EQ(l.getElementAt(1), "z");
    l.update();
    // Here the upper index is the row count: two rows are left and the event says 0 to 2.
    EXPECT_TRUE(log.last(ListDataEvent::Type::ContentsChanged, 0, 2));
    EXPECT_THROW(l.removeElementAt(2), std::out_of_range);
}

TEST(element, OrdersByName)
{
    std::vector<element> v{element("1", "b"), element("2", "B"), element("3", "a")};
    // Comparison is by character code, so B (66) comes before a (97) and b (98). The number takes
    // no part, which is why 9 and 8 with equal names compare as 0.
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v[0].getNr(), "2");
    EXPECT_EQ(v[1].getNr(), "3");
    EXPECT_EQ(v[2].getNr(), "1");
    EXPECT_EQ(element("9", "a").compareTo(element("8", "a")), 0);
}
