#pragma once

#include "platform/data/ClientDataSet.h"
#include "platform/reporting/Report.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DataModule.h"
#include "report/prose_record.h"
#include "report/settlement_record.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct TDocumentoCorrida;
class SClientDataSet;
class SDCOMConnection;
class TDtmGnLibre;
class TDtmNmFespo;
class TSalidaDocumentos;
class TzrProgreso;

namespace data {
class TDataSet;
}

// The parameter form's fixed-concepts box, cleared by every engine's creation. The Peru layout reads the
// run's own copy of the box, gBoImprimirConceptoFijo, which a run's creation does not clear.
extern bool gBoImprimirConcep;

// The end of a run that finds nothing to settle for the selected employees.
inline QString MensajeSinRegistros()
{
    return QStringLiteral("No se hallaron registros para reportar en este periodo.");
}

// The end of a run whose employees have nothing to settle on the date. A run split over several workers
// has nothing to settle only when none of them finds anything.
class ESinDatosLiquidacion final : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// The text of a severance withdrawal reason code; empty for an unknown code.
QString NombreMotivoCesantias(const QString& pStCodigo);

// The settlement report engine: created for one in-process run, given the run's parameters and the
// catalogue's datasets, asked for the documents, and freed. It borrows every dataset it is lent and frees
// none of them.
class TDtmNmReporte : public ui::TDataModule {
public:
    // A layout's value event and its script functions, as the engine answers them.
    using TValorLayout = bool (TDtmNmReporte::*)(const QString& VarName, rtl::Variant& Value);
    using TFuncionLayout = bool (TDtmNmReporte::*)(const QString& MethodName,
                                                   const std::vector<rtl::Variant>& Params,
                                                   rtl::Variant& Result);

    TDtmNmReporte();
    TDtmNmReporte(const TDtmNmReporte&) = delete;
    TDtmNmReporte& operator=(const TDtmNmReporte&) = delete;

    void AfterConstruction() override { DataModuleCreate(); }
    // Clears the fixed-concepts flag and declares the layouts' script functions.
    void DataModuleCreate();

    // Puts QryEmpleado on the employee contract of the current QryLocal row, so that the employee query
    // follows the list of the run's employees.
    void QryLocalAfterScroll(data::TDataSet& DataSet);
    // Re-reads the program text row of the run and the employee's signature picture into gStFirma.
    void CargarTextoFirma();

    // Wires the lent datasets for the run: private references, SQL rewrites by re-settlement number and
    // country, scroll handlers and report dataset bindings. The run's first step.
    void PrepararQuerys();

    // ---- The run (report_driver.cpp) ----------------------------------------------------------------
    // Prepares the company's data, builds the per-employee records and sends the layout of the run's
    // kind, format and country to the printer, the preview or one PDF file per employee contract. Called
    // once per engine.
    void GeneraReporte();
    // The steps of a definitive run before its document, in their order after PrepararQuerys: the
    // company-level datasets, the two configuration variables, the earned and deduction texts and the
    // Sunday-pay concepts; then the settlement lines, the employee filter and the per-employee records.
    void PrepararEmpresa();
    void PrepararDefinitiva();

    // ---- Settlement queries (settlement_queries.cpp, employee_filter.cpp) ---------------------------
    // Builds and opens the settlement lines of the run; rebuilds the severance register's text.
    void ArmarConsultaPrenoIngYEgr();
    // Builds the earned and deduction lines' texts for the current employee; opens neither.
    void ArmarConsultaDevenDeduc();
    // Open the earned or deduction lines of the current employee and period, reopening only when a value
    // changed; true when there are lines to show.
    bool AbrirDevengos();
    bool AbrirDeducciones();
    // The text of the severance bases of a partial or consigned run.
    void ArmarQryBasesCes();
    // Opens the bonus bases of the current employee.
    void AbrirBasesPrima();
    // One value of a table by key names and values; Null when there is no row or a key value is blank.
    void ObtenerValorCampo(const QString& pStCampo, const QString& pStTabla, const QStringList& pSlNombres,
                           const std::vector<rtl::Variant>& pVrValores, rtl::Variant& pVrResultado);
    // Cuts from S the text between two markers ("[BOF]" and "[EOF]" stand for the ends).
    static void ExtraerTexto(QString& S, const QString& pStInicio, QString& pStResultado, bool pBoBorrar,
                             bool pBoIncluir, const QString& pStFin);
    // Narrows QryEmpleado to the employee contracts with settlement lines on the process date; false when
    // the run has no settlement lines.
    bool FiltrarEmpleados();

    // ---- Employee loop and record (employee_loop.cpp, record_parts.cpp) -----------------------------
    // Copies the employee contracts with something to settle into QryLocal and CdsEmpleados and builds
    // their records.
    void InicializarDatos();
    TVDiasTRab ObtenerDiasTRab();
    TVFinallide ObtenerFinalLide();
    TLiqDefinitiva ObtenerLiqDefinitiva();
    bool BuscarCuentaEmpleado();
    bool BuscarCuentaSucursal();
    // The highest severance register sequence of the contract; 0 without rows.
    std::int32_t ObtenerMaxRmtCesa(const QString& pStContrato, double pExCodEmpl);

    // ---- Worked-days calculators (worked_days.cpp) ---------------------------------------------------
    // The time the current employee contract served in the run's calendar mode, less the days the server
    // counts as not worked, as "y Años m Meses d Días "; the employee's own calendar counts to the leaving
    // date, the other modes to the process date.
    QString DiasTrabPeru();
    // The days in the company, not worked and worked up to the process date into gStDiasEmpr,
    // gStDiasNoTrab and gStDiasTrab; QryFondos follows the employee. The answer means nothing.
    bool DiasTrabRptCesantias();
    struct TDiasServidor {
        double Trabajados = 0;
        double NoTrabajados = 0;
    };
    // The one call of the server's DiasTrabajados: the days worked and not worked of the current employee
    // contract from the start to the end in the calendar letter. A count the server refuses is recorded as
    // the employee's error with the server's text and answers nothing; it is never a count of 0 days.
    std::optional<TDiasServidor> DiasTrabajadosServidor(rtl::TDateTime pDtInicio, rtl::TDateTime pDtFin,
                                                        const QString& pStCalendario);
    // The server's days not worked from the start to the process date; without a count the document goes
    // on without days not worked.
    double DiasNoTrabajados(rtl::TDateTime pDtInicio, const QString& pStCalendario);
    QString gStDiasEmpr, gStDiasNoTrab, gStDiasTrab;

