/*
 * Sends bytes to a QSaveFile that reaches the destination in Commit, so an object destroyed before
 * that, for instance while an exception passes, leaves the old file as it was. TScratchFolder gets
 * the same result through WriteWholeFile.
 */
#include "platform/reporting/ExportFile.h"

#include "platform/reporting/ExportFilter.h"
#include "platform/rtl/Exception.h"

#include <QFile>

namespace reporting {

TExportFile::TExportFile(const QString& path) : FPath(path), FFile(path)
{
    if (!FFile.open(QIODevice::WriteOnly))
        Fail(FFile.errorString());
}

void TExportFile::Write(const QByteArray& bytes)
{
    if (FFile.write(bytes) != bytes.size())
        Fail(FFile.errorString());
}

void TExportFile::Fail(const QString& reason) const
{
    throw rtl::Exception(WriteFailure(FPath, reason));
}

void TExportFile::Commit()
{
    if (!FFile.commit())
        Fail(FFile.errorString());
}

TScratchFolder::TScratchFolder()
{
    if (!FFolder.isValid())
        throw rtl::Exception(QStringLiteral("No se pudo crear una carpeta temporal para exportar: %1")
                                 .arg(FFolder.errorString()));
}

void TScratchFolder::CopyTo(const QString& name, const QString& path) const
{
    QFile scratch(FilePath(name));
    // A fault of the scratch file is reported under the destination `path`, the name the caller
    // gave.
    if (!scratch.open(QIODevice::ReadOnly))
        throw rtl::Exception(WriteFailure(path, scratch.errorString()));
    WriteWholeFile(path, scratch.readAll());
}

} // namespace reporting
