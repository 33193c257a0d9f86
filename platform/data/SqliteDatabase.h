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

    // How many compiled statements the connection keeps at most.
    static constexpr std::size_t StatementsKept = 128;

    // Runs a script of statements without parameters (the schema).
    void ExecuteScript(const QString& sql);

    // Runs a single read-only SELECT with its named parameters and answers its columns and rows; the
    // field types come from the columns' declared types, or from the values for computed columns.
    // Raises rtl::Exception for anything that is not one read-only statement, and for SQL errors.
    data::TDataPacket Query(const QString& sql, const TParamValues& values) const;

    // Runs one statement with its named parameters and answers the number of rows it changed.
    int Execute(const QString& sql, const TParamValues& values);

private:
    class TLentStatement;

    void Bind(sqlite3_stmt* statement, const TParamValues& values) const;
    [[noreturn]] void Fail(const QString& what) const;

    sqlite3* FHandle = nullptr;
    std::unique_ptr<TStatementCache> FStatements;
};

} // namespace data
