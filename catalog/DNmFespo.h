#pragma once

#include "catalog/host_condition.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DataModule.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SDCOMConnection;
class TzrContextoCorrida;

namespace data {
class TDataSet;
class TDataSource;
class TField;
} // namespace data

// The query catalogue of the module: the data module that holds its remote queries, the in-memory tables
// kept on the client, the data sources of the parameter form's grids and the run-wide values the form
// writes and the run request reads. Created first at load, because the parameter form's creation uses it;
// freed last. Every remote query is built from its definition (catalog/query_definitions) and reached by
// name through Dataset; the ones other code uses often are also named members.
class TDtmNmFespo : public ui::TDataModule {
private:
    static std::vector<std::unique_ptr<SClientDataSet>> BuildQueries();
    // Declared first: the named members below are bound to its datasets.
    std::vector<std::unique_ptr<SClientDataSet>> FQueries = BuildQueries();

public:
    TDtmNmFespo();
    ~TDtmNmFespo() override;
    TDtmNmFespo(const TDtmNmFespo&) = delete;
    TDtmNmFespo& operator=(const TDtmNmFespo&) = delete;

    // The creation handler runs once the global names the new instance.
    void AfterConstruction() override { DtmNmFespoCreate(); }
    void DtmNmFespoCreate();
    void DataModuleDestroy();

    // Every remote dataset is served through the connection; the company, its country, the user and
    // the driver are the context's. Both are borrowed and outlive every use of the catalogue's datasets.
    void Connect(SDCOMConnection& connection, const TzrContextoCorrida& context);
    // Told the employee list's record count whenever its data change; the form shows it.
    std::function<void(int)> OnRecordCount;

    // Any dataset of the catalogue by name, case ignored; raises rtl::Exception for an unknown name.
    data::TClientDataSet& Dataset(const QString& name);
    // A remote query dataset by name, case ignored; raises rtl::Exception for an unknown name.
    SClientDataSet& Query(const QString& name) const;
    // The remote query datasets, in the order of their definitions.
    const std::vector<std::unique_ptr<SClientDataSet>>& Queries() const { return FQueries; }

    // Opens the employee list for the company chosen in the form's combo (pInEmpresa; -1 when none is,
    // which leaves the text as it is): empty until the user searches, or, once per load, the host's
    // selection of employees. The form restores the employee query's text before each call, since the
    // conditions are appended to it.
    void pAbrirQuery(int pInEmpresa);

    // Display texts of codes.
    void QryEmpleadotip_contGetText(data::TField& Sender, QString& Text, bool DisplayText);
    void QryRegLiqutip_cesaGetText(data::TField& Sender, QString& Text, bool DisplayText);
    void QryEmpleadotip_docuGetText(data::TField& Sender, QString& Text, bool DisplayText);

    // Organisational level to print for the employee's unit; -1 is the employee's own unit.
    int NivelBuscado() const { return FNivelBuscado; }
    void SetNivelBuscado(int value);

    // ---- Lookup routines (catalogue_lookups.cpp); the company is the application object's Tag ----------

