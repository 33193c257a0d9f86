/*
 * Checks the day-number conversions in both directions, mostly against one shared table of moments
 * whose parts, day number and weekday are written out by hand. The encoding, decoding and Qt
 * conversion tests each walk that table, so a new row is covered by all three. Separate tests
 * cover what the table leaves out: fractions just before the epoch, rounding at midnight, rejected
 * parts and leap years. The last test changes the process-wide time zone through a fixture that
 * restores it.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <QByteArray>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

struct Moment {
    int Year, Month, Day, Hour, Minute, Second, MilliSecond;
    rtl::TDateTime Value;
    int DayOfWeek; // 1 = Sunday
};

const std::vector<Moment>& Moments()
{
    // The rows cover the epoch, both sides of it and the two ends of the accepted year range. Day
    // 61 for 1 March 1900 pins the leap rule: 1 January is 2, 31 days later 1 February is 33, and
    // 28 more days give 61, where a leap year would give 62. The rows -1.25 and -1.75 share a
    // date, since a larger fraction means a later hour even on negative days.
    static const std::vector<Moment> moments = {
        {1899, 12, 30, 0, 0, 0, 0, 0.0, 7},
        {1899, 12, 31, 0, 0, 0, 0, 1.0, 1},
        {1900, 1, 1, 0, 0, 0, 0, 2.0, 2},
        {1900, 3, 1, 0, 0, 0, 0, 61.0, 5},
        {1899, 12, 30, 6, 0, 0, 0, 0.25, 7},
        {1899, 12, 29, 6, 0, 0, 0, -1.25, 6},
        {1899, 12, 29, 18, 0, 0, 0, -1.75, 6},
        {1899, 12, 28, 12, 0, 0, 0, -2.5, 5},
        {2024, 2, 29, 0, 0, 0, 0, 45351.0, 5},
        {2024, 2, 29, 13, 30, 15, 250, 45351.0 + (48615250.0 / 86400000.0), 5},
        {2000, 1, 1, 23, 59, 59, 999, 36526.0 + (86399999.0 / 86400000.0), 7},
        {9999, 12, 31, 23, 59, 59, 999, 2958465.0 + (86399999.0 / 86400000.0), 6},
        {1, 1, 1, 0, 0, 0, 0, rtl::MinDateTime, 2},
    };
    return moments;
}

std::string Describe(const Moment& m)
{
    return QDateTime(QDate(m.Year, m.Month, m.Day), QTime(m.Hour, m.Minute, m.Second, m.MilliSecond))
        .toString(Qt::ISODateWithMs)
        .toStdString();
}

TEST(DateTime, EncodesDatesAndTimesAsDaysSince1899)
{
    for (const Moment& m : Moments()) {
        SCOPED_TRACE(Describe(m));
        const rtl::TDateTime date = rtl::EncodeDate(m.Year, m.Month, m.Day);
        const rtl::TDateTime time = rtl::EncodeTime(m.Hour, m.Minute, m.Second, m.MilliSecond);
        // Whole days are exact in a double, so dates compare with EXPECT_EQ. Times such as
        // 86399999/86400000 are rounded and shift slightly when added to a day, so those
        // comparisons allow a few units in the last place.
        EXPECT_EQ(date, rtl::DateOf(m.Value));
        EXPECT_DOUBLE_EQ(rtl::ComposeDateTime(date, time), m.Value);
        EXPECT_DOUBLE_EQ(rtl::TimeOf(m.Value), time);
    }
}

TEST(DateTime, DecodesEveryPart)
{
    for (const Moment& m : Moments()) {
        SCOPED_TRACE(Describe(m));
        const rtl::DateParts date = rtl::DecodeDate(m.Value);
        const rtl::TimeParts time = rtl::DecodeTime(m.Value);
        EXPECT_EQ(date.Year, m.Year);
        EXPECT_EQ(date.Month, m.Month);
        EXPECT_EQ(date.Day, m.Day);
        EXPECT_EQ(time.Hour, m.Hour);
        EXPECT_EQ(time.Minute, m.Minute);
        EXPECT_EQ(time.Second, m.Second);
        EXPECT_EQ(time.MilliSecond, m.MilliSecond);
        EXPECT_EQ(rtl::DayOfWeek(m.Value), m.DayOfWeek);
    }
}

TEST(DateTime, ConvertsToAndFromQDateAndQDateTime)
{
    for (const Moment& m : Moments()) {
        SCOPED_TRACE(Describe(m));
        const QDate date(m.Year, m.Month, m.Day);
        // Built without a time specification, so this is a local time; the last check of the loop
        // repeats the conversion with a UTC one.
        const QDateTime dateTime(date, QTime(m.Hour, m.Minute, m.Second, m.MilliSecond));
        EXPECT_EQ(rtl::ToQDate(m.Value), date);
        EXPECT_EQ(rtl::ToQDateTime(m.Value).date(), date);
        EXPECT_EQ(rtl::ToQDateTime(m.Value).time(), dateTime.time());
        EXPECT_EQ(rtl::FromQDate(date), rtl::DateOf(m.Value));
        EXPECT_DOUBLE_EQ(rtl::FromQDateTime(dateTime), m.Value);
        // The wall-clock time counts, whatever the time zone of the QDateTime.
        EXPECT_DOUBLE_EQ(rtl::FromQDateTime(QDateTime(date, dateTime.time(), Qt::UTC)), m.Value);
    }
}

TEST(DateTime, AFractionOfADayBeforeTheEpochIsStillTheTimeOfThatDay)
{
    // -0.25 counts no whole day back: 30/12/1899 at 06:00, the same moment as 0.25.
    EXPECT_EQ(rtl::ToQDateTime(-0.25).date(), QDate(1899, 12, 30));
    // Truncation gives day 0, which has no sign to carry, and the time comes from the absolute
    // value. The fractions in this test are quarters and halves, exact in binary, so plain
    // equality works.
    EXPECT_EQ(rtl::ToQDateTime(-0.25).time(), QTime(6, 0));
    EXPECT_EQ(rtl::DateOf(-1.25), -1.0);
    EXPECT_EQ(rtl::TimeOf(-1.25), 0.25);
    EXPECT_EQ(rtl::ComposeDateTime(-1.0, 0.25), -1.25);
    // DateOf cuts -1.75 to -1, and the negative day then has 0.25 subtracted from it.
    EXPECT_EQ(rtl::ComposeDateTime(-1.75, 0.25), -1.25) << "the time of the date argument is dropped";
    EXPECT_EQ(rtl::ComposeDateTime(45351.5, 45351.25), 45351.25)
        << "the date of the time argument is dropped";
}

TEST(DateTime, RoundsToTheMillisecondAcrossMidnight)
{
    struct RoundingCase {
        rtl::TDateTime Value;
        QDateTime Expected;
    };
    constexpr double msPerDay = 86400000.0;
    // The offsets 0.4 and 0.6 ms sit 0.1 ms from the rounding point, while doubles near 45351 are
    // less than 0.001 ms apart, so representation error cannot flip a case. In the first row
    // 86,399,999.6 ms rounds to a full day and carries into 1 March; in the second 86,399,999.4 ms
    // rounds down and stays on 29 February.
    const std::vector<RoundingCase> cases = {
        // Less than half a millisecond before midnight is the next day.
        {45351.0 + (msPerDay - 0.4) / msPerDay, QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {45351.0 + (msPerDay - 0.6) / msPerDay, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999))},
        {0.99999999999, QDateTime(QDate(1899, 12, 31), QTime(0, 0))},
        {45351.0 + 0.4 / msPerDay, QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {45351.0 + 0.6 / msPerDay, QDateTime(QDate(2024, 2, 29), QTime(0, 0, 0, 1))},
        // Before the epoch the rounding goes towards the earlier day.
        {-1.0 - (msPerDay - 0.4) / msPerDay, QDateTime(QDate(1899, 12, 28), QTime(0, 0))},
        {-1.0 - (msPerDay - 0.6) / msPerDay, QDateTime(QDate(1899, 12, 29), QTime(23, 59, 59, 999))},
    };
    for (const RoundingCase& c : cases) {
        SCOPED_TRACE(c.Expected.toString(Qt::ISODateWithMs).toStdString());
        const rtl::DateParts date = rtl::DecodeDate(c.Value);
        const rtl::TimeParts time = rtl::DecodeTime(c.Value);
        // Date and time are decoded by separate calls, so a carry applied to only one of them
        // would show up here as a moment a day off.
        EXPECT_EQ(QDate(date.Year, date.Month, date.Day), c.Expected.date());
        EXPECT_EQ(QTime(time.Hour, time.Minute, time.Second, time.MilliSecond), c.Expected.time());
        EXPECT_EQ(rtl::ToQDateTime(c.Value).date(), c.Expected.date());
        EXPECT_EQ(rtl::ToQDateTime(c.Value).time(), c.Expected.time());
        EXPECT_EQ(rtl::ToQDate(c.Value), c.Expected.date());
        EXPECT_EQ(rtl::DayOfWeek(c.Value), c.Expected.date().dayOfWeek() % 7 + 1);
        // Splitting and joining again yields the rounded moment, not the original value with its
        // stray fraction of a millisecond.
        EXPECT_DOUBLE_EQ(rtl::ComposeDateTime(rtl::DateOf(c.Value), rtl::TimeOf(c.Value)),
                         rtl::FromQDateTime(c.Expected));
    }
}

TEST(DateTime, InvalidPartsRaiseConvertError)
{
    struct DateCase {
        int Year, Month, Day;
    };
    // Covers 29 February in a common year and in a century year not divisible by 400, a 31st in a
    // 30-day month, and the values just outside the month, day and year limits.
    const std::vector<DateCase> dates = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1},
                                         {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
    for (const DateCase& d : dates) {
        SCOPED_TRACE(testing::Message() << d.Year << '-' << d.Month << '-' << d.Day);
        EXPECT_FALSE(rtl::IsValidDate(d.Year, d.Month, d.Day));
        // An arbitrary marker: finding it unchanged afterwards shows that a failed call leaves the
        // output argument alone.
        rtl::TDateTime result = 7.0;
        EXPECT_FALSE(rtl::TryEncodeDate(d.Year, d.Month, d.Day, result));
        EXPECT_EQ(result, 7.0);
        EXPECT_THROW(rtl::EncodeDate(d.Year, d.Month, d.Day), rtl::EConvertError);
    }
    // 2000 is divisible by 400, so it keeps its leap day although 1900 does not.
    EXPECT_NO_THROW(rtl::EncodeDate(2000, 2, 29));

    struct TimeCase {
        int Hour, Minute, Second, MilliSecond;
    };
    // The first four cases sit one past the upper limit of each part; the last two go below zero.
    const std::vector<TimeCase> times = {{24, 0, 0, 0},   {0, 60, 0, 0}, {0, 0, 60, 0},
                                         {0, 0, 0, 1000}, {-1, 0, 0, 0}, {0, 0, 0, -1}};
    for (const TimeCase& t : times) {
        SCOPED_TRACE(testing::Message()
                     << t.Hour << ':' << t.Minute << ':' << t.Second << '.' << t.MilliSecond);
        EXPECT_FALSE(rtl::IsValidTime(t.Hour, t.Minute, t.Second, t.MilliSecond));
        EXPECT_THROW(rtl::EncodeTime(t.Hour, t.Minute, t.Second, t.MilliSecond), rtl::EConvertError);
    }
    // The largest time accepted, one millisecond short of a whole day.
    EXPECT_EQ(rtl::EncodeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);
}

TEST(DateTime, DaysInMonthFollowTheGregorianLeapYears)
{
    const std::vector<std::pair<int, int>> februaries = {
        {2024, 29}, {2023, 28}, {2000, 29}, {1900, 28}, {2100, 28}};
    for (const auto& [year, days] : februaries) {
        SCOPED_TRACE(year);
        EXPECT_EQ(rtl::DaysInMonth(year, 2), days);
        EXPECT_EQ(rtl::IsLeapYear(year), days == 29);
    }
    EXPECT_EQ(rtl::DaysInMonth(2023, 4), 30);
    EXPECT_EQ(rtl::DaysInMonth(2023, 12), 31);
    // A month outside 1 to 12 is answered with 0 days instead of an exception.
    EXPECT_EQ(rtl::DaysInMonth(2023, 13), 0);
}

// Runs a test in another local time zone and puts the previous one back afterwards.
class DateTimeInTimeZone : public ::testing::Test {
protected:
    // The old value is read in the constructor, before the test body can call Use. An empty
    // optional records that TZ was not set, which differs from being set to an empty text.
    DateTimeInTimeZone()
        : FSaved(qEnvironmentVariableIsSet("TZ") ? std::optional(qgetenv("TZ")) : std::nullopt)
    {
    }
    ~DateTimeInTimeZone() override
    {
        if (FSaved)
            qputenv("TZ", *FSaved);
        else
            qunsetenv("TZ");
        // The C library keeps its own copy of the zone rules, so it has to reread TZ after the
        // variable is restored, or later tests would run in the wrong zone.
        tzset();
    }

    // Changes the zone for the whole process, so call it before the conversions under test.
    static void Use(const char* zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private:
    std::optional<QByteArray> FSaved;
};

// In Chile summer time starts at midnight: 8 September 2024 has no local 00:00, the time every date-only
// value carries. The day number names a date and a wall-clock time with no zone, so its QDateTime must be
// valid and show that date and time.
TEST_F(DateTimeInTimeZone, MidnightOfADaylightSavingChangeStaysValid)
{
    Use("America/Santiago");
    const rtl::TDateTime value = rtl::EncodeDate(2024, 9, 8);
    const QDateTime converted = rtl::ToQDateTime(value);
    EXPECT_TRUE(converted.isValid());
    EXPECT_EQ(converted.toString(QStringLiteral("dd/MM/yyyy hh:mm")), QStringLiteral("08/09/2024 00:00"));
    // The UTC mark does not shift the value on the way back: the same date at 00:00 gives the same
    // whole number.
    EXPECT_EQ(rtl::FromQDateTime(converted), value);
}

} // namespace
