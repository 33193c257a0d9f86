/*
 * Exercises EjecutarSQL end to end: a login over an in-process connection yields the session id,
 * and requests then go through that connection while the checks read the tables straight from the
 * test database. The fixture seeds near-miss rows that differ from the session's own in one key,
 * so a delete that reaches too far shows up as a wrong count. Accepted requests are judged by rows
 * changed, refused ones by an answer of 1, their text and an unchanged snapshot, and malformed
 * argument lists by an exception.
 */
#include "appserver/AppServer.h"
#include "platform/rtl/Exception.h"
#include "testing/PayrollDatabase.h"
#include "testing/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using rtl::Variant;

// Must stay equal to the server's refusal text. An unknown statement answers exactly this, while a
// listed statement refused for its values answers this followed by a colon and the reason, so
// those tests compare the start or look for the reason.
const QString NotAllowed = QStringLiteral("Sentencia no permitida por el servidor de aplicaciones");

// The clean-up statements exactly as the module sends them.
const QString DeleteDloge = QStringLiteral(
    " DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
    "(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = "
    "UPPER(RTRIM(:PST_COD_PROG))) ");
// Its parameters first appear as program, user, session, company, not in the order of DeleteDloge,
// so the values have to be listed in that other order.
const QString DeleteRgpro = QStringLiteral(
    " DELETE FROM GN_RGPRO  WHERE (UPPER(COD_PROG) = UPPER(:PST_COD_PROG))    AND (UPPER(COD_USUA) = "
    "UPPER(:PST_COD_USUA))    AND (RMT_IPRO = :PIN_RMT_IPRO)    AND (COD_EMPR = :PSM_COD_EMPR) ");

// Twelve distinct parameters, so a request is this text plus twelve values; Decision lists them in
// the same order, and a change to either must be matched in the other.
const QString UpdateDecision = QStringLiteral(
    "UPDATE NM_DMREV SET EST_APRO = :PST_EST_APRO, OBS_ERVA = :PST_OBS_ERVA, FEC_APRO = :PDT_FEC_APRO, "
    "ACT_USUA = :PST_ACT_USUA, ACT_ESTA = :PST_ACT_ESTA, ACT_HORA = :PDT_ACT_HORA "
    "WHERE (COD_EMPR = :PSM_COD_EMPR) AND (COD_EMPL = :PFL_COD_EMPL) AND (NRO_CONT = :PST_NRO_CONT) "
    "AND (SEC_UENC = :PIN_SEC_UENC) AND (COD_REMP = :PFL_COD_REMP) AND (NRO_RCON = :PST_NRO_RCON)");

const QStringList RunTables = {QStringLiteral("GN_DLOGE"), QStringLiteral("GN_LOGPR"),
                               QStringLiteral("GN_RGPRO"), QStringLiteral("GN_TOTRG")};

