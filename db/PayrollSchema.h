#pragma once

#include <QString>

namespace db {

// The SQL script that creates every table of the payroll database (schema.sql, compiled in).
QString PayrollSchema();

} // namespace db
