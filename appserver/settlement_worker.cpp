#include "appserver/settlement_worker.h"

#include "appserver/AppServer.h"
#include "appserver/ServerSession.h"
#include "appserver/worker_progress.h"
#include "catalog/DNmFespo.h"
#include "catalog/run_preparation.h"
#include "library/uTzrParametros.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/remote/WireFormat.h"
#include "platform/rtl/Exception.h"
#include "report/DNmReporte.h"
#include "report/run_parameters.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <exception>
#include <memory>

namespace appserver {
namespace {

// The worker's sessions are logged in for the request's user: its parent server checked the login.
class TTrustedSessions final : public remote::TSessionFactory {
public:
    TTrustedSessions(TAppServer& server, const TWorkerRequest& request) : FServer(server), FRequest(request)
    {
    }

    std::unique_ptr<remote::TServerSession> OpenSession() override
    {
        std::unique_ptr<remote::TServerSession> session = FServer.OpenSession();
        static_cast<TServerSession&>(*session).LogInTrusted(FRequest.UserCode, FRequest.Company,
                                                            FRequest.Program);
        return session;
    }

private:
    TAppServer& FServer;
    const TWorkerRequest& FRequest;
};

// The connections of this process reach the worker's own server while it lives.
class TLocalServerScope {
public:
    explicit TLocalServerScope(remote::TSessionFactory& factory)
    {
        SDCOMConnection::SetLocalServer(&factory);
    }
    ~TLocalServerScope() { SDCOMConnection::SetLocalServer(nullptr); }
    TLocalServerScope(const TLocalServerScope&) = delete;
    TLocalServerScope& operator=(const TLocalServerScope&) = delete;
};

QString MessageOf(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const rtl::Exception*>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}

// The values a run takes from its company and from the worker, whatever the client sent for them.
void SetServerValues(TzrParametros& params, const TWorkerRequest& request,
                     const catalog::TEmpresaCorrida& company, const TDtmNmFespo& catalogue)
{
    params.SetParam(QStringLiteral("pSmCodEmpr"), static_cast<std::int16_t>(request.Company));
    params.SetParam(QStringLiteral("pStCodiUsua"), request.UserCode);
    params.SetParam(QStringLiteral("pStNombProg"), request.Program);
    params.SetParam(QStringLiteral("pStDriver"), DatabaseDriver);
    params.SetParam(QStringLiteral("pSmPaisEmpr"), company.Pais);
    params.SetParam(QStringLiteral("pStTarvo"), company.Tarvo);
    params.SetParam(QStringLiteral("pStBrelda"), company.Brelda);
    params.SetParam(QStringLiteral("pStQuelvar"), company.Quelvar);
    params.SetParam(QStringLiteral("pSmCodPri1A"), company.CodPri1A);
    params.SetParam(QStringLiteral("pSmCodPri1D"), company.CodPri1D);
    params.SetParam(QStringLiteral("pSmCodPri2A"), company.CodPri2A);
    params.SetParam(QStringLiteral("pSmCodPri2D"), company.CodPri2D);
    // The engine writes the employee filter into its SQL text: only the catalogue's own goes there.
    params.SetParam(QStringLiteral("pStFiltQryEmpleado"), catalogue.gStFiltQryEmpleado);
    // The mail needs every document as a file, in the worker's own folder.
    params.SetParam(QStringLiteral("pBoGeneraPDF"), true);
    params.SetParam(QStringLiteral("pStRutaPDF"), request.RunFolder);
}

void RunEngine(const TWorkerRequest& request, TzrParametros& params, TWorkerProgress& progress,
               TWorkerAnswer& answer)
{
    TAppServer server(TServerOptions{request.DatabasePath, request.FileRoot, QString()});
    TTrustedSessions sessions(server, request);
    const TLocalServerScope local(sessions);
    SDCOMConnection connection;
    connection.SetComputerName(QStringLiteral("local"));
    connection.Open();

    TDtmNmFespo catalogue;
    catalogue.AfterConstruction();
    catalog::TContextoFijo context(request.Company, request.UserCode, DatabaseDriver);
    std::vector<catalog::TContratoCorrida> contracts;
    contracts.reserve(request.Contracts.size());
    for (const TContractKey& key : request.Contracts)
        contracts.emplace_back(key.Employee, key.Contract);
    const catalog::TCorridaCatalogo run{
        params.Parametro(QStringLiteral("pDtFecProc")).AsDate(),
        params.Parametro(QStringLiteral("pInNivelBuscado")).AsInteger(),
        static_cast<std::int16_t>(params.Parametro(QStringLiteral("pSmNroReli")).AsInteger())};
    const catalog::TEmpresaCorrida company =
        catalog::PrepararCatalogo(catalogue, connection, context, run, contracts);
    SetServerValues(params, request, company, catalogue);
    progress.Trace(QStringLiteral("Hilo %1 (Session=%2): empresa %3, %4 contratos pedidos, %5 de la empresa")
                       .arg(request.ThreadId)
                       .arg(request.RunSession)
                       .arg(request.Company)
                       .arg(request.Contracts.size())
                       .arg(catalogue.QryEmpleado.RecordCount()));

    const auto engine = std::make_unique<TDtmNmReporte>();
    engine->AfterConstruction();
    CopiarParametros(params, *engine, params.Parametro(QStringLiteral("pInTipCesa")).AsInteger());
    engine->PrestarCatalogo(catalogue, company.Tarvo == QStringLiteral("S"));
    engine->DCOMCnction = &connection;
    engine->gzrProceso = &progress;
    // No preview or printer here: the engine writes its PDF files only.
    engine->Salida = nullptr;
    // What was written whole belongs to the answer also after a failure, so that the server can clean
    // it up.
    const auto takeDocuments = [&] {
        const QDir root(request.FileRoot);
        for (const TDtmNmReporte::TDocumentoPdf& document : engine->gDocumentosPdf)
            answer.Documents.push_back(
                {{document.CodEmpl, document.NroCont}, root.relativeFilePath(document.Archivo)});
    };
    try {
        engine->GeneraReporte();
    } catch (...) {
        takeDocuments();
        throw;
    }
    takeDocuments();
}

bool WriteAll(const QByteArray& bytes)
{
    return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) ==
               static_cast<std::size_t>(bytes.size()) &&
           std::fflush(stdout) == 0;
}

} // namespace

