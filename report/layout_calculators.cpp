// The calculators the layouts call back while a document is prepared: the period and value of the
// earned line being printed, the earned and deduction totals of format B, and the severance layouts'
// bases and deductions. They work on the current QryEmpleado row.

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/named_params.h"
#include "report/signed_total.h"
#include "report/weekend_rule.h"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

const data::TField& Campo(const data::TDataSet& pDatos, const char16_t* pCampo)
{
    return pDatos.FieldByName(QString::fromUtf16(pCampo));
}

rtl::TDateTime Fecha(const data::TDataSet& pDatos, const char16_t* pCampo)
{
    return Campo(pDatos, pCampo).AsDateTime();
}

// A concept code of a configuration row; none when the row is missing or the code is null.
std::optional<std::int32_t> Codigo(const data::TDataSet& pDatos, const char16_t* pCampo)
{
    if (!pDatos.Active() || pDatos.IsEmpty() || Campo(pDatos, pCampo).IsNull())
        return std::nullopt;
    return Campo(pDatos, pCampo).AsInteger();
}

// Whether a one-letter switch of a configuration row is on ("S"); off when the row is missing.
bool Activo(const data::TDataSet& pDatos, const char16_t* pCampo)
{
    return pDatos.Active() && !pDatos.IsEmpty() && rtl::Trim(Campo(pDatos, pCampo).AsString()) == u"S";
}

// The columns of the current employee contract the calculators read.
struct TEmpleado {
    rtl::Variant Empresa, Codigo, Contrato, Grupo;
    QString TipoContrato;
    rtl::TDateTime Ingreso = 0, Antiguedad = 0, Retiro = 0, Vencimiento = 0;

    bool Indefinido() const { return TipoContrato == u"I"; }
    bool Fijo() const { return TipoContrato == u"F"; }
};

TEmpleado LeerEmpleado(const data::TDataSet& pEmpleado, std::int16_t pSmEmpresa)
{
    TEmpleado e;
    e.Empresa = pSmEmpresa;
    e.Codigo = Campo(pEmpleado, u"cod_empl").Value();
    e.Contrato = Campo(pEmpleado, u"nro_cont").Value();
    e.Grupo = Campo(pEmpleado, u"COD_GPRO").Value();
    e.TipoContrato = rtl::Trim(Campo(pEmpleado, u"tip_cont").AsString());
    e.Ingreso = Fecha(pEmpleado, u"fec_ingr");
    e.Antiguedad = Fecha(pEmpleado, u"FEC_ANTI");
    e.Retiro = Fecha(pEmpleado, u"fec_deja");
    e.Vencimiento = Fecha(pEmpleado, u"fec_venc");
    return e;
}

// The register of the contract on a date: reused while it is open on the same company, employee,
// contract and date (the layouts ask once per printed line), otherwise reopened on them.
void AbrirRegistro(data::TClientDataSet& pRegistro, const TEmpleado& e, const char16_t* pFecha,
                   rtl::TDateTime pDtFecha)
{
    const TValoresPorNombre valores{{u"COD_EMPR", e.Empresa},
                                    {u"COD_EMPL", e.Codigo},
                                    {u"NRO_CONT", e.Contrato},
                                    {pFecha, rtl::Variant::FromDate(pDtFecha)}};
    if (!MismosParametros(pRegistro, valores))
        ReabrirConParametros(pRegistro, valores);
}

// The employee contract's keys under the "P_" names of the registers, followed by the other values.
TValoresPorNombre ConClaves(const TEmpleado& e, const TValoresPorNombre& pOtros)
{
    TValoresPorNombre valores{
        {u"P_COD_EMPR", e.Empresa}, {u"P_COD_EMPL", e.Codigo}, {u"P_NRO_CONT", e.Contrato}};
    valores.insert(valores.end(), pOtros.begin(), pOtros.end());
    return valores;
}

// The concept codes that give an earned line a period or a value of its own.
struct TConceptos {
    std::optional<std::int32_t> Vacaciones, Indemnizacion, Prima1, Prima2, Cesantias, Intereses, Extra1,
        Extra2, Quinquenio, CesantiasFondo;
};

