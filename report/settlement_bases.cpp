// The bases of a definitive settlement: the salary, vacation and bonus bases of format A and their rows in
// cDsBases, the days of format B, and the base look-ups the layouts' variables call.

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/company_countries.h"
#include "report/contract_list.h"
#include "report/named_params.h"
#include "report/signed_total.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Shorthand for the field look-up used throughout; the reference follows the dataset's cursor, so
// its value changes when the cursor moves.
data::TField& Campo(const data::TDataSet& dataSet, const char16_t* field)
{
    return dataSet.FieldByName(QString::fromUtf16(field));
}

// Keeps a null as null, unlike the AsFloat and AsString readings, so it suits values handed on as
// query parameters.
rtl::Variant Valor(const data::TDataSet& dataSet, const char16_t* field)
{
    return Campo(dataSet, field).Value();
}

// Trimmed because the results are compared with short codes such as "S" or "I", which padding
// would make unequal.
QString Recortado(const data::TDataSet& dataSet, const char16_t* field)
{
    return rtl::Trim(Campo(dataSet, field).AsString());
}

// Whether the concept code of a line is the one the field holds; a null field names no concept.
bool EsConcepto(const data::TField& codigo, std::int32_t concepto)
{
    // The field holds the code as text, so it is trimmed and converted first: " 12 " matches
    // concept 12. Text that is no number matches nothing and raises no error.
    int valor = 0;
    return !codigo.IsNull() && rtl::TryStrToInt(rtl::Trim(codigo.AsString()), valor) && valor == concepto;
}

// Re-queries the dataset with values given by parameter name: every declared entry of a name takes it,
// and a parameter the caller does not name keeps its value (the re-settlement pattern a rewritten text
// carries among the others).
void ReConsultarPorNombre(data::TClientDataSet& query, const TValoresPorNombre& values, bool forzar = false)
{
    // ReConsultar takes its values by position, so the current values are copied first and the
    // named ones are laid over them. With parameters A, B, A holding 1, 2, 3, a call that names
    // only A with 9 passes on 9, 2, 9.
    data::TParams& params = query.Params();
    std::vector<rtl::Variant> posicionales;
    for (int i = 0; i < params.Count(); ++i)
        posicionales.push_back(params[i].Value());
    for (const auto& [name, value] : values) {
        const QString nombre = QString::fromUtf16(name);
        params.ParamByName(nombre); // raises for a parameter the text does not have
        for (int i = 0; i < params.Count(); ++i)
            if (rtl::SameText(params[i].Name(), nombre))
                posicionales[static_cast<std::size_t>(i)] = value;
    }
    TDtmGnLibre::ReConsultar(query, posicionales, forzar);
}

// The filter of one employee contract's settlement lines, optionally of one concept type.
QString FiltroContrato(const data::TDataSet& empleado, const QString& tipo = QString())
{
    // The employee and contract condition comes from the shared settlement_sql helper; an empty
    // type leaves the lines of all types in.
    QString filtro = settlement_sql::FiltroContrato(Campo(empleado, u"cod_empl").AsFloat(),
                                                    Campo(empleado, u"nro_cont").AsString());
    if (!tipo.isEmpty())
        filtro += QStringLiteral(" AND tip_conc = ") + rtl::QuotedStr(tipo);
    return filtro;
}

void Filtrar(data::TDataSet& dataSet, const QString& filtro)
{
    // The filter is off while its text changes, so the rows are never filtered by the old text
    // again. The cursor ends on the first matching row, or at the end when there is none, ready
    // for a loop without its own First.
    dataSet.SetFiltered(false);
    dataSet.SetFilter(filtro);
    dataSet.SetFiltered(true);
    dataSet.First();
}

// Adds the given fields over all rows the dataset shows: rows with 3 and 1, then 2 and 0, give 6.
// An empty dataset gives 0. The cursor is left at the end.
double SumaCampo(data::TDataSet& dataSet, std::initializer_list<const char16_t*> fields)
{
    double suma = 0;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        for (const char16_t* field : fields)
            suma += Campo(dataSet, field).AsFloat();
    return suma;
}

