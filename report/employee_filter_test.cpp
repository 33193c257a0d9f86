/*
 * Checks how a definitive run narrows its employee query to the contracts paid on the process
 * date, how the text between two markers is cut, and how long contract lists are written for each
 * driver. The suites first add rows to the demo database; a test then builds the settlement lines
 * from the employees the query lists, reopens that query if it needs another starting text, and
 * calls FiltrarEmpleados. The result is compared with an SQL statement of the tests' own, not with
 * the engine's. The order matters, because the lines depend on the employees open at the time they
 * are built.
 */
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "report/engine_fixture.h"
#include "testing/QtPrinters.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine_testing::EngineTest;

// The employee contracts of the rows as sorted "code|contract" texts; read without the employee query's
// handlers, which ask the server for every row.
QStringList Contratos(data::TDataSet& rows)
{
    // The handlers are put back after the walk, since the engine relies on them. The dataset is
    // left past its last row, so a caller that wants a record must call First() again.
    const data::TDataSet::TDataSetNotify scroll = rows.AfterScroll, calc = rows.OnCalcFields;
    rows.AfterScroll = nullptr;
    rows.OnCalcFields = nullptr;
    QStringList result;
    for (rows.First(); !rows.Eof(); rows.Next())
        result << rows.FieldByName(QStringLiteral("cod_empl")).AsString() + u'|' +
                      rows.FieldByName(QStringLiteral("nro_cont")).AsString();
    rows.AfterScroll = scroll;
    rows.OnCalcFields = calc;
    // Sorting makes the comparison one of contents; the order of the query is checked separately.
    result.sort();
    return result;
}

// The contracts of company 1 with lines of a first settlement paid on 30 June 2025, with a further
// condition on COD_EMPL and NRO_CONT.
QString PagadosElDia(const QString& condition)
{
    // Lines may be in either table, so both are joined before filtering, and DISTINCT reduces a
    // contract's lines to one row. COALESCE keeps lines with a null OBS_ERVA, which NOT LIKE alone
    // would drop. A caller without a further condition passes "1 = 1".
    return QStringLiteral("SELECT DISTINCT COD_EMPL AS cod_empl, NRO_CONT AS nro_cont FROM (SELECT COD_EMPL, "
                          "NRO_CONT, TIP_NOMI,"
                          " FEC_ACUM, OBS_ERVA FROM NM_PRENO WHERE COD_EMPR = 1 UNION ALL SELECT COD_EMPL, "
                          "NRO_CONT, TIP_NOMI,"
                          " FEC_ACUM, OBS_ERVA FROM NM_ACUMU WHERE COD_EMPR = 1) WHERE TIP_NOMI = 'D'"
                          " AND FEC_ACUM = '2025-06-30 00:00:00' AND COALESCE(OBS_ERVA, '') NOT LIKE "
                          "'%RELIQUIDACION DEFINITIVA%'"
                          " AND ") +
           condition;
}

// An engine of a definitive run of company 1, processed on 30 June 2025 over a period from January 2024,
// so that the lines of a contract settled in February 2024 (1010005246/000004) are read too.
class FilterTest : public EngineTest {
protected:
    // Adds rows to this suite's own demo world.
    static void Execute(const QString& script)
    {
        // Opens a connection of its own. Temporary tables belong to that connection, so one script
        // cannot use those of another.
        data::TSqliteDatabase database(Demo().DatabasePath());
        database.ExecuteScript(script);
    }

    // A second contract of employee 1010005246 with the lines of contract 000005 (paid on 30 June 2025),
    // numbered with a quote in it.
    static void SetUpTestSuite()
    {
        EngineTest::SetUpTestSuite();
        // Rows are copied through temporary tables so that only the contract number changes and no
        // other column has to be named. The SQL text 'O''1' is the value O'1.
        Execute(QStringLiteral(
            "CREATE TEMP TABLE k AS SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND NRO_CONT = '000005';"
            "UPDATE k SET NRO_CONT = 'O''1'; INSERT INTO NM_CONTR SELECT * FROM k;"
            "CREATE TEMP TABLE l AS SELECT * FROM NM_PRENO WHERE COD_EMPR = 1 AND NRO_CONT = '000005';"
            "UPDATE l SET NRO_CONT = 'O''1'; INSERT INTO NM_PRENO SELECT * FROM l;"));
    }

    void SetUp() override
    {
        EngineTest::SetUp();
        PrepararDefinitivaEmpresa1(rtl::EncodeDate(2024, 1, 1), rtl::EncodeDate(2025, 6, 30));
    }

    // The settlement lines of every employee of the company.
    void BuildLines()
    {
        // The employees are reopened first because the lines are built for the contracts the query
        // lists at that moment.
        ReopenEmployees(1);
        Engine().ArmarConsultaPrenoIngYEgr();
        ASSERT_FALSE(Catalogue().Query(QStringLiteral("QryPrenoIngYEgr")).IsEmpty());
    }
};

