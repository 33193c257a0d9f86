/*
 * Delivers mail files from an outbox folder through an SMTP relay with libcurl, from a worker
 * thread that looks at the folder again and again. Each pass goes from Run to DeliverDue to
 * DeliverMessage, which locks one file, has HandOver read it and Send transmit it, then moves it
 * to the sent folder or records when to try again. An empty answer means success all along this
 * path; other text is the reason for failure. What must survive a restart lies in files beside the
 * message, while FStopping both ends the loop and cuts a running transfer short.
 */
#include "appserver/mail_relay.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <utility>

namespace appserver {
namespace {

// A new message goes out within this time of being written.
constexpr std::chrono::milliseconds PollInterval(1000);
constexpr long ConnectTimeoutSeconds = 30;
// Covers the whole transfer, connecting included, so a relay that stalls holds up the messages
// behind it for at most this long.
constexpr long TransferTimeoutSeconds = 600;

// The suffix goes after the full name, "7.eml" giving "7.eml.relay", so the "*.eml" filter of
// DeliverDue does not take a state file for a message.
QString StateFile(const QString& messagePath)
{
    return messagePath + QStringLiteral(".relay");
}

struct TTryState {
    int Attempts = 0;
    qint64 NextTryMs = 0;  // since the epoch
    bool Accepted = false; // the relay took it, but it could not be moved: it must never go again
};

// A missing, unreadable or malformed file reads as no tries and a next try at 0, which makes the
// message due at once.
TTryState ReadState(const QString& messagePath)
{
    QFile file(StateFile(messagePath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    return {state.value(QStringLiteral("attempts")).toInt(),
            static_cast<qint64>(state.value(QStringLiteral("next")).toDouble()),
            state.value(QStringLiteral("accepted")).toBool()};
}

// Answers the answer, told when the state could not be kept.
QString WriteState(const QString& messagePath, const TTryState& state, const QString& answer)
{
    // JSON numbers are doubles, which hold milliseconds since the epoch exactly.
    const QJsonObject object{{QStringLiteral("attempts"), state.Attempts},
                             {QStringLiteral("next"), static_cast<double>(state.NextTryMs)},
                             {QStringLiteral("accepted"), state.Accepted},
                             {QStringLiteral("answer"), answer}};
    // QSaveFile writes to a temporary file and replaces the old one on commit, so a crash halfway
    // leaves the earlier state whole.
    QSaveFile file(StateFile(messagePath));
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(object).toJson());
    // Also false when the open or a write failed, so this one check covers all three steps.
    if (file.commit())
        return answer;
    return QStringLiteral("%1 (no se pudo guardar el estado del envío en %2: %3)")
        .arg(answer, file.fileName(), file.errorString());
}

// The header block with folded lines joined.
QByteArray UnfoldedHeaders(const QByteArray& message)
{
    // The first empty line ends the headers; without one the whole message counts as headers.
    const qsizetype end = message.indexOf("\r\n\r\n");
    QByteArray headers = message.left(end < 0 ? message.size() : end);
    // "To: a,\r\n b" becomes "To: a, b", so a long recipient list can be read as a single line.
    headers.replace("\r\n ", " ").replace("\r\n\t", " ");
    return headers;
}

// The addresses in angle brackets of the To header, quoted display names skipped (a name may hold "<").
QStringList ToAddresses(const QByteArray& message)
{
    QByteArray to;
    for (const QByteArray& line : UnfoldedHeaders(message).split('\n')) {
        // The split leaves a "\r" at the end of each line, which trimmed() takes off. If there are
        // several To lines, the last one counts.
        if (line.left(3).compare("To:", Qt::CaseInsensitive) == 0)
            to = line.mid(3).trimmed();
    }
    QStringList addresses;
    bool quoted = false;
    for (qsizetype i = 0; i < to.size(); ++i) {
        const char ch = to[i];
        // A backslash inside quotes escapes the next character, so \" does not end the name.
        if (quoted && ch == '\\')
            ++i;
        else if (ch == '"')
            quoted = !quoted;
        else if (!quoted && ch == '<') {
            const qsizetype close = to.indexOf('>', i);
            if (close < 0)
                break;
            if (const QString address = QString::fromLatin1(to.mid(i + 1, close - i - 1));
                IsEnvelopeAddress(address))
                addresses << address;
            i = close;
        }
    }
    return addresses;
}

// Control characters of a relay's answer would break the log line.
QString OneLine(QString text)
{
    std::replace_if(
        text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7F; },
        QChar(u' '));
    return text.simplified();
}

// What the libcurl callbacks share during one transfer. HandOver owns it on its stack, so it
// outlives the call to Send that passes its address to libcurl.
struct TTransfer {
    QByteArray Message;
    qsizetype Sent = 0;
    QByteArray LastReply; // the relay's last reply line
    const std::atomic<bool>* Cancel = nullptr;
};

// libcurl calls this until it answers 0, which happens once Sent has reached the size of the
// message. The copy is bounded by both the buffer and the bytes left.
size_t ReadMessage(char* buffer, size_t size, size_t count, void* data)
{
    auto* transfer = static_cast<TTransfer*>(data);
    const size_t length =
        std::min(size * count, static_cast<size_t>(transfer->Message.size() - transfer->Sent));
    std::memcpy(buffer, transfer->Message.constData() + transfer->Sent, length);
    transfer->Sent += static_cast<qsizetype>(length);
    return length;
}

// Only what the relay says is kept: what libcurl sends holds the login.
int KeepReply(CURL*, curl_infotype type, char* data, size_t size, void* transfer)
{
    if (type == CURLINFO_HEADER_IN)
        static_cast<TTransfer*>(transfer)->LastReply =
            QByteArray(data, static_cast<qsizetype>(size)).trimmed();
    return 0;
}

// Anything but 0 makes libcurl abort the transfer, which Send then reports as a failure. Without a
// Cancel flag the transfer runs to its end or its timeout.
int CheckCancel(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const std::atomic<bool>* cancel = static_cast<TTransfer*>(transfer)->Cancel;
    return cancel && *cancel ? 1 : 0;
}

// Global initialisation must not run twice at once, and DeliverMessage may be called from several
// threads.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurlFree {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Sends the message to the recipients; answers an empty text when the relay accepted it, else why not.
QString Send(const TRelaySettings& settings, const QStringList& recipients, TTransfer& transfer)
{
    InitCurlOnce();
    const std::unique_ptr<CURL, TCurlFree> curl(curl_easy_init());
    if (!curl)
        return QStringLiteral("No se pudo preparar el envío");
    // release() gives the list up before it grows; otherwise reset() would free the very list it
    // is about to hold. libcurl does not copy the list for CURLOPT_MAIL_RCPT, so it must live
    // until the transfer ends.
    std::unique_ptr<curl_slist, TCurlFree> rcpt;
    for (const QString& address : recipients)
        rcpt.reset(curl_slist_append(rcpt.release(), ('<' + address.toLatin1() + '>').constData()));

    const bool implicitTls = settings.Security == TRelaySecurity::ImplicitTls;
    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"),
                 settings.Host.contains(u':') ? u'[' + settings.Host + u']' : settings.Host)
            .arg(settings.Port)
            .toUtf8();
    const QByteArray from = '<' + settings.Sender.toLatin1() + '>';
    const QByteArray user = settings.User.toUtf8();
    const QByteArray caFile = QFile::encodeName(settings.CaFile);
    char error[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Makes TLS a condition: if the relay offers no STARTTLS, the transfer fails before login and
    // message are sent.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!settings.CaFile.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData());
    if (!settings.User.isEmpty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, settings.Password.constData());
    }
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(transfer.Message.size()));
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, &ReadMessage);
    curl_easy_setopt(handle, CURLOPT_READDATA, &transfer);
    // libcurl calls the debug function only in verbose mode; KeepReply depends on it.
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &KeepReply);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &transfer);
    // The progress callback is off by default, and CheckCancel would not be called without this.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CheckCancel);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    // Keeps libcurl from using signals for its timeouts, which does not work in a program with
    // several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, TransferTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);

    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK)
        return {};
    // A 535 reply is given in the relay's words. A refused connection leaves the code at 0, and a
    // certificate failure leaves it below 400, so both fall to libcurl's text.
    long reply = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply);
    const QString reason = QString::fromUtf8(*error ? error : curl_easy_strerror(code));
    // A refusal is told in the relay's own words; a relay that cannot be reached, in libcurl's.
    if (reply >= 400 && !transfer.LastReply.isEmpty())
        return OneLine(QString::fromUtf8(transfer.LastReply));
    return OneLine(reason);
}

