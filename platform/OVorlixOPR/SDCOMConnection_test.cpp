/*
 * Runs the same checks of SDCOMConnection against one application server, reached inside the
 * process or over loopback TCP. The fixture fills a payroll database with two employees, registers
 * the server as the local one and gives the connection the address of the transport under test.
 * The fixture's tests open the connection themselves, log in through a late-bound call and then
 * read through an SClientDataSet that borrows the connection. The last test uses no fixture and
 * needs the local server to be unregistered.
 */
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/remote/TcpServer.h"
#include "platform/rtl/Exception.h"
#include "testing/PayrollDatabase.h"
#include "testing/QtPrinters.h"

#include <QHostAddress>
#include <gtest/gtest.h>

namespace {

using rtl::Variant;

// The same server reached through each transport.
class SDCOMConnectionTest : public ::testing::TestWithParam<bool> {
protected:
    SDCOMConnectionTest() : FServer(FDatabase.Options()), FTcp(FServer)
    {
        FDatabase.Execute(
            QStringLiteral("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL) "
                           "VALUES (1, 1020304, 'Ana María', 'Pérez'), (1, 88, 'Luis', 'Soto')"));
        SDCOMConnection::SetLocalServer(&FServer);
        if (GetParam()) {
            EXPECT_TRUE(FTcp.Listen(QHostAddress::LocalHost, 0));
            FConnection.SetComputerName(QStringLiteral("127.0.0.1:%1").arg(FTcp.Port()));
        } else {
            FConnection.SetComputerName(QStringLiteral("local"));
        }
    }
    // The registered pointer is borrowed and FServer dies with the fixture, so it is removed here.
    ~SDCOMConnectionTest() override { SDCOMConnection::SetLocalServer(nullptr); }

    // Answers the server's result code: 0 for the right password, 1 for a wrong one. Call takes
    // its arguments by non-const reference, hence the named vector.
    std::int32_t Login(const QString& password)
    {
        std::vector<Variant> arguments{
            Variant::ArrayOf({QStringLiteral("alias"), testing_support::TestUser, password,
                              QStringLiteral("A"), 1, QStringLiteral("VNmFespo"), QStringLiteral("127.0.0.1"),
                              QStringLiteral("DCOM"), QStringLiteral("N")}),
            Variant(), QString()};
        return FConnection.Call(QStringLiteral("ProgramLogin"), arguments);
    }

    // The order of these members matters: each server is built on the member above it, and
    // destruction in reverse ends the connection before the servers and the database.
    testing_support::PayrollDatabase FDatabase;
    appserver::TAppServer FServer;
    remote::TTcpServer FTcp;
    SDCOMConnection FConnection;
};

TEST_P(SDCOMConnectionTest, LogsInAndOpensARemoteDataset)
{
    FConnection.Open();
    ASSERT_EQ(Login(testing_support::TestPassword), 0);

    SClientDataSet employees(QStringLiteral("QryEmpleado"));
    employees.SetRemoteServer(&FConnection);
    employees.SetProviderName(QStringLiteral("DtsPEmpleado"));
    employees.SetCommandText(QStringLiteral("SELECT COD_EMPL, NOM_EMPL FROM BI_EMPLE WHERE COD_EMPR = "
                                            ":P_COD_EMPR AND COD_EMPL > :P_MIN ORDER BY COD_EMPL"));
    employees.Params().ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(1);
    // Of the codes 88 and 1020304 only the second is above 100, hence the single record expected.
    employees.Params().ParamByName(QStringLiteral("P_MIN")).SetAsFloat(100);
    employees.Open();
    ASSERT_EQ(employees.RecordCount(), 1);
    EXPECT_EQ(employees.FieldByName(QStringLiteral("COD_EMPL")).DataType(), data::TFieldType::ftFloat);
    EXPECT_EQ(employees.FieldByName(QStringLiteral("COD_EMPL")).AsFloat(), 1020304.0);
    EXPECT_EQ(employees.FieldByName(QStringLiteral("NOM_EMPL")).AsString(), QStringLiteral("Ana María"));
}

TEST_P(SDCOMConnectionTest, RefusalsReachTheCallerAsSpanishErrors)
{
    FConnection.Open();
    // A wrong password is a result, not an exception, and the connection stays open for the second
    // login below.
    EXPECT_EQ(Login(QStringLiteral("otra")), 1);

    SClientDataSet query(QStringLiteral("QryTemporal"));
    query.SetRemoteServer(&FConnection);
    query.SetProviderName(QStringLiteral("DtsPTemporal"));
    query.SetCommandText(QStringLiteral("SELECT 1 AS UNO"));
    EXPECT_THROW(query.Open(), rtl::Exception) << "no session";

    ASSERT_EQ(Login(testing_support::TestPassword), 0);
    query.SetCommandText(QStringLiteral("DELETE FROM BI_EMPLE"));
    EXPECT_THROW(query.Open(), rtl::Exception);
    EXPECT_FALSE(query.Active());
    query.SetCommandText(QStringLiteral("SELECT COUNT(*) AS N FROM BI_EMPLE"));
    query.Open();
    EXPECT_EQ(query.FieldByName(QStringLiteral("N")).AsInteger(), 2)
        << "the refused statement changed nothing";
}

TEST_P(SDCOMConnectionTest, AClosedConnectionRefusesCalls)
{
    std::vector<Variant> arguments;
    // The fixture only sets the address, so the call raises even though the server is there.
    EXPECT_THROW(FConnection.Call(QStringLiteral("BuscarFechaServidor"), arguments), rtl::Exception);
}

INSTANTIATE_TEST_SUITE_P(Transports, SDCOMConnectionTest, ::testing::Values(false, true),
                         [](const auto& paramInfo) { return paramInfo.param ? "Tcp" : "InProcess"; });

TEST(SDCOMConnection, UnreachableServersAndBadAddressesRaise)
{
    SDCOMConnection connection;
    connection.SetComputerName(QStringLiteral("local"));
    EXPECT_THROW(connection.Open(), rtl::Exception) << "no server in this process";
    connection.SetComputerName(QStringLiteral("127.0.0.1"));
    EXPECT_THROW(connection.Open(), rtl::Exception) << "no port";
    connection.SetComputerName(QStringLiteral("127.0.0.1:1"));
    EXPECT_THROW(connection.Open(), rtl::Exception) << "nothing listens there";
    // Three failed opens leave the object closed.
    EXPECT_FALSE(connection.Connected());
}

} // namespace
