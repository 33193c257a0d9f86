#pragma once

#include "appserver/LoginThrottle.h"
#include "platform/remote/Session.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace appserver {

struct TServerOptions {
    QString DatabasePath; // the payroll database; it must exist
    QString FileRoot;     // every file the server reads, writes or deletes lies below it
    QString OutboxFolder; // where mail is written as .eml files
    // Bounds of each statement a session runs (0: none): its time, and the rows and bytes of an answer.
    int StatementTimeLimitMs = 120000;
    qint64 MaxAnswerRows = 1000000;
    qint64 MaxAnswerBytes = 48 * 1024 * 1024;
    // What a user may spend: the first and the longest wait after failed logins of a user from an
    // address (0: no waiting), the reviewer mails a session may write in an hour, and the size of a
    // section's text and of the whole server-kept settings file, in characters.
    int LoginDelayMs = 0;
    int MaxLoginDelayMs = 60000;
    int MailsPerHour = 200;
    qsizetype MaxSettingsSectionSize = 64 * 1024;
    qsizetype MaxSettingsFileSize = 1024 * 1024;
    // Told one line for each refused login and each internal error; never a password or a document's
    // content. Called from any session's thread.
    std::function<void(const QString&)> Log = {};
};

// The application server: one payroll database, one session per connection. Sessions run on any
// thread; what they share is kept here behind locks.
class TAppServer final : public remote::TSessionFactory {
public:
    // Raises rtl::Exception with a Spanish message when the database file does not exist or is no payroll
    // database (CheckPayrollDatabase); the file is left as it was.
    explicit TAppServer(TServerOptions options);

    std::unique_ptr<remote::TServerSession> OpenSession() override;

    const TServerOptions& Options() const { return FOptions; }
    void Log(const QString& line) const
    {
        if (FOptions.Log)
            FOptions.Log(line);
    }

    // Once stopping, every statement still running is interrupted.
    void Stop() { FStopping = true; }
    bool Stopping() const { return FStopping; }

    TLoginThrottle& LoginThrottle() { return FLoginThrottle; }

    // The server-kept settings file is written by one session at a time.
    std::mutex& SettingsLock() { return FSettingsLock; }

    // Cancellation requests of runs, by session id.
    void RequestCancel(std::int64_t sessionId);
    bool CancelRequested(std::int64_t sessionId) const;

private:
    TServerOptions FOptions;
    std::atomic<std::int64_t> FNextSessionId{1};
    std::atomic<bool> FStopping{false};
    std::mutex FSettingsLock;
    TLoginThrottle FLoginThrottle;
    mutable std::mutex FCancelLock;
    std::set<std::int64_t> FCancelled;
};

} // namespace appserver
