/*
 * Applies the payroll schema to a fresh in-memory SQLite database for each test, then checks the
 * result from the catalogue and by writing rows. The helpers build on one another: a test names
 * only the columns it is about, the insert helper reads the table's columns to fill the other
 * mandatory ones, and the run helper binds the values and answers a result code. Expected refusals
 * are compared as extended SQLite codes, so a failed CHECK, a NULL in a mandatory column and a
 * duplicate key stay distinct. Tests that insert repeatedly with the same keys wrap each round in
 * a savepoint.
 */
#include "db/PayrollSchema.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace {

// std::monostate binds NULL.
using Value = std::variant<std::monostate, long long, double, std::string>;
using Row = std::map<std::string, Value>;

// One column as SQLite reports it. KeyPosition counts from 1 within the primary key and is 0 for a
// column outside it.
struct Column {
    std::string Name;
    std::string Type;
    bool NotNull = false;
    int KeyPosition = 0;
};

QByteArray SchemaText()
{
    return db::PayrollSchema().toUtf8();
}

// SQLite hands out a null pointer for a NULL column, which std::string cannot be built from. NULL
// and empty text therefore look alike to callers.
std::string Text(const unsigned char* text)
{
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// A value that every NOT NULL column of the type accepts, so that a test sets only the columns it is about.
Value SampleFor(const std::string& type)
{
    // The types are compared as exact text, as declared in the schema. A type not named here, such
    // as VARCHAR(12) or CHAR(1), falls through to the one-letter text.
    if (type == "SMALLINT" || type == "INTEGER")
        return 1LL;
    if (type == "FLOAT")
        return 1.0;
    // Midnight matters here: a DATE column refuses any other time of day, while DATETIME accepts
    // one.
    if (type == "DATE")
        return std::string("2024-01-31 00:00:00");
    if (type == "DATETIME")
        return std::string("2024-01-31 08:15:00");
    return std::string("S");
}

// GoogleTest builds a new fixture object for each test, so rows left by one test are never seen by
// another.
class PayrollSchema : public ::testing::Test {
protected:
    void SetUp() override
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
        Db.reset(raw);
        const QByteArray schema = SchemaText();
        // sqlite3_exec succeeds on empty text, so without this check an empty schema would only
        // show up later as missing tables.
        ASSERT_FALSE(schema.isEmpty());
        char* error = nullptr;
        // Runs the statements of the script in turn and stops at the first that fails. The local
        // byte array keeps the text alive for the whole call.
        const int rc = sqlite3_exec(Db.get(), schema.constData(), nullptr, nullptr, &error);
        // The message is copied before its buffer is freed. On success the pointer stays null,
        // which sqlite3_free accepts.
        const std::string message = error ? error : "";
        sqlite3_free(error);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

    // A failed compilation is reported without ending the test and gives back an empty Statement,
    // so callers test it before use. The result must be destroyed before Db closes, because
    // sqlite3_close refuses a connection that still has open statements.
    Statement Prepare(const std::string& sql)
    {
        sqlite3_stmt* raw = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(Db.get(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(Db.get());
        return Statement(raw, &sqlite3_finalize);
    }

    // One column of every row of a query with at most one text parameter.
    std::vector<std::string> Strings(const std::string& sql, const std::string& parameter = {},
                                     int column = 0)
    {
        Statement statement = Prepare(sql);
        std::vector<std::string> result;
        if (!statement)
            return result;
        // An empty parameter is not bound, and SQLite reads an unbound parameter as NULL. The null
        // last argument means SQLite keeps the pointer instead of copying the text, which works
        // because the string outlives the local statement.
        if (!parameter.empty())
            sqlite3_bind_text(statement.get(), 1, parameter.c_str(), -1, nullptr);
        while (sqlite3_step(statement.get()) == SQLITE_ROW)
            result.push_back(Text(sqlite3_column_text(statement.get(), column)));
        return result;
    }

    std::vector<std::string> Tables()
    {
        return Strings("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
    }

    std::vector<Column> Columns(const std::string& table)
    {
        Statement statement = Prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)");
        std::vector<Column> result;
        if (!statement)
            return result;
        sqlite3_bind_text(statement.get(), 1, table.c_str(), -1, nullptr);
        while (sqlite3_step(statement.get()) == SQLITE_ROW)
            result.push_back(
                {Text(sqlite3_column_text(statement.get(), 0)), Text(sqlite3_column_text(statement.get(), 1)),
                 sqlite3_column_int(statement.get(), 2) != 0, sqlite3_column_int(statement.get(), 3)});
        return result;
    }

    // Inserts one row: the given values, and a sample value in every other NOT NULL column. Answers
    // SQLITE_DONE or the extended error code.
    int Insert(const std::string& table, const Row& given)
    {
        // Works on a copy that gains the missing columns. A std::monostate in the given row counts
        // as present, so it is not replaced by a sample and a test can send NULL to a mandatory
        // column.
        Row row = given;
        for (const Column& column : Columns(table))
            if (column.NotNull && !row.contains(column.Name))
                row[column.Name] = SampleFor(column.Type);
        // Names and marks come from the same walk over the map, which is sorted by column name,
        // and Run binds in that order too. A row with NRO_CONT and COD_EMPL gives "(COD_EMPL,
        // NRO_CONT) VALUES (?, ?)". Optional columns that were not given are left out of the
        // statement.
        std::string names;
        std::string marks;
        for (const auto& entry : row) {
            names += (names.empty() ? "" : ", ") + entry.first;
            marks += marks.empty() ? "?" : ", ?";
        }
        return Run("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", row);
    }

    // Runs one statement with the row's values as its parameters, in the row's order.
    int Run(const std::string& sql, const Row& values)
    {
        Statement statement = Prepare(sql);
        if (!statement)
            return sqlite3_extended_errcode(Db.get());
        // SQLite numbers parameters from 1, hence the increment before the first bind. The map
        // keys are not used here, only their order. A std::monostate matches none of the branches,
        // and its parameter stays unbound, that is NULL.
        int index = 0;
        for (const auto& entry : values) {
            ++index;
            const Value& value = entry.second;
            if (const auto* integer = std::get_if<long long>(&value))
                sqlite3_bind_int64(statement.get(), index, *integer);
            else if (const auto* real = std::get_if<double>(&value))
                sqlite3_bind_double(statement.get(), index, *real);
            else if (const auto* text = std::get_if<std::string>(&value))
                sqlite3_bind_text(statement.get(), index, text->c_str(), -1, nullptr);
        }
        // The plain result of a step may say only that some constraint failed. The extended code
        // tells which kind, and it is read before another call on the connection can replace it.
        const int rc = sqlite3_step(statement.get());
        return rc == SQLITE_DONE ? rc : sqlite3_extended_errcode(Db.get());
    }

    // A failed ASSERT leaves only this helper, not the test that called it; the test is still
    // marked as failed.
    void Exec(const std::string& sql)
    {
        ASSERT_EQ(sqlite3_exec(Db.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }

    // Starts empty and is filled by SetUp. The deleter is not called while the pointer is null.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> Db{nullptr, &sqlite3_close};
};

// The table count is exact, so adding or removing a table in the schema means changing it here.
TEST_F(PayrollSchema, AppliesWholeWithEveryTableAndNoNameThatIsNotAColumn)
{
    EXPECT_EQ(Tables().size(), 81u);
    // Layout variables, SQL aliases, parameter names and in-memory dataset fields look like columns but
    // belong to no table.
    const std::vector<std::string> notColumns = {
        "CES_PARC", "CES_VCTG", "NET_APAG", "LIT_ERAT", "DIA_NTRA", "SUM_CESA", "SUM_PINT",  "NOM_CONL",
        "FEC_RETI", "FEC_LIQI", "FEC_LIQF", "TIP_DUCO", "TIP_LPR1", "RMT_EMPL", "ESTA_APRO", "ENC_ARGO",
        "CSC_ITEM", "NOM_COL1", "ARC_ANEX", "TEX_EROR", "REP_FIRM", "IMG_LOGO", "SUE_PROM",  "CONTEO"};
    // Builds a quoted list for the IN clause: 'CES_PARC', 'CES_VCTG' and so on. The names go into
    // the SQL as they are, so they must not contain a quote.
    std::string list;
    for (const std::string& name : notColumns)
        list += (list.empty() ? "'" : ", '") + name + "'";
    // Joins each table to its own column list and answers TABLE.COLUMN for each hit. The message
    // below reads the first element only when the check fails, which is when there is one.
    const std::vector<std::string> holders =
        Strings("SELECT t.name || '.' || c.name FROM sqlite_schema t, pragma_table_info(t.name) c "
                "WHERE t.type = 'table' AND c.name IN (" +
                list + ")");
    EXPECT_TRUE(holders.empty()) << holders.front();
}

// The expected declaration of one column, with KeyPosition counted as in Column: {"NM_CONTR",
// "NRO_CONT", "VARCHAR(12)", true, 3} is the third part of the key.
struct TypeCase {
    std::string Table;
    std::string Column;
    std::string Type;
    bool NotNull;
    int KeyPosition;
};

TEST_F(PayrollSchema, DeclaredTypesCarryTheFieldTypesTheModuleReads)
{
    const std::vector<TypeCase> cases = {
        // The employee-contract key, the same in every table that holds it.
        {"BI_EMPLE", "COD_EMPR", "SMALLINT", true, 1},
        {"BI_EMPLE", "COD_EMPL", "FLOAT", true, 2},
        {"NM_CONTR", "COD_EMPL", "FLOAT", true, 2},
        {"NM_CONTR", "NRO_CONT", "VARCHAR(12)", true, 3},
        {"NM_CESAN", "NRO_CONT", "VARCHAR(12)", true, 3},
        {"NM_CESAN", "RMT_CESA", "INTEGER", true, 4},
        // Line tables have no natural key, but a line always belongs to a contract.
        {"NM_PRENO", "COD_EMPR", "SMALLINT", true, 0},
        {"NM_PRENO", "COD_EMPL", "FLOAT", true, 0},
        {"NM_ACUMU", "NRO_CONT", "VARCHAR(12)", true, 0},
        // Texts, flags, memos and images.
        {"BI_EMPLE", "NOM_EMPL", "VARCHAR(25)", false, 0},
        {"BI_EMPLE", "COR_PERS", "VARCHAR(60)", false, 0},
        {"BI_EMPLE", "COR_INST", "VARCHAR(60)", false, 0},
        {"NM_CONTR", "TIP_CONT", "CHAR(1)", false, 0},
        {"NM_PRENO", "OBS_ERVA", "VARCHAR(150)", false, 0},
        {"GN_TEXPR", "TEX_PROG", "TEXT", false, 0},
        {"GN_EMPRE", "BMP_REPO", "BLOB", false, 0},
        // Dates and date-times.
        {"NM_CONTR", "FEC_INGR", "DATE", false, 0},
        {"NM_PRENO", "FEC_ACUM", "DATE", false, 0},
        {"NM_ACUMU", "FEC_FINA", "DATE", false, 0},
        {"NM_PERIO", "FEC_DESD", "DATE", true, 3},
        {"NM_CESAN", "ACT_HORA", "DATETIME", false, 0},
        {"GN_RGPRO", "FEC_RGPR", "DATETIME", false, 0},
        // Amounts and codes.
        {"NM_PRENO", "VAL_ACUM", "FLOAT", false, 0},
        {"NM_ACUMU", "CAN_ACUM", "FLOAT", false, 0},
        {"NM_CESAN", "VAL_CESA", "FLOAT", false, 0},
        {"NM_PRENO", "COD_CONC", "SMALLINT", false, 0},
        {"NM_DMREV", "COD_REMP", "FLOAT", true, 5},
        // The users' password columns.
        {"GN_USUAR", "COD_USUA", "VARCHAR(8)", true, 1},
        {"GN_USUAR", "HAS_CLAV", "VARCHAR(128)", true, 0},
        {"GN_USUAR", "SAL_CLAV", "VARCHAR(64)", true, 0},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.Table + "." + c.Column);
        const std::vector<Column> columns = Columns(c.Table);
        const auto found = std::find_if(columns.begin(), columns.end(),
                                        [&](const Column& column) { return column.Name == c.Column; });
        // Ends the test if the column is missing, since the lines below dereference the iterator.
        ASSERT_NE(found, columns.end());
        EXPECT_EQ(found->Type, c.Type);
        EXPECT_EQ(found->NotNull, c.NotNull);
        EXPECT_EQ(found->KeyPosition, c.KeyPosition);
    }
    // The server reads the declared type of a result column, not of the table.
    Statement statement = Prepare("SELECT a.COD_EMPL, a.FEC_ACUM, a.VAL_ACUM FROM NM_PRENO a");
    // The declared types are known once the statement is compiled, so no step is needed and the
    // table may be empty. SQLite gives them only for results that are plain columns, not for
    // expressions.
    ASSERT_TRUE(statement);
    EXPECT_STREQ(sqlite3_column_decltype(statement.get(), 0), "FLOAT");
    EXPECT_STREQ(sqlite3_column_decltype(statement.get(), 1), "DATE");
    EXPECT_STREQ(sqlite3_column_decltype(statement.get(), 2), "FLOAT");
}

TEST_F(PayrollSchema, EveryDateColumnRefusesADateInAnotherForm)
{
    // Tables and columns come from the catalogue, so a date column added to the schema is covered
    // without touching this test.
    int checked = 0;
    for (const std::string& table : Tables()) {
        for (const Column& column : Columns(table)) {
            if (column.Type != "DATE" && column.Type != "DATETIME")
                continue;
            SCOPED_TRACE(table + "." + column.Name);
            ++checked;
            // The accepted insert below would leave a row with sample keys, and the next date
            // column of the same table would then collide with it. Rolling back to the savepoint
            // removes the row.
            Exec("SAVEPOINT fecha");
            // The other mandatory columns get valid samples, so the date under test is what trips
            // the CHECK. The second insert differs only in the form of the same day.
            EXPECT_EQ(Insert(table, {{column.Name, std::string("29/02/2024")}}), SQLITE_CONSTRAINT_CHECK);
            EXPECT_EQ(Insert(table, {{column.Name, std::string("2024-02-29 00:00:00")}}), SQLITE_DONE)
                << sqlite3_errmsg(Db.get());
            Exec("ROLLBACK TO fecha");
            // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE closes it, so
            // they do not pile up over the loop.
            Exec("RELEASE fecha");
        }
    }
    // Without a lower bound the test would also pass if the loop found no date columns at all.
    EXPECT_GT(checked, 50);
}

// One value tried against both kinds of column. Date is a Value, not a string, so that NULL and a
// number can be tried too.
struct DateFormCase {
    Value Date;
    bool DateAccepted;
    bool DateTimeAccepted;
};

TEST_F(PayrollSchema, OnlyTheStoredDateFormPassesAndPureDatesStayAtMidnight)
{
    const std::vector<DateFormCase> cases = {
        {std::string("2024-02-29 00:00:00"), true, true},
        {std::monostate{}, true, true},
        {std::string("2024-02-29 10:30:00"), false, true},
        // These would miss an equality with a date bound in the stored form.
        {std::string("29/02/2024"), false, false},
        {std::string("2024-02-29"), false, false},
        {std::string("2024-02-29T00:00:00"), false, false},
        {std::string("2024-02-29 00:00:00.000"), false, false},
        {std::string("2024-2-29 00:00:00"), false, false},
        {45351.0, false, false},
    };
    // Accepted rows stay in the tables here, so each case needs its own key. The counter serves as
    // employee code in NM_CONTR and as RMT_IPRO in GN_RGPRO.
    long long session = 0;
    for (const DateFormCase& c : cases) {
        const std::string* text = std::get_if<std::string>(&c.Date);
        SCOPED_TRACE(text ? *text : std::holds_alternative<double>(c.Date) ? "45351.0" : "NULL");
        ++session;
        // FEC_INGR is a DATE and FEC_RGPR a DATETIME. For 10:30:00 the first insert must fail its
        // CHECK and the second succeed.
        EXPECT_EQ(Insert("NM_CONTR", {{"COD_EMPL", static_cast<double>(session)}, {"FEC_INGR", c.Date}}),
                  c.DateAccepted ? SQLITE_DONE : SQLITE_CONSTRAINT_CHECK);
        EXPECT_EQ(Insert("GN_RGPRO", {{"RMT_IPRO", session}, {"FEC_RGPR", c.Date}}),
                  c.DateTimeAccepted ? SQLITE_DONE : SQLITE_CONSTRAINT_CHECK);
    }
    // The review update, the one statement the module writes, is held to the same form.
    ASSERT_EQ(Insert("NM_DMREV", {}), SQLITE_DONE);
    // The row inserted just before is needed: an UPDATE that touches no row checks nothing and
    // would answer SQLITE_DONE even for the wrong form.
    EXPECT_EQ(Run("UPDATE NM_DMREV SET FEC_APRO = ?", {{"FEC_APRO", std::string("29/02/2024")}}),
              SQLITE_CONSTRAINT_CHECK);
    EXPECT_EQ(Run("UPDATE NM_DMREV SET FEC_APRO = ?", {{"FEC_APRO", std::string("2024-02-29 00:00:00")}}),
              SQLITE_DONE);
}

// First must always go in; Expected is the result of inserting Second after it.
struct KeyCase {
    std::string What;
    std::string Table;
    Row First;
    Row Second;
    int Expected;
};

TEST_F(PayrollSchema, KeysRefuseDuplicatesAndNulls)
{
    const std::string hash = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    const std::string salt = "4f1c2b9a7e3d5c60";
    const Row contract = {{"COD_EMPR", 1LL}, {"COD_EMPL", 79123456.0}, {"NRO_CONT", std::string("001")}};
    Row sameContractIntegerCode = contract;
    // A FLOAT column stores the integer 79123456 as 79123456.0, so both spellings of the code make
    // the same key.
    sameContractIntegerCode["COD_EMPL"] = 79123456LL;
    Row otherContract = contract;
    otherContract["NRO_CONT"] = std::string("002");
    Row noContract = contract;
    // NULL is set explicitly, because erasing the entry would make Insert fill in a sample.
    noContract["NRO_CONT"] = std::monostate{};
    Row noEmployee = contract;
    noEmployee["COD_EMPL"] = std::monostate{};
    Row review = contract;
    // Adds the reviewer and the reviewed contract to the contract's three columns. The copy below
    // changes only NRO_RCON, which must be enough to make a different key.
    review.insert({{"SEC_UENC", 1LL}, {"COD_REMP", 80555111.0}, {"NRO_RCON", std::string("001")}});
    Row otherReviewed = review;
    otherReviewed["NRO_RCON"] = std::string("002");

    const std::vector<KeyCase> cases = {
        {"same employee",
         "BI_EMPLE",
         {{"COD_EMPL", 79123456.0}},
         {{"COD_EMPL", 79123456.0}},
         SQLITE_CONSTRAINT_PRIMARYKEY},
        // An employee code bound as an integer is the same employee as the double.
        {"same contract, integer code", "NM_CONTR", contract, sameContractIntegerCode,
         SQLITE_CONSTRAINT_PRIMARYKEY},
        {"other contract of the employee", "NM_CONTR", contract, otherContract, SQLITE_DONE},
        {"contract without number", "NM_CONTR", contract, noContract, SQLITE_CONSTRAINT_NOTNULL},
        {"same review", "NM_DMREV", review, review, SQLITE_CONSTRAINT_PRIMARYKEY},
        {"review of another contract", "NM_DMREV", review, otherReviewed, SQLITE_DONE},
        {"same severance register row", "NM_CESAN", contract, contract, SQLITE_CONSTRAINT_PRIMARYKEY},
        {"same user",
         "GN_USUAR",
         {{"COD_USUA", std::string("ADMIN")}, {"HAS_CLAV", hash}, {"SAL_CLAV", salt}},
         {{"COD_USUA", std::string("ADMIN")}, {"HAS_CLAV", hash}, {"SAL_CLAV", salt}},
         SQLITE_CONSTRAINT_PRIMARYKEY},
        // Payroll lines repeat: re-settlements and garnishments write the same concept and date again.
        {"identical payroll lines", "NM_PRENO", contract, contract, SQLITE_DONE},
        {"payroll line without employee", "NM_PRENO", contract, noEmployee, SQLITE_CONSTRAINT_NOTNULL},
        {"error log rows numbered on insert",
         "GN_DLOGE",
         {{"RMT_ERRO", std::monostate{}}},
         {{"RMT_ERRO", std::monostate{}}},
         SQLITE_DONE},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Several cases use the same table and the same contract, so each must start from empty
        // tables. A refused insert undoes only itself and leaves the savepoint usable for the
        // rollback.
        Exec("SAVEPOINT clave");
        ASSERT_EQ(Insert(c.Table, c.First), SQLITE_DONE) << sqlite3_errmsg(Db.get());
        EXPECT_EQ(Insert(c.Table, c.Second), c.Expected) << sqlite3_errmsg(Db.get());
        if (c.Table == "GN_DLOGE") {
            // A NULL RMT_ERRO asks SQLite to assign the number, which gives 1 and 2 in an empty
            // table.
            EXPECT_EQ(Strings("SELECT RMT_ERRO FROM GN_DLOGE ORDER BY 1"),
                      (std::vector<std::string>{"1", "2"}));
        }
        Exec("ROLLBACK TO clave");
        Exec("RELEASE clave");
    }
}

TEST_F(PayrollSchema, UsersKeepOnlyASaltedHashInHex)
{
    std::vector<std::string> names;
    for (const Column& column : Columns("GN_USUAR"))
        names.push_back(column.Name);
    // Compares the whole list in table order, so any extra column in the users table, for instance
    // one for a readable password, fails the test.
    EXPECT_EQ(names, (std::vector<std::string>{"COD_USUA", "COD_EMPL", "NOM_USUA", "TIP_USUA", "HAS_CLAV",
                                               "SAL_CLAV"}));

    const std::string hash = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    const std::string salt = "4f1c2b9a7e3d5c60";
    struct HashCase {
        std::string What;
        Value Hash;
        Value Salt;
        int Expected;
    };
    // Each row after the first spoils one thing. The hash has 64 digits, so dropping one leaves
    // 63, an odd count. The malformed salt has 16 characters like the good one, so its characters
    // and not its length cause the refusal. NULL is expected to fail as NOT NULL, not as CHECK.
    const std::vector<HashCase> cases = {
        {"hash and salt in hex", hash, salt, SQLITE_DONE},
        {"clear-text password", std::string("secreto"), salt, SQLITE_CONSTRAINT_CHECK},
        {"clear-text password of hex length", std::string("contrasena-muy-larga-de-32-letra"), salt,
         SQLITE_CONSTRAINT_CHECK},
        {"upper-case hex", QByteArray::fromStdString(hash).toUpper().toStdString(), salt,
         SQLITE_CONSTRAINT_CHECK},
        {"odd number of digits", hash.substr(1), salt, SQLITE_CONSTRAINT_CHECK},
        {"too short to be a hash", std::string("ab12"), salt, SQLITE_CONSTRAINT_CHECK},
        {"salt not in hex", hash, std::string("sal-de-la-clave!"), SQLITE_CONSTRAINT_CHECK},
        {"no hash", std::monostate{}, salt, SQLITE_CONSTRAINT_NOTNULL},
        {"no salt", hash, std::monostate{}, SQLITE_CONSTRAINT_NOTNULL},
    };
    int user = 0;
    for (const HashCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Codes run U1, U2 and so on, so a duplicate user can never be the reason for a refusal.
        const Row row = {
            {"COD_USUA", "U" + std::to_string(++user)}, {"HAS_CLAV", c.Hash}, {"SAL_CLAV", c.Salt}};
        EXPECT_EQ(Insert("GN_USUAR", row), c.Expected);
    }
}

TEST_F(PayrollSchema, EmployeeContractLookupsUseAnIndexOnTheWholeKey)
{
    const std::vector<std::string> tables = {"NM_CONTR", "NM_PRENO", "NM_ACUMU", "NM_NOVED", "NM_CESAN",
                                             "NM_BASES", "NM_PRIMA", "NM_VACAC", "NM_MBONI", "NM_CUENT"};
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        // Only the plan is asked for, so the three parameters can stay unbound. Column 3 of a plan
        // row is its readable description.
        const std::vector<std::string> plan =
            Strings("EXPLAIN QUERY PLAN SELECT * FROM " + table +
                        " WHERE COD_EMPR = ?1 AND COD_EMPL = ?2 AND NRO_CONT = ?3",
                    {}, 3);
        // One row means a single search, with no further step in the plan.
        ASSERT_EQ(plan.size(), 1u);
        EXPECT_NE(plan.front().find("USING INDEX"), std::string::npos) << plan.front();
        // The text in brackets lists the columns the index search uses. If only COD_EMPR and
        // COD_EMPL appeared, SQLite would read all contracts of the employee and filter them
        // afterwards.
        EXPECT_NE(plan.front().find("(COD_EMPR=? AND COD_EMPL=? AND NRO_CONT=?)"), std::string::npos)
            << plan.front();
    }
}

} // namespace
