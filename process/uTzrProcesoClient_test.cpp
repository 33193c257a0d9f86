// The remote runner against the scriptable "Procesar" of the test suite on the real application server,
// reached in this process and over TCP: the slices its workers get, the merged answers, cancellation,
// failures, lost connections and the stall watch, all on the test's clock.

#include "library/procesar_contract.h"
#include "platform/data/Field.h"
#include "platform/remote/TcpServer.h"
#include "platform/rtl/Exception.h"
#include "process/process_fixture.h"
#include "process/uTzrProcesoClient.h"
#include "process/worker_thread.h"
#include "testing/DuringRun.h"
#include "testing/ScriptedProcesar.h"

#include <QAction>
#include <QHostAddress>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using process_testing::ProbeForm;
using process_testing::ProcessTest;
using testing_support::TScriptedProcesar;

// Runs each test twice, once with the application server reached in this process and once through
// a TCP listener, chosen by the bool parameter. Script stands behind the server's "Procesar" and
// records the calls it gets, Runner is the object under test, and Ended collects what OnTerminate
// reports.
class RemoteRunnerTest : public ProcessTest, public ::testing::WithParamInterface<bool> {
protected:
    static bool OverTcp() { return GetParam(); }

    // FTcp stays null for the in-process transport, which is what selects "local". Over TCP the
    // port has to be asked of the listener, since it is not known beforehand.
    QString ServerAddress() const override
    {
        return FTcp ? QStringLiteral("127.0.0.1:%1").arg(FTcp->Port()) : QStringLiteral("local");
    }

    // The listener and the script are in place before the base SetUp, and the runner comes last
    // because it borrows the connection.
    void SetUp() override
    {
        if (OverTcp()) {
            FTcp = std::make_unique<remote::TTcpServer>(World->Server());
            // Port 0 lets the operating system pick a free port, so that tests running side by
            // side do not collide.
            ASSERT_TRUE(FTcp->Listen(QHostAddress::LocalHost, 0)) << FTcp->ErrorString().toStdString();
        }
        Script = std::make_unique<TScriptedProcesar>(World->Server());
        ProcessTest::SetUp();
        Runner = std::make_unique<TzrProcesoClient>(ProbeForm, &Connection());
        // The outcomes are appended instead of overwritten, so a test can tell one OnTerminate
        // from two, or from none.
        Runner->OnTerminate = [this](TzrProceso&, bool error, bool cancelled) {
            Ended.push_back({error, cancelled});
        };
        FillContracts();
    }
    // The order matters: blocked calls are released first, so that no worker is still held by the
    // script when the runner goes. The runner goes while the server is still reachable, because
    // its destructor deletes the session's log rows there. The listener is the last to go.
    void TearDown() override
    {
        Script->Liberar();
        Runner.reset();
        Script.reset();
        ProcessTest::TearDown();
        FTcp.reset();
    }

    // 48 contracts of 40 employees (every fifth has a second one), ordered by a name that puts the two
    // contracts of one employee far apart.
    void FillContracts()
    {
        using data::TFieldType;
        // The count is 40 first contracts plus 8 second ones (employees 1005, 1010 up to 1040),
        // which gives the 48 that the tests expect.
        Contracts.FieldDefs() = {{QStringLiteral("COD_EMPR"), TFieldType::ftSmallint},
                                 {QStringLiteral("COD_EMPL"), TFieldType::ftFloat},
                                 {QStringLiteral("NRO_CONT"), TFieldType::ftString, 12},
                                 {QStringLiteral("NOM_EMPL"), TFieldType::ftString, 40}};
        Contracts.CreateDataSet();
        // Appends one contract and notes the file name the script should answer for it. Expected
        // is a set, so two contracts giving the same name would collapse into one entry and fail
        // the comparison with the merged files.
        const auto add = [this](int employee, const QString& contract, const QString& name) {
            Contracts.Append();
            Contracts.FieldByName(QStringLiteral("COD_EMPR")).SetAsInteger(1);
            Contracts.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(employee);
            Contracts.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(contract);
            Contracts.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(name);
            Contracts.Post();
            Expected << TScriptedProcesar::ArchivoDe(QStringLiteral("%1-%2").arg(employee).arg(contract));
        };
        for (int i = 1; i <= 40; ++i) {
            // The number is padded to two digits so that text order follows number order: "A02"
            // sorts before "A10", where "A2" would not.
            add(1000 + i, QStringLiteral("C1"), QStringLiteral("A%1").arg(i, 2, 10, QChar(u'0')));
            if (i % 5 == 0)
                add(1000 + i, QStringLiteral("C2"), QStringLiteral("Z%1").arg(i, 2, 10, QChar(u'0')));
        }
        // By name, employee 1005's contracts "A05" and "Z05" are records 5 and 41. Cutting the
        // data in this order would send them to different workers, so a correct split has to come
        // from the key field given to setConsulta.
        Contracts.SetIndexFieldNames(QStringLiteral("NOM_EMPL"));
    }

