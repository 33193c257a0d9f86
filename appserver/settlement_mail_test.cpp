// The employees' mail of a server run: one message per contract with its document, the address the run
// asks for, the mail log line of each contract, the run's error rows, and the relay's answer.

#include "appserver/AppServer.h"
#include "appserver/ServerSession.h"
#include "appserver/mail_relay.h"
#include "appserver/settlement_mail.h"
#include "db/DemoData.h"
#include "testing/SmtpRelay.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using appserver::TSettlementMailRun;
using appserver::TWorkerDocument;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// These two numbers identify the run. A failed mail's error row carries them in RMT_LOGP and
// RMT_THRD, and the tests compare those columns with the values here.
constexpr std::int64_t RunSession = 4711;
constexpr std::int32_t Thread = 3;
// Used as the relay settings' sender only. The test without a relay expects admin@localhost in
// From instead.
const QString Sender = QStringLiteral("nomina@andinasdelcafe.example");

// An employee of company 1 as the demo world holds him.
struct TEmployee {
    // A double, because that is how the column is read. Where it goes into text or SQL it is
    // formatted with 'f' and no decimals.
    double Code = 0;
    QString Name;
    QString Identification; // both forms a document password may take
    QString Personal;
    QString Institutional;
    QString Contract;
};

// A message of the outbox as a mail program reads it.
struct TParsedMail {
    QString From;
    QString To;
    QString Subject;
    QString Body;
    QString AttachmentName;
    QByteArray Attachment;
};

// Hands the file to Python's email package, so the message is judged by a reader that shares no
// code with the writer. The script answers one JSON object on its standard output. If it fails,
// the object is empty, the attachment check below reports it, and the fields come back empty.
TParsedMail ParseMail(const QString& path)
{
    // The default policy gives structured headers, which is what makes `addresses` available.
    // Attachments travel as base64 because JSON cannot hold raw bytes, and json.dumps escapes
    // accented letters as ASCII, so the output does not depend on the locale of the child process.
    static const char* script = R"(
import base64, email, email.policy, json, sys
with open(sys.argv[1], 'rb') as f:
    m = email.message_from_binary_file(f, policy=email.policy.default)
parts = [p for p in m.iter_attachments()]
print(json.dumps({'from': m['From'].addresses[0].addr_spec, 'to': m['To'].addresses[0].addr_spec,
                  'subject': str(m['Subject']), 'body': m.get_body(('plain',)).get_content(),
                  'names': [p.get_filename() for p in parts],
                  'files': [base64.b64encode(p.get_content()).decode() for p in parts]}))
)";
    QProcess python;
    // The arguments go to the process without a shell, so a path with spaces needs no quoting.
    // After `-c` and the script, the path becomes sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), path});
    python.waitForFinished(20000);
    const QJsonObject mail = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    // An EXPECT and not an ASSERT, since a fatal assertion cannot be used in a function that
    // returns a value. With no attachment, at(0) below yields an undefined value, which reads as
    // an empty string.
    EXPECT_EQ(mail.value(QStringLiteral("names")).toArray().size(), 1)
        << python.readAllStandardError().toStdString();
    return {
        mail.value(QStringLiteral("from")).toString(),
        mail.value(QStringLiteral("to")).toString(),
        mail.value(QStringLiteral("subject")).toString(),
        mail.value(QStringLiteral("body")).toString(),
        mail.value(QStringLiteral("names")).toArray().at(0).toString(),
        QByteArray::fromBase64(mail.value(QStringLiteral("files")).toArray().at(0).toString().toLatin1())};
}

