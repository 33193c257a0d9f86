// The rules by which the parameter form's options enable, show, check and fill one another: the
// settlement type, the format, the company's country and the customer switches of the catalogue.

#include "catalog/DNmFespo.h"
#include "library/UGnLibre.h"
#include "module/UNmFespo.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/OVorlixOPR/TVPField.h"
#include "platform/OVorlixOPR/TVSDBQbe.h"
#include "platform/OVorlixOPR/TVorlixDBgrid.h"
#include "platform/OVorlixOPR/TVsCmbCodigo.h"
#include "platform/data/Field.h"
#include "platform/rtl/Folders.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/OptionControls.h"
#include "report/DNmReporte.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// The values are the button positions in RdGrpTipCesa and also index the letters D, P and C stored
// in gChTipCesa; a new order must change all three together.
enum TTipo { tcDefinitiva, tcParcial, tcConsignadas };
// The positions in RdGpReporte, in the order FormatList adds the names. frC is a valid position
// only while FormatList offers the third format.
enum TFormato { frA, frB, frC };

const QString FinalSubtitle = QStringLiteral("Liquidación Final del Contrato de Trabajo");
const QString ReportTitle = QStringLiteral("Reporte de Liquidación");

void SetEnabled(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

void SetVisible(std::initializer_list<QWidget*> controls, bool visible)
{
    for (QWidget* control : controls)
        control->setVisible(visible);
}

} // namespace

// The switch is read from the catalogue at each call, never kept, and only a capital S turns it
// on; an empty or other value counts as off. The two customers below work the same way.
bool TFrmNmFespo::Tarvo() const
{
    return DtmNmFespo->gStTarvo == QStringLiteral("S");
}

bool TFrmNmFespo::Brelda() const
{
    return DtmNmFespo->gStBrelda == QStringLiteral("S");
}

bool TFrmNmFespo::Quelvar() const
{
    return DtmNmFespo->gStQuelvar == QStringLiteral("S");
}

// Peru's companies have their own document and settings.
bool TFrmNmFespo::Peru() const
{
    return gSmPaisEmpr == 6;
}

// The customer has to be tested as well as the position, because country 12 also has a format C
// with a different meaning.
bool TFrmNmFespo::FormatoTarvo() const
{
    return Tarvo() && RdGrpTipCesa->ItemIndex() == tcDefinitiva && RdGpReporte->ItemIndex() == frC;
}

// The receipt signature of the customer Quelvar: a definitive settlement in format B.
bool TFrmNmFespo::FirmaQuelvar() const
{
    return Quelvar() && RdGrpTipCesa->ItemIndex() == tcDefinitiva && RdGpReporte->ItemIndex() == frB;
}

// Format C is a labour settlement for country 12 and the prose-style report for Tarvo, both definitive.
QStringList TFrmNmFespo::FormatList() const
{
    // A definitive settlement in country 12 gives three names; change it to a partial one and only
    // A and B remain, so position 2 no longer exists.
    QStringList formats{QStringLiteral("Formato A"), QStringLiteral("Formato B")};
    if (RdGrpTipCesa->ItemIndex() == tcDefinitiva && (gSmPaisEmpr == 12 || Tarvo()))
        formats << QStringLiteral("Formato C");
    return formats;
}

// A hidden tab stays in the tab widget, so indexOf still finds the page when it is to be shown
// again.
void TFrmNmFespo::ShowPage(QWidget* page, bool visible)
{
    pgeProceso->setTabVisible(pgeProceso->indexOf(page), visible);
}

