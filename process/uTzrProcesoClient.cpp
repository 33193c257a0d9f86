#include "process/uTzrProcesoClient.h"

#include "library/UGnLibre.h"
#include "library/dataset_helpers.h"
#include "library/procesar_contract.h"
#include "platform/OVGnProceOP/TFrmFormaProcesos.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/data/Field.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/Params.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "process/UEstProc.h"
#include "process/ufrmTzrProgreso.h"
#include "process/worker_thread.h"

#include <QAction>
#include <QEventLoop>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <mutex>

namespace {

// How often the wait looks whether a worker still runs.
constexpr int PasoEsperaMs = 20;

const QString ConteoErrores = QStringLiteral("SELECT COUNT(RMT_LOGP) AS RMT_LOGP\r\n"
                                             "FROM GN_DLOGE\r\n"
                                             "WHERE (COD_EMPR = :PSM_COD_EMPR)\r\n"
                                             "  AND (RMT_LOGP = :PIN_RMT_LOGP)\r\n"
                                             "  AND (UPPER (COD_PROG) = UPPER (:PST_COD_PROG))");

QString Bandera(bool pValor)
{
    return pValor ? QStringLiteral("1") : QStringLiteral("0");
}

// Appends the lines of another worker's text list to the merged one.
void AgregarLineas(TzrParametros& pDestino, const TzrParametros& pOrigen, const QString& pNombre)
{
    const QString otro = const_cast<TzrParametros&>(pOrigen).Parametro(pNombre).AsString();
    if (otro.isEmpty())
        return;
    TzrParametro& destino = pDestino.Parametro(pNombre);
    const QString actual = destino.AsString();
    destino.SetAsString(actual.isEmpty() ? otro : actual + QStringLiteral("\r\n") + otro);
}

} // namespace

TzrProcesoClient::TzrProcesoClient(ui::TComponent* AOwner, SDCOMConnection* pDcomCnctionBASE)
    : FQuery(std::make_unique<SClientDataSet>(QStringLiteral("FQuery"))), FDcomCnctionBASE(pDcomCnctionBASE)
{
    FormaBase = dynamic_cast<TFrmFormaProcesos*>(AOwner);
    FCanal = std::make_shared<TzrCanalErrores>(
        [this](const QString& pMensaje) { GrabarErrorSinBloqueo(nullptr, pMensaje); });
    FzrfrmProgreso = std::make_unique<TfrmTzrProgreso>(this);
    FEnviaXMLData = false;
    SetStCodiUsua(gStCodiUsua);
    SetStNombProg(gStNombProg);
    SetInCodiEmpr(rtl::StrToInt(gStCodiEmpr));
    SetInSessionID(gInSessionID);
    SetStDriver(gStDriver);
    ParamCNX.SetProtocolo(gStProtocolo);
    ParamCNX.SetParSrv(gStParSrv);
    ParamCNX.SetAliasCnx(gStAliasCnx);
    ParamCNX.SetPassUsua(gStPassUsua);
    ParamCNX.SetTipoUsuario(gStTipoUsuario);
    ParamCNX.SetDirIP(gStDirIP);
    FGenericProcesar = ProcesarContract::Funcion;
    FGenericProgreso = QStringLiteral("Progreso");
    FNumeroHilos = 1;
    zrDCOM = std::make_unique<TzrDCOMClient>(FDcomCnctionBASE);
    FStTituloRpt = QStringLiteral("Reporte de Errores");
    FWarningMessage = QStringLiteral("Podrá consultar el estado del proceso en la pestaña \"Estadísticas del "
                                     "Proceso\".\rUna vez terminado el proceso se indicará la finalización "
                                     "del mismo.");
    FShowWarningMessage = false;
    Inicializar();
    if (FormaBase)
        FormaBase->ZrAsignarRptPreview(&gDtmLibre(), 0);
}