// The keys of the employee contract on the process date.
struct TClaves {
    rtl::Variant Empresa, Empleado, Contrato, Proceso;
};

// The vacation register rows of the contract paid on the process date.
void AbrirRegistroVacaciones(data::TClientDataSet& registro, const TClaves& c)
{
    ReabrirConParametros(registro, {{u"CODEMPR", c.Empresa},
                                    {u"CODEMPL", c.Empleado},
                                    {u"NROCONT", c.Contrato},
                                    {u"FECPAGO", c.Proceso}});
}

// The vacation base: the settlement's vacation lines of the date, or the register row when there are none
// or the company validates it. A re-settlement takes its own register row, else the last one.
double BaseVacaciones(data::TClientDataSet& lineas, data::TClientDataSet& registro, const TClaves& c,
                      std::int32_t concepto, rtl::TDateTime fecha, std::int16_t reliquidacion,
                      bool validaEmpresa)
{
    // Zero or less means an ordinary settlement; a positive number is the number of the
    // re-settlement and goes straight to the register.
    if (reliquidacion <= 0) {
        const rtl::Variant dia = rtl::Variant::FromDate(fecha);
        // The text has two halves with their own parameter names, so each key is bound twice, the
        // second time under the name ending in 2.
        ReConsultarPorNombre(lineas,
                             {{u"PSMCOD_EMPR", c.Empresa},
                              {u"PFLCOD_EMPL", c.Empleado},
                              {u"PSTNRO_CONT", c.Contrato},
                              {u"PSMCON_LIQU", concepto},
                              {u"PDTFEC_LIQU", dia},
                              {u"PSMCOD_EMPR2", c.Empresa},
                              {u"PFLCOD_EMPL2", c.Empleado},
                              {u"PSTNRO_CONT2", c.Contrato},
                              {u"PSMCON_LIQU2", concepto},
                              {u"PDTFEC_LIQU2", dia}},
                             true);
        // With the company's validation on, the register decides even when lines were found.
        if (!lineas.IsEmpty() && !validaEmpresa)
            return TotalConSigno(lineas, u"VAL_BASE");
        AbrirRegistroVacaciones(registro, c);
        // An empty register reads as 0, so a contract without a vacation payment on that date has
        // no base.
        return Campo(registro, u"BASE").AsFloat();
    }
    // The number is padded to two digits to match the note in the register: re-settlement 3 looks
    // for "RELIQUIDACION DEFINITIVA 03".
    const QString marca =
        QStringLiteral("RELIQUIDACION DEFINITIVA ") + rtl::FormatFloat(QStringLiteral("00"), reliquidacion);
    AbrirRegistroVacaciones(registro, c);
    // The loop stops on the row with the mark. Without one it runs to the end, where the cursor
    // still rests on the last row, and that row gives the base.
    for (registro.First(); !registro.Eof(); registro.Next())
        if (Recortado(registro, u"OBS_ERVA").contains(marca))
            break;
    return Campo(registro, u"BASE").AsFloat();
}

// The last salary of the vacation register of the settlement or of the re-settlement.
double UltimoSueldo(data::TClientDataSet& sueldos, const TClaves& c, bool reliquidacion)
{
    // The AUTMINT value separates the two kinds of payment: RELVAC for a re-settlement, LIQVAC for
    // the ordinary one.
    ReabrirConParametros(sueldos,
                         {{u"CODEMPR", c.Empresa},
                          {u"CODEMPL", c.Empleado},
                          {u"NROCONT", c.Contrato},
                          {u"FECPAGO", c.Proceso},
                          {u"AUTMINT", reliquidacion ? QStringLiteral("RELVAC") : QStringLiteral("LIQVAC")}});
    return Campo(sueldos, u"ULT_SUEL").AsFloat();
}

