/*
 * Holds the fixed catalogue of named queries: SQL text, typed parameters, declared fields and an
 * optional filter for each. Small makers build fields and definitions, and the group functions
 * append them to one list, which BuildDefinitions trims and QueryDefinitions keeps for the life of
 * the program. FindQueryDefinition searches that list by name in any case, and ProviderNameFor
 * derives a provider's name from a dataset's. Nothing here runs a query. Parameter names, selected
 * columns and declared fields are tied by text alone, so a change to one has to be carried to the
 * others by hand.
 */
#include "catalog/query_definitions.h"

#include <initializer_list>
#include <utility>

namespace catalog {
namespace {

using data::TFieldKind;
using data::TFieldType;

// Parameter types: small integer codes, float employee codes and amounts, text, dates.
constexpr TFieldType SM = TFieldType::ftSmallint;
constexpr TFieldType IN = TFieldType::ftInteger;
// Employee codes are passed as floats throughout, because a 32-bit integer cannot hold the larger
// ones.
constexpr TFieldType FL = TFieldType::ftFloat;
constexpr TFieldType ST = TFieldType::ftString;
// Date parameters are ftDate, whereas date columns declared with Dt are ftDateTime.
constexpr TFieldType DA = TFieldType::ftDate;

// The literals must reach this point as UTF-8 bytes, since labels such as "Identificación" hold
// accented letters.
QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

// The common maker behind the short ones below. It leaves the kind at the default of TFieldSpec;
// Calc and Lookup change it afterwards.
TFieldSpec Field(QString name, TFieldType type, int size, const char* label)
{
    TFieldSpec field;
    field.Name = std::move(name);
    field.DataType = type;
    field.Size = size;
    field.Label = Text(label);
    return field;
}

// Persistent fields: small integer codes, integers, floats (employee codes, identity-like numbers,
// amounts), text of a size, date-times for dates, memos and blobs.
TFieldSpec Sm(const char* name, const char* label = "")
{
    return Field(Text(name), TFieldType::ftSmallint, 0, label);
}
TFieldSpec In(const char* name, const char* label = "")
{
    return Field(Text(name), TFieldType::ftInteger, 0, label);
}
TFieldSpec Fl(const char* name, const char* label = "")
{
    return Field(Text(name), TFieldType::ftFloat, 0, label);
}
// The one short maker that takes a size; the others pass 0.
TFieldSpec Tx(const char* name, int size, const char* label = "")
{
    return Field(Text(name), TFieldType::ftString, size, label);
}
TFieldSpec Dt(const char* name, const char* label = "")
{
    return Field(Text(name), TFieldType::ftDateTime, 0, label);
}
TFieldSpec Memo(const char* name)
{
    return Field(Text(name), TFieldType::ftMemo, 0, "");
}
TFieldSpec Blob(const char* name)
{
    return Field(Text(name), TFieldType::ftBlob, 0, "");
}

// Takes a finished field and returns it changed, so it wraps another maker, as in
// Calc(Tx("DtfNmbNIV2", 90)). Such a field has no column of its own in the SELECT.
TFieldSpec Calc(TFieldSpec field)
{
    field.Kind = TFieldKind::fkCalculated;
    return field;
}

// The value of resultField in the row of dataSet whose lookupKey equals this dataset's keyField.
TFieldSpec Lookup(TFieldSpec field, const char* keyField, const char* dataSet, const char* lookupKey,
                  const char* resultField)
{
    // For DtfNombCargo, the row's cod_carg is sought in the cod_carg column of QryBiCargo and
    // nom_carg is the result. The other dataset is known by name only, and nothing here checks
    // that the name or its columns exist, so a renaming must be done in both places.
    field.Kind = TFieldKind::fkLookup;
    field.KeyFields = Text(keyField);
    field.LookupDataSet = Text(dataSet);
    field.LookupKeyFields = Text(lookupKey);
    field.LookupResultField = Text(resultField);
    return field;
}

// The braces fill TQueryDefinition by position, so this and the makers below depend on the order
// of its members. The last two are the filter, empty here, and whether it is on. This form serves
// names put together at run time, such as QryConcParco1.
TQueryDefinition Stored(QString name, QString sql, std::vector<TParamDef> params,
                        std::vector<TFieldSpec> fields = {})
{
    return {
        std::move(name), TQueryKind::Stored, std::move(sql), std::move(params), std::move(fields), {}, false};
}
// For SQL already assembled as a QString, by BothLineTables for example.
TQueryDefinition Stored(const char* name, const QString& sql, std::vector<TParamDef> params,
                        std::vector<TFieldSpec> fields = {})
{
    return Stored(Text(name), sql, std::move(params), std::move(fields));
}
// For SQL written as a plain literal, the usual case in the groups below.
TQueryDefinition Stored(const char* name, const char* sql, std::vector<TParamDef> params,
                        std::vector<TFieldSpec> fields = {})
{
    return Stored(Text(name), Text(sql), std::move(params), std::move(fields));
}

// The SQL stays empty: such an entry gives just the name, the parameters and the fields, so code
// that reads Sql has to look at the kind first.
TQueryDefinition Server(const char* name, std::vector<TParamDef> params, std::vector<TFieldSpec> fields)
{
    return {Text(name), TQueryKind::Server, {}, std::move(params), std::move(fields), {}, false};
}

// A name and a kind, with no text, parameters or fields.
TQueryDefinition Scratch(const char* name)
{
    return {Text(name), TQueryKind::Scratch, {}, {}, {}, {}, false};
}

// Wraps a finished definition. With filtered left false the filter text is stored but not switched
// on; QryBiEntpr and QryPrenoIngYEgr are the two that pass true.
TQueryDefinition WithFilter(TQueryDefinition query, const char* filter, bool filtered = false)
{
    query.Filter = Text(filter);
    query.Filtered = filtered;
    return query;
}

// A query over both concept-line tables: branch names the table "$LINES" and may give the parameters
// of its second copy the suffix "$2"; the pre-payroll lines come first unless accumulatedFirst.
QString BothLineTables(const char* branch, const char* unionOperator, bool accumulatedFirst = false)
{
    // Trimmed here because the final trim in BuildDefinitions reaches the ends of the whole text
    // only, not the places where the two copies meet the union operator.
    const QString text = Text(branch).trimmed();
    // Works on a fresh copy each time, as replace changes its string in place. With the suffix
    // "2", ":PSMCOD_EMPR$2" becomes ":PSMCOD_EMPR2"; with an empty suffix the marker just
    // disappears and leaves ":PSMCOD_EMPR".
    auto copy = [&](const char* table, const char* suffix) {
        return QString(text)
            .replace(QStringLiteral("$LINES"), Text(table))
            .replace(QStringLiteral("$2"), Text(suffix));
    };
    // In a union the first branch names the result's columns. Both copies come from one text, so
    // swapping them does not change those names.
    const char* first = accumulatedFirst ? "NM_ACUMU" : "NM_PRENO";
    const char* second = accumulatedFirst ? "NM_PRENO" : "NM_ACUMU";
    // A branch without "$2" ends up with the same parameter names in both copies, and one with it
    // needs a second set of names in its parameter list.
    return copy(first, "") + QStringLiteral("\n") + Text(unionOperator) + QStringLiteral("\n") +
           copy(second, "2");
}

// Queries about the employee, the contract and the data that hang from them. Contract data is
// keyed by company, employee and contract number together; leaving one out would mix contracts.
void EmployeeGroup(std::vector<TQueryDefinition>& q)
{
    // One row for each contract, since the employee is joined to NM_CONTR by company and code. The
    // joins are inner ones: a contract whose group is not in NM_GPROT, or whose group's COD_PARE
    // is not in NM_PARES, yields no row. The text has neither parameters nor a company condition.
    // The declared fields are a part of the selected columns, plus two lookups that read
    // QryBiCargo and QryNmMdeja and six calculated fields. The filter is stored switched off.
    q.push_back(WithFilter(Stored("QryEmpleado", R"(
SELECT a.cod_empr, a.cod_empl, a.nom_empl, a.ape_empl, a.tip_docu, b.nro_cont, b.tip_cont, b.cod_cenp,
       b.cod_ccos, b.for_pago, b.cod_tnom, b.cod_gpro, c.nom_gpro, b.rmt_nive, b.sue_basi, b.fec_suel,
       b.sue_ante, b.reg_cesa, b.fec_ingr, b.tip_sala, b.fec_venc, b.cod_carg, b.fec_deja, b.cod_mdej,
       b.cod_arbo, ide_arbo, b.cod_niv1, b.cod_niv2, b.cod_niv3, b.cod_niv4, b.cod_niv5, b.cod_niv6,
       b.cod_niv7, b.fec_cesa, d.cod_pare, d.dia_toma, d.num_peri, d.tip_pago, d.dia_peri, b.ind_acti,
       b.fec_anti, b.cod_esca, b.con_fij1, b.con_fij2, b.con_fij3, b.cod_care, b.fec_revi, b.tip_cnfj,
       b.sus_patr, a.cod_inte, a.rel_empl, b.tip_remu, b.gas_pers, b.ces_cong
FROM BI_EMPLE a, NM_CONTR b, NM_GPROT c, NM_PARES d
WHERE a.cod_empr = b.cod_empr AND a.cod_empl = b.cod_empl
  AND b.cod_empr = c.cod_empr AND b.cod_gpro = c.cod_gpro
  AND c.cod_empr = d.cod_empr AND c.cod_pare = d.cod_pare)",
                                  {},
                                  {Sm("cod_empr"),
                                   Fl("cod_empl", "Identificación"),
                                   Tx("nom_empl", 25, "Nombre"),
                                   Tx("ape_empl", 25, "Apellido"),
                                   Tx("tip_docu", 1),
                                   Tx("nro_cont", 12, "Nro. Contrato"),
                                   Tx("tip_cont", 1, "Tipo de contrato"),
                                   Sm("cod_ccos"),
                                   Fl("rmt_nive", "Dependencia"),
                                   Dt("fec_ingr", "Fecha de ingreso"),
                                   Dt("fec_deja", "Fecha Dejación"),
                                   Tx("cod_mdej", 5, "Motivo Dejación"),
                                   Tx("cod_carg", 6, "Cargo"),
                                   Sm("cod_arbo"),
                                   Tx("cod_niv2", 20),
                                   Tx("cod_niv5", 20),
                                   Tx("dia_toma", 1),
                                   Tx("cod_care", 6),
                                   Lookup(Tx("DtfNombCargo", 40, "Nombre Cargo"), "cod_carg", "QryBiCargo",
                                          "cod_carg", "nom_carg"),
                                   Lookup(Tx("DtfNombMdeja", 40, "Nombre Motivo Dejación"), "cod_mdej",
                                          "QryNmMdeja", "cod_mdej", "nom_mdej"),
                                   Calc(Tx("DtfNmbCCosto", 90)),
                                   Calc(Tx("DtfNmbNIV2", 90)),
                                   Calc(Tx("DtfNmbNIV5", 90)),
                                   Calc(Fl("DtfCodEmpl")),
                                   Calc(Tx("DtfNroCont", 12)),
                                   Calc(In("DtfSecUenc"))}),
                           "cod_empl > 0"));
    // The left join keeps the contract's row when its COD_CENP has no match, with NOM_CENP null.
    // In this and the later lists, names that begin with PSM, PFL, PST and PDT are declared as SM,
    // FL, ST and DA.
    q.push_back(Stored("QryObservaciones", R"(
SELECT a.OBS_ERV2, b.NOM_CENP
FROM NM_CONTR a LEFT JOIN NM_CENTP b ON b.COD_EMPR = a.COD_EMPR AND b.COD_CENP = a.COD_CENP
WHERE a.COD_EMPR = :PSMCOD_EMPR AND a.COD_EMPL = :PFLCOD_EMPL AND a.NRO_CONT = :PSTNRO_CONT)",
                       {{"PSMCOD_EMPR", SM}, {"PFLCOD_EMPL", FL}, {"PSTNRO_CONT", ST}},
                       {Tx("OBS_ERV2", 255), Tx("NOM_CENP", 60)}));
    // The employee code is a float like everywhere else: codes beyond the 32-bit range exist.
    q.push_back(Stored("QryHsuel", R"(
SELECT MAX(RMT_HSUE) AS RMT_HSUE
FROM NM_HSUEL
WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL AND NRO_CONT = :NRO_CONT AND FEC_NOVE <= :FEC_DEJA)",
                       {{"COD_EMPR", SM}, {"COD_EMPL", FL}, {"NRO_CONT", ST}, {"FEC_DEJA", DA}},
                       {Fl("RMT_HSUE")}));
    // Its RMT_HSUE parameter has the name and float type of the column that QryHsuel returns. That
    // query takes a MAX without grouping, so it gives one row even when nothing matches, and the
    // value is then null.
    q.push_back(Server("QrySueldo", {{"COD_EMPR", SM}, {"COD_EMPL", FL}, {"NRO_CONT", ST}, {"RMT_HSUE", FL}},
                       {Fl("RMT_HSUE")}));
    // The company is joined through COD_EMDE and not COD_EMPR, so the name and NIT are those of
    // the company the NM_SUSPG row points to, not of the one passed as parameter.
    q.push_back(Stored("QryNmSuspg", R"(
SELECT a.COD_EMDE, b.NOM_EMPR, b.NIT_EMPR
FROM NM_SUSPG a, GN_EMPRE b
WHERE a.COD_EMPR = :P_COD_EMPR AND a.COD_EMPL = :P_COD_EMPL AND a.NRO_CONT = :P_NRO_CONT
  AND b.COD_EMPR = a.COD_EMDE)",
                       {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}},
                       {Sm("COD_EMDE"), Tx("NOM_EMPR", 80), Tx("NIT_EMPR", 20)}));
    // The code is looked up within one company, as the same COD_CARE may exist in several.
    q.push_back(Stored("QryCare", R"(
SELECT NOM_CARE FROM NM_CAREL WHERE COD_EMPR = :PSMCOD_EMPR AND COD_CARE = :PSTCOD_CARE)",
                       {{"PSMCOD_EMPR", SM}, {"PSTCOD_CARE", ST}}, {Tx("NOM_CARE", 40)}));
    // DtfNombCargo in QryEmpleado looks up here by COD_CARG and takes NOM_CARG, so these two must
    // keep their names; the sizes 6 and 40 match those declared there.
    q.push_back(WithFilter(
        Server("QryBiCargo", {{"PSM_COD_EMPR", SM}}, {Sm("COD_EMPR"), Tx("COD_CARG", 6), Tx("NOM_CARG", 40)}),
        "cod_empr > 0"));
    // The other lookup source of QryEmpleado: cod_mdej finds the row and nom_mdej fills
    // DtfNombMdeja. Its text sizes, 5 and 40, agree with the fields on that side.
    q.push_back(WithFilter(Stored("QryNmMdeja", R"(
SELECT cod_empr, cod_mdej, nom_mdej FROM NM_MDEJA WHERE cod_empr = :CODEMPR)",
                                  {{"CODEMPR", SM}}, {Sm("cod_empr"), Tx("cod_mdej", 5), Tx("nom_mdej", 40)}),
                           "cod_empr > 0"));
    // Returns the whole list of the company, not the single row of one contract, so the reader has
    // to pick the COD_ESCA it wants.
    q.push_back(Stored("QryNmEscar", R"(
SELECT COD_ESCA, NOM_ESCA FROM NM_ESCAR WHERE COD_EMPR = :PSMCOD_EMPR)",
                       {{"PSMCOD_EMPR", SM}}, {Tx("COD_ESCA", 5), Tx("NOM_ESCA", 40)}));
    q.push_back(Server("QrySoAreas", {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}},
                       {In("COD_AREA"), Tx("NOM_AREA", 60)}));
    q.push_back(Server("QryGnDempr", {{"P_COD_EMPR", SM}, {"P_TIP_DUCO", ST}}, {Tx("NOM_TIDO", 50)}));
    // Newest end date first: the first row is the last period that ended on or before P_FEC_FINA.
    // Earlier ones follow, since nothing limits the result, and a row with a null FEC_FINA is left
    // out by the comparison.
    q.push_back(Stored("QryNmEncar", R"(
SELECT FEC_INIC, FEC_FINA
FROM NM_ENCAR
WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT
  AND FEC_FINA <= :P_FEC_FINA
ORDER BY FEC_FINA DESC)",
                       {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}, {"P_FEC_FINA", DA}},
                       {Dt("FEC_INIC"), Dt("FEC_FINA")}));
    // Both the payment date and the leaving date must match. The highest SEC_DEFI comes first, so
    // a reader that takes one row gets the latest number, and dropping the ORDER BY would make
    // that row arbitrary.
    q.push_back(Stored(
        "QryNmClide", R"(
SELECT COD_EMPR, COD_EMPL, NRO_CONT, SEC_DEFI, FEC_DEJA
FROM NM_CLIDE
WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT
  AND FEC_PAGO = :P_FEC_PAGO AND FEC_DEJA = :P_FEC_DEJA
ORDER BY SEC_DEFI DESC)",
        {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}, {"P_FEC_PAGO", DA}, {"P_FEC_DEJA", DA}},
        {Sm("COD_EMPR"), Fl("COD_EMPL"), Tx("NRO_CONT", 12), Fl("SEC_DEFI"), Dt("FEC_DEJA")}));
    // Its provider does not follow the naming rule; ProviderNameFor lists it as an exception.
    q.push_back(Server("QryGnUsuar", {{"P_COD_USUA", ST}}, {Fl("COD_EMPL")}));
}

