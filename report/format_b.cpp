// Format B: the engine's answers to the layout's variables and functions, the per-employee totals and
// bonus bases, and the layout script that shows, hides, words and sums the document's parts.

#include "library/MontoEscrito.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/ReportScript.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/company_countries.h"
#include "report/layout_script.h"
#include "report/weekend_rule.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

// ---- Per-employee totals ------------------------------------------------------------------------------

void TDtmNmReporte::PrepararEmpleadoFormatoB()
{
    if (gInTipCesa != 0 || gSmReporte != 0 || gInReporte != 1 || gSmPaisEmpr == cSmPeru ||
        QryEmpleado->IsEmpty())
        return;
    TotalizarDevengados();
    TotalizarDeducidos();
    QString monto = MontoALetras(gSmCodEmpr, QryTemporal, gDoTtalDeve - std::fabs(gDoTtalDesc));
    if (gSmPaisEmpr == cSmBolivia)
        monto.remove(QStringLiteral("MCTE"));
    gStMontoFormatoB = monto;
    AbrirBasesPrima();
}

double TDtmNmReporte::ValorBaseFormatoB(const QString& pStProceso)
{
    const QString contrato = QryEmpleado->FieldByName(QStringLiteral("nro_cont")).AsString();
    const double empleado = QryEmpleado->FieldByName(QStringLiteral("cod_empl")).AsFloat();
    const std::int32_t concepto = QryNmBaseSik->FieldByName(QStringLiteral("cod_conc")).AsInteger();
    const auto base = [&](rtl::TDateTime fecha) {
        return pStProceso == u"I" ? ObtenerValorBaseInde(contrato, pStProceso, empleado, fecha, concepto)
                                  : ObtenerValorBase(contrato, pStProceso, empleado, fecha, concepto);
    };
    const double alProceso = base(gDtFecProc);
    if (alProceso != 0)
        return alProceso;
    return base(QryEmpleado->FieldByName(QStringLiteral("fec_deja")).AsDateTime());
}

rtl::TDateTime TDtmNmReporte::FechaRetiroFormatoB() const
{
    const rtl::TDateTime retiro = QryEmpleado->FieldByName(QStringLiteral("fec_deja")).AsDateTime();
    const bool domingos = !QryNmPadef->IsEmpty() &&
                          rtl::Trim(QryNmPadef->FieldByName(QStringLiteral("PAG_DOMP")).AsString()) == u"S";
    return domingos ? DomingoSiFinDeSemana(retiro) : retiro;
}

// ---- Value event --------------------------------------------------------------------------------------

