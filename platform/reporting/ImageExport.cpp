/*
 * Draws the pages of a prepared report as bitmaps and encodes them as image files. The export
 * checks the format once, then takes each page through naming, rendering, encoding and writing
 * before it starts the next. GIF goes to the giflib encoder, and the other formats go through Qt's
 * image writer.
 */
#include "platform/reporting/ImageExport.h"

#include "platform/reporting/ExportFilter.h"
#include "platform/reporting/GifEncoder.h"
#include "platform/reporting/PageRenderer.h"
#include "platform/rtl/Exception.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace reporting {
namespace {

QByteArray WriterFormat(TImageFormat format)
{
    switch (format) {
    case TImageFormat::Bmp:
        return QByteArrayLiteral("bmp");
    case TImageFormat::Jpeg:
        return QByteArrayLiteral("jpeg");
    case TImageFormat::Png:
        return QByteArrayLiteral("png");
    case TImageFormat::Tiff:
        return QByteArrayLiteral("tiff");
    // GIF does not get this far: both callers deal with it before they ask for a writer name.
    case TImageFormat::Gif:
        break;
    }
    return QByteArrayLiteral("png");
}

// Qt writes TIFF only through its image-format plugins, which may be missing from an installation.
void RequireWriter(TImageFormat format)
{
    if (format == TImageFormat::Gif || QImageWriter::supportedImageFormats().contains(WriterFormat(format)))
        return;
    throw rtl::Exception(QStringLiteral("No se puede exportar a %1: falta el complemento de imágenes de Qt "
                                        "para ese formato (paquete qt6-image-formats-plugins)")
                             .arg(QString::fromLatin1(WriterFormat(format)).toUpper()));
}

} // namespace

QString ImageExtension(TImageFormat format)
{
    switch (format) {
    case TImageFormat::Bmp:
        return QStringLiteral("bmp");
    case TImageFormat::Jpeg:
        return QStringLiteral("jpg");
    case TImageFormat::Png:
        return QStringLiteral("png");
    case TImageFormat::Tiff:
        return QStringLiteral("tif");
    case TImageFormat::Gif:
        return QStringLiteral("gif");
    }
    return QStringLiteral("png");
}

QByteArray EncodeImage(const QImage& image, const TImageExportOptions& options, const QString& path)
{
    if (options.Format == TImageFormat::Gif)
        return EncodeGif(image, path);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, WriterFormat(options.Format));
    // Set for JPEG alone, because other writers read the value differently; Qt's PNG writer takes
    // it as a compression level.
    if (options.Format == TImageFormat::Jpeg)
        writer.setQuality(options.JpegQuality);
    if (!writer.write(image))
        throw rtl::Exception(
            QStringLiteral("No se pudo codificar la imagen \"%1\": %2").arg(path, writer.errorString()));
    return buffer.data();
}

QImage RenderPageImage(const TPreparedPage& page, int dpi)
{
    const double pixelsPerMm = dpi / 25.4;
    // Rounded to whole pixels: 210 mm at 150 dpi is 1240.2, so 1240. At least one pixel is kept
    // each way, since an image without size is null and cannot be painted on.
    const QSize size(std::max(1, static_cast<int>(std::lround(page.SizeMm.width() * pixelsPerMm))),
                     std::max(1, static_cast<int>(std::lround(page.SizeMm.height() * pixelsPerMm))));
    QImage image(size, QImage::Format_RGB32);
    // Stored in the image so that programs can show or print it at its paper size; 150 dpi is 5906
    // dots per metre.
    const int dotsPerMeter = static_cast<int>(std::lround(pixelsPerMm * 1000));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage has undefined content, so the paper must be painted before the page.
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawPage(painter, page, pixelsPerMm);
    return image;
}

QString ImageFileName(const QString& basePath, int pageNumber, TImageFormat format)
{
    const QString extension = ImageExtension(format);
    QString base = basePath;
    const QString dotted = QLatin1Char('.') + extension;
    // Besides the format's own extension, the longer spellings ".jpeg" and ".tiff" are dropped, as
    // ImageExtension gives only "jpg" and "tif": "Recibo.jpeg" becomes "Recibo_1.jpg". Case is
    // ignored, and an extension of another format stays part of the name.
    if (base.endsWith(dotted, Qt::CaseInsensitive))
        base.chop(dotted.size());
    else if (format == TImageFormat::Jpeg && base.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive))
        base.chop(5);
    else if (format == TImageFormat::Tiff && base.endsWith(QStringLiteral(".tiff"), Qt::CaseInsensitive))
        base.chop(5);
    return QStringLiteral("%1_%2.%3").arg(base).arg(pageNumber).arg(extension);
}

QStringList ExportImages(const TPreparedReport& report, const TImageExportOptions& options,
                         const QString& basePath, const std::function<void(int done, int total)>& progress)
{
    RequireWriter(options.Format);
    QStringList files;
    const int total = static_cast<int>(report.Pages.size());
    for (int page = 1; page <= total; ++page) {
        const QString path = ImageFileName(basePath, page, options.Format);
        // The path also goes to the encoder, which needs it for its error message.
        WriteWholeFile(
            path, EncodeImage(RenderPageImage(report.Pages[static_cast<std::size_t>(page - 1)], options.Dpi),
                              options, path));
        // Listed and reported only once the file is written; an exception before that ends the
        // export without a list.
        files.append(path);
        if (progress)
            progress(page, total);
    }
    return files;
}

} // namespace reporting