    // A configuration variable of the company and its country, trimmed; "0" when it does not exist.
    rtl::Variant VerSelvanorteFlags(const QString& pStCodVari);
    // The first column of the table's row whose keys have the values, on the form's scratch dataset; the
    // company's row unless a key names COD_EMPR. Null when there is none, or when a value is a blank
    // text or of a kind a key cannot take. The field list, the table and the key names come from code.
    // Raises rtl::Exception when the keys and the values differ in number.
    void BuscarDato(const QString& pStCampos, const QString& pStTabla, const QStringList& pLlaves,
                    const std::vector<rtl::Variant>& pValores, rtl::Variant& pResultado);
    // The cost centre's name, trimmed; empty when there is none.
    QString NombreCcost(std::int16_t pSmCodCcos);
    // The job state's name in QryNmEscar, which the company change opens; empty when there is none.
    QString NombreEstadoCargo(const QString& pStCodigoEstadoCargo);
    // The related position's name; empty when there is none.
    QString CargoRelacionado(const QString& pStCodCare);
    // The withdrawal reason of a partial severance request; empty for an unknown code.
    static QString MotivoRetiro(const QString& pStCODMCES);
    // The text of S from the start marker A to the end marker B ("[BOF]" and "[EOF]" for the ends of S),
    // markers included with IncludeAB; with EliminarAB that text is removed from S. Markers are found
    // case-sensitively; when either is missing nothing changes and the result is empty.
    static void CopyFromTo(QString& S, const QString& A, QString& Resultado, bool EliminarAB, bool IncludeAB,
                           const QString& B);
    // The pay period of the code that contains the process date; day 0 for both when there is none.
    void CalcularFechasPeriodo(std::int16_t pSmCodPare, rtl::TDateTime& pDtFecInic,
                               rtl::TDateTime& pDtFecFina);
    // The third party's names and surnames; empty when there is none.
    void NombreTercero(QString& Resultado, const rtl::Variant& pExCodTerc);
    // The contract's highest severance register number; 0 when it has none.
    std::int32_t MaximoRmtCesa(const QString& pStNroCont, double pExCodEmpl);
    // Loads the annexes whose names are not empty into cdsWord as rich text, one row each, and tells
    // whether there was any. Raises rtl::Exception for an annex that cannot be read or turned into rich
    // text.
    void GestionarAnexos(const QString& pStAnexo1, const QString& pStAnexo2, bool& pBoAnexo,
                         const QString& pStAnexo3);
    // The name of the organisation unit of the node, or of its ancestor at level NivelBuscado.
    void getNombreDependencia(std::int16_t pCod_Empr, std::int32_t pCod_arbo, QString& Resultado,
                              std::int32_t pRmt_aniv, const QString& pIde_arbo);
    // The contract's base of a concept, process and liquidation date; 0 when there is none.
    double calculaValBase(const QString& pStNroCont, const QString& pStProceso, std::int16_t pSmCodConc,
                          rtl::TDateTime pDtFecLiqu, double pExCodEmpl);
    // Years, months and days of a day count on the commercial calendar.
    static void AnoMesDia(std::int32_t& Anos, std::int32_t& Meses, std::int32_t& Dias, double TotDias);
    // The definitive payroll's amount of a concept of the contract, pre-payroll and accumulated lines
    // together; the concept's name, latest date and total quantity go to the fields below.
    double ValorDeConcepto(const QString& NroCont, std::int16_t CodConc, double CodEmpl);
    // The base of a prototype over a period: each concept's accumulated value (ValConcepto) times its
    // percentage POR_PROM.
    double NmCalBaseEspecial(std::int32_t InCodProt, const QString& StNroCont, rtl::TDateTime DtFecFin,
                             rtl::TDateTime DtFecIni, double ExCodEmpl);
    // A concept's accumulated value over the period, positive for earnings and negative otherwise.
    double ValConcepto(std::int16_t InCodConc, const QString& StNroCont, rtl::TDateTime DtFecFina,
                       rtl::TDateTime DtFecInic, double ExCodEmpl);
    // Open QryDeven or QryDeduc with the earnings or deductions of the contract under QryEmpleado's
    // cursor over the period dates below; true when it has rows. The SQL text also goes to a trace file
    // under the suite's root folder.
    bool ObtenerDevenlide();
    bool ObtenerDeduclide();
    // The range of the code that holds the value: its percentage, bounds and the value's excess over the
    // lower bound; all 0 when none holds it.
    void Rango(std::int16_t Codigo, double& Porcentaje, double& Diferencia, double& ValorFinal,
               double& ValorInicial, double Valor);
    // The first column of the statement's first row, with the values for its parameters in order; Null
    // when there is none. Raises rtl::Exception when the counts differ.
    void Buscar(const QString& pStSentencia, const std::vector<rtl::Variant>& pValores,
                rtl::Variant& pResultado);
    // Whether definitive pre-payroll lines not yet closed exist, on the payment date typed in the form
    // (pStFechaPago, as its EdtFecCesan shows it), for employees of the company who meet the
    // query-by-example condition.
    bool ValidaRegTemporal(const QString& pStCondiQBE, const QString& pStFechaPago);

