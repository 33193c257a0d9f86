// The severance withdrawal sheet frxCesanPar (format B of a partial or consigned run): the engine's
// answers to its variables and functions, and the layout script that prints each contract's values.

#include "library/MontoEscrito.h"
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/ReportScript.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/NumberFormat.h"
#include "report/DNmReporte.h"
#include "report/company_countries.h"
#include "report/severance_answers.h"
#include "report/severance_script.h"

#include <QHash>
#include <QList>
#include <initializer_list>

namespace {

const data::TField& Campo(const data::TDataSet& dataSet, const char16_t* field)
{
    return dataSet.FieldByName(QString::fromUtf16(field));
}

// The contract's withdrawal request of the process date.
struct TSolicitud {
    rtl::Variant Motivo, Valor;
};
// The request is looked up again on each call, so the reason and the value printed on one sheet
// come from two separate lookups. Without a process date or a request the result is an empty
// reason and 0, not a null.
TSolicitud Solicitud(TDtmNmReporte& motor)
{
    QString motivo;
    double valor = 0;
    motor.ObtenerSolicitudCesantias(motivo, valor);
    return {rtl::Variant(motivo), rtl::Variant(valor)};
}

} // namespace

// The table is built once, on the first call, and is shared by later ones. Its entries therefore
// take the engine as an argument and must not capture this, which would tie them to the instance
// that happened to call first.
bool TDtmNmReporte::frxCesanParGetValue(const QString& VarName, rtl::Variant& Value)
{
    static const QHash<QString, TRespuestaCesantias> respuestas{
        {QStringLiteral("Usuario"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStCodiUsua); }},
        {QStringLiteral("TPagar"), [](TDtmNmReporte& m) { return rtl::Variant(m.gExTotalPagar); }},
        {QStringLiteral("Monto"),
         [](TDtmNmReporte& m) {
             // Severance and interest come from the row where QryRegLiqu stands. For a partial run
             // (gInTipCesa 1) AbrirQuerys has moved it to the last row, so that method must run
             // before the layout asks for this amount.
             double monto = m.QryRegLiqu->IsEmpty() ? 0
                                                    : Campo(*m.QryRegLiqu, u"val_pces").AsFloat() +
                                                          Campo(*m.QryRegLiqu, u"val_pint").AsFloat();
             // The discount comes off before the amount is put into words: 1,000,000 of severance
             // and 120,000 of interest less 50,000 are written as 1,070,000. The NetoRegistro band
             // prints the net in figures from the layout's variables, so a change to the terms
             // here needs its counterpart there.
             if (m.gBoTomDesc)
                 monto -= m.Calcula_DescCesantias();
             // QryTemporal is a shared scratch dataset: NombreTercero closes it and gives it
             // another SELECT. No caller may count on its rows surviving from one variable to the
             // next.
             QString letras = MontoALetras(m.gSmCodEmpr, m.QryTemporal, monto);
             if (m.gSmPaisEmpr == cSmBolivia)
                 letras.remove(QStringLiteral("MCTE"));
             return rtl::Variant(letras);
         }},
        {QStringLiteral("PromCO"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.BasesDelProtocolo(m.gStCodProt)); }},
        {QStringLiteral("PromHE"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.BasesDelProtocolo(m.gStCodProt2)); }},
        {QStringLiteral("PromBO"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.BasesDelProtocolo(m.gStCodProt3)); }},
        {QStringLiteral("Firma"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStFirma); }},
        {QStringLiteral("TOTALBASES"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.SumarBasesCesantias()); }},
        {QStringLiteral("TITULOREPORTE"),
         [](TDtmNmReporte& m) {
             // Type 2 is tested before the country, so a consigned run in Bolivia keeps the
             // consigned title; the country decides the title for the remaining types.
             if (m.gInTipCesa == 2)
                 return rtl::Variant(QStringLiteral("Liquidación Consignada de Cesantías"));
             return rtl::Variant(m.gSmPaisEmpr == cSmBolivia
                                     ? QStringLiteral("Indemnización Por Tiempo de Servicios")
                                     : QStringLiteral("Liquidación Parcial de Cesantías"));
         }},
        {QStringLiteral("gStNomCCosto"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerNombreCCosto()); }},
        {QStringLiteral("gStNmbNiv2"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerNombreNivel(2)); }},
        {QStringLiteral("gStNmbNiv5"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerNombreNivel(5)); }},
        {QStringLiteral("gStMotRetiro"), [](TDtmNmReporte& m) { return Solicitud(m).Motivo; }},
        {QStringLiteral("gDoVlrSoli"), [](TDtmNmReporte& m) { return Solicitud(m).Valor; }},
    };
    return ResponderCesantias(respuestas, *this, VarName, Value);
}

