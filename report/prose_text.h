#pragma once

// The value forms of the prose report's sentences and the date rules they share.

#include "platform/rtl/DateTime.h"

#include <QString>
#include <cstdint>

namespace prosa {

// Days: thousands separators and exactly five decimals ("15.00000").
QString Dias(double pDoValor);
// Years: two decimals after rounding to four significant figures.
QString Anios(double pDoValor);
// An amount in the run's currency, two decimals.
QString Monto(double pDoValor);
// The shortest general form of the number.
QString Numero(double pDoValor);
// A whole number in figures.
QString Entero(std::int64_t pInValor);

// Whole days between two dates, in either order.
double DiasCompletos(rtl::TDateTime pDtDesde, rtl::TDateTime pDtHasta);
// 366 when the date lies in a leap year, else 365.
int DiasDelAnio(rtl::TDateTime pDtFecha);
// Rounded to the decimals with halves to even, as money shares and bonus days are.
double RedondearPar(double pDoValor, int pInDecimales);

} // namespace prosa
