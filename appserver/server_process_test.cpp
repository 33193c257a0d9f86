// Every method and remote function of the application server, driven through both transports: the
// server in this process, and the vorlix-appserver program started as a child process on an ephemeral
// loopback port.

#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "testing/AppServerProgram.h"
#include "testing/PayrollDatabase.h"
#include "testing/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

using rtl::Variant;
using Arguments = std::vector<Variant>;

using ServerProcess = testing_support::AppServerProgram;

// The parameter picks the transport: true starts the server program, false puts a TAppServer in
// this process. Both are reached through FConnection, so a test body runs unchanged on either.
class ServerInterface : public ::testing::TestWithParam<bool> {
protected:
    // The rows go in before the server starts, so that it finds them from its first call on.
    ServerInterface()
    {
        FDatabase.Execute(QStringLiteral("INSERT INTO GN_PROGR (COD_PROG) VALUES ('VNmFespo')"));
        FDatabase.Execute(
            QStringLiteral("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INGR, FEC_DEJA) "
                           "VALUES (1, 1020304, 'C-1', '2024-01-01 00:00:00', '2024-12-31 00:00:00')"));
        // The first absence lasts 10 days. The second runs from 25 June to 5 July, across the end
        // of the period that the DiasTrabajados test asks for.
        FDatabase.Execute(QStringLiteral(
            "INSERT INTO NM_AUSEN (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA, TIP_AUSE) "
            "VALUES (1, 1020304, 'C-1', '2024-03-01 00:00:00', '2024-03-10 00:00:00', 'L'), "
            "(1, 1020304, 'C-1', '2024-06-25 00:00:00', '2024-07-05 00:00:00', 'S')"));
        if (GetParam()) {
            FProcess = std::make_unique<ServerProcess>(FDatabase);
            FConnection.SetComputerName(QStringLiteral("127.0.0.1:%1").arg(FProcess->Port()));
        } else {
            FLocal = std::make_unique<appserver::TAppServer>(FDatabase.Options());
            // Holds for every SDCOMConnection without a computer name, not just for FConnection.
            // It gets a bare pointer, and FLocal stays the owner.
            SDCOMConnection::SetLocalServer(FLocal.get());
        }
        FConnection.Open();
    }
    // The body of a destructor runs before the members go, so the shared pointer is cleared while
    // FLocal still exists and the next test does not find a dead server.
    ~ServerInterface() override { SDCOMConnection::SetLocalServer(nullptr); }

    // Returns the server's result, 0 for success and 1 for a wrong password. The session number is
    // the first element of DataOut and is kept only on success.
    std::int32_t Login(const QString& password)
    {
        Arguments arguments{
            Variant::ArrayOf({QStringLiteral("alias"), testing_support::TestUser, password,
                              QStringLiteral("A"), 1, QStringLiteral("VNmFespo"), QStringLiteral("127.0.0.1"),
                              QStringLiteral("DCOM"), QStringLiteral("N")}),
            Variant(), QString()};
        const std::int32_t result = FConnection.Call(QStringLiteral("ProgramLogin"), arguments);
        if (result == 0)
            FSessionId = arguments[1][0].ToInteger();
        return result;
    }

    // A remote function through Generic: its result, and DataOut.
    std::pair<std::int32_t, Variant> Function(const QString& name, std::vector<Variant> data = {})
    {
        // The function's name travels as element 0, ahead of its own arguments. data is a copy, so
        // the insertion does not touch the caller's list.
        data.insert(data.begin(), name);
        Arguments arguments{Variant(std::move(data)), Variant()};
        const std::int32_t result = FConnection.Call(QStringLiteral("Generic"), arguments);
        // Call writes its out parameters back into the same vector, so element 1, empty before,
        // now holds DataOut.
        return {result, arguments[1]};
    }

    // filePath joins without tidying up: InRoot("../payroll.sqlite") keeps its "..", which leaves
    // the decision to the server.
    QString InRoot(const QString& name) const { return QDir(FDatabase.FileRoot()).filePath(name); }

    // The order of these members matters. They are destroyed from the bottom up: the connection
    // first, then the server, and the database last, once nothing uses it.
    testing_support::PayrollDatabase FDatabase;
    std::unique_ptr<appserver::TAppServer> FLocal;
    std::unique_ptr<ServerProcess> FProcess;
    SDCOMConnection FConnection;
    std::int32_t FSessionId = 0;
};

