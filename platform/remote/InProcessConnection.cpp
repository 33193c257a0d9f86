#include "platform/remote/Dispatch.h"
#include "platform/remote/Session.h"
#include "platform/rtl/Exception.h"

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace remote {
namespace {

// What the connection shares with the thread that serves its calls: the session stays alive for a call
// that was abandoned, and each request and answer is handed over under the lock.
struct TShared {
    explicit TShared(std::unique_ptr<TServerSession> session) : Session(std::move(session)) {}

    std::unique_ptr<TServerSession> Session;
    std::mutex Lock;
    std::condition_variable Changed;
    std::optional<QByteArray> Request;
    std::optional<QByteArray> Answer;
    bool Serving = false;
    bool Aborted = false;
    bool Closing = false;
};

// The session's calls, one at a time, until the connection closes; a call under way when it closes is
// answered first.
void ServeCalls(const std::shared_ptr<TShared>& shared)
{
    std::unique_lock lock(shared->Lock);
    for (;;) {
        shared->Changed.wait(lock, [&] { return shared->Request.has_value() || shared->Closing; });
        if (!shared->Request)
            return;
        const QByteArray request = std::move(*shared->Request);
        shared->Request.reset();
        shared->Serving = true;
        lock.unlock();
        QByteArray served = Serve(*shared->Session, request);
        lock.lock();
        shared->Serving = false;
        shared->Answer = std::move(served);
        shared->Changed.notify_all();
    }
}

// The application's main thread waits for nothing else while it calls, and nothing aborts its calls.
bool OnMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread();
}

// Calls go through the same encoding as over TCP, so that what a method may receive and answer is the
// same whatever the transport, and no reference into the caller's data reaches the server. A call from
// another thread is served by a thread of the connection's own, so that its caller can stop waiting for
// it (Abort); one from the main thread is served right there, which spares a hand-over per call.
class TInProcessConnection final : public TConnection {
public:
    explicit TInProcessConnection(TSessionFactory& factory)
        : FShared(std::make_shared<TShared>(factory.OpenSession()))
    {
    }

    ~TInProcessConnection() override
    {
        if (!FServer.joinable())
            return;
        bool abandoned = false;
        {
            const std::lock_guard lock(FShared->Lock);
            FShared->Closing = true;
            abandoned = FShared->Serving;
            FShared->Changed.notify_all();
        }
        // A call that was abandoned may still run for long: its thread ends by itself once it answers.
        if (abandoned)
            FServer.detach();
        else
            FServer.join();
    }

    std::int32_t Call(const QString& method, std::vector<rtl::Variant>& arguments) override
    {
        TRemoteCall call;
        call.Method = method;
        call.Arguments = arguments;
        QByteArray bytes = EncodeCall(call);

        std::unique_lock lock(FShared->Lock);
        if (FShared->Aborted)
            throw Lost();
        if (OnMainThread()) {
            lock.unlock();
            return TakeAnswer(DecodeAnswer(Serve(*FShared->Session, bytes)), arguments);
        }
        if (!FServer.joinable())
            StartServer(method);
        FShared->Answer.reset();
        FShared->Request = std::move(bytes);
        FShared->Changed.notify_all();
        FShared->Changed.wait(lock, [&] { return FShared->Answer.has_value() || FShared->Aborted; });
        if (!FShared->Answer)
            throw Lost();
        const QByteArray served = std::move(*FShared->Answer);
        FShared->Answer.reset();
        lock.unlock();
        return TakeAnswer(DecodeAnswer(served), arguments);
    }

    void Abort() override
    {
        const std::lock_guard lock(FShared->Lock);
        FShared->Aborted = true;
        FShared->Changed.notify_all();
    }

private:
    void StartServer(const QString& method)
    {
        try {
            FServer = std::thread([shared = FShared] { ServeCalls(shared); });
        } catch (const std::system_error&) {
            throw rtl::Exception(QStringLiteral("El servidor de aplicaciones de este proceso no pudo atender "
                                                "la llamada %1: no hay hilos libres")
                                     .arg(method));
        }
    }

    static rtl::Exception Lost()
    {
        return rtl::Exception(QStringLiteral(
            "Se perdió la conexión con el servidor de aplicaciones: la conexión fue interrumpida"));
    }

    std::shared_ptr<TShared> FShared;
    std::thread FServer;
};

} // namespace

std::unique_ptr<TConnection> ConnectInProcess(TSessionFactory& factory)
{
    return std::make_unique<TInProcessConnection>(factory);
}

} // namespace remote
