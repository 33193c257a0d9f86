#pragma once

#include <QString>

namespace appserver {

// Checks, without changing the file in any way, that path holds a payroll database the server can serve:
// an SQLite database that is not damaged and holds every table of the payroll schema. Raises
// rtl::Exception with a Spanish message naming what is wrong.
void CheckPayrollDatabase(const QString& path);

} // namespace appserver
