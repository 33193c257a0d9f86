/*
 * Carries out a client's settlement call in worker processes and merges their answers into one
 * reply. Run checks the call, takes slots, splits the contracts and gives each part a folder;
 * RunParts starts and watches the processes, ReadAnswer checks what each one returned, and the
 * merged documents are then mailed or kept for the client. Concurrent runs share the count of busy
 * slots, guarded by FPoolLock, so slots taken must be given back on each way out. The parts' files
 * must stay until mailing is over.
 */
#include "appserver/settlement_runs.h"

#include "appserver/ServerSession.h"
#include "appserver/run_answers.h"
#include "appserver/run_call.h"
#include "appserver/run_error_rows.h"
#include "appserver/run_folders.h"
#include "appserver/server_files.h"
#include "library/procesar_contract.h"
#include "library/uTzrParametros.h"
#include "platform/remote/WireFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <functional>

namespace appserver {
namespace {

using namespace ProcesarContract;

// The reply's message when the run finished but left error rows; a run that failed outright
// answers its own message.
const QString ErrorRowsMessage = QStringLiteral("Proceso terminado con errores. Verifique el Log");
// How long a worker may take to start, and the slice of each wait, so that a gone caller, a stopping
// server or a closed run is seen soon.
constexpr int StartTimeoutMs = 30000;
constexpr int WaitSliceMs = 20;

// One error row of the call, keyed by its session and worker number, as the client counts them.
void WriteErrorRow(TServerSession& session, const TRunCall& call, const QString& message)
{
    WriteRunErrorRow(
        session.Database(),
        {session.Company(), session.UserCode(), session.Program(), call.SessionId, call.ThreadId, rtl::Now()},
        message);
}

QString PartName(int number)
{
    return QStringLiteral("proceso de trabajo %1").arg(number);
}

// The envelope as the client sent it with the output parameters set.
rtl::Variant AnswerEnvelope(const TRunCall& call, const QStringList& files, const QStringList& mailLog)
{
    // Starts from the parameters as given, so what the client sent goes back along with the two
    // lists. Each list is one text with its entries separated by CR LF, and an empty list gives an
    // empty text.
    TzrParametros params;
    params.AssignFromVarArray(call.Given);
    params.SetParam(pStArchivosPDF, files.join(QStringLiteral("\r\n")));
    params.SetParam(pStEnviados, mailLog.join(QStringLiteral("\r\n")));
    rtl::Variant envelope;
    params.AssignToVarArray(envelope);
    return envelope;
}

} // namespace

// One worker's share of a run. It owns its process, so it can be moved but not copied, and
// destroying it would kill a process that still runs.
struct TSettlementRuns::TPart {
    int Number = 0;
    std::vector<TContractKey> Contracts;
    QString Folder;         // absolute
    // Also the prefix that the names in the worker's answer must begin with.
    QString RelativeFolder; // below the file root, "/" separated
    std::unique_ptr<QProcess> Process;
};

namespace {

// Copies the folder names, because the cleanup that uses them can run after the parts themselves
// are gone.
QStringList PartFolders(const std::vector<TSettlementRuns::TPart>& parts)
{
    QStringList folders;
    for (const auto& part : parts)
        folders << part.Folder;
    return folders;
}

} // namespace

// Cuts the list into consecutive slices of similar size without parting an employee's contracts,
// which must be adjacent in the input. For six contracts A A A B C C and two parts, the groups
// hold 3, 1 and 2 and the goals are 3 and 6: the first slice takes A, the second B and C. An empty
// list gives no slices.
std::vector<std::vector<TContractKey>> SplitContracts(const std::vector<TContractKey>& contracts, int parts)
{
    // The runs of one employee's contracts, which stay together.
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    for (std::size_t i = 0; i < contracts.size(); ++i) {
        // The test for an empty list comes first and keeps the first turn from reading the
        // contract before index 0. A group is a half-open range, whose end moves on with each
        // contract.
        if (groups.empty() || contracts[i].Employee != contracts[i - 1].Employee)
            groups.push_back({i, i});
        groups.back().second = i + 1;
    }
    std::vector<std::vector<TContractKey>> split;
    // Zero or negative parts count as one, and there are never more slices than groups: five parts
    // for two employees give two.
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(parts, 1)), groups.size());
    std::size_t group = 0;
    std::size_t taken = 0;
    for (std::size_t part = 0; part < count; ++part) {
        // The goal is cumulative, so a slice made too large by a big group is made up for in the
        // next ones. Ten contracts in three parts give 3, 6 and 10; the last goal is the total, so
        // nothing is left over.
        const std::size_t goal = contracts.size() * (part + 1) / count;
        // Each later part keeps at least one group.
        const std::size_t lastGroup = groups.size() - (count - part - 1);
        std::vector<TContractKey>& slice = split.emplace_back();
        // An empty slice takes a group even if the goal is already passed. With groups of 5, 1 and
        // 1 and three parts, the first slice reaches 5, beyond the second goal of 4, and the
        // second slice still gets its group.
        while (group < lastGroup && (slice.empty() || taken < goal)) {
            slice.insert(slice.end(), contracts.begin() + static_cast<std::ptrdiff_t>(groups[group].first),
                         contracts.begin() + static_cast<std::ptrdiff_t>(groups[group].second));
            taken += groups[group].second - groups[group].first;
            ++group;
        }
    }
    return split;
}

