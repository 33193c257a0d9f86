/*
 * Runs SQL against one SQLite connection and turns its loosely typed columns into the typed fields
 * of a data packet. Query and Execute follow one path: borrow a compiled statement from the cache
 * or compile it, bind each parameter by name, call StartStatement, then step. Queries are compiled
 * under an authorizer that admits only reading SELECTs, and their rows are converted by declared
 * column type or, for computed columns, by a type inferred once the rows are in. While a statement
 * runs, SQLite calls Progress, which enforces the time limit and leaves in FStopReason the reason
 * that Fail reports.
 */
#include "platform/data/SqliteDatabase.h"

#include "platform/data/StatementCache.h"
#include "platform/rtl/Exception.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <optional>
#include <sqlite3.h>

namespace data {
namespace {

// The tests run from the specific to the general and their order matters: DATETIME must come
// before DATE, which is a prefix of it, and a CHAR with a length before the bare CHAR, which has
// size 1. VARCHAR(40) gives ftString with size 40. A type that matches nothing, or an empty one,
// stays ftUnknown, and Query then infers the type from the values.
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

// The raw value of a column, as SQLite holds it; dates are still text. Adds to size what the value takes
// as stored: its bytes for text and blobs, 8 for anything else.
rtl::Variant ColumnValue(sqlite3_stmt* statement, int column, qint64& size)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        size += 8;
        return rtl::Variant::Null();
    // Integers leave here as doubles, so an undeclared column such as COUNT(*) is later inferred
    // as ftFloat; a declared integer column gets its type back in FieldValue.
    case SQLITE_INTEGER:
        size += 8;
        return static_cast<double>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        size += 8;
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        // The length is asked for after the pointer, the order SQLite requires, because fetching
        // the value may convert it and change its size. The bytes are copied at once, since the
        // next step or reset invalidates the pointer.
        const int count = sqlite3_column_bytes(statement, column);
        // No value counts for less than 8 bytes: a text of 3 bytes adds 8 and one of 20 adds 20.
        // Many tiny values therefore still count towards MaxBytes.
        size += std::max(8, count);
        return QByteArray(bytes, count);
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const int count = sqlite3_column_bytes(statement, column);
        size += std::max(8, count);
        return QString::fromUtf8(text, count);
    }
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
    // Only text takes the strict path, and text in any other form raises through DbTextToDate.
    // Null and numbers in a date column go straight to the general conversion.
    if (IsDateType(type) && raw.IsText())
        return data::CoerceToFieldType(rtl::Variant::FromDate(DbTextToDate(raw.ToString())), type, 0);
    return data::CoerceToFieldType(raw, type, 0);
}

// The pattern fixes the shape, and the two encode calls refuse impossible values: 2023-02-30 has
// the right shape but is no date. On failure the output argument is left untouched.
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
    // A column of empty texts still gets a width of at least 1.
    int width = 1;
    bool text = false;
    bool bytes = false;
    bool dates = false;
    bool timeOfDay = false;
    bool otherText = false;
    for (const auto& row : rows) {
        const rtl::Variant& value = row[column];
        bytes = bytes || value.Type() == rtl::VarType::ByteArray;
        // Null, numbers and bytes take no part in the text tests, so a Null among dates does not
        // stop the column from being a date.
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
    // One number among date texts is enough to make the column plain text, since a date type would
    // have to read that number as a date.
    const bool numbers = std::any_of(rows.begin(), rows.end(), [column](const data::TRecordValues& row) {
        return row[column].IsNumeric();
    });
    // Bytes win over everything else, then pure dates, then text. The last branch takes numbers,
    // and also a column with only Nulls or no rows at all, which has nothing to infer from.
    if (bytes)
        def.DataType = data::TFieldType::ftBlob;
    else if (dates && !otherText && !numbers)
        def.DataType = timeOfDay ? data::TFieldType::ftDateTime : data::TFieldType::ftDate;
    else if (text)
        def = {def.Name, data::TFieldType::ftString, width};
    else
        def.DataType = data::TFieldType::ftFloat;
}

// Virtual-machine steps between two looks at the clock; every InterruptionEvery looks also ask whether
// the statement must stop for another reason (the caller gone), which costs a system call.
constexpr int ProgressInterval = 10000;
// With 10000 steps between looks, the question is asked about once every 160000 steps.
constexpr int InterruptionEvery = 16;