    // ---- Employee query events (employee_query_events.cpp) ------------------------------------------------
    // The parameter form's options that the scroll handler reads.
    struct TOpcionesDetalle {
        bool Consignacion = false;   // "Consignación"
        bool ImprimeBanco = false;   // "Imprime Banco"
        bool FondoCesantias = false; // "Mostrar Fondo de Cesantias"
        int Formato = 0;             // 0 A, 1 B, 2 C
    };
    // Given by the parameter form; without it every option is off and the format is A.
    std::function<TOpcionesDetalle()> OpcionesFormulario;

    // Keeps the detail queries of the contract under the cursor open: accounts, observations, the
    // severance datasets of format B and the salary.
    void QryEmpleadoAfterScroll(data::TDataSet& DataSet);
    // After a report run, which rewires them: the employee query follows the catalogue's own handler
    // again and the earned lines have none.
    void RestaurarManejadoresScroll();
    // Leaving reason, position, cost centre, organisation units and the logged-in user's review
    // assignment of the contract.
    void QryEmpleadoCalcFields(data::TDataSet& DataSet);
    void QryEmpleadoBeforeOpen(data::TDataSet& DataSet);
    // Published for the employee query and bound to nothing: the after-scroll handler keeps the
    // observations of the current contract open already.
    void QryEmpleadoAfterOpen(data::TDataSet& DataSet);
    void QryDeducCalcFields(data::TDataSet& DataSet);
    // The vacation period texts: fully accrued ("Vencidas:") or truncated ("Truncas:").
    void QryNmVacacCalcFields(data::TDataSet& DataSet);
    // The form's record count shows the employee query's records.
    void DtsEmpleadoDataChange(data::TDataSource& Sender, data::TField* Field);
    void QryLocalAfterScroll(data::TDataSet& DataSet);
    // QrySumCesanParc's text for the Oracle driver: its stored text with nro_cont cast to text in both
    // branches.
    static QString SumCesanParcOracle();

