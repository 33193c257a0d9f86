/*
 * Runs the TCP transport end to end inside one process: a real server on a loopback port chosen by
 * the system, and clients that talk to it through ConnectTcp. The test sessions run on the
 * server's threads and report through the factory's atomic counters, which the tests read to learn
 * that a session was opened or has ended. Blocked and Released hold a server call under way while
 * another thread aborts its connection, and that test repeats the check on the in-process
 * transport. The last test puts a bare QTcpServer in the server's place to send answers that a
 * real one would not.
 */
#include "platform/remote/TcpConnection.h"
#include "platform/remote/TcpServer.h"
#include "platform/remote/WireFormat.h"
#include "platform/rtl/Exception.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>

namespace remote {
namespace {

using rtl::Variant;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Both transports put this text before the reason. Most tests match only this prefix, because the
// reason depends on how the socket happened to fail.
const std::string LostConnection = "Se perdió la conexión con el servidor de aplicaciones: ";
// Only a bound against a hang: the tests wait for events, never for time.
constexpr int SafetyMs = 10000;

// Block waits until Released is set (counting itself in Blocked first).
inline std::atomic<int> Blocked{0};
// Must become true before the server is destroyed: its Close joins the connection threads, and one
// still inside Block would never end.
inline std::atomic<bool> Released{false};

// Rotate moves every argument one place on (the last becomes the first), so that each comes back changed
// by the server with its kind; Count counts the calls of its session and writes the session's number into
// the first argument; Grow answers an argument too long for a frame; Fail raises its first argument.
class TTestSession final : public TServerSession {
public:
    // The counter belongs to the factory, so it equals the number of session objects that exist,
    // and the factory must outlive them all.
    TTestSession(std::atomic<int>& live, int number) : FLive(live), FNumber(number) { ++FLive; }
    ~TTestSession() override { --FLive; }

    std::int32_t Call(const QString& method, std::vector<Variant>& arguments) override
    {
        if (method == QStringLiteral("Rotate")) {
            // Reverse iterators turn the left rotation into one to the right: [a, b, c] becomes
            // [c, a, b]. An empty list is skipped because rbegin() + 1 would step outside it.
            if (!arguments.empty())
                std::rotate(arguments.rbegin(), arguments.rbegin() + 1, arguments.rend());
            return static_cast<std::int32_t>(arguments.size());
        }
        if (method == QStringLiteral("Count")) {
            // An empty list is allowed here, so the Count helper can ask for the call number
            // alone.
            if (!arguments.empty())
                arguments[0] = FNumber;
            return ++FCalls;
        }
        if (method == QStringLiteral("Grow")) {
            // The value alone takes MaxFrameSize bytes, so the method succeeds and it is the
            // server's framing of the answer that fails. Like Fail, this needs one argument at
            // least: at() raises on an empty list.
            arguments.at(0) = QByteArray(MaxFrameSize, 'x');
            return 0;
        }
        if (method == QStringLiteral("Fail"))
            throw rtl::Exception(arguments.at(0).ToString());
        if (method == QStringLiteral("Block")) {
            // Counted before the wait, so a test that sees Blocked change knows the call has
            // reached the session and its caller is waiting.
            ++Blocked;
            while (!Released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 0;
        }
        throw rtl::Exception(QStringLiteral("Método desconocido: %1").arg(method));
    }

private:
    std::atomic<int>& FLive;
    const int FNumber;
    // Needs no atomic: the calls of one session run one after another.
    int FCalls = 0;
};

class TTestFactory final : public TSessionFactory {
public:
    // Called from the connection threads, hence the atomic members. The increment gives concurrent
    // sessions different numbers, starting at 1; a refusal raises before it and leaves both
    // counters alone.
    std::unique_ptr<TServerSession> OpenSession() override
    {
        if (Refuse)
            throw rtl::Exception(QStringLiteral("El servidor no admite más sesiones"));
        return std::make_unique<TTestSession>(Live, ++Opened);
    }

