// Delivery of the outbox through a relay of the test suite (testing/SmtpRelay.h): messages that arrive
// whole, relays that refuse or are down, and a server program that restarts in between.

#include "appserver/mail_outbox.h"
#include "appserver/mail_relay.h"
#include "appserver/relay_options.h"
#include "testing/AppServerProgram.h"
#include "testing/PayrollDatabase.h"
#include "testing/ScopedEnvironment.h"
#include "testing/SmtpRelay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QThread>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using appserver::TDeliveryResult;
using appserver::TRelaySecurity;
using testing::HasSubstr;
using testing::Not;
using testing_support::SmtpRelay;

// Serves as both the From address and the envelope sender, so tests can compare the envelope with
// it.
const QString Sender = QStringLiteral("nomina@empresa.example");

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GoogleTest builds a new fixture for each test, so the database, its outbox and the PDF bytes are
// not shared between tests. Loops inside one test do share them and must clean up after each
// round.
class MailRelayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 4096 bytes holding every byte value 16 times, among them zero, CR and LF, so that any
        // handling of the attachment as text would alter it.
        for (int i = 0; i < 256 * 16; ++i)
            FPdf.append(static_cast<char>(i % 256));
        // Must carry the name WriteMessage attaches, in the folder it gives to TFileRoot.
        QFile pdf(QDir(FDatabase.FileRoot()).filePath(QStringLiteral("Liquidación 7.pdf")));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write(FPdf);
    }

    // A message to one employee with the PDF attached; the display name holds an address of its own,
    // which must not become a recipient.
    QString WriteMessage(const QString& subject = QStringLiteral("Su liquidación"))
    {
        appserver::TMailMessage message;
        message.From = {QStringLiteral("Nómina"), Sender};
        message.To = {
            {QStringLiteral("Ana <intruso@otro.example>"), QStringLiteral("aruiz@empresa.example")}};
        message.Subject = subject;
        // A line with a single dot ends the message in SMTP. Unless it is escaped on the way, the
        // relay would lose everything after it.
        message.Body = QStringLiteral("Adjuntamos su liquidación.\n.\nUn saludo.\n");
        message.Attachments = {{QStringLiteral("Liquidación 7.pdf")}};
        const appserver::TFileRoot files(FDatabase.FileRoot());
        return appserver::TMailOutbox(FDatabase.Outbox(), files).Write(message);
    }

    // Settings that succeed as they stand: the relay's own login and certificate. Tests of failure
    // change one of them.
    appserver::TRelaySettings Settings(const SmtpRelay& relay, TRelaySecurity security) const
    {
        appserver::TRelaySettings settings;
        settings.Host = QStringLiteral("127.0.0.1");
        settings.Port = relay.Port();
        settings.Security = security;
        settings.User = testing_support::RelayUser;
        settings.Password = testing_support::RelayPassword.toUtf8();
        settings.Sender = Sender;
        settings.CaFile = relay.CaFile();
        // Long enough that a second call straight after a failure finds the message not yet due,
        // which the Skipped check relies on.
        settings.FirstRetryDelayMs = 1000;
        return settings;
    }

    // With "*" it also finds state and lock files left beside a message. The sent folder is not
    // listed, since QDir::Files leaves folders out.
    QStringList Outbox(const QString& filter = QStringLiteral("*.eml")) const
    {
        return QDir(FDatabase.Outbox()).entryList({filter}, QDir::Files, QDir::Name);
    }
    // Delivery keeps the file name, so the place after the move follows from the path WriteMessage
    // returned.
    QString SentPath(const QString& messagePath) const
    {
        return QDir(appserver::SentFolder(FDatabase.Outbox())).filePath(QFileInfo(messagePath).fileName());
    }

    testing_support::PayrollDatabase FDatabase;
    QByteArray FPdf;
};

