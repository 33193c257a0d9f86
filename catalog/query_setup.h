#pragma once

#include "catalog/query_definitions.h"

class SClientDataSet;

namespace catalog {

// Prepares a closed dataset without fields from its definition: name, provider, command text, the parameters
// in their declared order with their types, the persistent data, calculated and lookup fields (lookup
// datasets left unresolved), and the filter. Raises rtl::Exception for an open dataset or one with fields.
void SetUpQuery(SClientDataSet& dataSet, const TQueryDefinition& definition);

} // namespace catalog
