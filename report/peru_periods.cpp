/*
 * Turns dates and accrued days into Spanish period texts: each path reduces its period to a count
 * of days and, except for pending vacations, has that count split into thirty-day months and
 * left-over days. Nothing is kept between calls.
 */
#include "report/peru_periods.h"

#include "library/UGnLibre.h"
#include "platform/rtl/DateFormat.h"

#include <cmath>

QString FraccionesDeDias(int pInDias, const QString& pStFraccion)
{
    // Integer division and remainder split the count: 75 days with "dozavos" give " ( 2 dozavos y
    // 15 treintavos )".
    return QStringLiteral(" ( %1 %2 y %3 treintavos )").arg(pInDias / 30).arg(pStFraccion).arg(pInDias % 30);
}

QString TextoCompensacion(rtl::TDateTime pDtDesde, rtl::TDateTime pDtHasta)
{
    const int dias = TDtmGnLibre::DiasEntre(pDtDesde, pDtHasta, QStringLiteral("C"));
    return QStringLiteral("Del ") + rtl::DateToStr(pDtDesde) + QStringLiteral(" al ") +
           rtl::DateToStr(pDtHasta) + FraccionesDeDias(dias, QStringLiteral("dozavos"));
}

QString TextoGratificacion(rtl::TDateTime pDtPago)
{
    const rtl::DateParts pago = rtl::DecodeDate(pDtPago);
    const bool primero = pago.Month <= 6;
    // June still belongs to the first half: a payment on 15 August has month 8, so its days are
    // counted from 1 July.
    const rtl::TDateTime inicio = rtl::EncodeDate(pago.Year, primero ? 1 : 7, 1);
    const int dias = TDtmGnLibre::DiasEntre(inicio, pDtPago, QStringLiteral("C"));
    return (primero ? QStringLiteral("Enero - ") : QStringLiteral("Julio - ")) +
           rtl::FormatDateTime(QStringLiteral("mmmm yyyy"), pDtPago) +
           FraccionesDeDias(dias, QStringLiteral("sextos"));
}

QString TextoPeriodoVacacion(rtl::TDateTime pDtCausa1, rtl::TDateTime pDtCausa2, double pExDiasAcumulados,
                             bool pBoTrunca)
{
    const QString periodo = QStringLiteral("Período %1 - %2")
                                .arg(rtl::DecodeDate(pDtCausa1).Year)
                                .arg(rtl::DecodeDate(pDtCausa2).Year);
    // The accrued days are stored rounded: 18.3333 days stand for 220 days of service, not 219.9996. The
    // margin keeps a product that lands a hair above a whole number on it.
    const auto techo = [](double valor) { return static_cast<int>(std::ceil(valor - 1e-6)); };
    // Twelve times the accrued days gives the days of service: 18.3333 * 12 is 219.9996, rounded
    // up to 220, which reads as 7 dozavos and 10 treintavos.
    if (pBoTrunca)
        return periodo + FraccionesDeDias(techo(pExDiasAcumulados * 12), QStringLiteral("dozavos"));
    return periodo + QStringLiteral(" ( %1 días )").arg(techo(pExDiasAcumulados));
}
