#include "library/UGnLibre.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Folders.h"
#include "platform/rtl/IniFile.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr qint64 MSecsPerDay = 86'400'000;

// A date-time as milliseconds on one straight time line. Day numbers before 30 December 1899 carry
// their time of day as a positive fraction of a negative day, so plain subtraction is wrong there; and
// rounding to the millisecond (the platform's resolution) keeps spans of whole seconds or days from
// coming out a hair short through floating-point error.
qint64 TimeLineMSecs(rtl::TDateTime value)
{
    const qint64 total = std::llround(value * static_cast<double>(MSecsPerDay));
    return total / MSecsPerDay * MSecsPerDay + std::llabs(total) % MSecsPerDay;
}

qint64 SpanMSecs(rtl::TDateTime from, rtl::TDateTime to)
{
    return TimeLineMSecs(to) - TimeLineMSecs(from);
}

// Day counts are 16-bit. Spans beyond that range (about 90 years) are saturated rather than wrapped: a
// clamped 32767 is recognisable as the limit, a wrapped count would look like a plausible number of days.
std::int16_t SaturatedDays(qint64 days)
{
    constexpr qint64 low = std::numeric_limits<std::int16_t>::min();
    constexpr qint64 high = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::clamp(days, low, high));
}

struct CalendarDate {
    std::uint16_t Year;
    std::uint16_t Month;
    std::uint16_t Day;
};

CalendarDate Decoded(rtl::TDateTime value)
{
    const rtl::DateParts parts = rtl::DecodeDate(value);
    return {parts.Year, parts.Month, parts.Day};
}

int CommercialDifference(const CalendarDate& start, const CalendarDate& end)
{
    return (end.Year - start.Year) * 360 + (end.Month - start.Month) * 30 + (end.Day - start.Day);
}

// Both dates in February, the start on the last day of its February and the end on the day before the
// last of its own: a span of whole commercial years, counted from month end to month end.
bool IsFebruaryYearSpan(const CalendarDate& start, const CalendarDate& end)
{
    return start.Month == 2 && end.Month == 2 && start.Day == rtl::DaysInMonth(start.Year, 2) &&
           end.Day + 1 == rtl::DaysInMonth(end.Year, 2);
}

// How a commercial day count moves its start onto the calendar; februarySpan tells whether the span is
// the February year span above.
using StartRule = void (*)(CalendarDate& start, bool februarySpan);

void DiasEntreStart(CalendarDate& start, bool februarySpan)
{
    // Outside the February year span a start in February keeps its day, even the 28th or 29th.
    if (februarySpan || start.Month != 2)
        TDtmGnLibre::ValidarLimFecCalCom(start.Year, start.Month, start.Day);
}

void DiasEntreConsolStart(CalendarDate& start, bool /*februarySpan*/)
{
    TDtmGnLibre::ValidarLimFecCalComInic(start.Year, start.Month, start.Day);
}

// The February year span counts from month end to month end; every other span includes both ends.
std::int16_t CommercialDays(rtl::TDateTime from, rtl::TDateTime to, StartRule normaliseStart)
{
    CalendarDate start = Decoded(from);
    CalendarDate end = Decoded(to);
    const bool februarySpan = IsFebruaryYearSpan(start, end);
    if (februarySpan)
        ++end.Day;
    normaliseStart(start, februarySpan);
    TDtmGnLibre::ValidarLimFecCalCom(end.Year, end.Month, end.Day);
    return SaturatedDays(CommercialDifference(start, end) + (februarySpan ? 0 : 1));
}

QChar CalendarLetter(const QString& calendar)
{
    return calendar.isEmpty() ? QChar() : calendar.front();
}

// EncodeDateC on plain integers, so that sums of years or months cannot wrap before the date is built.
rtl::TDateTime EncodeCarriedDate(int year, int month, int day)
{
    while (month < 1 || month > 12) {
        const int direction = month > 12 ? 1 : -1;
        month -= 12 * direction;
        year += direction;
    }
    if (month == 2 && day >= 29 && day <= 31)
        day = TDtmGnLibre::EsBisiesto(static_cast<std::uint16_t>(year)) ? 29 : 28;
    else if ((month == 4 || month == 6 || month == 9 || month == 11) && day == 31)
        day = 30;
    return rtl::EncodeDate(year, month, day);
}

// The 31sts from the date to the date plus the quantity, both included; none for a negative quantity.
int ThirtyFirstsWithin(rtl::TDateTime from, std::int16_t quantity)
{
    int count = 0;
    for (int offset = 0; offset <= quantity; ++offset)
        count += TDtmGnLibre::Day(from + offset) == 31 ? 1 : 0;
    return count;
}

constexpr int StopwatchCount = 5;

