// The settlement runs of "Procesar" on an in-process server whose worker processes are a stand-in that
// acts by the first contract of its part (run_test_worker.cpp).

#include "appserver/AppServer.h"
#include "appserver/settlement_runs.h"
#include "appserver/settlement_runs_fixture.h"
#include "library/procesar_contract.h"
#include "library/uTzrParametros.h"
#include "platform/data/DataPacket.h"
#include "platform/remote/Session.h"
#include "report/run_parameters.h"
#include "testing/PayrollDatabase.h"
#include "testing/QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

using rtl::Variant;
using namespace ProcesarContract;

using settlement_runs_testing::TAnswer;
using settlement_runs_testing::TRunRequest;

class SettlementRunsTest : public settlement_runs_testing::SettlementRunsFixture {};

TEST(SplitContracts, NeverCutsBetweenTheContractsOfOneEmployee)
{
    struct Case {
        const char* Name;
        std::vector<double> Employees;
        int Parts;
        std::vector<std::size_t> Sizes;
    };
    const std::vector<Case> cases = {
        {"even", {1, 2, 3, 4, 5, 6}, 3, {2, 2, 2}},
        {"an employee's contracts stay in one part", {1, 1, 1, 2, 3, 4}, 2, {3, 3}},
        {"fewer employees than parts", {1, 1, 2, 2}, 4, {2, 2}},
        {"one part", {1, 2, 2}, 1, {3}},
        {"no contracts", {}, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<appserver::TContractKey> contracts;
        for (std::size_t i = 0; i < c.Employees.size(); ++i)
            contracts.push_back({c.Employees[i], QString::number(i)});
        const auto parts = appserver::SplitContracts(contracts, c.Parts);
        std::vector<std::size_t> sizes;
        std::vector<appserver::TContractKey> joined;
        for (const auto& part : parts) {
            sizes.push_back(part.size());
            joined.insert(joined.end(), part.begin(), part.end());
            if (&part != &parts.front()) {
                EXPECT_NE(part.front().Employee, (&part - 1)->back().Employee);
            }
        }
        EXPECT_EQ(sizes, c.Sizes);
        EXPECT_EQ(joined, contracts) << "every contract once, in order";
    }
}

// The calls that are refused before anything is written or started.
TEST_F(SettlementRunsTest, RefusesABadCallBeforeAnythingIsWrittenOrStarted)
{
    const std::int32_t other = Login(QStringLiteral("OTRO"), QStringLiteral("otra"));
    struct Case {
        const char* Name;
        std::int32_t Session;
        std::map<QString, Variant> Values;
        std::map<QString, QString> Markers;
        QString Message;
    };
    const std::vector<Case> cases = {
        {"another user's session",
         other,
         {},
         {},
         QStringLiteral("no es una sesión abierta del usuario ADMIN")},
        {"SQL text",
         FAdmin,
         {},
         {{SQL, QStringLiteral("DELETE FROM NM_CONTR")}},
         QStringLiteral("no ejecuta texto SQL")},
        {"payroll types that differ",
         FAdmin,
         {{QStringLiteral("pStTiposDeNominaSelec"), QStringLiteral("'D') OR (1=1")}},
         {},
         QStringLiteral("no son los de la liquidación")},
        {"kinds that differ",
         FAdmin,
         {{QStringLiteral("pInTipCesa"), std::int32_t{2}}},
         {},
         QStringLiteral("no corresponde a pInTipCesa 2")},
        {"a picture outside the root",
         FAdmin,
         {{QStringLiteral("pStRutaFirma"), QStringLiteral("../payroll.sqlite")}},
         {},
         QStringLiteral("La imagen del parámetro pStRutaFirma no es válida")},
        {"a number that is text",
         FAdmin,
         {{QStringLiteral("pInReporte"), QStringLiteral("1; DROP")}},
         {},
         QStringLiteral("El parámetro pInReporte debe ser un número entero")},
        {"a range backwards",
         FAdmin,
         {},
         {{IDXMINIMO, QStringLiteral("3")}, {IDXMAXIMO, QStringLiteral("2")}},
         QStringLiteral("El rango de registros de 3 a 2 no es válido")},
        {"a range of another size than the records",
         FAdmin,
         {},
         {{IDXMAXIMO, QStringLiteral("5")}},
         QStringLiteral("trae 3 registros, y el rango")},
        {"a thread id out of range",
         FAdmin,
         {},
         {{THREADID, QStringLiteral("0")}},
         QStringLiteral("El marcador <%__THREADID%> debe ser un número entero de 1 a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRunRequest request = Request(3);
        request.Values = c.Values;
        request.Markers = c.Markers;
        const TAnswer answer = Run(FAdmin, c.Session, request);
        EXPECT_EQ(answer.Result, 1);
        EXPECT_TRUE(answer.Error.contains(c.Message)) << answer.Error.toStdString();
        EXPECT_TRUE(RunFiles().isEmpty());
    }
    EXPECT_EQ(ErrorRows(), 0);
    EXPECT_EQ(FMails, 0);
}

// A run of 45 contracts on four workers: the parts never cut an employee, the workers get the session's
// identity and their own folders, and the answer lists every document in order.
TEST_F(SettlementRunsTest, SplitsARunIntoWorkersAndMergesTheirAnswersInOrder)
{
    TRunRequest request;
    for (int employee = 0; employee < 21; ++employee)
        for (int contract = 0; contract < 1 + employee % 3; ++contract)
            request.Contracts << QStringLiteral("%1:K%2").arg(500 + employee).arg(contract);
    ASSERT_GE(request.Contracts.size(), 40);
    request.Values = {{QStringLiteral("pStCodiUsua"), QStringLiteral("OTRO")},
                      {QStringLiteral("pStFiltQryEmpleado"), QStringLiteral("1=1")},
                      {QStringLiteral("pStRutaFirma"), QStringLiteral("firma.png")}};
    const TAnswer answer = Run(FAdmin, FAdmin, request);
    ASSERT_EQ(answer.Result, 0) << answer.Error.toStdString();
    EXPECT_EQ(answer.Marker(REGPROC).toInt(), request.Contracts.size());
    EXPECT_TRUE(answer.Marker(CANCELADO).isEmpty());

    const QStringList parts = answer.Marker(TEXTOLOG).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(parts.size(), 4);
    QStringList employeesSeen;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        SCOPED_TRACE(part.toStdString());
        EXPECT_TRUE(part.startsWith(QStringLiteral("parte Corridas/%1/1-%2 ").arg(FAdmin).arg(i + 1)));
        EXPECT_TRUE(part.contains(QStringLiteral("pStCodiUsua=ADMIN ")));
        EXPECT_TRUE(part.contains(QStringLiteral("pStRutaPDF=%1/Corridas/%2/1-%3 ")
                                      .arg(QDir(FDatabase.FileRoot()).canonicalPath())
                                      .arg(FAdmin)
                                      .arg(i + 1)));
        EXPECT_TRUE(part.contains(QStringLiteral("pStFiltQryEmpleado= ")));
        EXPECT_TRUE(part.contains(
            QStringLiteral("pStRutaFirma=%1/firma.png").arg(QDir(FDatabase.FileRoot()).canonicalPath())));
        const QString list = QRegularExpression(QStringLiteral("\\[(.*)\\]")).match(part).captured(1);
        QStringList employees;
        for (const QString& key : list.split(u','))
            if (!employees.contains(key.section(u'-', 0, 0)))
                employees << key.section(u'-', 0, 0);
        for (const QString& employee : employees)
            EXPECT_FALSE(employeesSeen.contains(employee)) << "employee " << employee.toStdString() << " cut";
        employeesSeen << employees;
    }
    const QStringList files = ProcesarContract::Lineas(answer.Output(pStArchivosPDF));
    ASSERT_EQ(files.size(), request.Contracts.size());
    for (int i = 0; i < files.size(); ++i) {
        const QString name = request.Contracts[i];
        EXPECT_TRUE(files[i].endsWith(
            QStringLiteral("/%1_%2.pdf").arg(name.section(u':', 0, 0), name.section(u':', 1))))
            << files[i].toStdString();
    }
    EXPECT_EQ(ProcesarContract::Lineas(answer.Output(pStEnviados)).size(), files.size());
    EXPECT_EQ(answer.Output(QStringLiteral("pStRutaPDF")), QStringLiteral("C:\\Liquidaciones"))
        << "the client's envelope";
}

// Requests and answers far larger than a pipe's buffer pass whole.
TEST_F(SettlementRunsTest, ALargeRunPassesThePipesWhole)
{
    Start(2);
    const TRunRequest request = Request(4000);
    const TAnswer answer = Run(FAdmin, FAdmin, request);
    ASSERT_EQ(answer.Result, 0) << answer.Error.toStdString();
    EXPECT_EQ(answer.Marker(REGPROC).toInt(), 4000);
    const QStringList files = ProcesarContract::Lineas(answer.Output(pStArchivosPDF));
    ASSERT_EQ(files.size(), 4000);
    EXPECT_TRUE(files.back().endsWith(QStringLiteral("/4099_C3999.pdf"))) << files.back().toStdString();
}

// A worker that crashes, exits with a code or answers garbage ends its run with an error row; the next
// run works.
TEST_F(SettlementRunsTest, AFailingWorkerEndsItsRunOnlyAndTheNextRunWorks)
{
    struct Case {
        const char* Contract;
        QString Message;
    };
    const std::vector<Case> cases = {
        {"CAIDA", QStringLiteral("El proceso de trabajo 1 de la corrida terminó de forma anormal")},
        {"CODIGO", QStringLiteral("El proceso de trabajo 1 de la corrida terminó con el código 3")},
        {"BASURA", QStringLiteral("El proceso de trabajo 1 de la corrida no dio una respuesta válida")},
    };
    int rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Contract);
        TRunRequest request;
        request.Contracts = {QStringLiteral("7:%1").arg(QString::fromLatin1(c.Contract))};
        const TAnswer answer = Run(FAdmin, FAdmin, request);
        EXPECT_EQ(answer.Result, 1);
        EXPECT_TRUE(answer.Error.startsWith(c.Message)) << answer.Error.toStdString();
        EXPECT_EQ(ErrorRows(), ++rows);
        EXPECT_TRUE(RunFiles().isEmpty());
    }
    const data::TDataPacket row =
        FDatabase.Database().Query(QStringLiteral("SELECT RMT_LOGP, RMT_THRD, COD_USUA FROM GN_DLOGE"),
                                   [](const QString&) { return Variant(); });
    EXPECT_EQ(row.Rows[0][0].ToInteger(), FAdmin);
    EXPECT_EQ(row.Rows[0][1].ToInteger(), 1);
    const TAnswer next = Run(FAdmin, FAdmin, Request(2));
    EXPECT_EQ(next.Result, 0) << next.Error.toStdString();
    EXPECT_EQ(ProcesarContract::Lineas(next.Output(pStArchivosPDF)).size(), 2);
}

