// The engine's creation: its in-memory datasets, its layouts with their report datasets, the script
// functions the layouts call, and the handlers of its own datasets.

#include "report/DNmReporte.h"

#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldTypes.h"
#include "platform/rtl/Variant.h"

#include <vector>

// One flag for the whole process: creating another engine clears it for code that is still using
// an earlier one.
bool gBoImprimirConcep = false;

namespace {

using data::TFieldDef;
using data::TFieldType;

TFieldDef Texto(const char16_t* name, int size)
{
    return {QString::fromUtf16(name), TFieldType::ftString, size};
}
// For types that need no declared length; the size is passed as 0. Text columns go through Texto,
// which sets their maximum length.
TFieldDef De(const char16_t* name, TFieldType type)
{
    return {QString::fromUtf16(name), type, 0};
}
TFieldDef Flotante(const char16_t* name)
{
    return De(name, TFieldType::ftFloat);
}

// Opens the dataset empty with the fields, in order.
void Crear(data::TClientDataSet& dataSet, const std::vector<TFieldDef>& fields)
{
    // The definitions go in first because CreateDataSet builds the columns from them.
    dataSet.FieldDefs() = fields;
    dataSet.CreateDataSet();
}

// The fields of a row of the run's employee list.
std::vector<TFieldDef> EmpleadoLocal()
{
    // QryLocal and CdsEmpleados both start with these columns. COD_EMPL and NRO_CONT together
    // identify a contract, and QryLocalAfterScroll reads both by name, so neither can be renamed
    // here alone.
    return {Flotante(u"RMT_EMPL"), Flotante(u"COD_EMPL"), Texto(u"NRO_CONT", 12), Texto(u"NOM_EMPL", 25),
            Texto(u"APE_EMPL", 25)};
}

// Script functions the layouts declare through the engine, exactly as declared; in a namespace of their
// own, since the engine's members of the same names would hide them.
namespace declaracion {

// Each text gives the script a name, its parameters and a result type. The name is what the
// layout's handler later receives, so a change here has to be matched in the handler and in the
// layouts that call it.
const QString NombreEstadoCargo =
    QStringLiteral("function  NombreEstadoCargo(const pStCodigoEstadoCargo:String):String;");
const QString NombreCcost = QStringLiteral("function  NombreCcost(pSmCodCcos: Smallint): String;");
const QString GetNombreDependencia = QStringLiteral(
    "function getNombreDependencia(pCod_Empr: Smallint; pCod_arbo:Integer; pIde_arbo: String; pRmt_aniv: "
    "Integer): String;");
const QString DiasTrabRptCesantias = QStringLiteral("function DiasTrabRptCesantias: Boolean;");
const QString NombreTercero = QStringLiteral("function  NombreTercero(pExCodTerc: Extended): String;");
const QString Year = QStringLiteral("function Year(const pTDFecha :TDateTime) :Word;");
// Takes three parameters, without the format argument that Delphi's function of the same name has
// in second place; the engine answers it with currency text.
const QString FloatToStrF =
    QStringLiteral("function FloatToStrF(Value: Extended; Precision, Digits: Integer): string;");
const QString ManejaCesanCongeladas =
    QStringLiteral("function ManejaCesanCongeladas(pBoFiltra : Boolean): Boolean;");
const QString AbrirQuerys = QStringLiteral("function AbrirQuerys : Boolean;");
const QString DiasTrabPeru = QStringLiteral("function DiasTrabPeru : String;");
// The name differs from the engine's own routine, ConcParcoVacio, which takes the same dataset
// number from 1 to 3.
const QString QryConcParcoIsEmpty =
    QStringLiteral("function QryConcParcoIsEmpty(pInDataSet : Integer) : Boolean;");
const QString CalcularBasesPeru = QStringLiteral("function CalcularBasesPeru : Boolean;");
// Declared Boolean for the script although the member of this name returns nothing, so the result
// has to come from the handler. AportesContribuciones is in the same position.
const QString IngresosNoAfectos = QStringLiteral("function IngresosNoAfectos : Boolean;");
const QString ValorEscritoP = QStringLiteral("function ValorEscritoP(pValor : Extended) : string;");
const QString AportesContribuciones = QStringLiteral("function AportesContribuciones : Boolean;");
// The spelling "Abiri" is shared with the engine's member; correcting it in this text alone would
// change the name the script knows.
const QString AbiriBasesLiqDefinitiva = QStringLiteral("function AbiriBasesLiqDefinitiva : Boolean;");
const QString ObtenerDevenlide = QStringLiteral("function ObtenerDevenlide : Boolean;");
const QString ObtenerDeduclide = QStringLiteral("function ObtenerDeduclide : Boolean;");
const QString AbrirVacaciones = QStringLiteral("function AbrirVacaciones : Boolean;");
const QString AbrirNmClide = QStringLiteral("function AbrirNmClide : Boolean;");
const QString AbrirNmPrima = QStringLiteral("function AbrirNmPrima : Boolean;");
const QString AbrirCdsResumen = QStringLiteral("function AbrirCdsResumen : Boolean;");
const QString CalculateDeven2 = QStringLiteral("function CalculateDeven2 : Boolean;");
const QString AbrirOtros = QStringLiteral("function AbrirOtros: Boolean;");

} // namespace declaracion

} // namespace