// Applies a new settlement type. The order matters: the old format is read first, then the format
// list is rebuilt for the new type, and only then is a format chosen from it.
void TFrmNmFespo::RdGrpTipCesaClick()
{
    const int type = RdGrpTipCesa->ItemIndex();
    const int formatBefore = RdGpReporte->ItemIndex();
    const bool definitive = type == tcDefinitiva;
    AsignarSubtitulo();
    // The bound keeps the index inside the three letters: 1 gives P, and an index of -1 gives D
    // instead of reading outside the text.
    gChTipCesa = QStringLiteral("DPC").at(qBound(0, type, 2));
    ChkImprimirConceptoFijo->setEnabled(definitive);
    // Uses the format chosen before the change, since the format group is refilled and reset
    // further down.
    GroupBox2->setVisible(type == tcParcial && formatBefore == frB);
    chkGenAnexos->setEnabled(definitive);
    chkGenAnexos->SetChecked(definitive && Tarvo());
    chkCamNatu->setEnabled(definitive);
    RdGpReporte->SetItems(FormatList());
    // Cleared here because the option is disabled below for a definitive settlement, where the
    // user could no longer untick it.
    if (definitive)
        chkTomDesc->SetChecked(false);

    SetEnabled({Label10, Label11, edtRutEncabezado}, Tarvo() && definitive);
    const SClientDataSet& settlement = DtmNmFespo->QryNmPadef;
    // The field is read only from an open query that has a row; the conditions before it stop the
    // test otherwise.
    if (settlement.Active() && !settlement.IsEmpty() &&
        settlement.FieldByName(QStringLiteral("ACT_REVI")).AsString() == QStringLiteral("S"))
        DtmNmFespo->QryEmpleado.Close(); // the user selects again
    // Every change of type goes back to format A, except that Tarvo's definitive settlement starts
    // in C. That position exists because FormatList adds it under the same condition.
    RdGpReporte->SetItemIndex(frA);
    if (Tarvo() && definitive)
        RdGpReporte->SetItemIndex(frC);

    chkTomDesc->setEnabled(!definitive);
    SetEnabled({ChkSustitucion, chkCesion, chkRenta}, definitive);
    SetEnabled({chkMostrarDecBase, chkVizFirm}, definitive && RdGpReporte->ItemIndex() == frB);
    // For country 6 the signature path belongs to the Peruvian document and AjustarPorPais decides
    // on it, so it must not be hidden here.
    if (gSmPaisEmpr != 6)
        SetVisible({lblRutFirma, edtRutFirma}, FirmaQuelvar());
}

void TFrmNmFespo::RdGpReporteClick()
{
    const int format = RdGpReporte->ItemIndex();
    const bool definitiveB = RdGrpTipCesa->ItemIndex() == tcDefinitiva && format == frB;
    chkAgrpConce->setEnabled(format == frB);
    // Format C switches these options off and any other format switches them on again, for Tarvo
    // only. For other customers, country 12 with its own format C included, their state is left as
    // it was.
    if (Tarvo())
        SetEnabled({ChkBvacD, ChkConsignacion, ChkBanco, ChkUtCarRel, ChkImprimirConceptoFijo, chkAreaRiesgo,
                    ChkExtCont, ChkDatAdic, chkBaseSeguridad, chkFonCesan, chkMotivoRetiro,
                    cboNivelDependencia, EdtSalxDia, RdoGrpDiasT, ChkResumen, RdgVisualizar2,
                    RdgMuestraPerfilLiquidacion, RdgVisualizar},
                   format != frC);
    chkCamNatu->setEnabled(Tarvo() && format == frC);
    SetEnabled({chkMostrarDecBase, chkVizFirm}, definitiveB);
    // Both boxes are ticked at each format click, even while disabled, so a choice made earlier in
    // format B does not survive a change of format.
    chkMostrarDecBase->SetChecked(true);
    chkVizFirm->SetChecked(true);
    SetEnabled({Label10, Label11, edtRutEncabezado}, FormatoTarvo());
    CargarConfigEncabezado();
    // Runs after the format is known because Tarvo's format C has its own title. It replaces
    // whatever the subtitle held, including one typed for an employer substitution.
    AsignarSubtitulo();
    SetEnabled({lblProtIndem, EdtProtIndem, EdtNomIndem, VPFProtIndem}, FormatoTarvo());
    chkGenAnexos->setVisible(FormatoTarvo());
    chkGenAnexos->SetChecked(FormatoTarvo());
    chkExcProt->setEnabled(!FormatoTarvo());
    // Quelvar's signature settings are looked up under the company number held in the
    // application's Tag, while the Peruvian document uses the fixed key PERU.
    if (gSmPaisEmpr != 6) {
        SetVisible({lblRutFirma, edtRutFirma}, FirmaQuelvar());
        if (FirmaQuelvar())
            ConfigArchivoIni(1, QString::number(ui::TApplication::Instance().Tag()));
    }
}

