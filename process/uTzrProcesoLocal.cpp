/*
 * Runs one piece of work handed over as a callback and turns whatever happens into a single
 * outcome. Procesar holds the running flag and the clean-ups, EjecutarEventos orders the handlers,
 * and EjecutarTrabajo times the work and converts its exceptions into recorded errors. FResultado,
 * FStError and the error flag of gDtmLibre carry the result between them. The SetProgreso
 * overloads meet in Informar, which processes messages and then reads FProcesoCancelado. Init
 * clears that flag and Procesar does not, so a cancelled runner needs Init before its next run.
 */
#include "process/uTzrProcesoLocal.h"

#include "library/text_time_helpers.h"
#include "platform/OVGnProceOP/TFrmFormaProcesos.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Component.h"
#include "process/UEstProc.h"

#include <QScopeGuard>

// The cast gives null for a null owner and for one of another class alike, and either way the
// runner works without a form. zrLog is created first because the next line and AplicarDebugMode
// dereference it unchecked.
TzrProcesoLocal::TzrProcesoLocal(ui::TComponent* AOwner) : FormaBase(dynamic_cast<TFrmFormaProcesos*>(AOwner))
{
    zrLog = std::make_unique<TzrDevLog>();
    zrLog->SetEntorno(TTipoEntorno::teCliente);
    SetInCodiEmpr(ui::TApplication::Instance().Tag());
    SetRegistrosAvance(0);
    SetTotalRegistros(0);
    SetStNombProg(gStNombProg);
    SetStCodiUsua(gStCodiUsua);
    SetInSessionID(gInSessionID);
    SetStDriver(gStDriver);
    SetDebugMode(false);
    SetManejaTrx(false);
    SetManejaLogCache(false);
    SetStConsulta(QString());
    SetProgressBuffer(0);
    ConfigurarReporteador();
}

TzrProcesoLocal::~TzrProcesoLocal() = default;

void TzrProcesoLocal::AplicarDebugMode()
{
    zrLog->SetDebugMode(DebugMode());
}

QString TzrProcesoLocal::TimeEllapsed() const
{
    // A start time alone is enough to get past this test, so a span is computed even while
    // FHoraFin is still 0.
    if (FHoraInicio == 0 && FHoraFin == 0)
        return QString();
    return TiempoTranscurrido(FHoraInicio, FHoraFin, false);
}

void TzrProcesoLocal::SetStError(const QString& pValor)
{
    // An empty text clears the message but leaves FResultado as it was; going back to 0 takes
    // Init, SetResultado or the start of EjecutarTrabajo.
    FStError = pValor;
    if (!pValor.isEmpty())
        FResultado = 1;
}

bool TzrProcesoLocal::HayError() const
{
    return gDtmLibre().gBoIndErro;
}

// The clean-ups and the progress rows belong to the company chosen on the form now, which is the
// application's Tag; the stored InCodiEmpr dates from the runner's creation.
std::int16_t TzrProcesoLocal::Empresa() const
{
    return static_cast<std::int16_t>(ui::TApplication::Instance().Tag());
}

TzrProcesoLocal& TzrProcesoLocal::Init()
{
    FHoraInicio = 0;
    FHoraFin = 0;
    FStError.clear();
    FResultado = 0;
    SetRegistrosAvance(0);
    FProcesoCancelado = false;
    zrLog->Clear(true);
    return *this;
}

TzrProcesoLocal& TzrProcesoLocal::setBarraProgreso(TGauge* pBarra, std::int32_t pInCantReg,
                                                   QLabel* pLblInformacion, QLabel* pLblTiempo,
                                                   QLabel* pLblItemActual, QLabel* plblSubProceso)
{
    FProgreso = {pBarra, pInCantReg, pLblInformacion, pLblTiempo, pLblItemActual, plblSubProceso};
    return *this;
}

void TzrProcesoLocal::Procesar()
{
    // Tested before the flag and its guard are set up: a refused nested call must not reach the
    // guard, or its exit would clear the flag of the run that is still going.
    if (EnEjecucion())
        throw rtl::Exception(MensajeProcesoEnEjecucion());
    SetEnEjecucion(true);
    const auto fin = qScopeGuard([this] { SetEnEjecucion(false); });

    SetStError(QString());
    // Outside the try on purpose of order: when this clean-up raises, the exception leaves at once
    // and the progress rows are not deleted.
    LimpiarLogErrores();
    gDtmLibre().InicLog();
    try {
        EjecutarEventos();
    } catch (...) {
        // Reached by failures of OnBeforeProceso, the display or OnTerminate, and by work that
        // throws something not derived from std::exception, which EjecutarTrabajo lets through.
        BorrarRegistroProgreso();
        throw;
    }
    BorrarRegistroProgreso();
}