    // ---- Country-12 accumulations (accumulations.cpp) -----------------------------------------------
    // Signed sums of the current contract's bases register (a concept of kind "E" subtracts) for the run's
    // re-settlement: the year-end bonus base on the process date, the vacation base of the six months up
    // to it, and that sum over the number of those months that have bases.
    double Calcula_AcumAgui();
    double Calcula_Acumu6();
    double Calcula_Salaprom();
    // Appends the contract's twelve months up to the process date to CdsResumen, oldest first: each
    // month's upper-case name and its sum of the average-remuneration base.
    void Calcula_Resumen();

    // ---- Settlement bases and severance blocks (settlement_bases.cpp, severance_block.cpp) ----------
    void ObtenerBaseLide(TVBaseLide& pBaseLide);
    void LlenarCdsBases(TRepLiqDefinitiva& pRegistro);
    void ObtenerCesanLide(TVCesanLide& pCesanLide);
    void ObtenerBasesFormatoB(TBasesLiqDefFomratoB& pBases);
    double ObtenerValorBase(const QString& pStContrato, const QString& pStProceso, double pExCodEmpl,
                            rtl::TDateTime pDtFecha, std::int32_t pInConcepto);
    double ObtenerValorBaseInde(const QString& pStContrato, const QString& pStProceso, double pExCodEmpl,
                                rtl::TDateTime pDtFecha, std::int32_t pInConcepto);
    double ObtenerBaseDevengado();

    // ---- Layout lookups and script functions (layout_lookups.cpp) -----------------------------------
    // All of them read the current QryEmpleado row. The script functions below are called by the layouts
    // as statements; their answer means nothing.
    // cDsBases or CdsResumen filtered to the current employee contract, on its first row.
    bool AbiriBasesLiqDefinitiva();
    bool AbrirCdsResumen();
    // The settlement sequences of the contract, reopened only when the company shows them.
    bool AbrirNmClide();
    // The bonus and the vacation rows of the contract on the process date, reopened only when the
    // employee contract or the date changed, on their first row.
    bool AbrirNmPrima();
    bool AbrirVacaciones();
    // The fixed salary concepts of the contract's last salary record on or before its leaving date.
    bool AbrirOtros();
    // Cost centre, business unit, position, retirement reason, organisation level and document names;
    // an empty text when nothing is found.
    QString NombreCcost(std::int16_t pSmCodCcos);
    QString ObtenerNombreCCosto();
    QString ObtenerCcostoEmpleado();
    QString ObtenerUnidadNegocio();
    QString CargoRelacionado(const QString& pStCodCare);
    QString ObtenerNombreCargo();
    QString ObtenerMotivoRetiro();
    QString ObtenerNombreNivel(std::int32_t pInNivel);
    // The name of the unit at level NivelBuscado on the way up from the node (-1: the node itself); the
    // node's own name when no unit on the way has that level.
    QString getNombreDependencia(std::int16_t pCod_Empr, std::int32_t pCod_arbo, const QString& pIde_arbo,
                                 std::int32_t pRmt_aniv);
    QString ObtenerTipoContrato();
    QString ObtenerNombreTipoDocumento();
    // Whether the reviewers hold a review of the current employee contract.
    bool TieneRevision();
    // The review date for the company of review dates when the contract has one, else the seniority date
    // under employer substitution, else the hiring date.
    rtl::TDateTime ObtenerFechaInicial();
    // The company whose documents date a contract from its review date; a contract of it without one is
    // dated as any other company's.
    static constexpr std::int16_t cSmEmpresaFechaRevision = 332;
    void ObtenerEtiquetaSueldo(QString& pStEtiqueta, double& pDoValor);
    // The amount text without its currency signs.
    static QString LimpiarValorMoneda(const QString& pStValor);
    // ---- end of layout lookups ----------------------------------------------------------------------

    // ---- Layout-side calculators (layout_calculators.cpp) -------------------------------------------
    // The period and base value of the earned concept being printed.
    struct TVDeven {
        rtl::TDateTime Fec_Inic = 0;
        rtl::TDateTime Fec_Fina = 0;
        double Val_Tota = 0;
    };
    // What format B reads as DevenFecInic and DevenFecFina; kept until the next computation.
    TVDeven gDeven;
    // The period and value of the current QryDeven line; without lines the record is left as it was.
    void CalculateDeven(TVDeven& pDeven);
    // Computes gDeven in a definitive format-B run only; the answer means nothing.
    bool CalculateDeven2();
    // Reopen the earned or deduction lines and store their signed total ("I" adds, the rest subtracts)
    // in gDoTtalDeve or gDoTtalDesc.
    void TotalizarDevengados();
    void TotalizarDeducidos();
    // Opens QryNmBasesFB on the sum of the employee's bases of the concepts (codes separated by ",") on
    // the process date; a code that is not an integer raises rtl::EConvertError before anything changes.
    void AbrirBasesFB(const QString& pStConceptos);
    // The severance bases of QryBasesCes, "I" added and the rest subtracted.
    double SumarBasesCesantias();
    // What the severance payroll charges the contract on the process date, except the severance,
    // severance-interest and indemnity concepts themselves.
    double Calcula_DescCesantias();
    // ---- end of layout calculators ------------------------------------------------------------------

    // ---- Format A layout: value and function handlers, employee dataset events (format_a.cpp) -------
    // The layout's value event: answers the names the engine knows (compared exactly) and leaves the rest
    // to the layout's defaults; false when unanswered.
    bool frxReportGetValue(const QString& VarName, rtl::Variant& Value);
    // The layout's script functions, compared without regard to case; false when the name is none of them.
    bool frxReportUserFunction(const QString& MethodName, const std::vector<rtl::Variant>& Params,
                               rtl::Variant& Result);
    // The events of the employee report dataset, which every layout that reads EMPLE shares.
    void fDtsEmpleadoOpen(reporting::TReportDataSet& Sender);
    void fDtsEmpleadoFirst(reporting::TReportDataSet& Sender);
    void fDtsEmpleadoNext(reporting::TReportDataSet& Sender);
    // Format A's report datasets over the engine's own rows.
    reporting::TReportDataSet frxDBBases{QStringLiteral("BASES")};
    reporting::TReportDataSet frxDBTotCesan{QStringLiteral("TOTCESAN")};
    reporting::TReportDataSet frxDBVacacEcu{QStringLiteral("VacacEcu")};
    reporting::TReportDataSet frxDBBasesEcua{QStringLiteral("BASESECUA")};
    // What the layout reads as VAL_BASE; nothing sets it.
    double gDoBase = 0;

