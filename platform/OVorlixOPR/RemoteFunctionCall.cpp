/*
 * Packs a function name and its data into one call of the server's Generic method and splits the
 * reply into result code, error text and data. A failed call is raised again with a prefix, and
 * RemoteFunctionError builds the text in which a caller reports it.
 */
#include "platform/OVorlixOPR/RemoteFunctionCall.h"

#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

#include <vector>

TRemoteAnswer CallRemoteFunction(SDCOMConnection& connection, const QString& name, const rtl::Variant& data)
{
    // For the name "LeerArchivoIni" and data ["PERU"] this becomes ["LeerArchivoIni", "PERU"].
    // Data that is not an array adds nothing, so the name goes alone.
    std::vector<rtl::Variant> dataIn{name};
    if (data.IsArray()) {
        for (const rtl::Variant& element : data.Elements())
            dataIn.push_back(element);
    }
    // The second argument is the slot the server fills; it is read back from the same vector after
    // the call.
    std::vector<rtl::Variant> arguments{rtl::Variant(std::move(dataIn)), rtl::Variant::Array(0)};
    TRemoteAnswer answer;
    try {
        answer.Result = connection.Call(QStringLiteral("Generic"), arguments);
    } catch (const rtl::Exception& error) {
        throw rtl::Exception(QStringLiteral("[AppServer.Generic].") + error.Message());
    }
    const rtl::Variant& dataOut = arguments[1];
    // An empty reply leaves the error text empty and the data an empty array. Otherwise ["", "a",
    // "b"] gives the error "" and the data ["a", "b"].
    if (dataOut.IsArray() && !dataOut.Elements().empty()) {
        const std::vector<rtl::Variant>& elements = dataOut.Elements();
        answer.Error = elements.front().ToString();
        answer.Data = rtl::Variant(std::vector<rtl::Variant>(elements.begin() + 1, elements.end()));
    }
    return answer;
}

QString RemoteFunctionError(const QString& name, const QString& message)
{
    // QuotedStr doubles quotes inside the name, so its end stays recognizable in the message.
    return QStringLiteral("Error al llamar la función remota ") + rtl::QuotedStr(name) +
           QStringLiteral("\r\nError: ") + message;
}