    // ---- Remote query datasets that other code uses by name ------------------------------------------
    SClientDataSet& QryEmpleado = Query(QStringLiteral("QryEmpleado"));
    SClientDataSet& QryObservaciones = Query(QStringLiteral("QryObservaciones"));
    SClientDataSet& QryHsuel = Query(QStringLiteral("QryHsuel"));
    SClientDataSet& QrySueldo = Query(QStringLiteral("QrySueldo"));
    SClientDataSet& QryCare = Query(QStringLiteral("QryCare"));
    SClientDataSet& QryBiCargo = Query(QStringLiteral("QryBiCargo"));
    SClientDataSet& QryNmMdeja = Query(QStringLiteral("QryNmMdeja"));
    SClientDataSet& QryNmEscar = Query(QStringLiteral("QryNmEscar"));
    SClientDataSet& QryGnUsuar = Query(QStringLiteral("QryGnUsuar"));
    SClientDataSet& QryEmpresa = Query(QStringLiteral("QryEmpresa"));
    SClientDataSet& QryNmParco = Query(QStringLiteral("QryNmParco"));
    SClientDataSet& QryNmParcoCesa = Query(QStringLiteral("QryNmParcoCesa"));
    SClientDataSet& QryConcParco1 = Query(QStringLiteral("QryConcParco1"));
    SClientDataSet& QryConcParco2 = Query(QStringLiteral("QryConcParco2"));
    SClientDataSet& QryConcParco3 = Query(QStringLiteral("QryConcParco3"));
    SClientDataSet& QryNmPadef = Query(QStringLiteral("QryNmPadef"));
    SClientDataSet& QryPrimConce = Query(QStringLiteral("QryPrimConce"));
    SClientDataSet& QryNmConce = Query(QStringLiteral("QryNmConce"));
    SClientDataSet& QryNmProto = Query(QStringLiteral("QryNmProto"));
    SClientDataSet& QryNmTprot = Query(QStringLiteral("QryNmTprot"));
    SClientDataSet& QryNmGprotHE = Query(QStringLiteral("QryNmGprotHE"));
    SClientDataSet& QryNmGprotCo = Query(QStringLiteral("QryNmGprotCo"));
    SClientDataSet& QryNmGprotBo = Query(QStringLiteral("QryNmGprotBo"));
    SClientDataSet& QryGnEmpre = Query(QStringLiteral("QryGnEmpre"));
    SClientDataSet& QryGnPapai = Query(QStringLiteral("QryGnPapai"));
    SClientDataSet& QryGnSelvanortef = Query(QStringLiteral("QryGnSelvanortef"));
    SClientDataSet& QryGnNiveles = Query(QStringLiteral("QryGnNiveles"));
    SClientDataSet& QryBiEntpr = Query(QStringLiteral("QryBiEntpr"));
    SClientDataSet& QryPrenoIngYEgr = Query(QStringLiteral("QryPrenoIngYEgr"));
    SClientDataSet& QryDeven = Query(QStringLiteral("QryDeven"));
    SClientDataSet& QryDeduc = Query(QStringLiteral("QryDeduc"));
    SClientDataSet& QryNmPreno = Query(QStringLiteral("QryNmPreno"));
    SClientDataSet& QryNmAcumu = Query(QStringLiteral("QryNmAcumu"));
    SClientDataSet& QryNmBasesPrimas = Query(QStringLiteral("QryNmBasesPrimas"));
    SClientDataSet& QryNmBasesPrimasPeru = Query(QStringLiteral("QryNmBasesPrimasPeru"));
    SClientDataSet& QryNmNosld = Query(QStringLiteral("QryNmNosld"));
    SClientDataSet& QryRegLiqu = Query(QStringLiteral("QryRegLiqu"));
    SClientDataSet& QrySumCesanParc = Query(QStringLiteral("QrySumCesanParc"));
    SClientDataSet& QryBasesCes = Query(QStringLiteral("QryBasesCes"));
    SClientDataSet& QryNmBaseSik = Query(QStringLiteral("QryNmBaseSik"));
    SClientDataSet& QryValBases = Query(QStringLiteral("QryValBases"));
    SClientDataSet& QryNmVacac = Query(QStringLiteral("QryNmVacac"));
    SClientDataSet& QryNmCuent2 = Query(QStringLiteral("QryNmCuent2"));
    SClientDataSet& QryNmEentid2 = Query(QStringLiteral("QryNmEentid2"));
    SClientDataSet& QryNmMrevi = Query(QStringLiteral("QryNmMrevi"));
    SClientDataSet& QryTemporal = Query(QStringLiteral("QryTemporal"));
    SClientDataSet& QryTmp = Query(QStringLiteral("QryTmp"));
    // The bonus bases lent to the engine: the form points it at QryNmBasesPrimasPeru for country 6 and
    // at QryNmBasesPrimas otherwise; until then it is the catalogue's own dataset of that name.
    SClientDataSet* QryNmBasesPrimasP = &Query(QStringLiteral("QryNmBasesPrimasP"));

    // ---- Client datasets --------------------------------------------------------------------------------
    // On the form's connection without a provider; never filled by this module.
    SClientDataSet QryLocal;
    // Settlements awaiting review, filled by the engine during an in-process run; active from load.
    data::TClientDataSet cdsRevisiones;
    // Annex documents as rich text (GestionarAnexos); active from load.
    data::TClientDataSet cdsWord;

    // ---- Data sources of the form's grids and pickers ----------------------------------------------------
    data::TDataSource DtsEmpleado{&QryEmpleado};
    data::TDataSource DtsPrenoIngYEgr{&QryPrenoIngYEgr};
    data::TDataSource DtsBiEntPr{&QryBiEntpr};
    data::TDataSource DtsNmGprotHE{&QryNmGprotHE};
    data::TDataSource DtsNmGprotCo{&QryNmGprotCo};
    data::TDataSource DtsNmGprotBo{&QryNmGprotBo};
    data::TDataSource dsRevisiones{&cdsRevisiones};
    data::TDataSource DsNmTprot{&QryNmTprot};

