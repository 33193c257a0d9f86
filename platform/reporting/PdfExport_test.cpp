/*
 * Exports a small report and checks the files from outside, by running pdftotext, pdfinfo, qpdf
 * and pdfimages on them and comparing what they print or answer. The fixture builds the same
 * three-page report afresh for each test, in a temporary folder of its own. A test exports or
 * prints into that folder, passes the path to RunTool or PageTexts, and compares with ReportPages
 * or with phrases of the tool's output. The tools must be installed, and the expected phrases
 * depend on their wording.
 */
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/ReportPrinter.h"
#include "platform/rtl/Exception.h"
#include "testing/QtPrinters.h"
#include "testing/UiApplication.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

using reporting::TPdfExportOptions;
using reporting::TPreparedPage;
using reporting::TPreparedReport;

// The -1 marks a run without a usable exit code, which keeps it apart from the 0 and 2 that the
// tests expect of qpdf.
struct TToolResult {
    int ExitCode = -1;
    QString Output;
};

TToolResult RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Blocks for at most 30 seconds, so a tool that hangs fails the test instead of stopping the
    // whole run.
    process.waitForFinished(30000);
    // The exit code means something only after a normal exit; a crashed tool answers -1 and
    // whatever it had printed.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput())};
}

// Stacks one memo per text, 30 mm apart and 8 mm high: two texts get tops of 10 and 40 mm, so they
// cannot overlap and are extracted from top to bottom.
TPreparedPage PageWithTexts(const QSizeF& sizeMm, const QStringList& texts)
{
    TPreparedPage page;
    page.SizeMm = sizeMm;
    double top = 10;
    for (const QString& text : texts) {
        reporting::TPageObject object;
        // The size is read before the object is added, so the names count from Memo1.
        object.Name = QStringLiteral("Memo%1").arg(page.Objects.size() + 1);
        object.BoundsMm = QRectF(10, top, 80, 8);
        object.Text = text;
        page.Objects.push_back(object);
        top += 30;
    }
    return page;
}

// The folder and the report belong to one test: gtest builds a new fixture for each, and the
// folder is deleted with it.
class PdfExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before any drawing, since Qt needs an application object to work with fonts.
        testing_support::UiApplication();
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_TRUE(Folder.isValid());
        Report.Title = QStringLiteral("Liquidación definitiva");
        // Three different sizes, so that a page out of order or at another page's size shows; the
        // accents check that text outside ASCII survives.
        Report.Pages = {
            PageWithTexts({210, 297}, {QStringLiteral("Primera arriba"), QStringLiteral("Primera abajo")}),
            PageWithTexts({100, 150}, {QStringLiteral("Segunda página")}),
            PageWithTexts({297, 210}, {QStringLiteral("Tercera página")})};
    }

    // Opening for writing truncates, so a loop may save under the same name again. The file is
    // closed when the method returns, which puts its bytes on disk before a tool reads the path.
    QString Save(const QByteArray& pdf, const QString& name = QStringLiteral("informe.pdf"))
    {
        const QString path = Folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        return path;
    }

    // The text of each page, in order; empty when pdftotext cannot open the file with that password.
    static QStringList PageTexts(const QString& path, const QString& password = QString())
    {
        QStringList arguments;
        // Without a password the option is left out altogether, so the call tests whether the file
        // opens for anybody.
        if (!password.isEmpty())
            arguments << QStringLiteral("-upw") << password;
        // The dash sends the text to standard output, where RunTool collects it.
        arguments << path << QStringLiteral("-");
        const TToolResult result = RunTool(QStringLiteral("pdftotext"), arguments);
        if (result.ExitCode != 0)
            return {};
        // Three pages arrive as "a\fb\fc\f", which splits into four parts, the last one empty.
        QStringList pages = result.Output.split(u'\f');
        pages.removeLast(); // pdftotext ends every page with a form feed
        // Line breaks and runs of blanks become single blanks, so the two memos of the first page
        // read as one line, as in ReportPages.
        for (QString& page : pages)
            page = page.simplified();
        return pages;
    }

    QTemporaryDir Folder;
    TPreparedReport Report;
};