TEST_F(FilterTest, TheEmployeesAreNarrowedToTheContractsPaidOnTheProcessDate)
{
    struct TCase {
        const char* Name;
        QString Tail;          // of the employee query being narrowed
        QString Saved;         // the saved employee filter
        QString Expected;      // condition on the contracts paid that day
        QString FirstContract; // in the query's own order, when it has one
    };
    // With the saved filter "cod_empl > 1010000420" the new text must hold "(b.cod_empl >
    // 1010000420) AND (" before the list of contracts. In the last case the order is descending,
    // so O'1 comes first: a letter sorts after the digits of the other numbers.
    const std::vector<TCase> cases{
        {"every employee", {}, {}, QStringLiteral("1 = 1"), {}},
        {"the saved filter, on the aliased columns",
         {},
         QStringLiteral("cod_empl > 1010000420"),
         QStringLiteral("COD_EMPL > 1010000420"),
         {}},
        {"a contract the query does not list",
         QStringLiteral(" AND b.nro_cont <> '000005'"),
         {},
         QStringLiteral("NRO_CONT <> '000005'"),
         {}},
        {"the query's order kept at the end", QStringLiteral(" order by b.nro_cont desc"),
         QStringLiteral("cod_empl > 0"), QStringLiteral("1 = 1"), QStringLiteral("O'1")},
    };
    SClientDataSet& employees = Catalogue().QryEmpleado;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        BuildLines();
        // The lines were built for every employee and the query is now reopened with the tail, so
        // in the third case there are lines of contract 000005 that the query does not list and
        // that must be passed over.
        ReopenEmployees(1, c.Tail);
        Engine().gStFiltQryEmpleado = c.Saved;
        ASSERT_TRUE(Engine().FiltrarEmpleados());
        const auto expected = OpenText(PagadosElDia(c.Expected));
        // Guards against a comparison of two empty lists, which would pass without showing
        // anything.
        ASSERT_GE(expected->RecordCount(), 2);
        EXPECT_EQ(Contratos(employees), Contratos(*expected))
            << Contratos(employees).join(u' ').toStdString();
        const QString text = employees.CommandText();
        // Each contract's lines are consecutive: its pair is written once.
        EXPECT_EQ(text.count(QStringLiteral("b.nro_cont = '000003'")), 1);
        EXPECT_FALSE(text.contains(QStringLiteral("'000004'"))) << "its lines are of another date";
        if (!c.Saved.isEmpty()) {
            EXPECT_TRUE(text.contains(
                u'(' + QString(c.Saved).replace(QStringLiteral("cod_empl"), QStringLiteral("b.cod_empl")) +
                QStringLiteral(") AND (")));
        }
        if (!c.FirstContract.isEmpty()) {
            // The original order clause must close the text: the new conditions go in before it,
            // as SQL does not allow them after.
            EXPECT_TRUE(text.endsWith(c.Tail));
            employees.First();
            EXPECT_EQ(employees.FieldByName(QStringLiteral("nro_cont")).AsString(), c.FirstContract);
        }
    }
}

TEST_F(FilterTest, AFailureRestoresTheSavedFilter)
{
    struct TCase {
        const char* Name;
        rtl::TDateTime Processed;
        QString Saved;
    };
    // The two cases fail at different points. On 1 July no line matches, so it stops before the
    // query is touched; with "cod_empl < 0" contracts are found, but the rebuilt query opens
    // without rows.
    const std::vector<TCase> cases{
        {"no line paid on the process date", rtl::EncodeDate(2025, 7, 1), QStringLiteral("cod_empl > 0")},
        {"no employee left by the saved filter", rtl::EncodeDate(2025, 6, 30),
         QStringLiteral("cod_empl < 0")},
    };
    SClientDataSet& employees = Catalogue().QryEmpleado;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        BuildLines();
        Engine().gDtFecProc = c.Processed;
        Engine().gStFiltQryEmpleado = c.Saved;
        // A filter different from the saved one, so that the check at the end can tell a restored
        // filter from one left alone.
        employees.SetFilter(QStringLiteral("cod_empl = 1"));
        try {
            Engine().FiltrarEmpleados();
            // A call that returns normally must fail the test, since the checks in the handler
            // would not run.
            FAIL() << "no error";
        } catch (const rtl::Exception& error) {
            EXPECT_EQ(error.Message(),
                      QStringLiteral("No se hallaron registros para reportar en este periodo."));
        }
        EXPECT_EQ(employees.Filter(), c.Saved);
    }
}

