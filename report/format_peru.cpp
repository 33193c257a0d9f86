// The Peru settlement: the engine's answers to the layout's variables and functions, and the layout
// script that builds each employee contract's incomes and deductions, totals them and writes the
// worker's receipt.

#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/ReportScript.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"

#include <QHash>
#include <array>
#include <functional>
#include <optional>

namespace {

// The field belongs to the dataset and shows its current row, so callers take the value in the
// same expression and keep no reference to it.
const data::TField& Campo(const data::TDataSet& pDatos, const char16_t* pCampo)
{
    return pDatos.FieldByName(QString::fromUtf16(pCampo));
}

// Tells whether there is a row to read. The open state is tested first, so a closed dataset is not
// asked about its rows.
bool EnFila(const data::TDataSet& pDatos)
{
    return pDatos.Active() && !pDatos.IsEmpty() && !pDatos.Eof();
}

} // namespace

// Looks the name up exactly as written, case included: "gStCodEmpl" is answered and "gstcodempl"
// is not. On false, Value keeps what the caller had in it.
bool TDtmNmReporte::frxRptDefinitivaPeGetValue(const QString& VarName, rtl::Variant& Value)
{
    using TRespuesta = std::function<std::optional<rtl::Variant>(TDtmNmReporte&)>;
    // Turns a pointer to a text member into an answer. The member is read when the layout asks,
    // not when the table is built, so later changes by the engine show up.
    const auto texto = [](QString TDtmNmReporte::*campo) -> TRespuesta {
        return [campo](TDtmNmReporte& m) { return rtl::Variant(m.*campo); };
    };
    // The same for the numeric members; the variant carries the raw double and the formatting is
    // left to whoever prints it.
    const auto numero = [](double TDtmNmReporte::*campo) -> TRespuesta {
        return [campo](TDtmNmReporte& m) { return rtl::Variant(m.*campo); };
    };
    // For layout variables that this settlement answers with a constant 0, so their names are
    // still found in the table.
    const TRespuesta cero = [](TDtmNmReporte&) { return rtl::Variant(0.0); };
    using T = TDtmNmReporte;
    // Built on the first call and shared by later ones, even from another module instance. An
    // entry must therefore reach the module through its parameter m and capture neither this nor a
    // local of the call. Keys are the layout's names, which can differ from the member: gChTipCesa
    // reads gStTipCesa.
    static const QHash<QString, TRespuesta> respuestas{
        {QStringLiteral("gStSubtitulo"), texto(&T::gStSubtitulo)},
        {QStringLiteral("gChTipCesa"), texto(&T::gStTipCesa)},
        {QStringLiteral("gStNomDepe"),
         [](T& m) {
             // The company comes from the run and the other three keys from the current row of
             // QryEmpleado, so the answer changes as the layout moves to another employee.
             return rtl::Variant(m.getNombreDependencia(m.gSmCodEmpr,
                                                        Campo(*m.QryEmpleado, u"cod_arbo").AsInteger(),
                                                        Campo(*m.QryEmpleado, u"ide_arbo").AsString(),
                                                        Campo(*m.QryEmpleado, u"rmt_nive").AsInteger()));
         }},
        // The run's own fixed-concepts box: the module-wide flag is cleared by every engine's creation, so
        // the document could never show the fixed concepts the form offers.
        {QStringLiteral("gBoImprimirConcep"), [](T& m) { return rtl::Variant(m.gBoImprimirConceptoFijo); }},
        {QStringLiteral("gStValTrun"), texto(&T::gStValTrun)},
        {QStringLiteral("gStGraTrun"), texto(&T::gStGraTrun)},
        {QStringLiteral("gStComTiemServ"), texto(&T::gStComTiemServ)},
        {QStringLiteral("gStTrunca"), texto(&T::gStTrunca)},
        {QStringLiteral("gStAbonoLabel"), texto(&T::gStAbonoLabel)},
        {QStringLiteral("gStAbono"), texto(&T::gStAbono)},
        {QStringLiteral("gStAfp"), texto(&T::gStAfp)},
        {QStringLiteral("gStApoCon1"), texto(&T::gStApoCon1)},
        {QStringLiteral("gStValApoCon1"), texto(&T::gStValApoCon1)},
        {QStringLiteral("gStApoCon2"), texto(&T::gStApoCon2)},
        {QStringLiteral("gStValApoCon2"), texto(&T::gStValApoCon2)},
        {QStringLiteral("gStFondo"), texto(&T::gStFondo)},
        {QStringLiteral("gStFondo2"), texto(&T::gStFondo2)},
        {QStringLiteral("gStComVariable"), texto(&T::gStComVariable)},
        {QStringLiteral("gStComVariable2"), texto(&T::gStComVariable2)},
        {QStringLiteral("gStSeguro"), texto(&T::gStSeguro)},
        {QStringLiteral("gStSeguro2"), texto(&T::gStSeguro2)},
        {QStringLiteral("gExValComTiemServ"), numero(&T::gExValComTiemServ)},
        {QStringLiteral("gExTrunca"), numero(&T::gExTrunca)},
        {QStringLiteral("gExAbono"), numero(&T::gExAbono)},
        {QStringLiteral("gExDevImpRen"), numero(&T::gExDevImpRen)},
        {QStringLiteral("gExTotIngr"), numero(&T::gExTotIngr)},
        {QStringLiteral("gExTotIngNoAfec"), numero(&T::gExTotIngNoAfec)},
        {QStringLiteral("gExIngNoAfec"), numero(&T::gExIngNoAfec)},
        {QStringLiteral("gExVaca"), numero(&T::gExVaca)},
        {QStringLiteral("gExPrima"), numero(&T::gExPrima)},
        {QStringLiteral("gExValSueBasi"), numero(&T::gExValSueBasi)},
        {QStringLiteral("gExFondo"), numero(&T::gExFondo)},
        {QStringLiteral("gExComVariable"), numero(&T::gExComVariable)},
        {QStringLiteral("gExSeguro"), numero(&T::gExSeguro)},
        {QStringLiteral("gExValSueVari"), cero},
        {QStringLiteral("gExValsueProm"), cero},
        {QStringLiteral("gExValPrima"), cero},
        {QStringLiteral("gExPPrima"), cero},
        {QStringLiteral("gExValConFijo"), cero},
        {QStringLiteral("gExFijCesan"), cero},
        {QStringLiteral("gExValSalVari"), cero},
        {QStringLiteral("gExValBasLiqu"), cero},
        {QStringLiteral("gExFijPrima"), cero},
        {QStringLiteral("gStNombCargo"), [](T& m) { return rtl::Variant(m.ObtenerNombreCargo()); }},
        {QStringLiteral("gStNombMdeja"), [](T& m) { return rtl::Variant(m.ObtenerMotivoRetiro()); }},
        {QStringLiteral("gDoComDine"),
         [](T& m) {
             // Without a vacation row the answer is 0, which leaves the script's vacation sum
             // unchanged instead of reading a field with no row behind it.
             return rtl::Variant(EnFila(*m.QryNmVacac) ? Campo(*m.QryNmVacac, u"COM_DINE").AsFloat() : 0.0);
         }},
        // The truncated period is told by its dates: the vacation rows come sorted one way or the other.
        {QStringLiteral("gStDescVencidas"),
         [](T& m) {
             // The row test comes first because the date may be read only on a row. The dates must
             // match exactly; with no row, or with another date, the label is "Pendientes:".
             const bool trunca =
                 EnFila(*m.QryNmVacac) && Campo(*m.QryNmVacac, u"FEC_CAU1").AsDateTime() == m.gDtCausaTrunca;
             return rtl::Variant(trunca ? QStringLiteral("Truncas:") : QStringLiteral("Pendientes:"));
         }},
        {QStringLiteral("gStDescPeriodo"), [](T& m) { return rtl::Variant(m.TextoPeriodoVacaciones()); }},
        {QStringLiteral("gBoBases"), [](T& m) { return rtl::Variant(m.gBobases); }},
        {QStringLiteral("gStSimboloMoneda"), texto(&T::gStSimboloMoneda)},
        {QStringLiteral("gStTipCont"),
         [](T& m) { return rtl::Variant(Campo(*m.QryEmpleado, u"tip_cont").AsString()); }},
        {QStringLiteral("gStCodEmpl"), [](T& m) { return rtl::Variant(m.ObtenerIdentificacion(true)); }},
    };
    const auto found = respuestas.constFind(VarName);
    if (found == respuestas.constEnd())
        return false;
    // The entries return plain variants, which become filled optionals, so a name found here ends
    // in true. An entry returning an empty optional would leave Value alone and count as not
    // answered.
    const std::optional<rtl::Variant> respuesta = (*found)(*this);
    if (respuesta)
        Value = *respuesta;
    return respuesta.has_value();
}

