// A server of this process whose settlement runs go to the real worker program on the demo world, called
// as the module's remote runner calls it: a run cancelled while its workers write, a worker killed while
// it writes, and runs whose parts find nothing to settle.

#include "appserver/AppServer.h"
#include "appserver/settlement_mail.h"
#include "appserver/settlement_runs.h"
#include "db/DemoData.h"
#include "library/procesar_contract.h"
#include "library/uTzrParametros.h"
#include "platform/data/DataPacket.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/remote/Session.h"
#include "report/run_parameters.h"
#include "testing/ProcesarCalls.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

using rtl::Variant;
using namespace ProcesarContract;

const QString Password = QStringLiteral("clave-de-prueba");

using testing_support::TAnswer;

// The documents an answer hands back.
QStringList HandedBack(const TAnswer& answer)
{
    return Lineas(answer.Output(pStArchivosPDF));
}

bool Cancelled(const TAnswer& answer)
{
    return !answer.Marker(CANCELADO).isEmpty();
}

class SettlementServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FWorld = new QTemporaryDir;
        db::GenerateDemoDatabase(QDir(FWorld->path()).filePath(QStringLiteral("payroll.sqlite")),
                                 {300, 1, Password});
        db::WriteDemoFiles(QDir(FWorld->path()).filePath(QStringLiteral("files")));
    }
    static void TearDownTestSuite() { delete FWorld; }

    void SetUp() override
    {
        const QDir world(FWorld->path());
        FDatabase = std::make_unique<data::TSqliteDatabase>(world.filePath(QStringLiteral("payroll.sqlite")));
        for (const char* table : {"GN_DLOGE", "GN_RGPRO"})
            FDatabase->Execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)), {});
        QDir(world.filePath(QStringLiteral("outbox"))).removeRecursively();
        appserver::TServerOptions options{world.filePath(QStringLiteral("payroll.sqlite")),
                                          world.filePath(QStringLiteral("files")),
                                          world.filePath(QStringLiteral("outbox"))};
        options.WorkerProgram = QStringLiteral(VORLIX_APPSERVER_PROGRAM);
        options.MaxWorkers = 2;
        FServer = std::make_unique<appserver::TAppServer>(options);
        appserver::InstallSettlementRuns(*FServer, &appserver::MailSettlementDocuments);
        FRunner = Login();
        FWorker = Login();
    }

    std::int32_t Login()
    {
        return testing_support::LogIn(*FServer, QStringLiteral("ADMIN"), Password, FConnections);
    }

    // Company 1's contracts, in the order of the employee list.
    std::vector<std::pair<double, QString>> Contracts() const
    {
        std::vector<std::pair<double, QString>> contracts;
        const data::TDataPacket rows = FDatabase->Query(
            QStringLiteral(
                "SELECT COD_EMPL, NRO_CONT FROM NM_CONTR WHERE COD_EMPR = 1 ORDER BY COD_EMPL, NRO_CONT"),
            {});
        for (const auto& row : rows.Rows)
            contracts.emplace_back(row[0].ToDouble(), row[1].ToString());
        return contracts;
    }

    // The call of the module's remote runner for a definitive settlement in format A of company 1.
    Variant CallData(const std::vector<std::pair<double, QString>>& contracts) const
    {
        TValoresCorrida values;
        for (const TParametroCorrida& p : ParametrosCorrida()) {
            const QString name = QString::fromUtf16(p.Nombre);
            const QString tag = name.mid(1, 2);
            values[name] = tag == u"Sm"   ? Variant(std::int16_t{0})
                           : tag == u"In" ? Variant(std::int32_t{0})
                           : tag == u"Bo" ? Variant(false)
                           : tag == u"Dt" ? Variant::FromDate(0)
                                          : Variant(QString());
        }
        const QDate date = db::DemoProcessDate();
        values[QStringLiteral("pSmCodEmpr")] = std::int16_t{1};
        values[QStringLiteral("pDtFecProc")] =
            Variant::FromDate(rtl::EncodeDate(date.year(), date.month(), date.day()));
        values[QStringLiteral("pStTipCesa")] = QStringLiteral("D");
        values[QStringLiteral("pStTiposDeNominaSelec")] = QStringLiteral("'D'");
        values[QStringLiteral("pSmNroReli")] = std::int16_t{-1};
        values[QStringLiteral("pInNivelBuscado")] = -1;
        values[QStringLiteral("pStSimboloMoneda")] = QStringLiteral("$");
        values[QStringLiteral("pBoGeneraPDF")] = true;
        values[QStringLiteral("pBoEnvioCorreo")] = true;
        TzrParametros params;
        EscribirParametros(params, values, false);
        Variant data;
        params.AssignToVarArray(data);
        const std::map<QString, QString> markers = {
            {THREADID, QStringLiteral("1")},  {SESSIONID, QString::number(FRunner)},
            {IDXMINIMO, QStringLiteral("1")}, {IDXMAXIMO, QString::number(contracts.size())},
            {DEBUGMODE, QStringLiteral("0")}, {SQL, QString()},
            {TRX, QStringLiteral("0")},       {PROGRESSBUFFER, QStringLiteral("1")},
            {LOGCACHE, QStringLiteral("0")},  {XMLDADA, testing_support::ContractSlice(contracts)},
        };
        for (const QString& marker : MarcadoresDeHilo)
            TzrParametros::IncludeSpecialParam(marker, markers.at(marker), data);
        return data;
    }

    TAnswer Generic(std::int32_t caller, const QString& function, std::vector<Variant> data)
    {
        return testing_support::CallGeneric(*FConnections.at(caller), function, std::move(data));
    }

    // The run from the worker session of the runner's run, in a thread of its own.
    std::future<TAnswer> StartRun(const std::vector<std::pair<double, QString>>& contracts)
    {
        return std::async(std::launch::async, [this, data = CallData(contracts)] {
            return Generic(FWorker, Funcion, data.Elements());
        });
    }

    // Waits until a document of the run lies in its folders, while the workers still write.
    QDir Files() const { return QDir(QDir(FWorld->path()).filePath(QStringLiteral("files"))); }
    void WaitForADocument(const std::future<TAnswer>& run) const
    {
        while (run.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            QDirIterator it(Files().filePath(QStringLiteral("Corridas")), {QStringLiteral("*.pdf")},
                            QDir::Files, QDirIterator::Subdirectories);
            if (it.hasNext())
                return;
        }
        FAIL() << "the run ended before its first document";
    }

    // The worker processes this process started.
    static std::vector<pid_t> Workers()
    {
        std::vector<pid_t> workers;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            QFile status(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!number || !status.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> fields = status.readAll().split(' ');
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (fields.size() > 3 && fields[3].toInt() == getpid() && command.open(QIODevice::ReadOnly) &&
                command.readAll().contains(appserver::WorkerModeArgument))
                workers.push_back(pid);
        }
        return workers;
    }

    int Rows(const char* table) const
    {
        return static_cast<int>(
            FDatabase->Query(QStringLiteral("SELECT 1 FROM %1").arg(QString::fromLatin1(table)), {})
                .Rows.size());
    }

    static QTemporaryDir* FWorld;
    std::unique_ptr<data::TSqliteDatabase> FDatabase;
    std::unique_ptr<appserver::TAppServer> FServer;
    testing_support::TConnections FConnections;
    std::int32_t FRunner = 0;
    std::int32_t FWorker = 0;
};