// Company-wide settings and reference tables. Nearly everything is keyed by company code, often
// with one more code, and several queries read the same NM_PARCO row under different parameter
// names, so the names cannot be exchanged between them.
void CompanyGroup(std::vector<TQueryDefinition>& q)
{
    // A short read of the NM_PARCO row that QryNmParco reads more fully; here the parameter is
    // CODEMPR, as it is there.
    q.push_back(WithFilter(Stored("QryEmpresa", R"(
SELECT cod_empr, cod_cesa, cod_intc FROM NM_PARCO WHERE cod_empr = :CODEMPR)",
                                  {{"CODEMPR", SM}}, {Sm("cod_empr"), Sm("cod_cesa"), Sm("cod_intc")}),
                           "cod_empr > 0"));
    // The columns are smallint concept codes except cod_rtpl, which is declared as text of 200 and
    // so must not be read as a number.
    q.push_back(WithFilter(
        Stored("QryNmParco", R"(
SELECT cod_empr, cod_cscg, cod_salu, cod_pens, cod_vacd, cod_pri1, cod_pri2, cod_vacr, cod_cesd, cod_suel,
       cod_tran, cod_rete, cod_fons, cod_inde, cod_vact, cod_rtpl, cod_cesa, COD_RMPL, COD_RPOI, COD_COMI,
       cod_intc, COD_VACP, COD_INMV
FROM NM_PARCO
WHERE cod_empr = :CODEMPR)",
               {{"CODEMPR", SM}},
               {Sm("cod_empr"),      Sm("cod_cscg"), Sm("cod_salu"), Sm("cod_pens"), Sm("cod_vacd"),
                Sm("cod_pri1"),      Sm("cod_pri2"), Sm("cod_vacr"), Sm("cod_cesd"), Sm("cod_suel"),
                Sm("cod_tran"),      Sm("cod_rete"), Sm("cod_fons"), Sm("cod_inde"), Sm("cod_vact"),
                Tx("cod_rtpl", 200), Sm("cod_cesa"), Sm("COD_RMPL"), Sm("COD_RPOI"), Sm("COD_COMI"),
                Sm("cod_intc"),      Sm("COD_VACP"), Sm("COD_INMV")}),
        "COD_EMPR > 0"));
    // The same COD_CESA that QryEmpresa and QryNmParco select, but bound through P_COD_EMPR.
    q.push_back(Stored("QryNmParcoCesa", R"(
SELECT COD_CESA FROM NM_PARCO WHERE COD_EMPR = :P_COD_EMPR)",
                       {{"P_COD_EMPR", SM}}, {Sm("COD_CESA")}));
    // Five codes from the same row. The query gives codes only, so amounts have to be sought with
    // them elsewhere.
    q.push_back(Stored("QryBasesPeru", R"(
SELECT COD_SUEL, COD_VACR, COD_PRI1, COD_PRI2, COD_CESD FROM NM_PARCO WHERE COD_EMPR = :P_COD_EMPR)",
                       {{"P_COD_EMPR", SM}},
                       {Sm("COD_SUEL"), Sm("COD_VACR"), Sm("COD_PRI1"), Sm("COD_PRI2"), Sm("COD_CESD")}));
    // The three extra concepts of the company parameters, each with its name.
    for (const QString& n : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
        // For "2" this gives cod_con2, read by the query QryConcParco2.
        const QString column = QStringLiteral("cod_con") + n;
        // The text holds %1 twice, in the column list and in the join, and a single arg call
        // replaces both. The left join keeps the company's row when the concept is not set or not
        // found, with nom_conc null. The code is declared through Field because its name is
        // already a QString.
        q.push_back(Stored(QStringLiteral("QryConcParco") + n,
                           QStringLiteral(R"(
SELECT a.%1, b.nom_conc
FROM NM_PARCO a LEFT JOIN NM_CONCE b ON b.cod_empr = a.cod_empr AND b.cod_conc = a.%1
WHERE a.cod_empr = :P_COD_EMPR)")
                               .arg(column),
                           {{"P_COD_EMPR", SM}}, {Field(column, SM, 0, ""), Tx("nom_conc", 40)}));
    }
    // Selects every column but declares seven, so the types and sizes here are fixed for those
    // alone.
    q.push_back(Stored("QryNmPadef", R"(
SELECT * FROM NM_PADEF WHERE COD_EMPR = :pCODEMPR)",
                       {{"pCODEMPR", SM}},
                       {Tx("RLD_LEBA", 1), Tx("IND_FINI", 1), Tx("ACT_REVI", 1), Tx("PAG_DOMP", 1),
                        Tx("PAG_DOMI", 1), In("COD_PAGD"), Tx("CON_LIDF", 1)}));
    // No fields are declared, so nothing here tells which columns a reader may expect; they are
    // those of the table.
    q.push_back(Stored("QryNmPlipr", R"(
SELECT * FROM NM_PLIPR WHERE COD_EMPR = :COD_EMPR)",
                       {{"COD_EMPR", SM}}));
    // The MAN_CCFA test sits in the WHERE, so a company without that flag gives an empty result
    // and not a row with a zero code. Readers have to test for the row first.
    q.push_back(Stored("QryNmPcesa", R"(
SELECT COD_CCFA FROM NM_PCESA WHERE COD_EMPR = :P_COD_EMPR AND MAN_CCFA = 'S')",
                       {{"P_COD_EMPR", SM}}, {Sm("COD_CCFA")}));
    // All rows of the company, to be searched by COD_PARE, the code that QryEmpleado also returns
    // as cod_pare.
    q.push_back(Stored("QryNmPares", R"(
SELECT COD_PARE, NOM_PARE FROM NM_PARES WHERE COD_EMPR = :P_COD_EMPR)",
                       {{"P_COD_EMPR", SM}}, {Sm("COD_PARE"), Tx("NOM_PARE", 50)}));
    q.push_back(Stored("QryNmPabon", R"(
SELECT CON_ANTD FROM NM_PABON WHERE COD_EMPR = :P_COD_EMPR)",
                       {{"P_COD_EMPR", SM}}, {Sm("CON_ANTD")}));
    // The value is text whatever it stands for; a reader that needs a number or a date has to
    // convert it.
    q.push_back(Stored("QryNmVarig", R"(
SELECT VAL_VARI FROM NM_VARIG WHERE COD_EMPR = :P_COD_EMPR AND COD_VARI = :P_COD_VARI)",
                       {{"P_COD_EMPR", SM}, {"P_COD_VARI", ST}}, {Tx("VAL_VARI", 100)}));
    q.push_back(Server("QryPeConfi", {{"P_COD_EMPR", SM}}, {In("COD_PROE")}));
    // Gives the two columns that QryNmConce also has, but without SQL here and through a provider
    // name that is one of the exceptions in ProviderNameFor.
    q.push_back(
        Server("QryPrimConce", {{"PCODEMPR", SM}, {"PCODCONC", SM}}, {Sm("DIA_CONT"), Sm("CON_REAJ")}));
    // One concept by company and code. CON_REAJ and DIA_CONT are declared as smallints like the
    // concept codes, NOM_CONC as text.
    q.push_back(Stored("QryNmConce", R"(
SELECT CON_REAJ, DIA_CONT, NOM_CONC FROM NM_CONCE WHERE COD_EMPR = :P_COD_EMPR AND COD_CONC = :P_COD_CONC)",
                       {{"P_COD_EMPR", SM}, {"P_COD_CONC", SM}},
                       {Sm("CON_REAJ"), Sm("DIA_CONT"), Tx("NOM_CONC", 40)}));
    // Searches by COD_ACUM and not by the concept's own code, so more than one concept can come
    // back.
    q.push_back(Stored("QryNmConceAfp", R"(
SELECT * FROM NM_CONCE WHERE COD_EMPR = :COD_EMPR AND COD_ACUM = :COD_ACUM)",
                       {{"COD_EMPR", SM}, {"COD_ACUM", SM}}));
    // One row for each concept of the prototype, in no set order, as there is no ORDER BY.
    q.push_back(Stored("QryNmProto", R"(
SELECT cod_prot, cod_conc FROM NM_PROTO WHERE cod_empr = :COD_EMPR AND cod_prot = :COD_PROT)",
                       {{"COD_EMPR", SM}, {"COD_PROT", SM}}, {Sm("cod_prot"), Sm("cod_conc")}));
    // Like QryNmProto but with the concept's name and without those of type 'E'. The <> test also
    // drops a concept whose TIP_CONC is null, as SQL does not count that comparison as true.
    q.push_back(Stored("QryParametro", R"(
SELECT a.COD_CONC, b.NOM_CONC
FROM NM_PROTO a, NM_CONCE b
WHERE a.COD_EMPR = :COD_EMPR AND a.COD_PROT = :COD_PROT
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC AND b.TIP_CONC <> 'E')",
                       {{"COD_EMPR", SM}, {"COD_PROT", SM}}, {Sm("COD_CONC"), Tx("NOM_CONC", 40)}));
    // The prototype list and the parameter form's overtime, commission and bonus prototype pickers.
    for (const char* name : {"QryNmTprot", "QryNmGprotHE", "QryNmGprotCo", "QryNmGprotBo"})
        q.push_back(Stored(name, R"(
SELECT COD_PROT, NOM_PROT FROM NM_TPROT WHERE COD_EMPR = :COD_EMPR AND COD_PROT = :COD_PROT)",
                           {{"COD_EMPR", SM}, {"COD_PROT", SM}}, {Sm("COD_PROT"), Tx("NOM_PROT", 40)}));
    // Goes in two steps: the payroll group and PRI_PROT find the prototype in NM_DPROL, and its
    // code finds the concepts in NM_PROTO.
    q.push_back(Stored("QryNmDprol", R"(
SELECT a.COD_CONC
FROM NM_PROTO a, NM_DPROL b
WHERE b.PRI_PROT = :P_PRI_PROT AND b.COD_EMPR = :P_COD_EMPR AND b.COD_GPRO = :P_COD_GPRO
  AND a.COD_EMPR = b.COD_EMPR AND a.COD_PROT = b.COD_PROT)",
                       {{"P_PRI_PROT", SM}, {"P_COD_EMPR", SM}, {"P_COD_GPRO", SM}}, {Sm("COD_CONC")}));
    // The marked blocks hold one column list for each database, and the text is valid SQL only
    // after one of them has been kept. Both lists yield CON_PRI1 and CON_PRI2, the second by its
    // aliases, so one field declaration serves both; a column added to one block has to be added
    // to the other.
    q.push_back(Stored("QryNmPavac", R"(
SELECT {IF ORACLE}CON_PRI1, CON_PRI2{FI}{IF MSSQL}CAST(CON_PRI1 AS SMALLINT) AS CON_PRI1, CAST(CON_PRI2 AS SMALLINT) AS CON_PRI2{FI}
FROM NM_PAVAC
WHERE COD_EMPR = :P_COD_EMPR AND COD_GPRO = :P_COD_GPRO)",
                       {{"P_COD_EMPR", SM}, {"P_COD_GPRO", SM}}, {Sm("CON_PRI1"), Sm("CON_PRI2")}));
    // P_PRO_CESO is a smallint here, while the queries on NM_BASES that take a process as
    // parameter declare it as text.
    q.push_back(Stored("QryNmParab", R"(
SELECT QUI_NQUE FROM NM_PARAB WHERE COD_EMPR = :P_COD_EMPR AND COD_GPRO = :P_COD_GPRO AND PRO_CESO = :P_PRO_CESO)",
                       {{"P_COD_EMPR", SM}, {"P_COD_GPRO", SM}, {"P_PRO_CESO", SM}}, {Sm("QUI_NQUE")}));
    // Only the columns with a needed type or size are declared. bmp_repo is a blob, so each read
    // of this row may carry an image-sized value. COD_MONE is the code that QryGnMoned takes.
    q.push_back(Stored("QryGnEmpre", R"(
SELECT * FROM GN_EMPRE WHERE COD_EMPR = :COD_EMPR)",
                       {{"COD_EMPR", SM}},
                       {Sm("pai_empr"), Tx("nom_empr", 80), Tx("nit_empr", 20), Blob("bmp_repo"),
                        Sm("COD_MONE"), Tx("dir_empr", 60), Tx("IDE_ALNU", 1)}));
    // Currencies are not kept by company, so the code alone identifies the row.
    q.push_back(Stored("QryGnMoned", R"(
SELECT SIM_MONE FROM GN_MONED WHERE COD_MONE = :P_COD_MONE)",
                       {{"P_COD_MONE", SM}}, {Tx("SIM_MONE", 5)}));
    // The parameter carries a company code: the row is that of the company's country.
    q.push_back(Stored("QryGnPapai", R"(
SELECT * FROM GN_PAPAI WHERE COD_INTE = (SELECT pai_empr FROM gn_empre WHERE cod_empr = :COD_INTE))",
                       {{"COD_INTE", SM}}));
    // LOWER on both sides makes the program code match in any case. SEC_CUEN picks one text among
    // those of the program, and the three long texts are memos, without a size.
    q.push_back(Stored("QryGnTexpr", R"(
SELECT SEC_CUEN, MAN_TICO, TEX_PROG, TEX_PROF, TEX_PROS, FIR_DIGI, DIR_IMAG, SEC_FIRM
FROM GN_TEXPR
WHERE COD_EMPR = :PSMCOD_EMPR AND LOWER(COD_PROG) = LOWER(:PSTCOD_PROG) AND SEC_CUEN = :PSMSEC_CUEN)",
                       {{"PSMCOD_EMPR", SM}, {"PSTCOD_PROG", ST}, {"PSMSEC_CUEN", SM}},
                       {Sm("SEC_CUEN"), Tx("MAN_TICO", 1), Memo("TEX_PROG"), Memo("TEX_PROF"),
                        Memo("TEX_PROS"), Tx("FIR_DIGI", 1), Tx("DIR_IMAG", 255), Tx("SEC_FIRM", 1)}));
    // P_RMT_NIVE finds one level in GN_ANIVE, and the five columns of that level's key then find
    // the row in GN_INFSC. All five are needed, since a level code repeats between trees. The
    // parameter is a float, like rmt_nive in QryEmpleado.
    q.push_back(Stored("QryGnInfsc", R"(
SELECT a.SEC_FIRM
FROM GN_INFSC a, GN_ANIVE b
WHERE b.COD_EMPR = :P_COD_EMPR AND b.RMT_ANIV = :P_RMT_NIVE
  AND a.COD_EMPR = b.COD_EMPR AND a.COD_ARBO = b.COD_ARBO AND a.IDE_ARBO = b.IDE_ARBO
  AND a.NUM_NIVE = b.NUM_NIVE AND a.COD_NIVE = b.COD_NIVE)",
                       {{"P_COD_EMPR", SM}, {"P_RMT_NIVE", FL}}, {Tx("SEC_FIRM", 100)}));
    // TIP_DATO comes along with the value because VAL_VARI is text: the reader needs the type to
    // know how to convert it.
    q.push_back(Server("QryGnSelvanortef", {{"P_COD_VARI", ST}, {"P_COD_PAIS", SM}, {"P_COD_EMPR", SM}},
                       {Tx("VAL_VARI", 255), Tx("TIP_DATO", 1)}));
    // Takes the rows of the whole company, with no employee parameter, where both est_entr and
    // pre_devo are 'S'. Here the filter is on from the start, so until another one replaces it the
    // rows with a code of 0 or less are hidden.
    q.push_back(WithFilter(Stored("QryBiEntpr", R"(
SELECT a.cod_empl, a.cod_pren, a.can_entr, a.fec_entr, a.col_pren, b.nom_pren, b.val_pren
FROM BI_ENTPR a, BI_PREND b
WHERE a.cod_empr = :CODEMPR AND b.cod_empr = a.cod_empr AND b.cod_pren = a.cod_pren
  AND a.est_entr = 'S' AND a.pre_devo = 'S')",
                                  {{"CODEMPR", SM}},
                                  {Fl("cod_empl"), Sm("cod_pren"), Fl("can_entr"), Dt("fec_entr"),
                                   Tx("col_pren", 40), Tx("nom_pren", 40), Fl("val_pren")}),
                           "cod_empl > 0", true));
    // The providers are those of company 1, whatever the company of the run.
    q.push_back(Stored("QryNmBepro", R"(
SELECT * FROM NM_BEPRO WHERE COD_EMPR = 1 AND IND_PROV = 'A' AND TIP_PAGO = :TIP_PAGO)",
                       {{"TIP_PAGO", ST}}));
    // The inner join limits the annexes to those tied to the payroll group. SEC_ANEP is the key
    // that QryNmDanpe needs for the lines of each.
    q.push_back(Stored("QryNmDangp", R"(
SELECT a.SEC_ANEP, a.TIT_ANEX, a.PRI_TITU, a.SEG_TITU, a.TER_TITU, a.CUA_TITU, a.OBS_ERVA, b.COD_GPRO
FROM NM_ANEPS a INNER JOIN NM_DANGP b ON b.COD_EMPR = a.COD_EMPR AND b.SEC_ANEP = a.SEC_ANEP
WHERE a.COD_EMPR = :P_COD_EMPR AND b.COD_GPRO = :P_COD_GPRO)",
                       {{"P_COD_EMPR", SM}, {"P_COD_GPRO", SM}},
                       {Sm("SEC_ANEP"), Tx("TIT_ANEX", 100), Tx("PRI_TITU", 60), Tx("SEG_TITU", 60),
                        Tx("TER_TITU", 60), Tx("CUA_TITU", 60), Tx("OBS_ERVA", 255), Sm("COD_GPRO")}));
    // The left join means that an annex without lines still gives one row, with SEC_REGI and the
    // descriptions null. Counting rows is therefore not enough to know whether there are lines.
    q.push_back(Stored("QryNmDanpe", R"(
SELECT b.SEC_REGI, b.PRI_DESC, b.SEG_DESC, b.TER_DESC, b.CUA_DESC
FROM NM_ANEPS a LEFT JOIN NM_DANPE b ON b.COD_EMPR = a.COD_EMPR AND b.SEC_ANEP = a.SEC_ANEP
WHERE a.COD_EMPR = :P_COD_EMPR AND a.SEC_ANEP = :P_SEC_ANEP)",
                       {{"P_COD_EMPR", SM}, {"P_SEC_ANEP", SM}},
                       {Sm("SEC_REGI"), Tx("PRI_DESC", 100), Tx("SEG_DESC", 100), Tx("TER_DESC", 100),
                        Tx("CUA_DESC", 100)}));
    // COD_TIPO leads to the row of QryGnTipcc that names the type; the two are read apart and
    // matched by the reader.
    q.push_back(Stored("QryGnCcost", R"(
SELECT COD_CCOS, NOM_CCOS, COD_TIPO FROM GN_CCOST WHERE COD_EMPR = :P_COD_EMPR)",
                       {{"P_COD_EMPR", SM}}, {Sm("COD_CCOS"), Tx("NOM_CCOS", 100), Sm("COD_TIPO")}));
    q.push_back(Stored("QryGnTipcc", R"(
SELECT COD_TIPO, NOM_TIPO FROM GN_TIPCC WHERE COD_EMPR = :P_COD_EMPR)",
                       {{"P_COD_EMPR", SM}}, {Sm("COD_TIPO"), Tx("NOM_TIPO", 80)}));
    // RMT_ANIV identifies the level and RMT_ANTE comes with it, so a reader can pass that value
    // back as P_RMT_ANIV and climb one step at a time. The name is joined on the full key of
    // company, tree, level number and code.
    q.push_back(Stored("QryNiveles", R"(
SELECT DISTINCT a.RMT_ANIV, a.RMT_ANTE, a.NUM_NIVE, a.COD_NIVE, a.IDE_NIVE, b.NOM_NIVE
FROM GN_ANIVE a, GN_NIVEL b
WHERE a.COD_EMPR = :P_COD_EMPR AND a.RMT_ANIV = :P_RMT_ANIV
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_ARBO = a.COD_ARBO AND b.IDE_ARBO = a.IDE_ARBO
  AND b.NUM_NIVE = a.NUM_NIVE AND b.COD_NIVE = a.COD_NIVE
ORDER BY a.NUM_NIVE, a.COD_NIVE)",
                       {{"P_COD_EMPR", SM}, {"P_RMT_ANIV", FL}},
                       {Fl("RMT_ANIV"), Fl("RMT_ANTE"), Sm("NUM_NIVE"), Tx("COD_NIVE", 20),
                        Tx("IDE_NIVE", 10), Tx("NOM_NIVE", 60)}));
    // The tree kind is fixed to 'BI' in the text and is not a parameter. COD_NIVE is text, as are
    // the cod_niv columns of QryEmpleado.
    q.push_back(Stored("QryGnNiveles", R"(
SELECT NOM_NIVE
FROM GN_NIVEL
WHERE COD_EMPR = :COD_EMPR AND COD_ARBO = :COD_ARBO AND NUM_NIVE = :NUM_NIVE AND COD_NIVE = :COD_NIVE
  AND IDE_ARBO = 'BI')",
                       {{"COD_EMPR", SM}, {"COD_ARBO", SM}, {"NUM_NIVE", SM}, {"COD_NIVE", ST}},
                       {Tx("NOM_NIVE", 60)}));
    // Finds the period that contains the whole range, not one that merely touches it: for a period
    // from day 1 to 15, the range 5 to 10 is found and the range 10 to 20 is not.
    q.push_back(Stored("QryFecPeriodos", R"(
SELECT FEC_DESD, FEC_HAST
FROM NM_PERIO
WHERE COD_EMPR = :P_COD_EMPR AND COD_PARE = :P_COD_PARE AND FEC_DESD <= :P_FEC_DESD AND FEC_HAST >= :P_FEC_HAST)",
                       {{"P_COD_EMPR", SM}, {"P_COD_PARE", SM}, {"P_FEC_DESD", DA}, {"P_FEC_HAST", DA}},
                       {Dt("FEC_DESD"), Dt("FEC_HAST")}));
}