// The module-wide stopwatch table; a number outside it is refused rather than read or written past it.
rtl::TDateTime& Stopwatch(std::uint8_t number)
{
    static std::array<rtl::TDateTime, StopwatchCount> table{};
    if (number < 1 || number > StopwatchCount)
        throw rtl::Exception(QStringLiteral("Número de cronómetro inválido (%1): debe estar entre 1 y %2")
                                 .arg(int{number})
                                 .arg(StopwatchCount));
    return table[number - 1];
}

} // namespace

std::int16_t TDtmGnLibre::DiasEntre(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                                    const QString& pStTipoDeCalentario)
{
    const QChar calendar = CalendarLetter(pStTipoDeCalentario);
    if (calendar == u'A')
        return SaturatedDays(std::llabs(SpanMSecs(pDTFechaIni, pDTFechaFin)) / MSecsPerDay + 1);
    if (calendar == u'C')
        return CommercialDays(pDTFechaIni, pDTFechaFin, DiasEntreStart);
    return 0;
}

std::int16_t TDtmGnLibre::DiasEntreConsol(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                                          const QString& pStTipoDeCalentario)
{
    const QChar calendar = CalendarLetter(pStTipoDeCalentario);
    if (calendar == u'A')
        return SaturatedDays((SpanMSecs(pDTFechaIni, pDTFechaFin) + MSecsPerDay) / MSecsPerDay);
    if (calendar == u'C')
        return CommercialDays(pDTFechaIni, pDTFechaFin, DiasEntreConsolStart);
    return 0;
}

void TDtmGnLibre::ValidarLimFecCalCom(std::uint16_t& pWoYear, std::uint16_t& pWoMonth, std::uint16_t& pWoDay)
{
    const int lastDay = pWoMonth != 2 ? 31 : EsBisiesto(pWoYear) ? 29 : 28;
    if (pWoDay == lastDay)
        pWoDay = 30;
}

void TDtmGnLibre::ValidarLimFecCalComInic(std::uint16_t& /*pWoYear*/, std::uint16_t& /*pWoMonth*/,
                                          std::uint16_t& pWoDay)
{
    if (pWoDay == 31)
        pWoDay = 30;
}

bool TDtmGnLibre::EsBisiesto(std::uint16_t Year)
{
    return Year % 4 == 0;
}

rtl::TDateTime TDtmGnLibre::EncodeDateC(std::int16_t pSmAno, std::int16_t pSmMes, std::int16_t pSmDia)
{
    return EncodeCarriedDate(pSmAno, pSmMes, pSmDia);
}

rtl::TDateTime TDtmGnLibre::SumaAFecha(std::int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDFecha,
                                       bool pBoAjusteUnDia)
{
    const rtl::TDateTime fecha = pBoAjusteUnDia ? pTDFecha + 1 : pTDFecha;
    const CalendarDate parts = Decoded(fecha);
    switch (pChUnidad.toUpper().unicode()) {
    case u'A':
    case u'Y':
        return EncodeCarriedDate(parts.Year + pSmCantidad, parts.Month, parts.Day);
    case u'M':
        return EncodeCarriedDate(parts.Year, parts.Month + pSmCantidad, parts.Day);
    case u'D':
        return fecha + pSmCantidad;
    case u'S':
        return fecha + pSmCantidad * 7;
    default:
        throw rtl::Exception(QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha"));
    }
}

rtl::TDateTime TDtmGnLibre::SumaAFechaComerc(std::int16_t pSmCantidad, QChar pChUnidad,
                                             rtl::TDateTime pTDFecha, bool pBoAjusteUnDia, QChar pChTipoCalen)
{
    const rtl::TDateTime result = SumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia);
    if (pChUnidad.toUpper() != u'D' || pChTipoCalen != u'C')
        return result;
    const rtl::TDateTime fecha = pBoAjusteUnDia ? pTDFecha + 1 : pTDFecha;
    return result + ThirtyFirstsWithin(fecha, pSmCantidad);
}

rtl::TDateTime TDtmGnLibre::PrimerDiaDelMes(rtl::TDateTime pDTFecha)
{
    const CalendarDate parts = Decoded(pDTFecha);
    return rtl::EncodeDate(parts.Year, parts.Month, 1);
}

rtl::TDateTime TDtmGnLibre::UltimoDiaDelMes(rtl::TDateTime pDTFecha)
{
    return PrimerDiaDelMes(SumaAFecha(1, u'M', pDTFecha, false)) - 1;
}

rtl::TDateTime TDtmGnLibre::EneroPrimero(rtl::TDateTime pDTFecha)
{
    return rtl::EncodeDate(Year(pDTFecha), 1, 1);
}

