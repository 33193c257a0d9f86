// The server's worker mode: the vorlix-appserver program started with --worker on the demo world, given
// a request as the server builds it, against an in-process run of the engine on the same contracts.

#include "appserver/worker_protocol.h"
#include "catalog/run_preparation.h"
#include "library/uTzrParametros.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/remote/WireFormat.h"
#include "report/run_fixture.h"
#include "report/run_parameters.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using appserver::TContractKey;
using appserver::TWorkerAnswer;
using appserver::TWorkerRequest;

const QString Program = QStringLiteral("VNmFespo");
const QString User = QStringLiteral("ADMIN");
const QString Prefix = QStringLiteral("Liq_Definitiva_A_");
constexpr std::int64_t RunSession = 4711;

// The worker's answer and how its process ended.
struct TWorkerRun {
    TWorkerAnswer Answer;
    int ExitCode = -1;
};

QProcess* StartWorker(const QByteArray& input)
{
    auto* process = new QProcess;
    process->setProgram(QStringLiteral(VORLIX_APPSERVER_PROGRAM));
    process->setArguments({QString::fromLatin1(appserver::WorkerModeArgument)});
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start();
    process->write(input);
    process->closeWriteChannel();
    return process;
}

TWorkerRun FinishWorker(QProcess* process)
{
    const std::unique_ptr<QProcess> owned(process);
    EXPECT_TRUE(process->waitForFinished(180000)) << process->errorString().toStdString();
    QByteArray output = process->readAllStandardOutput();
    TWorkerRun run;
    run.ExitCode = process->exitCode();
    const std::optional<QByteArray> frame = remote::TakeFrame(output);
    EXPECT_TRUE(frame.has_value()) << process->readAllStandardError().toStdString();
    // Nothing but the answer goes to standard output.
    EXPECT_TRUE(output.isEmpty());
    if (frame)
        run.Answer = appserver::DecodeWorkerAnswer(*frame);
    return run;
}

// The text of a document with the times of day taken out: the run prints when it ran.
QString WithoutTimes(QString text)
{
    static const QRegularExpression time(
        QStringLiteral("\\b\\d{1,2}:\\d{2}(:\\d{2})?(\\s*[aApP]\\.?\\s*[mM]\\.?)?"));
    return text.replace(time, QStringLiteral("<hora>"));
}

// The identification that opens a file: its name between the prefix and the contract.
QString Identification(const QString& file, const QString& contract)
{
    const QString name = QFileInfo(file).fileName();
    return name.mid(Prefix.size(), name.size() - Prefix.size() - contract.trimmed().size() - 5);
}