TzrProcesoClient::~TzrProcesoClient()
{
    try {
        LimpiarLogErrores();
    } catch (const std::exception&) {
        // The next run of the session deletes them.
    }
    FCanal->Cerrar();
    for (auto& hilo : FlstThreads)
        hilo->Detener();
    FlstThreads.clear();
    FHilosAbandonados.clear();
    FQuery->Close();
}

std::int32_t TzrProcesoClient::GetInCodiEmpr()
{
    int empresa = -1;
    if (!rtl::TryStrToInt(gStCodiEmpr, empresa))
        empresa = -1;
    SetInCodiEmpr(empresa);
    return empresa;
}

std::int16_t TzrProcesoClient::Empresa()
{
    return static_cast<std::int16_t>(GetInCodiEmpr());
}

void TzrProcesoClient::AplicarDebugMode()
{
    const std::lock_guard lock(FCanal->Lock());
    zrDCOM->zrLog->SetDebugMode(DebugMode());
}

void TzrProcesoClient::Trazar(const QString& pTexto)
{
    const std::lock_guard lock(FCanal->Lock());
    zrLog().Add(pTexto);
}

void TzrProcesoClient::SetNumeroHilos(std::int32_t pValor)
{
    if (pValor <= 0) {
        FNumeroHilos = 1;
        return;
    }
    const std::int32_t limiteForma =
        FormaBase ? std::max<std::int32_t>(FormaBase->SmMaxHilos, 1) : MaximoHilos;
    FNumeroHilos = std::min({pValor, MaximoHilos, limiteForma});
}

void TzrProcesoClient::Inicializar()
{
    if (EnEjecucion())
        throw rtl::Exception(MensajeProcesoEnEjecucion());
    zrParams->Clear();
    FInMinRegistrosHilo = 10;
    FDtHorInic = 0;
    FDataIn = rtl::Variant::Array(0);
    FDataOut = rtl::Variant::Array(0);
    FStError.clear();
    FTimeEllapsed.clear();
    FInResultado = 0;
    SetRegistrosAvance(0);
    SetTotalRegistros(0);
    FProcesoCancelado = false;
    FInIntervaloControlHilos = 9;
}

TzrProcesoClient& TzrProcesoClient::Init()
{
    Inicializar();
    return *this;
}

TzrProcesoClient& TzrProcesoClient::SetVarDataIn(const rtl::Variant& pDataIn)
{
    Inicializar();
    FDataIn = pDataIn;
    return *this;
}

TzrProcesoClient& TzrProcesoClient::setConsulta(data::TDataSet* pQuery, const QString& pLlaveHilos)
{
    if (EnEjecucion())
        throw rtl::Exception(MensajeProcesoEnEjecucion());
    FLlaveHilos = pLlaveHilos;
    Trazar(QStringLiteral("Llave=") + pLlaveHilos);
    FQuery->Close();
    SetStConsulta(QString());
    FProgreso.CantReg = pQuery && pQuery->Active() ? pQuery->RecordCount() : 0;
    bool copiada = false;
    if (auto* origen = dynamic_cast<data::TClientDataSet*>(pQuery)) {
        SetStConsulta(origen->CommandText());
        FQuery->SetRemoteServer(nullptr);
        FQuery->SetProviderName(QString());
        FQuery->SetCommandText(QString());
        FQuery->SetIndexFieldNames(QString());
        FQuery->FieldDefs().clear();
        try {
            FQuery->SetData(origen->Data());
            copiada = FQuery->Active();
        } catch (const std::exception&) {
            // A dataset that cannot be copied leaves the run without driving data.
            copiada = false;
        }
        if (copiada && !pLlaveHilos.isEmpty()) {
            QStringList faltan;
            for (const QString& nombre : pLlaveHilos.split(u';'))
                if (!FQuery->FindField(nombre))
                    faltan << nombre;
            if (!faltan.isEmpty())
                throw rtl::Exception(
                    QStringLiteral(
                        "Error [TzrProcesoClient] en definición de llave.\rNo existen los campos: ") +
                    faltan.join(u';'));
        }
        if (copiada) {
            // Ordered by the keys whenever there are any, so that equal keys lie side by side and a range
            // never cuts through them, whatever order the source had.
            FQuery->SetIndexFieldNames(!pLlaveHilos.isEmpty() ? pLlaveHilos : origen->IndexFieldNames());
            FProgreso.CantReg = FQuery->RecordCount();
        }
    }
    return *this;
}

