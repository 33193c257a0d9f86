/*
 * Builds the workbook with libxlsxwriter in a scratch folder and copies it to the target path only
 * when no step has failed. Library errors don't stop the export where they occur: the first is
 * remembered, the workbook is still closed, and only then is the error raised.
 */
#include "platform/reporting/XlsxExport.h"

#include "platform/reporting/ExportFile.h"
#include "platform/reporting/PageGrid.h"
#include "platform/rtl/Exception.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <xlsxwriter.h>

namespace reporting {
namespace {

// Millimetres of a column for each unit of a spreadsheet column width (one digit of the default font).
constexpr double MmPerWidthUnit = 2.0;
// In width units, not millimetres: a 6 mm column gives 3 units and is raised to 4, while a 30 mm
// one gets 15.
constexpr double NarrowestColumn = 4;
// A last column has no next edge to measure to: it gets this width.
constexpr double LastColumnWidthMm = 40;

// Frees a workbook that is given up without being written.
struct WorkbookDeleter {
    // Runs only while the pointer still owns the workbook, for instance when the progress callback
    // throws; after release() the close call does the freeing.
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};

QString Reason(lxw_error error)
{
    return QString::fromLatin1(lxw_strerror(error));
}

} // namespace

QString TXlsxExportFilter::Name() const
{
    return QStringLiteral("XLSX");
}

QString TXlsxExportFilter::FileFilter() const
{
    return QStringLiteral("Libro de Excel (*.xlsx)");
}

void TXlsxExportFilter::Export(const TPreparedReport& report, const QString& path,
                               const TExportProgress& progress) const
{
    const TPageGrid grid = ProjectToGrid(report);
    const auto fail = [&](const QString& reason) { throw rtl::Exception(WriteFailure(path, reason)); };
    // Declared before the workbook, so it is destroyed after it.
    const TScratchFolder scratch;
    const QString scratchName = QStringLiteral("exportacion.xlsx");
    // Kept in a named variable because the options hold a bare pointer into its buffer. It also
    // sends the library's temporary files to the scratch folder.
    QByteArray tmpdir = QFile::encodeName(scratch.FilePath(QString()));
    lxw_workbook_options options{LXW_FALSE, tmpdir.data(), LXW_FALSE};
    std::unique_ptr<lxw_workbook, WorkbookDeleter> workbook(
        workbook_new_opt(QFile::encodeName(scratch.FilePath(scratchName)).constData(), &options));
    if (!workbook)
        fail(QStringLiteral("no se pudo crear el libro"));

    lxw_error error = LXW_NO_ERROR;
    // Keeps the first error, since a later one, such as a failed close, may only be its
    // consequence.
    const auto check = [&](lxw_error result) {
        if (error == LXW_NO_ERROR)
            error = result;
    };
    QByteArray title = report.Title.toUtf8();
    lxw_doc_properties properties{};
    properties.title = title.data();
    check(workbook_set_properties(workbook.get(), &properties));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), "Reporte");
    // Without a sheet the loops below are skipped, but the code still reaches the close and then
    // reports this error.
    if (!sheet)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    for (std::size_t column = 0; sheet && column < grid.ColumnsMm.size(); ++column) {
        const double widthMm = ColumnWidthMm(grid, column, LastColumnWidthMm);
        const auto index = static_cast<lxw_col_t>(column);
        check(worksheet_set_column(sheet, index, index, std::max(NarrowestColumn, widthMm / MmPerWidthUnit),
                                   nullptr));
    }
    // Runs on across pages: if the first page has 40 rows, the second starts at index 40.
    lxw_row_t rowIndex = 0;
    const int total = static_cast<int>(grid.Pages.size());
    for (int page = 0; sheet && page < total; ++page) {
        for (const TGridRow& row : grid.Pages[static_cast<std::size_t>(page)].Rows) {
            for (qsizetype column = 0; column < row.Cells.size(); ++column)
                if (!row.Cells[column].isEmpty())
                    check(worksheet_write_string(sheet, rowIndex, static_cast<lxw_col_t>(column),
                                                 row.Cells[column].toUtf8().constData(), nullptr));
            // Advances for a row with no text too, so blank rows keep their place.
            ++rowIndex;
        }
        if (progress)
            progress(page + 1, total);
    }
    // Closing writes the file and frees the workbook, also after an error.
    const lxw_error closed = workbook_close(workbook.release());
    check(closed);
    // Must come before the copy, so that a failed workbook never reaches the target path.
    if (error != LXW_NO_ERROR)
        fail(Reason(error));
    scratch.CopyTo(scratchName, path);
}

} // namespace reporting
