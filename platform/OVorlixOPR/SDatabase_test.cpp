/*
 * Checks the direct connection, and the query that runs on it, against a payroll database supplied
 * by the test support. The fixture opens the connection through an explicit path and shares one
 * query between its helpers. The settings test does without the fixture, because it has to control
 * for itself where the path comes from.
 */
#include "platform/OVorlixOPR/SDatabase.h"
#include "platform/OVorlixOPR/SQuery.h"
#include "platform/rtl/Exception.h"
#include "testing/PayrollDatabase.h"
#include "testing/QtPrinters.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class DirectDatabase : public ::testing::Test {
protected:
    DirectDatabase()
    {
        // The path has to be set before Open, which is when it is read. Being set, it also wins
        // over the environment variable, so these tests do not depend on the machine's value.
        FConnection.SetDatabaseName(FPayroll.Path());
        FConnection.Open();
        FQuery.SetDatabase(&FConnection);
    }

    int Count()
    {
        // A query of its own, so that counting leaves the command text and parameters of FQuery
        // alone.
        SQuery count;
        count.SetDatabase(&FConnection);
        count.SetCommandText(QStringLiteral("SELECT COUNT(*) AS N FROM GN_PROGR"));
        count.Open();
        return count.FieldByName(QStringLiteral("N")).AsInteger();
    }
    void Insert(const QString& program)
    {
        FQuery.SetCommandText(QStringLiteral("INSERT INTO GN_PROGR (COD_PROG) VALUES (:P)"));
        FQuery.Params().ParamByName(QStringLiteral("P")).SetAsString(program);
        EXPECT_EQ(FQuery.ExecSQL(), 1);
    }

    // The order matters: members are destroyed in reverse, so the query goes before the connection
    // it borrows, and the connection before the database it has open.
    testing_support::PayrollDatabase FPayroll;
    SDatabase FConnection;
    SQuery FQuery;
};

TEST_F(DirectDatabase, QueriesReadAndWriteWithParameters)
{
    EXPECT_EQ(FConnection.DriverName(), QStringLiteral("ORA"));
    Insert(QStringLiteral("VNmFespo"));
    Insert(QStringLiteral("VNmOtro"));
    FQuery.SetCommandText(QStringLiteral("SELECT COD_PROG FROM GN_PROGR WHERE UPPER(COD_PROG) = UPPER(:P)"));
    // The lower-case text finds VNmOtro only because both sides pass through UPPER and become
    // VNMOTRO; VNmFespo does not match, hence one row.
    FQuery.Params().ParamByName(QStringLiteral("P")).SetAsString(QStringLiteral("vnmotro"));
    FQuery.Open();
    ASSERT_EQ(FQuery.RecordCount(), 1);
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("COD_PROG")).AsString(), QStringLiteral("VNmOtro"));
}

TEST_F(DirectDatabase, RollbackDropsAndCommitKeepsTheWrites)
{
    FConnection.StartTransaction();
    EXPECT_TRUE(FConnection.InTransaction());
    // The refusal comes before any SQL is sent, so the first transaction stays open and the
    // rollback below still covers the insert of A.
    EXPECT_THROW(FConnection.StartTransaction(), rtl::Exception);
    Insert(QStringLiteral("A"));
    FConnection.Rollback();
    EXPECT_FALSE(FConnection.InTransaction());
    EXPECT_EQ(Count(), 0);
    FConnection.StartTransaction();
    Insert(QStringLiteral("B"));
    FConnection.Commit();
    EXPECT_EQ(Count(), 1);
    // The successful commit cleared the flag, so a second one has nothing to commit and raises.
    EXPECT_THROW(FConnection.Commit(), rtl::Exception);
}

TEST(DirectDatabaseSettings, TheFileComesFromTheSetterOrTheEnvironment)
{
    testing_support::PayrollDatabase payroll;
    // A null array here means the variable was not set at all, which the end of the test needs in
    // order to tell it apart from one set to an empty text.
    const QByteArray saved = qgetenv("VORLIX_PAYROLL_DATABASE");
    qunsetenv("VORLIX_PAYROLL_DATABASE");
    SDatabase connection;
    EXPECT_THROW(connection.Open(), rtl::Exception);
    EXPECT_FALSE(connection.Connected());
    SQuery query;
    query.SetCommandText(QStringLiteral("SELECT 1 AS N"));
    EXPECT_THROW(query.Open(), rtl::Exception) << "a query without a database";
    query.SetDatabase(&connection);
    EXPECT_THROW(query.Open(), rtl::Exception) << "a closed database";

    qputenv("VORLIX_PAYROLL_DATABASE", payroll.Path().toUtf8());
    int connects = 0;
    connection.AfterConnect = [&](SDatabase&) { ++connects; };
    connection.Open();
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(connects, 1);
    // The same query that failed twice works now, because it asks its database for the connection
    // at each fetch and keeps none itself.
    query.Open();
    EXPECT_EQ(query.FieldByName(QStringLiteral("N")).AsInteger(), 1);
    connection.Close();
    EXPECT_FALSE(connection.Connected());
    if (saved.isNull())
        qunsetenv("VORLIX_PAYROLL_DATABASE");
    else
        qputenv("VORLIX_PAYROLL_DATABASE", saved);
}

} // namespace
