#pragma once

// The error rows of a settlement run in GN_DLOGE, keyed as the client counts and lists them: company,
// the runner's session (RMT_LOGP), program and user, with the worker's number. Every part of the server
// that records a failure of a run writes it here.

#include "platform/rtl/DateTime.h"

#include <QString>
#include <cstdint>

namespace data {
class TSqliteDatabase;
}

namespace appserver {

struct TRunErrorKey {
    std::int32_t Company = 0;
    QString UserCode;
    QString Program;
    std::int64_t RunSession = 0;
    std::int32_t ThreadId = 1;
    rtl::TDateTime ProcessDate = 0;
};

// Writes one row with the given text; raises rtl::Exception when the database refuses it.
void WriteRunErrorRow(data::TSqliteDatabase& database, const TRunErrorKey& key, const QString& row);

} // namespace appserver
