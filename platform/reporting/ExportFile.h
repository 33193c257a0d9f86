#pragma once

// The output file of an export, written into a temporary file beside it that takes its name only when
// the whole output is written; a failure leaves neither a part of the file nor a changed old one.

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>

namespace reporting {

class TExportFile {
public:
    // Opens the temporary file; raises rtl::Exception naming `path` when it cannot.
    explicit TExportFile(const QString& path);

    // Raises rtl::Exception when the bytes cannot be written.
    void Write(const QByteArray& bytes);
    // For writers that need a device (XML); their own faults must be reported through Fail.
    QIODevice& Device() { return FFile; }
    [[noreturn]] void Fail(const QString& reason) const;
    // Gives the file its name; raises rtl::Exception when it cannot.
    void Commit();

private:
    QString FPath;
    QSaveFile FFile;
};

// A private folder for libraries that write their files by name (DBF, spreadsheets): the export is made
// there and then copied whole to its destination. The folder goes with the object.
class TScratchFolder {
public:
    // Raises rtl::Exception when no temporary folder can be made.
    TScratchFolder();
    // A path inside the folder.
    QString FilePath(const QString& name) const { return FFolder.filePath(name); }
    // Copies the scratch file `name` to `path` whole or not at all; raises rtl::Exception naming `path`.
    void CopyTo(const QString& name, const QString& path) const;

private:
    QTemporaryDir FFolder;
};

} // namespace reporting
