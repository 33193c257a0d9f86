// The files of the demo world's server: what its file root hands out beside the database.

#include "db/DemoData.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cmath>

namespace db {

namespace {

// A signature stroke, dark blue on white, as an uncompressed 24-bit BMP: the server and the documents
// take it as any other picture, and it needs nothing beyond the core library to write.
QByteArray SignaturePicture()
{
    constexpr int width = 240, height = 80;
    constexpr int rowBytes = (width * 3 + 3) / 4 * 4;
    QByteArray pixels(rowBytes * height, char(0xff));
    for (int x = 10; x < width - 10; ++x) {
        const double t = (x - 10) / double(width - 20);
        const int y = static_cast<int>(height / 2 + 22 * std::sin(t * 12) * (1 - t) + 8 * std::cos(t * 31));
        for (int dy = -1; dy <= 1; ++dy) {
            const int row = y + dy;
            if (row < 0 || row >= height)
                continue;
            char* pixel = pixels.data() + row * rowBytes + x * 3;
            pixel[0] = char(0x80); // blue, green, red
            pixel[1] = char(0x20);
            pixel[2] = char(0x10);
        }
    }
    QByteArray file(54, char(0));
    const auto put32 = [&file](int at, quint32 value) { qToLittleEndian(value, file.data() + at); };
    const auto put16 = [&file](int at, quint16 value) { qToLittleEndian(value, file.data() + at); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, 54 + pixels.size());
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, 24);
    put32(34, pixels.size());
    return file + pixels;
}

} // namespace

void WriteDemoFiles(const QString& fileRoot)
{
    const QDir root(fileRoot);
    const QString picture = QStringLiteral("firmas/representante_peru.bmp");
    if (!root.mkpath(QStringLiteral("firmas")))
        throw rtl::Exception(QStringLiteral("No se pudo crear la carpeta de firmas en %1").arg(fileRoot));
    QFile file(root.filePath(picture));
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly) || file.write(SignaturePicture()) < 0 || !file.flush())
            throw rtl::Exception(QStringLiteral("No se pudo escribir la firma de demostración %1: %2")
                                     .arg(file.fileName(), file.errorString()));
    }
    // The form reads the signature's server path from the Peru section of the program's settings.
    rtl::TIniFile settings(root.filePath(QStringLiteral("VNmFespo.ini")));
    if (settings.ReadString(QStringLiteral("PERU"), QStringLiteral("RutaFirma"), QString()).isEmpty()) {
        settings.WriteString(QStringLiteral("PERU"), QStringLiteral("RutaFirma"),
                             QString(picture).replace(u'/', u'\\'));
        settings.UpdateFile();
    }
}

} // namespace db