// Function names match in any case because the name is upper-cased before the lookup, so a new key
// must be written in capitals or it will not be found. An unknown name returns false with Result
// untouched.
bool TDtmNmReporte::frxRptDefinitivaPeUserFunction(const QString& MethodName,
                                                   const std::vector<rtl::Variant>& Params,
                                                   rtl::Variant& Result)
{
    // A parameter the layout did not pass reads as an empty variant instead of indexing past the
    // end of the vector.
    const auto argumento = [&Params](std::size_t i) {
        return i < Params.size() ? Params[i] : rtl::Variant();
    };
    using TFuncion = std::function<rtl::Variant(TDtmNmReporte&)>;
    // Unlike the table of variables, this one is rebuilt on each call: several entries hold
    // references to argumento, and through it to the Params of this call. Made static, they would
    // point to dead objects from the second call on.
    const QHash<QString, TFuncion> funciones{
        {QStringLiteral("NOMBRECCOST"),
         [&](TDtmNmReporte& m) {
             // The code is narrowed to 16 bits, so it has to lie within -32768 and 32767 to reach
             // the lookup unchanged.
             return rtl::Variant(m.NombreCcost(static_cast<std::int16_t>(argumento(0).ToInteger())));
         }},
        {QStringLiteral("DIASTRABPERU"), [](TDtmNmReporte& m) { return rtl::Variant(m.DiasTrabPeru()); }},
        {QStringLiteral("QRYCONCPARCOISEMPTY"),
         [&](TDtmNmReporte& m) { return rtl::Variant(m.ConcParcoVacio(argumento(0).ToInteger())); }},
        {QStringLiteral("CALCULARBASESPERU"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.CalcularBasesPeru()); }},
        {QStringLiteral("INGRESOSNOAFECTOS"),
         [](TDtmNmReporte& m) {
             // Called for what it leaves in the module's members and datasets; the true only gives
             // the layout's expression a value.
             m.IngresosNoAfectos();
             return rtl::Variant(true);
         }},
        {QStringLiteral("VALORESCRITOP"),
         [&](TDtmNmReporte& m) { return rtl::Variant(m.MontoEnLetras(argumento(0).ToDouble())); }},
        {QStringLiteral("APORTESCONTRIBUCIONES"),
         [](TDtmNmReporte& m) {
             // Also called for its effect: it fills the contribution labels and amounts that the
             // layout then reads as gStApoCon1, gStValApoCon1 and their second pair.
             m.AportesContribuciones();
             return rtl::Variant(true);
         }},
        {QStringLiteral("ABRIRVACACIONES"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.AbrirVacaciones()); }},
    };
    const auto found = funciones.constFind(MethodName.toUpper());
    if (found == funciones.constEnd())
        return false;
    Result = (*found)(*this);
    return true;
}

