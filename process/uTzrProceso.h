#pragma once

#include "library/UGnLibre.h"
#include "library/uTzrParametros.h"
#include "process/run_progress.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TzrProceso;

// The end of a run: the runner, whether it ended with errors and whether it was cancelled.
using TzrOnTerminate = std::function<void(TzrProceso& Sender, bool pBoError, bool pBoCancelado)>;
// The runner's notify events (before the run, the work itself).
using TzrNotifyEvent = std::function<void(TzrProceso& Sender)>;

// The session's connection values the remote runner's workers log in with.
struct TregParamCNX {
    QString FStAliasCnx;
    QString FStPassUsua;
    QString FStTipoUsuario;
    QString FStDirIP;
    QString FStParSrv;
    QString FStProtocolo;

    void SetAliasCnx(const QString& pValor) { FStAliasCnx = pValor; }
    void SetPassUsua(const QString& pValor) { FStPassUsua = pValor; }
    void SetTipoUsuario(const QString& pValor) { FStTipoUsuario = pValor; }
    void SetDirIP(const QString& pValor) { FStDirIP = pValor; }
    void SetParSrv(const QString& pValor) { FStParSrv = pValor; }
    void SetProtocolo(const QString& pValor) { FStProtocolo = pValor; }
    // Empties all six.
    void Inicializar();
};

// The base of the process runners: the session's identity, the run's parameter list zrParams and the
// library data module (gDtmLibre) with the run error list, both owned.
class TzrProceso {
public:
    TzrProceso();
    virtual ~TzrProceso();
    TzrProceso(const TzrProceso&) = delete;
    TzrProceso& operator=(const TzrProceso&) = delete;

    std::int32_t InSessionID() const { return FInSessionID; }
    void SetInSessionID(std::int32_t pValor) { FInSessionID = pValor; }
    const QString& StCodiUsua() const { return FStCodiUsua; }
    void SetStCodiUsua(const QString& pValor) { FStCodiUsua = pValor; }
    const QString& StNombProg() const { return FStNombProg; }
    void SetStNombProg(const QString& pValor) { FStNombProg = pValor; }
    // The company, read through GetInCodiEmpr.
    std::int32_t InCodiEmpr() { return GetInCodiEmpr(); }
    void SetInCodiEmpr(std::int32_t pValor) { FInCodiEmpr = pValor; }
    const QString& StConsulta() const { return FStConsulta; }
    void SetStConsulta(const QString& pValor) { FStConsulta = pValor; }
    const QString& StDriver() const { return FStDriver; }
    void SetStDriver(const QString& pValor) { FStDriver = pValor; }
    bool ManejaTrx() const { return FManejaTrx; }
    void SetManejaTrx(bool pValor) { FManejaTrx = pValor; }
    bool ManejaLogCache() const { return FManejaLogCache; }
    void SetManejaLogCache(bool pValor) { FManejaLogCache = pValor; }
    std::int32_t RegistrosAvance() const { return FRegistrosAvance; }
    void SetRegistrosAvance(std::int32_t pValor) { FRegistrosAvance = pValor; }
    std::int32_t TotalRegistros() const { return FTotalRegistros; }
    void SetTotalRegistros(std::int32_t pValor) { FTotalRegistros = pValor; }
    bool DebugMode() const { return FDebugMode; }
    // Passes the mode on to the runner's trace (AplicarDebugMode).
    void SetDebugMode(bool pValor);
    std::int32_t ProgressBuffer() const { return FProgressBuffer; }
    void SetProgressBuffer(std::int32_t pValor) { FProgressBuffer = pValor; }

    std::unique_ptr<TzrParametros> zrParams;
    TDtmGnLibre& gDtmLibre() const { return *FDtmLibre; }

    // A run is under way; a second one is refused until it ends (a handler may ask for one while the
    // run lets the message queue run).
    bool EnEjecucion() const { return FEnEjecucion; }
    static QString MensajeProcesoEnEjecucion()
    {
        return QStringLiteral("Ya hay un proceso en ejecución. Espere a que termine antes de iniciar otro.");
    }

    // Both runners answer these, so that a progress display can serve either: refresh the display once
    // from the process registry, and ask the run to stop.
    virtual void ActualizarEstado() = 0;
    virtual void SolicitarCancelacion() = 0;

protected:
    void SetEnEjecucion(bool pValor) { FEnEjecucion = pValor; }
    // The run error list's side of GrabarError: the message cut to 4000 characters, with the code when one
    // is given. Each runner writes the whole message to its own trace.
    void AnotarError(const rtl::Variant* pCodigo, const QString& pMensaje);
    // The stored company; the remote runner reads it from the session instead.
    virtual std::int32_t GetInCodiEmpr();
    // Hands DebugMode to the runner's trace.
    virtual void AplicarDebugMode() = 0;

private:
    std::int32_t FInSessionID = 0;
    QString FStCodiUsua;
    QString FStNombProg;
    std::int32_t FInCodiEmpr = 0;
    QString FStConsulta;
    QString FStDriver;
    bool FManejaTrx = false;
    bool FManejaLogCache = false;
    std::int32_t FRegistrosAvance = 0;
    std::int32_t FTotalRegistros = 0;
    bool FDebugMode = false;
    std::int32_t FProgressBuffer = 1;
    std::unique_ptr<TDtmGnLibre> FDtmLibre;
    bool FEnEjecucion = false;
};