TEST_F(FilterTest, WithoutSettlementLinesThereIsNothingToNarrow)
{
    SClientDataSet& lines = Catalogue().Query(QStringLiteral("QryPrenoIngYEgr"));
    SClientDataSet& employees = Catalogue().QryEmpleado;
    // Taken before both calls: when there are no lines the method returns before it changes the
    // query, so the text must still be the same at the end.
    const QString text = employees.CommandText();
    lines.Close();
    EXPECT_FALSE(Engine().FiltrarEmpleados()) << "closed";
    // A consigned run's lines: open and empty.
    Engine().gStTipCesa = QStringLiteral("C");
    Engine().ArmarConsultaPrenoIngYEgr();
    ASSERT_TRUE(lines.Active());
    EXPECT_FALSE(Engine().FiltrarEmpleados()) << "empty";
    EXPECT_EQ(employees.CommandText(), text);
}

// ExtraerTexto is static and works on strings alone, so no engine or database is set up.
TEST(EmployeeFilterText, TheCutBetweenMarkers)
{
    struct TCase {
        const char* Name;
        QString Start, End;
        bool Delete, Include;
        QString Result, Rest;
    };
    const QString text = QStringLiteral("select a from t where x = 1 order by a, b");
    // With Include off the markers stay in the text even when the part between them is cut: taking
    // " t " out from between "from" and "where" leaves "a fromwhere x = 1". FiltrarEmpleados
    // searches for "order by" in lower case, and as the search is case-sensitive, its query has to
    // write it that way.
    const std::vector<TCase> cases{
        {"to the end, markers included and cut", QStringLiteral("order by"), QStringLiteral("[EOF]"), true,
         true, QStringLiteral("order by a, b"), QStringLiteral("select a from t where x = 1 ")},
        {"between markers, kept", QStringLiteral("from"), QStringLiteral("where"), false, false,
         QStringLiteral(" t "), text},
        {"between markers, cut", QStringLiteral("from"), QStringLiteral("where"), true, false,
         QStringLiteral(" t "), QStringLiteral("select a fromwhere x = 1 order by a, b")},
        {"from the start", QStringLiteral("[BOF]"), QStringLiteral(" from"), true, true,
         QStringLiteral("select a from"), QStringLiteral(" t where x = 1 order by a, b")},
        {"the search is case-sensitive",
         QStringLiteral("ORDER BY"),
         QStringLiteral("[EOF]"),
         true,
         true,
         {},
         text},
        {"a missing end marker", QStringLiteral("from"), QStringLiteral("group"), true, false, {}, text},
        {"an end before the start", QStringLiteral("where"), QStringLiteral("from"), true, false, {}, text},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The text is changed in place, so each case starts from a fresh copy. The old content
        // "antes" shows that the result is emptied when a marker is not found.
        QString s = text;
        QString result = QStringLiteral("antes");
        TDtmNmReporte::ExtraerTexto(s, c.Start, result, c.Delete, c.Include, c.End);
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(s, c.Rest);
    }
}

// Company 1 with 5,000 more contracts, each with the lines of 1010005246/000005; every seventh contract
// number has a quote in it.
class LargeSelectionTest : public FilterTest {
protected:
    // Hides the setup of FilterTest and calls the one of EngineTest directly, so the contract O'1
    // is not added to this suite.
    static void SetUpTestSuite()
    {
        EngineTest::SetUpTestSuite();
        // Table n holds 1 to 5000, and each number becomes an employee: 7 gives code 2000000007.
        // The column SEQ carries the number through the copy and is dropped before the insert, so
        // that the columns match the real table again.
        QString script = QStringLiteral("CREATE TEMP TABLE n(i INTEGER);"
                                        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                        "WHERE i < 5000) INSERT INTO n SELECT i FROM c;"
                                        "CREATE TEMP TABLE e AS SELECT x.*, n.i AS SEQ FROM BI_EMPLE x, n "
                                        "WHERE x.COD_EMPR = 1 AND x.COD_EMPL = 1010005246;"
                                        "UPDATE e SET COD_EMPL = 2000000000 + SEQ; ALTER TABLE e DROP COLUMN "
                                        "SEQ; INSERT INTO BI_EMPLE SELECT * FROM e;");
        // Number 7 gets the contract Q'7 and number 8 gets N8. The remainder sign in "SEQ % 7" is
        // followed by a space, so arg() does not take it for a placeholder.
        for (const char* table : {"NM_CONTR", "NM_PRENO"})
            script +=
                QStringLiteral("CREATE TEMP TABLE t%1 AS SELECT x.*, n.i AS SEQ FROM %1 x, n"
                               " WHERE x.COD_EMPR = 1 AND x.COD_EMPL = 1010005246 AND x.NRO_CONT = '000005';"
                               "UPDATE t%1 SET COD_EMPL = 2000000000 + SEQ,"
                               " NRO_CONT = CASE WHEN SEQ % 7 = 0 THEN 'Q''' || SEQ ELSE 'N' || SEQ END;"
                               "ALTER TABLE t%1 DROP COLUMN SEQ; INSERT INTO %1 SELECT * FROM t%1;")
                    .arg(QString::fromLatin1(table));
        // Everything runs in one call because the later statements read the temporary table n made
        // by the first.
        Execute(script);
    }
};

