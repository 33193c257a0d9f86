#include "db/DemoData.h"

#include "db/PayrollSchema.h"
#include "db/demo_generator/DemoWorld.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <signal.h>
#include <unistd.h>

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

// The suffixes of a database file and of the journal files SQLite may keep beside it.
const QStringList JournalSuffixes = {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                     QStringLiteral("-shm")};

// Removes a database and its journal files.
void RemoveDatabase(const QString& file)
{
    for (const QString& suffix : JournalSuffixes)
        QFile::remove(file + suffix);
}

// Partial files left by a generator that was killed: their process no longer exists.
void RemoveAbandonedPartials(const QString& path)
{
    const QFileInfo target(path);
    const QString prefix = QStringLiteral(".%1.parcial-").arg(target.fileName());
    const QDir folder = target.absoluteDir();
    for (const QString& name : folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden)) {
        bool valid = false;
        const qint64 pid = name.mid(prefix.size()).section(u'-', 0, 0).toLongLong(&valid);
        if (valid && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            QFile::remove(folder.filePath(name));
    }
}

// While a database is being written, a signal that ends the process (SIGINT, SIGTERM, SIGHUP) removes
// its partial files before the process ends as the signal asks. The paths are kept ready as bytes, since
// the handler may do no more than unlink and re-raise.
class TRemoveOnSignal {
public:
    explicit TRemoveOnSignal(const QString& partial)
    {
        for (std::size_t i = 0; i < Files.size(); ++i) {
            const QByteArray name = QFile::encodeName(partial + JournalSuffixes[static_cast<qsizetype>(i)]);
            const std::size_t length =
                std::min<std::size_t>(static_cast<std::size_t>(name.size()), MaxPath - 1);
            std::memcpy(Files[i].data(), name.constData(), length);
            Files[i][length] = '\0';
        }
        struct sigaction action {};
        action.sa_handler = &Remove;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < Signals.size(); ++i)
            sigaction(Signals[i], &action, &FPrevious[i]);
    }
    ~TRemoveOnSignal()
    {
        for (std::size_t i = 0; i < Signals.size(); ++i)
            sigaction(Signals[i], &FPrevious[i], nullptr);
    }
    TRemoveOnSignal(const TRemoveOnSignal&) = delete;
    TRemoveOnSignal& operator=(const TRemoveOnSignal&) = delete;

private:
    static constexpr std::size_t MaxPath = 4096;
    static constexpr std::array<int, 3> Signals = {SIGINT, SIGTERM, SIGHUP};
    static inline std::array<std::array<char, MaxPath>, 4> Files{};

    static void Remove(int signal)
    {
        for (const auto& file : Files)
            ::unlink(file.data());
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }

    std::array<struct sigaction, 3> FPrevious{};
};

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
    RemoveAbandonedPartials(path);
    RemoveDatabase(partial);
    const TRemoveOnSignal removeOnSignal(partial);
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
