#pragma once

// The report's grid as an Excel workbook (.xlsx), written with libxlsxwriter: one sheet "Reporte", the
// rows of every page one after another, each cell a text; column widths follow the columns' spacing.

#include "platform/reporting/ExportFilter.h"

namespace reporting {

class TXlsxExportFilter final : public TExportFilter {
public:
    QString Name() const override;
    QString FileFilter() const override;
    void Export(const TPreparedReport& report, const QString& path,
                const TExportProgress& progress) const override;
};

} // namespace reporting