// The bonus base: the settlement's lines of the bonus concepts of the date, as a positive amount, else the
// first bonus of the bonus register of the process date.
double BasePrima(data::TClientDataSet& lineas, data::TClientDataSet& registro, const TClaves& c,
                 const std::vector<std::int32_t>& conceptos, rtl::TDateTime fecha)
{
    // Both halves of the text, the pending and the accumulated lines, name their own parameters.
    const std::vector<std::vector<const char16_t*>> nombres{
        {u"PSMCOD_EMPR", u"PFLCOD_EMPL", u"PSTNRO_CONT", u"PSMCON_LIQ1", u"PSMCON_LIQ2", u"PSMCON_REJ1",
         u"PSMDIA_CON1", u"PSMCON_REJ2", u"PSMDIA_CON2", u"PDTFEC_LIQU"},
        {u"PSMCOD_EMPR2", u"PFLCOD_EMPL2", u"PSTNRO_CONT2", u"PSMCON_LIQ12", u"PSMCON_LIQ22", u"PSMCON_REJ11",
         u"PSMDIA_CON11", u"PSMCON_REJ22", u"PSMDIA_CON22", u"PDTFEC_LIQU2"}};
    // Collects 20 values when six concepts are given, ten for each half of the text.
    TValoresPorNombre valores;
    for (const std::vector<const char16_t*>& mitad : nombres) {
        valores.emplace_back(mitad[0], c.Empresa);
        valores.emplace_back(mitad[1], c.Empleado);
        valores.emplace_back(mitad[2], c.Contrato);
        // Concepts are matched to names by position: the first goes to the name at index 3, the
        // sixth to the one at index 8. Index 9 is the date, so the list may hold six concepts at
        // most, and its order must follow the names above.
        for (std::size_t i = 0; i < conceptos.size(); ++i)
            valores.emplace_back(mitad[3 + i], conceptos[i]);
        valores.emplace_back(mitad[9], rtl::Variant::FromDate(fecha));
    }
    ReConsultarPorNombre(lineas, valores);
    // Deduction lines can make the signed total negative; the base is reported by its size alone.
    if (!lineas.IsEmpty())
        return std::abs(TotalConSigno(lineas, u"VAL_BASE"));

    // The register's text is written here before each use, so whatever text the dataset carried
    // before does not matter. A row matches when the process date is either its payment date or
    // its end date.
    registro.Close();
    registro.SetCommandText(QStringLiteral(
        "SELECT BAS_LIQU, COD_CONC FROM NM_PRIMA WHERE COD_EMPR = :CODEMPR AND COD_EMPL = :CODEMPL"
        " AND NRO_CONT = :NROCONT AND (FEC_PAGO = :FECPAGO OR FEC_HAST = :FECPAGO)"
        " AND (TIP_LPRI = :P_TIP_LPRI OR TIP_LPRI = :P_TIP_LPR1 OR TIP_LPRI = :P_TIP_LPR2)"));
    data::TParams& params = registro.Params();
    params.ParamByName(QStringLiteral("NROCONT")).SetDataType(data::TFieldType::ftString);
    params.ParamByName(QStringLiteral("FECPAGO")).SetDataType(data::TFieldType::ftDateTime);
    ReabrirConParametros(registro, {{u"CODEMPR", c.Empresa},
                                    {u"CODEMPL", c.Empleado},
                                    {u"NROCONT", c.Contrato},
                                    {u"FECPAGO", c.Proceso},
                                    {u"P_TIP_LPRI", QStringLiteral("D")},
                                    {u"P_TIP_LPR1", QStringLiteral("S")},
                                    {u"P_TIP_LPR2", QStringLiteral("R")}});
    // Searches for the first concept of the list alone, so that one must be the main bonus concept
    // and the list must not be empty. No such row gives 0.
    return registro.Locate(QStringLiteral("COD_CONC"), conceptos.front())
               ? Campo(registro, u"BAS_LIQU").AsFloat()
               : 0;
}