    // ---- Format B layout: value and function handlers (format_b.cpp) -------------------------------
    // The layout's value event, names compared exactly; false when unanswered.
    bool frxReport2GetValue(const QString& VarName, rtl::Variant& Value);
    // The layout's script functions, compared without regard to case; false for any other name.
    bool frxReport2UserFunction(const QString& MethodName, const std::vector<rtl::Variant>& Params,
                                rtl::Variant& Result);
    // The current employee contract's earned and deduction totals, its net in words and its bonus bases,
    // computed when the employee rows move to it, before any band prints them: the bands read them
    // without walking or reopening the datasets that other bands print. A definitive format-B run only.
    void PrepararEmpleadoFormatoB();
    // ---- end of format B ----------------------------------------------------------------------------

private:
    // The net of the current format-B document in words.
    QString gStMontoFormatoB;
    // The answers the definitive settlement layouts give alike (layout_answers.cpp); false for any other
    // name.
    bool ValorComunDefinitiva(const QString& VarName, rtl::Variant& Value);
    // The record of the current QryEmpleado row; null without one.
    const TRepLiqDefinitiva* RegistroEmpleadoActual() const;
    // The script functions of the definitive layouts by name, compared without regard to case; false for
    // any other name. Each layout's handler passes on the names its layout declares.
    bool FuncionDeLayout(const QString& MethodName, const std::vector<rtl::Variant>& Params,
                         rtl::Variant& Result);
    // FloatToStrF(Value, Precision, Digits) of the layouts: currency text, blank for a null value.
    static rtl::Variant FloatToStrFDeLayout(const std::vector<rtl::Variant>& Params);
    // A base of the current QryNmBaseSik concept for the process ("C", "V", "I"): on the process date,
    // else on the leaving date.
    double ValorBaseFormatoB(const QString& pStProceso);
    // gDtFecDeja: the leaving date, a Friday or Saturday carried to the Sunday when Sundays are paid.
    rtl::TDateTime FechaRetiroFormatoB() const;

    // The current employee's record parts, copied from gDcRegLiqDefinitiva at each per-employee request.
    TVDiasTRab gVDiasTRab;
    TVCesanLide gVCesanLide;
    TVFinallide gVFinallide;
    TLiqDefinitiva gVLiqDefinitiva;
    // A per-employee name of the current EMPLE row's record; false without a record or for another name.
    bool ValorRegistroEmpleado(const QString& VarName, rtl::Variant& Value);
    // gDoValTota: the base of the current earned concept.
    double BaseDevengadoFormatoA();
    // NOM_ENTI: the current deduction's concept name, with the employee's health or pension entity.
    QString NombreEntidadDeduccion();
    // The Ecuador vacation and bonus rows of the current employee contract, and the annex's severance
    // payments filtered to the employee.
    void LlenarFilasEcuador();
    void FiltrarTotalCesantias();

public:
    // ---- end of format A ----------------------------------------------------------------------------

    // ---- Format C of country 12: value and function handlers (format_c.cpp) ------------------------
    // The layout's value event: the names the engine knows, compared exactly; false when unanswered.
    bool frxReport1GetValue(const QString& VarName, rtl::Variant& Value);
    // The layout's script functions, compared without regard to case; false for any other name.
    bool frxReport1UserFunction(const QString& MethodName, const std::vector<rtl::Variant>& Params,
                                rtl::Variant& Result);

    // ---- Prose report record and sentences (prose_record.cpp, prose_sentences.cpp, prose_text.cpp) --
    // Fills the record of the employee contract on which QryEmpleado stands, appends its cdsReporteTarvo
    // row and its garnishment and extra-legal bonus rows. The settlement lines come filtered to the
    // contract and are given back that filter.
    void LlenarRegistroTarvo(TRegistrosTarvo& pRegistro);
    // One garnishment row of the current employee contract.
    void AgregarEmbargo(std::int32_t pInRmtEmba, const QString& pStNomEmba, std::int16_t pSmCodConc,
                        const QString& pStNomConc, double pDoPorDesc, double pDoValor);
    // One extra-legal bonus row of the current employee contract; the class only for an adjustment ("N").
    void AgregarPrimaExtraLegal(std::int16_t pSmCodConc, std::int16_t pSmCodCono, const QString& pStNombre,
                                const QString& pStOrigen, const QString& pStClase);
    // The settlement lines filtered anew to the text.
    void FiltrarPrenoIngYEgr(const QString& pStFiltro);
    // Proper-name capitalisation, prepositions and connectors in lower case.
    static QString NombrePropio(const QString& pStTexto);
    // "5 de Septiembre de 2024".
    static QString FechaEnLetras(rtl::TDateTime pDtFecha);
    // The sentence of one item (TTipoProsa) of the current employee contract into pStTexto; the base
    // filter selects the contract's lines and ends in " AND ".
    void ObtenerProsa(int pInTipoProsa, const QString& pStFiltroPreno, TEmpleadoTarvo& pEmpleadoTarvo,
                      QString& pStTexto);
    // The prose records of the run's employee contracts, from the employee loop to the end of the run.
    std::unique_ptr<TRegistrosDeTarvo> gDcRegistrosTarvo;

    // ---- Prose report layout (prose_layout.cpp) -----------------------------------------------------
    // First-row and next-row event of the layout's cdsReporte: the lines, bases, bonuses, garnishments
    // and annexes of the document row's contract.
    void fDtsReporteTarvoFirst(reporting::TReportDataSet& Sender);
    // The layout's value event; false when the name is not one the engine answers.
    bool frxRptTarvoGetValue(const QString& VarName, rtl::Variant& Value);
    reporting::TReportDataSet frxDBEmbargos{QStringLiteral("cdsEmbargos")};
    reporting::TReportDataSet frxDBLogoTarvo{QStringLiteral("cdsLogoTarvo")};
    reporting::TReportDataSet frxDtsPrimaExtraLegal{QStringLiteral("cdsPrimaExtraLegal")};
    reporting::TReportDataSet fDtsReporteTarvo{QStringLiteral("cdsReporte")};

private:
    // The record of the current cdsReporteTarvo row; null without one.
    const TEmpleadoTarvo* RegistroTarvoActual() const;
    // Whether the reviewers hold a review of the current cdsReporteTarvo row's contract.
    bool RevisionTarvo() const;
    // 8 hours a day for full time ("C"), 4 for half time ("M"); none for any other kind.
    std::optional<double> FactorRemuneracion() const;
    // The company's hours per month (payroll variable HOR_MESS); 0 without one.
    double HorasPorMes();
    void LlenarEmbargosTarvo(const QString& pStBase);
    QString EncargoTarvo();
    void AgregarFilaReporteTarvo(rtl::TDateTime pDtCorte);
    void AbrirIndemnizacionTarvo();
    void AgregarPrimasExtraLegales(const QString& pStBase);
    void DecidirItemsTarvo(const QString& pStBase, TEmpleadoTarvo& pEmpleado);
    // The filter of the adjustment concepts of the bonus QryNmConce stands on; empty without any.
    QString CondicionAjustesPrima() const;

public:
    // ---- The Peru settlement: value and function handlers (format_peru.cpp), the routines behind them
    // (peru_settlement.cpp) ---------------------------------------------------------------------------
    // The layout's value event: the names the engine knows, compared exactly; false when unanswered.
    bool frxRptDefinitivaPeGetValue(const QString& VarName, rtl::Variant& Value);
    // The layout's script functions, compared without regard to case; false for any other name.
    bool frxRptDefinitivaPeUserFunction(const QString& MethodName, const std::vector<rtl::Variant>& Params,
                                        rtl::Variant& Result);
    // The value of one concept in the contract's settlement payroll of the run's re-settlement: its pending
    // line plus its accumulated line. gStNomConc, gDtFecAcum and gExCanAcum describe the line read (a
    // positive gDtFecAcum: the concept was paid).
    double ObtenerValorConcepto(const QString& pStContrato, std::int32_t pInConcepto, double pExCodEmpl);
    // The current employee contract's incomes and deductions: the non-affected incomes (CTS, the protocol's
    // gratification and bonus, the income-tax refund), the vacation rows, the pension deductions in
    // cDsAfpPeru, the other incomes and deductions without the concepts shown elsewhere, and the totals.
    void IngresosNoAfectos();
    // The bases section's rows into cDsBasesPeru; false, with cDsBasesPeru as it was, when the run shows
    // no bases.
    bool CalcularBasesPeru();
    // The two contribution texts, computed on the affected-income total of the document.
    void AportesContribuciones();
    // "Período yyyy - yyyy" of the current vacation row, with its twelfths for the truncated period and its
    // days for a pending one.
    QString TextoPeriodoVacaciones();
    // Whether the fixed-concept dataset n (1 to 3) has no row; true for any other n.
    bool ConcParcoVacio(int pInDataSet);
    // The amount in the company's words without the closing word "MCTE".
    QString MontoEnLetras(double pExMonto);