    // Init comes first because it resets the run state, parameters included; anything set before
    // it would be lost. A test that runs the runner again calls this again.
    void Prepare(int workers)
    {
        Runner->Init()
            .setConsulta(&Contracts, QStringLiteral("COD_EMPL"))
            .setEnviaData(true)
            .setNumHilos(workers);
        // These two parameters are the ones counted later, both in the calls the server receives
        // and in the runner's list after an answer without an envelope.
        Runner->zrParams->SetParam(QStringLiteral("pSmCodEmpr"), App().Tag());
        Runner->zrParams->SetParam(QStringLiteral("pStNombProg"), gStNombProg);
    }

    // Splits the merged text into one entry per file. Text without lines gives an empty list,
    // which the test of failing workers relies on.
    QStringList MergedFiles() const
    {
        return ProcesarContract::Lineas(
            Runner->zrParams->Parametro(ProcesarContract::pStArchivosPDF).AsString());
    }

    // Asks the database directly, not the runner, whether the session still has a progress row.
    int ProgressRows() const
    {
        return World->Count(QStringLiteral("SELECT COUNT(*) FROM GN_RGPRO WHERE RMT_IPRO = :S"),
                            SessionKey());
    }

    // Changes the check interval in a copy of the current clock, so the clock's other settings,
    // such as the test's own pauses, stay in force.
    void UseStallWatch(int checkMs)
    {
        TRelojProceso reloj = RelojProceso();
        reloj.IntervaloControlMs = checkMs;
        SetRelojProceso(reloj);
    }

    std::unique_ptr<remote::TTcpServer> FTcp;
    std::unique_ptr<TScriptedProcesar> Script;
    std::unique_ptr<TzrProcesoClient> Runner;
    // Setup fills this once and the runner works on its own copy, so successive runs in one test
    // start from the same records.
    data::TClientDataSet Contracts;
    QSet<QString> Expected;
    struct TEnd {
        bool Error, Cancelled;
    };
    // One entry for each OnTerminate call, in the order the calls came. Tests that loop over runs
    // clear it before each run.
    std::vector<TEnd> Ended;
    // Steps carried out while Procesar is waiting. A step returns false while its moment has not
    // come, to be tried again, and true once it has done its work.
    testing_support::TDuringRun During;
};