// A demo world generated once, copied for each test with an empty file root and outbox.
class SettlementMailTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The tests work on copies and leave the
    // generated file as it is, so that each one starts from the same employees.
    static void SetUpTestSuite()
    {
        World = new QTemporaryDir;
        db::GenerateDemoDatabase(WorldPath(), {40, 1, QStringLiteral("demo-de-prueba")});
    }
    static void TearDownTestSuite()
    {
        // Deleting the temporary folder object also removes the folder and the world in it.
        delete World;
        World = nullptr;
    }
    static QString WorldPath() { return QDir(World->path()).filePath(QStringLiteral("world.sqlite")); }

    // Tests that loop over cases call Reset again at the start of each turn, so the changes of one
    // case do not reach the next.
    void SetUp() override { Reset(); }

    // A fresh copy of the world, with nothing in the outbox and no documents.
    void Reset()
    {
        // The connection is closed before its files are replaced. The -wal and -shm files that
        // SQLite keeps beside a database must go with it: a log left from the previous copy would
        // otherwise be found next to the new one.
        FDatabase.reset();
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(DatabasePath() + suffix);
        QDir(OutboxFolder()).removeRecursively();
        QDir(FileRoot()).removeRecursively();
        FDocuments.clear();
        FServerLog.clear();
        // QFile::copy does not overwrite, so this works only because the old database was removed
        // above.
        ASSERT_TRUE(QFile::copy(WorldPath(), DatabasePath()));
        // Makes the file root and its run folder in one step; Document opens its file there
        // without creating folders. The outbox is not created here.
        ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("files/run")));
        // Opened last, once the new copy is in place. The server in Mail opens the same path by
        // itself, so this connection serves to prepare rows before a run and to read them after
        // it.
        FDatabase = std::make_unique<data::TSqliteDatabase>(DatabasePath());
    }

    QString DatabasePath() const { return QDir(FDir.path()).filePath(QStringLiteral("payroll.sqlite")); }
    QString FileRoot() const { return QDir(FDir.path()).filePath(QStringLiteral("files")); }
    QString OutboxFolder() const { return QDir(FDir.path()).filePath(QStringLiteral("outbox")); }

    // A folder that does not exist gives an empty list, so a run that wrote no message needs no
    // special case. Subfolders are not searched.
    QStringList Outbox() const
    {
        return QDir(OutboxFolder()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    }

    // The employees of company 1 that meet the condition, with one contract each.
    std::vector<TEmployee> Employees(const QString& where) const
    {
        // The join drops employees without a contract, and MIN with GROUP BY leaves one row for an
        // employee who has several. The condition is pasted into the SQL text, with `a` as the
        // employee table, and the query has no bound parameters, hence the callback that answers
        // an empty value.
        const data::TDataPacket rows = FDatabase->Query(
            QStringLiteral("SELECT a.COD_EMPL, a.NOM_EMPL, a.APE_EMPL, a.REL_EMPL, a.COR_PERS, a.COR_INST, "
                           "MIN(b.NRO_CONT) FROM BI_EMPLE a JOIN NM_CONTR b ON b.COD_EMPR = a.COD_EMPR AND "
                           "b.COD_EMPL = a.COD_EMPL WHERE a.COD_EMPR = 1 AND %1 GROUP BY a.COD_EMPL ORDER BY "
                           "a.COD_EMPL")
                .arg(where),
            [](const QString&) { return rtl::Variant(); });
        std::vector<TEmployee> employees;
        for (const auto& row : rows.Rows)
            employees.push_back({row[0].ToDouble(),
                                 row[1].ToString().trimmed() + u' ' + row[2].ToString().trimmed(),
                                 row[3].ToString(), row[4].ToString(), row[5].ToString(), row[6].ToString()});
        return employees;
    }
    TEmployee Employee(const QString& where) const
    {
        // Takes the lowest employee code that matches, so the choice is the same on each copy of
        // the world. If none matches, the test is marked as failed and goes on with an empty
        // employee.
        const auto employees = Employees(where);
        EXPECT_FALSE(employees.empty()) << where.toStdString();
        return employees.empty() ? TEmployee{} : employees.front();
    }

    // A document of the employee below the file root, named as the engine names them (with the
    // identification); its bytes are told apart by the employee.
    TWorkerDocument Document(const TEmployee& employee)
    {
        // The identification is in the file name on purpose: the tests can then check that the
        // attachment's name does not repeat it.
        const QString file =
            QStringLiteral("run/Liq_Definitiva_A_%1_%2.pdf").arg(employee.Identification, employee.Contract);
        QByteArray bytes = "%PDF-1.4\n";
        // The step of 7 shares no factor with 256, so 3000 bytes run through all byte values, line
        // breaks and zero included, and an attachment altered on its way would show. For code 10
        // the bytes go 10, 17, 24 and so on; at i = 36 the sum is 262, which wraps to 6.
        for (int i = 0; i < 3000; ++i)
            bytes.append(static_cast<char>((i * 7 + static_cast<int>(employee.Code)) % 256));
        QFile pdf(QDir(FileRoot()).filePath(file));
        EXPECT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write(bytes);
        // Kept under the same relative name that the returned document carries, so a test can find
        // the expected bytes by its File.
        FDocuments[file] = bytes;
        return {{employee.Code, employee.Contract}, file};
    }

    // Calls the mailing step directly, with no worker process behind it. Server and session live
    // for this call only, so what a test checks afterwards is what was left on disk, in the
    // database and in FServerLog. The default relay settings stand for a server without a relay.
    appserver::TMailedDocuments Mail(const std::vector<TWorkerDocument>& documents,
                                     bool institutional = false, const appserver::TRelaySettings& relay = {})
    {
        appserver::TServerOptions options{DatabasePath(), FileRoot(), OutboxFolder()};
        options.Relay = relay;
        // Collects the server's log lines in the fixture, where they outlive the server.
        options.Log = [this](const QString& line) { FServerLog << line; };
        appserver::TAppServer server(options);
        appserver::TServerSession session(server, RunSession);
        TSettlementMailRun run;
        run.Company = 1;
        run.UserCode = QStringLiteral("ADMIN");
        run.Program = QStringLiteral("VNmFespo");
        run.RunSession = RunSession;
        run.ThreadId = Thread;
        run.Institutional = institutional;
        return appserver::MailSettlementDocuments(session, run, documents);
    }

    // The run's error rows: their key columns and text.
    std::vector<QStringList> ErrorRows() const
    {
        // The column order matters to the callers: indexes 0 to 4 are the key of the run and index
        // 5 is the text. Rows come in the order of RMT_ERRO.
        const data::TDataPacket rows = FDatabase->Query(
            QStringLiteral("SELECT COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, RMT_THRD, TXT_ERRO FROM "
                           "GN_DLOGE ORDER BY RMT_ERRO"),
            [](const QString&) { return rtl::Variant(); });
        std::vector<QStringList> result;
        for (const auto& row : rows.Rows) {
            QStringList values;
            for (const rtl::Variant& value : row)
                values << value.ToString();
            result.push_back(values);
        }
        return result;
    }

    // Shared by the tests of the suite, while FDir below belongs to one test, since GoogleTest
    // builds a new fixture object for each.
    static inline QTemporaryDir* World = nullptr;
    QTemporaryDir FDir;
    std::unique_ptr<data::TSqliteDatabase> FDatabase;
    std::map<QString, QByteArray> FDocuments;
    QStringList FServerLog;
};