bool TDtmNmReporte::frxReport2GetValue(const QString& VarName, rtl::Variant& Value)
{
    using TRespuesta = std::function<rtl::Variant(TDtmNmReporte&)>;
    const auto empleado = [](TDtmNmReporte& m, const char16_t* campo) -> const data::TField& {
        return m.QryEmpleado->FieldByName(QString::fromUtf16(campo));
    };
    // The bonus base of the re-settlement when it has one, else the settlement's.
    const auto prima = [](TDtmNmReporte& m, const QString& campo) {
        const bool reliquidada = m.QryNmBasePR->Active() && !m.QryNmBasePR->IsEmpty() &&
                                 m.QryNmBasePR->FieldByName(QStringLiteral("bas_liqu")).AsFloat() != 0;
        return (reliquidada ? m.QryNmBasePR : m.QNmBasePri)->FieldByName(campo).Value();
    };
    static const QHash<QString, TRespuesta> respuestas{
        {QStringLiteral("Usuario"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStCodiUsua); }},
        {QStringLiteral("DEVEN"), [](TDtmNmReporte& m) { return rtl::Variant(m.gDoTtalDeve); }},
        {QStringLiteral("DEDUC"), [](TDtmNmReporte& m) { return rtl::Variant(std::fabs(m.gDoTtalDesc)); }},
        {QStringLiteral("Monto"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStMontoFormatoB); }},
        {QStringLiteral("Firma"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStFirma); }},
        {QStringLiteral("VLRCESA"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ValorBaseFormatoB(QStringLiteral("C"))); }},
        {QStringLiteral("VLRVACA"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ValorBaseFormatoB(QStringLiteral("V"))); }},
        {QStringLiteral("VLRINDE"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ValorBaseFormatoB(QStringLiteral("I"))); }},
        {QStringLiteral("TIPSALA"),
         [=](TDtmNmReporte& m) {
             return rtl::Variant(
                 std::int32_t{rtl::Trim(empleado(m, u"tip_sala").AsString()) == u"I" ? 1 : 0});
         }},
        {QStringLiteral("VLRBPRI"), [=](TDtmNmReporte& m) { return prima(m, QStringLiteral("bas_liqu")); }},
        {QStringLiteral("DIAPRIM"), [=](TDtmNmReporte& m) { return prima(m, QStringLiteral("dia_labo")); }},
        {QStringLiteral("gBoMostrarDecBase"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.gBoMostrarDecBase); }},
        {QStringLiteral("gBoVizFirm"), [](TDtmNmReporte& m) { return rtl::Variant(m.gBoVizFirm); }},
        {QStringLiteral("SubTitRepo"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStSubtitulo); }},
        {QStringLiteral("gStNmbNiv2"),
         [](TDtmNmReporte& m) {
             if (m.gStQuelvar == u"S")
                 return rtl::Variant(
                     rtl::Trim(m.QryGnEmpre->FieldByName(QStringLiteral("NOM_EMPR")).AsString()));
             return rtl::Variant(m.ObtenerNombreNivel(2));
         }},
        {QStringLiteral("gStNmbNiv5"),
         [=](TDtmNmReporte& m) {
             if (m.gStQuelvar == u"S")
                 return rtl::Variant(m.getNombreDependencia(
                     m.gSmCodEmpr, empleado(m, u"cod_arbo").AsInteger(), empleado(m, u"ide_arbo").AsString(),
                     empleado(m, u"rmt_nive").AsInteger()));
             return rtl::Variant(m.ObtenerNombreNivel(5));
         }},
        {QStringLiteral("gStNmbTipSala"),
         [=](TDtmNmReporte& m) {
             static const QHash<QString, QString> tipos{{QStringLiteral("F"), QStringLiteral("Fijo")},
                                                        {QStringLiteral("I"), QStringLiteral("Integral")},
                                                        {QStringLiteral("V"), QStringLiteral("Variable")}};
             return rtl::Variant(tipos.value(rtl::Trim(empleado(m, u"tip_sala").AsString())));
         }},
        {QStringLiteral("gStNomCCosto"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerNombreCCosto()); }},
        {QStringLiteral("DevenFecInic"),
         [](TDtmNmReporte& m) { return rtl::Variant::FromDate(m.gDeven.Fec_Inic); }},
        {QStringLiteral("DevenFecFina"),
         [](TDtmNmReporte& m) { return rtl::Variant::FromDate(m.gDeven.Fec_Fina); }},
        {QStringLiteral("gDoValTota"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerBaseDevengado()); }},
        {QStringLiteral("gStIdeAlfa"),
         [](TDtmNmReporte& m) { return m.QryGnEmpre->FieldByName(QStringLiteral("IDE_ALNU")).Value(); }},
        {QStringLiteral("gDtFecDeja"),
         [](TDtmNmReporte& m) { return rtl::Variant::FromDate(m.FechaRetiroFormatoB()); }},
        {QStringLiteral("gStRutaFirma"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.gStQuelvar == u"S" ? m.gStRutaFirma : QString()); }},
    };
    if (const auto found = respuestas.constFind(VarName); found != respuestas.constEnd()) {
        Value = (*found)(*this);
        return true;
    }
    if (ValorComunDefinitiva(VarName, Value))
        return true;
    static const QSet<QString> delRegistro{
        QStringLiteral("DIA_TRAB"),   QStringLiteral("DIA_NTRA"),     QStringLiteral("DIA_TRAT"),
        QStringLiteral("LIT_ERAT"),   QStringLiteral("gStNomBanSuc"), QStringLiteral("gStNroCuenta"),
        QStringLiteral("gStNomAFC"),  QStringLiteral("gStTitulo"),    QStringLiteral("gStTitulo2"),
        QStringLiteral("gStTitulo3"), QStringLiteral("gStCodArea"),   QStringLiteral("gStNomArea")};
    if (delRegistro.contains(VarName))
        return ValorRegistroEmpleado(VarName, Value);
    static const QHash<QString, double TBasesLiqDefFomratoB::*> dias{
        {QStringLiteral("DIASCES"), &TBasesLiqDefFomratoB::Cesantias},
        {QStringLiteral("DIASVAC"), &TBasesLiqDefFomratoB::Vacaciones},
        {QStringLiteral("DIASIND"), &TBasesLiqDefFomratoB::Indemnizacion}};
    const auto parte = dias.constFind(VarName);
    const TRepLiqDefinitiva* registro = parte == dias.constEnd() ? nullptr : RegistroEmpleadoActual();
    if (!registro)
        return false;
    Value = registro->BasesLiqDefFomratoB.*(*parte);
    return true;
}