class SettlementWorker : public engine_testing::RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        OpenEmployees(1, 2);
        SClientDataSet& employees = Catalogue().QryEmpleado;
        for (employees.First(); !employees.Eof(); employees.Next())
            FContracts.push_back({employees.FieldByName(QStringLiteral("cod_empl")).AsFloat(),
                                  employees.FieldByName(QStringLiteral("nro_cont")).AsString()});
        FDatabase = std::make_unique<data::TSqliteDatabase>(Demo().DatabasePath());
        FDatabase->Execute(QStringLiteral("DELETE FROM GN_RGPRO"), {});
        FDatabase->Execute(QStringLiteral("DELETE FROM GN_DLOGE"), {});
    }

    // The run's values as the parameter form writes them for a definitive settlement in format A of
    // company 1; the rest at their empty values.
    TValoresCorrida Values() const
    {
        TValoresCorrida values;
        for (const TParametroCorrida& parameter : ParametrosCorrida()) {
            const QString name = QString::fromUtf16(parameter.Nombre);
            const QString tag = name.mid(1, 2);
            values[name] = tag == u"Sm"   ? rtl::Variant(std::int16_t{0})
                           : tag == u"In" ? rtl::Variant(std::int32_t{0})
                           : tag == u"Bo" ? rtl::Variant(false)
                           : tag == u"Dt" ? rtl::Variant::FromDate(0)
                                          : rtl::Variant(QString());
        }
        const auto set = [&values](const char16_t* name, const rtl::Variant& value) {
            values[QString::fromUtf16(name)] = value;
        };
        set(u"pSmCodEmpr", std::int16_t{1});
        set(u"pDtFecProc", rtl::Variant::FromDate(engine_testing::FechaDe(db::DemoProcessDate())));
        set(u"pStDriver", QStringLiteral("ORA"));
        set(u"pStTipCesa", QStringLiteral("D"));
        set(u"pStTiposDeNominaSelec", QStringLiteral("'D'"));
        set(u"pSmNroReli", std::int16_t{-1});
        set(u"pStFiltQryEmpleado", Catalogue().QryEmpleado.Filter());
        set(u"pSmPaisEmpr", std::int16_t{1});
        set(u"pChEvaAudi", QStringLiteral("R"));
        set(u"pBoMostrarDecBase", true);
        set(u"pBoExtCont", true);
        set(u"pBoVizFirm", true);
        set(u"pStNombProg", Program);
        set(u"pStCodiUsua", User);
        set(u"pStSimboloMoneda", QStringLiteral("$"));
        set(u"pBoGeneraPDF", true);
        set(u"pInNivelBuscado", -1);
        set(u"pStTarvo", QStringLiteral("N"));
        set(u"pStBrelda", QStringLiteral("N"));
        set(u"pStQuelvar", QStringLiteral("N"));
        return values;
    }

    // The engine in this process on the company's contracts, prepared as the parameter form prepares it;
    // its documents.
    std::vector<TDtmNmReporte::TDocumentoPdf> RunInProcess()
    {
        IniciarCorredor();
        catalog::ConsultarEmpresa(Catalogue());
        catalog::PrepararCorrida(Catalogue(),
                                 {engine_testing::FechaDe(db::DemoProcessDate()), -1, std::int16_t{-1}});
        TzrParametros parameters;
        EscribirParametros(parameters, Values(), true);
        CopiarParametros(parameters, Engine(), 0);
        Engine().gStRutaPDF = FCarpeta.path();
        Engine().GeneraReporte();
        EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();
        return Engine().gDocumentosPdf;
    }

    // A request as the server builds it: the remote run's list, its own folder under the file root.
    TWorkerRequest Request(std::int32_t threadId, std::vector<TContractKey> contracts,
                           const TValoresCorrida& clientValues = {}) const
    {
        TWorkerRequest request;
        request.DatabasePath = Demo().DatabasePath();
        request.FileRoot = Demo().FileRoot();
        const QString folder = QStringLiteral("runs/%1-%2").arg(RunSession).arg(threadId);
        request.RunFolder = QDir(request.FileRoot).filePath(folder);
        // Created empty, as the server creates it for each worker.
        QDir(request.RunFolder).removeRecursively();
        QDir().mkpath(request.RunFolder);
        QFile::remove(request.RunFolder + QStringLiteral(".cancel"));
        request.CancelFile = request.RunFolder + QStringLiteral(".cancel");
        request.UserCode = User;
        request.Company = 1;
        request.Program = Program;
        request.RunSession = RunSession;
        request.ThreadId = threadId;
        request.ProgressBuffer = 1;
        TValoresCorrida values = Values();
        for (const auto& [name, value] : clientValues)
            values[name] = value;
        TzrParametros parameters;
        EscribirParametros(parameters, values, false);
        parameters.AssignToVarArray(request.Parameters);
        request.Contracts = std::move(contracts);
        return request;
    }

    static TWorkerRun RunWorker(const TWorkerRequest& request)
    {
        return FinishWorker(StartWorker(remote::Frame(appserver::EncodeWorkerRequest(request))));
    }

    // The run's progress row: its count and total; -1 when there is none.
    std::pair<int, double> ProgressRow() const
    {
        const data::TDataPacket rows = FDatabase->Query(
            QStringLiteral("SELECT NRO_REGI, NUM_RGPR FROM GN_RGPRO WHERE COD_EMPR = 1 AND RMT_IPRO = :S "
                           "AND COD_PROG = :P AND COD_USUA = :U"),
            [](const QString& name) -> rtl::Variant {
                return name == u"S"   ? rtl::Variant(static_cast<std::int32_t>(RunSession))
                       : name == u"P" ? rtl::Variant(Program)
                                      : rtl::Variant(User);
            });
        if (rows.Rows.empty())
            return {-1, 0};
        return {rows.Rows.front()[0].ToInteger(), rows.Rows.front()[1].ToDouble()};
    }

    std::vector<TContractKey> FContracts;
    std::unique_ptr<data::TSqliteDatabase> FDatabase;
};

