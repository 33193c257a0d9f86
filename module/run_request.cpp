// The run request of the parameter form: the checks and values of the request, the in-process run
// through the report engine, and the end of the run.

#include "catalog/DNmFespo.h"
#include "catalog/run_preparation.h"
#include "library/UGnLibre.h"
#include "library/uTzrParametros.h"
#include "module/UNmFespo.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/OptionControls.h"
#include "process/uTzrProcesoClient.h"
#include "process/uTzrProcesoLocal.h"
#include "report/DNmReporte.h"
#include "report/run_parameters.h"
#include "report/screen_output.h"
#include "report/server_image.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

namespace {

// The company number travels in the application's Tag. The run sends it as pSmCodEmpr, and it
// names the company's own settings at the end of the request.
std::int32_t Company()
{
    return ui::TApplication::Instance().Tag();
}

// An integer typed by the user: blanks around it are not part of the number.
std::int32_t EnteroDelUsuario(const QString& texto, const QString& mensaje)
{
    // The caller supplies the message, so the user reads which entry is wrong: " 12 " gives 12,
    // "12a" throws. An empty text throws too, which is why callers that allow a blank test for it
    // first.
    int valor = 0;
    if (!rtl::TryStrToInt(texto, valor))
        throw rtl::Exception(mensaje);
    return valor;
}

// The symbol of the company's currency. The currency string of the format settings stands in when
// the currency has no row or its symbol is null; a symbol stored as an empty text is returned as
// it is.
QString SimboloMoneda(TDtmNmFespo& catalogo)
{
    SClientDataSet& monedas = catalogo.Query(QStringLiteral("QryGnMoned"));
    // The query is run again for the COD_MONE of the company, so it must come before the test for
    // rows.
    TDtmGnLibre::ReConsultar(monedas, {catalogo.QryGnEmpre.FieldByName(QStringLiteral("COD_MONE")).Value()});
    if (!monedas.IsEmpty()) {
        const rtl::Variant simbolo = monedas.FieldByName(QStringLiteral("SIM_MONE")).Value();
        if (!simbolo.IsNull())
            return simbolo.ToString();
    }
    return rtl::FormatSettings().CurrencyString;
}

} // namespace

// Lets the server judge a picture path, as the path refers to the server's files.
// ExecRemoteFunction returns true on failure, and its error becomes the exception that stops the
// request; the answer itself is not used.
void TFrmNmFespo::ValidarImagen(const QString& pStRuta)
{
    rtl::Variant respuesta;
    QString error;
    if (ExecRemoteFunction(QStringLiteral("ValidarImagen"),
                           rtl::Variant::ArrayOf({pStRuta, DtmNmFespo->gStTarvo}), respuesta, error))
        throw rtl::Exception(error);
}

// Type D stays D and any other becomes C. The result carries its quotes, so type D gives 'D',
// ready for a list in SQL.
QString TFrmNmFespo::TiposNominaSelec() const
{
    return AgregarComillas(TipoCesa() == QStringLiteral("D") ? QStringLiteral("D") : QStringLiteral("C"));
}

// Quotes each item of a comma-separated list after trimming it: "A, B" becomes 'A','B'. An empty
// text still yields one item, the empty literal ''.
QString TFrmNmFespo::AgregarComillas(const QString& pStLista)
{
    QStringList items = pStLista.split(u',');
    for (QString& item : items)
        item = rtl::QuotedStr(item.trimmed());
    return items.join(u',');
}

