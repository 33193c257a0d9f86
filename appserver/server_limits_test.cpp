// The server program under hostile input and faults, over TCP: frames before and after a login, calls
// that decode to far more than their size, connections that never log in or stall mid-frame, more
// connections than allowed, statements without end, a caller who leaves, a stop while work runs, files
// that are no payroll database, and its log.

#include "appserver/Passwords.h"
#include "db/PayrollSchema.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/remote/WireFormat.h"
#include "platform/rtl/Exception.h"
#include "testing/AppServerProgram.h"
#include "testing/PayrollDatabase.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

using rtl::Variant;
using testing::HasSubstr;
using testing_support::AppServerProgram;

// The longest any single wait may take, in milliseconds. A wait ends as soon as its event comes,
// so the full 20 seconds pass only on failure. It must stay well above the server time limits of 1
// and 3 seconds that the tests set.
constexpr int SafetyMs = 20000;

// A query that never ends by itself, and one whose rows never end.
const QString EndlessCount = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT COUNT(*) AS N FROM c");
// Rows come at once here, so a row cap can end it. The count above never yields its first row, so
// a row cap has nothing to count.
const QString EndlessRows =
    QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c");

// The order is fixed: tests overwrite element 1, the user, and element 2, the password, by index.
Variant LoginData()
{
    return Variant::ArrayOf({QStringLiteral("alias"), testing_support::TestUser,
                             testing_support::TestPassword, QStringLiteral("A"), 1,
                             QStringLiteral("VNmFespo"), QStringLiteral("127.0.0.1"), QStringLiteral("TCP"),
                             QStringLiteral("N")});
}

// A connection spoken to byte by byte, as an attacker would.
class RawClient {
public:
    // EXPECT and not ASSERT, because gtest's fatal checks return from the function and do not
    // compile in a constructor.
    explicit RawClient(quint16 port, const QString& host = QStringLiteral("127.0.0.1"))
    {
        FSocket.connectToHost(host, port);
        EXPECT_TRUE(FSocket.waitForConnected(SafetyMs));
    }

    // QTcpSocket buffers what is written; with no event loop running, the wait is what pushes the
    // bytes out.
    void Send(const QByteArray& bytes)
    {
        FSocket.write(bytes);
        EXPECT_TRUE(FSocket.waitForBytesWritten(SafetyMs));
    }
    // Sends the call and does not wait for its answer, so a test can leave while the call is still
    // running.
    void Call(const QString& method, std::vector<Variant> arguments)
    {
        Send(remote::Frame(remote::EncodeCall({0, method, std::move(arguments)})));
    }
    // The next answer; none when the connection closes first or nothing comes in time.
    std::optional<remote::TRemoteAnswer> Answer()
    {
        // One deadline covers the whole loop, so an answer that trickles in piece by piece does
        // not start the 20 seconds again.
        const QDeadlineTimer deadline(SafetyMs);
        while (!deadline.hasExpired()) {
            // The buffer is tried before the socket, since an earlier read may have brought a
            // whole frame along; waiting first could then time out with the answer already here.
            if (const std::optional<QByteArray> frame = remote::TakeFrame(FBuffer))
                return remote::DecodeAnswer(*frame);
            // A failed wait may also mean that the server sent its refusal and closed. Bytes still
            // unread are taken in first, and only an empty socket ends the search.
            if (!FSocket.waitForReadyRead(static_cast<int>(deadline.remainingTime())) &&
                FSocket.bytesAvailable() == 0)
                return std::nullopt;
            FBuffer += FSocket.readAll();
        }
        return std::nullopt;
    }
    // A failed ASSERT leaves only this function and the calling test goes on. Arguments[2] carries
    // the server's message for the user.
    void LogIn()
    {
        Call(QStringLiteral("ProgramLogin"), {LoginData(), Variant(), QString()});
        const auto answer = Answer();
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->Result, 0) << answer->Arguments[2].ToString().toStdString();
    }
    bool Closed()
    {
        // Asked first because waitForDisconnected returns false on a socket that is already
        // unconnected, which would look like a connection still open.
        if (FSocket.state() == QAbstractSocket::UnconnectedState)
            return true;
        return FSocket.waitForDisconnected(SafetyMs);
    }
    // abort drops the connection at once, without waiting for unsent data.
    void Close() { FSocket.abort(); }

private:
    QTcpSocket FSocket;
    // Bytes received but not yet taken as a frame; they stay here from one Answer to the next.
    QByteArray FBuffer;
};

