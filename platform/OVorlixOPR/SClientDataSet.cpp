/*
 * Fetches a dataset's records through its server connection, or through the base class when no
 * connection or provider name is set.
 */
#include "platform/OVorlixOPR/SClientDataSet.h"

#include "platform/OVorlixOPR/SDCOMConnection.h"

data::TDataPacket SClientDataSet::FetchFromProvider()
{
    if (!FRemoteServer || ProviderName().isEmpty())
        return data::TClientDataSet::FetchFromProvider();
    return FRemoteServer->OpenProvider(ProviderName(), CommandText(), Params());
}