// A steady clock never jumps when the system time is changed, so a deadline computed from it stays
// valid.
qint64 SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// SQLite's failure in Spanish, for the codes a user meets.
QString SpanishSqliteError(int code)
{
    // The low byte of an extended code is its primary code: 2067, a broken UNIQUE rule, gives 19,
    // which is SQLITE_CONSTRAINT.
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("la base de datos está ocupada por otra operación");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("la base de datos no admite escritura");
    case SQLITE_INTERRUPT:
        return QStringLiteral("la operación se interrumpió");
    case SQLITE_IOERR:
        return QStringLiteral("no se pudo leer o escribir el archivo de la base de datos");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("el archivo de la base de datos está dañado o no es una base de datos");
    case SQLITE_FULL:
        return QStringLiteral("el disco está lleno");
    case SQLITE_CANTOPEN:
        return QStringLiteral("no se pudo abrir el archivo de la base de datos");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("los datos no cumplen una restricción de la tabla");
    case SQLITE_TOOBIG:
        return QStringLiteral("un valor es demasiado grande");
    case SQLITE_NOMEM:
        return QStringLiteral("no hay memoria suficiente");
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
        return QStringLiteral("un valor no corresponde a su columna o parámetro");
    case SQLITE_ERROR:
        return QStringLiteral("la sentencia no es válida o nombra algo que la base de datos no tiene");
    default:
        return QStringLiteral("error de la base de datos");
    }
}

// The Spanish description, then SQLite's own text.
QString DatabaseErrorText(sqlite3* handle)
{
    // Code and message belong to the latest call on the connection, so this must run before
    // another SQLite call replaces them. Both texts go in through one arg call, which keeps a
    // percent sign in SQLite's message from being taken for a placeholder.
    return QStringLiteral("%1 (SQLite: %2)")
        .arg(SpanishSqliteError(sqlite3_extended_errcode(handle)), QString::fromUtf8(sqlite3_errmsg(handle)));
}

QString ReadOnlyRefusal()
{
    return QStringLiteral("Solo se admiten consultas SELECT de lectura");
}

// While a query is compiled, SQLite asks this for every action the statement would take: a read-only
// SELECT only selects, reads and calls functions. Anything else (writes, ATTACH, PRAGMA, transactions)
// is denied, so that not even a statement that only changes the connection gets through; a restriction
// narrows the reads and the functions further.
struct ReadOnlyContext {
    // Not owned; null means that the read-only rule applies alone.
    const TReadRestriction* Restriction = nullptr;
    bool Denied = false;
    QString Reason; // why a read or a call was denied; empty for any other denial
};

// SQLite passes the table in first and the column in second for a read, and the function name in
// second for a call. A refusal leaves the switch through break and reaches the shared denial at
// the end; SQLITE_DENY makes the whole compilation fail, and PrepareOne turns the recorded reason
// into the message.
int ReadOnlyAuthorizer(void* data, int action, const char* first, const char* second, const char*,
                       const char*)
{
    auto& context = *static_cast<ReadOnlyContext*>(data);
    const TReadRestriction* restriction = context.Restriction;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        // A restriction may set only one of its two predicates; the one left unset restricts
        // nothing.
        if (restriction && restriction->MayRead && first && second &&
            !restriction->MayRead(QString::fromUtf8(first), QString::fromUtf8(second))) {
            context.Reason = QStringLiteral("la columna %1.%2 no se puede consultar")
                                 .arg(QString::fromUtf8(first), QString::fromUtf8(second));
            break;
        }
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (restriction && restriction->MayCall && second &&
            !restriction->MayCall(QString::fromUtf8(second))) {
            context.Reason = QStringLiteral("la función %1 no está permitida").arg(QString::fromUtf8(second));
            break;
        }
        return SQLITE_OK;
    default:
        break;
    }
    context.Denied = true;
    return SQLITE_DENY;
}

// Installs the read-only authorizer on a connection for one compilation.
class ReadOnlyGuard {
public:
    // SQLite keeps the address of FContext, so the guard must stay where it was built. That is why
    // it cannot be copied and PrepareOne constructs it in place.
    ReadOnlyGuard(sqlite3* handle, const TReadRestriction* restriction) : FHandle(handle)
    {
        FContext.Restriction = restriction;
        sqlite3_set_authorizer(FHandle, &ReadOnlyAuthorizer, &FContext);
    }
    // Without this, later statements of Execute would be denied too, and SQLite would hold a
    // pointer to a context that no longer exists.
    ~ReadOnlyGuard() { sqlite3_set_authorizer(FHandle, nullptr, nullptr); }
    ReadOnlyGuard(const ReadOnlyGuard&) = delete;
    ReadOnlyGuard& operator=(const ReadOnlyGuard&) = delete;

