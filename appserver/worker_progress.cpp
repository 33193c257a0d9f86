/*
 * Counts the items a worker has handled and adds them in batches to a progress row that the
 * workers of a run share. Reports are held in memory until enough have gathered, and then the
 * difference between items counted and items already written is added, so a caller needs a final
 * Flush for the remainder. Failures go to an in-memory list first and then to the database, and
 * cancellation is noticed by the presence of a file.
 */
#include "appserver/worker_progress.h"

#include "appserver/run_error_rows.h"
#include "library/UGnLibre.h"
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/Exception.h"
#include "process/error_table_columns.h"

#include <QFileInfo>
#include <QHash>

namespace appserver {
namespace {

// The run's one row: a worker adds its own count, so that workers of one run never overwrite each
// other; the run's total is the client's, which it knows from its own selection, so a worker leaves it
// as it is.
const QString SqlAddToRow = QStringLiteral(
    "INSERT INTO GN_RGPRO (RMT_IPRO, COD_EMPR, COD_EMPL, NOM_EMPL, NRO_REGI, COD_USUA, COD_PROG, RES_RGPR, "
    "DES_RGPR, FEC_RGPR, NUM_RGPR) VALUES (:RMT_IPRO, :COD_EMPR, :COD_EMPL, :NOM_EMPL, MAX(:NRO_REGI, 0), "
    ":COD_USUA, :COD_PROG, 'N', :DES_RGPR, :FEC_RGPR, 0) "
    "ON CONFLICT (COD_EMPR, RMT_IPRO, COD_PROG, COD_USUA) DO UPDATE SET "
    "NRO_REGI = MAX(COALESCE(NRO_REGI, 0) + :NRO_REGI, 0), COD_EMPL = excluded.COD_EMPL, "
    "NOM_EMPL = excluded.NOM_EMPL, DES_RGPR = excluded.DES_RGPR, FEC_RGPR = excluded.FEC_RGPR");

// The sizes of the row's text columns.
constexpr qsizetype LargoNombre = 128;
constexpr qsizetype LargoDescripcion = 255;

} // namespace

// The database and the request are kept by reference, so both must outlive this object. The
// process date loses its time of day here.
TWorkerProgress::TWorkerProgress(data::TSqliteDatabase& pDatabase, const TWorkerRequest& pRequest,
                                 rtl::TDateTime pDtFecProc)
    : FDatabase(pDatabase), FRequest(pRequest), FDtFecProc(rtl::DateOf(pDtFecProc)),
      FErrors(QStringLiteral("cdsErrores"))
{
    // The columns have to be defined before the data set is created from them.
    FErrors.FieldDefs() = error_table::Columnas();
    FErrors.CreateDataSet();
    if (FRequest.DebugMode)
        FTrace << QStringLiteral("[SRV] ") +
                      rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), rtl::Now());
}

TzrEstadoCiclo TWorkerProgress::SetProgreso(const data::TDataSet* /*pQuery*/, double pCodEmpl,
                                            const QString& pNombEmpl, const QString& pDescProceso,
                                            std::int32_t /*pTotalRegistros*/)
{
    // Checked before counting, so the item that meets the cancellation is not added; items counted
    // earlier but not yet written stay pending for a Flush.
    if (ProcesoCancelado()) {
        FCancelled = true;
        Trace(QStringLiteral("Proceso Cancelado"));
        return TzrEstadoCiclo::ecCancelado;
    }
    ++FItems;
    FCodEmpl = pCodEmpl;
    FNombEmpl = pNombEmpl;
    FDescProceso = pDescProceso;
    // A ProgressBuffer of 0 or less acts as 1 and writes at each item. With 10, nine items are
    // held and the tenth writes them all.
    if (FItems - FWritten >= std::max(FRequest.ProgressBuffer, 1))
        Flush();
    return TzrEstadoCiclo::ecNormal;
}

void TWorkerProgress::LimpiarProgreso()
{
    // With 25 items counted and 20 written, the reset makes Flush add -20, which takes this
    // worker's share out of the row and leaves the other workers' counts. The 5 unwritten items
    // are dropped.
    FItems = 0;
    if (FWritten != 0)
        Flush();
}

void TWorkerProgress::Flush()
{
    // The difference is negative after a reset, so the test is for inequality and not for a larger
    // count.
    if (FItems != FWritten)
        AddToRow(FItems - FWritten);
}