    // The Peru fields, rewritten for each employee contract.
    QString gStComTiemServ, gStTrunca, gStAbonoLabel, gStAbono, gStAfp, gStValTrun, gStGraTrun, gStNomConc,
        gStApoCon1, gStValApoCon1, gStApoCon2, gStValApoCon2, gStFondo, gStFondo2, gStComVariable,
        gStComVariable2, gStSeguro, gStSeguro2;
    double gExValComTiemServ = 0, gExTrunca = 0, gExAbono = 0, gExDevImpRen = 0, gExValGraTrun = 0,
           gExTotIngNoAfec = 0, gExIngNoAfec = 0, gExTotIngAfec = 0, gExIngAfectos = 0, gExTotIngr = 0,
           gExTotDeduc = 0, ValCodVacr = 0, ValOtrosAfectos = 0, gExVaca = 0, gExPrima = 0, gExValSueBasi = 0,
           gExFondo = 0, gExComVariable = 0, gExSeguro = 0;
    rtl::TDateTime gDtFecAcum = 0;
    double gExCanAcum = 0;
    // The accrual start of the truncated vacation period among the contract's vacation rows: the latest
    // one; 0 without rows.
    rtl::TDateTime gDtCausaTrunca = 0;
    // The Peru layout's signature picture row.
    reporting::TReportDataSet frxDBFirma{QStringLiteral("CdsFirma")};
    // ---- Severance layouts (severance_routines.cpp, severance_statement.cpp, severance_sheet.cpp) ----
    // The severance statement's values and functions (format A of a partial or consigned run) and the
    // withdrawal sheet's (format B); names as for the other layouts.
    bool frxRptCesantiasGetValue(const QString& VarName, rtl::Variant& Value);
    bool frxRptCesantiasUserFunction(const QString& MethodName, const std::vector<rtl::Variant>& Params,
                                     rtl::Variant& Result);
    bool frxCesanParGetValue(const QString& VarName, rtl::Variant& Value);
    bool frxCesanParUserFunction(const QString& MethodName, const std::vector<rtl::Variant>& Params,
                                 rtl::Variant& Result);
    // The sum of the contract's bases on the process date of the concepts of a salary protocol; 0
    // without concepts or bases.
    double BasesDelProtocolo(const QString& pStProtocolo);
    // Puts QryEmpleado on the current QryLocal contract and opens its severance register rows (on the
    // last one of a partial severance) and the partial-payment sums of its period. The answer means
    // nothing.
    bool AbrirQuerys();
    // pBoFiltra: narrows the settlement lines to the contract's frozen-severance concept and answers
    // whether it has such a line; otherwise gives the lines back their whole filter and answers true.
    bool ManejaCesanCongeladas(bool pBoFiltra);
    // The reason and value of the contract's withdrawal request on the process date; empty and 0 without
    // one.
    void ObtenerSolicitudCesantias(QString& pStMotivo, double& pDoValor);
    // The name of the company's position state; empty when there is none.
    QString NombreEstadoCargo(const QString& pStCodigo);
    // The third party's name and surname; empty when there is none.
    QString NombreTercero(double pExCodTerc);

    // ---- Document output (document_output.cpp) ------------------------------------------------------
    // Sets the format A titles and sends frxReport to the output of the mode; always true.
    bool ImprimirFormatoA(std::uint8_t pByModo, const QString& pStPrefijo);
    bool EjecutarReporte(std::uint8_t pByModo, const QString& pStPrefijo, bool pBoLimpiar);
    // The layout to the printer (mode 0; a printing failure raises), the preview (1; a failure is only
    // recorded in the run error list) or one PDF file per employee contract (2, only with a PDF output
    // switch on); any other mode does nothing and answers false. In design mode it only loads the layout
    // file.
    bool EmitirReporte(reporting::TReport& pReporte, std::uint8_t pByModo, const QString& pStPrefijo,
                       bool pBoLimpiar);
    // One PDF file per row of CdsEmpleados in gStRutaPDF, the driving dataset filtered to that employee
    // contract, the identification as the password to open it. A failed employee is recorded in the run
    // error list and the next one follows; a cancel ends the loop. The datasets end unfiltered on their
    // first rows.
    void GenerarPdfEmpleados(reporting::TReport& pReporte, data::TDataSet& pDatosGuia, bool pBoOmitirSinFilas,
                             bool pBoConFirma, const QString& pStPrefijo, bool pBoLimpiar = true);

    // Part of the engine's interface, called by no one: the engine sends no mail (a run on the
    // application server mails its documents there).
    void EnviarMail(const QString& /*pStTipMail*/, const QString& /*pStAdjunto*/,
                    QStringList& /*pSlEnviados*/)
    {
    }

