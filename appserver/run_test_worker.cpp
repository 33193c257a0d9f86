// A stand-in for the server's worker process, for the tests of the settlement runs: it reads one framed
// request and acts by the first contract's text. "CAIDA" crashes, "CODIGO" exits with code 3, "BASURA"
// answers bytes that are no answer, "ESPERA" waits until the cancellation file appears, "ERROR" answers
// one error row, "SINLIQ" that its employees have nothing to settle, "FALLA" a failure it recorded
// itself, "AJENO" a document outside its folder; any other writes one small document per contract. Its
// trace tells what it was given.

#include "appserver/worker_protocol.h"
#include "library/uTzrParametros.h"
#include "platform/data/DataPacket.h"
#include "platform/remote/WireFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

void Answer(const appserver::TWorkerAnswer& answer)
{
    const QByteArray bytes = remote::Frame(appserver::EncodeWorkerAnswer(answer));
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

QString Trace(const appserver::TWorkerRequest& request)
{
    TzrParametros params;
    params.AssignFromVarArray(request.Parameters);
    QStringList contracts;
    for (const appserver::TContractKey& key : request.Contracts)
        contracts << QStringLiteral("%1-%2").arg(key.Employee, 0, 'f', 0).arg(key.Contract);
    QStringList values;
    for (const char* name : {"pSmCodEmpr", "pStCodiUsua", "pStNombProg", "pStDriver", "pStTiposDeNominaSelec",
                             "pStRutaPDF", "pStFiltQryEmpleado", "pStRutaFirma"})
        values << QStringLiteral("%1=%2").arg(QString::fromLatin1(name),
                                              params.Parametro(QString::fromLatin1(name)).AsString());
    return QStringLiteral("parte %1 [%2] %3 sesion=%4 hilo=%5 usuario=%6\n")
        .arg(QDir(request.FileRoot).relativeFilePath(request.RunFolder), contracts.join(u','),
             values.join(u' '))
        .arg(request.RunSession)
        .arg(request.ThreadId)
        .arg(request.UserCode);
}

} // namespace

int main()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    QByteArray bytes = input.readAll();
    const std::optional<QByteArray> frame = remote::TakeFrame(bytes);
    if (!frame)
        return 2;
    const appserver::TWorkerRequest request = appserver::DecodeWorkerRequest(*frame);
    const QString first = request.Contracts.empty() ? QString() : request.Contracts.front().Contract;
    appserver::TWorkerAnswer answer;
    answer.Trace = Trace(request);
    if (first == QStringLiteral("CAIDA"))
        std::abort();
    if (first == QStringLiteral("CODIGO"))
        return 3;
    if (first == QStringLiteral("BASURA")) {
        std::fputs("basura", stdout);
        return 0;
    }
    if (first == QStringLiteral("ESPERA")) {
        for (int i = 0; i < 3000 && !QFileInfo::exists(request.CancelFile); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        answer.Cancelled = QFileInfo::exists(request.CancelFile);
    }
    if (first == QStringLiteral("SINLIQ")) {
        answer.Result = 1;
        answer.Error = QStringLiteral("No se hallaron registros para reportar en este periodo.");
        answer.NoSettlementData = true;
        Answer(answer);
        return 0;
    }
    if (first == QStringLiteral("ERROR") || first == QStringLiteral("FALLA")) {
        data::TDataPacket errors;
        errors.Fields = {{QStringLiteral("TXT_ERRO"), data::TFieldType::ftString, 200}};
        errors.Rows = {{QStringLiteral("el contrato %1 no tiene salario").arg(first)}};
        answer.ErrorsXml = data::PacketToXml(errors);
    }
    if (first == QStringLiteral("FALLA")) {
        answer.Result = 1;
        answer.Error = QStringLiteral("La empresa no tiene parámetros de liquidación");
        Answer(answer);
        return 0;
    }
    for (const appserver::TContractKey& key : request.Contracts) {
        if (answer.Cancelled)
            break;
        const QString name = QStringLiteral("%1_%2.pdf").arg(key.Employee, 0, 'f', 0).arg(key.Contract);
        QFile document(QDir(request.RunFolder).filePath(name));
        if (!document.open(QIODevice::WriteOnly))
            return 4;
        document.write("%PDF-1.4 " + name.toUtf8());
        const QString file = first == QStringLiteral("AJENO")
                                 ? QStringLiteral("Corridas/otra/") + name
                                 : QDir(request.FileRoot).relativeFilePath(document.fileName());
        answer.Documents.push_back({key, file});
        ++answer.Processed;
    }
    Answer(answer);
    return 0;
}