// The columns of one concept's lines of a contract.
std::vector<TFieldSpec> ConceptLineFields()
{
    // Shared by QryNmPreno and QryNmAcumu, and extended for the two queries of other lines. It
    // lists the columns in the order of their SELECTs, so a column added here has to be added to
    // those texts.
    return {Sm("COD_CONC"), Dt("FEC_ACUM"), Dt("FEC_INIC"), Dt("FEC_FINA"),
            Fl("CAN_ACUM"), Fl("VAL_ACUM"), Fl("VAL_TOTA"), Fl("NUM_DIAS")};
}

// Queries over the lines of concepts. NM_PRENO and NM_ACUMU are read with the same columns, mostly
// as two branches of a union. Whether the operator is UNION or UNION ALL matters: the first merges
// identical rows, the second keeps them.
void ConceptLineGroup(std::vector<TQueryDefinition>& q)
{
    // The second branch adds the NM_NOVED rows of the one concept held in the company's cod_cscg.
    // The first branch names the columns, so there fec_pago arrives as fec_fina, val_cuot as
    // val_acum and can_nove as can_acum. The order within a contract is by type descending, which
    // puts 'I' before 'E'. The company is listed twice, once for each branch.
    q.push_back(WithFilter(Stored("QryPrenoIngYEgr", R"(
SELECT a.cod_empl, a.nro_cont, b.tip_conc, a.cod_conc AS cod_conc, b.nom_conc, a.fec_fina, a.val_acum, a.can_acum
FROM NM_PRENO a, NM_CONCE b
WHERE a.cod_empr = :cod_empr AND b.cod_empr = a.cod_empr AND b.cod_conc = a.cod_conc
UNION
SELECT a.cod_empl, a.nro_cont, b.tip_conc, a.cod_conc, b.nom_conc, a.fec_pago, a.val_cuot, a.can_nove
FROM NM_NOVED a, NM_CONCE b, NM_PARCO c
WHERE a.cod_empr = :cod_empr AND b.cod_empr = a.cod_empr AND b.cod_conc = a.cod_conc
  AND c.cod_empr = a.cod_empr AND a.cod_conc = c.cod_cscg
ORDER BY cod_empl, nro_cont, tip_conc DESC, cod_conc)",
                                  {{"cod_empr", SM}, {"cod_empr", SM}},
                                  {Fl("cod_empl"), Tx("nro_cont", 12), Tx("tip_conc", 1), Sm("cod_conc"),
                                   Tx("nom_conc", 40), Dt("fec_fina"), Fl("val_acum"), Fl("can_acum")}),
                           "cod_empl > 0", true));
    // Placeholders: the report engine gives both their text for every run.
    for (const char* name : {"QryDeven", "QryDeduc"}) {
        // Both start from the same text, with no parameters and no condition on company or
        // employee, and with a stored filter that is off.
        TQueryDefinition query = WithFilter(Stored(name, R"(
SELECT a.cod_empl, a.nro_cont, b.tip_conc, a.cod_conc, b.nom_conc, a.fec_inic, a.fec_fina, a.val_acum,
       a.can_acum, a.val_tota
FROM NM_PRENO a, NM_CONCE b
WHERE b.cod_empr = a.cod_empr AND b.cod_conc = a.cod_conc)",
                                                   {}),
                                            "cod_empl > 0");
        // Only QryDeven has declared fields, three calculated ones; QryDeduc is left with none.
        if (query.Name == QStringLiteral("QryDeven"))
            query.Fields = {Calc(Dt("DtfFEC_INIC")), Calc(Dt("DtfFEC_FINA")), Calc(Fl("DtfValTota"))};
        // The name has been tested by now; after the move the local definition must not be read.
        q.push_back(std::move(query));
    }
    // One concept's lines of a contract in the pre-payroll or in the accumulated table.
    for (const auto& [name, table] :
         {std::pair{"QryNmPreno", "NM_PRENO"}, std::pair{"QryNmAcumu", "NM_ACUMU"}})
        q.push_back(Stored(name,
                           QStringLiteral(R"(
SELECT COD_CONC, FEC_ACUM, FEC_INIC, FEC_FINA, CAN_ACUM, VAL_ACUM, VAL_TOTA, NUM_DIAS
FROM %1
WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL AND NRO_CONT = :NRO_CONT AND COD_CONC = :COD_CONC
  AND TIP_NOMI = 'D')")
                               .arg(Text(table)),
                           {{"COD_EMPR", SM}, {"COD_EMPL", FL}, {"NRO_CONT", ST}, {"COD_CONC", SM}},
                           ConceptLineFields()));
    // A copy of the common fields with the concept's name at the end, where both SELECTs below
    // have it.
    std::vector<TFieldSpec> otherLines = ConceptLineFields();
    otherLines.push_back(Tx("NOM_CONC", 40));
    // Takes the concepts of type 'I'. The branch has no "$2", so both copies use the same three
    // names and the list repeats them in the order of the text. UNION merges lines that agree in
    // all nine columns, whether they come from one table or from both.
    q.push_back(Stored("QryOtrasDeven",
                       BothLineTables(R"(
SELECT a.COD_CONC, a.FEC_ACUM, a.FEC_INIC, a.FEC_FINA, a.CAN_ACUM, a.VAL_ACUM, a.VAL_TOTA, a.NUM_DIAS, b.NOM_CONC
FROM $LINES a, NM_CONCE b
WHERE a.COD_EMPR = :COD_EMPR AND a.COD_EMPL = :COD_EMPL AND a.NRO_CONT = :NRO_CONT AND a.TIP_NOMI = 'D'
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC AND b.TIP_CONC = 'I')",
                                      "UNION"),
                       {{"COD_EMPR", SM},
                        {"COD_EMPL", FL},
                        {"NRO_CONT", ST},
                        {"COD_EMPR", SM},
                        {"COD_EMPL", FL},
                        {"NRO_CONT", ST}},
                       otherLines));
    // The counterpart for concepts of type 'E', limited to lines whose FEC_ACUM lies between the
    // two dates, both included. The five names are listed once for each copy.
    q.push_back(Stored("QryOtrasDeduc",
                       BothLineTables(R"(
SELECT a.COD_CONC, a.FEC_ACUM, a.FEC_INIC, a.FEC_FINA, a.CAN_ACUM, a.VAL_ACUM, a.VAL_TOTA, a.NUM_DIAS, b.NOM_CONC
FROM $LINES a, NM_CONCE b
WHERE a.COD_EMPR = :COD_EMPR AND a.COD_EMPL = :COD_EMPL AND a.NRO_CONT = :NRO_CONT
  AND a.FEC_ACUM BETWEEN :FEC_INIC AND :FEC_FINA AND a.TIP_NOMI = 'D'
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC AND b.TIP_CONC = 'E')",
                                      "UNION"),
                       {{"COD_EMPR", SM},
                        {"COD_EMPL", FL},
                        {"NRO_CONT", ST},
                        {"FEC_INIC", DA},
                        {"FEC_FINA", DA},
                        {"COD_EMPR", SM},
                        {"COD_EMPL", FL},
                        {"NRO_CONT", ST},
                        {"FEC_INIC", DA},
                        {"FEC_FINA", DA}},
                       otherLines));
    // For the queries that return bases: VAL_BASE is the line's VAL_TOTA under another name, and
    // TIP_CONC lets the reader tell one kind of concept from another.
    const std::vector<TFieldSpec> baseLines{Sm("COD_CONC"), Fl("VAL_BASE"), Tx("TIP_CONC", 1)};
    // Has no date condition and no TIP_NOMI condition, so it reaches the lines of the concept over
    // the whole contract. With just three columns selected, UNION returns a single row for lines
    // of equal amount.
    q.push_back(Stored("QryNmCesantias",
                       BothLineTables(R"(
SELECT a.COD_CONC, a.VAL_TOTA AS VAL_BASE, b.TIP_CONC
FROM $LINES a, NM_CONCE b
WHERE a.COD_EMPR = :PSMCOD_EMPR AND a.COD_EMPL = :PFLCOD_EMPL AND a.NRO_CONT = :PSTNRO_CONT
  AND a.COD_CONC = :PSMCON_LIQ1
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC)",
                                      "UNION"),
                       {{"PSMCOD_EMPR", SM},
                        {"PFLCOD_EMPL", FL},
                        {"PSTNRO_CONT", ST},
                        {"PSMCON_LIQ1", SM},
                        {"PSMCOD_EMPR", SM},
                        {"PFLCOD_EMPL", FL},
                        {"PSTNRO_CONT", ST},
                        {"PSMCON_LIQ1", SM}},
                       baseLines));
    // Here the branch carries the marker, so the second copy has its own names: PDTFEC_LIQU in the
    // first is PDTFEC_LIQU2 in the second. Ten separate parameters result, and a caller has to
    // give the same value to both of a pair.
    q.push_back(Stored("QryNmBasesVacaciones",
                       BothLineTables(R"(
SELECT a.COD_CONC, a.VAL_TOTA AS VAL_BASE, b.TIP_CONC
FROM $LINES a, NM_CONCE b
WHERE a.COD_EMPR = :PSMCOD_EMPR$2 AND a.COD_EMPL = :PFLCOD_EMPL$2 AND a.NRO_CONT = :PSTNRO_CONT$2
  AND a.COD_CONC = :PSMCON_LIQU$2 AND a.FEC_ACUM = :PDTFEC_LIQU$2
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC)",
                                      "UNION"),
                       {{"PSMCOD_EMPR", SM},
                        {"PFLCOD_EMPL", FL},
                        {"PSTNRO_CONT", ST},
                        {"PSMCON_LIQU", SM},
                        {"PDTFEC_LIQU", DA},
                        {"PSMCOD_EMPR2", SM},
                        {"PFLCOD_EMPL2", FL},
                        {"PSTNRO_CONT2", ST},
                        {"PSMCON_LIQU2", SM},
                        {"PDTFEC_LIQU2", DA}},
                       baseLines));
    // Written out in full because the names of the second branch follow no single suffix:
    // PSMCON_LIQ1 becomes PSMCON_LIQ12 but PSMCON_REJ1 becomes PSMCON_REJ11, which the marker of
    // BothLineTables cannot produce. A change to one branch has to be made by hand in the other,
    // and the twenty parameters stand in the order of the text.
    q.push_back(
        Stored("QryNmBasesPrimas", R"(
SELECT a.COD_CONC, a.VAL_TOTA AS VAL_BASE, b.TIP_CONC
FROM NM_PRENO a, NM_CONCE b
WHERE a.COD_EMPR = :PSMCOD_EMPR AND a.COD_EMPL = :PFLCOD_EMPL AND a.NRO_CONT = :PSTNRO_CONT
  AND a.COD_CONC IN (:PSMCON_LIQ1, :PSMCON_LIQ2, :PSMCON_REJ1, :PSMDIA_CON1, :PSMCON_REJ2, :PSMDIA_CON2)
  AND a.TIP_NOMI = 'D' AND a.FEC_ACUM = :PDTFEC_LIQU
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC
UNION
SELECT a.COD_CONC, a.VAL_TOTA AS VAL_BASE, b.TIP_CONC
FROM NM_ACUMU a, NM_CONCE b
WHERE a.COD_EMPR = :PSMCOD_EMPR2 AND a.COD_EMPL = :PFLCOD_EMPL2 AND a.NRO_CONT = :PSTNRO_CONT2
  AND a.COD_CONC IN (:PSMCON_LIQ12, :PSMCON_LIQ22, :PSMCON_REJ11, :PSMDIA_CON11, :PSMCON_REJ22, :PSMDIA_CON22)
  AND a.TIP_NOMI = 'D' AND a.FEC_ACUM = :PDTFEC_LIQU2
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC)",
               {{"PSMCOD_EMPR", SM},  {"PFLCOD_EMPL", FL},  {"PSTNRO_CONT", ST},  {"PSMCON_LIQ1", SM},
                {"PSMCON_LIQ2", SM},  {"PSMCON_REJ1", SM},  {"PSMDIA_CON1", SM},  {"PSMCON_REJ2", SM},
                {"PSMDIA_CON2", SM},  {"PDTFEC_LIQU", DA},  {"PSMCOD_EMPR2", SM}, {"PFLCOD_EMPL2", FL},
                {"PSTNRO_CONT2", ST}, {"PSMCON_LIQ12", SM}, {"PSMCON_LIQ22", SM}, {"PSMCON_REJ11", SM},
                {"PSMDIA_CON11", SM}, {"PSMCON_REJ22", SM}, {"PSMDIA_CON22", SM}, {"PDTFEC_LIQU2", DA}},
               baseLines));
    // Two concepts instead of six, and no date or TIP_NOMI condition. The marker follows the digit
    // in the name, so PSMCON_LIQ1 becomes PSMCON_LIQ12 and PSMCON_LIQ2 becomes PSMCON_LIQ22.
    q.push_back(Stored("QryNmBasesPrimasPeru",
                       BothLineTables(R"(
SELECT a.COD_CONC, a.VAL_TOTA AS VAL_BASE, b.TIP_CONC
FROM $LINES a, NM_CONCE b
WHERE a.COD_EMPR = :PSMCOD_EMPR$2 AND a.COD_EMPL = :PFLCOD_EMPL$2 AND a.NRO_CONT = :PSTNRO_CONT$2
  AND a.COD_CONC IN (:PSMCON_LIQ1$2, :PSMCON_LIQ2$2)
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC)",
                                      "UNION"),
                       {{"PSMCOD_EMPR", SM},
                        {"PFLCOD_EMPL", FL},
                        {"PSTNRO_CONT", ST},
                        {"PSMCON_LIQ1", SM},
                        {"PSMCON_LIQ2", SM},
                        {"PSMCOD_EMPR2", SM},
                        {"PFLCOD_EMPL2", FL},
                        {"PSTNRO_CONT2", ST},
                        {"PSMCON_LIQ12", SM},
                        {"PSMCON_LIQ22", SM}},
                       baseLines));
    // Grouping also by VAL_ACUM keeps different amounts apart: two lines of 30 days with 100 each
    // give one row of 200, while lines of 100 and 200 give two rows. UNION ALL keeps the rows of
    // both tables even when they are equal. A null IND_PRO8 counts as 'N'. Each parameter is
    // listed once, though both copies use it.
    q.push_back(Stored(
        "QryIndemnizacion",
        BothLineTables(R"(
SELECT a.NUM_DIAS, SUM(a.CAN_ACUM) AS CAN_ACUM, SUM(a.VAL_TOTA) AS VAL_TOTA, SUM(a.VAL_ACUM) AS VAL_ACUM
FROM $LINES a
WHERE a.COD_EMPR = :P_COD_EMPR AND a.COD_EMPL = :P_COD_EMPL AND a.NRO_CONT = :P_NRO_CONT
  AND a.COD_CONC = :P_COD_CONC AND a.TIP_NOMI = 'D' AND a.FEC_ACUM = :P_FEC_PAGO
  AND (a.IND_PRO8 IS NULL OR a.IND_PRO8 = 'N')
GROUP BY a.NUM_DIAS, a.VAL_ACUM)",
                       "UNION ALL"),
        {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}, {"P_COD_CONC", SM}, {"P_FEC_PAGO", DA}},
        {Fl("NUM_DIAS"), Fl("CAN_ACUM"), Fl("VAL_TOTA"), Fl("VAL_ACUM")}));
    // The sums are made within each table, so a SEC_CONC present in both with different sums gives
    // two rows that the reader has to add. As in QryIndemnizacion, a null IND_PRO8 counts as 'N'.
    q.push_back(Stored("QryEmbargos",
                       BothLineTables(R"(
SELECT a.SEC_CONC, b.NOM_CONC, SUM(a.VAL_ACUM) AS VAL_ACUM
FROM $LINES a, NM_CONCE b
WHERE a.COD_EMPR = :P_COD_EMPR AND a.COD_EMPL = :P_COD_EMPL AND a.NRO_CONT = :P_NRO_CONT
  AND a.FEC_ACUM BETWEEN :P_FEC_INIC AND :P_FEC_FINA AND a.TIP_NOMI = 'D'
  AND (a.IND_PRO8 IS NULL OR a.IND_PRO8 = 'N')
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC
GROUP BY a.SEC_CONC, b.NOM_CONC)",
                                      "UNION"),
                       {{"P_COD_EMPR", SM},
                        {"P_COD_EMPL", FL},
                        {"P_NRO_CONT", ST},
                        {"P_FEC_INIC", DA},
                        {"P_FEC_FINA", DA},
                        {"P_COD_EMPR", SM},
                        {"P_COD_EMPL", FL},
                        {"P_NRO_CONT", ST},
                        {"P_FEC_INIC", DA},
                        {"P_FEC_FINA", DA}},
                       {Fl("SEC_CONC"), Tx("NOM_CONC", 40), Fl("VAL_ACUM")}));
    // Keeps the concepts with a percentage or an amount above zero; one where both are null or
    // zero is dropped. Amounts are summed for each percentage, so a concept with two percentages
    // gives two rows. POR_DESC comes from the header row in NM_EMBAR.
    q.push_back(Stored("QryConceptosEmbargos", R"(
SELECT a.COD_CONC, SUM(a.VAL_CONC) AS VAL_CONC, a.POR_CONC, b.POR_DESC
FROM NM_CONEM a, NM_EMBAR b
WHERE a.COD_EMPR = :P_COD_EMPR AND a.RMT_EMBA = :P_RMT_EMBA
  AND b.COD_EMPR = a.COD_EMPR AND b.RMT_EMBA = a.RMT_EMBA
  AND (a.POR_CONC > 0 OR a.VAL_CONC > 0)
GROUP BY a.COD_CONC, a.POR_CONC, b.POR_DESC)",
                       {{"P_COD_EMPR", SM}, {"P_RMT_EMBA", FL}},
                       {Sm("COD_CONC"), Fl("VAL_CONC"), Fl("POR_CONC"), Fl("POR_DESC")}));
    // UNION ALL is essential, because VAL_ACUM is the only column: with UNION, two lines of 1000
    // would merge and the sum would be 1000 instead of 2000. The outer SUM gives one row even
    // without lines, with a null amount. This is the one text that puts the accumulated table
    // first.
    q.push_back(Stored("QryDescCesan",
                       QStringLiteral("SELECT SUM(VAL_ACUM) AS VAL_ACUM FROM (\n") +
                           BothLineTables(R"(
SELECT VAL_ACUM
FROM $LINES
WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT
  AND FEC_FINA = :P_FEC_PAGO AND TIP_NOMI = 'C')",
                                          "UNION ALL", true) +
                           QStringLiteral(")"),
                       {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}, {"P_FEC_PAGO", DA}},
                       {Fl("VAL_ACUM")}));
    // The client dataset of the settlement news.
    q.push_back(Stored("QryNmNosld", R"(
SELECT COD_EMPL, NRO_CONT, COD_CONC, VAL_NOVE FROM NM_NOSLD WHERE COD_EMPR = :P_COD_EMPR AND FEC_PAGO = :P_FEC_PAGO)",
                       {{"P_COD_EMPR", SM}, {"P_FEC_PAGO", DA}},
                       {Fl("COD_EMPL"), Tx("NRO_CONT", 12), Sm("COD_CONC"), Fl("VAL_NOVE")}));
}

