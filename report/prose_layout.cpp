// The prose report's layout frxRptTarvo: the datasets of each document row, the layout's variables, and
// the layout script that shows each section for its switches and keeps the breakdown's and the bases'
// running totals.

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/reporting/ReportScript.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/contract_list.h"
#include "report/named_params.h"
#include "report/prose_text.h"

#include <QHash>
#include <functional>

namespace {

// The names passed in are UTF-16 literals, which fromUtf16 reads up to their terminating zero. The
// field belongs to the data set, so a value read through it is that of the row the cursor stands
// on. TProsaScript has a Campo of its own that builds an expression text and hides this one inside
// that class.
const data::TField& Campo(const data::TDataSet& dataSet, const char16_t* nombre)
{
    return dataSet.FieldByName(QString::fromUtf16(nombre));
}

// The bases of the contract on the process date, and the indemnity's on the leaving date; a contract
// that ends by retirement ("CR") shows only the severance process's bases besides the indemnity's.
QString TextoBasesTarvo(bool pBoSoloCesantias)
{
    // Both halves of the union share this column list, so they line up by position. The closing
    // ORDER BY 1, 5 also counts positions: 1 is CON_LIQU and 5 is FEC_LIQU. A column inserted
    // before either of them would change the sort. NM_CONCE is joined twice, as b for the line's
    // own concept and as c for the concept being settled.
    const QString columnas = QStringLiteral(
        "SELECT a.CON_LIQU, c.NOM_CONC AS NOM_CONL, a.COD_CONC, b.NOM_CONC, a.FEC_LIQU, a.VAL_BASE, "
        "b.TIP_CONC "
        "FROM NM_BASES a, NM_CONCE b, NM_CONCE c "
        "WHERE a.COD_EMPR = :P_COD_EMPR AND a.NRO_CONT = :P_NRO_CONT AND a.COD_EMPL = :P_COD_EMPL "
        "AND b.COD_EMPR = a.COD_EMPR AND b.COD_CONC = a.COD_CONC "
        "AND c.COD_EMPR = a.COD_EMPR AND c.COD_CONC = a.CON_LIQU ");
    // The halves split on P_COD_INDE, with <> here and = below, so UNION ALL cannot bring the same
    // base twice. The process filter belongs to this half alone, which keeps the indemnity's bases
    // for a "CR" contract. A null P_COD_INDE makes both comparisons unknown in SQL, and the query
    // then returns no rows.
    return columnas + QStringLiteral("AND a.FEC_LIQU = :P_FEC_PAGO AND a.CON_LIQU <> :P_COD_INDE ") +
           (pBoSoloCesantias ? QStringLiteral("AND a.PRO_CESO = 'C' ") : QString()) +
           QStringLiteral("UNION ALL ") + columnas +
           QStringLiteral("AND a.FEC_LIQU = :P_FEC_DEJA AND a.CON_LIQU = :P_COD_INDE ORDER BY 1, 5");
}

} // namespace

// Finds the register of the document row that cdsReporteTarvo stands on. The result points into
// gDcRegistrosTarvo, which keeps ownership, and it is null without registers, without rows or when
// the key is missing. The callers must test it before use.
const TEmpleadoTarvo* TDtmNmReporte::RegistroTarvoActual() const
{
    if (!gDcRegistrosTarvo || cdsReporteTarvo.IsEmpty())
        return nullptr;
    // The key joins employee and contract, so the lookup follows the document row and not just the
    // person.
    const TRegistrosTarvo* registro = gDcRegistrosTarvo->Find(ClaveRegistro(
        Campo(cdsReporteTarvo, u"COD_EMPL").AsFloat(), Campo(cdsReporteTarvo, u"NRO_CONT").AsString()));
    return registro ? &registro->EmpleadoTarvo : nullptr;
}

