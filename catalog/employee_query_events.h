#pragma once

// The rules of the employee query's calculated fields that stand apart from the datasets.

#include "platform/rtl/DateTime.h"

#include <QString>

namespace catalog {

// A name as the grid and the layouts show it: trimmed, its non-breaking spaces and asterisks removed.
QString LimpiarNombre(const QString& name);

// The text of a vacation accrual period from fecCau1 to fecCau2 with diaAcum accrued days, for a
// contract that ends on fecDeja: in days when the period was fully accrued before the contract ended
// (vencidas "Vencidas:"), else in twelfths and thirtieths of a year (vencidas "Truncas:").
QString DescripcionPeriodo(rtl::TDateTime fecCau1, rtl::TDateTime fecCau2, double diaAcum,
                           rtl::TDateTime fecDeja, QString& vencidas);

} // namespace catalog
