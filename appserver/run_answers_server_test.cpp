// How the server turns its worker processes' answers and its mail into the answer of a settlement call.

#include "appserver/settlement_runs_fixture.h"
#include "testing/QtPrinters.h"

#include <QRegularExpression>

namespace settlement_runs_testing {
namespace {

// Gives these tests a suite name of their own on the shared fixture.
class RunAnswersOnTheServer : public SettlementRunsFixture {};

// A contract of the request that sets the stand-in worker's part.
TRunRequest Parts(const QStringList& firstContracts)
{
    // Builds ten contracts for each entry, numbering employees from 100 across the groups. The
    // entry's text is the group's first contract and C1 to C9 fill the rest: C0 and SINLIQ give
    // 100:C0, 101:C1 up to 109:C9, then 110:SINLIQ, 111:C1 and so on.
    TRunRequest request;
    int employee = 100;
    for (const QString& first : firstContracts)
        for (int i = 0; i < 10; ++i)
            request.Contracts
                << QStringLiteral("%1:%2").arg(employee++).arg(i == 0 ? first : QStringLiteral("C%1").arg(i));
    return request;
}

TEST_F(RunAnswersOnTheServer, APartWithNothingToSettleLeavesTheOthersDocuments)
{
    // The second group has nothing to settle, so only the first group's ten documents come back,
    // and the call still succeeds without error rows.
    const TAnswer answer = Run(FAdmin, FAdmin, Parts({QStringLiteral("C0"), QStringLiteral("SINLIQ")}));

    EXPECT_EQ(answer.Result, 0) << answer.Error.toStdString();
    EXPECT_EQ(ProcesarContract::Lineas(answer.Output(pStArchivosPDF)).size(), 10);
    EXPECT_EQ(ErrorRows(), 0);

    // With every part saying the same, the call fails with the first part's text and leaves no run
    // files behind.
    const TAnswer none = Run(FAdmin, FAdmin, Parts({QStringLiteral("SINLIQ"), QStringLiteral("SINLIQ")}));
    EXPECT_EQ(none.Result, 1);
    EXPECT_TRUE(none.Error.startsWith(QStringLiteral("No se hallaron registros")))
        << none.Error.toStdString();
    EXPECT_TRUE(RunFiles().isEmpty());
}

TEST_F(RunAnswersOnTheServer, AFailureTheWorkerRecordedIsNotWrittenTwice)
{
    // The stand-in's own row stands for the one a real worker writes; the server writes none of its own.
    const TAnswer answer = Run(FAdmin, FAdmin, Parts({QStringLiteral("C0"), QStringLiteral("FALLA")}));

    EXPECT_EQ(answer.Result, 1);
    EXPECT_EQ(answer.Error, QStringLiteral("La empresa no tiene parámetros de liquidación"));
    // The count stays at zero although the call failed, which shows that the server took the
    // worker's record as enough.
    EXPECT_EQ(ErrorRows(), 0);
    EXPECT_TRUE(RunFiles().isEmpty());
}

TEST_F(RunAnswersOnTheServer, AFailedMailMakesTheRunOneWithErrors)
{
    // The mail failure is set up through the fixture; the settlement itself goes through, so the
    // answer has Result 1 and still lists its three documents.
    FMailErrors = {QStringLiteral("No se envió el correo (Ana, contrato C1): no tiene dirección válida")};

    const TAnswer answer = Run(FAdmin, FAdmin, Request(3));

    EXPECT_EQ(answer.Result, 1);
    EXPECT_EQ(answer.Error, QStringLiteral("Proceso terminado con errores. Verifique el Log"));
    EXPECT_TRUE(answer.Marker(XMLERRORS).contains(QStringLiteral("contrato C1")))
        << answer.Marker(XMLERRORS).toStdString();
    EXPECT_EQ(ProcesarContract::Lineas(answer.Output(pStArchivosPDF)).size(), 3);
    EXPECT_EQ(ProcesarContract::Lineas(answer.Output(pStEnviados)).size(), 3);
}

// The file's name carries the employee's identification, the document's password.
TEST_F(RunAnswersOnTheServer, ADocumentOutsideItsFolderIsRefusedWithoutItsNameInTheLog)
{
    // The server's log lines are gathered here so that the test can look for the file name in
    // them.
    QStringList log;
    appserver::TServerOptions options = FDatabase.Options();
    options.WorkerProgram = QStringLiteral(VORLIX_RUN_TEST_WORKER);
    options.MaxWorkers = 1;
    options.Log = [&log](const QString& line) { log << line; };
    // The connections to the fixture's first server are dropped before that server is replaced.
    // FAdmin then logs in again, because sessions are kept by the server that opened them.
    FConnections.clear();
    FServer = std::make_unique<appserver::TAppServer>(options);
    appserver::InstallSettlementRuns(*FServer, {});
    FAdmin = Login(testing_support::TestUser, testing_support::TestPassword);
    TRunRequest request;
    request.Contracts = {QStringLiteral("7:AJENO")};
    request.Values[QStringLiteral("pBoEnvioCorreo")] = false;

    const TAnswer answer = Run(FAdmin, FAdmin, request);

    EXPECT_EQ(answer.Result, 1);
    EXPECT_TRUE(answer.Error.contains(QStringLiteral("contrato AJENO no es de su carpeta")))
        << answer.Error.toStdString();
    // ASSERT ends the test on any other count, so front() below is not reached with an empty log.
    ASSERT_EQ(log.size(), 1);
    EXPECT_FALSE(log.front().contains(QStringLiteral(".pdf"))) << log.front().toStdString();
    EXPECT_TRUE(RunFiles().isEmpty());
}

} // namespace
} // namespace settlement_runs_testing
