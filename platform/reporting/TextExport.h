#pragma once

// The report as plain text in Windows-1252: each page's grid laid out in fixed-pitch characters, lines
// ending with CR LF and a form feed between pages.

#include "platform/reporting/ExportFilter.h"

namespace reporting {

class TTextExportFilter final : public TExportFilter {
public:
    QString Name() const override;
    QString FileFilter() const override;
    void Export(const TPreparedReport& report, const QString& path,
                const TExportProgress& progress) const override;
};

} // namespace reporting