TEST_F(SettlementWorker, TwoWorkersWriteTheInProcessRunsDocumentsOfTheirCompanyWhateverTheClientSays)
{
    const std::vector<TDtmNmReporte::TDocumentoPdf> expected = RunInProcess();
    ASSERT_GE(expected.size(), 2U);

    // The client's slices, one after the other in its order, each with contracts that settle; the first
    // also names a contract of another company, which the worker must not settle.
    const auto cut = std::find(FContracts.begin(), FContracts.end(),
                               TContractKey{expected[1].CodEmpl, expected[1].NroCont});
    ASSERT_NE(cut, FContracts.end());
    std::vector<TContractKey> first(FContracts.begin(), cut);
    const auto other = OpenText(QStringLiteral("SELECT COD_EMPL, NRO_CONT FROM NM_CONTR WHERE COD_EMPR = 2"));
    ASSERT_FALSE(other->IsEmpty());
    first.push_back({other->FieldByName(QStringLiteral("COD_EMPL")).AsFloat(),
                     other->FieldByName(QStringLiteral("NRO_CONT")).AsString()});
    const std::vector<TContractKey> second(cut, FContracts.end());
    // What the company, the session and the server decide is never the client's to say.
    const TValoresCorrida clientValues{
        {QStringLiteral("pSmCodEmpr"), std::int16_t{2}},
        {QStringLiteral("pSmPaisEmpr"), std::int16_t{12}},
        {QStringLiteral("pStTarvo"), QStringLiteral("S")},
        {QStringLiteral("pSmCodPri1A"), std::int16_t{77}},
        {QStringLiteral("pStCodiUsua"), QStringLiteral("OTRO")},
        {QStringLiteral("pStFiltQryEmpleado"), QStringLiteral("cod_empl < 0")},
        {QStringLiteral("pBoGeneraPDF"), false},
        {QStringLiteral("pStRutaPDF"), FCarpeta.path()},
    };
    const TWorkerRequest firstRequest = Request(1, first, clientValues);
    const TWorkerRequest secondRequest = Request(2, second, clientValues);
    // Both at once, as the server's pool runs them: they share the run's progress row.
    QProcess* firstProcess = StartWorker(remote::Frame(appserver::EncodeWorkerRequest(firstRequest)));
    QProcess* secondProcess = StartWorker(remote::Frame(appserver::EncodeWorkerRequest(secondRequest)));
    const TWorkerRun one = FinishWorker(firstProcess);
    const TWorkerRun two = FinishWorker(secondProcess);

    std::vector<appserver::TWorkerDocument> documents;
    for (const TWorkerRun* run : {&one, &two}) {
        EXPECT_EQ(run->ExitCode, 0);
        EXPECT_EQ(run->Answer.Result, 0) << run->Answer.Error.toStdString();
        EXPECT_FALSE(run->Answer.Cancelled);
        EXPECT_TRUE(run->Answer.ErrorsXml.isEmpty());
        EXPECT_TRUE(run->Answer.Trace.isEmpty());
        documents.insert(documents.end(), run->Answer.Documents.begin(), run->Answer.Documents.end());
    }
    EXPECT_EQ(one.Answer.Processed + two.Answer.Processed, static_cast<int>(expected.size()));

    // Each contract once, in the in-process run's order, with the same file name and text.
    ASSERT_EQ(documents.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TDtmNmReporte::TDocumentoPdf& reference = expected[i];
        const appserver::TWorkerDocument& document = documents[i];
        EXPECT_EQ(document.Key, (TContractKey{reference.CodEmpl, reference.NroCont}));
        const QString folder =
            i < one.Answer.Documents.size() ? QStringLiteral("runs/4711-1/") : QStringLiteral("runs/4711-2/");
        EXPECT_EQ(document.File, folder + QFileInfo(reference.Archivo).fileName());
        const QString password = Identification(reference.Archivo, reference.NroCont);
        const QString text =
            testing_support::PdfText(QDir(Demo().FileRoot()).filePath(document.File), password);
        EXPECT_FALSE(text.isEmpty()) << document.File.toStdString();
        EXPECT_EQ(WithoutTimes(text), WithoutTimes(testing_support::PdfText(reference.Archivo, password)))
            << document.File.toStdString();
    }
    // Nothing else in the folders.
    EXPECT_EQ(QDir(firstRequest.RunFolder).entryList(QDir::Files).size() +
                  QDir(secondRequest.RunFolder).entryList(QDir::Files).size(),
              expected.size());
    // The run's one row counts both workers' documents; the total stays the client's.
    EXPECT_EQ(ProgressRow(), (std::pair<int, double>{static_cast<int>(expected.size()), 0}));
}

