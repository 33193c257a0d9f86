// Every method and remote function of the application server, driven through both transports: the
// server in this process, and the vorlix-appserver program started as a child process on an ephemeral
// loopback port.

#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "testing/PayrollDatabase.h"
#include "testing/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

using rtl::Variant;
using Arguments = std::vector<Variant>;

// The server program, started on port 0; it prints the port it took.
class ServerProcess {
public:
    explicit ServerProcess(const testing_support::PayrollDatabase& database)
    {
        FProcess.setProgram(QStringLiteral(VORLIX_APPSERVER_PROGRAM));
        FProcess.setArguments({QStringLiteral("--database"), database.Path(), QStringLiteral("--listen"),
                               QStringLiteral("127.0.0.1:0"), QStringLiteral("--file-root"),
                               database.FileRoot(), QStringLiteral("--outbox"), database.Outbox()});
        FProcess.start();
        static const QRegularExpression listening(QStringLiteral("escuchando en 127\\.0\\.0\\.1:(\\d+)"));
        QByteArray output;
        while (FPort == 0 && FProcess.waitForReadyRead(10000)) {
            output += FProcess.readAllStandardOutput();
            if (const auto match = listening.match(QString::fromUtf8(output)); match.hasMatch())
                FPort = static_cast<quint16>(match.captured(1).toUInt());
        }
    }
    ~ServerProcess()
    {
        FProcess.terminate();
        if (!FProcess.waitForFinished(10000))
            FProcess.kill();
    }
    quint16 Port() const { return FPort; }
    QProcess& Process() { return FProcess; }

private:
    QProcess FProcess;
    quint16 FPort = 0;
};

class ServerInterface : public ::testing::TestWithParam<bool> {
protected:
    ServerInterface()
    {
        FDatabase.Execute(QStringLiteral("INSERT INTO GN_PROGR (COD_PROG) VALUES ('VNmFespo')"));
        FDatabase.Execute(
            QStringLiteral("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INGR, FEC_DEJA) "
                           "VALUES (1, 1020304, 'C-1', '2024-01-01 00:00:00', '2024-12-31 00:00:00')"));
        FDatabase.Execute(QStringLiteral(
            "INSERT INTO NM_AUSEN (COD_EMPR, COD_EMPL, NRO_CONT, FEC_INIC, FEC_FINA, TIP_AUSE) "
            "VALUES (1, 1020304, 'C-1', '2024-03-01 00:00:00', '2024-03-10 00:00:00', 'L'), "
            "(1, 1020304, 'C-1', '2024-06-25 00:00:00', '2024-07-05 00:00:00', 'S')"));
        if (GetParam()) {
            FProcess = std::make_unique<ServerProcess>(FDatabase);
            FConnection.SetComputerName(QStringLiteral("127.0.0.1:%1").arg(FProcess->Port()));
        } else {
            FLocal = std::make_unique<appserver::TAppServer>(FDatabase.Options());
            SDCOMConnection::SetLocalServer(FLocal.get());
        }
        FConnection.Open();
    }
    ~ServerInterface() override { SDCOMConnection::SetLocalServer(nullptr); }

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
        data.insert(data.begin(), name);
        Arguments arguments{Variant(std::move(data)), Variant()};
        const std::int32_t result = FConnection.Call(QStringLiteral("Generic"), arguments);
        return {result, arguments[1]};
    }

    QString InRoot(const QString& name) const { return QDir(FDatabase.FileRoot()).filePath(name); }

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
    Arguments protocol{QStringLiteral("TCP"), QStringLiteral("servidor")};
    EXPECT_EQ(FConnection.Call(QStringLiteral("Set_Appserver"), protocol), 0);
    ASSERT_EQ(Login(testing_support::TestPassword), 0);
    EXPECT_GT(FSessionId, 0);
    EXPECT_EQ(FConnection.Call(QStringLiteral("BuscarFechaServidor"), date), 0);
    EXPECT_EQ(date[0].Type(), rtl::VarType::Date);
    EXPECT_LT(std::abs(date[0].ToDateTime() - rtl::Now()), 1.0);
    Arguments unknown;
    EXPECT_THROW(FConnection.Call(QStringLiteral("NoExiste"), unknown), rtl::Exception);
}