TEST_P(ServerInterface, LoginGuardsEveryOtherCall)
{
    Arguments date{Variant()};
    EXPECT_THROW(FConnection.Call(QStringLiteral("BuscarFechaServidor"), date), rtl::Exception);
    EXPECT_EQ(Login(QStringLiteral("equivocada")), 1);
    EXPECT_THROW(FConnection.Call(QStringLiteral("BuscarFechaServidor"), date), rtl::Exception);
    // Set_Appserver is answered without a login, unlike the call for the date before it.
    Arguments protocol{QStringLiteral("TCP"), QStringLiteral("servidor")};
    EXPECT_EQ(FConnection.Call(QStringLiteral("Set_Appserver"), protocol), 0);
    ASSERT_EQ(Login(testing_support::TestPassword), 0);
    EXPECT_GT(FSessionId, 0);
    EXPECT_EQ(FConnection.Call(QStringLiteral("BuscarFechaServidor"), date), 0);
    EXPECT_EQ(date[0].Type(), rtl::VarType::Date);
    EXPECT_LT(std::abs(date[0].ToDateTime() - rtl::Now()), 1.0);
    // Sent after a successful login, so the exception comes from the unknown name and not from a
    // missing session.
    Arguments unknown;
    EXPECT_THROW(FConnection.Call(QStringLiteral("NoExiste"), unknown), rtl::Exception);
}

TEST_P(ServerInterface, MethodsAnswerAndRefuse)
{
    ASSERT_EQ(Login(testing_support::TestPassword), 0);

    // The fixture registered only VNmFespo in GN_PROGR, not XXX; the known program must come first
    // in the list that the fifth argument brings back.
    Arguments programs{Variant::ArrayOf({QStringLiteral("VNmFespo"), QStringLiteral("XXX")}), QString(),
                       QString(), QString(), Variant()};
    EXPECT_EQ(FConnection.Call(QStringLiteral("BuscarPathProgramaArreglo"), programs), 0);
    EXPECT_EQ(programs[4][0].ToString(), QStringLiteral("VNmFespo"));

    Arguments days{
        Variant::ArrayOf({std::int16_t{1}, 1020304.0, QStringLiteral("C-1"),
                          Variant::FromDate(rtl::EncodeDate(2024, 1, 1)), rtl::EncodeDate(2024, 6, 30),
                          QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("S")}),
        Variant(), QString()};
    EXPECT_EQ(FConnection.Call(QStringLiteral("DiasTrabajados"), days), 0)
        << days[2].ToString().toStdString();
    // January to June count as 180 days, six months of 30, although the calendar has 182 in 2024.
    // The absences take 10 days in March and 6 in June, the 25th to the 30th, which leaves 164;
    // the July days lie outside the period.
    EXPECT_EQ(days[1][0].ToInteger(), 180 - 10 - 6) << "less the absences inside the period";
    EXPECT_EQ(days[1][1].ToInteger(), 16);
    // Only the contract changes, so the failure is due to it. The same vector is used again, and
    // element 2 then carries the message.
    days[0][2] = QStringLiteral("NO-EXISTE");
    EXPECT_EQ(FConnection.Call(QStringLiteral("DiasTrabajados"), days), 1);
    EXPECT_FALSE(days[2].ToString().isEmpty());

    QFile signature(InRoot(QStringLiteral("firma.png")));
    ASSERT_TRUE(signature.open(QIODevice::WriteOnly));
    signature.write("\x89PNG\r\n\x1a\n");
    // Closed before the call, since QFile buffers its writes and the server, perhaps another
    // process, must find the bytes on disk.
    signature.close();
    Arguments image{Variant::ArrayOf({InRoot(QStringLiteral("firma.png")), 1}), Variant(), QString()};
    EXPECT_EQ(FConnection.Call(QStringLiteral("ValidarImgGnTexpr"), image), 0);
    image[0][0] = QStringLiteral("/etc/passwd");
    EXPECT_NE(FConnection.Call(QStringLiteral("ValidarImgGnTexpr"), image), 0);

    // Only the absence of an exception is asked for; the result itself is left open.
    Arguments division{Variant::ArrayOf({1}), Variant(), QString()};
    EXPECT_NO_THROW(FConnection.Call(QStringLiteral("DiviPol"), division));

    Arguments process{Variant::Array(0), Variant(), QString()};
    EXPECT_EQ(FConnection.Call(QStringLiteral("Procesar"), process), 1);
    EXPECT_FALSE(process[2].ToString().isEmpty());

    // The clean-up of this session's error log, and a statement the module never sends.
    FDatabase.Execute(QStringLiteral("INSERT INTO GN_DLOGE (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG) "
                                     "VALUES (1, :S, 'ADMIN', 'VNmFespo'), (1, :S + 1, 'ADMIN', 'VNmFespo')"),
                      {{QStringLiteral("S"), FSessionId}});
    // The values follow the statement in the order of its placeholders: company, session, user,
    // program. "VNMFESPO" finds the rows stored as "VNmFespo" because the statement compares both
    // sides in capitals.
    Arguments cleanUp{
        Variant::ArrayOf(
            {QStringLiteral(
                 " DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)"
                 "    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND "
                 "(UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "),
             std::int16_t{1}, FSessionId, QStringLiteral("ADMIN"), QStringLiteral("VNMFESPO")}),
        Variant(), QString()};
    EXPECT_EQ(FConnection.Call(QStringLiteral("EjecutarSQL"), cleanUp), 0)
        << cleanUp[2].ToString().toStdString();
    // Refused with result 1 and not with an exception. Had it run, the count below would be 0.
    Arguments other{Variant::ArrayOf({QStringLiteral("DELETE FROM GN_DLOGE")}), Variant(), QString()};
    EXPECT_EQ(FConnection.Call(QStringLiteral("EjecutarSQL"), other), 1);

    SClientDataSet log(QStringLiteral("QryTemporal"));
    log.SetRemoteServer(&FConnection);
    log.SetProviderName(QStringLiteral("DtsPTemporal"));
    log.SetCommandText(QStringLiteral("SELECT COUNT(*) AS N FROM GN_DLOGE"));
    log.Open();
    // Two rows went in, one under this session's number and one under the next. The first is
    // deleted, so 1 stays.
    EXPECT_EQ(log.FieldByName(QStringLiteral("N")).AsInteger(), 1) << "only this session's row went";
    log.Close();
    // A provider is for reading: a command text that writes makes Open raise.
    log.SetCommandText(QStringLiteral("UPDATE GN_DLOGE SET COD_USUA = 'X'"));
    EXPECT_THROW(log.Open(), rtl::Exception);
}

