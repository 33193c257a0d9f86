// Each export filter on a small report of two pages with accented text, its output read back by programs
// of others: Python's standard library and dbfread, Qt's image readers.

#include "platform/reporting/CsvExport.h"
#include "platform/reporting/DbfExport.h"
#include "platform/reporting/DotMatrixExport.h"
#include "platform/reporting/HtmlExport.h"
#include "platform/reporting/TextExport.h"
#include "platform/reporting/XlsxExport.h"
#include "platform/reporting/XmlExport.h"
#include "platform/rtl/Exception.h"
#include "testing/ScopedEnvironment.h"
#include "testing/UiApplication.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using reporting::TPageObject;
using reporting::TPageObjectKind;

// Position drives the layout of the exports: texts with the same `top` are expected in one row,
// and `left`, 20 or 80 mm here, decides the column.
TPageObject Text(double left, double top, const QString& text)
{
    TPageObject object;
    object.BoundsMm = QRectF(left, top, 50, 6);
    object.Text = text;
    return object;
}

// Two pages: a heading, a table of two columns (one text with the CSV separator, one with quotes) and a
// picture and a line on the first page; one row on the second.
reporting::TPreparedReport TwoPages()
{
    reporting::TPreparedReport report;
    report.Title = QStringLiteral("Liquidación");
    report.Pages.resize(2);
    TPageObject picture;
    picture.Kind = TPageObjectKind::Picture;
    // This spot lies to the right of both text columns, so the red area can be sampled without
    // touching a text; the image test relies on these millimetres.
    picture.BoundsMm = QRectF(150, 10, 20, 10);
    // 40 by 20 pixels is what the HTML test expects back, whatever size the picture has on paper.
    picture.Picture = QImage(40, 20, QImage::Format_RGB32);
    picture.Picture.fill(Qt::red);
    TPageObject line;
    line.Kind = TPageObjectKind::Line;
    line.BoundsMm = QRectF(20, 35, 150, 0);
    // The texts of page one form four rows, at 20, 40, 50 and 60 mm. The first and last have one
    // text, so a table format must cope with an empty second cell.
    report.Pages[0].Objects = {
        Text(20, 20, QStringLiteral("Liquidación Final")),
        picture,
        line,
        Text(20, 40, QStringLiteral("Empleado")),
        Text(80, 40, QStringLiteral("Ñandú Pérez")),
        Text(20, 50, QStringLiteral("Neto")),
        Text(80, 50, QStringLiteral("1.234,56; pagado")),
        Text(20, 60, QStringLiteral("Dijo \"sí\"")),
    };
    // This row continues the table of the first page: the XLSX test finds it as row 5.
    report.Pages[1].Objects = {Text(20, 20, QStringLiteral("Año")), Text(80, 20, QStringLiteral("Peñalosa"))};
    return report;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file's content; false when it cannot.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Runs a Python script on the file with the system's Python (where the Debian packages are) and answers
// what it printed; the test fails when Python fails.
QString Python(const QString& script, const QString& path)
{
    QProcess python;
    // With `-c`, sys.argv[0] is the option itself and the file's path arrives as sys.argv[1],
    // which is where the scripts look for it.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << python.readAllStandardError().toStdString();
        return QString();
    }
    // The newline of the last print is trimmed off, so expected texts end without one.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// GoogleTest builds a new fixture for each test, so each has a temporary folder of its own and
// file names can repeat between tests.
class ExportFiltersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::UiApplication();
        ASSERT_TRUE(Folder.isValid());
    }

    // Runs the filter on the two pages and returns the path for reading back. The last progress
    // call must be (2, 2); how many calls come before is left open. When the filter throws, these
    // checks are skipped and the exception reaches the test.
    QString Export(const reporting::TExportFilter& filter, const QString& name)
    {
        const QString path = Folder.filePath(name);
        std::vector<std::pair<int, int>> told;
        filter.Export(TwoPages(), path, [&](int done, int total) { told.emplace_back(done, total); });
        EXPECT_FALSE(told.empty()) << "no progress";
        // back() on an empty vector is undefined, so the comparison waits until a call is known to
        // exist.
        if (!told.empty()) {
            EXPECT_EQ(told.back(), std::make_pair(2, 2));
        }
        return path;
    }

    QTemporaryDir Folder;
};