// ---- Layout script ------------------------------------------------------------------------------------

namespace {

// The rules of the layout frxRptDefinitivaPe over the bands and objects of its file: each employee
// contract's incomes, deductions and bases built before its sections print, the sections a trainee does
// not have hidden, the totals and the net, and the receipt with the net in words. It reads the engine
// through the layout's variables and functions only.
class TPeruScript : public reporting::TReportScript {
public:
    void OnStartReport(reporting::TReport&) override
    {
        Reiniciar();
        // A negative height means "not read yet", so each of these bands has its height taken
        // again on its first print in the new run.
        FAlturaEncabezado = FAlturaAfectos = FAlturaDeducciones = -1;
    }

    // Chooses the rule by band name; a band not named here prints as designed. The rules depend on
    // print order: Empleado clears the sums and loads the rows, AfectosTotal needs the vacation
    // and payment rows already added, Neto needs the incomes from AfectosTotal and the deduction
    // rows, and Declaracion needs the net from Neto.
    void BeforePrint(reporting::TReport& report, reporting::TBand& band) override
    {
        const QString& nombre = band.Name;
        if (nombre == QStringLiteral("EmpleadoGrupo"))
            Encabezado(report, band);
        else if (nombre == QStringLiteral("Empleado"))
            Empleado(report);
        else if (nombre == QStringLiteral("Bases") || nombre == QStringLiteral("Base"))
            band.Visible = FConBases;
        else if (nombre == QStringLiteral("BasesTotal"))
            BasesTotal(report, band);
        else if (nombre == QStringLiteral("NoAfectos") || nombre == QStringLiteral("NoAfeCts") ||
                 nombre == QStringLiteral("NoAfeTotal"))
            band.Visible = !Practicante(report);
        else if (nombre == QStringLiteral("NoAfeGratificacion"))
            band.Visible = !Practicante(report) && ConImporte(report, QStringLiteral("<gExTrunca>"));
        else if (nombre == QStringLiteral("NoAfeBonificacion"))
            band.Visible = !Practicante(report) && ConImporte(report, QStringLiteral("<gExAbono>"));
        else if (nombre == QStringLiteral("NoAfeDevolucion"))
            band.Visible = !Practicante(report) && ConImporte(report, QStringLiteral("<gExDevImpRen>"));
        else if (nombre == QStringLiteral("Afectos"))
            Afectos(report, band);
        else if (nombre == QStringLiteral("AfectosTotal"))
            AfectosTotal(report);
        else if (nombre == QStringLiteral("Deducciones"))
            Deducciones(report, band);
        else if (nombre == QStringLiteral("Neto"))
            Neto(report);
        else if (nombre == QStringLiteral("Declaracion"))
            Declaracion(report);
    }