// Sets the form up for the company's country. Peru keeps only the definitive settlement and loses
// format B, and in exchange gets the signature path.
void TFrmNmFespo::AjustarPorPais()
{
    // The signature path of the Peruvian document: a short caption beside a wide edit.
    lblRutFirma->setText(QStringLiteral("Ruta Firma :"));
    lblRutFirma->setMinimumWidth(0);
    const bool peru = Peru();
    RdGrpTipCesa->SetButtonVisible(tcParcial, !peru);
    RdGrpTipCesa->SetButtonVisible(tcConsignadas, !peru);
    SetEnabled({ChkConsignacion, ChkImprimirConceptoFijo}, !peru);
    SetVisible({RdgMuestraPerfilLiquidacion, RdgVisualizar}, !peru);
    RdGpReporte->SetButtonVisible(frB, !peru);
    SetVisible({lblRutFirma, edtRutFirma, Label8}, peru);
    // Outside Peru the path is emptied, so one loaded for a Peruvian company does not remain after
    // a change of company.
    if (peru)
        ConfigArchivoIni(1, QStringLiteral("PERU"));
    else
        edtRutFirma->SetText(QString());
    // Comes after the buttons are hidden, so that a partial or consigned type chosen earlier does
    // not stay selected without a visible button.
    RdGrpTipCesa->SetItemIndex(tcDefinitiva);
}

// Peru is tested before Tarvo, so its title wins if both hold. Any type other than definitive or
// partial gets the consigned title, and the edit is overwritten in every case.
void TFrmNmFespo::AsignarSubtitulo()
{
    const int type = RdGrpTipCesa->ItemIndex();
    QString subtitle;
    if (type == tcDefinitiva) {
        if (Peru())
            subtitle = QStringLiteral("LIQUIDACION DE BENEFICIOS SOCIALES");
        else if (Tarvo() && RdGpReporte->ItemIndex() == frC)
            subtitle = gStTituloTarvo;
        else
            subtitle = FinalSubtitle;
    } else if (type == tcParcial) {
        // Company 4 of the demo world, in country 11, gets the indemnity title for a partial
        // settlement; the other countries get the partial severance one.
        subtitle = gSmPaisEmpr == 11 ? QStringLiteral("Indemnización Por Tiempo de Servicios")
                                     : QStringLiteral("Liquidación Parcial de Cesantías");
    } else {
        subtitle = QStringLiteral("Liquidación Consignada de Cesantías");
    }
    EdtSubtitulo->SetText(subtitle);
}

// Mail and PDF share one accept button, which replaces the plain one when either is ticked. With
// only PDF ticked, the shared button and the print button are available, the path can be edited,
// and the institutional mail box is unticked and disabled.
void TFrmNmFespo::chkEnvioCorreoClick()
{
    const bool mail = chkEnvioCorreo->Checked();
    const bool pdf = chkPDF->Checked();
    FAcceptButtons->setCurrentWidget(mail || pdf ? btnEnviaCorreo : BitBtnAcepta);
    BitBtnImprimir->setEnabled(mail || pdf);
    chkCorreoInstitucional->setEnabled(mail);
    chkCorreoInstitucional->SetChecked(mail);
    SetEnabled({lblRutaPDF, edtRutaPDF, btnPDF}, pdf);
}

// ChkBanco follows this box. It is shown before it is ticked and unticked before it is hidden, so
// it is never left ticked out of sight.
void TFrmNmFespo::ChkConsignacionClick()
{
    const bool on = ChkConsignacion->Checked();
    if (on)
        ChkBanco->setVisible(true);
    ChkBanco->SetChecked(on);
    if (!on)
        ChkBanco->setVisible(false);
}

// Employer substitution and assignment exclude each other: ticking one unticks the other. Here the
// user's text becomes the subtitle, with the usual final one offered as the starting value.
void TFrmNmFespo::ChkSustitucionClick()
{
    if (!ChkSustitucion->Checked()) {
        EdtSubtitulo->SetText(FinalSubtitle);
        return;
    }
    EdtSubtitulo->SetText(ui::Dialogs().InputBox(
        ReportTitle, QStringLiteral("Subtítulo del Reporte de Sustitución Patronal"), FinalSubtitle));
    chkCesion->SetChecked(false);
}