// ---- Script functions ---------------------------------------------------------------------------------

bool TDtmNmReporte::frxReport2UserFunction(const QString& MethodName, const std::vector<rtl::Variant>& Params,
                                           rtl::Variant& Result)
{
    static const QSet<QString> funciones{
        QStringLiteral("FLOATTOSTRF"),      QStringLiteral("OBTENERDEVENLIDE"),
        QStringLiteral("OBTENERDEDUCLIDE"), QStringLiteral("ABRIRNMCLIDE"),
        QStringLiteral("ABRIROTROS"),       QStringLiteral("CALCULATEDEVEN2")};
    return funciones.contains(MethodName.toUpper()) && FuncionDeLayout(MethodName, Params, Result);
}

// ---- Layout script ------------------------------------------------------------------------------------

namespace {

// The rules of the layout frxReport2 over the bands and objects of its file: which tables and lines show
// for the employee, the switches and the country, their wording, and the running sums of the bases. It
// reads the engine through the layout's variables and functions only.
class TFormatoBScript : public TScriptDeLiquidacion {
public:
    void OnStartReport(reporting::TReport& report) override
    {
        FCesantias = FVacaciones = FIndemnizacion = 0;
        FPagina = 0;
        RecordarDiseno(report, {u"GrupoEmpleado", u"BasesOrdinarias", u"BaseOrdinaria",
                                u"BasesOrdinariasTotal", u"Testigos"});
    }

    void BeforePrint(reporting::TReport& report, reporting::TBand& band) override
    {
        const QString& nombre = band.Name;
        // The rows of the table not in use are walked too: they must leave the sums alone. The period of an
        // earned line is computed in either table.
        if (!band.Visible && nombre != QStringLiteral("Devengo1") && nombre != QStringLiteral("Devengo2"))
            return;
        if (nombre == QStringLiteral("Encabezado")) {
            Texto(report, u"Pagina", QStringLiteral("Página : %1").arg(++FPagina));
            Mostrar(report, {u"EncRevision"}, Logico(report, QStringLiteral("<gBoRevision>")));
        } else if (nombre == QStringLiteral("GrupoEmpleado")) {
            // Each employee contract's document numbers its pages from 1: its group starts a new page.
            FPagina = 0;
            PrepararEmpleado(report, band);
        } else if (nombre == QStringLiteral("BasesOrdinarias"))
            BasesOrdinarias(report, band);
        else if (nombre == QStringLiteral("BaseOrdinaria"))
            FilaBase(report, true);
        else if (nombre == QStringLiteral("BaseIntegral"))
            FilaBase(report, false);
        else if (nombre == QStringLiteral("BasesOrdinariasTotal") ||
                 nombre == QStringLiteral("BasesIntegralesTotal"))
            TotalBases(report, nombre == QStringLiteral("BasesOrdinariasTotal"));
        else if (nombre == QStringLiteral("BasePrima"))
            BasePrima(report);
        else if (nombre == QStringLiteral("Devengo1") || nombre == QStringLiteral("Devengo2"))
            Devengo(report, nombre == QStringLiteral("Devengo2"));
        else if (nombre == QStringLiteral("Deduccion1") || nombre == QStringLiteral("Deduccion2"))
            Deduccion(report, nombre == QStringLiteral("Deduccion2"));
        else if (nombre == QStringLiteral("Recibo"))
            Recibo(report);
        else if (nombre == QStringLiteral("Testigos"))
            Testigos(report, band);
    }