    bool Denied() const { return FContext.Denied; }
    const QString& Reason() const { return FContext.Reason; }

private:
    sqlite3* FHandle;
    ReadOnlyContext FContext;
};

// True when only blanks, semicolons and comments follow the first statement; a second statement, or text
// that does not compile, is not allowed.
bool OnlyCommentsFollow(sqlite3* handle, const char* tail, const char* end)
{
    while (tail < end) {
        sqlite3_stmt* next = nullptr;
        const char* after = nullptr;
        const int status = sqlite3_prepare_v2(handle, tail, static_cast<int>(end - tail), &next, &after);
        // Finalizing a null statement does nothing, so one call covers each outcome; the pointer
        // is only tested afterwards, never used.
        sqlite3_finalize(next);
        // An unmoved tail also ends the loop, which could otherwise go round forever.
        if (status != SQLITE_OK || next || after == tail)
            return status == SQLITE_OK && !next;
        tail = after;
    }
    return true;
}

// Compiles exactly one statement. With readOnly it must be a single SELECT that only reads, and every
// refusal says so.
sqlite3_stmt* PrepareOne(sqlite3* handle, const QString& sql, bool readOnly,
                         const TReadRestriction* restriction = nullptr)
{
    // Must live to the end of the function: tail and end point into this buffer.
    const QByteArray text = sql.toUtf8();
    const char* end = text.constData() + text.size();
    // Stays active through OnlyCommentsFollow, so the text after the first statement is held to
    // the same rules, and goes away on return or throw.
    std::optional<ReadOnlyGuard> guard;
    if (readOnly)
        guard.emplace(handle, restriction);
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &statement, &tail) !=
        SQLITE_OK) {
        // A denial also shows up as a failed compilation. It is told apart here so that the user
        // reads which column or function was refused, or that only SELECT is admitted, instead of
        // SQLite's general error.
        if (guard && guard->Denied())
            throw rtl::Exception(guard->Reason().isEmpty()
                                     ? ReadOnlyRefusal()
                                     : QStringLiteral("Consulta no permitida: %1").arg(guard->Reason()));
        throw rtl::Exception(QStringLiteral("Error en la sentencia SQL: %1").arg(DatabaseErrorText(handle)));
    }
    // Text with only blanks or comments compiles without error but yields no statement.
    if (!statement)
        throw rtl::Exception(QStringLiteral("La sentencia SQL está vacía"));
    if (!OnlyCommentsFollow(handle, tail, end)) {
        sqlite3_finalize(statement);
        throw rtl::Exception(
            readOnly ? QStringLiteral("%1: el texto tiene más de una sentencia").arg(ReadOnlyRefusal())
                     : QStringLiteral("Solo se admite una sentencia SQL por llamada"));
    }
    // A second check on the compiled result: it must write nothing and must return columns, since
    // Query builds its fields from them.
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
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the buffer dies when
    // this function returns.
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

} // namespace

// A statement for one use: the kept one for its text and rules, else compiled now; given back to the
// cache, reset, when the use ends.
class TSqliteDatabase::TLentStatement {
public:
    // The rules go to the cache along with the text because they are enforced only at compilation:
    // a statement compiled for Execute must not serve a read-only Query. If compiling throws, the
    // object was never completed, its destructor does not run and nothing is given to the cache.
    TLentStatement(const TSqliteDatabase& database, const QString& sql, bool readOnly,
                   const TReadRestriction* restriction = nullptr)
        : FCache(*database.FStatements), FSql(sql), FReadOnly(readOnly), FRestriction(restriction),
          FStatement(FCache.Take(sql, readOnly, restriction))
    {
        if (!FStatement)
            FStatement = PrepareOne(database.FHandle, sql, readOnly, restriction);
    }
    // Also runs when binding or stepping throws, so a failed use returns its statement too. It
    // must pass the same text and rules that the constructor used.
    ~TLentStatement() { FCache.Give(FSql, FReadOnly, FRestriction, FStatement); }
    TLentStatement(const TLentStatement&) = delete;
    TLentStatement& operator=(const TLentStatement&) = delete;

