#include "platform/data/SqliteDatabase.h"

#include "platform/data/StatementCache.h"
#include "platform/rtl/Exception.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <sqlite3.h>

namespace data {
namespace {

data::TFieldDef FieldFromDeclaredType(const QString& name, const QString& declared)
{
    static const QRegularExpression sized(QStringLiteral("^\\s*(?:VAR)?CHAR\\s*\\(\\s*(\\d+)\\s*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString type = declared.trimmed().toUpper();
    data::TFieldDef def{name, data::TFieldType::ftUnknown};
    if (const auto match = sized.match(type); match.hasMatch()) {
        def.DataType = data::TFieldType::ftString;
        def.Size = match.captured(1).toInt();
    } else if (type.startsWith(u"SMALLINT")) {
        def.DataType = data::TFieldType::ftSmallint;
    } else if (type.startsWith(u"BIGINT")) {
        def.DataType = data::TFieldType::ftLargeint;
    } else if (type.startsWith(u"INT")) {
        def.DataType = data::TFieldType::ftInteger;
    } else if (type.startsWith(u"FLOAT") || type.startsWith(u"REAL") || type.startsWith(u"DOUBLE") ||
               type.startsWith(u"NUMERIC") || type.startsWith(u"DECIMAL")) {
        def.DataType = data::TFieldType::ftFloat;
    } else if (type.startsWith(u"DATETIME") || type.startsWith(u"TIMESTAMP")) {
        def.DataType = data::TFieldType::ftDateTime;
    } else if (type.startsWith(u"DATE")) {
        def.DataType = data::TFieldType::ftDate;
    } else if (type.startsWith(u"TEXT") || type.startsWith(u"CLOB")) {
        def.DataType = data::TFieldType::ftMemo;
    } else if (type.startsWith(u"BLOB")) {
        def.DataType = data::TFieldType::ftBlob;
    } else if (type.startsWith(u"CHAR")) {
        def.DataType = data::TFieldType::ftString;
        def.Size = 1;
    }
    return def;
}

// The raw value of a column, as SQLite holds it; dates are still text.
rtl::Variant ColumnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return rtl::Variant::Null();
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(statement, column));
    }
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
}

bool IsDateType(data::TFieldType type)
{
    return type == data::TFieldType::ftDate || type == data::TFieldType::ftDateTime;
}

// The value as a field of the type holds it; dates are read in the one form they are stored in, never by
// the regional date format.
rtl::Variant FieldValue(const rtl::Variant& raw, data::TFieldType type)
{
    if (IsDateType(type) && raw.IsText())
        return data::CoerceToFieldType(rtl::Variant::FromDate(DbTextToDate(raw.ToString())), type, 0);
    return data::CoerceToFieldType(raw, type, 0);
}

bool TryDbTextToDate(const QString& text, rtl::TDateTime& value)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2}):(\\d{2}))?$"));
    const auto match = form.match(text);
    rtl::TDateTime date = 0;
    rtl::TDateTime time = 0;
    if (!match.hasMatch() ||
        !rtl::TryEncodeDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                            date) ||
        !rtl::TryEncodeTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                            0, time))
        return false;
    value = rtl::ComposeDateTime(date, time);
    return true;
}

// A computed column (an aggregate, an expression) has no declared type: its values tell. Text that is
// all in the stored date form is a date, as MAX over a date column must stay one; a date when every
// value is at midnight.
void InferType(data::TFieldDef& def, const std::vector<data::TRecordValues>& rows, std::size_t column)
{
    int width = 1;
    bool text = false;
    bool bytes = false;
    bool dates = false;
    bool timeOfDay = false;
    bool otherText = false;
    for (const auto& row : rows) {
        const rtl::Variant& value = row[column];
        bytes = bytes || value.Type() == rtl::VarType::ByteArray;
        if (!value.IsText())
            continue;
        text = true;
        width = std::max(width, static_cast<int>(value.ToString().size()));
        rtl::TDateTime date = 0;
        if (TryDbTextToDate(value.ToString(), date)) {
            dates = true;
            timeOfDay = timeOfDay || rtl::TimeOf(date) != 0;
        } else {
            otherText = true;
        }
    }
    const bool numbers = std::any_of(rows.begin(), rows.end(), [column](const data::TRecordValues& row) {
        return row[column].IsNumeric();
    });
    if (bytes)
        def.DataType = data::TFieldType::ftBlob;
    else if (dates && !otherText && !numbers)
        def.DataType = timeOfDay ? data::TFieldType::ftDateTime : data::TFieldType::ftDate;
    else if (text)
        def = {def.Name, data::TFieldType::ftString, width};
    else
        def.DataType = data::TFieldType::ftFloat;
}

QString ReadOnlyRefusal()
{
    return QStringLiteral("Solo se admiten consultas SELECT de lectura");
}