// Takes a request from the click to its end: checks, preparation of the catalogue, the list of
// values, then one of two runners. A failed check throws, so the steps after it, the run included,
// do not happen. The sender decides only the value of pChEvaAudi; whether the run is remote
// depends on chkEnvioCorreo.
void TFrmNmFespo::BitBtnProceso(QObject* Sender)
{
    const QString evaluacion = Sender == BitBtnAcepta || Sender == PresentacionPreliminar1
                                   ? QStringLiteral("P")
                                   : QStringLiteral("R");
    // Both runners let the message loop run while they work; a request meanwhile waits for the run.
    if (gZrProceso->EnEjecucion() || gzrProcesoLocal->EnEjecucion())
        throw rtl::Exception(TzrProceso::MensajeProcesoEnEjecucion());
    gBoenProceso = true;
    TDtmNmFespo& catalogo = *DtmNmFespo;
    if (catalogo.QryEmpleado.IsEmpty())
        throw rtl::Exception(QStringLiteral("No hay empleados seleccionados"));
    // The date is converted early, so an unreadable one ends the request before the server is
    // asked about pictures.
    const rtl::TDateTime fechaProceso = rtl::StrToDate(EdtFecCesan->Text());
    gStTiposNominaSelec = TiposNominaSelec();

    // For Peru the signature is mandatory, and the server must accept its path as well.
    if (Peru()) {
        if (edtRutFirma->Text().isEmpty())
            throw rtl::Exception(QStringLiteral("Firma Representante No Válido."));
        ValidarImagen(edtRutFirma->Text());
    }
    if (chkPDF->Checked() && edtRutaPDF->Text().isEmpty())
        throw rtl::Exception(QStringLiteral("Ruta de PDF debe tener un valor."));

    // 0 is the definitive settlement; the reports on substitution, assignment and base are sent as
    // true only for it.
    const int tipo = RdGrpTipCesa->ItemIndex();
    // Only a definitive settlement has a re-settlement number; the others keep the last one.
    std::int16_t reliquidacion = catalogo.gSmNroReli;
    // A blank number becomes -1 and "2" becomes 2; a text that is not a number stops the request.
    if (tipo == 0) {
        reliquidacion = rtl::Trim(EdtNroReli->Text()).isEmpty()
                            ? std::int16_t{-1}
                            : static_cast<std::int16_t>(EnteroDelUsuario(
                                  EdtNroReli->Text(), QStringLiteral("Número de Reliquidación No Válido")));
    }
    // The values sent below read the process date and the re-settlement number from the catalogue,
    // not from the locals here, so this call has to come before the list is built.
    catalog::PrepararCorrida(catalogo, {fechaProceso, cboNivelDependencia->currentIndex(), reliquidacion});
    const bool definitiva = tipo == 0;
    const QString simbolo = SimboloMoneda(catalogo);
    // The annex needs both the option and the Tarvo format; a checked box alone sends false.
    const bool anexo = chkGenAnexos->Checked() && FormatoTarvo();
    const QString diasMes = rtl::Trim(EdtSalxDia->Text());
    // A blank entry means 0, "30" gives 30, and other text stops the request with its own message.
    const std::int32_t salarioDia =
        diasMes.isEmpty() ? 0 : EnteroDelUsuario(diasMes, QStringLiteral("Número Días Mes No Válido"));
    // The header picture is demanded and validated for this format only, so other companies may
    // leave the path empty.
    if (FormatoTarvo()) {
        if (edtRutEncabezado->Text().isEmpty())
            throw rtl::Exception(QStringLiteral("La ruta de la imagen del encabezado, no es válida."));
        ValidarImagen(edtRutEncabezado->Text());
    }
    const std::int16_t protocoloIndemnizacion = ObtenerProtIndem();

    // The server reads the pictures from its own files; an in-process run works on local copies.
    const bool remoto = chkEnvioCorreo->Checked();
    // The error report of an earlier run must not be opened during this one. TerminarProceso
    // enables the button again if the run ends with errors.
    btnErrores->setEnabled(false);
    // Four outcomes, in this order: a remote run gets the path as typed, Peru a local copy,
    // Quelvar the path as typed, and any other company an empty path. The remote test comes first
    // because the server could not open a copy made on this machine.
    QString rutaFirma;
    if (remoto)
        rutaFirma = edtRutFirma->Text();
    else if (Peru())
        rutaFirma = CopiaLocalDeImagen(edtRutFirma->Text(), DCOMCnction,
                                       QStringLiteral("Error al recibir imagen de firma del servidor: "));
    else if (Quelvar())
        rutaFirma = edtRutFirma->Text();
    // Follows the signature's rule with one branch less: outside a remote run only the Tarvo
    // format has a header, and it is copied.
    QString rutaEncabezado;
    if (remoto)
        rutaEncabezado = edtRutEncabezado->Text();
    else if (FormatoTarvo())
        rutaEncabezado =
            CopiaLocalDeImagen(edtRutEncabezado->Text(), DCOMCnction,
                               QStringLiteral("Error al recibir imagen del Encabezado, del servidor: "));

    // One list serves both runners, so a value added here reaches the remote and the in-process
    // run alike. The entries are found by name on the other side, and each is built with the type
    // it is sent as, which explains the casts to 32 and 16 bits. The flags joined with definitiva
    // are false for the other settlement types even when their boxes are checked.
    const TValoresCorrida valores{
        {QStringLiteral("pSmCodEmpr"), Company()},
        {QStringLiteral("pInTipCesa"), static_cast<std::int32_t>(tipo)},
        {QStringLiteral("pSmReporte"), std::int16_t{0}},
        {QStringLiteral("pDtFecProc"), rtl::Variant::FromDate(catalogo.gDtFechaProceso)},
        {QStringLiteral("pStDriver"), gStDriver},
        {QStringLiteral("pStTipCesa"), TipoCesa()},
        {QStringLiteral("pStTiposDeNominaSelec"), gStTiposNominaSelec},
        {QStringLiteral("pSmNroReli"), catalogo.gSmNroReli},
        {QStringLiteral("pInReporte"), static_cast<std::int32_t>(RdGpReporte->ItemIndex())},
        {QStringLiteral("pStFiltQryEmpleado"), catalogo.gStFiltQryEmpleado},
        {QStringLiteral("pSmPaisEmpr"), gSmPaisEmpr},
        {QStringLiteral("pBoFonCesan"), chkFonCesan->Checked()},
        {QStringLiteral("pChEvaAudi"), evaluacion},
        {QStringLiteral("pBoRptSusticion"), definitiva && ChkSustitucion->Checked()},
        {QStringLiteral("pBoRptCesion"), definitiva && chkCesion->Checked()},
        {QStringLiteral("pBoMostrarDecBase"), definitiva && chkMostrarDecBase->Checked()},
        {QStringLiteral("pStSubtitulo"), EdtSubtitulo->Text()},
        {QStringLiteral("pSmCodPri1A"), gSmCodPri1A},
        {QStringLiteral("pSmCodPri1D"), gSmCodPri1D},
        {QStringLiteral("pSmCodPri2A"), gSmCodPri2A},
        {QStringLiteral("pSmCodPri2D"), gSmCodPri2D},
        {QStringLiteral("pStNombProg"), gStNombProg},
        {QStringLiteral("pStCodiUsua"), gStCodiUsua},
        {QStringLiteral("pBoExtCont"), ChkExtCont->Checked()},
        {QStringLiteral("pBoConsignacion"), ChkConsignacion->Checked()},
        {QStringLiteral("pBoBanco"), ChkBanco->Checked()},
        {QStringLiteral("pBoImprimirConceptoFijo"), ChkImprimirConceptoFijo->Checked()},
        {QStringLiteral("pInMuestraPerfilLiquidacion"),
         static_cast<std::int32_t>(RdgMuestraPerfilLiquidacion->ItemIndex())},
        {QStringLiteral("pInVisualizar"), static_cast<std::int32_t>(RdgVisualizar->ItemIndex())},
        {QStringLiteral("pBoDatAdic"), ChkDatAdic->Checked()},
        {QStringLiteral("pBoResumen"), ChkResumen->Checked()},
        {QStringLiteral("pBoBaseSeguridad"), chkBaseSeguridad->Checked()},
        {QStringLiteral("pStTxtCesi"), gStTxtCesi},
        {QStringLiteral("pBoMotivoRetiro"), chkMotivoRetiro->Checked()},
        {QStringLiteral("pBoSecCcos"), RdgVisualizar2->ItemIndex() == 1},
        {QStringLiteral("pInGrpDiasT"), static_cast<std::int32_t>(RdoGrpDiasT->ItemIndex())},
        {QStringLiteral("pBobases"), Chkbases->Checked()},
        {QStringLiteral("pBoBvacD"), ChkBvacD->Checked()},
        {QStringLiteral("pBoValidaEmpre"), gBoValidaEmpre},
        {QStringLiteral("pBoUtlCarRela"), catalogo.gBoUtlCarRela},
        {QStringLiteral("pBoEnvioCorreo"), chkEnvioCorreo->Checked()},
        {QStringLiteral("pBoCorreoInstitucional"), chkCorreoInstitucional->Checked()},
        {QStringLiteral("pStCodProt"), Edit1->Text()},
        {QStringLiteral("pStCodProt2"), Edit5->Text()},
        {QStringLiteral("pStCodProt3"), Edit3->Text()},
        {QStringLiteral("pStSimboloMoneda"), simbolo},
        {QStringLiteral("pStRutaFirma"), rutaFirma},
        {QStringLiteral("pBoAreaRiesgo"), chkAreaRiesgo->Checked()},
        {QStringLiteral("pBoGeneraPDF"), chkPDF->Checked()},
        {QStringLiteral("pStRutaPDF"), edtRutaPDF->Text()},
        {QStringLiteral("pBoRevision"), gBoRevision},
        {QStringLiteral("pStCdsWord"), QString()},
        {QStringLiteral("pBoAnexo"), anexo},
        {QStringLiteral("pInSalxDia"), salarioDia},
        {QStringLiteral("pInNivelBuscado"), static_cast<std::int32_t>(catalogo.NivelBuscado())},
        {QStringLiteral("pStTarvo"), catalogo.gStTarvo},
        {QStringLiteral("pBoAgrpConce"), chkAgrpConce->Checked()},
        {QStringLiteral("pBoCamNatu"), chkCamNatu->Checked()},
        {QStringLiteral("pBoTomDesc"), chkTomDesc->Checked()},
        {QStringLiteral("pBoVizFirm"), chkVizFirm->Checked()},
        {QStringLiteral("pStRutEncabezado"), rutaEncabezado},
        {QStringLiteral("pStBrelda"), catalogo.gStBrelda},
        {QStringLiteral("pSmCodProtInde"), protocoloIndemnizacion},
        {QStringLiteral("pBoExcProt"), chkExcProt->Checked()},
        {QStringLiteral("pStQuelvar"), catalogo.gStQuelvar},
    };

    if (remoto) {
        // The workers share the employees' contracts by ranges, never cutting between the contracts of
        // one employee, and each sends its own contracts to the server.
        gZrProceso->Init()
            .setConsulta(&catalogo.QryEmpleado, QStringLiteral("COD_EMPL"))
            .setEnviaData(true)
            .setBarraProgreso(GauProgreso, catalogo.QryEmpleado.RecordCount(), LblProceso, LblTiempo,
                              LblItemActual, LblSubProceso);
        // The parameters are written after Init has set the runner up and before Procesar, which
        // starts the work with them.
        EscribirParametros(*gZrProceso->zrParams, valores, false);
        gZrProceso->zrParamsToLog();
        gZrProceso->Procesar();
    } else {
        gzrProcesoLocal->Init().setBarraProgreso(GauProgreso, catalogo.QryEmpleado.RecordCount(), LblProceso,
                                                 LblTiempo, LblItemActual, LblSubProceso);
        // ProcesarLocal reads these parameters back from the runner and copies them into the
        // engine, so they must be complete before Procesar.
        EscribirParametros(*gzrProcesoLocal->zrParams, valores, true);
        gzrProcesoLocal->Procesar();
    }
    // The reviews belong to the in-process run, which has finished when Procesar returns. Without
    // reviews the current page stays, and a remote run does not open this one.
    if (!remoto && !catalogo.cdsRevisiones.IsEmpty()) {
        // The page is made visible first, so that it can then become the current one.
        ShowPage(TabRevison, true);
        pgeProceso->setCurrentWidget(TabRevison);
        ui::Dialogs().MessageBox(
            QStringLiteral("Por favor proceda a Aprobar/Rechazar las liquidaciones generadas."),
            VNotas.FormTitle(), ui::TMessageKind::Information, ui::TMessageButtons::Ok);
    }

    // The settings are chosen by company: for company 7 the names are "PERU", "Tarvo_7" or "7".
    // Peru excludes the plain number, while the Tarvo test is independent and can apply as well.
    if (Peru())
        ConfigArchivoIni(2, QStringLiteral("PERU"));
    if (FormatoTarvo())
        ConfigArchivoIni(2, QStringLiteral("Tarvo_") + QString::number(Company()));
    if (!Peru() && Quelvar())
        ConfigArchivoIni(2, QString::number(Company()));
    gBoenProceso = false;
}

