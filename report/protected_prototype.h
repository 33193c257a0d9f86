#pragma once

#include "platform/data/DataSet.h"
#include "platform/rtl/Variant.h"

// The protected-concepts prototype (COD_PROE of the Peru configuration) when the run leaves its concepts
// out; Null otherwise.
rtl::Variant PrototipoProtegido(bool pBoExcProt, data::TDataSet& pPeConfi);
