/*
 * Checks the layout reader and writer from both sides: resource layouts are read and compared
 * member by member, malformed texts have to be refused with an exact message, and what is written
 * has to read back equal. The tests share no state and can run in any order. Many expectations
 * depend on the names, order and values inside the ":/test_layouts" resources, so a change to one
 * of those resources needs the matching change here.
 */
#include "platform/reporting/LayoutFile.h"
#include "platform/rtl/Exception.h"
#include "testing/QtPrinters.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace reporting {
namespace {

// Walks one nested layout from the page down to a detail of a detail. Flags such as
// PrintIfDetailEmpty, ShiftWholeRows and KeepWithRows are checked on two bands holding different
// values, so a reader that ignored the flag or gave both bands the same value would fail.
TEST(LayoutFileTest, ReadsTheBandTreeWithItsFlags)
{
    const TLayout layout = ReadLayoutFile(QStringLiteral(":/test_layouts/master_detail.json"));
    EXPECT_EQ(layout.Name, QStringLiteral("PruebaMaestroDetalle"));
    EXPECT_EQ(layout.DataSets,
              QStringList({QStringLiteral("EMPLE"), QStringLiteral("DEVEN"), QStringLiteral("CUOTA")}));
    // The size checks are ASSERT, not EXPECT: the lines after them index the vector, and going on
    // with too few elements would be undefined behaviour instead of a plain failure.
    ASSERT_EQ(layout.Pages.size(), 1u);
    const TLayoutPage& page = layout.Pages[0];
    EXPECT_EQ(page.SizeMm, QSizeF(100, 100));
    EXPECT_EQ(page.MarginsMm, QMarginsF(10, 10, 10, 10));
    ASSERT_EQ(page.Bands.size(), 3u);
    EXPECT_EQ(page.Bands[0].Kind, TBandKind::PageHeader);
    EXPECT_EQ(page.Bands[2].Kind, TBandKind::PageFooter);

    const TBand& master = page.Bands[1];
    EXPECT_EQ(master.Kind, TBandKind::Data);
    EXPECT_EQ(master.DataSet, QStringLiteral("EMPLE"));
    EXPECT_FALSE(master.PrintIfDetailEmpty);
    // Header, footer and child may be absent, and they are dereferenced from here on, so the test
    // has to stop if one is missing.
    ASSERT_TRUE(master.Header && master.Footer && master.Child);
    EXPECT_EQ(master.Header->Kind, TBandKind::Header);
    EXPECT_TRUE(master.Header->ReprintOnNewPage);
    EXPECT_EQ(master.Footer->Kind, TBandKind::Footer);
    EXPECT_EQ(master.Child->Kind, TBandKind::Child);
    // A child band can carry a child of its own; the second one in this chain is the hidden one.
    ASSERT_TRUE(master.Child->Child);
    EXPECT_FALSE(master.Child->Child->Visible);
    ASSERT_EQ(master.Details.size(), 1u);
    const TBand& detail = master.Details[0];
    EXPECT_EQ(detail.Name, QStringLiteral("Detalle"));
    EXPECT_TRUE(detail.PrintIfDetailEmpty);
    EXPECT_TRUE(detail.ShiftWholeRows);
    EXPECT_FALSE(master.ShiftWholeRows);
    ASSERT_TRUE(detail.Header);
    EXPECT_EQ(master.Header->KeepWithRows, 1);
    EXPECT_EQ(detail.Header->KeepWithRows, 0);
    ASSERT_EQ(detail.Details.size(), 1u);
    EXPECT_EQ(detail.Details[0].DataSet, QStringLiteral("CUOTA"));
    // at() throws on an empty list, which ends this test as a failure, where [] would read past
    // the end.
    EXPECT_EQ(detail.Objects.at(0).BoundsMm, QRectF(0, 0, 80, 5));
}

TEST(LayoutFileTest, ReadsVariablesFunctionsGroupsAndObjects)
{
    const TLayout objects = ReadLayoutFile(QStringLiteral(":/test_layouts/objects.json"));
    ASSERT_EQ(objects.Variables.size(), 4u);
    EXPECT_EQ(objects.Variables[0].Name, QStringLiteral("NOM_EMPR"));
    EXPECT_EQ(objects.Variables[0].Category, QStringLiteral("GRAL"));
    // The value stays the text of an expression, quotes and angle brackets included; reading a
    // layout does not evaluate it.
    EXPECT_EQ(objects.Variables[0].Value, QStringLiteral("<EMPRESA.\"NOM_EMPR\">"));
    // The two blanks after "function" are kept: a declaration is stored as written, not
    // normalised.
    EXPECT_EQ(objects.Functions,
              QStringList({QStringLiteral("function  Doble(pInValor: Integer): Integer;")}));
    // The objects are checked by position, up to index 7, so the first band of objects.json has to
    // keep at least eight objects in this order.
    const std::vector<TLayoutObject>& items = objects.Pages[0].Bands[0].Objects;
    EXPECT_EQ(items[0].Kind, TLayoutObjectKind::Picture);
    EXPECT_EQ(items[0].DataSet, QStringLiteral("EMPRESA"));
    EXPECT_EQ(items[0].DataField, QStringLiteral("LOGO"));
    EXPECT_EQ(items[4].Style.Font.Family, QStringLiteral("Arial"));
    EXPECT_EQ(items[6].DisplayFormat, QStringLiteral("yyyy-mm-dd"));
    EXPECT_FALSE(items[7].Visible);

    const TLayout groups = ReadLayoutFile(QStringLiteral(":/test_layouts/groups.json"));
    const TBand& lines = groups.Pages[0].Bands[1];
    ASSERT_EQ(lines.Groups.size(), 1u);
    // The kinds of a group's two bands follow from their place in the group, as "header" or
    // "footer".
    EXPECT_EQ(lines.Groups[0].Header->Kind, TBandKind::GroupHeader);
    EXPECT_EQ(lines.Groups[0].Header->Condition, QStringLiteral("DEVEN.\"COD_CONC\""));
    EXPECT_EQ(lines.Groups[0].Footer->Kind, TBandKind::GroupFooter);

    const TLayout subreports = ReadLayoutFile(QStringLiteral(":/test_layouts/subreports.json"));
    EXPECT_EQ(subreports.Pages[0].Bands[0].Objects[1].Kind, TLayoutObjectKind::SubReport);
    EXPECT_TRUE(subreports.IsSubReportPage(QStringLiteral("Izquierda")));
    EXPECT_FALSE(subreports.IsSubReportPage(QStringLiteral("Anexo")));
}

// Each text breaks one rule, and the whole message is compared, so the path to the offending
// member is part of what is tested, indexes included: "layout.pages[0].bands[0].kind" points at
// the first band of the first page.
TEST(LayoutFileTest, RefusesTextsThatAreNotLayouts)
{
    struct TCase {
        const char* Json;
        const char* Message;
    };
    // Some cases depend on context: "dataSet" is a known member of a data band but an unknown one
    // in a page header, and in the sides "lx" the "l" is accepted, so that only "x" is named.
    const std::vector<TCase> cases = {
        {R"({"name": "R", "pagina": []})",
         "Diseño de reporte no válido, en layout.pagina: miembro desconocido"},
        {R"({"pages": []})", "Diseño de reporte no válido, en layout.name: falta el valor"},
        {R"({"name": "R", "pages": [{"name": "P", "width": "ancho"}]})",
         "Diseño de reporte no válido, en layout.pages[0].width: se esperaba un número"},
        {R"({"name": "R", "pages": [{"name": "P", "bands": [{"kind": "lateral"}]}]})",
         "Diseño de reporte no válido, en layout.pages[0].bands[0].kind: valor desconocido 'lateral'"},
        {R"({"name": "R", "pages": [{"name": "P", "bands": [{"kind": "data", "groups": [{"header": {}}]}]}]})",
         "Diseño de reporte no válido, en layout.pages[0].bands[0].groups[0]: un grupo necesita una cabecera "
         "con "
         "\"condition\""},
        {R"({"name": "R", "pages": [{"name": "P", "bands": [{"kind": "data", "objects": [{"text": "x"}]}]}]})",
         "Diseño de reporte no válido, en layout.pages[0].bands[0].objects[0].type: falta el valor"},
        {R"({"name": "R", "pages": [{"name": "P", "bands": [{"kind": "pageHeader", "dataSet": "EMPLE"}]}]})",
         "Diseño de reporte no válido, en layout.pages[0].bands[0].dataSet: miembro desconocido"},
        {R"({"name": "R", "pages": [{"name": "P", "bands": [{"kind": "data", "objects": [
            {"type": "picture", "dataSet": "EMPRESA"}]}]}]})",
         "Diseño de reporte no válido, en layout.pages[0].bands[0].objects[0]: una imagen de un campo "
         "necesita "
         "\"dataSet\" y \"field\""},
        {R"({"name": "R", "pages": [{"name": "P", "bands": [{"kind": "data", "objects": [
            {"type": "memo", "frame": {"sides": "lx"}}]}]}]})",
         "Diseño de reporte no válido, en layout.pages[0].bands[0].objects[0].frame.sides: lado desconocido "
         "'x'"},
        {R"({"name": "R", "functions": ["var x: Integer;"]})",
         "Diseño de reporte no válido, en layout.functions[0]: no declara una función"},
        {R"({"name": "R", "pages": [{"name": "P", "margins": [1, 2]}]})",
         "Diseño de reporte no válido, en layout.pages[0].margins: se esperaban cuatro números"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Json);
        try {
            ReadLayout(QByteArray(test.Json));
            // Reached only when the text was accepted. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "leído";
        } catch (const rtl::Exception& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(test.Message));
        }
    }
    // The text ends before the value of "name", so it is not even JSON; only the exception type is
    // checked here.
    EXPECT_THROW(ReadLayout(QByteArrayLiteral("{\"name\": ")), rtl::Exception);
    try {
        ReadLayoutFile(QStringLiteral(":/test_layouts/no_existe.json"));
        ADD_FAILURE() << "leído";
    } catch (const rtl::Exception& error) {
        // Only the start of the message is compared, which leaves whatever follows the file name
        // free to vary.
        EXPECT_TRUE(error.Message().startsWith(
            QStringLiteral("No se pudo leer el diseño de reporte ':/test_layouts/no_existe.json'")));
    }
}

