#pragma once

// The report as one HTML page: each report page a block of its fixed size in millimetres, each object
// placed absolutely inside it as it is on paper (texts with their font, alignment, fill and frame; lines
// and shapes; pictures as PNG files beside the page, named after it: "Reporte.html" shows
// "Reporte_1.png", "Reporte_2.png", ...).

#include "platform/reporting/ExportFilter.h"

namespace reporting {

class THtmlExportFilter final : public TExportFilter {
public:
    QString Name() const override;
    QString FileFilter() const override;
    // The pictures are written first, each whole; the page takes its name last.
    void Export(const TPreparedReport& report, const QString& path,
                const TExportProgress& progress) const override;
};

// The picture file that the HTML page `path` shows as its picture `number` (from 1).
QString HtmlPictureFileName(const QString& path, int number);

} // namespace reporting