TzrProcesoClient& TzrProcesoClient::setBarraProgreso(TGauge* pBarra, std::int32_t pInCantReg,
                                                     QLabel* pLblInformacion, QLabel* pLblTiempo,
                                                     QLabel* pLblItemActual, QLabel* plblSubProceso)
{
    FProgreso = {pBarra, pInCantReg, pLblInformacion, pLblTiempo, pLblItemActual, plblSubProceso};
    return *this;
}

TzrProcesoClient& TzrProcesoClient::setCanRegistros(std::int32_t pInCantReg)
{
    FProgreso.CantReg = pInCantReg;
    return *this;
}

TzrProcesoClient& TzrProcesoClient::setNumHilos(std::int32_t pValor)
{
    SetNumeroHilos(pValor);
    return *this;
}

TzrProcesoClient& TzrProcesoClient::setEnviaData(bool pValor)
{
    FEnviaXMLData = pValor;
    return *this;
}

TzrProcesoClient& TzrProcesoClient::setManejaTrnx(bool pValor)
{
    SetManejaTrx(pValor);
    return *this;
}

TzrProcesoClient& TzrProcesoClient::setManejaLogCache(bool pValor)
{
    SetManejaLogCache(pValor);
    return *this;
}

TzrProcesoClient& TzrProcesoClient::setProgressBuffer(std::int32_t pValor)
{
    SetProgressBuffer(pValor);
    return *this;
}

TzrProcesoClient& TzrProcesoClient::setMinRegistrosHilo(std::int32_t pInMinReg)
{
    FInMinRegistrosHilo = pInMinReg > 9 ? pInMinReg : 10;
    Trazar(QStringLiteral("Minimo Regs por Hilo =") + QString::number(FInMinRegistrosHilo));
    return *this;
}

void TzrProcesoClient::zrParamsToLog()
{
    const std::lock_guard lock(FCanal->Lock());
    zrLog().Add(QStringLiteral("Parámetros:"));
    zrLog().AttachLog(zrParams->ToString());
}

void TzrProcesoClient::AjustarHilos()
{
    if (FNumeroHilos <= 1)
        return;
    const std::int32_t registros = FQuery->Active() ? FQuery->RecordCount() : 0;
    SetNumeroHilos(HilosParaRegistros(registros, FInMinRegistrosHilo, FNumeroHilos));
}

void TzrProcesoClient::Procesar(const QString& pGeneric)
{
    if (EnEjecucion())
        throw rtl::Exception(MensajeProcesoEnEjecucion());
    FGenericProcesar = pGeneric;
    Procesar();
}