TEST_F(SettlementRunsTest, ARunWithErrorRowsAnswersFailureWithItsErrors)
{
    TRunRequest request;
    request.Contracts = {QStringLiteral("7:ERROR")};
    const TAnswer answer = Run(FAdmin, FAdmin, request);
    EXPECT_EQ(answer.Result, 1);
    EXPECT_EQ(answer.Error, QStringLiteral("Proceso terminado con errores. Verifique el Log"));
    EXPECT_TRUE(answer.Marker(XMLERRORS).contains(QStringLiteral("no tiene salario")));
    EXPECT_EQ(answer.Marker(REGPROC), QStringLiteral("1"));
}

// One worker at most: a run under way holds the pool, another is refused at once; the cancellation of
// the first reaches its worker, and the cancelled run keeps no document and sends no mail.
TEST_F(SettlementRunsTest, AFullPoolRefusesAndACancelledRunLeavesNoDocuments)
{
    Start(1);
    const std::int32_t second = Login(testing_support::TestUser, testing_support::TestPassword);
    TRunRequest waits;
    waits.Contracts = {QStringLiteral("7:ESPERA"), QStringLiteral("8:X")};
    TAnswer first;
    std::thread runner([&] { first = Run(FAdmin, FAdmin, waits); });
    const QString folder = Root().filePath(QStringLiteral("Corridas/%1/1-1").arg(FAdmin));
    for (int i = 0; i < 500 && !QDir(folder).exists(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const TAnswer refused = Run(second, second, Request(2));
    EXPECT_EQ(refused.Result, 1);
    EXPECT_EQ(refused.Error,
              QStringLiteral("El servidor ya ejecuta 1 procesos, su máximo. Intente más tarde."));
    EXPECT_EQ(Cancel(second, FAdmin).Result, 0);
    runner.join();
    EXPECT_EQ(first.Result, 0) << first.Error.toStdString();
    EXPECT_FALSE(first.Marker(CANCELADO).isEmpty());
    EXPECT_TRUE(first.Output(pStArchivosPDF).isEmpty());
    EXPECT_TRUE(RunFiles().isEmpty());
    EXPECT_EQ(FMails, 0);

    // The cancellation was that run's: the next one runs to its end.
    const TAnswer next = Run(FAdmin, FAdmin, Request(2));
    EXPECT_EQ(next.Result, 0) << next.Error.toStdString();
    EXPECT_TRUE(next.Marker(CANCELADO).isEmpty());
}

// A worker still running is ended when its run is closed or the server stops; the run ends as an error
// and leaves nothing behind.
TEST_F(SettlementRunsTest, ClosingTheRunOrStoppingTheServerEndsItsWorkers)
{
    const std::int32_t second = Login(testing_support::TestUser, testing_support::TestPassword);
    struct Case {
        const char* Name;
        std::function<void()> End;
        QString Message;
    };
    const std::vector<Case> cases = {
        {"closed", [&] { EXPECT_EQ(Generic(second, CerrarProceso, {FAdmin}).Result, 0); },
         QStringLiteral("La corrida se detuvo: la corrida se cerró")},
        {"server stopping", [&] { FServer->Stop(); },
         QStringLiteral("La corrida se detuvo: el servidor de aplicaciones se está deteniendo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRunRequest waits;
        waits.Contracts = {QStringLiteral("7:ESPERA")};
        TAnswer answer;
        std::thread runner([&] { answer = Run(FAdmin, FAdmin, waits); });
        const QString folder = Root().filePath(QStringLiteral("Corridas/%1/1-1").arg(FAdmin));
        for (int i = 0; i < 500 && !QDir(folder).exists(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        c.End();
        runner.join();
        EXPECT_EQ(answer.Result, 1);
        EXPECT_EQ(answer.Error.toStdString(), c.Message.toStdString());
        EXPECT_TRUE(RunFiles().isEmpty()) << RunFiles().join(u' ').toStdString();
    }
}

TEST_F(SettlementRunsTest, TheRunFoldersOfAnEarlierServerLifeAreRemovedAtStart)
{
    ASSERT_TRUE(Root().mkpath(QStringLiteral("Corridas/99/1-1")));
    QFile left(Root().filePath(QStringLiteral("Corridas/99/1-1/5_C1.pdf")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    Start(2);
    EXPECT_FALSE(Root().exists(QStringLiteral("Corridas")));
    EXPECT_TRUE(Root().exists(QStringLiteral("firma.png")));
}

// A run's files are its user's; closing keeps only the documents still to be fetched, and deleting them
// (or the session's end) leaves nothing under the runs folder.
TEST_F(SettlementRunsTest, TheFilesOfARunAreItsUsersAndGoWhenFetchedOrClosed)
{
    const std::int32_t other = Login(QStringLiteral("OTRO"), QStringLiteral("otra"));
    const TAnswer answer = Run(FAdmin, FAdmin, Request(2));
    ASSERT_EQ(answer.Result, 0) << answer.Error.toStdString();
    const QStringList files = ProcesarContract::Lineas(answer.Output(pStArchivosPDF));
    ASSERT_EQ(files.size(), 2);

    for (const char16_t* function : {u"GetFile", u"EliminarPDF"}) {
        const TAnswer refused = Generic(other, QString::fromUtf16(function), {files[0]});
        EXPECT_EQ(refused.Result, 1);
        EXPECT_TRUE(refused.Error.contains(QStringLiteral("no pertenece al usuario OTRO")))
            << refused.Error.toStdString();
    }
    const TAnswer closedByOther = Generic(other, CerrarProceso, {FAdmin});
    EXPECT_EQ(closedByOther.Result, 1);
    EXPECT_TRUE(closedByOther.Error.contains(QStringLiteral("no es una sesión abierta del usuario OTRO")));

    EXPECT_EQ(Generic(FAdmin, CerrarProceso, {FAdmin}).Result, 0);
    const TAnswer fetched = Generic(FAdmin, QStringLiteral("GetFile"), {files[0]});
    ASSERT_EQ(fetched.Result, 0) << fetched.Error.toStdString();
    EXPECT_TRUE(fetched.Results[0].ToByteArray().startsWith("%PDF"));
    for (const QString& file : files)
        EXPECT_EQ(Generic(FAdmin, QStringLiteral("EliminarPDF"), {file}).Result, 0);
    EXPECT_TRUE(RunFiles().isEmpty()) << RunFiles().join(u' ').toStdString();

    // A run that asks for no files only mails its documents, and keeps none of them.
    TRunRequest mailOnly = Request(2);
    mailOnly.Values[QStringLiteral("pBoGeneraPDF")] = false;
    const TAnswer mailed = Run(FAdmin, FAdmin, mailOnly);
    ASSERT_EQ(mailed.Result, 0) << mailed.Error.toStdString();
    EXPECT_TRUE(ProcesarContract::Lineas(mailed.Output(pStArchivosPDF)).isEmpty());
    EXPECT_EQ(ProcesarContract::Lineas(mailed.Output(pStEnviados)).size(), 2);
    EXPECT_TRUE(RunFiles().isEmpty()) << RunFiles().join(u' ').toStdString();

    // A run whose client goes without fetching: the session's end takes its files.
    ASSERT_EQ(Run(FAdmin, FAdmin, Request(2)).Result, 0);
    EXPECT_FALSE(RunFiles().isEmpty());
    FConnections.erase(FAdmin);
    EXPECT_TRUE(RunFiles().isEmpty());
}

} // namespace