void TzrProcesoLocal::EjecutarEventos()
{
    // With no work bound, OnBeforeProceso and the display are skipped and OnTerminate gets false
    // for both error and cancelled.
    if (!OnProcesar) {
        if (OnTerminate)
            OnTerminate(*this, false, false);
        return;
    }
    if (OnBeforeProceso)
        OnBeforeProceso(*this);
    ui::ProcessMessages();
    IniciarBarra(true);
    ui::ProcessMessages();

    EjecutarTrabajo();

    // The general text is filled in only when the work set no failure itself. After
    // SetStError("x") FResultado is already 1 and "x" stays; after GrabarError alone it is still
    // 0, so this text is set and makes it 1.
    if (FResultado == 0 && HayError())
        SetStError(QStringLiteral("Proceso terminado con errores. Verifique el Log"));
    if (OnTerminate)
        OnTerminate(*this, HayError() || FResultado == 1, FProcesoCancelado);
}

void TzrProcesoLocal::EjecutarTrabajo()
{
    // Declared outside the try, so it runs after the catch has recorded a failure and before
    // EjecutarEventos calls OnTerminate, which therefore finds the poller stopped.
    const auto fin = qScopeGuard([] {
        FinalizarEstadoProceso();
        ui::ProcessMessages();
    });
    try {
        FResultado = 0;
        FHoraInicio = AhoraLocalProceso();
        try {
            OnProcesar(*this);
        } catch (...) {
            // The end time is taken on the failing path too, so TimeEllapsed covers a run that
            // raised; the rethrow hands the message to the outer catch.
            FHoraFin = AhoraLocalProceso();
            throw;
        }
        FHoraFin = AhoraLocalProceso();
        ui::ProcessMessages();
    } catch (const std::exception& error) {
        GrabarError(QStringLiteral("Error al ejecutar el proceso: ") + rtl::MessageOf(error));
    }
}

void TzrProcesoLocal::BorrarRegistroProgreso()
{
    if (!FormaBase)
        return;
    try {
        TDtmGnLibre::LimpiarRegistroProc(FormaBase->DCOMCnction, Empresa(), InSessionID(), StCodiUsua(),
                                         StNombProg());
    } catch (const std::exception&) {
        // Rows left behind are cleared by the next run of the session; the run's outcome stands.
    }
}

TzrEstadoCiclo TzrProcesoLocal::Informar(std::int32_t pInNumero, double pCodEmpl, const QString& pNombEmpl,
                                         const QString& pDescProceso, std::int32_t pTotalRegistros)
{
    // The row is registered before messages run and the flag is read after them. A cancel click
    // waiting in the queue is thus handled here and already answered by this same report.
    RegistrarEstadoProceso(gStCodiUsua, gStNombProg, gInSessionID, Empresa(), pCodEmpl, pNombEmpl, pInNumero,
                           QStringLiteral("N"), pDescProceso, AhoraLocalProceso(), pTotalRegistros);
    ui::ProcessMessages();
    return FProcesoCancelado ? TzrEstadoCiclo::ecCancelado : TzrEstadoCiclo::ecNormal;
}

TzrEstadoCiclo TzrProcesoLocal::SetProgreso(const data::TDataSet* /*pQuery*/, double pCodEmpl,
                                            const QString& pNombEmpl, const QString& pDescProceso,
                                            std::int32_t pTotalRegistros)
{
    // Advances the counter before reporting, so the first item after Init or LimpiarProgreso is
    // number 1.
    SetRegistrosAvance(RegistrosAvance() + 1);
    const TzrEstadoCiclo estado =
        Informar(RegistrosAvance(), pCodEmpl, pNombEmpl, pDescProceso, pTotalRegistros);
    // Only this overload writes the cancellation to the trace; the two that take pIdRegistro just
    // return the answer.
    if (estado == TzrEstadoCiclo::ecCancelado)
        zrLog->Add(QStringLiteral("Proceso Cancelado"));
    return estado;
}

TzrEstadoCiclo TzrProcesoLocal::SetProgreso(std::int32_t pIdRegistro, double pCodEmpl,
                                            const QString& pNombEmpl, const QString& pDescProceso,
                                            std::int32_t pTotalRegistros)
{
    return Informar(pIdRegistro, pCodEmpl, pNombEmpl, pDescProceso, pTotalRegistros);
}