    // Adds up the detail rows as they print, so a total band further down finds its sum complete.
    // The values are read through the layout's datasets, which must still be on the row just
    // printed.
    void AfterPrint(reporting::TReport& report, reporting::TBand& band) override
    {
        const QString& nombre = band.Name;
        if (nombre == QStringLiteral("Vacacion"))
            FVacaciones += report.Calc(QStringLiteral("<gDoComDine>")).ToDouble();
        else if (nombre == QStringLiteral("OtroPago"))
            FOtrosAfectos += report.Calc(QStringLiteral("<QryOtrasDeven.\"VAL_ACUM\">")).ToDouble();
        else if (nombre == QStringLiteral("Afp"))
            FDeducciones += report.Calc(QStringLiteral("<AfpDeducciones.\"VAL_CONC\">")).ToDouble();
        else if (nombre == QStringLiteral("OtraDeduccion"))
            FDeducciones -= report.Calc(QStringLiteral("<QryOtrasDeduc.\"VAL_ACUM\">")).ToDouble();
        else if (nombre == QStringLiteral("Base"))
            SumarBase(report);
    }

private:
    // The order fixes where each total goes: VAC_TRUN is summed in FBases[0] and printed in
    // BasesTotal1, GRA_TRUN in BasesTotal2 and CTS_TRUN in BasesTotal3. The list and FBases must
    // keep the same length.
    static constexpr const char16_t* ColumnasBases[3] = {u"VAC_TRUN", u"GRA_TRUN", u"CTS_TRUN"};
    // The fixed-concept lines of the employee block, and the height of one line.
    static constexpr int cLineasFijas = 3;
    // In the unit of HeightMm. It is also the height taken off for a trainee's missing vacation
    // sub-title and for the missing pension fund line.
    static constexpr double cLinea = 5;