// What PageTexts gives for the report of SetUp; the two must change together.
const QStringList ReportPages{QStringLiteral("Primera arriba Primera abajo"),
                              QStringLiteral("Segunda página"), QStringLiteral("Tercera página")};

TEST_F(PdfExportTest, WritesEveryPageInOrderAtItsSizeWithTheTitle)
{
    const QString path = Save(reporting::ExportPdf(Report));
    EXPECT_EQ(PageTexts(path), ReportPages);

    // The page range makes pdfinfo print a size for each page, and simplified() removes its column
    // padding, so the phrases below use single blanks.
    const QString info = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                             QStringLiteral("-l"), QStringLiteral("3"), path})
                             .Output.simplified();
    // Points are millimetres / 25.4 * 72, rounded by the tool: 210 mm gives 595.3 and reads 595,
    // 297 gives 841.9 and reads 842, 100 gives 283.5 and reads 283. At the end qpdf answers 2 for
    // a file that is not encrypted.
    for (const QString& expected :
         {QStringLiteral("Title: Liquidación definitiva"), QStringLiteral("Page 1 size: 595 x 842 pts (A4)"),
          QStringLiteral("Page 2 size: 283 x 425 pts"), QStringLiteral("Page 3 size: 842 x 595 pts")})
        EXPECT_TRUE(info.contains(expected)) << expected.toStdString() << " in " << info.toStdString();
    // Nothing asked, nothing encrypted.
    EXPECT_EQ(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), path}).ExitCode, 2);
}

// A document of a run carries its own title (what it settles and for whom) instead of the layout's, also
// through the encryption, which encrypts the metadata with the rest.
TEST_F(PdfExportTest, TheOptionsTitleTakesThePlaceOfTheReportsInPlainAndEncryptedFiles)
{
    // The same title is checked in a plain file and in an encrypted one, which pdfinfo can read
    // only with the password.
    for (const QString& password : {QString(), QStringLiteral("1010027372")}) {
        SCOPED_TRACE(password.toStdString());
        TPdfExportOptions options;
        options.UserPassword = password;
        options.Title = QStringLiteral("Liquidación Final del Contrato de Trabajo - ANA MARÍA TORRES");
        const QString path = Save(reporting::ExportPdf(Report, options));
        QStringList arguments;
        if (!password.isEmpty())
            arguments << QStringLiteral("-upw") << password;
        // The output keeps its padding and line ends here, so the expected line, closed by its
        // newline, also proves that nothing follows the title.
        const QString info = RunTool(QStringLiteral("pdfinfo"), arguments << path).Output;
        EXPECT_TRUE(info.contains(QStringLiteral(
            "Title:           Liquidación Final del Contrato de Trabajo - ANA MARÍA TORRES\n")))
            << info.toStdString();
    }
}

