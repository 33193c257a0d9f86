// Generic: the one method through which the module calls the server's named remote functions, and the
// functions it dispatches. DataIn is [function name, data...]; DataOut comes back as [error text,
// results...] with the integer result 0 for success.
//
// The process form's remote call hands its caller DataOut without the error element, so where the module
// reads "element 0 of the result" (the section text of "LeerArchivoIni", the mail log of
// "EnviarCorreoRevisores") that value travels here as DataOut[1]; "GetFile" is read without that step and
// its bytes are DataOut[1] too.
//
// Every function checks its whole input before it acts: bad input answers result 1 with a Spanish error
// text and changes nothing.

#include "appserver/AppServer.h"
#include "appserver/ServerSession.h"
#include "appserver/mail_outbox.h"
#include "appserver/run_call.h"
#include "appserver/run_folders.h"
#include "appserver/server_files.h"
#include "library/procesar_contract.h"
#include "library/uTzrParametros.h"
#include "platform/remote/WireFormat.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Folders.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Text.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>

namespace appserver {
namespace {

const QString ProcessNotAvailable =
    QStringLiteral("La ejecución del proceso en el servidor de aplicaciones aún no está disponible");
const QString SettingsFileName = QStringLiteral("VNmFespo.ini");
// Registry rows of a closed process keep this result, so a poller that still reads them sees the end.
const QString FinishedResult = QStringLiteral("T");
// How long closing a run waits for its calls to end their workers.
constexpr std::chrono::seconds CloseWait{10};
// GetFile answers the whole file in one message; the rest of the answer needs far less than this margin.
constexpr qint64 MaxFileToSend = remote::MaxFrameSize - 1024 * 1024;
// The schema keeps no mail addresses: users receive mail at their user code on the relay's local domain.
const QString UserMailDomain = QStringLiteral("localhost");

// One call of a remote function: its session, its name and its data (DataIn without the name).
struct TCall {
    TServerSession& Session;
    const QString& Name;
    const TArguments& Data;
    const QString& UserCode;

