#include "appserver/settlement_mail.h"

#include "appserver/AppServer.h"
#include "appserver/ServerSession.h"
#include "appserver/mail_outbox.h"
#include "appserver/mail_relay.h"
#include "appserver/run_error_rows.h"
#include "appserver/server_files.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace appserver {
namespace {

// Without a sender of the relay, the mail comes from the run's user at the local domain, as the
// reviewers' mail does.
const QString LocalDomain = QStringLiteral("localhost");
const QString SenderName = QStringLiteral("Nómina");

struct TEmployee {
    QString Name;
    QString Address; // the one the run asks for; empty when the employee has none
};

std::optional<TEmployee> ReadEmployee(const TServerSession& session, const TSettlementMailRun& run,
                                      const TContractKey& key)
{
    const QHash<QString, rtl::Variant> values = {
        {QStringLiteral("PSM_COD_EMPR"), run.Company},
        {QStringLiteral("PFL_COD_EMPL"), key.Employee},
    };
    const data::TDataPacket rows = session.Database().Query(
        QStringLiteral("SELECT NOM_EMPL, APE_EMPL, COR_PERS, COR_INST FROM BI_EMPLE "
                       "WHERE COD_EMPR = :PSM_COD_EMPR AND COD_EMPL = :PFL_COD_EMPL"),
        [&](const QString& name) { return values.value(name); });
    if (rows.Rows.empty())
        return std::nullopt;
    const auto& row = rows.Rows.front();
    return TEmployee{(rtl::Trim(row[0].ToString()) + u' ' + rtl::Trim(row[1].ToString())).simplified(),
                     rtl::Trim(row[run.Institutional ? 3 : 2].ToString())};
}

TMailAddress Sender(const TServerSession& session, const TSettlementMailRun& run)
{
    const QString relaySender = session.Server().Options().Relay.Sender;
    if (!relaySender.isEmpty())
        return {SenderName, relaySender};
    return {SenderName, rtl::Trim(run.UserCode).toLower() + u'@' + LocalDomain};
}

// The attachment goes out under a name of its own: the document's file name carries the employee's
// identification, which is the document's password and must not travel beside it.
QString AttachmentName(const QString& contract)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    return QStringLiteral("Liquidacion_contrato_%1.pdf")
        .arg(QString(contract).replace(unsafe, QStringLiteral("_")));
}

TMailMessage SettlementMessage(const TMailAddress& from, const TEmployee& employee, const QString& contract,
                               const QString& file)
{
    TMailMessage message;
    message.From = from;
    message.To = {{employee.Name, employee.Address}};
    message.Subject = QStringLiteral("Documento de liquidación del contrato %1").arg(contract);
    message.Body =
        QStringLiteral("Estimado(a) %1:\n\n"
                       "Adjuntamos su documento de liquidación del contrato %2, en formato PDF.\n\n"
                       "El documento está protegido con una contraseña: su número de identificación.\n\n"
                       "Este mensaje se envió automáticamente; por favor no lo responda.\n")
            .arg(employee.Name, contract);
    message.Attachments = {{file, AttachmentName(contract)}};
    return message;
}

QString LogTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// What became of one document's mail.
struct TOutcome {
    QString Line;  // the mail log line, without its time
    QString Error; // the run's error row; empty when nothing failed
};

// One document's mail on its way: the checks decide its outcome at once, or give the message to write.
struct TMail {
    std::optional<TOutcome> Outcome;
    std::optional<TMailMessage> Message;
    QString Who;      // the employee and the contract, for the log line
    QString To;       // Who and the address
    QString Contract; // trimmed
    QString File;     // the message's file once written
    QString WriteError;
};

class TSettlementMailer {
public:
    TSettlementMailer(TServerSession& session, const TSettlementMailRun& run)
        : FSession(session), FRun(run), FOptions(session.Server().Options()), FFiles(FOptions.FileRoot),
          FOutbox(FOptions.OutboxFolder, FFiles), FFrom(Sender(session, run))
    {
    }

    // The session's connection reads the employees and writes the error rows, so those steps go one
    // document after another; the messages, most of the work, are written side by side.
    TMailedDocuments Mail(const std::vector<TWorkerDocument>& documents)
    {
        std::vector<TMail> mails;
        mails.reserve(documents.size());
        for (const TWorkerDocument& document : documents)
            mails.push_back(Prepare(document));
        WriteMessages(mails);
        TMailedDocuments mailed;
        for (TMail& mail : mails) {
            const TOutcome outcome = mail.Outcome ? *mail.Outcome : Finish(mail);
            if (!outcome.Error.isEmpty()) {
                RecordError(outcome.Error);
                mailed.Errors << outcome.Error;
            }
            mailed.Log << LogTime() + u' ' + outcome.Line;
        }
        return mailed;
    }

private:
    TMail Prepare(const TWorkerDocument& document)
    {
        TMail mail;
        mail.Contract = rtl::Trim(document.Key.Contract);
        const std::optional<TEmployee> employee = ReadEmployee(FSession, FRun, document.Key);
        if (!employee) {
            mail.Outcome =
                NotSent(QStringLiteral("contrato %1").arg(mail.Contract),
                        QStringLiteral("su empleado no está registrado en la empresa %1").arg(FRun.Company));
            return mail;
        }
        mail.Who = QStringLiteral("%1, contrato %2").arg(employee->Name, mail.Contract);
        const QString kind =
            FRun.Institutional ? QStringLiteral("institucional") : QStringLiteral("personal");
        // An employee without an address is no failure of the run: the line tells the clerk to hand the
        // document over otherwise.
        if (employee->Address.isEmpty()) {
            mail.Outcome = {
                QStringLiteral("No enviado: %1: no tiene dirección de correo %2").arg(mail.Who, kind), {}};
            return mail;
        }
        // Shown on one line, whatever the column holds.
        const QString shown = employee->Address.simplified();
        if (!IsEnvelopeAddress(employee->Address)) {
            mail.Outcome = NotSent(
                mail.Who, QStringLiteral("la dirección de correo %1 '%2' no es válida").arg(kind, shown));
            return mail;
        }
        mail.Message = SettlementMessage(FFrom, *employee, mail.Contract, document.File);
        mail.To = QStringLiteral("%1, a %2").arg(mail.Who, shown);
        return mail;
    }

