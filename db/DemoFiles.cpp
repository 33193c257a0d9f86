// The demo world's files under the application server's file root: the pictures that the companies'
// settings name, and those settings, so that a first run of each company works as it stands.

#include "db/DemoData.h"
#include "db/demo_generator/DemoWorld.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <functional>

namespace db {
namespace {

struct TColor {
    char Blue, Green, Red;
};

// A 24-bit BMP, each pixel the colour the function gives for it (rows counted from the bottom): written
// by hand, since the generator links no image library.
QByteArray Bitmap(int width, int height, const std::function<TColor(int x, int y)>& color)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int pixelBytes = rowBytes * height;
    QByteArray bmp(54 + pixelBytes, '\0');
    const auto put32 = [&](int at, quint32 value) { qToLittleEndian(value, bmp.data() + at); };
    const auto put16 = [&](int at, quint16 value) { qToLittleEndian(value, bmp.data() + at); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<quint32>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<quint32>(width));
    put32(22, static_cast<quint32>(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<quint32>(pixelBytes));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TColor c = color(x, y);
            char* pixel = bmp.data() + 54 + y * rowBytes + x * 3;
            pixel[0] = c.Blue;
            pixel[1] = c.Green;
            pixel[2] = c.Red;
        }
    return bmp;
}

// The prose customer's header: a green stripe under a dark blue field.
QByteArray Banner()
{
    constexpr int height = 90;
    return Bitmap(600, height, [](int, int y) {
        return y < height / 8 ? TColor{0x40, char(0xa0), 0x30} : TColor{0x6b, 0x2e, 0x12};
    });
}

// The Peru representative's signature: a dark blue stroke on white.
QByteArray Signature()
{
    constexpr int width = 240, height = 80;
    return Bitmap(width, height, [](int x, int y) {
        if (x >= 10 && x < width - 10) {
            const double t = (x - 10) / double(width - 20);
            const int stroke =
                static_cast<int>(height / 2 + 22 * std::sin(t * 12) * (1 - t) + 8 * std::cos(t * 31));
            if (std::abs(y - stroke) <= 1)
                return TColor{char(0x80), 0x20, 0x10};
        }
        return TColor{char(0xff), char(0xff), char(0xff)};
    });
}

// Writes the picture unless a file is already there.
void WritePicture(const QDir& root, const QString& picture, const QByteArray& content)
{
    const QString folder = QFileInfo(root.filePath(picture)).path();
    if (!QDir().mkpath(folder))
        throw rtl::Exception(QStringLiteral("No se pudo crear la carpeta %1").arg(folder));
    QFile file(root.filePath(picture));
    if (file.exists())
        return;
    if (!file.open(QIODevice::WriteOnly) || file.write(content) < 0 || !file.flush())
        throw rtl::Exception(
            QStringLiteral("No se pudo escribir la imagen %1: %2").arg(file.fileName(), file.errorString()));
}

} // namespace

void WriteDemoFiles(const QString& fileRoot)
{
    const QDir root(fileRoot);
    rtl::TIniFile settings(root.filePath(QStringLiteral("VNmFespo.ini")));
    bool changed = false;
    for (const demo::TCompanySpec& company : demo::Companies()) {
        if (!company.Tarvo)
            continue;
        const QString picture = QStringLiteral("Tarvo/encabezado_%1.bmp").arg(company.Code);
        WritePicture(root, picture, Banner());
        // Settings a clerk already keeps for the company stay as they are.
        const QString section = QStringLiteral("Tarvo_%1").arg(company.Code);
        if (settings.SectionExists(section))
            continue;
        settings.WriteString(section, QStringLiteral("Logo_Encabezado"), picture);
        settings.WriteString(section, QStringLiteral("Sub_Titulo"),
                             QStringLiteral("Dirección de Talento Humano"));
        settings.WriteInteger(section, QStringLiteral("Prot_Indemnizacion"),
                              demo::prototype::BaseIndemnizacion);
        changed = true;
    }
    // The form reads the Peru documents' signature from the Peru section, as a server path.
    const QString signature = QStringLiteral("firmas/representante_peru.bmp");
    WritePicture(root, signature, Signature());
    if (settings.ReadString(QStringLiteral("PERU"), QStringLiteral("RutaFirma"), QString()).isEmpty()) {
        settings.WriteString(QStringLiteral("PERU"), QStringLiteral("RutaFirma"),
                             QString(signature).replace(u'/', u'\\'));
        changed = true;
    }
    if (changed)
        settings.UpdateFile();
}

} // namespace db
