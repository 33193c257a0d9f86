/*
 * Turns an image into the bytes of a GIF file in memory. The pixels are first reduced to indices
 * into a palette, the palette becomes a giflib colour map, and giflib then hands its output piece
 * by piece to a callback that appends it to one byte array. Once the giflib handle is open, errors
 * are held back until it has been closed, and only then raised.
 */
#include "platform/reporting/GifEncoder.h"

#include "platform/rtl/Exception.h"

#include <gif_lib.h>
#include <memory>
#include <vector>

namespace reporting {
namespace {

// giflib passes the byte array back through UserData and takes a count other than `length` as a
// write error.
int AppendToBuffer(GifFileType* gif, const GifByteType* bytes, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

struct ColorMapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

[[noreturn]] void Fail(const QString& path, int error)
{
    throw rtl::Exception(QStringLiteral("No se pudo codificar la imagen GIF \"%1\": %2")
                             .arg(path, QString::fromLatin1(GifErrorString(error))));
}

} // namespace

QByteArray EncodeGif(const QImage& image, const QString& path)
{
    // Report pages are mostly flat colours and anti-aliased text: no dithering keeps the text sharp.
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::AvoidDither);
    const QList<QRgb> table = indexed.colorTable();
    // A GIF colour map holds a power of two of entries.
    const int mapSize = 1 << GifBitSize(std::max<int>(2, static_cast<int>(table.size())));
    // Unused entries stay black: 5 colours need 3 bits, so the map has 8 entries and the last 3
    // are filler.
    std::vector<GifColorType> colors(static_cast<std::size_t>(mapSize), GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < table.size(); ++i)
        colors[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(qRed(table[i])),
                                               static_cast<GifByteType>(qGreen(table[i])),
                                               static_cast<GifByteType>(qBlue(table[i]))};
    const std::unique_ptr<ColorMapObject, ColorMapDeleter> map(GifMakeMapObject(mapSize, colors.data()));
    if (!map)
        Fail(path, E_GIF_ERR_NOT_ENOUGH_MEM);

    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, AppendToBuffer, &error);
    if (!gif)
        Fail(path, error);
    const int width = indexed.width();
    const int height = indexed.height();
    // The colour map goes with the screen as the global one; the image names none and so uses it.
    bool written = EGifPutScreenDesc(gif, width, height, GifBitSize(mapSize), 0, map.get()) == GIF_OK &&
                   EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    // Indexed8 keeps one byte per pixel, the form giflib expects, but rows may be padded, so they
    // go one at a time.
    for (int y = 0; written && y < height; ++y)
        written = EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), width) == GIF_OK;
    // Read before closing, because the handle is gone afterwards.
    const int writeError = gif->Error;
    // Closing frees the handle whatever happened; it also writes the trailer.
    if (EGifCloseFile(gif, &error) != GIF_OK && written)
        Fail(path, error);
    if (!written)
        Fail(path, writeError);
    return bytes;
}

} // namespace reporting