    TFileRoot Files() const { return TFileRoot(Session.Server().Options().FileRoot); }
};

struct TReply {
    std::int32_t Result = 0;
    QString Error;
    TArguments Results;
};

using TRemoteFunction = TReply (*)(const TCall& call);

// ---- the data of a call ------------------------------------------------------------------------------

const rtl::Variant& Item(const TCall& call, std::size_t index, const QString& what)
{
    if (index >= call.Data.size())
        throw rtl::Exception(
            QStringLiteral("A la función remota %1 le falta el dato %2").arg(call.Name, what));
    return call.Data[index];
}

// Any single value as text; Empty and Null read as the empty text.
QString TextItem(const TCall& call, std::size_t index, const QString& what)
{
    const rtl::Variant& value = Item(call, index, what);
    if (value.IsArray() || value.Type() == rtl::VarType::ByteArray)
        throw rtl::Exception(
            QStringLiteral("El dato %1 de la función remota %2 debe ser un valor simple, no %3")
                .arg(what, call.Name, value.TypeName()));
    return value.ToString();
}

template <typename T, typename Convert>
T NumberItem(const TCall& call, std::size_t index, const QString& what, Convert convert)
{
    const rtl::Variant& value = Item(call, index, what);
    try {
        if (value.IsEmpty() || value.IsNull())
            throw rtl::EConvertError(QStringLiteral("no tiene valor"));
        return convert(value);
    } catch (const rtl::EConvertError& e) {
        throw rtl::Exception(QStringLiteral("El dato %1 de la función remota %2 no es un número: %3")
                                 .arg(what, call.Name, e.Message()));
    }
}

std::int32_t IntegerItem(const TCall& call, std::size_t index, const QString& what)
{
    return NumberItem<std::int32_t>(call, index, what,
                                    [](const rtl::Variant& value) { return value.ToInteger(); });
}

double FloatItem(const TCall& call, std::size_t index, const QString& what)
{
    return NumberItem<double>(call, index, what, [](const rtl::Variant& value) { return value.ToDouble(); });
}

TReply Answer(TArguments results = {})
{
    return {0, QString(), std::move(results)};
}

TReply Reply(TProcessReply reply)
{
    return {reply.Result, std::move(reply.Error), std::move(reply.Results)};
}

// ---- process control -----------------------------------------------------------------------------------

// A run is its session's: a SESSIONID must be an open session of the calling user, and the call counts
// as under way for that run's cancellation while the runner works. A call without one is the runner's
// to judge.
TReply ProcesarFunction(const TCall& call)
{
    TAppServer& server = call.Session.Server();
    const TProcessRunner runner = server.ProcessRunner();
    if (!runner)
        return {1, ProcessNotAvailable, {}};
    if (TzrParametros::GetIndexParametro(ProcesarContract::SESSIONID, rtl::Variant(call.Data)) < 0)
        return Reply(runner(TProcessCall{call.Session, call.UserCode, call.Data}));
    const std::int64_t sessionId = CheckRunSession(server, call.Data, call.UserCode);
    server.Runs().BeginCall(sessionId);
    struct TCallEnd {
        TRunRegistry& Runs;
        std::int64_t SessionId;
        ~TCallEnd() { Runs.EndCall(SessionId); }
    } end{server.Runs(), sessionId};
    return Reply(runner(TProcessCall{call.Session, call.UserCode, call.Data}));
}

// Closing ends the calling user's own run: its workers are stopped, its files but the documents still
// to be fetched removed (those go as the client deletes them), its registry rows marked finished and its
// cancellation dropped so that the session's next run starts afresh. The client deletes the rows itself
// once it has read them.
TReply CerrarProceso(const TCall& call)
{
    const std::int32_t sessionId = IntegerItem(call, 0, QStringLiteral("id de sesión"));
    TAppServer& server = call.Session.Server();
    CheckOwnSession(server, sessionId, call.UserCode);
    const QStringList documents = server.Runs().Close(sessionId, CloseWait);
    RemoveRunFiles(call.Files(), sessionId, documents);
    const QHash<QString, rtl::Variant> values = {
        {QStringLiteral("PST_RES_RGPR"), FinishedResult},
        {QStringLiteral("PDT_FEC_RGPR"), rtl::Variant::FromDate(rtl::Now())},
        {QStringLiteral("PIN_RMT_IPRO"), sessionId},
        {QStringLiteral("PST_COD_USUA"), call.UserCode},
    };
    call.Session.Database().Execute(
        QStringLiteral("UPDATE GN_RGPRO SET RES_RGPR = :PST_RES_RGPR, FEC_RGPR = :PDT_FEC_RGPR "
                       "WHERE RMT_IPRO = :PIN_RMT_IPRO AND UPPER(COD_USUA) = UPPER(:PST_COD_USUA)"),
        [&](const QString& name) { return values.value(name); });
    return Answer();
}

// The data is the runner's parameter envelope; its "gInSesionID" names the session whose run stops, one
// of the calling user's. A request while none of that run's calls is under way changes nothing.
TReply SolicitarCancelacion(const TCall& call)
{
    TzrParametros params;
    params.AssignFromVarArray(rtl::Variant(call.Data));
    const rtl::Variant sessionId = params.Parametro(ProcesarContract::gInSesionID).Valor();
    if (sessionId.IsNull() || sessionId.IsEmpty())
        throw rtl::Exception(QStringLiteral(
            "La solicitud de cancelación no trae el parámetro gInSesionID con la sesión a cancelar"));
    std::int64_t id = 0;
    try {
        id = sessionId.ToInt64();
    } catch (const rtl::EConvertError& e) {
        throw rtl::Exception(
            QStringLiteral("El parámetro gInSesionID no es un número de sesión: %1").arg(e.Message()));
    }
    CheckOwnSession(call.Session.Server(), id, call.UserCode);
    call.Session.Server().Runs().RequestCancel(id);
    return Answer();
}

TReply Ping(const TCall&)
{
    return Answer({rtl::Variant::FromDate(rtl::Now())});
}

// ---- files ---------------------------------------------------------------------------------------------

TReply GetFile(const TCall& call)
{
    const QString path = TextItem(call, 0, QStringLiteral("ruta del archivo"));
    CheckRunFileAccess(call.Session.Server(), call.Files(), path, call.UserCode);
    return Answer({call.Files().ReadFile(path, MaxFileToSend)});
}

// The switch tells which picture the form checks (the prose report's header or the representative's
// signature); both must be a picture below the file root, so it does not change the check.
TReply ValidarImagen(const TCall& call)
{
    const QString path = TextItem(call, 0, QStringLiteral("ruta de la imagen"));
    Item(call, 1, QStringLiteral("indicador Tarvo"));
    call.Files().ExistingImage(path);
    return Answer();
}

TReply EliminarPDF(const TCall& call)
{
    const QString path = TextItem(call, 0, QStringLiteral("ruta del PDF"));
    if (rtl::ExtractFileExt(path).toLower() != QStringLiteral(".pdf"))
        throw rtl::Exception(
            QStringLiteral("Solo se pueden eliminar archivos PDF, y '%1' no lo es").arg(path));
    const TFileRoot files = call.Files();
    CheckRunFileAccess(call.Session.Server(), files, path, call.UserCode);
    files.RemoveFile(path);
    PruneRunFolders(files, path);
    return Answer();
}

// ---- the server-kept settings file ---------------------------------------------------------------------

QString SectionItem(const TCall& call)
{
    const QString section = rtl::Trim(TextItem(call, 0, QStringLiteral("sección")));
    if (section.isEmpty())
        throw rtl::Exception(
            QStringLiteral("El nombre de la sección de %1 está vacío").arg(SettingsFileName));
    const bool hasControl =
        std::any_of(section.begin(), section.end(), [](QChar ch) { return ch.unicode() < 0x20; });
    if (hasControl || section.contains(u'[') || section.contains(u']'))
        throw rtl::Exception(
            QStringLiteral("El nombre de sección '%1' no es válido: no puede llevar corchetes ni "
                           "saltos de línea")
                .arg(section));
    return section;
}

QString SettingsPath(const TCall& call)
{
    return call.Files().Locate(SettingsFileName);
}

// The key=value lines of one section's text. Blank and comment lines are skipped; a section line is
// refused, so that a text can only ever replace its own section.
std::vector<std::pair<QString, QString>> SectionEntries(const QString& section, const QString& text)
{
    rtl::TStringList lines;
    lines.SetText(text);
    std::vector<std::pair<QString, QString>> entries;
    for (const QString& raw : lines.Items()) {
        const QString line = rtl::Trim(raw);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'['))
            throw rtl::Exception(
                QStringLiteral("El texto de la sección '%1' trae la línea de sección '%2': cada "
                               "llamada guarda solo las claves de su propia sección")
                    .arg(section, line));
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || rtl::Trim(line.left(equals)).isEmpty())
            throw rtl::Exception(
                QStringLiteral("La línea '%1' de la sección '%2' no tiene la forma clave=valor")
                    .arg(line, section));
        entries.emplace_back(rtl::Trim(line.left(equals)), rtl::Trim(line.mid(equals + 1)));
    }
    return entries;
}

