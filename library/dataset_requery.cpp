#include "library/UGnLibre.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/Params.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

namespace {

using data::TFieldType;
using rtl::VarType;

// A value whose parameter type says nothing goes in by its own kind.
void AsignarPorTipoDeValor(data::TParam& pParam, const rtl::Variant& pValor)
{
    switch (pValor.Type()) {
    case VarType::SmallInt:
        pParam.SetAsSmallInt(pValor.ToInteger());
        break;
    case VarType::Integer:
    case VarType::Byte:
        pParam.SetAsInteger(pValor.ToInteger());
        break;
    case VarType::Double:
    case VarType::Currency:
        pParam.SetAsFloat(pValor.ToDouble());
        break;
    case VarType::Date:
        pParam.SetAsDateTime(pValor.ToDateTime());
        break;
    case VarType::String:
        pParam.SetAsString(pValor.ToString());
        break;
    default:
        pParam.SetValue(pValor);
        break;
    }
}

// The value converted to the type the parameter was declared with (the setters raise
// rtl::EConvertError when it does not convert).
void AsignarParametro(data::TParam& pParam, const rtl::Variant& pValor)
{
    switch (pParam.DataType()) {
    case TFieldType::ftFixedChar:
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        pParam.SetAsString(pValor.ToString());
        break;
    case TFieldType::ftSmallint:
        pParam.SetAsSmallInt(pValor.ToInteger());
        break;
    case TFieldType::ftInteger:
        pParam.SetAsInteger(pValor.ToInteger());
        break;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        pParam.SetAsFloat(pValor.ToDouble());
        break;
    case TFieldType::ftDate:
        pParam.SetAsDate(pValor.ToDateTime());
        break;
    case TFieldType::ftDateTime:
        pParam.SetAsDateTime(pValor.ToDateTime());
        break;
    default:
        AsignarPorTipoDeValor(pParam, pValor);
        break;
    }
}

bool EsValorDado(const rtl::Variant& pValor)
{
    return !pValor.IsEmpty() && !pValor.IsNull();
}

bool EsEntrada(const data::TParam& pParam)
{
    return pParam.ParamType() == data::TParamType::ptInput ||
           pParam.ParamType() == data::TParamType::ptUnknown;
}

// Every input parameter, also those beyond the given values, must hold a value before the open.
void VerificarParametros(const data::TClientDataSet& pQuery)
{
    const data::TParams& params = pQuery.Params();
    for (int i = 0; i < params.Count(); ++i) {
        if (EsEntrada(params[i]) && params[i].IsNull())
            throw rtl::Exception(QStringLiteral("No se ha asignado el parámetro %1 de la consulta %2")
                                     .arg(i + 1)
                                     .arg(pQuery.Name()));
    }
}

// Entries of one name share their value, so a value given for the first occurrence of a repeated name
// also reaches the later ones, even when the caller leaves those Empty: a query never runs with a value
// of the previous call in one occurrence and the new value in another.
void Reabrir(data::TClientDataSet& pQuery, const std::vector<rtl::Variant>& pValores)
{
    pQuery.Close();
    for (std::size_t i = 0; i < pValores.size(); ++i) {
        if (EsValorDado(pValores[i]))
            AsignarParametro(pQuery.Params()[static_cast<int>(i)], pValores[i]);
    }
    VerificarParametros(pQuery);
    pQuery.Open();
}

} // namespace

bool TDtmGnLibre::ParametrosIguales(const data::TClientDataSet& pQuery,
                                    const std::vector<rtl::Variant>& pValores)
{
    if (pValores.empty())
        return false;
    for (std::size_t i = 0; i < pValores.size(); ++i) {
        if (!EsValorDado(pValores[i]) || !(pQuery.Params()[static_cast<int>(i)].Value() == pValores[i]))
            return false;
    }
    return true;
}

void TDtmGnLibre::ReConsultar(data::TClientDataSet& pQuery, const std::vector<rtl::Variant>& pValores,
                              bool pForzar)
{
    if (pForzar || !pQuery.Active() || !ParametrosIguales(pQuery, pValores))
        Reabrir(pQuery, pValores);
    if (pQuery.Active() && !pQuery.IsEmpty())
        pQuery.First();
}

QString TDtmGnLibre::CorregirLongitud(std::int16_t pSmLongitud, const QString& pStCadena,
                                      QChar pChTruncamiento, QChar pChRelleno, QChar pChJustificacion)
{
    // A negative length gives the empty text, as a length of 0 does.
    const qsizetype longitud = std::max<qsizetype>(pSmLongitud, 0);
    if (pStCadena.size() == longitud)
        return pStCadena;
    if (pStCadena.size() < longitud) {
        const QString relleno(longitud - pStCadena.size(), pChRelleno);
        if (pChJustificacion == u'D')
            return relleno + pStCadena;
        if (pChJustificacion == u'I')
            return pStCadena + relleno;
        return {};
    }
    if (pChTruncamiento == u'D')
        return pStCadena.left(longitud);
    if (pChTruncamiento == u'I')
        return pStCadena.right(longitud);
    return {};
}

bool TDtmGnLibre::EsFecha(const rtl::Variant& pVrFecha)
{
    try {
        pVrFecha.ToDateTime();
        return true;
    } catch (const rtl::EConvertError&) {
        return false;
    }
}

bool TDtmGnLibre::EsNumero(const rtl::Variant& pVrNumero)
{
    try {
        pVrNumero.ToDouble();
        return true;
    } catch (const rtl::Exception&) {
        return false;
    }
}
