// vorlix-appserver: the application server over a payroll database, listening on a TCP address.
// It prints the address it listens on, then serves until SIGINT or SIGTERM.

#include "appserver/AppServer.h"
#include "platform/remote/TcpServer.h"
#include "platform/rtl/Exception.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace {

struct TListenAddress {
    QHostAddress Host;
    quint16 Port = 0;
};

TListenAddress ParseListen(const QString& text)
{
    const qsizetype colon = text.lastIndexOf(u':');
    bool validPort = false;
    const uint port = colon > 0 ? text.mid(colon + 1).toUInt(&validPort) : 0;
    const QHostAddress host(text.left(colon));
    if (!validPort || port > 65535 || host.isNull())
        throw rtl::Exception(
            QStringLiteral("La dirección '%1' no tiene la forma dirección:puerto").arg(text));
    return {host, static_cast<quint16>(port)};
}

} // namespace

int main(int argc, char* argv[])
{
    // Signals are taken by sigwait below, in this thread only; the server's threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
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
    parser.addOptions({database, listen, fileRoot, outbox});
    parser.process(application);

    try {
        const QString databasePath = QFileInfo(parser.value(database)).absoluteFilePath();
        const QDir besideDatabase = QFileInfo(databasePath).dir();
        appserver::TServerOptions options;
        options.DatabasePath = databasePath;
        options.FileRoot = parser.isSet(fileRoot) ? parser.value(fileRoot)
                                                  : besideDatabase.filePath(QStringLiteral("files"));
        options.OutboxFolder =
            parser.isSet(outbox) ? parser.value(outbox) : besideDatabase.filePath(QStringLiteral("outbox"));
        QDir().mkpath(options.FileRoot);
        QDir().mkpath(options.OutboxFolder);

        appserver::TAppServer server(options);
        remote::TTcpServer tcp(server);
        const TListenAddress address = ParseListen(parser.value(listen));
        if (!tcp.Listen(address.Host, address.Port))
            throw rtl::Exception(
                QStringLiteral("No se pudo escuchar en %1: %2").arg(parser.value(listen), tcp.ErrorString()));
        std::printf("vorlix-appserver: escuchando en %s:%u\n", qPrintable(address.Host.toString()),
                    tcp.Port());
        std::fflush(stdout);

        int signal = 0;
        sigwait(&stopSignals, &signal);
        tcp.Close();
        std::printf("vorlix-appserver: detenido\n");
        return 0;
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "vorlix-appserver: %s\n", qPrintable(e.Message()));
        return 1;
    }
}