// Prepares the datasets a document prints from its row in cdsReporteTarvo: breakdown, bases,
// bonuses, garnishments and annexes. It has to run again when that row changes, because the
// filters and query parameters set here hold the previous contract's values until then.
void TDtmNmReporte::fDtsReporteTarvoFirst(reporting::TReportDataSet& /*Sender*/)
{
    const data::TDataSet& fila = cdsReporteTarvo;
    // Without a document row there is no contract to filter by, so the dependent datasets stay as
    // they were.
    if (fila.IsEmpty())
        return;
    const double codigo = Campo(fila, u"COD_EMPL").AsFloat();
    const QString contrato = rtl::Trim(Campo(fila, u"NRO_CONT").AsString());
    // One filter text serves the breakdown here and the two client datasets below, so the three
    // select the same contract.
    const QString filtro = settlement_sql::FiltroContrato(codigo, contrato);
    FiltrarPrenoIngYEgr(filtro);
    QryPrenoIngYEgr->First();

    // Without the bases switch the bases section has no rows to print.
    QryNmBasesTarvo->Close();
    // The query was closed just above, and with the switch off it stays closed. The variable
    // gBoBases relies on that when it asks whether the query is active.
    if (gBobases) {
        // The command text depends on the row, since COD_MDEJ decides whether the process filter
        // is in it. It therefore has to be set before the parameters are bound and the query
        // opened.
        QryNmBasesTarvo->SetCommandText(
            TextoBasesTarvo(Campo(fila, u"COD_MDEJ").AsString() == QStringLiteral("CR")));
        // The two dates feed one half of the union each: P_FEC_PAGO selects the bases of the
        // process date, and P_FEC_DEJA the indemnity's bases.
        ReabrirConParametros(*QryNmBasesTarvo, {{u"P_COD_EMPR", gSmCodEmpr},
                                                {u"P_COD_EMPL", codigo},
                                                {u"P_NRO_CONT", contrato},
                                                {u"P_FEC_PAGO", rtl::Variant::FromDate(gDtFecProc)},
                                                {u"P_COD_INDE", Campo(*QryNmParco, u"COD_INDE").Value()},
                                                {u"P_FEC_DEJA", Campo(fila, u"FEC_DEJC").Value()}});
    }
    // The cast gives both list elements the common base type, which the braced list needs to
    // deduce a single element type.
    for (data::TDataSet* propios :
         {static_cast<data::TDataSet*>(&cdsPrimaExtraLegal), static_cast<data::TDataSet*>(&cdsEmbargos)}) {
        // Each document lists its own contract's bonuses and garnishments only.
        propios->SetFiltered(false);
        // The filter text is replaced while filtering is off, and First then places the cursor on
        // the contract's first row. For the bonuses this matters twice, because gStPrimaJunio
        // takes its sentence by the record number in the filtered set.
        propios->SetFilter(filtro);
        propios->SetFiltered(true);
        propios->First();
    }
    // These two calls must keep their order: the second takes SEC_ANEP from the row that the first
    // has just brought.
    TDtmGnLibre::ReConsultar(*QryNmDangp, {gSmCodEmpr, Campo(fila, u"COD_GPRO").Value()}, true);
    TDtmGnLibre::ReConsultar(*QryNmDanpe, {gSmCodEmpr, Campo(*QryNmDangp, u"SEC_ANEP").Value()}, true);
}