TEST_F(SettlementMailTest, EachContractGetsOneMessageWithItsDocumentAndNotItsPassword)
{
    const auto employees = Employees(QStringLiteral("a.COR_PERS IS NOT NULL"));
    ASSERT_GE(employees.size(), 2u);
    const std::vector<TWorkerDocument> documents = {Document(employees[0]), Document(employees[1])};

    const QStringList log = Mail(documents).Log;

    ASSERT_EQ(log.size(), 2);
    ASSERT_EQ(Outbox().size(), 2);
    // The outbox is listed by file name, which need not follow the documents' order, so the
    // messages are looked up by recipient.
    std::map<QString, TParsedMail> byRecipient;
    for (const QString& name : Outbox()) {
        const TParsedMail mail = ParseMail(QDir(OutboxFolder()).filePath(name));
        byRecipient[mail.To] = mail;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const TEmployee& employee = employees[i];
        SCOPED_TRACE(employee.Name.toStdString());
        // The line of each contract, in the documents' order, names the employee, the contract and the
        // address; without a relay the message waits in the outbox.
        EXPECT_THAT(log[static_cast<qsizetype>(i)].toStdString(),
                    HasSubstr(QStringLiteral("en espera de un relé de correo: %1, contrato %2, a %3")
                                  .arg(employee.Name, employee.Contract, employee.Personal)
                                  .toStdString()));
        // Checked before the lookup below, because operator[] would quietly insert an empty
        // message for a missing address.
        ASSERT_EQ(byRecipient.count(employee.Personal), 1u);
        const TParsedMail& mail = byRecipient[employee.Personal];
        // Compares the decoded attachment byte for byte with what Document wrote.
        EXPECT_EQ(mail.Attachment, FDocuments[documents[i].File]);
        EXPECT_EQ(mail.From, QStringLiteral("admin@localhost"));
        EXPECT_THAT(mail.Subject.toStdString(), HasSubstr(employee.Contract.toStdString()));
        EXPECT_THAT(mail.Body.toStdString(), HasSubstr("contraseña: su número de identificación"));
        // The password travels nowhere beside the document: not in the body, the subject or the name of
        // the attachment.
        const QString plainCode = QString::number(employee.Code, 'f', 0);
        // Both the code and the identification are searched for. The code is written in full
        // digits: 1234567 in the default number format would read 1.23457e+06, and the search
        // would then pass without having looked for the real number.
        for (const QString& text : {mail.Body, mail.Subject, mail.AttachmentName}) {
            EXPECT_THAT(text.toStdString(), Not(HasSubstr(plainCode.toStdString())));
            EXPECT_THAT(text.toStdString(), Not(HasSubstr(employee.Identification.toStdString())));
        }
    }
    EXPECT_TRUE(ErrorRows().empty());
}