    std::atomic<int> Opened{0};
    std::atomic<int> Live{0};
    std::atomic<bool> Refuse{false};
};

// Answers a fixed text when nothing was raised, so a test can also compare against it to require
// success. Other exception types pass through.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const rtl::Exception& e) {
        return e.Message().toStdString();
    }
    return "(no se lanzó ninguna excepción)";
}

// The result is the position of this call among the Count calls of its session: 1 for the first.
std::int32_t Count(TConnection& connection)
{
    std::vector<Variant> none;
    return connection.Call(QStringLiteral("Count"), none);
}

// Same kind and same value all the way down (Variant's == compares numbers across kinds).
::testing::AssertionResult Identical(const Variant& expected, const Variant& actual)
{
    if (expected.Type() != actual.Type())
        return ::testing::AssertionFailure()
               << actual.TypeName().toStdString() << " en vez de " << expected.TypeName().toStdString();
    if (expected.IsArray()) {
        if (expected.ArrayLength() != actual.ArrayLength())
            return ::testing::AssertionFailure() << "arreglo de " << actual.ArrayLength() << " elementos";
        // The index is added on the way out of the recursion, innermost first: a mismatch at
        // position 0 of an array at position 2 ends in "en el elemento 0 en el elemento 2".
        for (int i = 0; i < expected.ArrayLength(); ++i)
            if (::testing::AssertionResult result = Identical(expected[i], actual[i]); !result)
                return result << " en el elemento " << i;
        return ::testing::AssertionSuccess();
    }
    if (expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "otro valor de tipo " << expected.TypeName().toStdString();
}

// The four little-endian bytes that open a frame, 5 giving 05 00 00 00. Without a payload behind
// them, they let a test declare a length it never sends.
QByteArray LengthHeader(quint32 length)
{
    QByteArray header(4, '\0');
    qToLittleEndian(length, header.data());
    return header;
}

class TcpTest : public ::testing::Test {
protected:
    TcpTest() : FServer(FFactory) {}

    // A failed ASSERT here keeps the test body from running against a server that does not listen.
    void SetUp() override
    {
        ASSERT_TRUE(FServer.Listen(QHostAddress::LocalHost, 0)) << FServer.ErrorString().toStdString();
    }

    std::unique_ptr<TConnection> Connect() { return ConnectTcp(QStringLiteral("127.0.0.1"), FServer.Port()); }

    // A session ends in the server's thread after its client left; waits, within a bound, until it has.
    bool LiveSessionsBecome(int count)
    {
        // At least 1 ms per turn, so the bound is ten seconds or more; the counter is read once
        // more afterwards to decide the result.
        for (int i = 0; i < SafetyMs && FFactory.Live != count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return FFactory.Live == count;
    }

    // Declared before the server so that it is destroyed after it: the server's destructor waits
    // for threads that still use the factory and its counters.
    TTestFactory FFactory;
    TTcpServer FServer;
};

TEST_F(TcpTest, ArgumentsComeBackChangedByTheServerWithTheirKinds)
{
    QByteArray blob(6 * 1024 * 1024, '\0');
    // The pattern runs 0, 31, 62... and repeats every 251 bytes. A block of 4096 bytes lost or
    // moved shifts it by 80 places, so the comparison notices.
    for (qsizetype i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<char>(i * 31 % 251);
    struct TCase {
        const char* Name;
        std::vector<Variant> Arguments;
    };
    const std::vector<TCase> cases{
        {"un valor de cada tipo",
         {Variant(), Variant::Null(), std::int16_t{-7}, 123456, 2.5, rtl::Currency{12345678},
          Variant::FromDate(45000.25), QStringLiteral("Año de pago €"), true, std::uint8_t{200},
          QByteArray("\0\1", 2), Variant::ArrayOf({1, QStringLiteral("x"), Variant::ArrayOf({})})}},
        {"un blob de 6 MiB", {QStringLiteral("antes"), blob, QStringLiteral("después")}},
        {"sin argumentos", {}},
    };
    const auto connection = Connect();
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // Call changes the list in place, so the case keeps the original from which the expected
        // order is built.
        std::vector<Variant> arguments = test.Arguments;
        EXPECT_EQ(connection->Call(QStringLiteral("Rotate"), arguments), static_cast<int>(arguments.size()));
        std::vector<Variant> expected = test.Arguments;
        if (!expected.empty())
            std::rotate(expected.rbegin(), expected.rbegin() + 1, expected.rend());
        // Stops here on a different size, since the loop below indexes both lists.
        ASSERT_EQ(arguments.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(Identical(expected[i], arguments[i])) << "argumento " << i;
    }
}

TEST_F(TcpTest, EachConnectionIsASessionOfItsOwn)
{
    auto first = Connect();
    const auto second = Connect();
    EXPECT_EQ(Count(*first), 1);
    EXPECT_EQ(Count(*first), 2);
    // A counter shared between the connections would answer 3 here.
    EXPECT_EQ(Count(*second), 1);
    EXPECT_EQ(Count(*first), 3);
    EXPECT_EQ(FFactory.Opened, 2);

    first.reset();
    // The server's thread notices the closed socket some time after reset() returns, so the count
    // has to be waited for.
    EXPECT_TRUE(LiveSessionsBecome(1));
    EXPECT_EQ(Count(*second), 2);
}

TEST_F(TcpTest, AFailedCallRaisesTheServersMessageAndKeepsTheConnection)
{
    struct TCase {
        const char* Method;
        std::vector<Variant> Arguments;
        std::string Message;
    };
    // The first two errors are raised by the session, the third by the server when it frames the
    // answer; all must arrive as an ordinary failed call.
    const std::vector<TCase> cases{
        {"Fail", {QStringLiteral("Falta el código de la empresa")}, "Falta el código de la empresa"},
        {"Nada", {}, "Método desconocido: Nada"},
        {"Grow", {Variant()}, "supera el máximo"},
    };
    const auto connection = Connect();
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Method);
        std::vector<Variant> arguments = test.Arguments;
        EXPECT_THAT(ErrorOf([&] { connection->Call(QString::fromLatin1(test.Method), arguments); }),
                    HasSubstr(test.Message));
    }
    // Only Count moves the session's counter, so the failed calls before it leave this one as the
    // first.
    EXPECT_EQ(Count(*connection), 1);
}

TEST_F(TcpTest, ListeningTwiceOnAPortFails)
{
    // Refused because the listener thread exists, before any port is tried; the other server below
    // gets as far as the system's own refusal.
    EXPECT_FALSE(FServer.Listen(QHostAddress::LocalHost, 0));
    EXPECT_THAT(FServer.ErrorString().toStdString(), HasSubstr("ya escucha"));

    TTcpServer other(FFactory);
    EXPECT_FALSE(other.Listen(QHostAddress::LocalHost, FServer.Port()));
    EXPECT_FALSE(other.ErrorString().isEmpty());
    EXPECT_EQ(other.Port(), 0);
}

TEST_F(TcpTest, ConnectingToAClosedPortRaises)
{
    // Read before Close, which sets it back to 0.
    const quint16 port = FServer.Port();
    FServer.Close();
    EXPECT_THAT(
        ErrorOf([&] { ConnectTcp(QStringLiteral("127.0.0.1"), port); }),
        StartsWith(QStringLiteral("No se pudo conectar con el servidor de aplicaciones 127.0.0.1:%1: ")
                       .arg(port)
                       .toStdString()));
}

TEST_F(TcpTest, CloseEndsIdleConnectionsAndTheyStayBroken)
{
    std::vector<std::unique_ptr<TConnection>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(Connect());
        // The answer proves that the session is open and its thread is back to waiting for data
        // when Close comes.
        ASSERT_EQ(Count(*clients.back()), 1);
    }
    const auto silent = Connect(); // connected but never called
    const quint16 port = FServer.Port();

    FServer.Close();
    // Needs no waiting: Close joins the connection threads, and each destroys its session before
    // it ends.
    EXPECT_EQ(FFactory.Live, 0);
    EXPECT_EQ(FServer.Port(), 0);
    for (const auto& client : clients)
        EXPECT_THAT(ErrorOf([&] { Count(*client); }), StartsWith(LostConnection));

    // A server on the same port again is not reached: a new session there would lack the first one's login.
    const int opened = FFactory.Opened;
    ASSERT_TRUE(FServer.Listen(QHostAddress::LocalHost, port)) << FServer.ErrorString().toStdString();
    // This client already failed once above, so it raises from the stored reason without touching
    // its socket.
    EXPECT_THAT(ErrorOf([&] { Count(*clients.front()); }), StartsWith(LostConnection));
    EXPECT_EQ(FFactory.Opened, opened);
}

TEST_F(TcpTest, AConnectionWithoutASessionIsClosedUnanswered)
{
    FFactory.Refuse = true;
    // Connecting succeeds, because the session is opened only after the connection is accepted;
    // the refusal shows at the first call.
    const auto connection = Connect();
    EXPECT_THAT(ErrorOf([&] { Count(*connection); }), StartsWith(LostConnection));
    EXPECT_EQ(FFactory.Live, 0);
}

TEST_F(TcpTest, AnOverlongFrameClosesOnlyItsConnection)
{
    const auto connection = Connect();
    ASSERT_EQ(Count(*connection), 1);

    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, FServer.Port());
    ASSERT_TRUE(raw.waitForConnected(SafetyMs));
    // One byte over the limit and no payload: the server has to refuse on the length alone.
    raw.write(LengthHeader(static_cast<quint32>(MaxFrameSize) + 1));
    ASSERT_TRUE(raw.waitForBytesWritten(SafetyMs));
    EXPECT_TRUE(raw.waitForDisconnected(SafetyMs));
    QByteArray answer = raw.readAll();
    const std::optional<QByteArray> frame = TakeFrame(answer);
    ASSERT_TRUE(frame) << "the peer is told why";
    EXPECT_THAT(DecodeAnswer(*frame).Error.toStdString(), StartsWith("La trama remota declara"));