// Answers the layout's variables by name in three steps: the register's items, the bonus sentence
// of the current row, and the table of computed values. A true result means that Value was set. An
// unknown name returns false and leaves Value as it came.
bool TDtmNmReporte::frxRptTarvoGetValue(const QString& VarName, rtl::Variant& Value)
{
    using TItem = std::pair<bool TEmpleadoTarvo::*, QString TEmpleadoTarvo::*>;
    // Pairs each item with its switch and its sentence as member pointers, so one entry answers
    // two variables. For example, "gBoVacaciones" loses its first three letters, finds
    // "Vacaciones" and reads the bool, while "gStVacaciones" reads ProsaVacaciones through the
    // same entry. PrimaJunio is left out because its sentences are a list and not one text.
    static const QHash<QString, TItem> items{
        {QStringLiteral("Cesantias"), {&TEmpleadoTarvo::Cesantias, &TEmpleadoTarvo::ProsaCesantias}},
        {QStringLiteral("IntCesantias"), {&TEmpleadoTarvo::IntCesantias, &TEmpleadoTarvo::ProsaIntCesantias}},
        {QStringLiteral("Vacaciones"), {&TEmpleadoTarvo::Vacaciones, &TEmpleadoTarvo::ProsaVacaciones}},
        {QStringLiteral("PrimaVacaciones"),
         {&TEmpleadoTarvo::PrimaVacaciones, &TEmpleadoTarvo::ProsaPrimaVacaciones}},
        {QStringLiteral("BonifRecreacion"),
         {&TEmpleadoTarvo::BonificacionRecreacion, &TEmpleadoTarvo::ProsaBonifRecreacion}},
        {QStringLiteral("PrimaNavidad"), {&TEmpleadoTarvo::PrimaNavidad, &TEmpleadoTarvo::ProsaPrimaNavidad}},
        {QStringLiteral("PrimaAntiguedad"),
         {&TEmpleadoTarvo::PrimaAntiguedad, &TEmpleadoTarvo::ProsaPrimaAntiguedad}},
        {QStringLiteral("PrimaTecnica"), {&TEmpleadoTarvo::PrimaTecnica, &TEmpleadoTarvo::ProsaPrimaTecnica}},
        {QStringLiteral("BonifServicio"),
         {&TEmpleadoTarvo::BonificacionServPrest, &TEmpleadoTarvo::ProsaBonificacionServPrest}},
        {QStringLiteral("Indemnizacion"),
         {&TEmpleadoTarvo::Indemnizacion, &TEmpleadoTarvo::ProsaIndemnizacion}},
    };
    const TEmpleadoTarvo* registro = RegistroTarvoActual();
    const QString item = VarName.mid(3);
    // The prefix alone is not enough to be answered here. Names such as gBoAnexo or gBoEmbargos
    // also begin with gBo, but their remainder is not an item, so they go on to the table below.
    if (VarName.startsWith(QStringLiteral("gBo")) &&
        (items.contains(item) || item == QStringLiteral("PrimaJunio"))) {
        // The && makes this a plain bool, so a row without a register gives false and its section
        // is hidden.
        Value = registro && (item == QStringLiteral("PrimaJunio") ? registro->PrimaJunio
                                                                  : registro->*(items.value(item).first));
        return true;
    }
    if (VarName.startsWith(QStringLiteral("gSt")) && items.contains(item)) {
        Value = registro ? registro->*(items.value(item).second) : QString();
        return true;
    }
    if (VarName == QStringLiteral("gStPrimaJunio")) {
        // RecNo counts from 1 and the sentence list from 0, so the second bonus row, RecNo 2,
        // takes ProsaPrimaJunio[1]. The list must hold its sentences in the order of the filtered
        // rows. A position outside the list gives an empty text.
        const int fila = cdsPrimaExtraLegal.RecNo() - 1;
        Value = registro && fila >= 0 && fila < registro->ProsaPrimaJunio.size()
                    ? registro->ProsaPrimaJunio[fila]
                    : QString();
        return true;
    }

    // The table is built once and outlives any one module. Its functions therefore capture nothing
    // and receive the module as an argument; a captured this would still point to the first module
    // when a later one asks.
    static const QHash<QString, std::function<rtl::Variant(TDtmNmReporte&)>> valores{
        {QStringLiteral("gDoValNosd"),
         [](TDtmNmReporte& m) {
             const data::TDataSet& linea = *m.QryPrenoIngYEgr;
             // Locate both tests for the row and moves QryNmNosld to it, so VAL_NOVE may be read
             // only after it succeeds. A breakdown line without a matching row counts as 0, which
             // LineaDesglose can add to its total.
             if (linea.IsEmpty() || !m.QryNmNosld->Active() ||
                 !m.QryNmNosld->Locate(QStringLiteral("COD_EMPL;NRO_CONT;COD_CONC"),
                                       rtl::Variant::ArrayOf({Campo(linea, u"COD_EMPL").Value(),
                                                              Campo(linea, u"NRO_CONT").Value(),
                                                              Campo(linea, u"COD_CONC").Value()})))
                 return rtl::Variant(0.0);
             return rtl::Variant(Campo(*m.QryNmNosld, u"VAL_NOVE").AsFloat());
         }},
        {QStringLiteral("gBoAnexo"), [](TDtmNmReporte& m) { return rtl::Variant(m.gBoAnexo); }},
        {QStringLiteral("gBoRevision"), [](TDtmNmReporte& m) { return rtl::Variant(m.RevisionTarvo()); }},
        {QStringLiteral("gBoBases"),
         [](TDtmNmReporte& m) {
             // The switch alone is not enough: the section also needs an open query with rows, so
             // a contract without bases prints no empty section.
             return rtl::Variant(m.gBobases && m.QryNmBasesTarvo->Active() && !m.QryNmBasesTarvo->IsEmpty());
         }},
        {QStringLiteral("gBoCamNatu"), [](TDtmNmReporte& m) { return rtl::Variant(m.gBoCamNatu); }},
        {QStringLiteral("gBoSalLiqu"),
         [](TDtmNmReporte& m) {
             const data::TDataSet& linea = *m.QryPrenoIngYEgr;
             // True just for a line of type "I" whose concept code is listed in gRepEtarvo.
             // LineaDesglose uses it to decide whether the line shows a salary amount.
             return rtl::Variant(!linea.IsEmpty() &&
                                 Campo(linea, u"TIP_CONC").AsString() == QStringLiteral("I") &&
                                 m.gRepEtarvo.contains(Campo(linea, u"COD_CONC").AsString()));
         }},
        {QStringLiteral("SueldosIguales"),
         [](TDtmNmReporte& m) {
             // The salaries are compared as the texts of their fields, so there is no comparison
             // of floating-point values. Empleado hides the average salary when they match.
             return rtl::Variant(Campo(m.cdsReporteTarvo, u"SUE_BASI").AsString() ==
                                 Campo(m.cdsReporteTarvo, u"SUE_PROM").AsString());
         }},
        {QStringLiteral("SubTitulo"),
         [](TDtmNmReporte& m) { return rtl::Variant(NombrePropio(m.gStSubtitulo)); }},
        {QStringLiteral("gStFecDeja"),
         [](TDtmNmReporte& m) {
             return rtl::Variant(
                 rtl::LowerCase(FechaEnLetras(Campo(m.cdsReporteTarvo, u"FEC_DEJC").AsDateTime())));
         }},
        {QStringLiteral("gBoAnexosPrestacionesSociales"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.QryNmDangp->Active() && !m.QryNmDangp->IsEmpty()); }},
        {QStringLiteral("gStTexProg"),
         [](TDtmNmReporte& m) {
             // The query runs again each time the layout asks for this variable, and the text is
             // read from the row it brings.
             TDtmGnLibre::ReConsultar(*m.QryGnTexpr, {m.gSmCodEmpr, QStringLiteral("VNmFespo"), 1}, true);
             return rtl::Variant(rtl::Trim(Campo(*m.QryGnTexpr, u"TEX_PROG").AsString()));
         }},
        {QStringLiteral("gBoEmbargos"),
         [](TDtmNmReporte& m) { return rtl::Variant(!m.cdsEmbargos.IsEmpty()); }},
        // The identification as format A prints it, which a passport holder's text form keeps.
        {QStringLiteral("gStIdentificacion"),
         [](TDtmNmReporte& m) {
             // Identificacion belongs to the whole register and not to its EmpleadoTarvo part,
             // which is all that RegistroTarvoActual returns. The lookup is therefore repeated
             // here with the same key.
             const TRegistrosTarvo* propio =
                 m.gDcRegistrosTarvo ? m.gDcRegistrosTarvo->Find(
                                           ClaveRegistro(Campo(m.cdsReporteTarvo, u"COD_EMPL").AsFloat(),
                                                         Campo(m.cdsReporteTarvo, u"NRO_CONT").AsString()))
                                     : nullptr;
             return rtl::Variant(propio ? propio->Identificacion : QString());
         }},
    };
    // A single lookup serves both the test for an unknown name and the call.
    const auto valor = valores.find(VarName);
    if (valor == valores.end())
        return false;
    Value = (*valor)(*this);
    return true;
}