TEST_P(RemoteRunnerTest, EveryContractIsSettledOnceWhateverTheNumberOfWorkers)
{
    for (const int workers : {1, 2, 4}) {
        SCOPED_TRACE(workers);
        Ended.clear();
        // The script's list of calls keeps growing over the three runs, so this run's calls are
        // those from this index on.
        const std::size_t callsBefore = Script->Llamadas().size();
        Prepare(workers);
        Runner->Procesar();

        const auto calls = Script->Llamadas();
        ASSERT_EQ(calls.size() - callsBefore, static_cast<std::size_t>(workers));
        QHash<QString, int> workerOfEmployee;
        QStringList settled;
        for (std::size_t i = callsBefore; i < calls.size(); ++i) {
            const auto& call = calls[i];
            EXPECT_EQ(call.OrdenMarcadores.size(), 10);
            EXPECT_EQ(call.Marcadores.value(ProcesarContract::SQL), QStringLiteral("NULL"))
                << "no SQL travels to the server";
            EXPECT_EQ(call.Marcadores.value(ProcesarContract::SESSIONID).toInt(), gInSessionID);
            EXPECT_EQ(call.Parametros, 2);
            for (const QString& key : call.Claves) {
                settled << key;
                const QString employee = key.section(u'-', 0, 0);
                // For an employee not met before, value() falls back to this call's worker and the
                // check passes. From the second contract on it compares with the worker stored
                // below, so 1005-C1 in worker 1 and 1005-C2 in worker 2 would fail.
                EXPECT_EQ(workerOfEmployee.value(employee, call.ThreadId), call.ThreadId)
                    << "both contracts of " << employee.toStdString() << " go to one worker";
                workerOfEmployee.insert(employee, call.ThreadId);
            }
        }
        // This is a list, so a contract settled twice would make it 49.
        EXPECT_EQ(settled.size(), 48) << "no contract twice";
        const QStringList files = MergedFiles();
        EXPECT_EQ(files.size(), 48);
        // The set alone would hide a repeated file and the size alone a wrong one. Together they
        // show that the merge holds each expected file exactly once.
        EXPECT_EQ(QSet<QString>(files.begin(), files.end()), Expected);
        EXPECT_EQ(
            ProcesarContract::Lineas(Runner->zrParams->Parametro(ProcesarContract::pStEnviados).AsString())
                .size(),
            48);
        EXPECT_EQ(Runner->TotalRegistros(), 48);
        EXPECT_EQ(Runner->InResultado(), 0);
        // A run without errors leaves a bare line break here, not an empty text, so testing this
        // value for emptiness does not tell success from failure.
        EXPECT_EQ(Runner->StError(), QStringLiteral("\r\n"));
        ASSERT_EQ(Ended.size(), 1u);
        EXPECT_FALSE(Ended[0].Error);
        EXPECT_FALSE(Ended[0].Cancelled);
        EXPECT_EQ(ProgressRows(), 0) << "the run's progress row goes with it";
    }
    // The runs start 1 + 2 + 4 = 7 workers and the clock's list covers the three of them, so there
    // is one pause of 500 per start, the first worker's included.
    EXPECT_EQ(std::count(Clock.Pauses.begin(), Clock.Pauses.end(), 500), 7) << "each start waits its turn";
}

TEST_P(RemoteRunnerTest, EachAnswerReachesTheConsolidationHandlerInLaunchOrder)
{
    std::vector<std::int32_t> seen;
    // The handler gets its worker's parameters by reference before they are merged. What it writes
    // replaces that worker's list, so the merged text consists of the handler's lines instead of
    // the contracts sent.
    Runner->OnConsolidate = [&](TzrProceso&, std::int32_t worker, rtl::Variant& answer, TzrParametros& list) {
        seen.push_back(worker);
        EXPECT_EQ(answer.ArrayLength(), 0) << "an envelope reaches the handler as its parameters";
        list.SetParam(ProcesarContract::pStEnviados, QStringLiteral("hilo %1").arg(worker));
    };
    Prepare(2);
    Runner->Procesar();
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2}));
    // The answers are joined by worker number with a line break between them, whichever worker
    // finished first.
    EXPECT_EQ(Runner->zrParams->Parametro(ProcesarContract::pStEnviados).AsString(),
              QStringLiteral("hilo 1\r\nhilo 2"));
}

TEST_P(RemoteRunnerTest, ASingleAnswerWithoutAnEnvelopeLeavesTheParametersAsTheCallerFilledThem)
{
    TScriptedProcesar::TGuion raw;
    // A plain one-element array is not an envelope, so there are no parameters to merge: the value
    // 5 is found in DataOut and the caller's two parameters remain.
    raw.Respuesta = std::vector<rtl::Variant>{std::int32_t{5}};
    Script->SetGuion(1, raw);
    Prepare(1);
    Runner->Procesar();
    EXPECT_EQ(Runner->zrParams->Count(), 2);
    ASSERT_EQ(Runner->DataOut().ArrayLength(), 1);
    EXPECT_EQ(Runner->DataOut()[0].ToInteger(), 5);
}

