/*
 * Checks that withEnding swaps the ending of the last path element, or appends one where it has
 * none: "/a/gel.old.dat" loses only ".dat", while the dot in "my.dir/result" belongs to the
 * directory. The new ending is passed with its dot.
 */
#include "io/FileNaming.h"

#include <gtest/gtest.h>

struct EndingCase {
    QString path, ending, expected;
};

inline void PrintTo(const EndingCase& c, std::ostream* os)
{
    *os << c.path.toStdString();
}

class WithEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(WithEnding, ReplacesOnlyTheLastElementsEnding)
{
    const EndingCase& c = GetParam();
    EXPECT_EQ(spotrix::withEnding(c.path, c.ending), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, WithEnding,
                         testing::Values(EndingCase{"result.txt", ".csv", "result.csv"},
                                         EndingCase{"result", ".csv", "result.csv"},
                                         EndingCase{"my.dir/result", ".csv", "my.dir/result.csv"},
                                         EndingCase{"/a/gel.old.dat", ".mox", "/a/gel.old.mox"},
                                         EndingCase{"x.mox", ".mox", "x.mox"}));