TEST_F(ExportFiltersTest, CsvIsWindows1252WithTheSeparatorAndQuoting)
{
    const QByteArray bytes = ReadAll(Export(reporting::TCsvExportFilter{}, QStringLiteral("r.csv")));
    // A hex escape takes all hex digits that follow it, so the literal is cut after \xD1 and \xF1
    // where the next letter is an a. Rows with one text keep the separator for the empty second
    // cell, and quotes appear only around texts with a separator or a quote.
    const QByteArray expected = "Liquidaci\xF3n Final;\r\n"
                                "Empleado;\xD1"
                                "and\xFA P\xE9rez\r\n"
                                "Neto;\"1.234,56; pagado\"\r\n"
                                "\"Dijo \"\"s\xED\"\"\";\r\n"
                                "A\xF1o;Pe\xF1"
                                "alosa\r\n";
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));

    reporting::TCsvExportFilter utf8;
    // With a comma as separator the text still needs its quotes, now because of the decimal comma
    // in 1.234,56 instead of the semicolon.
    utf8.Options = {QStringLiteral(","), true};
    const QString text = QString::fromUtf8(ReadAll(Export(utf8, QStringLiteral("u.csv"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Neto,\"1.234,56; pagado\"\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Liquidación"))) << "no byte-order mark";
}

TEST_F(ExportFiltersTest, TextIsWindows1252WithAFormFeedBetweenPages)
{
    const QByteArray bytes = ReadAll(Export(reporting::TTextExportFilter{}, QStringLiteral("r.txt")));
    // Two pages give one form feed, because it separates pages and does not end the last one.
    EXPECT_EQ(bytes.count('\f'), 1);
    const QList<QByteArray> pages = bytes.split('\f');
    ASSERT_EQ(pages.size(), 2);
    // 20 mm is 8 characters at 10 an inch, 80 mm is 31; 40 mm is the tenth line at 6 an inch.
    const QList<QByteArray> lines = pages[0].split('\n');
    ASSERT_GT(lines.size(), 9);
    // Eight blanks and the eight letters of Empleado reach column 16; fifteen more blanks bring
    // the second text to column 31. The \r stays because the page is split at \n alone.
    EXPECT_EQ(lines[9], QByteArray("        Empleado") + QByteArray(15, ' ') +
                            "\xD1"
                            "and\xFA P\xE9rez\r");
    EXPECT_TRUE(pages[1].contains("A\xF1o")) << pages[1].toStdString();
    EXPECT_TRUE(bytes.endsWith("Pe\xF1"
                               "alosa\r\n"));
}

TEST_F(ExportFiltersTest, DotMatrixFramesCodePage850WithThePrintersCodes)
{
    const QString ini = Folder.filePath(QStringLiteral("MatrizPun.ini"));
    // The values are decimal byte codes: 27,64 is ESC @ and 12 is the form feed. The blank in `27,
    // 64` checks that a space before a code is accepted.
    ASSERT_TRUE(WriteFile(ini, "[Impresora]\nInicio=27,64\nSaltoPagina=12\nFin=27, 64\n"));
    reporting::TDotMatrixExportFilter filter;
    filter.IniFileName = ini;
    EXPECT_TRUE(filter.NeedsFileName());
    const QByteArray bytes = ReadAll(Export(filter, QStringLiteral("r.prn")));
    EXPECT_TRUE(bytes.startsWith("\x1B@")) << bytes.left(4).toHex().toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n\f\x1B@"));
    EXPECT_EQ(bytes.count('\f'), 2) << "one after each page";
    EXPECT_TRUE(bytes.contains("\xA5"
                               "and\xA3 P\x82rez"))
        << "Ñandú Pérez in code page 850";

    // Without the file the codes are the defaults: nothing before, a form feed after each page.
    filter.IniFileName = Folder.filePath(QStringLiteral("no-existe.ini"));
    const QByteArray plain = ReadAll(Export(filter, QStringLiteral("p.prn")));
    // Inicio and Fin add two bytes each, so what lies between them must equal the output made with
    // the defaults.
    EXPECT_EQ(plain, bytes.mid(2, bytes.size() - 4));

    ASSERT_TRUE(WriteFile(ini, "[Impresora]\nInicio=27,300\n"));
    filter.IniFileName = ini;
    // A try block instead of EXPECT_THROW, since the message is compared as well.
    try {
        Export(filter, QStringLiteral("x.prn"));
        ADD_FAILURE() << "a code out of range was accepted";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("El código \"300\" de la clave Inicio del archivo \"%1\" no "
                                 "es un número de 0 a 255")
                      .arg(ini));
    }
    // The bad code must stop the export before a file takes its name.
    EXPECT_FALSE(QFile::exists(Folder.filePath(QStringLiteral("x.prn"))));
}

