/*
 * Each test composes pages from positioned text objects, exports them to a password-protected PDF
 * and reads the words back, so the checks run on real pdftotext output. Page supplies the same
 * labelled rows and footer every time, and a case adds only the objects that matter to it.
 * Positions go in as millimetres and come back as points.
 */
#include "platform/reporting/PdfExport.h"
#include "testing/PdfLayoutCheck.h"
#include "testing/UiApplication.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using reporting::TPageObject;
using reporting::TPreparedPage;

// Every box is 5 mm high, the same as the distance between the rows of Page, so those rows touch
// without covering each other.
TPageObject Text(const QString& text, double left, double top, double width = 60)
{
    TPageObject object;
    object.BoundsMm = QRectF(left, top, width, 5);
    object.Text = text;
    object.Style.Font.SizePt = 8;
    return object;
}

// A page of labelled values and a footer, with the objects the case adds.
TPreparedPage Page(std::vector<TPageObject> more)
{
    TPreparedPage page;
    page.Objects = {Text(QStringLiteral("Motivo del Retiro :"), 10, 20),
                    Text(QStringLiteral("RENUNCIA"), 80, 20),
                    Text(QStringLiteral("Dias en la Empresa :"), 10, 25), Text(QStringLiteral("241"), 80, 25),
                    Text(QStringLiteral("Vorlix: VNmFespo"), 10, 280)};
    // The additions follow the footer in the object list even when they are placed above it; the
    // line checks sort by position, so this order does not affect them.
    for (TPageObject& object : more)
        page.Objects.push_back(std::move(object));
    return page;
}

class PdfLayoutCheckTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::UiApplication(); }

    // Each call writes to the same path, so the file on disk is that of the latest call.
    std::vector<testing_support::TPdfPage> Words(std::vector<TPreparedPage> pages)
    {
        reporting::TPreparedReport report;
        report.Pages = std::move(pages);
        reporting::TPdfExportOptions options;
        options.UserPassword = QStringLiteral("1010009911");
        const QString path = Folder.filePath(QStringLiteral("documento.pdf"));
        reporting::SavePdf(report, options, path);
        return testing_support::PdfWords(path, options.UserPassword);
    }

    QTemporaryDir Folder;
};

TEST_F(PdfLayoutCheckTest, ReadsEveryPagesWordsWithTheirPlaces)
{
    const auto pages = Words({Page({}), Page({Text(QStringLiteral("DEDUCCIONES"), 10, 40)})});
    ASSERT_EQ(pages.size(), 2u);
    // Page gives 4 + 1 + 5 + 1 + 2 = 13 words, counting each lone colon as a word, and the added
    // title makes 14.
    ASSERT_EQ(pages[1].Words.size(), 14u);
    const auto title = std::find_if(pages[1].Words.begin(), pages[1].Words.end(), [](const auto& word) {
        return word.Text == QStringLiteral("DEDUCCIONES");
    });
    ASSERT_NE(title, pages[1].Words.end());
    // 10 and 40 millimetres from the corner, in points, with the memo's padding.
    EXPECT_NEAR(title->Box.left(), 10 / 25.4 * 72, 3);
    // 10 mm is about 28.3 points and 40 mm about 113.4; the tolerance of 3 points leaves room for
    // the padding.
    EXPECT_NEAR(title->Box.top(), 40 / 25.4 * 72, 3);
    // The file is the one Words has just written. A null password leaves out -upw, pdftotext
    // refuses the file, and that gives no pages without failing the test.
    EXPECT_TRUE(
        testing_support::PdfWords(Folder.filePath(QStringLiteral("documento.pdf")), QString()).empty())
        << "not without its password";
}

TEST_F(PdfLayoutCheckTest, FindsTextsThatCoverEachOther)
{
    // A wrapped value's second line over the value of the row below.
    EXPECT_EQ(testing_support::OverlappingWords(Words({Page({})})), QStringList());
    // FIJO starts 1.5 mm, about 4.3 points, below 241 and at the same left edge. That is less than
    // the height of 8-point text, so the two boxes share more than the default tolerance in both
    // directions.
    EXPECT_EQ(
        testing_support::OverlappingWords(Words({Page({}), Page({Text(QStringLiteral("FIJO"), 80, 26.5)})})),
        QStringList({QStringLiteral("página 2: '241' sobre 'FIJO'")}));
}

TEST_F(PdfLayoutCheckTest, FindsATitleThatEndsItsPage)
{
    const QStringList titles{QStringLiteral("DEDUCCIONES"), QStringLiteral("BASES")};
    const auto titled = [](double top, std::vector<TPageObject> after) {
        after.insert(after.begin(), Text(QStringLiteral("DEDUCCIONES"), 10, top));
        return Page(std::move(after));
    };
    // Header and line lie 5 and 10 mm below a title at 245 and above the footer at 280, so each
    // adds one body line after the title.
    const auto header = Text(QStringLiteral("Cantidad Valor"), 80, 250);
    const auto line = Text(QStringLiteral("APORTE SALUD"), 10, 255);
    struct TCase {
        const char* Name;
        TPreparedPage Page;
        QStringList Ending;
    };
    // With linesAfter 2, the first three cases leave 0, 1 and 2 lines below the title, and only
    // the last of these is enough. In the fourth, BASES Prom has nothing below it either, and
    // passes only because the whole line must equal a title.
    const std::vector<TCase> cases = {
        {"alone above the footer", titled(245, {}), {QStringLiteral("página 1: 'DEDUCCIONES'")}},
        {"with its column header only", titled(245, {header}), {QStringLiteral("página 1: 'DEDUCCIONES'")}},
        {"with its header and first line", titled(245, {header, line}), {}},
        {"a title word inside a longer line is no title",
         Page({Text(QStringLiteral("BASES Prom"), 10, 270)}),
         {}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(
            testing_support::TitlesEndingPages(Words({test.Page}), titles, QStringLiteral("Vorlix:"), 2),
            test.Ending);
    }
}

} // namespace
