#include "platform/rtl/DateTime.h"

#include "platform/rtl/Exception.h"

#include <cmath>
#include <cstdlib>

namespace rtl {
namespace {

constexpr qint64 MSecsPerDay = 86'400'000;

const QDate& Epoch()
{
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

// Splits a day number into whole days and milliseconds of the day, rounded to the millisecond so that
// 0.99999999999 of a day reads as the next midnight rather than as 23:59:59.999.
struct Stamp {
    qint64 Days;
    qint64 MilliSeconds;
};

Stamp ToStamp(TDateTime value)
{
    const qint64 total = std::llround(value * static_cast<double>(MSecsPerDay));
    // The division truncates toward zero and the remainder uses the absolute total, so the time is
    // not negative: -1.25 becomes -108,000,000 ms, which gives day -1 and 21,600,000 ms, or 06:00.
    return {total / MSecsPerDay, std::llabs(total) % MSecsPerDay};
}

} // namespace

bool IsLeapYear(int year)
{
    return QDate::isLeapYear(year);
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the table index below within 0 to 11.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int milliSecond)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           milliSecond >= 0 && milliSecond < 1000;
}

// Writes result only on success, so the caller's value survives a false return.
bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (!IsValidDate(year, month, day))
        return false;
    result = static_cast<double>(Epoch().daysTo(QDate(year, month, day)));
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int milliSecond, TDateTime& result)
{
    if (!IsValidTime(hour, minute, second, milliSecond))
        return false;
    // 13:30:15.250 gives 48,615 seconds, then 48,615,250 ms, which is about 0.5627 of a day.
    const qint64 ms = ((hour * 60LL + minute) * 60LL + second) * 1000LL + milliSecond;
    result = static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(QStringLiteral("Argumento inválido para codificar la fecha (%1-%2-%3)")
                                .arg(year)
                                .arg(month)
                                .arg(day));
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int milliSecond)
{
    TDateTime result = 0;
    if (!TryEncodeTime(hour, minute, second, milliSecond, result))
        throw EConvertError(QStringLiteral("Argumento inválido para codificar la hora (%1:%2:%3.%4)")
                                .arg(hour)
                                .arg(minute)
                                .arg(second)
                                .arg(milliSecond));
    return result;
}

DateParts DecodeDate(TDateTime value)
{
    const QDate date = Epoch().addDays(ToStamp(value).Days);
    return {static_cast<std::uint16_t>(date.year()), static_cast<std::uint16_t>(date.month()),
            static_cast<std::uint16_t>(date.day())};
}

TimeParts DecodeTime(TDateTime value)
{
    // Each division drops the unit just stored: 48,615,250 ms yields 250 ms, the remaining 48,615
    // s yield 15 s, and the remaining 810 min yield 30 min and 13 hours.
    qint64 ms = ToStamp(value).MilliSeconds;
    TimeParts parts;
    parts.MilliSecond = static_cast<std::uint16_t>(ms % 1000);
    ms /= 1000;
    parts.Second = static_cast<std::uint16_t>(ms % 60);
    ms /= 60;
    parts.Minute = static_cast<std::uint16_t>(ms % 60);
    parts.Hour = static_cast<std::uint16_t>(ms / 60);
    return parts;
}

int DayOfWeek(TDateTime value)
{
    // Qt numbers Monday 1 to Sunday 7. The remainder turns Sunday into 0, so adding 1 gives Sunday
    // 1, Monday 2 and Saturday 7.
    return static_cast<int>(ToQDate(value).dayOfWeek() % 7) + 1;
}

TDateTime DateOf(TDateTime value)
{
    return static_cast<double>(ToStamp(value).Days);
}

TDateTime TimeOf(TDateTime value)
{
    return static_cast<double>(ToStamp(value).MilliSeconds) / static_cast<double>(MSecsPerDay);
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    const double day = DateOf(date);
    const double fraction = TimeOf(time);
    // Adding 0.25 to day -1 would give -0.75, which reads as day 0 at 18:00. Subtracting gives
    // -1.25, which reads as day -1 at 06:00.
    return day < 0 ? day - fraction : day + fraction;
}

TDateTime Now()
{
    // currentDateTime is in local time, so the result is the local wall clock.
    return FromQDateTime(QDateTime::currentDateTime());
}

TDateTime Today()
{
    return FromQDate(QDate::currentDate());
}

QDate ToQDate(TDateTime value)
{
    return Epoch().addDays(ToStamp(value).Days);
}

QDateTime ToQDateTime(TDateTime value)
{
    const Stamp stamp = ToStamp(value);
    // A wall-clock time with no zone: a local time would be invalid inside a daylight-saving gap.
    return QDateTime(Epoch().addDays(stamp.Days),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(stamp.MilliSeconds)), Qt::UTC);
}

TDateTime FromQDate(const QDate& date)
{
    return static_cast<double>(Epoch().daysTo(date));
}

TDateTime FromQDateTime(const QDateTime& dateTime)
{
    const double days = FromQDate(dateTime.date());
    const double fraction =
        static_cast<double>(dateTime.time().msecsSinceStartOfDay()) / static_cast<double>(MSecsPerDay);
    return days < 0 ? days - fraction : days + fraction;
}

} // namespace rtl
