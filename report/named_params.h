#pragma once

// Values given to a query's parameters by name: the engine's queries are rewritten per run, so a value
// given by position could land on another parameter.

#include "platform/rtl/Variant.h"

#include <utility>
#include <vector>

namespace data {
class TClientDataSet;
}

using TValoresPorNombre = std::vector<std::pair<const char16_t*, rtl::Variant>>;

// Gives the dataset the values by parameter name; every occurrence of a name takes its value.
void AsignarParametros(data::TClientDataSet& pDataSet, const TValoresPorNombre& pValores);
// Closes the dataset, gives it the values and opens it.
void ReabrirConParametros(data::TClientDataSet& pDataSet, const TValoresPorNombre& pValores);
// Reopens the dataset on the key and the other values unless it is open on the key already (the other
// values are the same for the whole run); either way it is left on its first row.
void ReabrirSiCambia(data::TClientDataSet& pDataSet, const TValoresPorNombre& pClave,
                     const TValoresPorNombre& pOtros);
// Whether the open dataset's parameters already hold the values.
bool MismosParametros(const data::TClientDataSet& pDataSet, const TValoresPorNombre& pValores);
