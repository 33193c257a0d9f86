#pragma once

// Prints a prepared report through Qt's print support, on a printer the caller has set up (usually
// through a print dialog).

#include "platform/reporting/PreparedReport.h"

class QPrinter;

namespace reporting {

// Prints the printer's page range (fromPage..toPage, from 1; both 0 for every page), each page at its own
// size. Copies and collation are the printer's. Raises rtl::Exception when printing cannot start or the
// range holds no page of the report.
void PrintReport(const TPreparedReport& report, QPrinter& printer);

} // namespace reporting