TEST_P(ServerInterface, RemoteFunctionsAnswerAndRefuse)
{
    ASSERT_EQ(Login(testing_support::TestPassword), 0);
    EXPECT_EQ(Function(QStringLiteral("&Ping")).first, 0);

    QFile file(InRoot(QStringLiteral("liquidacion.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 prueba");
    file.close();
    // The second name is the whole DataOut, not the file alone; the contents are its element 1.
    const auto [fetched, bytes] =
        Function(QStringLiteral("GetFile"), {InRoot(QStringLiteral("liquidacion.pdf"))});
    ASSERT_EQ(fetched, 0);
    EXPECT_EQ(bytes[1].ToByteArray(), QByteArray("%PDF-1.4 prueba"));
    // The database lies beside the file root, one step up, and the path names it through a "..".
    EXPECT_EQ(Function(QStringLiteral("GetFile"), {InRoot(QStringLiteral("../payroll.sqlite"))}).first, 1);
    EXPECT_EQ(Function(QStringLiteral("GetFile"), {QStringLiteral("/etc/passwd")}).first, 1);

    EXPECT_EQ(Function(QStringLiteral("EliminarPDF"), {InRoot(QStringLiteral("liquidacion.pdf"))}).first, 0);
    EXPECT_FALSE(QFile::exists(InRoot(QStringLiteral("liquidacion.pdf"))));
    EXPECT_EQ(Function(QStringLiteral("EliminarPDF"), {InRoot(QStringLiteral("../payroll.sqlite"))}).first,
              1);
    // The result alone would not prove that the file was spared, so the disk is looked at too.
    EXPECT_TRUE(QFile::exists(FDatabase.Path()));

    EXPECT_EQ(Function(QStringLiteral("GuardarArchivoIni"),
                       {QStringLiteral("PERU"), QStringLiteral("Ruta_Firma=firma.png")})
                  .first,
              0);
    // Reads the section back through the server, which shows that the value was stored and not
    // merely accepted.
    const auto [read, section] = Function(QStringLiteral("LeerArchivoIni"), {QStringLiteral("PERU")});
    ASSERT_EQ(read, 0);
    EXPECT_TRUE(section[1].ToString().contains(QStringLiteral("Ruta_Firma=firma.png")));
    // The line breaks in this value would open a section [OTRA] of their own inside the file, so
    // the whole value is refused.
    EXPECT_EQ(Function(QStringLiteral("GuardarArchivoIni"),
                       {QStringLiteral("PERU"), QStringLiteral("a=1\n[OTRA]\nb=2")})
                  .first,
              1);

    // Asks only that the result is not 0; which code stands for the refusal is left open.
    EXPECT_EQ(Function(QStringLiteral("ValidarImagen"), {QStringLiteral("/etc/passwd"), QStringLiteral("N")})
                      .first == 0,
              false);
    EXPECT_EQ(Function(QStringLiteral("Procesar")).first, 1);
    // The server program runs settlements (and checks their calls); the in-process server here has no
    // worker program.
    const auto [refused, answer] =
        Function(QStringLiteral("Procesar"), {QStringLiteral("<%__SESSIONID%>%1").arg(FSessionId + 1)});
    // The number after this session's own belongs to no open session, so neither transport may
    // accept the call.
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(answer[0].ToString().contains(GetParam()
                                                  ? QStringLiteral("no es una sesión abierta del usuario")
                                                  : QStringLiteral("aún no está disponible")))
        << answer[0].ToString().toStdString();
    // An unknown remote function answers with result 1, while an unknown method of the server
    // raises.
    EXPECT_EQ(Function(QStringLiteral("NoExiste")).first, 1);
    EXPECT_EQ(Function(QStringLiteral("&CerrarProceso"), {FSessionId}).first, 0);
}

// Two reviewers of company 1 (ADMIN, employee 10, and REVISOR2, employee 11) and a user who reviews
// nothing: a decision goes only on a review row of the caller's own employee code in the session's
// company.
TEST_P(ServerInterface, ADecisionGoesOnlyOnTheCallersOwnReviewRows)
{
    const QString salt = appserver::NewSalt();
    // Both users share a password, a salt and therefore a hash. NOMINA has a null employee code,
    // so no review row can be its own.
    for (const auto& [user, employee] : {std::pair{QStringLiteral("REVISOR2"), Variant(11.0)},
                                         std::pair{QStringLiteral("NOMINA"), Variant::Null()}})
        FDatabase.Execute(
            QStringLiteral("INSERT INTO GN_USUAR (COD_USUA, COD_EMPL, TIP_USUA, HAS_CLAV, "
                           "SAL_CLAV) VALUES (:U, :E, 'U', :H, :S)"),
            {{QStringLiteral("U"), user},
             {QStringLiteral("E"), employee},
             {QStringLiteral("H"), appserver::PasswordHash(testing_support::TestPassword, salt)},
             {QStringLiteral("S"), salt}});
    FDatabase.Execute(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR) VALUES (2)"));
    // The third row differs from ADMIN's own only in its company, so just the company check can
    // refuse it. The second differs in employee and contract.
    FDatabase.Execute(QStringLiteral(
        "INSERT INTO NM_DMREV (COD_EMPR, COD_EMPL, NRO_CONT, SEC_UENC, COD_REMP, NRO_RCON) VALUES "
        "(1, 10, 'C10', 1, 500, 'R1'), (1, 11, 'C11', 1, 500, 'R1'), (2, 10, 'C10', 1, 500, 'R1')"));
    const QString update = QStringLiteral(
        "UPDATE NM_DMREV SET EST_APRO = :PST_EST_APRO, OBS_ERVA = :PST_OBS_ERVA, FEC_APRO = :PDT_FEC_APRO, "
        "ACT_USUA = :PST_ACT_USUA, ACT_ESTA = :PST_ACT_ESTA, ACT_HORA = :PDT_ACT_HORA "
        "WHERE (COD_EMPR = :PSM_COD_EMPR) AND (COD_EMPL = :PFL_COD_EMPL) AND (NRO_CONT = :PST_NRO_CONT) "
        "AND (SEC_UENC = :PIN_SEC_UENC) AND (COD_REMP = :PFL_COD_REMP) AND (NRO_RCON = :PST_NRO_RCON)");
    // The thirteen elements are the statement and its twelve values, in the order of the
    // placeholders. user only fills ACT_USUA: the call goes through FConnection, whose session is
    // ADMIN's, and that session decides what is allowed.
    const auto decide = [&](const QString& user, int company, double reviewer, const QString& contract) {
        Arguments arguments{
            Variant::ArrayOf({update, QStringLiteral("A"), QString(),
                              Variant::FromDate(rtl::EncodeDate(2024, 3, 5)), user, QStringLiteral("M"),
                              Variant::FromDate(rtl::EncodeDate(2024, 3, 5)), std::int16_t(company), reviewer,
                              contract, 1, 500.0, QStringLiteral("R1")}),
            Variant(), QString()};
        // A braced list is evaluated from left to right, so arguments[1] is read after the call
        // has filled it. With round brackets that order would not be fixed.
        return std::pair{FConnection.Call(QStringLiteral("EjecutarSQL"), arguments), arguments[1]};
    };
    // Counts the decided rows straight from the database, past the server, so a refusal that had
    // still written something would show.
    const auto decided = [&] {
        return FDatabase.Database()
            .Query(QStringLiteral("SELECT COUNT(*) FROM NM_DMREV WHERE EST_APRO IS NOT NULL"),
                   [](const QString&) { return Variant(); })
            .Rows[0][0]
            .ToInteger();
    };
    ASSERT_EQ(Login(testing_support::TestPassword), 0);
    EXPECT_EQ(decide(testing_support::TestUser, 1, 11, QStringLiteral("C11")).first, 1)
        << "another reviewer's";
    EXPECT_EQ(decide(testing_support::TestUser, 2, 10, QStringLiteral("C10")).first, 1)
        << "another company's";
    // Checked before the permitted decision, so that a row written by one of the two refused calls
    // cannot be mistaken for it.
    EXPECT_EQ(decided(), 0);
    const auto [result, changed] = decide(testing_support::TestUser, 1, 10, QStringLiteral("C10"));
    EXPECT_EQ(result, 0);
    // DataOut is 1 here, for the single row that the decision changes.
    EXPECT_EQ(changed, Variant(1));

    for (const QString& user : {QStringLiteral("REVISOR2"), QStringLiteral("NOMINA")}) {
        SCOPED_TRACE(user.toStdString());
        // A session belongs to its connection, so each user gets a new one and FConnection stays
        // logged in as ADMIN. Without a server process no computer name is set, and the connection
        // goes to the local server.
        SDCOMConnection other;
        if (FProcess)
            other.SetComputerName(QStringLiteral("127.0.0.1:%1").arg(FProcess->Port()));
        other.Open();
        Arguments login{
            Variant::ArrayOf({QStringLiteral("alias"), user, testing_support::TestPassword,
                              QStringLiteral("U"), 1, QStringLiteral("VNmFespo"), QStringLiteral("127.0.0.1"),
                              QStringLiteral("DCOM"), QStringLiteral("N")}),
            Variant(), QString()};
        ASSERT_EQ(other.Call(QStringLiteral("ProgramLogin"), login), 0);
        Arguments arguments{
            Variant::ArrayOf({update, QStringLiteral("R"), QStringLiteral("No"),
                              Variant::FromDate(rtl::EncodeDate(2024, 3, 5)), user, QStringLiteral("M"),
                              Variant::FromDate(rtl::EncodeDate(2024, 3, 5)), std::int16_t{1}, 10.0,
                              QStringLiteral("C10"), 1, 500.0, QStringLiteral("R1")}),
            Variant(), QString()};
        // The row exists in the session's own company, so only the employee code can be the reason
        // for the refusal.
        EXPECT_EQ(other.Call(QStringLiteral("EjecutarSQL"), arguments), 1) << "ADMIN's row";
        EXPECT_TRUE(arguments[2].ToString().contains(QStringLiteral("revisiones asignadas")))
            << arguments[2].ToString().toStdString();
    }
    // Still just ADMIN's decision from above; neither of the other two users added one.
    EXPECT_EQ(decided(), 1);
}

// A provider's command text reads no password hash or salt, and calls no SQL function the module's
// queries do not use.
TEST_P(ServerInterface, ProvidersReadNoCredentialsAndCallOnlyTheModulesFunctions)
{
    ASSERT_EQ(Login(testing_support::TestPassword), 0);
    SClientDataSet query(QStringLiteral("QryTemporal"));
    query.SetRemoteServer(&FConnection);
    query.SetProviderName(QStringLiteral("DtsPTemporal"));
    // Refusal is the name that the message must contain. The rows reach the columns in different
    // ways: by name, through "*", in small letters inside a condition, and under another name from
    // a subquery. In the last row the outer function, hex, is the one named.
    const struct {
        const char* Sql;
        const char* Refusal;
    } refused[] = {
        {"SELECT HAS_CLAV FROM GN_USUAR", "GN_USUAR.HAS_CLAV"},
        {"SELECT * FROM GN_USUAR", "GN_USUAR.HAS_CLAV"},
        {"SELECT COD_USUA FROM GN_USUAR WHERE sal_clav LIKE 'a%'", "GN_USUAR.SAL_CLAV"},
        {"SELECT x FROM (SELECT SAL_CLAV AS x FROM GN_USUAR)", "GN_USUAR.SAL_CLAV"},
        {"SELECT fts3_tokenizer('simple') AS P", "fts3_tokenizer"},
        {"SELECT sqlite_version() AS V", "sqlite_version"},
        {"SELECT load_extension('x') AS L", "load_extension"},
        {"SELECT hex(randomblob(10)) AS R", "hex"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Sql);
        query.Close();
        query.SetCommandText(QString::fromLatin1(c.Sql));
        try {
            query.Open();
            ADD_FAILURE() << "the query ran";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Consulta no permitida"))) << e.what();
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.Refusal))) << e.what();
        }
    }
    query.Close();
    // The same table with its other columns and with UPPER, RTRIM, COALESCE and COUNT must still
    // answer: the refusals above concern two columns, not all of GN_USUAR.
    query.SetCommandText(QStringLiteral("SELECT UPPER(RTRIM(COD_USUA)) AS U, COALESCE(COD_EMPL, 0) AS E, "
                                        "COUNT(*) AS N FROM GN_USUAR GROUP BY COD_USUA"));
    query.Open();
    EXPECT_EQ(query.FieldByName(QStringLiteral("U")).AsString(), testing_support::TestUser);
    EXPECT_EQ(query.FieldByName(QStringLiteral("E")).AsFloat(), testing_support::TestUserEmployee);
}

