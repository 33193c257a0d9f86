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

void TAppServer::RequestCancel(std::int64_t sessionId)
{
    const std::lock_guard lock(FCancelLock);
    FCancelled.insert(sessionId);
}

bool TAppServer::CancelRequested(std::int64_t sessionId) const
{
    const std::lock_guard lock(FCancelLock);
    return FCancelled.count(sessionId) > 0;
}

void TAppServer::Log(const QString& line) const
{
    if (!FOptions.Log)
        return;
    QString single;
    single.reserve(line.size());
    for (const QChar ch : line) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            single +=
                QStringLiteral("\\x%1").arg(QString::number(ch.unicode(), 16).toUpper(), 2, QChar(u'0'));
        else
            single += ch;
    }
    FOptions.Log(single);
}

void TAppServer::DropCancel(std::int64_t sessionId)
{
    const std::lock_guard lock(FCancelLock);
    FCancelled.erase(sessionId);
}

void TAppServer::SetProcessRunner(TProcessRunner runner)
{
    const std::lock_guard lock(FRunnerLock);
    FProcessRunner = std::move(runner);
}

TProcessRunner TAppServer::ProcessRunner() const
{
    const std::lock_guard lock(FRunnerLock);
    return FProcessRunner;
}

} // namespace appserver
