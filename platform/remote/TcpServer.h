#pragma once

#include "platform/remote/Session.h"
#include "platform/remote/WireFormat.h"

#include <QHostAddress>
#include <QString>
#include <functional>
#include <memory>

namespace remote {

// What one connection may cost the server. A connection that has not logged in may send only small
// frames and must log in within the login time; a frame that has begun must arrive whole within the frame
// time (an idle connection between frames, once logged in, waits as long as it likes). Connections beyond
// the cap are answered with an error and closed.
struct TTcpLimits {
    qsizetype FrameBeforeLogin = 64 * 1024;
    qsizetype Frame = MaxFrameSize;
    qsizetype DecodedCall = MaxDecodedCallSize;
    int LoginTimeoutMs = 30000;
    int FrameTimeoutMs = 30000;
    int MaxConnections = 256;
};

// Serves the sessions of a factory over TCP: every accepted connection is one session, opened when the
// connection is accepted and destroyed when it closes. The listening socket and each connection run in
// threads of their own with blocking reads, so the server needs no event loop from its owner and can
// share a process with its clients. The factory is borrowed, must outlive the server and is called from
// the connection threads. Listen and Close are meant for the one thread that owns the server.
class TTcpServer {
public:
    // log, when set, is told one line for each connection refused or ended by a limit; it is called from
    // the connection threads.
    explicit TTcpServer(TSessionFactory& factory, TTcpLimits limits = {},
                        std::function<void(const QString&)> log = {});
    // Closes.
    ~TTcpServer();
    TTcpServer(const TTcpServer&) = delete;
    TTcpServer& operator=(const TTcpServer&) = delete;

    // Starts accepting on the address and port (0 lets the system pick a free port). Answers false, with
    // the reason in ErrorString(), when the port cannot be opened or the server already listens.
    bool Listen(const QHostAddress& address, quint16 port);
    // The port it listens on; 0 while closed.
    quint16 Port() const;
    QString ErrorString() const;
    // Stops accepting, closes every connection and waits for their threads; a call that a session is
    // running is finished first. Idle connections do not hold it up.
    void Close();

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

} // namespace remote
