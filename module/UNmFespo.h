#pragma once

#include "platform/OVGnProceOP/TFrmFormaProcesos.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QAction;
class QComboBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QObject;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class TGauge;
class TVInfoAyuda;
class TVPField;
class TVSDBQbe;
class TVorlixDBgrid;
class TVsFecha;

namespace data {
class TDataSet;
} // namespace data
namespace ui {
class TCheckBox;
class TEdit;
class TRadioGroup;
} // namespace ui
class TzrProceso;
class TzrContextoSesion;
class TzrProcesoClient;
class TzrProcesoLocal;
class SClientDataSet;

// The module's parameter form: the one working window the host embeds. The user picks the company,
// selects employees and sets the report's options; the options enable, show, check and fill one
// another by the settlement type, the format, the company's country and the customer switches.
class TFrmNmFespo : public TFrmFormaProcesos {
public:
    TFrmNmFespo();
    ~TFrmNmFespo() override;

    void FormCreate() override;
    void cmbEmpresaChange() override;

    // ---- Option rules (option_rules.cpp) ----------------------------------------------------------------
    void RdGrpTipCesaClick();
    void RdGpReporteClick();
    void AjustarPorPais();
    void AsignarSubtitulo();
    void chkEnvioCorreoClick();
    void ChkConsignacionClick();
    void ChkSustitucionClick();
    void chkCesionClick();
    void ChkUtCarRelClick();
    void chkGenAnexosClick();
    // Drops every key: the level is chosen from the list only.
    void cboNivelDependenciaKeyPress(QChar& Key);
    // The fixed-concepts box (and the extinction and extra-data boxes) write the report engine's
    // fixed-concepts flag.
    void ChkImprimirConceptoFijoClick();
    void VSDBQbe1Click();
    void btnPDFClick();
    void btnAnexo1Click(ui::TEdit* annex);
    void pgeProcesoResize();
    void Salir1Click();
    void MostrarProgreso(bool on);
    void AntesDeProceso(TzrProceso& Sender);
    // Closes the reviews page and restores the employee selection: the query's text as loaded, the
    // selection button on it again.
    void ValdidaRevision();

    // ---- Run request (run_request.cpp) ---------------------------------------------------------------
    // The accept buttons and the menu's preview and print items: checks the request, prepares its values
    // and runs it; Sender tells a preview ("P") from a print or mailing ("R").
    void BitBtnProceso(QObject* Sender);
    // The payroll types of the settlement kind as a list of quoted letters: "'D'" for a definitive
    // settlement, "'C'" for a severance one.
    QString TiposNominaSelec() const;
    // Each comma-separated item of the list in single quotes.
    static QString AgregarComillas(const QString& pStLista);
    // The in-process run's work: one report engine, given the run's parameters and the catalogue's
    // datasets, asked for the documents and freed.
    void ProcesarLocal(TzrProceso& Sender);
    void TerminarProceso(TzrProceso& Sender, bool pBoError, bool pBoCancelado);
    void btnErroresClick();
    void btnActualizarClick();
    // The in-process runner; its parameter list holds the last request's values.
    TzrProcesoLocal& ProcesoLocal() const { return *gzrProcesoLocal; }
    // The remote runner, which has the server produce, mail and store the documents.
    TzrProcesoClient& ProcesoRemoto() const { return *gZrProceso; }

    // ---- Reviews (reviews.cpp) ----------------------------------------------------------------------------
    // The grid's ellipsis: the observation dialog for the current review, from the observation column.
    void DBGrid1EditButtonClick();
    // The observation dialog; an accepted, non-empty observation is stored in the current review.
    void btnRevisionClick();
    // "Gestionar": checks every review, then stores each decision on the server and notifies the
    // reviewers, row by row; the mail answers go to the reviewers' mail log, which is opened.
    void btn2Click();

    // ---- Server-kept settings (server_settings.cpp) -------------------------------------------------------
    // Mode 1 reads the section of "VNmFespo.ini" on the server into the form, mode 2 writes the form's
    // values into it; the keys depend on the form's state. Nothing happens for an empty section name,
    // and a write to which no key applies leaves the section as it was.
    void ConfigArchivoIni(int mode, const QString& section);
    void CargarConfigEncabezado();

    // ---- Date field (date_field.cpp) ---------------------------------------------------------------------
    // Sets Key to 0 for a key the date field does not take.
    void EdtFecCesanKeyPress(QChar& Key);
    void EdtFecExit();
    void EdtFecCesanChange();
    void VsFecCesanClick();
    void WMFechaInvalida(QWidget* edit);

