// The demo world's files under the application server's file root: the header picture each prose
// customer's settings name, and those settings, so that a first run of that company works as it stands.

#include "db/DemoData.h"
#include "db/demo_generator/DemoWorld.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtEndian>

namespace db {
namespace {

// A banner in the company's colours as a 24-bit BMP: written by hand, since the generator links no
// image library.
QByteArray Banner(int width, int height)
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
    // Rows run from the bottom: a green stripe under a dark blue field.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            char* pixel = bmp.data() + 54 + y * rowBytes + x * 3;
            const bool stripe = y < height / 8;
            pixel[0] = static_cast<char>(stripe ? 0x40 : 0x6b); // blue
            pixel[1] = static_cast<char>(stripe ? 0xa0 : 0x2e); // green
            pixel[2] = static_cast<char>(stripe ? 0x30 : 0x12); // red
        }
    return bmp;
}

} // namespace

void WriteDemoFiles(const QString& fileRoot)
{
    const QDir root(fileRoot);
    if (!root.mkpath(QStringLiteral("Tarvo")))
        throw rtl::Exception(
            QStringLiteral("No se pudo crear la carpeta %1").arg(root.filePath(QStringLiteral("Tarvo"))));
    rtl::TIniFile settings(root.filePath(QStringLiteral("VNmFespo.ini")));
    bool changed = false;
    for (const demo::TCompanySpec& company : demo::Companies()) {
        if (!company.Tarvo)
            continue;
        const QString picture = QStringLiteral("Tarvo/encabezado_%1.bmp").arg(company.Code);
        QFile file(root.filePath(picture));
        if (!file.exists()) {
            if (!file.open(QIODevice::WriteOnly) || file.write(Banner(600, 90)) < 0)
                throw rtl::Exception(QStringLiteral("No se pudo escribir la imagen %1: %2")
                                         .arg(file.fileName(), file.errorString()));
        }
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
    if (changed)
        settings.UpdateFile();
}

} // namespace db
