// The vorlix-host program as a person or a script runs it: in batch and in window mode (until a signal
// closes it), against the server of its own process and against a vorlix-appserver child process, and
// with the failures a user meets.

#include "db/DemoData.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/remote/TcpServer.h"
#include "testing/PdfLayoutCheck.h"
#include "testing/PdfText.h"
#include "testing/QtPrinters.h"
#include "testing/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace {

const QString Password = QStringLiteral("clave-de-prueba");
const QString DocumentPrefix = QStringLiteral("Liq_Definitiva_A_");

// A server whose every call, the login included, succeeds without answering anything.
class TSilentSession final : public remote::TServerSession {
public:
    std::int32_t Call(const QString&, std::vector<rtl::Variant>&) override { return 0; }
};

class TSilentServer final : public remote::TSessionFactory {
public:
    std::unique_ptr<remote::TServerSession> OpenSession() override
    {
        return std::make_unique<TSilentSession>();
    }
};
constexpr int Timeout = 120000;

// One finished run of the host: its exit code and both output streams, decoded as UTF-8.
struct THostRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
};

// A folder of its own for each test, with the password file of the demo users.
class HostProgramTest : public ::testing::Test {
protected:
    // The file ends in a newline, as an edited one would, and the logins that read it must still
    // succeed.
    HostProgramTest() { Write(QStringLiteral("clave"), Password + u'\n'); }

    QString Path(const QString& name) const { return QDir(FDir.path()).filePath(name); }