TEST_F(ExportFiltersTest, DotMatrixHandsTheJobToTheQueueOfItsIniFile)
{
    // A stand-in for the system's lp that keeps its arguments and the job it is given.
    const QString bin = Folder.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString lp = bin + QStringLiteral("/lp");
    ASSERT_TRUE(WriteFile(
        lp,
        QStringLiteral("#!/bin/sh\necho \"$@\" > '%1/args'\ncat > '%1/job'\n").arg(Folder.path()).toUtf8()));
    // A file made by QFile has no execute permission by default, and without it the script could
    // not be started as lp.
    QFile::setPermissions(lp, QFile::permissions(lp) | QFile::ExeOwner);
    testing_support::ScopedEnvironment environment;
    // The folder goes in front so that this lp is found before a system one; the old PATH stays
    // because the script calls cat.
    environment.Set("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));

    const QString ini = Folder.filePath(QStringLiteral("MatrizPun.ini"));
    // A name with blanks and a semicolon shows whether it reaches lp as plain text: had a shell
    // read it, the arguments would end at the semicolon and `-o raw` would be missing.
    ASSERT_TRUE(WriteFile(ini, "[Impresora]\nCola=Epson LX; rm -rf\n"));
    reporting::TDotMatrixExportFilter filter;
    filter.IniFileName = ini;
    EXPECT_FALSE(filter.NeedsFileName());
    // A queue needs no path, and an empty progress function must be accepted.
    filter.Export(TwoPages(), QString(), {});
    EXPECT_EQ(ReadAll(Folder.filePath(QStringLiteral("args"))), QByteArray("-d Epson LX; rm -rf -o raw\n"));
    EXPECT_TRUE(ReadAll(Folder.filePath(QStringLiteral("job")))
                    .contains("\xA5"
                              "and\xA3"));

    ASSERT_TRUE(WriteFile(lp, "#!/bin/sh\necho 'lp: The printer or class does not exist.' >&2\nexit 1\n"));
    try {
        filter.Export(TwoPages(), QString(), {});
        ADD_FAILURE() << "a refused job was taken as printed";
    } catch (const rtl::Exception& error) {
        // The message carries what lp wrote to its error output, without the trailing newline.
        EXPECT_EQ(error.Message(),
                  QStringLiteral("No se pudo enviar el reporte a la cola de impresión \"Epson LX; "
                                 "rm -rf\": lp: The printer or class does not exist."));
    }

    // A system without the spooler.
    environment.Set("PATH", QFile::encodeName(Folder.filePath(QStringLiteral("vacia"))));
    // PATH now names a folder that is not created, so neither the script nor a system lp can be
    // started.
    try {
        filter.Export(TwoPages(), QString(), {});
        ADD_FAILURE() << "printed without a spooler";
    } catch (const rtl::Exception& error) {
        // Only the start is compared: the text in the parentheses is the reason for the failed
        // start, which may vary between systems.
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral(
            "No se pudo enviar el reporte a la cola de impresión \"Epson LX; rm -rf\": no se pudo "
            "iniciar el programa de impresión lp (")))
            << error.Message().toStdString();
    }
}

TEST_F(ExportFiltersTest, DbfHoldsARecordPerRowInWindows1252)
{
    const QString path = Export(reporting::TDbfExportFilter{}, QStringLiteral("r.dbf"));
    EXPECT_EQ(static_cast<unsigned char>(ReadAll(path).at(29)), 0x57) << "language driver of code page 1252";
    // dbfread chooses its decoding from the language driver byte, so t.encoding and the accents
    // check it a second time. A missing second cell comes back as an empty text after the bar.
    const QString read = Python(QStringLiteral("import sys, dbfread\n"
                                               "t = dbfread.DBF(sys.argv[1])\n"
                                               "print(t.encoding, t.field_names)\n"
                                               "for r in t: print('|'.join(r.values()))\n"),
                                path);
    EXPECT_EQ(read, QStringLiteral("cp1252 ['CAMPO1', 'CAMPO2']\n"
                                   "Liquidación Final|\n"
                                   "Empleado|Ñandú Pérez\n"
                                   "Neto|1.234,56; pagado\n"
                                   "Dijo \"sí\"|\n"
                                   "Año|Peñalosa"));
}

