#pragma once

#include "platform/data/FieldTypes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace data {

class TStatementCache;

// Dates are stored in one form only, so that an equality on a date column can never miss.
QString DateToDbText(rtl::TDateTime value);
// Reads "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD"; raises rtl::Exception for any other text.
rtl::TDateTime DbTextToDate(const QString& text);

// Answers the value of a named parameter (the name without its ":"); Empty for one it does not know.
using TParamValues = std::function<rtl::Variant(const QString& name)>;

// What a query may touch beyond being read-only, for queries whose text comes from outside: the columns
// it may read (by table and column, as the schema names them) and the SQL functions it may call. An
// empty check allows everything of its kind.
struct TReadRestriction {
    std::function<bool(const QString& table, const QString& column)> MayRead;
    std::function<bool(const QString& function)> MayCall;
};

// Bounds of every statement on a connection; 0 means no bound. interruption, when set, is asked now and
// then while a statement runs and answers why it must stop (empty: go on).
struct TStatementLimits {
    int TimeLimitMs = 0;
    qint64 MaxRows = 0;  // rows one query may answer
    qint64 MaxBytes = 0; // bytes of values one query may answer, counted as stored
    std::function<QString()> Interruption;
};

// One connection to the payroll database, owned by one server session. Every statement is prepared and
// its values are bound as parameters; compiled statements are kept for the next use of the same text.
class TSqliteDatabase {
public:
    // Opens an existing database (WAL journal, busy timeout); raises rtl::Exception with a Spanish
    // message when the file does not exist or cannot be opened. With create, a missing file is created.
    explicit TSqliteDatabase(const QString& path, bool create = false);
    ~TSqliteDatabase();
    TSqliteDatabase(const TSqliteDatabase&) = delete;
    TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

    sqlite3* Handle() const { return FHandle; }

    // Applies to the statements that start after the call.
    void SetLimits(TStatementLimits limits) { FLimits = std::move(limits); }
    // How many compiled statements the connection keeps at most.
    static constexpr std::size_t StatementsKept = 128;

    // Runs a script of statements without parameters (the schema).
    void ExecuteScript(const QString& sql);

    // Runs a single read-only SELECT with its named parameters and answers its columns and rows; the
    // field types come from the columns' declared types, or from the values for computed columns.
    // Raises rtl::Exception for anything that is not one read-only statement, for what the restriction
    // does not allow, and for SQL errors.
    data::TDataPacket Query(const QString& sql, const TParamValues& values,
                            const TReadRestriction* restriction = nullptr) const;

    // Runs one statement with its named parameters and answers the number of rows it changed.
    int Execute(const QString& sql, const TParamValues& values);

private:
    class TLentStatement;

    void Bind(sqlite3_stmt* statement, const TParamValues& values) const;
    [[noreturn]] void Fail(const QString& what) const;
    // Starts the clock of a statement's time limit.
    void StartStatement() const;
    static int Progress(void* database);

    sqlite3* FHandle = nullptr;
    TStatementLimits FLimits;
    // The running statement's deadline (steady clock, ms; 0: none) and why it was stopped.
    mutable qint64 FDeadline = 0;
    mutable int FProgressCalls = 0;
    mutable QString FStopReason;
    std::unique_ptr<TStatementCache> FStatements;
};

} // namespace data
