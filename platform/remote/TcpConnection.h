#pragma once

#include "platform/remote/Session.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QTcpSocket;

namespace remote {

// A connection to one session of an application server over TCP. The connection is blocking and needs no
// event loop; it belongs to the thread that opened it, and a call from another thread raises (a socket
// cannot be shared between threads). A call waits for its answer as long as the server works on it, but
// raises as soon as the connection breaks; after that every call raises at once, because a new connection
// would be a new session without the login of this one. Raises rtl::Exception when the server cannot be
// reached within connectTimeoutMs.
std::unique_ptr<TConnection> ConnectTcp(const QString& host, quint16 port, int connectTimeoutMs = 5000);

// Blocking helpers that both ends of a connection use. WriteAll answers false when the connection broke
// before every byte went out; WaitForData waits until bytes are ready to read, at most timeoutMs (-1: no
// limit), and answers false when the connection closed or the time ran out instead.
bool WriteAll(QTcpSocket& socket, const QByteArray& bytes);
bool WaitForData(QTcpSocket& socket, int timeoutMs = -1);

} // namespace remote