// The employee must have both addresses. With only one, a run that ignored the choice or fell back
// to the other address could not be told from a correct one.
TEST_F(SettlementMailTest, TheRunPicksThePersonalOrTheInstitutionalAddress)
{
    const TEmployee employee = Employee(QStringLiteral("a.COR_PERS IS NOT NULL AND a.COR_INST IS NOT NULL"));
    for (const bool institutional : {false, true}) {
        SCOPED_TRACE(institutional ? "institutional" : "personal");
        // Empties the outbox between the two turns, so its single message belongs to this turn.
        // The employee read before the loop stays valid, as each copy comes from the same world.
        Reset();

        Mail({Document(employee)}, institutional);

        ASSERT_EQ(Outbox().size(), 1);
        EXPECT_EQ(ParseMail(QDir(OutboxFolder()).filePath(Outbox().front())).To,
                  institutional ? employee.Institutional : employee.Personal);
    }
}

// A contract whose mail cannot go gets its "not sent" line and an error row of the run, and stops no
// other contract of the run.
// A mail that fails is also an error row of the run; an employee without an address is only told in the
// log, since there is nothing the run did wrong.
TEST_F(SettlementMailTest, AMailThatCannotGoIsNotSentAndAFailureBecomesAnErrorRowOfTheRun)
{
    // One way for a mail to fail. Where selects the victim, Break prepares the failure on the
    // fresh copy, and Reason is looked for in the log line and, where one is expected, in the
    // error row.
    struct Case {
        const char* Name;
        QString Where; // the employee whose mail fails
        bool Institutional;
        // Breaks the document or the employee's row; answers the document to mail.
        std::function<TWorkerDocument(const TEmployee&)> Break;
        const char* Reason;
        bool ErrorRow = true;
    };
    // Breaks nothing: in the cases that use it, the employee's missing address is the failure.
    const auto plain = [this](const TEmployee& employee) { return Document(employee); };
    const std::vector<Case> cases = {
        {"no personal address", QStringLiteral("a.COR_PERS IS NULL"), false, plain,
         "no tiene dirección de correo personal", false},
        {"no institutional address", QStringLiteral("a.COR_INST IS NULL"), true, plain,
         "no tiene dirección de correo institucional", false},
        {"an address that would add a recipient", QStringLiteral("a.COR_PERS IS NOT NULL"), false,
         [this](const TEmployee& employee) {
             // Stores an address that closes the bracket and continues on a new line with a second
             // RCPT TO command. The run must refuse it as an address. The callback is asked by
             // parameter name: E gets the code and the other one, A, gets the text.
             FDatabase->Execute(
                 QStringLiteral("UPDATE BI_EMPLE SET COR_PERS = :A WHERE COD_EMPR = 1 AND COD_EMPL = :E"),
                 [&](const QString& name) {
                     return name == QStringLiteral("E")
                                ? rtl::Variant(employee.Code)
                                : rtl::Variant(employee.Personal +
                                               QStringLiteral(">\r\nRCPT TO:<x@otro.example"));
                 });
             return Document(employee);
         },
         "no es válida"},
        {"a document that is missing", QStringLiteral("a.COR_PERS IS NOT NULL"), false,
         [](const TEmployee& employee) {
             // Names a file that was never written, so the failure comes while the message is
             // being built.
             return TWorkerDocument{{employee.Code, employee.Contract}, QStringLiteral("run/ninguno.pdf")};
         },
         "no se pudo escribir el correo"},
        {"a document outside the file root", QStringLiteral("a.COR_PERS IS NOT NULL"), false,
         [](const TEmployee& employee) {
             // The test database does lie one level above the file root, so the path points to a
             // real file. The refusal is therefore about where the file is and not about its
             // absence.
             return TWorkerDocument{{employee.Code, employee.Contract}, QStringLiteral("../payroll.sqlite")};
         },
         "no se pudo escribir el correo"},
        {"an employee the company does not have", QStringLiteral("a.COR_PERS IS NOT NULL"), false,
         [](const TEmployee& employee) {
             // Keeps the real contract but gives an employee code of 1, so the lookup of the
             // employee fails before an address can be known. The log line still has to name the
             // contract.
             return TWorkerDocument{{1, employee.Contract}, QStringLiteral("run/x.pdf")};
         },
         "no está registrado en la empresa 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Also undoes the address that an earlier case wrote into the employee's row.
        Reset();
        const TEmployee failing = Employee(c.Where);
        // Another employee than the failing one, with both addresses so that he can be reached
        // whichever kind the case asks for.
        const TEmployee reachable =
            Employee(QStringLiteral("a.COR_PERS IS NOT NULL AND a.COR_INST IS NOT NULL AND "
                                    "a.COD_EMPL <> %1")
                         .arg(failing.Code, 0, 'f', 0));
        // Runs before the server opens the database in Mail, so a changed row is already there
        // when the run reads it.
        const TWorkerDocument broken = c.Break(failing);

        // The broken document goes first: a run that stopped at the failure would leave the second
        // contract without its line and its message.
        const appserver::TMailedDocuments mailed = Mail({broken, Document(reachable)}, c.Institutional);
        const QStringList& log = mailed.Log;

        ASSERT_EQ(log.size(), 2);
        EXPECT_THAT(log[0].toStdString(), HasSubstr("No enviado: "));
        EXPECT_THAT(log[0].toStdString(), HasSubstr(c.Reason));
        EXPECT_THAT(log[0].toStdString(), HasSubstr("contrato " + failing.Contract.toStdString()));
        // The rejected address contains CR and LF, and one contract must still take one line of
        // the log.
        EXPECT_FALSE(log[0].contains(u'\n') || log[0].contains(u'\r'));
        EXPECT_THAT(log[1].toStdString(), HasSubstr(reachable.Name.toStdString()));
        EXPECT_THAT(log[1].toStdString(), Not(HasSubstr("No enviado")));
        ASSERT_EQ(Outbox().size(), 1);
        EXPECT_EQ(ParseMail(QDir(OutboxFolder()).filePath(Outbox().front())).To,
                  c.Institutional ? reachable.Institutional : reachable.Personal);
        const auto rows = ErrorRows();
        // An employee without an address leaves neither a row nor an answered error. The checks
        // below read the first row, so these cases end here.
        if (!c.ErrorRow) {
            EXPECT_TRUE(rows.empty());
            EXPECT_TRUE(mailed.Errors.isEmpty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1u);
        // The first five columns for this run are 1, 4711, ADMIN, VNmFespo and 3.
        EXPECT_EQ(rows[0].mid(0, 5),
                  (QStringList{QStringLiteral("1"), QString::number(RunSession), QStringLiteral("ADMIN"),
                               QStringLiteral("VNmFespo"), QString::number(Thread)}));
        EXPECT_THAT(rows[0][5].toStdString(), HasSubstr(c.Reason));
        // The run answers the failure too, not only the log table.
        EXPECT_EQ(mailed.Errors, QStringList{rows[0][5]});
    }
}

// With a relay, each message goes at once: the line says it was sent, or that it waits in the outbox for
// a later try with the relay's reason, which is then an error row of the run and a line of the server's
// log that shows neither the employee nor the message.
TEST_F(SettlementMailTest, WithARelayTheMessageIsSentAtOnceOrQueuedWithTheRelaysReason)
{
    // The refusal text is both what the relay is told to answer and what is later looked for in
    // the log line, the error row and the server's log.
    struct Case {
        const char* Name;
        const char* Refusal; // null: the relay accepts
        const char* Line;
    };
    const Case cases[] = {
        {"accepts", nullptr, "Enviado: "},
        {"refuses", "554 5.7.1 Buzon lleno", "En espera de un nuevo intento: "},
    };
    const TEmployee employee = Employee(QStringLiteral("a.COR_PERS IS NOT NULL"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        // A new relay for each case, so that neither a refusal nor a received message carries
        // over. Its port is known only once it exists, which is why the settings are filled in
        // afterwards.
        testing_support::SmtpRelay relay;
        ASSERT_NE(relay.Port(), 0);
        if (c.Refusal)
            relay.Refuse(QString::fromLatin1(c.Refusal));
        appserver::TRelaySettings settings;
        settings.Host = QStringLiteral("127.0.0.1");
        settings.Port = relay.Port();
        settings.User = testing_support::RelayUser;
        settings.Password = testing_support::RelayPassword.toUtf8();
        settings.Sender = Sender;
        settings.CaFile = relay.CaFile();

        const QStringList log = Mail({Document(employee)}, false, settings).Log;

        ASSERT_EQ(log.size(), 1);
        EXPECT_THAT(log[0].toStdString(), HasSubstr(c.Line));
        EXPECT_THAT(log[0].toStdString(),
                    HasSubstr((employee.Name + QStringLiteral(", contrato ") + employee.Contract +
                               QStringLiteral(", a ") + employee.Personal)
                                  .toStdString()));
        // An accepted message leaves the outbox for the sent folder, and the file there must
        // equal, byte for byte, what the relay received. The counts are asserted first because
        // front() needs an element.
        if (!c.Refusal) {
            ASSERT_EQ(relay.Received().size(), 1);
            EXPECT_TRUE(Outbox().isEmpty());
            const QDir sent(appserver::SentFolder(OutboxFolder()));
            const QStringList sentNames = sent.entryList({QStringLiteral("*.eml")}, QDir::Files);
            ASSERT_EQ(sentNames.size(), 1);
            QFile written(sent.filePath(sentNames.front()));
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_EQ(relay.Received().front(), written.readAll());
            const TParsedMail mail = ParseMail(sent.filePath(sentNames.front()));
            EXPECT_EQ(mail.From, Sender);
            // Reset cleared the map and one document was made since, so its first entry is the one
            // mailed.
            EXPECT_EQ(mail.Attachment, FDocuments.begin()->second);
            EXPECT_TRUE(ErrorRows().empty());
            EXPECT_TRUE(FServerLog.isEmpty());
            continue;
        }
        EXPECT_THAT(log[0].toStdString(), HasSubstr(c.Refusal));
        // After a refusal the message must still be in the outbox, since the later try needs it.
        EXPECT_TRUE(relay.Received().isEmpty());
        EXPECT_EQ(Outbox().size(), 1);
        const auto rows = ErrorRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_THAT(rows[0][5].toStdString(), HasSubstr(c.Refusal));
        ASSERT_EQ(FServerLog.size(), 1);
        EXPECT_THAT(FServerLog[0].toStdString(), HasSubstr(c.Refusal));
        EXPECT_THAT(FServerLog[0].toStdString(), HasSubstr(employee.Contract.toStdString()));
        // The log line may name the contract, which was checked above, but not the employee's
        // name, address or code.
        for (const QString& hidden :
             {employee.Name, employee.Personal, QString::number(employee.Code, 'f', 0)})
            EXPECT_THAT(FServerLog[0].toStdString(), Not(HasSubstr(hidden.toStdString())));
    }
}

} // namespace
