#pragma once

// The checks of a "Procesar" call before anything of its run is written or started. Nothing the client
// sends is trusted: the markers are checked numbers, no SQL text is taken, the run works for the calling
// session's login, the payroll types follow from the settlement kind, and files are the server's own.

#include "appserver/worker_protocol.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace appserver {

class TAppServer;
class TFileRoot;
class TServerSession;

struct TRunCall {
    std::int64_t SessionId = 0;
    std::int32_t ThreadId = 1;
    bool DebugMode = false;
    std::int32_t ProgressBuffer = 1;
    // The contracts of the call's records, in the client's order.
    std::vector<TContractKey> Contracts;
    // The envelope as the client sent it: the answer gives it back with the output parameters set.
    rtl::Variant Given;
    // The envelope the workers get: the session's identity, the derived and the server's values set.
    rtl::Variant Parameters;
    bool SendMail = false;
    bool InstitutionalMail = false;
    // "Generar PDF": the client fetches the documents; otherwise they serve the mail only.
    bool HandBackFiles = false;
};

// Raises rtl::Exception unless the session id is that of an open session of the user.
void CheckOwnSession(const TAppServer& server, std::int64_t sessionId, const QString& userCode);

// The SESSIONID marker of the call's data, checked with CheckOwnSession.
std::int64_t CheckRunSession(const TAppServer& server, const std::vector<rtl::Variant>& data,
                             const QString& userCode);

// Raises rtl::Exception with a Spanish message at the first thing of the call that is not right.
TRunCall CheckRunCall(const TServerSession& session, const std::vector<rtl::Variant>& data,
                      const TFileRoot& files);

// The worker's envelope: the call's, with the PDF folder set to the worker's own.
rtl::Variant PartParameters(const TRunCall& call, const QString& runFolder);

} // namespace appserver
