#pragma once

#include "appserver/LoginThrottle.h"
#include "appserver/mail_relay.h"
#include "appserver/run_registry.h"
#include "platform/remote/Session.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace appserver {

// The embedded SQLite database answers as an Oracle server: the module builds its SQL for that dialect
// and the providers keep the "{IF ORACLE}" sections. The login answers it, and a run works with it.
inline const QString DatabaseDriver = QStringLiteral("ORA");

class TServerSession;

// One call of the process function "Procesar" (library/procesar_contract.h): the calling session, its
// user, and DataIn without the function name.
struct TProcessCall {
    TServerSession& Session;
    const QString& UserCode;
    const std::vector<rtl::Variant>& Data;
};

// Its answer: the result, the error text (DataOut[0]) and the results after it.
struct TProcessReply {
    std::int32_t Result = 0;
    QString Error;
    std::vector<rtl::Variant> Results;
};

// What runs a process on the server. Called from any session's thread, several at once. A raised
// rtl::Exception answers result 1 with its message.
using TProcessRunner = std::function<TProcessReply(const TProcessCall& call)>;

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
    // The relay the server's own mail goes through; Host empty: none, messages wait in the outbox.
    TRelaySettings Relay = {};
    // The program started for each part of a settlement run (the server's own binary); empty: the server
    // runs no settlement. At most MaxWorkers of them run at once over the whole server.
    QString WorkerProgram = {};
    int MaxWorkers = 1;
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
    // Control characters in the line (a user name or method the client sent may hold line breaks) are
    // written as \xNN, so that every entry stays one line and none can be forged.
    void Log(const QString& line) const;

    // Once stopping, every statement still running is interrupted.
    void Stop() { FStopping = true; }
    bool Stopping() const { return FStopping; }

    TLoginThrottle& LoginThrottle() { return FLoginThrottle; }

    // The server-kept settings file is written by one session at a time.
    std::mutex& SettingsLock() { return FSettingsLock; }

    // The logged-in sessions and their users: a run, its cancellation and its files belong to the user of
    // the session that started it.
    void RegisterSession(std::int64_t sessionId, const QString& userCode);
    void ForgetSession(std::int64_t sessionId);
    std::optional<QString> SessionUser(std::int64_t sessionId) const;

    TRunRegistry& Runs() { return FRuns; }

    // The runner of "Procesar"; until one is installed the function answers that it is not available.
    // Installed before the sessions that use it call; an empty function removes it.
    void SetProcessRunner(TProcessRunner runner);
    TProcessRunner ProcessRunner() const;

private:
    TServerOptions FOptions;
    std::atomic<std::int64_t> FNextSessionId{1};
    std::atomic<bool> FStopping{false};
    std::mutex FSettingsLock;
    TLoginThrottle FLoginThrottle;
    mutable std::mutex FSessionsLock;
    std::map<std::int64_t, QString> FSessions;
    TRunRegistry FRuns;
    mutable std::mutex FRunnerLock;
    TProcessRunner FProcessRunner;
};

} // namespace appserver
