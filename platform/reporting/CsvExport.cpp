/*
 * Projects the report onto a grid, then builds and writes one string of lines per page, so just
 * one page's text is held beside the grid. The options pick the separator and the encoding. An
 * exception from a write or from the progress callback leaves the loop before the final commit.
 */
#include "platform/reporting/CsvExport.h"

#include "platform/reporting/ExportFile.h"
#include "platform/reporting/PageGrid.h"
#include "platform/rtl/CodePage.h"

namespace reporting {
namespace {

// With ";" as separator, a"b becomes "a""b" and a;b becomes "a;b", while a,b passes unchanged.
QString Field(const QString& text, const QString& separator)
{
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    // The copy is needed because replace() edits the string in place.
    QString quoted = text;
    return u'"' + quoted.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

} // namespace

QString TCsvExportFilter::Name() const
{
    return QStringLiteral("CSV");
}

QString TCsvExportFilter::FileFilter() const
{
    return QStringLiteral("Archivo CSV (*.csv)");
}

void TCsvExportFilter::Export(const TPreparedReport& report, const QString& path,
                              const TExportProgress& progress) const
{
    const TPageGrid grid = ProjectToGrid(report);
    TExportFile file(path);
    const int total = static_cast<int>(grid.Pages.size());
    for (int page = 0; page < total; ++page) {
        QString text;
        for (const TGridRow& row : grid.Pages[static_cast<std::size_t>(page)].Rows) {
            QStringList fields;
            for (const QString& cell : row.Cells)
                fields.append(Field(cell, Options.Separator));
            text += fields.join(Options.Separator) + QStringLiteral("\r\n");
        }
        file.Write(Options.Utf8 ? text.toUtf8() : rtl::EncodeCodePage(text, rtl::TCodePage::Windows1252));
        if (progress)
            progress(page + 1, total);
    }
    file.Commit();
}

} // namespace reporting
