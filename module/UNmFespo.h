#pragma once

#include "platform/OVGnProceOP/TFrmFormaProcesos.h"

#include <QChar>
#include <QString>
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
class TCheckBox;
class TEdit;
class TGauge;
class TRadioGroup;
class TVInfoAyuda;
class TVPField;
class TVSDBQbe;
class TVorlixDBgrid;
class TVsFecha;
class TzrProceso;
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
    void VSDBQbe1Click();
    void btnPDFClick();
    void btnAnexo1Click(TEdit* annex);
    void pgeProcesoResize();
    void Salir1Click();
    void MostrarProgreso(bool on);
    void AntesDeProceso(TzrProceso& Sender);
    // Closes the reviews page and restores the employee selection: the query's text as loaded, the
    // selection button on it again.
    void ValdidaRevision();

    // ---- Server-kept settings (server_settings.cpp) -------------------------------------------------------
    // Mode 1 reads the section of "VNmFespo.ini" on the server into the form, mode 2 writes the form's
    // values into it; the keys depend on the form's state. Nothing happens for an empty section name,
    // and a write to which no key applies leaves the section as it was.
    void ConfigArchivoIni(int mode, const QString& section);
    void CargarConfigEncabezado();

    // ---- Date field (date_field.cpp)
    // ------------------------------------------------------------------------ Sets Key to 0 for a key the
    // date field does not take.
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

    // The company's country, from its GN_EMPRE row.
    std::int16_t ObtenerPaisEmpresa();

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
    TVSDBQbe* VSDBQbe1 = nullptr;
    QPushButton* btnEnviaCorreo = nullptr;
    QPushButton* btnErrores = nullptr;
    QMenu* Archivo1 = nullptr;
    QAction* PresentacionPreliminar1 = nullptr;
    QAction* PrepararPagina1 = nullptr;
    QAction* Imprimir1 = nullptr;
    QAction* Salir1 = nullptr;

    TRadioGroup* RdGrpTipCesa = nullptr;
    TEdit* EdtFecCesan = nullptr;
    TVsFecha* VsFecCesan = nullptr;
    TRadioGroup* RdGpReporte = nullptr;
    TRadioGroup* RdoGrpDiasT = nullptr;
    TCheckBox* chkEnvioCorreo = nullptr;
    TCheckBox* chkCorreoInstitucional = nullptr;
    TCheckBox* chkPDF = nullptr;
    QLabel* lblRutaPDF = nullptr;
    TEdit* edtRutaPDF = nullptr;
    QPushButton* btnPDF = nullptr;
    QLabel* lblRutFirma = nullptr;
    TEdit* edtRutFirma = nullptr;
    QLabel* Label8 = nullptr;
    TEdit* EdtSubtitulo = nullptr;
    TEdit* EdtNroReli = nullptr;
    TCheckBox* Chkbases = nullptr;
    TCheckBox* ChkBvacD = nullptr;
    TCheckBox* ChkConsignacion = nullptr;
    TCheckBox* ChkBanco = nullptr;
    TCheckBox* ChkUtCarRel = nullptr;
    TCheckBox* ChkImprimirConceptoFijo = nullptr;
    TCheckBox* chkAreaRiesgo = nullptr;
    TCheckBox* chkCamNatu = nullptr;
    TCheckBox* ChkExtCont = nullptr;
    TCheckBox* ChkDatAdic = nullptr;
    TCheckBox* chkBaseSeguridad = nullptr;
    TCheckBox* chkFonCesan = nullptr;
    TCheckBox* chkMotivoRetiro = nullptr;
    TCheckBox* chkAgrpConce = nullptr;
    TCheckBox* chkGenAnexos = nullptr;
    QComboBox* cboNivelDependencia = nullptr;
    TEdit* EdtSalxDia = nullptr;
    TCheckBox* ChkResumen = nullptr;
    TRadioGroup* RdgVisualizar2 = nullptr;
    TRadioGroup* RdgMuestraPerfilLiquidacion = nullptr;
    TRadioGroup* RdgVisualizar = nullptr;
    TCheckBox* chkTomDesc = nullptr;
    TCheckBox* chkRenta = nullptr;
    TCheckBox* ChkSustitucion = nullptr;
    TCheckBox* chkCesion = nullptr;
    TCheckBox* chkMostrarDecBase = nullptr;
    TCheckBox* chkVizFirm = nullptr;
    QLabel* Label10 = nullptr;
    TEdit* edtRutEncabezado = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* lblProtIndem = nullptr;
    TEdit* EdtProtIndem = nullptr;
    QLineEdit* EdtNomIndem = nullptr;
    TVPField* VPFProtIndem = nullptr;
    TCheckBox* chkExcProt = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    TEdit* Edit1 = nullptr;
    TEdit* Edit5 = nullptr;
    TEdit* Edit3 = nullptr;
    QLineEdit* DBEdtProCo = nullptr;
    QLineEdit* DBEdtProHE = nullptr;
    QLineEdit* DBEdtProBo = nullptr;
    TVPField* VPFProCo = nullptr;
    TVPField* VPFProHE = nullptr;
    TVPField* VPFProBo = nullptr;
    TEdit* edtAnexo1 = nullptr;
    TEdit* edtAnexo2 = nullptr;
    TEdit* edtAnexo3 = nullptr;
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
    void ConsultarEmpresa();
    void ReiniciarOpciones();

    // Rule terms (option_rules.cpp).
    bool Tarvo() const;
    bool Brelda() const;
    bool Quelvar() const;
    bool FormatoTarvo() const;
    bool FirmaQuelvar() const;
    QStringList FormatList() const;
    void ShowPage(QWidget* page, bool visible);

    void RequeryPrototype(SClientDataSet& names, TEdit* code, QLineEdit* display);
    void PickPrototype(TVPField* picker, TEdit* code);

    QStackedWidget* FAcceptButtons = nullptr;
    std::unique_ptr<TzrProcesoLocal> gzrProcesoLocal;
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