void TzrProcesoClient::Procesar()
{
    if (EnEjecucion())
        throw rtl::Exception(MensajeProcesoEnEjecucion());
    SetEnEjecucion(true);
    const auto fin = qScopeGuard([this] { SetEnEjecucion(false); });

    CheckDebugRequest(true);
    AjustarHilos();
    if (FNumeroHilos > 1 && !FQuery->Active())
        throw rtl::Exception(
            QStringLiteral("No ha definido una consulta para la ejecución del proceso Multi-Tarea"));
    if (!FProgreso.Barra) {
        FProgreso.Barra = FzrfrmProgreso->GgePorProc;
        FProgreso.Informacion = FzrfrmProgreso->LblNomEmpl;
        FProgreso.Tiempo = FzrfrmProgreso->LblEllapsed;
        FProgreso.ItemActual = FzrfrmProgreso->LblItemActual;
        FProgreso.SubProceso = FzrfrmProgreso->lblSubProceso;
    }
    if (zrParams->Count() > 0)
        zrParams->AssignToVarArray(FDataIn);
    TDtmGnLibre& libre = gDtmLibre();
    libre.gSmCodigoEmpresa = Empresa();
    libre.gStCodUsua = StCodiUsua();
    libre.gStCodProg = StNombProg();
    libre.gStTituloRpt = FStTituloRpt;
    libre.gStRptDefinicion.clear();
    LimpiarLogErrores();
    libre.InicLog();
    FDtHorInic = AhoraServidorProceso(*FDcomCnctionBASE);
    IniciarEstadoProceso(FProgreso.Barra, FProgreso.CantReg, FProgreso.Informacion, FProgreso.Tiempo,
                         FProgreso.ItemActual, FProgreso.SubProceso, false);
    if (OnBeforeProceso)
        OnBeforeProceso(*this);
    ui::ProcessMessages();
    FStError.clear();
    FInResultado = 0;
    FProcesoCancelado = false;
    SetTotalRegistros(0);
    // From the launch on, the run's registry rows, its workers and the poller are cleaned up however the
    // run ends.
    const auto limpieza = qScopeGuard([this] {
        try {
            TDtmGnLibre::LimpiarRegistroProc(*FDcomCnctionBASE, Empresa(), InSessionID(), StCodiUsua(),
                                             StNombProg());
        } catch (const std::exception&) {
            // Rows left behind are cleared by the next run of the session.
        }
        LiberarHilos();
        FinalizarEstadoProceso();
    });
    LanzarHilos();
    ui::ProcessMessages();
    if (FShowWarningMessage)
        ui::Dialogs().MessageBox(FWarningMessage, QStringLiteral("Información"),
                                 ui::TMessageKind::Information, ui::TMessageButtons::Ok);

    if (TEstTimer* poller = EstadoProceso())
        poller->FTimer->setInterval(RelojProceso().IntervaloMs);
    ActualizarEstado();
    Esperar();

    const rtl::TDateTime final = AhoraServidorProceso(*FDcomCnctionBASE);
    FTimeEllapsed = TDtmGnLibre::TimeEllapsed(FDtHorInic, final);
    ui::ProcessMessages();
    Trazar(QStringLiteral("Resumen Tiempos:"));
    Trazar(QStringLiteral("   Inicio       : ") + rtl::DateTimeToStr(FDtHorInic));
    Trazar(QStringLiteral("   Fin          : ") + rtl::DateTimeToStr(final));
    Trazar(QStringLiteral("   TimeEllapsed : ") + FTimeEllapsed);
    if (FBoForzarFinHilos) {
        TerminarForzado();
    } else {
        ConsolidarResultados();
        ConsolidarRespuestas();
    }
    if (OnTerminate)
        OnTerminate(*this, FInResultado != 0, FProcesoCancelado);
    ui::ProcessMessages();
}

TzrDatosHilo TzrProcesoClient::DatosHilo()
{
    TzrDatosHilo datos;
    if (FDcomCnctionBASE) {
        datos.ComputerName = FDcomCnctionBASE->ComputerName();
        datos.ServerGUID = FDcomCnctionBASE->ServerGUID();
        datos.ServerName = FDcomCnctionBASE->ServerName();
    }
    datos.ParamCNX = ParamCNX;
    datos.CodiUsua = StCodiUsua();
    datos.NombProg = StNombProg();
    datos.Empresa = GetInCodiEmpr();
    datos.DebugMode = DebugMode();
    datos.GenericProcesar = FGenericProcesar;
    return datos;
}

QString TzrProcesoClient::RebanadaXML(const TRangoHilo& pRango)
{
    if (!FQuery->Active() || !FEnviaXMLData)
        return QString();
    if (FNumeroHilos <= 1)
        return FQuery->XMLData();
    return RangoRegistrosXML(*FQuery, pRango.Minimo, pRango.Maximo);
}