// Tells whether the document row's contract appears in cdsRevisiones. Although the method is
// const, it moves that dataset's cursor: a match leaves it on the matching row, and a failed
// search leaves it at the end.
bool TDtmNmReporte::RevisionTarvo() const
{
    if (!cdsRevisiones || cdsReporteTarvo.IsEmpty())
        return false;
    const double empleado = Campo(cdsReporteTarvo, u"COD_EMPL").AsFloat();
    const QString contrato = Campo(cdsReporteTarvo, u"NRO_CONT").AsString();
    // The search restarts from the first row because an earlier call may have left the cursor
    // anywhere.
    for (cdsRevisiones->First(); !cdsRevisiones->Eof(); cdsRevisiones->Next())
        if (Campo(*cdsRevisiones, u"COD_REMP").AsFloat() == empleado &&
            Campo(*cdsRevisiones, u"NRO_RCON").AsString() == contrato)
            return true;
    return false;
}

namespace {

// The rules of frxRptTarvo over the bands of its file: which sections show, the texts the layout cannot
// write with its own expressions (amounts, labels by the row's values) and the running totals.
class TProsaScript : public reporting::TReportScript {
public:
    void OnStartReport(reporting::TReport&) override { FTotales.clear(); }

    // Runs for a band before it prints and picks its rule by the band's name. Bands whose name is
    // not listed here print as the layout has them. The running totals depend on the order of
    // these calls: a group's header clears its total, the lines add to it and the footer prints
    // it.
    void BeforePrint(reporting::TReport& report, reporting::TBand& band) override
    {
        const QString& nombre = band.Name;
        // Maps a band to the variable that switches it. The names need not match, as with
        // PrimasExtraLegales, which follows gBoPrimaJunio.
        static const QHash<QString, QString> secciones{
            {QStringLiteral("Cesantias"), QStringLiteral("gBoCesantias")},
            {QStringLiteral("IntCesantias"), QStringLiteral("gBoIntCesantias")},
            {QStringLiteral("Vacaciones"), QStringLiteral("gBoVacaciones")},
            {QStringLiteral("PrimaVacaciones"), QStringLiteral("gBoPrimaVacaciones")},
            {QStringLiteral("BonifRecreacion"), QStringLiteral("gBoBonifRecreacion")},
            {QStringLiteral("PrimasExtraLegales"), QStringLiteral("gBoPrimaJunio")},
            {QStringLiteral("PrimaNavidad"), QStringLiteral("gBoPrimaNavidad")},
            {QStringLiteral("PrimaAntiguedad"), QStringLiteral("gBoPrimaAntiguedad")},
            {QStringLiteral("PrimaTecnica"), QStringLiteral("gBoPrimaTecnica")},
            {QStringLiteral("BonifServicio"), QStringLiteral("gBoBonifServicio")},
            {QStringLiteral("Indemnizacion"), QStringLiteral("gBoIndemnizacion")},
            {QStringLiteral("CambioNaturaleza"), QStringLiteral("gBoCamNatu")},
            {QStringLiteral("Revision"), QStringLiteral("gBoRevision")},
        };
        if (const auto seccion = secciones.find(nombre); seccion != secciones.end()) {
            // An item whose register gave no sentence shows no title without text either.
            const QString texto = QStringLiteral("gSt") + seccion->mid(3);
            // The sentence's variable comes from the switch's name: gBoCesantias gives
            // gStCesantias. If the layout declares it, an empty sentence hides the band even with
            // the switch on. If it does not, the switch decides alone, and the missing variable is
            // never evaluated.
            band.Visible = Verdad(report, *seccion) &&
                           (!report.Layout().FindVariable(texto) || !Cadena(report, texto).isEmpty());
            // A section band has no further rule, so the name tests below are skipped.
            return;
        }
        if (nombre == QStringLiteral("Empleado"))
            Empleado(report);
        else if (nombre == QStringLiteral("Anexo") || nombre == QStringLiteral("AnexoTitulo") ||
                 nombre == QStringLiteral("AnexoPie")) {
            // The annex's title, body and footer share this condition, so they appear or vanish
            // together. It needs both the run's switch and an annex row for the contract.
            band.Visible = Verdad(report, QStringLiteral("gBoAnexo")) &&
                           Verdad(report, QStringLiteral("gBoAnexosPrestacionesSociales"));
            // The titles are read from the annex row, so they are written only when the condition
            // above has found one.
            if (band.Visible && nombre == QStringLiteral("AnexoTitulo"))
                TituloAnexo(report);
        } else if (nombre == QStringLiteral("DesgloseGrupo"))
            GrupoDesglose(report);
        else if (nombre == QStringLiteral("BaseConcepto"))
            ConceptoBase(report);
        else if (nombre == QStringLiteral("Desglose"))
            LineaDesglose(report);
        else if (nombre == QStringLiteral("DesgloseGrupoPie"))
            PieGrupoDesglose(report);
        else if (nombre == QStringLiteral("DesglosePie"))
            Texto(report, QStringLiteral("NetoValor"),
                  prosa::Monto(FTotales.value(QStringLiteral("I")) - FTotales.value(QStringLiteral("E"))));
        else if (nombre == QStringLiteral("TextoPrograma"))
            Aviso(report);
        else if (nombre == QStringLiteral("EmbargoGrupo"))
            FTotales[QStringLiteral("embargo")] = 0;
        else if (nombre == QStringLiteral("EmbargoLinea"))
            LineaEmbargo(report);
        else if (nombre == QStringLiteral("EmbargoGrupoPie"))
            Texto(report, QStringLiteral("EmbargoTotal"),
                  prosa::Monto(FTotales.value(QStringLiteral("embargo"))));
        else if (nombre == QStringLiteral("BaseLinea"))
            LineaBase(report);
        else if (nombre == QStringLiteral("BaseFechaPie"))
            Texto(report, QStringLiteral("BaseAcumulado"),
                  prosa::Monto(FTotales.value(QStringLiteral("base"))));
    }

private:
    // The script reaches data through the report's expressions, both for variables, which
    // frxRptTarvoGetValue answers, and for dataset fields.
    static rtl::Variant Valor(reporting::TReport& report, const QString& expresion)
    {
        return report.Calc(expresion);
    }
    // A null or empty value counts as false, so a switch without a value hides what it governs.
    static bool Verdad(reporting::TReport& report, const QString& variable)
    {
        const rtl::Variant valor = Valor(report, variable);
        return !valor.IsNull() && !valor.IsEmpty() && valor.ToBoolean();
    }
    static QString Cadena(reporting::TReport& report, const QString& expresion)
    {
        return Valor(report, expresion).ToString();
    }
    // A null or empty value counts as 0, so an empty amount can still be added and printed.
    static double Numero(reporting::TReport& report, const QString& expresion)
    {
        const rtl::Variant valor = Valor(report, expresion);
        return valor.IsNull() || valor.IsEmpty() ? 0 : valor.ToDouble();
    }
    // An object that the layout does not contain is skipped silently. Renaming an object in the
    // layout therefore raises no error here; its text simply stops being set.
    static void Texto(reporting::TReport& report, const QString& objeto, const QString& texto)
    {
        if (reporting::TLayoutObject* memo = report.FindObject(objeto))
            memo->Text = texto;
    }
    static void Visible(reporting::TReport& report, const QString& objeto, bool visible)
    {
        if (reporting::TLayoutObject* memo = report.FindObject(objeto))
            memo->Visible = visible;
    }
    // Builds the field reference that Calc evaluates: "cdsReporte" and "SUE_BASI" give
    // <cdsReporte."SUE_BASI">. The dataset name must be the one the report knows it by.
    static QString Campo(const char* dataset, const char* campo)
    {
        return QStringLiteral("<%1.\"%2\">").arg(QString::fromLatin1(dataset), QString::fromLatin1(campo));
    }

