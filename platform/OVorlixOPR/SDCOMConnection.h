#pragma once

#include "platform/data/FieldTypes.h"
#include "platform/data/Params.h"
#include "platform/remote/Session.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The suite's connection to the application server: one connection, one server session. The computer
// name says where the server is: empty or "local" for the server of this process, "host:port" for a
// server over TCP.
class SDCOMConnection {
public:
    SDCOMConnection() = default;
    ~SDCOMConnection();
    SDCOMConnection(const SDCOMConnection&) = delete;
    SDCOMConnection& operator=(const SDCOMConnection&) = delete;

    // The server of this process that connections to "local" open sessions of; borrowed, and it must
    // outlive every connection to it. Null removes it.
    static void SetLocalServer(remote::TSessionFactory* server);

    const QString& ComputerName() const { return FComputerName; }
    void SetComputerName(const QString& value) { FComputerName = value; }
    const QString& ServerName() const { return FServerName; }
    void SetServerName(const QString& value) { FServerName = value; }
    const QString& ServerGUID() const { return FServerGUID; }
    void SetServerGUID(const QString& value) { FServerGUID = value; }

    bool Connected() const { return FConnection != nullptr; }
    // Raises rtl::Exception in Spanish when the server cannot be reached.
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // A late-bound call of a method of the server's dispatch interface; the arguments are passed by
    // reference. Raises when the connection is closed or the call fails on the way.
    std::int32_t Call(const QString& method, std::vector<rtl::Variant>& arguments);
    // From any thread: a call under way on this connection returns by raising, and so does every later
    // call until the connection is closed and opened again. Nothing while it is closed.
    void Abort();

    // The records a provider answers for a command text and its parameters.
    data::TDataPacket OpenProvider(const QString& providerName, const QString& commandText,
                                   const data::TParams& params);

private:
    QString FComputerName;
    QString FServerName;
    QString FServerGUID;
    // Guards the connection against Abort from another thread while it is opened or closed; calls, made
    // by the connection's own thread, do not take it.
    std::mutex FAbortLock;
    std::unique_ptr<remote::TConnection> FConnection;
};
