/*
 * Folds the answers of a run's worker processes into one and lets the server add error rows of its
 * own. MergeAnswers first looks for a reason to fail the call, and gathers documents, counts,
 * traces and error rows only when it finds none, so a failed call carries none of its parts'
 * documents. Error rows travel as packet XML, where an empty string means no rows; AddServerErrors
 * uses that to choose between starting a packet and extending one.
 */
#include "appserver/run_answers.h"

#include "platform/data/DataPacket.h"
#include "platform/rtl/DateTime.h"
#include "process/error_table_columns.h"

#include <algorithm>

namespace appserver {
namespace {

// The worker's own text wins; without one the part is named by its position counted from 1, so
// index 0 reads "proceso de trabajo 1".
QString PartFailure(const TWorkerAnswer& answer, std::size_t index)
{
    return answer.Error.isEmpty()
               ? QStringLiteral("El proceso de trabajo %1 de la corrida falló").arg(index + 1)
               : answer.Error;
}

QString MergeErrors(const std::vector<TWorkerAnswer>& answers)
{
    data::TDataPacket merged;
    bool any = false;
    for (const TWorkerAnswer& answer : answers) {
        if (answer.ErrorsXml.isEmpty())
            continue;
        data::TDataPacket packet = data::PacketFromXml(answer.ErrorsXml);
        // The first packet found gives the columns. Later rows are appended by position, so the
        // parts must write their columns in the same order.
        if (!any)
            merged.Fields = packet.Fields;
        any = true;
        for (auto& row : packet.Rows)
            merged.Rows.push_back(std::move(row));
    }
    return merged.Rows.empty() ? QString() : data::PacketToXml(merged);
}

} // namespace

TMergedAnswers MergeAnswers(std::vector<TWorkerAnswer> answers)
{
    TMergedAnswers merged;
    // The first failed part in launch order names the failure. Parts with nothing to settle are
    // passed over here, although their Result may be nonzero.
    for (std::size_t i = 0; i < answers.size(); ++i)
        if (answers[i].Result != 0 && !answers[i].NoSettlementData) {
            merged.Failure = PartFailure(answers[i], i);
            // A worker that answers its failure has written it among its error rows.
            merged.FailureRecorded = !answers[i].ErrorsXml.isEmpty();
            return merged;
        }
    // all_of is true for an empty list, so the emptiness test also keeps front() from being called
    // without answers.
    if (!answers.empty() && std::all_of(answers.begin(), answers.end(), [](const TWorkerAnswer& answer) {
            return answer.NoSettlementData;
        })) {
        merged.Failure = PartFailure(answers.front(), 0);
        return merged;
    }
    merged.ErrorsXml = MergeErrors(answers);
    for (TWorkerAnswer& answer : answers) {
        merged.Processed += answer.Processed;
        merged.Cancelled = merged.Cancelled || answer.Cancelled;
        merged.Trace += answer.Trace;
        for (TWorkerDocument& document : answer.Documents)
            merged.Documents.push_back(std::move(document));
    }
    return merged;
}

void AddServerErrors(TMergedAnswers& merged, const QStringList& messages)
{
    if (messages.isEmpty())
        return;
    data::TDataPacket packet;
    if (merged.ErrorsXml.isEmpty())
        packet.Fields = error_table::Columnas();
    else
        packet = data::PacketFromXml(merged.ErrorsXml);
    // Values are chosen by column name, so a row fits the packet whatever its column order; a
    // column not named here gets null.
    const auto value = [](const QString& field, const QString& message) {
        if (field == error_table::CampoFecha)
            return rtl::Variant::FromDate(rtl::Now());
        if (field == error_table::CampoTipo)
            return rtl::Variant(error_table::TipoError);
        if (field == error_table::CampoMensaje)
            return rtl::Variant(message);
        if (field == error_table::CampoEntorno)
            return rtl::Variant(error_table::EntornoServidor);
        return rtl::Variant::Null();
    };
    for (const QString& message : messages) {
        data::TRecordValues& row = packet.Rows.emplace_back();
        for (const data::TFieldDef& field : packet.Fields)
            row.push_back(value(field.Name, message));
    }
    merged.ErrorsXml = data::PacketToXml(packet);
}

} // namespace appserver
