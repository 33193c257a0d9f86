// The severance statement frxRptCesantias (format A of a partial or consigned run): the engine's answers
// to its variables and functions, and the layout script that prints each contract's employee block, its
// severance box (Colombian with or without discounts, or Bolivian), the fund lines, the net to pay with
// the program text, the signatures and the count of contracts.

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/ReportScript.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberFormat.h"
#include "report/DNmReporte.h"
#include "report/company_countries.h"
#include "report/severance_answers.h"
#include "report/severance_script.h"

#include <QHash>
#include <functional>
#include <initializer_list>

namespace {

// Field names come as UTF-16 literals, so callers can write u"..." without building a QString. The
// result is a reference into the dataset, and the callers here read its value at once instead of
// keeping it across a requery.
const data::TField& Campo(const data::TDataSet& dataSet, const char16_t* field)
{
    return dataSet.FieldByName(QString::fromUtf16(field));
}

// A closed dataset counts as 0 rows, so the two row counts offered to the layout can be asked for
// at any time. The script tests them for more than 0 before it reads a column.
int Filas(const data::TDataSet& dataSet)
{
    return dataSet.Active() ? dataSet.RecordCount() : 0;
}

// TEX_PROG of a program text of the module, read afresh.
rtl::Variant TextoPrograma(TDtmNmReporte& motor, SClientDataSet& textos, int numero)
{
    // The three text variables share the one dataset, so each request replaces the row of the one
    // before and the text has to be taken out at once. The variable names do not match the text
    // numbers: gStTexPprog1 reads text 2, gStTexPprog2 text 1 and gStTexPprog3 text 3.
    TDtmGnLibre::ReConsultar(textos, {motor.gSmCodEmpr, QStringLiteral("VNmFespo"), numero}, true);
    // With no row for that number the answer is an empty text, and no field of an empty dataset is
    // read.
    return rtl::Variant(textos.IsEmpty() ? QString() : Campo(textos, u"TEX_PROG").AsString());
}

} // namespace

