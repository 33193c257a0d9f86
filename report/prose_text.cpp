// Proper names, long dates and the value forms of the prose report's sentences.

#include "report/prose_text.h"

#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"

#include <QStringList>
#include <cmath>

namespace {

// Words written in lower case inside a proper name: prepositions and connectors. The entries of several
// words never match, since a name is compared word by word.
bool EnMinuscula(const QString& palabra)
{
    // Built once, on the first call, and then shared. The comparison is exact, so the caller must
    // pass the word already in lower case. Articles such as "la" are not listed, which is why
    // "JEFE DE LA OFICINA" becomes "Jefe de La Oficina".
    static const QStringList listadas{QStringLiteral("a"),
                                      QStringLiteral("ante"),
                                      QStringLiteral("bajo"),
                                      QStringLiteral("cabe"),
                                      QStringLiteral("con"),
                                      QStringLiteral("contra"),
                                      QStringLiteral("de"),
                                      QStringLiteral("desde"),
                                      QStringLiteral("en"),
                                      QStringLiteral("entre"),
                                      QStringLiteral("hacia"),
                                      QStringLiteral("hasta"),
                                      QStringLiteral("para"),
                                      QStringLiteral("por"),
                                      QStringLiteral("según"),
                                      QStringLiteral("sin"),
                                      QStringLiteral("so"),
                                      QStringLiteral("sobre"),
                                      QStringLiteral("tras"),
                                      QStringLiteral("y"),
                                      QStringLiteral("e"),
                                      QStringLiteral("ni"),
                                      QStringLiteral("o"),
                                      QStringLiteral("u"),
                                      QStringLiteral("bien"),
                                      QStringLiteral("también"),
                                      QStringLiteral("además"),
                                      QStringLiteral("asimismo"),
                                      QStringLiteral("porque"),
                                      QStringLiteral("pues"),
                                      QStringLiteral("ya"),
                                      QStringLiteral("no"),
                                      QStringLiteral("pero"),
                                      QStringLiteral("sin embargo"),
                                      QStringLiteral("sino"),
                                      QStringLiteral("aunque"),
                                      QStringLiteral("como"),
                                      QStringLiteral("tal como"),
                                      QStringLiteral("por ejemplo"),
                                      QStringLiteral("es decir"),
                                      QStringLiteral("o sea"),
                                      QStringLiteral("en otras palabras"),
                                      QStringLiteral("mientras que"),
                                      QStringLiteral("cuando"),
                                      QStringLiteral("entonces"),
                                      QStringLiteral("después"),
                                      QStringLiteral("antes"),
                                      QStringLiteral("primero"),
                                      QStringLiteral("finalmente")};
    return listadas.contains(palabra);
}

} // namespace

QString TDtmNmReporte::NombrePropio(const QString& pStTexto)
{
    QString resultado;
    // Split at single blanks, so that a run of blanks keeps its empty words and survives.
    for (const QString& parte : pStTexto.split(u' ')) {
        // The separator depends on text already written, not on the position of the word. Leading
        // blanks are therefore dropped, while the empty word between two inner blanks adds one of
        // its own: "JUAN  PEREZ" keeps both.
        if (!resultado.isEmpty())
            resultado += u' ';
        // Lowering covers accented letters, but the raising below does not. That is why the first
        // letter is later taken from the original word: "ÁREA" keeps its capital, which could not
        // be restored from "área".
        const QString minuscula = rtl::AnsiLowerCase(parte);
        // A listed word is lowered even when it opens the name, so " HASTA CON" gives "hasta con".
        if (parte.isEmpty() || EnMinuscula(minuscula))
            resultado += minuscula;
        else
            // Only a to z are raised; an accented first letter is kept as it was written.
            resultado += rtl::UpperCase(parte.left(1)) + minuscula.mid(1);
    }
    return resultado;
}

QString TDtmNmReporte::FechaEnLetras(rtl::TDateTime pDtFecha)
{
    // Names are fixed in Spanish here, so the text does not follow the system's locale. The table
    // starts at 0 and months at 1, hence the subtraction below.
    static const char16_t* const meses[] = {u"Enero",      u"Febrero", u"Marzo",     u"Abril",
                                            u"Mayo",       u"Junio",   u"Julio",     u"Agosto",
                                            u"Septiembre", u"Octubre", u"Noviembre", u"Diciembre"};
    const rtl::DateParts partes = rtl::DecodeDate(pDtFecha);
    // The day is written without a leading zero, as in "5 de Septiembre de 2024".
    return QStringLiteral("%1 de %2 de %3")
        .arg(partes.Day)
        .arg(QString::fromUtf16(meses[partes.Month - 1]))
        .arg(partes.Year);
}

namespace prosa {

QString Dias(double pDoValor)
{
    // The count of 12 is significant digits and the 5 is decimals, so 1234.5 is written as
    // "1,234.50000".
    return rtl::FloatToStrF(pDoValor, rtl::TFloatFormat::ffNumber, 12, 5);
}

QString Anios(double pDoValor)
{
    // Four significant digits cover both decimals below 100 years; from there on the second is
    // lost to rounding, and 105.26 becomes "105.30".
    return rtl::FloatToStrF(pDoValor, rtl::TFloatFormat::ffNumber, 4, 2);
}

QString Monto(double pDoValor)
{
    // The currency symbol comes from the active format settings, so it must be in place before a
    // sentence is composed. A negative amount puts its sign before the symbol.
    return rtl::FloatToStrF(pDoValor, rtl::TFloatFormat::ffCurrency, 12, 2);
}

QString Numero(double pDoValor)
{
    return rtl::FloatToStr(pDoValor);
}

QString Entero(std::int64_t pInValor)
{
    return rtl::IntToStr(pInValor);
}

double DiasCompletos(rtl::TDateTime pDtDesde, rtl::TDateTime pDtHasta)
{
    // A time of day is dropped: a distance of 10.75 days counts as 10. The result excludes one of
    // the ends, so callers that count both add 1.
    return std::floor(std::abs(pDtHasta - pDtDesde));
}

int DiasDelAnio(rtl::TDateTime pDtFecha)
{
    // Serves as divisor for yearly shares, where a leap year makes each day worth slightly less.
    return rtl::IsLeapYear(rtl::DecodeDate(pDtFecha).Year) ? 366 : 365;
}

double RedondearPar(double pDoValor, int pInDecimales)
{
    const double escala = std::pow(10.0, pInDecimales);
    // The scaled value is first cut to 15 significant digits, so that 1234.5 read back from a
    // percentage of a double is the half it means and not a hair above or below it.
    const double escalado = QString::number(pDoValor * escala, 'g', 15).toDouble();
    // Floor goes towards minus infinity, so the remainder is never negative and one test serves
    // both signs. For -1234.5 it gives -1235 and a remainder of 0.5.
    const double entero = std::floor(escalado);
    const double resto = escalado - entero;
    double redondeado = entero;
    // An exact half moves up only from an odd whole part: 8.375 scales to 837.5 and becomes 8.38,
    // while 8.365 scales to 836.5 and stays at 8.36. The parity test compares with 0 because fmod
    // of a negative odd number is -1, which takes -1235 up to -1234. Comparing with exactly 0.5
    // works thanks to the cut to 15 digits.
    if (resto > 0.5 || (resto == 0.5 && std::fmod(entero, 2.0) != 0))
        redondeado = entero + 1;
    return redondeado / escala;
}

} // namespace prosa