bool EsUno(std::int32_t pConcepto, std::initializer_list<std::optional<std::int32_t>> pCodigos)
{
    return std::any_of(pCodigos.begin(), pCodigos.end(),
                       [&](const std::optional<std::int32_t>& codigo) { return codigo == pConcepto; });
}

struct TPeriodo {
    rtl::TDateTime Inicio, Fin;
};

// The period an open register's current row gives, or the line's own without rows.
TPeriodo PeriodoDelRegistro(const data::TDataSet& pRegistro, const char16_t* pDesde, const char16_t* pHasta,
                            const TPeriodo& pLinea)
{
    if (pRegistro.IsEmpty())
        return pLinea;
    return {Fecha(pRegistro, pDesde), Fecha(pRegistro, pHasta)};
}

// The indemnity runs over the contract's service for an indefinite contract and over the rest of the
// term for a fixed one; any other contract has no period.
TPeriodo PeriodoIndemnizacion(const TEmpleado& e, bool pBoDesdeIngreso, rtl::TDateTime pDtAhora)
{
    if (e.Indefinido())
        return {pBoDesdeIngreso ? e.Ingreso : e.Antiguedad, e.Retiro};
    if (e.Fijo())
        return {e.Retiro + 1, e.Vencimiento};
    return {pDtAhora, pDtAhora};
}

// Sunday pay carries a Friday or Saturday leaving date to the following Sunday.
rtl::TDateTime FinConDomingo(rtl::TDateTime pDtFin, rtl::TDateTime pDtRetiro)
{
    const rtl::TDateTime domingo = DomingoSiFinDeSemana(pDtRetiro);
    return domingo != pDtRetiro ? domingo : pDtFin;
}

TConceptos LeerConceptos(const data::TDataSet& pParco, const data::TDataSet& pPavac,
                         const data::TDataSet& pParab, const data::TDataSet& pPcesa)
{
    return {Codigo(pParco, u"cod_vacr"), Codigo(pParco, u"cod_inde"), Codigo(pParco, u"COD_PRI1"),
            Codigo(pParco, u"COD_PRI2"), Codigo(pParco, u"cod_cesd"), Codigo(pParco, u"cod_intc"),
            Codigo(pPavac, u"CON_PRI1"), Codigo(pPavac, u"CON_PRI2"), Codigo(pParab, u"QUI_NQUE"),
            Codigo(pPcesa, u"COD_CCFA")};
}

// From the start of the first vacation period paid to the end of the last; the register is left on its
// last row, whose amounts value the line.
TPeriodo PeriodoVacaciones(data::TClientDataSet& pVacaciones, const TPeriodo& pLinea)
{
    if (pVacaciones.IsEmpty())
        return pLinea;
    pVacaciones.First();
    const rtl::TDateTime inicio = Fecha(pVacaciones, u"FEC_CAU1");
    pVacaciones.Last();
    return {inicio, Fecha(pVacaciones, u"FEC_CAU2")};
}

// Whether the line is paid with the Sunday after a Friday or Saturday leaving date: a concept of the
// company's Sunday-pay list, a benefit when the company pays Sundays on benefits, the indemnity when it
// pays them on the indemnity.
bool PagaDomingo(std::int32_t pConcepto, bool pBoEnLista, const TConceptos& c, const data::TDataSet& pPadef)
{
    return pBoEnLista ||
           (Activo(pPadef, u"PAG_DOMP") && EsUno(pConcepto, {c.Vacaciones, c.Prima1, c.Prima2, c.Extra1,
                                                             c.Extra2, c.Cesantias, c.Intereses})) ||
           (Activo(pPadef, u"PAG_DOMI") && EsUno(pConcepto, {c.Indemnizacion}));
}

// The list of concept codes of a layout, each checked to be an integer before it goes into a text.
QString ListaEnteros(const QString& pStCodigos)
{
    QStringList codigos;
    for (const QString& codigo : pStCodigos.split(u','))
        codigos << rtl::IntToStr(rtl::StrToInt(rtl::Trim(codigo)));
    return codigos.join(u',');
}

