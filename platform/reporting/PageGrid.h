#pragma once

// The text of a prepared report placed on rows and columns: what the table-like exports (CSV, text, dot
// matrix, DBF, spreadsheets) write. Columns are the left edges of the text objects, gathered over the
// whole report so that a column means the same on every page; rows are the tops of a page's text objects.
// Edges closer than a tolerance are one edge. Pictures, lines and shapes have no place in the grid.

#include "platform/reporting/PreparedReport.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace reporting {

struct TGridRow {
    // Top of the row on its page, in millimetres.
    double TopMm = 0;
    // One text per column of the grid, empty where the row has nothing; several objects in one cell are
    // joined by a blank, left to right.
    QStringList Cells;
};

struct TGridPage {
    std::vector<TGridRow> Rows;
};

struct TPageGrid {
    // Left edge of each column, in millimetres, from left to right.
    std::vector<double> ColumnsMm;
    std::vector<TGridPage> Pages;
};

// Edges at most this far apart are one column, or one row.
inline constexpr double GridColumnToleranceMm = 2.0;
inline constexpr double GridRowToleranceMm = 1.0;

// The grid of the report's text objects that hold more than blanks. A text keeps its line breaks
// ("\n"); blanks at its ends are dropped.
TPageGrid ProjectToGrid(const TPreparedReport& report);

// The width of a column: up to the next column's left edge; the last column has `lastWidthMm`.
double ColumnWidthMm(const TPageGrid& grid, std::size_t column, double lastWidthMm);

// The text on one line: its line breaks become blanks.
QString SingleLine(const QString& text);

// The size of one character of a fixed-pitch grid: 10 characters an inch and 6 lines an inch, as text
// files and dot-matrix printers are laid out.
struct TCharacterCell {
    double WidthMm = 25.4 / 10;
    double HeightMm = 25.4 / 6;
};

// One page of the grid as lines of fixed-pitch characters: each row on the line nearest its top and each
// cell from the character nearest its column's left edge, moved right or down where that would overwrite
// what comes before it. Trailing blanks are dropped.
QStringList CharacterLines(const TPageGrid& grid, const TGridPage& page, TCharacterCell cell = {});

} // namespace reporting
