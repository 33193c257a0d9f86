/*
 * Makes one remote processing call on a separate thread and hands the outcome back through state
 * shared by the worker object and that thread. Start copies the input into the state and launches
 * Execute, which logs in over its own connection, makes the call and publishes the results
 * together with Finalizado. Detener can come from another thread meanwhile: it drops the error
 * channel and aborts whatever connection Execute has registered. A caller fills ThDataIn and the
 * thread number, calls Start, waits with EsperarFin or polls Finalizado, and reads the outcome
 * after that.
 */
#include "process/worker_thread.h"

#include "library/procesar_contract.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/rtl/Exception.h"
#include "process/uTzrDCOM.h"

#include <chrono>
#include <vector>

void TzrCanalErrores::Grabar(const QString& pMensaje)
{
    // FGrabar runs with FLock held, so the recorded function must not take Lock() again or call
    // Cerrar: std::mutex is not recursive.
    const std::lock_guard lock(FLock);
    if (FGrabar)
        FGrabar(pMensaje);
}

void TzrCanalErrores::Cerrar()
{
    const std::lock_guard lock(FLock);
    FGrabar = nullptr;
}

// Everything the thread touches. The settings never change after the start; the connection and the flags
// are guarded by Lock; the outcome is written by the thread before Finalizado and read after it.
struct TzrThread::TEstado {
    TzrDatosHilo Datos;
    std::shared_ptr<TzrCanalErrores> Canal;
    std::int32_t ThreadId = 0;
    rtl::Variant ThDataIn;

    mutable std::mutex Lock;
    std::condition_variable Terminado;
    // Points at a local of Execute and is null outside that local's life, so it may be used only
    // with Lock held.
    SDCOMConnection* Conexion = nullptr;
    bool Detenido = false;
    bool Finalizado = false;

    std::int32_t ThInResult = 0;
    QString ThStError;
    QString ThLog;
    QString thXMLErrors;
    // Starts as an empty array, so a reader gets an array even before the worker has published
    // anything.
    rtl::Variant ThDataOut = rtl::Variant::Array(0);
    bool ThCancelado = false;
    std::int32_t ThTotalRegistros = 0;
};

TzrThread::TzrThread(TzrDatosHilo pDatos, std::shared_ptr<TzrCanalErrores> pCanal)
    : FEstado(std::make_shared<TEstado>())
{
    FEstado->Datos = std::move(pDatos);
    FEstado->Canal = std::move(pCanal);
}

TzrThread::~TzrThread()
{
    // Not joinable means Start was not called, so there is no thread to stop or wait for.
    if (!FHilo.joinable())
        return;
    Detener();
    // After a detach the thread still owns the state through the shared_ptr captured in Start, so
    // it can finish after this object is gone.
    if (EsperarFin(LimiteEsperaMs))
        FHilo.join();
    else
        FHilo.detach();
}

void TzrThread::Start()
{
    // These copies need no lock because the thread does not exist yet. Changing ThDataIn or the
    // thread number after Start has no effect on the worker. Start is for one use: assigning to a
    // std::thread that is still joinable ends the process.
    FEstado->ThreadId = FThreadId;
    FEstado->ThDataIn = ThDataIn;
    FHilo = std::thread([estado = FEstado] { Execute(*estado); });
}

void TzrThread::Detener()
{
    // Declared before the lock guard so that it is destroyed after it: if this is the last
    // reference, the channel is freed with Lock already released.
    std::shared_ptr<TzrCanalErrores> canal;
    const std::lock_guard lock(FEstado->Lock);
    FEstado->Detenido = true;
    canal = std::move(FEstado->Canal);
    if (FEstado->Conexion)
        FEstado->Conexion->Abort();
}

bool TzrThread::EnEjecucion() const
{
    const std::lock_guard lock(FEstado->Lock);
    return FHilo.joinable() && !FEstado->Finalizado && !FEstado->Detenido;
}

bool TzrThread::Finalizado() const
{
    const std::lock_guard lock(FEstado->Lock);
    return FEstado->Finalizado;
}

bool TzrThread::EsperarFin(int pInMs)
{
    std::unique_lock lock(FEstado->Lock);
    // The predicate covers a thread that ended before the wait began and spurious wake-ups; on a
    // timeout the answer is Finalizado's value at that moment.
    return FEstado->Terminado.wait_for(lock, std::chrono::milliseconds(pInMs),
                                       [this] { return FEstado->Finalizado; });
}

std::int32_t TzrThread::ThInResult() const
{
    // Until the worker publishes, this answers the initial 0, which looks the same as a call that
    // answered 0. Check Finalizado first; the same holds for the getters below.
    const std::lock_guard lock(FEstado->Lock);
    return FEstado->ThInResult;
}

QString TzrThread::ThStError() const
{
    const std::lock_guard lock(FEstado->Lock);
    return FEstado->ThStError;
}

QString TzrThread::ThLog() const
{
    const std::lock_guard lock(FEstado->Lock);
    return FEstado->ThLog;
}

QString TzrThread::thXMLErrors() const
{
    const std::lock_guard lock(FEstado->Lock);
    return FEstado->thXMLErrors;
}

rtl::Variant TzrThread::ThDataOut() const
{
    const std::lock_guard lock(FEstado->Lock);
    return FEstado->ThDataOut;
}

bool TzrThread::Cancelado() const
{
    const std::lock_guard lock(FEstado->Lock);
    return FEstado->ThCancelado;
}

std::int32_t TzrThread::TotalRegistros() const
{
    const std::lock_guard lock(FEstado->Lock);
    return FEstado->ThTotalRegistros;
}