TEST_F(LargeSelectionTest, ThousandsOfContractsAreListedAsOneTableOfPairs)
{
    // The contracts with lines of the first settlement paid on the process date.
    const auto paid = OpenText(PagadosElDia(QStringLiteral("1 = 1")));
    ASSERT_GT(paid->RecordCount(), 5000);
    struct TCase {
        const char* Name;
        QString Tail; // of the employee query the run starts from
        QString List; // a piece of the list of the settlement lines' text
        int Contracts;
    };
    // Two sizes, one for each form of the list: 3 contracts are written as pairs joined by OR,
    // more than 5,000 as one list of values. The quote in a contract number has to be doubled in
    // both.
    const std::vector<TCase> cases{
        {"a few contracts as OR pairs",
         QStringLiteral(" AND b.cod_empl IN (2000000007, 2000000008, 2000000014)"),
         QStringLiteral("(A.COD_EMPL = 2000000007 AND A.NRO_CONT = 'Q''7')"), 3},
        {"thousands in one sub-select",
         {},
         QStringLiteral("(A.COD_EMPL, A.NRO_CONT) IN (VALUES ("),
         paid->RecordCount()},
    };
    SClientDataSet& lines = Catalogue().Query(QStringLiteral("QryPrenoIngYEgr"));
    SClientDataSet& employees = Catalogue().QryEmpleado;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ReopenEmployees(1, c.Tail);
        Engine().ArmarConsultaPrenoIngYEgr();
        EXPECT_TRUE(lines.CommandText().contains(c.List));
        EXPECT_TRUE(lines.CommandText().contains(QStringLiteral("'Q''7'")));
        // The 100 only tells these two cases apart; it is not the size at which the engine changes
        // form.
        EXPECT_EQ(lines.CommandText().contains(QStringLiteral(")\rOR (A.COD_EMPL = ")), c.Contracts < 100)
            << "one pair a line";
        ASSERT_TRUE(Engine().FiltrarEmpleados());
        EXPECT_EQ(employees.RecordCount(), c.Contracts);
    }
    // The query still holds the result of the last case, the one without a tail, so it must list
    // every paid contract.
    EXPECT_EQ(Contratos(employees), Contratos(*paid));
}

TEST_F(LargeSelectionTest, TheOtherDriversListThousandsOfPairsInTheirOwnDialect)
{
    struct TCase {
        const char16_t* Driver;
        const char16_t* List;
    };
    // Both lists begin with employee 71234987 because the query is ordered by code; without that
    // order the expected start of the text would not be fixed.
    const std::vector<TCase> cases{
        {u"MSSQL", u"EXISTS (SELECT 1 FROM (VALUES (71234987, '000002'),\r(79456123, '000001'),"},
        {u"SYBASE",
         u"EXISTS (SELECT 1 FROM (SELECT 71234987 AS COD_EMPL, '000002' AS NRO_CONT\rUNION ALL SELECT "
         u"79456123 AS COD_EMPL, '000001' AS NRO_CONT"},
    };
    // The driver is changed only after the employees are open, so this query still runs in the
    // dialect that the demo database understands.
    ReopenEmployees(1, QStringLiteral(" order by b.cod_empl"));
    SClientDataSet& lines = Catalogue().Query(QStringLiteral("QryPrenoIngYEgr"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Driver).toStdString());
        Engine().gStDriver = QString::fromUtf16(c.Driver);
        // Only the text matters: the demo database answers ORA's dialect.
        try {
            Engine().ArmarConsultaPrenoIngYEgr();
        } catch (const rtl::Exception&) {
        }
        // The text can be read although opening the query may have failed, and it is different for
        // each driver, so one left from the previous case would not match.
        const QString text = lines.CommandText();
        EXPECT_TRUE(text.contains(QString::fromUtf16(c.List))) << text.left(300).toStdString();
        // The list is a derived table named PARES, tied to the outer rows by both employee and
        // contract; matching on the employee alone would let in that person's other contracts.
        EXPECT_TRUE(text.contains(QStringLiteral(") PARES")) &&
                    text.contains(QStringLiteral(
                        " WHERE PARES.COD_EMPL = A.COD_EMPL AND PARES.NRO_CONT = A.NRO_CONT)")));
        EXPECT_TRUE(text.contains(QStringLiteral("'Q''7'")));
    }
}

} // namespace
