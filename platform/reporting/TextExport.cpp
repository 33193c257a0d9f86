/*
 * Turns the report into a page grid and writes it as text, one encoded block per page. The commit
 * comes only after the last page is written.
 */
#include "platform/reporting/TextExport.h"

#include "platform/reporting/ExportFile.h"
#include "platform/reporting/PageGrid.h"
#include "platform/rtl/CodePage.h"

namespace reporting {

QString TTextExportFilter::Name() const
{
    return QStringLiteral("Texto");
}

QString TTextExportFilter::FileFilter() const
{
    return QStringLiteral("Archivo de texto (*.txt)");
}

void TTextExportFilter::Export(const TPreparedReport& report, const QString& path,
                               const TExportProgress& progress) const
{
    const TPageGrid grid = ProjectToGrid(report);
    TExportFile file(path);
    const int total = static_cast<int>(grid.Pages.size());
    for (int page = 0; page < total; ++page) {
        // The form feed leads each page after the first, so three pages get two of them and none
        // trails the last page.
        QString text = page == 0 ? QString() : QStringLiteral("\f");
        for (const QString& line : CharacterLines(grid, grid.Pages[static_cast<std::size_t>(page)]))
            text += line + QStringLiteral("\r\n");
        file.Write(rtl::EncodeCodePage(text, rtl::TCodePage::Windows1252));
        if (progress)
            progress(page + 1, total);
    }
    file.Commit();
}

} // namespace reporting