    // Answers the full path, ready to be used as an argument. The file is closed on return, so a
    // child process started afterwards reads all of it.
    QString Write(const QString& name, const QString& text) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return file.fileName();
    }

    // The host's process with the offscreen platform and no password in its environment.
    static void Prepare(QProcess& process, const QStringList& arguments)
    {
        // The rest of the environment is inherited. Setting the platform here also lets the window
        // mode run without a display, which the host arranges by itself only for batch mode.
        // Removing the variable keeps a password from the tester's own shell out of the run.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("VORLIX_PASSWORD"));
        process.setProcessEnvironment(environment);
        process.setProgram(QStringLiteral(VORLIX_HOST_PROGRAM));
        process.setArguments(arguments);
    }

    // Runs the host to its end; the script goes to its standard input.
    static THostRun Run(const QStringList& arguments, const QString& input = {})
    {
        QProcess process;
        Prepare(process, arguments);
        process.start();
        EXPECT_TRUE(process.waitForStarted(Timeout));
        process.write(input.toUtf8());
        // Closing the channel gives the host the end of its input; without it, a host reading its
        // script from "-" would keep waiting.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(Timeout));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Logs in as ADMIN for company 1 against the server of the host's process over a demo database it
    // creates.
    QStringList OwnServer(const QStringList& more) const
    {
        // Every call names the same database inside the test's folder. The first run creates it
        // and later runs in that test reuse it, because --create-demo keeps a file that exists.
        return QStringList{QStringLiteral("--database"),
                           Path(QStringLiteral("demo/payroll.sqlite")),
                           QStringLiteral("--create-demo"),
                           QStringLiteral("--employees"),
                           QStringLiteral("4"),
                           QStringLiteral("--user"),
                           QStringLiteral("ADMIN"),
                           QStringLiteral("--company"),
                           QStringLiteral("1"),
                           QStringLiteral("--password-file"),
                           Path(QStringLiteral("clave"))} +
               more;
    }

    // The demo world of the server child: its database with the demo's files beside it.
    QString ServerDatabase() const { return Path(QStringLiteral("servidor/payroll.sqlite")); }
    void MakeServerWorld(int employees) const
    {
        QDir().mkpath(QFileInfo(ServerDatabase()).path());
        db::GenerateDemoDatabase(ServerDatabase(), {employees, 1, Password});
        db::WriteDemoFiles(Path(QStringLiteral("servidor/files")));
    }

    // Starts a vorlix-appserver child over a demo database of its own, made when it is not there yet;
    // answers the host's arguments that log in to it as ADMIN for company 1.
    QStringList ServerProcess(const QStringList& more, const QStringList& serverOptions = {})
    {
        if (!QFileInfo::exists(ServerDatabase()))
            MakeServerWorld(4);
        FServer.start(QStringLiteral(VORLIX_APPSERVER_PROGRAM),
                      QStringList{QStringLiteral("--database"), ServerDatabase(), QStringLiteral("--listen"),
                                  QStringLiteral("127.0.0.1:0")} +
                          serverOptions);
        static const QRegularExpression listening(QStringLiteral("escuchando en (127\\.0\\.0\\.1:\\d+)"));
        QString address;
        QByteArray output;
        while (address.isEmpty() && FServer.waitForReadyRead(Timeout)) {
            output += FServer.readAllStandardOutput();
            if (const auto match = listening.match(QString::fromUtf8(output)); match.hasMatch())
                address = match.captured(1);
        }
        EXPECT_FALSE(address.isEmpty()) << output.toStdString();
        return QStringList{QStringLiteral("--server"),        address,
                           QStringLiteral("--user"),          QStringLiteral("ADMIN"),
                           QStringLiteral("--company"),       QStringLiteral("1"),
                           QStringLiteral("--password-file"), Path(QStringLiteral("clave"))} +
               more;
    }

    // The main job (scripts/run.sh and its script) on the 100-employee demo world, its files going to
    // `folder`.
    THostRun RunMainJob(const QString& folder) const
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        QFile batch(QStringLiteral(VORLIX_SOURCE_DIR "/scripts/main-job.batch"));
        EXPECT_TRUE(batch.open(QIODevice::ReadOnly));
        const QString script =
            Write(QStringLiteral("main-job.batch"),
                  QString::fromUtf8(batch.readAll())
                      .replace(QStringLiteral("ruta build/main-job/pdf"), QStringLiteral("ruta ") + folder));
        QStringList arguments = OwnServer({QStringLiteral("--params"), QStringLiteral("SQLb.cod_empl>0)"),
                                           QStringLiteral("--batch"), script});
        arguments[arguments.indexOf(QStringLiteral("--employees")) + 1] = QStringLiteral("100");
        return Run(arguments);
    }

    // The text of each format A document of the folder by its file name, opened with the identification
    // the name carries, the time of day it prints aside.
    static std::map<QString, QString> DocumentTexts(const QString& folder)
    {
        static const QRegularExpression timeOfDay(QStringLiteral("\\b\\d{1,2}:\\d{2}:\\d{2}\\b"));
        std::map<QString, QString> byFile;
        for (const QString& file : QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
            const QString identification = file.mid(DocumentPrefix.size()).section(u'_', 0, 0);
            byFile[file] = testing_support::PdfText(QDir(folder).filePath(file), identification)
                               .replace(timeOfDay, QStringLiteral("HH:MM:SS"));
        }
        return byFile;
    }

    // Stops the server child; it must end cleanly.
    void StopServerProcess()
    {
        // On this platform the request arrives as SIGTERM, so exit code 0 means that the server
        // caught the signal and shut down by itself.
        FServer.terminate();
        ASSERT_TRUE(FServer.waitForFinished(Timeout));
        EXPECT_EQ(FServer.exitCode(), 0);
    }

    // Declared before the process, so it is destroyed after it: a child still running when a test
    // fails is killed before its folder is removed.
    QTemporaryDir FDir;
    QProcess FServer;
};

TEST_F(HostProgramTest, BatchModeDrivesTheFormOverItsOwnServer)
{
    const QString script =
        Write(QStringLiteral("guion.txt"), QStringLiteral("# la empresa tres\nelegir cmbEmpresa 3\n"));
    const THostRun run = Run(OwnServer({QStringLiteral("--batch"), script}));
    // The host reports its own failures on standard error and lists the module's dialogs on
    // standard output, so a clean run is checked on both.
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_FALSE(run.Out.contains(QStringLiteral("[Error]"))) << run.Out.toStdString();
    EXPECT_FALSE(run.Err.contains(QStringLiteral("vorlix-host:"))) << run.Err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("demo/payroll.sqlite"))));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("demo/outbox"))).isDir());

    const THostRun failed =
        Run(OwnServer({QStringLiteral("--batch"), QStringLiteral("-")}),
            QStringLiteral("elegir cmbEmpresa 3\nelegir cmbEmpresa 999\npulsar BitBtnAcepta\n"));
    EXPECT_EQ(failed.ExitCode, 1);
    EXPECT_TRUE(failed.Err.contains(
        QStringLiteral("vorlix-host: Línea 2: el cuadro combinado 'cmbEmpresa' no tiene el elemento '999'")))
        << failed.Err.toStdString();
}

