#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdint>

namespace rtl {

// A point in time as the payroll suite counts it: whole days since 30 December 1899 in the integer part,
// the time of day as the fraction. Negative values count backwards; their fraction is still a time of day
// (-1.25 is 29 December 1899, 06:00).
using TDateTime = double;

constexpr TDateTime MinDateTime = -693593.0; // 1 January 0001

struct DateParts {
    std::uint16_t Year = 0;
    std::uint16_t Month = 0;
    std::uint16_t Day = 0;
};

struct TimeParts {
    std::uint16_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Second = 0;
    std::uint16_t MilliSecond = 0;
};

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int milliSecond);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Raise EConvertError when the parts do not form a date or a time of day.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int milliSecond);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int milliSecond, TDateTime& result);

DateParts DecodeDate(TDateTime value);
TimeParts DecodeTime(TDateTime value);

// Day of the week, 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);

// The date part alone, and the time-of-day part alone (in 0 <= t < 1).
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// Builds a day number from a date and a time of day, keeping the sign rule for days before 1899-12-30.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

TDateTime Now();
TDateTime Today();

QDate ToQDate(TDateTime value);
// The same wall-clock date and time, marked UTC so that no daylight-saving rule can shift or void it.
QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDate(const QDate& date);
TDateTime FromQDateTime(const QDateTime& dateTime);

} // namespace rtl
