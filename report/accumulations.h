#pragma once

// The periods of the country-12 accumulations, counted back from the process date.

#include "platform/rtl/DateTime.h"

struct TPeriodoBases {
    rtl::TDateTime Desde = 0;
    rtl::TDateTime Hasta = 0;
};

// The six months of the vacation base and the average salary: from the first day of the month five
// months before the process month to the process date.
TPeriodoBases SeisMeses(rtl::TDateTime pDtFecProc);

// Month pInItem of the twelve-month summary, 1 the oldest, 12 the process month: the whole month, the
// last one only up to the process date.
TPeriodoBases MesDelResumen(rtl::TDateTime pDtFecProc, int pInItem);