// A logged-in session; each run table holds the session's own row and rows of another session, program,
// user and company.
class EjecutarSqlTest : public ::testing::Test {
protected:
    // The login runs here, so each test starts with a fresh session and five rows in each run
    // table.
    EjecutarSqlTest() : FServer(FDatabase.Options()), FConnection(remote::ConnectInProcess(FServer))
    {
        // The same three-part layout as EjecutarSQL: the request array, an output slot and an
        // error text. The session id comes back as the first element of the output slot.
        std::vector<Variant> login{Variant::ArrayOf({QStringLiteral("alias"), testing_support::TestUser,
                                                     testing_support::TestPassword, QStringLiteral("A"), 1,
                                                     QStringLiteral("VNmFespo"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("DCOM"), QStringLiteral("N")}),
                                   Variant(), QString()};
        // EXPECT and not ASSERT, because the ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(FConnection->Call(QStringLiteral("ProgramLogin"), login), 0);
        FSession = login[1][0].ToInteger();
        // The first row matches the session on all four keys and each other row differs from it in
        // exactly one. A delete that lost one of its four conditions would therefore remove two
        // rows instead of one.
        const struct {
            int Company;
            int Session;
            const char16_t* User;
            const char16_t* Program;
        } rows[] = {{1, FSession, u"ADMIN", u"VNMFESPO"},
                    {1, FSession + 1, u"ADMIN", u"VNMFESPO"},
                    {1, FSession, u"ADMIN", u"OTRO"},
                    {1, FSession, u"OTRO", u"VNMFESPO"},
                    {2, FSession, u"ADMIN", u"VNMFESPO"}};
        for (const auto& row : rows) {
            // One set of values serves the four inserts; S lands in RMT_LOGP for the log tables
            // and in RMT_IPRO for the other two.
            const QHash<QString, Variant> values = {{QStringLiteral("E"), row.Company},
                                                    {QStringLiteral("S"), row.Session},
                                                    {QStringLiteral("U"), QString::fromUtf16(row.User)},
                                                    {QStringLiteral("P"), QString::fromUtf16(row.Program)}};
            FDatabase.Execute(
                QStringLiteral("INSERT INTO GN_DLOGE (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, TXT_ERRO) "
                               "VALUES (:E, :S, :U, :P, 'error')"),
                values);
            FDatabase.Execute(
                QStringLiteral(
                    "INSERT INTO GN_LOGPR (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG) VALUES (:E, :S, :U, :P)"),
                values);
            FDatabase.Execute(
                QStringLiteral(
                    "INSERT INTO GN_RGPRO (COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG) VALUES (:E, :S, :U, :P)"),
                values);
            FDatabase.Execute(
                QStringLiteral(
                    "INSERT INTO GN_TOTRG (COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG) VALUES (:E, :S, :U, :P)"),
                values);
        }
        // The decision under test names employee 10, COD_REMP 500 and NRO_RCON R1, which is the
        // first row. The second shares its employee and the third its COD_REMP and NRO_RCON, so an
        // update with too loose a condition would reach one of them. The logged-in user has to
        // carry employee code 10 for the server to accept it.
        FDatabase.Execute(QStringLiteral(
            "INSERT INTO NM_DMREV (COD_EMPR, COD_EMPL, NRO_CONT, SEC_UENC, COD_REMP, NRO_RCON) VALUES "
            "(1, 10, 'C1', 1, 500, 'R1'), (1, 10, 'C1', 1, 501, 'R2'), (1, 11, 'C1', 1, 500, 'R1')"));
    }

    // Takes the request by value so it can be moved into the first argument. The caller's list is
    // replaced before the call, and afterwards holds the row count in [1] and the error text in
    // [2].
    std::int32_t Run(std::vector<Variant> request, std::vector<Variant>& arguments)
    {
        arguments = {Variant(std::move(request)), Variant(), QString()};
        return FConnection->Call(QStringLiteral("EjecutarSQL"), arguments);
    }

    // Reads through the test database and not through the server, so a result does not depend on
    // the code under test.
    int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
    {
        // Both replacements are made in one call, so a percent marker inside the condition would
        // not be replaced a second time.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where);
        // The text has no parameters, so the callback that supplies their values has nothing to
        // give.
        return FDatabase.Database()
            .Query(sql, [](const QString&) { return Variant(); })
            .Rows[0][0]
            .ToInteger();
    }

    // Every row of the run tables and the decisions, to see that a refusal changed nothing.
    QString Snapshot()
    {
        // The counts become one string, so a single comparison covers all the tables; on a fresh
        // fixture the run tables give "5 5 5 5".
        QStringList counts;
        for (const QString& table : RunTables)
            counts << QString::number(Count(table));
        // The seeded review rows have no EST_APRO, so a decision that got through would lower this
        // last number by one.
        counts << QString::number(Count(QStringLiteral("NM_DMREV"), QStringLiteral("EST_APRO IS NULL")));
        return counts.join(u' ');
    }

    // Builds a request for the review row of employee 10. The user and the approval date are left
    // to the caller, because those are the values the tests vary to be accepted, refused by the
    // server or rejected by the database.
    std::vector<Variant> Decision(const Variant& user, const Variant& approvalDate)
    {
        // Values follow the order in which the parameters first appear in the text, so the
        // approval date is the third value and the user the fourth. Swapping two would bind them
        // to the wrong columns without changing the count.
        return {UpdateDecision,
                QStringLiteral("R"),
                QStringLiteral("No cumple"),
                approvalDate,
                user,
                QStringLiteral("M"),
                Variant::FromDate(rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(10, 11, 12, 0)),
                std::int16_t{1},
                10.0,
                QStringLiteral("C1"),
                1,
                500.0,
                QStringLiteral("R1")};
    }

    // Declaration order matters: the server is built from the database's options and the
    // connection from the server. Destruction runs the other way, so the connection goes before
    // the server and the server before the database.
    testing_support::PayrollDatabase FDatabase;
    appserver::TAppServer FServer;
    std::unique_ptr<remote::TConnection> FConnection;
    int FSession = 0;
};

// Runs the four clean-ups in turn against the same fixture, each with the session's own keys.
TEST_F(EjecutarSqlTest, EachCleanUpDeletesOnlyTheSessionsOwnRows)
{
    // The listed statements for the two log tables differ in nothing but the table name, so
    // replacing it gives a text the server accepts; the same holds for the pair below.
    const QString deleteLogpr =
        QString(DeleteDloge).replace(QStringLiteral("GN_DLOGE"), QStringLiteral("GN_LOGPR"));
    const QString deleteTotrg =
        QString(DeleteRgpro).replace(QStringLiteral("GN_RGPRO"), QStringLiteral("GN_TOTRG"));
    const std::vector<Variant> logValues = {std::int16_t{1}, FSession, QStringLiteral("ADMIN"),
                                            QStringLiteral("VNMFESPO")};
    // The program is sent in mixed case while the rows hold VNMFESPO; the statement upper-cases
    // both sides, so the row is still found.
    const std::vector<Variant> registryValues = {QStringLiteral("VNmFespo"), QStringLiteral("ADMIN"),
                                                 FSession, std::int16_t{1}};
    const struct {
        QString Table;
        QString Sql;
        std::vector<Variant> Values;
        QString SessionColumn;
    } cases[] = {
        {QStringLiteral("GN_DLOGE"), DeleteDloge, logValues, QStringLiteral("RMT_LOGP")},
        {QStringLiteral("GN_LOGPR"), deleteLogpr, logValues, QStringLiteral("RMT_LOGP")},
        {QStringLiteral("GN_RGPRO"), DeleteRgpro, registryValues, QStringLiteral("RMT_IPRO")},
        {QStringLiteral("GN_TOTRG"), deleteTotrg, registryValues, QStringLiteral("RMT_IPRO")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Table.toStdString());
        std::vector<Variant> request{c.Sql};
        request.insert(request.end(), c.Values.begin(), c.Values.end());
        std::vector<Variant> arguments;
        // ASSERT ends the test at the first refused statement, since the checks after it would
        // have no deletion to look at.
        ASSERT_EQ(Run(request, arguments), 0) << arguments[2].ToString().toStdString();
        EXPECT_EQ(arguments[1], Variant(1)) << "rows deleted";
        // Five seeded rows less the session's own leave four.
        EXPECT_EQ(Count(c.Table), 4);
        // The count alone would not tell which row went, so this checks that the row matching all
        // four keys is the missing one.
        EXPECT_EQ(
            Count(c.Table, QStringLiteral("COD_EMPR = 1 AND %1 = %2 AND COD_USUA = 'ADMIN' AND COD_PROG = "
                                          "'VNMFESPO'")
                               .arg(c.SessionColumn)
                               .arg(FSession)),
            0);
    }
    // Checked again after all four have run: a statement that also deleted from a table handled
    // earlier in the loop would have passed that table's own check.
    for (const QString& table : RunTables)
        EXPECT_EQ(Count(table), 4) << table.toStdString() << ": each statement touched its own table only";
}

// The text is sent in lower case, with single spaces and a trailing line break. The server matches
// it after the same simplification and then runs its own listed text, so the parameter names still
// find their values.
TEST_F(EjecutarSqlTest, StatementsMatchWhateverTheirSpacingAndCase)
{
    std::vector<Variant> arguments;
    ASSERT_EQ(Run({DeleteDloge.simplified().toLower() + QStringLiteral("\r\n"), std::int16_t{1}, FSession,
                   QStringLiteral("ADMIN"), QStringLiteral("VNMFESPO")},
                  arguments),
              0)
        << arguments[2].ToString().toStdString();
    EXPECT_EQ(Count(QStringLiteral("GN_DLOGE")), 4);
}

// The statements here are all listed ones with the right number of values, so it is the ownership
// checks that refuse them. The first and third delete cases name rows that exist in the fixture,
// so letting them through would change the snapshot. The session id sent as text holds the right
// number and is still refused, because the check wants a numeric value.
TEST_F(EjecutarSqlTest, RowsOfAnotherSessionOrUserAreRefused)
{
    const QString before = Snapshot();
    const struct {
        const char* Name;
        std::vector<Variant> Request;
    } cases[] = {
        {"another session",
         {DeleteDloge, std::int16_t{1}, FSession + 1, QStringLiteral("ADMIN"), QStringLiteral("VNMFESPO")}},
        {"a session as text",
         {DeleteDloge, std::int16_t{1}, QString::number(FSession), QStringLiteral("ADMIN"),
          QStringLiteral("VNMFESPO")}},
        {"another user",
         {DeleteRgpro, QStringLiteral("VNMFESPO"), QStringLiteral("OTRO"), FSession, std::int16_t{1}}},
        {"a decision recorded for another user",
         Decision(QStringLiteral("OTRO"), Variant::FromDate(rtl::EncodeDate(2024, 3, 5)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<Variant> arguments;
        EXPECT_EQ(Run(c.Request, arguments), 1);
        // The reason after the colon differs between the session and user checks, so the common
        // start is compared.
        EXPECT_TRUE(arguments[2].ToString().startsWith(NotAllowed)) << arguments[2].ToString().toStdString();
    }
    EXPECT_EQ(Snapshot(), before);
}

// The user is sent as "admin" in lower case: the ownership check ignores case, and the row keeps
// the text as it was sent.
TEST_F(EjecutarSqlTest, TheReviewersDecisionUpdatesItsRowOnly)
{
    std::vector<Variant> arguments;
    ASSERT_EQ(
        Run(Decision(QStringLiteral("admin"), Variant::FromDate(rtl::EncodeDate(2024, 3, 5))), arguments), 0)
        << arguments[2].ToString().toStdString();
    EXPECT_EQ(arguments[1], Variant(1));
    const data::TDataPacket rows = FDatabase.Database().Query(
        QStringLiteral(
            "SELECT COD_EMPL, COD_REMP, EST_APRO, OBS_ERVA, FEC_APRO, ACT_USUA, ACT_ESTA, ACT_HORA "
            "FROM NM_DMREV WHERE EST_APRO IS NOT NULL"),
        [](const QString&) { return Variant(); });
    // One decided row means the two neighbouring review rows were left alone; ASSERT also protects
    // the access to the first row below.
    ASSERT_EQ(rows.Rows.size(), 1u);
    const data::TRecordValues& row = rows.Rows[0];
    EXPECT_EQ(row[0], Variant(10.0));
    EXPECT_EQ(row[1], Variant(500.0));
    EXPECT_EQ(row[2], Variant(QStringLiteral("R")));
    EXPECT_EQ(row[3], Variant(QStringLiteral("No cumple")));
    EXPECT_EQ(row[4], Variant::FromDate(rtl::EncodeDate(2024, 3, 5)));
    EXPECT_EQ(row[5], Variant(QStringLiteral("admin")));
    EXPECT_EQ(row[6], Variant(QStringLiteral("M")));
    // This column keeps the time of day, unlike FEC_APRO, which accepts a date alone.
    EXPECT_EQ(row[7], Variant::FromDate(rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(10, 11, 12, 0)));
}

// The request passes the server's checks and fails in the database, which shows that a database
// exception comes back as an answer of 1 with its message and not as an exception to the caller.
TEST_F(EjecutarSqlTest, DatabaseErrorsAnswerOneWithTheirText)
{
    const QString before = Snapshot();
    std::vector<Variant> arguments;
    // The same day without a time is accepted in the reviewer's test; the added 08:00 is what
    // breaks the column's constraint.
    const Variant withTime = Variant::FromDate(rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(8, 0, 0, 0));
    EXPECT_EQ(Run(Decision(QStringLiteral("ADMIN"), withTime), arguments), 1)
        << "a date column holds pure dates";
    EXPECT_TRUE(arguments[2].ToString().startsWith(
        QStringLiteral("Error al ejecutar la sentencia: los datos no cumplen una restricción de la tabla "
                       "(SQLite: CHECK constraint failed")))
        << "Spanish first, SQLite's own text after it: " << arguments[2].ToString().toStdString();
    EXPECT_EQ(Snapshot(), before);
}

// A statement has to match a listed one as a whole, so an allowed text with something appended is
// as unknown as a different statement.
TEST_F(EjecutarSqlTest, AnyOtherStatementIsRefusedAndChangesNothing)
{
    const QString before = Snapshot();
    const std::vector<Variant> values = {std::int16_t{1}, FSession, QStringLiteral("ADMIN"),
                                         QStringLiteral("VNMFESPO")};
    const struct {
        const char* Name;
        QString Sql;
        std::vector<Variant> Values;
    } cases[] = {
        {"a delete of everything", QStringLiteral("DELETE FROM GN_DLOGE"), {}},
        {"an allowed delete widened", DeleteDloge + QStringLiteral(" OR 1 = 1"), values},
        {"two statements", DeleteDloge + QStringLiteral("; DELETE FROM GN_LOGPR"), values},
        {"a drop", QStringLiteral("DROP TABLE NM_DMREV"), {}},
        {"a select", QStringLiteral("SELECT * FROM GN_USUAR"), {}},
        {"an empty text", QString(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<Variant> request{c.Sql};
        request.insert(request.end(), c.Values.begin(), c.Values.end());
        std::vector<Variant> arguments;
        EXPECT_EQ(Run(request, arguments), 1);
        // The full text is compared: an unknown statement is refused before its values are
        // counted, so no reason follows.
        EXPECT_EQ(arguments[2], Variant(NotAllowed));
    }
    std::vector<Variant> arguments;
    // A listed statement one value short: DeleteDloge has four parameters and three values arrive,
    // so the refusal states both numbers.
    EXPECT_EQ(Run({DeleteDloge, std::int16_t{1}, FSession, QStringLiteral("ADMIN")}, arguments), 1);
    EXPECT_TRUE(arguments[2].ToString().contains(QStringLiteral("4 valores y llegaron 3")))
        << arguments[2].ToString().toStdString();
    EXPECT_EQ(Snapshot(), before);
}

// A wrongly shaped call raises an exception, whereas a well-formed request that is not permitted
// answers 1. The cases follow the order of the server's checks: argument count, array, empty
// array, then statement type.
TEST_F(EjecutarSqlTest, MalformedArgumentListsRaise)
{
    const struct {
        const char* Name;
        std::vector<Variant> Arguments;
    } cases[] = {
        {"two arguments", {Variant::ArrayOf({DeleteDloge}), Variant()}},
        {"the request is no array", {DeleteDloge, Variant(), QString()}},
        {"an empty request", {Variant::ArrayOf({}), Variant(), QString()}},
        {"the statement is no text", {Variant::ArrayOf({12}), Variant(), QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases are constant and the call takes a list it can write to, so each one works on a
        // copy.
        std::vector<Variant> arguments = c.Arguments;
        EXPECT_THROW(FConnection->Call(QStringLiteral("EjecutarSQL"), arguments), rtl::Exception);
    }
}

} // namespace