void TWorkerProgress::AddToRow(std::int32_t pDelta)
{
    const QHash<QString, rtl::Variant> values = {
        {QStringLiteral("RMT_IPRO"), RunSession()},
        {QStringLiteral("COD_EMPR"), FRequest.Company},
        {QStringLiteral("COD_EMPL"), FCodEmpl},
        {QStringLiteral("NOM_EMPL"), FNombEmpl.left(LargoNombre)},
        {QStringLiteral("NRO_REGI"), pDelta},
        {QStringLiteral("COD_USUA"), FRequest.UserCode},
        {QStringLiteral("COD_PROG"), FRequest.Program},
        {QStringLiteral("DES_RGPR"), FDescProceso.left(LargoDescripcion)},
        {QStringLiteral("FEC_RGPR"), rtl::Variant::FromDate(rtl::Now())},
    };
    // The statement adds the delta to an existing row and does not set a total. FWritten moves on
    // after the write, so if Execute throws, the same delta is still pending for the next Flush.
    FDatabase.Execute(SqlAddToRow, [&](const QString& name) { return values.value(name); });
    FWritten += pDelta;
}

std::int32_t TWorkerProgress::RunSession() const
{
    // The clients key the rows by the 32-bit session id of their login.
    return static_cast<std::int32_t>(FRequest.RunSession);
}

// The table row gets the cleaned and escaped text, while the trace and the error list keep the
// message as it was given.
void TWorkerProgress::GrabarError(const QString& pMensaje)
{
    WriteError(TDtmGnLibre::EscaparHtml(TDtmGnLibre::LimpiarMensajeError(pMensaje)), pMensaje);
}

// Here the row is built from code and message and then cut; the list and the trace receive the
// message without the code.
void TWorkerProgress::GrabarError(const rtl::Variant& pVaCodigo, const QString& pMensaje)
{
    WriteError(TDtmGnLibre::CortarFila(TDtmGnLibre::FilaConCodigo(pVaCodigo, pMensaje)), pMensaje);
}

// The list entry is posted before the database is tried, so the failure is recorded even when its
// row cannot be written.
void TWorkerProgress::WriteError(const QString& pRow, const QString& pMessage)
{
    Trace(pMessage);
    FErrors.Append();
    FErrors.FieldByName(error_table::CampoFecha).SetAsDateTime(rtl::Now());
    FErrors.FieldByName(error_table::CampoTipo).SetAsString(error_table::TipoError);
    FErrors.FieldByName(error_table::CampoMensaje).SetAsString(pMessage);
    FErrors.FieldByName(error_table::CampoEntorno).SetAsString(error_table::EntornoServidor);
    FErrors.Post();
    const TRunErrorKey key{FRequest.Company,    FRequest.UserCode, FRequest.Program,
                           FRequest.RunSession, FRequest.ThreadId, FDtFecProc};
    // An rtl::Exception from the write is absorbed so that reporting one error does not end the
    // run; it becomes a second entry in the list.
    try {
        WriteRunErrorRow(FDatabase, key, pRow);
    } catch (const rtl::Exception& error) {
        // The failure stays in the run error list the worker answers, with why its row is missing.
        FErrors.Append();
        FErrors.FieldByName(error_table::CampoFecha).SetAsDateTime(rtl::Now());
        FErrors.FieldByName(error_table::CampoTipo).SetAsString(error_table::TipoError);
        FErrors.FieldByName(error_table::CampoMensaje)
            .SetAsString(QStringLiteral("Error GrabarLog: ") + error.Message());
        FErrors.FieldByName(error_table::CampoEntorno).SetAsString(error_table::EntornoServidor);
        FErrors.Post();
    }
}

// An empty path means the run cannot be cancelled this way. The file is looked up again at each
// call, so a cancellation is seen at the next progress report.
bool TWorkerProgress::ProcesoCancelado() const
{
    return !FRequest.CancelFile.isEmpty() && QFileInfo::exists(FRequest.CancelFile);
}

QString TWorkerProgress::ErrorsXml() const
{
    return FErrors.IsEmpty() ? QString() : FErrors.XMLData();
}

void TWorkerProgress::Trace(const QString& pLine)
{
    if (FRequest.DebugMode)
        FTrace << QStringLiteral("[SRV ") + rtl::FormatDateTime(QStringLiteral("hh:nn:ss"), rtl::Now()) +
                      QStringLiteral("] ") + pLine;
}

} // namespace appserver