// Builds everything that does not depend on a run: the in-memory datasets first, then the layouts
// with their report datasets, then the event handlers. The handlers capture this, which stays
// valid because the class cannot be copied. Datasets lent by a caller are not available yet, so
// nothing here may read them.
TDtmNmReporte::TDtmNmReporte()
    : ui::TDataModule(QStringLiteral("DtmNmReporte")), QryLocal(QStringLiteral("QryLocal")),
      cDsBases(QStringLiteral("cDsBases")), cDsBasesPeru(QStringLiteral("cDsBasesPeru")),
      cDsAfpPeru(QStringLiteral("cDsAfpPeru")), CdsTotCesan(QStringLiteral("CdsTotCesan")),
      CdsFirma(QStringLiteral("CdsFirma")), cdsLogoTarvo(QStringLiteral("cdsLogoTarvo")),
      CdsEmpleados(QStringLiteral("CdsEmpleados")), cdsReporteTarvo(QStringLiteral("cdsReporteTarvo")),
      cdsPrimaExtraLegal(QStringLiteral("cdsPrimaExtraLegal")), cdsEmbargos(QStringLiteral("cdsEmbargos")),
      CdsVacacEcu(QStringLiteral("CdsVacacEcu")), CdsBasesEcua(QStringLiteral("CdsBasesEcua")),
      CdsResumen(QStringLiteral("CdsResumen"))
{
    using T = TFieldType;
    Crear(QryLocal, EmpleadoLocal());
    // Each row carries two name and value pairs, for two columns side by side, plus the contract's
    // key, by which the rows are filtered to the employee being printed.
    Crear(cDsBases, {Texto(u"NOM_COL1", 40), Flotante(u"VAL_COL1"), Texto(u"NOM_COL2", 40),
                     Flotante(u"VAL_COL2"), Flotante(u"COD_EMPL"), Texto(u"NRO_CONT", 12)});
    // Neither this dataset nor cDsAfpPeru has an employee or contract column, so their rows cannot
    // be filtered by contract and have to be refilled for each one.
    Crear(cDsBasesPeru, {De(u"COD_CONC", T::ftSmallint), Texto(u"NOM_CONC", 40), Flotante(u"VAC_TRUN"),
                         Flotante(u"GRA_TRUN"), Flotante(u"CTS_TRUN")});
    Crear(cDsAfpPeru, {De(u"COD_CONC", T::ftSmallint), Texto(u"NOM_CONC", 40), Flotante(u"POR_CENT"),
                       Flotante(u"VAL_CONC")});
    // Holds the employee code but no contract number, so a filter on it can separate employees,
    // not two contracts of the same employee.
    Crear(CdsTotCesan, {De(u"COD_EMPR", T::ftSmallint), Flotante(u"COD_EMPL"), Texto(u"ANO_CESA", 20),
                        Texto(u"TIP_CESA", 1), Texto(u"FON_CESA", 50), Flotante(u"VAL_CESA")});
    Crear(CdsFirma, {De(u"REP_FIRM", T::ftBlob)});
    Crear(cdsLogoTarvo, {De(u"IMG_LOGO", T::ftBlob)});
    // A copy of the common columns with two more at the end, which leaves QryLocal's own
    // definition unchanged.
    std::vector<TFieldDef> pdfEmployee = EmpleadoLocal();
    pdfEmployee.push_back(Texto(u"REL_EMPL", 20));
    pdfEmployee.push_back(Texto(u"TIP_DOCU", 1));
    Crear(CdsEmpleados, pdfEmployee);
    // FEC_INGR, FEC_DEJA and FEC_REPO are text columns of 30 characters, so they take dates
    // already formatted. FEC_DEJC is a real date column, for code that has to compare or
    // calculate.
    Crear(cdsReporteTarvo, {Texto(u"NOM_EMPL", 40), Texto(u"APE_EMPL", 40),        Flotante(u"COD_EMPL"),
                            Texto(u"NRO_CONT", 12), Texto(u"NOM_TIDO", 50),        Texto(u"TIP_CONT", 50),
                            Texto(u"NOM_CARG", 80), Texto(u"UNI_NEGO", 80),        Texto(u"NOM_CCOS", 100),
                            Texto(u"PER_PAGO", 50), Texto(u"REG_IMEN", 30),        Texto(u"CAU_RETI", 60),
                            Texto(u"FEC_INGR", 30), Texto(u"FEC_DEJA", 30),        Texto(u"SEC_DIFI", 20),
                            Texto(u"FEC_REPO", 30), Flotante(u"SUE_PROM"),         Flotante(u"SUE_BASI"),
                            Texto(u"CES_CONG", 1),  Texto(u"COD_MDEJ", 5),         Texto(u"TIP_REMU", 1),
                            Texto(u"GAS_PERS", 1),  De(u"COD_GPRO", T::ftInteger), De(u"FEC_DEJC", T::ftDate),
                            Texto(u"ENC_ARGO", 1)});
    // Rows of different contracts share this dataset, and COD_EMPL with NRO_CONT tells them apart.
    Crear(cdsPrimaExtraLegal, {Flotante(u"COD_EMPL"), Texto(u"NRO_CONT", 12), Texto(u"NOM_CONC", 40),
                               De(u"COD_CONC", T::ftSmallint), Texto(u"CON_ORIG", 1), Texto(u"CLA_CONC", 20),
                               De(u"COD_CONO", T::ftSmallint)});
    Crear(cdsEmbargos, {Flotante(u"COD_EMPL"), Texto(u"NRO_CONT", 12), De(u"RMT_EMBA", T::ftInteger),
                        Texto(u"NOM_EMBA", 40), De(u"COD_CONC", T::ftSmallint), Texto(u"NOM_CONC", 40),
                        Flotante(u"POR_DESC"), Flotante(u"VAL_TOTA")});
    // Like the Peru rows, these and those of CdsBasesEcua carry no contract key and belong to one
    // contract at a time.
    Crear(CdsVacacEcu, {De(u"FEC_CAU1", T::ftDate), De(u"FEC_CAU2", T::ftDate), Flotante(u"VAL_BASE"),
                        Flotante(u"DIA_TOMD"), Flotante(u"COM_DINE")});
    Crear(CdsBasesEcua, {De(u"FEC_INIC", T::ftDate), De(u"FEC_FINA", T::ftDate), Flotante(u"VAL_BASE")});
    Crear(CdsResumen, {De(u"CSC_ITEM", T::ftInteger), Texto(u"NOM_MESE", 20), Flotante(u"VAL_MESE"),
                       Flotante(u"COD_EMPL"), Texto(u"NRO_CONT", 12)});
    // Orders the months by their sequence number, since NOM_MESE would sort alphabetically, with
    // ABRIL ahead of ENERO. The index does not separate contracts; that takes a filter on COD_EMPL
    // and NRO_CONT.
    CdsResumen.SetIndexFieldNames(QStringLiteral("CSC_ITEM"));

    // Attached once QryLocal exists. QryEmpleado is still null at this point, and the handler
    // returns at once while it is.
    QryLocal.AfterScroll = [this](data::TDataSet& dataSet) { QryLocalAfterScroll(dataSet); };

    // Each layout reads the report datasets its file names; the wrappers stay registered for the engine's
    // life and each run only changes what they are bound to.
    const std::vector<reporting::TReportDataSet*> wrappers = ReportDataSets();
    for (const auto& [name, report] : Reportes()) {
        // The name in the list is also the file name: frxReport is read from the Qt resource
        // :/report/frxReport.json. Loading comes before the loop below, which needs the dataset
        // names found in the layout.
        report->LoadFromFile(QStringLiteral(":/report/%1.json").arg(name));
        // The user names BASES (frxDBBases) and Bases (frxDBBasesPeru) differ only in case, so a
        // match that ignored case would register both for one layout.
        for (reporting::TReportDataSet* wrapper : wrappers)
            if (report->Layout().DataSets.contains(wrapper->UserName()))
                report->AddDataSet(*wrapper);
    }

    // Formats A and C and the Peru layout read the engine's own rows; every layout asks the engine for its
    // values and functions; the employee rows' events serve every layout that reads EMPLE.
    frxDBBases.SetDataSet(&cDsBases);
    // These wrappers read datasets that are members of the engine, so they can be bound now,
    // before any dataset is lent.
    frxDBTotCesan.SetDataSet(&CdsTotCesan);
    frxDBVacacEcu.SetDataSet(&CdsVacacEcu);
    frxDBBasesEcua.SetDataSet(&CdsBasesEcua);
    frxCdsResumen.SetDataSet(&CdsResumen);
    frxDBFirma.SetDataSet(&CdsFirma);
    // Connects one layout to its pair of member functions. The inner handlers capture the member
    // pointers by value because they run long after this constructor has returned. A null function
    // leaves OnUserFunction unset.
    const auto answer = [this](reporting::TReport& report, TValorLayout value, TFuncionLayout function) {
        report.OnGetValue = [this, value](const QString& name, rtl::Variant& result) {
            return (this->*value)(name, result);
        };
        if (function)
            report.OnUserFunction =
                [this, function](const QString& name, const std::vector<rtl::Variant>& arguments,
                                 rtl::Variant& result) { return (this->*function)(name, arguments, result); };
    };
    answer(frxReport, &TDtmNmReporte::frxReportGetValue, &TDtmNmReporte::frxReportUserFunction);
    answer(frxReport1, &TDtmNmReporte::frxReport1GetValue, &TDtmNmReporte::frxReport1UserFunction);
    answer(frxReport2, &TDtmNmReporte::frxReport2GetValue, &TDtmNmReporte::frxReport2UserFunction);
    // No function handler is passed: DataModuleCreate declares no script functions for this
    // layout.
    answer(frxRptTarvo, &TDtmNmReporte::frxRptTarvoGetValue, nullptr);
    answer(frxRptDefinitivaPe, &TDtmNmReporte::frxRptDefinitivaPeGetValue,
           &TDtmNmReporte::frxRptDefinitivaPeUserFunction);
    answer(frxRptCesantias, &TDtmNmReporte::frxRptCesantiasGetValue,
           &TDtmNmReporte::frxRptCesantiasUserFunction);
    answer(frxCesanPar, &TDtmNmReporte::frxCesanParGetValue, &TDtmNmReporte::frxCesanParUserFunction);
    // The prose report reads its own rows and the engine's record of each.
    frxDBEmbargos.SetDataSet(&cdsEmbargos);
    frxDBLogoTarvo.SetDataSet(&cdsLogoTarvo);
    frxDtsPrimaExtraLegal.SetDataSet(&cdsPrimaExtraLegal);
    fDtsReporteTarvo.SetDataSet(&cdsReporteTarvo);
    // The first row and every later one need the same preparation, so both events share a handler;
    // without OnNext the detail rows would stay on the first contract.
    fDtsReporteTarvo.OnFirst = [this](reporting::TReportDataSet& sender) { fDtsReporteTarvoFirst(sender); };
    fDtsReporteTarvo.OnNext = [this](reporting::TReportDataSet& sender) { fDtsReporteTarvoFirst(sender); };
    // Here opening, first row and next row have handlers of their own. The wrapper gets its
    // handlers now, but no dataset is bound to it in this constructor.
    fDtsEmpleado.OnOpen = [this](reporting::TReportDataSet& sender) { fDtsEmpleadoOpen(sender); };
    fDtsEmpleado.OnFirst = [this](reporting::TReportDataSet& sender) { fDtsEmpleadoFirst(sender); };
    fDtsEmpleado.OnNext = [this](reporting::TReportDataSet& sender) { fDtsEmpleadoNext(sender); };
}

