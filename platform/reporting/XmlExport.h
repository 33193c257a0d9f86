#pragma once

// The report's grid as an XML spreadsheet (the SpreadsheetML of Excel 2003), written with Qt's XML
// writer: one worksheet "Reporte" holding the rows of every page one after another, each cell a text.
// The document properties name the report as its title and the creator as its author.

#include "platform/reporting/ExportFilter.h"

namespace reporting {

struct TXmlExportOptions {
    // The program named as the document's author.
    QString Creator;
};

class TXmlExportFilter final : public TExportFilter {
public:
    QString Name() const override;
    QString FileFilter() const override;
    void Export(const TPreparedReport& report, const QString& path,
                const TExportProgress& progress) const override;

    TXmlExportOptions Options;
};

} // namespace reporting
