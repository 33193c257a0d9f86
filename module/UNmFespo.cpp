// The parameter form's creation and its company change.

#include "module/UNmFespo.h"

#include "catalog/DNmFespo.h"
#include "catalog/run_preparation.h"
#include "library/UGnLibre.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/OVorlixOPR/TVInfoAyuda.h"
#include "platform/OVorlixOPR/TVPField.h"
#include "platform/OVorlixOPR/TVSDBQbe.h"
#include "platform/OVorlixOPR/TVsCmbCodigo.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/OptionControls.h"
#include "process/session_context.h"
#include "process/uTzrProcesoClient.h"
#include "process/uTzrProcesoLocal.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <vector>

TFrmNmFespo* FrmNmFespo = nullptr;

QChar gChTipCesa = u'D';
std::int16_t gSmPaisEmpr = 0;
bool gBoValidaEmpre = false;
QString gStTiposNominaSelec;
QString gStSqlEmpleado;

namespace {

// The tax identifier of the customer whose companies get the customer's own vacation bases: the
// setting VORLIX_NIT_CLIENTE (environment); without it no company is the customer's.
QString CustomerNit()
{
    return qEnvironmentVariable("VORLIX_NIT_CLIENTE").trimmed();
}

std::int32_t Company()
{
    // Read from the application's Tag at each call rather than kept, so queries and the login text
    // use the value current at that moment.
    return ui::TApplication::Instance().Tag();
}

// Closes the scratch dataset, gives it the text and the values by position, and opens it.
void OpenScratch(SClientDataSet& scratch, const QString& sql, const std::vector<rtl::Variant>& values)
{
    scratch.Close();
    scratch.SetCommandText(sql);
    scratch.Params().SetParamValues(values);
    scratch.Open();
}

// Whether a focus change moves to another control of the form: going to a dialog or another window is
// not leaving the field.
bool LeftTheField(const QEvent* event)
{
    // The cast holds only for focus events; eventFilter checks for FocusOut before it calls this.
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

TFrmNmFespo::TFrmNmFespo() : TFrmFormaProcesos(QStringLiteral("FrmNmFespo"))
{
    SetCaption(QStringLiteral("Vorlix RH - Nómina - Reporte de Liquidación"));
    // The pages and buttons come first because the handlers are bound to the controls they create.
    CreatePages();
    CreateButtonsAndMenu();
    BindHandlers();
}

TFrmNmFespo::~TFrmNmFespo()
{
    // The catalogue outlives the form.
    if (DtmNmFespo) {
        // Both callbacks capture this form. Left in place, they would let the catalogue read the
        // option boxes or write the record label of a destroyed form.
        DtmNmFespo->OpcionesFormulario = nullptr;
        DtmNmFespo->OnRecordCount = nullptr;
    }
}

// The catalogue must exist before this runs. It is connected and given its callbacks first, then
// the base form is created, and the process runners and starting option states follow.
void TFrmNmFespo::FormCreate()
{
    gStNombProg = QStringLiteral("VNmFespo");
    TDtmNmFespo& catalogue = *DtmNmFespo;
    // Every dataset of the catalogue is served through this form's connection, for the session's company
    // and user.
    FContexto = std::make_unique<TzrContextoSesion>(*this);
    catalogue.Connect(DCOMCnction, *FContexto);
    catalogue.OnRecordCount = [this](int count) { LblRegistros->setText(QString::number(count)); };
    // The boxes are read each time the catalogue asks, not now, so it gets the options as they
    // stand at that moment.
    catalogue.OpcionesFormulario = [this] {
        return TDtmNmFespo::TOpcionesDetalle{ChkConsignacion->Checked(), ChkBanco->Checked(),
                                             chkFonCesan->Checked(), RdGpReporte->ItemIndex()};
    };
    // Taken ahead of the base form's creation and the user's selections, so that it is still the
    // loaded text, which ValdidaRevision puts back.
    gStSqlEmpleado = catalogue.QryEmpleado.CommandText();
    VSDBQbe1->SetDataset(&catalogue.QryEmpleado);
    VSDBQbe1->Inicializar(gBoUsuaAudi);
    // Only the first parameter is looked at, and the test is case-sensitive: a text with "SQL" in
    // capitals becomes the host's selection, one with "sql" is ignored.
    if (gSlParams && gSlParams->Count() > 0 && gSlParams->Strings(0).contains(QStringLiteral("SQL")))
        catalogue.gStSeleccionHost = gSlParams->Strings(0);

    TFrmFormaProcesos::FormCreate();

    gZrProceso = std::make_unique<TzrProcesoClient>(this, &DCOMCnction);
    gZrProceso->OnBeforeProceso = [this](TzrProceso& sender) { AntesDeProceso(sender); };
    gZrProceso->OnTerminate = [this](TzrProceso& sender, bool error, bool cancelado) {
        TerminarProceso(sender, error, cancelado);
    };
    // Both runners share the start and end handlers, so a change to AntesDeProceso or
    // TerminarProceso affects local and remote runs alike. Only this one gets OnProcesar, because
    // its work is done in this process.
    gzrProcesoLocal = std::make_unique<TzrProcesoLocal>(this);
    gzrProcesoLocal->OnBeforeProceso = [this](TzrProceso& sender) { AntesDeProceso(sender); };
    gzrProcesoLocal->OnProcesar = [this](TzrProceso& sender) { ProcesarLocal(sender); };
    gzrProcesoLocal->OnTerminate = [this](TzrProceso& sender, bool error, bool cancelado) {
        TerminarProceso(sender, error, cancelado);
    };

    gChTipCesa = u'D';
    RdGrpTipCesaClick();
    if (gStParPerCon == QStringLiteral("S")) {
        BitBtnAcepta->setEnabled(true);
        VSDBQbe1->setEnabled(true);
    }
    // The values go in by position: the company to P_COD_EMPR, the tax identifier to P_NIT_EMPR.
    // Only the presence of a row counts: it exists when the session's company carries the
    // configured identifier.
    OpenScratch(CdsTemporal,
                QStringLiteral(
                    "SELECT COD_EMPR FROM GN_EMPRE WHERE COD_EMPR = :P_COD_EMPR AND NIT_EMPR = :P_NIT_EMPR"),
                {Company(), CustomerNit()});
    gBoValidaEmpre = !CdsTemporal.IsEmpty();
    CdsTemporal.Close();
    catalogue.gStFiltQryEmpleado = catalogue.QryEmpleado.Filter();
    FAcceptButtons->setCurrentWidget(BitBtnAcepta);
    BitBtnAcepta->setEnabled(true);
    BitBtnImprimir->setEnabled(true);
}

// The order matters: the country and priorities are read before the steps that depend on them, and
// the format is chosen before ReiniciarOpciones sets the remaining options. An exception from any
// step leaves the later ones undone.
void TFrmNmFespo::cmbEmpresaChange()
{
    TFrmFormaProcesos::cmbEmpresaChange();
    RegistrarAyudaPrototipos();
    ValdidaRevision();
    const catalog::TEmpresaCorrida empresa = catalog::ConsultarEmpresa(*DtmNmFespo);
    gSmCodPri1A = empresa.CodPri1A;
    gSmCodPri1D = empresa.CodPri1D;
    gSmCodPri2A = empresa.CodPri2A;
    gSmCodPri2D = empresa.CodPri2D;
    // Has to be set before ReiniciarOpciones, which tests it for the chkBaseSeguridad default.
    gSmPaisEmpr = empresa.Pais;
    EdtFecCesan->SetText(rtl::DateToStr(rtl::Today()));
    AjustarPorPais();

    // The list is rebuilt for each company, and the first format is selected so that an index
    // chosen from the previous list does not carry over.
    RdGpReporte->SetItems(FormatList());
    RdGpReporte->SetItemIndex(0);
    for (QWidget* control : std::initializer_list<QWidget*>{Label10, Label11, edtRutEncabezado, lblProtIndem,
                                                            EdtProtIndem, EdtNomIndem, VPFProtIndem})
        control->setVisible(Tarvo());
    // Cleared for every company, also where the edit is hidden, so that the previous company's
    // heading and title are not kept.
    edtRutEncabezado->SetText(QString());
    gStTituloTarvo.clear();
    if (Tarvo() && RdGrpTipCesa->ItemIndex() == 0)
        RdGpReporte->SetItemIndex(2);

    DtmNmFespo->pAbrirQuery(EmpresaElegida());
    ReiniciarOpciones();
}

// The programs that maintain the prototypes, for the help on the indemnity prototype's label.
void TFrmNmFespo::RegistrarAyudaPrototipos()
{
    // The login text goes to this call only: it is never logged, shown or kept.
    const QString login =
        gStCodiUsua + u' ' + gStPassUsua + u' ' + QString::number(Company()) + gStTipoUsuario;
    // The call works on this vector in both directions: the first two entries are input, the user
    // type and code are sent and read back, and the last, empty one receives the answer.
    std::vector<rtl::Variant> arguments{rtl::Variant::ArrayOf({QStringLiteral("\"VNmTprot\"")}), login,
                                        gStTipoUsuario, gStCodiUsua, rtl::Variant()};
    // Any result but 0 is a failure. The exception also ends cmbEmpresaChange, so the priorities,
    // country, format list and options keep their earlier values.
    if (DCOMCnction.Call(QStringLiteral("BuscarPathProgramaArreglo"), arguments) != 0)
        throw rtl::Exception(
            QStringLiteral("No se pudo consultar la ruta del programa VNmTprot en el servidor"));
    // The server's reply replaces the user type and code, so CodiUsua and later logins use what it
    // returned.
    gStTipoUsuario = arguments[2].ToString();
    gStCodiUsua = arguments[3].ToString();
    const rtl::Variant& answer = arguments[4];
    rtl::TStringList programs;
    // An answer without elements counts as an empty list, which avoids reading element 0 of
    // nothing. Otherwise only the first element is used, and its delimited text is split into the
    // programs.
    programs.SetDelimitedText(answer.ArrayLength() > 0 ? answer.Elements()[0].ToString() : QString());
    std::vector<rtl::Variant> paths;
    for (const QString& program : programs.Items())
        paths.emplace_back(program);
    VInfoAyuda1->AsignarEventosMouseDown(rtl::Variant(std::move(paths)), lblProtIndem);
    VInfoAyuda1->CrearLlavesInformacion({QStringLiteral("cod_prot"), QStringLiteral("COD_PROT")},
                                        lblProtIndem);
}

// The options every company change sets back, after the employee list is open again.
void TFrmNmFespo::ReiniciarOpciones()
{
    const bool peru = Peru();
    chkBaseSeguridad->SetChecked(false);
    // Opposite defaults: Peru starts with the fixed concepts ticked and ChkExtCont clear, other
    // countries the other way round.
    ChkExtCont->SetChecked(!peru);
    ChkImprimirConceptoFijo->SetChecked(peru);
    if (gSmPaisEmpr == 2)
        chkBaseSeguridad->SetChecked(true);

    // The mail and PDF options go back together, path included, so that a new company does not
    // inherit the folder picked for the last one.
    chkCorreoInstitucional->setEnabled(false);
    chkCorreoInstitucional->SetChecked(false);
    chkPDF->SetChecked(false);
    for (QWidget* control : std::initializer_list<QWidget*>{lblRutaPDF, edtRutaPDF, btnPDF})
        control->setEnabled(false);
    edtRutaPDF->SetText(QString());
    ShowPage(TabRevison, false);
    for (ui::TEdit* annex : {edtAnexo1, edtAnexo2, edtAnexo3})
        annex->SetText(QString());
    // One term decides both visibility and tick, so the box is not left ticked while hidden.
    chkGenAnexos->setVisible(FormatoTarvo());
    chkGenAnexos->SetChecked(FormatoTarvo());
    ShowPage(TbsAnexos, false);
    chkAgrpConce->SetChecked(false);
    chkAgrpConce->setEnabled(false);
    chkCamNatu->SetChecked(false);
    chkCamNatu->setVisible(Tarvo());
    MostrarProgreso(false);
    chkTomDesc->SetChecked(false);
    chkTomDesc->setEnabled(false);
    chkRenta->setVisible(peru);
    ChkSustitucion->SetChecked(false);
    chkCesion->SetChecked(false);
    chkMostrarDecBase->SetChecked(true);
    chkRenta->SetChecked(false);
    chkVizFirm->SetChecked(true);

    // Both captions are written out, so a change away from a Brelda company also restores the
    // general wording.
    ChkBanco->setText(Brelda() ? QStringLiteral("Imprime Banco/Cooperativa")
                               : QStringLiteral("Imprime Banco/Corporación"));
    chkExcProt->SetChecked(false);
    if (!peru && Quelvar()) {
        // The longer caption takes room from the edit.
        lblRutFirma->setText(QStringLiteral("Firma de Recibido : "));
        lblRutFirma->setMinimumWidth(110);
    }
}

QString TFrmNmFespo::CodiUsua() const
{
    return gStCodiUsua;
}

QString TFrmNmFespo::NomrProg() const
{
    return gStNombProg;
}

QString TFrmNmFespo::TipoCesa() const
{
    return gChTipCesa;
}

// Null when the stack is empty or its front widget is not a push button.
QPushButton* TFrmNmFespo::BotonAlFrente() const
{
    return qobject_cast<QPushButton*>(FAcceptButtons->currentWidget());
}

// Routes key, focus and resize events of the watched controls to the form's handlers. Only a key
// press can be consumed here; focus and resize events go on to the base filter after their
// handler.
bool TFrmNmFespo::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && (watched == EdtFecCesan || watched == cboNivelDependencia)) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys that carry no single character, such as the arrows, pass untouched, so moving
        // through the field or the list still works.
        if (text.size() != 1)
            return false;
        QChar key = text.at(0);
        if (watched == EdtFecCesan)
            EdtFecCesanKeyPress(key);
        else
            cboNivelDependenciaKeyPress(key);
        // A handler rejects a key by setting it to null, and returning true then keeps it from the
        // control. In cboNivelDependencia, whose handler drops every key, a typed "a" ends here;
        // in EdtFecCesan a key left as it was goes on.
        return key.isNull();
    }
    if (type == QEvent::FocusOut && LeftTheField(event)) {
        if (watched == EdtFecCesan)
            ui::RunHandler([this] { EdtFecExit(); });
        else if (watched == EdtProtIndem)
            ui::RunHandler([this] { EdtProtIndemExit(); });
    }
    if (type == QEvent::Resize && watched == TbsProgreso)
        pgeProcesoResize();
    return TFrmFormaProcesos::eventFilter(watched, event);
}
