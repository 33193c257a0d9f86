/*
 * Drives the application server through an in-process connection, calling its methods by name with
 * a vector of variants and reading the answers back from that same vector. A login starts in
 * LoginData, which builds the nine-item array, and goes to ProgramLogin, which returns 0 and fills
 * the session item, or returns 1 and fills the message item. Refusals of well-formed data are
 * answered that way, while malformed calls raise rtl::Exception. The fixture gives each test a
 * database, a server and one connection, and SessionOpen probes whether that connection is logged
 * in. The last two tests build servers of their own because they change the options.
 */
#include "appserver/AppServer.h"
#include "platform/rtl/Exception.h"
#include "testing/PayrollDatabase.h"
#include "testing/QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using rtl::Variant;
using testing_support::TestPassword;
using testing_support::TestUser;

// The array is positional: counted from 0, user is item 1, password item 2 and company item 4.
// Taking variants lets a test put a wrong type, an empty value or an array into one slot while the
// others stay valid.
Variant LoginData(const Variant& user, const Variant& password, const Variant& company = 1)
{
    return Variant::ArrayOf({QStringLiteral("alias"), user, password, QStringLiteral("U"), company,
                             QStringLiteral("VNmFespo"), QStringLiteral("127.0.0.1"), QStringLiteral("DCOM"),
                             QStringLiteral("N")});
}

class LoginTest : public ::testing::Test {
protected:
    // The server is built from the database's options and the connection from the server, so this
    // relies on the order in which the members are declared.
    LoginTest() : FServer(FDatabase.Options()), FConnection(remote::ConnectInProcess(FServer)) {}

    // Replaces the whole vector, so answers of an earlier call are gone. Afterwards item 1 holds
    // the session data and item 2 the message; company is the default 1.
    std::int32_t Login(const Variant& user, const Variant& password, std::vector<Variant>& arguments)
    {
        arguments = {LoginData(user, password), Variant(), QString()};
        return FConnection->Call(QStringLiteral("ProgramLogin"), arguments);
    }

    // Uses a method that is refused without a login as the probe. Any rtl::Exception counts as "no
    // session", whatever its reason.
    bool SessionOpen()
    {
        std::vector<Variant> arguments{Variant()};
        try {
            FConnection->Call(QStringLiteral("BuscarFechaServidor"), arguments);
            return true;
        } catch (const rtl::Exception&) {
            return false;
        }
    }

    // Declaration order is construction order, and destruction runs backwards: the connection goes
    // first, then the server, then the database.
    testing_support::PayrollDatabase FDatabase;
    appserver::TAppServer FServer;
    std::unique_ptr<remote::TConnection> FConnection;
};

TEST_F(LoginTest, TheRightPasswordOpensASessionAndAnswersItsIdentity)
{
    // The second spelling has blanks around it and must still be answered with the stored code.
    // Both logins use the same connection, so the second one also shows that logging in over an
    // open session is accepted.
    for (const QString& user : {TestUser, QStringLiteral("  admin ")}) {
        SCOPED_TRACE(user.toStdString());
        std::vector<Variant> arguments;
        ASSERT_EQ(Login(user, TestPassword, arguments), 0);
        // These two are assertions that stop the test, since the lines below index items 0 to 3.
        ASSERT_TRUE(arguments[1].IsArray());
        ASSERT_EQ(arguments[1].ArrayLength(), 4);
        EXPECT_EQ(arguments[1][0].Type(), rtl::VarType::Integer);
        EXPECT_GT(arguments[1][0].ToInteger(), 0);
        EXPECT_EQ(arguments[1][1], Variant(QStringLiteral("A"))) << "the stored user type, not the one sent";
        EXPECT_EQ(arguments[1][2], Variant(QStringLiteral("ORA")));
        EXPECT_EQ(arguments[1][3], Variant(TestUser)) << "the user code as stored";
        EXPECT_EQ(arguments[2], Variant(QString()));
        EXPECT_TRUE(SessionOpen());
    }
}

TEST_F(LoginTest, EachConnectionIsASessionOfItsOwn)
{
    // A second connection to the same server. The session ids must differ although user, password
    // and company are equal.
    const auto other = remote::ConnectInProcess(FServer);
    std::vector<Variant> first;
    ASSERT_EQ(Login(TestUser, TestPassword, first), 0);
    std::vector<Variant> second{LoginData(TestUser, TestPassword), Variant(), QString()};
    ASSERT_EQ(other->Call(QStringLiteral("ProgramLogin"), second), 0);
    EXPECT_NE(first[1][0].ToInteger(), second[1][0].ToInteger());
}