TSettlementRuns::TSettlementRuns(TAppServer& server, TMailDocuments mail)
    : FServer(server), FMail(std::move(mail))
{
    // InstallSettlementRuns builds this object before it sets the runner, so the cleanup comes
    // before the first run it serves.
    RemoveLeftoverRuns(TFileRoot(server.Options().FileRoot));
}

// Grants what is free, up to the number wanted, and does not wait. With a maximum of 8 and 6 busy,
// a wish for 4 gets 2; a full pool gives 0. The caller owes the granted number to GiveSlots.
int TSettlementRuns::TakeSlots(int wanted)
{
    const std::lock_guard lock(FPoolLock);
    const int granted = std::min(wanted, FServer.Options().MaxWorkers - FBusy);
    if (granted <= 0)
        return 0;
    FBusy += granted;
    return granted;
}

void TSettlementRuns::GiveSlots(int count)
{
    const std::lock_guard lock(FPoolLock);
    FBusy -= count;
}

// Starts the parts' processes and returns once none of them runs: with an empty text if they ended
// by themselves, or with the reason they were killed. Only then may the caller read their output
// or remove their folders.
QString TSettlementRuns::RunParts(TServerSession& session, const TRunCall& call, std::vector<TPart>& parts,
                                  const QString& cancelFile)
{
    const TServerOptions& options = FServer.Options();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the Qt workers run on a server without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The server spreads its work over the cores by its pool of workers: each worker writes its documents
    // in a thread of its own, so that a full pool takes each core once and a second run finds its own.
    environment.insert(QStringLiteral("VORLIX_PDF_THREADS"), QStringLiteral("1"));
    for (TPart& part : parts) {
        TWorkerRequest request;
        request.DatabasePath = QFileInfo(options.DatabasePath).absoluteFilePath();
        request.FileRoot = TFileRoot(options.FileRoot).Folder();
        request.RunFolder = part.Folder;
        request.CancelFile = cancelFile;
        request.UserCode = session.UserCode();
        request.Company = session.Company();
        request.Program = session.Program();
        request.RunSession = call.SessionId;
        request.ThreadId = call.ThreadId;
        request.DebugMode = call.DebugMode;
        request.ProgressBuffer = call.ProgressBuffer;
        request.Parameters = PartParameters(call, part.Folder);
        request.Contracts = part.Contracts;
        part.Process = std::make_unique<QProcess>();
        QProcess& process = *part.Process;
        process.setProgram(options.WorkerProgram);
        process.setArguments({QString::fromLatin1(WorkerModeArgument)});
        process.setProcessEnvironment(environment);
        // The worker's error output goes to the server's own, which keeps standard output for the
        // answer alone; ReadAnswer accepts exactly one frame there.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        if (!process.waitForStarted(StartTimeoutMs))
            continue; // its answer tells why
        // The request is buffered and sent during the waits below, as no event loop runs here.
        // Closing the channel takes effect after the data is written and gives the worker its end
        // of input.
        process.write(remote::Frame(EncodeWorkerRequest(request)));
        process.closeWriteChannel();
    }
    QString stopped;
    bool cancelMade = false;
    for (;;) {
        bool running = false;
        for (TPart& part : parts) {
            QProcess& process = *part.Process;
            // The wait also moves the pipes, so a long answer is drained and does not block the
            // worker. With four running parts a round takes at most about 80 ms before the stop
            // conditions are looked at again.
            if (process.state() == QProcess::Running)
                process.waitForFinished(WaitSliceMs);
            running = running || process.state() != QProcess::NotRunning;
        }
        if (!running)
            return stopped;
        // The first reason found is kept and the processes are killed once. The loop then goes on
        // until they have really ended.
        if (stopped.isEmpty()) {
            if (session.CallerGone())
                stopped = QStringLiteral("el cliente se desconectó");
            else if (FServer.Stopping())
                stopped = QStringLiteral("el servidor de aplicaciones se está deteniendo");
            else if (FServer.Runs().Closing(call.SessionId))
                stopped = QStringLiteral("la corrida se cerró");
            if (!stopped.isEmpty())
                for (TPart& part : parts)
                    part.Process->kill();
        }
        // A cancel kills nothing: it creates the empty file whose path each worker got in its
        // request, and the workers end with an answer of their own. If the file cannot be created,
        // the next round tries again.
        if (!cancelMade && FServer.Runs().CancelRequested(call.SessionId)) {
            QFile file(cancelFile);
            cancelMade = file.open(QIODevice::WriteOnly);
        }
    }
}