    // ---- Prototypes (prototype_fields.cpp) ---------------------------------------------------------------
    void EdtProtIndemChange();
    void EdtProtIndemExit();
    // The indemnity prototype code; 0 when the edit is empty or not a number.
    std::int16_t ObtenerProtIndem() const;
    void VPFProtIndemClick();
    void VPFProCoClick();
    void VPFProHEClick();
    void VPFProBoClick();
    void Edit1Change();
    void Edit5Change();
    void Edit3Change();
    // Raises for the first of the three prototype edits that is empty.
    void ValidarFormatB() const;

    QString CodiUsua() const;
    QString NomrProg() const;
    QString TipoCesa() const;

    // The accept button in front: BitBtnAcepta ("Preliminar") or btnEnviaCorreo ("&Aceptar").
    QPushButton* BotonAlFrente() const;

    // ---- Public fields ----------------------------------------------------------------------------------
    QString gStTxtCesi;
    std::int16_t gSmCodPri1A = 0;
    std::int16_t gSmCodPri1D = 0;
    std::int16_t gSmCodPri2A = 0;
    std::int16_t gSmCodPri2D = 0;
    bool gBoRevision = false;
    bool gBoenProceso = false;

    // ---- Controls -------------------------------------------------------------------------------------
    QTabWidget* pgeProceso = nullptr;
    QWidget* TbsRegistros = nullptr;
    QWidget* TbsParametros = nullptr;
    QWidget* TbsProgreso = nullptr;
    QWidget* TabRevison = nullptr;
    QWidget* TbsAnexos = nullptr;
    TVorlixDBgrid* DBGrdEmpleados = nullptr;
    TVorlixDBgrid* DBGrid1 = nullptr;
    QPushButton* btnRevision = nullptr;
    QPushButton* btn2 = nullptr;
    TVSDBQbe* VSDBQbe1 = nullptr;
    QPushButton* btnEnviaCorreo = nullptr;
    QPushButton* btnErrores = nullptr;
    QMenu* Archivo1 = nullptr;
    QAction* PresentacionPreliminar1 = nullptr;
    QAction* PrepararPagina1 = nullptr;
    QAction* Imprimir1 = nullptr;
    QAction* Salir1 = nullptr;

    ui::TRadioGroup* RdGrpTipCesa = nullptr;
    ui::TEdit* EdtFecCesan = nullptr;
    TVsFecha* VsFecCesan = nullptr;
    ui::TRadioGroup* RdGpReporte = nullptr;
    ui::TRadioGroup* RdoGrpDiasT = nullptr;
    ui::TCheckBox* chkEnvioCorreo = nullptr;
    ui::TCheckBox* chkCorreoInstitucional = nullptr;
    ui::TCheckBox* chkPDF = nullptr;
    QLabel* lblRutaPDF = nullptr;
    ui::TEdit* edtRutaPDF = nullptr;
    QPushButton* btnPDF = nullptr;
    QLabel* lblRutFirma = nullptr;
    ui::TEdit* edtRutFirma = nullptr;
    QLabel* Label8 = nullptr;
    ui::TEdit* EdtSubtitulo = nullptr;
    ui::TEdit* EdtNroReli = nullptr;
    ui::TCheckBox* Chkbases = nullptr;
    ui::TCheckBox* ChkBvacD = nullptr;
    ui::TCheckBox* ChkConsignacion = nullptr;
    ui::TCheckBox* ChkBanco = nullptr;
    ui::TCheckBox* ChkUtCarRel = nullptr;
    ui::TCheckBox* ChkImprimirConceptoFijo = nullptr;
    ui::TCheckBox* chkAreaRiesgo = nullptr;
    ui::TCheckBox* chkCamNatu = nullptr;
    ui::TCheckBox* ChkExtCont = nullptr;
    ui::TCheckBox* ChkDatAdic = nullptr;
    ui::TCheckBox* chkBaseSeguridad = nullptr;
    ui::TCheckBox* chkFonCesan = nullptr;
    ui::TCheckBox* chkMotivoRetiro = nullptr;
    ui::TCheckBox* chkAgrpConce = nullptr;
    ui::TCheckBox* chkGenAnexos = nullptr;
    QComboBox* cboNivelDependencia = nullptr;
    ui::TEdit* EdtSalxDia = nullptr;
    ui::TCheckBox* ChkResumen = nullptr;
    ui::TRadioGroup* RdgVisualizar2 = nullptr;
    ui::TRadioGroup* RdgMuestraPerfilLiquidacion = nullptr;
    ui::TRadioGroup* RdgVisualizar = nullptr;
    ui::TCheckBox* chkTomDesc = nullptr;
    ui::TCheckBox* chkRenta = nullptr;
    ui::TCheckBox* ChkSustitucion = nullptr;
    ui::TCheckBox* chkCesion = nullptr;
    ui::TCheckBox* chkMostrarDecBase = nullptr;
    ui::TCheckBox* chkVizFirm = nullptr;
    QLabel* Label10 = nullptr;
    ui::TEdit* edtRutEncabezado = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* lblProtIndem = nullptr;
    ui::TEdit* EdtProtIndem = nullptr;
    QLineEdit* EdtNomIndem = nullptr;
    TVPField* VPFProtIndem = nullptr;
    ui::TCheckBox* chkExcProt = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    ui::TEdit* Edit1 = nullptr;
    ui::TEdit* Edit5 = nullptr;
    ui::TEdit* Edit3 = nullptr;
    QLineEdit* DBEdtProCo = nullptr;
    QLineEdit* DBEdtProHE = nullptr;
    QLineEdit* DBEdtProBo = nullptr;
    TVPField* VPFProCo = nullptr;
    TVPField* VPFProHE = nullptr;
    TVPField* VPFProBo = nullptr;
    ui::TEdit* edtAnexo1 = nullptr;
    ui::TEdit* edtAnexo2 = nullptr;
    ui::TEdit* edtAnexo3 = nullptr;
    QLabel* LblProceso = nullptr;
    QLabel* LblTiempo = nullptr;
    QLabel* LblItemActual = nullptr;
    QLabel* LblSubProceso = nullptr;
    TGauge* GauProgreso = nullptr;
    QPushButton* btnActualizar = nullptr;
    TVInfoAyuda* VInfoAyuda1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    // Controls and their handlers (form_controls.cpp).
    void CreatePages();
    QWidget* CreateReviewsPage();
    QWidget* CreateOptionsPage();
    QWidget* CreateGeneralOptions();
    QWidget* CreateReportOptions();
    QWidget* CreateCustomerOptions();
    QWidget* CreateProgressPage();
    QWidget* CreateAnnexesPage();
    void CreateButtonsAndMenu();
    void BindHandlers();