TEST_F(MailRelayTest, AMessageArrivesWholeOverEitherKindOfTls)
{
    for (const TRelaySecurity security : {TRelaySecurity::StartTls, TRelaySecurity::ImplicitTls}) {
        SCOPED_TRACE(security == TRelaySecurity::StartTls ? "starttls" : "tls");
        SmtpRelay relay(security == TRelaySecurity::ImplicitTls);
        ASSERT_NE(relay.Port(), 0);
        const QString path = WriteMessage();
        // Read before delivery, because the file is gone from this path afterwards.
        const QByteArray written = ReadAll(path);

        const TDeliveryResult result = appserver::DeliverMessage(Settings(relay, security), path);

        ASSERT_EQ(result.State, TDeliveryResult::Sent) << result.Answer.toStdString();
        ASSERT_EQ(relay.Received().size(), 1);
        // The relay gets the file's bytes unchanged: every header, the body line holding only a dot, and
        // the attachment, which decodes to the PDF.
        EXPECT_EQ(relay.Received().constFirst(), written);
        // 76 characters are one full line of base64 in a mail and stand for the first 57 bytes of
        // the PDF. Only that much can be searched for in one piece, as line breaks split the rest.
        EXPECT_TRUE(written.contains(FPdf.toBase64().left(76)));
        // The sender followed by each recipient. Had the address inside the display name been
        // taken as well, the joined text would be longer and differ.
        EXPECT_EQ(relay.Envelope(0).join(u' ').toStdString(),
                  (Sender + QStringLiteral(" aruiz@empresa.example")).toStdString());
        // The filter "*" shows that no state or lock file stays behind either.
        EXPECT_TRUE(Outbox(QStringLiteral("*")).isEmpty());
        EXPECT_EQ(ReadAll(SentPath(path)), written);
        // QFile::rename does not overwrite, so a file left here would block the move in the next
        // round if the names were equal.
        QFile::remove(SentPath(path));
    }
}

