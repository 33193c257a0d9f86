#pragma once

// Every page of a prepared report as an image file (BMP, JPEG, PNG, TIFF or GIF) at a chosen resolution.

#include "platform/reporting/PreparedReport.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

namespace reporting {

// TIFF needs Qt's image-format plugins; GIF is written with giflib.
enum class TImageFormat { Bmp, Jpeg, Png, Tiff, Gif };

struct TImageExportOptions {
    TImageFormat Format = TImageFormat::Png;
    // Pixels per inch of the page images.
    int Dpi = 150;
    // 0 to 100; JPEG only.
    int JpegQuality = 90;
};

// The extension of the format's files, without the dot ("jpg").
QString ImageExtension(TImageFormat format);

// The image in the options' format, as the bytes of its file; raises rtl::Exception naming `path` when it
// cannot be encoded.
QByteArray EncodeImage(const QImage& image, const TImageExportOptions& options, const QString& path);

// The page drawn on white paper at `dpi` pixels per inch.
QImage RenderPageImage(const TPreparedPage& page, int dpi);

// The file of page `pageNumber` (from 1): the base name, "_", the number and the format's extension. A
// base that already ends with that extension loses it first ("Recibo.png" gives "Recibo_1.png").
QString ImageFileName(const QString& basePath, int pageNumber, TImageFormat format);

// Writes one file per page, each whole or not at all, and answers their names in page order; `progress`
// (when set) is told after each page. Raises rtl::Exception when the format cannot be written here (a
// missing image plugin) before any file is written, and when a file cannot be written; the pages already
// written then stay.
QStringList ExportImages(const TPreparedReport& report, const TImageExportOptions& options,
                         const QString& basePath,
                         const std::function<void(int done, int total)>& progress = {});

} // namespace reporting