// The section with its header line, in settings-file form; a missing section is its header alone.
TReply LeerArchivoIni(const TCall& call)
{
    const QString section = SectionItem(call);
    rtl::TStringList values;
    {
        const std::lock_guard lock(call.Session.Server().SettingsLock());
        rtl::TIniFile(SettingsPath(call)).ReadSectionValues(section, values);
    }
    QString text = u'[' + section + QStringLiteral("]\r\n");
    for (const QString& line : values.Items())
        text += line + QStringLiteral("\r\n");
    return Answer({text});
}

// Replaces the whole section, leaving every other one as it was; an empty text leaves the section
// without keys.
// A section's text and the whole file are bounded, so that no user fills the shared file.
TReply GuardarArchivoIni(const TCall& call)
{
    const QString section = SectionItem(call);
    const TServerOptions& options = call.Session.Server().Options();
    const QString text = TextItem(call, 1, QStringLiteral("texto de la sección"));
    if (text.size() > options.MaxSettingsSectionSize)
        throw rtl::Exception(
            QStringLiteral("El texto de la sección '%1' tiene %2 caracteres; el máximo es %3")
                .arg(section)
                .arg(text.size())
                .arg(options.MaxSettingsSectionSize));
    const auto entries = SectionEntries(section, text);
    const QString path = SettingsPath(call);
    const std::lock_guard lock(call.Session.Server().SettingsLock());
    if (QFileInfo(path).size() + text.size() > options.MaxSettingsFileSize)
        throw rtl::Exception(
            QStringLiteral(
                "El archivo %1 del servidor llegaría a su tamaño máximo de %2 bytes; no se guardó la "
                "sección '%3'")
                .arg(SettingsFileName)
                .arg(options.MaxSettingsFileSize)
                .arg(section));
    rtl::TIniFile ini(path);
    ini.EraseSection(section);
    for (const auto& [key, value] : entries)
        ini.WriteString(section, key, value);
    ini.UpdateFile();
    return Answer();
}