    // ---- Values of the run (run_values.cpp) ---------------------------------------------------------
    // The current employee's identification (IdentificacionEmpleado), read from the PDF list in the
    // prose report and from QryEmpleado otherwise.
    QString ObtenerIdentificacion(bool pBoFormateado);
    // A general configuration variable of the company's country and the company; Null when it has none.
    rtl::Variant ObtenerValorVariable(const QString& pStCodigo);
    // The payroll period of the code that holds the process date; without one both dates stay.
    void ObtenerFechasPeriodo(std::int16_t pSmCodPare, rtl::TDateTime& pDtInicio, rtl::TDateTime& pDtFin);

    // ---- Severance-fund summary of format A (severance_funds.cpp) -----------------------------------
    // One CdsTotCesan row per severance register row of the employees of QryEmpleado's query, with the
    // fund of the savings account the employee had on the severance date (or has, without history).
    void LlenarTotalCesantias();

    // ---- Properties ---------------------------------------------------------------------------------
    const QString& RptTitEmpr() const { return gStTitEmprSusPt; }
    void SetRptTitEmpr(const QString& Value) { gStTitEmprSusPt = Value; }
    bool RptSusticion() const { return gBoRptSusticion; }
    void SetRptSusticion(bool Value) { gBoRptSusticion = Value; }
    const QString& ReporteTitulo() const { return gReporteTitulo; }
    void SetReporteTitulo(const QString& Value) { gReporteTitulo = Value; }
    const QString& ReporteSubtitulo() const { return gReporteSubtitulo; }
    void SetReporteSubtitulo(const QString& Value) { gReporteSubtitulo = Value; }
    bool DisenarReporte() const { return gBoDisenRepor; }
    void SetDisenarReporte(bool Value) { gBoDisenRepor = Value; }
    const QString& ArchivoReporte() const { return gArchivoReporte; }
    void SetArchivoReporte(const QString& Value) { gArchivoReporte = Value; }
    // Organisational level the layouts print for the employee's unit; -1 is the employee's own unit.
    int NivelBuscado() const { return gNivelBuscado; }
    void SetNivelBuscado(int Value);
    // Declared for the callers' sake; the PDF folder of a run is gStRutaPDF.
    const QString& RutaArchivoPDF() const { return FRutaArchivoPDF; }
    void SetRutaArchivoPDF(const QString& Value) { FRutaArchivoPDF = Value; }

    // ---- Run parameters, written by the caller ------------------------------------------------------
    // Run keys.
    std::int16_t gSmCodEmpr = 0;
    std::int32_t gInTipCesa = 0; // 0 definitive, 1 partial, 2 consigned
    std::int16_t gSmReporte = 0; // written for definitive settlements only; 0 in practice
    rtl::TDateTime gDtFecProc = 0;
    QString gStDriver;  // "ORA", "MSSQL" or "SYBASE"
    QString gStTipCesa; // "D", "P" or "C"
    QString gStTiposDeNominaSelec;
    std::int16_t gSmNroReli = 0; // re-settlement number; below 1 the run is not a re-settlement
    std::int32_t gInReporte = 0; // 0 format A, 1 format B, 2 format C
    QString gStFiltQryEmpleado;
    std::int16_t gSmPaisEmpr = 0;
    QString gStEvaAudi; // "P" preview
    // Texts and paths.
    QString gStSubtitulo, gStNombProg, gStCodiUsua, gStTxtCesi, gStSimboloMoneda, gStRutaFirma, gStRutaPDF,
        gStRutEncabezado, gStCodProt, gStCodProt2, gStCodProt3;
    // Concept codes.
    std::int16_t gSmCodPri1A = 0, gSmCodPri1D = 0, gSmCodPri2A = 0, gSmCodPri2D = 0, gSmCodProtInde = 0;
    // Content switches.
    bool gBoFonCesan = false, gBoRptSusticion = false, gBoRptCesion = false, gBoMostrarDecBase = false,
         gBoExtCont = false, gBoConsignacion = false, gBoBanco = false, gBoImprimirConceptoFijo = false,
         gBoDatAdic = false, gBoResumen = false, gBoBaseSeguridad = false, gBoMotivoRetiro = false,
         gBoSecCcos = false, gBobases = false, gBoBvacD = false, gBoValidaEmpre = false,
         gBoUtlCarRela = false, gBoAreaRiesgo = false, gBoAnexo = false, gBoAgrpConce = false,
         gBoCamNatu = false, gBoTomDesc = false, gBoVizFirm = false, gBoExcProt = false;
    // Outputs: either one makes the driver write one PDF file per employee contract.
    bool gBoEnvioCorreo = false, gBoGeneraPDF = false;
    // Display choices.
    std::int32_t gInMuestraPerfilLiquidacion = 0, gInVisualizar = 0, gInGrpDiasT = 0, gInSalxDia = 0;
    // Customer switches, "S" on.
    QString gStTarvo, gStBrelda, gStQuelvar;
    // Received and not read.
    bool gBoCorreoInstitucional = false, gBorevision = false;
    QString gStCdsWord;

    // ---- Other references set by the caller (borrowed) ---------------------------------------------
    data::TClientDataSet* pCdsRevisiones = nullptr;
    SDCOMConnection* DCOMCnction = nullptr;
    TDtmGnLibre* gDtmGnLibre = nullptr;
    // The runner's progress, cancellation and run error list.
    TzrProgreso* gzrProceso = nullptr;
    // The preview and the printer; null in a run that writes PDF files only.
    TSalidaDocumentos* Salida = nullptr;

    // ---- What the run leaves for its caller ----------------------------------------------------------
    // One PDF file written whole: the employee contract it belongs to and its path.
    struct TDocumentoPdf {
        double CodEmpl = 0;
        QString NroCont;
        QString Archivo;
    };
    // The files of the last GeneraReporte, in the order of the documents; a failed one is not listed.
    std::vector<TDocumentoPdf> gDocumentosPdf;

    // ---- Run state the driver sets for the layouts --------------------------------------------------
    std::int32_t gInprotInd = 0;
    QString gStBasUnic, gStSelvanorte273, gStCampoFec;
    bool gBoMostrarConse = false;
    std::int16_t gSmV0000437 = 0;
    std::vector<std::int32_t> gConcPagoDomi;
    // The payroll period of the run.
    rtl::TDateTime gDtFecInic = 0, gDtFecFina = 0;
    // Local path of the current employee's signature picture; empty when there is none.
    QString gStFirma;
    // The records of the run's employee contracts, from the employee loop to the end of the run.
    std::unique_ptr<TRegistrosLiqDefinitiva> gDcRegLiqDefinitiva;
    // The bonus base of the current employee, and whether the earned and deduction lines are shown.
    double gExBasPrim = 0;
    bool gBoVisible = false;
    // Total to pay of the severance sheet of format B.
    double gExTotalPagar = 0;
    // Earned and deduction totals of formats B and C of country 12.
    double gDoTtalDeve = 0, gDoTtalDesc = 0;
    // The prose report: the concept codes of the salary protocol of payroll variable REP_ETarvo.
    QStringList gRepEtarvo;

