#pragma once

// The module's calls of the application server's process functions, as tests make them on a server of
// this process: logging in, "Generic" with a function and its data, and what the answer holds.

#include "library/procesar_contract.h"
#include "library/uTzrParametros.h"
#include "platform/data/DataPacket.h"
#include "platform/remote/Session.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace testing_support {

// A function's answer: its result, its error text and the results after it.
struct TAnswer {
    std::int32_t Result = 0;
    QString Error;
    rtl::Variant Results;

    QString Marker(const QString& marker) const
    {
        rtl::Variant copy = Results;
        return TzrParametros::ExtractSpecialParam(marker, copy);
    }
    QString Output(const QString& name) const
    {
        TzrParametros params;
        params.AssignFromVarArray(Results);
        return params.Parametro(name).AsString();
    }
};

using TConnections = std::map<std::int32_t, std::unique_ptr<remote::TConnection>>;

// Logs in to the server as the user for company 1 and answers the session id; the connection goes to
// `connections` under it.
inline std::int32_t LogIn(remote::TSessionFactory& server, const QString& user, const QString& password,
                          TConnections& connections)
{
    auto connection = remote::ConnectInProcess(server);
    std::vector<rtl::Variant> login = {
        rtl::Variant::ArrayOf(
            {u"vorlix", user, password, u"A", std::int32_t{1}, u"VNmFespo", u"127.0.0.1", u"DCOM", u"N"}),
        rtl::Variant(), QString()};
    EXPECT_EQ(connection->Call(QStringLiteral("ProgramLogin"), login), 0)
        << login[2].ToString().toStdString();
    const std::int32_t id = login[1][0].ToInteger();
    connections[id] = std::move(connection);
    return id;
}

// A remote function called through "Generic" as the module calls it.
inline TAnswer CallGeneric(remote::TConnection& connection, const QString& function,
                           std::vector<rtl::Variant> data)
{
    data.insert(data.begin(), rtl::Variant(function));
    std::vector<rtl::Variant> arguments = {rtl::Variant(std::move(data)), rtl::Variant::Array(0)};
    TAnswer answer;
    answer.Result = connection.Call(QStringLiteral("Generic"), arguments);
    std::vector<rtl::Variant> out = arguments[1].Elements();
    answer.Error = out.front().ToString();
    out.erase(out.begin());
    answer.Results = rtl::Variant(std::move(out));
    return answer;
}

// The records of a run's slice as the remote runner sends them (XMLDADA): employee and contract, in order.
inline QString ContractSlice(const std::vector<std::pair<double, QString>>& contracts)
{
    data::TDataPacket packet;
    packet.Fields = {{QStringLiteral("COD_EMPL"), data::TFieldType::ftFloat, 0},
                     {QStringLiteral("NRO_CONT"), data::TFieldType::ftString, 20}};
    for (const auto& [employee, contract] : contracts)
        packet.Rows.push_back({employee, contract});
    return data::PacketToXml(packet);
}

// The data of "&SolicitarCancelacion" for the runner's session.
inline std::vector<rtl::Variant> CancelData(std::int32_t session)
{
    TzrParametros params;
    rtl::Variant data;
    params.SetParam(ProcesarContract::gInSesionID, session).AssignToVarArray(data);
    return data.Elements();
}

} // namespace testing_support
