#pragma once

// Every page of a prepared report as an image file (BMP, JPEG or PNG) at a chosen resolution.

#include "platform/reporting/PreparedReport.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace reporting {

enum class TImageFormat { Bmp, Jpeg, Png };

struct TImageExportOptions {
    TImageFormat Format = TImageFormat::Png;
    // Pixels per inch of the page images.
    int Dpi = 150;
    // 0 to 100; JPEG only.
    int JpegQuality = 90;
};

// The extension of the format's files, without the dot ("jpg").
QString ImageExtension(TImageFormat format);

// The page drawn on white paper at `dpi` pixels per inch.
QImage RenderPageImage(const TPreparedPage& page, int dpi);

// The file of page `pageNumber` (from 1): the base name, "_", the number and the format's extension. A
// base that already ends with that extension loses it first ("Recibo.png" gives "Recibo_1.png").
QString ImageFileName(const QString& basePath, int pageNumber, TImageFormat format);

// Writes one file per page, each whole or not at all, and answers their names in page order. Raises
// rtl::Exception when a file cannot be written; the pages already written stay.
QStringList ExportImages(const TPreparedReport& report, const TImageExportOptions& options,
                         const QString& basePath);

} // namespace reporting