// Answers a layout variable by name from a table of small functions. The lookup, and what becomes
// of a name the table lacks, is left to ResponderCesantias, which also gets the engine to pass to
// the chosen function.
bool TDtmNmReporte::frxRptCesantiasGetValue(const QString& VarName, rtl::Variant& Value)
{
    // The table is built on the first call and kept. Its entries capture nothing and receive the
    // engine as an argument, so they read the values of the moment: gStDiasEmpr, for example,
    // gives what DiasTrabRptCesantias last stored.
    static const QHash<QString, TRespuestaCesantias> respuestas{
        {QStringLiteral("gStCodUsua"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStCodiUsua); }},
        {QStringLiteral("gStNomProg"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStNombProg); }},
        {QStringLiteral("gStSubtitulo"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStSubtitulo); }},
        {QStringLiteral("gInPerfilLiq"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.gInMuestraPerfilLiquidacion); }},
        {QStringLiteral("gInVisualizar"), [](TDtmNmReporte& m) { return rtl::Variant(m.gInVisualizar); }},
        {QStringLiteral("gStTipCesa"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStTipCesa); }},
        {QStringLiteral("gStDiasEmpr"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStDiasEmpr); }},
        {QStringLiteral("gStDiasNoTrab"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStDiasNoTrab); }},
        {QStringLiteral("gStDiasTrab"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStDiasTrab); }},
        {QStringLiteral("gSmCodEmpr"), [](TDtmNmReporte& m) { return rtl::Variant(m.gSmCodEmpr); }},
        {QStringLiteral("gInCountRegLiqu"),
         [](TDtmNmReporte& m) { return rtl::Variant(static_cast<std::int32_t>(Filas(*m.QryRegLiqu))); }},
        {QStringLiteral("gInCountSumCesanParc"),
         [](TDtmNmReporte& m) { return rtl::Variant(static_cast<std::int32_t>(Filas(*m.QrySumCesanParc))); }},
        {QStringLiteral("gDtFecProc"), [](TDtmNmReporte& m) { return rtl::Variant::FromDate(m.gDtFecProc); }},
        {QStringLiteral("gDtFecFina"), [](TDtmNmReporte& m) { return rtl::Variant::FromDate(m.gDtFecFina); }},
        {QStringLiteral("gStCurrencyString"),
         [](TDtmNmReporte&) { return rtl::Variant(rtl::FormatSettings().CurrencyString); }},
        {QStringLiteral("gBoFondo"),
         [](TDtmNmReporte& m) {
             // With run type 0 the answer is no fund, given before any query is touched.
             if (m.gInTipCesa == 0)
                 return rtl::Variant(false);
             // The code is read once and serves both as the query's parameter and as the first
             // half of the Locate key.
             const rtl::Variant empleado = Campo(*m.QryEmpleado, u"cod_empl").Value();
             // An open dataset is taken as holding this employee's funds. That holds because the
             // employee block calls DiasTrabRptCesantias, which requeries QryFondos for the
             // current employee, before the fund band asks for this variable.
             if (!m.QryFondos->Active())
                 TDtmGnLibre::ReConsultar(*m.QryFondos, {m.gSmCodEmpr, empleado});
             // Locate does more than answer: on a match it leaves QryFondos on the contract's row,
             // and the fund band then prints nom_enti and nro_cuen from it. The contract number is
             // part of the key because the query itself is made by employee only.
             return rtl::Variant(m.QryFondos->Locate(
                 QStringLiteral("cod_empl;nro_cont"),
                 rtl::Variant::ArrayOf({empleado, Campo(*m.QryEmpleado, u"nro_cont").Value()})));
         }},
        {QStringLiteral("gStTexPprog1"), [](TDtmNmReporte& m) { return TextoPrograma(m, *m.QryGnTexpr, 2); }},
        {QStringLiteral("gStTexPprog2"), [](TDtmNmReporte& m) { return TextoPrograma(m, *m.QryGnTexpr, 1); }},
        {QStringLiteral("gStTexPprog3"), [](TDtmNmReporte& m) { return TextoPrograma(m, *m.QryGnTexpr, 3); }},
        {QStringLiteral("gStNombMdeja"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerMotivoRetiro()); }},
        {QStringLiteral("gStNmbTipo"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerTipoContrato()); }},
        {QStringLiteral("gStTipDocu"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerNombreTipoDocumento()); }},
    };
    return ResponderCesantias(respuestas, *this, VarName, Value);
}

