#pragma once

// A demo payroll world (10 employees unless told, seed 1) in a temporary folder, behind the application
// server of this process, with a connection logged in as ADMIN for company 1: for tests (and benchmarks)
// that read the payroll database the way the module does.

#include "appserver/AppServer.h"
#include "db/DemoData.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace testing_support {

class DemoServer {
public:
    explicit DemoServer(int employees = 10)
    {
        const QDir dir(FDir.path());
        dir.mkpath(QStringLiteral("files"));
        dir.mkpath(QStringLiteral("outbox"));
        const QString password = Password();
        db::GenerateDemoDatabase(dir.filePath(QStringLiteral("payroll.sqlite")), {employees, 1, password});
        FServer = std::make_unique<appserver::TAppServer>(appserver::TServerOptions{
            dir.filePath(QStringLiteral("payroll.sqlite")), dir.filePath(QStringLiteral("files")),
            dir.filePath(QStringLiteral("outbox"))});
        SDCOMConnection::SetLocalServer(FServer.get());
        FConnection.Open();
        std::vector<rtl::Variant> login{
            rtl::Variant::ArrayOf({QStringLiteral("alias"), QStringLiteral("ADMIN"), password,
                                   QStringLiteral("A"), 1, QStringLiteral("VNmFespo"),
                                   QStringLiteral("127.0.0.1"), QStringLiteral("DCOM"), QStringLiteral("N")}),
            rtl::Variant(), QString()};
        if (FConnection.Call(QStringLiteral("ProgramLogin"), login) != 0)
            throw rtl::Exception(login[2].ToString());
    }
    ~DemoServer()
    {
        FConnection.Close();
        SDCOMConnection::SetLocalServer(nullptr);
    }
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    SDCOMConnection& Connection() { return FConnection; }
    appserver::TAppServer& Server() { return *FServer; }
    // The password of every demo user.
    static QString Password() { return QStringLiteral("demo-de-prueba"); }
    // The database file, for tests that write rows of their own beside the demo world's.
    QString DatabasePath() const { return QDir(FDir.path()).filePath(QStringLiteral("payroll.sqlite")); }
    // The server's file root, where tests put the files the server hands out.
    QString FileRoot() const { return QDir(FDir.path()).filePath(QStringLiteral("files")); }

private:
    QTemporaryDir FDir;
    std::unique_ptr<appserver::TAppServer> FServer;
    SDCOMConnection FConnection;
};

} // namespace testing_support
