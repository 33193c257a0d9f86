#pragma once

// What a worker process's slice of a settlement run reports: the run's progress row in GN_RGPRO, shared
// by every worker of the run; one GN_DLOGE row per failure, kept in the run error list the worker
// answers too; and the run's cancellation, which is the cancel file the server creates.

#include "appserver/worker_protocol.h"
#include "platform/data/ClientDataSet.h"
#include "platform/rtl/DateTime.h"
#include "process/run_progress.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace data {
class TSqliteDatabase;
}

namespace appserver {

class TWorkerProgress final : public TzrProgreso {
public:
    // The database connection is borrowed; the request's keys name the rows. pDtFecProc is the run's
    // process date, which the error rows carry.
    TWorkerProgress(data::TSqliteDatabase& pDatabase, const TWorkerRequest& pRequest,
                    rtl::TDateTime pDtFecProc);

    // Writes the progress row every ProgressBuffer items; answers ecCancelado once the cancel file
    // exists.
    TzrEstadoCiclo SetProgreso(const data::TDataSet* pQuery, double pCodEmpl, const QString& pNombEmpl,
                               const QString& pDescProceso, std::int32_t pTotalRegistros) override;
    // The row counts this worker's items from 0 again.
    void LimpiarProgreso() override;
    // One error row, written at once; a row that cannot be written is still in the run error list.
    void GrabarError(const QString& pMensaje) override;
    void GrabarError(const rtl::Variant& pVaCodigo, const QString& pMensaje) override;
    bool ProcesoCancelado() const override;

    // Writes the items the row does not count yet.
    void Flush();
    // Items of the current numbering.
    std::int32_t Items() const { return FItems; }
    // A progress report found the run cancelled.
    bool Cancelled() const { return FCancelled; }
    // The run error list as an XML data packet; empty when it has no rows.
    QString ErrorsXml() const;
    int ErrorCount() const { return FErrors.RecordCount(); }
    // Trace lines, kept in debug mode only.
    void Trace(const QString& pLine);
    QString TraceText() const { return FTrace.join(u'\n'); }

private:
    std::int32_t RunSession() const;
    void AddToRow(std::int32_t pDelta);
    void WriteError(const QString& pRow, const QString& pMessage);

    data::TSqliteDatabase& FDatabase;
    const TWorkerRequest& FRequest;
    rtl::TDateTime FDtFecProc;
    // The last item reported, written with the next row.
    double FCodEmpl = 0;
    QString FNombEmpl;
    QString FDescProceso;
    std::int32_t FItems = 0;
    // How many of this worker's items the row counts.
    std::int32_t FWritten = 0;
    bool FCancelled = false;
    data::TClientDataSet FErrors;
    QStringList FTrace;
};

} // namespace appserver