    sqlite3_stmt* Get() const { return FStatement; }

private:
    TStatementCache& FCache;
    const QString FSql;
    const bool FReadOnly;
    // Not owned; the restriction has to outlive the loan because the destructor passes it on
    // again.
    const TReadRestriction* const FRestriction;
    // Declared last because its initializer calls FCache, and members are initialized in order of
    // declaration.
    sqlite3_stmt* FStatement;
};

// The time is always written, 00:00:00 included, and fractions of a second are dropped. The result
// is in the form TryDbTextToDate reads back.
QString DateToDbText(rtl::TDateTime value)
{
    return rtl::ToQDateTime(value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The raising counterpart of TryDbTextToDate, for columns declared as dates, where any other form
// is an error and not a hint about the type.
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
    // Checked ahead so that a missing file gets a message of its own; SQLite would only say that
    // it cannot open it.
    if (!create && !QFileInfo::exists(path))
        throw rtl::Exception(QStringLiteral("No se encontró la base de datos %1").arg(path));
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.toUtf8().constData(), &FHandle, flags, nullptr) != SQLITE_OK) {
        // A failed open normally still hands back a handle, which holds the message and has to be
        // closed, so the text is copied before the close.
        const QString reason = QString::fromUtf8(sqlite3_errmsg(FHandle));
        sqlite3_close(FHandle);
        FHandle = nullptr;
        throw rtl::Exception(QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(path, reason));
    }
    // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(FHandle, 5000);
    // SQLite keeps this pointer for the life of the connection, so the object must stay at the
    // same address.
    sqlite3_progress_handler(FHandle, ProgressInterval, &TSqliteDatabase::Progress, this);
    sqlite3_create_function(FHandle, "CHR", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, OracleChr,
                            nullptr, nullptr);
    // WAL lets other connections read while one writes. With foreign_keys off, REFERENCES clauses
    // are not enforced on this connection.
    ExecuteScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=OFF;"));
}

TSqliteDatabase::~TSqliteDatabase()
{
    // A connection closes only when no statement of it is left.
    FStatements.reset();
    sqlite3_close(FHandle);
}

// Always throws. A statement stopped by Progress reports nothing more than an interruption, so the
// reason recorded there comes first. SQLite's text is read here, before the unwinding gives the
// statement back and resets it.
void TSqliteDatabase::Fail(const QString& what) const
{
    if (!FStopReason.isEmpty())
        throw rtl::Exception(QStringLiteral("%1: %2").arg(what, FStopReason));
    throw rtl::Exception(QStringLiteral("%1: %2").arg(what, DatabaseErrorText(FHandle)));
}

// Call it right before the first step: it clears the previous stop reason and starts the clock, so
// compiling and binding do not use up the time limit. A deadline of 0 means no limit.
void TSqliteDatabase::StartStatement() const
{
    FStopReason.clear();
    FProgressCalls = 0;
    FDeadline = FLimits.TimeLimitMs > 0 ? SteadyMilliseconds() + FLimits.TimeLimitMs : 0;
}

// Answers nonzero, which interrupts the statement, once its time is up or it must stop.
int TSqliteDatabase::Progress(void* data)
{
    const auto& database = *static_cast<const TSqliteDatabase*>(data);
    if (database.FDeadline != 0 && SteadyMilliseconds() > database.FDeadline) {
        // 1500 ms reads as 1.5 seconds in the message.
        database.FStopReason = QStringLiteral("la consulta superó su tiempo máximo de %1 segundos")
                                   .arg(database.FLimits.TimeLimitMs / 1000.0);
        return 1;
    }
    // The counter moves only when an Interruption is set. The first question comes at the 16th
    // look, and an empty answer lets the statement go on.
    if (database.FLimits.Interruption && ++database.FProgressCalls % InterruptionEvery == 0) {
        database.FStopReason = database.FLimits.Interruption();
        return database.FStopReason.isEmpty() ? 0 : 1;
    }
    return 0;
}

// Runs several statements in a row, without parameters and without the cache, and discards any
// rows. It stops at the first failure; what earlier statements did stays done unless the script
// itself opened a transaction.
void TSqliteDatabase::ExecuteScript(const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(FHandle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message was allocated by SQLite: it is copied first, then released with
        // sqlite3_free.
        const QString reason = QString::fromUtf8(error);
        sqlite3_free(error);
        throw rtl::Exception(QStringLiteral("Error al ejecutar el guion SQL: %1").arg(reason));
    }
}