TEST_F(SettlementWorker, AFailedDocumentIsAnErrorRowOfTheRunAndTheWorker)
{
    const std::vector<TDtmNmReporte::TDocumentoPdf> expected = RunInProcess();
    ASSERT_GE(expected.size(), 2U);
    TWorkerRequest request = Request(3, FContracts);
    // Fewer items than the buffer: the row is written once, at the end.
    request.ProgressBuffer = 1000;
    // A folder where the first document's file goes: that file cannot be written.
    ASSERT_TRUE(QDir(request.RunFolder).mkdir(QFileInfo(expected.front().Archivo).fileName()));

    const TWorkerRun run = RunWorker(request);

    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Answer.Result, 0) << run.Answer.Error.toStdString();
    EXPECT_FALSE(run.Answer.ErrorsXml.isEmpty());
    ASSERT_EQ(run.Answer.Documents.size(), expected.size() - 1);
    EXPECT_EQ(run.Answer.Documents.front().Key, (TContractKey{expected[1].CodEmpl, expected[1].NroCont}));
    EXPECT_EQ(run.Answer.Processed, static_cast<int>(expected.size()));
    EXPECT_EQ(ProgressRow().first, run.Answer.Processed);
    const data::TDataPacket rows = FDatabase->Query(
        QStringLiteral("SELECT COD_EMPR, RMT_LOGP, RMT_THRD, COD_USUA, COD_PROG, TXT_ERRO FROM GN_DLOGE"),
        {});
    ASSERT_EQ(rows.Rows.size(), 1U);
    const data::TRecordValues& row = rows.Rows.front();
    EXPECT_EQ(row[0].ToInteger(), 1);
    EXPECT_EQ(row[1].ToInteger(), RunSession);
    EXPECT_EQ(row[2].ToInteger(), 3);
    EXPECT_EQ(row[3].ToString(), User);
    EXPECT_EQ(row[4].ToString(), Program);
    EXPECT_TRUE(row[5].ToString().contains(expected.front().NroCont.trimmed()))
        << row[5].ToString().toStdString();
}

TEST_F(SettlementWorker, AFailureThatEndsTheSliceIsTheAnswersAndAnErrorRow)
{
    TWorkerRequest request = Request(4, FContracts);
    request.Company = 99;

    const TWorkerRun run = RunWorker(request);

    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Answer.Result, 1);
    EXPECT_EQ(run.Answer.Error, QStringLiteral("La empresa 99 no existe"));
    EXPECT_TRUE(run.Answer.Documents.empty());
    EXPECT_FALSE(run.Answer.ErrorsXml.isEmpty());
    const data::TDataPacket rows =
        FDatabase->Query(QStringLiteral("SELECT COD_EMPR, RMT_LOGP, RMT_THRD, TXT_ERRO FROM GN_DLOGE"), {});
    ASSERT_EQ(rows.Rows.size(), 1U);
    EXPECT_EQ(rows.Rows.front()[0].ToInteger(), 99);
    EXPECT_EQ(rows.Rows.front()[1].ToInteger(), RunSession);
    EXPECT_EQ(rows.Rows.front()[2].ToInteger(), 4);
    EXPECT_EQ(rows.Rows.front()[3].ToString(),
              QStringLiteral("Error General del proceso: La empresa 99 no existe"));
}

// A slice may hold only employees with nothing to settle on the date: it says so and writes no error row,
// since the run fails for it only when every slice says the same.
TEST_F(SettlementWorker, ASliceWithNothingToSettleSaysSoWithoutAnErrorRow)
{
    const TWorkerRun run = RunWorker(Request(2, {{FContracts.front().Employee, QStringLiteral("SINLIQ")}}));

    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Answer.NoSettlementData) << run.Answer.Error.toStdString();
    EXPECT_EQ(run.Answer.Result, 1);
    EXPECT_TRUE(run.Answer.Error.startsWith(QStringLiteral("No se hallaron")))
        << run.Answer.Error.toStdString();
    EXPECT_TRUE(run.Answer.Documents.empty());
    EXPECT_TRUE(FDatabase->Query(QStringLiteral("SELECT 1 FROM GN_DLOGE"), {}).Rows.empty());
}

TEST_F(SettlementWorker, ACancelledRunSettlesNothing)
{
    TWorkerRequest request = Request(1, FContracts);
    request.DebugMode = true;
    QFile cancel(request.CancelFile);
    ASSERT_TRUE(cancel.open(QIODevice::WriteOnly));
    cancel.close();

    const TWorkerRun run = RunWorker(request);

    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Answer.Cancelled);
    EXPECT_EQ(run.Answer.Processed, 0);
    EXPECT_TRUE(run.Answer.Documents.empty());
    EXPECT_TRUE(QDir(request.RunFolder).entryList(QDir::Files).isEmpty());
    EXPECT_LE(ProgressRow().first, 0);
    EXPECT_TRUE(run.Answer.Trace.startsWith(QStringLiteral("[SRV] ")));
    EXPECT_TRUE(run.Answer.Trace.contains(QStringLiteral("Proceso Cancelado")));
}

TEST(SettlementWorkerRequest, BytesThatAreNoRequestAreRefusedInSpanish)
{
    for (const QByteArray& input :
         {QByteArray("no es una solicitud"), remote::Frame("basura"), QByteArray()}) {
        const TWorkerRun run = FinishWorker(StartWorker(input));
        EXPECT_NE(run.ExitCode, 0);
        EXPECT_EQ(run.Answer.Result, 1);
        EXPECT_FALSE(run.Answer.Error.isEmpty());
    }
}

} // namespace
