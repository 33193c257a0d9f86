#pragma once

// The arithmetic of the time an employee served, shared by the documents that state it.

#include "platform/rtl/DateTime.h"

#include <cstdint>

// A count of days as years, months and rest days of the 360-day commercial year, each truncated toward
// zero: 400 days are 1 year, 1 month and 10 days; -40 days are 0 years, -1 month and -10 days.
void DiasAAniosMesesDias(double pExDias, std::int32_t& pInAnios, std::int32_t& pInMeses,
                         std::int32_t& pInDias);

// The commercial calendar ends February on the 30th: a start on February's last day gets the days it
// misses, 2 after the 28th of a common year, 1 after the 29th of a leap year; any other start none.
int AjusteFebrero(rtl::TDateTime pDtInicio);