    static QString Mayusculas(reporting::TReport& report, const QString& expresion)
    {
        return rtl::AnsiUpperCase(rtl::Trim(Cadena(report, expresion)));
    }

    void GrupoDesglose(reporting::TReport& report)
    {
        // These two totals belong to one group and restart with it. They share the map with the
        // totals that LineaDesglose keeps by TIP_CONC, so their keys must differ from the type
        // codes.
        FTotales[QStringLiteral("grupo")] = FTotales[QStringLiteral("nosd")] = 0;
        Texto(report, QStringLiteral("DesgloseGrupoTitulo"),
              Cadena(report, Campo("QryPrenoIngYEgr", "TIP_CONC")) == QStringLiteral("I")
                  ? QStringLiteral("DEVENGADO")
                  : QStringLiteral("DEDUCCIONES"));
    }

    void ConceptoBase(reporting::TReport& report)
    {
        // The total restarts with the concept and not with the date, since BaseFechaPie only
        // prints it. With 1000 on a first date and 500 on a second, the footers of one concept
        // show 1000 and then 1500.
        FTotales[QStringLiteral("base")] = 0;
        Texto(report, QStringLiteral("BaseConceptoTitulo"),
              QStringLiteral("CONCEPTO LIQUIDACIÓN: ") +
                  Cadena(report, Campo("QryNmBasesTarvo", "CON_LIQU")) + QStringLiteral(" - ") +
                  Mayusculas(report, Campo("QryNmBasesTarvo", "NOM_CONL")));
    }