TEST_F(MailRelayTest, AnUndeliveredMessageStaysWithTheReasonUntilTheRelayAnswers)
{
    // Lambdas without captures convert to these plain function pointers, so each case can carry
    // its own way to break and mend the relay.
    struct Case {
        const char* Name;
        void (*Fail)(SmtpRelay&);
        void (*Recover)(SmtpRelay&);
        const char* Reason;
    };
    // The first reason is the relay's own reply, the second a word from libcurl's message, since a
    // relay that is down says nothing. Together they cover both branches at the end of Send.
    const Case cases[] = {
        {"refuses", [](SmtpRelay& relay) { relay.Refuse(QStringLiteral("554 5.7.1 Buzon lleno")); },
         [](SmtpRelay& relay) { relay.Accept(); }, "554 5.7.1 Buzon lleno"},
        {"down", [](SmtpRelay& relay) { relay.Down(); }, [](SmtpRelay& relay) { relay.Up(); }, "connect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SmtpRelay relay;
        ASSERT_NE(relay.Port(), 0);
        // Taken before the relay fails, so the port in it is the original one. The later retry
        // succeeds only if the relay comes back on that port.
        const appserver::TRelaySettings settings = Settings(relay, TRelaySecurity::StartTls);
        const QString path = WriteMessage();
        c.Fail(relay);

        const TDeliveryResult failed = appserver::DeliverMessage(settings, path);
        EXPECT_EQ(failed.State, TDeliveryResult::Queued);
        EXPECT_THAT(failed.Answer.toStdString(), HasSubstr(c.Reason));
        EXPECT_EQ(failed.Attempts, 1);
        EXPECT_TRUE(QFile::exists(path));
        // The reason must be on disk as well as in the result, because a restarted server knows
        // only what the file says.
        const QJsonObject state = QJsonDocument::fromJson(ReadAll(path + QStringLiteral(".relay"))).object();
        EXPECT_EQ(state.value(QStringLiteral("answer")).toString(), failed.Answer);
        // Its next try waits.
        EXPECT_EQ(appserver::DeliverMessage(settings, path).State, TDeliveryResult::Skipped);

        c.Recover(relay);
        ASSERT_NE(relay.Port(), 0);
        // Forced, because the wait of one second after the failure has hardly begun.
        const TDeliveryResult delivered = appserver::DeliverMessage(settings, path, true);
        EXPECT_EQ(delivered.State, TDeliveryResult::Sent) << delivered.Answer.toStdString();
        // Exactly one: the failed try left nothing at the relay, and the retry delivered once.
        EXPECT_EQ(relay.Received().size(), 1);
        EXPECT_TRUE(Outbox(QStringLiteral("*")).isEmpty());
        QFile::remove(SentPath(path));
    }
}

// Neither a wrong password nor a relay whose certificate nobody vouches for takes the message; the
// password shows in no answer.
TEST_F(MailRelayTest, ARelayThatRefusesTheLoginOrIsNotTrustedGetsNothing)
{
    struct Case {
        const char* Name;
        void (*Change)(appserver::TRelaySettings&);
        const char* Reason;
    };
    // 535 is the SMTP reply to a failed login, so it comes from the relay. Clearing CaFile falls
    // back to the system's certificates, and the handshake then fails with libcurl's own text.
    const Case cases[] = {
        {"wrong password", [](appserver::TRelaySettings& settings) { settings.Password = "otra-clave"; },
         "535"},
        {"untrusted certificate", [](appserver::TRelaySettings& settings) { settings.CaFile.clear(); },
         "certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SmtpRelay relay;
        appserver::TRelaySettings settings = Settings(relay, TRelaySecurity::StartTls);
        c.Change(settings);
        const QString path = WriteMessage();

        const TDeliveryResult result = appserver::DeliverMessage(settings, path);

        EXPECT_EQ(result.State, TDeliveryResult::Queued);
        EXPECT_THAT(result.Answer.toStdString(), HasSubstr(c.Reason));
        // Looks for the password actually used in the round, which in the first case is the wrong
        // one.
        EXPECT_THAT(ReadAll(path + QStringLiteral(".relay")).toStdString(),
                    Not(HasSubstr(settings.Password.toStdString())));
        EXPECT_TRUE(relay.Received().isEmpty());
        EXPECT_TRUE(QFile::exists(path));
        // The message is still queued at this point; it and its state file are removed so that the
        // next case starts from an empty outbox.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".relay"));
    }
}

TEST_F(MailRelayTest, AnAcceptedMessageThatCouldNotMoveIsNeverSentAgain)
{
    SmtpRelay relay;
    const appserver::TRelaySettings settings = Settings(relay, TRelaySecurity::StartTls);
    const QString path = WriteMessage();
    // A file of the same name in the sent folder keeps the message from moving there.
    ASSERT_TRUE(QDir().mkpath(appserver::SentFolder(FDatabase.Outbox())));
    // An empty file is enough, since QFile::rename refuses any existing target. The relay takes
    // the message before the move fails, which is the situation under test.
    QFile blocker(SentPath(path));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const TDeliveryResult accepted = appserver::DeliverMessage(settings, path);
    // Sent describes the relay's side only; the text in Answer tells that the file is still in the
    // outbox.
    EXPECT_EQ(accepted.State, TDeliveryResult::Sent);
    EXPECT_THAT(accepted.Answer.toStdString(), HasSubstr("no se pudo mover"));
    EXPECT_TRUE(QFile::exists(path));

    // With the obstacle gone, the second call finds the Accepted mark in the state file and does
    // only the move.
    ASSERT_TRUE(QFile::remove(SentPath(path)));
    EXPECT_EQ(appserver::DeliverMessage(settings, path, true).State, TDeliveryResult::Sent);
    EXPECT_EQ(ReadAll(SentPath(path)), relay.Received().value(0));
    // The proof that the second call did not reach the relay: the count is still one although the
    // message was tried twice.
    EXPECT_EQ(relay.Received().size(), 1);
    EXPECT_TRUE(Outbox(QStringLiteral("*")).isEmpty());
}

TEST_F(MailRelayTest, AMessageAnotherTryHoldsIsLeftAlone)
{
    SmtpRelay relay;
    const QString path = WriteMessage();
    // The same name DeliverMessage builds, so this stands in for another try. QLockFile refuses a
    // second holder even within one process.
    QLockFile held(path + QStringLiteral(".lock"));
    ASSERT_TRUE(held.tryLock(0));

    // Forced, so a wait that is not over cannot be the cause of the skip; the lock is.
    EXPECT_EQ(appserver::DeliverMessage(Settings(relay, TRelaySecurity::StartTls), path, true).State,
              TDeliveryResult::Skipped);
    EXPECT_TRUE(relay.Received().isEmpty());
    EXPECT_TRUE(QFile::exists(path));
}

TEST(MailRelayRetry, TheWaitDoublesAfterEachFailedTryUpToTheLongest)
{
    appserver::TRelaySettings settings;
    settings.FirstRetryDelayMs = 60000;
    settings.MaxRetryDelayMs = 3600000;
    // Seven failures would give 60000 doubled six times, 3840000, which is cut to 3600000. The
    // count of 1000 would overflow 64 bits if the doubling did not stop at the longest wait.
    const std::pair<int, qint64> cases[] = {
        {1, 60000}, {2, 120000}, {3, 240000}, {7, 3600000}, {1000, 3600000}};
    for (const auto& [attempts, delay] : cases)
        EXPECT_EQ(appserver::RetryDelayMs(settings, attempts), delay) << attempts;
}

// The server program, told the relay on its command line, over its own outbox.
class ServerRelayTest : public MailRelayTest {
protected:
    // Each option is followed by its value as a separate entry. The tests below rely on this when
    // they remove two entries or replace the one after an option.
    QStringList RelayArguments(const SmtpRelay& relay)
    {
        QFile password(FPasswordDir.filePath(QStringLiteral("clave")));
        password.open(QIODevice::WriteOnly);
        // The file ends in a line break, so the login works only if the program does not count it
        // as part of the password.
        password.write(testing_support::RelayPassword.toUtf8() + '\n');
        return {QStringLiteral("--smtp-host"),          QStringLiteral("127.0.0.1"),
                QStringLiteral("--smtp-port"),          QString::number(relay.Port()),
                QStringLiteral("--smtp-user"),          testing_support::RelayUser,
                QStringLiteral("--smtp-password-file"), password.fileName(),
                QStringLiteral("--smtp-sender"),        Sender,
                QStringLiteral("--smtp-ca-file"),       relay.CaFile(),
                QStringLiteral("--smtp-retry-delay"),   QStringLiteral("1")};
    }
    // Looks every 50 ms until the time is up. The folder is read once more at the end, so a
    // message that leaves just at the deadline still counts as delivered. Only "*.eml" files
    // matter here.
    bool WaitForEmptyOutbox(int timeoutMs = 20000) const
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!Outbox().isEmpty() && !deadline.hasExpired())
            QThread::msleep(50);
        return Outbox().isEmpty();
    }

    // A member, so that the password file is still there when the server reads it after
    // RelayArguments has returned.
    QTemporaryDir FPasswordDir;
};

