#pragma once

// The period texts of the Peru settlement: the commercial days of a period written as whole fractions of
// the year or of the semester ("dozavos", "sextos") and thirtieths of a month.

#include "platform/rtl/DateTime.h"

#include <QString>

// " ( n <fracción> y m treintavos )" of a count of days: n whole months of thirty days and m days left.
QString FraccionesDeDias(int pInDias, const QString& pStFraccion);
// The CTS period: "Del " + start + " al " + end in the short date format, with its twelfths.
QString TextoCompensacion(rtl::TDateTime pDtDesde, rtl::TDateTime pDtHasta);
// The truncated gratification paid on the date: its semester ("Enero - " or "Julio - "), the date's month
// and year, and the sixths from the semester's start to the date.
QString TextoGratificacion(rtl::TDateTime pDtPago);
// "Período " + the years of the accrual dates; the truncated period with the twelfths of the days of
// service behind its accrued days, a pending one with its accrued days.
QString TextoPeriodoVacacion(rtl::TDateTime pDtCausa1, rtl::TDateTime pDtCausa2, double pExDiasAcumulados,
                             bool pBoTrunca);
