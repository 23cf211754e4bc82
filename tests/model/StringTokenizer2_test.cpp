/*
 * Tests splitting at a delimiter of several characters that stands before each token, and the
 * progress reported on the way. A helper drains the tokenizer into a list, and a recording monitor
 * keeps the reported positions for comparison.
 */
#include "model/StringTokenizer2.h"

#include "model/Progress.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace spotrix;

namespace {

QStringList tokens(const QString& text, const QString& delim)
{
    StringTokenizer2 t(text, delim);
    QStringList out;
    while (t.hasMoreTokens())
        out.append(t.nextToken());
    return out;
}

// Keeps each reported position in order; the maximum starts at -1 so that a call that never came
// would show.
class PositionMonitor : public ProgressMonitor {
public:
    void setMinimum(int) override {}
    void setMaximum(int m) override { maximum = m; }
    void setProgress(int p) override { progress.push_back(p); }
    void setNote(const QString&) override {}
    void close() override {}
    bool isCanceled() const override { return false; }
    int maximum = -1;
    std::vector<int> progress;
};

} // namespace

TEST(StringTokenizer2, SplitsAtTheWholeDelimiterText)
{
    EXPECT_EQ(tokens("<d>a<d>b", "<d>"), (QStringList{"a", "b"}));
    // The lone "<b" does not match the delimiter and stays in the token, while two delimiters in a
    // row enclose an empty token.
    EXPECT_EQ(tokens("<d>a<b<d><d>c d", "<d>"), (QStringList{"a<b", "", "c d"}));
    EXPECT_EQ(tokens("<d>", "<d>"), (QStringList{""}));
    EXPECT_EQ(tokens("", "<d>"), QStringList{});
    // a text that does not begin with the delimiter loses its first delimiter-length
    EXPECT_EQ(tokens("xyza<d>b", "<d>"), (QStringList{"a", "b"}));
    EXPECT_EQ(tokens("abc", "<d>"), QStringList{});
}

TEST(StringTokenizer2, MonitorFollowsThePosition)
{
    auto monitor = std::make_shared<PositionMonitor>();
    StringTokenizer2 t(">>a>>bc", ">>", monitor);
    EXPECT_EQ(monitor->maximum, 7);
    EXPECT_TRUE(t.hasMoreElements());
    EXPECT_EQ(t.nextToken(), "a");
    EXPECT_EQ(t.nextToken(), "bc");
    EXPECT_FALSE(t.hasMoreTokens());
    // Each position is the end of the token just read: 3 after ">>a" and 7, the full length, after
    // "bc".
    EXPECT_EQ(monitor->progress, (std::vector<int>{3, 7}));
}

TEST(StringTokenizer2, EmptyDelimiterIsRefused)
{
    EXPECT_THROW(StringTokenizer2("abc", ""), std::invalid_argument);
}