TEST_F(PdfExportTest, EncryptsWithThePasswordsAndPermissionsAsked)
{
    // One set of options with what the tools must report about the resulting file.
    struct Case {
        const char* Name;
        TPdfExportOptions Options;
        // Given to pdftotext as the user password; it must give back the full text.
        QString OpenWith;
        // Given to qpdf to show the encryption.
        QString ShowWith;
        // True when no user password is set: the file is encrypted to carry its restrictions, yet
        // anybody can read it.
        bool OpensWithoutPassword;
        // The password given to qpdf is this kind of password.
        QString SuppliedKind;
        // Phrases as qpdf prints them. "not allowed" does not contain ": allowed", so a granted
        // right cannot be mistaken for a refused one.
        QStringList Permissions;
    };
    // The four flags go by position: print, modify, copy, annotate.
    const auto options = [](QString user, QString owner, bool print, bool modify, bool copy, bool annotate) {
        TPdfExportOptions o;
        o.UserPassword = std::move(user);
        o.OwnerPassword = std::move(owner);
        o.AllowPrint = print;
        o.AllowModify = modify;
        o.AllowCopy = copy;
        o.AllowAnnotate = annotate;
        return o;
    };
    // The third case has no password at all and is encrypted because printing is refused; qpdf
    // then takes the empty password as the user's. The second has an owner password outside ASCII,
    // which qpdf must recognise as the owner's.
    const std::vector<Case> cases{
        {"the driver's: identification, all four rights",
         options(QStringLiteral("1020304050"), QString(), true, true, true, true),
         QStringLiteral("1020304050"),
         QStringLiteral("1020304050"),
         false,
         QStringLiteral("user"),
         {QStringLiteral("extract for any purpose: allowed"),
          QStringLiteral("print high resolution: allowed"), QStringLiteral("modify other: allowed"),
          QStringLiteral("modify annotations: allowed")}},
        {"both passwords, no rights",
         options(QStringLiteral("abc"), QStringLiteral("dueño ñ"), false, false, false, false),
         QStringLiteral("abc"),
         QStringLiteral("dueño ñ"),
         false,
         QStringLiteral("owner"),
         {QStringLiteral("extract for any purpose: not allowed"),
          QStringLiteral("print low resolution: not allowed"),
          QStringLiteral("modify document assembly: not allowed"),
          QStringLiteral("modify other: not allowed"), QStringLiteral("modify annotations: not allowed"),
          QStringLiteral("modify forms: not allowed")}},
        {"no password, printing refused",
         options(QString(), QString(), false, true, true, true),
         QString(),
         QString(),
         true,
         QStringLiteral("user"),
         {QStringLiteral("print high resolution: not allowed"),
          QStringLiteral("extract for any purpose: allowed"), QStringLiteral("modify other: allowed"),
          QStringLiteral("modify annotations: allowed")}},
        {"copying and annotating refused",
         options(QStringLiteral("x"), QString(), true, true, false, false),
         QStringLiteral("x"),
         QStringLiteral("x"),
         false,
         QStringLiteral("user"),
         {QStringLiteral("extract for any purpose: not allowed"),
          QStringLiteral("modify annotations: not allowed"), QStringLiteral("print high resolution: allowed"),
          QStringLiteral("modify other: allowed")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Checked first because the rest of the loop has no meaning for a file left plain; a
        // refused right must count as a reason to encrypt, even without passwords.
        ASSERT_TRUE(c.Options.Encrypts());
        const QString path = Save(reporting::ExportPdf(Report, c.Options));
        // PageTexts answers an empty list for a file it cannot open, so the list must be empty
        // exactly when a password is needed.
        EXPECT_EQ(PageTexts(path).isEmpty(), !c.OpensWithoutPassword);
        EXPECT_EQ(PageTexts(path, c.OpenWith), ReportPages);

        const QString shown =
            RunTool(QStringLiteral("qpdf"),
                    {QStringLiteral("--show-encryption"), QStringLiteral("--password=") + c.ShowWith, path})
                .Output;
        // Revision 6 with AESv3 is the 256-bit AES encryption of PDF 2.0.
        EXPECT_TRUE(shown.contains(QStringLiteral("R = 6"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("file encryption method: AESv3"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Supplied password is %1 password").arg(c.SuppliedKind)))
            << shown.toStdString();
        for (const QString& permission : c.Permissions)
            EXPECT_TRUE(shown.contains(permission)) << permission.toStdString();
    }
}

// Uses a report of its own, since the fixture's has no pictures, and exports it just below full
// quality and at it.
TEST_F(PdfExportTest, PicturesAreLosslessOnlyAtFullQuality)
{
    // A photograph-like picture, which a lossy encoding stores smaller.
    QImage photo(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x * 13 + y * 29) % 256));
    reporting::TPageObject picture;
    picture.Kind = reporting::TPageObjectKind::Picture;
    picture.BoundsMm = QRectF(10, 10, 60, 40);
    picture.Picture = photo;
    TPreparedReport report;
    report.Pages.resize(1);
    report.Pages.front().Objects.push_back(picture);

    for (int quality : {95, 100}) {
        SCOPED_TRACE(quality);
        TPdfExportOptions options;
        options.ImageQuality = quality;
        const QString path = Save(reporting::ExportPdf(report, options), QStringLiteral("foto.pdf"));
        const QString images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).Output;
        // Dropping empty parts removes the one after the last newline, which would otherwise count
        // as a fourth row.
        const QStringList rows = images.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(rows.size(), 3) << images.toStdString(); // two heading lines and the picture
        // The ninth column is the encoding. value() gives an empty string when the row is shorter,
        // so a changed listing fails the comparison instead of the program.
        const QString encoding = rows[2].simplified().split(u' ').value(8);
        // pdfimages writes "jpeg" for a JPEG stream and "image" for ordinary raster data.
        EXPECT_EQ(encoding, quality == 100 ? QStringLiteral("image") : QStringLiteral("jpeg"));
    }
}

TEST_F(PdfExportTest, SavesOnlyTheFinishedEncryptedFile)
{
    const QString path = Folder.filePath(QStringLiteral("Liq_Definitiva_A_1020_1.pdf"));
    // An earlier file stands in the way, so SavePdf has to replace it; its content is no PDF, and
    // would give no page text if it stayed.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("anterior");
    // Closed before the export, so that the old bytes are on disk and no open handle gets in the
    // way of the replacement.
    old.close();

    TPdfExportOptions options;
    options.UserPassword = QStringLiteral("1020");
    reporting::SavePdf(Report, options, path);
    // For qpdf, 0 means that a password is needed to open the file.
    EXPECT_EQ(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), path}).ExitCode, 0);
    EXPECT_EQ(PageTexts(path, QStringLiteral("1020")), ReportPages);
    // Only the file itself: no temporary or unencrypted copy beside it.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Liq_Definitiva_A_1020_1.pdf")});
}

