#pragma once

// An in-process server whose settlement runs start a stand-in for the worker processes, which acts by
// the first contract of its part (run_test_worker.cpp), and the calls the module's remote runner makes.

#include "appserver/AppServer.h"
#include "appserver/settlement_runs.h"
#include "library/procesar_contract.h"
#include "library/uTzrParametros.h"
#include "platform/data/DataPacket.h"
#include "platform/remote/Session.h"
#include "report/run_parameters.h"
#include "testing/PayrollDatabase.h"
#include "testing/ProcesarCalls.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace settlement_runs_testing {

using rtl::Variant;
using namespace ProcesarContract;

using testing_support::CallGeneric;
using testing_support::CancelData;
using testing_support::LogIn;
using testing_support::TAnswer;
using testing_support::TConnections;

// A run of employees' contracts: "employee:contract" texts, in order.
struct TRunRequest {
    QStringList Contracts;
    std::map<QString, Variant> Values;
    std::map<QString, QString> Markers;
};

class SettlementRunsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDatabase.AddUser(QStringLiteral("OTRO"), 11, QStringLiteral("otra"));
        QFile picture(Root().filePath(QStringLiteral("firma.png")));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("\x89PNG\r\n\x1a\n....");
        picture.close();
        Start(4);
    }

    void Start(int workers)
    {
        FConnections.clear();
        appserver::TServerOptions options = FDatabase.Options();
        options.WorkerProgram = QStringLiteral(VORLIX_RUN_TEST_WORKER);
        options.MaxWorkers = workers;
        FServer = std::make_unique<appserver::TAppServer>(options);
        appserver::InstallSettlementRuns(
            *FServer, [this](appserver::TServerSession&, const appserver::TSettlementMailRun& run,
                             const std::vector<appserver::TWorkerDocument>& documents) {
                QStringList lines;
                for (const auto& document : documents)
                    lines << QStringLiteral("enviado %1 (sesión %2)").arg(document.File).arg(run.RunSession);
                ++FMails;
                return appserver::TMailedDocuments(lines, FMailErrors);
            });
        FAdmin = Login(testing_support::TestUser, testing_support::TestPassword);
    }

    QDir Root() const { return QDir(FDatabase.FileRoot()); }

    // Every file below the runs folder.
    QStringList RunFiles() const
    {
        QStringList files;
        QDirIterator it(Root().filePath(QStringLiteral("Corridas")),
                        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }
    int ErrorRows()
    {
        return FDatabase.Database()
            .Query(QStringLiteral("SELECT COUNT(*) FROM GN_DLOGE"), [](const QString&) { return Variant(); })
            .Rows[0][0]
            .ToInteger();
    }

    // Logs in and answers the session id; the connection stays with the fixture.
    std::int32_t Login(const QString& user, const QString& password)
    {
        return LogIn(*FServer, user, password, FConnections);
    }

    static TRunRequest Request(int contracts)
    {
        TRunRequest request;
        for (int i = 0; i < contracts; ++i)
            request.Contracts << QStringLiteral("%1:C%2").arg(100 + i).arg(i);
        return request;
    }

    // The call the module's remote runner makes, with its 64 parameters, markers and records.
    static Variant CallData(std::int32_t session, const TRunRequest& request)
    {
        TValoresCorrida values;
        for (const TParametroCorrida& p : ParametrosCorrida()) {
            const QString name = QString::fromUtf16(p.Nombre);
            const QString tag = name.mid(1, 2);
            values[name] = tag == QStringLiteral("Sm")   ? Variant(std::int16_t{0})
                           : tag == QStringLiteral("In") ? Variant(std::int32_t{0})
                           : tag == QStringLiteral("Bo") ? Variant(false)
                           : tag == QStringLiteral("Dt") ? Variant::FromDate(rtl::TDateTime(46000))
                                                         : Variant(QString());
        }
        values[QStringLiteral("pSmCodEmpr")] = std::int16_t{1};
        values[QStringLiteral("pStTipCesa")] = QStringLiteral("D");
        values[QStringLiteral("pStTiposDeNominaSelec")] = QStringLiteral("'D'");
        values[QStringLiteral("pStCodiUsua")] = QStringLiteral("ADMIN");
        values[QStringLiteral("pStNombProg")] = QStringLiteral("VNmFespo");
        values[QStringLiteral("pStDriver")] = QStringLiteral("ORA");
        values[QStringLiteral("pStRutaPDF")] = QStringLiteral("C:\\Liquidaciones");
        values[QStringLiteral("pBoEnvioCorreo")] = true;
        values[QStringLiteral("pBoGeneraPDF")] = true;
        for (const auto& [name, value] : request.Values)
            values[name] = value;
        TzrParametros params;
        EscribirParametros(params, values, false);
        Variant data;
        params.AssignToVarArray(data);

        std::vector<std::pair<double, QString>> contracts;
        for (const QString& contract : request.Contracts)
            contracts.emplace_back(contract.section(u':', 0, 0).toDouble(), contract.section(u':', 1));
        std::map<QString, QString> markers = {
            {THREADID, QStringLiteral("1")},
            {SESSIONID, QString::number(session)},
            {IDXMINIMO, request.Contracts.isEmpty() ? QStringLiteral("0") : QStringLiteral("1")},
            {IDXMAXIMO, QString::number(request.Contracts.size())},
            {DEBUGMODE, QStringLiteral("1")},
            {SQL, QString()},
            {TRX, QStringLiteral("0")},
            {PROGRESSBUFFER, QStringLiteral("1")},
            {LOGCACHE, QStringLiteral("0")},
            {XMLDADA, testing_support::ContractSlice(contracts)},
        };
        for (const auto& [marker, value] : request.Markers)
            markers[marker] = value;
        for (const QString& marker : MarcadoresDeHilo)
            TzrParametros::IncludeSpecialParam(marker, markers[marker], data);
        return data;
    }

    TAnswer Generic(std::int32_t caller, const QString& function, std::vector<Variant> data)
    {
        return CallGeneric(*FConnections.at(caller), function, std::move(data));
    }

    TAnswer Run(std::int32_t caller, std::int32_t session, const TRunRequest& request)
    {
        return Generic(caller, Funcion, CallData(session, request).Elements());
    }

    TAnswer Cancel(std::int32_t caller, std::int32_t session)
    {
        return Generic(caller, SolicitarCancelacion, CancelData(session));
    }

    testing_support::PayrollDatabase FDatabase;
    std::unique_ptr<appserver::TAppServer> FServer;
    TConnections FConnections;
    std::int32_t FAdmin = 0;
    int FMails = 0;
    // What the mail of every run answers as its failures.
    QStringList FMailErrors;
};

} // namespace settlement_runs_testing
