#include "host/ServerSetup.h"

#include "appserver/AppServer.h"
#include "db/DemoData.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"

#include <QDir>
#include <QFileInfo>

namespace host {

TServerSetup::TServerSetup(const TServerChoice& choice, const QString& password) : FAddress(choice.Address)
{
    if (!FAddress.isEmpty())
        return;
    const QFileInfo database(choice.DatabasePath);
    const QDir besideDatabase = database.absoluteDir();
    const appserver::TServerOptions options{database.absoluteFilePath(),
                                            besideDatabase.filePath(QStringLiteral("files")),
                                            besideDatabase.filePath(QStringLiteral("outbox"))};
    if (choice.CreateDemo && !database.exists()) {
        QDir().mkpath(besideDatabase.path());
        db::GenerateDemoDatabase(database.absoluteFilePath(), {choice.Employees, 1, password});
    }
    FServer = std::make_unique<appserver::TAppServer>(options);
    QDir().mkpath(options.FileRoot);
    if (choice.CreateDemo)
        db::WriteDemoFiles(options.FileRoot);
    QDir().mkpath(options.OutboxFolder);
    SDCOMConnection::SetLocalServer(FServer.get());
}

TServerSetup::~TServerSetup()
{
    if (FServer)
        SDCOMConnection::SetLocalServer(nullptr);
}

QString TServerSetup::ServerValue() const
{
    return FAddress.isEmpty() ? QStringLiteral("local") : FAddress;
}

} // namespace host
