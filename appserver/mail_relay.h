#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace appserver {

enum class TRelaySecurity {
    StartTls,    // plain connection upgraded with STARTTLS; refused when the relay does not offer it
    ImplicitTls, // TLS from the first byte ("smtps")
};

// The mail relay the server hands its outbox to. The relay's certificate is always checked.
struct TRelaySettings {
    QString Host; // empty: no relay, messages wait in the outbox
    quint16 Port = 587;
    TRelaySecurity Security = TRelaySecurity::StartTls;
    QString User;        // empty: no login
    QByteArray Password; // never logged
    QString Sender;      // the envelope sender (MAIL FROM); the message's own headers stay as written
    QString CaFile;      // certificates to trust instead of the system's; empty: the system's
    // The wait after a failed try, doubled after each further one up to the longest.
    int FirstRetryDelayMs = 60000;
    int MaxRetryDelayMs = 3600000;
};

// What became of one outbox message at a try.
struct TDeliveryResult {
    enum TState {
        Sent,   // the relay accepted it; it now lies in the sent folder, unless Answer says it could not move
        Queued, // it stays in the outbox for a later try; Answer says why
        Skipped, // not tried: its next try is not due, another try holds it or it is gone
    };
    TState State = Skipped;
    QString Answer;   // when queued, the relay's answer (or why it could not be reached)
    int Attempts = 0; // failed tries so far, this one included, when queued
};

// Whether an address may stand in the relay's MAIL or RCPT command: local-part@domain with nothing that
// could end the command or add another.
bool IsEnvelopeAddress(const QString& address);

// The wait before the next try after attempts failed ones.
qint64 RetryDelayMs(const TRelaySettings& settings, int attempts);

// The outbox folder's "sent" folder, where delivered messages are kept.
QString SentFolder(const QString& outbox);

// Tries to deliver one outbox message (a complete .eml file) through the relay to the addresses of its
// To header. The message moves to the sent folder only once the relay accepted it; otherwise the relay's
// answer, the count of tries and the time of the next one are kept beside it ("name.eml.relay") and the
// message stays. A message whose next try is not due yet is skipped unless force is set. Two tries of one
// message never overlap, not even from two processes. A try stops early, the message staying, once
// cancel turns true.
TDeliveryResult DeliverMessage(const TRelaySettings& settings, const QString& messagePath, bool force = false,
                               const std::atomic<bool>* cancel = nullptr);

// Delivers the outbox in the background: every message found there is tried in the order of its file
// name, failed ones again after their wait. Nothing but the folders holds its state, so a new relay over
// the same outbox resumes where the last stopped.
class TMailRelay {
public:
    // log is told one line for each failed try; never a password or a message's content.
    TMailRelay(TRelaySettings settings, QString outbox, std::function<void(const QString&)> log);
    ~TMailRelay();
    TMailRelay(const TMailRelay&) = delete;
    TMailRelay& operator=(const TMailRelay&) = delete;

    // Ends the try in course (its message stays in the outbox) and waits for the worker thread.
    void Stop();

private:
    void Run();
    void DeliverDue();

    const TRelaySettings FSettings;
    const QString FOutbox;
    const std::function<void(const QString&)> FLog;
    std::atomic<bool> FStopping{false};
    std::mutex FMutex;
    std::condition_variable FWake;
    std::thread FThread;
};

} // namespace appserver