// The body of the in-process run: builds the report engine, gives it the parameters and the
// catalogue, and generates the report. An rtl::Exception does not leave this method; it is
// recorded in the runner, whose end then reports it.
void TFrmNmFespo::ProcesarLocal(TzrProceso&)
{
    TDtmNmFespo& catalogo = *DtmNmFespo;
    // The engine rewires the employee query and the earned lines; whatever becomes of the run, the engine
    // goes and the catalogue gets its own handlers back.
    struct TMotorDeLaCorrida {
        // Must stay above Preliminar, whose initialiser reads it: members are initialised in the
        // order of their declaration.
        TFrmNmFespo& Forma;
        TDtmNmFespo& Catalogo;
        // The runner's error report goes back to the preview when the engine goes.
        ui::TComponent* Preliminar = Forma.RptPreview();
        // The engine holds a pointer to this output, so it must outlive the engine; the destructor
        // therefore destroys the engine in its body, before the members go.
        TSalidaPantalla Pantalla{};
        std::unique_ptr<TDtmNmReporte> Motor = std::make_unique<TDtmNmReporte>();
        ~TMotorDeLaCorrida()
        {
            // The order counts. The preview is taken away from the engine while it still exists,
            // or the form would keep a pointer to a destroyed object. The catalogue gets its
            // handlers back last, when the engine that replaced them is gone.
            Forma.ZrAsignarRptPreview(Preliminar, 0);
            Motor.reset();
            Catalogo.RestaurarManejadoresScroll();
        }
    };
    try {
        // Declared inside the try, so on an exception its destructor runs before the handler: the
        // error is recorded with the engine gone and the former preview back in place.
        TMotorDeLaCorrida corrida{*this, catalogo};
        TDtmNmReporte& motor = *corrida.Motor;
        // C++ does not call this by itself after the constructor, and the engine needs it before
        // it receives its parameters.
        motor.AfterConstruction();
        CopiarParametros(*gzrProcesoLocal->zrParams, motor, RdGrpTipCesa->ItemIndex());
        motor.PrestarCatalogo(catalogo, catalogo.gStTarvo == QStringLiteral("S"));
        motor.DCOMCnction = &DCOMCnction;
        motor.gzrProceso = gzrProcesoLocal.get();
        motor.Salida = &corrida.Pantalla;
        // From here the runner's error report uses the engine; the former preview was saved when
        // corrida was built.
        ZrAsignarRptPreview(&motor, 0);
        motor.GeneraReporte();
    } catch (const rtl::Exception& error) {
        // Recorded instead of thrown on, so the run still reaches its normal end and the user can
        // open it in the error report.
        gzrProcesoLocal->GrabarError(QStringLiteral("Error General del proceso: ") + error.Message());
    }
}

