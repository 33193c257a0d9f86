#pragma once

// A scriptable server-side "Procesar" for the tests of the remote runner: a real process function
// installed on a real application server (reached in process or over TCP), which answers the wire
// contract of library/procesar_contract.h. Each worker's call takes its slice from XMLDADA and, record by
// record, writes the run's shared progress row, a small PDF file below the server's file root and a mail
// log line, looking for the session's cancellation before each record; it answers the envelope it got
// with pStArchivosPDF and pStEnviados set, and the REGPROC, CANCELADO and TEXTOLOG markers. A script per
// worker number makes a call fail, block (until released, cancelled or the script goes), answer an array
// of its own, or name extra files.

#include "appserver/AppServer.h"
#include "appserver/ServerSession.h"
#include "library/procesar_contract.h"
#include "library/uTzrParametros.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace testing_support {

class TScriptedProcesar {
public:
    enum class TAccion { Procesar, Fallar, Bloquear };

    struct TGuion {
        TAccion Accion = TAccion::Procesar;
        // Fallar: the error text of the refused call.
        QString Error;
        // Bloquear: records processed before the call blocks.
        int BloquearTras = 0;
        // Answered instead of the envelope, with result 0 and an empty error text.
        std::optional<std::vector<rtl::Variant>> Respuesta;
        // Lines added to pStArchivosPDF as they are.
        QStringList ArchivosExtra;
    };

    // What one call brought.
    struct TLlamada {
        int ThreadId = 0;
        QHash<QString, QString> Marcadores;
        QStringList OrdenMarcadores;
        // "COD_EMPL-NRO_CONT" of each record of the slice, in order.
        QStringList Claves;
        int Parametros = 0;
    };

    explicit TScriptedProcesar(appserver::TAppServer& pServidor) : FServidor(pServidor)
    {
        FServidor.SetProcessRunner([this](const appserver::TProcessCall& call) { return Atender(call); });
    }
    ~TScriptedProcesar()
    {
        FServidor.SetProcessRunner(nullptr);
        std::unique_lock lock(FLock);
        FCerrado = true;
        FCambio.notify_all();
        FCambio.wait(lock, [this] { return FActivas == 0; });
    }
    TScriptedProcesar(const TScriptedProcesar&) = delete;
    TScriptedProcesar& operator=(const TScriptedProcesar&) = delete;

    void SetGuion(int pThreadId, TGuion pGuion)
    {
        const std::lock_guard lock(FLock);
        FGuiones[pThreadId] = std::move(pGuion);
    }
    // Lets every blocked call go on.
    void Liberar()
    {
        const std::lock_guard lock(FLock);
        FLiberado = true;
        FCambio.notify_all();
    }
    int Bloqueadas() const
    {
        const std::lock_guard lock(FLock);
        return FBloqueadas;
    }
    // Calls that ended because the session's run was cancelled.
    int Canceladas() const
    {
        const std::lock_guard lock(FLock);
        return FCanceladas;
    }
    std::vector<TLlamada> Llamadas() const
    {
        const std::lock_guard lock(FLock);
        return FLlamadas;
    }
    // Waits (really, for a short bounded time) until no call is under way.
    bool EsperarInactivo(int pInMs = 5000)
    {
        std::unique_lock lock(FLock);
        return FCambio.wait_for(lock, std::chrono::milliseconds(pInMs), [this] { return FActivas == 0; });
    }