// Hands the message file to the relay; answers an empty text when the relay accepted it, else why not.
QString HandOver(const TRelaySettings& settings, const QString& messagePath, const std::atomic<bool>* cancel)
{
    QFile file(messagePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("No se pudo leer el correo: %1").arg(file.errorString());
    TTransfer transfer;
    transfer.Message = file.readAll();
    transfer.Cancel = cancel;
    const QStringList recipients = ToAddresses(transfer.Message);
    if (recipients.isEmpty())
        return QStringLiteral("El correo no tiene destinatarios");
    return Send(settings, recipients, transfer);
}

} // namespace

// The class leaves out "<" and ">", which enclose the address in the SMTP command, as well as the
// space and "@".
bool IsEnvelopeAddress(const QString& address)
{
    // Printable ASCII but for "<", ">" and a second "@".
    static const QRegularExpression form(QStringLiteral("^[!-;=?A-~]+@[!-;=?A-~]+$"));
    return form.match(address).hasMatch();
}

// With 60000 first and 3600000 longest, three failures wait 240000. Doubling stops on reaching the
// longest wait, so a large count cannot overflow; a negative first delay counts as 0.
qint64 RetryDelayMs(const TRelaySettings& settings, int attempts)
{
    qint64 delay = std::max(settings.FirstRetryDelayMs, 0);
    for (int i = 1; i < attempts && delay < settings.MaxRetryDelayMs; ++i)
        delay *= 2;
    return std::min<qint64>(delay, settings.MaxRetryDelayMs);
}