    void TituloAnexo(reporting::TReport& report)
    {
        Texto(report, QStringLiteral("AnexoTituloTexto"),
              Mayusculas(report, Campo("QryNmDangp", "TIT_ANEX")));
        // The position in this array is the number in the object's name: PRI_TITU goes to
        // AnexoCol0 and CUA_TITU to AnexoCol3.
        const char* columnas[] = {"PRI_TITU", "SEG_TITU", "TER_TITU", "CUA_TITU"};
        for (int i = 0; i < 4; ++i)
            Texto(report, QStringLiteral("AnexoCol%1").arg(i),
                  Mayusculas(report, Campo("QryNmDangp", columnas[i])));
    }

    // The salary lines and the public-servant classification of the row.
    void Empleado(reporting::TReport& report)
    {
        // The variable arrives with the capitals NombrePropio gives it, and the heading prints it
        // all in capitals. The variable and the layout object have the same name but are separate
        // things.
        Texto(report, QStringLiteral("SubTitulo"),
              rtl::AnsiUpperCase(Cadena(report, QStringLiteral("SubTitulo"))));
        Texto(report, QStringLiteral("SalarioBasicoValor"),
              prosa::Monto(Numero(report, Campo("cdsReporte", "SUE_BASI"))));
        // The label and the amount are hidden together when both salaries are the same. Their
        // texts are still written, which does no harm on a hidden object.
        const bool iguales = Verdad(report, QStringLiteral("SueldosIguales"));
        Visible(report, QStringLiteral("SalarioPromedioEtiqueta"), !iguales);
        Visible(report, QStringLiteral("SalarioPromedioValor"), !iguales);
        Texto(report, QStringLiteral("SalarioPromedioEtiqueta"),
              Cadena(report, Campo("cdsReporte", "ENC_ARGO")) == QStringLiteral("S")
                  ? QStringLiteral("Salario Encargo:")
                  : QStringLiteral("Salario Promedio Cesantías:"));
        Texto(report, QStringLiteral("SalarioPromedioValor"),
              prosa::Monto(Numero(report, Campo("cdsReporte", "SUE_PROM"))));
        Texto(report, QStringLiteral("ClasificacionValor"),
              Cadena(report, Campo("cdsReporte", "GAS_PERS")) == QStringLiteral("P")
                  ? QStringLiteral("Empleado Público")
                  : QStringLiteral("Trabajador Oficial"));
        const bool oficial = Cadena(report, Campo("cdsReporte", "GAS_PERS")) == QStringLiteral("T");
        Texto(report, QStringLiteral("NaturalezaTexto"),
              QStringLiteral(
                  "La presente liquidación comprende el tiempo servido en el cargo de %1, clasificado "
                  "como trabajador %2, desde el %3 hasta el %4, con ocasión del cambio de naturaleza "
                  "del servidor, de conformidad con los conceptos jurídicos oficiales del Departamento "
                  "Administrativo de la Función Pública y del Ministerio del Trabajo sobre la materia.")
                  .arg(Cadena(report, Campo("cdsReporte", "NOM_CARG")),
                       oficial ? QStringLiteral("Oficial") : QStringLiteral("Publico"),
                       Cadena(report, Campo("cdsReporte", "FEC_INGR")),
                       Cadena(report, Campo("cdsReporte", "FEC_DEJA"))));
    }

