/*
 * Turns a catalogue definition into a dataset that is ready but still closed; the caller then
 * attaches the server connection, assigns parameter values in declared order and opens it.
 */
#include "catalog/query_setup.h"

#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/rtl/Exception.h"

namespace catalog {

void SetUpQuery(SClientDataSet& dataSet, const TQueryDefinition& definition)
{
    // Checked before any setter runs, so a refused dataset keeps its state, and fields are never
    // appended to an existing set.
    if (dataSet.Active() || dataSet.FieldCount() > 0)
        throw rtl::Exception(QStringLiteral("La consulta %1 debe estar cerrada y sin campos para prepararla")
                                 .arg(definition.Name));
    dataSet.SetName(definition.Name);
    dataSet.SetProviderName(ProviderNameFor(definition.Name));
    dataSet.SetCommandText(definition.Sql);
    // The declarations replace the ones read from the text: callers rely on their order and types.
    data::TParams& params = dataSet.Params();
    // Has to follow SetCommandText, or the parameters read from the text would remain beside the
    // declared ones.
    params.Clear();
    for (const TParamDef& param : definition.Params)
        params.CreateParam(param.DataType, param.Name, data::TParamType::ptInput);
    for (const TFieldSpec& column : definition.Fields) {
        data::TField& field = dataSet.AddField({column.Name, column.DataType, column.Size}, column.Kind);
        // An empty label leaves the field's own display label in place, whereas the format below
        // is assigned even when empty.
        if (!column.Label.isEmpty())
            field.SetDisplayLabel(column.Label);
        field.SetDisplayFormat(column.DisplayFormat);
        field.KeyFields = column.KeyFields;
        field.LookupKeyFields = column.LookupKeyFields;
        field.LookupResultField = column.LookupResultField;
    }
    dataSet.SetFilter(definition.Filter);
    dataSet.SetFiltered(definition.Filtered);
}

} // namespace catalog