    void AfterPrint(reporting::TReport&, reporting::TBand& band) override
    {
        if (band.Name == QStringLiteral("BasesOrdinariasTotal") ||
            band.Name == QStringLiteral("BasesIntegralesTotal"))
            FCesantias = FVacaciones = FIndemnizacion = 0;
    }

private:
    static int Pais(reporting::TReport& report)
    {
        return static_cast<int>(Numero(report, QStringLiteral("<gSmPaiEmpr>")));
    }

    // A base row or sum: with or without cents, as the run asks.
    static QString Base(reporting::TReport& report, double valor)
    {
        const int decimales = Logico(report, QStringLiteral("<gBoMostrarDecBase>")) ? 2 : 0;
        return rtl::FloatToStrF(valor, rtl::TFloatFormat::ffCurrency, 12, decimales);
    }

    // The employee's set-up, before anything of the document prints: the lines, sequences and fixed
    // concepts of the contract opened, the tables of the salary type and the run chosen, and the header's
    // optional lines.
    void PrepararEmpleado(reporting::TReport& report, reporting::TBand& band)
    {
        for (const QString& abrir : {QStringLiteral("ObtenerDevenlide"), QStringLiteral("ObtenerDeduclide"),
                                     QStringLiteral("AbrirNmClide"), QStringLiteral("AbrirOtros")})
            report.Calc(abrir);
        const int pais = Pais(report);
        const bool ecuador = pais == cSmEcuador;
        const bool integral = Numero(report, QStringLiteral("<TIPSALA>")) == 1;
        // A table is hidden with its lines and totals: a hidden band's details print on their own.
        Mostrar(report, {u"BasesOrdinarias", u"BaseOrdinaria", u"BasesOrdinariasTotal", u"BasePrima"},
                !ecuador && !integral);
        Mostrar(report, {u"BasesIntegrales", u"BaseIntegral", u"BasesIntegralesTotal"}, !ecuador && integral);
        const bool conBases = ecuador || Numero(report, QStringLiteral("<BaseSeguridad>")) == 1 ||
                              Numero(report, QStringLiteral("<REP_RESU>")) == 1;
        Mostrar(report, {u"Pagos1", u"Devengo1", u"Deduccion1", u"Totales1"}, !conBases);
        Mostrar(report, {u"Pagos2", u"Devengo2", u"Deduccion2", u"Totales2"}, conBases);
        Mostrar(report, {u"Testigos"}, !ecuador);

        const bool centro = Cadena(report, QStringLiteral("<RPT_CCOS>")) == QStringLiteral("S");
        Texto(report, u"EmpOrganizacionEtiqueta",
              centro ? QStringLiteral(" Centro de Costo") : QStringLiteral(" Sección"));
        Texto(report, u"EmpOrganizacionValor",
              centro ? QStringLiteral("[gStNomCCosto]") : QStringLiteral("[gStNmbNiv5]"));
        Mostrar(report, {u"EmpMotivoEtiqueta", u"EmpMotivoValor"},
                Cadena(report, QStringLiteral("<RPT_RETI>")) != QStringLiteral("N"));
        // The optional lines follow one another: a line left out lets the next one move up.
        const bool consecutivo = Logico(report, QStringLiteral("<gBoMostrarConse>"));
        const bool area = Logico(report, QStringLiteral("<gBoAreaRiesgo>"));
        Mostrar(report, {u"EmpConsecutivoEtiqueta", u"EmpConsecutivoValor"}, consecutivo);
        Mostrar(report, {u"EmpAreaEtiqueta", u"EmpAreaValor"}, area);
        const double sinConsecutivo = consecutivo ? 0 : Linea;
        Ubicar(report, u"EmpAreaEtiqueta", sinConsecutivo);
        Ubicar(report, u"EmpAreaValor", sinConsecutivo);
        Altura(band, -sinConsecutivo - (area ? 0 : Linea));
    }