void TzrProcesoClient::LanzarHilos()
{
    const std::int32_t registros = FQuery->Active() ? FQuery->RecordCount() : 0;
    AjustarHilos();
    const std::int32_t porHilo = RegistrosPorHilo(registros, FNumeroHilos);
    Trazar(QStringLiteral("Hilos de Ejecución: ") + QString::number(FNumeroHilos));
    Trazar(QStringLiteral("Registros por Hilo: ") + QString::number(porHilo));
    LiberarHilos();

    TCampos campos;
    campos.SetDataset(FQuery.get());
    campos.SetCamposLlave(FLlaveHilos);
    campos.SetRegistrosPorHilo(porHilo);
    campos.SetNumHilos(FNumeroHilos);
    const bool porLlave = !FLlaveHilos.isEmpty() && FNumeroHilos > 1;
    const TzrDatosHilo datos = DatosHilo();
    const std::int32_t hilos = FNumeroHilos;
    for (std::int32_t i = 1; i <= hilos; ++i) {
        auto hilo = std::make_unique<TzrThread>(datos, FCanal);
        hilo->SetThreadId(i);
        hilo->ThDataIn = FDataIn;
        TRangoHilo rango;
        if (porLlave) {
            campos.SetThreadId(i);
            campos.GetNextMaxMin();
            rango = campos.Rango();
        } else if (FQuery->Active()) {
            rango = RangoPorPosicion(i, hilos, porHilo, registros);
            if (registros == 0)
                Trazar(QStringLiteral("Warning: FQuery a procesar vacio"));
        }
        const QString xml = RebanadaXML(rango);
        rtl::Variant& datosHilo = hilo->ThDataIn;
        using namespace ProcesarContract;
        TzrParametros::IncludeSpecialParam(THREADID, QString::number(i), datosHilo);
        TzrParametros::IncludeSpecialParam(SESSIONID, QString::number(InSessionID()), datosHilo);
        TzrParametros::IncludeSpecialParam(IDXMINIMO, QString::number(rango.Minimo), datosHilo);
        TzrParametros::IncludeSpecialParam(IDXMAXIMO, QString::number(rango.Maximo), datosHilo);
        TzrParametros::IncludeSpecialParam(DEBUGMODE, Bandera(DebugMode()), datosHilo);
        TzrParametros::IncludeSpecialParam(SQL, QString(), datosHilo);
        TzrParametros::IncludeSpecialParam(TRX, Bandera(ManejaTrx()), datosHilo);
        TzrParametros::IncludeSpecialParam(PROGRESSBUFFER, QString::number(ProgressBuffer()), datosHilo);
        TzrParametros::IncludeSpecialParam(LOGCACHE, Bandera(ManejaLogCache()), datosHilo);
        TzrParametros::IncludeSpecialParam(XMLDADA, xml, datosHilo);
        if (!xml.isEmpty())
            Trazar(QStringLiteral("XML Data incluido. desde (%1) hasta (%2)")
                       .arg(rango.Minimo)
                       .arg(rango.Maximo));
        QString envio =
            QStringLiteral("Enviando hilo #%1 [%2,%3]").arg(i).arg(rango.Minimo).arg(rango.Maximo);
        if (!FLlaveHilos.isEmpty())
            envio += QStringLiteral(" Cantidad=%1").arg(rango.Maximo - rango.Minimo + 1);
        Trazar(envio);

        hilo->Start();
        FlstThreads.push_back(std::move(hilo));
        EsperarProceso(RelojProceso().PausaArranqueMs);
        ui::ProcessMessages();
        if (FQuery->Active() && registros == rango.Maximo) {
            if (i < hilos) {
                FNumeroHilos = i;
                Trazar(QStringLiteral("Numero de hilos modificado: ") + QString::number(i));
            }
            break;
        }
    }
}

// What the poller last showed of the run's progress row; the stall watch compares it between checks.
QString TzrProcesoClient::EstadoVigilado() const
{
    const TEstTimer* poller = EstadoProceso();
    if (!poller)
        return QString();
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(poller->FBarra ? poller->FBarra->Progress() : -1)
        .arg(poller->FCantRegis)
        .arg(poller->FCodEmpl, 0, 'f', 0)
        .arg(poller->FLblItemActual ? poller->FLblItemActual->text() : QString())
        .arg(poller->FLblDesProc ? poller->FLblDesProc->text() : QString());
}

