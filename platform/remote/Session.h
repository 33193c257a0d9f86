#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace remote {

// The server's side of one connection: a session that answers late-bound calls. Arguments are passed by
// reference, as the application server's dispatch interface takes them: a method may change any of them
// and the caller sees the changes. The integer is the method's own result (0 = success for most).
// A failure of the call itself (an unknown method, a malformed argument list) raises rtl::Exception;
// the transport carries its message back to the caller, who raises it again.
class TServerSession {
public:
    virtual ~TServerSession() = default;
    virtual std::int32_t Call(const QString& method, std::vector<rtl::Variant>& arguments) = 0;

    // Whether the session's user has logged in: until then a transport allows only small messages and
    // little time. A session without logins is always in.
    virtual bool LoggedIn() const { return true; }
    // Told by the transport once, before the first call: the peer's address (empty in process) and a
    // probe, cheap enough to call while a call runs, that answers true once the caller has gone, so that
    // a long call can stop working for no one.
    virtual void SetPeer(const QString& address, std::function<bool()> callerGone)
    {
        static_cast<void>(address);
        static_cast<void>(callerGone);
    }
};

// Makes one session per connection.
class TSessionFactory {
public:
    virtual ~TSessionFactory() = default;
    virtual std::unique_ptr<TServerSession> OpenSession() = 0;
};

// The client's side of one connection to one server session.
class TConnection {
public:
    virtual ~TConnection() = default;
    // Raises rtl::Exception when the server cannot be reached, the connection breaks or the call fails on
    // the wire, and with the server's message when the call itself failed there.
    virtual std::int32_t Call(const QString& method, std::vector<rtl::Variant>& arguments) = 0;
    // Ends the connection from any thread: a call under way returns at once by raising, and so does every
    // later call. What the server was doing for that call runs to its end there; its answer is dropped.
    virtual void Abort() = 0;
};

// A connection to a session of a server in this process. A call from a thread other than the
// application's main thread runs on a thread of the connection's own while its caller waits, so that
// Abort can free the caller of a call that does not end; a call from the main thread runs right there.
// The factory is borrowed and must outlive the connection and every call it started, also one abandoned
// by Abort.
std::unique_ptr<TConnection> ConnectInProcess(TSessionFactory& factory);

} // namespace remote