    // Adds one breakdown line to the running totals and writes its cells. The totals are taken
    // from the numbers before formatting, so the footers sum the full values and not the printed
    // texts.
    void LineaDesglose(reporting::TReport& report)
    {
        const QString tipo = Cadena(report, Campo("QryPrenoIngYEgr", "TIP_CONC"));
        const double valor = Numero(report, Campo("QryPrenoIngYEgr", "VAL_ACUM"));
        // This variable depends on the current row of QryPrenoIngYEgr, so it has to be evaluated
        // while that row is the one being printed.
        const double noAplicado = Numero(report, QStringLiteral("gDoValNosd"));
        FTotales[QStringLiteral("grupo")] += valor;
        FTotales[QStringLiteral("nosd")] += noAplicado;
        FTotales[tipo] += valor;
        const bool salario = tipo == QStringLiteral("I") && Verdad(report, QStringLiteral("gBoSalLiqu"));
        // Multiplies VAL_TOTA for the salary column: with VAL_TOTA at 10000, a TIP_REMU of "C"
        // gives 80000 and another value gives 40000. Lines that do not qualify get an empty text,
        // which also clears what the previous line left in the object.
        const double horas = Cadena(report, Campo("cdsReporte", "TIP_REMU")) == QStringLiteral("C") ? 8 : 4;
        Texto(report, QStringLiteral("DesgloseSalario"),
              salario ? prosa::Monto(Numero(report, Campo("QryPrenoIngYEgr", "VAL_TOTA")) * horas)
                      : QString());
        Texto(report, QStringLiteral("DesgloseDias"),
              rtl::FloatToStrF(Numero(report, Campo("QryPrenoIngYEgr", "CAN_ACUM")),
                               rtl::TFloatFormat::ffNumber, 15, 2));
        Texto(report, QStringLiteral("DesgloseConcepto"),
              Cadena(report, Campo("QryPrenoIngYEgr", "COD_CONC")) + u' ' +
                  Mayusculas(report, Campo("QryPrenoIngYEgr", "NOM_CONC")));
        Texto(report, QStringLiteral("DesgloseValor"), prosa::Monto(valor));
        Texto(report, QStringLiteral("DesgloseNoAplicado"), prosa::Monto(noAplicado));
    }