// ---- reviewers' mail -----------------------------------------------------------------------------------

// A reviewer's decision on one settlement, as the reviews page sends it.
struct TReviewDecision {
    std::int32_t Company = 0;
    QString Reviewer;
    QString SettlementUser;
    double Employee = 0;
    QString Contract;
    QString EmployeeName;
    QString Observation;
    bool Approved = false;
};

TReviewDecision ReviewDecision(const TCall& call)
{
    TReviewDecision decision;
    decision.Company = IntegerItem(call, 0, QStringLiteral("empresa"));
    const QString kind = TextItem(call, 1, QStringLiteral("tipo de correo"));
    if (kind != QStringLiteral("RV"))
        throw rtl::Exception(
            QStringLiteral("Tipo de correo desconocido '%1': se espera RV (revisiones)").arg(kind));
    decision.Reviewer = rtl::Trim(TextItem(call, 2, QStringLiteral("usuario revisor")));
    if (!rtl::SameText(decision.Reviewer, call.UserCode))
        throw rtl::Exception(QStringLiteral("El revisor %1 no es el usuario de la sesión (%2)")
                                 .arg(decision.Reviewer, call.UserCode));
    decision.SettlementUser = rtl::Trim(TextItem(call, 3, QStringLiteral("usuario de la liquidación")));
    decision.Employee = FloatItem(call, 4, QStringLiteral("identificación del empleado"));
    decision.Contract = TextItem(call, 5, QStringLiteral("contrato"));
    decision.EmployeeName = rtl::Trim(rtl::Trim(TextItem(call, 6, QStringLiteral("nombres"))) + u' ' +
                                      rtl::Trim(TextItem(call, 7, QStringLiteral("apellidos"))));
    decision.Observation = rtl::Trim(TextItem(call, 8, QStringLiteral("observaciones")));
    const QString state = TextItem(call, 9, QStringLiteral("estado"));
    if (state != QStringLiteral("A") && state != QStringLiteral("R"))
        throw rtl::Exception(
            QStringLiteral("El estado '%1' de la revisión no es válido: se espera A (aprobar) o R (rechazar)")
                .arg(state));
    decision.Approved = state == QStringLiteral("A");
    return decision;
}

TMailAddress UserMailbox(const QString& code, const QString& name)
{
    return {rtl::Trim(name), rtl::Trim(code).toLower() + u'@' + UserMailDomain};
}

