#pragma once

// What the application server and one of its worker processes say to each other. The server starts the
// worker ("vorlix-appserver --worker"), writes one framed request on its standard input and closes it;
// the worker runs the slice of the settlement run and writes one framed answer on its standard output,
// then ends. Both are variant arrays in the wire format (platform/remote/WireFormat.h), so nothing of a
// request is parsed twice or by hand.
//
// The server has checked everything in a request before it starts a worker: the worker trusts it.

#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace appserver {

// The argument that starts the server's binary as a worker.
inline constexpr char WorkerModeArgument[] = "--worker";

// One employee contract of a run: the employee's code and the contract number as the payroll keeps them.
struct TContractKey {
    double Employee = 0;
    QString Contract;

    friend bool operator==(const TContractKey&, const TContractKey&) = default;
};

struct TWorkerRequest {
    QString DatabasePath; // absolute
    QString FileRoot;     // absolute
    // Absolute, below FileRoot, created empty by the server for this worker: its PDF files go there.
    QString RunFolder;
    // Absolute; once this file exists the run was asked to stop, and the worker stops at its next
    // employee.
    QString CancelFile;
    // Whom the run works for, from the calling session's login.
    QString UserCode;
    std::int32_t Company = 0;
    QString Program;
    // The runner's session id (the key of the run's progress row and error rows) and the worker's number.
    std::int64_t RunSession = 0;
    std::int32_t ThreadId = 1;
    bool DebugMode = false;
    // Progress rows are written every this many employees (1 or more).
    std::int32_t ProgressBuffer = 1;
    // The run's parameter envelope (TzrParametros::AssignToVarArray), with the values that come from the
    // session and the server already set.
    rtl::Variant Parameters;
    // The worker's slice of the run, in the client's order.
    std::vector<TContractKey> Contracts;
};

// One settlement document the worker wrote.
struct TWorkerDocument {
    TContractKey Key;
    QString File; // path relative to the file root, "/" separated
};

struct TWorkerAnswer {
    // 0: the slice was processed (some employees may have failed: those are error rows); 1: it failed.
    std::int32_t Result = 0;
    QString Error;
    std::int32_t Processed = 0; // employees done
    bool Cancelled = false;
    std::vector<TWorkerDocument> Documents;
    QString ErrorsXml; // the run error list as an XML data packet; empty when it has no rows
    QString Trace;     // the worker's trace, in debug mode only
    // The slice's employees have nothing to settle on the date (Error says so; no error row was written):
    // only a run none of whose slices has anything fails for it.
    bool NoSettlementData = false;
};

// Each raises rtl::Exception with a Spanish message on bytes that are not what the other side writes.
QByteArray EncodeWorkerRequest(const TWorkerRequest& request);
TWorkerRequest DecodeWorkerRequest(const QByteArray& bytes);
QByteArray EncodeWorkerAnswer(const TWorkerAnswer& answer);
TWorkerAnswer DecodeWorkerAnswer(const QByteArray& bytes);

} // namespace appserver