// A new cDsBases row of the employee contract, inserted at the current position; null columns stay null.
void InsertarBase(data::TClientDataSet& bases, const data::TDataSet& empleado, const rtl::Variant& nombre1,
                  const rtl::Variant& valor1, const rtl::Variant& nombre2, const rtl::Variant& valor2)
{
    // Insert places the row before the current one and leaves the cursor on it. Rows added one
    // after another therefore end up in reverse order unless an index sorts them, and the callers
    // insert the bottom row first.
    bases.Insert();
    // Employee and contract are written on each row, so that the rows can be matched to their
    // contract later.
    for (const auto& [field, value] :
         TValoresPorNombre{{u"NOM_COL1", nombre1},
                           {u"VAL_COL1", valor1},
                           {u"NOM_COL2", nombre2},
                           {u"VAL_COL2", valor2},
                           {u"COD_EMPL", Campo(empleado, u"cod_empl").AsFloat()},
                           {u"NRO_CONT", Campo(empleado, u"nro_cont").AsString()}})
        if (!value.IsNull())
            Campo(bases, field).SetValue(value);
    bases.Post();
}

} // namespace

// Fills the record in two stages. The first adds up bases line by line if the company's settings
// ask for it; the second reads the vacation and bonus bases and, where it finds them, replaces
// salary and bonus values of the first. All display flags start as true, and each stage turns off
// what it has no value for. The caller must have the employee row and the company parameters
// current.
void TDtmNmReporte::ObtenerBaseLide(TVBaseLide& pBaseLide)
{
    pBaseLide = TVBaseLide{};
    for (bool* flag :
         {&pBaseLide.MostrBases, &pBaseLide.MostrVacac, &pBaseLide.MostrSBasi, &pBaseLide.MostrATran,
          &pBaseLide.MostrSVari, &pBaseLide.MostrSProm, &pBaseLide.MostrPrima})
        *flag = true;
    const data::TDataSet& parco = *QryNmParco;

    // Salary bases by settlement line: the vacation ("V") and bonus ("P") bases of each income line,
    // less those of the deduction lines.
    if (Recortado(*QryNmPadef, u"RLD_LEBA") == QStringLiteral("S")) {
        pBaseLide.SueldoProm = 0;
        pBaseLide.PrimaP = 0;
        pBaseLide.MostrSProm = false;
        double variableV = 0, variableP = 0, totalV = 0, totalP = 0;
        data::TDataSet& lineas = *QryPrenoIngYEgr;
        // Two passes over the same lines, income with sign 1 and deductions with sign -1. Salary
        // 1000, transport 100, another income 300 and a deduction of 50 give a variable part of
        // 250 and a total of 1350.
        for (const QString& tipo : {QStringLiteral("I"), QStringLiteral("E")}) {
            const double signo = tipo == QStringLiteral("I") ? 1 : -1;
            Filtrar(lineas, FiltroContrato(*QryEmpleado, tipo));
            for (; !lineas.Eof(); lineas.Next()) {
                // Each call runs a query for the current line, so a line costs two of them, one
                // for process "V" and one for "P".
                const auto base = [&](const QString& proceso) {
                    return ObtenerValorBase(
                        Campo(lineas, u"nro_cont").AsString(), proceso, Campo(lineas, u"cod_empl").AsFloat(),
                        Campo(lineas, u"fec_fina").AsDateTime(), Campo(lineas, u"cod_conc").AsInteger());
                };
                const double v = base(QStringLiteral("V"));
                const double p = base(QStringLiteral("P"));
                const std::int32_t concepto = Campo(lineas, u"cod_conc").AsInteger();
                // The type is tested as well as the concept, so a deduction that carries the
                // salary concept goes to the variable part with its minus sign.
                if (tipo == QStringLiteral("I") && EsConcepto(Campo(parco, u"cod_suel"), concepto)) {
                    pBaseLide.SueldoBasi = v;
                    pBaseLide.Prima = p;
                } else if (tipo == QStringLiteral("I") && EsConcepto(Campo(parco, u"cod_tran"), concepto)) {
                    pBaseLide.AuxTranspo = v;
                    pBaseLide.PrimaT = p;
                } else {
                    variableV += signo * v;
                    variableP += signo * p;
                }
                // The totals take in the salary and transport lines too, while the variable sums
                // leave them out.
                totalV += signo * v;
                totalP += signo * p;
            }
        }
        pBaseLide.SueldoVari = variableV;
        pBaseLide.SueldoProm = totalV;
        pBaseLide.PrimaV = variableP;
        pBaseLide.PrimaP = totalP;
    } else {
        // Without bases by line there is no salary breakdown to show, so its four flags go off
        // together.
        pBaseLide.MostrSBasi = false;
        pBaseLide.MostrATran = false;
        pBaseLide.MostrSVari = false;
        pBaseLide.MostrSProm = false;
    }

    // Leaves the sums of the first stage in the record but hides the block, and LlenarCdsBases
    // then adds no rows.
    if (!gBobases) {
        pBaseLide.MostrBases = false;
        return;
    }

    // The settlement's vacation and bonus lines give the dates of their bases; the last line wins.
    const std::int32_t conceptoVacaciones = Campo(parco, gBoBvacD ? u"cod_vacr" : u"cod_vacd").AsInteger();
    // The order matters: BasePrima binds these six to parameter names by position and searches the
    // register by the first.
    const std::vector<std::int32_t> conceptosPrima{Campo(parco, u"cod_pri1").AsInteger(),
                                                   Campo(parco, u"cod_pri2").AsInteger(),
                                                   gSmCodPri1A,
                                                   gSmCodPri1D,
                                                   gSmCodPri2A,
                                                   gSmCodPri2D};
    // Cleared for each employee, because LlenarCdsBases reads it afterwards and a bonus of the
    // employee before must not count.
    gExBasPrim = 0;
    // An empty optional means that no such line was found, which a zero date could not tell apart
    // from a stored one.
    std::optional<rtl::TDateTime> fechaVacaciones, fechaPrima;
    data::TDataSet& lineas = *QryPrenoIngYEgr;
    Filtrar(lineas, FiltroContrato(*QryEmpleado));
    for (; !lineas.Eof(); lineas.Next()) {
        const std::int32_t concepto = Campo(lineas, u"cod_conc").AsInteger();
        const rtl::TDateTime fecha = Campo(lineas, u"fec_fina").AsDateTime();
        // The vacation concept is tested first, so a code that also appears among the bonus
        // concepts counts as vacation.
        if (concepto == conceptoVacaciones)
            fechaVacaciones = fecha;
        else if (std::find(conceptosPrima.begin(), conceptosPrima.end(), concepto) != conceptosPrima.end())
            fechaPrima = fecha;
    }
    // The loop left the cursor at the end; the contract's filter stays on for whoever reads the
    // lines next.
    lineas.First();
    // Neither vacation nor bonus was settled, so there is nothing to look up.
    if (!fechaVacaciones && !fechaPrima) {
        pBaseLide.MostrBases = false;
        return;
    }

    // The registers are searched by the process date, whereas the settlement lines are searched by
    // the end date found on them.
    const TClaves claves{gSmCodEmpr, Valor(*QryEmpleado, u"cod_empl"), Valor(*QryEmpleado, u"nro_cont"),
                         rtl::Variant::FromDate(gDtFecProc)};
    if (fechaVacaciones) {
        const double base = BaseVacaciones(*QryNmBasesVacaciones, *QryBaseVaca, claves, conceptoVacaciones,
                                           *fechaVacaciones, gSmNroReli, gBoValidaEmpre);
        pBaseLide.Vacaciones = base;
        pBaseLide.SueldoBasi = UltimoSueldo(*QrySueVaca, claves, gSmNroReli > 0);
        // The variable part is what the base holds above the last salary: a base of 1500 with a
        // salary of 1200 leaves 300. This replaces the values of the first stage.
        pBaseLide.SueldoVari = base - pBaseLide.SueldoBasi;
        pBaseLide.SueldoProm = base;
    } else {
        pBaseLide.MostrVacac = false;
    }

    if (fechaPrima) {
        const double base = BasePrima(*QryNmBasesPrimas, *QryBasePrim, claves, conceptosPrima, *fechaPrima);
        pBaseLide.Primas = base;
        // A re-settlement has no separate salary share in the bonus, so its whole base counts as
        // variable below.
        if (gSmNroReli > 0)
            pBaseLide.Prima = 0;
        gExBasPrim = base;
        // The salary share comes from the first stage: a base of 900 with a share of 600 leaves
        // 300. A base of 0 gives 0, so the share is never shown as a negative difference from
        // nothing.
        pBaseLide.PrimaV = base > 0 ? base - pBaseLide.Prima : 0;
        pBaseLide.PrimaP = base;
    } else {
        pBaseLide.MostrPrima = false;
    }
}