// While a query is compiled, SQLite asks this for every action the statement would take: a read-only
// SELECT only selects, reads and calls functions. Anything else (writes, ATTACH, PRAGMA, transactions)
// is denied, so that not even a statement that only changes the connection gets through.
int ReadOnlyAuthorizer(void* denied, int action, const char*, const char*, const char*, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        *static_cast<bool*>(denied) = true;
        return SQLITE_DENY;
    }
}

// Installs the read-only authorizer on a connection for one compilation.
class ReadOnlyGuard {
public:
    explicit ReadOnlyGuard(sqlite3* handle) : FHandle(handle)
    {
        sqlite3_set_authorizer(FHandle, &ReadOnlyAuthorizer, &FDenied);
    }
    ~ReadOnlyGuard() { sqlite3_set_authorizer(FHandle, nullptr, nullptr); }
    ReadOnlyGuard(const ReadOnlyGuard&) = delete;
    ReadOnlyGuard& operator=(const ReadOnlyGuard&) = delete;

    bool Denied() const { return FDenied; }

private:
    sqlite3* FHandle;
    bool FDenied = false;
};

// True when only blanks, semicolons and comments follow the first statement; a second statement, or text
// that does not compile, is not allowed.
bool OnlyCommentsFollow(sqlite3* handle, const char* tail, const char* end)
{
    while (tail < end) {
        sqlite3_stmt* next = nullptr;
        const char* after = nullptr;
        const int status = sqlite3_prepare_v2(handle, tail, static_cast<int>(end - tail), &next, &after);
        sqlite3_finalize(next);
        if (status != SQLITE_OK || next || after == tail)
            return status == SQLITE_OK && !next;
        tail = after;
    }
    return true;
}

// Compiles exactly one statement. With readOnly it must be a single SELECT that only reads, and every
// refusal says so.
sqlite3_stmt* PrepareOne(sqlite3* handle, const QString& sql, bool readOnly)
{
    const QByteArray text = sql.toUtf8();
    const char* end = text.constData() + text.size();
    std::optional<ReadOnlyGuard> guard;
    if (readOnly)
        guard.emplace(handle);
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &statement, &tail) !=
        SQLITE_OK) {
        if (guard && guard->Denied())
            throw rtl::Exception(ReadOnlyRefusal());
        throw rtl::Exception(
            QStringLiteral("Error en la sentencia SQL: %1").arg(QString::fromUtf8(sqlite3_errmsg(handle))));
    }
    if (!statement)
        throw rtl::Exception(QStringLiteral("La sentencia SQL está vacía"));
    if (!OnlyCommentsFollow(handle, tail, end)) {
        sqlite3_finalize(statement);
        throw rtl::Exception(
            readOnly ? QStringLiteral("%1: el texto tiene más de una sentencia").arg(ReadOnlyRefusal())
                     : QStringLiteral("Solo se admite una sentencia SQL por llamada"));
    }
    if (readOnly && (!sqlite3_stmt_readonly(statement) || sqlite3_column_count(statement) == 0)) {
        sqlite3_finalize(statement);
        throw rtl::Exception(ReadOnlyRefusal());
    }
    return statement;
}

// Oracle's CHR, which the "ORA" dialect of the suite's SQL uses to write line breaks.
void OracleChr(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray text = QString(QChar(static_cast<char16_t>(sqlite3_value_int(arguments[0])))).toUtf8();
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

} // namespace

// A statement for one use: the kept one for its text and rules, else compiled now; given back to the
// cache, reset, when the use ends.
class TSqliteDatabase::TLentStatement {
public:
    TLentStatement(const TSqliteDatabase& database, const QString& sql, bool readOnly)
        : FCache(*database.FStatements), FSql(sql), FReadOnly(readOnly),
          FStatement(FCache.Take(sql, readOnly))
    {
        if (!FStatement)
            FStatement = PrepareOne(database.FHandle, sql, readOnly);
    }
    ~TLentStatement() { FCache.Give(FSql, FReadOnly, FStatement); }
    TLentStatement(const TLentStatement&) = delete;
    TLentStatement& operator=(const TLentStatement&) = delete;

    sqlite3_stmt* Get() const { return FStatement; }

private:
    TStatementCache& FCache;
    const QString FSql;
    const bool FReadOnly;
    sqlite3_stmt* FStatement;
};

QString DateToDbText(rtl::TDateTime value)
{
    return rtl::ToQDateTime(value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

rtl::TDateTime DbTextToDate(const QString& text)
{
    rtl::TDateTime value = 0;
    if (!TryDbTextToDate(text, value))
        throw rtl::Exception(
            QStringLiteral("La fecha '%1' de la base de datos no tiene la forma AAAA-MM-DD HH:MM:SS")
                .arg(text));
    return value;
}

TSqliteDatabase::TSqliteDatabase(const QString& path, bool create)
    : FStatements(std::make_unique<TStatementCache>(StatementsKept))
{
    if (!create && !QFileInfo::exists(path))
        throw rtl::Exception(QStringLiteral("No se encontró la base de datos %1").arg(path));
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.toUtf8().constData(), &FHandle, flags, nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(FHandle));
        sqlite3_close(FHandle);
        FHandle = nullptr;
        throw rtl::Exception(QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(path, reason));
    }
    sqlite3_busy_timeout(FHandle, 5000);
    sqlite3_create_function(FHandle, "CHR", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, OracleChr,
                            nullptr, nullptr);
    ExecuteScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=OFF;"));
}