    // ---- Run-wide values ------------------------------------------------------------------------------
    // Re-settlement number of the run; -1 when none.
    std::int16_t gSmNroReli = -1;
    // The employee query's filter text as loaded, saved by the form at creation.
    QString gStFiltQryEmpleado;
    // Print the related position instead of the position.
    bool gBoUtlCarRela = false;
    // Customer switches read at each company change; "S" is on.
    QString gStTarvo;
    QString gStBrelda;
    QString gStQuelvar;

    // ---- State of the unit ----------------------------------------------------------------------------
    // The host's selection of employees (its first process parameter, which holds "SQL") that
    // pAbrirQuery has not applied yet; set by the form, empty when there is none.
    QString gStSeleccionHost;
    // Process date of the last run request, and the period dates of the employee query's scroll handler.
    rtl::TDateTime gDtFechaProceso = 0;
    rtl::TDateTime gDtFechaInicial = 0;
    rtl::TDateTime gDtFechaFinal = 0;
    // The concept ValorDeConcepto read last: its name, latest date and total quantity.
    QString gStNombConcepto;
    rtl::TDateTime gDtFechConcepto = 0;
    double gExCantConcepto = 0;

    // ---- Lookups of a run ---------------------------------------------------------------------------------
    // While a run lasts, lookups whose answer no run changes (the names of cost centres and organisation
    // units, the user's employee code, the program texts) are asked once; outside a run they always ask.
    class TCorrida {
    public:
        explicit TCorrida(TDtmNmFespo& pCatalogo) : FCatalogo(pCatalogo)
        {
            FCatalogo.FConsultasCorrida.emplace();
        }
        ~TCorrida() { FCatalogo.FConsultasCorrida.reset(); }
        TCorrida(const TCorrida&) = delete;
        TCorrida& operator=(const TCorrida&) = delete;

    private:
        TDtmNmFespo& FCatalogo;
    };
    // The key of a lookup: what it reads and the values it reads it by.
    static QString ClaveDeLaCorrida(const QString& pStConsulta, const std::vector<rtl::Variant>& pValores);
    // The answer the run keeps for the key, else pPreguntar's, kept for the rest of the run.
    rtl::Variant ConsultaDeLaCorrida(const QString& pStClave,
                                     const std::function<rtl::Variant()>& pPreguntar);
    // False the first time the run asks for the key (and always outside a run), true afterwards.
    bool LeidoEnLaCorrida(const QString& pStClave);
    // The cleaned name of the unit of QryGnNiveles for (company, tree, level, unit); empty when none.
    QString NombreNivel(const std::vector<rtl::Variant>& pValores);

    // The context given to Connect; raises rtl::Exception before it.
    const TzrContextoCorrida& Context() const;

private:
    std::int32_t Company() const;
    // The answers kept by the run under way; none outside a run.
    std::optional<QHash<QString, rtl::Variant>> FConsultasCorrida;
    // The company's country as the form read it at the last company change; 0 before one.
    std::int32_t CompanyCountry() const;
    // Closes the dataset, gives it the text and the values by position, and opens it.
    static void OpenText(data::TClientDataSet& dataSet, const QString& sql,
                         const std::vector<rtl::Variant>& values);
    // The tables of the employee query with their columns as the database has them.
    std::vector<catalog::TConditionTable> EmployeeTables();
    bool OpenHostSelection(QString selection, int company);
    bool OpenContractLines(SClientDataSet& lines, bool earnings, const QString& traceFile);
    // The contract's observation and payment centre.
    void AbrirObservaciones(const rtl::Variant& pVaCodEmpl, const rtl::Variant& pVaNroCont);

    int FNivelBuscado = -1;
    const TzrContextoCorrida* FContext = nullptr;
    // The scratch dataset of the lookups that build their own SQL text.
    SClientDataSet FScratch{QStringLiteral("CdsTemporal")};
};

// The catalogue of the loaded module; null outside a load.
extern TDtmNmFespo* DtmNmFespo;