    void BasesOrdinarias(reporting::TReport& report, reporting::TBand& band)
    {
        const int pais = Pais(report);
        const bool bolivia = pais == cSmBolivia;
        Texto(report, u"BasOCesantiasTitulo",
              bolivia ? QStringLiteral("INDEMNIZACIÓN POR TIEMPO DE SERVICIOS")
                      : QStringLiteral("CESANTIAS"));
        Texto(report, u"BasOVacacionesTitulo",
              bolivia ? QStringLiteral("VACACIONES DEFINITIVAS") : QStringLiteral("VACACIONES"));
        Texto(report, u"BasOIndemnizacionTitulo",
              bolivia ? QStringLiteral("DESAHUCIO") : QStringLiteral("INDEMNIZACIÓN"));
        // Bolivia's longer titles take two lines: the header grows by one and its lines move down.
        const double alto = bolivia ? Linea : 0;
        for (const char16_t* titulo : {u"BasOConceptoTitulo", u"BasOCesantiasTitulo", u"BasOVacacionesTitulo",
                                       u"BasOIndemnizacionTitulo"})
            if (reporting::TLayoutObject* objeto = report.FindObject(QString::fromUtf16(titulo)))
                objeto->BoundsMm = Diseno(objeto->Name).adjusted(0, 0, 0, alto);
        for (const char16_t* dias :
             {u"BasODiasEtiqueta", u"BasODiasCesantias", u"BasODiasVacaciones", u"BasODiasIndemnizacion"})
            Ubicar(report, dias, -alto);
        Altura(band, alto);

        // Without severance the concept column takes its place.
        const bool ecuador = pais == cSmEcuador;
        const double ancho = ecuador ? Ensanche : 0;
        Mostrar(report,
                {u"BasOCesantiasTitulo", u"BasODiasCesantias", u"BasOCesantias", u"BasOTotalCesantias"},
                !ecuador);
        for (const char16_t* concepto :
             {u"BasOConceptoTitulo", u"BasODiasEtiqueta", u"BasOConcepto", u"BasOTotalEtiqueta"})
            if (reporting::TLayoutObject* objeto = report.FindObject(QString::fromUtf16(concepto)))
                objeto->BoundsMm.setWidth(Diseno(objeto->Name).width() + ancho);
    }

    // A base row adds its values to the running sums when its concept is an income and subtracts them
    // when it is a deduction; any other kind leaves the sums as they were.
    void FilaBase(reporting::TReport& report, bool ordinaria)
    {
        const double vacaciones = Numero(report, QStringLiteral("<VLRVACA>"));
        const double indemnizacion = Numero(report, QStringLiteral("<VLRINDE>"));
        const double cesantias = ordinaria ? Numero(report, QStringLiteral("<VLRCESA>")) : 0;
        const QString tipo = rtl::Trim(Cadena(report, QStringLiteral("<QryNmBaseSik.\"tip_conc\">")));
        const double signo = tipo == u"I" ? 1 : tipo == u"E" ? -1 : 0;
        FCesantias += signo * cesantias;
        FVacaciones += signo * vacaciones;
        FIndemnizacion += signo * indemnizacion;
        EscribirBases(report, ordinaria, QString(), cesantias, vacaciones, indemnizacion);
    }

    void TotalBases(reporting::TReport& report, bool ordinaria)
    {
        EscribirBases(report, ordinaria, QStringLiteral("Total"), FCesantias, FVacaciones, FIndemnizacion);
    }

    // The values into a row of the ordinary table or of the integral one, which has no severance column:
    // `fila` is what the row's object names carry after the table's prefix ("Total" for the sums).
    static void EscribirBases(reporting::TReport& report, bool ordinaria, const QString& fila,
                              double cesantias, double vacaciones, double indemnizacion)
    {
        const QString objeto = (ordinaria ? QStringLiteral("BasO") : QStringLiteral("BasI")) + fila;
        if (ordinaria)
            Texto(report, objeto + QStringLiteral("Cesantias"), Base(report, cesantias));
        Texto(report, objeto + QStringLiteral("Vacaciones"), Base(report, vacaciones));
        Texto(report, objeto + QStringLiteral("Indemnizacion"), Base(report, indemnizacion));
    }

    void BasePrima(reporting::TReport& report)
    {
        const bool bolivia = Pais(report) == cSmBolivia;
        Texto(report, u"PrimaEtiqueta",
              bolivia ? QStringLiteral("Acumulado Base para Aguinaldos")
                      : QStringLiteral("Acumulado Base para Primas"));
        Texto(report, u"PrimaDiasEtiqueta",
              bolivia ? QStringLiteral("Días Base Aguinaldos") : QStringLiteral("Días Base Prima"));
    }