    // Clears what belongs to one contract; without it the second contract would start from the
    // first one's totals. FConBases is not cleared here because Empleado assigns it right after
    // the reset.
    void Reiniciar()
    {
        FVacaciones = FOtrosAfectos = FAfectos = FIngresos = FDeducciones = FNeto = 0;
        FBases = {0, 0, 0};
        FFilasBases = 0;
        FMontoEscrito.clear();
    }

    static QString Cadena(reporting::TReport& report, const QString& expresion)
    {
        return report.Calc(expresion).ToString();
    }
    // Asks the layout again on each call, so the answer follows the contract being printed and is
    // not carried over from the one before.
    static bool Practicante(reporting::TReport& report)
    {
        return Cadena(report, QStringLiteral("<gStTipCont>")) == QStringLiteral("S");
    }
    // A negative amount counts as an amount too; just an exact 0 hides the line.
    static bool ConImporte(reporting::TReport& report, const QString& variable)
    {
        return report.Calc(variable).ToDouble() != 0;
    }
    // Two decimals in every case: 0 gives 0.00 and 130 gives 130.00.
    static QString Importe(double valor) { return rtl::FormatFloat(QStringLiteral("#,##0.00"), valor); }
    // A name the layout does not have is skipped silently, so a misspelled one shows up only as a
    // text that does not change. Callers write the text for both outcomes of a condition, so
    // nothing set for the preceding contract remains.
    static void Texto(reporting::TReport& report, const QString& nombre, const QString& texto)
    {
        if (reporting::TLayoutObject* objeto = report.FindObject(nombre))
            objeto->Text = texto;
    }
    // Takes the state as a parameter, so one call both hides an object and brings it back for a
    // later contract.
    static void Mostrar(reporting::TReport& report, const QString& nombre, bool visible)
    {
        if (reporting::TLayoutObject* objeto = report.FindObject(nombre))
            objeto->Visible = visible;
    }

    // The employee's data: the cessation date of a definitive settlement only, the trainee's labels, and
    // the fixed concepts the company has, one after the other in the first free lines; the block ends
    // below the last line it shows.
    void Encabezado(reporting::TReport& report, reporting::TBand& band)
    {
        // The height is kept from the first print because the end of this method overwrites it.
        // Subtracting from the current height instead would shrink the block again with each
        // contract.
        if (FAlturaEncabezado < 0)
            FAlturaEncabezado = band.HeightMm;
        const bool parcial = Cadena(report, QStringLiteral("<gChTipCesa>")) == QStringLiteral("P");
        // The bracketed text is an expression that the memo resolves when it prints; a partial
        // settlement gets an empty text in its place.
        Texto(report, QStringLiteral("EncCeseValor"),
              parcial ? QString() : QStringLiteral("[EMPLE.\"fec_deja\"]"));
        const rtl::Variant centro = report.Calc(QStringLiteral("<EMPLE.\"cod_ccos\">"));
        // The text is written as a quoted literal: its brackets are no expression of the memo.
        const QString gerencia = u'[' + centro.ToString() + QStringLiteral("] ") +
                                 Cadena(report, QStringLiteral("NombreCcost(%1)").arg(centro.ToInteger()));
        // Quotes inside the name are doubled so they do not end the literal early. Code 12 with
        // the name D'ARTE becomes ['[12] D''ARTE'] and prints as [12] D'ARTE.
        Texto(report, QStringLiteral("EncGerenciaValor"),
              QStringLiteral("['") + QString(gerencia).replace(u'\'', QStringLiteral("''")) +
                  QStringLiteral("']"));
        const bool practicante = Practicante(report);
        Texto(report, QStringLiteral("EncRemuneracionEtiqueta"),
              practicante ? QStringLiteral("Subvención Mensual :")
                          : QStringLiteral("Remuneración Mensual :"));
        Mostrar(report, QStringLiteral("EncTipoEtiqueta"), practicante);
        Mostrar(report, QStringLiteral("EncTipoValor"), practicante);

        // With the box off, the loop skips all three concepts without asking about them, linea
        // stays 0 and the three lines are hidden.
        const bool fijos = report.Calc(QStringLiteral("<gBoImprimirConcep>")).ToBoolean();
        int linea = 0;
        for (int concepto = 1; concepto <= cLineasFijas; ++concepto) {
            if (!fijos || report.Calc(QStringLiteral("QryConcParcoIsEmpty(%1)").arg(concepto)).ToBoolean())
                continue;
            ++linea;
            const QString nombre =
                rtl::Trim(Cadena(report, QStringLiteral("<QryConcParco%1.\"nom_conc\">").arg(concepto)));
            // Concept 1 has a fixed label; the others take the trimmed name from their own
            // dataset.
            Texto(report, QStringLiteral("EncFijoEtiqueta%1").arg(linea),
                  concepto == 1 ? QStringLiteral("Asignación Familiar :") : nombre + QStringLiteral(" = "));
            Texto(report, QStringLiteral("EncFijoValor%1").arg(linea),
                  // A concept the employee does not have reads 0.
                  QStringLiteral("[<EMPLE.\"con_fij%1\"> + 0]").arg(concepto));
        }
        // Lines up to linea are shown again as well as the rest hidden, since the objects are
        // reused for the next employee.
        for (int libre = 1; libre <= cLineasFijas; ++libre) {
            Mostrar(report, QStringLiteral("EncFijoEtiqueta%1").arg(libre), libre <= linea);
            Mostrar(report, QStringLiteral("EncFijoValor%1").arg(libre), libre <= linea);
        }
        // With one concept shown, two lines of 5 come off the design height; with three, the
        // height is the designed one.
        band.HeightMm = FAlturaEncabezado - (cLineasFijas - linea) * cLinea;
    }