// Waits in the message loop until no worker runs. Every check period the watch compares the progress
// the poller shows; when it has not moved for IntervaloControlHilos checks in a row the workers are
// ended: the server has stopped answering for them, with the gauge full or not.
void TzrProcesoClient::Esperar()
{
    FBoForzarFinHilos = false;
    if (!HayHilosEnEjecucion())
        return;
    QEventLoop bucle;
    QTimer pulso;
    pulso.setInterval(PasoEsperaMs);
    QObject::connect(&pulso, &QTimer::timeout, &bucle, [this, &bucle] {
        if (!HayHilosEnEjecucion())
            bucle.quit();
    });
    std::int32_t contador = 0;
    QString anterior = EstadoVigilado();
    QTimer control;
    control.setInterval(RelojProceso().IntervaloControlMs);
    QObject::connect(&control, &QTimer::timeout, &bucle, [&, this] {
        const QString actual = EstadoVigilado();
        contador = actual == anterior ? contador + 1 : 0;
        anterior = actual;
        if (contador >= FInIntervaloControlHilos && !FBoForzarFinHilos) {
            FBoForzarFinHilos = true;
            Trazar(
                QStringLiteral("El progreso no cambió en %1 controles: se terminan los hilos").arg(contador));
            EndThreadInProcess();
        }
    });
    pulso.start();
    control.start();
    bucle.exec();
}

void TzrProcesoClient::TerminarForzado()
{
    FInResultado = 0;
    FProcesoCancelado = false;
    SetTotalRegistros(0);
    FStError.clear();
    // The server may still be working for the abandoned workers: ask it to stop before closing the run.
    SolicitarCancelacion();
    std::int32_t errores = 0;
    try {
        FQuery->Close();
        FQuery->SetIndexFieldNames(QString());
        FQuery->SetRemoteServer(FDcomCnctionBASE);
        FQuery->SetProviderName(QStringLiteral("DtsPTemporal"));
        FQuery->SetCommandText(ConteoErrores);
        data::TParams& parametros = FQuery->Params();
        parametros.ParamByName(QStringLiteral("PSM_COD_EMPR")).SetAsSmallInt(Empresa());
        parametros.ParamByName(QStringLiteral("PIN_RMT_LOGP")).SetAsInteger(InSessionID());
        parametros.ParamByName(QStringLiteral("PST_COD_PROG")).SetAsString(StNombProg());
        FQuery->Open();
        errores = FQuery->FieldByName(QStringLiteral("RMT_LOGP")).AsInteger();
        FQuery->Close();
        FQuery->SetCommandText(QString());
    } catch (const std::exception&) {
        FQuery->Close();
        FQuery->SetCommandText(QString());
        throw;
    }
    // A run whose workers had to be ended did not finish: it is never a success.
    FInResultado = 1;
    FStError = errores > 0
                   ? QStringLiteral("El proceso terminó con errores. Por favor verifique el Log")
                   : QStringLiteral("El proceso dejó de avanzar en el servidor y se forzó su terminación. "
                                    "Verifique el Log");
    CerrarProceso();
}

void TzrProcesoClient::ConsolidarResultados()
{
    FInResultado = 0;
    FProcesoCancelado = false;
    SetTotalRegistros(0);
    FStError.clear();
    QStringList errores;
    std::int32_t total = 0;
    for (const auto& hilo : FlstThreads) {
        if (hilo->ThInResult() != 0)
            FInResultado = 1;
        const QString error = hilo->ThStError();
        if (!errores.contains(error, Qt::CaseInsensitive))
            errores << error;
        const QString log = hilo->ThLog();
        const std::lock_guard lock(FCanal->Lock());
        if (!log.isEmpty())
            zrLog().AttachLog(
                QStringLiteral("Thread#%1 (Session=%2)\r").arg(hilo->ThreadId()).arg(InSessionID()) + log);
        zrLog().AppendErrors(hilo->thXMLErrors());
        if (hilo->Cancelado())
            FProcesoCancelado = true;
        total += hilo->TotalRegistros();
    }
    SetTotalRegistros(total);
    for (const QString& error : errores)
        FStError += error + QStringLiteral("\r\n");
    CerrarProceso();
}