TWorkerAnswer RunSettlementSlice(const TWorkerRequest& request)
{
    TWorkerAnswer answer;
    TzrParametros params;
    std::unique_ptr<data::TSqliteDatabase> database;
    std::unique_ptr<TWorkerProgress> progress;
    try {
        params.AssignFromVarArray(request.Parameters);
        database = std::make_unique<data::TSqliteDatabase>(request.DatabasePath);
        progress = std::make_unique<TWorkerProgress>(*database, request,
                                                     params.Parametro(QStringLiteral("pDtFecProc")).AsDate());
    } catch (const std::exception& error) {
        answer.Result = 1;
        answer.Error = MessageOf(error);
        return answer;
    }
    try {
        RunEngine(request, params, *progress, answer);
    } catch (const ESinDatosLiquidacion& error) {
        answer.Result = 1;
        answer.Error = error.Message();
        answer.NoSettlementData = true;
    } catch (const std::exception& error) {
        answer.Result = 1;
        answer.Error = MessageOf(error);
        progress->GrabarError(QStringLiteral("Error General del proceso: ") + answer.Error);
    }
    try {
        progress->Flush();
    } catch (const std::exception& error) {
        progress->GrabarError(QStringLiteral("No se pudo registrar el avance del proceso: ") +
                              MessageOf(error));
    }
    answer.Processed = progress->Items();
    answer.Cancelled = progress->Cancelled();
    // Employees that failed are error rows of a slice that was still processed: the server keeps the
    // others' documents and answers the run as one with errors.
    answer.ErrorsXml = progress->ErrorsXml();
    progress->Trace(QStringLiteral("Fin: %1 registros, %2 documentos, %3 errores")
                        .arg(answer.Processed)
                        .arg(answer.Documents.size())
                        .arg(progress->ErrorCount()));
    if (request.DebugMode)
        answer.Trace = progress->TraceText();
    return answer;
}

int RunSettlementWorker()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    QByteArray bytes = input.readAll();
    TWorkerRequest request;
    try {
        const std::optional<QByteArray> frame = remote::TakeFrame(bytes);
        if (!frame || !bytes.isEmpty())
            throw rtl::Exception(
                QStringLiteral("La solicitud del proceso de trabajo llegó incompleta o con datos de más"));
        request = DecodeWorkerRequest(*frame);
    } catch (const rtl::Exception& error) {
        TWorkerAnswer refused;
        refused.Result = 1;
        refused.Error = error.Message();
        WriteAll(remote::Frame(EncodeWorkerAnswer(refused)));
        return 1;
    }
    return WriteAll(remote::Frame(EncodeWorkerAnswer(RunSettlementSlice(request)))) ? 0 : 1;
}

} // namespace appserver
