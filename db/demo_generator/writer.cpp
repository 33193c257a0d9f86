/*
 * Writes rows into SQLite through one prepared INSERT per table. Insert checks the row against the
 * table's column list, gets the statement from Statement, which prepares it on first use, then
 * binds, steps and resets it. Errors from SQLite go through Fail, which throws with the
 * connection's current message, so it must run before another call on that connection replaces the
 * message.
 */
#include "db/demo_generator/DemoWorld.h"
#include "platform/rtl/Exception.h"

#include <sqlite3.h>

namespace db::demo {

TWriter::~TWriter()
{
    // The statements belong to the writer; the connection is not closed here.
    for (const auto& entry : FStatements)
        sqlite3_finalize(entry.second);
}

void TWriter::Fail(const TTable& table) const
{
    throw rtl::Exception(
        QStringLiteral("No se pudo escribir la tabla %1 de la base de demostración: %2")
            .arg(QString::fromLatin1(table.Name), QString::fromUtf8(sqlite3_errmsg(FHandle))));
}

sqlite3_stmt* TWriter::Statement(const TTable& table)
{
    // The key is the address of the table, so a TTable must stay in place as long as the writer is
    // used.
    if (const auto found = FStatements.find(&table); found != FStatements.end())
        return found->second;
    QByteArray names;
    QByteArray marks;
    for (const char* column : table.Columns) {
        names += (names.isEmpty() ? "" : ", ") + QByteArray(column);
        marks += marks.isEmpty() ? "?" : ", ?";
    }
    const QByteArray sql =
        "INSERT INTO " + QByteArray(table.Name) + " (" + names + ") VALUES (" + marks + ")";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(FHandle, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK)
        Fail(table);
    FStatements.emplace(&table, statement);
    return statement;
}

void TWriter::Insert(const TTable& table, std::initializer_list<TValue> values)
{
    if (values.size() != table.Columns.size())
        throw rtl::Exception(QStringLiteral("La fila de %1 trae %2 valores para %3 columnas")
                                 .arg(QString::fromLatin1(table.Name))
                                 .arg(values.size())
                                 .arg(table.Columns.size()));
    sqlite3_stmt* statement = Statement(table);
    int index = 0;
    for (const TValue& value : values) {
        // SQLite numbers parameters from 1. Every one is bound again for each row, so nothing is
        // left over from the row before.
        ++index;
        switch (value.Kind()) {
        case TValue::TKind::Null:
            sqlite3_bind_null(statement, index);
            break;
        case TValue::TKind::Integer:
            sqlite3_bind_int64(statement, index, value.Integer());
            break;
        case TValue::TKind::Real:
            sqlite3_bind_double(statement, index, value.Real());
            break;
        case TValue::TKind::Text:
            sqlite3_bind_text(statement, index, value.Utf8().constData(),
                              static_cast<int>(value.Utf8().size()), SQLITE_TRANSIENT);
            break;
        }
    }
    const int rc = sqlite3_step(statement);
    // The reset comes before the check so that the cached statement can be used again even after a
    // failed row.
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE)
        Fail(table);
}

} // namespace db::demo
