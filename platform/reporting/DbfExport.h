#pragma once

// The report's grid as a dBASE table, written with shapelib: one character field for each column
// ("CAMPO1", "CAMPO2", ...), as wide as its longest text (at most 254 characters, longer texts are cut),
// and one record for each row of every page. Texts are in Windows-1252, which the file's language driver
// byte declares.

#include "platform/reporting/ExportFilter.h"

namespace reporting {

class TDbfExportFilter final : public TExportFilter {
public:
    QString Name() const override;
    QString FileFilter() const override;
    void Export(const TPreparedReport& report, const QString& path,
                const TExportProgress& progress) const override;
};

} // namespace reporting
