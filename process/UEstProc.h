#pragma once

#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/ClientDataSet.h"
#include "platform/rtl/DateTime.h"
#include "process/Gauge.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

class SDCOMConnection;

// The waits and clocks of the process framework: the period of the remote progress polls, the two pauses
// of each remote poll, the period of the remote runner's stall watch and the pause between the starts of
// its workers, the local clock (progress display, run times) and the server's clock (remote progress
// display, run times). The defaults are the real ones; tests install their own so that nothing waits on
// the real clock. A pause lets the message loop run; Dormir, when given, replaces it.
struct TRelojProceso {
    int IntervaloMs = 10000;
    int PausaMs = 666;
    int IntervaloControlMs = 10000;
    int PausaArranqueMs = 500;
    std::function<void(int pInMs)> Dormir;
    std::function<rtl::TDateTime()> AhoraLocal;
    std::function<rtl::TDateTime(SDCOMConnection& pConexion)> AhoraServidor;
};

// The clock in force: the real one unless another was installed.
const TRelojProceso& RelojProceso();
// Installs a clock and answers the one it replaces; an existing poller takes its period at once. An
// empty function member stands for the real one.
TRelojProceso SetRelojProceso(TRelojProceso pReloj);

// The local clock of the framework (the clock's AhoraLocal, else the system's).
rtl::TDateTime AhoraLocalProceso();

// The server's date and time (its BuscarFechaServidor); raises rtl::Exception when the call fails.
rtl::TDateTime BuscarFechaServidor(SDCOMConnection& pConexion);
// The server's clock of the framework (the clock's AhoraServidor, else BuscarFechaServidor).
rtl::TDateTime AhoraServidorProceso(SDCOMConnection& pConexion);
// A pause of the framework: the clock's Dormir, else a wait of that many milliseconds in which the
// message loop runs, so that the user interface stays live.
void EsperarProceso(int pInMs);

// The progress poller: reads the process registry row of a session and shows it on a gauge and labels.
// Remote mode reads the server's registry (provider "DtsPGnRgpro") on every tick of its timer and on
// every refresh; local mode reads the one row the in-process runner writes into a registry in memory, as
// soon as it is written, and never starts the timer. GUI thread only.
//
// Bound controls are watched: a control freed while bound is simply no longer updated.
class TEstTimer {
public:
    TEstTimer();
    ~TEstTimer();
    TEstTimer(const TEstTimer&) = delete;
    TEstTimer& operator=(const TEstTimer&) = delete;

    // Prepares a run: a new local registry (local mode) or remote reader, the count as total and gauge
    // maximum, the given controls bound (a null one keeps the bound one), the labels reset and the colour
    // ramp back at green.
    void Inicializar(TGauge* pBarra, std::int32_t pInCantReg, QLabel* pLblInformacion, QLabel* pLblTiempo,
                     QLabel* pLblItemActual, QLabel* pLblDesProc, bool pBoLocal);
    // Stores the connection, company, session, controls (the description label only when given), start
    // time and registry key, then polls once with the timer held; the timer runs again in remote mode.
    void ActualizarEstado(SDCOMConnection* pDcomClient, std::int16_t pSmCodEmpr, std::int32_t pInSessionID,
                          TGauge* pBarra, QLabel* pLblInformacion, QLabel* pLblTiempo, QLabel* pLblItemActual,
                          rtl::TDateTime pDtHorInic, QLabel* pLblDesProc, const QString& pStResRgpr);
    // One poll. Raises when the remote reader cannot be opened or the server's time cannot be read.
    void ActEstado();
    // Stops the timer.
    void FinalizarEstado();
    // Writes the local registry's one row and shows it at once; nothing in remote mode. A total of 0
    // stands for the known count; texts are cut to their columns. A failure raises
    // "Iniciar Registro del Proceso: " + the cause.
    void RegistrarProceso(const QString& pStCodUsua, const QString& pStCodProg, std::int32_t pInIdProc,
                          std::int16_t pSmCodEmpr, double pDoCodEmpl, const QString& pStNomEmpl,
                          std::int32_t pSmNroRegi, const QString& pStResRgpr, const QString& pStDesRgpr,
                          rtl::TDateTime pDtFecRgpr, std::int32_t pInNumRgpr);

    SDCOMConnection* FDComCnction = nullptr; // borrowed
    std::unique_ptr<QTimer> FTimer;
    std::int16_t FCodEmpr = 0;
    std::int32_t FCantRegis = 0;
    std::int32_t FInSessionID = 0;
    QPointer<TGauge> FBarra;
    QPointer<QLabel> FLblDesProc;
    QPointer<QLabel> FLblInfo;
    QPointer<QLabel> FLblTiempo;
    QPointer<QLabel> FLblItemActual;
    std::unique_ptr<SClientDataSet> FCdsGnRgpro;
    std::unique_ptr<data::TClientDataSet> FVdsGnRgpro;
    rtl::TDateTime FDtHorInic = 0;
    double FCodEmpl = 0;
    double FColorRojo = 0;
    double FColorVerde = 255;
    double FPasosDeColor = 0;
    bool FBoLocal = false;
    QString FStKeyPrg;

private:
    void TimerActualizar();
    data::TDataSet* AbrirOrigen();
    void MostrarFila(const data::TDataSet& pOrigen);
    void AvanzarColor(std::int32_t pInNumero);

    bool FEnConsulta = false;
};

// The one poller of the module, created by the first IniciarEstadoProceso; null while there is none.
TEstTimer* EstadoProceso();
// Creates the poller when missing, then Inicializar.
void IniciarEstadoProceso(TGauge* pBarra, std::int32_t pInCantReg, QLabel* pLblInformacion,
                          QLabel* pLblTiempo, QLabel* pLblItemActual, QLabel* pLblDesProc, bool pBoLocal);
// The poller's ActualizarEstado, FinalizarEstado and RegistrarProceso; nothing while there is no poller.
void ActualizarEstadoProceso(SDCOMConnection* pDcomClient, std::int16_t pSmCodEmpr, std::int32_t pInSessionID,
                             TGauge* pBarra, QLabel* pLblInformacion, QLabel* pLblTiempo,
                             QLabel* pLblItemActual, rtl::TDateTime pDtHorInic, QLabel* pLblDesProc,
                             const QString& pStResRgpr);
void FinalizarEstadoProceso();
void RegistrarEstadoProceso(const QString& pStCodUsua, const QString& pStCodProg, std::int32_t pInIdProc,
                            std::int16_t pSmCodEmpr, double pDoCodEmpl, const QString& pStNomEmpl,
                            std::int32_t pSmNroRegi, const QString& pStResRgpr, const QString& pStDesRgpr,
                            rtl::TDateTime pDtFecRgpr, std::int32_t pInNumRgpr);
// Stops and frees the poller. The module's unload calls it, so that no timer or reader outlives the
// module; the next IniciarEstadoProceso creates a new one.
void LiberarEstadoProceso();
