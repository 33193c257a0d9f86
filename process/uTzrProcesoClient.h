#pragma once

#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"
#include "process/Gauge.h"
#include "process/progress_controls.h"
#include "process/record_ranges.h"
#include "process/uTzrDCOM.h"
#include "process/uTzrProceso.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QMenuBar;
class SDCOMConnection;
class TFrmFormaProcesos;
class TfrmTzrProgreso;
class TzrCanalErrores;
struct TzrDatosHilo;
class TzrThread;
namespace ui {
class TComponent;
}

// A worker's answer handed to the caller: the worker's number, its answer when it holds no envelope, or
// the parameters the envelope held, which the handler may change.
using TzrOnConsolidate = std::function<void(TzrProceso& Sender, std::int32_t ThreadId, rtl::Variant& pDataOut,
                                            TzrParametros& pzrParams)>;

// The remote runner: the process runs on the application server, called by one or more worker threads
// (each with its own connection and login) that share the driving records by ranges. Procesar waits in the
// GUI thread, letting the message loop run, while the progress poller reads the server's registry; a
// stall watch ends workers whose run stops moving; then the workers' answers are merged (in launch
// order) and OnTerminate reports the outcome. The wire contract is library/procesar_contract.h.
class TzrProcesoClient : public TzrProceso {
public:
    // The owner and the connection are borrowed. The company is the session's company text, which must
    // be a number (rtl::EConvertError otherwise).
    TzrProcesoClient(ui::TComponent* AOwner, SDCOMConnection* pDcomCnctionBASE);
    // Deletes the session's log rows on the server (a failure is swallowed), then ends the workers that
    // are still running, each given a bounded time to return.
    ~TzrProcesoClient() override;

    std::unique_ptr<TzrDCOMClient> zrDCOM;
    TregParamCNX ParamCNX;
    TFrmFormaProcesos* FormaBase = nullptr;
    QString XMLDataAvance;

    TzrNotifyEvent OnBeforeProceso;
    TzrOnTerminate OnTerminate;
    TzrOnConsolidate OnConsolidate;

    std::int32_t NumeroHilos() const { return FNumeroHilos; }
    // 1 for 0 or less; else at most 20 and the process form's limit.
    void SetNumeroHilos(std::int32_t pValor);
    bool EsMultiHilo() const { return FNumeroHilos > 1; }
    bool EnviaXMLData() const { return FEnviaXMLData; }
    void SetEnviaXMLData(bool pValor) { FEnviaXMLData = pValor; }
    const QString& GenericProcesar() const { return FGenericProcesar; }
    void SetGenericProcesar(const QString& pValor) { FGenericProcesar = pValor; }
    const QString& GenericProgreso() const { return FGenericProgreso; }
    void SetGenericProgreso(const QString& pValor) { FGenericProgreso = pValor; }
    const rtl::Variant& DataIn() const { return FDataIn; }
    void SetDataIn(const rtl::Variant& pValor) { FDataIn = pValor; }
    const rtl::Variant& DataOut() const { return FDataOut; }
    void SetDataOut(const rtl::Variant& pValor) { FDataOut = pValor; }
    const QString& StError() const { return FStError; }
    void SetStError(const QString& pValor) { FStError = pValor; }
    std::int32_t InResultado() const { return FInResultado; }
    void SetInResultado(std::int32_t pValor) { FInResultado = pValor; }
    const QString& StTituloRpt() const { return FStTituloRpt; }
    void SetStTituloRpt(const QString& pValor) { FStTituloRpt = pValor; }
    const QString& StDefinicRpt() const { return FStDefinicRpt; }
    void SetStDefinicRpt(const QString& pValor) { FStDefinicRpt = pValor; }
    const QString& WarningMessage() const { return FWarningMessage; }
    void SetWarningMessage(const QString& pValor) { FWarningMessage = pValor; }
    bool ShowWarningMessage() const { return FShowWarningMessage; }
    void SetShowWarningMessage(bool pValor) { FShowWarningMessage = pValor; }
    std::int32_t IntervaloControlHilos() const { return FInIntervaloControlHilos; }
    void SetIntervaloControlHilos(std::int32_t pValor) { FInIntervaloControlHilos = pValor; }
    rtl::TDateTime DtHorInic() const { return FDtHorInic; }
    const QString& TimeEllapsed() const { return FTimeEllapsed; }
    bool ForzoFinHilo() const { return FBoForzarFinHilos; }
    bool ProcesoCancelado() const { return FProcesoCancelado; }
    // The minimum records per worker of the coming run.
    std::int32_t MinRegistrosHilo() const { return FInMinRegistrosHilo; }
    // The runner's copy of the driving data.
    SClientDataSet& Consulta() const { return *FQuery; }