// The length goes ahead of a frame as four bytes, lowest first: 100 becomes 64 00 00 00 in
// hexadecimal. The size is passed to QByteArray because the header may hold zero bytes, which
// would otherwise end it early.
QByteArray LengthHeader(quint32 length)
{
    char header[4];
    qToLittleEndian(length, header);
    return QByteArray(header, 4);
}

// A call of Set_Appserver whose one argument is an array of count Empty values, written by hand: a byte on
// the wire for each, many more once decoded.
QByteArray EmptiesCall(quint32 count)
{
    QByteArray call = QByteArrayLiteral("VXRC");
    // The width written follows from the type of the argument, hence quint16{1} and quint64{0}
    // below. A plain 1 would take four bytes and shift all that follows.
    const auto number = [&call](auto value) {
        char bytes[sizeof value];
        qToLittleEndian(value, bytes);
        call.append(bytes, sizeof bytes);
    };
    number(quint16{1});
    number(quint64{0});
    const QByteArray method = QByteArrayLiteral("Set_Appserver");
    number(static_cast<quint32>(method.size()));
    call += method;
    number(quint32{1});
    call += '\x8C';
    number(count);
    call += QByteArray(static_cast<qsizetype>(count), '\0');
    // The length leaves out its own four bytes. The fields before the values take 40 bytes, so
    // 6,000,000 values make a call of 6,000,040 bytes.
    return LengthHeader(static_cast<quint32>(call.size())) + call;
}

class ServerLimitsTest : public ::testing::Test {
protected:
    // Belongs to the fixture while each server is a local of its test, so the database is there
    // before the server starts and outlives it.
    testing_support::PayrollDatabase FDatabase;
};

TEST_F(ServerLimitsTest, FramesAreSmallBeforeALoginAndDecodedCallsAreBounded)
{
    AppServerProgram server(FDatabase);
    ASSERT_NE(server.Port(), 0);

    RawClient stranger(server.Port());
    // Only the header goes out, announcing 1,048,576 bytes. The refusal must therefore come from
    // the announced length, before any of the body arrives.
    stranger.Send(LengthHeader(1024 * 1024));
    const auto refused = stranger.Answer();
    ASSERT_TRUE(refused);
    EXPECT_THAT(refused->Error.toStdString(), HasSubstr("más que el máximo de 65536 bytes"));
    EXPECT_TRUE(stranger.Closed());

    RawClient user(server.Port());
    user.LogIn();
    // 524,288 characters, well above the 65,536 bytes allowed before a login, so an answer shows
    // that the login raised the limit.
    user.Call(QStringLiteral("Set_Appserver"), {QString(512 * 1024, u'x'), QString()});
    const auto large = user.Answer();
    ASSERT_TRUE(large) << "a logged-in session sends larger frames";
    EXPECT_EQ(large->Result, 0) << large->Error.toStdString();

    // Six million Empty values: 6 MB on the wire, far more than the decoding budget once decoded.
    user.Send(EmptiesCall(6'000'000));
    const auto bounded = user.Answer();
    ASSERT_TRUE(bounded);
    EXPECT_THAT(bounded->Error.toStdString(), HasSubstr("ocupan más memoria de la admitida"));
    // Sent on the same connection: the refused call was read to its end, so the next frame starts
    // where the server expects it.
    user.Call(QStringLiteral("BuscarFechaServidor"), {Variant()});
    const auto after = user.Answer();
    ASSERT_TRUE(after) << "the session goes on";
    EXPECT_EQ(after->Result, 0) << after->Error.toStdString();
}

