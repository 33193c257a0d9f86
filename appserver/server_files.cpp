/*
 * Turns a path named by a client into a canonical path below one root folder, or raises
 * rtl::Exception with a Spanish message. The methods build on one another: Locate checks the text
 * and hands a cleaned path to ResolveLinks, ExistingFile adds the test for a regular file, and
 * ReadFile and ExistingImage open what ExistingFile returns. The root folder is the one piece of
 * state, stored in canonical form by the constructor; Inside depends on that form because it
 * compares plain text.
 */
#include "appserver/server_files.h"

#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace appserver {
namespace {

[[noreturn]] void ThrowOutside(const QString& clientPath)
{
    throw rtl::Exception(
        QStringLiteral("La ruta '%1' no está dentro de la carpeta de archivos del servidor").arg(clientPath));
}

bool HasControlCharacters(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x20; });
}

bool HasDriveLetter(const QString& path)
{
    // Where C:/a.pdf does not count as absolute, Locate would otherwise join it to the root as a
    // folder named "C:".
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return drive.match(path).hasMatch();
}

bool ClimbsUp(const QString& path)
{
    // Whole pieces are compared, so a name such as a..b passes while sub/../a.pdf does not.
    return path.split(u'/').contains(QStringLiteral(".."));
}

bool IsImageHeader(const QByteArray& header)
{
    // The longest signature, for PNG, has 8 bytes, hence the 8 that ExistingImage reads; an empty
    // file matches none.
    static const QByteArray signatures[] = {QByteArrayLiteral("\x89PNG\r\n\x1a\n"),
                                            QByteArrayLiteral("\xff\xd8\xff"), QByteArrayLiteral("GIF87a"),
                                            QByteArrayLiteral("GIF89a"), QByteArrayLiteral("BM")};
    return std::any_of(std::begin(signatures), std::end(signatures),
                       [&](const QByteArray& signature) { return header.startsWith(signature); });
}

} // namespace

// canonicalFilePath gives an empty string for a path that does not exist, so an empty FFolder
// means a missing folder, and isDir catches a plain file.
TFileRoot::TFileRoot(const QString& folder) : FFolder(QFileInfo(folder).canonicalFilePath())
{
    if (FFolder.isEmpty() || !QFileInfo(FFolder).isDir())
        throw rtl::Exception(QStringLiteral("La carpeta de archivos del servidor %1 no existe").arg(folder));
}

bool TFileRoot::Inside(const QString& absolutePath) const
{
    // The slash keeps a sibling out: with the root /srv/files, /srv/files2/a.pdf does not start
    // with /srv/files/.
    const QString prefix = FFolder.endsWith(u'/') ? FFolder : FFolder + u'/';
    return absolutePath == FFolder || absolutePath.startsWith(prefix);
}

QString TFileRoot::Locate(const QString& clientPath) const
{
    if (clientPath.trimmed().isEmpty())
        throw rtl::Exception(QStringLiteral("La ruta del archivo está vacía"));
    if (HasControlCharacters(clientPath))
        throw rtl::Exception(QStringLiteral("La ruta '%1' contiene caracteres de control").arg(clientPath));
    QString path = clientPath;
    // Separators are unified first, or ..\x would count as a single piece. ClimbsUp in turn must
    // run before cleanPath, which would fold the ".." away.
    path.replace(u'\\', u'/');
    if (HasDriveLetter(path))
        ThrowOutside(clientPath);
    if (ClimbsUp(path))
        throw rtl::Exception(
            QStringLiteral("La ruta '%1' sube de carpeta con '..', y eso no se admite").arg(clientPath));
    const QString absolute = QDir::isAbsolutePath(path) ? path : FFolder + u'/' + path;
    return ResolveLinks(clientPath, QDir::cleanPath(absolute));
}

// Only the part that exists can hold links; what follows it is plain names without "..".
QString TFileRoot::ResolveLinks(const QString& clientPath, const QString& cleaned) const
{
    QString existing = cleaned;
    QString rest;
    while (true) {
        const QFileInfo info(existing);
        // exists() follows links and is false for a dangling one; isSymLink stops the walk there,
        // so that the link is not taken for a new plain name.
        if (info.exists() || info.isSymLink())
            break;
        const qsizetype slash = existing.lastIndexOf(u'/');
        // For /srv/files/nueva/x.pdf without a nueva folder, rest grows from /x.pdf to
        // /nueva/x.pdf while existing shrinks to /srv/files.
        rest = existing.mid(slash) + rest;
        existing = slash > 0 ? existing.left(slash) : QStringLiteral("/");
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty() || !Inside(canonical))
        ThrowOutside(clientPath);
    return QDir::cleanPath(canonical + rest);
}

QString TFileRoot::ExistingFile(const QString& clientPath) const
{
    const QString path = Locate(clientPath);
    const QFileInfo info(path);
    if (!info.exists())
        throw rtl::Exception(QStringLiteral("No existe el archivo '%1' en el servidor").arg(clientPath));
    if (!info.isFile())
        throw rtl::Exception(QStringLiteral("La ruta '%1' no es un archivo").arg(clientPath));
    return path;
}

QByteArray TFileRoot::ReadFile(const QString& clientPath, qint64 maxSize) const
{
    QFile file(ExistingFile(clientPath));
    if (file.size() > maxSize)
        throw rtl::Exception(
            QStringLiteral("El archivo '%1' mide %2 bytes; el máximo que se puede enviar es %3")
                .arg(clientPath)
                .arg(file.size())
                .arg(maxSize));
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(
            QStringLiteral("No se pudo leer el archivo '%1': %2").arg(clientPath, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll returns what it got, possibly nothing, when reading fails, so error() is what tells
    // a failure from a short or empty file.
    if (file.error() != QFileDevice::NoError)
        throw rtl::Exception(
            QStringLiteral("No se pudo leer el archivo '%1': %2").arg(clientPath, file.errorString()));
    return bytes;
}

QString TFileRoot::ExistingImage(const QString& clientPath) const
{
    const QString path = ExistingFile(clientPath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(
            QStringLiteral("No se pudo leer la imagen '%1': %2").arg(clientPath, file.errorString()));
    if (!IsImageHeader(file.read(8)))
        throw rtl::Exception(
            QStringLiteral("El archivo '%1' no es una imagen BMP, JPEG, PNG o GIF").arg(clientPath));
    return path;
}

} // namespace appserver
