#pragma once

#include <QString>

namespace rtl {

// The user's local application-data folder: $XDG_DATA_HOME, or ~/.local/share when it is not set.
// Always ends with "/".
QString LocalAppDataFolder();

// The suite's root folder: the setting VORLIX_ROOT (environment), or ~/Vorlix when it is not set.
// Always ends with "/".
QString VorlixRoot();

// Joins path pieces with "/", without doubling separators. A Windows-style piece ("Tmp\VNmFespo\")
// has its "\" turned into "/".
QString JoinPath(const QString& a, const QString& b);

// The file-name part of a path; splits on both "\" and "/", since server paths may use either.
QString ExtractFileName(const QString& path);
// The folder part of a path, ending with its separator, empty when the path has no folder.
QString ExtractFilePath(const QString& path);
// The extension of the file-name part with its dot (".pdf"), empty when there is none.
QString ExtractFileExt(const QString& path);
QString ChangeFileExt(const QString& path, const QString& extension);

bool FileExists(const QString& path);
bool DirectoryExists(const QString& path);
// Creates the folder and its missing parents; false when it could not be created.
bool ForceDirectories(const QString& path);

} // namespace rtl
