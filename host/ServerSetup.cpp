/*
 * Prepares the server that the module's session connects to. With an address it only keeps the
 * text; otherwise it builds a server in this process over the payroll database, generating that
 * first if asked, and registers it as the local server of SDCOMConnection. The destructor
 * withdraws that registration before the server itself is freed.
 */
#include "host/ServerSetup.h"

#include "appserver/AppServer.h"
#include "appserver/settlement_mail.h"
#include "appserver/settlement_runs.h"
#include "db/DemoData.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

namespace host {

TServerSetup::TServerSetup(const TServerChoice& choice, const QString& password) : FAddress(choice.Address)
{
    if (!FAddress.isEmpty())
        return;
    const QFileInfo database(choice.DatabasePath);
    const QDir besideDatabase = database.absoluteDir();
    // Absolute paths keep the server's files beside the database whatever the working directory
    // is.
    appserver::TServerOptions options{database.absoluteFilePath(),
                                      besideDatabase.filePath(QStringLiteral("files")),
                                      besideDatabase.filePath(QStringLiteral("outbox"))};
    // The settlement runs on the server in the server program's worker processes, found beside the host
    // as the module is; without it "Procesar" says that it is not available.
    const QString workers = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                                                .filePath(QStringLiteral("../appserver/vorlix-appserver")));
    if (QFileInfo(workers).isExecutable()) {
        options.WorkerProgram = workers;
        // Never below one worker, whatever the thread count answers.
        options.MaxWorkers = std::max(QThread::idealThreadCount(), 1);
    }
    // An existing file is never overwritten. The folder is made first because the database may be
    // asked for in one that does not exist yet.
    if (choice.CreateDemo && !database.exists()) {
        QDir().mkpath(besideDatabase.path());
        db::GenerateDemoDatabase(database.absoluteFilePath(), {choice.Employees, 1, password});
    }
    FServer = std::make_unique<appserver::TAppServer>(options);
    QDir().mkpath(options.FileRoot);
    if (choice.CreateDemo)
        db::WriteDemoFiles(options.FileRoot);
    QDir().mkpath(options.OutboxFolder);
    appserver::InstallSettlementRuns(*FServer, &appserver::MailSettlementDocuments);
    // Registered last, so a constructor that throws earlier leaves no pointer to a server that is
    // already gone.
    SDCOMConnection::SetLocalServer(FServer.get());
}

TServerSetup::~TServerSetup()
{
    // Runs before the members are destroyed, so connections stop finding the server while it still
    // exists. A setup with an address registered nothing and clears nothing.
    if (FServer)
        SDCOMConnection::SetLocalServer(nullptr);
}

QString TServerSetup::ServerValue() const
{
    return FAddress.isEmpty() ? QStringLiteral("local") : FAddress;
}

} // namespace host