// One block of the severance payroll's amounts in a line table.
QStringList BloqueDescuentos(const QString& pStTabla, const QString& pStExcluidos)
{
    QStringList lineas{QStringLiteral("SELECT VAL_ACUM"),
                       QStringLiteral("  FROM ") + pStTabla,
                       QStringLiteral(" WHERE COD_EMPR = :P_COD_EMPR"),
                       QStringLiteral("   AND COD_EMPL = :P_COD_EMPL"),
                       QStringLiteral("   AND NRO_CONT = :P_NRO_CONT"),
                       QStringLiteral("   AND FEC_FINA = :P_FEC_PAGO"),
                       QStringLiteral("   AND TIP_NOMI = 'C'")};
    if (!pStExcluidos.isEmpty())
        lineas << QStringLiteral("   AND COD_CONC NOT IN (") + pStExcluidos + QStringLiteral(")");
    return lineas;
}

} // namespace

void TDtmNmReporte::CalculateDeven(TVDeven& pDeven)
{
    if (QryDeven->IsEmpty())
        return;
    const rtl::TDateTime ahora = rtl::Now();
    pDeven = {ahora, ahora, 0};

    const TEmpleado e = LeerEmpleado(*QryEmpleado, gSmCodEmpr);
    ReabrirConParametros(*QryNmPavac, {{u"P_COD_EMPR", e.Empresa}, {u"P_COD_GPRO", e.Grupo}});
    ReabrirConParametros(
        *QryNmParab,
        {{u"P_COD_EMPR", e.Empresa}, {u"P_COD_GPRO", e.Grupo}, {u"P_PRO_CESO", std::int16_t{5}}});
    if (QryNmParab->IsEmpty())
        ReabrirConParametros(*QryNmParab, {{u"P_PRO_CESO", std::int16_t{1}}});
    // Read once for both the period and the value: the company's concepts do not change in between.
    TDtmGnLibre::ReConsultar(*QryNmParco, {gSmCodEmpr});
    const TConceptos c = LeerConceptos(*QryNmParco, *QryNmPavac, *QryNmParab, *QryNmPcesa);
    const bool desdeIngreso = Activo(*QryNmPadef, u"IND_FINI");

    const std::int32_t concepto = Campo(*QryDeven, u"cod_conc").AsInteger();
    const TPeriodo linea{Fecha(*QryDeven, u"fec_inic"), Fecha(*QryDeven, u"fec_fina")};
    const bool enLista =
        std::find(gConcPagoDomi.begin(), gConcPagoDomi.end(), concepto) != gConcPagoDomi.end();
    const bool vacaciones = EsUno(concepto, {c.Vacaciones});
    const rtl::Variant proceso = rtl::Variant::FromDate(gDtFecProc);

    TPeriodo periodo{ahora, ahora};
    if (vacaciones) {
        AbrirRegistro(*QryNmVacac, e, u"FEC_PAGO", gDtFecProc);
        periodo = PeriodoVacaciones(*QryNmVacac, linea);
    } else if (EsUno(concepto, {c.Indemnizacion})) {
        periodo = PeriodoIndemnizacion(e, desdeIngreso, ahora);
    } else if (EsUno(concepto, {c.Prima1, c.Prima2})) {
        ReabrirConParametros(*QryNmPrima2,
                             ConClaves(e, {{u"P_FEC_PAGO", proceso}, {u"P_COD_CONC", concepto}}));
        periodo = PeriodoDelRegistro(*QryNmPrima2, u"fec_desd", u"fec_hast", linea);
    } else if (EsUno(concepto, {c.Extra1, c.Extra2})) {
        ReabrirConParametros(*QryNmExvac,
                             ConClaves(e, {{u"P_COD_CONC", concepto}, {u"P_FEC_PAGO", proceso}}));
        QryNmExvac->Last();
        periodo = PeriodoDelRegistro(*QryNmExvac, u"FEC_DESD", u"FEC_HAST", linea);
    } else if (EsUno(concepto, {c.Quinquenio})) {
        ReabrirConParametros(*QryNmMboni,
                             ConClaves(e, {{u"P_FEC_PAGO", proceso}, {u"P_COD_CONC", concepto}}));
        periodo = PeriodoDelRegistro(*QryNmMboni, u"FEC_INIC", u"FEC_FINA", linea);
    } else {
        periodo = linea;
        if (enLista && e.Indefinido())
            periodo.Fin = e.Retiro;
        else if (enLista && e.Fijo())
            periodo.Fin = e.Vencimiento;
    }

    if (vacaciones) {
        pDeven.Val_Tota =
            Campo(*QryNmVacac, u"ULT_SUEL").AsFloat() + Campo(*QryNmVacac, u"PRO_VARI").AsFloat();
    } else if (EsUno(concepto, {c.Cesantias, c.CesantiasFondo})) {
        AbrirRegistro(*QryNmCesan, e, u"FEC_CESA", linea.Inicio);
        QryNmCesan->First();
        pDeven.Val_Tota = Campo(*QryNmCesan, u"bas_liqu").AsFloat();
    }

    if (PagaDomingo(concepto, enLista, c, *QryNmPadef))
        periodo.Fin = FinConDomingo(periodo.Fin, e.Retiro);
    if (desdeIngreso && e.Ingreso > periodo.Inicio)
        periodo.Inicio = e.Ingreso;
    pDeven.Fec_Inic = periodo.Inicio;
    pDeven.Fec_Fina = periodo.Fin;
}

