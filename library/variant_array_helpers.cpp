/*
 * Counts, compares and builds variants that may hold an array. Each count goes through
 * ContarElementos, which answers 0 for a value that is not an array, so the tests built on it take
 * Empty, Null and plain values without a check of their own.
 */
#include "library/variant_array_helpers.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

#include <algorithm>

bool VacioONulo(const rtl::Variant& pVaValor)
{
    return pVaValor.IsEmpty() || pVaValor.IsNull();
}

int ContarElementos(const rtl::Variant& pVaValor)
{
    return pVaValor.IsArray() ? pVaValor.ArrayLength() : 0;
}

int ContarElementosNoNulo(const rtl::Variant& pVaValor)
{
    return VacioONulo(pVaValor) ? 0 : ContarElementos(pVaValor);
}

bool ArregloConDatos(const rtl::Variant& pVaValor)
{
    return ContarElementosNoNulo(pVaValor) > 0;
}

bool ArreglosIguales(const rtl::Variant& pVaArreglo1, const rtl::Variant& pVaArreglo2)
{
    const int count = ContarElementos(pVaArreglo1);
    // Two plain values stop here too, so 5 against 5 is false; past this line both arrays have
    // count elements and index i is in range for each.
    if (count == 0 || count != ContarElementos(pVaArreglo2))
        return false;
    for (int i = 0; i < count; ++i)
        if (pVaArreglo1[i] != pVaArreglo2[i])
            return false;
    return true;
}

rtl::Variant CrearArregloVariant(int pInLimiteSuperior)
{
    if (pInLimiteSuperior < -1)
        throw rtl::Exception(
            QStringLiteral("No se puede crear un arreglo con límite superior %1").arg(pInLimiteSuperior));
    return rtl::Variant::Array(pInLimiteSuperior + 1);
}

int LongitudArreglo(const rtl::Variant& pVaValor)
{
    return ContarElementos(pVaValor);
}

bool TextoEnArreglo(const QString& pStTexto, const QStringList& pArTextos)
{
    // Trimmed once, outside the lambda that runs per item; a blank text matches a blank item.
    const QString wanted = rtl::Trim(pStTexto);
    return std::any_of(pArTextos.begin(), pArTextos.end(),
                       [&](const QString& item) { return rtl::SameText(rtl::Trim(item), wanted); });
}
