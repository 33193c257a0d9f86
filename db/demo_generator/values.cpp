/*
 * Draws bounded random numbers, turns Qt dates into database text and does the day counting,
 * rounding and seeding for demo data. Digits draws through Between and Between through Below,
 * which alone calls Next here, so the order of calls decides which values come out of a generator.
 */
#include "db/demo_generator/DemoWorld.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/DateTime.h"

#include <algorithm>
#include <cmath>

namespace db::demo {

int TRandom::Below(int count)
{
    // A count of 1 or less gives 0 without advancing the generator.
    return count <= 1 ? 0 : static_cast<int>(Next() % static_cast<quint64>(count));
}

int TRandom::Between(int low, int high)
{
    return low + Below(high - low + 1);
}

QString TRandom::Digits(int count)
{
    QString digits = QString::number(Between(1, 9));
    while (digits.size() < count)
        digits += QString::number(Below(10));
    return digits;
}

TValue::TValue(const QDate& date)
{
    if (!date.isValid())
        return;
    FKind = TKind::Text;
    FText = data::DateToDbText(rtl::FromQDate(date)).toUtf8();
}

TValue::TValue(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return;
    FKind = TKind::Text;
    FText = data::DateToDbText(rtl::FromQDateTime(dateTime)).toUtf8();
}

int DaysBetween(QChar calendar, const QDate& first, const QDate& last)
{
    // Both ends count. From 1 to 31 January 2024 calendar 'C' gives 30 - 1 + 1 = 30 days, any
    // other calendar 31.
    if (calendar != u'C')
        return static_cast<int>(first.daysTo(last)) + 1;
    // The last day of February counts as the 30th, every 31st as the 30th.
    const auto commercialDay = [](const QDate& date) {
        return date.month() == 2 && date.day() == date.daysInMonth() ? 30 : std::min(date.day(), 30);
    };
    return (last.year() - first.year()) * 360 + (last.month() - first.month()) * 30 + commercialDay(last) -
           commercialDay(first) + 1;
}

QDate MonthEnd(int year, int month)
{
    const QDate first(year, month, 1);
    return first.addDays(first.daysInMonth() - 1);
}

QTime DrawTime(TRandom& random, int firstHour, int lastHour)
{
    // Hour and minute are drawn in statements of their own because C++ leaves the evaluation order
    // of call arguments open.
    const int hour = random.Between(firstHour, lastHour);
    const int minute = random.Below(60);
    return QTime(hour, minute, random.Below(60));
}

double RoundAmount(double amount, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(amount * scale) / scale;
}

quint64 ContractSeed(int company, double employee, const QString& contract, int salt)
{
    quint64 seed = static_cast<quint64>(employee);
    // The parts are mixed in a fixed order and may wrap modulo 2^64. A contract that is not a
    // number counts as 0.
    for (const quint64 part :
         {static_cast<quint64>(company), contract.toULongLong(), static_cast<quint64>(salt)})
        seed = seed * 1000003u + part;
    return seed;
}

QDate FirstPeriodStart()
{
    return QDate(2024, 1, 1);
}

QDate PartialSeveranceDate()
{
    return QDate(2025, 3, 14);
}

QDate YearEndSeveranceDate()
{
    return QDate(2024, 12, 31);
}

} // namespace db::demo