TEST_F(ServerRelayTest, TheServerDeliversItsOutboxAndARestartSendsNothingTwice)
{
    SmtpRelay relay;
    ASSERT_NE(relay.Port(), 0);
    const QStringList arguments = RelayArguments(relay);
    // Written before the server starts, so the first pass must pick up what already lies in the
    // outbox.
    const QString first = WriteMessage(QStringLiteral("Primero"));
    {
        testing_support::AppServerProgram server(FDatabase, arguments);
        ASSERT_NE(server.Port(), 0);
        // The relay has the message shortly before the file moves, so both are awaited. Only then
        // may the relay start refusing, or the first message could be hit by it.
        ASSERT_TRUE(relay.WaitForReceived(1));
        ASSERT_TRUE(WaitForEmptyOutbox());

        // A 451 is a temporary refusal. DeliverMessage treats it like a 554: the message stays
        // queued with its wait.
        relay.Refuse(QStringLiteral("451 4.3.0 Pruebe mas tarde"));
        WriteMessage(QStringLiteral("Segundo"));
        const QString log = server.WaitForLog(QStringLiteral("4.3.0"));
        EXPECT_THAT(log.toStdString(), HasSubstr("no entregado (intento 1)"));
        EXPECT_THAT(log.toStdString(), HasSubstr("451 4.3.0 Pruebe mas tarde"));
        EXPECT_THAT(log.toStdString(), Not(HasSubstr(testing_support::RelayPassword.toStdString())));
        EXPECT_EQ(Outbox().size(), 1);
    }
    // Called after the block with the first server has ended, so the second message is left for
    // the restarted one to deliver.
    relay.Accept();
    // This time the password comes from the environment.
    QStringList fromEnvironment = arguments;
    // Takes out the option together with its value, leaving the environment as the only source of
    // the password.
    fromEnvironment.remove(fromEnvironment.indexOf(QStringLiteral("--smtp-password-file")), 2);
    testing_support::ScopedEnvironment environment;
    // Set before the program starts, since a process receives its environment at launch.
    environment.Set(appserver::RelayPasswordVariable, testing_support::RelayPassword.toUtf8());
    testing_support::AppServerProgram restarted(FDatabase, fromEnvironment);
    ASSERT_NE(restarted.Port(), 0);
    // The relay lives through both runs and its count goes on, so 2 means one message from each
    // run.
    ASSERT_TRUE(relay.WaitForReceived(2));
    ASSERT_TRUE(WaitForEmptyOutbox());

    const QList<QByteArray> received = relay.Received();
    // A first message sent again after the restart would make this three, or take the second one's
    // place.
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0], ReadAll(SentPath(first)));
    EXPECT_THAT(received[1].toStdString(), HasSubstr("Subject: Segundo"));
    EXPECT_EQ(QDir(appserver::SentFolder(FDatabase.Outbox())).entryList(QDir::Files).size(), 2);
}