// The worker's own login, with the session's connection values. Our connection's computer name is where
// the server is, so it is copied whatever the protocol.
void TzrThread::IniciarSesion(TEstado& pEstado, SDCOMConnection& pConexion)
{
    const TzrDatosHilo& datos = pEstado.Datos;
    const TregParamCNX& cnx = datos.ParamCNX;
    // ProgramLogin takes three arguments: the array of login values, an empty slot, and a text
    // that is read back as the error message when the call does not answer 0.
    std::vector<rtl::Variant> login{
        rtl::Variant::ArrayOf({cnx.FStAliasCnx, datos.CodiUsua, cnx.FStPassUsua, cnx.FStTipoUsuario,
                               datos.Empresa, datos.NombProg, cnx.FStDirIP, cnx.FStProtocolo,
                               QStringLiteral("N")}),
        rtl::Variant(), QString()};
    pConexion.Close();
    pConexion.SetComputerName(datos.ComputerName);
    pConexion.SetServerGUID(datos.ServerGUID);
    pConexion.SetServerName(datos.ServerName);
    pConexion.Open();
    // Blanks and case are ignored, so " dcom " counts as DCOM. Any other value, an empty one
    // included, sends the protocol and server parameter first, before the login.
    if (cnx.FStProtocolo.trimmed().compare(QStringLiteral("DCOM"), Qt::CaseInsensitive) != 0) {
        std::vector<rtl::Variant> servidor{cnx.FStProtocolo, cnx.FStParSrv};
        pConexion.Call(QStringLiteral("Set_Appserver"), servidor);
    }
    if (pConexion.Call(QStringLiteral("ProgramLogin"), login) != 0)
        throw rtl::Exception(QStringLiteral("Error al iniciar sesión: ") + login[2].ToString());
}

void TzrThread::Execute(TEstado& pEstado)
{
    // The outcome is gathered in locals and copied to the state at the end, so Lock is not held
    // during the remote call and Detener can get in.
    std::int32_t resultado = 0;
    QString error;
    QString log;
    QString xmlErrores;
    rtl::Variant respuesta = rtl::Variant::Array(0);
    bool cancelado = false;
    std::int32_t registros = 0;
    {
        SDCOMConnection conexion;
        {
            const std::lock_guard lock(pEstado.Lock);
            pEstado.Conexion = &conexion;
        }
        try {
            IniciarSesion(pEstado, conexion);
            // A stop asked for while the connection opened would have found nothing to abort.
            {
                const std::lock_guard lock(pEstado.Lock);
                if (pEstado.Detenido)
                    conexion.Abort();
            }
            // With a function name the call goes through a client, which also yields a log and XML
            // errors; the direct call leaves both empty.
            if (!pEstado.Datos.GenericProcesar.isEmpty()) {
                TzrDCOMClient cliente(&conexion);
                cliente.Init();
                cliente.vDataIn = pEstado.ThDataIn;
                cliente.zrLog->SetDebugMode(pEstado.Datos.DebugMode);
                resultado = cliente.ExecRemoteFunction(pEstado.Datos.GenericProcesar);
                error = cliente.StError();
                respuesta = cliente.vDataOut;
                log = cliente.zrLog->GetLog();
                xmlErrores = cliente.zrLog->GetXMLErrors();
            } else {
                std::vector<rtl::Variant> argumentos{pEstado.ThDataIn, rtl::Variant::Array(0), QString()};
                // The call writes its answer into argumentos[1] and its error text into
                // argumentos[2], so both are read after it returns.
                resultado = conexion.Call(ProcesarContract::Funcion, argumentos);
                respuesta = argumentos[1];
                error = argumentos[2].ToString();
            }
            if (!TzrParametros::ExtractSpecialParam(ProcesarContract::CANCELADO, respuesta).isEmpty())
                cancelado = true;
            const QString procesados =
                TzrParametros::ExtractSpecialParam(ProcesarContract::REGPROC, respuesta);
            bool esNumero = false;
            // Text that is not a whole number counts as 0 records: "12" gives 12, while "" and
            // "12a" give 0.
            const int valor = procesados.toInt(&esNumero);
            registros = esNumero ? valor : 0;
        } catch (const std::exception& falla) {
            resultado = 1;
            error = QStringLiteral("Error en la ejecución del hilo. (#%1)").arg(pEstado.ThreadId) +
                    rtl::MessageOf(falla);
            std::shared_ptr<TzrCanalErrores> canal;
            {
                const std::lock_guard lock(pEstado.Lock);
                // The channel is copied under Lock but used after releasing it, so the channel's
                // own lock is not taken inside this one. The copy also keeps the channel alive if
                // Detener drops the state's reference meanwhile.
                canal = pEstado.Detenido ? nullptr : pEstado.Canal;
            }
            if (canal)
                canal->Grabar(QStringLiteral("Error en la ejecución del hilo. ") + rtl::MessageOf(falla));
        }
        // The pointer is cleared before conexion goes out of scope, so Detener cannot abort a
        // connection that is being destroyed.
        const std::lock_guard lock(pEstado.Lock);
        pEstado.Conexion = nullptr;
    }
    const std::lock_guard lock(pEstado.Lock);
    pEstado.ThInResult = resultado;
    pEstado.ThStError = error;
    pEstado.ThLog = log;
    pEstado.thXMLErrors = xmlErrores;
    pEstado.ThDataOut = respuesta;
    pEstado.ThCancelado = cancelado;
    pEstado.ThTotalRegistros = registros;
    // Set in the same locked section as the results, so whoever sees Finalizado true also sees the
    // whole outcome.
    pEstado.Finalizado = true;
    pEstado.Terminado.notify_all();
}
