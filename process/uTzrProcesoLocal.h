#pragma once

#include "platform/data/DataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"
#include "process/Gauge.h"
#include "process/progress_controls.h"
#include "process/run_progress.h"
#include "process/uTzrDevLog.h"
#include "process/uTzrProceso.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

class SClientDataSet;
class TFrmFormaProcesos;
namespace ui {
class TComponent;
}

// The in-process runner: the work runs in the caller's (GUI) thread through OnProcesar, bracketed by the
// clean-up of the session's earlier log rows, the reset of the run error list and the progress display
// before it, and the outcome, OnTerminate and the deletion of the session's progress rows after it. The
// work reports each item with SetProgreso, which lets the message queue run: that is how a cancel request
// (SolicitarCancelacion from a button) reaches it. A run cannot be started again while it runs.
class TzrProcesoLocal : public TzrProceso, public TzrProgreso {
public:
    // The owner is borrowed; when it is a process form it is FormaBase, whose connection serves the
    // remote clean-ups. Company, program, user, session and driver come from the application and the
    // session globals.
    explicit TzrProcesoLocal(ui::TComponent* AOwner);
    ~TzrProcesoLocal() override;

    std::unique_ptr<TzrDevLog> zrLog;
    // The owner when it is a process form, else null; borrowed. Without it there is no server to clean
    // up, and the clean-ups are skipped.
    TFrmFormaProcesos* FormaBase = nullptr;

    rtl::TDateTime HoraInicio() const { return FHoraInicio; }
    rtl::TDateTime HoraFin() const { return FHoraFin; }
    // Empty while both times are 0, else the span as "h:mm:ss".
    QString TimeEllapsed() const;
    // 0 = success, 1 = failure.
    std::int32_t Resultado() const { return FResultado; }
    void SetResultado(std::int32_t pValor) { FResultado = pValor; }
    const QString& StError() const { return FStError; }
    // A non-empty text also makes Resultado 1.
    void SetStError(const QString& pValor);
    // An error was recorded in the run error list since the run started.
    bool HayError() const;
    bool ProcesoCancelado() const override { return FProcesoCancelado; }

    TzrNotifyEvent OnBeforeProceso;
    TzrNotifyEvent OnProcesar;
    TzrOnTerminate OnTerminate;

    // Clears the times, StError, Resultado, RegistrosAvance, the cancelled flag and the trace with its
    // error table.
    TzrProcesoLocal& Init();
    // Binds the progress controls (borrowed, watched) and the item count.
    TzrProcesoLocal& setBarraProgreso(TGauge* pBarra, std::int32_t pInCantReg, QLabel* pLblInformacion,
                                      QLabel* pLblTiempo, QLabel* pLblItemActual, QLabel* plblSubProceso);

    // Runs the process. The work's own failures never leave it: they are recorded as
    // "Error al ejecutar el proceso: " + message and reported through OnTerminate. Failures of the
    // clean-up at the start, of OnBeforeProceso, of the progress display and of OnTerminate raise. A call
    // while a run is under way (from a handler that runs while the work lets the message queue run)
    // raises without touching that run.
    void Procesar();

    // Progress reports: one row in the poller's local registry, shown at once, then the message queue
    // runs; the answer is ecCancelado once cancellation was asked for. The first form numbers the items
    // itself (RegistrosAvance + 1); pQuery is not read.
    TzrEstadoCiclo SetProgreso(const data::TDataSet* pQuery, double pCodEmpl, const QString& pNombEmpl,
                               const QString& pDescProceso, std::int32_t pTotalRegistros) override;
    TzrEstadoCiclo SetProgreso(std::int32_t pIdRegistro, double pCodEmpl, const QString& pNombEmpl,
                               const QString& pDescProceso, std::int32_t pTotalRegistros);
    TzrEstadoCiclo SetProgreso(std::int32_t pIdRegistro, const QString& pDescProceso,
                               std::int32_t pTotalRegistros);

    // Starts the poller in local mode on the bound controls, with the start time set to now when asked.
    void IniciarBarra(bool pIniciaTiempo);
    // Empties the local registry, restarts the display (keeping the start time) and the item numbering.
    void LimpiarProgreso() override;

    // The message goes whole to the trace and, cut to 4000 characters, to the run error list (with the
    // code in the coded form). Both set HayError.
    void GrabarError(const QString& pMensaje) override;
    void GrabarError(const rtl::Variant& pVaCodigo, const QString& pMensaje) override;

    // Deletes the session's earlier log rows on the server; raises when the server refuses.
    void LimpiarLogErrores();
    // Shows the error report of the session for the company rows given (borrowed until the next report),
    // with the company, user and program of the run and the title and definition given.
    void GenerarReporteErrores(SClientDataSet& pQryGnEmpre, const QString& pStTituloRpt,
                               const QString& pStDefinicRpt);
    void SolicitarCancelacion() override;
    void ActualizarEstado() override;
    // Stops the poller.
    void Finalizar();
    // With debug mode off: looks for the trace's ".bgr" marker (after setting the trace's file from the
    // program code when pDefineRuta) and turns debug mode on when the marker did.
    void CheckDebugRequest(bool pDefineRuta);

protected:
    void AplicarDebugMode() override;

private:
    void ConfigurarReporteador();
    void EjecutarEventos();
    void EjecutarTrabajo();
    TzrEstadoCiclo Informar(std::int32_t pInNumero, double pCodEmpl, const QString& pNombEmpl,
                            const QString& pDescProceso, std::int32_t pTotalRegistros);
    void BorrarRegistroProgreso();
    std::int16_t Empresa() const;

    TControlesProgreso FProgreso;
    rtl::TDateTime DtHorInic = 0;
    bool FProcesoCancelado = false;
    QString FStError;
    rtl::TDateTime FHoraFin = 0;
    rtl::TDateTime FHoraInicio = 0;
    std::int32_t FResultado = 0;
};