// The common end of both runners: tells the result, opens the way to the error report and, for a
// remote run, fetches what the server produced.
void TFrmNmFespo::TerminarProceso(TzrProceso& Sender, bool pBoError, bool pBoCancelado)
{
    MostrarProgreso(false);
    // The runner that ran the request tells its elapsed time and its error.
    auto* remoto = dynamic_cast<TzrProcesoClient*>(&Sender);
    // Sender must be one of the two runners: when it is not the client, the local pointer is used
    // without a test.
    const auto* local = dynamic_cast<TzrProcesoLocal*>(&Sender);
    const QString tiempo =
        QStringLiteral("Tiempo de Ejecución: ") + (remoto ? remoto->TimeEllapsed() : local->TimeEllapsed());
    const QString error = remoto ? remoto->StError() : local->StError();
    // A cancelled run leaves here, so the error button stays disabled as the request left it and
    // neither PDFs nor the mail log are fetched. The time and the error are added only if there
    // was an error.
    if (pBoCancelado) {
        ui::Dialogs().MessageBox(pBoError ? QStringLiteral("Proceso Cancelado.\r") + tiempo + u'\r' + error
                                          : QStringLiteral("Proceso Cancelado."),
                                 VNotas.FormTitle(), ui::TMessageKind::Information, ui::TMessageButtons::Ok);
        return;
    }
    // Set in both directions, so a clean end also disables the button.
    btnErrores->setEnabled(pBoError);
    if (pBoError)
        ui::Dialogs().MessageBox(QStringLiteral("Proceso terminado con errores.\r") + tiempo,
                                 VNotas.FormTitle(), ui::TMessageKind::Error, ui::TMessageButtons::Ok);
    else
        ui::Dialogs().MessageBox(QStringLiteral("Proceso terminado Exitosamente\r") + tiempo,
                                 VNotas.FormTitle(), ui::TMessageKind::Information, ui::TMessageButtons::Ok);
    // An in-process run has no files waiting on the server.
    if (!remoto)
        return;
    // Reached after errors too: the documents finished before a failure are still brought over,
    // and the mail log is shown with or without PDFs.
    if (chkPDF->Checked())
        TraerPDFsDelServidor();
    MostrarMailLog();
}

// The same box that chose the runner in the request chooses whose errors are reported.
void TFrmNmFespo::btnErroresClick()
{
    if (!chkEnvioCorreo->Checked()) {
        gzrProcesoLocal->GenerarReporteErrores(CdsGnEmpre, QStringLiteral("Reporte de Errores"), QString());
        return;
    }
    // The client takes its title beforehand, while the in-process runner receives it as an
    // argument.
    gZrProceso->SetStTituloRpt(QStringLiteral("Reporte de Errores"));
    gZrProceso->GenerarReporteErrores(CdsGnEmpre);
}

// Refreshes the state of the remote runner only; the in-process one is not touched.
void TFrmNmFespo::btnActualizarClick()
{
    gZrProceso->ActualizarEstado();
}