// Answers a function call of the layout. It returns false for a name it does not know and leaves
// Result untouched.
bool TDtmNmReporte::frxRptCesantiasUserFunction(const QString& MethodName,
                                                const std::vector<rtl::Variant>& Params, rtl::Variant& Result)
{
    using TFuncion = std::function<rtl::Variant(TDtmNmReporte&, const std::vector<rtl::Variant>&)>;
    // A call with too few arguments reads the absent ones as Null and does not run past the end of
    // the vector.
    const auto argumento = [](const std::vector<rtl::Variant>& p, std::size_t i) {
        return i < p.size() ? p[i] : rtl::Variant::Null();
    };
    // The keys must be in upper case, because the name is converted before the lookup. The entries
    // copy argumento by value, which is needed since the table outlives the call that builds it.
    static const QHash<QString, TFuncion> funciones{
        {QStringLiteral("NOMBREESTADOCARGO"),
         [=](TDtmNmReporte& m, const auto& p) {
             return rtl::Variant(m.NombreEstadoCargo(argumento(p, 0).ToString()));
         }},
        {QStringLiteral("NOMBRECCOST"),
         [=](TDtmNmReporte& m, const auto& p) {
             return rtl::Variant(m.NombreCcost(static_cast<std::int16_t>(argumento(p, 0).ToInteger())));
         }},
        {QStringLiteral("GETNOMBREDEPENDENCIA"),
         [=](TDtmNmReporte& m, const auto& p) {
             // The arguments follow the order of the layout expression in EmpDependenciaValor:
             // cod_empr, cod_arbo, ide_arbo, rmt_nive. The first is narrowed to 16 bits, the last
             // is passed on as a plain integer.
             return rtl::Variant(m.getNombreDependencia(
                 static_cast<std::int16_t>(argumento(p, 0).ToInteger()), argumento(p, 1).ToInteger(),
                 argumento(p, 2).ToString(), argumento(p, 3).ToInteger()));
         }},
        {QStringLiteral("DIASTRABRPTCESANTIAS"),
         [](TDtmNmReporte& m, const auto&) { return rtl::Variant(m.DiasTrabRptCesantias()); }},
        {QStringLiteral("NOMBRETERCERO"),
         [=](TDtmNmReporte& m, const auto& p) {
             // A settlement record may have no third party. Null is therefore caught before the
             // conversion to a number and gives an empty name without a lookup.
             const rtl::Variant codigo = argumento(p, 0);
             return rtl::Variant(codigo.IsNull() ? QString() : m.NombreTercero(codigo.ToDouble()));
         }},
        {QStringLiteral("YEAR"),
         [=](TDtmNmReporte&, const auto& p) {
             return rtl::Variant(static_cast<std::int32_t>(TDtmGnLibre::Year(argumento(p, 0).ToDateTime())));
         }},
        {QStringLiteral("MANEJACESANCONGELADAS"),
         [=](TDtmNmReporte& m, const auto& p) {
             // The script uses this function in a pair: True before it reads the frozen amount,
             // False after.
             return rtl::Variant(m.ManejaCesanCongeladas(argumento(p, 0).ToBoolean()));
         }},
        {QStringLiteral("ABRIRQUERYS"),
         [](TDtmNmReporte& m, const auto&) { return rtl::Variant(m.AbrirQuerys()); }},
    };
    // Layout expressions may write the name in any case: "AbrirQuerys" and "ABRIRQUERYS" reach the
    // same entry.
    const QString nombre = MethodName.toUpper();
    // This one function goes to the general report handler with its name and arguments unchanged,
    // before the table is consulted.
    if (nombre == QStringLiteral("FLOATTOSTRF"))
        return frxReportUserFunction(MethodName, Params, Result);
    const auto encontrada = funciones.constFind(nombre);
    if (encontrada == funciones.constEnd())
        return false;
    Result = (*encontrada)(*this, Params);
    return true;
}

// ---- Layout script ------------------------------------------------------------------------------------

namespace {

using namespace severance_script;

// The values of one contract's box, computed afresh for each contract so that nothing of the one before
// is left (a frozen line above all).
struct TValoresCesantia {
    // These are ready to print and stay empty when the contract has no settlement record. The
    // numbers below are formatted only when the box is filled.
    QString Tipo, Causacion, DiasTrab, DiasNoTrab, PorInte;
    double Sueldo = 0, BaseVariable = 0, BaseLiquidacion = 0;
    // In this line and the next, with a settlement record, the total is the balance plus the
    // amount to pay, and the accrued amount is the advance plus the total.
    double CesCausadas = 0, CesAnticipo = 0, CesTotal = 0, CesAPagar = 0, CesSaldo = 0;
    double IntCausados = 0, IntAnticipo = 0, IntTotal = 0, IntAPagar = 0, IntSaldo = 0;
    bool Congeladas = false;
    // TotalGeneral is kept before the discount; the box with discounts and the net subtract it
    // themselves.
    double ValorCongeladas = 0, TotalGeneral = 0, Descuento = 0;
    // Tells the later bands whether QryRegLiqu has a row, so that they print blanks and do not
    // read its columns when it has none.
    bool ConRegistro = false;
};

// Fills the bands of the statement just before they print. The employee block prepares the
// engine's data, Detalle computes the contract's amounts into FValores, and the boxes, the fund
// lines and the net read them from there. Detalle must therefore come before those bands for the
// same contract, or they would show the amounts of the previous one.
class TCesantiasScript : public reporting::TReportScript {
public:
    // Clears what an earlier run of the same script object may have left, then notes the designed
    // height of each box. The heights must be taken before the first contract, because Caja
    // overwrites them.
    void OnStartReport(reporting::TReport& report) override
    {
        FContratos = 0;
        FValores = {};
        FAlturas.clear();
        // A box that the layout does not have is passed over, so the map holds only the bands
        // found.
        for (const QString& nombre : {QStringLiteral("CajaSinDescuentos"),
                                      QStringLiteral("CajaConDescuentos"), QStringLiteral("CajaBolivia")})
            if (reporting::TBand* banda = report.FindBand(nombre))
                FAlturas.insert(nombre, banda->HeightMm);
    }