// Each case spoils one setting in an otherwise working command line, so the reason logged can come
// only from that setting.
TEST_F(ServerRelayTest, ARelaySettingThatCannotBeUsedStopsTheServerWithItsReason)
{
    SmtpRelay relay;
    const QStringList good = RelayArguments(relay);
    // Works on a copy, so the cases do not affect one another; the option goes together with its
    // value.
    const auto without = [&good](const QString& option) {
        QStringList arguments = good;
        const qsizetype at = arguments.indexOf(option);
        arguments.remove(at, 2);
        return arguments;
    };
    const auto replaced = [&good](const QString& option, const QString& value) {
        QStringList arguments = good;
        arguments[arguments.indexOf(option) + 1] = value;
        return arguments;
    };
    // The sender with "> RCPT TO:<" inside would add a command of its own once put between angle
    // brackets. IsEnvelopeAddress refuses it for the ">" and the spaces.
    const struct {
        QStringList Arguments;
        const char* Reason;
    } cases[] = {
        {without(QStringLiteral("--smtp-password-file")), "Falta la contraseña del relé"},
        {replaced(QStringLiteral("--smtp-password-file"), QStringLiteral("/no/existe")),
         "No se pudo leer la contraseña del relé"},
        {without(QStringLiteral("--smtp-sender")), "--smtp-sender debe ser una dirección"},
        {replaced(QStringLiteral("--smtp-sender"), QStringLiteral("a@b.example> RCPT TO:<c@d.example")),
         "--smtp-sender debe ser una dirección"},
        {good + QStringList{QStringLiteral("--smtp-security"), QStringLiteral("ninguna")},
         "no es starttls ni tls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reason);
        testing_support::AppServerProgram server(FDatabase, c.Arguments);
        // A port of 0 shows that the server did not begin to serve, rather than merely logging the
        // problem and going on.
        EXPECT_EQ(server.Port(), 0);
        // Waiting for a line break ensures that at least one whole line has been logged before the
        // reason is looked for.
        EXPECT_THAT(server.WaitForLog(QStringLiteral("\n")).toStdString(), HasSubstr(c.Reason));
    }
}

} // namespace
