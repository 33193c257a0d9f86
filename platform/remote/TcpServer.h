#pragma once

#include "platform/remote/Session.h"

#include <QHostAddress>
#include <QString>
#include <memory>

namespace remote {

// Serves the sessions of a factory over TCP: every accepted connection is one session, opened when the
// connection is accepted and destroyed when it closes. The listening socket and each connection run in
// threads of their own with blocking reads, so the server needs no event loop from its owner and can
// share a process with its clients. The factory is borrowed, must outlive the server and is called from
// the connection threads. Listen and Close are meant for the one thread that owns the server.
class TTcpServer {
public:
    explicit TTcpServer(TSessionFactory& factory);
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