TEST_F(PdfExportTest, FailuresRaiseSpanishMessages)
{
    const QString missing = Folder.filePath(QStringLiteral("no/existe/informe.pdf"));
    // FAIL leaves the test at once, so a call that does not throw is reported here and the later
    // steps are skipped.
    try {
        reporting::SavePdf(Report, {}, missing);
        FAIL() << "a folder that does not exist was written";
    } catch (const rtl::Exception& error) {
        EXPECT_TRUE(
            error.Message().startsWith(QStringLiteral("No se pudo escribir el archivo \"%1\"").arg(missing)))
            << error.what();
    }

    TPdfExportOptions options;
    options.UserPassword = QStringLiteral("1020");
    try {
        // Calls the encryption directly with bytes that are not a PDF. Only the start of the
        // message is compared, since the cause follows the colon.
        reporting::EncryptPdf(QByteArrayLiteral("esto no es un PDF"), options);
        FAIL() << "garbage was encrypted";
    } catch (const rtl::Exception& error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("No se pudo cifrar el documento PDF: ")))
            << error.what();
    }

    // A report without pages is refused rather than exported as an empty file.
    EXPECT_THROW(reporting::ExportPdf(TPreparedReport{}), rtl::Exception);
}

TEST_F(PdfExportTest, PrintsThePrintersPageRange)
{
    struct Case {
        int From;
        int To;
        QStringList Pages;
    };
    // In QPrinter, 0 to 0 means that no range was chosen, so all three pages print. A range past
    // the end is cut: 3 to 9 prints page 3 alone.
    const std::vector<Case> cases{
        {0, 0, ReportPages},
        {2, 3, {ReportPages[1], ReportPages[2]}},
        {3, 9, {ReportPages[2]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.From);
        // The first page of the range, different in each case, keeps the output files apart.
        const QString path = Folder.filePath(QStringLiteral("impreso%1.pdf").arg(c.From));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setFromTo(c.From, c.To);
        reporting::PrintReport(Report, printer);
        EXPECT_EQ(PageTexts(path), c.Pages);
    }

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Folder.filePath(QStringLiteral("nada.pdf")));
    // The range lies wholly past the three pages, so nothing is left to print and that is an
    // error.
    printer.setFromTo(4, 5);
    EXPECT_THROW(reporting::PrintReport(Report, printer), rtl::Exception);
}

} // namespace