// Queries on NM_CESAN and its companion tables. Several read the same rows with different
// conditions on TIP_CESA and on the dates, so check those conditions before replacing one query
// with another.
void SeveranceGroup(std::vector<TQueryDefinition>& q)
{
    // The parentheses around the OR matter: AND binds tighter, so without them the second date
    // test would escape the company, employee and contract conditions. Rows need both val_cesa and
    // val_inte above zero, which also leaves out nulls. feccesa occurs twice in the text and is
    // listed twice.
    q.push_back(WithFilter(
        Stored(
            "QryRegLiqu", R"(
SELECT *
FROM NM_CESAN
WHERE cod_empr = :codempr AND cod_empl = :codempl AND nro_cont = :nrocont
  AND (fec_cesa = :feccesa OR fec_hast <= :feccesa) AND val_cesa > 0 AND val_inte > 0)",
            {{"codempr", SM}, {"codempl", FL}, {"nrocont", ST}, {"feccesa", DA}, {"feccesa", DA}},
            {Sm("cod_empr"),     Fl("rmt_cesa"),     Fl("cod_empl"),    Tx("nro_cont", 12), Fl("sec_empl"),
             Tx("per_liqu", 20), Tx("nro_reso", 12), Dt("fec_reso"),    Dt("fec_desd"),     Dt("fec_hast"),
             Fl("dia_trab"),     Fl("dia_notr"),     Dt("fec_cesa"),    Dt("fec_inte"),     Fl("sue_basi"),
             Fl("sal_vari"),     Fl("bas_liqu"),     Fl("val_cesa"),    Fl("val_inte"),     Fl("por_inte"),
             Fl("val_pces"),     Fl("val_pint"),     Fl("val_cuot"),    Fl("val_tota"),     Fl("val_paga"),
             Fl("val_sces"),     Fl("val_sint"),     Fl("val_sald"),    Tx("tip_cesa", 1),  Tx("tip_regi", 1),
             Tx("nro_auto", 10), Dt("fec_auto"),     Tx("cod_mces", 1), Sm("cod_enti"),     Sm("cod_sucu"),
             Tx("num_cheq", 12), Tx("act_usua", 8),  Dt("act_hora"),    Tx("act_esta", 1),  Fl("cod_terc")}),
        "cod_empr > 0"));
    // Shared by the two queries of sums, so that a reader can work with either through the same
    // field names. The names are those of the aliases in the SELECT of QrySumCesanParc.
    const std::vector<TFieldSpec> sums{Fl("COD_EMPL"), Tx("NRO_CONT", 12), Fl("SUM_CESA"),
                                       Fl("SUM_INTE"), Fl("SUM_PCES"),     Fl("SUM_PINT")};
    // Declares two parameters more than QrySumCesanParc, RMTCESA1 and RMTCESA2. The suffixes 1 and
    // 2 give each half its own company, employee and contract, so both sets need values.
    q.push_back(WithFilter(Server("QrySumCesan",
                                  {{"CODEMPR1", SM},
                                   {"FECHAST", DA},
                                   {"CODEMPL1", FL},
                                   {"NROCONT1", ST},
                                   {"RMTCESA1", FL},
                                   {"CODEMPR2", SM},
                                   {"FECINIC", DA},
                                   {"FECFINA", DA},
                                   {"CODEMPL2", FL},
                                   {"NROCONT2", ST},
                                   {"RMTCESA2", FL}},
                                  sums),
                           "cod_empl > 0"));
    // The first branch sums rows of type 'T' paid up to FECHAST, the second those of type 'C' that
    // start between FECINIC and FECFINA and are paid by FECFINA. Up to two rows come back, and
    // equal ones are merged. The Oracle block casts the contract number to 12 characters, the size
    // declared for NRO_CONT, and needs the same change as the other block when it is edited.
    q.push_back(WithFilter(Stored("QrySumCesanParc", R"(
SELECT cod_empl, {IF ORACLE}CAST(nro_cont AS VARCHAR2(12)) nro_cont{FI} {IF MSSQL}nro_cont{FI},
       sum(val_cesa) AS sum_cesa, sum(val_inte) AS sum_inte, sum(val_pces) AS sum_pces, sum(val_pint) AS sum_pint
FROM NM_CESAN
WHERE cod_empr = :CODEMPR1 AND tip_regi = 'T' AND fec_cesa <= :FECHAST
  AND cod_empl = :CODEMPL1 AND nro_cont = :NROCONT1
GROUP BY cod_empl, nro_cont
UNION
SELECT cod_empl, {IF ORACLE}CAST(nro_cont AS VARCHAR2(12)) nro_cont{FI} {IF MSSQL}nro_cont{FI},
       sum(val_cesa) AS sum_cesa, sum(val_inte) AS sum_inte, sum(val_pces) AS sum_pces, sum(val_pint) AS sum_pint
FROM NM_CESAN
WHERE cod_empr = :CODEMPR2 AND tip_regi = 'C' AND fec_desd BETWEEN :FECINIC AND :FECFINA
  AND fec_cesa <= :FECFINA AND cod_empl = :CODEMPL2 AND nro_cont = :NROCONT2
GROUP BY cod_empl, nro_cont)",
                                  {{"CODEMPR1", SM},
                                   {"FECHAST", DA},
                                   {"CODEMPL1", FL},
                                   {"NROCONT1", ST},
                                   {"CODEMPR2", SM},
                                   {"FECINIC", DA},
                                   {"FECFINA", DA},
                                   {"CODEMPL2", FL},
                                   {"NROCONT2", ST}},
                                  sums),
                           "cod_empl > 0"));
    // A row matches by its payment date or by its start date, with one parameter for both. No
    // fields are declared, so the columns are those of the table.
    q.push_back(
        Stored("QryNmCesan", R"(
SELECT *
FROM NM_CESAN
WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL AND NRO_CONT = :NRO_CONT
  AND (FEC_CESA = :FEC_CESA OR FEC_DESD = :FEC_CESA))",
               {{"COD_EMPR", SM}, {"COD_EMPL", FL}, {"NRO_CONT", ST}, {"FEC_CESA", DA}, {"FEC_CESA", DA}}));
    // There is no contract condition: the rows of all the employee's contracts in the company come
    // back.
    q.push_back(Stored("QryRptNmCesan", R"(
SELECT * FROM NM_CESAN WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL)",
                       {{"COD_EMPR", SM}, {"COD_EMPL", FL}}));
    // Takes rows of TIP_CESA 'D' for the whole contract, with no date condition, so several
    // periods can come back, and in no set order.
    q.push_back(Stored("QryCompensaTiemServ", R"(
SELECT FEC_DESD, FEC_HAST, VAL_CESA
FROM NM_CESAN
WHERE COD_EMPR = :P_CODEMPR AND COD_EMPL = :P_CODEMPL AND NRO_CONT = :P_NROCONTR AND TIP_CESA = 'D')",
                       {{"P_CODEMPR", SM}, {"P_CODEMPL", FL}, {"P_NROCONTR", ST}},
                       {Dt("FEC_DESD"), Dt("FEC_HAST"), Fl("VAL_CESA")}));
    // Narrower than QryCompensaTiemServ: the payment date and the end of the period must both
    // match exactly.
    q.push_back(Stored(
        "QryNmCesanTarvo", R"(
SELECT DIA_TRAB, FEC_DESD, FEC_HAST, DIA_NOTR, BAS_LIQU, SUE_BASI, VAL_PCES, VAL_PINT, POR_INTE
FROM NM_CESAN
WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT AND TIP_CESA = 'D'
  AND FEC_CESA = :P_FEC_PAGO AND FEC_HAST = :P_FEC_DEJA)",
        {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}, {"P_FEC_PAGO", DA}, {"P_FEC_DEJA", DA}},
        {Fl("DIA_TRAB"), Dt("FEC_DESD"), Dt("FEC_HAST"), Fl("DIA_NOTR"), Fl("BAS_LIQU"), Fl("SUE_BASI"),
         Fl("VAL_PCES"), Fl("VAL_PINT"), Fl("POR_INTE")}));
    // Accepts types 'P' and 'D'. BETWEEN has the same parameter at both ends, so it amounts to
    // equality with the payment date. POR_INTE and VAL_PINT, present in QryNmCesanTarvo, are not
    // selected here.
    q.push_back(Stored("QryNmCesanParTarvo", R"(
SELECT DIA_TRAB, FEC_DESD, FEC_HAST, DIA_NOTR, BAS_LIQU, SUE_BASI, VAL_PCES
FROM NM_CESAN
WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT
  AND TIP_CESA IN ('P', 'D') AND FEC_CESA BETWEEN :P_FEC_PAGO AND :P_FEC_PAGO)",
                       {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}, {"P_FEC_PAGO", DA}},
                       {Fl("DIA_TRAB"), Dt("FEC_DESD"), Dt("FEC_HAST"), Fl("DIA_NOTR"), Fl("BAS_LIQU"),
                        Fl("SUE_BASI"), Fl("VAL_PCES")}));
    // Reads the same table as QryNmPcesa but another column, and without the MAN_CCFA condition.
    q.push_back(Stored("QryNmPcesaTarvo", R"(
SELECT COD_CONC FROM NM_PCESA WHERE COD_EMPR = :P_COD_EMPR)",
                       {{"P_COD_EMPR", SM}}, {Sm("COD_CONC")}));
    // Requests of types 'P' and 'F' for one settlement date; others are left out, so an empty
    // result does not mean that the contract has no request at all.
    q.push_back(Stored("QryNmCespa", R"(
SELECT COD_RETI, VAL_PCES, COD_MCES
FROM NM_CESPA
WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL AND NRO_CONT = :NRO_CONT AND FEC_PLIQ = :FEC_PLIQ
  AND TIP_SOLI IN ('P', 'F'))",
                       {{"COD_EMPR", SM}, {"COD_EMPL", FL}, {"NRO_CONT", ST}, {"FEC_PLIQ", DA}},
                       {Tx("COD_RETI", 5), Fl("VAL_PCES"), Tx("COD_MCES", 1)}));
}