TzrEstadoCiclo TzrProcesoLocal::SetProgreso(std::int32_t pIdRegistro, const QString& pDescProceso,
                                            std::int32_t pTotalRegistros)
{
    return Informar(pIdRegistro, 0, QString(), pDescProceso, pTotalRegistros);
}

void TzrProcesoLocal::IniciarBarra(bool pIniciaTiempo)
{
    // DtHorInic is the display's own start, separate from FHoraInicio, which times the work.
    // Passing false keeps the elapsed time counting from the earlier start.
    if (pIniciaTiempo)
        DtHorInic = AhoraLocalProceso();
    IniciarEstadoProceso(FProgreso.Barra, FProgreso.CantReg, FProgreso.Informacion, FProgreso.Tiempo,
                         FProgreso.ItemActual, FProgreso.SubProceso, true);
    // Must follow IniciarEstadoProceso, because the pointer is dereferenced without a test. The
    // connection and start time are then handed to the poller, with a null connection when there
    // is no form.
    TEstTimer& poller = *EstadoProceso();
    poller.FDComCnction = FormaBase ? &FormaBase->DCOMCnction : nullptr;
    poller.FDtHorInic = DtHorInic;
}

void TzrProcesoLocal::LimpiarProgreso()
{
    // The registry is emptied before the display restarts, so old rows are not there to be counted
    // again. The chain of tests covers a poller not yet created and a data set missing or closed.
    if (TEstTimer* poller = EstadoProceso(); poller && poller->FVdsGnRgpro && poller->FVdsGnRgpro->Active())
        poller->FVdsGnRgpro->EmptyDataSet();
    IniciarBarra(false);
    SetRegistrosAvance(0);
}

void TzrProcesoLocal::GrabarError(const QString& pMensaje)
{
    zrLog->Add(pMensaje);
    // The null pointer marks an error without a code; the other overload passes the address of its
    // code instead.
    AnotarError(nullptr, pMensaje);
}

void TzrProcesoLocal::GrabarError(const rtl::Variant& pVaCodigo, const QString& pMensaje)
{
    zrLog->Add(pMensaje);
    AnotarError(&pVaCodigo, pMensaje);
}

void TzrProcesoLocal::LimpiarLogErrores()
{
    if (FormaBase)
        TDtmGnLibre::LimpiarLogErrores(FormaBase->DCOMCnction, Empresa(), InSessionID(), StCodiUsua(),
                                       StNombProg());
}

// The form's preview offers the reports of the run's library module.
void TzrProcesoLocal::ConfigurarReporteador()
{
    if (FormaBase)
        FormaBase->ZrAsignarRptPreview(&gDtmLibre(), 0);
}

void TzrProcesoLocal::GenerarReporteErrores(SClientDataSet& pQryGnEmpre, const QString& pStTituloRpt,
                                            const QString& pStDefinicRpt)
{
    TDtmGnLibre& libre = gDtmLibre();
    // The report reads its company, user, program and texts from these fields, so they are filled
    // before GenerarRptError. The company is the application's current Tag, as in Empresa.
    libre.gSmCodigoEmpresa = static_cast<std::int16_t>(ui::TApplication::Instance().Tag());
    libre.gStCodUsua = StCodiUsua();
    libre.gStCodProg = StNombProg();
    libre.gStTituloRpt = pStTituloRpt;
    libre.gStRptDefinicion = pStDefinicRpt;
    libre.GenerarRptError(InSessionID(), pQryGnEmpre, false);
}

void TzrProcesoLocal::SolicitarCancelacion()
{
    // Just raises the flag: the work goes on until its next progress report returns ecCancelado
    // and it chooses to stop.
    FProcesoCancelado = true;
}

void TzrProcesoLocal::ActualizarEstado()
{
    ActualizarEstadoProceso(FormaBase ? &FormaBase->DCOMCnction : nullptr, Empresa(), InSessionID(),
                            FProgreso.Barra, FProgreso.Informacion, FProgreso.Tiempo, FProgreso.ItemActual,
                            DtHorInic, FProgreso.SubProceso, QString());
}

void TzrProcesoLocal::Finalizar()
{
    FinalizarEstadoProceso();
}

void TzrProcesoLocal::CheckDebugRequest(bool pDefineRuta)
{
    if (DebugMode())
        return;
    // The path has to be set before the check below, since the marker is looked for by the trace
    // itself.
    if (pDefineRuta)
        zrLog->setRutaArchivo(StNombProg());
    zrLog->CheckDebugRequest();
    if (zrLog->DebugMode())
        SetDebugMode(true);
}
