#include "appserver/run_folders.h"

#include "appserver/AppServer.h"
#include "appserver/server_files.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace appserver {
namespace {

QString RunsFolder(const TFileRoot& files)
{
    return files.Folder() + u'/' + RunsFolderName;
}

// The empty folders below folder, deepest first, and folder itself when it is left empty.
void RemoveEmptyFolders(const QString& folder)
{
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    QStringList below;
    while (it.hasNext())
        below << it.next();
    std::sort(below.begin(), below.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& path : below)
        QDir().rmdir(path);
    QDir().rmdir(folder);
}

} // namespace

QString SessionRunFolder(const TFileRoot& files, std::int64_t sessionId)
{
    return RunsFolder(files) + u'/' + QString::number(sessionId);
}

void RemoveLeftoverRuns(const TFileRoot& files)
{
    QDir(RunsFolder(files)).removeRecursively();
}

void CheckRunFileAccess(const TAppServer& server, const TFileRoot& files, const QString& clientPath,
                        const QString& userCode)
{
    const QString relative = QDir(files.Folder()).relativeFilePath(files.Locate(clientPath));
    const QStringList pieces = relative.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.front() != RunsFolderName)
        return;
    bool number = false;
    const std::int64_t sessionId = pieces.size() > 1 ? pieces[1].toLongLong(&number) : 0;
    const std::optional<QString> owner = number ? server.SessionUser(sessionId) : std::nullopt;
    if (!owner || !rtl::SameText(*owner, userCode))
        throw rtl::Exception(
            QStringLiteral("El archivo '%1' es de una corrida que no pertenece al usuario %2")
                .arg(clientPath, userCode));
}

void RemoveRunFiles(const TFileRoot& files, std::int64_t sessionId, const QStringList& keep)
{
    const QString folder = SessionRunFolder(files, sessionId);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!keep.contains(path))
            QFile::remove(path);
    }
    RemoveEmptyFolders(folder);
}

void PruneRunFolders(const TFileRoot& files, const QString& deletedFile)
{
    const QString runs = RunsFolder(files) + u'/';
    QString folder = QFileInfo(files.Locate(deletedFile)).path();
    while (folder.startsWith(runs) && folder.size() > runs.size() && QDir().rmdir(folder))
        folder = QFileInfo(folder).path();
}

} // namespace appserver