// Queries on NM_BASES, where a row ties a concept, COD_CONC, to the concept it was a base for,
// CON_LIQU, within a process, PRO_CESO. A row has two dates, FEC_LIQU and FEC_BASE, and the
// queries differ mainly in which of them has to match.
void BasesGroup(std::vector<TQueryDefinition>& q)
{
    // Either date may match. The amounts are not summed, so a concept with several rows gives
    // several, and a reader that takes just the first would miss the rest.
    q.push_back(Stored("QryValBases", R"(
SELECT VAL_BASE
FROM NM_BASES
WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT
  AND (FEC_LIQU = :P_FEC_LIQU OR FEC_BASE = :P_FEC_LIQU) AND COD_CONC = :P_COD_CONC AND PRO_CESO = :P_PRO_CESO)",
                       {{"P_COD_EMPR", SM},
                        {"P_COD_EMPL", FL},
                        {"P_NRO_CONT", ST},
                        {"P_FEC_LIQU", DA},
                        {"P_COD_CONC", SM},
                        {"P_PRO_CESO", ST}},
                       {Fl("VAL_BASE")}));
    // QryValBases with one more condition, CON_LIQU, which separates the bases of one settled
    // concept from those of another in the same process.
    q.push_back(Stored("QryValBasesInde", R"(
SELECT VAL_BASE
FROM NM_BASES
WHERE COD_EMPR = :PSMCOD_EMPR AND COD_EMPL = :PFLCOD_EMPL AND NRO_CONT = :PSTNRO_CONT
  AND (FEC_LIQU = :PDTFEC_LIQU OR FEC_BASE = :PDTFEC_LIQU) AND COD_CONC = :PSMCOD_CONC
  AND PRO_CESO = :PSTPROCESO AND CON_LIQU = :PSMCON_LIQU)",
                       {{"PSMCOD_EMPR", SM},
                        {"PFLCOD_EMPL", FL},
                        {"PSTNRO_CONT", ST},
                        {"PDTFEC_LIQU", DA},
                        {"PSMCOD_CONC", SM},
                        {"PSTPROCESO", ST},
                        {"PSMCON_LIQU", SM}},
                       {Fl("VAL_BASE")}));
    // Selects by prototype instead of by process and adds up the amounts. One row comes back even
    // when nothing matches, with a null VAL_BASE, so testing for an empty result does not work
    // here.
    q.push_back(Stored("QryNmBasesFB", R"(
SELECT SUM(val_base) AS VAL_BASE
FROM NM_BASES
WHERE cod_empr = :COD_EMPR AND cod_empl = :COD_EMPL AND nro_cont = :NRO_CONT
  AND (fec_base = :FEC_PROC OR fec_liqu = :FEC_PROC) AND cod_prot = :COD_PROT)",
                       {{"COD_EMPR", SM},
                        {"COD_EMPL", FL},
                        {"NRO_CONT", ST},
                        {"FEC_PROC", DA},
                        {"FEC_PROC", DA},
                        {"COD_PROT", SM}},
                       {Fl("VAL_BASE")}));
    // Lists concepts without amounts. The first branch covers processes 'C' and 'V'; the second
    // covers 'I', but only bases of the concept in the company's COD_INDE. That subquery stands
    // after an equals sign, so NM_PARCO must hold a single row for the company. The fifteen
    // parameters follow the text, 7 for the first branch and 8 for the second, the extra one being
    // the company of the subquery.
    q.push_back(Stored("QryNmBaseSik", R"(
SELECT DISTINCT a.COD_CONC AS COD_CONC, b.NOM_CONC, b.TIP_CONC
FROM NM_BASES a, NM_CONCE b
WHERE a.COD_EMPR = :COD_EMPR AND a.COD_EMPL = :COD_EMPL AND a.NRO_CONT = :NRO_CONT
  AND (a.FEC_BASE = :FEC_PROC OR a.FEC_LIQU = :FEC_PROC OR a.FEC_BASE = :FEC_RETI OR a.FEC_LIQU = :FEC_RETI)
  AND a.PRO_CESO IN ('C', 'V')
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC
UNION
SELECT DISTINCT a.COD_CONC, b.NOM_CONC, b.TIP_CONC
FROM NM_BASES a, NM_CONCE b
WHERE a.COD_EMPR = :COD_EMPR AND a.COD_EMPL = :COD_EMPL AND a.NRO_CONT = :NRO_CONT
  AND a.CON_LIQU = (SELECT c.COD_INDE FROM NM_PARCO c WHERE c.COD_EMPR = :COD_EMPR)
  AND (a.FEC_BASE = :FEC_PROC OR a.FEC_LIQU = :FEC_PROC OR a.FEC_BASE = :FEC_RETI OR a.FEC_LIQU = :FEC_RETI)
  AND a.PRO_CESO = 'I'
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC
ORDER BY COD_CONC)",
                       {{"COD_EMPR", SM},
                        {"COD_EMPL", FL},
                        {"NRO_CONT", ST},
                        {"FEC_PROC", DA},
                        {"FEC_PROC", DA},
                        {"FEC_RETI", DA},
                        {"FEC_RETI", DA},
                        {"COD_EMPR", SM},
                        {"COD_EMPL", FL},
                        {"NRO_CONT", ST},
                        {"COD_EMPR", SM},
                        {"FEC_PROC", DA},
                        {"FEC_PROC", DA},
                        {"FEC_RETI", DA},
                        {"FEC_RETI", DA}},
                       {Sm("COD_CONC"), Tx("NOM_CONC", 40), Tx("TIP_CONC", 1)}));
    // Both dates must be the same one of the two given: a row with fec_base on FEC_PROC and
    // fec_liqu on a different FEC_RETI is not taken, though QryNmBaseSik would accept it. Grouping
    // includes con_liqu, so a concept that is a base for two others gives two rows.
    q.push_back(
        Stored("QryBasesCes", R"(
SELECT a.cod_conc, b.nom_conc, sum(a.val_base) AS val_base, b.tip_conc, a.con_liqu
FROM NM_BASES a, NM_CONCE b
WHERE a.cod_empr = :COD_EMPR AND a.cod_empl = :COD_EMPL AND a.nro_cont = :NRO_CONT AND a.pro_ceso = 'C'
  AND ((a.fec_base = :FEC_PROC AND a.fec_liqu = :FEC_PROC) OR (a.fec_base = :FEC_RETI AND a.fec_liqu = :FEC_RETI))
  AND b.cod_empr = a.cod_empr AND b.cod_conc = a.cod_conc
GROUP BY a.cod_conc, b.nom_conc, b.tip_conc, a.con_liqu
ORDER BY a.cod_conc)",
               {{"COD_EMPR", SM},
                {"COD_EMPL", FL},
                {"NRO_CONT", ST},
                {"FEC_PROC", DA},
                {"FEC_PROC", DA},
                {"FEC_RETI", DA},
                {"FEC_RETI", DA}},
               {Sm("cod_conc"), Tx("nom_conc", 40), Fl("val_base"), Tx("tip_conc", 1), Sm("con_liqu")}));
    // The three amounts are the constant 0.0 and do not come from the table; the query supplies
    // the concept and its name, with the amount columns ready as floats. Grouping reduces repeated
    // bases of the concept to one row.
    q.push_back(Stored(
        "QryValBasesPeru", R"(
SELECT a.COD_CONC, b.NOM_CONC, 0.0 AS COD_VACR, 0.0 AS COD_PRI1, 0.0 AS COD_CESD
FROM NM_BASES a, NM_CONCE b
WHERE a.COD_EMPR = :P_COD_EMPR AND a.COD_EMPL = :P_COD_EMPL AND a.NRO_CONT = :P_NRO_CONT
  AND a.FEC_BASE = :P_FEC_RETI AND a.COD_CONC = :P_COD_SUEL
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC
GROUP BY a.COD_CONC, b.NOM_CONC)",
        {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}, {"P_FEC_RETI", DA}, {"P_COD_SUEL", SM}},
        {Sm("COD_CONC"), Tx("NOM_CONC", 40), Fl("COD_VACR"), Fl("COD_PRI1"), Fl("COD_CESD")}));
    // Matches by FEC_BASE alone and keeps the amounts unsummed, so a concept can appear more than
    // once. The order by code puts such rows together.
    q.push_back(Stored("QryBasesCesanTarvo", R"(
SELECT a.COD_CONC, b.NOM_CONC, a.VAL_BASE
FROM NM_BASES a, NM_CONCE b
WHERE a.COD_EMPR = :P_COD_EMPR AND a.COD_EMPL = :P_COD_EMPL AND a.NRO_CONT = :P_NRO_CONT
  AND a.PRO_CESO = 'C' AND a.FEC_BASE = :P_FEC_PAGO
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC
ORDER BY a.COD_CONC)",
                       {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}, {"P_FEC_PAGO", DA}},
                       {Sm("COD_CONC"), Tx("NOM_CONC", 40), Fl("VAL_BASE")}));
    // NM_CONCE is joined twice, as b for the base concept and as c for the settled one, whose name
    // is NOM_CONL. Bases of any concept but P_COD_INDE are matched to the payment date, those of
    // P_COD_INDE to the leaving date. No row can satisfy both branches, so UNION ALL repeats
    // nothing. The ORDER BY keeps the rows of one settled concept together for a reader that
    // breaks on CON_LIQU.
    q.push_back(Stored("QryNmBasesTarvo", R"(
SELECT a.CON_LIQU, c.NOM_CONC AS NOM_CONL, a.COD_CONC, b.NOM_CONC, a.FEC_LIQU, a.VAL_BASE, b.TIP_CONC
FROM NM_BASES a, NM_CONCE b, NM_CONCE c
WHERE a.COD_EMPR = :P_COD_EMPR AND a.NRO_CONT = :P_NRO_CONT AND a.COD_EMPL = :P_COD_EMPL
  AND a.FEC_LIQU = :P_FEC_PAGO AND a.CON_LIQU <> :P_COD_INDE
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC
  AND c.COD_EMPR = a.COD_EMPR AND c.COD_CONC = a.CON_LIQU
UNION ALL
SELECT a.CON_LIQU, c.NOM_CONC AS NOM_CONL, a.COD_CONC, b.NOM_CONC, a.FEC_LIQU, a.VAL_BASE, b.TIP_CONC
FROM NM_BASES a, NM_CONCE b, NM_CONCE c
WHERE a.COD_EMPR = :P_COD_EMPR AND a.NRO_CONT = :P_NRO_CONT AND a.COD_EMPL = :P_COD_EMPL
  AND a.FEC_LIQU = :P_FEC_DEJA AND a.CON_LIQU = :P_COD_INDE
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC
  AND c.COD_EMPR = a.COD_EMPR AND c.COD_CONC = a.CON_LIQU
ORDER BY CON_LIQU, FEC_LIQU)",
                       {{"P_COD_EMPR", SM},
                        {"P_NRO_CONT", ST},
                        {"P_COD_EMPL", FL},
                        {"P_FEC_PAGO", DA},
                        {"P_COD_INDE", SM},
                        {"P_FEC_DEJA", DA}},
                       {Sm("CON_LIQU"), Tx("NOM_CONL", 40), Sm("COD_CONC"), Tx("NOM_CONC", 40),
                        Dt("FEC_LIQU"), Fl("VAL_BASE"), Tx("TIP_CONC", 1)}));
    // The subquery keeps the concepts that belong to the prototype within the same company.
    // Ordering by TIP_CONC groups the rows by type, with 'E' ahead of 'I'.
    q.push_back(Stored("QryNmBasesIndem", R"(
SELECT a.CON_LIQU, a.COD_CONC, a.VAL_BASE, b.TIP_CONC
FROM NM_BASES a, NM_CONCE b
WHERE a.COD_EMPR = :P_COD_EMPR AND a.NRO_CONT = :P_NRO_CONT AND a.COD_EMPL = :P_COD_EMPL
  AND a.FEC_LIQU = :P_FEC_PAGO AND a.CON_LIQU = :P_CON_LIQU
  AND a.COD_CONC IN (SELECT p.COD_CONC FROM NM_PROTO p WHERE p.COD_EMPR = a.COD_EMPR AND p.COD_PROT = :P_COD_PROT)
  AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC
ORDER BY b.TIP_CONC)",
                       {{"P_COD_EMPR", SM},
                        {"P_NRO_CONT", ST},
                        {"P_COD_EMPL", FL},
                        {"P_FEC_PAGO", DA},
                        {"P_CON_LIQU", SM},
                        {"P_COD_PROT", SM}},
                       {Sm("CON_LIQU"), Sm("COD_CONC"), Fl("VAL_BASE"), Tx("TIP_CONC", 1)}));
}

