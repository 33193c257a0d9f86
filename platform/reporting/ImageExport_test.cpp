/*
 * Tests the export of report pages as images: the file names, the format and pixel size of the
 * files, the JPEG quality, the error for a folder that does not exist, and what is drawn on the
 * page. The fixture gives each test a temporary folder and makes sure the Qt application exists.
 * The drawing tests skip the files: they render one small page in memory at ten pixels per
 * millimetre and compare single pixels at positions given in millimetres.
 */
#include "platform/reporting/ImageExport.h"
#include "platform/rtl/Exception.h"
#include "testing/QtPrinters.h"
#include "testing/UiApplication.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

using reporting::TImageFormat;
using reporting::TPageObject;
using reporting::TPageObjectKind;
using reporting::TPreparedPage;

class ImageExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs a GUI application object before it can draw text with fonts.
        testing_support::UiApplication();
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_TRUE(Folder.isValid());
    }

    static TPageObject Object(TPageObjectKind kind, const QRectF& boundsMm)
    {
        TPageObject object;
        object.Kind = kind;
        object.BoundsMm = boundsMm;
        return object;
    }

    // A 100 x 100 mm page drawn at 254 dpi: ten pixels per millimetre.
    static QImage Render(const std::vector<TPageObject>& objects)
    {
        TPreparedPage page;
        page.SizeMm = {100, 100};
        page.Objects = objects;
        return reporting::RenderPageImage(page, 254);
    }

    // The factor 10 matches the resolution of Render, so (20, 15) mm is pixel (200, 150).
    // Positions must stay below 100 mm, as pixel 1000 is already outside the image.
    static QColor At(const QImage& image, double xMm, double yMm)
    {
        return image.pixelColor(static_cast<int>(xMm * 10), static_cast<int>(yMm * 10));
    }

    // Deletes the folder and the files in it when the test ends.
    QTemporaryDir Folder;
};

TEST_F(ImageExportTest, FileNamesCarryThePageNumberAndTheFormatsExtension)
{
    struct Case {
        QString Base;
        int Page;
        TImageFormat Format;
        QString Expected;
    };
    // Covers a bare name, extensions in another case, the long spellings, and a foreign extension:
    // ".pdf" is not BMP's own, so it stays and the number follows it.
    const std::vector<Case> cases{
        {QStringLiteral("/tmp/Recibo"), 1, TImageFormat::Png, QStringLiteral("/tmp/Recibo_1.png")},
        {QStringLiteral("/tmp/Recibo.PNG"), 2, TImageFormat::Png, QStringLiteral("/tmp/Recibo_2.png")},
        {QStringLiteral("Recibo.jpeg"), 1, TImageFormat::Jpeg, QStringLiteral("Recibo_1.jpg")},
        {QStringLiteral("Recibo.jpg"), 12, TImageFormat::Jpeg, QStringLiteral("Recibo_12.jpg")},
        {QStringLiteral("Recibo.pdf"), 3, TImageFormat::Bmp, QStringLiteral("Recibo.pdf_3.bmp")},
        {QStringLiteral("Recibo.tiff"), 1, TImageFormat::Tiff, QStringLiteral("Recibo_1.tif")},
        {QStringLiteral("Recibo.TIF"), 2, TImageFormat::Tiff, QStringLiteral("Recibo_2.tif")},
        {QStringLiteral("Recibo.gif"), 3, TImageFormat::Gif, QStringLiteral("Recibo_3.gif")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected.toStdString());
        EXPECT_EQ(reporting::ImageFileName(c.Base, c.Page, c.Format), c.Expected);
    }
}