namespace {

// The part's answer, or the reason it gave none.
TWorkerAnswer ReadAnswer(QProcess& process, const QString& name, const QString& relativeFolder,
                         const TFileRoot& files)
{
    // Comes first because a process that never started has no exit of its own, and the checks
    // below would take its default status and code for a normal end.
    if (process.error() == QProcess::FailedToStart)
        throw rtl::Exception(
            QStringLiteral("No se pudo iniciar el %1 de la corrida: %2").arg(name, process.errorString()));
    if (process.exitStatus() == QProcess::CrashExit)
        throw rtl::Exception(QStringLiteral("El %1 de la corrida terminó de forma anormal").arg(name));
    if (process.exitCode() != 0)
        throw rtl::Exception(
            QStringLiteral("El %1 de la corrida terminó con el código %2").arg(name).arg(process.exitCode()));
    const QString invalid = QStringLiteral("El %1 de la corrida no dio una respuesta válida").arg(name);
    TWorkerAnswer answer;
    try {
        QByteArray output = process.readAllStandardOutput();
        const std::optional<QByteArray> frame = remote::TakeFrame(output);
        // Bytes after the frame make the answer invalid too.
        if (!frame || !output.isEmpty())
            throw rtl::Exception(invalid);
        answer = DecodeWorkerAnswer(*frame);
    } catch (const rtl::Exception& e) {
        // The plain message is passed on as it is; another error, such as one from decoding, is
        // appended to it as the cause.
        throw rtl::Exception(e.Message() == invalid ? invalid : invalid + QStringLiteral(": ") + e.Message());
    }
    for (const TWorkerDocument& document : answer.Documents) {
        const QString& file = document.File;
        // The slash after the folder matters: without it, a part whose folder ends in 3-1 could
        // name a file in 3-10. The file must also exist, so a document that was announced but not
        // written fails the run.
        if (!file.startsWith(relativeFolder + u'/') || file.contains(QStringLiteral("..")) ||
            !file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ||
            !QFileInfo::exists(files.Locate(file)))
            // The file's name carries the employee's identification, the document's password: the
            // message goes to the server's log, so it names the contract only.
            throw rtl::Exception(invalid +
                                 QStringLiteral(": el documento del contrato %1 no es de su carpeta")
                                     .arg(document.Key.Contract.trimmed()));
    }
    return answer;
}

} // namespace