// Queries on NM_PRIMA. As with severance, a row may be sought by its payment date alone or by
// either the payment date or the end of its period, and that difference decides which rows come
// back.
void BonusGroup(std::vector<TQueryDefinition>& q)
{
    // The date matches the payment or the end of the period, and the parentheses keep that OR
    // inside the contract's conditions. FEC_PAGO is listed twice, as it occurs twice.
    q.push_back(Stored(
        "QryNmPrima", R"(
SELECT *
FROM NM_PRIMA
WHERE cod_empr = :COD_EMPR AND cod_empl = :COD_EMPL AND nro_cont = :NRO_CONT
  AND (fec_pago = :FEC_PAGO OR fec_hast = :FEC_PAGO))",
        {{"COD_EMPR", SM}, {"COD_EMPL", FL}, {"NRO_CONT", ST}, {"FEC_PAGO", DA}, {"FEC_PAGO", DA}},
        {Fl("cod_empl"), Tx("nro_cont", 12), Tx("tip_lpri", 1), Dt("fec_desd"), Dt("fec_hast"),
         Fl("dia_labo"), Fl("dia_notr"), Dt("fec_pago"), Fl("bas_liqu"), Sm("cod_conc"), Fl("val_prim")}));
    // The same rows as QryNmPrima, narrowed to one TIP_LPRI and to two columns.
    q.push_back(Stored("QryBasePrim", R"(
SELECT BAS_LIQU, COD_CONC
FROM NM_PRIMA
WHERE COD_EMPR = :CODEMPR AND COD_EMPL = :CODEMPL AND NRO_CONT = :NROCONT
  AND (FEC_PAGO = :FECPAGO OR FEC_HAST = :FECPAGO) AND TIP_LPRI = :P_TIP_LPRI)",
                       {{"CODEMPR", SM},
                        {"CODEMPL", FL},
                        {"NROCONT", ST},
                        {"FECPAGO", DA},
                        {"FECPAGO", DA},
                        {"P_TIP_LPRI", ST}},
                       {Fl("BAS_LIQU"), Sm("COD_CONC")}));
    // The name starts with Q and not Qry, so ProviderNameFor needs an entry for it. The sums give
    // one row in every case, with nulls when nothing matches.
    q.push_back(Stored("QNmBasePri", R"(
SELECT SUM(DIA_LABO) AS DIA_LABO, SUM(BAS_LIQU) AS BAS_LIQU
FROM NM_PRIMA
WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL AND NRO_CONT = :NRO_CONT
  AND TIP_LPRI = 'D' AND FEC_PAGO = :FEC_PROC AND (OBS_ERVA = '' OR OBS_ERVA IS NULL))",
                       {{"COD_EMPR", SM}, {"COD_EMPL", FL}, {"NRO_CONT", ST}, {"FEC_PROC", DA}},
                       {Fl("DIA_LABO"), Fl("BAS_LIQU")}));
    // Takes the rows whose note contains the given words anywhere. Here DIA_LABO includes
    // DIA_NOTR, unlike in QNmBasePri, so the two day counts are not comparable as they stand. A
    // row with a null in either day column adds nothing to the days.
    q.push_back(Stored("QryNmBasePR", R"(
SELECT SUM(DIA_LABO + DIA_NOTR) AS DIA_LABO, SUM(BAS_LIQU) AS BAS_LIQU
FROM NM_PRIMA
WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL AND NRO_CONT = :NRO_CONT
  AND TIP_LPRI = 'D' AND FEC_PAGO = :FEC_PROC AND OBS_ERVA LIKE '%RELIQUIDACION DEFINITIVA%')",
                       {{"COD_EMPR", SM}, {"COD_EMPL", FL}, {"NRO_CONT", ST}, {"FEC_PROC", DA}},
                       {Fl("DIA_LABO"), Fl("BAS_LIQU")}));
    // One row for each period paid on the date, with its lines added up. As in QryNmBasePR,
    // dia_labo includes dia_notr.
    q.push_back(Stored("QryNmBaseEcu", R"(
SELECT DISTINCT fec_desd, fec_hast, SUM(dia_labo + dia_notr) AS dia_labo, SUM(bas_liqu) AS bas_liqu,
       SUM(val_prim) AS val_prim
FROM NM_PRIMA
WHERE cod_empr = :COD_EMPR AND cod_empl = :COD_EMPL AND nro_cont = :NRO_CONT AND fec_pago = :FEC_PAGO
GROUP BY fec_desd, fec_hast)",
                       {{"COD_EMPR", SM}, {"COD_EMPL", FL}, {"NRO_CONT", ST}, {"FEC_PAGO", DA}},
                       {Dt("fec_desd"), Dt("fec_hast"), Fl("dia_labo"), Fl("bas_liqu"), Fl("val_prim")}));
    // Chooses by concept where QryBasePrim chooses by TIP_LPRI; the date rule is the same for
    // both.
    q.push_back(Stored("QryNmPrimaEcuador", R"(
SELECT BAS_LIQU
FROM NM_PRIMA
WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT AND COD_CONC = :P_COD_CONC
  AND (FEC_PAGO = :P_FEC_PAGO OR FEC_HAST = :P_FEC_PAGO))",
                       {{"P_COD_EMPR", SM},
                        {"P_COD_EMPL", FL},
                        {"P_NRO_CONT", ST},
                        {"P_COD_CONC", SM},
                        {"P_FEC_PAGO", DA},
                        {"P_FEC_PAGO", DA}},
                       {Fl("BAS_LIQU")}));
    // Only the payment date counts here: a row whose period ends on that date but was paid on
    // another is not found.
    q.push_back(Stored(
        "QryNmPrima2", R"(
SELECT FEC_DESD, FEC_HAST
FROM NM_PRIMA
WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT
  AND FEC_PAGO = :P_FEC_PAGO AND COD_CONC = :P_COD_CONC)",
        {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}, {"P_FEC_PAGO", DA}, {"P_COD_CONC", SM}},
        {Dt("FEC_DESD"), Dt("FEC_HAST")}));
    // QryNmPrima2 with the condition TIP_LPRI = 'D' and the days and amounts instead of the end
    // date.
    q.push_back(Stored(
        "QryNmPrimaTarvo", R"(
SELECT FEC_DESD, DIA_LABO, DIA_NOTR, BAS_LIQU, VAL_PRIM
FROM NM_PRIMA
WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT AND TIP_LPRI = 'D'
  AND FEC_PAGO = :P_FEC_PAGO AND COD_CONC = :P_COD_CONC)",
        {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}, {"P_FEC_PAGO", DA}, {"P_COD_CONC", SM}},
        {Dt("FEC_DESD"), Fl("DIA_LABO"), Fl("DIA_NOTR"), Fl("BAS_LIQU"), Fl("VAL_PRIM")}));
}

