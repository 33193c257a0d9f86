/*
 * Turns positioned text objects into a table, and a page of that table into fixed-pitch lines.
 * ProjectToGrid first clusters the left edges of the whole report into columns; ProjectPage then
 * clusters the tops of one page into rows and puts each text in its cell. The columns have to be
 * complete before any page is projected, because cells are addressed by column index.
 */
#include "platform/reporting/PageGrid.h"

#include <algorithm>
#include <cmath>

namespace reporting {
namespace {

// The first edge of each cluster of sorted edges no wider than the tolerance from its first edge.
std::vector<double> Clusters(std::vector<double> edges, double tolerance)
{
    // Sorting lets one pass suffice. An edge is compared with the first of its cluster, not with
    // its neighbour, so close edges cannot chain: with a tolerance of 2, the edges 0, 1.5 and 3
    // give 0 and 3.
    std::sort(edges.begin(), edges.end());
    std::vector<double> clusters;
    for (double edge : edges)
        if (clusters.empty() || edge - clusters.back() > tolerance)
            clusters.push_back(edge);
    return clusters;
}

// The cluster an edge belongs to: the last one that starts at or before it (with a margin for rounding).
std::size_t ClusterOf(const std::vector<double>& clusters, double edge)
{
    // Finds the first cluster beyond the edge and steps back one: among 20, 80, 100 and 140, an
    // edge of 101.5 stops at 140 and gives index 2.
    const auto after = std::upper_bound(clusters.begin(), clusters.end(), edge + 1e-9);
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, after - clusters.begin() - 1));
}

bool IsGridText(const TPageObject& object)
{
    // Both passes filter with this test, so a text placed in a cell has also contributed its
    // column.
    return object.Kind == TPageObjectKind::Text && !object.Text.trimmed().isEmpty();
}

QString CellText(const QString& text)
{
    QString normal = text;
    // "\r\n" goes first; replacing the lone "\r" before it would turn one break into two.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return normal.trimmed();
}

TGridPage ProjectPage(const TPreparedPage& page, const std::vector<double>& columns)
{
    std::vector<const TPageObject*> texts;
    for (const TPageObject& object : page.Objects)
        if (IsGridText(object))
            texts.push_back(&object);
    // Left to right, the order in which texts sharing a cell are joined.
    std::sort(texts.begin(), texts.end(), [](const TPageObject* a, const TPageObject* b) {
        return a->BoundsMm.left() < b->BoundsMm.left();
    });
    std::vector<double> tops;
    for (const TPageObject* text : texts)
        tops.push_back(text->BoundsMm.top());
    const std::vector<double> rowTops = Clusters(tops, GridRowToleranceMm);

    TGridPage grid;
    for (double top : rowTops)
        grid.Rows.push_back({top, QStringList(static_cast<qsizetype>(columns.size()))});
    for (const TPageObject* text : texts) {
        QString& cell = grid.Rows[ClusterOf(rowTops, text->BoundsMm.top())]
                            .Cells[static_cast<qsizetype>(ClusterOf(columns, text->BoundsMm.left()))];
        cell = cell.isEmpty() ? CellText(text->Text) : cell + u' ' + CellText(text->Text);
    }
    return grid;
}

} // namespace

TPageGrid ProjectToGrid(const TPreparedReport& report)
{
    std::vector<double> lefts;
    for (const TPreparedPage& page : report.Pages)
        for (const TPageObject& object : page.Objects)
            if (IsGridText(object))
                lefts.push_back(object.BoundsMm.left());
    TPageGrid grid;
    grid.ColumnsMm = Clusters(lefts, GridColumnToleranceMm);
    for (const TPreparedPage& page : report.Pages)
        grid.Pages.push_back(ProjectPage(page, grid.ColumnsMm));
    return grid;
}

double ColumnWidthMm(const TPageGrid& grid, std::size_t column, double lastWidthMm)
{
    // Adding to the column rather than subtracting from the size keeps an empty grid from wrapping
    // below zero.
    return column + 1 < grid.ColumnsMm.size() ? grid.ColumnsMm[column + 1] - grid.ColumnsMm[column]
                                              : lastWidthMm;
}

QString SingleLine(const QString& text)
{
    QString line = text;
    return line.replace(u'\n', u' ');
}

QStringList CharacterLines(const TPageGrid& grid, const TGridPage& page, TCharacterCell cell)
{
    QStringList lines;
    for (const TGridRow& row : page.Rows) {
        // With the default cell, a top of 16.9 mm gives 16.9 / 4.23, rounded to 4, so blank lines
        // are added up to index 4. If that line is already taken, the row goes on the next one.
        const auto wanted = static_cast<qsizetype>(std::lround(row.TopMm / cell.HeightMm));
        while (lines.size() < wanted)
            lines.append(QString());
        QString line;
        for (qsizetype column = 0; column < row.Cells.size(); ++column) {
            if (row.Cells[column].isEmpty())
                continue;
            const auto start = static_cast<qsizetype>(
                std::lround(grid.ColumnsMm[static_cast<std::size_t>(column)] / cell.WidthMm));
            // A blank between cells, so that two texts never run together.
            const qsizetype at = line.isEmpty() ? start : std::max(start, line.size() + 1);
            line = line.leftJustified(at, u' ') + SingleLine(row.Cells[column]);
        }
        lines.append(line);
    }
    return lines;
}

} // namespace reporting