// The test layouts spell out only what differs from the defaults, as the writer does.
TEST(LayoutFileTest, WritingGivesBackWhatWasRead)
{
    // Parses and prints both sides the same way, so blanks, line breaks and the order of members
    // in an object do not count as differences, while the order of array elements still does.
    const auto compact = [](const QByteArray& json) {
        return QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact).toStdString();
    };
    for (const char* name : {"basic", "groups", "master_detail", "subreports", "objects", "script"}) {
        SCOPED_TRACE(name);
        QFile file(QStringLiteral(":/test_layouts/%1.json").arg(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        // A member written although it holds its default, or one lost on the way, shows up as a
        // difference.
        EXPECT_EQ(compact(WriteLayout(ReadLayout(original))), compact(original));
    }

    QTemporaryDir folder;
    // The accent in the name also exercises a file name outside ASCII. The folder and its contents
    // go away with the QTemporaryDir.
    const QString fileName = folder.filePath(QStringLiteral("diseño.json"));
    TLayout layout = ReadLayoutFile(QStringLiteral(":/test_layouts/objects.json"));
    // Alpha 0x80 is 128 of 255, about half transparent. "#rrggbb" has no digits for it, so this
    // catches a writer that would drop it. The resource has to keep an object named "Caja".
    layout.FindObject(QStringLiteral("Caja"))->Fill = QColor(0, 0, 0, 0x80);
    WriteLayoutFile(layout, fileName);
    EXPECT_EQ(ReadLayoutFile(fileName).FindObject(QStringLiteral("Caja"))->Fill, QColor(0, 0, 0, 0x80));
    // The folder "no" does not exist inside the new temporary folder, so the file cannot be
    // created.
    EXPECT_THROW(WriteLayoutFile(layout, folder.filePath(QStringLiteral("no/existe.json"))), rtl::Exception);
}

TEST(LayoutFileTest, FunctionNamesComeFromTheirDeclarations)
{
    // The keyword matches in any case and after leading blanks, and the name ends at "(", a blank,
    // ":" or ";". "functionX" does not count as the keyword, and a text that declares no function
    // gives an empty name.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("function  NombreEstadoCargo(const pStCodigoEstadoCargo:String):String;"),
         QStringLiteral("NombreEstadoCargo")},
        {QStringLiteral("FUNCTION AbrirQuerys : Boolean;"), QStringLiteral("AbrirQuerys")},
        {QStringLiteral("  procedure Limpiar;"), QStringLiteral("Limpiar")},
        {QStringLiteral("functionX(a: Integer): Integer;"), QString()},
        {QStringLiteral("var x: Integer;"), QString()},
    };
    for (const auto& [declaration, name] : cases) {
        SCOPED_TRACE(declaration.toStdString());
        EXPECT_EQ(DeclaredFunctionName(declaration), name);
    }
}

} // namespace
} // namespace reporting
