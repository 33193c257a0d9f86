#pragma once

#include "platform/remote/Session.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

namespace appserver {

struct TServerOptions {
    QString DatabasePath; // the payroll database; it must exist
    QString FileRoot;     // every file the server reads, writes or deletes lies below it
    QString OutboxFolder; // where mail is written as .eml files
};

// The application server: one payroll database, one session per connection. Sessions run on any
// thread; what they share is kept here behind locks.
class TAppServer final : public remote::TSessionFactory {
public:
    // Raises rtl::Exception with a Spanish message when the database file does not exist.
    explicit TAppServer(TServerOptions options);

    std::unique_ptr<remote::TServerSession> OpenSession() override;

    const TServerOptions& Options() const { return FOptions; }

    // The server-kept settings file is written by one session at a time.
    std::mutex& SettingsLock() { return FSettingsLock; }

    // Cancellation requests of runs, by session id.
    void RequestCancel(std::int64_t sessionId);
    bool CancelRequested(std::int64_t sessionId) const;

private:
    TServerOptions FOptions;
    std::atomic<std::int64_t> FNextSessionId{1};
    std::mutex FSettingsLock;
    mutable std::mutex FCancelLock;
    std::set<std::int64_t> FCancelled;
};

} // namespace appserver
