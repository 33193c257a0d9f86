#include "appserver/run_error_rows.h"

#include "library/UGnLibre.h"
#include "platform/data/SqliteDatabase.h"

#include <QHash>

namespace appserver {

void WriteRunErrorRow(data::TSqliteDatabase& database, const TRunErrorKey& key, const QString& row)
{
    const QHash<QString, rtl::Variant> values = {
        {QStringLiteral("PST_ACT_USUA"), key.UserCode},
        {QStringLiteral("PDT_ACT_HORA"), rtl::Variant::FromDate(rtl::Now())},
        {QStringLiteral("PSM_COD_EMPR"), key.Company},
        // The clients key the rows by the 32-bit session id of their login.
        {QStringLiteral("PIN_RMT_LOGP"), static_cast<std::int32_t>(key.RunSession)},
        {QStringLiteral("PST_COD_USUA"), key.UserCode},
        {QStringLiteral("PST_COD_PROG"), key.Program},
        {QStringLiteral("PDT_FEC_PROC"), rtl::Variant::FromDate(rtl::DateOf(key.ProcessDate))},
        {QStringLiteral("PIN_RMT_THRD"), key.ThreadId},
        {QStringLiteral("PST_TXT_ERRO"), row},
    };
    database.Execute(TDtmGnLibre::SqlInsertarLogError(),
                     [&](const QString& name) { return values.value(name); });
}

} // namespace appserver
