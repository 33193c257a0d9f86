/*
 * Streams the report's grid as spreadsheet XML straight into the export file's device, without
 * building the document in memory first. Properties and column widths come before the rows, and
 * the file is committed only after the closing tags are written and checked.
 */
#include "platform/reporting/XmlExport.h"

#include "platform/reporting/ExportFile.h"
#include "platform/reporting/PageGrid.h"

#include <QXmlStreamWriter>

namespace reporting {
namespace {

// Bound twice below, as the default namespace and as "ss": a default namespace never applies to
// attributes, so those need the prefix.
const QString SpreadsheetNamespace = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
const QString OfficeNamespace = QStringLiteral("urn:schemas-microsoft-com:office:office");
// Points of a millimetre, the unit of the column widths.
constexpr double PointsPerMm = 72 / 25.4;
// The last column has no next edge to measure to; 40 mm comes out as 113.4 points.
constexpr double LastColumnWidthMm = 40;

} // namespace

QString TXmlExportFilter::Name() const
{
    return QStringLiteral("XML");
}

QString TXmlExportFilter::FileFilter() const
{
    return QStringLiteral("Hoja de cálculo XML (*.xml)");
}

void TXmlExportFilter::Export(const TPreparedReport& report, const QString& path,
                              const TExportProgress& progress) const
{
    const TPageGrid grid = ProjectToGrid(report);
    TExportFile file(path);
    QXmlStreamWriter xml(&file.Device());
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeProcessingInstruction(QStringLiteral("mso-application"),
                                   QStringLiteral("progid=\"Excel.Sheet\""));
    // Namespaces declared before any element is open go onto the next one started, here the root.
    xml.writeDefaultNamespace(SpreadsheetNamespace);
    xml.writeNamespace(OfficeNamespace, QStringLiteral("o"));
    xml.writeNamespace(SpreadsheetNamespace, QStringLiteral("ss"));
    xml.writeStartElement(SpreadsheetNamespace, QStringLiteral("Workbook"));
    xml.writeStartElement(OfficeNamespace, QStringLiteral("DocumentProperties"));
    xml.writeTextElement(OfficeNamespace, QStringLiteral("Title"), report.Title);
    xml.writeTextElement(OfficeNamespace, QStringLiteral("Author"), Options.Creator);
    xml.writeEndElement();

    xml.writeStartElement(SpreadsheetNamespace, QStringLiteral("Worksheet"));
    xml.writeAttribute(SpreadsheetNamespace, QStringLiteral("Name"), QStringLiteral("Reporte"));
    // Worksheet and Table stay open through all the pages; writeEndDocument closes them together
    // with Workbook.
    xml.writeStartElement(SpreadsheetNamespace, QStringLiteral("Table"));
    for (std::size_t column = 0; column < grid.ColumnsMm.size(); ++column) {
        const double widthMm = ColumnWidthMm(grid, column, LastColumnWidthMm);
        xml.writeEmptyElement(SpreadsheetNamespace, QStringLiteral("Column"));
        // Attributes may still follow writeEmptyElement, until the next element starts. A 20 mm
        // column is written as 56.7, with a decimal point whatever the locale.
        xml.writeAttribute(SpreadsheetNamespace, QStringLiteral("Width"),
                           QString::number(widthMm * PointsPerMm, 'f', 1));
    }
    const int total = static_cast<int>(grid.Pages.size());
    for (int page = 0; page < total; ++page) {
        for (const TGridRow& row : grid.Pages[static_cast<std::size_t>(page)].Rows) {
            xml.writeStartElement(SpreadsheetNamespace, QStringLiteral("Row"));
            // Tells whether empty cells lie just before the current one. For "A", "", "", "D" only
            // D carries an Index, 4; a filled cell right after it needs none, because its position
            // follows from D's. Without the Index, D would land in the second column.
            bool skipped = false;
            for (qsizetype column = 0; column < row.Cells.size(); ++column) {
                if (row.Cells[column].isEmpty()) {
                    skipped = true;
                    continue;
                }
                xml.writeStartElement(SpreadsheetNamespace, QStringLiteral("Cell"));
                // After an empty cell the next one says where it stands (from 1).
                if (skipped)
                    xml.writeAttribute(SpreadsheetNamespace, QStringLiteral("Index"),
                                       QString::number(column + 1));
                skipped = false;
                xml.writeStartElement(SpreadsheetNamespace, QStringLiteral("Data"));
                xml.writeAttribute(SpreadsheetNamespace, QStringLiteral("Type"), QStringLiteral("String"));
                xml.writeCharacters(row.Cells[column]);
                xml.writeEndElement();
                xml.writeEndElement();
            }
            // A row without text is still written as an empty element, so the rows below it don't
            // move up.
            xml.writeEndElement();
        }
        // Checked on each page, so a write error is reported before that page's progress is.
        if (xml.hasError())
            file.Fail(file.Device().errorString());
        if (progress)
            progress(page + 1, total);
    }
    xml.writeEndDocument();
    // Needed again because the closing tags are written after the last page's check, and a report
    // without pages never enters the loop.
    if (xml.hasError())
        file.Fail(file.Device().errorString());
    file.Commit();
}

} // namespace reporting