// The user's road to the documents, for the host's selection of employees: the payment date, the PDF box
// and its folder, the accept button; the run ends with its message and one file per settled contract, opened
// by the identification its name carries.
// The script chooses the format as a user does; format A is the form's own choice.
TEST_F(HostProgramTest, BatchModeRunsASettlementIntoPasswordProtectedFiles)
{
    struct TCase {
        QString Choice, Prefix, Text;
    };
    const std::vector<TCase> cases{
        {QString(), QStringLiteral("Liq_Definitiva_A_"), QStringLiteral("Neto a Pagar")},
        {QStringLiteral("elegir RdGpReporte \"Formato B\"\n"), QStringLiteral("Liq_Definitiva_B_"),
         QStringLiteral("NETO A PAGAR")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Prefix.toStdString());
        const QString folder = Path(c.Prefix + QStringLiteral("pdf"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString script = Write(c.Prefix + QStringLiteral("corrida.txt"),
                                     QStringLiteral("fecha EdtFecCesan 30/06/2025\n%1marcar chkPDF\n"
                                                    "ruta %2\npulsar btnPDF\npulsar btnEnviaCorreo\n")
                                         .arg(c.Choice, folder));
        const THostRun run = Run(OwnServer({QStringLiteral("--params"), QStringLiteral("SQLb.cod_empl>0)"),
                                            QStringLiteral("--batch"), script}));
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString() << run.Out.toStdString();
        EXPECT_TRUE(run.Out.contains(QStringLiteral("Proceso terminado Exitosamente Tiempo de Ejecución: ")))
            << run.Out.toStdString();
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        ASSERT_FALSE(files.isEmpty()) << run.Out.toStdString();
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            ASSERT_TRUE(file.startsWith(c.Prefix));
            const QString identification = file.mid(c.Prefix.size()).section(u'_', 0, 0);
            const QString path = QDir(folder).filePath(file);
            EXPECT_TRUE(testing_support::PdfText(path, QString()).isEmpty())
                << "no file opens without its password";
            const QString text = testing_support::PdfText(path, identification);
            EXPECT_TRUE(text.contains(QStringLiteral("Liquidación Final del Contrato de Trabajo")));
            EXPECT_TRUE(text.contains(c.Text));
        }
    }
}

// The main job (scripts/run.sh): the format A settlement of every contract of the 100-employee demo
// company 1, read as a clerk reads it: no text covers another, no section title ends a page nor prints
// twice, and each file is titled with what it settles and for whom.
TEST_F(HostProgramTest, TheMainJobsDocumentsReadCleanly)
{
    const QString folder = Path(QStringLiteral("pdf"));
    const THostRun run = RunMainJob(folder);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString() << run.Out.toStdString();

    const QStringList titles{QStringLiteral("SUELDO Y CONCEPTOS FIJOS"), QStringLiteral("BASES"),
                             QStringLiteral("CESANTIAS"), QStringLiteral("DEVENGADOS"),
                             QStringLiteral("DEDUCCIONES")};
    const QString prefix = QStringLiteral("Liq_Definitiva_A_");
    const QStringList files = QDir(folder).entryList({prefix + u'*'}, QDir::Files);
    ASSERT_GT(files.size(), 20) << run.Out.toStdString();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString identification = file.mid(prefix.size()).section(u'_', 0, 0);
        const QString path = QDir(folder).filePath(file);
        const auto pages = testing_support::PdfWords(path, identification);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(testing_support::OverlappingWords(pages), QStringList());
        // A title keeps at least its column header and first line, or its first two lines, below it.
        EXPECT_EQ(testing_support::TitlesEndingPages(pages, titles, QStringLiteral("Vorlix:"), 2),
                  QStringList());
        EXPECT_LE(testing_support::PdfText(path, identification).count(QStringLiteral("DEDUCCIONES")), 1)
            << "the deductions' titles print once";
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-upw"), identification, path});
        ASSERT_TRUE(info.waitForFinished());
        EXPECT_TRUE(
            QString::fromUtf8(info.readAllStandardOutput())
                .contains(QStringLiteral("Title:           Liquidación Final del Contrato de Trabajo - ")));
    }
}