TEST_P(RemoteRunnerTest, AServerTraceComesBackIntoTheRunnersTraceUnderItsWorker)
{
    Prepare(1);
    Runner->SetDebugMode(true);
    Runner->Procesar();
    const QString trace = Runner->zrLog().GetLog();
    EXPECT_TRUE(trace.contains(QStringLiteral("Thread#1 (Session=%1)").arg(gInSessionID)));
    // The text with "[SRV]" was written on the server's side. Finding it here shows that the
    // server's trace travelled back with the answer, and its count of 48 shows that a single
    // worker got the whole data.
    EXPECT_TRUE(trace.contains(QStringLiteral("[SRV] hilo 1: 48 registros")));
    EXPECT_EQ(Script->Llamadas().back().Marcadores.value(ProcesarContract::DEBUGMODE), QStringLiteral("1"));
}

TEST_P(RemoteRunnerTest, ACancelledRunIsReportedAndTheNextRunOfTheSessionIsNot)
{
    TScriptedProcesar::TGuion blocks;
    blocks.Accion = TScriptedProcesar::TAccion::Bloquear;
    // The script settles three contracts and then holds the call, which gives the cancellation a
    // fixed point to arrive at and the total of 3 checked below.
    blocks.BloquearTras = 3;
    Script->SetGuion(1, blocks);
    QString refused;
    // The step runs inside the wait of the outer Procesar, in the same thread, so the inner call
    // is a true re-entry. It has to raise at once; waiting for the outer run would hang, since
    // that run cannot go on until this step returns.
    During.Add([&] {
        if (Script->Bloqueadas() == 0)
            return false;
        try {
            Runner->Procesar();
        } catch (const rtl::Exception& e) {
            refused = e.Message();
        }
        Runner->SolicitarCancelacion();
        return true;
    });
    Prepare(1);
    Runner->Procesar();
    EXPECT_EQ(refused, TzrProceso::MensajeProcesoEnEjecucion()) << "a second request waits for the first";
    ASSERT_EQ(Ended.size(), 1u);
    EXPECT_TRUE(Ended[0].Cancelled);
    EXPECT_EQ(Script->Canceladas(), 1);
    // The contracts settled before the cancellation still count; a cancelled run does not go back
    // to zero.
    EXPECT_EQ(Runner->TotalRegistros(), 3);

    // A cancellation asked for between runs has nothing to stop.
    Runner->SolicitarCancelacion();
    // An empty script puts worker 1 back to its normal behaviour, so the second run can settle the
    // 48 contracts.
    Script->SetGuion(1, {});
    Prepare(1);
    Runner->Procesar();
    ASSERT_EQ(Ended.size(), 2u);
    EXPECT_FALSE(Ended[1].Cancelled);
    EXPECT_EQ(Runner->TotalRegistros(), 48);
}

TEST_P(RemoteRunnerTest, FailingWorkersReportTheirTextOnceAndEndTheRunWithErrors)
{
    TScriptedProcesar::TGuion fails;
    fails.Accion = TScriptedProcesar::TAccion::Fallar;
    fails.Error = QStringLiteral("Falla del servidor");
    Script->SetGuion(1, fails);
    // The second worker's text differs in case alone. The merge compares without regard to case
    // and keeps the spelling that came first in launch order, so one line is left.
    fails.Error = QStringLiteral("FALLA DEL SERVIDOR");
    Script->SetGuion(2, fails);
    Prepare(2);
    Runner->Procesar();
    EXPECT_EQ(Runner->InResultado(), 1);
    EXPECT_EQ(Runner->StError(), QStringLiteral("Falla del servidor\r\n"));
    ASSERT_EQ(Ended.size(), 1u);
    EXPECT_TRUE(Ended[0].Error);
    EXPECT_TRUE(MergedFiles().isEmpty());
}