    void PieGrupoDesglose(reporting::TReport& report)
    {
        // The label uses the same test as the title in GrupoDesglose, so the two must change
        // together: "I" is earnings and any other type is deductions.
        const bool devengado = Cadena(report, Campo("QryPrenoIngYEgr", "TIP_CONC")) == QStringLiteral("I");
        Texto(report, QStringLiteral("DesgloseGrupoTotal"),
              devengado ? QStringLiteral("TOTAL PAGOS") : QStringLiteral("TOTAL DEDUCCIONES"));
        Texto(report, QStringLiteral("DesgloseGrupoValor"),
              prosa::Monto(FTotales.value(QStringLiteral("grupo"))));
        Texto(report, QStringLiteral("DesgloseGrupoNoAplicado"),
              prosa::Monto(FTotales.value(QStringLiteral("nosd"))));
    }

    void Aviso(reporting::TReport& report)
    {
        const bool congeladas = Cadena(report, Campo("cdsReporte", "CES_CONG")) == QStringLiteral("S");
        // The visibility is set on each pass, in both directions, so one employee's notice does
        // not carry over to the next.
        Visible(report, QStringLiteral("AvisoCongeladas"), congeladas);
        Texto(report, QStringLiteral("AvisoCongeladas"),
              QStringLiteral("En cumplimiento del decreto que regula la materia, %1 retiene el pago de las "
                             "cesantías del servidor desvinculado por faltas disciplinarias, hasta que la "
                             "decisión quede en firme.")
                  .arg(rtl::Trim(Cadena(report, Campo("QryGnEmpre", "NOM_EMPR")))));
    }

    void LineaEmbargo(reporting::TReport& report)
    {
        const double valor = Numero(report, Campo("cdsEmbargos", "VAL_TOTA"));
        // EmbargoGrupo sets this total to 0 and EmbargoGrupoPie prints it, so it covers the lines
        // of one garnishment.
        FTotales[QStringLiteral("embargo")] += valor;
        Texto(report, QStringLiteral("EmbargoValor"), prosa::Monto(valor));
        Texto(report, QStringLiteral("EmbargoConcepto"),
              Cadena(report, Campo("cdsEmbargos", "COD_CONC")) + u' ' +
                  Mayusculas(report, Campo("cdsEmbargos", "NOM_CONC")));
        Texto(report, QStringLiteral("EmbargoPorcentaje"),
              rtl::FloatToStr(Numero(report, Campo("cdsEmbargos", "POR_DESC"))) + QStringLiteral(" %"));
    }

    void LineaBase(reporting::TReport& report)
    {
        const double valor = Numero(report, Campo("QryNmBasesTarvo", "VAL_BASE"));
        // A deduction lowers the accumulated base, yet its own line prints without the sign. A
        // base of 1000 followed by one of 200 with type "E" prints 1000 and 200, and accumulates
        // 800.
        FTotales[QStringLiteral("base")] +=
            Cadena(report, Campo("QryNmBasesTarvo", "TIP_CONC")) == QStringLiteral("E") ? -valor : valor;
        Texto(report, QStringLiteral("BaseValor"), prosa::Monto(valor));
        Texto(report, QStringLiteral("BaseConceptoLinea"),
              Cadena(report, Campo("QryNmBasesTarvo", "COD_CONC")) + QStringLiteral(" - ") +
                  Mayusculas(report, Campo("QryNmBasesTarvo", "NOM_CONC")));
    }

    // The amounts added so far, by name: "grupo", "nosd", "embargo" and "base", plus one entry for
    // each TIP_CONC met in the breakdown. A key not yet written reads as 0.
    QHash<QString, double> FTotales;
};

// The registration happens while the program's static objects are initialised, before any report
// runs. The name ties the script to the layout frxRptTarvo, and the function makes a new script at
// each call, so two of them do not share totals.
const reporting::TReportScriptRegistration ScriptProsa(QStringLiteral("frxRptTarvo"),
                                                       [] { return std::make_unique<TProsaScript>(); });

} // namespace