// Turns the bases of the current employee into rows of cDsBases. The record gets its copy before
// the check, so it is filled even when no rows follow.
void TDtmNmReporte::LlenarCdsBases(TRepLiqDefinitiva& pRegistro)
{
    TVBaseLide bases;
    ObtenerBaseLide(bases);
    pRegistro.BaseLide = bases;
    if (!bases.MostrBases)
        return;
    // An integral salary changes the captions alone; the amounts are the same fields.
    const bool integral = Recortado(*QryEmpleado, u"tip_sala") == QStringLiteral("I");
    // The two are not interchangeable: an empty text is written to the column, while a null leaves
    // the column unset.
    const rtl::Variant vacio = QString();
    const rtl::Variant nulo = rtl::Variant::Null();
    if (bases.MostrSBasi) {
        // Inserted from the bottom up: the average goes in first, and each later row lands above
        // it, so the basic salary stands over the variable part.
        InsertarBase(cDsBases, *QryEmpleado, QStringLiteral("Base Prom"), bases.SueldoProm, vacio,
                     bases.PrimaP);
        InsertarBase(cDsBases, *QryEmpleado,
                     integral ? QStringLiteral("Salario Variable") : QStringLiteral("Sueldo Variable"),
                     bases.SueldoVari, vacio, bases.PrimaV);
        // The salary share of the bonus appears only if a bonus base was found; otherwise the
        // column shows 0.
        InsertarBase(cDsBases, *QryEmpleado,
                     integral ? QStringLiteral("Salario Integral") : QStringLiteral("Sueldo Básico"),
                     bases.SueldoBasi, vacio, gExBasPrim > 0 ? bases.Prima : 0.0);
    }
    // Vacation and bonus share one row. If just one of them was settled, the other pair of columns
    // stays null. As the last row inserted, it stands above the salary rows.
    if (bases.MostrVacac || bases.MostrPrima) {
        // The bonus goes by another name in Bolivia; the amount is the same.
        const QString primas =
            gSmPaisEmpr == cSmBolivia ? QStringLiteral("Aguinaldo") : QStringLiteral("Primas");
        InsertarBase(cDsBases, *QryEmpleado,
                     bases.MostrVacac ? rtl::Variant(QStringLiteral("Vacaciones")) : nulo,
                     bases.MostrVacac ? rtl::Variant(bases.Vacaciones) : nulo,
                     bases.MostrPrima ? rtl::Variant(primas) : nulo,
                     bases.MostrPrima ? rtl::Variant(bases.Primas) : nulo);
    }
}