    // Each employee contract's rows are built before any of its sections prints.
    void Empleado(reporting::TReport& report)
    {
        // The reset comes before the calls below, at the point where one contract ends and the
        // next begins.
        Reiniciar();
        report.Calc(QStringLiteral("AbrirVacaciones"));
        report.Calc(QStringLiteral("IngresosNoAfectos"));
        // False when the run does not ask for bases, and then the base rows loaded earlier stay in
        // their dataset. The base bands must obey this flag, or they could print the rows of
        // another contract.
        FConBases = report.Calc(QStringLiteral("CalcularBasesPeru")).ToBoolean();
    }

    void SumarBase(reporting::TReport& report)
    {
        // Counts rows and not amounts, so a contract whose bases are all 0 still gets its total
        // line.
        ++FFilasBases;
        for (std::size_t i = 0; i < FBases.size(); ++i)
            FBases[i] +=
                report.Calc(QStringLiteral("<Bases.\"%1\">").arg(QString::fromUtf16(ColumnasBases[i])))
                    .ToDouble();
    }

    // The section's total closes its rows; without rows the section is left out.
    void BasesTotal(reporting::TReport& report, reporting::TBand& band)
    {
        band.Visible = FConBases && FFilasBases > 0;
        // The texts are written even when the band is hidden, which does no harm because the next
        // contract overwrites them.
        for (std::size_t i = 0; i < FBases.size(); ++i)
            Texto(report, QStringLiteral("BasesTotal%1").arg(i + 1), Importe(FBases[i]));
    }

    // A trainee's payments are plain earnings, without the vacation sub-title.
    void Afectos(reporting::TReport& report, reporting::TBand& band)
    {
        if (FAlturaAfectos < 0)
            FAlturaAfectos = band.HeightMm;
        const bool practicante = Practicante(report);
        Texto(report, QStringLiteral("AfeTitulo"),
              practicante ? QStringLiteral("DEVENGOS") : QStringLiteral("INGRESOS AFECTOS"));
        Mostrar(report, QStringLiteral("AfeVacaciones"), !practicante);
        // Both cases assign the height. With a design height of 12, a trainee's band gets 7 and
        // the next ordinary employee's band is back at 12.
        band.HeightMm = practicante ? FAlturaAfectos - cLinea : FAlturaAfectos;
    }

