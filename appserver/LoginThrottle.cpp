/*
 * Keeps a failure count and a closing time for each pair of user and address in one table under a
 * lock. A login asks Closed first, then reports its outcome through Failed or Succeeded. The
 * caller passes the time in, so one reading of the clock can serve both the question and the
 * report.
 */
#include "appserver/LoginThrottle.h"

#include <algorithm>

namespace appserver {
namespace {

// Pairs forgotten once their closing has been over this long, so that the table stays small.
constexpr auto ForgetAfter = std::chrono::hours(1);
constexpr qsizetype PruneAbove = 10000;

} // namespace

TLoginThrottle::TLoginThrottle(std::chrono::milliseconds firstDelay, std::chrono::milliseconds maxDelay)
    : FFirstDelay(firstDelay), FMaxDelay(std::max(firstDelay, maxDelay))
{
}

QString TLoginThrottle::Key(const QString& user, const QString& address)
{
    // The login's user lookup ignores case and outer blanks as well, so another spelling of the
    // same user does not start a fresh count.
    return user.trimmed().toUpper() + u'\n' + address;
}

std::chrono::milliseconds TLoginThrottle::Closed(const QString& user, const QString& address,
                                                 TClock::time_point now) const
{
    const std::lock_guard lock(FLock);
    const auto found = FFailures.constFind(Key(user, address));
    if (found == FFailures.constEnd() || found->Until <= now)
        return std::chrono::milliseconds(0);
    // Rounded up, so that a rest of less than a millisecond does not read as zero, which means
    // open.
    return std::chrono::ceil<std::chrono::milliseconds>(found->Until - now);
}

void TLoginThrottle::Failed(const QString& user, const QString& address, TClock::time_point now)
{
    if (FFirstDelay.count() <= 0)
        return;
    const std::lock_guard lock(FLock);
    if (FFailures.size() > PruneAbove)
        FFailures.removeIf([now](const auto& entry) { return entry.value().Until + ForgetAfter < now; });
    TFailures& failures = FFailures[Key(user, address)];
    failures.Count = std::min(failures.Count + 1, 30);
    // With a first delay of 500 ms and a maximum of 3000 ms, the fourth failure doubles 500 to
    // 1000, 2000 and 4000, and the wait is cut to 3000 ms.
    auto delay = FFirstDelay;
    for (int i = 1; i < failures.Count && delay < FMaxDelay; ++i)
        delay *= 2;
    failures.Until = now + std::min(delay, FMaxDelay);
}

void TLoginThrottle::Succeeded(const QString& user, const QString& address)
{
    const std::lock_guard lock(FLock);
    FFailures.remove(Key(user, address));
}

} // namespace appserver