// Works out the days that format B prints for severance, vacation and indemnity, and the prototype
// of the indemnity. The first two come from registers reopened for the process date, the third
// from the earnings already open in QryDeven.
void TDtmNmReporte::ObtenerBasesFormatoB(TBasesLiqDefFomratoB& pBases)
{
    const rtl::Variant empresa(gSmCodEmpr);
    const rtl::Variant empleado = Valor(*QryEmpleado, u"cod_empl");
    const rtl::Variant contrato = Valor(*QryEmpleado, u"nro_cont");
    const rtl::Variant proceso = rtl::Variant::FromDate(gDtFecProc);

    ReabrirConParametros(
        *QryNmCesan,
        {{u"COD_EMPR", empresa}, {u"COD_EMPL", empleado}, {u"NRO_CONT", contrato}, {u"FEC_CESA", proceso}});
    // An employee without severance on the date gets 0 days, since the sum over no rows is 0.
    pBases.Cesantias = SumaCampo(*QryNmCesan, {u"dia_trab"});

    ReabrirConParametros(
        *QryNmVacac,
        {{u"COD_EMPR", empresa}, {u"COD_EMPL", empleado}, {u"NRO_CONT", contrato}, {u"FEC_PAGO", proceso}});
    double dias = SumaCampo(*QryNmVacac, {u"DIA_TOMD", u"DIA_TOMT"});
    // Days taken become days of service, one year at most; the Tarvo report prints the days taken.
    if (gStTarvo != QStringLiteral("S")) {
        // Code "C" counts with a year of 360 days, any other value with 365.
        const double anno = Recortado(*QryEmpleado, u"dia_toma") == QStringLiteral("C") ? 360 : 365;
        // Fifteen days of vacation stand for one year of service. With 360 days, 7.5 days taken
        // give 180, and 20 give 480, cut to 360. Under the default rounding mode a half goes to
        // the even number: 1.5 days of a 365-day year make 36.5 and give 36.
        dias = std::min(std::nearbyint(anno * dias / 15), anno);
    }
    pBases.Vacaciones = dias;

    double indemnizacion = 0;
    const data::TField& conceptoIndemnizacion = Campo(*QryNmParco, u"cod_inde");
    // An indemnity concept that is null in the company parameters matches no line, and the total
    // stays 0.
    for (data::TDataSet& devengos = *QryDeven; !devengos.Eof(); devengos.Next())
        if (EsConcepto(conceptoIndemnizacion, Campo(devengos, u"cod_conc").AsInteger()))
            indemnizacion += Campo(devengos, u"can_acum").AsFloat();
    pBases.Indemnizacion = indemnizacion;

    // With this setting the prototype is already known to the engine, so the query below is
    // skipped.
    if (gStBasUnic == QStringLiteral("S")) {
        pBases.PrototipoIndemnizacion = gInprotInd;
        return;
    }
    // A general-purpose dataset, closed before its text is changed. The text looks for the benefit
    // of the employee's group whose concept is the company's indemnity concept.
    QryTemporal->Close();
    QryTemporal->SetCommandText(
        QStringLiteral(" SELECT A.COD_PROT   FROM NM_BENES A, NM_PARCO B  WHERE A.COD_EMPR = :PCOD_EMPR "
                       "    AND A.COD_GPRO = :PCOD_GPRO     AND A.COD_EMPR = B.COD_EMPR "
                       "    AND A.COD_CONC = B.COD_INDE "));
    QryTemporal->Params().ParamByName(QStringLiteral("PCOD_EMPR")).SetAsInteger(gSmCodEmpr);
    QryTemporal->Params()
        .ParamByName(QStringLiteral("PCOD_GPRO"))
        .SetAsInteger(Campo(*QryEmpleado, u"cod_gpro").AsInteger());
    QryTemporal->Open();
    // When the group has no such benefit the empty result reads as 0.
    pBases.PrototipoIndemnizacion = Campo(*QryTemporal, u"COD_PROT").AsInteger();
}

