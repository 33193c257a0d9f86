#pragma once

// An image as a GIF file, written with giflib.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace reporting {

// The image reduced to at most 256 colours, as the bytes of a GIF file. Raises rtl::Exception naming
// `path` (the file it is meant for) when giflib fails.
QByteArray EncodeGif(const QImage& image, const QString& path);

} // namespace reporting