TProcessReply TSettlementRuns::Run(const TProcessCall& processCall)
{
    TServerSession& session = processCall.Session;
    const TFileRoot files(FServer.Options().FileRoot);
    const TRunCall call = CheckRunCall(session, processCall.Data, files);
    // Refused before slots or folders are taken, so there is nothing to undo.
    if (call.SendMail && !FMail)
        throw rtl::Exception(
            QStringLiteral("El envío de los documentos por correo no está disponible en este servidor"));

    // A call without contracts skips the workers and builds its reply from this empty result. The
    // cleanup does nothing until folders exist, so the code after the block can call it either
    // way.
    TMergedAnswers merged;
    std::function<void()> removeParts = [] {};
    if (!call.Contracts.empty()) {
        // If MinContractsPerPart were 10, 35 contracts would ask for three parts and 4 contracts
        // for one. The inner max keeps the upper bound from falling below 1, which std::clamp
        // requires.
        const int wanted = std::clamp(static_cast<int>(call.Contracts.size()) / MinContractsPerPart, 1,
                                      std::max(FServer.Options().MaxWorkers, 1));
        const int slots = TakeSlots(wanted);
        if (slots == 0)
            throw rtl::Exception(
                QStringLiteral("El servidor ya ejecuta %1 procesos, su máximo. Intente más tarde.")
                    .arg(FServer.Options().MaxWorkers));
        std::vector<TPart> parts;
        for (auto& contracts : SplitContracts(call.Contracts, slots)) {
            TPart& part = parts.emplace_back();
            part.Number = static_cast<int>(parts.size());
            part.Contracts = std::move(contracts);
        }
        // The split can use fewer parts than slots: four slots for three employees return one at
        // once.
        GiveSlots(slots - static_cast<int>(parts.size()));
        // Returns the slots when the block is left, by exception, early return or its end. Mailing
        // comes after the block and so holds no worker slot.
        struct TSlots {
            TSettlementRuns& Runs;
            int Count;
            ~TSlots() { Runs.GiveSlots(Count); }
        } held{*this, static_cast<int>(parts.size())};

        const QString sessionFolder = SessionRunFolder(files, call.SessionId);
        const QString cancelFile = sessionFolder + QStringLiteral("/%1.cancelar").arg(call.ThreadId);
        // A cancel file left by an earlier call of the same session and thread would cancel this
        // one at its start.
        QFile::remove(cancelFile);
        for (TPart& part : parts) {
            // For session 4711, thread 3 and part 2 this ends in 4711/3-2.
            part.RelativeFolder = QStringLiteral("%1/%2/%3-%4")
                                      .arg(RunsFolderName)
                                      .arg(call.SessionId)
                                      .arg(call.ThreadId)
                                      .arg(part.Number);
            part.Folder = files.Folder() + u'/' + part.RelativeFolder;
            // Clears what an earlier call with the same numbers left, so that an old document
            // cannot pass for one of this run.
            QDir(part.Folder).removeRecursively();
            if (!QDir().mkpath(part.Folder))
                throw rtl::Exception(
                    QStringLiteral("No se pudo crear la carpeta de la corrida en el servidor"));
        }
        // Captures by value, since the parts end with this block and the cleanup may be called
        // after it. rmdir removes only an empty folder, so the session's folder stays while
        // another thread has files in it.
        removeParts = [folders = PartFolders(parts), sessionFolder] {
            for (const QString& folder : folders)
                QDir(folder).removeRecursively();
            QDir().rmdir(sessionFolder);
        };
        const QString stopped = RunParts(session, call, parts, cancelFile);
        // Must come before the cleanup, because this file would keep the session's folder from
        // being removed.
        QFile::remove(cancelFile);
        if (!stopped.isEmpty()) {
            removeParts();
            throw rtl::Exception(QStringLiteral("La corrida se detuvo: %1").arg(stopped));
        }
        // Ends the run with code 1 and no results. The error row is written only on request, the
        // server's log line in each case.
        const auto fail = [&](const QString& message, bool record) {
            removeParts();
            if (record)
                WriteErrorRow(session, call, message);
            FServer.Log(QStringLiteral("corrida de la sesión %1 (hilo %2): %3")
                            .arg(call.SessionId)
                            .arg(call.ThreadId)
                            .arg(message));
            return TProcessReply{1, message, {}};
        };
        std::vector<TWorkerAnswer> answers;
        try {
            // One unusable answer fails the whole run, and the documents of the other parts go
            // with it. Reading in part order keeps the answers in the order of the contracts.
            for (TPart& part : parts)
                answers.push_back(
                    ReadAnswer(*part.Process, PartName(part.Number), part.RelativeFolder, files));
            // An error list that is no packet fails here too, with the parts' files removed.
            merged = MergeAnswers(std::move(answers));
        } catch (const rtl::Exception& e) {
            return fail(e.Message(), true);
        }
        // A failure that is already recorded gets no second error row.
        if (!merged.Failure.isEmpty())
            return fail(merged.Failure, !merged.FailureRecorded);
    }

    std::vector<TWorkerDocument>& documents = merged.Documents;
    const bool cancelled = merged.Cancelled;
    TMailedDocuments mailed;
    // Mailing needs the documents on disk, so it comes before the cleanup below. Its errors join
    // those of the workers and so reach the client in the same list.
    if (call.SendMail && !cancelled) {
        const TSettlementMailRun mailRun{session.Company(), session.UserCode(), session.Program(),
                                         call.SessionId,    call.ThreadId,      call.InstitutionalMail};
        mailed = FMail(session, mailRun, documents);
        AddServerErrors(merged, mailed.Errors);
    }
    // A cancelled run hands nothing back, and a client that asked for no files never fetches them.
    if (cancelled || !call.HandBackFiles) {
        removeParts();
        documents.clear();
    }
    QStringList paths;
    QStringList fileList;
    for (const TWorkerDocument& document : documents) {
        paths << files.Locate(document.File);
        fileList << document.File;
    }
    // The server keeps full paths for the session, while the client is given the names relative to
    // the file root.
    FServer.Runs().KeepDocuments(call.SessionId, paths);
    rtl::Variant results = AnswerEnvelope(call, fileList, mailed.Log);
    TzrParametros::IncludeSpecialParam(REGPROC, QString::number(merged.Processed), results);
    // The value is empty: the parameter's presence is what tells the client.
    if (cancelled)
        TzrParametros::IncludeSpecialParam(CANCELADO, QString(), results);
    if (call.DebugMode)
        TzrParametros::IncludeSpecialParam(TEXTOLOG, merged.Trace, results);
    const QString& errors = merged.ErrorsXml;
    if (!errors.isEmpty())
        TzrParametros::IncludeSpecialParam(XMLERRORS, errors, results);
    // Code 1 here still comes with results, unlike the reply of a failed run: the documents that
    // were made are handed back beside the errors.
    return {errors.isEmpty() ? 0 : 1, errors.isEmpty() ? QString() : ErrorRowsMessage, results.Elements()};
}

void InstallSettlementRuns(TAppServer& server, TMailDocuments mail)
{
    // Without a worker program no runner is set.
    if (server.Options().WorkerProgram.isEmpty())
        return;
    // The runner shares ownership, so the object lives as long as the runner does. It holds a
    // reference to the server, which must outlive it.
    auto runs = std::make_shared<TSettlementRuns>(server, std::move(mail));
    server.SetProcessRunner([runs](const TProcessCall& call) { return runs->Run(call); });
}

} // namespace appserver
