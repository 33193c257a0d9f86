#include "library/UGnLibre.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"

#include <cmath>
#include <compare>

namespace {

// Int(x + 1) when the fraction is half or more, Int(x) otherwise: negative numbers, whose fraction is not
// positive, go toward zero.
double MitadHaciaArriba(double pX)
{
    const double entero = std::trunc(pX);
    return pX - entero >= 0.5 ? entero + 1 : entero;
}

// The platform's Round: to the nearest whole number, half to even.
double Redondear(double pX)
{
    return std::nearbyint(pX);
}

qsizetype Buscar(const QString& pStTexto, const QString& pStPalabra)
{
    return pStTexto.indexOf(pStPalabra, 0, Qt::CaseInsensitive);
}

} // namespace

double TDtmGnLibre::RedondearValor(double pNumeroARedondear, std::int32_t pNumeroDeRedondeo,
                                   TTipoRedondeo pTipoRedondeo)
{
    if (pNumeroDeRedondeo == 0)
        return pNumeroARedondear;
    const double paso = pNumeroDeRedondeo;
    double cociente = pNumeroARedondear / paso;
    const double entero = std::trunc(cociente);
    const double fraccion = cociente - entero;
    if (fraccion > 0) {
        switch (pTipoRedondeo) {
        case TTipoRedondeo::trNormal:
            cociente = fraccion >= 0.5 ? entero + 1 : entero;
            break;
        case TTipoRedondeo::trPorArriba:
            cociente = entero + 1;
            break;
        case TTipoRedondeo::trPorAbajo:
            cociente = entero;
            break;
        }
    }
    return paso * cociente;
}

double TDtmGnLibre::RedondearFloat(double pExNumero, std::int16_t pSmPotenciaDiez)
{
    const double potencia = std::pow(10.0, pSmPotenciaDiez);
    return potencia * MitadHaciaArriba(pExNumero / potencia);
}

// A number whose tenth of a cent rounds to 5 or more first goes up to the next cent, so that 1.2346 and
// 1.2350 both end at 1.24; the cent is then rounded half away from zero.
double TDtmGnLibre::RedondearVenez(double pExNumero)
{
    const double entero = std::trunc(pExNumero);
    const double centavos = (pExNumero - entero) * 100;
    double numero = pExNumero;
    if (Redondear((centavos - std::trunc(centavos)) * 10) >= 5)
        numero = entero + (std::trunc(centavos) + 1) / 100;
    const double ciento = numero * 100;
    return (std::trunc(ciento) + std::trunc((ciento - std::trunc(ciento)) * 2)) / 100;
}

double TDtmGnLibre::FormatearFloat(const QString& pStFormato, double pExNumero)
{
    return rtl::StrToFloat(rtl::FormatFloat(pStFormato, pExNumero));
}

QString TDtmGnLibre::FormatFloatDef(const QString& Format, const rtl::Variant& Value, double Default)
{
    return rtl::FormatFloat(Format, EsNumero(Value) ? Value.ToDouble() : Default);
}

QString TDtmGnLibre::FStFormatearFlotante(double PExValFlot)
{
    QString texto = rtl::FloatToStr(PExValFlot);
    const qsizetype coma = texto.indexOf(u',');
    if (coma >= 0)
        texto[coma] = u'.';
    return texto;
}

QString TDtmGnLibre::FormatearFecha(rtl::TDateTime pTDFecha, const QString& pStFormato)
{
    return rtl::FormatDateTime(rtl::LowerCase(pStFormato), pTDFecha);
}

// Written by FloatToStrF, which rounds half away from zero on the decimal reading of the number (1.005 is
// "1.01"), carries into the whole part and writes no decimals for a count of 0 or less; the point it
// writes is then replaced by the separator.
QString TDtmGnLibre::FormatearNumero(double pExNumero, const QString& pStSeparador, std::int16_t pSmDecimales)
{
    rtl::TFormatSettings punto = rtl::FormatSettings();
    punto.DecimalSeparator = u'.';
    QString texto = rtl::FloatToStrF(pExNumero, rtl::TFloatFormat::ffFixed, 18, pSmDecimales, punto);
    const qsizetype posicion = texto.indexOf(u'.');
    if (posicion >= 0)
        texto.replace(posicion, 1, pStSeparador);
    return texto;
}

TArrayPalabras TDtmGnLibre::SepararPalabras(const QString& pStFrase)
{
    TArrayPalabras palabras;
    for (const QString& pieza : pStFrase.split(u' ')) {
        if (!rtl::Trim(pieza).isEmpty())
            palabras.append(pieza);
    }
    return palabras;
}

QString TDtmGnLibre::SentenciaWhere(const data::TClientDataSet& pQry)
{
    const QString& texto = pQry.CommandText();
    const qsizetype inicio = Buscar(texto, QStringLiteral("WHERE"));
    if (inicio < 0)
        return {};
    qsizetype fin = Buscar(texto, QStringLiteral("ORDER BY"));
    if (fin < 0)
        fin = Buscar(texto, QStringLiteral("GROUP BY"));
    // The character in front of the clause that follows (a blank or a line break) is left out.
    const qsizetype longitud = fin < 0 ? texto.size() - inicio : fin - 1 - inicio;
    return longitud > 0 ? texto.mid(inicio, longitud) : QString();
}

// The text kept in front of a dropped ORDER BY loses its trailing blanks, so that ordering again and
// again does not pile them up.
void TDtmGnLibre::VerOrden(data::TClientDataSet& pQuery, const QString& pStFiltro)
{
    pQuery.Close();
    QString texto = pQuery.CommandText();
    const qsizetype orden = Buscar(texto, QStringLiteral("ORDER BY"));
    if (orden >= 0)
        texto = rtl::TrimRight(texto.left(orden));
    if (!rtl::Trim(pStFiltro).isEmpty())
        texto += QStringLiteral(" ORDER BY ") + pStFiltro;
    pQuery.SetCommandText(texto);
    pQuery.Open();
}

// A bound that cannot be compared with its counterpart (Null, Empty, text against a number) gives no
// intersection either.
TArrayVar TDtmGnLibre::IntersecRangNum(const rtl::Variant& pVrRango1Izq, const rtl::Variant& pVrRango1Der,
                                       const rtl::Variant& pVrRango2Izq, const rtl::Variant& pVrRango2Der)
{
    const std::partial_ordering izquierdas = pVrRango1Izq <=> pVrRango2Izq;
    const std::partial_ordering derechas = pVrRango1Der <=> pVrRango2Der;
    if (izquierdas != std::partial_ordering::unordered && derechas != std::partial_ordering::unordered) {
        const rtl::Variant& izquierda = izquierdas > 0 ? pVrRango1Izq : pVrRango2Izq;
        const rtl::Variant& derecha = derechas < 0 ? pVrRango1Der : pVrRango2Der;
        if (izquierda <= derecha)
            return {izquierda, derecha};
    }
    return {rtl::Variant::Null(), rtl::Variant::Null()};
}
