// vorlix-appserver: the application server over a payroll database, listening on a TCP address.
// It prints the address it listens on, then serves until SIGINT or SIGTERM. Its log is one line on
// standard error for its start and stop, each refused login or connection, each internal error and each
// failed try to hand a message to the mail relay.
//
// "vorlix-appserver --worker" is one of the server's worker processes instead: it runs one slice of a
// settlement run, its request on standard input, its answer on standard output.

#include "appserver/AppServer.h"
#include "appserver/mail_relay.h"
#include "appserver/relay_options.h"
#include "appserver/settlement_mail.h"
#include "appserver/settlement_runs.h"
#include "appserver/settlement_worker.h"
#include "appserver/worker_protocol.h"
#include "platform/remote/TcpServer.h"
#include "platform/rtl/Exception.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <pthread.h>
#include <thread>

namespace {

// Holds one parsed --listen value. Port 0 is a legal value and asks the system for a free port, so
// the address announced later takes its port from the TCP server and not from here.
struct TListenAddress {
    QHostAddress Host;
    quint16 Port = 0;
};

// "host:port", with an IPv6 host in brackets ("[::1]:0").
TListenAddress ParseListen(const QString& text)
{
    // The split is at the last colon because an IPv6 host has colons of its own. "[::1]:0" splits
    // at index 5 into "[::1]" and "0", and "::1:80" without brackets is also read as host ::1,
    // port 80. Text with no colon, or with nothing before it (":80"), leaves validPort false and
    // is refused below.
    const qsizetype colon = text.lastIndexOf(u':');
    bool validPort = false;
    const uint port = colon > 0 ? text.mid(colon + 1).toUInt(&validPort) : 0;
    QString hostText = text.left(std::max<qsizetype>(colon, 0));
    if (hostText.startsWith(u'[') && hostText.endsWith(u']'))
        hostText = hostText.mid(1, hostText.size() - 2);
    // QHostAddress reads only numeric addresses and looks no name up, so "localhost:80" gives a
    // null host and is refused.
    const QHostAddress host(hostText);
    // The range test has to come before the cast to quint16: 70000 is a valid uint and would
    // otherwise wrap silently to port 4464.
    if (!validPort || port > 65535 || host.isNull())
        throw rtl::Exception(
            QStringLiteral("La dirección '%1' no tiene la forma dirección:puerto").arg(text));
    return {host, static_cast<quint16>(port)};
}

// Writes an address in the form ParseListen accepts. The brackets around an IPv6 host keep its
// colons apart from the one before the port, as in "[::1]:47100".
QString AddressText(const QHostAddress& host, quint16 port)
{
    const QString text = host.toString();
    return host.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]:%2").arg(text).arg(port)
                                                            : QStringLiteral("%1:%2").arg(text).arg(port);
}

// The server, the TCP listener, the mail relay and the stop timer all log through this function,
// possibly from different threads. The line is built whole and written by a single fwrite, which
// holds the stream's lock for the call, so lines do not mix.
void LogLine(const QString& line)
{
    const QByteArray text = QStringLiteral("vorlix-appserver: %1\n").arg(line).toLocal8Bit();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fflush(stderr);
}

// A setting given on the command line: a whole number from minimum up; raises in Spanish otherwise.
qint64 Setting(const QCommandLineParser& parser, const QCommandLineOption& option, qint64 minimum)
{
    // parser.value answers the option's default when it was not given, so defaults go through the
    // same check as typed values. "2.5" or an empty text fails the conversion, and 0 fails
    // wherever the minimum is 1, as for --workers.
    bool valid = false;
    const qint64 value = parser.value(option).toLongLong(&valid);
    if (!valid || value < minimum)
        throw rtl::Exception(QStringLiteral("El valor '%1' de --%2 no es un número entero de %3 o más")
                                 .arg(parser.value(option), option.names().constFirst())
                                 .arg(minimum));
    return value;
}

// The default is stored as text because the parser keeps option values as strings; Setting turns
// it back into a number. The description is decoded as UTF-8 for its accented letters, while the
// name has to stay within Latin-1.
QCommandLineOption NumberOption(const char* name, const char* description, qint64 byDefault)
{
    return QCommandLineOption(QString::fromLatin1(name), QString::fromUtf8(description),
                              QStringLiteral("número"), QString::number(byDefault));
}

} // namespace