// Runs each TEST_P of the fixture twice, first in process and then against the program.
INSTANTIATE_TEST_SUITE_P(Transports, ServerInterface, ::testing::Values(false, true),
                         [](const auto& paramInfo) {
                             // Replaces the default suffixes 0 and 1 in the test names. gtest
                             // accepts only letters, digits and underscores here.
                             return paramInfo.param ? "ServerProcess" : "InProcess";
                         });

TEST(ServerProgram, SurvivesAMalformedMessageAndStopsOnASignal)
{
    testing_support::PayrollDatabase database;
    ServerProcess server(database);
    ASSERT_NE(server.Port(), 0);
    {
        QTcpSocket raw;
        raw.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
        ASSERT_TRUE(raw.waitForConnected(5000));
        // The frame is whole and its length is right: 0x10 announces 16 bytes and 16 follow, so
        // the fault lies in the contents alone. The size 20 is given because the header holds zero
        // bytes, where the text would otherwise end.
        raw.write(QByteArray("\x10\x00\x00\x00garbage-garbage!", 20));
        raw.waitForBytesWritten(5000);
        // The result is not looked at: an answer or a closed connection will do, since the wait
        // only gives the server time to deal with the message.
        raw.waitForReadyRead(5000);
    }
    // A new connection after the malformed message shows that the server still accepts clients.
    SDCOMConnection connection;
    connection.SetComputerName(QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    connection.Open();
    Arguments date{Variant()};
    EXPECT_THROW(connection.Call(QStringLiteral("BuscarFechaServidor"), date), rtl::Exception)
        << "no session yet";
    server.Process().terminate();
    ASSERT_TRUE(server.Process().waitForFinished(10000));
    EXPECT_EQ(server.Process().exitCode(), 0);
}

TEST(ServerProgram, AMissingDatabaseIsASpanishErrorAndAFailure)
{
    QProcess process;
    // Started directly because this program is expected to fail at once and so never offers a port
    // to connect to.
    process.start(QStringLiteral(VORLIX_APPSERVER_PROGRAM),
                  {QStringLiteral("--database"), QStringLiteral("/no/existe/payroll.sqlite"),
                   QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                    .contains(QStringLiteral("No se encontró la base de datos")));
}

} // namespace