// A clerk's first run for the Peru company finds the representative's signature the demo world's
// settings name under the server's file root, and signs every document with it.
TEST_F(HostProgramTest, BatchModeSettlesThePeruCompanyWithTheDemoSignature)
{
    const QString folder = Path(QStringLiteral("pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString script =
        Write(QStringLiteral("corrida.txt"), QStringLiteral("fecha EdtFecCesan 30/06/2025\nmarcar chkPDF\n"
                                                            "ruta %1\npulsar btnPDF\npulsar btnEnviaCorreo\n")
                                                 .arg(folder));
    QStringList arguments = OwnServer(
        {QStringLiteral("--params"), QStringLiteral("SQLb.cod_empl>0)"), QStringLiteral("--batch"), script});
    arguments[arguments.indexOf(QStringLiteral("--company")) + 1] = QStringLiteral("3");
    arguments[arguments.indexOf(QStringLiteral("--employees")) + 1] = QStringLiteral("10");
    const THostRun run = Run(arguments);
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString() << run.Out.toStdString();
    EXPECT_FALSE(run.Out.contains(QStringLiteral("Firma Representante No Válido."))) << run.Out.toStdString();
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(files.size(), 3) << run.Out.toStdString();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString identification = file.section(u'_', 3, 3);
        EXPECT_TRUE(
            testing_support::PdfText(QDir(folder).filePath(file), identification)
                .contains(QStringLiteral("Firma del Representante de AGROEXPORTADORA LOS ANDES S.A.C.")));
        // The picture is the demo signature, 240 by 80 pixels.
        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-upw"), identification,
                                                   QStringLiteral("-list"), QDir(folder).filePath(file)});
        ASSERT_TRUE(images.waitForFinished());
        EXPECT_TRUE(QString::fromUtf8(images.readAllStandardOutput())
                        .simplified()
                        .contains(QStringLiteral(" image 240 80 ")));
    }
}

// The documents are drawn, encrypted and written by as many writers as the machine has cores, or by one
// when the setting says so: the main job writes the same files with the same text either way (the time
// of day they print aside).
TEST_F(HostProgramTest, TheMainJobWritesTheSameDocumentsWithOneWriterAndWithMany)
{
    const auto texts = &HostProgramTest::DocumentTexts;
    std::map<QString, QString> byWriters[2];
    for (int many = 0; many < 2; ++many) {
        SCOPED_TRACE(many ? "the cores" : "one writer");
        testing_support::ScopedEnvironment environment;
        environment.Set("VORLIX_PDF_THREADS", "1");
        if (many)
            qunsetenv("VORLIX_PDF_THREADS");
        const QString folder = Path(many ? QStringLiteral("pdf-cores") : QStringLiteral("pdf-uno"));
        const THostRun run = RunMainJob(folder);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString() << run.Out.toStdString();
        byWriters[many] = texts(folder);
    }
    ASSERT_GT(byWriters[0].size(), 20u);
    for (const auto& [file, text] : byWriters[0])
        EXPECT_FALSE(text.isEmpty()) << file.toStdString();
    EXPECT_EQ(byWriters[0], byWriters[1]);
}

TEST_F(HostProgramTest, BatchModeDrivesTheFormOverAServerProcess)
{
    // The child must be listening before the host starts, because its address is one of the host's
    // arguments. It is stopped only after the host has finished with it.
    const QStringList arguments = ServerProcess({QStringLiteral("--batch"), QStringLiteral("-")});
    const THostRun run = Run(arguments, QStringLiteral("elegir cmbEmpresa 3\n"));
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_FALSE(run.Out.contains(QStringLiteral("[Error]"))) << run.Out.toStdString();
    StopServerProcess();
}

