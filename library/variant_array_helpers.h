#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>

// Tests and counts on variants and the one-dimensional, zero-based variant arrays that cross to the
// application server. Empty, Null and an empty array are three different values.

// True for Empty and Null.
bool VacioONulo(const rtl::Variant& pVaValor);

// Number of elements of an array (high bound + 1); 0 for anything that is not an array.
int ContarElementos(const rtl::Variant& pVaValor);
// ContarElementos, kept apart for callers that state that a Null counts 0 as well.
int ContarElementosNoNulo(const rtl::Variant& pVaValor);
// True when the value is an array with at least one element.
bool ArregloConDatos(const rtl::Variant& pVaValor);

// True when the first array has elements, both have as many and every pair of elements compares equal as
// variants; two empty arrays are not equal.
bool ArreglosIguales(const rtl::Variant& pVaArreglo1, const rtl::Variant& pVaArreglo2);

// A new array of Empty elements with bounds 0..pInLimiteSuperior (-1 gives an empty array); a bound below
// -1 raises rtl::Exception.
rtl::Variant CrearArregloVariant(int pInLimiteSuperior);

// ContarElementos under the name the marker routines use.
int LongitudArreglo(const rtl::Variant& pVaValor);

// True when the text, trimmed, equals one of the items, trimmed, ignoring the case of ASCII letters.
bool TextoEnArreglo(const QString& pStTexto, const QStringList& pArTextos);
