#include "platform/reporting/PageGrid.h"

#include <gtest/gtest.h>

namespace {

using reporting::TPageObject;
using reporting::TPageObjectKind;
using reporting::TPreparedPage;
using reporting::TPreparedReport;

TPageObject Text(double left, double top, const QString& text)
{
    TPageObject object;
    object.BoundsMm = QRectF(left, top, 30, 5);
    object.Text = text;
    return object;
}

TEST(PageGridTest, PlacesTextsOnColumnsSharedByEveryPageAndRowsOfTheirPage)
{
    TPreparedReport report;
    report.Pages.resize(2);
    TPageObject picture = Text(5, 5, QStringLiteral("no es texto"));
    picture.Kind = TPageObjectKind::Picture;
    report.Pages[0].Objects = {
        Text(80, 40.5, QStringLiteral("Pérez")),
        Text(20, 40, QStringLiteral("Empleado")),
        // Within the tolerance of the column and the row above: the same cell, joined left to right.
        Text(101.5, 40.2, QStringLiteral("Ñandú")),
        Text(100, 40, QStringLiteral("José")),
        Text(20, 50, QStringLiteral("  Línea 1\r\nLínea 2  ")),
        Text(60, 60, QStringLiteral("   ")),
        picture,
    };
    // The second page has a column of its own; the first page's rows get an empty cell there.
    report.Pages[1].Objects = {Text(140, 10, QStringLiteral("Página 2")),
                               Text(21, 10, QStringLiteral("Año"))};

    const reporting::TPageGrid grid = reporting::ProjectToGrid(report);
    EXPECT_EQ(grid.ColumnsMm, (std::vector<double>{20, 80, 100, 140}));
    ASSERT_EQ(grid.Pages.size(), 2u);
    const auto& first = grid.Pages[0].Rows;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_DOUBLE_EQ(first[0].TopMm, 40);
    EXPECT_EQ(first[0].Cells, (QStringList{QStringLiteral("Empleado"), QStringLiteral("Pérez"),
                                           QStringLiteral("José Ñandú"), QString()}));
    EXPECT_EQ(first[1].Cells,
              (QStringList{QStringLiteral("Línea 1\nLínea 2"), QString(), QString(), QString()}));
    ASSERT_EQ(grid.Pages[1].Rows.size(), 1u);
    EXPECT_EQ(grid.Pages[1].Rows[0].Cells,
              (QStringList{QStringLiteral("Año"), QString(), QString(), QStringLiteral("Página 2")}));
}

TEST(PageGridTest, CharacterLinesPutCellsAtTheirPitchAndNeverOverwrite)
{
    TPreparedReport report;
    report.Pages.resize(1);
    // 10 characters an inch (2.54 mm) and 6 lines an inch (4.23 mm).
    report.Pages[0].Objects = {
        Text(0, 0, QStringLiteral("Nombre")),
        Text(5.08, 4.3, QStringLiteral("largo texto que sigue")),
        Text(12.7, 4.3, QStringLiteral("X")),
        Text(0, 4.6, QStringLiteral("debajo")),
        Text(0, 16.9, QStringLiteral("dos\nlíneas")),
    };
    const reporting::TPageGrid grid = reporting::ProjectToGrid(report);
    // "debajo" sits on the row of 4.3 mm (within a millimetre), at the left; "X" is pushed right past the
    // long text; the last row lands on its fourth line and its break becomes a blank.
    EXPECT_EQ(reporting::CharacterLines(grid, grid.Pages[0]),
              (QStringList{QStringLiteral("Nombre"), QStringLiteral("debajo largo texto que sigue X"),
                           QString(), QString(), QStringLiteral("dos líneas")}));
}

} // namespace