TSqliteDatabase::~TSqliteDatabase()
{
    // A connection closes only when no statement of it is left.
    FStatements.reset();
    sqlite3_close(FHandle);
}

void TSqliteDatabase::Fail(const QString& what) const
{
    throw rtl::Exception(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(FHandle))));
}

void TSqliteDatabase::ExecuteScript(const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(FHandle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(error);
        sqlite3_free(error);
        throw rtl::Exception(QStringLiteral("Error al ejecutar el guion SQL: %1").arg(reason));
    }
}

void TSqliteDatabase::Bind(sqlite3_stmt* statement, const TParamValues& values) const
{
    for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i) {
        const char* rawName = sqlite3_bind_parameter_name(statement, i);
        if (!rawName)
            throw rtl::Exception(QStringLiteral("La sentencia SQL tiene parámetros sin nombre"));
        const rtl::Variant value = values(QString::fromUtf8(rawName + 1));
        int status = SQLITE_OK;
        switch (value.Type()) {
        case rtl::VarType::Empty:
        case rtl::VarType::Null:
            status = sqlite3_bind_null(statement, i);
            break;
        case rtl::VarType::SmallInt:
        case rtl::VarType::Integer:
        case rtl::VarType::Byte:
        case rtl::VarType::Boolean:
            status = sqlite3_bind_int64(
                statement, i, value.Type() == rtl::VarType::Boolean ? value.ToBoolean() : value.ToInt64());
            break;
        case rtl::VarType::Double:
        case rtl::VarType::Currency:
            status = sqlite3_bind_double(statement, i, value.ToDouble());
            break;
        case rtl::VarType::Date: {
            const QByteArray text = DateToDbText(value.ToDateTime()).toUtf8();
            status = sqlite3_bind_text(statement, i, text.constData(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT);
            break;
        }
        case rtl::VarType::String: {
            const QByteArray text = value.ToString().toUtf8();
            status = sqlite3_bind_text(statement, i, text.constData(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT);
            break;
        }
        case rtl::VarType::ByteArray: {
            const QByteArray bytes = value.ToByteArray();
            status = sqlite3_bind_blob(statement, i, bytes.constData(), static_cast<int>(bytes.size()),
                                       SQLITE_TRANSIENT);
            break;
        }
        case rtl::VarType::Array:
            throw rtl::Exception(
                QStringLiteral("El parámetro %1 no puede ser un arreglo").arg(QString::fromUtf8(rawName)));
        }
        if (status != SQLITE_OK)
            Fail(QStringLiteral("No se pudo asignar el parámetro %1").arg(QString::fromUtf8(rawName)));
    }
}

data::TDataPacket TSqliteDatabase::Query(const QString& sql, const TParamValues& values) const
{
    const TLentStatement lent(*this, sql, true);
    sqlite3_stmt* statement = lent.Get();
    Bind(statement, values);

    data::TDataPacket packet;
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
        const char* declared = sqlite3_column_decltype(statement, c);
        packet.Fields.push_back(FieldFromDeclaredType(QString::fromUtf8(sqlite3_column_name(statement, c)),
                                                      declared ? QString::fromUtf8(declared) : QString()));
    }
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        data::TRecordValues row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const data::TFieldType type = packet.Fields[static_cast<std::size_t>(c)].DataType;
            row.push_back(type == data::TFieldType::ftUnknown ? ColumnValue(statement, c)
                                                              : FieldValue(ColumnValue(statement, c), type));
        }
        packet.Rows.push_back(std::move(row));
    }
    if (status != SQLITE_DONE)
        Fail(QStringLiteral("Error al leer la consulta"));
    for (std::size_t c = 0; c < packet.Fields.size(); ++c) {
        if (packet.Fields[c].DataType != data::TFieldType::ftUnknown)
            continue;
        InferType(packet.Fields[c], packet.Rows, c);
        for (auto& row : packet.Rows)
            row[c] = FieldValue(row[c], packet.Fields[c].DataType);
    }
    return packet;
}

int TSqliteDatabase::Execute(const QString& sql, const TParamValues& values)
{
    const TLentStatement lent(*this, sql, false);
    Bind(lent.Get(), values);
    if (sqlite3_step(lent.Get()) != SQLITE_DONE)
        Fail(QStringLiteral("Error al ejecutar la sentencia"));
    return sqlite3_changes(FHandle);
}

} // namespace data
