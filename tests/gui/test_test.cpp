#include "gui/test.h"

#include <gtest/gtest.h>

using spotrix::applet::test;

namespace {

// A variable no other test or shell sets.
constexpr char Key[] = "SPOTRIX_APPLET_SHELL_PARAMETER";

} // namespace

TEST(test, StandAloneReadsItsParametersFromTheEnvironment)
{
    qunsetenv(Key);
    test shell(true);
    shell.setParameters({{Key, "from the host"}});
    EXPECT_EQ(shell.getParameter(Key, "fallback"), "fallback");
    qputenv(Key, "from the environment");
    EXPECT_EQ(shell.getParameter(Key, "fallback"), "from the environment");
    qputenv(Key, "");
    EXPECT_EQ(shell.getParameter(Key, "fallback"), "");
    EXPECT_EQ(shell.getParameter("", "fallback"), "fallback");
    qunsetenv(Key);
}

TEST(test, EmbeddedReadsTheParametersOfItsHost)
{
    qputenv(Key, "from the environment");
    test shell;
    EXPECT_FALSE(shell.isStandalone());
    EXPECT_EQ(shell.getParameter(Key, "fallback"), "fallback");
    shell.setParameters({{Key, "from the host"}});
    EXPECT_EQ(shell.getParameter(Key, "fallback"), "from the host");
    EXPECT_EQ(shell.getParameter("other", "fallback"), "fallback");
    qunsetenv(Key);

    EXPECT_EQ(shell.getAppletInfo(), "Applet-Information");
    EXPECT_TRUE(shell.getParameterInfo().isEmpty());
}
