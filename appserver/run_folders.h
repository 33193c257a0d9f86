#pragma once

// Where the settlement runs keep their files: <file root>/Corridas/<session id>/, one folder per worker
// process of a call (<thread id>-<part>) and the call's cancellation file beside them. The folders of a
// run belong to the user of its session.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace appserver {

class TAppServer;
class TFileRoot;

inline const QString RunsFolderName = QStringLiteral("Corridas");

QString SessionRunFolder(const TFileRoot& files, std::int64_t sessionId);

// Removes the runs folder and whatever an earlier life of the server left in it.
void RemoveLeftoverRuns(const TFileRoot& files);

// Raises rtl::Exception when the client's path lies in a run folder of a session that is not one of the
// user's (or no longer open); a path outside the runs folder is not concerned.
void CheckRunFileAccess(const TAppServer& server, const TFileRoot& files, const QString& clientPath,
                        const QString& userCode);

// Deletes everything in the session's run folder but the files kept, then the folders left empty.
void RemoveRunFiles(const TFileRoot& files, std::int64_t sessionId, const QStringList& keep = {});

// After a file of a run was deleted: removes its folders that are left empty, up to the session's.
void PruneRunFolders(const TFileRoot& files, const QString& deletedFile);

} // namespace appserver