int main(int argc, char* argv[])
{
    // A worker draws its documents without a display; it reads its request and writes its answer only.
    if (argc > 1 && std::strcmp(argv[1], appserver::WorkerModeArgument) == 0) {
        // The platform is chosen while QGuiApplication is constructed, so the variable has to be
        // set before that. A platform already named in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication worker(argc, argv);
        return appserver::RunSettlementWorker();
    }

    // Signals are taken by sigwait below, in this thread only; the server's threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This has to run before any thread starts. A thread created earlier would keep the signals
    // unblocked, and SIGTERM delivered there would end the process at once, without the stop
    // sequence below.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorlix-appserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Servidor de aplicaciones de la liquidación definitiva"));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Base de datos de nómina."),
                                      QStringLiteral("archivo"), QStringLiteral("payroll.sqlite"));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Dirección y puerto (0: cualquiera libre)."),
                                    QStringLiteral("dirección:puerto"), QStringLiteral("127.0.0.1:47100"));
    const QCommandLineOption fileRoot(
        QStringLiteral("file-root"),
        QStringLiteral("Carpeta de los archivos del servidor (por omisión, files junto a la base)."),
        QStringLiteral("carpeta"));
    const QCommandLineOption outbox(
        QStringLiteral("outbox"),
        QStringLiteral("Carpeta del correo saliente (por omisión, outbox junto a la base)."),
        QStringLiteral("carpeta"));
    // These two default-constructed objects supply the defaults of most numeric options, so
    // changing a default in its struct also changes the command line and its help text.
    const remote::TTcpLimits defaultLimits;
    const appserver::TServerOptions defaultOptions;
    const QCommandLineOption maxConnections =
        NumberOption("max-connections", "Conexiones simultáneas como máximo; las demás se rechazan.",
                     defaultLimits.MaxConnections);
    // Limits held in milliseconds are offered in seconds, and the division drops any remainder. A
    // default must therefore be whole seconds: 1500 would come back as 1000, and one under 1000
    // would become 0, which the minimum of 1 refuses.
    const QCommandLineOption loginTimeout =
        NumberOption("login-timeout", "Segundos para iniciar sesión tras conectarse.",
                     defaultLimits.LoginTimeoutMs / 1000);
    const QCommandLineOption frameTimeout =
        NumberOption("frame-timeout", "Segundos para que llegue completo un mensaje empezado.",
                     defaultLimits.FrameTimeoutMs / 1000);
    const QCommandLineOption frameBeforeLogin =
        NumberOption("max-frame-before-login", "Bytes de un mensaje antes de iniciar sesión.",
                     defaultLimits.FrameBeforeLogin);
    // Here 0 is accepted and means no limit, so a default under 1000 ms would turn into no limit
    // at all.
    const QCommandLineOption statementTime =
        NumberOption("statement-time-limit", "Segundos que puede durar una sentencia (0: sin límite).",
                     defaultOptions.StatementTimeLimitMs / 1000);
    const QCommandLineOption maxRows = NumberOption(
        "max-rows", "Filas de una respuesta como máximo (0: sin límite).", defaultOptions.MaxAnswerRows);
    const QCommandLineOption maxBytes =
        NumberOption("max-answer-bytes", "Bytes de una respuesta como máximo (0: sin límite).",
                     defaultOptions.MaxAnswerBytes);
    const QCommandLineOption loginDelay = NumberOption(
        "login-delay", "Milisegundos de espera tras un inicio de sesión fallido, el doble tras cada otro.",
        500);
    const QCommandLineOption mailsPerHour = NumberOption(
        "mails-per-hour", "Correos de revisores por sesión y hora como máximo.", defaultOptions.MailsPerHour);
    const QCommandLineOption settingsSection =
        NumberOption("max-settings-section", "Caracteres del texto de una sección de VNmFespo.ini.",
                     defaultOptions.MaxSettingsSectionSize);
    const QCommandLineOption settingsFile =
        NumberOption("max-settings-file", "Bytes del archivo VNmFespo.ini como máximo.",
                     defaultOptions.MaxSettingsFileSize);
    // hardware_concurrency may answer 0 when the count is unknown; the max keeps the default at 1,
    // the lowest value Setting accepts for this option.
    const QCommandLineOption workers =
        NumberOption("workers", "Procesos de liquidación simultáneos en todo el servidor como máximo.",
                     std::max(1u, std::thread::hardware_concurrency()));
    const QCommandLineOption stopGrace =
        NumberOption("stop-grace", "Segundos que se espera a lo que está en curso al detenerse.", 5);
    parser.addOptions({database, listen, fileRoot, outbox, maxConnections, loginTimeout, frameTimeout,
                       frameBeforeLogin, statementTime, maxRows, maxBytes, loginDelay, mailsPerHour,
                       settingsSection, settingsFile, workers, stopGrace});
    parser.addOptions(appserver::RelayOptions());
    // For --help, an unknown option or a missing value, process prints its text and ends the
    // program here, so nothing below runs.
    parser.process(application);

    try {
        // The path is made absolute first so that the default folders follow the database and not
        // the working directory. Started in /srv with --database data/p.sqlite, the server uses
        // /srv/data/files and /srv/data/outbox.
        const QString databasePath = QFileInfo(parser.value(database)).absoluteFilePath();
        const QDir besideDatabase = QFileInfo(databasePath).dir();
        appserver::TServerOptions options;
        options.DatabasePath = databasePath;
        options.FileRoot = parser.isSet(fileRoot) ? parser.value(fileRoot)
                                                  : besideDatabase.filePath(QStringLiteral("files"));
        options.OutboxFolder =
            parser.isSet(outbox) ? parser.value(outbox) : besideDatabase.filePath(QStringLiteral("outbox"));
        options.StatementTimeLimitMs = static_cast<int>(Setting(parser, statementTime, 0) * 1000);
        options.MaxAnswerRows = Setting(parser, maxRows, 0);
        options.MaxAnswerBytes = Setting(parser, maxBytes, 0);
        options.LoginDelayMs = static_cast<int>(Setting(parser, loginDelay, 0));
        options.MailsPerHour = static_cast<int>(Setting(parser, mailsPerHour, 0));
        options.MaxSettingsSectionSize = Setting(parser, settingsSection, 0);
        options.MaxSettingsFileSize = Setting(parser, settingsFile, 0);
        // Workers are this same executable, started with the argument that the top of main tests
        // for.
        options.WorkerProgram = QCoreApplication::applicationFilePath();
        options.MaxWorkers = static_cast<int>(Setting(parser, workers, 1));
        options.Log = &LogLine;
        remote::TTcpLimits limits;
        limits.MaxConnections = static_cast<int>(Setting(parser, maxConnections, 1));
        limits.LoginTimeoutMs = static_cast<int>(Setting(parser, loginTimeout, 1) * 1000);
        limits.FrameTimeoutMs = static_cast<int>(Setting(parser, frameTimeout, 1) * 1000);
        limits.FrameBeforeLogin = Setting(parser, frameBeforeLogin, 1024);
        // The last numeric setting is read before the server is built, so a bad value ends the
        // program before a folder is created or a port opened.
        const qint64 graceSeconds = Setting(parser, stopGrace, 1);
        const TListenAddress address = ParseListen(parser.value(listen));
        options.Relay = appserver::RelaySettingsFrom(parser);
        const appserver::TRelaySettings& relaySettings = options.Relay;

        appserver::TAppServer server(options);
        QDir().mkpath(options.FileRoot);
        QDir().mkpath(options.OutboxFolder);
        // The mail of the documents joins here once the server can write it.
        appserver::InstallSettlementRuns(server, &appserver::MailSettlementDocuments);
        // Declared after server, which it refers to, so that it is destroyed first when the block
        // ends.
        remote::TTcpServer tcp(server, limits, &LogLine);
        if (!tcp.Listen(address.Host, address.Port))
            throw rtl::Exception(
                QStringLiteral("No se pudo escuchar en %1: %2").arg(parser.value(listen), tcp.ErrorString()));
        const QString listening = AddressText(address.Host, tcp.Port());
        std::printf("vorlix-appserver: escuchando en %s\n", qPrintable(listening));
        // Standard output is fully buffered when it goes to a pipe. Without the flush, a program
        // waiting for the address would see nothing while the server runs.
        std::fflush(stdout);
        LogLine(QStringLiteral("iniciado sobre %1, escuchando en %2").arg(databasePath, listening));
        // Stays null when no relay host is configured, which the stop sequence checks.
        std::unique_ptr<appserver::TMailRelay> relay;
        if (!relaySettings.Host.isEmpty()) {
            relay = std::make_unique<appserver::TMailRelay>(relaySettings, options.OutboxFolder, &LogLine);
            LogLine(QStringLiteral("el correo saliente se entrega por el relé %1:%2")
                        .arg(relaySettings.Host)
                        .arg(relaySettings.Port));
        }

        int signal = 0;
        // The main thread blocks here and runs no Qt event loop, so events queued to objects of
        // this thread are not delivered meanwhile. The signals stay blocked afterwards, so a
        // second Ctrl+C does not cut the stop short.
        sigwait(&stopSignals, &signal);
        LogLine(QStringLiteral("deteniéndose (señal %1)").arg(signal));
        // Whatever still runs when the grace is over does not hold the stop up.
        std::thread([graceSeconds] {
            // The timer starts before the first Stop call because those calls may block. One grace
            // period covers all of them and the destructors after them; if main returns sooner,
            // the process ends and this thread with it.
            std::this_thread::sleep_for(std::chrono::seconds(graceSeconds));
            LogLine(QStringLiteral("detenido sin esperar a lo que seguía en curso"));
            // _Exit skips destructors and exit handlers, which could themselves wait for the work
            // being abandoned. The log line above is already out because LogLine flushes. The
            // status is 0, as for a complete stop.
            std::_Exit(0);
        }).detach();
        if (relay)
            relay->Stop();
        server.Stop();
        tcp.Close();
        std::printf("vorlix-appserver: detenido\n");
        LogLine(QStringLiteral("detenido"));
        return 0;
    } catch (const rtl::Exception& e) {
        // Bad settings, an unusable address and a failed Listen all end here: one log line and
        // exit status 1.
        LogLine(e.Message());
        return 1;
    }
}
