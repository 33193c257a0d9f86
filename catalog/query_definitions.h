#pragma once

#include "platform/data/Field.h"
#include "platform/data/FieldTypes.h"

#include <QString>
#include <vector>

namespace catalog {

// How a catalogue dataset gets its rows.
enum class TQueryKind {
    Stored, // its own SQL text, sent with the parameter values to its provider
    Server, // no text: the application server answers with the provider's own query
    Scratch // no text: callers give it one before they open it
};

// One parameter declaration; the declared order is the order callers fill them by position.
struct TParamDef {
    TParamDef(const char* name, data::TFieldType dataType) : Name(QString::fromUtf8(name)), DataType(dataType)
    {
    }

    QString Name;
    data::TFieldType DataType;
};

// One persistent field. Lookup fields name the catalogue dataset they look into; the catalogue resolves it.
struct TFieldSpec {
    QString Name;
    data::TFieldType DataType = data::TFieldType::ftUnknown;
    int Size = 0;
    QString Label;
    data::TFieldKind Kind = data::TFieldKind::fkData;
    QString DisplayFormat;
    QString KeyFields;
    QString LookupDataSet;
    QString LookupKeyFields;
    QString LookupResultField;
};

struct TQueryDefinition {
    QString Name;
    TQueryKind Kind = TQueryKind::Stored;
    QString Sql;
    std::vector<TParamDef> Params;
    std::vector<TFieldSpec> Fields;
    QString Filter;
    bool Filtered = false;
};

// Every dataset of the catalogue, in the order of its groups: the remote query datasets and the client
// dataset QryNmNosld.
const std::vector<TQueryDefinition>& QueryDefinitions();

// The definition of that dataset name (case ignored), or nullptr.
const TQueryDefinition* FindQueryDefinition(const QString& name);

// The provider that answers a dataset: "DtsP" and the name without its "Qry" prefix, but for the three
// datasets whose providers were named otherwise.
QString ProviderNameFor(const QString& datasetName);

} // namespace catalog
