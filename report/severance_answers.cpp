// The answers both severance layouts give alike.

#include "report/severance_answers.h"

#include "report/DNmReporte.h"

namespace {

// What both layouts ask alike.
const QHash<QString, TRespuestaCesantias>& RespuestasComunes()
{
    // A function-local static, so the table is built once, on the first call, and both iterators
    // compared in ResponderCesantias belong to the same hash. An entry runs when its name is asked
    // for, so Calcula_DescCesantias waits until a layout wants the discount.
    static const QHash<QString, TRespuestaCesantias> respuestas{
        {QStringLiteral("gStNombCargo"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerNombreCargo()); }},
        {QStringLiteral("gStCodEmpl"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerIdentificacion(true)); }},
        {QStringLiteral("gSmPaiEmpr"), [](TDtmNmReporte& m) { return rtl::Variant(m.gSmPaisEmpr); }},
        {QStringLiteral("gBoDesSobreCesantias"), [](TDtmNmReporte& m) { return rtl::Variant(m.gBoTomDesc); }},
        {QStringLiteral("gDoDescuentoCesantias"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.Calcula_DescCesantias()); }},
    };
    return respuestas;
}

} // namespace

bool ResponderCesantias(const QHash<QString, TRespuestaCesantias>& propias, TDtmNmReporte& motor,
                        const QString& nombre, rtl::Variant& valor)
{
    auto encontrada = propias.constFind(nombre);
    if (encontrada == propias.constEnd()) {
        // Reached when the layout has no answer of its own, so a name in both tables takes the
        // layout's. If this lookup fails too, valor is left untouched.
        encontrada = RespuestasComunes().constFind(nombre);
        if (encontrada == RespuestasComunes().constEnd())
            return false;
    }
    valor = (*encontrada)(motor);
    return true;
}