void TFrmNmFespo::chkCesionClick()
{
    // Unticking forgets the assignee, so the name typed earlier does not stay in the global.
    if (!chkCesion->Checked()) {
        gStTxtCesi.clear();
        return;
    }
    gStTxtCesi = ui::Dialogs().InputBox(ReportTitle, QStringLiteral("Cesionario : "), QString());
    ChkSustitucion->SetChecked(false);
    // Emptied last, so the subtitle ends blank even if unticking ChkSustitucion runs its handler,
    // which writes the final subtitle.
    EdtSubtitulo->SetText(QString());
}

void TFrmNmFespo::ChkUtCarRelClick()
{
    DtmNmFespo->gBoUtlCarRela = ChkUtCarRel->Checked();
}

void TFrmNmFespo::chkGenAnexosClick()
{
    ShowPage(TbsAnexos, false);
}

void TFrmNmFespo::cboNivelDependenciaKeyPress(QChar& Key)
{
    Key = QChar();
}

void TFrmNmFespo::ChkImprimirConceptoFijoClick()
{
    gBoImprimirConcep = ChkImprimirConceptoFijo->Checked();
}

void TFrmNmFespo::VSDBQbe1Click()
{
    TDtmGnLibre::ReConsultar(DtmNmFespo->QryNmPadef, {ui::TApplication::Instance().Tag()});
    gBoenProceso = false;
    ValdidaRevision();
    pgeProceso->setCurrentWidget(TbsRegistros);
}

// Rebuilds the employee selector for the company shown in the combo. The query is closed before
// its text changes, so no rows of the old one stay open, and the selector receives company and
// dataset before it is initialised.
void TFrmNmFespo::ValdidaRevision()
{
    ShowPage(TabRevison, false);
    pgeProceso->setCurrentWidget(TbsRegistros);
    VSDBQbe1->SetEmpresa(cmbEmpresa->currentText());
    SClientDataSet& employees = DtmNmFespo->QryEmpleado;
    employees.Close();
    employees.SetCommandText(gStSqlEmpleado);
    VSDBQbe1->SetDataset(&employees);
    VSDBQbe1->Inicializar(true);
}

void TFrmNmFespo::btnPDFClick()
{
    // The dialog starts in the root folder only if that exists; otherwise it gets no starting
    // folder. An empty answer leaves the path in the edit as it was.
    const QString root = rtl::VorlixRoot();
    const QString folder = ui::Dialogs().SelectDirectory(QStringLiteral("Seleccionar Ruta PDF VNmFespo"),
                                                         rtl::DirectoryExists(root) ? root : QString());
    if (!folder.isEmpty())
        edtRutaPDF->SetText(folder);
}

// The caller passes the edit to fill, so one handler can serve several annexes. An empty file name
// changes nothing.
void TFrmNmFespo::btnAnexo1Click(ui::TEdit* annex)
{
    const QString file = ui::Dialogs().OpenFileName(QStringLiteral("Vorlix - Archivos Words"),
                                                    QStringLiteral("Documento de Word (*.docx)"));
    if (!file.isEmpty())
        annex->SetText(file);
}

void TFrmNmFespo::pgeProcesoResize()
{
    // Centres the button across the page and keeps its height position: a page 800 wide and a
    // button 100 wide give x = 350.
    btnActualizar->move((TbsProgreso->width() - btnActualizar->width()) / 2, btnActualizar->y());
}

void TFrmNmFespo::Salir1Click()
{
    close();
}

// Switches between the run state and the editing state. The tab is shown or hidden first and the
// page chosen afterwards, because Qt picks a page by itself when the current tab is hidden.
void TFrmNmFespo::MostrarProgreso(bool on)
{
    ShowPage(TbsProgreso, on);
    pgeProceso->setCurrentWidget(on ? TbsProgreso : TbsParametros);
    btnErrores->setEnabled(on);
    // Selector, company and employee grid are locked while progress is shown, so the selection
    // cannot be changed from them under a running process.
    SetEnabled({VSDBQbe1, cmbEmpresa, DBGrdEmpleados}, !on);
}

void TFrmNmFespo::AntesDeProceso(TzrProceso&)
{
    MostrarProgreso(true);
}