    // The period of the earned line, in either table, and its base in the table that has the column.
    void Devengo(reporting::TReport& report, bool conBases)
    {
        report.Calc(QStringLiteral("CalculateDeven2"));
        if (!conBases)
            return;
        const double base = Numero(report, QStringLiteral("<gDoValTota>"));
        bool mostrar = Numero(report, QStringLiteral("<REP_RESU>")) == 1;
        if (Pais(report) == cSmEcuador)
            mostrar = base != 0 && Numero(report, QStringLiteral("<DEVEN.\"cod_conc\">")) !=
                                       Numero(report, QStringLiteral("<gSmCodVacr>"));
        Texto(report, u"Dev2Bases", mostrar ? Moneda(base) : QString());
    }

    // A deduction counts from the hiring date at the earliest; its base shows with the social security
    // bases of the run.
    void Deduccion(reporting::TReport& report, bool conBases)
    {
        const rtl::TDateTime inicio = report.Calc(QStringLiteral("<DEDUC.\"fec_inic\">")).ToDateTime();
        const rtl::TDateTime ingreso = report.Calc(QStringLiteral("<EMPLE.\"fec_ingr\">")).ToDateTime();
        Texto(report, conBases ? u"Ded2Desde" : u"Ded1Desde",
              rtl::FormatDateTime(QStringLiteral("dd-mm-yyyy"), std::max(inicio, ingreso)));
        if (!conBases)
            return;
        const reporting::TReportDataSet* deducciones = report.FindDataSet(QStringLiteral("DEDUC"));
        const data::TField* campo = deducciones && deducciones->DataSet()
                                        ? deducciones->DataSet()->FindField(QStringLiteral("VAL_TOTA"))
                                        : nullptr;
        const double base = campo && !campo->IsNull() ? campo->AsFloat() : 0;
        const bool mostrar = Numero(report, QStringLiteral("<BaseSeguridad>")) != 0 && base != 0;
        Texto(report, u"Ded2Bases", mostrar ? Moneda(base) : QString());
    }

    void Recibo(reporting::TReport& report)
    {
        const bool bolivia = Pais(report) == cSmBolivia;
        Texto(report, u"ReciboIdentificacionEtiqueta",
              bolivia ? QStringLiteral("Carné de Identidad") : QStringLiteral("Identificación Nro."));
        // Each employee's receipt carries the employee's own signature.
        const QString firma = Cadena(report, QStringLiteral("<Firma>"));
        if (reporting::TLayoutObject* imagen = report.FindObject(QStringLiteral("FirmaTrabajador"))) {
            imagen->FileName = firma;
            imagen->Visible = !firma.isEmpty();
        }
    }

    void Testigos(reporting::TReport& report, reporting::TBand& band)
    {
        const bool cajas = Logico(report, QStringLiteral("<gBoVizFirm>"));
        Altura(band, cajas ? 0
                           : -Diseno(QStringLiteral("ElaboradaPie")).bottom() +
                                 Diseno(QStringLiteral("TestigoLinea")).bottom() + Linea);
        Mostrar(report,
                {u"Elaborada", u"ElaboradaFirma", u"ElaboradaPie", u"Revisada", u"RevisadaFirma",
                 u"RevisadaPie", u"Autorizada", u"AutorizadaFirma", u"AutorizadaPie", u"Contabilizada",
                 u"ContabilizadaFirma", u"ContabilizadaPie"},
                cajas);
        const bool bolivia = Pais(report) == cSmBolivia;
        Texto(report, u"Elaborada", bolivia ? QString() : QStringLiteral("Elaboradá"));
        Texto(report, u"ElaboradaPie", bolivia ? QString() : QStringLiteral("Nombre del Usuario"));
    }

    // The height of one line of the blocks, and how much wider the concept column grows without the
    // severance column.
    static constexpr double Linea = 4.5;
    static constexpr double Ensanche = 40;

    double FCesantias = 0, FVacaciones = 0, FIndemnizacion = 0;
    int FPagina = 0;
};

const reporting::TReportScriptRegistration ScriptFormatoB(QStringLiteral("frxReport2"),
                                                          [] { return std::make_unique<TFormatoBScript>(); });

} // namespace
