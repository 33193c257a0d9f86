/*
 * Checks the throttle's growing waits, its pairing of user and address, and its off switch. Each
 * test builds its own throttle and passes the times in itself, so no test sleeps or depends on
 * another.
 */
#include "appserver/LoginThrottle.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using appserver::TLoginThrottle;

const QString User = QStringLiteral("ADMIN");
const QString Address = QStringLiteral("127.0.0.1");

TEST(LoginThrottle, EachFailureDoublesTheWaitUpToItsMaximum)
{
    TLoginThrottle throttle(500ms, 3000ms);
    const auto start = TLoginThrottle::TClock::now();
    EXPECT_EQ(throttle.Closed(User, Address, start), 0ms);
    // Doubling would give 4000 ms for the fourth failure; the maximum holds it, and the fifth, at
    // 3000 ms.
    const std::chrono::milliseconds waits[] = {500ms, 1000ms, 2000ms, 3000ms, 3000ms};
    auto now = start;
    for (const auto wait : waits) {
        throttle.Failed(User, Address, now);
        EXPECT_EQ(throttle.Closed(User, Address, now), wait);
        // The next failure falls exactly when the wait ends: the pair is open at that instant, yet
        // the count goes on from the earlier failures.
        now += wait;
        EXPECT_EQ(throttle.Closed(User, Address, now), 0ms) << "open again once the wait is over";
    }
}

TEST(LoginThrottle, APairIsTheUserInAnyCaseFromOneAddressAndASuccessOpensIt)
{
    TLoginThrottle throttle(1000ms, 60000ms);
    const auto now = TLoginThrottle::TClock::now();
    throttle.Failed(User, Address, now);
    EXPECT_EQ(throttle.Closed(QStringLiteral(" admin "), Address, now), 1000ms);
    EXPECT_EQ(throttle.Closed(User, QStringLiteral("::1"), now), 0ms);
    EXPECT_EQ(throttle.Closed(QStringLiteral("NOMINA"), Address, now), 0ms);
    throttle.Succeeded(User, Address);
    EXPECT_EQ(throttle.Closed(User, Address, now), 0ms);
    throttle.Failed(User, Address, now);
    EXPECT_EQ(throttle.Closed(User, Address, now), 1000ms) << "the count starts again after a success";
}

TEST(LoginThrottle, AFirstDelayOfZeroNeverCloses)
{
    TLoginThrottle throttle(0ms, 60000ms);
    const auto now = TLoginThrottle::TClock::now();
    // Failed returns before it stores anything when the first delay is 0, so Closed finds no
    // entry.
    for (int i = 0; i < 5; ++i)
        throttle.Failed(User, Address, now);
    EXPECT_EQ(throttle.Closed(User, Address, now), 0ms);
}

} // namespace
