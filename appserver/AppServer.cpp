/*
 * Starts the server only on a database that passes its check, hands out sessions with rising ids,
 * and holds what those sessions share. The session map and the process runner each have a lock of
 * their own, held just for the lookup or change. A session enters the map when its login succeeds,
 * not when it is opened, and leaves it when it is destroyed.
 */
#include "appserver/AppServer.h"

#include "appserver/ServerSession.h"
#include "appserver/database_check.h"

namespace appserver {

TAppServer::TAppServer(TServerOptions options)
    : FOptions(std::move(options)), FLoginThrottle(std::chrono::milliseconds(FOptions.LoginDelayMs),
                                                   std::chrono::milliseconds(FOptions.MaxLoginDelayMs))
{
    CheckPayrollDatabase(FOptions.DatabasePath);
}

std::unique_ptr<remote::TServerSession> TAppServer::OpenSession()
{
    return std::make_unique<TServerSession>(*this, FNextSessionId++);
}

void TAppServer::RegisterSession(std::int64_t sessionId, const QString& userCode)
{
    const std::lock_guard lock(FSessionsLock);
    FSessions[sessionId] = userCode;
}

void TAppServer::ForgetSession(std::int64_t sessionId)
{
    const std::lock_guard lock(FSessionsLock);
    FSessions.erase(sessionId);
}

std::optional<QString> TAppServer::SessionUser(std::int64_t sessionId) const
{
    const std::lock_guard lock(FSessionsLock);
    const auto found = FSessions.find(sessionId);
    if (found == FSessions.end())
        return std::nullopt;
    return found->second;
}

void TAppServer::Log(const QString& line) const
{
    if (!FOptions.Log)
        return;
    QString single;
    single.reserve(line.size());
    for (const QChar ch : line) {
        // A line feed becomes \x0A: the code in upper-case hex, padded to two digits.
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            single +=
                QStringLiteral("\\x%1").arg(QString::number(ch.unicode(), 16).toUpper(), 2, QChar(u'0'));
        else
            single += ch;
    }
    FOptions.Log(single);
}

void TAppServer::SetProcessRunner(TProcessRunner runner)
{
    const std::lock_guard lock(FRunnerLock);
    FProcessRunner = std::move(runner);
}

TProcessRunner TAppServer::ProcessRunner() const
{
    // The runner is returned as a copy, so the caller runs it after the lock is released and a
    // long run does not hold up other sessions.
    const std::lock_guard lock(FRunnerLock);
    return FProcessRunner;
}

} // namespace appserver