TEST_P(RemoteRunnerTest, ALostServerGivesTheWorkersErrorAndAnErrorEndWithoutHanging)
{
    std::thread closing;
    if (OverTcp()) {
        // The server goes away while the worker waits for its answer.
        TScriptedProcesar::TGuion blocks;
        blocks.Accion = TScriptedProcesar::TAccion::Bloquear;
        Script->SetGuion(1, blocks);
        During.Add([&] {
            if (Script->Bloqueadas() == 0)
                return false;
            // Close gets its own thread so that the step returns and the runner's wait goes on,
            // even if closing has to wait for the call the script is holding.
            closing = std::thread([this] { FTcp->Close(); });
            return true;
        });
    } else {
        // The worker finds no server to log in to.
        SDCOMConnection::SetLocalServer(nullptr);
    }
    Prepare(1);
    Runner->Procesar();
    // Restoring the server, releasing the held call and joining the thread come before the
    // assertions. A failed ASSERT leaves the function at once, and destroying a thread that is
    // still joinable ends the program. The release precedes the join so that a Close waiting for
    // the held call can finish.
    SDCOMConnection::SetLocalServer(&World->Server());
    Script->Liberar();
    if (closing.joinable())
        closing.join();

    ASSERT_EQ(Ended.size(), 1u);
    EXPECT_TRUE(Ended[0].Error);
    EXPECT_FALSE(Ended[0].Cancelled);
    EXPECT_EQ(Runner->InResultado(), 1);
    if (OverTcp()) {
        // The two transports fail at different stages. Here the call itself was under way and its
        // error names the remote function; in process the login fails, so the error is the
        // worker's own, carries its number and adds one row to the error list.
        EXPECT_TRUE(
            Runner->StError().startsWith(QStringLiteral("Error al llamar la función remota 'Procesar'")))
            << Runner->StError().toStdString();
        EXPECT_TRUE(Runner->StError().contains(QStringLiteral("Se perdió la conexión")));
    } else {
        EXPECT_TRUE(Runner->StError().startsWith(QStringLiteral("Error en la ejecución del hilo. (#1)")))
            << Runner->StError().toStdString();
        const data::TClientDataSet& list = *Runner->gDtmLibre().CdsRptErrores();
        EXPECT_EQ(list.RecordCount(), 1);
    }
}

TEST_P(RemoteRunnerTest, AStalledRunIsEndedByTheWatchAndIsNeverASuccess)
{
    struct Case {
        const char* Name;
        bool ErrorRows;
        QString Message;
    };
    // The error rows decide the text: a stalled run that left rows in the session's log gets the
    // general message, and one without them gets the message about the forced end. Both have to
    // end as errors.
    const std::vector<Case> cases = {
        {"without error rows", false,
         QStringLiteral(
             "El proceso dejó de avanzar en el servidor y se forzó su terminación. Verifique el Log")},
        {"with error rows", true,
         QStringLiteral("El proceso terminó con errores. Por favor verifique el Log")},
    };
    UseStallWatch(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Ended.clear();
        TScriptedProcesar::TGuion blocks;
        blocks.Accion = TScriptedProcesar::TAccion::Bloquear;
        // Two contracts are settled before the block, so the watch sees a run that was moving and
        // then stopped, not one that never began.
        blocks.BloquearTras = 2;
        Script->SetGuion(1, blocks);
        // The run starts by deleting the session's earlier rows; these are the run's own.
        Runner->OnBeforeProceso = [&](TzrProceso&) {
            if (c.ErrorRows)
                World->Execute(QStringLiteral("INSERT INTO GN_DLOGE (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, "
                                              "TXT_ERRO) VALUES (:E, :S, :U, :P, 'falla')"),
                               SessionKey());
        };
        Prepare(1);
        // The trace is emptied for each case so that the positions compared below belong to this
        // run.
        Runner->zrLog().Clear(true);
        Runner->SetDebugMode(true);
        Runner->Procesar();
        Runner->SetDebugMode(false);
        EXPECT_TRUE(Runner->ForzoFinHilo());
        EXPECT_EQ(Runner->InResultado(), 1);
        EXPECT_EQ(Runner->StError(), c.Message);
        ASSERT_EQ(Ended.size(), 1u);
        EXPECT_TRUE(Ended[0].Error);
        EXPECT_FALSE(Ended[0].Cancelled);
        const QString trace = Runner->zrLog().GetLog();
        const qsizetype cancel =
            trace.indexOf(QStringLiteral("Ejecutando función Remota: &SolicitarCancelacion"));
        const qsizetype close = trace.indexOf(QStringLiteral("Ejecutando función Remota: &CerrarProceso"));
        EXPECT_GE(cancel, 0) << "the server is asked to stop the abandoned workers";
        // indexOf gives -1 for a text it does not find, so with the check above this one proves
        // both that the close was called and that it came after the cancellation.
        EXPECT_GT(close, cancel) << "before the run is closed";
        // A request left behind would be taken for a cancellation of the session's next run.
        EXPECT_FALSE(World->Server().Runs().CancelRequested(gInSessionID)) << "closing drops the request";
    }
}