    // ---- Lent datasets (borrowed), in the order the caller lends them -------------------------------
    SClientDataSet *pQrFecPeriodos = nullptr, *pQrEmpleado = nullptr, *pQrEmpresa = nullptr,
                   *pQrPrenoIngYEgr = nullptr, *pQrRegLiqu = nullptr, *pQrTemporal = nullptr,
                   *pQrRptNmCesan = nullptr, *pQrRptNmHcuen = nullptr, *pQrRptNmCuent = nullptr,
                   *pQrNmSuspg = nullptr, *pQrNmBaseSik = nullptr, *pQrNmParco = nullptr,
                   *pQrPrimConce = nullptr, *pQrGnTexpr = nullptr, *pQrBasesCes = nullptr,
                   *pQrNmParcoCesa = nullptr, *pQrSueldo = nullptr, *pQrDeven = nullptr, *pQrDeduc = nullptr,
                   *pQrPeConfi = nullptr, *pQrNmCuent = nullptr, *pQrNmCuentSucu = nullptr,
                   *pQrGnEmpre = nullptr, *pQrGnInfsc = nullptr, *pQrNmVacac = nullptr, *pQrNmCesan = nullptr,
                   *pQrNmPrima = nullptr, *pQrNmVacacEcu = nullptr, *pQrNmBaseEcu = nullptr,
                   *pQrFondos = nullptr, *pQrNmPadef = nullptr, *pQrNmBasesVacaciones = nullptr,
                   *pQrBaseVaca = nullptr, *pQrSueVaca = nullptr, *pQrNmBasesPrimas = nullptr,
                   *pQrBasePrim = nullptr, *pQrValBases = nullptr, *pQrSumCesan = nullptr,
                   *pQrNmCuent2 = nullptr, *pQrNmEentid2 = nullptr, *pQrObservaciones = nullptr,
                   *pQrSumCesanParc = nullptr, *pQrhsuel = nullptr, *pQrCare = nullptr, *pQrNmMdeja = nullptr,
                   *pQrNmEscar = nullptr, *pQrValBasesInde = nullptr, *pQNmBasePri = nullptr,
                   *pQrNmBasePR = nullptr, *pQrGnNiveles = nullptr, *pQrBiCargo = nullptr,
                   *pQrNmPcesa = nullptr, *pQrNmProto = nullptr, *pQrNmBasesFB = nullptr,
                   *pQrNmCespa = nullptr, *pQrConcParco1 = nullptr, *pQrConcParco2 = nullptr,
                   *pQrConcParco3 = nullptr, *pQrNmCesantias = nullptr, *pQrNmPlipr = nullptr,
                   *pQrCompensaTiemServ = nullptr, *pQrParametro = nullptr, *pQrNmConceAfp = nullptr,
                   *pQrOtrasDeduc = nullptr, *pQrOtrasDeven = nullptr, *pQrNmPreno = nullptr,
                   *pQrNmAcumu = nullptr, *pQrNmBepro = nullptr, *pQrBasesPeru = nullptr,
                   *pQrValBasesPeru = nullptr, *pQrPrimaEcuador = nullptr, *pQrSoAreas = nullptr,
                   *pQrGnDempr = nullptr, *pQrNmPrima2 = nullptr, *pQrNmPavac = nullptr,
                   *pQrNmExvac = nullptr, *pQrNmParab = nullptr, *pQrNmMboni = nullptr,
                   *pQrGnSelvanortef = nullptr, *pQrNmClide = nullptr, *pQrNmPrenoRevi = nullptr,
                   *pQrGnUsuar = nullptr, *pQrNmMrevi = nullptr, *pQrDescCesan = nullptr,
                   *pQrNiveles = nullptr;
    // Lent only to a company with the Tarvo switch on.
    SClientDataSet *pQrGnCcost = nullptr, *pQrGnTipcc = nullptr, *pQrNmCesanTarvo = nullptr,
                   *pQrBasesCesanTarvo = nullptr, *pQrNmPares = nullptr, *pQrNmCesanParTarvo = nullptr,
                   *pQrNmVarig = nullptr, *pQrNmPcesaTarvo = nullptr, *pQrNmVacacTarvo = nullptr,
                   *pQrNmDprol = nullptr, *pQrNmPrimaTarvo = nullptr, *pQrNmConce = nullptr,
                   *pQrIndemnizacion = nullptr, *pQrNmNosld = nullptr, *pQrNmBasesTarvo = nullptr,
                   *pQrNmPabon = nullptr, *pQrNmBasesIndem = nullptr, *pQrNmMboni2 = nullptr,
                   *pQrNmDangp = nullptr, *pQrNmDanpe = nullptr, *pQrEmbargos = nullptr,
                   *pQrConceptosEmbargos = nullptr, *pQrNmEncar = nullptr;

    // A lent dataset: the catalogue's dataset name and the public field that receives it. The bonus
    // bases field takes whichever dataset the catalogue's QryNmBasesPrimasP points at.
    struct TLentDataSet {
        QString Name;
        SClientDataSet* TDtmNmReporte::*Field;
        bool Tarvo; // lent only with the Tarvo switch on
    };
    // Every lent dataset, in the order of the fields above.
    static const std::vector<TLentDataSet>& LentDataSets();
    // Lends the catalogue's datasets, in that order (the Tarvo group only with pBoTarvo), and its reviews.
    void PrestarCatalogo(TDtmNmFespo& pCatalogo, bool pBoTarvo);

    // ---- The engine's own in-memory datasets, open from creation ------------------------------------
    // The run's employee contracts that have something to settle.
    data::TClientDataSet QryLocal;
    // Bases rows of format A.
    data::TClientDataSet cDsBases;
    // Bases and pension deductions of the Peru layout.
    data::TClientDataSet cDsBasesPeru;
    data::TClientDataSet cDsAfpPeru;
    // Severance-fund summary of format A.
    data::TClientDataSet CdsTotCesan;
    // One row each: the signature picture of the Peru layout and the header logo of the prose report.
    data::TClientDataSet CdsFirma;
    data::TClientDataSet cdsLogoTarvo;
    // The employees that get a PDF file.
    data::TClientDataSet CdsEmpleados;
    // The prose report: one row per employee contract, and the extra-legal bonus rows of the run.
    data::TClientDataSet cdsReporteTarvo;
    data::TClientDataSet cdsPrimaExtraLegal;
    // The garnishment rows of every employee contract of the run, each row with its contract's key.
    data::TClientDataSet cdsEmbargos;
    // Vacation and bases rows of Ecuador in format A.
    data::TClientDataSet CdsVacacEcu;
    data::TClientDataSet CdsBasesEcua;
    // The twelve monthly sums of format C of country 12, per employee contract.
    data::TClientDataSet CdsResumen;

