#include "catalog/query_setup.h"

#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/rtl/Exception.h"

namespace catalog {

void SetUpQuery(SClientDataSet& dataSet, const TQueryDefinition& definition)
{
    if (dataSet.Active() || dataSet.FieldCount() > 0)
        throw rtl::Exception(QStringLiteral("La consulta %1 debe estar cerrada y sin campos para prepararla")
                                 .arg(definition.Name));
    dataSet.SetName(definition.Name);
    dataSet.SetProviderName(ProviderNameFor(definition.Name));
    dataSet.SetCommandText(definition.Sql);
    // The declarations replace the ones read from the text: callers rely on their order and types.
    data::TParams& params = dataSet.Params();
    params.Clear();
    for (const TParamDef& param : definition.Params)
        params.CreateParam(param.DataType, param.Name, data::TParamType::ptInput);
    for (const TFieldSpec& spec : definition.Fields) {
        data::TField& field = dataSet.AddField({spec.Name, spec.DataType, spec.Size}, spec.Kind);
        if (!spec.Label.isEmpty())
            field.SetDisplayLabel(spec.Label);
        field.SetDisplayFormat(spec.DisplayFormat);
        field.KeyFields = spec.KeyFields;
        field.LookupKeyFields = spec.LookupKeyFields;
        field.LookupResultField = spec.LookupResultField;
    }
    dataSet.SetFilter(definition.Filter);
    dataSet.SetFiltered(definition.Filtered);
}

} // namespace catalog
