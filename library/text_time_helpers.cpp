/*
 * Formats date-times and elapsed times as text, and pads, shortens and splits texts. The functions
 * are free and share no state; what they produce depends on their arguments alone. Stamps take
 * their parts from the rtl decoding routines, while elapsed times are worked out here in whole
 * milliseconds. TiempoTranscurrido is the short form of CalcularTiempoTranscurrido and drops the
 * numeric parts.
 */
#include "library/text_time_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::int64_t MSecsPerDay = 24LL * 60 * 60 * 1000;

// The width is a minimum: with width 2, 5 gives "05" but 789 stays "789".
QString Figures(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
}

} // namespace

QString FormatearFechaHora(rtl::TDateTime pDtFecha, bool pBoSeparadores, bool pBoFecha, bool pBoHora)
{
    const QString dateSeparator = pBoSeparadores ? QStringLiteral("-") : QString();
    const QString timeSeparator = pBoSeparadores ? QStringLiteral(":") : QString();
    QString result;
    if (pBoFecha) {
        const rtl::DateParts date = rtl::DecodeDate(pDtFecha);
        result = QString::number(date.Year) + dateSeparator + Figures(date.Month, 2) + dateSeparator +
                 Figures(date.Day, 2);
    }
    if (pBoHora) {
        const rtl::TimeParts time = rtl::DecodeTime(pDtFecha);
        if (pBoFecha && pBoSeparadores)
            result += u' ';
        result += Figures(time.Hour, 2) + timeSeparator + Figures(time.Minute, 2) + timeSeparator +
                  Figures(time.Second, 2);
    }
    return result;
}

QString TiempoTranscurrido(rtl::TDateTime pDtInicio, rtl::TDateTime pDtFin, bool pBoMilisegundos)
{
    std::uint16_t hours = 0;
    std::uint16_t minutes = 0;
    std::uint16_t seconds = 0;
    std::uint16_t milliSeconds = 0;
    return CalcularTiempoTranscurrido(pDtInicio, pDtFin, pBoMilisegundos, hours, minutes, seconds,
                                      milliSeconds);
}

QString CalcularTiempoTranscurrido(rtl::TDateTime pDtInicio, rtl::TDateTime pDtFin, bool pBoMilisegundos,
                                   std::uint16_t& pWoHoras, std::uint16_t& pWoMinutos,
                                   std::uint16_t& pWoSegundos, std::uint16_t& pWoMilisegundos)
{
    // Cleared before the early return, so a nil span does not leave the caller's old values in
    // place.
    pWoHoras = pWoMinutos = pWoSegundos = pWoMilisegundos = 0;
    const std::int64_t span = std::llround((pDtFin - pDtInicio) * static_cast<double>(MSecsPerDay));
    // Only a nil span gives the empty text; exactly 24 hours passes this test and comes out as
    // "0:00:00".
    if (span == 0)
        return {};
    // A negative span keeps its time of day as a positive fraction, as day numbers before the epoch do.
    std::int64_t ms = std::llabs(span) % MSecsPerDay;
    // Peels off the smallest unit first: 45296789 ms leaves 789 and 45296 seconds, then 56 and 754
    // minutes, then 34 and 12 hours. The hours stay below 24 because whole days are already gone.
    pWoMilisegundos = static_cast<std::uint16_t>(ms % 1000);
    ms /= 1000;
    pWoSegundos = static_cast<std::uint16_t>(ms % 60);
    ms /= 60;
    pWoMinutos = static_cast<std::uint16_t>(ms % 60);
    pWoHoras = static_cast<std::uint16_t>(ms / 60);
    QString text = QString::number(pWoHoras) + u':' + Figures(pWoMinutos, 2) + u':' + Figures(pWoSegundos, 2);
    if (pBoMilisegundos)
        text += u':' + Figures(pWoMilisegundos, 2);
    return text;
}

QString RellenarConCeros(const QString& pStTexto, int pInAncho)
{
    return pStTexto.rightJustified(pInAncho, u'0');
}

QString RellenarIzquierda(const QString& pStTexto, int pInAncho, QChar pChRelleno)
{
    // The padding never shortens, so right() does the cut: "12345" at width 3 gives "345". Widths
    // below 1 are answered first because right() returns the whole text for a negative count.
    return pInAncho <= 0 ? QString() : pStTexto.rightJustified(pInAncho, pChRelleno).right(pInAncho);
}

QString TruncarTexto(const QString& pStTexto, int pInMaximo)
{
    if (pStTexto.size() <= pInMaximo)
        return pStTexto;
    // Below 3 the subtraction further down would go negative, and left() with a negative count
    // returns the whole text; the same holds for a negative maximum, hence the floor of 0.
    if (pInMaximo < 3)
        return pStTexto.left(std::max(pInMaximo, 0));
    return pStTexto.left(pInMaximo - 3) + QStringLiteral("...");
}

rtl::TStringList& SepararTexto(rtl::TStringList& pSlLista, const QString& pStTexto,
                               const QString& pStDelimitador)
{
    // Only the first character counts, so ";," splits at ";" alone. Delimiter and strict mode are
    // set before the text because they govern how it is split.
    pSlLista.SetDelimiter(pStDelimitador.isEmpty() ? QChar(u' ') : pStDelimitador.front());
    pSlLista.SetStrictDelimiter(true);
    pSlLista.SetDelimitedText(pStTexto);
    return pSlLista;
}