TEST_F(ImageExportTest, WritesOneImageFilePerPageAtTheResolution)
{
    reporting::TPreparedReport report;
    report.Pages.resize(2);
    // Only the second page gets a size, so the two files also show that each page is measured by
    // itself.
    report.Pages[1].SizeMm = {100, 150};
    struct Case {
        TImageFormat Format;
        QByteArray ReaderFormat;
    };
    const std::vector<Case> cases{
        {TImageFormat::Bmp, "bmp"}, {TImageFormat::Jpeg, "jpeg"}, {TImageFormat::Png, "png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ReaderFormat.toStdString());
        reporting::TImageExportOptions options;
        options.Format = c.Format;
        options.Dpi = 100;
        const QStringList files =
            reporting::ExportImages(report, options, Folder.filePath(QStringLiteral("hoja")));
        ASSERT_EQ(files.size(), 2);
        const QString extension = reporting::ImageExtension(c.Format);
        EXPECT_EQ(files[0], Folder.filePath(QStringLiteral("hoja_1.") + extension));
        EXPECT_EQ(files[1], Folder.filePath(QStringLiteral("hoja_2.") + extension));
        QImageReader first(files[0]);
        QImageReader second(files[1]);
        EXPECT_EQ(first.format(), c.ReaderFormat);
        // The default page size at 100 dpi; 210 x 297 mm gives 826.8 x 1169.3 pixels, rounded to
        // these values.
        EXPECT_EQ(first.size(), QSize(827, 1169));
        // 100 x 150 mm gives 393.7 x 590.6 pixels, so both sides round up.
        EXPECT_EQ(second.size(), QSize(394, 591));
    }
}

TEST_F(ImageExportTest, JpegQualityIsHonoured)
{
    TPreparedPage page;
    // Dense text gives the encoder detail to discard; on an almost blank page the quality would
    // hardly change the file size.
    TPageObject text = Object(TPageObjectKind::Text, QRectF(10, 10, 150, 200));
    text.Text = QString(2000, u'x');
    page.Objects.push_back(text);
    reporting::TPreparedReport report;
    report.Pages = {page};
    const auto sizeAt = [&](int quality) {
        reporting::TImageExportOptions options;
        options.Format = TImageFormat::Jpeg;
        options.JpegQuality = quality;
        // The quality is part of the base name, so the two runs write separate files, "q95_1.jpg"
        // and "q10_1.jpg".
        return QFileInfo(reporting::ExportImages(report, options,
                                                 Folder.filePath(QStringLiteral("q%1").arg(quality)))
                             .front())
            .size();
    };
    // Asks for more than double the size, so a small chance difference does not pass.
    EXPECT_GT(sizeAt(95), 2 * sizeAt(10));
}

TEST_F(ImageExportTest, AFileThatCannotBeWrittenRaises)
{
    reporting::TPreparedReport report;
    report.Pages.resize(1);
    // The folders "no/existe" are not created, so rendering and encoding succeed and the error
    // comes from writing the file.
    EXPECT_THROW(reporting::ExportImages(report, {}, Folder.filePath(QStringLiteral("no/existe/hoja"))),
                 rtl::Exception);
}

TEST_F(ImageExportTest, DrawsFillsFramesLinesAndRectangles)
{
    TPageObject filled = Object(TPageObjectKind::Text, QRectF(10, 10, 20, 10));
    filled.Fill = Qt::yellow;
    filled.Frame = {true, true, true, true, 1, Qt::blue};
    TPageObject rectangle = Object(TPageObjectKind::Rectangle, QRectF(50, 10, 20, 10));
    rectangle.Frame.WidthMm = 1;
    rectangle.Frame.Color = Qt::red;
    // Runs from the box's top left corner (10, 50) to its bottom right (50, 90), so (30, 70) lies
    // on it and (30, 60) is 10 mm above it. No colour is set, so the black expected below is the
    // frame's default.
    TPageObject line = Object(TPageObjectKind::Line, QRectF(10, 50, 40, 40));
    line.Frame.WidthMm = 1;
    const QImage image = Render({filled, rectangle, line});

    EXPECT_EQ(At(image, 20, 15), QColor(Qt::yellow));
    EXPECT_EQ(At(image, 10, 15), QColor(Qt::blue));
    // The box ends at y = 20, so this pixel is the first row below it: the frame has to reach past
    // the edge and not lie wholly inside.
    EXPECT_EQ(At(image, 20, 20), QColor(Qt::blue));
    EXPECT_EQ(At(image, 50, 15), QColor(Qt::red));
    // A rectangle's outline is drawn whatever sides its frame names, and it has no fill of its own.
    EXPECT_EQ(At(image, 60, 20), QColor(Qt::red));
    // The centre stays white although the outline around it is red.
    EXPECT_EQ(At(image, 60, 15), QColor(Qt::white));
    EXPECT_EQ(At(image, 30, 70), QColor(Qt::black));
    EXPECT_EQ(At(image, 30, 60), QColor(Qt::white));
}

TEST_F(ImageExportTest, PicturesKeepTheirAspectRatioAndCentreWhenAsked)
{
    // Twice as wide as high, so in the square 40 mm box the kept ratio gives 40 x 20 mm and leaves
    // half of the box free.
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::green);
    struct Case {
        const char* Name;
        bool Keep;
        bool Center;
        QRectF Expected; // millimetres inside the 40 x 40 mm box at (10, 10)
    };
    const std::vector<Case> cases{
        {"stretched", false, false, QRectF(10, 10, 40, 40)},
        {"kept, top-left", true, false, QRectF(10, 10, 40, 20)},
        {"kept, centred", true, true, QRectF(10, 20, 40, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPageObject picture = Object(TPageObjectKind::Picture, QRectF(10, 10, 40, 40));
        picture.Picture = wide;
        picture.KeepAspectRatio = c.Keep;
        picture.Center = c.Center;
        const QImage image = Render({picture});
        // Goes down the middle of the box in 20 probes, from 11 to 49 mm. The odd positions avoid
        // the edges at 10, 20, 30, 40 and 50 mm, where rounding could decide the colour.
        for (double y = 11; y < 50; y += 2) {
            SCOPED_TRACE(y);
            // Compares both ways: green must appear inside the expected area and must be absent
            // outside it. A picture kept at the top left is green from 11 to 29 mm, a centred one
            // from 21 to 39 mm.
            EXPECT_EQ(At(image, 30, y) == QColor(Qt::green), c.Expected.contains(30, y));
        }
    }
}

} // namespace
