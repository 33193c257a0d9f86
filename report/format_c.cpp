// Format C of country 12, the labour settlement: the engine's answers to the layout's variables and
// functions, and the layout script that totals the incomes and deductions and chooses the signature.

#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/ReportScript.h"
#include "platform/rtl/NumberFormat.h"
#include "report/DNmReporte.h"
#include "report/layout_script.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <optional>

namespace {

// The months of the twelve-month summary that the layout prints.
constexpr int cMesesResumen = 12;

// The summary row of month n (1 the oldest) among the rows the document's filter leaves; false when
// there is none.
bool UbicarMes(data::TDataSet& resumen, int mes)
{
    return resumen.Active() && resumen.Locate(QStringLiteral("CSC_ITEM"), mes);
}

// The number of the month of a summary variable, NOMMESn or VALORMn; 0 for any other name.
int MesDeVariable(const QString& nombre, const QString& prefijo)
{
    if (!nombre.startsWith(prefijo))
        return 0;
    bool numero = false;
    const int mes = nombre.mid(prefijo.size()).toInt(&numero);
    return numero && mes >= 1 && mes <= cMesesResumen ? mes : 0;
}

} // namespace

bool TDtmNmReporte::frxReport1GetValue(const QString& VarName, rtl::Variant& Value)
{
    using TRespuesta = std::function<std::optional<rtl::Variant>(TDtmNmReporte&)>;
    static const QHash<QString, TRespuesta> respuestas{
        {QStringLiteral("SUE_BASI"),
         [](TDtmNmReporte& m) -> std::optional<rtl::Variant> {
             // The basic salary is the first fixed concept of indicator 0 of the salary record.
             data::TDataSet& sueldo = *m.QrySueldo;
             if (!sueldo.Active())
                 return std::nullopt;
             std::optional<rtl::Variant> valor;
             for (sueldo.First(); !sueldo.Eof() && !valor; sueldo.Next())
                 if (sueldo.FieldByName(QStringLiteral("ind_conc")).AsInteger() == 0)
                     valor = rtl::Variant(sueldo.FieldByName(QStringLiteral("val_conc")).AsString());
             sueldo.First();
             return valor;
         }},
        {QStringLiteral("NOM_CCOS"),
         [](TDtmNmReporte& m) {
             return rtl::Variant(m.NombreCcost(static_cast<std::int16_t>(
                 m.QryEmpleado->FieldByName(QStringLiteral("cod_ccos")).AsInteger())));
         }},
        {QStringLiteral("gStDiasTrabaja"), [](TDtmNmReporte& m) { return rtl::Variant(m.DiasTrabPeru()); }},
        {QStringLiteral("Firma"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStFirma); }},
        // No run has a second signature.
        {QStringLiteral("Firma2"), [](TDtmNmReporte&) { return rtl::Variant(QString()); }},
        {QStringLiteral("gStCodUsua"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStCodiUsua); }},
        {QStringLiteral("gStNomProg"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStNombProg); }},
        {QStringLiteral("gDoAcumu6"), [](TDtmNmReporte& m) { return rtl::Variant(m.Calcula_Acumu6()); }},
        {QStringLiteral("gDoSalaprom"), [](TDtmNmReporte& m) { return rtl::Variant(m.Calcula_Salaprom()); }},
        {QStringLiteral("gDoAcumAgui"), [](TDtmNmReporte& m) { return rtl::Variant(m.Calcula_AcumAgui()); }},
        {QStringLiteral("gInSalxDia"),
         [](TDtmNmReporte& m) {
             if (m.gInSalxDia < 1)
                 return rtl::Variant(0.0);
             const double promedio = m.Calcula_Salaprom();
             return rtl::Variant(promedio > 0 ? promedio / m.gInSalxDia : 0.0);
         }},
        {QStringLiteral("gBoBases"), [](TDtmNmReporte& m) { return rtl::Variant(m.gBobases); }},
        {QStringLiteral("FIR_DIGI"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStFirma); }},
        {QStringLiteral("gSmPaisEmpr"), [](TDtmNmReporte& m) { return rtl::Variant(m.gSmPaisEmpr); }},
    };
    // The employee's identification, position, reason for leaving and start date, and the switch of the
    // reason, are answered as formats A and B answer them.
    static const QSet<QString> comunes{QStringLiteral("gStCodEmpl"), QStringLiteral("gStNombCargo"),
                                       QStringLiteral("gStNombMdeja"), QStringLiteral("DtfFecInic"),
                                       QStringLiteral("RPT_RETI")};
    if (comunes.contains(VarName))
        return ValorComunDefinitiva(VarName, Value);
    const auto found = respuestas.constFind(VarName);
    if (found != respuestas.constEnd()) {
        const std::optional<rtl::Variant> respuesta = (*found)(*this);
        if (respuesta)
            Value = *respuesta;
        return respuesta.has_value();
    }
    if (const int mes = MesDeVariable(VarName, QStringLiteral("NOMMES"))) {
        Value = UbicarMes(CdsResumen, mes) ? CdsResumen.FieldByName(QStringLiteral("NOM_MESE")).AsString()
                                           : QString();
        return true;
    }
    if (const int mes = MesDeVariable(VarName, QStringLiteral("VALORM"))) {
        Value =
            UbicarMes(CdsResumen, mes) ? CdsResumen.FieldByName(QStringLiteral("VAL_MESE")).AsFloat() : 0.0;
        return true;
    }
    if (VarName == QStringLiteral("LIN_APRO") || VarName == QStringLiteral("LIT_ERAT"))
        return ValorRegistroEmpleado(VarName, Value);
    return false;
}

