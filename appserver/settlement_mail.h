#pragma once

// The mail of a settlement run on the server: each employee contract's document sent to the employee.

#include "appserver/worker_protocol.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

namespace appserver {

class TServerSession;

// Whose run the documents are, and where its failures are written (GN_DLOGE, keyed by the run's session
// and the worker's number).
struct TSettlementMailRun {
    std::int32_t Company = 0;
    QString UserCode;
    QString Program;
    std::int64_t RunSession = 0;
    std::int32_t ThreadId = 1;
    // "Correo Institucional": the employee's institutional address instead of the personal one.
    bool Institutional = false;
};

// What became of a run's mail.
struct TMailedDocuments {
    // A mail that failed nothing is its log alone.
    TMailedDocuments(QStringList log = {}, QStringList errors = {})
        : Log(std::move(log)), Errors(std::move(errors))
    {
    }

    // One line per document, in the documents' order.
    QStringList Log;
    // The failures that are error rows of the run, in the documents' order.
    QStringList Errors;
};

// Writes one message per document into the server's outbox (its PDF attached), hands it to the relay
// when the server has one, and answers one mail log line per document, in the documents' order: sent,
// queued for a later try (with the relay's reason), or not sent (with the reason: no address, an address
// that is not valid, a file that could not be written). Each failure, but a missing address, is also an
// error row of the run, and among the answer's errors.
TMailedDocuments MailSettlementDocuments(TServerSession& session, const TSettlementMailRun& run,
                                         const std::vector<TWorkerDocument>& documents);

} // namespace appserver