// Asks the callback for a value per distinct spelling: SQLite gives :A one index however often it
// occurs, but treats :A and :a as two. Each index is bound on each use, Null included, because a
// reset statement from the cache keeps its old bindings. A new VarType needs a case here; without
// one nothing is bound and status still says SQLITE_OK.
void TSqliteDatabase::Bind(sqlite3_stmt* statement, const TParamValues& values) const
{
    for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i) {
        const char* rawName = sqlite3_bind_parameter_name(statement, i);
        if (!rawName)
            throw rtl::Exception(QStringLiteral("La sentencia SQL tiene parámetros sin nombre"));
        // The name comes with its prefix, so :CODEMPR is looked up as CODEMPR.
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
            // A Boolean is stored as 0 or 1.
            status = sqlite3_bind_int64(
                statement, i, value.Type() == rtl::VarType::Boolean ? value.ToBoolean() : value.ToInt64());
            break;
        case rtl::VarType::Double:
        case rtl::VarType::Currency:
            status = sqlite3_bind_double(statement, i, value.ToDouble());
            break;
        case rtl::VarType::Date: {
            // Dates are bound as text in the stored form, so SQL compares them with date columns
            // as text. The buffer is local, which is why SQLite has to copy it.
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

// Once a limit is passed the call raises and returns no partial packet. The lent statement goes
// back to the cache on each way out, exceptions included.
data::TDataPacket TSqliteDatabase::Query(const QString& sql, const TParamValues& values,
                                         const TReadRestriction* restriction) const
{
    const TLentStatement lent(*this, sql, true, restriction);
    sqlite3_stmt* statement = lent.Get();
    Bind(statement, values);
    StartStatement();
    qint64 bytes = 0;

    data::TDataPacket packet;
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
        // Null for anything that is not a plain column: in SELECT COD, MAX(FEC) the second has no
        // declared type, stays ftUnknown and is settled after the rows are read.
        const char* declared = sqlite3_column_decltype(statement, c);
        packet.Fields.push_back(FieldFromDeclaredType(QString::fromUtf8(sqlite3_column_name(statement, c)),
                                                      declared ? QString::fromUtf8(declared) : QString()));
    }
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        // Tested before the row is read: with a maximum of 100, exactly 100 rows pass and the
        // arrival of the 101st raises. A limit of 0 turns the check off.
        if (FLimits.MaxRows > 0 && static_cast<qint64>(packet.Rows.size()) >= FLimits.MaxRows)
            throw rtl::Exception(
                QStringLiteral("La consulta devuelve más de %1 filas, el máximo de una respuesta; acote la "
                               "consulta")
                    .arg(FLimits.MaxRows));
        data::TRecordValues row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const data::TFieldType type = packet.Fields[static_cast<std::size_t>(c)].DataType;
            rtl::Variant raw = ColumnValue(statement, c, bytes);
            // Untyped columns keep their raw value for now, because InferType has to see all the
            // rows before it can choose.
            row.push_back(type == data::TFieldType::ftUnknown ? std::move(raw) : FieldValue(raw, type));
        }
        // The sum runs over the whole result and is checked after each row, so memory can exceed
        // the limit by one row at most in counted bytes. Exactly MaxBytes still passes.
        if (FLimits.MaxBytes > 0 && bytes > FLimits.MaxBytes)
            throw rtl::Exception(
                QStringLiteral("La consulta devuelve más de %1 bytes, el máximo de una respuesta; acote la "
                               "consulta")
                    .arg(FLimits.MaxBytes));
        packet.Rows.push_back(std::move(row));
    }
    // The loop also ends on an error or an interruption; without this check the rows read so far
    // would pass for the full result.
    if (status != SQLITE_DONE)
        Fail(QStringLiteral("Error al leer la consulta"));
    // Second pass, over the columns without a declared type only: choose the type from the raw
    // values, then convert them, which turns stored date texts into dates.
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
    StartStatement();
    // One step is enough for a statement that returns no rows. One that yields a row answers
    // SQLITE_ROW instead of SQLITE_DONE and ends in Fail.
    if (sqlite3_step(lent.Get()) != SQLITE_DONE)
        Fail(QStringLiteral("Error al ejecutar la sentencia"));
    // The number of rows touched by the latest INSERT, UPDATE or DELETE on the connection. Other
    // statements, such as CREATE TABLE, do not set it, so the result has meaning only after one of
    // those three.
    return sqlite3_changes(FHandle);
}

} // namespace data