TEST_F(ExportFiltersTest, XlsxCellsHoldTheTexts)
{
    const QString path = Export(reporting::TXlsxExportFilter{}, QStringLiteral("r.xlsx"));
    // The cells as "reference=text", from the sheet and its shared strings.
    const QString read = Python(
        QStringLiteral("import sys, zipfile, xml.etree.ElementTree as E\n"
                       "n = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}\n"
                       "z = zipfile.ZipFile(sys.argv[1])\n"
                       "s = [''.join(t.text or '' for t in i.iter('{%s}t' % n['m']))\n"
                       "     for i in E.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', n)]\n"
                       "for c in E.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}c' % n['m']):\n"
                       "    print(c.get('r') + '=' + s[int(c.find('m:v', n).text)])\n"),
        path);
    // Cells are printed just where they exist: there is no B1 or B4 for the rows of one text, and
    // page two goes on at row 5 of the same sheet.
    EXPECT_EQ(read, QStringLiteral(
                        "A1=Liquidación Final\nA2=Empleado\nB2=Ñandú Pérez\nA3=Neto\nB3=1.234,56; pagado\n"
                        "A4=Dijo \"sí\"\nA5=Año\nB5=Peñalosa"));
}

TEST_F(ExportFiltersTest, XmlIsAWellFormedSpreadsheetWithItsCreator)
{
    reporting::TXmlExportFilter filter;
    filter.Options.Creator = QStringLiteral("Vorlix");
    // A cell's ss:Index, if present, is printed in front of its text, so the expected rows also
    // require that no cell carries one. The 1 in the first line counts worksheets: both pages
    // share one.
    const QString read = Python(
        QStringLiteral(
            "import sys, xml.etree.ElementTree as E\n"
            "ss = '{urn:schemas-microsoft-com:office:spreadsheet}'\n"
            "o = '{urn:schemas-microsoft-com:office:office}'\n"
            "w = E.parse(sys.argv[1]).getroot()\n"
            "print(w.find(o + 'DocumentProperties/' + o + 'Author').text,\n"
            "      w.find(o + 'DocumentProperties/' + o + 'Title').text, len(w.findall(ss + 'Worksheet')))\n"
            "for r in w.iter(ss + 'Row'):\n"
            "    print('|'.join((c.get(ss + 'Index') or '') + c.find(ss + 'Data').text\n"
            "                   for c in r.findall(ss + 'Cell')))\n"),
        Export(filter, QStringLiteral("r.xml")));
    EXPECT_EQ(read, QStringLiteral("Vorlix Liquidación 1\nLiquidación Final\nEmpleado|Ñandú Pérez\n"
                                   "Neto|1.234,56; pagado\nDijo \"sí\"\nAño|Peñalosa"));
}

