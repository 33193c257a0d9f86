#pragma once

#include "platform/rtl/Variant.h"
#include "process/uTzrProceso.h"

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class SDCOMConnection;

// Where a failing worker records its failure: the runner's GrabarError behind the runner's lock. The
// runner empties it when it goes, and a worker the runner has given up on no longer writes; so a worker
// never reaches a runner that is gone or a run that has ended.
class TzrCanalErrores {
public:
    explicit TzrCanalErrores(std::function<void(const QString&)> pGrabar) : FGrabar(std::move(pGrabar)) {}

    // The runner's lock: every write into the runner's trace and run error list takes it.
    std::mutex& Lock() { return FLock; }
    // Records the message unless the channel was closed; takes the lock.
    void Grabar(const QString& pMensaje);
    // No message gets through from now on; takes the lock, so a write under way ends first.
    void Cerrar();

private:
    std::mutex FLock;
    std::function<void(const QString&)> FGrabar;
};

// What a worker needs of its runner, copied at the launch: the worker never reads the runner itself.
struct TzrDatosHilo {
    // The identity of the runner's connection: where the server is.
    QString ComputerName;
    QString ServerGUID;
    QString ServerName;
    TregParamCNX ParamCNX;
    QString CodiUsua;
    QString NombProg;
    std::int32_t Empresa = -1;
    bool DebugMode = false;
    QString GenericProcesar;
};

// A worker of a remote run: one thread with its own connection, login and client that makes one call of
// the server's process function and keeps the answer. Created suspended; Start runs it. Its state is
// shared with its thread, so the worker object may go while the thread still runs: the thread then frees
// the state when it ends.
class TzrThread {
public:
    TzrThread(TzrDatosHilo pDatos, std::shared_ptr<TzrCanalErrores> pCanal);
    // Gives the thread LimiteEsperaMs to end (after Detener) and joins it; a thread that has not ended
    // by then is left to end on its own.
    ~TzrThread();
    TzrThread(const TzrThread&) = delete;
    TzrThread& operator=(const TzrThread&) = delete;

    // How long freeing a worker waits for its thread.
    static constexpr int LimiteEsperaMs = 5000;

    std::int32_t ThreadId() const { return FThreadId; }
    void SetThreadId(std::int32_t pValor) { FThreadId = pValor; }
    // Filled by the runner before Start.
    rtl::Variant ThDataIn = rtl::Variant::Array(0);

    void Start();
    // Asks the worker to stop: its connection is aborted, so that a call under way returns at once, and
    // it no longer records failures in the runner. From now on it counts as not running.
    void Detener();
    // Neither ended nor asked to stop.
    bool EnEjecucion() const;
    bool Finalizado() const;
    // Waits up to pInMs for the thread to end; true when it has.
    bool EsperarFin(int pInMs);

    // The outcome, to be read once the thread has ended.
    std::int32_t ThInResult() const;
    QString ThStError() const;
    QString ThLog() const;
    QString thXMLErrors() const;
    rtl::Variant ThDataOut() const;
    bool Cancelado() const;
    std::int32_t TotalRegistros() const;

private:
    struct TEstado;
    static void Execute(TEstado& pEstado);
    static void IniciarSesion(TEstado& pEstado, SDCOMConnection& pConexion);

    std::int32_t FThreadId = 0;
    std::shared_ptr<TEstado> FEstado;
    std::thread FHilo;
};
