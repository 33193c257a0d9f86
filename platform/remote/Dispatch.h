#pragma once

#include "platform/remote/Session.h"
#include "platform/remote/WireFormat.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace remote {

// Server side of every transport: decodes one call, runs it on the session and encodes the answer.
// Never raises: a malformed message, one that decodes to more than maxDecodedSize bytes, or a failing
// method becomes an answer that carries the error text.
QByteArray Serve(TServerSession& session, const QByteArray& callBytes,
                 qsizetype maxDecodedSize = MaxDecodedCallSize);

// Client side of every transport: raises rtl::Exception with the server's text when the call failed
// there; otherwise copies the by-reference arguments back and answers the method's result.
std::int32_t TakeAnswer(const TRemoteAnswer& answer, std::vector<rtl::Variant>& arguments);

} // namespace remote
