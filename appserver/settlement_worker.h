#pragma once

// The worker mode of the server's program: one slice of a settlement run in a process of its own.

#include "appserver/worker_protocol.h"

namespace appserver {

// Reads one framed request from standard input to its end, runs it and writes one framed answer to
// standard output; nothing else goes there. Answers the process's exit code: 0 once the answer is
// written, non-zero for a request that could not be read (its answer, Result 1, is written when
// possible).
int RunSettlementWorker();

// Runs the slice: the engine on the request's contracts of its company, logged in as its user, the PDF
// files written into its run folder. Never raises: a failure is the answer's.
TWorkerAnswer RunSettlementSlice(const TWorkerRequest& request);

} // namespace appserver