bool TDtmNmReporte::frxReport1UserFunction(const QString& MethodName, const std::vector<rtl::Variant>& Params,
                                           rtl::Variant& Result)
{
    static const QSet<QString> funciones{QStringLiteral("ABRIRCDSRESUMEN"),
                                         QStringLiteral("OBTENERDEVENLIDE"),
                                         QStringLiteral("OBTENERDEDUCLIDE"), QStringLiteral("ABRIROTROS")};
    return funciones.contains(MethodName.toUpper()) && FuncionDeLayout(MethodName, Params, Result);
}

// ---- Layout script ------------------------------------------------------------------------------------

namespace {

// The rules of the layout frxReport1 over the bands and objects of its file: each employee contract's
// datasets opened before its block prints, the income and deduction totals and the balance, the salary
// and the twelve-month total written out, and the signature block of the contract. It reads the engine
// through the layout's variables and functions only.
class TFormatoCScript : public TScriptDeLiquidacion {
public:
    void OnStartReport(reporting::TReport&) override { FIngresos = FDeducciones = 0; }

    void BeforePrint(reporting::TReport& report, reporting::TBand& band) override
    {
        const QString& nombre = band.Name;
        if (nombre == QStringLiteral("EmpleadoGrupo"))
            Identificacion(report);
        else if (nombre == QStringLiteral("Acumulados"))
            Acumulados(report, band);
        else if (nombre == QStringLiteral("IngresosTotal"))
            Texto(report, u"IngTotalValor", Importe(FIngresos));
        else if (nombre == QStringLiteral("DeduccionesTotal"))
            Texto(report, u"DedTotalValor", Importe(FDeducciones));
        else if (nombre == QStringLiteral("Saldo"))
            Texto(report, u"SaldoValor", Importe(FIngresos - FDeducciones));
        else if (nombre == QStringLiteral("FirmaManual"))
            band.Visible = Cadena(report, QStringLiteral("<FIR_DIGI>")).isEmpty();
        else if (nombre == QStringLiteral("FirmaDigital"))
            FirmaDigital(report, band);
    }

    void AfterPrint(reporting::TReport& report, reporting::TBand& band) override
    {
        if (band.Name == QStringLiteral("Ingreso"))
            FIngresos += Numero(report, QStringLiteral("<DEVEN.\"VAL_ACUM\">"));
        else if (band.Name == QStringLiteral("Deduccion"))
            FDeducciones += Numero(report, QStringLiteral("<DEDUC.\"VAL_ACUM\">"));
        else if (band.Name == QStringLiteral("Saldo"))
            FIngresos = FDeducciones = 0;
    }

private:
    static QString Importe(double valor) { return rtl::FormatFloat(QStringLiteral("#,##0.00"), valor); }

    // The contract's block opens its datasets before anything of it prints, so that its salary, months
    // and lines are the contract's own.
    void Identificacion(reporting::TReport& report)
    {
        FIngresos = FDeducciones = 0;
        for (const QString& abrir : {QStringLiteral("ObtenerDevenlide"), QStringLiteral("ObtenerDeduclide"),
                                     QStringLiteral("AbrirCdsResumen"), QStringLiteral("AbrirOtros")})
            report.Calc(abrir);
        const rtl::Variant sueldo = report.Calc(QStringLiteral("<SUE_BASI>"));
        const QString texto = sueldo.ToString();
        Texto(report, u"IdeSalarioValor", texto.isEmpty() ? QString() : Moneda(sueldo.ToDouble()));
        Mostrar(report, {u"IdeMotivoEtiqueta", u"IdeMotivoValor"},
                Cadena(report, QStringLiteral("<RPT_RETI>")) != QStringLiteral("N"));
    }

    static void Acumulados(reporting::TReport& report, reporting::TBand& band)
    {
        band.Visible = Logico(report, QStringLiteral("<gBoBases>"));
        if (!band.Visible)
            return;
        double total = 0;
        for (int mes = 1; mes <= cMesesResumen; ++mes)
            total += Numero(report, QStringLiteral("<VALORM%1>").arg(mes));
        Texto(report, u"AcuTotalValor", Importe(total));
    }

    // Each contract's document carries its own signature picture.
    static void FirmaDigital(reporting::TReport& report, reporting::TBand& band)
    {
        const QString firma = Cadena(report, QStringLiteral("<FIR_DIGI>"));
        band.Visible = !firma.isEmpty();
        if (reporting::TLayoutObject* imagen = report.FindObject(QStringLiteral("FirmaImagen")))
            imagen->FileName = firma;
    }

    double FIngresos = 0, FDeducciones = 0;
};

const reporting::TReportScriptRegistration ScriptFormatoC(QStringLiteral("frxReport1"),
                                                          [] { return std::make_unique<TFormatoCScript>(); });

} // namespace