    void WriteMessages(std::vector<TMail>& mails) const
    {
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t i = next++; i < mails.size(); i = next++) {
                TMail& mail = mails[i];
                if (!mail.Message)
                    continue;
                try {
                    mail.File = FOutbox.Write(*mail.Message);
                } catch (const rtl::Exception& e) {
                    mail.WriteError = e.Message();
                }
            }
        };
        const auto threads = std::min<std::size_t>(
            static_cast<std::size_t>(std::max(QThread::idealThreadCount(), 1)), mails.size());
        std::vector<std::jthread> writers;
        for (std::size_t i = 1; i < threads; ++i)
            writers.emplace_back(work);
        work();
    }

    TOutcome Finish(const TMail& mail)
    {
        if (!mail.WriteError.isEmpty())
            return NotSent(mail.Who,
                           QStringLiteral("no se pudo escribir el correo: %1").arg(mail.WriteError));
        if (FOptions.Relay.Host.isEmpty())
            return {QStringLiteral("Escrito en la bandeja de salida, en espera de un relé de correo: %1")
                        .arg(mail.To),
                    {}};
        return Delivered(mail.File, mail.To, mail.Contract);
    }

    TOutcome Delivered(const QString& message, const QString& to, const QString& contract)
    {
        const TDeliveryResult result = DeliverMessage(FOptions.Relay, message, true);
        const QString file = QFileInfo(message).fileName();
        switch (result.State) {
        case TDeliveryResult::Sent:
            if (!result.Answer.isEmpty())
                ServerLog(contract, file, result.Answer);
            return {QStringLiteral("Enviado: %1").arg(to), {}};
        case TDeliveryResult::Queued:
            ServerLog(contract, file, result.Answer);
            return {QStringLiteral("En espera de un nuevo intento: %1: %2").arg(to, result.Answer),
                    QStringLiteral("El correo (%1) quedó en espera de un nuevo intento: %2")
                        .arg(to, result.Answer)};
        case TDeliveryResult::Skipped:
            break;
        }
        // The outbox's own delivery took the message first.
        if (QFileInfo::exists(QDir(SentFolder(FOptions.OutboxFolder)).filePath(file)))
            return {QStringLiteral("Enviado: %1").arg(to), {}};
        return {QStringLiteral("En la bandeja de salida, con su envío en curso: %1").arg(to), {}};
    }

    static TOutcome NotSent(const QString& who, const QString& reason)
    {
        return {QStringLiteral("No enviado: %1: %2").arg(who, reason),
                QStringLiteral("No se envió el correo (%1): %2").arg(who, reason)};
    }

    // Names the run, the contract and the message file only: never an address, a name or the content.
    void ServerLog(const QString& contract, const QString& file, const QString& answer) const
    {
        FSession.Server().Log(
            QStringLiteral("Correo de liquidación %1 (ejecución %2, hilo %3, contrato %4): %5")
                .arg(file)
                .arg(FRun.RunSession)
                .arg(FRun.ThreadId)
                .arg(contract, answer));
    }

    void RecordError(const QString& text) const
    {
        try {
            WriteRunErrorRow(
                FSession.Database(),
                {FRun.Company, FRun.UserCode, FRun.Program, FRun.RunSession, FRun.ThreadId, rtl::Now()},
                text);
        } catch (const rtl::Exception& e) {
            // The mail log line still tells the clerk; the server's log keeps why the row is missing.
            FSession.Server().Log(
                QStringLiteral("No se pudo registrar un error del correo de la ejecución %1: %2")
                    .arg(FRun.RunSession)
                    .arg(e.Message()));
        }
    }

    TServerSession& FSession;
    const TSettlementMailRun& FRun;
    const TServerOptions& FOptions;
    const TFileRoot FFiles;
    const TMailOutbox FOutbox;
    const TMailAddress FFrom;
};

} // namespace

TMailedDocuments MailSettlementDocuments(TServerSession& session, const TSettlementMailRun& run,
                                         const std::vector<TWorkerDocument>& documents)
{
    return TSettlementMailer(session, run).Mail(documents);
}

} // namespace appserver
