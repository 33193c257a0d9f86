#include "platform/rtl/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace rtl {
namespace {

bool IsSeparator(QChar ch)
{
    return ch == u'/' || ch == u'\\';
}

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The folder named by the environment variable, or the given folder of the home folder when it is unset
// or empty.
QString FolderFromEnvironment(const char* variable, const QString& underHome)
{
    const QString folder = qEnvironmentVariable(variable);
    return WithTrailingSlash(folder.isEmpty() ? JoinPath(QDir::homePath(), underHome) : folder);
}

// Index where the file-name part of the path starts.
qsizetype FileNameStart(const QString& path)
{
    qsizetype start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1]))
        --start;
    return start;
}

// Index of the dot that starts the extension, -1 when the file-name part has none.
qsizetype ExtensionDot(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot >= FileNameStart(path) ? dot : -1;
}

} // namespace

QString LocalAppDataFolder()
{
    return FolderFromEnvironment("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString VorlixRoot()
{
    return FolderFromEnvironment("VORLIX_ROOT", QStringLiteral("Vorlix"));
}

QString JoinPath(const QString& a, const QString& b)
{
    QString head = QString(a).replace(u'\\', u'/');
    QString tail = QString(b).replace(u'\\', u'/');
    if (head.isEmpty())
        return tail;
    while (head.endsWith(u'/'))
        head.chop(1);
    qsizetype skip = 0;
    while (skip < tail.size() && tail[skip] == u'/')
        ++skip;
    return head + u'/' + tail.mid(skip);
}

QString ExtractFileName(const QString& path)
{
    return path.mid(FileNameStart(path));
}

QString ExtractFilePath(const QString& path)
{
    return path.left(FileNameStart(path));
}

QString ExtractFileExt(const QString& path)
{
    const qsizetype dot = ExtensionDot(path);
    return dot < 0 ? QString() : path.mid(dot);
}

QString ChangeFileExt(const QString& path, const QString& extension)
{
    const qsizetype dot = ExtensionDot(path);
    return (dot < 0 ? path : path.left(dot)) + extension;
}

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool DirectoryExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool ForceDirectories(const QString& path)
{
    return !path.isEmpty() && QDir().mkpath(path);
}

} // namespace rtl