    // The three box conditions exclude one another, so just one box prints per contract: Bolivia
    // comes first, and only outside it does the discount decide. A Bolivian company with discounts
    // thus gets the Bolivian box. Bands with other names are left as the layout has them.
    void BeforePrint(reporting::TReport& report, reporting::TBand& band) override
    {
        const QString& nombre = band.Name;
        if (nombre == QStringLiteral("Empleado"))
            Empleado(report);
        else if (nombre == QStringLiteral("Detalle"))
            Calcular(report);
        else if (nombre == QStringLiteral("CajaSinDescuentos"))
            Caja(report, band, u"S", !Bolivia(report) && !ConDescuentos(report));
        else if (nombre == QStringLiteral("CajaConDescuentos"))
            Caja(report, band, u"D", !Bolivia(report) && ConDescuentos(report));
        else if (nombre == QStringLiteral("CajaBolivia"))
            Caja(report, band, u"B", Bolivia(report));
        else if (nombre == QStringLiteral("Fondos"))
            Fondos(report, band);
        else if (nombre == QStringLiteral("Neto"))
            Neto(report);
        else if (nombre == QStringLiteral("Firmas"))
            Firmas(report);
        else if (nombre == QStringLiteral("Resumen"))
            Texto(report, u"ResumenValor", QString::number(FContratos));
    }

    // Counts a contract once its Detalle band has been printed. Resumen prints the count, so it
    // has to come after the last contract.
    void AfterPrint(reporting::TReport&, reporting::TBand& band) override
    {
        if (band.Name == QStringLiteral("Detalle"))
            ++FContratos;
    }

private:
    static rtl::Variant Valor(reporting::TReport& report, const QString& expresion)
    {
        return report.Calc(expresion);
    }
    static QString Cadena(reporting::TReport& report, const QString& expresion)
    {
        return report.Calc(expresion).ToString();
    }
    static QString Registro(reporting::TReport& report, const char* campo)
    {
        // Wraps the column name in the layout's own expression form: tip_cesa becomes
        // <QryRegLiqu."tip_cesa">, so the report resolves it like an expression written in the
        // layout.
        return Cadena(report, QStringLiteral("<QryRegLiqu.\"%1\">").arg(QLatin1String(campo)));
    }
    static double RegistroNumero(reporting::TReport& report, const char* campo)
    {
        return Numero(report, QStringLiteral("<QryRegLiqu.\"%1\">").arg(QLatin1String(campo)));
    }
    // A date of a dataset column as the documents write dates; empty when it is null or 0.
    static QString Fecha(reporting::TReport& report, const QString& expresion)
    {
        const rtl::Variant fecha = report.Calc(expresion);
        // The tests run from left to right, so a null is settled before the conversion to a number
        // is tried.
        if (fecha.IsNull() || fecha.IsEmpty() || fecha.ToDouble() == 0)
            return {};
        return rtl::DateToStr(fecha.ToDateTime());
    }
    // Looks at the type of the run, not at the tip_cesa of the contract's own record, which only
    // decides the type name printed in the box.
    static bool Parcial(reporting::TReport& report)
    {
        return Cadena(report, QStringLiteral("<gStTipCesa>")) == QStringLiteral("P");
    }

