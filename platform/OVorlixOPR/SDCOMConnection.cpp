#include "platform/OVorlixOPR/SDCOMConnection.h"

#include "platform/data/DataPacket.h"
#include "platform/remote/TcpConnection.h"
#include "platform/rtl/Exception.h"

#include <atomic>

namespace {

// Shared by the whole process and atomic, so it can be set and read from different threads. It
// holds no ownership.
std::atomic<remote::TSessionFactory*> LocalServer{nullptr};

bool IsLocal(const QString& computerName)
{
    const QString name = computerName.trimmed();
    return name.isEmpty() || name.compare(QStringLiteral("local"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<remote::TConnection> Connect(const QString& computerName)
{
    if (IsLocal(computerName)) {
        remote::TSessionFactory* server = LocalServer.load();
        if (!server)
            throw rtl::Exception(QStringLiteral("No hay un servidor de aplicaciones en este proceso"));
        return remote::ConnectInProcess(*server);
    }
    const QString name = computerName.trimmed();
    const qsizetype colon = name.lastIndexOf(u':');
    bool validPort = false;
    const uint port = colon > 0 ? name.mid(colon + 1).toUInt(&validPort) : 0;
    if (!validPort || port == 0 || port > 65535)
        throw rtl::Exception(
            QStringLiteral("La dirección del servidor de aplicaciones '%1' no tiene la forma equipo:puerto")
                .arg(name));
    return remote::ConnectTcp(name.left(colon), static_cast<quint16>(port));
}

} // namespace

SDCOMConnection::~SDCOMConnection()
{
    Close();
}

void SDCOMConnection::SetLocalServer(remote::TSessionFactory* server)
{
    LocalServer.store(server);
}

void SDCOMConnection::SetConnected(bool value)
{
    if (value == Connected())
        return;
    std::unique_ptr<remote::TConnection> connection = value ? Connect(FComputerName) : nullptr;
    const std::lock_guard lock(FAbortLock);
    std::swap(FConnection, connection);
}

void SDCOMConnection::Abort()
{
    const std::lock_guard lock(FAbortLock);
    if (FConnection)
        FConnection->Abort();
}

std::int32_t SDCOMConnection::Call(const QString& method, std::vector<rtl::Variant>& arguments)
{
    if (!FConnection)
        throw rtl::Exception(
            QStringLiteral("La conexión con el servidor de aplicaciones está cerrada (%1)").arg(method));
    return FConnection->Call(method, arguments);
}

data::TDataPacket SDCOMConnection::OpenProvider(const QString& providerName, const QString& commandText,
                                                const data::TParams& params)
{
    // Names and values travel as two lists matched by position, so both must be filled in the same
    // order.
    std::vector<rtl::Variant> names;
    std::vector<rtl::Variant> values;
    for (int i = 0; i < params.Count(); ++i) {
        names.emplace_back(params[i].Name());
        values.push_back(params[i].Value());
    }
    std::vector<rtl::Variant> arguments{providerName, commandText, rtl::Variant(std::move(names)),
                                        rtl::Variant(std::move(values)), rtl::Variant()};
    Call(QStringLiteral("AbrirProveedor"), arguments);
    // Index 4 is the empty slot added last above, which the call fills with the packet in binary
    // form.
    return data::PacketFromBinary(arguments[4].ToByteArray());
}
