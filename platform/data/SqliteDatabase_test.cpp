#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/Exception.h"
#include "testing/QtPrinters.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <utility>

namespace {

using data::TFieldType;
using data::TSqliteDatabase;
using rtl::Variant;

// Answers Empty for whatever name is asked; it serves the statements that have no parameters.
data::TParamValues NoValues()
{
    return [](const QString&) { return Variant(); };
}

// Answers the message of the rtl::Exception the action raised, or a null text when it raised none,
// so a comparison with an expected message also fails when nothing was thrown.
QString MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
    return {};
}

TEST(DbDateText, OneFormBothWays)
{
    const rtl::TDateTime day = rtl::EncodeDate(2024, 2, 29);
    // The one-digit hour, minute and second show the padding: 7, 5 and 9 become 07:05:09.
    const rtl::TDateTime moment = day + rtl::EncodeTime(7, 5, 9, 0);
    EXPECT_EQ(data::DateToDbText(day), QStringLiteral("2024-02-29 00:00:00"));
    EXPECT_EQ(data::DateToDbText(moment), QStringLiteral("2024-02-29 07:05:09"));
    EXPECT_EQ(data::DateToDbText(rtl::EncodeDate(1899, 12, 30)), QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_DOUBLE_EQ(data::DbTextToDate(QStringLiteral("2024-02-29 07:05:09")), moment);
    // A text without a time reads as midnight, so it equals the bare day.
    EXPECT_DOUBLE_EQ(data::DbTextToDate(QStringLiteral("2024-02-29")), day);
}

TEST(DbDateText, AnyOtherFormRaises)
{
    // In turn: 2023 has no 29 February, month and day need two digits, the year comes first, a
    // space and not a T separates the time, hour 24 does not exist, the seconds cannot be left
    // out, a leading space is not skipped, and a null text is no date.
    for (const QString& text : {QStringLiteral("2023-02-29 00:00:00"), QStringLiteral("2024-2-1 00:00:00"),
                                QStringLiteral("29/02/2024"), QStringLiteral("2024-02-29T00:00:00"),
                                QStringLiteral("2024-02-29 24:00:00"), QStringLiteral("2024-02-29 00:00"),
                                QStringLiteral(" 2024-02-29"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(data::DbTextToDate(text), rtl::Exception);
    }
}

// The two rows of T differ in ways the tests rely on: S is 3 in one and -4 in the other, so S > 0
// picks exactly one, and the second row has NULL in M, B and DT.
class SqliteDatabaseTest : public ::testing::Test {
protected:
    SqliteDatabaseTest() : FDatabase(FDir.filePath(QStringLiteral("test.sqlite")), true)
    {
        // The DATE column D holds the long form with midnight, the one DateToDbText writes. A
        // short '2024-01-31' here would not equal a bound date, as SQLite compares the two as
        // texts.
        FDatabase.ExecuteScript(QStringLiteral(
            "CREATE TABLE T (S SMALLINT, I INTEGER, F FLOAT, V VARCHAR(12), C CHAR(1), M TEXT, B BLOB, "
            "D DATE, DT DATETIME);"
            "INSERT INTO T VALUES (3, 70000, 2.5, 'abc', 'S', 'memo', x'0102', '2024-01-31 00:00:00', "
            "'2024-01-31 10:20:30');"
            "INSERT INTO T VALUES (-4, 1, 1e10, 'defgh', 'N', NULL, NULL, '2023-12-01 00:00:00', NULL);"));
    }

    // The values of a PRAGMA, read past the server's checks.
    QString Pragma(const char* name)
    {
        QStringList values;
        const QByteArray sql = QByteArray("PRAGMA ") + name;
        // SQLite calls the lambda once per result row. It captures nothing, so that it converts to
        // a C function pointer, and reaches the list through the void pointer.
        sqlite3_exec(
            FDatabase.Handle(), sql.constData(),
            [](void* out, int columns, char** texts, char**) {
                for (int c = 0; c < columns; ++c)
                    *static_cast<QStringList*>(out) << QString::fromUtf8(texts[c] ? texts[c] : "");
                // Any other answer would make sqlite3_exec stop after this row.
                return 0;
            },
            &values, nullptr);
        return values.join(u' ');
    }

    // The statements the connection holds compiled, by their text.
    QStringList Compiled() const
    {
        QStringList texts;
        for (sqlite3_stmt* statement = sqlite3_next_stmt(FDatabase.Handle(), nullptr); statement;
             statement = sqlite3_next_stmt(FDatabase.Handle(), statement))
            texts << QString::fromUtf8(sqlite3_sql(statement));
        // The order is SQLite's own, so callers sort the list or look for one text in it.
        return texts;
    }

    // Goes through Query and so leaves its own statement compiled, which matters to a test that
    // compares the whole list from Compiled.
    int Count()
    {
        return FDatabase.Query(QStringLiteral("SELECT COUNT(*) AS N FROM T"), NoValues())
            .Rows[0][0]
            .ToInteger();
    }

    // Must stay declared before FDatabase: the directory has to exist when the database path is
    // made, and it is removed only after the connection has been destroyed.
    QTemporaryDir FDir;
    TSqliteDatabase FDatabase;
};

TEST_F(SqliteDatabaseTest, FieldTypesComeFromTheDeclaredTypes)
{
    // Descending S puts the row with 3 first, so row 0 has every value filled and row 1 has the
    // NULLs.
    const data::TDataPacket packet =
        FDatabase.Query(QStringLiteral("SELECT * FROM T ORDER BY S DESC"), NoValues());
    // The sizes come from the declared lengths: VARCHAR(12) gives 12 and CHAR(1) gives 1.
    const data::TFieldDefs expected = {
        {QStringLiteral("S"), TFieldType::ftSmallint},  {QStringLiteral("I"), TFieldType::ftInteger},
        {QStringLiteral("F"), TFieldType::ftFloat},     {QStringLiteral("V"), TFieldType::ftString, 12},
        {QStringLiteral("C"), TFieldType::ftString, 1}, {QStringLiteral("M"), TFieldType::ftMemo},
        {QStringLiteral("B"), TFieldType::ftBlob},      {QStringLiteral("D"), TFieldType::ftDate},
        {QStringLiteral("DT"), TFieldType::ftDateTime},
    };
    EXPECT_EQ(packet.Fields, expected);
    ASSERT_EQ(packet.Rows.size(), 2u);
    const data::TRecordValues& row = packet.Rows[0];
    // SQLite stores 3 and 70000 alike as integers; SmallInt here and Integer below can only come
    // from the declared types.
    EXPECT_EQ(row[0].Type(), rtl::VarType::SmallInt);
    EXPECT_EQ(row[1], Variant(70000));
    EXPECT_EQ(row[1].Type(), rtl::VarType::Integer);
    EXPECT_EQ(row[3], Variant(QStringLiteral("abc")));
    EXPECT_EQ(row[6].ToByteArray(), QByteArray("\x01\x02", 2));
    EXPECT_EQ(row[7].Type(), rtl::VarType::Date);
    EXPECT_DOUBLE_EQ(row[7].ToDateTime(), rtl::EncodeDate(2024, 1, 31));
    EXPECT_DOUBLE_EQ(row[8].ToDateTime(), rtl::EncodeDate(2024, 1, 31) + rtl::EncodeTime(10, 20, 30, 0));
    EXPECT_TRUE(packet.Rows[1][5].IsNull());
    EXPECT_TRUE(packet.Rows[1][8].IsNull());
}

TEST_F(SqliteDatabaseTest, ComputedColumnsTakeTheTypeOfTheirValues)
{
    const data::TDataPacket packet = FDatabase.Query(
        QStringLiteral("SELECT COUNT(*) AS N, MAX(D) AS MD, MAX(DT) AS MDT, MAX(V) || '-x' AS TX, "
                       "NULL AS NADA, CASE WHEN 1 = 1 THEN '2024-01-31 00:00:00' ELSE 'no' END AS LOOKS "
                       "FROM T"),
        NoValues());
    // SQLite gives no declared type for an expression, so the values decide. The MAX of D has a
    // midnight time and becomes a date, the MAX of DT has 10:20:30 and becomes a date with time.
    // Even a literal in the stored form counts as a date. A count, and a column with nothing but
    // NULL, become ftFloat. 'defgh' plus '-x' gives size 7.
    const data::TFieldDefs expected = {
        {QStringLiteral("N"), TFieldType::ftFloat},      {QStringLiteral("MD"), TFieldType::ftDate},
        {QStringLiteral("MDT"), TFieldType::ftDateTime}, {QStringLiteral("TX"), TFieldType::ftString, 7},
        {QStringLiteral("NADA"), TFieldType::ftFloat},   {QStringLiteral("LOOKS"), TFieldType::ftDate},
    };
    EXPECT_EQ(packet.Fields, expected);
    ASSERT_EQ(packet.Rows.size(), 1u);
    EXPECT_EQ(packet.Rows[0][0], Variant(2.0));
    EXPECT_EQ(packet.Rows[0][1].Type(), rtl::VarType::Date) << "MAX over a date column stays a date";
    EXPECT_DOUBLE_EQ(packet.Rows[0][1].ToDateTime(), rtl::EncodeDate(2024, 1, 31));
    EXPECT_DOUBLE_EQ(packet.Rows[0][2].ToDateTime(),
                     rtl::EncodeDate(2024, 1, 31) + rtl::EncodeTime(10, 20, 30, 0));
    EXPECT_EQ(packet.Rows[0][3], Variant(QStringLiteral("defgh-x")));

    const data::TDataPacket mixed = FDatabase.Query(
        QStringLiteral("SELECT CASE WHEN S > 0 THEN D ELSE 'sin fecha' END AS X FROM T ORDER BY S DESC"),
        NoValues());
    // The row with 3 gives the stored text of D, 19 characters, and the row with -4 gives 'sin
    // fecha', 9 characters; the size is that of the longer one.
    EXPECT_EQ(mixed.Fields[0], (data::TFieldDef{QStringLiteral("X"), TFieldType::ftString, 19}))
        << "a date among other texts is text";
}

TEST_F(SqliteDatabaseTest, QueryRefusesAnythingButOneReadOnlySelect)
{
    // Asking SQLite whether a statement is read-only does not settle all of these, as it counts
    // BEGIN and ATTACH as read-only. RETURNING makes an INSERT answer rows as a SELECT does. The
    // last three start with a valid SELECT, and SQLite compiles just the first statement of a
    // text, so what follows has to be looked at separately.
    const QStringList refused = {
        QStringLiteral("UPDATE T SET S = 9"),
        QStringLiteral("DELETE FROM T"),
        QStringLiteral("INSERT INTO T (S) VALUES (1)"),
        QStringLiteral("INSERT INTO T (S) SELECT S FROM T RETURNING S"),
        QStringLiteral("CREATE TABLE X (A INTEGER)"),
        QStringLiteral("DROP TABLE T"),
        QStringLiteral("ATTACH DATABASE ':memory:' AS other"),
        QStringLiteral("PRAGMA journal_mode = DELETE"),
        QStringLiteral("PRAGMA foreign_keys = ON"),
        QStringLiteral("BEGIN"),
        QStringLiteral("SELECT S FROM T; DELETE FROM T"),
        QStringLiteral("SELECT S FROM T; SELECT I FROM T"),
        QStringLiteral("SELECT S FROM T; garbage"),
    };
    for (const QString& sql : refused) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_TRUE(MessageOf([&] {
                        FDatabase.Query(sql, NoValues());
                    }).startsWith(QStringLiteral("Solo se admiten consultas SELECT de lectura")));
    }
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Pragma("table_list").contains(QStringLiteral("other")), false);
    EXPECT_EQ(Pragma("journal_mode"), QStringLiteral("wal"));
    EXPECT_EQ(Pragma("foreign_keys"), QStringLiteral("0"));
    EXPECT_TRUE(FDatabase.Query(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'X'"), NoValues())
                    .Rows.empty());
}

TEST_F(SqliteDatabaseTest, CommentsAndSemicolonsAfterTheStatementAreAccepted)
{
    // Each text answers both rows of T. The one with WITH shows that a query need not begin with
    // the word SELECT.
    for (const QString& sql :
         {QStringLiteral("SELECT S FROM T;"), QStringLiteral("SELECT S FROM T -- los dos"),
          QStringLiteral("SELECT S FROM T; /* fin */ ;  "),
          QStringLiteral("WITH X AS (SELECT S FROM T) SELECT S FROM X"),
          QStringLiteral("SELECT S FROM T WHERE V IN (SELECT V FROM T)")}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(FDatabase.Query(sql, NoValues()).Rows.size(), 2u);
    }
    // A text with nothing but a comment is no error to SQLite, which compiles it to a null
    // statement; Query must raise for it all the same.
    EXPECT_THROW(FDatabase.Query(QStringLiteral("  -- nada"), NoValues()), rtl::Exception);
    EXPECT_THROW(FDatabase.Query(QStringLiteral("SELECT X FROM NO_EXISTE"), NoValues()), rtl::Exception);
}

TEST_F(SqliteDatabaseTest, ExecuteRunsOneStatementOnly)
{
    EXPECT_EQ(MessageOf([&] {
                  FDatabase.Execute(QStringLiteral("UPDATE T SET S = 9; DELETE FROM T"), NoValues());
              }),
              QStringLiteral("Solo se admite una sentencia SQL por llamada"));
    EXPECT_EQ(Count(), 2);
    // Also proves that the refused UPDATE did not run: it would have set S to 9 in both rows, and
    // this answer would be 2 instead of 1.
    EXPECT_EQ(FDatabase.Execute(QStringLiteral("UPDATE T SET S = 9 WHERE S > 0;"), NoValues()), 1);
}

// A statement asked again is not compiled again: the connection keeps it and binds the new values.
TEST_F(SqliteDatabaseTest, AStatementAskedAgainIsNotCompiledAgain)
{
    const QString sql = QStringLiteral("SELECT V FROM T WHERE S = :P_S");
    // The first value comes back after another one, so a binding left over from an earlier round
    // would answer the wrong row.
    for (const auto& [s, v] : {std::pair{3, "abc"}, {-4, "defgh"}, {3, "abc"}}) {
        SCOPED_TRACE(s);
        const data::TDataPacket rows = FDatabase.Query(sql, [s = s](const QString&) { return Variant(s); });
        ASSERT_EQ(rows.Rows.size(), 1u);
        EXPECT_EQ(rows.Rows[0][0].ToString(), QString::fromUtf8(v));
    }
    const QString update = QStringLiteral("UPDATE T SET M = :P_M WHERE S = 3");
    for (const char* memo : {"uno", "dos"})
        EXPECT_EQ(
            FDatabase.Execute(update, [memo](const QString&) { return Variant(QString::fromUtf8(memo)); }),
            1);
    EXPECT_EQ(
        FDatabase.Query(QStringLiteral("SELECT M FROM T WHERE S = 3"), NoValues()).Rows[0][0].ToString(),
        QStringLiteral("dos"));
    // Six calls with three different texts have to leave three compiled statements. The fixture's
    // script leaves none behind.
    QStringList compiled = Compiled();
    compiled.sort();
    EXPECT_EQ(compiled, (QStringList{QStringLiteral("SELECT M FROM T WHERE S = 3"), sql, update}));

    // A statement that stopped half-way (a date of the wrong form in the second row) is kept reset, so
    // it holds no table.
    FDatabase.ExecuteScript(
        QStringLiteral("CREATE TABLE U (D DATE); INSERT INTO U VALUES ('2024-01-01'); "
                       "INSERT INTO U VALUES ('mal'); INSERT INTO U VALUES ('2024-01-02');"));
    EXPECT_THROW(FDatabase.Query(QStringLiteral("SELECT D FROM U"), NoValues()), rtl::Exception);
    // SQLite refuses to drop a table while a SELECT on the same connection is still open, so this
    // passes only if the failed query's statement was reset.
    EXPECT_NO_THROW(FDatabase.Execute(QStringLiteral("DROP TABLE U"), NoValues()));
}

// The connection keeps a bounded number of statements, the ones used last.
TEST_F(SqliteDatabaseTest, TheKeptStatementsAreBoundedAndTheLastUsedStay)
{
    const auto text = [](std::size_t i) { return QStringLiteral("SELECT %1 AS N FROM T").arg(i); };
    // 128 + 20 = 148 different texts, asked once each.
    const std::size_t asked = TSqliteDatabase::StatementsKept + 20;
    for (std::size_t i = 0; i < asked; ++i)
        FDatabase.Query(text(i), NoValues());
    // The first 20 texts have given way, which leaves text(20) to text(147).
    const QStringList compiled = Compiled();
    EXPECT_EQ(static_cast<std::size_t>(compiled.size()), TSqliteDatabase::StatementsKept);
    EXPECT_TRUE(compiled.contains(text(asked - 1)));
    EXPECT_FALSE(compiled.contains(text(0)));
}

// What was compiled to change data is never lent to a query, which must only read.
TEST_F(SqliteDatabaseTest, AStatementCompiledForWritingIsNeverLentToAQuery)
{
    const QString insert = QStringLiteral("INSERT INTO T (S) VALUES (7) RETURNING S");
    EXPECT_THROW(FDatabase.Execute(insert, NoValues()), rtl::Exception) << "it answers a row";
    // SQLite makes all the changes of a RETURNING statement before it hands out the first row, so
    // the insert stands although Execute raised: 2 + 1 = 3.
    EXPECT_EQ(Count(), 3);
    EXPECT_TRUE(MessageOf([&] {
                    FDatabase.Query(insert, NoValues());
                }).startsWith(QStringLiteral("Solo se admiten consultas SELECT de lectura")));
    // A write statement lent to the query would have inserted again and made this 4.
    EXPECT_EQ(Count(), 3);
}

// A query from outside is checked when it is compiled: the statement kept from the server's own use of
// the same text must not let it skip its restriction.
TEST_F(SqliteDatabaseTest, AStatementCompiledWithoutARestrictionIsNeverLentToARestrictedQuery)
{
    // Refuses column M of T alone; the empty second check lets every function be called. The cache
    // tells restrictions apart by address, so the same object serves both restricted queries.
    const data::TReadRestriction noMemo{[](const QString& table, const QString& column) {
                                            return !(table == QStringLiteral("T") &&
                                                     column == QStringLiteral("M"));
                                        },
                                        {}};
    const QString sql = QStringLiteral("SELECT M FROM T WHERE S = 3");
    // Leaves this text compiled without a restriction, which is what the next two queries must not
    // be lent.
    ASSERT_EQ(FDatabase.Query(sql, NoValues()).Rows.size(), 1u);
    EXPECT_THROW(FDatabase.Query(sql, NoValues(), &noMemo), rtl::Exception);
    EXPECT_THROW(FDatabase.Query(sql, NoValues(), &noMemo), rtl::Exception) << "asked again";
    EXPECT_EQ(FDatabase.Query(sql, NoValues()).Rows.size(), 1u) << "the server's own use still reads it";
}

TEST_F(SqliteDatabaseTest, ValuesBindByNameAtEveryOccurrence)
{
    QStringList asked;
    const QHash<QString, Variant> values = {{QStringLiteral("A"), 2},
                                            {QStringLiteral("V"), QStringLiteral("abc")}};
    // With A = 2 and V = 'abc', the first row matches by V and the second by S * 2 = -8, so N is
    // 2. TWICE is 2 + 2 = 4. UNKNOWN has no entry in the hash, which then answers a default
    // Variant.
    const data::TDataPacket packet = FDatabase.Query(
        QStringLiteral("SELECT :A + :A AS TWICE, :UNKNOWN IS NULL AS UNSET, COUNT(*) AS N FROM T "
                       "WHERE V = :V OR S * :A = -8 OR V = :V"),
        [&](const QString& name) {
            asked << name;
            return values.value(name);
        });
    // Sorted, so the test does not depend on the order in which the names are asked.
    asked.sort();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("A"), QStringLiteral("UNKNOWN"), QStringLiteral("V")}))
        << "one value per name, however often it appears";
    ASSERT_EQ(packet.Rows.size(), 1u);
    EXPECT_EQ(packet.Rows[0][0], Variant(4.0));
    EXPECT_EQ(packet.Rows[0][1], Variant(1.0)) << "a name without a value binds NULL";
    EXPECT_EQ(packet.Rows[0][2], Variant(2.0));
}