    EXPECT_TRUE(LiveSessionsBecome(1));
    EXPECT_EQ(Count(*connection), 2);
}

TEST_F(TcpTest, AConnectionServesOnlyTheThreadThatOpenedIt)
{
    const auto connection = Connect();
    std::string message;
    // The thread check comes before anything is sent, so the session never sees this call and the
    // next Count answers 1.
    std::thread([&] { message = ErrorOf([&] { Count(*connection); }); }).join();
    EXPECT_THAT(message, StartsWith("La conexión con el servidor de aplicaciones se abrió en otro hilo"));
    EXPECT_EQ(Count(*connection), 1);
}

TEST_F(TcpTest, ClientsInThreadsEachGetTheirOwnAnswers)
{
    constexpr int Clients = 8;
    constexpr int Calls = 200;
    struct TOutcome {
        int Session = 0;
        int Wrong = 0;
        std::string Error;
    };
    // Sized before the threads start: each writes only its own element, and nothing reallocates
    // under them.
    std::vector<TOutcome> outcomes(Clients);
    {
        // The end of this block joins the threads, so the outcomes are complete when they are read
        // below.
        std::vector<std::jthread> threads;
        for (int c = 0; c < Clients; ++c)
            threads.emplace_back([&, c] {
                TOutcome& outcome = outcomes[static_cast<std::size_t>(c)];
                outcome.Error = ErrorOf([&] {
                    // Opened inside the thread, since a connection serves only the thread that
                    // opened it.
                    const auto connection = Connect();
                    for (int call = 1; call <= Calls; ++call) {
                        const QString text = QStringLiteral("cliente %1, llamada %2").arg(c).arg(call);
                        // The first argument receives the session's number and the second returns
                        // untouched. Its text is unique to client and call, so an answer delivered
                        // to the wrong caller is counted as wrong.
                        std::vector<Variant> arguments{Variant(), text};
                        const std::int32_t result = connection->Call(QStringLiteral("Count"), arguments);
                        if (call == 1)
                            outcome.Session = arguments[0].ToInteger();
                        if (result != call || arguments[0].ToInteger() != outcome.Session ||
                            arguments[1].ToString() != text)
                            ++outcome.Wrong;
                    }
                });
            });
    }
    std::set<int> sessions;
    for (const TOutcome& outcome : outcomes) {
        EXPECT_EQ(outcome.Error, "(no se lanzó ninguna excepción)");
        EXPECT_EQ(outcome.Wrong, 0);
        sessions.insert(outcome.Session);
    }
    // Two clients on one session would leave fewer than eight numbers in the set.
    EXPECT_EQ(sessions.size(), static_cast<std::size_t>(Clients));
}