TEST_F(ExportFiltersTest, HtmlPlacesPageBlocksAndItsPicturesBesideIt)
{
    const QString path = Export(reporting::THtmlExportFilter{}, QStringLiteral("r.html"));
    // The results are gathered on the class P itself. lasttag limits the texts to those that
    // follow a span start tag, which leaves out the document's title.
    const QString read =
        Python(QStringLiteral("import sys, html.parser\n"
                              "class P(html.parser.HTMLParser):\n"
                              "    pages, images, text = 0, [], []\n"
                              "    def handle_starttag(self, tag, attrs):\n"
                              "        a = dict(attrs)\n"
                              "        if tag == 'div' and a.get('class') == 'page': P.pages += 1\n"
                              "        if tag == 'img': P.images.append(a['src'])\n"
                              "    def handle_data(self, data):\n"
                              "        if data.strip() and self.lasttag == 'span': P.text.append(data)\n"
                              "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()\n"
                              "print(P.pages, P.images); print('|'.join(P.text))\n"),
               path);
    // The picture is referred to by its bare file name, so the page finds it as long as both lie
    // in one folder.
    EXPECT_EQ(read,
              QStringLiteral("2 ['r_1.png']\nLiquidación Final|Empleado|Ñandú Pérez|Neto|1.234,56; pagado|"
                             "Dijo \"sí\"|Año|Peñalosa"));
    QImageReader picture(reporting::HtmlPictureFileName(path, 1));
    EXPECT_EQ(picture.format(), QByteArray("png"));
    const QImage image = picture.read();
    // The picture keeps its own pixels; its 20 by 10 mm on the page do not change the file.
    EXPECT_EQ(image.size(), QSize(40, 20));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(ExportFiltersTest, TiffAndGifPagesReadBackWithQt)
{
    for (const auto format : {reporting::TImageFormat::Tiff, reporting::TImageFormat::Gif}) {
        reporting::TImageExportFilter filter(format);
        filter.Options.Dpi = 50;
        SCOPED_TRACE(filter.Name().toStdString());
        const QString base = Export(filter, QStringLiteral("pagina"));
        for (int page = 1; page <= 2; ++page) {
            QImageReader reader(reporting::ImageFileName(base, page, format));
            EXPECT_EQ(reader.format(),
                      format == reporting::TImageFormat::Tiff ? QByteArray("tiff") : QByteArray("gif"));
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
            // A4 at 50 pixels an inch.
            EXPECT_EQ(image.size(), QSize(413, 585));
            // The size above comes from 210 / 25.4 * 50 = 413.4 and 297 / 25.4 * 50 = 584.6. Pixel
            // (10, 10) lies about 5 mm from the edges, where the page has no object.
            EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
            if (page == 1) {
                // At this resolution the picture covers about x 295 to 335 and y 20 to 39 (150 /
                // 25.4 * 50 = 295), so (315, 30) is near its middle.
                EXPECT_EQ(image.pixelColor(315, 30), QColor(Qt::red)) << "the picture";
            }
        }
    }
}

// A failure while the output is written, here from the progress report, leaves no part of a file: a file
// that existed keeps its content and no temporary file stays behind.
TEST_F(ExportFiltersTest, AFailedExportLeavesNoPartialFile)
{
    std::vector<std::pair<QString, std::unique_ptr<reporting::TExportFilter>>> filters;
    filters.emplace_back(QStringLiteral("r.csv"), std::make_unique<reporting::TCsvExportFilter>());
    filters.emplace_back(QStringLiteral("r.txt"), std::make_unique<reporting::TTextExportFilter>());
    filters.emplace_back(QStringLiteral("r.prn"), std::make_unique<reporting::TDotMatrixExportFilter>());
    filters.emplace_back(QStringLiteral("r.dbf"), std::make_unique<reporting::TDbfExportFilter>());
    filters.emplace_back(QStringLiteral("r.xlsx"), std::make_unique<reporting::TXlsxExportFilter>());
    filters.emplace_back(QStringLiteral("r.xml"), std::make_unique<reporting::TXmlExportFilter>());
    filters.emplace_back(QStringLiteral("r.html"), std::make_unique<reporting::THtmlExportFilter>());
    for (const auto& [name, filter] : filters) {
        SCOPED_TRACE(name.toStdString());
        const QString path = Folder.filePath(name);
        ASSERT_TRUE(WriteFile(path, "anterior"));
        EXPECT_THROW(filter->Export(TwoPages(), path,
                                    [](int, int) { throw rtl::Exception(QStringLiteral("Disco lleno")); }),
                     rtl::Exception);
        EXPECT_EQ(ReadAll(path), QByteArray("anterior"));
        // QSaveFile names its temporary file after the target with a suffix, so the pattern would
        // show one left behind.
        EXPECT_EQ(QDir(Folder.path()).entryList({name + QStringLiteral("*")}, QDir::Files),
                  QStringList{name});

        // A folder that does not exist: the file system's reason, in the system's words.
        try {
            // The progress function is empty here, so the failure must come from the missing
            // folder.
            filter->Export(TwoPages(), Folder.filePath(QStringLiteral("no/existe/") + name), {});
            ADD_FAILURE() << "exported into a missing folder";
        } catch (const rtl::Exception& error) {
            EXPECT_TRUE(error.Message().startsWith(QStringLiteral("No se pudo escribir el archivo")))
                << error.Message().toStdString();
        }
    }
}

} // namespace