// A mail file as Python's own mail parser reads it: its recipient's name and its attachments by name.
struct TMailFile {
    QString ToName;
    std::map<QString, QByteArray> Attachments;
};

TMailFile ReadMail(const QString& mailFile)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import email, email.policy, sys\n"
                                 "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), "
                                 "policy=email.policy.default)\n"
                                 "print(m['To'].addresses[0].display_name.encode().hex())\n"
                                 "for p in m.walk():\n"
                                 "    if p.get_filename():\n"
                                 "        print(p.get_filename(), p.get_payload(decode=True).hex())\n"),
                  mailFile});
    EXPECT_TRUE(python.waitForFinished(Timeout));
    QStringList lines = QString::fromLatin1(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    TMailFile mail;
    if (lines.isEmpty())
        return mail;
    mail.ToName = QString::fromUtf8(QByteArray::fromHex(lines.takeFirst().toLatin1()));
    for (const QString& line : lines)
        mail.Attachments[line.section(u' ', 0, 0)] = QByteArray::fromHex(line.section(u' ', 1).toLatin1());
    return mail;
}

QByteArray Bytes(const QString& file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return f.readAll();
}

// "Envía Correo" runs the settlement on the server: the host sends it to a vorlix-appserver over TCP,
// whose worker processes (one, then four) write the documents, or to its own server, which starts the
// same worker program; the host fetches the documents, and they are the documents an in-process run
// writes on the same database, word for word. Each contract whose employee has an address gets one
// message holding its document byte for byte; the mail log names each contract once; the server keeps no
// file and no progress row of the run afterwards.
TEST_F(HostProgramTest, TheServerRunsTheSettlementAndMailsItsDocuments)
{
    testing_support::ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("datos"))));
    const QString mailLog = Path(QStringLiteral("datos/Selvanorte/Vorlix/Tmp/VNmFespo/MailLog.txt"));
    const QString outbox = Path(QStringLiteral("servidor/outbox"));
    MakeServerWorld(100);
    const auto script = [this](const QString& name, bool onTheServer) {
        const QString folder = Path(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        return Write(name + QStringLiteral(".txt"),
                     QStringLiteral("fecha EdtFecCesan 30/06/2025\nmarcar chkPDF\nruta %1\npulsar btnPDF\n%2"
                                    "pulsar btnEnviaCorreo\n")
                         .arg(folder, onTheServer ? QStringLiteral("marcar chkEnvioCorreo\n") : QString()));
    };
    // The host's own server over the same database, for the in-process run and for a run on it.
    const auto own = [&](const QString& scriptFile) {
        return QStringList{QStringLiteral("--database"),      ServerDatabase(),
                           QStringLiteral("--user"),          QStringLiteral("ADMIN"),
                           QStringLiteral("--company"),       QStringLiteral("1"),
                           QStringLiteral("--password-file"), Path(QStringLiteral("clave")),
                           QStringLiteral("--params"),        QStringLiteral("SQLb.cod_empl>0)"),
                           QStringLiteral("--batch"),         scriptFile};
    };
    const THostRun reference = Run(own(script(QStringLiteral("en-proceso"), false)));
    ASSERT_EQ(reference.ExitCode, 0) << reference.Err.toStdString() << reference.Out.toStdString();
    const std::map<QString, QString> expected = DocumentTexts(Path(QStringLiteral("en-proceso")));
    ASSERT_GT(expected.size(), 20u);

    // "1" and "4": a server process with that many workers; empty: the host's own server.
    for (const QString& workers : QStringList{QStringLiteral("1"), QStringLiteral("4"), QString()}) {
        SCOPED_TRACE(workers.isEmpty() ? std::string("the host's own server")
                                       : workers.toStdString() + " workers");
        QDir(outbox).removeRecursively();
        QFile::remove(mailLog);
        const QString folder =
            QStringLiteral("servidor-") + (workers.isEmpty() ? QStringLiteral("propio") : workers);
        const THostRun run =
            workers.isEmpty()
                ? Run(own(script(folder, true)))
                : Run(ServerProcess({QStringLiteral("--params"), QStringLiteral("SQLb.cod_empl>0)"),
                                     QStringLiteral("--batch"), script(folder, true)},
                                    {QStringLiteral("--workers"), workers}));
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString() << run.Out.toStdString();
        EXPECT_TRUE(run.Out.contains(QStringLiteral("Proceso terminado Exitosamente")))
            << run.Out.toStdString();
        EXPECT_EQ(DocumentTexts(Path(folder)), expected);

        QFile log(mailLog);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(static_cast<std::size_t>(lines.size()), expected.size());
        int mailed = 0;
        for (const auto& [file, text] : expected) {
            const QString contract = file.chopped(4).section(u'_', -1);
            SCOPED_TRACE(file.toStdString());
            const QStringList about =
                lines.filter(QRegularExpression(QStringLiteral("contrato %1\\b").arg(contract)));
            ASSERT_EQ(about.size(), 1) << lines.join(u'\n').toStdString();
            if (about.front().contains(QStringLiteral("No enviado")))
                continue;
            ++mailed;
        }
        const QStringList mails = QDir(outbox).entryList({QStringLiteral("*.eml")}, QDir::Files);
        EXPECT_EQ(mails.size(), mailed);
        EXPECT_LT(mailed, static_cast<int>(expected.size())) << "an employee of the demo has no address";
        for (const QString& mail : mails) {
            const TMailFile read = ReadMail(QDir(outbox).filePath(mail));
            ASSERT_EQ(read.Attachments.size(), 1u) << mail.toStdString();
            const QString contract = read.Attachments.begin()->first.chopped(4).section(u'_', -1);
            const auto fetched = std::find_if(expected.begin(), expected.end(), [&](const auto& entry) {
                return entry.first.chopped(4).section(u'_', -1) == contract;
            });
            ASSERT_NE(fetched, expected.end()) << mail.toStdString();
            EXPECT_EQ(read.Attachments.begin()->second, Bytes(QDir(Path(folder)).filePath(fetched->first)));
            // The document goes to the person it settles, whose names and surnames it prints apart.
            EXPECT_FALSE(read.ToName.isEmpty());
            for (const QString& word : read.ToName.split(u' ', Qt::SkipEmptyParts))
                EXPECT_TRUE(fetched->second.contains(word))
                    << read.ToName.toStdString() << " / " << fetched->first.toStdString();
        }
        if (!workers.isEmpty())
            StopServerProcess();

        const QString files = Path(QStringLiteral("servidor/files"));
        for (const QString& entry :
             QDir(files).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            SCOPED_TRACE(entry.toStdString());
            EXPECT_TRUE(QDir(QDir(files).filePath(entry))
                            .entryList({QStringLiteral("*.pdf")}, QDir::Files)
                            .isEmpty());
        }
        data::TSqliteDatabase database(ServerDatabase());
        EXPECT_TRUE(database.Query(QStringLiteral("SELECT 1 FROM GN_RGPRO"), {}).Rows.empty());
    }
}