// Every worker's answer counts: the first envelope gives the parameters, and the text lists of the
// others (their files and mail logs) are appended in launch order.
void TzrProcesoClient::ConsolidarRespuestas()
{
    FDataOut = rtl::Variant::Array(0);
    std::vector<rtl::Variant> respuestas;
    for (const auto& hilo : FlstThreads)
        respuestas.push_back(hilo->ThDataOut());
    if (OnConsolidate) {
        for (std::size_t i = 0; i < respuestas.size(); ++i) {
            TzrParametros temporal;
            rtl::Variant& respuesta = respuestas[i];
            const std::int32_t hilo = FlstThreads[i]->ThreadId();
            if (!TzrDCOM::ContieneParams(respuesta)) {
                OnConsolidate(*this, hilo, respuesta, temporal);
                continue;
            }
            temporal.AssignFromVarArray(respuesta);
            rtl::Variant vacio = rtl::Variant::Array(0);
            OnConsolidate(*this, hilo, vacio, temporal);
            temporal.AssignToVarArray(respuesta);
        }
    }
    bool hayParametros = false;
    for (const rtl::Variant& respuesta : respuestas) {
        if (!TzrDCOM::ContieneParams(respuesta))
            continue;
        if (!hayParametros) {
            zrParams->Clear();
            zrParams->AssignFromVarArray(respuesta);
            hayParametros = true;
            continue;
        }
        TzrParametros otro;
        otro.AssignFromVarArray(respuesta);
        AgregarLineas(*zrParams, otro, ProcesarContract::pStArchivosPDF);
        AgregarLineas(*zrParams, otro, ProcesarContract::pStEnviados);
    }
    if (respuestas.size() == 1)
        FDataOut = respuestas.front();
    else if (hayParametros)
        zrParams->AssignToVarArray(FDataOut);
}

void TzrProcesoClient::CerrarProceso()
{
    const std::lock_guard lock(FCanal->Lock());
    zrDCOM->setDataIn(rtl::Variant::ArrayOf({InSessionID()}));
    zrDCOM->ExecRemoteFunction(ProcesarContract::CerrarProceso);
}

// A worker still running here belongs to a run that ended by an exception: it is stopped before it is
// given up on, so that it no longer writes into the runner.
void TzrProcesoClient::LiberarHilos()
{
    for (auto& hilo : FlstThreads) {
        if (hilo->Finalizado()) {
            hilo.reset();
            continue;
        }
        hilo->Detener();
        FHilosAbandonados.push_back(std::move(hilo));
    }
    FlstThreads.clear();
    std::erase_if(FHilosAbandonados,
                  [](const std::unique_ptr<TzrThread>& hilo) { return hilo->Finalizado(); });
}

bool TzrProcesoClient::HayHilosEnEjecucion() const
{
    return std::any_of(FlstThreads.begin(), FlstThreads.end(),
                       [](const std::unique_ptr<TzrThread>& hilo) { return hilo->EnEjecucion(); });
}

void TzrProcesoClient::EndThreadInProcess()
{
    for (auto& hilo : FlstThreads) {
        try {
            hilo->Detener();
        } catch (const std::exception&) {
            // The next worker is still ended.
        }
    }
}

