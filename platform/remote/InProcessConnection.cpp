#include "platform/remote/Dispatch.h"
#include "platform/remote/Session.h"

namespace remote {
namespace {

// Calls go through the same encoding as over TCP, so that what a method may receive and answer is the
// same whatever the transport, and no reference into the caller's data reaches the server.
class TInProcessConnection final : public TConnection {
public:
    explicit TInProcessConnection(TSessionFactory& factory) : FSession(factory.OpenSession()) {}

    std::int32_t Call(const QString& method, std::vector<rtl::Variant>& arguments) override
    {
        TRemoteCall call;
        call.Method = method;
        call.Arguments = arguments;
        const TRemoteAnswer answer = DecodeAnswer(Serve(*FSession, EncodeCall(call)));
        return TakeAnswer(answer, arguments);
    }

private:
    std::unique_ptr<TServerSession> FSession;
};

} // namespace

std::unique_ptr<TConnection> ConnectInProcess(TSessionFactory& factory)
{
    return std::make_unique<TInProcessConnection>(factory);
}

} // namespace remote
