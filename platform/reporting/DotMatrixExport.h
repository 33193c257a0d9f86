#pragma once

// The report for a dot-matrix printer: each page's grid in fixed-pitch characters of code page 850,
// framed by the printer's control codes, written to a file or handed to a print queue. The printer is
// described in an INI file, section "Impresora":
//   Cola         print queue (the system's "lp" takes the job raw); blank writes to a file instead
//   Inicio       codes sent before the first page (none unless given)
//   SaltoPagina  codes sent after each page ("12", a form feed, unless given)
//   Fin          codes sent after the last page (none unless given)
// Codes are byte values in decimal separated by commas ("27,64").

#include "platform/reporting/ExportFilter.h"

#include <QByteArray>
#include <QString>

namespace reporting {

struct TDotMatrixPrinter {
    QString Queue;
    QByteArray Start;
    QByteArray PageBreak = QByteArray(1, '\f');
    QByteArray End;

    // The printer of the INI file; a missing file or key keeps the defaults. Raises rtl::Exception for a
    // code that is not a byte value.
    static TDotMatrixPrinter Read(const QString& iniFileName);
};

// What the printer receives for the report.
QByteArray DotMatrixBytes(const TPreparedReport& report, const TDotMatrixPrinter& printer,
                          const TExportProgress& progress = {});

class TDotMatrixExportFilter final : public TExportFilter {
public:
    QString Name() const override;
    QString FileFilter() const override;
    // Only when the INI file names no print queue.
    bool NeedsFileName() const override;
    // To the INI file's print queue when it names one (`path` is then not used), to `path` otherwise.
    void Export(const TPreparedReport& report, const QString& path,
                const TExportProgress& progress) const override;

    // The printer's settings; read at each export, so that a change applies without a restart.
    QString IniFileName;
};

} // namespace reporting