// A server of the test's own that sends bad bytes in answer to the first call.
// A call that the server does not end is freed from another thread by Abort, on both transports; the
// connection then stays broken, and the server's call runs to its end on its own.
TEST_F(TcpTest, AbortFreesACallThatWaitsForItsAnswer)
{
    for (const bool overTcp : {false, true}) {
        SCOPED_TRACE(overTcp ? "TCP" : "in process");
        Blocked = 0;
        // The previous round waits for its sessions to end, so no earlier Block is still polling
        // this flag when it is cleared.
        Released = false;
        // In process, Abort can free only a call that was handed to the connection's own thread.
        // Were OnMainThread true here, Block would run in this thread and never see Released.
        std::unique_ptr<TConnection> connection = overTcp ? Connect() : ConnectInProcess(FFactory);
        std::thread aborting([&] {
            for (int i = 0; i < SafetyMs && Blocked == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            connection->Abort();
        });
        std::vector<Variant> none;
        EXPECT_THAT(ErrorOf([&] { connection->Call(QStringLiteral("Block"), none); }),
                    StartsWith(LostConnection));
        aborting.join();
        EXPECT_THAT(ErrorOf([&] { Count(*connection); }), StartsWith(LostConnection));
        Released = true;
        connection.reset();
        // In process the serving thread may have been detached; waiting for its session to go
        // keeps the factory alive for as long as that session uses it.
        EXPECT_TRUE(LiveSessionsBecome(0));
    }
}

TEST(TcpConnectionTest, AMalformedAnswerBreaksTheConnection)
{
    TRemoteAnswer empty;
    struct TCase {
        const char* Name;
        QByteArray Bytes;
    };
    // Each case fails at a different step of the client: decoding the payload, reading the length,
    // and finding one byte left after the frame.
    const std::vector<TCase> cases{
        {"bytes que no son una respuesta", Frame(QByteArray("no es una respuesta"))},
        // The client must give up on the length alone, without waiting for bytes that never come.
        {"una longitud de más del máximo", LengthHeader(static_cast<quint32>(MaxFrameSize) + 1)},
        {"bytes de más tras la respuesta", Frame(EncodeAnswer(empty)) + QByteArray("x")},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        QTcpServer fake;
        ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
        std::string first;
        std::string second;
        // The client blocks in its calls, so it needs a thread of its own while this one plays the
        // server.
        std::thread client([&] {
            try {
                const auto connection = ConnectTcp(QStringLiteral("127.0.0.1"), fake.serverPort());
                first = ErrorOf([&] { Count(*connection); });
                second = ErrorOf([&] { Count(*connection); });
            } catch (const rtl::Exception& e) {
                // A failed connection is stored as the first message, so the comparison below
                // shows it instead of the exception ending the process.
                first = e.Message().toStdString();
            }
        });
        if (fake.waitForNewConnection(SafetyMs)) {
            QTcpSocket* peer = fake.nextPendingConnection();
            QByteArray received;
            // TakeFrame answers nothing until the whole call has arrived; only then are the bad
            // bytes sent.
            while (!TakeFrame(received) && peer->waitForReadyRead(SafetyMs))
                received.append(peer->readAll());
            peer->write(test.Bytes);
            peer->waitForBytesWritten(SafetyMs);
            peer->waitForDisconnected(SafetyMs);
            peer->abort(); // frees a client that still waits, so that the test fails instead of hanging
        }
        client.join();
        EXPECT_THAT(first, StartsWith("Respuesta inválida del servidor de aplicaciones: "));
        // The second call repeats the stored reason, which is the same for all the cases, so the
        // whole text can be compared.
        EXPECT_EQ(second, LostConnection + "la respuesta anterior no era válida");
    }
}

} // namespace
} // namespace remote