std::vector<std::pair<QString, reporting::TReport*>> TDtmNmReporte::Reportes()
{
    // The pointers refer to members, so they are valid as long as the engine is. A layout added
    // here also needs its resource file, because the constructor loads each name in the list.
    return {{QStringLiteral("frxReport"), &frxReport},
            {QStringLiteral("frxReport1"), &frxReport1},
            {QStringLiteral("frxReport2"), &frxReport2},
            {QStringLiteral("frxCesanPar"), &frxCesanPar},
            {QStringLiteral("frxRptCesantias"), &frxRptCesantias},
            {QStringLiteral("frxRptDefinitivaPe"), &frxRptDefinitivaPe},
            {QStringLiteral("frxRptTarvo"), &frxRptTarvo},
            {QStringLiteral("frxLiquDefinSN"), &frxLiquDefinSN}};
}

std::vector<reporting::TReportDataSet*> TDtmNmReporte::ReportDataSets()
{
    // The constructor offers just these wrappers to the layouts. One left out would not be
    // registered there, even if it were bound to a dataset. The order has no effect on the
    // matching, which goes by user name.
    return {&fDtsEmpleado,    &fDtsSueldo,      &fDtsQryDeven,          &fDtsQryDeduc,     &fDtsObservaciones,
            &fDtsLocal,       &fNmVacac,        &fNmPrimaEcu,           &frxQryGnEmpre,    &frxDBDQryGnEmpre,
            &frxQryGnTexpr,   &frxQryRegLiqu,   &frxQrySumCesanParc,    &frxBasesCes,      &frxDBFondos,
            &frxPrenoIngYEgr, &frxDBConcParco1, &frxDBConcParco2,       &frxDBConcParco3,  &frxDBOtrasDeduc,
            &frxDBOtrasDeven, &frxDBBasesPeru,  &frxDBAfpPeru,          &frxDtsNmClide,    &FDBNmParco,
            &frxNmBaseSik,    &frxQNmBasePri,   &frxNmBasesTarvo,       &frxDBNmDangp,     &frxDBNmDanpe,
            &frxDBBases,      &frxDBTotCesan,   &frxDBVacacEcu,         &frxDBBasesEcua,   &frxCdsResumen,
            &frxDBEmbargos,   &frxDBLogoTarvo,  &frxDtsPrimaExtraLegal, &fDtsReporteTarvo, &frxDBFirma};
}

