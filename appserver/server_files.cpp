#include "appserver/server_files.h"

#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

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

// Closes a descriptor when it goes out of scope, unless it is released.
class TDescriptor {
public:
    explicit TDescriptor(int descriptor) : FDescriptor(descriptor) {}
    ~TDescriptor()
    {
        if (FDescriptor >= 0)
            ::close(FDescriptor);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int Get() const { return FDescriptor; }
    int Release() { return std::exchange(FDescriptor, -1); }

private:
    int FDescriptor;
};

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void ThrowMissing(const QString& clientPath)
{
    throw rtl::Exception(QStringLiteral("No existe el archivo '%1' en el servidor").arg(clientPath));
}

[[noreturn]] void ThrowNotAFile(const QString& clientPath)
{
    throw rtl::Exception(QStringLiteral("La ruta '%1' no es un archivo").arg(clientPath));
}

} // namespace

TFileRoot::TFileRoot(const QString& folder)
    : FFolder(QFileInfo(folder).canonicalFilePath()), FGivenFolder(QFileInfo(folder).absoluteFilePath())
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
        ThrowMissing(clientPath);
    if (!info.isFile())
        ThrowNotAFile(clientPath);
    return path;
}

QString TFileRoot::RelativePath(const QString& clientPath) const
{
    Locate(clientPath); // the checks every path passes, links that lead out included
    QString path = clientPath;
    path.replace(u'\\', u'/');
    path = QDir::cleanPath(path);
    if (!QDir::isAbsolutePath(path))
        return path;
    // An absolute path names the root as it was given or as it resolves; what follows is taken as written,
    // so that the open beneath the root sees every link on the way.
    for (const QString& root : {FFolder, QDir::cleanPath(FGivenFolder)}) {
        if (path == root)
            return QStringLiteral(".");
        if (path.startsWith(root + u'/'))
            return path.mid(root.size() + 1);
    }
    ThrowOutside(clientPath);
}

int TFileRoot::OpenBeneath(const QString& clientPath, const QString& relative, int flags) const
{
    const TDescriptor root(::open(QFile::encodeName(FFolder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (root.Get() < 0)
        throw rtl::Exception(QStringLiteral("No se pudo abrir la carpeta de archivos del servidor: %1")
                                 .arg(SystemError(errno)));
    open_how how{};
    how.flags = static_cast<quint64>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const QByteArray name = QFile::encodeName(relative);
    const long opened = ::syscall(SYS_openat2, root.Get(), name.constData(), &how, sizeof how);
    if (opened >= 0)
        return static_cast<int>(opened);
    switch (errno) {
    case ENOENT:
        ThrowMissing(clientPath);
    case ELOOP:
    case EXDEV:
        throw rtl::Exception(
            QStringLiteral("La ruta '%1' pasa por un enlace simbólico, y eso no se admite").arg(clientPath));
    case ENOTDIR:
        ThrowMissing(clientPath);
    default:
        throw rtl::Exception(
            QStringLiteral("No se pudo abrir el archivo '%1': %2").arg(clientPath, SystemError(errno)));
    }
}

int TFileRoot::OpenRegularFile(const QString& clientPath) const
{
    TDescriptor file(OpenBeneath(clientPath, RelativePath(clientPath), O_RDONLY | O_NOCTTY | O_NONBLOCK));
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        ThrowNotAFile(clientPath);
    return file.Release();
}

QByteArray TFileRoot::ReadFile(const QString& clientPath, qint64 maxSize) const
{
    TDescriptor descriptor(OpenRegularFile(clientPath));
    QFile file;
    if (!file.open(descriptor.Get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw rtl::Exception(
            QStringLiteral("No se pudo leer el archivo '%1': %2").arg(clientPath, file.errorString()));
    if (file.size() > maxSize)
        throw rtl::Exception(
            QStringLiteral("El archivo '%1' mide %2 bytes; el máximo que se puede enviar es %3")
                .arg(clientPath)
                .arg(file.size())
                .arg(maxSize));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw rtl::Exception(
            QStringLiteral("No se pudo leer el archivo '%1': %2").arg(clientPath, file.errorString()));
    return bytes;
}

// The folder is opened beneath the root with no link followed, and the name is removed from that folder:
// whatever the name is by then, only an entry inside the root can go, never the target of a link.
void TFileRoot::RemoveFile(const QString& clientPath) const
{
    const QString relative = RelativePath(clientPath);
    const qsizetype slash = relative.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral(".") : relative.left(slash);
    const QByteArray name = QFile::encodeName(relative.mid(slash + 1));
    if (name.isEmpty() || name == ".")
        ThrowNotAFile(clientPath);
    const TDescriptor directory(OpenBeneath(clientPath, folder, O_PATH | O_DIRECTORY));
    struct stat status {};
    if (::fstatat(directory.Get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        ThrowMissing(clientPath);
    if (S_ISLNK(status.st_mode))
        throw rtl::Exception(
            QStringLiteral("La ruta '%1' pasa por un enlace simbólico, y eso no se admite").arg(clientPath));
    if (!S_ISREG(status.st_mode))
        ThrowNotAFile(clientPath);
    if (::unlinkat(directory.Get(), name.constData(), 0) != 0)
        throw rtl::Exception(
            QStringLiteral("No se pudo eliminar el archivo '%1': %2").arg(clientPath, SystemError(errno)));
}

QString TFileRoot::ExistingImage(const QString& clientPath) const
{
    TDescriptor descriptor(OpenRegularFile(clientPath));
    QFile file;
    if (!file.open(descriptor.Get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw rtl::Exception(
            QStringLiteral("No se pudo leer la imagen '%1': %2").arg(clientPath, file.errorString()));
    if (!IsImageHeader(file.read(8)))
        throw rtl::Exception(
            QStringLiteral("El archivo '%1' no es una imagen BMP, JPEG, PNG o GIF").arg(clientPath));
    return Locate(clientPath);
}

} // namespace appserver
