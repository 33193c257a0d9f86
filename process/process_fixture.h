#pragma once

// The process framework's tests: a process form logged in to a demo payroll world behind the
// application server of this process, for company 1, with a second database connection to plant and
// read the session's log and registry rows, and a clock of the test's own in force, so that no poll waits
// and every elapsed time is known.

#include "appserver/AppServer.h"
#include "db/DemoData.h"
#include "platform/OVGnProceOP/TFrmFormaProcesos.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"
#include "process/UEstProc.h"
#include "testing/ProcessForm.h"
#include "testing/UiApplication.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace process_testing {

using testing_support::TProbeForm;

inline TProbeForm* ProbeForm = nullptr;

// The demo world, shared by the tests of a program.
class TDemoWorld {
public:
    TDemoWorld()
    {
        const QDir dir(FDir.path());
        dir.mkpath(QStringLiteral("files"));
        dir.mkpath(QStringLiteral("outbox"));
        db::GenerateDemoDatabase(Path(), {10, 1, Password()});
        FServer = std::make_unique<appserver::TAppServer>(appserver::TServerOptions{
            Path(), dir.filePath(QStringLiteral("files")), dir.filePath(QStringLiteral("outbox"))});
        FDatabase = std::make_unique<data::TSqliteDatabase>(Path());
        SDCOMConnection::SetLocalServer(FServer.get());
    }
    ~TDemoWorld() { SDCOMConnection::SetLocalServer(nullptr); }
    TDemoWorld(const TDemoWorld&) = delete;
    TDemoWorld& operator=(const TDemoWorld&) = delete;

    static QString Password() { return QStringLiteral("demo-de-prueba"); }
    appserver::TAppServer& Server() const { return *FServer; }
    QString Path() const { return QDir(FDir.path()).filePath(QStringLiteral("payroll.sqlite")); }

    int Execute(const QString& sql, const QHash<QString, rtl::Variant>& values = {})
    {
        return FDatabase->Execute(sql, [&](const QString& name) { return values.value(name); });
    }
    int Count(const QString& sql, const QHash<QString, rtl::Variant>& values = {}) const
    {
        return FDatabase->Query(sql, [&](const QString& name) { return values.value(name); })
            .Rows.at(0)
            .at(0)
            .ToInteger();
    }

private:
    QTemporaryDir FDir;
    std::unique_ptr<appserver::TAppServer> FServer;
    std::unique_ptr<data::TSqliteDatabase> FDatabase;
};

// The test's clock: fixed local and server times that a test moves, pauses that only count.
struct TTestClock {
    rtl::TDateTime Local = rtl::EncodeDate(2026, 3, 5) + rtl::EncodeTime(8, 0, 0, 0);
    rtl::TDateTime Server = rtl::EncodeDate(2026, 3, 5) + rtl::EncodeTime(9, 0, 0, 0);
    std::vector<int> Pauses;
};

class ProcessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing_support::UiApplication();
        World = std::make_unique<TDemoWorld>();
    }
    static void TearDownTestSuite() { World.reset(); }

    void SetUp() override
    {
        FReplacedDialogs = ui::SetDialogs(&Dialogs);
        TRelojProceso reloj;
        reloj.IntervaloMs = 1;
        reloj.Dormir = [this](int ms) { Clock.Pauses.push_back(ms); };
        reloj.AhoraLocal = [this] { return Clock.Local; };
        reloj.AhoraServidor = [this](SDCOMConnection&) { return Clock.Server; };
        FReplacedClock = SetRelojProceso(reloj);

        gStParSrv = ServerAddress();
        gStProtocolo = QStringLiteral("DCOM");
        gStAliasCnx = QStringLiteral("VORLIX");
        gStParUsu = QStringLiteral("admin");
        gStParPas = TDemoWorld::Password();
        gStParEmp = QStringLiteral("1");
        App().CreateForm(ProbeForm);
    }
    void TearDown() override
    {
        LiberarEstadoProceso();
        App().FreeAndNil(ProbeForm);
        SetRelojProceso(FReplacedClock);
        ui::SetDialogs(FReplacedDialogs);
    }

    // Where the form's connection finds the server: the server of this process unless a test says
    // otherwise (before SetUp runs).
    virtual QString ServerAddress() const { return QStringLiteral("local"); }

    static ui::TApplication& App() { return ui::TApplication::Instance(); }
    static SDCOMConnection& Connection() { return ProbeForm->DCOMCnction; }

    // The values that key the session's rows on the server.
    static QHash<QString, rtl::Variant> SessionKey()
    {
        return {{QStringLiteral("E"), App().Tag()},
                {QStringLiteral("S"), gInSessionID},
                {QStringLiteral("U"), gStCodiUsua},
                {QStringLiteral("P"), gStNombProg}};
    }

    static inline std::unique_ptr<TDemoWorld> World;
    TTestClock Clock;
    ui::TScriptedDialogs Dialogs;

private:
    ui::TDialogService* FReplacedDialogs = nullptr;
    TRelojProceso FReplacedClock;
};

} // namespace process_testing