// A worker whose runner goes while its call waits on the server: stopping it aborts the call, so that
// freeing it does not wait on the server, and nothing reaches the runner's closed channel.
TEST_P(RemoteRunnerTest, AWorkerFreedWhileItsCallWaitsEndsWithoutReachingItsRunner)
{
    TScriptedProcesar::TGuion blocks;
    blocks.Accion = TScriptedProcesar::TAccion::Bloquear;
    Script->SetGuion(1, blocks);
    QStringList recorded;
    // The channel is shared with the worker, so it outlives whichever side goes first. Closing it
    // is what cuts the worker off from the recorder.
    auto channel = std::make_shared<TzrCanalErrores>([&](const QString& message) { recorded << message; });
    TzrDatosHilo settings;
    settings.ComputerName = Connection().ComputerName();
    settings.ParamCNX = Runner->ParamCNX;
    settings.CodiUsua = gStCodiUsua;
    settings.NombProg = gStNombProg;
    settings.Empresa = App().Tag();
    settings.GenericProcesar = ProcesarContract::Funcion;
    auto worker = std::make_unique<TzrThread>(settings, channel);
    worker->SetThreadId(1);
    // The worker's number is given twice: to the object itself, and as a marker in the data it
    // sends, which carries it to the server.
    TzrParametros::IncludeSpecialParam(ProcesarContract::THREADID, QStringLiteral("1"), worker->ThDataIn);
    worker->Start();
    // The worker runs in a real thread here, so this waits in real time, bounded so that a call
    // that does not arrive fails the ASSERT below instead of hanging the test.
    for (int i = 0; i < 10000 && Script->Bloqueadas() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(Script->Bloqueadas(), 1) << "the call reached the server";
    EXPECT_TRUE(worker->EnEjecucion());

    // The channel is closed before the worker is stopped, because the abort itself produces an
    // error. That error stays readable in the worker's ThStError but is not recorded.
    channel->Cerrar();
    worker->Detener();
    // A worker stops counting as running as soon as it is told to stop, which says nothing of its
    // thread. EsperarFin is what shows that the thread has returned.
    EXPECT_FALSE(worker->EnEjecucion());
    ASSERT_TRUE(worker->EsperarFin(10000)) << "the aborted call returns at once";
    EXPECT_TRUE(worker->ThStError().contains(QStringLiteral("Se perdió la conexión")))
        << worker->ThStError().toStdString();
    worker.reset();
    EXPECT_TRUE(recorded.isEmpty());
}

// A run that fails after its launch (here the pause after the first worker's start) leaves no worker
// running: the one it launched is stopped, so that it does not go on writing into the runner.
TEST_P(RemoteRunnerTest, ARunThatFailsAfterTheLaunchStopsTheWorkersItLaunched)
{
    TScriptedProcesar::TGuion blocks;
    blocks.Accion = TScriptedProcesar::TAccion::Bloquear;
    Script->SetGuion(1, blocks);
    const TRelojProceso previous = RelojProceso();
    TRelojProceso failing = previous;
    TzrThread* launched = nullptr;
    // Replaces the clock's pause. It lets pauses pass until a worker exists, then raises once; the
    // check on launched keeps later pauses, such as those of the clean-up, from raising again.
    failing.Dormir = [&](int) {
        if (launched || Runner->Hilos().empty())
            return;
        launched = Runner->Hilos().front().get();
        throw rtl::Exception(QStringLiteral("pausa fallida"));
    };
    SetRelojProceso(failing);
    Prepare(2);
    EXPECT_THROW(Runner->Procesar(), rtl::Exception);
    // EXPECT_THROW does not leave the function, so this line is reached either way. The failing
    // clock refers to locals of this test and must not stay installed after it.
    SetRelojProceso(previous);

    ASSERT_NE(launched, nullptr);
    // The pointer is still good because the runner keeps the last run's workers until its next run
    // or its end.
    EXPECT_FALSE(launched->EnEjecucion()) << "the launched worker was given up on without being stopped";
    EXPECT_FALSE(Runner->EnEjecucion());
    // The caller learns of this failure from the exception; OnTerminate is not called as well.
    EXPECT_TRUE(Ended.empty());
}

// Bool() yields false and true, and the lambda turns them into readable suffixes for the test
// names.
INSTANTIATE_TEST_SUITE_P(Transports, RemoteRunnerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& transport) {
                             return transport.param ? "OverTcp" : "InProcess";
                         });