// Returns the stored base of one concept for a contract, date and process; ObtenerBaseLide asks
// with "V" for vacation and "P" for bonus. A missing row reads as 0, so the caller can add the
// result without a check.
double TDtmNmReporte::ObtenerValorBase(const QString& pStContrato, const QString& pStProceso,
                                       double pExCodEmpl, rtl::TDateTime pDtFecha, std::int32_t pInConcepto)
{
    ReConsultarPorNombre(*QryValBases, {{u"P_COD_EMPR", gSmCodEmpr},
                                        {u"P_COD_EMPL", pExCodEmpl},
                                        {u"P_NRO_CONT", pStContrato},
                                        {u"P_FEC_LIQU", rtl::Variant::FromDate(pDtFecha)},
                                        {u"P_COD_CONC", pInConcepto},
                                        {u"P_PRO_CESO", pStProceso}});
    return Campo(*QryValBases, u"VAL_BASE").AsFloat();
}

// Like ObtenerValorBase, but also passes the company's indemnity concept to the query, so
// QryNmParco must be open on the right company before the call.
double TDtmNmReporte::ObtenerValorBaseInde(const QString& pStContrato, const QString& pStProceso,
                                           double pExCodEmpl, rtl::TDateTime pDtFecha,
                                           std::int32_t pInConcepto)
{
    ReabrirConParametros(*QryValBasesInde, {{u"PSMCOD_EMPR", gSmCodEmpr},
                                            {u"PFLCOD_EMPL", pExCodEmpl},
                                            {u"PSTNRO_CONT", pStContrato},
                                            {u"PDTFEC_LIQU", rtl::Variant::FromDate(pDtFecha)},
                                            {u"PSMCOD_CONC", pInConcepto},
                                            {u"PSTPROCESO", pStProceso},
                                            {u"PSMCON_LIQU", Valor(*QryNmParco, u"COD_INDE")}});
    return Campo(*QryValBasesInde, u"VAL_BASE").AsFloat();
}