// The user who made the settlement and the other reviewers of the same contract, by user code.
std::vector<std::pair<QString, TMailAddress>> ReviewRecipients(const TCall& call,
                                                               const TReviewDecision& decision)
{
    const QHash<QString, rtl::Variant> values = {
        {QStringLiteral("PST_COD_USUA"), decision.SettlementUser},
        {QStringLiteral("PSM_COD_EMPR"), decision.Company},
        {QStringLiteral("PDO_COD_REMP"), decision.Employee},
        {QStringLiteral("PST_NRO_RCON"), decision.Contract},
    };
    const data::TDataPacket rows = call.Session.Database().Query(
        QStringLiteral(
            "SELECT COD_USUA, NOM_USUA FROM GN_USUAR WHERE UPPER(COD_USUA) = UPPER(:PST_COD_USUA) "
            "UNION "
            "SELECT U.COD_USUA, U.NOM_USUA FROM NM_MREVI R JOIN GN_USUAR U ON U.COD_EMPL = R.COD_EMPL "
            "WHERE R.COD_EMPR = :PSM_COD_EMPR AND R.COD_REMP = :PDO_COD_REMP AND R.NRO_RCON = :PST_NRO_RCON "
            "ORDER BY COD_USUA"),
        [&](const QString& name) { return values.value(name); });
    std::vector<std::pair<QString, TMailAddress>> recipients;
    for (const auto& row : rows.Rows) {
        const QString code = row[0].ToString();
        if (!rtl::SameText(rtl::Trim(code), decision.Reviewer))
            recipients.emplace_back(code, UserMailbox(code, row[1].ToString()));
    }
    return recipients;
}

QString UserName(const TCall& call, const QString& code)
{
    const data::TDataPacket rows = call.Session.Database().Query(
        QStringLiteral("SELECT NOM_USUA FROM GN_USUAR WHERE UPPER(COD_USUA) = UPPER(:PST_COD_USUA)"),
        [&](const QString&) { return rtl::Variant(code); });
    return rows.Rows.empty() ? code : rows.Rows.front()[0].ToString();
}

TMailMessage ReviewMessage(const TCall& call, const TReviewDecision& decision)
{
    const QString outcome = decision.Approved ? QStringLiteral("aprobada") : QStringLiteral("rechazada");
    const QString reviewerName = rtl::Trim(UserName(call, decision.Reviewer));
    TMailMessage message;
    message.From = UserMailbox(decision.Reviewer, reviewerName);
    message.Subject =
        QStringLiteral("Revisión de la liquidación de %1: %2").arg(decision.EmployeeName, outcome);
    message.Body =
        QStringLiteral("La liquidación de %1 (identificación %2, contrato %3) fue %4 por %5 (%6).\n\n"
                       "Observaciones: %7\n")
            .arg(decision.EmployeeName, QString::number(decision.Employee, 'f', 0),
                 rtl::Trim(decision.Contract), outcome, reviewerName, decision.Reviewer,
                 decision.Observation.isEmpty() ? QStringLiteral("ninguna") : decision.Observation);
    return message;
}

QString LogTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// One message per recipient, so that each gets a log line of its own and one failure stops no other.
// The log lines come back on failure as well: the reviews page keeps them in both cases.
TReply EnviarCorreoRevisores(const TCall& call)
{
    const TReviewDecision decision = ReviewDecision(call);
    TMailMessage message = ReviewMessage(call, decision);
    const auto recipients = ReviewRecipients(call, decision);
    const TFileRoot files = call.Files();
    const TMailOutbox outbox(call.Session.Server().Options().OutboxFolder, files);

    QStringList log;
    QStringList errors;
    for (const auto& [code, mailbox] : recipients) {
        message.To = {mailbox};
        if (!call.Session.TakeMailQuota()) {
            errors << QStringLiteral(
                          "No se escribió el correo a %1: la sesión ya envió %2 correos en la última "
                          "hora, su máximo")
                          .arg(code)
                          .arg(call.Session.Server().Options().MailsPerHour);
            log << LogTime() + u' ' + errors.back();
            continue;
        }
        try {
            const QString file = outbox.Write(message);
            log << QStringLiteral("%1 Correo a %2 <%3>: %4 (%5)")
                       .arg(LogTime(), code, mailbox.Address, message.Subject, rtl::ExtractFileName(file));
        } catch (const rtl::Exception& e) {
            errors << QStringLiteral("No se pudo escribir el correo a %1: %2").arg(code, e.Message());
            log << LogTime() + u' ' + errors.back();
        }
    }
    if (recipients.empty())
        log << QStringLiteral("%1 La revisión de %2 (contrato %3) no tiene a quién notificar")
                   .arg(LogTime(), decision.EmployeeName, rtl::Trim(decision.Contract));
    return {
        errors.isEmpty() ? 0 : 1, errors.join(QStringLiteral("\r\n")), {log.join(QStringLiteral("\r\n"))}};
}