TEST_P(ServerInterface, MethodsAnswerAndRefuse)
{
    ASSERT_EQ(Login(testing_support::TestPassword), 0);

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
    EXPECT_EQ(days[1][0].ToInteger(), 180 - 10 - 6) << "less the absences inside the period";
    EXPECT_EQ(days[1][1].ToInteger(), 16);
    days[0][2] = QStringLiteral("NO-EXISTE");
    EXPECT_EQ(FConnection.Call(QStringLiteral("DiasTrabajados"), days), 1);
    EXPECT_FALSE(days[2].ToString().isEmpty());

    QFile signature(InRoot(QStringLiteral("firma.png")));
    ASSERT_TRUE(signature.open(QIODevice::WriteOnly));
    signature.write("\x89PNG\r\n\x1a\n");
    signature.close();
    Arguments image{Variant::ArrayOf({InRoot(QStringLiteral("firma.png")), 1}), Variant(), QString()};
    EXPECT_EQ(FConnection.Call(QStringLiteral("ValidarImgGnTexpr"), image), 0);
    image[0][0] = QStringLiteral("/etc/passwd");
    EXPECT_NE(FConnection.Call(QStringLiteral("ValidarImgGnTexpr"), image), 0);

    Arguments division{Variant::ArrayOf({1}), Variant(), QString()};
    EXPECT_NO_THROW(FConnection.Call(QStringLiteral("DiviPol"), division));

    Arguments process{Variant::Array(0), Variant(), QString()};
    EXPECT_EQ(FConnection.Call(QStringLiteral("Procesar"), process), 1);
    EXPECT_FALSE(process[2].ToString().isEmpty());

    // The clean-up of this session's error log, and a statement the module never sends.
    FDatabase.Execute(QStringLiteral("INSERT INTO GN_DLOGE (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG) "
                                     "VALUES (1, :S, 'ADMIN', 'VNmFespo'), (1, :S + 1, 'ADMIN', 'VNmFespo')"),
                      {{QStringLiteral("S"), FSessionId}});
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
    Arguments other{Variant::ArrayOf({QStringLiteral("DELETE FROM GN_DLOGE")}), Variant(), QString()};
    EXPECT_EQ(FConnection.Call(QStringLiteral("EjecutarSQL"), other), 1);

    SClientDataSet log(QStringLiteral("QryTemporal"));
    log.SetRemoteServer(&FConnection);
    log.SetProviderName(QStringLiteral("DtsPTemporal"));
    log.SetCommandText(QStringLiteral("SELECT COUNT(*) AS N FROM GN_DLOGE"));
    log.Open();
    EXPECT_EQ(log.FieldByName(QStringLiteral("N")).AsInteger(), 1) << "only this session's row went";
    log.Close();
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
    const auto [fetched, bytes] =
        Function(QStringLiteral("GetFile"), {InRoot(QStringLiteral("liquidacion.pdf"))});
    ASSERT_EQ(fetched, 0);
    EXPECT_EQ(bytes[1].ToByteArray(), QByteArray("%PDF-1.4 prueba"));
    EXPECT_EQ(Function(QStringLiteral("GetFile"), {InRoot(QStringLiteral("../payroll.sqlite"))}).first, 1);
    EXPECT_EQ(Function(QStringLiteral("GetFile"), {QStringLiteral("/etc/passwd")}).first, 1);

    EXPECT_EQ(Function(QStringLiteral("EliminarPDF"), {InRoot(QStringLiteral("liquidacion.pdf"))}).first, 0);
    EXPECT_FALSE(QFile::exists(InRoot(QStringLiteral("liquidacion.pdf"))));
    EXPECT_EQ(Function(QStringLiteral("EliminarPDF"), {InRoot(QStringLiteral("../payroll.sqlite"))}).first,
              1);
    EXPECT_TRUE(QFile::exists(FDatabase.Path()));

    EXPECT_EQ(Function(QStringLiteral("GuardarArchivoIni"),
                       {QStringLiteral("PERU"), QStringLiteral("Ruta_Firma=firma.png")})
                  .first,
              0);
    const auto [read, section] = Function(QStringLiteral("LeerArchivoIni"), {QStringLiteral("PERU")});
    ASSERT_EQ(read, 0);
    EXPECT_TRUE(section[1].ToString().contains(QStringLiteral("Ruta_Firma=firma.png")));
    EXPECT_EQ(Function(QStringLiteral("GuardarArchivoIni"),
                       {QStringLiteral("PERU"), QStringLiteral("a=1\n[OTRA]\nb=2")})
                  .first,
              1);

    EXPECT_EQ(Function(QStringLiteral("ValidarImagen"), {QStringLiteral("/etc/passwd"), QStringLiteral("N")})
                      .first == 0,
              false);
    EXPECT_EQ(Function(QStringLiteral("Procesar")).first, 1);
    EXPECT_EQ(Function(QStringLiteral("NoExiste")).first, 1);
    EXPECT_EQ(Function(QStringLiteral("&CerrarProceso"), {FSessionId}).first, 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, ServerInterface, ::testing::Values(false, true),
                         [](const auto& paramInfo) {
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
        raw.write(QByteArray("\x10\x00\x00\x00garbage-garbage!", 20));
        raw.waitForBytesWritten(5000);
        raw.waitForReadyRead(5000);
    }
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
    process.start(QStringLiteral(VORLIX_APPSERVER_PROGRAM),
                  {QStringLiteral("--database"), QStringLiteral("/no/existe/payroll.sqlite"),
                   QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError())
                    .contains(QStringLiteral("No se encontró la base de datos")));
}

} // namespace