// Gives the base to print beside the current line of QryDeven, chosen by the concept of that line.
// The cursor is read and not moved, so the caller decides which line is meant.
double TDtmNmReporte::ObtenerBaseDevengado()
{
    // The company's parameters are fetched first, because the concept codes compared below are
    // read from them.
    TDtmGnLibre::ReConsultar(*QryNmParco, {gSmCodEmpr});
    const data::TDataSet& parco = *QryNmParco;
    const data::TDataSet& devengo = *QryDeven;
    const std::int32_t concepto = Campo(devengo, u"cod_conc").AsInteger();
    // True when the line's concept equals the code in at least one of the named parameter fields;
    // null fields are passed over.
    const auto esAlguno = [&](std::initializer_list<const char16_t*> fields) {
        for (const char16_t* field : fields)
            if (EsConcepto(Campo(parco, field), concepto))
                return true;
        return false;
    };

    // Remains 0 for a concept that belongs to neither group.
    double resultado = 0;
    // Bonuses and their reserves: the base of the bonus register.
    if (esAlguno({u"COD_PRI1", u"COD_PRI2", u"COD_RMPL", u"COD_RPOI"})) {
        // Searched by the process date as payment date; without a matching row the base is 0.
        ReConsultarPorNombre(*QryPrimaEcuador, {{u"P_COD_EMPR", gSmCodEmpr},
                                                {u"P_COD_EMPL", Valor(*QryEmpleado, u"cod_empl")},
                                                {u"P_NRO_CONT", Valor(*QryEmpleado, u"nro_cont")},
                                                {u"P_COD_CONC", concepto},
                                                {u"P_FEC_PAGO", rtl::Variant::FromDate(gDtFecProc)}});
        resultado = Campo(*QryPrimaEcuador, u"BAS_LIQU").AsFloat();
    }
    // Indemnity, severance and the lines settled on their own base: the line's own base.
    if (esAlguno({u"COD_INDE", u"COD_RTPL", u"COD_SALU", u"COD_RETE", u"COD_CESA", u"COD_CESD"}))
        resultado = Campo(devengo, u"VAL_TOTA").AsFloat();
    // The second group is tested after the first and not as its alternative, so a concept set up
    // in both ends with the line's own base.
    return resultado;
}