TEST_F(LoginTest, AWrongPasswordAndAnUnknownUserGetTheSameAnswer)
{
    // The upper-case password is a wrong one only as long as TestPassword holds a lower-case
    // letter.
    const struct {
        const char* Name;
        Variant User;
        Variant Password;
    } cases[] = {
        {"wrong password", TestUser, QStringLiteral("clave-equivocada")},
        {"password of another case", TestUser, TestPassword.toUpper()},
        {"empty password", TestUser, QString()},
        {"unknown user", QStringLiteral("NADIE"), TestPassword},
        {"empty user", Variant(), TestPassword},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<Variant> arguments;
        EXPECT_EQ(Login(c.User, c.Password, arguments), 1);
        // One text for all five cases, so the answer does not tell whether the user code exists.
        EXPECT_EQ(arguments[2], Variant(QStringLiteral("Usuario o contraseña inválidos")));
        EXPECT_TRUE(arguments[1].IsEmpty()) << "nothing of the session is answered";
        // No case logs in successfully, so the connection starts without a session each time and
        // must end without one.
        EXPECT_FALSE(SessionOpen());
    }
}

TEST_F(LoginTest, ACompanyThatDoesNotExistIsRefused)
{
    // Built by hand because Login cannot pass a company. User and password are right, which leaves
    // company 99 as the reason for the refusal.
    std::vector<Variant> arguments{LoginData(TestUser, TestPassword, 99), Variant(), QString()};
    EXPECT_EQ(FConnection->Call(QStringLiteral("ProgramLogin"), arguments), 1);
    EXPECT_EQ(arguments[2], Variant(QStringLiteral("La empresa 99 no existe")));
    EXPECT_TRUE(arguments[1].IsEmpty());
    EXPECT_FALSE(SessionOpen());
}

TEST_F(LoginTest, AFailedLoginLeavesAnOpenSessionAsItWas)
{
    std::vector<Variant> arguments;
    ASSERT_EQ(Login(TestUser, TestPassword, arguments), 0);
    // Reuses the connection that has just logged in; the refusal must neither close that session
    // nor replace it with nothing.
    EXPECT_EQ(Login(QStringLiteral("NADIE"), TestPassword, arguments), 1);
    EXPECT_TRUE(SessionOpen());
}

TEST_F(LoginTest, MalformedLoginsRaiseWithoutEchoingThePassword)
{
    const QString secret = QStringLiteral("secreto-que-no-se-repite");
    // The nine valid items minus the last give the eight of the "eight items" case.
    std::vector<Variant> shortData = LoginData(TestUser, secret).Elements();
    shortData.pop_back();
    // Four of the six cases carry the secret, one of them as the bare first argument, where a
    // message that quoted the offending value would show it.
    const struct {
        const char* Name;
        std::vector<Variant> Arguments;
    } cases[] = {
        {"no arguments", {}},
        {"login data is no array", {secret, Variant(), QString()}},
        {"eight items", {Variant(shortData), Variant(), QString()}},
        {"password is no text", {LoginData(TestUser, 1234), Variant(), QString()}},
        {"user is an array", {LoginData(Variant::ArrayOf({TestUser}), secret), Variant(), QString()}},
        {"company is no number", {LoginData(TestUser, secret, QStringLiteral("uno")), Variant(), QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases are const, while Call works on the caller's vector and may write into it,
        // hence the copy.
        std::vector<Variant> arguments = c.Arguments;
        try {
            FConnection->Call(QStringLiteral("ProgramLogin"), arguments);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception& e) {
            // The message has to name the method, which tells the reader of an error which call
            // was malformed.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("ProgramLogin"))) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains(secret));
        }
        EXPECT_FALSE(SessionOpen());
    }
}

TEST_F(LoginTest, EveryOtherMethodNeedsAnOpenSession)
{
    for (const QString& method :
         {QStringLiteral("BuscarFechaServidor"), QStringLiteral("AbrirProveedor"),
          QStringLiteral("EjecutarSQL"), QStringLiteral("BuscarPathProgramaArreglo")}) {
        SCOPED_TRACE(method.toStdString());
        // The same five empty values go to every method, whatever arguments it expects. The
        // message must still speak of the session, so the missing login has to be reported ahead
        // of any complaint about arguments.
        std::vector<Variant> arguments{Variant(), Variant(), Variant(), Variant(), Variant()};
        try {
            FConnection->Call(method, arguments);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("sesión"))) << e.Message().toStdString();
        }
    }
    // Set_Appserver is the exception among the methods called here: it answers 0 with no session
    // open. Its arguments are checked all the same, as the call with one item fewer shows.
    std::vector<Variant> arguments{QStringLiteral("SOCKET"), QStringLiteral("servidor:211")};
    EXPECT_EQ(FConnection->Call(QStringLiteral("Set_Appserver"), arguments), 0) << "comes before the login";
    arguments.pop_back();
    EXPECT_THROW(FConnection->Call(QStringLiteral("Set_Appserver"), arguments), rtl::Exception);
}