TEST_F(HostProgramTest, WindowModeClosesCleanlyOnASignal)
{
    // The list is built before the loop, so the server child is already running during the first
    // two cases, although only the third connects to it. SIGINT is tried only over the host's own
    // server.
    const std::vector<std::pair<int, QStringList>> cases{
        {SIGTERM, OwnServer({})}, {SIGINT, OwnServer({})}, {SIGTERM, ServerProcess({})}};
    for (const auto& [signal, arguments] : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QProcess host;
        Prepare(host, arguments);
        host.start();
        QByteArray output;
        // The host prints this line after it has installed its signal handlers. A signal sent any
        // earlier could meet the default action and end the process abruptly.
        while (!output.contains("vorlix-host: listo\n") && host.waitForReadyRead(Timeout))
            output += host.readAllStandardOutput();
        ASSERT_TRUE(output.contains("vorlix-host: listo\n")) << host.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(host.processId()), signal);
        ASSERT_TRUE(host.waitForFinished(Timeout));
        // A process killed by the signal would count as a crash exit, so this tells a window
        // closed in order from one cut short.
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    }
    StopServerProcess();
}

TEST_F(HostProgramTest, FailuresAreSpanishMessagesAndExitCodeOne)
{
    Write(QStringLiteral("mala"), QStringLiteral("equivocada\n"));
    // Made beforehand, so that --create-demo keeps it and its users keep their password.
    QDir().mkpath(Path(QStringLiteral("demo")));
    db::GenerateDemoDatabase(Path(QStringLiteral("demo/payroll.sqlite")), {4, 1, Password});
    const QString badScript =
        Write(QStringLiteral("malo.txt"), QStringLiteral("elegir cmbEmpresa 3\nbailar\n"));
    struct TCase {
        const char* Name;
        QStringList Arguments;
        QString Message;
    };
    QStringList wrongPassword = OwnServer({QStringLiteral("--batch"), QStringLiteral("-")});
    wrongPassword.replace(wrongPassword.indexOf(Path(QStringLiteral("clave"))), Path(QStringLiteral("mala")));
    const QString foreign = Write(QStringLiteral("ajena.sqlite"), QString());
    const std::vector<TCase> cases{
        {"a file that is no payroll database",
         {QStringLiteral("--database"), foreign, QStringLiteral("--user=ADMIN"),
          QStringLiteral("--company=1"), QStringLiteral("--password-file"), Path(QStringLiteral("clave")),
          QStringLiteral("--batch=-")},
         QStringLiteral("vorlix-host: El archivo %1 no es una base de datos de nómina").arg(foreign)},
        {"wrong password", wrongPassword,
         QStringLiteral("vorlix-host: Error al iniciar sesión: Usuario o contraseña inválidos")},
        {"script checked before anything starts",
         {QStringLiteral("--database"), Path(QStringLiteral("nueva/payroll.sqlite")),
          QStringLiteral("--create-demo"), QStringLiteral("--user=ADMIN"), QStringLiteral("--company=1"),
          QStringLiteral("--batch"), badScript},
         QStringLiteral("vorlix-host: Línea 2: la acción 'bailar' no existe")},
        {"company",
         {QStringLiteral("--user=ADMIN"), QStringLiteral("--company=uno"), QStringLiteral("--batch=-")},
         QStringLiteral("vorlix-host: La empresa 'uno' no es un número entero")},
        {"module",
         OwnServer({QStringLiteral("--module"), Path(QStringLiteral("no-existe.yzvm")),
                    QStringLiteral("--batch=-")}),
         QStringLiteral("vorlix-host: No se pudo cargar el módulo '%1'")
             .arg(Path(QStringLiteral("no-existe.yzvm")))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const THostRun run = Run(c.Arguments);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_TRUE(run.Err.contains(c.Message)) << run.Err.toStdString();
        EXPECT_FALSE((run.Out + run.Err).contains(QStringLiteral("equivocada")));
    }
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("nueva/payroll.sqlite"))));
    EXPECT_EQ(QFileInfo(foreign).size(), 0) << "the foreign file is left as it was";
}