bool TDtmNmReporte::frxCesanParUserFunction(const QString& MethodName,
                                            const std::vector<rtl::Variant>& Params, rtl::Variant& Result)
{
    // The name is compared in upper case, so its spelling in the layout may vary in case. Any
    // other function is refused with Result left untouched.
    if (MethodName.toUpper() != QStringLiteral("FLOATTOSTRF"))
        return false;
    return frxReportUserFunction(MethodName, Params, Result);
}

// Gathers the protocol's concept codes into one comma-separated list, for example 1, 5 and 12 into
// "1,5,12", and reads the base that AbrirBasesFB leaves for that list. PromCO, PromHE and PromBO
// all pass through here and reuse the same two datasets, so each call replaces the rows of the one
// before.
double TDtmNmReporte::BasesDelProtocolo(const QString& pStProtocolo)
{
    TDtmGnLibre::ReConsultar(*QryNmProto, {gSmCodEmpr, pStProtocolo}, true);
    QStringList conceptos;
    for (QryNmProto->First(); !QryNmProto->Eof(); QryNmProto->Next())
        conceptos << Campo(*QryNmProto, u"cod_conc").AsString();
    // A protocol without concepts ends here with 0, so AbrirBasesFB is not given an empty list.
    if (conceptos.isEmpty())
        return 0;
    AbrirBasesFB(conceptos.join(u','));
    return QryNmBasesFB->IsEmpty() ? 0 : Campo(*QryNmBasesFB, u"VAL_BASE").AsFloat();
}

// ---- Layout script ------------------------------------------------------------------------------------

namespace {

using namespace severance_script;

// The rules of the layout frxCesanPar over the bands and objects of its file: the dates and amounts of
// each contract's sheet, its advances, the discount line, the net to pay, the Bolivian wording and the
// signature picture. It reads the engine through the layout's variables only.
class TRetiroCesantiasScript : public reporting::TReportScript {
public:
    // Fills the objects of a band just before it prints, choosing the work by the band's exact
    // name; a band not named here prints as the layout has it. Texto and Mostrar pass over an
    // object they cannot find, so a renamed object raises no error and simply keeps its old
    // content.
    void BeforePrint(reporting::TReport& report, reporting::TBand& band) override
    {
        const QString& nombre = band.Name;
        if (nombre == QStringLiteral("GrupoFila3"))
            Texto(report, u"EmpIngresoValor", FechaLarga(report, QStringLiteral("<EMPLE.\"fec_ingr\">")));
        else if (nombre == QStringLiteral("GrupoFila5"))
            Texto(report, u"EmpSolicitadoValor", Moneda(Numero(report, QStringLiteral("<gDoVlrSoli>"))));
        else if (nombre == QStringLiteral("PeriodoRegistro"))
            Periodo(report);
        else if (nombre == QStringLiteral("BaseConcepto"))
            Texto(report, u"BasValor", Moneda(Numero(report, QStringLiteral("<QryBasesCes.\"val_base\">"))));
        else if (nombre == QStringLiteral("BasesTotal"))
            Texto(report, u"BasTotalValor", Moneda(Numero(report, QStringLiteral("<TOTALBASES>"))));
        else if (nombre == QStringLiteral("ValoresTitulo"))
            Mostrar(report, {QStringLiteral("ValTituloIntereses")}, !Bolivia(report));
        else if (nombre == QStringLiteral("ValoresRegistro"))
            Valores(report);
        else if (nombre == QStringLiteral("Descuento"))
            Descuento(report, band);
        else if (nombre == QStringLiteral("NetoRegistro"))
            Texto(report, u"NetoValor",
                  Moneda(Registro(report, "val_pces") + Registro(report, "val_pint") -
                         DescuentoDeCesantias(report)));
        else if (nombre == QStringLiteral("Firmas"))
            Firma(report);
    }

private:
    // Builds an expression such as <QryRegLiqu."val_pces">. A null or empty field reads as 0, so
    // the sums below need no null checks of their own.
    static double Registro(reporting::TReport& report, const char* campo)
    {
        return Numero(report, QStringLiteral("<QryRegLiqu.\"%1\">").arg(QLatin1String(campo)));
    }
    static QString FechaLarga(reporting::TReport& report, const QString& expresion)
    {
        const rtl::Variant fecha = report.Calc(expresion);
        // A date of 0 counts as no date and prints blank; formatted, it would show the zero day of
        // the date type, in December 1899.
        if (fecha.IsNull() || fecha.IsEmpty() || fecha.ToDouble() == 0)
            return {};
        // The quotes around 'de' keep its d from being read as a day code.
        return rtl::FormatDateTime(QStringLiteral("dd 'de' mmmm 'de' yyyy"), fecha.ToDateTime());
    }
    // Gives 0 while the discount switch is off, so the net then equals severance plus interest.
    // The switch is the one that shows the Descuento band, which keeps the printed discount and
    // the net in step.
    static double DescuentoDeCesantias(reporting::TReport& report)
    {
        return ConDescuentos(report) ? Numero(report, QStringLiteral("<gDoDescuentoCesantias>")) : 0;
    }