// Queries on NM_VACAC and on NM_EXVAC and NM_MBONI. Those on the first differ in their date rule
// and in the types they leave out.
void VacationGroup(std::vector<TQueryDefinition>& q)
{
    // The same stored text; only QryNmVacac carries the period texts, and only it is rewritten for a run.
    for (const char* name : {"QryNmVacac", "QryNmVacacEcu"}) {
        // Built inside the loop so that each name has its own copy to change. The rows come in the
        // order of FEC_CAU1, so successive periods are read oldest first.
        TQueryDefinition query = Stored(
            name, R"(
SELECT *
FROM NM_VACAC
WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL AND NRO_CONT = :NRO_CONT
  AND (FEC_PAGO = :FEC_PAGO OR FEC_CAU2 = :FEC_PAGO)
ORDER BY FEC_CAU1)",
            {{"COD_EMPR", SM}, {"COD_EMPL", FL}, {"NRO_CONT", ST}, {"FEC_PAGO", DA}, {"FEC_PAGO", DA}});
        // Must come before the move below, as it reads the name. QryNmVacacEcu is left without
        // declared fields.
        if (query.Name == QStringLiteral("QryNmVacac"))
            query.Fields = {Calc(Tx("DtfDescVencidas", 80)), Calc(Tx("DtfDescPeriodo", 80))};
        q.push_back(std::move(query));
    }
    // BASE is a sum, so it is null when either ULT_SUEL or PRO_VARI is null. The test on TIP_LIQU
    // leaves out 'N' and also nulls, since SQL does not count a comparison with null as true.
    q.push_back(Stored("QryBaseVaca", R"(
SELECT ULT_SUEL + PRO_VARI AS BASE, OBS_ERVA
FROM NM_VACAC
WHERE COD_EMPR = :CODEMPR AND COD_EMPL = :CODEMPL AND NRO_CONT = :NROCONT
  AND (FEC_PAGO = :FECPAGO OR FEC_CAU2 = :FECPAGO) AND TIP_LIQU <> 'N')",
                       {{"CODEMPR", SM}, {"CODEMPL", FL}, {"NROCONT", ST}, {"FECPAGO", DA}, {"FECPAGO", DA}},
                       {Fl("BASE"), Tx("OBS_ERVA", 150)}));
    // DISTINCT makes several periods with the same salary give one row; more than one row means
    // that the salaries differ. AUT_MINT is an added condition that QryBaseVaca does not have.
    q.push_back(Stored("QrySueVaca", R"(
SELECT DISTINCT ULT_SUEL
FROM NM_VACAC
WHERE COD_EMPR = :CODEMPR AND COD_EMPL = :CODEMPL AND NRO_CONT = :NROCONT
  AND (FEC_PAGO = :FECPAGO OR FEC_CAU2 = :FECPAGO) AND AUT_MINT = :AUTMINT AND TIP_LIQU <> 'N')",
                       {{"CODEMPR", SM},
                        {"CODEMPL", FL},
                        {"NROCONT", ST},
                        {"FECPAGO", DA},
                        {"FECPAGO", DA},
                        {"AUTMINT", ST}},
                       {Fl("ULT_SUEL")}));
    // Matches the payment date alone and TIP_VACA 'D'; the salary and the variable part come as
    // separate columns, not added as in QryBaseVaca.
    q.push_back(Stored("QryNmVacacTarvo", R"(
SELECT DIA_PAGD, ULT_SUEL, PRO_VARI, COM_DINE
FROM NM_VACAC
WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT
  AND TIP_VACA = 'D' AND FEC_PAGO = :P_FEC_PAGO)",
                       {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}, {"P_FEC_PAGO", DA}},
                       {Fl("DIA_PAGD"), Fl("ULT_SUEL"), Fl("PRO_VARI"), Fl("COM_DINE")}));
    // Ordered by RMT_EXVA, which is not among the selected columns, so the reader sees the order
    // but not the key.
    q.push_back(Stored(
        "QryNmExvac", R"(
SELECT FEC_DESD, FEC_HAST, DIA_LIQU, BAS_LIQU, VAL_CONC
FROM NM_EXVAC
WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT
  AND COD_CONC = :P_COD_CONC AND FEC_PAGO = :P_FEC_PAGO
ORDER BY RMT_EXVA)",
        {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}, {"P_COD_CONC", SM}, {"P_FEC_PAGO", DA}},
        {Dt("FEC_DESD"), Dt("FEC_HAST"), Fl("DIA_LIQU"), Fl("BAS_LIQU"), Fl("VAL_CONC")}));
    // One concept on one payment date, in no set order when several rows match.
    q.push_back(Stored(
        "QryNmMboni", R"(
SELECT FEC_INIC, FEC_FINA, FEC_RECO, CAN_PAGA, DIA_TRAB, VAL_PAGA
FROM NM_MBONI
WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT
  AND FEC_PAGO = :P_FEC_PAGO AND COD_CONC = :P_COD_CONC)",
        {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}, {"P_FEC_PAGO", DA}, {"P_COD_CONC", SM}},
        {Dt("FEC_INIC"), Dt("FEC_FINA"), Dt("FEC_RECO"), Fl("CAN_PAGA"), Fl("DIA_TRAB"), Fl("VAL_PAGA")}));
    // The same table without the payment date: it takes the rows of the concept with EST_SOLI 'L',
    // from any date, and does not return VAL_PAGA.
    q.push_back(Stored("QryNmMboni2", R"(
SELECT DIA_TRAB, FEC_RECO, FEC_INIC, FEC_FINA, CAN_PAGA
FROM NM_MBONI
WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT
  AND COD_CONC = :P_COD_CONC AND EST_SOLI = 'L')",
                       {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}, {"P_COD_CONC", SM}},
                       {Fl("DIA_TRAB"), Dt("FEC_RECO"), Dt("FEC_INIC"), Dt("FEC_FINA"), Fl("CAN_PAGA")}));
}

