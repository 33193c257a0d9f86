#pragma once

#include "host/HostOptions.h"

#include <QString>
#include <memory>

namespace appserver {
class TAppServer;
}

namespace host {

// The application server the module's connection reaches. For the server of this process it opens
// the payroll database (generating the demo database first when asked and the file is missing, its
// users with the session's password) with the server's files and outbox beside it, and makes it the
// server that connections to "local" reach until it goes. A server over TCP is only named.
class TServerSetup {
public:
    // Raises rtl::Exception in Spanish when the database cannot be made or opened.
    TServerSetup(const TServerChoice& choice, const QString& password);
    ~TServerSetup();
    TServerSetup(const TServerSetup&) = delete;
    TServerSetup& operator=(const TServerSetup&) = delete;

    // The server value of the session: "local", or the TCP address.
    QString ServerValue() const;

private:
    std::unique_ptr<appserver::TAppServer> FServer;
    QString FAddress;
};

} // namespace host