    static QString ArchivoDe(const QString& pClave)
    {
        return QStringLiteral("pdf/") + pClave + QStringLiteral(".pdf");
    }

private:
    appserver::TProcessReply Atender(const appserver::TProcessCall& pCall)
    {
        {
            const std::lock_guard lock(FLock);
            if (FCerrado)
                return {1, QStringLiteral("sin guion"), {}};
            ++FActivas;
        }
        struct TFin {
            TScriptedProcesar& Guion;
            ~TFin()
            {
                const std::lock_guard lock(Guion.FLock);
                --Guion.FActivas;
                Guion.FCambio.notify_all();
            }
        } fin{*this};

        rtl::Variant datos(pCall.Data);
        TLlamada llamada;
        for (const QString& marcador : ProcesarContract::MarcadoresDeHilo) {
            const int indice = TzrParametros::GetIndexParametro(marcador, datos);
            if (indice >= 0)
                llamada.OrdenMarcadores << marcador;
            llamada.Marcadores.insert(marcador, TzrParametros::ExtractSpecialParam(marcador, datos));
        }
        TzrParametros parametros;
        parametros.AssignFromVarArray(datos);
        llamada.Parametros = parametros.Count();
        llamada.ThreadId = llamada.Marcadores.value(ProcesarContract::THREADID).toInt();
        const std::int64_t sesion = llamada.Marcadores.value(ProcesarContract::SESSIONID).toLongLong();
        data::TClientDataSet rebanada;
        const QString xml = llamada.Marcadores.value(ProcesarContract::XMLDADA);
        if (!xml.isEmpty() && xml != QStringLiteral("NULL")) {
            rebanada.SetXMLData(xml);
            for (rebanada.First(); !rebanada.Eof(); rebanada.Next())
                llamada.Claves << Clave(rebanada);
        }
        TGuion guion;
        {
            const std::lock_guard lock(FLock);
            FLlamadas.push_back(llamada);
            guion = FGuiones[llamada.ThreadId];
        }
        if (guion.Respuesta)
            return {0, QString(), *guion.Respuesta};
        if (guion.Accion == TAccion::Fallar)
            return {1, guion.Error, {}};

        const TFila fila{parametros.Parametro(QStringLiteral("pSmCodEmpr")).AsInteger(), sesion,
                         parametros.Parametro(QStringLiteral("pStNombProg")).AsString(), pCall.UserCode};
        QStringList archivos;
        QStringList enviados;
        int procesados = 0;
        bool cancelado = false;
        if (rebanada.Active())
            rebanada.First();
        for (; rebanada.Active() && !rebanada.Eof(); rebanada.Next()) {
            if (guion.Accion == TAccion::Bloquear && procesados == guion.BloquearTras && !Esperar(sesion)) {
                cancelado = true;
                break;
            }
            if (FServidor.Runs().CancelRequested(sesion)) {
                cancelado = true;
                break;
            }
            const QString clave = Clave(rebanada);
            EscribirProgreso(pCall.Session.Database(), fila, rebanada);
            QFile pdf(QDir(FServidor.Options().FileRoot).filePath(ArchivoDe(clave)));
            QDir().mkpath(QFileInfo(pdf).absolutePath());
            if (!pdf.open(QIODevice::WriteOnly) || pdf.write("%PDF-1.4 " + clave.toUtf8()) < 0)
                throw rtl::Exception(QStringLiteral("No se pudo escribir %1").arg(pdf.fileName()));
            archivos << ArchivoDe(clave);
            enviados << QStringLiteral("Enviado a %1").arg(clave);
            ++procesados;
        }
        if (guion.Accion == TAccion::Bloquear && procesados == guion.BloquearTras && !cancelado &&
            !Esperar(sesion))
            cancelado = true;
        if (cancelado) {
            const std::lock_guard lock(FLock);
            ++FCanceladas;
        }
        archivos << guion.ArchivosExtra;
        parametros.SetParam(ProcesarContract::pStArchivosPDF, archivos.join(QStringLiteral("\r\n")));
        parametros.SetParam(ProcesarContract::pStEnviados, enviados.join(QStringLiteral("\r\n")));
        rtl::Variant respuesta;
        parametros.AssignToVarArray(respuesta);
        TzrParametros::IncludeSpecialParam(ProcesarContract::REGPROC, QString::number(procesados), respuesta);
        if (cancelado)
            TzrParametros::IncludeSpecialParam(ProcesarContract::CANCELADO, QString(), respuesta);
        if (llamada.Marcadores.value(ProcesarContract::DEBUGMODE) == QStringLiteral("1"))
            TzrParametros::IncludeSpecialParam(
                ProcesarContract::TEXTOLOG,
                QStringLiteral("[SRV] hilo %1: %2 registros").arg(llamada.ThreadId).arg(procesados),
                respuesta);
        return {0, QString(), respuesta.Elements()};
    }

    struct TFila {
        std::int32_t Empresa;
        std::int64_t Sesion;
        QString Programa;
        QString Usuario;
    };

    static QString Clave(const data::TDataSet& pRegistros)
    {
        return QString::number(pRegistros.FieldByName(QStringLiteral("COD_EMPL")).AsFloat(), 'f', 0) + u'-' +
               pRegistros.FieldByName(QStringLiteral("NRO_CONT")).AsString().trimmed();
    }

    // The run's one progress row: every worker adds its records to NRO_REGI.
    static void EscribirProgreso(data::TSqliteDatabase& pBase, const TFila& pFila,
                                 const data::TDataSet& pRegistro)
    {
        const QHash<QString, rtl::Variant> valores = {
            {QStringLiteral("S"), static_cast<std::int32_t>(pFila.Sesion)},
            {QStringLiteral("E"), pFila.Empresa},
            {QStringLiteral("C"), pRegistro.FieldByName(QStringLiteral("COD_EMPL")).AsFloat()},
            {QStringLiteral("N"), pRegistro.FieldByName(QStringLiteral("NOM_EMPL")).AsString()},
            {QStringLiteral("U"), pFila.Usuario},
            {QStringLiteral("P"), pFila.Programa},
            {QStringLiteral("F"), rtl::Variant::FromDate(rtl::Now())},
        };
        pBase.Execute(
            QStringLiteral("INSERT INTO GN_RGPRO (RMT_IPRO, COD_EMPR, COD_EMPL, NOM_EMPL, NRO_REGI, "
                           "COD_USUA, COD_PROG, RES_RGPR, DES_RGPR, FEC_RGPR) "
                           "VALUES (:S, :E, :C, :N, 1, :U, :P, 'N', 'Liquidando', :F) "
                           "ON CONFLICT (COD_EMPR, RMT_IPRO, COD_PROG, COD_USUA) DO UPDATE SET "
                           "NRO_REGI = NRO_REGI + 1, COD_EMPL = excluded.COD_EMPL, "
                           "NOM_EMPL = excluded.NOM_EMPL, FEC_RGPR = excluded.FEC_RGPR"),
            [&](const QString& nombre) { return valores.value(nombre); });
    }

    // Blocks until released (true) or the session's run is cancelled or the script goes (false).
    bool Esperar(std::int64_t pSesion)
    {
        std::unique_lock lock(FLock);
        ++FBloqueadas;
        for (;;) {
            if (FLiberado)
                return true;
            if (FCerrado || FServidor.Runs().CancelRequested(pSesion))
                return false;
            FCambio.wait_for(lock, std::chrono::milliseconds(5));
        }
    }

    appserver::TAppServer& FServidor;
    mutable std::mutex FLock;
    std::condition_variable FCambio;
    std::map<int, TGuion> FGuiones;
    std::vector<TLlamada> FLlamadas;
    int FActivas = 0;
    int FBloqueadas = 0;
    int FCanceladas = 0;
    bool FLiberado = false;
    bool FCerrado = false;
};

} // namespace testing_support
