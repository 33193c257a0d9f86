// The country-12 accumulations of format C: signed sums of the contract's bases register over the
// bonus date, the last six months and each of the last twelve months.

#include "report/accumulations.h"

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/named_params.h"

#include <QSet>

namespace {

rtl::TDateTime MesesAtras(rtl::TDateTime pDtFecha, int pInMeses)
{
    return TDtmGnLibre::SumaAFecha(static_cast<std::int16_t>(-pInMeses), u'M', pDtFecha, false);
}

} // namespace

TPeriodoBases SeisMeses(rtl::TDateTime pDtFecProc)
{
    return {TDtmGnLibre::PrimerDiaDelMes(MesesAtras(pDtFecProc, 5)), pDtFecProc};
}

TPeriodoBases MesDelResumen(rtl::TDateTime pDtFecProc, int pInItem)
{
    const rtl::TDateTime mes = TDtmGnLibre::PrimerDiaDelMes(MesesAtras(pDtFecProc, 12 - pInItem));
    return {mes, pInItem < 12 ? TDtmGnLibre::UltimoDiaDelMes(mes) : pDtFecProc};
}

TDtmNmReporte::TBasesDelPeriodo
TDtmNmReporte::BasesDelPeriodo(const QString& pStConcepto, rtl::TDateTime pDtDesde, rtl::TDateTime pDtHasta)
{
    // One row per liquidation date: the months are counted here rather than by a date function of the
    // server, which each database spells its own way.
    Reescribir(*QryTemporal,
               QStringLiteral("SELECT A.FEC_LIQU, SUM(CASE WHEN C.TIP_CONC = 'E' THEN A.VAL_BASE * -1 "
                              "ELSE A.VAL_BASE END) VALOR"
                              "  FROM NM_BASES A, NM_PARCO B, NM_CONCE C"
                              " WHERE A.COD_EMPR = B.COD_EMPR"
                              "   AND A.COD_EMPR = C.COD_EMPR"
                              "   AND A.CON_LIQU = B.") +
                   pStConcepto +
                   QStringLiteral("   AND A.COD_CONC = C.COD_CONC"
                                  "   AND A.COD_EMPR = :COD_EMPR"
                                  "   AND A.COD_EMPL = :COD_EMPL"
                                  "   AND A.NRO_CONT = :NRO_CONT"
                                  "   AND A.FEC_LIQU BETWEEN :FEC_LIQI AND :FEC_LIQF"
                                  "   AND ") +
                   CondicionReliquidacion(QStringLiteral("A.OBS_ERVA")) +
                   QStringLiteral(" GROUP BY A.FEC_LIQU"));
    ReabrirConParametros(*QryTemporal,
                         {{u"COD_EMPR", gSmCodEmpr},
                          {u"COD_EMPL", QryEmpleado->FieldByName(QStringLiteral("cod_empl")).AsFloat()},
                          {u"NRO_CONT", QryEmpleado->FieldByName(QStringLiteral("nro_cont")).AsString()},
                          {u"FEC_LIQI", rtl::Variant::FromDate(pDtDesde)},
                          {u"FEC_LIQF", rtl::Variant::FromDate(pDtHasta)}});
    TBasesDelPeriodo bases;
    QSet<int> meses;
    for (QryTemporal->First(); !QryTemporal->Eof(); QryTemporal->Next()) {
        bases.Total += QryTemporal->FieldByName(QStringLiteral("VALOR")).AsFloat();
        const rtl::TDateTime fecha = QryTemporal->FieldByName(QStringLiteral("FEC_LIQU")).AsDateTime();
        meses.insert(TDtmGnLibre::Year(fecha) * 12 + TDtmGnLibre::Month(fecha));
    }
    bases.Meses = static_cast<int>(meses.size());
    return bases;
}

double TDtmNmReporte::Calcula_AcumAgui()
{
    return BasesDelPeriodo(QStringLiteral("COD_PRI2"), gDtFecProc, gDtFecProc).Total;
}

double TDtmNmReporte::Calcula_Acumu6()
{
    const TPeriodoBases periodo = SeisMeses(gDtFecProc);
    return BasesDelPeriodo(QStringLiteral("COD_VACR"), periodo.Desde, periodo.Hasta).Total;
}

double TDtmNmReporte::Calcula_Salaprom()
{
    const TPeriodoBases periodo = SeisMeses(gDtFecProc);
    const TBasesDelPeriodo bases = BasesDelPeriodo(QStringLiteral("COD_VACR"), periodo.Desde, periodo.Hasta);
    return bases.Meses == 0 ? 0 : bases.Total / bases.Meses;
}

void TDtmNmReporte::Calcula_Resumen()
{
    const double codigo = QryEmpleado->FieldByName(QStringLiteral("cod_empl")).AsFloat();
    // The contract number is text: kept as the employee row has it, so that the filter of the employee's
    // document finds its rows.
    const QString contrato = rtl::Trim(QryEmpleado->FieldByName(QStringLiteral("nro_cont")).AsString());
    for (int item = 1; item <= 12; ++item) {
        const TPeriodoBases mes = MesDelResumen(gDtFecProc, item);
        // A month's bases of several liquidation dates add up to the month's sum.
        const double valor = BasesDelPeriodo(QStringLiteral("COD_RMPL"), mes.Desde, mes.Hasta).Total;
        CdsResumen.Append();
        CdsResumen.FieldByName(QStringLiteral("CSC_ITEM")).SetAsInteger(item);
        CdsResumen.FieldByName(QStringLiteral("NOM_MESE"))
            .SetAsString(rtl::FormatDateTime(QStringLiteral("mmmm"), mes.Desde).toUpper());
        CdsResumen.FieldByName(QStringLiteral("VAL_MESE")).SetAsFloat(valor);
        CdsResumen.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(codigo);
        CdsResumen.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(contrato);
        CdsResumen.Post();
    }
}
