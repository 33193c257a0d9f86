#pragma once

#include <QHash>
#include <QString>
#include <chrono>
#include <mutex>

namespace appserver {

// Slows down password guessing: each failed login of a user from an address closes that pair for a
// while, twice as long after each further failure up to a maximum, and a login tried while it is closed
// is refused without looking at its password. A successful login opens the pair again. Safe to use from
// any session's thread.
class TLoginThrottle {
public:
    using TClock = std::chrono::steady_clock;

    // A first delay of 0 turns the throttle off.
    TLoginThrottle(std::chrono::milliseconds firstDelay, std::chrono::milliseconds maxDelay);

    // How long the pair is still closed; zero when a login may be tried.
    std::chrono::milliseconds Closed(const QString& user, const QString& address,
                                     TClock::time_point now) const;
    void Failed(const QString& user, const QString& address, TClock::time_point now);
    void Succeeded(const QString& user, const QString& address);

private:
    struct TFailures {
        int Count = 0;
        TClock::time_point Until;
    };
    static QString Key(const QString& user, const QString& address);

    const std::chrono::milliseconds FFirstDelay;
    const std::chrono::milliseconds FMaxDelay;
    mutable std::mutex FLock;
    QHash<QString, TFailures> FFailures;
};

} // namespace appserver