// Only a run under way can be cancelled: a request at any other time would wait on the server and cancel
// the session's next run before it started.
void TzrProcesoClient::SolicitarCancelacion()
{
    if (!EnEjecucion())
        return;
    try {
        const std::lock_guard lock(FCanal->Lock());
        zrLog().Add(QStringLiteral("Solicita Cancelación: ") + QString::number(InSessionID()));
        zrDCOM->zrParams->Clear();
        zrDCOM->zrParams->SetParam(ProcesarContract::gInSesionID, InSessionID());
        if (zrDCOM->ExecRemoteFunction(ProcesarContract::SolicitarCancelacion) != 0)
            zrLog().Add(zrDCOM->StError());
    } catch (const std::exception&) {
        // A request that cannot be sent changes nothing; the run goes on.
    }
}

void TzrProcesoClient::ActualizarEstado()
{
    TEstTimer* poller = EstadoProceso();
    if (!poller)
        return;
    ActualizarEstadoProceso(FDcomCnctionBASE, Empresa(), InSessionID(), poller->FBarra, poller->FLblInfo,
                            poller->FLblTiempo, poller->FLblItemActual, FDtHorInic, poller->FLblDesProc,
                            QString());
}

void TzrProcesoClient::GenerarReporteErrores(SClientDataSet& pQryGnEmpre)
{
    TDtmGnLibre& libre = gDtmLibre();
    libre.gSmCodigoEmpresa = Empresa();
    libre.gStCodUsua = StCodiUsua();
    libre.gStCodProg = StNombProg();
    libre.gStTituloRpt = FStTituloRpt;
    libre.gStRptDefinicion = FStDefinicRpt;
    libre.GenerarRptError(InSessionID(), pQryGnEmpre, false);
}

void TzrProcesoClient::LimpiarLogErrores()
{
    if (FDcomCnctionBASE)
        TDtmGnLibre::LimpiarLogErrores(*FDcomCnctionBASE, Empresa(), InSessionID(), StCodiUsua(),
                                       StNombProg());
}

void TzrProcesoClient::GrabarError(const QString& pError)
{
    const std::lock_guard lock(FCanal->Lock());
    GrabarErrorSinBloqueo(nullptr, pError);
}

void TzrProcesoClient::GrabarError(const rtl::Variant& pCodigo, const QString& pError)
{
    const std::lock_guard lock(FCanal->Lock());
    GrabarErrorSinBloqueo(&pCodigo, pError);
}

void TzrProcesoClient::GrabarErrorSinBloqueo(const rtl::Variant* pCodigo, const QString& pError)
{
    zrLog().Add(pError);
    AnotarError(pCodigo, pError);
}

rtl::Variant TzrProcesoClient::getDataIn(int pIndex, const rtl::Variant& pDefault) const
{
    return TzrDCOM::getData(FDataIn, pIndex, pDefault);
}

rtl::Variant TzrProcesoClient::getDataOut(int pIndex, const rtl::Variant& pDefault) const
{
    return TzrDCOM::getData(FDataOut, pIndex, pDefault);
}

void TzrProcesoClient::CheckDebugRequest(bool pDefineRuta)
{
    if (DebugMode())
        return;
    {
        const std::lock_guard lock(FCanal->Lock());
        if (pDefineRuta)
            zrLog().setRutaArchivo(StNombProg());
        zrLog().CheckDebugRequest();
    }
    if (zrLog().DebugMode())
        SetDebugMode(true);
}

void TzrProcesoClient::ConfigurarMenuDebug(QMenuBar* pMainMenu, bool pMenuHilos)
{
    QMenu* menu = zrLog().ConfigurarMenuDebug(pMainMenu);
    if (!pMenuHilos)
        return;
    QAction* hilos = menu->addAction(QStringLiteral("Num.Threads"));
    QObject::connect(hilos, &QAction::triggered, hilos, [this] {
        ui::RunHandler([this] {
            const QString texto = ui::Dialogs().InputBox(
                QStringLiteral("Threads"), QStringLiteral("Num.Threads"), QString::number(FNumeroHilos));
            int cantidad = 0;
            if (!rtl::TryStrToInt(texto, cantidad))
                throw rtl::Exception(QStringLiteral("Número de hilos no válido: '%1'").arg(texto));
            SetNumeroHilos(cantidad);
        });
    });
}