    void AfectosTotal(reporting::TReport& report)
    {
        // The total comes from the rows already printed, while the non-affected part added next
        // was computed by the engine when Empleado ran. Vacations of 1000, other payments of 500
        // and non-affected incomes of 2000 give 1500 affected and 3500 in all.
        FAfectos = FVacaciones + FOtrosAfectos;
        FIngresos = FAfectos + report.Calc(QStringLiteral("<gExTotIngNoAfec>")).ToDouble();
        Texto(report, QStringLiteral("AfeTotalEtiqueta"),
              Practicante(report) ? QStringLiteral("Total:") : QStringLiteral("Total Afectos:"));
        Texto(report, QStringLiteral("AfeTotalValor"), Importe(FAfectos));
        Texto(report, QStringLiteral("IngTotalValor"), Importe(FIngresos));
    }

    // Without a pension fund account the section goes on with its rows.
    void Deducciones(reporting::TReport& report, reporting::TBand& band)
    {
        if (FAlturaDeducciones < 0)
            FAlturaDeducciones = band.HeightMm;
        // An empty gStAfp stands for no account: the DedAfp object is hidden and the band loses
        // one line.
        const bool fondo = !Cadena(report, QStringLiteral("<gStAfp>")).isEmpty();
        Mostrar(report, QStringLiteral("DedAfp"), fondo);
        band.HeightMm = fondo ? FAlturaDeducciones : FAlturaDeducciones - cLinea;
    }

    // The deductions were summed with their signs: the pension rows carry negative values and the other
    // deductions are taken off.
    void Neto(reporting::TReport& report)
    {
        // FDeducciones is normally negative, hence the plus. Incomes of 3500 with a pension row of
        // -130 and another deduction of 50 give -180 and a net of 3320; the total is negated below
        // to print as 180.00.
        FNeto = FIngresos + FDeducciones;
        Texto(report, QStringLiteral("DedTotalValor"), Importe(-FDeducciones));
        Texto(report, QStringLiteral("NetoValor"), Importe(FNeto));
    }

    void Declaracion(reporting::TReport& report)
    {
        // Runs here, after Empleado has loaded the vacation and payment rows, because the
        // contributions are a percentage of those affected incomes.
        report.Calc(QStringLiteral("AportesContribuciones"));
        // The amount goes into an expression, so it needs a plain number with a decimal point:
        // 1234.5 is sent as ValorEscritoP(1234.50). A thousands comma, as Importe's format has,
        // would split it into two arguments.
        FMontoEscrito =
            report.Calc(QStringLiteral("ValorEscritoP(%1)").arg(QString::number(FNeto, 'f', 2))).ToString();
        // Figures and words both come from FNeto at two decimals, so the receipt cannot state two
        // different amounts.
        Texto(report, QStringLiteral("DecRecibo"),
              QStringLiteral("Declaro haber recibido la cantidad de ") +
                  Cadena(report, QStringLiteral("<gStSimboloMoneda>")) + u' ' + Importe(FNeto) + u' ' +
                  FMontoEscrito + u'.');
    }

    // Vacations, other payments and deductions grow row by row; the affected total, the incomes
    // and the net are computed from them once, in the total bands.
    double FVacaciones = 0, FOtrosAfectos = 0, FAfectos = 0, FIngresos = 0, FDeducciones = 0, FNeto = 0;
    // One running sum for each name in ColumnasBases, in the same order.
    std::array<double, 3> FBases{};
    bool FConBases = false;
    int FFilasBases = 0;
    // The design heights of the bands the script shortens, read on their first print.
    double FAlturaEncabezado = -1, FAlturaAfectos = -1, FAlturaDeducciones = -1;
    QString FMontoEscrito;
};

// Its construction at program start ties the script to the layout of this name, so the text must
// match the layout's exactly. The factory makes a new script on each call, and no sums are shared
// between two of them.
const reporting::TReportScriptRegistration ScriptPeru(QStringLiteral("frxRptDefinitivaPe"),
                                                      [] { return std::make_unique<TPeruScript>(); });

} // namespace
