/*
 * Feeds overlapping batches to the group of all proteins and checks that it keeps one entry per
 * protein in order of arrival, and that adding makes a hidden protein visible.
 */
#include "gui/AllProteinsGroup.h"

#include "ProteinFixtures.h"

#include <gtest/gtest.h>

using namespace spotrix;

TEST(AllProteinsGroup, TakesEachProteinOnceAndMakesItVisible)
{
    AllProteinsGroup all;
    EXPECT_EQ(all.getGroupName(), "all proteins");
    EXPECT_FALSE(all.getColor().has_value());
    QList<ProteinPtr> batch = test::proteins({"a", "b"});
    batch[1]->setVisible(false);
    EXPECT_TRUE(all.addAll(batch));
    EXPECT_TRUE(batch[1]->isVisible());
    // the same proteins again, plus one new and one twice within the batch
    const ProteinPtr c = test::protein("c");
    EXPECT_TRUE(all.addAll(QList<ProteinPtr>{batch[0], c, c, batch[1]}));
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.get(2), c);
    // The result is false because nothing in the batch was new.
    EXPECT_FALSE(all.addAll(batch));
}