// AfterConstruction calls this, so the layouts are already loaded when their functions are added.
// It is meant to run once per engine: another call would add every declaration again.
void TDtmNmReporte::DataModuleCreate()
{
    gBoImprimirConcep = false;
    namespace f = declaracion;
    // Each layout's functions in the order it declares them; the prose layout declares none.
    const std::vector<std::pair<reporting::TReport*, std::vector<QString>>> declarations{
        {&frxRptCesantias,
         {f::NombreEstadoCargo, f::NombreCcost, f::GetNombreDependencia, f::DiasTrabRptCesantias,
          f::NombreTercero, f::Year, f::FloatToStrF, f::ManejaCesanCongeladas, f::AbrirQuerys}},
        {&frxRptDefinitivaPe,
         {f::NombreCcost, f::DiasTrabPeru, f::QryConcParcoIsEmpty, f::CalcularBasesPeru, f::IngresosNoAfectos,
          f::ValorEscritoP, f::AportesContribuciones, f::AbrirVacaciones}},
        {&frxReport,
         {f::FloatToStrF, f::AbiriBasesLiqDefinitiva, f::ObtenerDevenlide, f::ObtenerDeduclide,
          f::AbrirVacaciones, f::AbrirNmClide, f::AbrirNmPrima, f::AbrirOtros}},
        {&frxReport1, {f::AbrirCdsResumen, f::ObtenerDevenlide, f::ObtenerDeduclide, f::AbrirOtros}},
        {&frxReport2,
         {f::FloatToStrF, f::ObtenerDevenlide, f::ObtenerDeduclide, f::AbrirNmClide, f::CalculateDeven2,
          f::AbrirOtros}},
        {&frxLiquDefinSN, {f::FloatToStrF}},
        {&frxCesanPar, {f::FloatToStrF}},
    };
    // Functions are added in list order: frxReport1 gets AbrirCdsResumen first and AbrirOtros
    // last. A function missing from a layout's list is not declared to that layout, even if its
    // handler could answer it.
    for (const auto& [report, functions] : declarations)
        for (const QString& function : functions)
            report->AddFunction(function);
}

void TDtmNmReporte::SetNivelBuscado(int Value)
{
    // Values outside 1 to 6 were to become -1, but the value given is stored right after that, so every
    // value is kept: the run request passes the index of the form's level list and the organisation walk
    // climbs to that level number, -1 being the employee's own unit.
    gNivelBuscado = Value;
}

// Runs on each move in QryLocal, so walking that list also moves QryEmpleado, and code that relies
// on QryEmpleado's position has to allow for it.
void TDtmNmReporte::QryLocalAfterScroll(data::TDataSet& DataSet)
{
    // Before the run lends the employee query, and while the list is empty, there is nothing to follow.
    if (QryEmpleado == nullptr || DataSet.IsEmpty())
        return;
    // The values stand in the order of the field names. Both are needed because an employee can
    // have several contracts: for employee 1001 with contract "2", the code alone could stop on
    // contract "1".
    QryEmpleado->Locate(QStringLiteral("cod_empl;nro_cont"),
                        rtl::Variant::ArrayOf({DataSet.FieldByName(QStringLiteral("COD_EMPL")).AsFloat(),
                                               DataSet.FieldByName(QStringLiteral("NRO_CONT")).AsString()}));
}
