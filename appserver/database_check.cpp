/*
 * Refuses a file in steps: it must exist, begin with the SQLite header, open read-only, pass
 * SQLite's own check and hold every table found in the schema text. The first step that fails
 * raises, so the later ones can rely on those before them. Column runs the queries for the last
 * two steps.
 */
#include "appserver/database_check.h"

#include "db/PayrollSchema.h"
#include "platform/rtl/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <memory>
#include <sqlite3.h>

namespace appserver {
namespace {

[[noreturn]] void Refuse(const QString& path, const QString& reason)
{
    throw rtl::Exception(
        QStringLiteral("El archivo %1 no es una base de datos de nómina: %2").arg(path, reason));
}

QString SqliteText(sqlite3* handle)
{
    return QStringLiteral("(SQLite: %1)").arg(QString::fromUtf8(sqlite3_errmsg(handle)));
}

QStringList SchemaTables()
{
    // The names come from the schema text, so a table added there is required here without further
    // change. The pattern captures the word right after CREATE TABLE, so the name must stand
    // there. Upper case here and in the list of present tables makes the comparison ignore case,
    // as SQLite does with table names.
    static const QRegularExpression table(QStringLiteral("CREATE\\s+TABLE\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (auto found = table.globalMatch(db::PayrollSchema()); found.hasNext();)
        names << found.next().captured(1).toUpper();
    return names;
}

struct TConnectionCloser {
    void operator()(sqlite3* handle) const { sqlite3_close(handle); }
};

// The first column of every row of a statement without parameters.
QStringList Column(sqlite3* handle, const QString& path, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) {
        const int code = sqlite3_errcode(handle);
        Refuse(path, QStringLiteral("%1 %2").arg(code == SQLITE_CORRUPT || code == SQLITE_NOTADB
                                                     ? QStringLiteral("está dañado")
                                                     : QStringLiteral("no se puede leer"),
                                                 SqliteText(handle)));
    }
    QStringList values;
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    // Finalized before Refuse can raise: a statement left open would leak and keep sqlite3_close
    // from closing the connection.
    sqlite3_finalize(statement);
    if (status != SQLITE_DONE)
        Refuse(path, QStringLiteral("está dañado %1").arg(SqliteText(handle)));
    return values;
}

} // namespace

void CheckPayrollDatabase(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw rtl::Exception(QStringLiteral("No se encontró la base de datos %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(
            QStringLiteral("No se pudo leer la base de datos %1: %2").arg(path, file.errorString()));
    // The header is 15 characters and a zero byte, so the length 16 is given explicitly. SQLite
    // would take an empty file for an empty database; here it yields fewer than 16 bytes and is
    // refused.
    if (file.read(16) != QByteArray("SQLite format 3\0", 16))
        Refuse(path, QStringLiteral("no es una base de datos SQLite"));
    file.close();

    sqlite3* opened = nullptr;
    const int status =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &opened, SQLITE_OPEN_READONLY, nullptr);
    // SQLite usually hands back a handle even when opening fails. Owning it before the status is
    // looked at gets it closed on that path too, after its error message has been read.
    const std::unique_ptr<sqlite3, TConnectionCloser> handle(opened);
    if (status != SQLITE_OK)
        Refuse(path, QStringLiteral("no se puede abrir %1").arg(SqliteText(handle.get())));
    // The argument 1 ends the check at the first problem. A file that passes gives the single row
    // "ok"; another answer is quoted in the message.
    const QStringList check = Column(handle.get(), path, "PRAGMA quick_check(1)");
    if (check != QStringList{QStringLiteral("ok")})
        Refuse(path, QStringLiteral("está dañado (SQLite: %1)").arg(check.join(u' ')));
    QStringList present;
    for (const QString& name :
         Column(handle.get(), path, "SELECT name FROM sqlite_master WHERE type = 'table'"))
        present << name.toUpper();
    QStringList missing;
    for (const QString& table : SchemaTables())
        if (!present.contains(table))
            missing << table;
    // With 7 tables missing, the message gives the count 7, the first five names and ", ..."; with
    // 5 it names them all.
    if (!missing.isEmpty())
        Refuse(path, QStringLiteral("le faltan %1 tablas de nómina (%2%3)")
                         .arg(missing.size())
                         .arg(missing.mid(0, 5).join(QStringLiteral(", ")),
                              missing.size() > 5 ? QStringLiteral(", ...") : QString()));
}

} // namespace appserver
