#pragma once

// The test suite's mail relay (testing/smtp_relay.py, Python's aiosmtpd) as a child process on a loopback
// port: STARTTLS or TLS from the start with a certificate of its own (CaFile), a login as RelayUser with
// RelayPassword, and each accepted message kept whole. VORLIX_SMTP_RELAY_SCRIPT names the script.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace testing_support {

inline const QString RelayUser = QStringLiteral("nomina");
inline const QString RelayPassword = QStringLiteral("clave-del-rele");

class SmtpRelay {
public:
    explicit SmtpRelay(bool implicitTls = false) : FImplicitTls(implicitTls) { Start(); }
    ~SmtpRelay() { Down(); }
    SmtpRelay(const SmtpRelay&) = delete;
    SmtpRelay& operator=(const SmtpRelay&) = delete;

    quint16 Port() const { return FPort; }
    QString CaFile() const { return FDir.filePath(QStringLiteral("cert.pem")); }

    // The relay stops listening; Up starts it again on the same port.
    void Down()
    {
        if (!FProcess)
            return;
        FProcess->kill();
        FProcess->waitForFinished(10000);
        FProcess.reset();
    }
    void Up() { Start(); }

    // While refusing, the relay answers every message's data with this reply.
    void Refuse(const QString& reply)
    {
        QFile file(FDir.filePath(QStringLiteral("refuse")));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(reply.toUtf8());
    }
    void Accept() { QFile::remove(FDir.filePath(QStringLiteral("refuse"))); }

    // The messages accepted so far, in order, each as the bytes that came.
    QList<QByteArray> Received() const
    {
        QList<QByteArray> messages;
        const QDir folder(FDir.filePath(QStringLiteral("received")));
        for (const QString& name : folder.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            file.open(QIODevice::ReadOnly);
            messages << file.readAll();
        }
        return messages;
    }
    // The envelope of the n-th accepted message (from 0): the sender, then the recipients.
    QStringList Envelope(qsizetype n) const
    {
        QFile file(QDir(FDir.filePath(QStringLiteral("received")))
                       .filePath(QStringLiteral("%1.envelope").arg(n + 1, 4, 10, QChar(u'0'))));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Waits up to timeoutMs until count messages came; answers whether they did.
    bool WaitForReceived(qsizetype count, int timeoutMs = 20000) const
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (Received().size() < count && !deadline.hasExpired())
            QThread::msleep(50);
        return Received().size() >= count;
    }

private:
    void Start()
    {
        FProcess = std::make_unique<QProcess>();
        FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QStringLiteral(VORLIX_SMTP_RELAY_SCRIPT), FDir.path(), QString::number(FPort),
                              RelayUser, RelayPassword};
        if (FImplicitTls)
            arguments << QStringLiteral("tls");
        FProcess->start(QStringLiteral("/usr/bin/python3"), arguments);
        static const QRegularExpression listening(QStringLiteral("port (\\d+)\\n"));
        QByteArray output;
        quint16 port = 0;
        while (port == 0 && FProcess->waitForReadyRead(20000)) {
            output += FProcess->readAllStandardOutput();
            if (const auto match = listening.match(QString::fromUtf8(output)); match.hasMatch())
                port = static_cast<quint16>(match.captured(1).toUInt());
        }
        FPort = port;
    }

    QTemporaryDir FDir;
    bool FImplicitTls;
    quint16 FPort = 0;
    std::unique_ptr<QProcess> FProcess;
};

} // namespace testing_support