    // Fills the employee block and, through two engine calls, prepares what later bands need.
    // Texts given in brackets are expressions that the report evaluates; the others are final
    // values.
    void Empleado(reporting::TReport& report)
    {
        // Comes ahead of every field read here and in the later bands of the contract, so that
        // none of them is evaluated before the engine's AbrirQuerys has run.
        report.Calc(QStringLiteral("AbrirQuerys"));
        // Here 0 means show. Any other value blanks the label as well as the value, so no label is
        // left standing alone.
        const bool perfil = Numero(report, QStringLiteral("<gInPerfilLiq>")) == 0;
        Texto(report, u"EmpPerfilEtiqueta", perfil ? QStringLiteral("Perfil Liquidación") : QString());
        // Texts that come from the data are written as the expressions that read them, so that a bracket
        // in a name stays text.
        Texto(report, u"EmpPerfilValor", perfil ? QStringLiteral("[EMPLE.\"nom_gpro\"]") : QString());
        // With gInVisualizar at 0 the line shows the contract type; with any other value it shows
        // the name of the employee's cod_esca.
        Texto(report, u"EmpTipoValor",
              Numero(report, QStringLiteral("<gInVisualizar>")) == 0
                  ? QStringLiteral("[gStNmbTipo]")
                  : QStringLiteral("[NombreEstadoCargo(<EMPLE.\"cod_esca\">)]"));
        // A partial run leaves the date blank even when FEC_DEJA has one.
        Texto(report, u"EmpRetiroValor",
              Parcial(report) ? QString() : Fecha(report, QStringLiteral("<EMPLE.\"FEC_DEJA\">")));
        Texto(report, u"EmpVencimientoValor", Fecha(report, QStringLiteral("<EMPLE.\"fec_venc\">")));
        Texto(report, u"EmpCentroCostoValor",
              QStringLiteral("[[<EMPLE.\"cod_ccos\">]] [NombreCcost(<EMPLE.\"cod_ccos\">)]"));
        Texto(report, u"EmpDependenciaValor",
              QStringLiteral("[getNombreDependencia(<EMPLE.\"cod_empr\">, <EMPLE.\"cod_arbo\">, "
                             "<EMPLE.\"ide_arbo\">, <EMPLE.\"rmt_nive\">)]"));
        // Called for its effects, and its result is dropped. It stores the three day counts that
        // the layout prints and requeries QryFondos for this employee, on which gBoFondo later
        // relies.
        report.Calc(QStringLiteral("DiasTrabRptCesantias"));
        // The company of review dates dates the contract from its review date when it has one, and like
        // any other company when not.
        const bool revision =
            Numero(report, QStringLiteral("<gSmCodEmpr>")) == TDtmNmReporte::cSmEmpresaFechaRevision &&
            !Fecha(report, QStringLiteral("<EMPLE.\"FEC_REVI\">")).isEmpty();
        Texto(report, u"EmpIngresoValor",
              Fecha(report, revision ? QStringLiteral("<EMPLE.\"FEC_REVI\">")
                                     : QStringLiteral("<EMPLE.\"FEC_INGR\">")));
    }