    static void Periodo(reporting::TReport& report)
    {
        Texto(report, u"PerFechaInicialValor",
              FechaLarga(report, QStringLiteral("<QryRegLiqu.\"fec_desd\">")));
        Texto(report, u"PerFechaFinalValor", FechaLarga(report, QStringLiteral("<QryRegLiqu.\"fec_hast\">")));
        // Days not worked come off the days of the period: 360 less 12 prints 348.
        Texto(report, u"PerTotalDiasValor",
              rtl::FloatToStr(Registro(report, "dia_trab") - Registro(report, "dia_notr")));
    }

    // Splits severance and interest into advance, payment and balance. The year's sum is taken to
    // include this payment, so the advance is the sum less the payment. With a sum of 1,000, a
    // payment of 400 and a balance of 300, the advance is 600, the total 700 (payment plus
    // balance) and the accrued amount 1,300 (advance plus total).
    static void Valores(reporting::TReport& report)
    {
        const double aPagar = Registro(report, "val_pces"), interesAPagar = Registro(report, "val_pint");
        const double saldo = Registro(report, "val_sces"), saldoInteres = Registro(report, "val_sint");
        // Without a partial-payment row the sums read as 0.
        const double sumaCesantias = Numero(report, QStringLiteral("<QrySumCesanParc.\"sum_pces\">"));
        const double sumaIntereses = Numero(report, QStringLiteral("<QrySumCesanParc.\"sum_pint\">"));
        // Each advance stands on its own sum: an advance of interest alone is an advance all the same.
        const double anticipo = sumaCesantias != 0 ? sumaCesantias - aPagar : 0;
        // The test for 0 keeps a missing sum from giving a negative advance: with no sum and 20 of
        // interest to pay, the result is 0 and not -20.
        const double anticipoInteres = sumaIntereses != 0 ? sumaIntereses - interesAPagar : 0;
        Texto(report, u"ValCesCausadasValor", Moneda(anticipo + aPagar + saldo));
        Texto(report, u"ValIntCausadosValor", Moneda(anticipoInteres + interesAPagar + saldoInteres));
        Texto(report, u"ValCesAnticipoValor", Moneda(anticipo));
        Texto(report, u"ValIntAnticipoValor", Moneda(anticipoInteres));
        Texto(report, u"ValCesTotalValor", Moneda(saldo + aPagar));
        Texto(report, u"ValIntTotalValor", Moneda(interesAPagar + saldoInteres));
        Texto(report, u"ValCesAPagarValor", Moneda(aPagar));
        Texto(report, u"ValIntAPagarValor", Moneda(interesAPagar));
        QList<QString> intereses;
        // Composes eight object names, from ValIntCausadosEtiqueta to ValIntAPagarValor. They must
        // match the layout's names letter by letter, since an unknown name is skipped silently.
        for (const char* clave : {"IntCausados", "IntAnticipo", "IntTotal", "IntAPagar"})
            for (const char* parte : {"Etiqueta", "Valor"})
                intereses << QStringLiteral("Val%1%2").arg(QLatin1String(clave), QLatin1String(parte));
        // Bolivian sheets hide the interest column, under the same condition that hides its
        // heading in the ValoresTitulo band. The visibility is set both ways for each row, so
        // nothing carries over from an earlier one.
        for (const QString& objeto : intereses)
            Mostrar(report, {objeto}, !Bolivia(report));
    }

    static void Descuento(reporting::TReport& report, reporting::TBand& band)
    {
        // Visible is assigned whether the switch is on or off, so a band hidden once can show
        // again.
        band.Visible = ConDescuentos(report);
        if (band.Visible)
            Texto(report, u"ValDescuentoValor",
                  Moneda(Numero(report, QStringLiteral("<gDoDescuentoCesantias>"))));
    }

    // The employee's signature picture, when the program text has one.
    static void Firma(reporting::TReport& report)
    {
        const QString firma = report.Calc(QStringLiteral("<Firma>")).ToString();
        if (reporting::TLayoutObject* imagen = report.FindObject(QStringLiteral("FirmaImagen"))) {
            // An empty name hides the picture and also clears FileName below, so an earlier
            // signature does not stay in the object.
            imagen->Visible = !firma.isEmpty();
            imagen->FileName = firma;
        }
    }
};

// Building this namespace-scope object at program start registers the script under the layout's
// name, which must stay equal to it. The factory makes a new script object on each call.
const reporting::TReportScriptRegistration ScriptRetiroCesantias(QStringLiteral("frxCesanPar"), [] {
    return std::make_unique<TRetiroCesantiasScript>();
});

} // namespace
