#pragma once

// The answers the two severance layouts give alike, and the way each layout's own answers come first.

#include "platform/rtl/Variant.h"

#include <QHash>
#include <QString>
#include <functional>

class TDtmNmReporte;

using TRespuestaCesantias = std::function<rtl::Variant(TDtmNmReporte&)>;

// Sets the value of the variable from the layout's own answers or, failing them, from the answers both
// layouts share; false when neither answers it.
bool ResponderCesantias(const QHash<QString, TRespuestaCesantias>& pPropias, TDtmNmReporte& pMotor,
                        const QString& pStNombre, rtl::Variant& pValor);
