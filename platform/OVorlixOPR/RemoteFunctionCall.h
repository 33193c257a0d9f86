#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>

class SDCOMConnection;

// One named remote function of the application server, called through its generic method: DataIn is
// [name, data...], and the server answers [error text, results...] with 0 for success.
struct TRemoteAnswer {
    std::int32_t Result = 0;
    QString Error;
    // The results without the error element; an empty array when there are none.
    rtl::Variant Data = rtl::Variant::Array(0);
};

// Raises, with "[AppServer.Generic]." before the failed call's message, when the call itself fails.
// `data` is an array (its elements follow the name) or Empty for none.
TRemoteAnswer CallRemoteFunction(SDCOMConnection& connection, const QString& name, const rtl::Variant& data);

// The text that reports a remote function whose call failed on the way.
QString RemoteFunctionError(const QString& name, const QString& message);
