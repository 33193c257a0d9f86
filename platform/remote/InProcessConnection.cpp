#include "platform/remote/Dispatch.h"
#include "platform/remote/Session.h"
#include "platform/rtl/Exception.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace remote {
namespace {

// What a call's thread shares with the connection: the session stays alive for a call that was
// abandoned, and the answer is handed over under the lock.
struct TShared {
    explicit TShared(std::unique_ptr<TServerSession> session) : Session(std::move(session)) {}

    std::unique_ptr<TServerSession> Session;
    std::mutex Lock;
    std::condition_variable Answered;
    bool Aborted = false;
};

// Calls go through the same encoding as over TCP, so that what a method may receive and answer is the
// same whatever the transport, and no reference into the caller's data reaches the server.
class TInProcessConnection final : public TConnection {
public:
    explicit TInProcessConnection(TSessionFactory& factory)
        : FShared(std::make_shared<TShared>(factory.OpenSession()))
    {
    }

    std::int32_t Call(const QString& method, std::vector<rtl::Variant>& arguments) override
    {
        TRemoteCall call;
        call.Method = method;
        call.Arguments = arguments;
        const QByteArray bytes = EncodeCall(call);

        auto answer = std::make_shared<std::optional<QByteArray>>();
        std::unique_lock lock(FShared->Lock);
        if (FShared->Aborted)
            throw Lost();
        std::thread serving;
        try {
            serving = std::thread([shared = FShared, answer, bytes] {
                // The session's calls never overlap: the next starts only after this one answered or the
                // connection was abandoned for good.
                QByteArray served = Serve(*shared->Session, bytes);
                const std::lock_guard done(shared->Lock);
                *answer = std::move(served);
                shared->Answered.notify_all();
            });
        } catch (const std::system_error&) {
            throw rtl::Exception(QStringLiteral("El servidor de aplicaciones de este proceso no pudo atender "
                                                "la llamada %1: no hay hilos libres")
                                     .arg(method));
        }
        serving.detach();
        FShared->Answered.wait(lock, [&] { return answer->has_value() || FShared->Aborted; });
        if (!answer->has_value())
            throw Lost();
        const QByteArray served = std::move(**answer);
        lock.unlock();
        return TakeAnswer(DecodeAnswer(served), arguments);
    }

    void Abort() override
    {
        const std::lock_guard lock(FShared->Lock);
        FShared->Aborted = true;
        FShared->Answered.notify_all();
    }

private:
    static rtl::Exception Lost()
    {
        return rtl::Exception(QStringLiteral(
            "Se perdió la conexión con el servidor de aplicaciones: la conexión fue interrumpida"));
    }

    std::shared_ptr<TShared> FShared;
};

} // namespace

std::unique_ptr<TConnection> ConnectInProcess(TSessionFactory& factory)
{
    return std::make_unique<TInProcessConnection>(factory);
}

} // namespace remote