    // Computes the contract's amounts in a local value and hands it over at the end. The order
    // matters: the amounts to pay are needed for the advances, and the advances for the accrued
    // amounts. With no settlement record and no sums, the box amounts stay at 0.
    void Calcular(reporting::TReport& report)
    {
        TValoresCesantia v;
        double anticipoCesantias = 0, anticipoIntereses = 0;
        // The sums are read only when there is a row; otherwise both stay 0 and no advance is
        // computed.
        if (Numero(report, QStringLiteral("<gInCountSumCesanParc>")) > 0) {
            anticipoCesantias = Numero(report, QStringLiteral("<QrySumCesanParc.\"sum_pces\">"));
            anticipoIntereses = Numero(report, QStringLiteral("<QrySumCesanParc.\"sum_pint\">"));
        }
        v.ConRegistro = Numero(report, QStringLiteral("<gInCountRegLiqu>")) > 0;
        if (v.ConRegistro) {
            const QString tipo = Registro(report, "tip_cesa");
            // The three known letters are spelled out, and any other letter is printed as it
            // stands, so an unexpected type remains visible.
            v.Tipo = tipo == QStringLiteral("F")   ? QStringLiteral("Fin de año")
                     : tipo == QStringLiteral("P") ? QStringLiteral("Parcial")
                     : tipo == QStringLiteral("D") ? QStringLiteral("Definitiva")
                                                   : tipo;
            v.Sueldo = RegistroNumero(report, "sue_basi");
            v.BaseVariable = RegistroNumero(report, "sal_vari");
            v.BaseLiquidacion = RegistroNumero(report, "bas_liqu");
            // A null date leaves its side empty and the dash remains, as in "01/01/2025 - ".
            v.Causacion = Fecha(report, QStringLiteral("<QryRegLiqu.\"fec_desd\">")) + QStringLiteral(" - ") +
                          Fecha(report, QStringLiteral("<QryRegLiqu.\"fec_hast\">"));
            // Day counts are cut to whole days, 29.5 giving 29, while the interest rate below
            // keeps its decimals.
            v.DiasTrab = QString::number(static_cast<qint64>(RegistroNumero(report, "dia_trab")));
            v.DiasNoTrab = QString::number(static_cast<qint64>(RegistroNumero(report, "dia_notr")));
            v.PorInte = rtl::FloatToStr(RegistroNumero(report, "por_inte")) + QStringLiteral(" %");
            // Read before the advances, which subtract these two amounts from the sums.
            v.CesAPagar = RegistroNumero(report, "val_pces");
            v.IntAPagar = RegistroNumero(report, "val_pint");
        }
        // Each advance stands on its own sum: an advance of interest alone is an advance all the same.
        if (anticipoCesantias != 0)
            v.CesAnticipo = anticipoCesantias - v.CesAPagar;
        // The sum is taken to include the present payment, so a sum of 90 with 30 to pay gives an
        // advance of 60. Without the test, a contract with no sum and 30 to pay would show an
        // advance of -30.
        if (anticipoIntereses != 0)
            v.IntAnticipo = anticipoIntereses - v.IntAPagar;
        if (v.ConRegistro) {
            v.CesSaldo = RegistroNumero(report, "val_sces");
            v.IntSaldo = RegistroNumero(report, "val_sint");
            // For example, a sum of 1000 with 300 to pay and a balance of 200 gives an advance of
            // 700, a total of 500 and 1200 accrued.
            v.CesTotal = v.CesSaldo + v.CesAPagar;
            v.IntTotal = v.IntSaldo + v.IntAPagar;
            v.CesCausadas = v.CesAnticipo + v.CesTotal;
            v.IntCausados = v.IntAnticipo + v.IntTotal;
            // The discount stays 0 in a run without discounts, so the net can subtract it without
            // asking again.
            if (ConDescuentos(report))
                v.Descuento = Numero(report, QStringLiteral("<gDoDescuentoCesantias>"));
        }
        // The answer says whether there is frozen severance. The amount in QryPrenoIngYEgr is read
        // between this call and the one with False, and must stay between them.
        v.Congeladas = Valor(report, QStringLiteral("ManejaCesanCongeladas(True)")).ToBoolean();
        if (v.Congeladas) {
            v.ValorCongeladas = Numero(report, QStringLiteral("<QryPrenoIngYEgr.\"val_acum\">"));
            v.TotalGeneral = v.ValorCongeladas + v.CesAPagar + v.IntAPagar;
        }
        // Made whether or not there is frozen severance, but only after val_acum has been read.
        report.Calc(QStringLiteral("ManejaCesanCongeladas(False)"));
        // A single assignment at the end replaces all the values of the previous contract
        // together.
        FValores = v;
    }

