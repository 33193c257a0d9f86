#pragma once

// The report's grid as comma-separated values (RFC 4180): one line for each row of every page, one field
// for each column; a field holding the separator, a double quote or a line break is quoted, its quotes
// doubled. Lines end with CR LF; no byte-order mark.

#include "platform/reporting/ExportFilter.h"

namespace reporting {

struct TCsvExportOptions {
    QString Separator = QStringLiteral(";");
    // UTF-8 when set; Windows-1252 otherwise, for spreadsheet programs that read the system code page.
    bool Utf8 = false;
};

class TCsvExportFilter final : public TExportFilter {
public:
    QString Name() const override;
    QString FileFilter() const override;
    void Export(const TPreparedReport& report, const QString& path,
                const TExportProgress& progress) const override;

    TCsvExportOptions Options;
};

} // namespace reporting