QTemporaryDir* SettlementServer::FWorld = nullptr;

TEST_F(SettlementServer, ARunCancelledWhileItWritesHandsBackAndMailsNothing)
{
    std::future<TAnswer> run = StartRun(Contracts());
    WaitForADocument(run);
    EXPECT_EQ(Generic(FRunner, SolicitarCancelacion, testing_support::CancelData(FRunner)).Result, 0);

    const TAnswer answer = run.get();
    EXPECT_TRUE(Cancelled(answer)) << answer.Error.toStdString();
    EXPECT_TRUE(HandedBack(answer).isEmpty());
    EXPECT_TRUE(QDir(QDir(FWorld->path()).filePath(QStringLiteral("outbox")))
                    .entryList({QStringLiteral("*.eml")}, QDir::Files)
                    .isEmpty());
    QDirIterator left(Files().filePath(QStringLiteral("Corridas")), {QStringLiteral("*.pdf")}, QDir::Files,
                      QDirIterator::Subdirectories);
    EXPECT_FALSE(left.hasNext()) << left.next().toStdString();

    // The cancellation was that run's: the next one settles.
    const TAnswer next = Generic(FWorker, Funcion, CallData(Contracts()).Elements());
    EXPECT_EQ(next.Result, 0) << next.Error.toStdString();
    EXPECT_FALSE(Cancelled(next));
    EXPECT_FALSE(HandedBack(next).isEmpty());
}

TEST_F(SettlementServer, AWorkerKilledWhileItWritesEndsItsRunWithAnErrorAndTheNextRunWorks)
{
    std::future<TAnswer> run = StartRun(Contracts());
    WaitForADocument(run);
    const std::vector<pid_t> workers = Workers();
    ASSERT_FALSE(workers.empty());
    kill(workers.front(), SIGKILL);

    const TAnswer answer = run.get();
    EXPECT_EQ(answer.Result, 1);
    EXPECT_TRUE(answer.Error.contains(QStringLiteral("terminó de forma anormal")))
        << answer.Error.toStdString();
    EXPECT_EQ(Rows("GN_DLOGE"), 1);

    const TAnswer next = Generic(FWorker, Funcion, CallData(Contracts()).Elements());
    EXPECT_EQ(next.Result, 0) << next.Error.toStdString();
    EXPECT_FALSE(HandedBack(next).isEmpty());
}

// A run is split between workers by its contracts; a part with nothing to settle on the date is no
// failure while another has something, and a run none of whose parts has anything fails for it.
TEST_F(SettlementServer, APartWithNothingToSettleFailsTheRunOnlyWhenNoPartHasAnything)
{
    // As many contracts no one has as the company's own, first: the first worker gets only those.
    const std::vector<std::pair<double, QString>> company = Contracts();
    std::vector<std::pair<double, QString>> nothing;
    for (std::size_t i = 0; i < company.size(); ++i)
        nothing.emplace_back(900000 + static_cast<double>(i), QStringLiteral("SINLIQ"));
    std::vector<std::pair<double, QString>> some = nothing;
    some.insert(some.end(), company.begin(), company.end());

    const TAnswer settled = Generic(FWorker, Funcion, CallData(some).Elements());
    EXPECT_EQ(settled.Result, 0) << settled.Error.toStdString();
    EXPECT_FALSE(HandedBack(settled).isEmpty());
    EXPECT_EQ(Rows("GN_DLOGE"), 0);

    const TAnswer none = Generic(FWorker, Funcion, CallData(nothing).Elements());
    EXPECT_EQ(none.Result, 1);
    EXPECT_TRUE(none.Error.contains(QStringLiteral("No se hallaron"))) << none.Error.toStdString();
    EXPECT_EQ(Rows("GN_DLOGE"), 1);
}

} // namespace