QString SentFolder(const QString& outbox)
{
    return QDir(outbox).filePath(QStringLiteral("sent"));
}

TDeliveryResult DeliverMessage(const TRelaySettings& settings, const QString& messagePath, bool force,
                               const std::atomic<bool>* cancel)
{
    const auto due = [force](const TTryState& state) {
        return force || state.NextTryMs <= QDateTime::currentMSecsSinceEpoch();
    };
    // A message that waits is passed over without taking its lock, which is a file written and removed.
    if (!due(ReadState(messagePath)))
        return {};
    // The lock lives as long as the try; what another try did before it is read again under it.
    QLockFile lock(messagePath + QStringLiteral(".lock"));
    // A try may well last longer than any fixed age; only the death of its process frees its lock.
    lock.setStaleLockTime(0);
    // tryLock(0) gives up at once instead of waiting. The message may have been moved by the
    // lock's previous holder, hence the second check.
    if (!lock.tryLock(0) || !QFileInfo::exists(messagePath))
        return {};
    TTryState state = ReadState(messagePath);
    if (!due(state))
        return {};

    const QFileInfo message(messagePath);
    const QString sentFolder = SentFolder(message.absolutePath());
    QString answer;
    // The folder is made before the relay is asked, so a message is not sent while there is
    // nowhere to put it. An Accepted message skips the relay and goes straight to the move.
    if (!QDir().mkpath(sentFolder))
        answer = QStringLiteral("No se pudo crear la carpeta %1").arg(sentFolder);
    else if (!state.Accepted)
        answer = HandOver(settings, messagePath, cancel);

    if (answer.isEmpty()) {
        // Once moved, no later try can pick the message up again.
        if (!QFile::rename(messagePath, QDir(sentFolder).filePath(message.fileName()))) {
            state.Accepted = true;
            const QString notMoved = QStringLiteral("Entregado, pero no se pudo mover a %1").arg(sentFolder);
            return {TDeliveryResult::Sent, WriteState(messagePath, state, notMoved), state.Attempts};
        }
        // Removed only after the move: the file may hold the Accepted mark, and losing it with the
        // message still in the outbox would send it again.
        QFile::remove(StateFile(messagePath));
        return {TDeliveryResult::Sent, {}, 0};
    }
    // Counted before the delay is worked out, so the first failure waits FirstRetryDelayMs. The
    // wait runs from the end of the try, and a cancelled try counts too.
    ++state.Attempts;
    state.NextTryMs = QDateTime::currentMSecsSinceEpoch() + RetryDelayMs(settings, state.Attempts);
    return {TDeliveryResult::Queued, WriteState(messagePath, state, answer), state.Attempts};
}

// The thread starts inside the initialiser list. FThread is declared last in the class so that the
// settings, mutex and flag exist before Run uses them; keep it there.
TMailRelay::TMailRelay(TRelaySettings settings, QString outbox, std::function<void(const QString&)> log)
    : FSettings(std::move(settings)), FOutbox(std::move(outbox)), FLog(std::move(log)),
      FThread([this] { Run(); })
{
}

TMailRelay::~TMailRelay()
{
    Stop();
}

// Setting the flag under the mutex keeps it from falling between the worker's check and its sleep,
// where the wake-up would be lost. A second call does nothing more. It must not be called from the
// log callback, which runs on the thread being joined.
void TMailRelay::Stop()
{
    {
        const std::lock_guard<std::mutex> guard(FMutex);
        FStopping = true;
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TMailRelay::Run()
{
    std::unique_lock<std::mutex> guard(FMutex);
    while (!FStopping) {
        // Released during delivery so that Stop can set the flag, and so cancel a transfer, while
        // one is running.
        guard.unlock();
        DeliverDue();
        guard.lock();
        FWake.wait_for(guard, PollInterval, [this] { return FStopping.load(); });
    }
}

void TMailRelay::DeliverDue()
{
    // The names are a snapshot; messages written during the pass wait for the next one. Subfolders
    // are not searched, so sent messages stay out.
    const QStringList names = QDir(FOutbox).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (FStopping)
            return;
        const TDeliveryResult result =
            DeliverMessage(FSettings, QDir(FOutbox).filePath(name), false, &FStopping);
        // Skipped messages and plain deliveries carry no answer and leave no log line.
        if (!FLog || result.Answer.isEmpty())
            continue;
        if (result.State == TDeliveryResult::Queued)
            FLog(QStringLiteral("correo %1 no entregado (intento %2), queda en la bandeja de salida: %3")
                     .arg(name)
                     .arg(result.Attempts)
                     .arg(result.Answer));
        else
            FLog(QStringLiteral("correo %1: %2").arg(name, result.Answer));
    }
}

} // namespace appserver
