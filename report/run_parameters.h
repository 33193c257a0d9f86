#pragma once

// The run's parameter list: the contract between the parameter form, the server's process and the
// report engine. One table gives every parameter's name, in the order the list is written, and the
// engine field that receives it in an in-process run.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <map>
#include <variant>
#include <vector>

class TDtmNmReporte;
class TzrParametros;

struct TParametroCorrida {
    // "p" + a type tag (Sm, In, Bo, St, Ch, Dt) + the name; the tag names the engine field's type, whose
    // typed read copies it.
    const char16_t* Nombre;
    // Only the in-process list carries it.
    bool SoloLocal;
    // The engine field; the level of the organisation unit goes through its setter.
    std::variant<std::int16_t TDtmNmReporte::*, std::int32_t TDtmNmReporte::*, bool TDtmNmReporte::*,
                 QString TDtmNmReporte::*, rtl::TDateTime TDtmNmReporte::*, void (TDtmNmReporte::*)(int)>
        Campo;
};

// Every parameter, in the order of the list.
const std::vector<TParametroCorrida>& ParametrosCorrida();

// The values of a request, by parameter name.
using TValoresCorrida = std::map<QString, rtl::Variant>;

// Writes the values into the list in the table's order: 65 for an in-process run, 64 (without the
// evaluation letter) for a remote one. A value missing from the request raises.
void EscribirParametros(TzrParametros& pParametros, const TValoresCorrida& pValores, bool pBoLocal);

// Copies the list into the engine's fields, each through the typed read of its tag. The report kind
// field is copied only for a definitive settlement (pInTipo 0).
void CopiarParametros(TzrParametros& pParametros, TDtmNmReporte& pMotor, int pInTipo);