TEST_F(ServerLimitsTest, ConnectionsThatDoNotLogInOrStallMidFrameTimeOut)
{
    // The frame limit is the shorter one. A stalled frame from a client without a login is thus
    // reported as stalled after 1 second, before the 3 seconds for the login run out.
    AppServerProgram server(FDatabase, {QStringLiteral("--login-timeout"), QStringLiteral("3"),
                                        QStringLiteral("--frame-timeout"), QStringLiteral("1")});
    ASSERT_NE(server.Port(), 0);
    const struct {
        const char* Name;
        QByteArray Sent;
        const char* Reason;
    } cases[] = {
        {"idle without a login", {}, "no inició sesión a tiempo"},
        {"a frame that stops arriving", LengthHeader(100) + QByteArray(10, 'x'), "no llegó completa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        RawClient client(server.Port());
        // The idle row sends nothing at all. The other announces 100 bytes and sends 10, so 90
        // stay missing.
        if (!c.Sent.isEmpty())
            client.Send(c.Sent);
        const auto answer = client.Answer();
        ASSERT_TRUE(answer);
        EXPECT_THAT(answer->Error.toStdString(), HasSubstr(c.Reason));
        EXPECT_TRUE(client.Closed());
    }

    RawClient stalled(server.Port());
    stalled.LogIn();
    // Just the header, with none of its 100 bytes, on a connection that has logged in: the frame
    // limit must hold without the login limit.
    stalled.Send(LengthHeader(100));
    const auto answer = stalled.Answer();
    ASSERT_TRUE(answer);
    EXPECT_THAT(answer->Error.toStdString(), HasSubstr("no llegó completa")) << "also after a login";
    EXPECT_THAT(server.WaitForLog(QStringLiteral("no llegó completa")).toStdString(),
                HasSubstr("terminada: la trama no llegó completa a tiempo"));
}

TEST_F(ServerLimitsTest, ConnectionsBeyondTheCapAreRefusedWithAMessage)
{
    AppServerProgram server(FDatabase, {QStringLiteral("--max-connections"), QStringLiteral("2")});
    ASSERT_NE(server.Port(), 0);
    // first and second stay in scope, and so keep both places taken while third connects.
    RawClient first(server.Port());
    first.LogIn();
    RawClient second(server.Port());
    second.LogIn();

    RawClient third(server.Port());
    // third sends nothing; connecting alone must bring the refusal.
    const auto refused = third.Answer();
    ASSERT_TRUE(refused);
    EXPECT_THAT(refused->Error.toStdString(), HasSubstr("ya atiende 2 conexiones, su máximo"));
    EXPECT_TRUE(third.Closed());

    first.Close();
    bool servedAgain = false;
    // The server notices the closed connection in its own time, so the login is tried up to 100
    // times with pauses of 100 ms, about 10 seconds of pauses in all. Each refused client goes out
    // of scope at the end of its round.
    for (int attempt = 0; attempt < 100 && !servedAgain; ++attempt) {
        RawClient next(server.Port());
        next.Call(QStringLiteral("ProgramLogin"), {LoginData(), Variant(), QString()});
        const auto answer = next.Answer();
        // A refused connection shows in Error and a refused login in Result, so both must be
        // clear.
        servedAgain = answer && answer->Error.isEmpty() && answer->Result == 0;
        if (!servedAgain)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(servedAgain) << "a closed connection frees its place";
}

TEST_F(ServerLimitsTest, StatementsHaveATimeLimitAndAnswersARowAndByteCap)
{
    AppServerProgram server(FDatabase, {QStringLiteral("--statement-time-limit"), QStringLiteral("1"),
                                        QStringLiteral("--max-rows"), QStringLiteral("1000"),
                                        QStringLiteral("--max-answer-bytes"), QStringLiteral("20000")});
    ASSERT_NE(server.Port(), 0);
    SDCOMConnection connection;
    connection.SetComputerName(server.Address());
    connection.Open();
    std::vector<Variant> login{LoginData(), Variant(), QString()};
    ASSERT_EQ(connection.Call(QStringLiteral("ProgramLogin"), login), 0);
    SClientDataSet query(QStringLiteral("QryTemporal"));
    query.SetRemoteServer(&connection);
    query.SetProviderName(QStringLiteral("DtsPTemporal"));
    // Each query must run into its own limit first. The text row has 45 characters, so 445 rows
    // already make 20,025 bytes, well before the cap of 1000 rows; the plain numbers are short and
    // reach the row cap.
    const struct {
        QString Sql;
        const char* Refusal;
    } cases[] = {
        {EndlessCount, "superó su tiempo máximo de 1 segundos"},
        {EndlessRows, "más de 1000 filas"},
        {QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 'una fila con bastante texto, repetida sin fin' "
                        "UNION ALL SELECT x FROM c) SELECT x FROM c"),
         "más de 20000 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Refusal);
        // One dataset serves all the queries, so it is closed before its command text changes.
        query.Close();
        query.SetCommandText(c.Sql);
        try {
            query.Open();
            ADD_FAILURE() << "the query answered";
        } catch (const rtl::Exception& e) {
            EXPECT_THAT(e.Message().toStdString(), HasSubstr(c.Refusal));
        }
    }
    query.Close();
    query.SetCommandText(QStringLiteral("SELECT COUNT(*) AS N FROM GN_USUAR"));
    query.Open();
    EXPECT_EQ(query.FieldByName(QStringLiteral("N")).AsInteger(), 1) << "the session goes on";
}

TEST_F(ServerLimitsTest, AQueryStopsWhenItsCallerLeavesAndTheServerStopsOnASignal)
{
    AppServerProgram server(FDatabase, {QStringLiteral("--statement-time-limit"), QStringLiteral("0"),
                                        QStringLiteral("--stop-grace"), QStringLiteral("60")});
    ASSERT_NE(server.Port(), 0);
    const std::vector<Variant> endless{QStringLiteral("DtsPTemporal"), EndlessCount, Variant::Array(0),
                                       Variant::Array(0), Variant()};
    {
        RawClient leaving(server.Port());
        leaving.LogIn();
        leaving.Call(QStringLiteral("AbrirProveedor"), endless);
        // Gives the server time to start the query. Leaving at once could end the connection
        // before the call runs, and the log would have no interrupted call to tell of.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // The log must name the client's leaving as the reason, so a query that ended in some other
    // way does not pass. It is session 1 because this is the first login on a fresh server.
    EXPECT_THAT(server.WaitForLog(QStringLiteral("se desconectó")).toStdString(),
                HasSubstr("llamada AbrirProveedor de la sesión 1 interrumpida: el cliente"));

    RawClient staying(server.Port());
    staying.LogIn();
    staying.Call(QStringLiteral("AbrirProveedor"), endless);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server.Process().terminate();
    ASSERT_TRUE(server.Process().waitForFinished(SafetyMs)) << "the running query does not hold the stop";
    // On Unix terminate sends SIGTERM. A process killed by it would count as CrashExit, so
    // NormalExit with code 0 shows that the server handled the signal and ended by itself.
    EXPECT_EQ(server.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.Process().exitCode(), 0);
    EXPECT_THAT(server.WaitForLog(QStringLiteral("detenido")).toStdString(), HasSubstr("detenido\n"));
}

// Gives empty bytes for a file that cannot be opened as well as for an empty one.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file that is no payroll database is refused with a Spanish message before anything is served, and
// left exactly as it was.
TEST(ServerProgram, RefusesAFileThatIsNoPayrollDatabaseAndLeavesItAsItWas)
{
    QTemporaryDir folder;
    const auto path = [&](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
    const auto write = [](const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    write(path("vacia.sqlite"), {});
    write(path("texto.sqlite"), "no soy una base de datos\n");
    {
        // The block closes both databases before their bytes are read. With journal_mode=DELETE
        // the content lies in the main file and no "-wal" stays behind, so one found later would
        // come from the server.
        data::TSqliteDatabase foreign(path("ajena.sqlite"), true);
        foreign.ExecuteScript(QStringLiteral("PRAGMA journal_mode=DELETE; CREATE TABLE OTRA (A INTEGER);"));
        data::TSqliteDatabase damaged(path("danada.sqlite"), true);
        damaged.ExecuteScript(QStringLiteral("PRAGMA journal_mode=DELETE;") + db::PayrollSchema());
    }
    QByteArray damaged = Contents(path("danada.sqlite"));
    // Overwrites every third byte from offset 4096 on: 4096, 4099, 4102. The SQLite header lies in
    // the first 100 bytes and survives, so the file still passes as SQLite and must be refused for
    // its damage instead.
    for (qsizetype i = 4096; i < damaged.size(); i += 3)
        damaged[i] = '\xA5';
    write(path("danada.sqlite"), damaged);

    const struct {
        const char* File;
        const char* Reason;
    } cases[] = {
        {"vacia.sqlite", "no es una base de datos SQLite"},
        {"texto.sqlite", "no es una base de datos SQLite"},
        {"ajena.sqlite", "le faltan"},
        {"danada.sqlite", "está dañado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const QByteArray before = Contents(path(c.File));
        QProcess process;
        process.start(QStringLiteral(VORLIX_APPSERVER_PROGRAM),
                      {QStringLiteral("--database"), path(c.File), QStringLiteral("--listen"),
                       QStringLiteral("127.0.0.1:0")});
        // The program must end by itself; one that went on to serve would let this wait run out.
        ASSERT_TRUE(process.waitForFinished(SafetyMs));
        EXPECT_EQ(process.exitCode(), 1);
        const std::string error = QString::fromLocal8Bit(process.readAllStandardError()).toStdString();
        EXPECT_THAT(error, HasSubstr("no es una base de datos de nómina"));
        EXPECT_THAT(error, HasSubstr(c.Reason));
        EXPECT_FALSE(process.readAllStandardOutput().contains("escuchando")) << "it never said it listens";
        EXPECT_EQ(Contents(path(c.File)), before);
        // A "-wal" file would show that the server had opened the database for writing in WAL mode
        // before refusing it.
        EXPECT_FALSE(QFile::exists(path(c.File) + QStringLiteral("-wal")));
    }
    EXPECT_FALSE(QDir(folder.path()).exists(QStringLiteral("files"))) << "nothing made beside a refused file";
}

// After a wrong password the same user from the same address waits; the right password meanwhile is
// refused too, while other users go on.
TEST_F(ServerLimitsTest, AFailedLoginMakesTheUserWaitBeforeTheNextTry)
{
    const QString salt = appserver::NewSalt();
    FDatabase.Execute(QStringLiteral("INSERT INTO GN_USUAR (COD_USUA, TIP_USUA, HAS_CLAV, SAL_CLAV) "
                                     "VALUES ('NOMINA', 'U', :H, :S)"),
                      {{QStringLiteral("H"), appserver::PasswordHash(testing_support::TestPassword, salt)},
                       {QStringLiteral("S"), salt}});
    // 60,000 ms is the 60 seconds of the expected message, long enough for the second try to fall
    // within the wait.
    AppServerProgram server(FDatabase, {QStringLiteral("--login-delay"), QStringLiteral("60000")});
    ASSERT_NE(server.Port(), 0);
    // Each try has a connection of its own, so the wait must follow the user and not the
    // connection. The message is empty after a successful login, hence the separate text for no
    // answer.
    const auto login = [&](const QString& user, const QString& password) {
        RawClient client(server.Port());
        std::vector<Variant> data = LoginData().Elements();
        data[1] = user;
        data[2] = password;
        client.Call(QStringLiteral("ProgramLogin"), {Variant(data), Variant(), QString()});
        const auto answer = client.Answer();
        return answer ? answer->Arguments[2].ToString() : QStringLiteral("sin respuesta");
    };
    EXPECT_EQ(login(testing_support::TestUser, QStringLiteral("equivocada")),
              QStringLiteral("Usuario o contraseña inválidos"));
    EXPECT_EQ(login(testing_support::TestUser, testing_support::TestPassword),
              QStringLiteral(
                  "Demasiados inicios de sesión fallidos: espere 60 segundos antes de intentarlo de nuevo"));
    EXPECT_EQ(login(QStringLiteral("NOMINA"), testing_support::TestPassword), QString());
}

// The log tells the start, each refused login without its password, and the stop; IPv6 loopback works.
TEST_F(ServerLimitsTest, TheLogTellsStartRefusedLoginsAndStopAndIPv6IsAccepted)
{
    AppServerProgram server(FDatabase, {QStringLiteral("--listen"), QStringLiteral("[::1]:0")});
    ASSERT_NE(server.Port(), 0);
    EXPECT_EQ(server.Host(), QStringLiteral("[::1]"));
    // The socket takes the bare address; the brackets belong to the form with a port, as in
    // "[::1]:0".
    RawClient client(server.Port(), QStringLiteral("::1"));
    std::vector<Variant> wrong = LoginData().Elements();
    // A text found nowhere else, so that finding it in the log could only mean that the password
    // was written there.
    wrong[2] = QStringLiteral("clave-secreta-equivocada");
    client.Call(QStringLiteral("ProgramLogin"), {Variant(wrong), Variant(), QString()});
    const auto refused = client.Answer();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Result, 1);
    client.LogIn();
    server.Process().terminate();
    ASSERT_TRUE(server.Process().waitForFinished(SafetyMs));
    // Waits for the stop line, so that the log is complete before the checks for what it must not
    // contain.
    const QString log = server.WaitForLog(QStringLiteral("detenido\n"));
    EXPECT_THAT(log.toStdString(), HasSubstr("iniciado sobre "));
    EXPECT_THAT(log.toStdString(),
                HasSubstr("inicio de sesión rechazado: usuario 'ADMIN', empresa 1, desde ::1: Usuario o "
                          "contraseña inválidos"));
    EXPECT_EQ(log.count(QStringLiteral("inicio de sesión rechazado")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("clave-secreta-equivocada")));
    EXPECT_FALSE(log.contains(testing_support::TestPassword));
    EXPECT_THAT(log.toStdString(), HasSubstr("detenido\n"));
}

} // namespace
