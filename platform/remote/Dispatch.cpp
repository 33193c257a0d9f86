/*
 * Answers one remote call and unpacks such an answer for the caller. Serve turns a standard
 * exception from decoding or from the call into an error text. TakeAnswer raises that text again
 * as rtl::Exception, so only the message travels, not the exception's type.
 */
#include "platform/remote/Dispatch.h"

#include "platform/rtl/Exception.h"

#include <exception>

namespace remote {

QByteArray Serve(TServerSession& session, const QByteArray& callBytes, qsizetype maxDecodedSize)
{
    TRemoteAnswer answer;
    try {
        TRemoteCall call = DecodeCall(callBytes, maxDecodedSize);
        answer.Result = session.Call(call.Method, call.Arguments);
        answer.Arguments = std::move(call.Arguments);
    } catch (const rtl::Exception& e) {
        // Starts afresh, so no partial result goes out with the error.
        answer = TRemoteAnswer{};
        answer.Error = e.Message();
    } catch (const std::exception& e) {
        answer = TRemoteAnswer{};
        answer.Error =
            QStringLiteral("Error interno del servidor de aplicaciones: %1").arg(QString::fromUtf8(e.what()));
    }
    return EncodeAnswer(answer);
}

std::int32_t TakeAnswer(const TRemoteAnswer& answer, std::vector<rtl::Variant>& arguments)
{
    if (!answer.Error.isEmpty())
        throw rtl::Exception(answer.Error);
    // Checked before the assignment, so a mismatch leaves the caller's arguments unchanged.
    if (answer.Arguments.size() != arguments.size())
        throw rtl::Exception(
            QStringLiteral(
                "Respuesta inválida del servidor de aplicaciones: se esperaban %1 argumentos y llegaron %2")
                .arg(arguments.size())
                .arg(answer.Arguments.size()));
    arguments = answer.Arguments;
    return answer.Result;
}

} // namespace remote