    // Fills one of the three boxes from FValores. The boxes have the same lines and differ in the
    // prefix of their object names, so one table of texts serves them all.
    void Caja(reporting::TReport& report, reporting::TBand& band, const char16_t* prefijo, bool visible)
    {
        // Set for each contract, both ways, because the band keeps the visibility it was last
        // given.
        band.Visible = visible;
        if (!visible)
            return;
        const QString p = QString::fromUtf16(prefijo);
        const TValoresCesantia& v = FValores;
        // Keyed by the part of the object name between prefix and suffix; the order is of no
        // account. In the box with discounts, a general total of 1000 with a discount of 150 is
        // shown as 850.00.
        const QHash<QString, QString> textos{
            {QStringLiteral("Tipo"), v.Tipo},
            {QStringLiteral("Sueldo"), Moneda(v.Sueldo)},
            {QStringLiteral("BaseVariable"), Moneda(v.BaseVariable)},
            {QStringLiteral("BaseLiquidacion"), Moneda(v.BaseLiquidacion)},
            {QStringLiteral("Causacion"), v.Causacion},
            {QStringLiteral("DiasTrab"), v.DiasTrab},
            {QStringLiteral("DiasNoTrab"), v.DiasNoTrab},
            {QStringLiteral("PorInte"), v.PorInte},
            {QStringLiteral("CesCausadas"), Moneda(v.CesCausadas)},
            {QStringLiteral("CesAnticipo"), Moneda(v.CesAnticipo)},
            {QStringLiteral("CesTotal"), Moneda(v.CesTotal)},
            {QStringLiteral("CesAPagar"), Moneda(v.CesAPagar)},
            {QStringLiteral("CesSaldo"), Moneda(v.CesSaldo)},
            {QStringLiteral("CesDescuento"), Moneda(v.Descuento)},
            {QStringLiteral("CesCongeladas"),
             rtl::FormatFloat(QStringLiteral("#,##0.00"), v.ValorCongeladas)},
            // The box with discounts gives the general total less the discount; it is printed only with
            // frozen severance, so that it never stands alone as a negative discount.
            {QStringLiteral("CesTotalGral"),
             rtl::FormatFloat(QStringLiteral("#,##0.00"),
                              v.TotalGeneral - (p == QStringLiteral("D") ? v.Descuento : 0))},
            {QStringLiteral("IntCausados"), Moneda(v.IntCausados)},
            {QStringLiteral("IntAnticipo"), Moneda(v.IntAnticipo)},
            {QStringLiteral("IntTotal"), Moneda(v.IntTotal)},
            {QStringLiteral("IntAPagar"), Moneda(v.IntAPagar)},
            {QStringLiteral("IntSaldo"), Moneda(v.IntSaldo)},
        };
        // The object name is put together from three parts: "S", "Sueldo" and "Valor" give
        // SSueldoValor.
        for (auto texto = textos.constBegin(); texto != textos.constEnd(); ++texto)
            Texto(report, p + texto.key() + QStringLiteral("Valor"), texto.value());
        // Labels and values are switched together. The height set next starts from the designed
        // one, not the current one, or the box would shrink a little more with every contract that
        // has no frozen severance.
        Mostrar(report,
                {p + QStringLiteral("CesCongeladasEtiqueta"), p + QStringLiteral("CesCongeladasValor"),
                 p + QStringLiteral("CesTotalGralEtiqueta"), p + QStringLiteral("CesTotalGralValor")},
                v.Congeladas);
        // The frozen lines are the box's last two.
        band.HeightMm = FAlturas.value(band.Name) - (v.Congeladas ? 0 : 2 * Linea);
    }