// Queries on the employee's accounts and the entities that hold them. An entity is identified by
// company, type, code and COD_SUCU; a join that leaves out the last would repeat an account for
// each of its rows.
void AccountGroup(std::vector<TQueryDefinition>& q)
{
    // The type is fixed to 'AFC' and there is no contract condition. The contract number is
    // returned so that the reader can pick the right account among those of the employee.
    q.push_back(Stored("QryFondos", R"(
SELECT a.nro_cuen, a.nro_cont, a.cod_empl, b.nom_enti
FROM NM_CUENT a, NM_ENTID b
WHERE a.cod_empr = :CODEMPR AND a.cod_empl = :CODEMPL AND a.tip_enti = 'AFC'
  AND b.cod_empr = a.cod_empr AND b.tip_enti = a.tip_enti AND b.cod_enti = a.cod_enti AND b.cod_sucu = 0)",
                       {{"CODEMPR", SM}, {"CODEMPL", FL}},
                       {Tx("nro_cuen", 20), Tx("nro_cont", 12), Fl("cod_empl"), Tx("nom_enti", 80)}));
    // Shared by the two queries below, which select the same six columns and can be read alike.
    const std::vector<TFieldSpec> account{Tx("nom_enti", 80), Tx("nro_cuen", 20), Tx("cla_cuen", 20),
                                          Fl("POR_PRIM"),     Fl("VAL_TOPR"),     Fl("POR_APOR")};
    // The entity's name comes from its row with cod_sucu 0, whatever the account's own cod_sucu;
    // without such a row the account is not returned.
    q.push_back(Stored("QryNmCuent", R"(
SELECT b.nom_enti, a.nro_cuen, a.cla_cuen, a.POR_PRIM, a.VAL_TOPR, a.POR_APOR
FROM NM_CUENT a, NM_ENTID b
WHERE a.cod_empr = :codempr AND a.cod_empl = :codempl AND a.nro_cont = :nrocont AND a.tip_enti = :tipenti
  AND b.cod_empr = a.cod_empr AND b.tip_enti = a.tip_enti AND b.cod_enti = a.cod_enti AND b.cod_sucu = 0)",
                       {{"codempr", SM}, {"codempl", FL}, {"nrocont", ST}, {"tipenti", ST}}, account));
    // Differs from QryNmCuent in the last join condition: the name is taken from the row with the
    // account's own COD_SUCU.
    q.push_back(Stored("QryNmCuentSucu", R"(
SELECT b.nom_enti, a.nro_cuen, a.cla_cuen, a.POR_PRIM, a.VAL_TOPR, a.POR_APOR
FROM NM_CUENT a, NM_ENTID b
WHERE a.COD_EMPR = :CODEMPR AND a.COD_EMPL = :CODEMPL AND a.NRO_CONT = :NROCONT AND a.TIP_ENTI = :TIPENTI
  AND b.COD_EMPR = a.COD_EMPR AND b.TIP_ENTI = a.TIP_ENTI AND b.COD_ENTI = a.COD_ENTI AND b.COD_SUCU = a.COD_SUCU)",
                       {{"CODEMPR", SM}, {"CODEMPL", FL}, {"NROCONT", ST}, {"TIPENTI", ST}}, account));
    // Two of the columns of the account list, for the queries on NM_HCUEN, which select no
    // percentages.
    const std::vector<TFieldSpec> history{Tx("nom_enti", 80), Tx("nro_cuen", 20)};
    // Reads the movements of exactly one date. An earlier account that was still in use on that
    // date is not found unless it has a row for it.
    q.push_back(Stored("QryRptNmHcuen", R"(
SELECT b.nom_enti, a.nro_cuen
FROM NM_HCUEN a, NM_ENTID b
WHERE a.cod_empr = :codempr AND a.cod_empl = :codempl AND a.nro_cont = :nrocont AND a.tip_enti = :tipenti
  AND a.fec_movi = :fecmovi
  AND b.cod_empr = a.cod_empr AND b.tip_enti = a.tip_enti AND b.cod_enti = a.cod_enti AND b.cod_sucu = 0)",
                       {{"codempr", SM}, {"codempl", FL}, {"nrocont", ST}, {"tipenti", ST}, {"fecmovi", DA}},
                       history));
    // Despite its name it reads NM_HCUEN and not NM_CUENT. Without a date condition it can return
    // several rows for one contract and type, in no set order.
    q.push_back(Stored("QryRptNmCuent", R"(
SELECT b.nom_enti, a.nro_cuen
FROM NM_HCUEN a, NM_ENTID b
WHERE a.cod_empr = :codempr AND a.cod_empl = :codempl AND a.nro_cont = :nrocont AND a.tip_enti = :tipenti
  AND b.cod_empr = a.cod_empr AND b.tip_enti = a.tip_enti AND b.cod_enti = a.cod_enti AND b.cod_sucu = 0)",
                       {{"codempr", SM}, {"codempl", FL}, {"nrocont", ST}, {"tipenti", ST}}, history));
    // Returns codes without names. TIP_ENTI, COD_ENTI and COD_SUCU are, with the company, the
    // parameters that QryNmEentid2 takes to find the entity.
    q.push_back(Stored("QryNmCuent2", R"(
SELECT COD_EMPL, NRO_CONT, TIP_ENTI, COD_ENTI, COD_SUCU, NRO_CUEN, CLA_CUEN
FROM NM_CUENT
WHERE COD_EMPR = :P_COD_EMPR AND TIP_ENTI = :P_TIP_ENTI AND COD_EMPL = :P_COD_EMPL AND NRO_CONT = :P_NRO_CONT)",
                       {{"P_COD_EMPR", SM}, {"P_TIP_ENTI", ST}, {"P_COD_EMPL", FL}, {"P_NRO_CONT", ST}},
                       {Fl("COD_EMPL"), Tx("NRO_CONT", 12), Tx("TIP_ENTI", 3), Sm("COD_ENTI"), Sm("COD_SUCU"),
                        Tx("NRO_CUEN", 20), Tx("CLA_CUEN", 20)}));
    // One entity by its full key. NIT_ENTI is here and not in the account queries above, which
    // give just the name.
    q.push_back(
        Stored("QryNmEentid2", R"(
SELECT TIP_ENTI, COD_ENTI, NIT_ENTI, NOM_ENTI, COD_SUCU
FROM NM_ENTID
WHERE COD_EMPR = :P_COD_EMPR AND TIP_ENTI = :P_TIP_ENTI AND COD_ENTI = :P_COD_ENTI AND COD_SUCU = :P_COD_SUCU)",
               {{"P_COD_EMPR", SM}, {"P_TIP_ENTI", ST}, {"P_COD_ENTI", SM}, {"P_COD_SUCU", SM}},
               {Tx("TIP_ENTI", 3), Sm("COD_ENTI"), Tx("NIT_ENTI", 20), Tx("NOM_ENTI", 80), Sm("COD_SUCU")}));
}

// The remaining entries have no SQL in the catalogue: two are of the Server kind and three of the
// Scratch kind, so the trim that follows has no effect on them.
void ReviewAndScratchGroup(std::vector<TQueryDefinition>& q)
{
    q.push_back(Server("QryNmPrenoRevi", {{"P_COD_EMPR", SM}}, {Fl("COD_EMPL"), Tx("NRO_CONT", 12)}));
    // Besides the employee's own code and contract it returns a second pair, COD_REMP and
    // NRO_RCON, of the same types, so take care not to mix the two.
    q.push_back(
        Server("QryNmMrevi", {{"P_COD_EMPR", SM}, {"P_COD_EMPL", FL}},
               {Fl("COD_EMPL"), Tx("NRO_CONT", 12), In("SEC_UENC"), Fl("COD_REMP"), Tx("NRO_RCON", 12)}));
    // Each has just its name; code that finds one of these must not expect parameters or fields
    // from it.
    for (const char* name : {"QryTemporal", "QryTmp", "QryNmBasesPrimasP"})
        q.push_back(Scratch(name));
}

// Puts the groups in one list. Their order has no bearing on the lookups between datasets, which
// go by name, but should a name occur twice FindQueryDefinition would return the earlier one.
std::vector<TQueryDefinition> BuildDefinitions()
{
    std::vector<TQueryDefinition> definitions;
    EmployeeGroup(definitions);
    CompanyGroup(definitions);
    ConceptLineGroup(definitions);
    SeveranceGroup(definitions);
    BasesGroup(definitions);
    BonusGroup(definitions);
    VacationGroup(definitions);
    AccountGroup(definitions);
    ReviewAndScratchGroup(definitions);
    // The raw literals start with a line break after the opening parenthesis, and this removes it
    // from every text in one place. Line breaks inside a text stay.
    for (TQueryDefinition& definition : definitions)
        definition.Sql = definition.Sql.trimmed();
    return definitions;
}

} // namespace

// Returns a reference to the one shared list, which is constant: a caller that needs a changed
// text has to copy the definition first.
const std::vector<TQueryDefinition>& QueryDefinitions()
{
    // Built on the first call and not at program start. C++ guarantees that threads arriving
    // together wait for a single build.
    static const std::vector<TQueryDefinition> definitions = BuildDefinitions();
    return definitions;
}

// Walks the list from the start, which suits a catalogue of this size. The pointer stays valid for
// the life of the program, as the list does not change, and the caller does not own it.
const TQueryDefinition* FindQueryDefinition(const QString& name)
{
    for (const TQueryDefinition& definition : QueryDefinitions())
        if (definition.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &definition;
    // An unknown name gives null, with no error raised, so callers have to test the pointer.
    return nullptr;
}

// Works on the name alone and does not check that such a dataset exists, so an unknown name also
// gives a provider name.
QString ProviderNameFor(const QString& datasetName)
{
    // By the general rule these would be DtsPPrimConce, DtsPGnUsuar and DtsPQNmBasePri. The table
    // has to be searched first, or the rule would answer for them.
    static const std::pair<const char*, const char*> exceptions[] = {{"QryPrimConce", "DtsPQryPrimConce"},
                                                                     {"QryGnUsuar", "DtsPGnUsuar2"},
                                                                     {"QNmBasePri", "DtsPNmBasePri"}};
    for (const auto& [dataSet, provider] : exceptions)
        if (datasetName.compare(Text(dataSet), Qt::CaseInsensitive) == 0)
            return Text(provider);
    // The three letters are cut off in any case: QryEmpleado gives DtsPEmpleado, and so would
    // qryEmpleado. A name without the prefix is kept whole after DtsP.
    const bool prefixed = datasetName.startsWith(QStringLiteral("Qry"), Qt::CaseInsensitive);
    return QStringLiteral("DtsP") + (prefixed ? datasetName.mid(3) : datasetName);
}

} // namespace catalog
