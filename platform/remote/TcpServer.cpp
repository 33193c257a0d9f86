#include "platform/remote/TcpServer.h"

#include "platform/remote/Dispatch.h"
#include "platform/remote/TcpConnection.h"
#include "platform/remote/WireFormat.h"
#include "platform/rtl/Exception.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <atomic>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace remote {
namespace {

// A blocked poll on a socket returns as soon as the socket is shut down, from whatever thread: this is
// how Close() wakes the threads that wait on idle connections and on the listening socket.
void ShutDown(qintptr descriptor)
{
    ::shutdown(static_cast<int>(descriptor), SHUT_RDWR);
}

// An answer that carries only an error, framed.
QByteArray ErrorFrame(const QString& message)
{
    TRemoteAnswer failure;
    failure.Error = message;
    return Frame(EncodeAnswer(failure));
}

// Hands each accepted descriptor to the server instead of making a socket in the listening thread.
class TAcceptor final : public QTcpServer {
public:
    explicit TAcceptor(std::function<void(qintptr)> accepted) : FAccepted(std::move(accepted)) {}

protected:
    void incomingConnection(qintptr descriptor) override { FAccepted(descriptor); }

private:
    std::function<void(qintptr)> FAccepted;
};

// The answer framed for the wire. An answer too long for a frame goes back as an error, so that the caller
// learns why instead of losing the connection.
QByteArray AnswerFrame(TServerSession& session, const QByteArray& call, qsizetype maxDecodedSize)
{
    const QByteArray answer = Serve(session, call, maxDecodedSize);
    try {
        return Frame(answer);
    } catch (const rtl::Exception& e) {
        return ErrorFrame(e.Message());
    }
}

// True once the peer has closed or reset the connection; bytes it sent and nobody read yet do not count.
bool PeerGone(int descriptor)
{
    pollfd watched{descriptor, POLLRDHUP, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// How long until a deadline, in milliseconds, at least 0; -1 for none.
int Remaining(const std::optional<QDeadlineTimer>& deadline)
{
    if (!deadline)
        return -1;
    return static_cast<int>(std::max<qint64>(0, deadline->remainingTime()));
}

int Sooner(int first, int second)
{
    if (first < 0)
        return second;
    if (second < 0)
        return first;
    return std::min(first, second);
}

// Answers the calls of one connection until it closes, breaks, sends a frame longer than allowed or runs
// out of time; a limit that ends it is told to the peer as an error answer first.
void ServeConnection(TSessionFactory& factory, QTcpSocket& socket, const TTcpLimits& limits,
                     const std::function<void(const QString&)>& log)
{
    std::unique_ptr<TServerSession> session;
    try {
        session = factory.OpenSession();
    } catch (const std::exception&) {
        return; // a connection without a session gets no answer at all
    }
    const QString peer = socket.peerAddress().toString();
    const int descriptor = static_cast<int>(socket.socketDescriptor());
    session->SetPeer(peer, [descriptor] { return PeerGone(descriptor); });
    const auto end = [&](const QString& reason) {
        WriteAll(socket, ErrorFrame(reason));
        if (log)
            log(QStringLiteral("conexión de %1 terminada: %2").arg(peer, reason));
    };
    const QDeadlineTimer loginDeadline(limits.LoginTimeoutMs);
    std::optional<QDeadlineTimer> frameDeadline; // while a frame has begun and not arrived whole
    QByteArray buffer;
    try {
        for (;;) {
            const bool loggedIn = session->LoggedIn();
            const int wait = Sooner(loggedIn ? -1 : Remaining(loginDeadline), Remaining(frameDeadline));
            if (wait == 0) {
                end(!loggedIn && loginDeadline.hasExpired()
                        ? QStringLiteral("no inició sesión a tiempo")
                        : QStringLiteral("la trama no llegó completa a tiempo"));
                return;
            }
            if (!WaitForData(socket, wait)) {
                if (socket.state() == QAbstractSocket::ConnectedState)
                    continue; // the time ran out: the checks above tell which
                return;
            }
            buffer.append(socket.readAll());
            bool took = false;
            while (const std::optional<QByteArray> call =
                       TakeFrame(buffer, session->LoggedIn() ? limits.Frame : limits.FrameBeforeLogin)) {
                took = true;
                if (!WriteAll(socket, AnswerFrame(*session, *call, limits.DecodedCall)))
                    return;
            }
            if (buffer.isEmpty())
                frameDeadline.reset();
            else if (took || !frameDeadline)
                frameDeadline = QDeadlineTimer(limits.FrameTimeoutMs);
        }
    } catch (const rtl::Exception& e) {
        // A length over the limit leaves the rest of the stream unreadable.
        end(e.Message());
    } catch (const std::exception& e) {
        // Memory ran out: this connection ends here and the others go on.
        if (log)
            log(QStringLiteral("conexión de %1 terminada por un error interno: %2")
                    .arg(peer, QString::fromLocal8Bit(e.what())));
    }
}

} // namespace

struct TTcpServer::TState {
    // One accepted connection. Its descriptor stays open until its thread has finished, so that Close()
    // never shuts down a descriptor number that was closed and given to something else; the socket that
    // serves the connection works on a duplicate.
    struct TPeer {
        qintptr Descriptor = -1;
        bool Finished = false;
        std::thread Thread;
    };

    TState(TSessionFactory& factory, TTcpLimits limits, std::function<void(const QString&)> log)
        : Factory(factory), Limits(limits), Log(std::move(log))
    {
    }

    void RunListener(const QHostAddress& address, quint16 port, std::promise<bool> listening)
    {
        TAcceptor acceptor([this](qintptr descriptor) { StartPeer(descriptor); });
        if (!acceptor.listen(address, port)) {
            ErrorString = acceptor.errorString();
            listening.set_value(false);
            return;
        }
        Port = acceptor.serverPort();
        {
            const std::lock_guard lock(Lock);
            ListenerDescriptor = acceptor.socketDescriptor();
        }
        listening.set_value(true);
        while (!Stopping && acceptor.waitForNewConnection(-1)) {
        }
        const std::lock_guard lock(Lock);
        ListenerDescriptor = -1;
    }

    void StartPeer(qintptr descriptor)
    {
        const std::lock_guard lock(Lock);
        std::erase_if(Peers, [](const std::unique_ptr<TPeer>& peer) {
            if (peer->Finished)
                peer->Thread.join();
            return peer->Finished;
        });
        if (static_cast<qsizetype>(Peers.size()) >= Limits.MaxConnections) {
            Refuse(descriptor);
            return;
        }
        Peers.reserve(Peers.size() + 1); // once the thread runs, keeping its peer must not fail
        auto peer = std::make_unique<TPeer>();
        peer->Descriptor = descriptor;
        try {
            peer->Thread = std::thread([this, connection = peer.get()] { RunPeer(*connection); });
        } catch (const std::system_error&) {
            ::close(static_cast<int>(descriptor)); // out of threads: refuse this connection, keep the others
            return;
        }
        Peers.push_back(std::move(peer));
    }

    // Beyond the cap: the peer reads why, and the connection closes without a thread of its own.
    void Refuse(qintptr descriptor)
    {
        const QString reason =
            QStringLiteral(
                "El servidor de aplicaciones ya atiende %1 conexiones, su máximo; intente más tarde")
                .arg(Limits.MaxConnections);
        const QByteArray frame = ErrorFrame(reason);
        [[maybe_unused]] const ssize_t sent =
            ::send(static_cast<int>(descriptor), frame.constData(), static_cast<size_t>(frame.size()),
                   MSG_DONTWAIT | MSG_NOSIGNAL);
        ::shutdown(static_cast<int>(descriptor), SHUT_WR);
        ::close(static_cast<int>(descriptor));
        if (Log)
            Log(QStringLiteral("conexión rechazada: %1").arg(reason));
    }

    void RunPeer(TPeer& peer)
    {
        {
            QTcpSocket socket;
            const int duplicate = ::fcntl(static_cast<int>(peer.Descriptor), F_DUPFD_CLOEXEC, 0);
            if (duplicate >= 0 && socket.setSocketDescriptor(duplicate))
                ServeConnection(Factory, socket, Limits, Log);
            else if (duplicate >= 0)
                ::close(duplicate);
        }
        {
            const std::lock_guard lock(Lock);
            peer.Finished = true;
        }
        ::close(static_cast<int>(peer.Descriptor));
    }

    void Close()
    {
        if (!Listener.joinable())
            return;
        {
            const std::lock_guard lock(Lock);
            Stopping = true;
            if (ListenerDescriptor >= 0)
                ShutDown(ListenerDescriptor);
        }
        Listener.join();
        // No peer is added any more.
        {
            const std::lock_guard lock(Lock);
            for (const std::unique_ptr<TPeer>& peer : Peers)
                if (!peer->Finished)
                    ShutDown(peer->Descriptor);
        }
        for (const std::unique_ptr<TPeer>& peer : Peers)
            peer->Thread.join();
        Peers.clear();
        Stopping = false;
        Port = 0;
    }

    TSessionFactory& Factory;
    const TTcpLimits Limits;
    const std::function<void(const QString&)> Log;
    std::thread Listener;
    quint16 Port = 0;
    QString ErrorString;
    std::atomic<bool> Stopping{false};
    std::mutex Lock; // guards ListenerDescriptor, Peers and each peer's Finished
    qintptr ListenerDescriptor = -1;
    std::vector<std::unique_ptr<TPeer>> Peers;
};

TTcpServer::TTcpServer(TSessionFactory& factory, TTcpLimits limits, std::function<void(const QString&)> log)
    : FState(std::make_unique<TState>(factory, limits, std::move(log)))
{
}

TTcpServer::~TTcpServer()
{
    Close();
}

bool TTcpServer::Listen(const QHostAddress& address, quint16 port)
{
    if (FState->Listener.joinable()) {
        FState->ErrorString =
            QStringLiteral("El servidor de aplicaciones ya escucha en el puerto %1").arg(FState->Port);
        return false;
    }
    std::promise<bool> listening;
    std::future<bool> listens = listening.get_future();
    FState->Listener =
        std::thread([state = FState.get(), address, port, promise = std::move(listening)]() mutable {
            state->RunListener(address, port, std::move(promise));
        });
    if (listens.get())
        return true;
    FState->Listener.join();
    return false;
}

quint16 TTcpServer::Port() const
{
    return FState->Port;
}

QString TTcpServer::ErrorString() const
{
    return FState->ErrorString;
}

void TTcpServer::Close()
{
    FState->Close();
}

} // namespace remote