    // Needs the values Detalle stored for this contract, and the row of QryFondos that gBoFondo
    // finds.
    void Fondos(reporting::TReport& report, reporting::TBand& band)
    {
        band.Visible = !Bolivia(report);
        if (!band.Visible)
            return;
        // Asked before the fund's texts are set, because the question itself moves QryFondos to
        // the contract's row.
        const bool fondo = Valor(report, QStringLiteral("<gBoFondo>")).ToBoolean();
        if (reporting::TLayoutObject* etiqueta = report.FindObject(QStringLiteral("FonFondoEtiqueta"))) {
            etiqueta->Text = fondo ? QStringLiteral("Fondo de Cesantías :")
                                   : QStringLiteral("No Tiene Cuenta en Fondos de Cesantías");
            // The sentence for a contract with no fund account is longer and gets twice the width,
            // 64 mm in place of 32. The width is set in both cases, since the label is reused for
            // the next contract.
            etiqueta->BoundsMm.setWidth(fondo ? AnchoEtiquetaFondo : 2 * AnchoEtiquetaFondo);
        }
        Texto(report, u"FonFondoValor", fondo ? QStringLiteral("[QryFondos.\"nom_enti\"]") : QString());
        Texto(report, u"FonCuentaValor", fondo ? QStringLiteral("[QryFondos.\"nro_cuen\"]") : QString());
        // Without a settlement record the three lines below are blank, and no expression on
        // QryRegLiqu is left for the report to evaluate.
        const bool registro = FValores.ConRegistro;
        Texto(report, u"FonTerceroValor",
              registro ? QStringLiteral("[NombreTercero(<QryRegLiqu.\"cod_terc\">)]") : QString());
        Texto(report, u"FonResolucionValor",
              registro ? QStringLiteral("[QryRegLiqu.\"nro_reso\"]") : QString());
        Texto(report, u"FonFechaResolValor",
              registro ? Fecha(report, QStringLiteral("<QryRegLiqu.\"fec_reso\">")) : QString());
    }

    void Neto(reporting::TReport& report)
    {
        const TValoresCesantia& v = FValores;
        // 300 of severance and 30 of interest with a discount of 50 give 280. The frozen amount is
        // 0 unless there is frozen severance; with it, the net equals the general total of the box
        // with discounts.
        Texto(report, u"NetoValor", Moneda(v.CesAPagar + v.IntAPagar + v.ValorCongeladas - v.Descuento));
        // A partial severance prints its payment text, a consigned one the consignment text.
        Texto(report, u"TextoPrograma",
              Parcial(report) ? QStringLiteral("[gStTexPprog1]") : QStringLiteral("[gStTexPprog3]"));
    }

    // The approval line carries text only in a partial run. In Bolivia it is hidden together with
    // the cheque and copy lines, whatever the run.
    void Firmas(reporting::TReport& report)
    {
        const bool bolivia = Bolivia(report);
        const bool parcial = Parcial(report);
        // The number stays an expression for the report to evaluate, while the date is formatted
        // here so that a null one prints as nothing.
        Texto(report, u"FirAprobacion",
              parcial ? QStringLiteral("APROBACION DEL MINISTERIO DE TRABAJO RESOLUCION NUMERO : "
                                       "[QryRegLiqu.\"nro_auto\"] de ") +
                            Fecha(report, QStringLiteral("<QryRegLiqu.\"fec_auto\">"))
                      : QString());
        Mostrar(report,
                {QStringLiteral("FirAprobacion"), QStringLiteral("FirCheque"), QStringLiteral("FirOriginal"),
                 QStringLiteral("FirCopia1"), QStringLiteral("FirCopia2")},
                !bolivia);
    }

    // In millimetres, the height of one box line: a box without the two frozen lines is 10 mm
    // shorter than designed.
    static constexpr double Linea = 5;
    static constexpr double AnchoEtiquetaFondo = 32;

    int FContratos = 0;
    // Written by Calcular alone once the report has started; the other bands only read it.
    TValoresCesantia FValores;
    // Designed heights by band name, the fixed base from which Caja works out the height for each
    // contract.
    QHash<QString, double> FAlturas;
};

// Registers the script under the report's name while the program starts, before any report is
// asked for. The name must match the layout's. The factory makes a new object at each call, so the
// state belongs to one script object.
const reporting::TReportScriptRegistration ScriptCesantias(QStringLiteral("frxRptCesantias"), [] {
    return std::make_unique<TCesantiasScript>();
});

} // namespace