TEST_F(SqliteDatabaseTest, DatesBindInTheStoredFormSoEqualityFindsThem)
{
    const Variant day = Variant::FromDate(rtl::EncodeDate(2024, 1, 31));
    EXPECT_EQ(FDatabase.Execute(QStringLiteral("INSERT INTO T (S, D, DT) VALUES (5, :D, :DT)"),
                                [&](const QString& name) {
                                    return name == u"D" ? day
                                                        : Variant::FromDate(rtl::EncodeDate(2024, 1, 31) +
                                                                            rtl::EncodeTime(23, 59, 58, 0));
                                }),
              1);
    const data::TDataPacket found = FDatabase.Query(
        QStringLiteral("SELECT S, DT FROM T WHERE D = :D ORDER BY S"), [&](const QString&) { return day; });
    // The fixture's row with S = 3 has the same day as the new one, so both are found, and the
    // order by S puts the new row second.
    ASSERT_EQ(found.Rows.size(), 2u);
    EXPECT_EQ(found.Rows[1][0], Variant(std::int16_t{5}));
    EXPECT_EQ(FDatabase.Query(QStringLiteral("SELECT DT FROM T WHERE S = 5"), NoValues()).Rows[0][0],
              Variant::FromDate(rtl::EncodeDate(2024, 1, 31) + rtl::EncodeTime(23, 59, 58, 0)));
    EXPECT_THROW(FDatabase.Query(QStringLiteral("SELECT :A AS X"),
                                 [](const QString&) { return Variant::ArrayOf({1}); }),
                 rtl::Exception)
        << "an array is no parameter value";
}

TEST(SqliteDatabase, AMissingFileRaisesUnlessCreated)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no-existe.sqlite"));
    EXPECT_THROW(TSqliteDatabase database(path), rtl::Exception);
    // Opening must not leave an empty file behind, which a later open would take for an existing
    // database.
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
