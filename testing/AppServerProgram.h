#pragma once

// The vorlix-appserver program as a child process on an ephemeral loopback port, over a test database,
// for tests of the server program. VORLIX_APPSERVER_PROGRAM names the program.

#include "testing/PayrollDatabase.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace testing_support {

class AppServerProgram {
public:
    // Starts the server on 127.0.0.1:0 unless more gives --listen, and waits until it tells its port.
    // Unless more gives --login-delay, a refused login makes no one wait: tests log in again at once.
    explicit AppServerProgram(const PayrollDatabase& database, const QStringList& more = {})
    {
        QStringList arguments{QStringLiteral("--database"),  database.Path(),
                              QStringLiteral("--file-root"), database.FileRoot(),
                              QStringLiteral("--outbox"),    database.Outbox()};
        if (!more.contains(QStringLiteral("--listen")))
            arguments << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:0");
        if (!more.contains(QStringLiteral("--login-delay")))
            arguments << QStringLiteral("--login-delay") << QStringLiteral("0");
        FProcess.setProgram(QStringLiteral(VORLIX_APPSERVER_PROGRAM));
        FProcess.setArguments(arguments + more);
        FProcess.start();
        static const QRegularExpression listening(QStringLiteral("escuchando en (\\S+):(\\d+)\\n"));
        QByteArray output;
        while (FPort == 0 && FProcess.waitForReadyRead(10000)) {
            output += FProcess.readAllStandardOutput();
            if (const auto match = listening.match(QString::fromUtf8(output)); match.hasMatch()) {
                FHost = match.captured(1);
                FPort = static_cast<quint16>(match.captured(2).toUInt());
            }
        }
    }
    ~AppServerProgram()
    {
        FProcess.terminate();
        if (!FProcess.waitForFinished(10000))
            FProcess.kill();
    }
    AppServerProgram(const AppServerProgram&) = delete;
    AppServerProgram& operator=(const AppServerProgram&) = delete;

    quint16 Port() const { return FPort; }
    // The address as printed: "127.0.0.1", or "[::1]" for IPv6.
    const QString& Host() const { return FHost; }
    QString Address() const { return QStringLiteral("%1:%2").arg(FHost).arg(FPort); }
    QProcess& Process() { return FProcess; }

    // Everything the server wrote to its log so far, after waiting up to timeoutMs for a line holding text.
    QString WaitForLog(const QString& text, int timeoutMs = 20000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        FProcess.setReadChannel(QProcess::StandardError);
        FLog += QString::fromLocal8Bit(FProcess.readAllStandardError());
        while (!FLog.contains(text) && !deadline.hasExpired()) {
            const bool ready = FProcess.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
            FLog += QString::fromLocal8Bit(FProcess.readAllStandardError());
            if (!ready && FProcess.state() != QProcess::Running)
                break;
        }
        return FLog;
    }

private:
    QProcess FProcess;
    QString FHost;
    quint16 FPort = 0;
    QString FLog;
};

} // namespace testing_support
