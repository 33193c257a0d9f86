/*
 * Runs a query's SQL on its borrowed SDatabase, as a read when the dataset fetches rows or as a
 * write through ExecSQL, with the same database check and parameter lookup for both.
 */
#include "platform/OVorlixOPR/SQuery.h"

#include "platform/OVorlixOPR/SDatabase.h"
#include "platform/rtl/Exception.h"

namespace {

// The lookup refers to the parameters without copying them, so it must not outlive them. An
// unknown name gives an empty Variant, not an error.
data::TParamValues ValuesOf(const data::TParams& params)
{
    return [&params](const QString& name) {
        const data::TParam* param = params.FindParam(name);
        return param ? param->Value() : rtl::Variant();
    };
}

} // namespace

SDatabase& SQuery::CheckedDatabase() const
{
    if (!FDatabase)
        throw rtl::Exception(QStringLiteral("La consulta %1 no tiene base de datos").arg(Name()));
    return *FDatabase;
}

data::TDataPacket SQuery::FetchFromProvider()
{
    return CheckedDatabase().Connection().Query(CommandText(), ValuesOf(Params()));
}

int SQuery::ExecSQL()
{
    FRowsAffected = CheckedDatabase().Connection().Execute(CommandText(), ValuesOf(Params()));
    return FRowsAffected;
}