// ---- dispatch ------------------------------------------------------------------------------------------

const QHash<QString, TRemoteFunction>& Functions()
{
    static const QHash<QString, TRemoteFunction> functions = {
        {QStringLiteral("Procesar"), &ProcesarFunction},
        {QStringLiteral("&CerrarProceso"), &CerrarProceso},
        {QStringLiteral("&SolicitarCancelacion"), &SolicitarCancelacion},
        {QStringLiteral("&Ping"), &Ping},
        {QStringLiteral("GetFile"), &GetFile},
        {QStringLiteral("ValidarImagen"), &ValidarImagen},
        {QStringLiteral("EnviarCorreoRevisores"), &EnviarCorreoRevisores},
        {QStringLiteral("EliminarPDF"), &EliminarPDF},
        {QStringLiteral("LeerArchivoIni"), &LeerArchivoIni},
        {QStringLiteral("GuardarArchivoIni"), &GuardarArchivoIni},
    };
    return functions;
}

TReply Run(TServerSession& session, const rtl::Variant& dataIn, const QString& userCode)
{
    if (!dataIn.IsArray() || dataIn.ArrayLength() == 0 || !dataIn[0].IsText())
        return {1,
                QStringLiteral(
                    "DataIn debe ser un arreglo cuyo primer elemento es el nombre de la función remota"),
                {}};
    const QString name = dataIn[0].ToString();
    const auto function = Functions().constFind(name);
    if (function == Functions().constEnd())
        return {1, QStringLiteral("Función remota desconocida: %1").arg(name), {}};
    const TArguments data(dataIn.Elements().begin() + 1, dataIn.Elements().end());
    try {
        return (*function)(TCall{session, name, data, userCode});
    } catch (const rtl::Exception& e) {
        return {1, e.Message(), {}};
    }
}

} // namespace

std::int32_t TServerSession::Generic(TArguments& arguments)
{
    CheckArgumentCount(QStringLiteral("Generic"), arguments, 2);
    TReply reply = Run(*this, arguments[0], FUserCode);
    TArguments dataOut{reply.Error};
    dataOut.insert(dataOut.end(), std::make_move_iterator(reply.Results.begin()),
                   std::make_move_iterator(reply.Results.end()));
    arguments[1] = rtl::Variant(std::move(dataOut));
    return reply.Result;
}

// [0] DataIn without the function name, [1] out: the results, [2] out: the error text. A call that failed
// without results answers its error text as the one result.
std::int32_t TServerSession::Procesar(TArguments& arguments)
{
    CheckArgumentCount(QStringLiteral("Procesar"), arguments, 3);
    std::vector<rtl::Variant> dataIn{ProcesarContract::Funcion};
    if (arguments[0].IsArray())
        dataIn.insert(dataIn.end(), arguments[0].Elements().begin(), arguments[0].Elements().end());
    TReply reply = Run(*this, rtl::Variant(std::move(dataIn)), FUserCode);
    arguments[1] = reply.Result != 0 && reply.Results.empty() ? rtl::Variant::ArrayOf({reply.Error})
                                                              : rtl::Variant(std::move(reply.Results));
    arguments[2] = reply.Error;
    return reply.Result;
}

} // namespace appserver
