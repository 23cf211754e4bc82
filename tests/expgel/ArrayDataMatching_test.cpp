/*
 * Runs matchArrayRows over small hand-built proteins. Rows of a name and a value text go in
 * together with the targets that arrayMatchTargets makes from the proteins. The result holds the
 * matched values, a cancelled flag, or the row and text at which reading failed; the last two
 * cases must leave no values behind.
 */
#include "expgel/ArrayDataMatching.h"

#include <gtest/gtest.h>

#include <memory>

namespace spotrix {
namespace {

ProteinPtr protein(const QString& name, const QString& shortName, const QString& locus,
                   const QString& acc = {})
{
    auto p =
        std::make_shared<Protein>(name, shortName, QString(), QString(), 6.0f, 30000.0f, 0, acc);
    p->setLocusTag(locus);
    return p;
}

TEST(ArrayDataMatching, AccessionsDoNotMatchAndEmptyFieldsNeverDo)
{
    // The accession equals the name in the first row, so a match through it would yield two values
    // instead of one.
    const ProteinPtr a = protein("alpha", "", "", "P12345");
    const ProteinPtr b = protein("kinase", "", "");
    testing::internal::CaptureStderr();
    const ArrayMatchResult r = matchArrayRows("k", {{"P12345", "1"}, {"protein kinase X", "2"}},
                                              arrayMatchTargets({a, b}));
    (void)testing::internal::GetCapturedStderr();
    ASSERT_EQ(r.values.size(), 1u);
    EXPECT_EQ(r.values[0].protein, b);
    EXPECT_FLOAT_EQ(r.values[0].value, 2.0f);
}

TEST(ArrayDataMatching, CancelledMatchingKeepsNothing)
{
    const ProteinPtr a = protein("alpha", "a1", "b1");
    int calls = 0;
    // The callback answers false on its first call and true from the second on, so matching stops
    // after it has begun.
    const ArrayMatchResult r =
        matchArrayRows("k", {{"b1", "1"}, {"b1", "2"}}, arrayMatchTargets({a}), {},
                       [&calls] { return ++calls > 1; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.values.empty());
}

// Spreadsheets write infinite or undefined ratios as words the number reader would take; a signal
// of that kind would stretch or poison the experiment's signal range on the gel.
TEST(ArrayDataMatching, SignalsThatAreNoFiniteNumberAreRefused)
{
    // 1e39 is a finite double but exceeds the float maximum of about 3.4e38.
    for (const QString text : {"inf", "-inf", "nan", "NaN", "-Inf", "1e39"}) {
        SCOPED_TRACE(text.toStdString());
        const ProteinPtr a = protein("alpha", "a1", "b1");
        const ProteinPtr b = protein("beta", "b2", "b2");
        // Row 0 is good, so the reported index 1 counts from zero, and the good row's value must
        // go too.
        const ArrayMatchResult r =
            matchArrayRows("k", {{"b2", "2,5"}, {"b1", text}}, arrayMatchTargets({a, b}));
        EXPECT_TRUE(r.values.empty());
        ASSERT_TRUE(r.badRow);
        EXPECT_EQ(*r.badRow, 1);
        EXPECT_EQ(r.badText, text);
    }
}

} // namespace
} // namespace spotrix
