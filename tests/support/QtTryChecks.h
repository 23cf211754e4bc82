#pragma once
// Force-included into every test program (see CMakeLists.txt here).
//
// QTest's QTRY_* macros report a timed-out wait to QTest's own result log and return from the
// function; under GoogleTest nobody reads that log, so a wait that never came true would pass.
// These versions wait the same way and fail the running GoogleTest test instead. A loaded
// machine can be slow, never wrong: every wait lasts at least a minute before it fails, and ends
// as soon as its condition holds.

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace spotrix::test {
inline constexpr int MinimumWaitMs = 60000;
inline int waitMs(int requested) { return std::max(requested, MinimumWaitMs); }
} // namespace spotrix::test

#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE

#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                    \
    ASSERT_TRUE(QTest::qWaitFor([&]() { return static_cast<bool>(expr); },                         \
                                ::spotrix::test::waitMs(timeout)))                                 \
        << "waited in vain for: " #expr

#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 5000)

#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                       \
    do {                                                                                           \
        static_cast<void>(QTest::qWaitFor([&]() { return (actual) == (expected); },                \
                                          ::spotrix::test::waitMs(timeout)));                      \
        ASSERT_EQ(actual, expected) << "waited in vain for: " #actual " == " #expected;            \
    } while (false)

#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
