#include "platform/remote/TcpConnection.h"

#include "platform/remote/Dispatch.h"
#include "platform/remote/WireFormat.h"
#include "platform/rtl/Exception.h"

#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <mutex>
#include <optional>
#include <sys/socket.h>

namespace remote {
namespace {

// The socket's failure in Spanish for the errors a user meets; Qt's own text for the rare others.
QString SocketErrorText(const QTcpSocket& socket)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("el equipo rechazó la conexión");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("el servidor cerró la conexión");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("no se encontró el equipo");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("se agotó el tiempo de espera");
    default:
        return socket.errorString();
    }
}

class TTcpConnection final : public TConnection {
public:
    TTcpConnection(const QString& host, quint16 port, int connectTimeoutMs)
    {
        FSocket.connectToHost(host, port);
        if (!FSocket.waitForConnected(connectTimeoutMs))
            throw rtl::Exception(
                QStringLiteral("No se pudo conectar con el servidor de aplicaciones %1:%2: %3")
                    .arg(host)
                    .arg(port)
                    .arg(SocketErrorText(FSocket)));
        FDescriptor = FSocket.socketDescriptor();
    }

    std::int32_t Call(const QString& method, std::vector<rtl::Variant>& arguments) override
    {
        if (QThread::currentThread() != FSocket.thread())
            throw rtl::Exception(
                QStringLiteral("La conexión con el servidor de aplicaciones se abrió en otro hilo; "
                               "cada hilo debe abrir la suya (%1)")
                    .arg(method));
        if (FAborted)
            Break(Reason());
        if (!FBroken.isEmpty())
            throw Lost(FBroken);
        TRemoteCall call;
        call.Method = method;
        call.Arguments = arguments;
        // Encoding fails before anything is sent, so the connection stays usable.
        const QByteArray answer = Exchange(Frame(EncodeCall(call)));
        return TakeAnswer(Decode(answer), arguments);
    }

    // Shutting the socket down wakes a read or write that waits on it in the connection's thread; the
    // descriptor itself stays open until that thread closes the socket.
    void Abort() override
    {
        const std::lock_guard lock(FDescriptorLock);
        FAborted = true;
        if (FDescriptor >= 0)
            ::shutdown(static_cast<int>(FDescriptor), SHUT_RDWR);
    }

private:
    static rtl::Exception Lost(const QString& reason)
    {
        return rtl::Exception(
            QStringLiteral("Se perdió la conexión con el servidor de aplicaciones: %1").arg(reason));
    }

    // Sends one call and waits for the one frame of its answer.
    QByteArray Exchange(const QByteArray& frame)
    {
        if (FSocket.state() != QAbstractSocket::ConnectedState || !WriteAll(FSocket, frame))
            Break(Reason());
        for (;;) {
            FBuffer.append(FSocket.readAll());
            std::optional<QByteArray> payload;
            try {
                payload = TakeFrame(FBuffer);
            } catch (const rtl::Exception& e) {
                BreakOnInvalid(e.Message());
            }
            if (payload) {
                if (!FBuffer.isEmpty())
                    BreakOnInvalid(
                        QStringLiteral("llegaron %1 bytes después de la respuesta").arg(FBuffer.size()));
                return *payload;
            }
            if (!WaitForData(FSocket))
                Break(Reason());
        }
    }

    TRemoteAnswer Decode(const QByteArray& payload)
    {
        try {
            return DecodeAnswer(payload);
        } catch (const rtl::Exception& e) {
            BreakOnInvalid(e.Message());
        }
    }

    QString Reason() const
    {
        return FAborted ? QStringLiteral("la conexión fue interrumpida") : SocketErrorText(FSocket);
    }

    [[noreturn]] void Break(const QString& reason)
    {
        Abandon(reason);
        throw Lost(reason);
    }

    // Bytes that are not an answer leave the stream out of step: nothing after them can be trusted.
    [[noreturn]] void BreakOnInvalid(const QString& detail)
    {
        Abandon(QStringLiteral("la respuesta anterior no era válida"));
        throw rtl::Exception(
            QStringLiteral("Respuesta inválida del servidor de aplicaciones: %1").arg(detail));
    }

    // Ends the connection for good: later calls raise with the reason instead of reaching the server.
    void Abandon(const QString& reason)
    {
        FBroken = reason;
        {
            // Once closed, the number may belong to another connection: Abort must not reach it.
            const std::lock_guard lock(FDescriptorLock);
            FDescriptor = -1;
        }
        FSocket.abort();
        FBuffer.clear();
    }

    QTcpSocket FSocket;
    std::mutex FDescriptorLock;
    qintptr FDescriptor = -1;
    std::atomic<bool> FAborted = false;
    QByteArray FBuffer;
    QString FBroken;
};

} // namespace

std::unique_ptr<TConnection> ConnectTcp(const QString& host, quint16 port, int connectTimeoutMs)
{
    return std::make_unique<TTcpConnection>(host, port, connectTimeoutMs);
}

bool WriteAll(QTcpSocket& socket, const QByteArray& bytes)
{
    if (socket.write(bytes) != bytes.size())
        return false;
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(-1))
            return false;
    return true;
}

bool WaitForData(QTcpSocket& socket, int timeoutMs)
{
    // Bytes that arrived while the socket waited to write are already buffered; waitForReadyRead would
    // wait for more.
    return socket.bytesAvailable() > 0 || socket.waitForReadyRead(timeoutMs);
}

} // namespace remote