bool TDtmNmReporte::CalculateDeven2()
{
    if (gInTipCesa == 0 && gSmReporte == 0 && gInReporte == 1)
        CalculateDeven(gDeven);
    return true;
}

void TDtmNmReporte::TotalizarDevengados()
{
    AbrirDevengos();
    gDoTtalDeve = TotalConSigno(*QryDeven, u"val_acum");
}

void TDtmNmReporte::TotalizarDeducidos()
{
    AbrirDeducciones();
    gDoTtalDesc = TotalConSigno(*QryDeduc, u"val_acum");
}

void TDtmNmReporte::AbrirBasesFB(const QString& pStConceptos)
{
    const QString conceptos = ListaEnteros(pStConceptos);
    QryNmBasesFB->Close();
    QryNmBasesFB->SetCommandText(
        QStringLiteral(" select SUM(val_base) AS VAL_BASE from nm_bases   where cod_empr  =:COD_EMPR   and  "
                       "cod_empl  =:COD_EMPL and  nro_cont  =:NRO_CONT   and (fec_base  =:FEC_PROC or "
                       "fec_liqu  =:FEC_PROC)  and cod_conc in (") +
        conceptos + QStringLiteral(")"));
    const TEmpleado e = LeerEmpleado(*QryEmpleado, gSmCodEmpr);
    ReabrirConParametros(*QryNmBasesFB, {{u"COD_EMPR", e.Empresa},
                                         {u"COD_EMPL", e.Codigo},
                                         {u"NRO_CONT", e.Contrato},
                                         {u"FEC_PROC", rtl::Variant::FromDate(gDtFecProc)}});
}

double TDtmNmReporte::SumarBasesCesantias()
{
    return TotalConSigno(*QryBasesCes, u"val_base");
}

double TDtmNmReporte::Calcula_DescCesantias()
{
    QStringList excluidos;
    for (const char16_t* campo : {u"COD_CESA", u"COD_CESD", u"COD_INTC", u"COD_INDE"})
        if (const std::optional<std::int32_t> codigo = Codigo(*QryNmParco, campo))
            excluidos << rtl::IntToStr(*codigo);
    const QString lista = excluidos.join(QStringLiteral(", "));

    QStringList texto{QStringLiteral("  SELECT SUM(A.VAL_ACUM) AS VAL_ACUM"), QStringLiteral("  FROM(")};
    texto << BloqueDescuentos(QStringLiteral("NM_ACUMU"), lista) << QStringLiteral("UNION ALL")
          << BloqueDescuentos(QStringLiteral("NM_PRENO"), lista) << QStringLiteral(") A");
    QryDescCesan->Close();
    QryDescCesan->SetCommandText(texto.join(u'\n'));
    ReabrirConParametros(*QryDescCesan, {{u"P_COD_EMPR", gSmCodEmpr},
                                         {u"P_COD_EMPL", Campo(*QryEmpleado, u"cod_empl").Value()},
                                         {u"P_NRO_CONT", Campo(*QryEmpleado, u"nro_cont").Value()},
                                         {u"P_FEC_PAGO", rtl::Variant::FromDate(gDtFecProc)}});
    return QryDescCesan->IsEmpty() ? 0 : Campo(*QryDescCesan, u"VAL_ACUM").AsFloat();
}