rtl::TDateTime TDtmGnLibre::DiciembreUltimo(rtl::TDateTime pDTFecha)
{
    return rtl::EncodeDate(Year(pDTFecha), 12, 31);
}

std::uint16_t TDtmGnLibre::Year(rtl::TDateTime pTDFecha)
{
    return rtl::DecodeDate(pTDFecha).Year;
}

std::uint16_t TDtmGnLibre::Month(rtl::TDateTime pTDFecha)
{
    return rtl::DecodeDate(pTDFecha).Month;
}

std::uint16_t TDtmGnLibre::Day(rtl::TDateTime pTDFecha)
{
    return rtl::DecodeDate(pTDFecha).Day;
}

rtl::TDateTime TDtmGnLibre::SumaATiempo(std::int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDTiempo)
{
    // The parts are 16-bit unsigned, as in the time decoding: a negative quantity wraps around instead of
    // borrowing from the next larger unit.
    rtl::TimeParts t = rtl::DecodeTime(pTDTiempo);
    const auto add = [pSmCantidad](std::uint16_t& part) {
        part = static_cast<std::uint16_t>(part + pSmCantidad);
    };
    switch (pChUnidad.toUpper().unicode()) {
    case u'H':
        add(t.Hour);
        break;
    case u'M':
        add(t.Minute);
        break;
    case u'S':
        add(t.Second);
        break;
    case u'L':
        add(t.MilliSecond);
        break;
    default:
        break;
    }
    const auto carry = [](std::uint16_t& part, std::uint16_t& next, int base) {
        next = static_cast<std::uint16_t>(next + part / base);
        part = static_cast<std::uint16_t>(part % base);
    };
    carry(t.MilliSecond, t.Second, 1000);
    carry(t.Second, t.Minute, 60);
    carry(t.Minute, t.Hour, 60);
    return rtl::EncodeTime(t.Hour, t.Minute, t.Second, t.MilliSecond);
}

QString TDtmGnLibre::TimeEllapsed(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina)
{
    qint64 rest = SpanMSecs(pDtHorInic, pDtHorFina);
    const auto take = [&rest](qint64 unit) {
        const qint64 count = rest / unit;
        rest %= unit;
        return count;
    };
    const qint64 days = take(MSecsPerDay);
    const qint64 hours = take(3'600'000);
    const qint64 minutes = take(60'000);
    const qint64 seconds = take(1000);
    return QStringLiteral("%1D:%2H:%3M:%4S.").arg(days).arg(hours).arg(minutes).arg(seconds);
}

rtl::TDateTime TDtmGnLibre::Cronometro(std::uint8_t pByCronometro, QChar pChAccion)
{
    if (pChAccion == u'I')
        return Stopwatch(pByCronometro) = rtl::Now();
    if (pChAccion == u'R')
        return rtl::Now() - Stopwatch(pByCronometro);
    throw rtl::Exception(QStringLiteral("Accion inválida para la función Cronometro"));
}

void TDtmGnLibre::IniciarCronometro(std::uint8_t pByCronometro)
{
    Cronometro(pByCronometro, u'I');
}

rtl::TDateTime TDtmGnLibre::GetTiempoCronometro(std::uint8_t pByCronometro)
{
    return Cronometro(pByCronometro, u'R');
}

QString TDtmGnLibre::NombreMes(std::int16_t pSmMes, QChar pChTipo)
{
    static const QStringList names = {
        QStringLiteral("ENERO"),   QStringLiteral("FEBRERO"),   QStringLiteral("MARZO"),
        QStringLiteral("ABRIL"),   QStringLiteral("MAYO"),      QStringLiteral("JUNIO"),
        QStringLiteral("JULIO"),   QStringLiteral("AGOSTO"),    QStringLiteral("SEPTIEMBRE"),
        QStringLiteral("OCTUBRE"), QStringLiteral("NOVIEMBRE"), QStringLiteral("DICIEMBRE")};
    if (pSmMes < 1 || pSmMes > 12)
        return QString();
    const QString& name = names[pSmMes - 1];
    return pChTipo == u'C' ? name : name.left(3);
}

QString TDtmGnLibre::FechaServidor(rtl::TDateTime pDTFecha)
{
    const rtl::TIniFile settings(rtl::JoinPath(rtl::VorlixRoot(), QStringLiteral("Version/Textos.ini")));
    const QString pattern =
        settings.ReadString(QStringLiteral("FormatoFechaServidor"), QStringLiteral("Formato"), QString());
    if (pattern.isEmpty())
        throw rtl::Exception(QStringLiteral("No se ha configurado un formato para fecha de servidor"));
    return rtl::FormatDateTime(pattern, pDTFecha);
}