TEST_F(LoginTest, TheServerTellsItsDateAndTime)
{
    std::vector<Variant> arguments;
    ASSERT_EQ(Login(TestUser, TestPassword, arguments), 0);
    arguments = {Variant()};
    // The two local readings bracket the server's. Both bounds are inclusive because the clock may
    // not advance between two readings.
    const rtl::TDateTime before = rtl::Now();
    ASSERT_EQ(FConnection->Call(QStringLiteral("BuscarFechaServidor"), arguments), 0);
    const rtl::TDateTime after = rtl::Now();
    ASSERT_EQ(arguments[0].Type(), rtl::VarType::Date);
    EXPECT_GE(arguments[0].ToDateTime(), before);
    EXPECT_LE(arguments[0].ToDateTime(), after);
}

TEST_F(LoginTest, ProgramsAreAnsweredWhenTheProgramMasterHoldsThem)
{
    // The codes are stored in upper case, one of them with a blank inside; the requests below use
    // other spellings.
    FDatabase.Execute(
        QStringLiteral("INSERT INTO GN_PROGR (COD_PROG) VALUES ('VNMTPROT'), ('VNMFESPO'), ('MI PROG')"));
    std::vector<Variant> arguments;
    ASSERT_EQ(Login(TestUser, TestPassword, arguments), 0);
    // Requested codes are matched without regard to case, outer blanks or surrounding quotes, and
    // are answered as stored, joined by commas in the order requested. For example VNmFespo,
    // NOEXISTE and " vnmtprot " give VNMFESPO,VNMTPROT.
    const struct {
        const char* Name;
        Variant Codes;
        QString Expected;
    } cases[] = {
        {"quoted, as the form sends it", Variant::ArrayOf({QStringLiteral("\"VNmTprot\"")}),
         QStringLiteral("VNMTPROT")},
        {"unknown codes are left out",
         Variant::ArrayOf(
             {QStringLiteral("VNmFespo"), QStringLiteral("NOEXISTE"), QStringLiteral(" vnmtprot ")}),
         QStringLiteral("VNMFESPO,VNMTPROT")},
        {"a code with a blank is quoted",
         Variant::ArrayOf({QStringLiteral("mi prog"), QStringLiteral("VNMFESPO")}),
         QStringLiteral("\"MI PROG\",VNMFESPO")},
        {"none", Variant::ArrayOf({}), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Items 2 and 3 go in as "U" and "otro" and must come back as the session's own values, so
        // what the client claims about itself does not count.
        std::vector<Variant> call{c.Codes, QStringLiteral("admin clave 1 U"), QStringLiteral("U"),
                                  QStringLiteral("otro"), Variant()};
        ASSERT_EQ(FConnection->Call(QStringLiteral("BuscarPathProgramaArreglo"), call), 0);
        ASSERT_EQ(call[4].ArrayLength(), 1);
        EXPECT_EQ(call[4][0], Variant(c.Expected));
        EXPECT_EQ(call[2], Variant(QStringLiteral("A"))) << "the session's user type";
        EXPECT_EQ(call[3], Variant(TestUser)) << "the session's user code";
    }
    // A plain string instead of an array of codes raises, even though a session is open and the
    // code exists.
    std::vector<Variant> malformed{QStringLiteral("VNMTPROT"), QString(), QString(), QString(), Variant()};
    EXPECT_THROW(FConnection->Call(QStringLiteral("BuscarPathProgramaArreglo"), malformed), rtl::Exception);
}

TEST(AppServer, AMissingDatabaseFileRaisesOnConstruction)
{
    testing_support::PayrollDatabase database;
    appserver::TServerOptions options = database.Options();
    // The suffix turns a working path into one with no file behind it; the other options stay
    // valid, and the message must name the path.
    options.DatabasePath += QStringLiteral(".no-existe");
    try {
        appserver::TAppServer server(options);
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().contains(options.DatabasePath)) << e.Message().toStdString();
    }
}

// A user name is the client's text: its line breaks must not start log lines of their own.
TEST(ServerLogTest, ARefusedUserNameWithLineBreaksStaysOnItsLogLine)
{
    testing_support::PayrollDatabase database;
    // The log callback captures this list by reference. Being declared before the server, the list
    // outlives it.
    QStringList lines;
    appserver::TServerOptions options = database.Options();
    options.Log = [&](const QString& line) { lines << line; };
    appserver::TAppServer server(options);
    const std::unique_ptr<remote::TConnection> connection = remote::ConnectInProcess(server);
    std::vector<Variant> arguments{
        LoginData(QStringLiteral("ana\r\nvorlix-appserver: detenido"), QStringLiteral("otra")), Variant(),
        QString()};
    EXPECT_EQ(connection->Call(QStringLiteral("ProgramLogin"), arguments), 1);
    // Exactly one line is expected from building the server, connecting and the refused login
    // together.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].contains(u'\n') || lines[0].contains(u'\r')) << lines[0].toStdString();
    // Each control character appears as visible text: CR becomes the four characters \x0D and LF
    // becomes \x0A.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("usuario 'ana\\x0D\\x0Avorlix-appserver: detenido'")))
        << lines[0].toStdString();
}

} // namespace