    // ---- Report layouts -----------------------------------------------------------------------------
    reporting::TReport frxReport;          // format A
    reporting::TReport frxReport1;         // format C of country 12
    reporting::TReport frxReport2;         // format B
    reporting::TReport frxCesanPar;        // severance withdrawal sheet, format B
    reporting::TReport frxRptCesantias;    // severance statement, format A
    reporting::TReport frxRptDefinitivaPe; // Peru
    reporting::TReport frxRptTarvo;        // prose report
    reporting::TReport frxLiquDefinSN;     // format B variant that no run prints

    // ---- Report datasets, by the user names the layouts read ----------------------------------------
    reporting::TReportDataSet fDtsEmpleado{QStringLiteral("EMPLE")};
    reporting::TReportDataSet fDtsSueldo{QStringLiteral("SUELD")};
    reporting::TReportDataSet fDtsQryDeven{QStringLiteral("DEVEN")};
    reporting::TReportDataSet fDtsQryDeduc{QStringLiteral("DEDUC")};
    reporting::TReportDataSet fDtsObservaciones{QStringLiteral("OBSER")};
    reporting::TReportDataSet fDtsLocal{QStringLiteral("LOCAL")};
    reporting::TReportDataSet fNmVacac{QStringLiteral("VACAC")};
    reporting::TReportDataSet fNmPrimaEcu{QStringLiteral("PrimaEcu")};
    reporting::TReportDataSet frxQryGnEmpre{QStringLiteral("QryGnEmpre")};
    reporting::TReportDataSet frxDBDQryGnEmpre{QStringLiteral("QryEmpresa")};
    reporting::TReportDataSet frxQryGnTexpr{QStringLiteral("QryGnTexpr")};
    reporting::TReportDataSet frxQryRegLiqu{QStringLiteral("QryRegLiqu")};
    reporting::TReportDataSet frxQrySumCesanParc{QStringLiteral("QrySumCesanParc")};
    reporting::TReportDataSet frxBasesCes{QStringLiteral("QryBasesCes")};
    reporting::TReportDataSet frxDBFondos{QStringLiteral("QryFondos")};
    reporting::TReportDataSet frxPrenoIngYEgr{QStringLiteral("QryPrenoIngYEgr")};
    reporting::TReportDataSet frxDBConcParco1{QStringLiteral("QryConcParco1")};
    reporting::TReportDataSet frxDBConcParco2{QStringLiteral("QryConcParco2")};
    reporting::TReportDataSet frxDBConcParco3{QStringLiteral("QryConcParco3")};
    reporting::TReportDataSet frxDBOtrasDeduc{QStringLiteral("QryOtrasDeduc")};
    reporting::TReportDataSet frxDBOtrasDeven{QStringLiteral("QryOtrasDeven")};
    reporting::TReportDataSet frxDBBasesPeru{QStringLiteral("Bases")};
    reporting::TReportDataSet frxDBAfpPeru{QStringLiteral("AfpDeducciones")};
    reporting::TReportDataSet frxDtsNmClide{QStringLiteral("QryNmClide")};
    reporting::TReportDataSet FDBNmParco{QStringLiteral("QryNmParco")};
    reporting::TReportDataSet frxNmBaseSik{QStringLiteral("QryNmBaseSik")};
    reporting::TReportDataSet frxQNmBasePri{QStringLiteral("QNmBasePri")};
    reporting::TReportDataSet frxNmBasesTarvo{QStringLiteral("QryNmBasesTarvo")};
    reporting::TReportDataSet frxDBNmDangp{QStringLiteral("QryNmDangp")};
    reporting::TReportDataSet frxDBNmDanpe{QStringLiteral("QryNmDanpe")};
    reporting::TReportDataSet frxCdsResumen{QStringLiteral("CdsResumen")};

private:
    // ---- Wiring of the run (prepare_queries.cpp, scroll_handlers.cpp, report_datasets.cpp) ----------
    void CopiarReferencias();
    // The condition on an observation column (named with its alias) that keeps the rows of this run's
    // re-settlement, or the rows of no re-settlement when the run is none.
    QString CondicionReliquidacion(const QString& pStColumna) const;
    // The lines of the run's settlement: outside a re-settlement those of the definitive kind (the kind
    // column equal to 'D') without a re-settlement mark, in a re-settlement those of its mark.
    QString FiltroReliquidacion(const QString& pStTipo, const QString& pStObservacion) const;
    // Closes the query and gives it the text; its parameters are declared anew from the text and the
    // re-settlement pattern, when the text uses it, gets its value.
    void Reescribir(data::TClientDataSet& pQuery, const QString& pStTexto) const;
    void ReescribirConsultas();
    void ReescribirVacaciones();
    // The definitive format-C run of a Tarvo company: the prose report, which scrolls its own dataset.
    bool EsReporteTarvo() const;
    void InstalarManejadoresScroll();
    // Follows QryEmpleado: observations, the severance datasets of format B and the signature.
    void QryEmpleadoAfterScroll(data::TDataSet& DataSet);
    void AbrirCesantiasFormatoB(const rtl::Variant& pEmpleado, const rtl::Variant& pContrato,
                                const rtl::Variant& pFecRetiro);
    void VincularDatasets();
    // The report datasets and what they read in this run, by kind, format and country.
    std::vector<std::pair<reporting::TReportDataSet*, data::TDataSet*>> VinculosDelReporte();

    // ---- Worked days and accumulations (worked_days.cpp, accumulations.cpp) --------------------------
    // The days of the current contract since its hiring: in the company, by the calendar mode (with the
    // February rule of the commercial calendar), and not worked as the server counts them.
    struct TTiempoServido {
        int EnEmpresa = 0;
        double NoTrabajados = 0;
        double Trabajados() const { return EnEmpresa - NoTrabajados; }
    };
    TTiempoServido TiempoServido(bool pBoHastaRetiro);
    // The signed sum of the current contract's bases whose liquidation concept is the NM_PARCO column's,
    // liquidated between the two dates, and the number of calendar months those bases fall in.
    struct TBasesDelPeriodo {
        double Total = 0;
        int Meses = 0;
    };
    TBasesDelPeriodo BasesDelPeriodo(const QString& pStConcepto, rtl::TDateTime pDtDesde,
                                     rtl::TDateTime pDtHasta);

