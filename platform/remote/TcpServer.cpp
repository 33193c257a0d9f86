#include "platform/remote/TcpServer.h"

#include "platform/remote/Dispatch.h"
#include "platform/remote/TcpConnection.h"
#include "platform/remote/WireFormat.h"
#include "platform/rtl/Exception.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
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
QByteArray AnswerFrame(TServerSession& session, const QByteArray& call)
{
    const QByteArray answer = Serve(session, call);
    try {
        return Frame(answer);
    } catch (const rtl::Exception& e) {
        TRemoteAnswer failure;
        failure.Error = e.Message();
        return Frame(EncodeAnswer(failure));
    }
}

// Answers the calls of one connection until it closes, breaks or sends a frame longer than allowed.
void ServeConnection(TSessionFactory& factory, QTcpSocket& socket)
{
    std::unique_ptr<TServerSession> session;
    try {
        session = factory.OpenSession();
    } catch (const std::exception&) {
        return; // a connection without a session gets no answer at all
    }
    QByteArray buffer;
    try {
        while (WaitForData(socket)) {
            buffer.append(socket.readAll());
            while (const std::optional<QByteArray> call = TakeFrame(buffer))
                if (!WriteAll(socket, AnswerFrame(*session, *call)))
                    return;
        }
    } catch (const std::exception&) {
        // A length over the limit leaves the rest of the stream unreadable, and memory may run out: either
        // way this connection ends here and the others go on.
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

    explicit TState(TSessionFactory& factory) : Factory(factory) {}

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

    void RunPeer(TPeer& peer)
    {
        {
            QTcpSocket socket;
            const int duplicate = ::fcntl(static_cast<int>(peer.Descriptor), F_DUPFD_CLOEXEC, 0);
            if (duplicate >= 0 && socket.setSocketDescriptor(duplicate))
                ServeConnection(Factory, socket);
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
    std::thread Listener;
    quint16 Port = 0;
    QString ErrorString;
    std::atomic<bool> Stopping{false};
    std::mutex Lock; // guards ListenerDescriptor, Peers and each peer's Finished
    qintptr ListenerDescriptor = -1;
    std::vector<std::unique_ptr<TPeer>> Peers;
};

TTcpServer::TTcpServer(TSessionFactory& factory) : FState(std::make_unique<TState>(factory)) {}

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
