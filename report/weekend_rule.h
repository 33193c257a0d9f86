#pragma once

// Sunday pay: a Friday or a Saturday is carried to the following Sunday.

#include "platform/rtl/DateTime.h"

// The Sunday after a Friday or a Saturday; any other day as it is.
inline rtl::TDateTime DomingoSiFinDeSemana(rtl::TDateTime pDtFecha)
{
    constexpr int cViernes = 6;
    constexpr int cSabado = 7;
    switch (rtl::DayOfWeek(pDtFecha)) {
    case cViernes:
        return pDtFecha + 2;
    case cSabado:
        return pDtFecha + 1;
    default:
        return pDtFecha;
    }
}
