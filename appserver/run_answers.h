#pragma once

// How the answers of a settlement call's worker processes make the call's one answer.

#include "appserver/worker_protocol.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace appserver {

struct TMergedAnswers {
    // Why the call failed as a whole; empty when its parts went through (some employees may still be
    // error rows).
    QString Failure;
    // The failing worker wrote the failure's error row itself; otherwise the server must.
    bool FailureRecorded = false;
    std::int32_t Processed = 0;
    bool Cancelled = false;
    QString Trace;
    // In the parts' order.
    std::vector<TWorkerDocument> Documents;
    // The error rows of all parts as one packet; empty when there are none.
    QString ErrorsXml;
};

// The parts' answers in launch order. A part that failed fails the call; a part whose employees have
// nothing to settle fails it only when every part says so, since the others still settled theirs.
TMergedAnswers MergeAnswers(std::vector<TWorkerAnswer> answers);

// Adds failures of the call that the server itself met after its workers (the mail of the documents)
// to the error rows the client gets, so that the call answers as one with errors.
void AddServerErrors(TMergedAnswers& merged, const QStringList& messages);

} // namespace appserver
