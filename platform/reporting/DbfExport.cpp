/*
 * Builds the table in a scratch folder through shapelib and copies it to the requested path once
 * it is closed. Cells are encoded up front because field widths are fixed before records are
 * written and are counted in encoded bytes. The same encoded rows then serve twice, first to
 * measure each column and afterwards to fill the records. Failures are raised as exceptions, which
 * skip the copy.
 */
#include "platform/reporting/DbfExport.h"

#include "platform/reporting/ExportFile.h"
#include "platform/reporting/PageGrid.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <shapefil.h>
#include <vector>

namespace reporting {
namespace {

// The widest character field dBASE allows.
constexpr int LongestField = 254;
// dBASE holds at most this many fields in a table.
constexpr std::size_t MostFields = 255;
// Language driver 87 (0x57): the Windows ANSI code page, 1252.
constexpr const char* Windows1252Driver = "LDID/87";

// Lets unique_ptr close the table on both normal exit and exception; unique_ptr does not call it
// for a null handle.
struct DbfCloser {
    void operator()(DBFInfo* dbf) const { DBFClose(dbf); }
};

// Column 0 gives CAMPO1. The column limit keeps the longest name at CAMPO255, eight characters,
// within the ten that a dBASE field name can hold.
QString FieldName(std::size_t column)
{
    return QStringLiteral("CAMPO%1").arg(column + 1);
}

using TEncodedRow = std::vector<QByteArray>;

// The encoded cells of each row of each page, each cut to the widest field.
std::vector<std::vector<TEncodedRow>> EncodedPages(const TPageGrid& grid)
{
    std::vector<std::vector<TEncodedRow>> pages;
    for (const TGridPage& page : grid.Pages) {
        std::vector<TEncodedRow>& rows = pages.emplace_back();
        for (const TGridRow& row : page.Rows) {
            TEncodedRow& cells = rows.emplace_back();
            // The cut comes after encoding, where one character is one byte, so it cannot split a
            // character: 300 characters leave 254 bytes.
            for (const QString& cell : row.Cells)
                cells.push_back(
                    rtl::EncodeCodePage(SingleLine(cell), rtl::TCodePage::Windows1252).left(LongestField));
        }
    }
    return pages;
}

} // namespace

QString TDbfExportFilter::Name() const
{
    return QStringLiteral("DBF");
}

QString TDbfExportFilter::FileFilter() const
{
    return QStringLiteral("Tabla DBF (*.dbf)");
}

void TDbfExportFilter::Export(const TPreparedReport& report, const QString& path,
                              const TExportProgress& progress) const
{
    const TPageGrid grid = ProjectToGrid(report);
    if (grid.ColumnsMm.size() > MostFields)
        throw rtl::Exception(
            QStringLiteral("El reporte tiene %1 columnas; una tabla DBF admite como máximo %2")
                .arg(grid.ColumnsMm.size())
                .arg(MostFields));
    const std::vector<std::vector<TEncodedRow>> pages = EncodedPages(grid);
    const auto fail = [&](const QString& reason) { throw rtl::Exception(WriteFailure(path, reason)); };

    const TScratchFolder scratch;
    const QString scratchName = QStringLiteral("exportacion.dbf");
    {
        const std::unique_ptr<DBFInfo, DbfCloser> dbf(
            DBFCreateEx(QFile::encodeName(scratch.FilePath(scratchName)).constData(), Windows1252Driver));
        if (!dbf)
            fail(QStringLiteral("no se pudo crear la tabla"));
        // A report without text still gets one field: a table needs at least one.
        const std::size_t fields = std::max<std::size_t>(1, grid.ColumnsMm.size());
        // The width starts at 1 so that a column of empty cells still gets a usable field. Cells
        // of 3, 0 and 12 bytes give width 12; rows too short to reach the column are skipped.
        for (std::size_t column = 0; column < fields; ++column) {
            int width = 1;
            for (const auto& rows : pages)
                for (const TEncodedRow& row : rows)
                    if (column < row.size())
                        width = std::max(width, static_cast<int>(row[column].size()));
            if (DBFAddField(dbf.get(), FieldName(column).toLatin1().constData(), FTString, width, 0) < 0)
                fail(QStringLiteral("no se pudo crear el campo %1").arg(FieldName(column)));
        }
        // Runs on across pages: after a first page of 40 rows, the second page starts at record
        // 40.
        int record = 0;
        const int total = static_cast<int>(pages.size());
        for (int page = 0; page < total; ++page) {
            for (const TEncodedRow& row : pages[static_cast<std::size_t>(page)]) {
                for (std::size_t column = 0; column < row.size(); ++column)
                    if (!DBFWriteStringAttribute(dbf.get(), record, static_cast<int>(column),
                                                 row[column].constData()))
                        fail(QStringLiteral("no se pudo escribir el registro %1").arg(record + 1));
                ++record;
            }
            if (progress)
                progress(page + 1, total);
        }
    }
    // The copy must stay outside the block above, since shapelib writes its pending record and
    // final header when the table is closed.
    scratch.CopyTo(scratchName, path);
}

} // namespace reporting