    // Resets the run state (parameters, arrays, outcome, counts, cancelled flag, minimum per worker).
    void Inicializar();
    TzrProcesoClient& Init();
    TzrProcesoClient& SetVarDataIn(const rtl::Variant& pDataIn);
    // The driving data: a copy of the dataset's records (ordered by the key fields when there are any, so
    // that equal keys lie together) and the key fields ";"-separated that must not be split between
    // workers. Raises "Error [TzrProcesoClient] en definición de llave.\rNo existen los campos: " + the
    // missing names when the copy lacks a key field.
    TzrProcesoClient& setConsulta(data::TDataSet* pQuery, const QString& pLlaveHilos);
    // The progress controls (borrowed, watched) and the record count.
    TzrProcesoClient& setBarraProgreso(TGauge* pBarra, std::int32_t pInCantReg, QLabel* pLblInformacion,
                                       QLabel* pLblTiempo, QLabel* pLblItemActual, QLabel* plblSubProceso);
    TzrProcesoClient& setCanRegistros(std::int32_t pInCantReg);
    TzrProcesoClient& setNumHilos(std::int32_t pValor);
    TzrProcesoClient& setEnviaData(bool pValor);
    TzrProcesoClient& setManejaTrnx(bool pValor);
    TzrProcesoClient& setManejaLogCache(bool pValor);
    TzrProcesoClient& setProgressBuffer(std::int32_t pValor);
    // Above 9 it is the minimum records per worker, else 10.
    TzrProcesoClient& setMinRegistrosHilo(std::int32_t pInMinReg);

    // Runs the process and returns after OnTerminate. A call while a run is under way (from a handler
    // that runs while the wait lets the message loop run) raises without touching that run.
    void Procesar();
    void Procesar(const QString& pGeneric);

    // The runner's trace (the control client's).
    TzrDevLog& zrLog() const { return *zrDCOM->zrLog; }
    void zrParamsToLog();
    void SolicitarCancelacion() override;
    void ActualizarEstado() override;
    void GenerarReporteErrores(SClientDataSet& pQryGnEmpre);
    void LimpiarLogErrores();
    // Behind the runner's lock, shared with the workers: the message whole to the trace, cut to 4000
    // characters to the run error list (with the code in the second form).
    void GrabarError(const QString& pError);
    void GrabarError(const rtl::Variant& pCodigo, const QString& pError);
    bool HayHilosEnEjecucion() const;
    // Asks every worker to stop (aborting its call under way); from then on none counts as running and
    // their answers are not read.
    void EndThreadInProcess();
    rtl::Variant getDataIn(int pIndex, const rtl::Variant& pDefault) const;
    rtl::Variant getDataOut(int pIndex, const rtl::Variant& pDefault) const;
    void CheckDebugRequest(bool pDefineRuta);
    // The trace's menu "Opciones" ("Debug", "Log File"; the runner takes the trace's debug mode at the
    // next run) and, with pMenuHilos, "Num.Threads", which asks the worker count in an input box.
    void ConfigurarMenuDebug(QMenuBar* pMainMenu, bool pMenuHilos);

    // The workers of the current or last run, in launch order.
    const std::vector<std::unique_ptr<TzrThread>>& Hilos() const { return FlstThreads; }

protected:
    std::int32_t GetInCodiEmpr() override;
    void AplicarDebugMode() override;

private:
    void Trazar(const QString& pTexto);
    void GrabarErrorSinBloqueo(const rtl::Variant* pCodigo, const QString& pError);
    TzrDatosHilo DatosHilo();
    void AjustarHilos();
    void LanzarHilos();
    QString RebanadaXML(const TRangoHilo& pRango);
    void Esperar();
    QString EstadoVigilado() const;
    void TerminarForzado();
    void ConsolidarResultados();
    void ConsolidarRespuestas();
    void CerrarProceso();
    void LiberarHilos();
    std::int16_t Empresa();

    std::unique_ptr<SClientDataSet> FQuery;
    QString FLlaveHilos;
    std::unique_ptr<TfrmTzrProgreso> FzrfrmProgreso;
    std::vector<std::unique_ptr<TzrThread>> FlstThreads;
    // Workers given up on by a forced end whose threads had not yet ended; freed at the next run or with
    // the runner.
    std::vector<std::unique_ptr<TzrThread>> FHilosAbandonados;
    std::shared_ptr<TzrCanalErrores> FCanal;
    SDCOMConnection* FDcomCnctionBASE;
    rtl::Variant FDataIn = rtl::Variant::Array(0);
    rtl::Variant FDataOut = rtl::Variant::Array(0);
    QString FStError;
    std::int32_t FInResultado = 0;
    QString FStTituloRpt;
    QString FStDefinicRpt;
    bool FShowWarningMessage = false;
    QString FWarningMessage;
    QString FTimeEllapsed;
    rtl::TDateTime FDtHorInic = 0;
    QString FGenericProcesar;
    QString FGenericProgreso;
    bool FProcesoCancelado = false;
    std::int32_t FNumeroHilos = 1;
    bool FEnviaXMLData = false;
    TControlesProgreso FProgreso;
    bool FBoForzarFinHilos = false;
    std::int32_t FInIntervaloControlHilos = 9;
    std::int32_t FInMinRegistrosHilo = 10;
};