// An error that the module raises while it loads leaves the module through the host, which unloads the
// library before it reports: the report must not touch what went with the library.
TEST_F(HostProgramTest, AnErrorRaisedInTheModuleIsReportedAfterTheLibraryGoes)
{
    TSilentServer silent;
    remote::TTcpServer server(silent);
    ASSERT_TRUE(server.Listen(QHostAddress::LocalHost, 0));
    struct TCase {
        const char* Name;
        QStringList Arguments;
        QString Message;
    };
    const std::vector<TCase> cases{
        {"a process line too long",
         OwnServer({QStringLiteral("--params"), QString(32768, u'x'), QStringLiteral("--batch=-")}),
         QStringLiteral("vorlix-host: La línea de parámetros del proceso tiene 32768 caracteres")},
        {"a login answered without session data",
         {QStringLiteral("--server"), QStringLiteral("127.0.0.1:%1").arg(server.Port()),
          QStringLiteral("--user=ADMIN"), QStringLiteral("--company=1"), QStringLiteral("--password-file"),
          Path(QStringLiteral("clave")), QStringLiteral("--batch=-")},
         QStringLiteral("vorlix-host: ")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const THostRun run = Run(c.Arguments);
        EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(c.Message)) << run.Err.toStdString();
    }
}

} // namespace