    // ---- Steps of the run (report_driver.cpp) -------------------------------------------------------
    void GenerarCesantias();
    void GenerarDefinitiva();
    // Format B: whether the indemnity concept has a single base, and its protocol.
    void LeerIndemnizacionUnica();
    // Formats B and C of country 12: the bases, bonus concepts, totals and program text of the run.
    void PrepararFormatoB();
    // The prose report: header logo, news, salary protocol.
    void PrepararReporteTarvo();
    bool GeneraPdf() const;
    // Formats A and B, and C of country 12, read per-employee settlement records.
    bool ConRegistrosDefinitiva() const;
    // The run's document to one PDF per employee contract, or prepared whole into the preview.
    void Emitir(const TDocumentoCorrida& pDocumento);
    reporting::TReport& Reporte(const QString& pStNombre);
    data::TDataSet& DatosGuia(const QString& pStNombre);
    // The run's preview and printer; raises when the run has none.
    TSalidaDocumentos& SalidaDocumentos() const;

    // One CdsTotCesan row for the current QryRptNmCesan row.
    void AgregarTotalCesantia();

    struct TPrivateLent {
        const char16_t* Name;
        SClientDataSet* TDtmNmReporte::*Public;
        SClientDataSet* TDtmNmReporte::*Private; // null for pQrFecPeriodos, used directly
        bool Tarvo;
    };
    static const std::vector<TPrivateLent>& PrivateLent();
    // Every layout, by name, and every report dataset.
    std::vector<std::pair<QString, reporting::TReport*>> Reportes();
    std::vector<reporting::TReportDataSet*> ReportDataSets();

    // ---- Property storage ---------------------------------------------------------------------------
    QString gStTitEmprSusPt, gReporteTitulo, gReporteSubtitulo, gArchivoReporte, FRutaArchivoPDF;
    bool gBoDisenRepor = false;
    int gNivelBuscado = 0;

    // ---- Private references, filled by PrepararQuerys from the lent fields --------------------------
    data::TClientDataSet* cdsRevisiones = nullptr;
    SClientDataSet *QryEmpleado = nullptr, *QryEmpresa = nullptr, *QryPrenoIngYEgr = nullptr,
                   *QryRegLiqu = nullptr, *QryTemporal = nullptr, *QryRptNmCesan = nullptr,
                   *QryRptNmHcuen = nullptr, *QryRptNmCuent = nullptr, *QryNmSuspg = nullptr,
                   *QryNmBaseSik = nullptr, *QryNmParco = nullptr, *QryPrimConce = nullptr,
                   *QryGnTexpr = nullptr, *QryBasesCes = nullptr, *QryNmParcoCesa = nullptr,
                   *QrySueldo = nullptr, *QryDeven = nullptr, *QryDeduc = nullptr, *QryPeConfi = nullptr,
                   *QryNmCuent = nullptr, *QryNmCuentSucu = nullptr, *QryGnEmpre = nullptr,
                   *QryGnInfsc = nullptr, *QryNmVacac = nullptr, *QryNmCesan = nullptr, *QryNmPrima = nullptr,
                   *QryNmVacacEcu = nullptr, *QryNmBaseEcu = nullptr, *QryFondos = nullptr,
                   *QryNmPadef = nullptr, *QryNmBasesVacaciones = nullptr, *QryBaseVaca = nullptr,
                   *QrySueVaca = nullptr, *QryNmBasesPrimas = nullptr, *QryBasePrim = nullptr,
                   *QryValBases = nullptr, *QrySumCesan = nullptr, *QryNmCuent2 = nullptr,
                   *QryNmEentid2 = nullptr, *QryObservaciones = nullptr, *QrySumCesanParc = nullptr,
                   *Qryhsuel = nullptr, *QryCare = nullptr, *QryNmMdeja = nullptr, *QryNmEscar = nullptr,
                   *QryValBasesInde = nullptr, *QNmBasePri = nullptr, *QryNmBasePR = nullptr,
                   *QryGnNiveles = nullptr, *QryBiCargo = nullptr, *QryNmPcesa = nullptr,
                   *QryNmProto = nullptr, *QryNmBasesFB = nullptr, *QryNmCespa = nullptr,
                   *QryConcParco1 = nullptr, *QryConcParco2 = nullptr, *QryConcParco3 = nullptr,
                   *QryNmCesantias = nullptr, *QryNmPlipr = nullptr, *QryCompensaTiemServ = nullptr,
                   *QryParametro = nullptr, *QryNmConceAfp = nullptr, *QryOtrasDeduc = nullptr,
                   *QryOtrasDeven = nullptr, *QryNmPreno = nullptr, *QryNmAcumu = nullptr,
                   *QryNmBepro = nullptr, *QryBasesPeru = nullptr, *QryValBasesPeru = nullptr,
                   *QryPrimaEcuador = nullptr, *QrySoAreas = nullptr, *QryGnDempr = nullptr,
                   *QryNmPrima2 = nullptr, *QryNmPavac = nullptr, *QryNmExvac = nullptr,
                   *QryNmParab = nullptr, *QryNmMboni = nullptr, *QryGnSelvanortef = nullptr,
                   *QryNmClide = nullptr, *QryNmPrenoRevi = nullptr, *QryGnUsuar = nullptr,
                   *QryNmMrevi = nullptr, *QryDescCesan = nullptr, *QryNiveles = nullptr;
    SClientDataSet *QryGnCcost = nullptr, *QryGnTipcc = nullptr, *QryNmCesanTarvo = nullptr,
                   *QryBasesCesanTarvo = nullptr, *QryNmPares = nullptr, *QryNmCesanParTarvo = nullptr,
                   *QryNmVarig = nullptr, *QryNmPcesaTarvo = nullptr, *QryNmVacacTarvo = nullptr,
                   *QryNmDprol = nullptr, *QryNmPrimaTarvo = nullptr, *QryNmConce = nullptr,
                   *QryIndemnizacion = nullptr, *QryNmNosld = nullptr, *QryNmBasesTarvo = nullptr,
                   *QryNmPabon = nullptr, *QryNmBasesIndem = nullptr, *QryNmMboni2 = nullptr,
                   *QryNmDangp = nullptr, *QryNmDanpe = nullptr, *QryEmbargos = nullptr,
                   *QryConceptosEmbargos = nullptr, *QryNmEncar = nullptr;

    // The catalogue that lent the datasets, which keeps the run's lookups; none when nothing was lent.
    TDtmNmFespo* FCatalogo = nullptr;
    // The catalogue's ConsultaDeLaCorrida, or pPreguntar's answer when there is no catalogue.
    rtl::Variant ConsultaDeLaCorrida(const QString& pStConsulta, const std::vector<rtl::Variant>& pValores,
                                     const std::function<rtl::Variant()>& pPreguntar);
    // Forced re-query of the program text the first time the run reads it; afterwards only when the
    // dataset holds another text (nothing in a run changes the texts).
    void LeerTextoPrograma(int pInNumero);

    friend class TDtmNmReporteProbe;
};
