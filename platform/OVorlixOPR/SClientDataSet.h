#pragma once

#include "platform/data/ClientDataSet.h"

#include <QString>

class SDCOMConnection;

// The suite's remote query dataset: its records come from the application server's provider
// ProviderName, which runs the command text with the parameters.
class SClientDataSet : public data::TClientDataSet {
public:
    explicit SClientDataSet(QString name = {}) : data::TClientDataSet(std::move(name)) {}

    // The connection is borrowed.
    SDCOMConnection* RemoteServer() const { return FRemoteServer; }
    void SetRemoteServer(SDCOMConnection* connection) { FRemoteServer = connection; }

protected:
    data::TDataPacket FetchFromProvider() override;

private:
    SDCOMConnection* FRemoteServer = nullptr;
};
