#include "db/DemoData.h"

#include "db/PayrollSchema.h"
#include "db/demo_generator/DemoWorld.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace db {
namespace {

// Identity numbers and contract numbers of the world are laid out for at most this many employees.
constexpr int MaxEmployees = 100000;

void CheckRequest(const QString& path, const TDemoOptions& options)
{
    if (path.trimmed().isEmpty())
        throw rtl::Exception(QStringLiteral("No se indicó el archivo de la base de datos de demostración"));
    if (options.Employees < 1 || options.Employees > MaxEmployees)
        throw rtl::Exception(
            QStringLiteral("El número de empleados de la base de demostración debe estar entre 1 y %1")
                .arg(MaxEmployees));
    if (options.Password.isEmpty())
        throw rtl::Exception(
            QStringLiteral("Falta la contraseña de los usuarios de la base de demostración"));
    const QFileInfo target(path);
    if (target.exists())
        throw rtl::Exception(
            QStringLiteral("El archivo %1 ya existe; la base de demostración no sobrescribe archivos")
                .arg(path));
    if (!target.absoluteDir().exists())
        throw rtl::Exception(QStringLiteral("No existe la carpeta del archivo %1").arg(path));
}

// The database is written beside its target under a name of its own and moved there only when complete.
QString PartialPath(const QString& path)
{
    const QFileInfo target(path);
    return target.absoluteDir().filePath(
        QStringLiteral(".%1.parcial-%2").arg(target.fileName()).arg(QCoreApplication::applicationPid()));
}

// Removes a database and the journal files SQLite may keep beside it.
void RemoveDatabase(const QString& file)
{
    for (const QString& suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

void WriteWorld(const QString& file, const TDemoOptions& options)
{
    data::TSqliteDatabase database(file, true);
    // A rollback journal leaves one self-contained file to move; the server chooses its own mode later.
    database.ExecuteScript(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA cache_size=-65536;"));
    database.ExecuteScript(QStringLiteral("BEGIN"));
    database.ExecuteScript(PayrollSchema());
    {
        demo::TWorld world(options.Seed, database.Handle());
        demo::WriteGeneralTables(world);
        demo::WriteCompanies(world);
        demo::WriteEmployees(world, options.Employees);
        demo::WriteReviewsAndUsers(world, options.Password);
    }
    database.ExecuteScript(QStringLiteral("COMMIT"));
}

} // namespace

QDate DemoProcessDate()
{
    return QDate(2025, 6, 30);
}

QDate DemoPartialSeveranceDate()
{
    return demo::PartialSeveranceDate();
}

QDate DemoYearEndSeveranceDate()
{
    return demo::YearEndSeveranceDate();
}

void GenerateDemoDatabase(const QString& path, const TDemoOptions& options)
{
    CheckRequest(path, options);
    const QString partial = PartialPath(path);
    RemoveDatabase(partial);
    try {
        WriteWorld(partial, options);
    } catch (...) {
        RemoveDatabase(partial);
        throw;
    }
    // The move refuses an existing target, so a file created meanwhile is not overwritten either.
    if (!QFile::rename(partial, path)) {
        RemoveDatabase(partial);
        throw rtl::Exception(
            QStringLiteral("No se pudo crear el archivo %1 de la base de demostración").arg(path));
    }
}

} // namespace db