    // Company change steps (UNmFespo.cpp).
    void RegistrarAyudaPrototipos();
    void ReiniciarOpciones();

    // Rule terms (option_rules.cpp).
    bool Tarvo() const;
    bool Brelda() const;
    bool Quelvar() const;
    bool Peru() const;
    bool FormatoTarvo() const;
    bool FirmaQuelvar() const;
    QStringList FormatList() const;
    void ShowPage(QWidget* page, bool visible);

    // Asks the server whether the picture may be printed; raises its error text when not.
    void ValidarImagen(const QString& pStRuta);

    // One review row: its decision stored on the server, then the reviewers notified and the server's
    // answer added to the mail log.
    void GuardarDecision(const data::TDataSet& revisiones);
    void NotificarRevisores(const data::TDataSet& revisiones, QStringList& log);

    void RequeryPrototype(SClientDataSet& names, ui::TEdit* code, QLineEdit* display);
    void PickPrototype(TVPField* picker, ui::TEdit* code);

    // ---- The remote run's end (remote_run.cpp) -------------------------------------------------------
    // The server's PDF files of the run fetched into the PDF folder, each deleted on the server once here.
    void TraerPDFsDelServidor();
    // The run's mail log written to MailLog.txt under the product's local data folder and opened.
    void MostrarMailLog();

    QStackedWidget* FAcceptButtons = nullptr;
    std::unique_ptr<TzrProcesoClient> gZrProceso;
    std::unique_ptr<TzrProcesoLocal> gzrProcesoLocal;
    // The session's company and user, as the catalogue reads them.
    std::unique_ptr<TzrContextoSesion> FContexto;
    QString gStTituloTarvo;
    std::int16_t gSmProtIndem = 0;
};

// The parameter form of the loaded module; null outside a load.
extern TFrmNmFespo* FrmNmFespo;

// Settlement type letter: "D", "P" or "C".
extern QChar gChTipCesa;
// The company's country (PAI_EMPR of GN_EMPRE), read at each company change.
extern std::int16_t gSmPaisEmpr;
// The company's tax identifier is the configured customer's.
extern bool gBoValidaEmpre;
// Quoted payroll-type list of the run request.
extern QString gStTiposNominaSelec;
// The employee query's command text as loaded.
extern QString gStSqlEmpleado;