// These tests check settings made before a run and do not depend on the transport, so they run
// once.
class RemoteRunnerSetUpTest : public ProcessTest {};

TEST_F(RemoteRunnerSetUpTest, KeyFieldsMustBeFieldsOfTheDrivingData)
{
    TzrProcesoClient runner(ProbeForm, &Connection());
    data::TClientDataSet records;
    records.FieldDefs() = {{QStringLiteral("A"), data::TFieldType::ftInteger}};
    records.CreateDataSet();
    try {
        // A exists and B does not, so the message has to list B alone.
        runner.setConsulta(&records, QStringLiteral("A;B"));
        FAIL() << "a missing key field is refused";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(
            e.Message(),
            QStringLiteral("Error [TzrProcesoClient] en definición de llave.\rNo existen los campos: B"));
    }
}

TEST_F(RemoteRunnerSetUpTest, TheCompanyComesFromTheSessionText)
{
    const QString company = gStCodiEmpr;
    gStCodiEmpr = QStringLiteral("uno");
    // The company is checked at construction, so a session text that is not a number prevents the
    // runner from being created.
    EXPECT_THROW(TzrProcesoClient(ProbeForm, &Connection()), rtl::EConvertError);
    gStCodiEmpr = company;
    TzrProcesoClient runner(ProbeForm, &Connection());
    gStCodiEmpr = QStringLiteral("uno");
    // The text is read again on each request instead of being kept from construction. Once the
    // runner exists, a text that is not a number gives -1 and does not raise.
    EXPECT_EQ(runner.InCodiEmpr(), -1);
    gStCodiEmpr = company;
}

TEST_F(RemoteRunnerSetUpTest, TheWorkerCountIsBoundedByTheFormAndTheRunner)
{
    TzrProcesoClient runner(ProbeForm, &Connection());
    // The form allows more than the runner's own limit of 20, so 25 comes down to 20. With the
    // form at 4 further on, 7 comes down to 4: the lower limit wins.
    ProbeForm->SmMaxHilos = 30;
    for (const auto& [asked, expected] :
         std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {7, 7}, {25, 20}}) {
        runner.SetNumeroHilos(asked);
        EXPECT_EQ(runner.NumeroHilos(), expected) << asked;
    }
    ProbeForm->SmMaxHilos = 4;
    runner.SetNumeroHilos(7);
    EXPECT_EQ(runner.NumeroHilos(), 4);
}

TEST_F(RemoteRunnerSetUpTest, TheDebugMenuAsksTheWorkerCount)
{
    TzrProcesoClient runner(ProbeForm, &Connection());
    // Finds the item by its visible texts, and returns null when the menu or the item is absent,
    // which the last check uses.
    const auto threadsItem = [](const QMenuBar& bar) -> QAction* {
        for (QAction* menu : bar.actions())
            if (menu->menu() && menu->text() == QStringLiteral("Opciones"))
                for (QAction* item : menu->menu()->actions())
                    if (item->text() == QStringLiteral("Num.Threads"))
                        return item;
        return nullptr;
    };
    QMenuBar bar;
    runner.ConfigurarMenuDebug(&bar, true);
    QAction* threads = threadsItem(bar);
    ASSERT_NE(threads, nullptr);
    // The answer is queued before the trigger because the input box opens, and is answered, within
    // it.
    Dialogs.QueueText(QStringLiteral("3"));
    threads->trigger();
    EXPECT_EQ(runner.NumeroHilos(), 3);
    Dialogs.QueueText(QStringLiteral("tres"));
    threads->trigger();
    // An answer that is not a number is reported with its text and leaves the count at 3.
    EXPECT_EQ(runner.NumeroHilos(), 3);
    ASSERT_FALSE(Dialogs.Shown().empty());
    EXPECT_EQ(Dialogs.Shown().back().Text, QStringLiteral("Número de hilos no válido: 'tres'"));

    QMenuBar without;
    runner.ConfigurarMenuDebug(&without, false);
    EXPECT_EQ(threadsItem(without), nullptr);
}

} // namespace
