/*
 * Runs the date, time-of-day and stopwatch functions of TDtmGnLibre against literal cases and
 * compares results, error types and error messages. Small helpers build the inputs and turn values
 * into readable text; the loops over case tables wrap each row in a trace, so a failure names the
 * row that caused it. The stopwatch checks work on a table shared by the whole process, so their
 * order of calls matters. The server date checks depend on a settings file instead, which the
 * fixture writes before the call under test.
 */
#include "library/UGnLibre.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "testing/SuiteRoot.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// An impossible date raises an exception rather than giving a wrong day number. The day count
// table is built from this at namespace scope, before main, so a bad literal there ends the
// program before a single test runs.
rtl::TDateTime D(int year, int month, int day)
{
    return rtl::EncodeDate(year, month, day);
}

// The result is a fraction of a day, so D(...) + T(...) makes a full date-time. Plain addition is
// right only for dates from 30 December 1899 on; earlier day numbers are negative while their time
// of day stays a positive fraction.
rtl::TDateTime T(int hour, int minute, int second, int milliSecond = 0)
{
    return rtl::EncodeTime(hour, minute, second, milliSecond);
}

// Milliseconds are included because several cases differ only below the second, such as 8:00:01
// and 8:00:01.999.
std::string Show(rtl::TDateTime value)
{
    return rtl::ToQDateTime(value).toString(Qt::ISODateWithMs).toStdString();
}

std::string Show(QChar c)
{
    return QString(c).toStdString();
}

// The message of the rtl::Exception the call raises, as UTF-8 to compare and print.
template <class Call> std::string MessageOf(Call call)
{
    // Just rtl::Exception is caught here. Another kind of exception passes through and fails the
    // test under its own type instead of being compared as a message.
    try {
        call();
    } catch (const rtl::Exception& e) {
        return e.Message().toStdString();
    }
    // Text that matches none of the expected messages, so a call that fails to throw shows up as a
    // readable mismatch.
    return "(sin excepción)";
}

// ---- Day counts -------------------------------------------------------------------------------------

struct DayCountCase {
    rtl::TDateTime Ini;
    rtl::TDateTime Fin;
    // Just the first letter counts, and it is case-sensitive: "Comercial" behaves as "C", while
    // "c" and the empty text give 0 days.
    const char* Tipo;
    // Worked case: 28 February 2023 to the same day in "C" gives 3. The start keeps its 28, the
    // end moves to 30, and both ends are included: 30 - 28 + 1.
    std::int16_t DiasEntre;
    // Worked cases: 31 December back to 1 January 2024 in "A" spans -365 days, and adding one
    // gives -364, where DiasEntre takes the absolute span and gives 366. From 28 February 2023 to
    // 28 February 2024 in "C" the end becomes 30 but the start stays 28, so the count is 360 + 2 =
    // 362 against 360.
    std::int16_t DiasEntreConsol;
};

// The twin differs only in the signed actual count and in the February year span, where its start keeps
// the last day of February.
const std::vector<DayCountCase> DayCountCases = {
    // Whole year in both calendars, and the calendar letter.
    {D(2024, 1, 1), D(2024, 12, 31), "C", 360, 360},
    {D(2024, 1, 1), D(2024, 12, 31), "A", 366, 366},
    {D(2024, 12, 31), D(2024, 1, 1), "A", 366, -364},
    {D(2024, 1, 1), D(2024, 12, 31), "c", 0, 0},
    {D(2024, 1, 1), D(2024, 12, 31), "a", 0, 0},
    {D(2024, 1, 1), D(2024, 12, 31), "", 0, 0},
    {D(2024, 1, 1), D(2024, 12, 31), "X", 0, 0},
    {D(2024, 1, 1), D(2024, 12, 31), "Comercial", 360, 360},
    {D(2024, 1, 1), D(2024, 12, 31), "Actual", 366, 366},
    // Month ends: day 31 counts as 30, the 30th of a 30-day month stays.
    {D(2023, 3, 1), D(2023, 3, 31), "C", 30, 30},
    {D(2023, 3, 1), D(2023, 3, 31), "A", 31, 31},
    {D(2023, 4, 1), D(2023, 4, 30), "C", 30, 30},
    {D(2023, 1, 31), D(2023, 1, 31), "C", 1, 1},
    {D(2023, 1, 30), D(2023, 1, 31), "C", 1, 1},
    {D(2024, 1, 31), D(2024, 3, 31), "C", 61, 61},
    {D(2023, 4, 30), D(2023, 5, 31), "C", 31, 31},
    {D(2022, 6, 15), D(2023, 6, 14), "C", 360, 360},
    // February of common and leap years.
    {D(2023, 2, 1), D(2023, 2, 28), "C", 30, 30},
    {D(2024, 2, 1), D(2024, 2, 29), "C", 30, 30},
    {D(2023, 2, 1), D(2023, 2, 28), "A", 28, 28},
    {D(2024, 2, 1), D(2024, 2, 29), "A", 29, 29},
    {D(2023, 2, 28), D(2023, 2, 28), "C", 3, 3},
    {D(2024, 2, 29), D(2024, 2, 29), "C", 2, 2},
    {D(2024, 2, 28), D(2024, 2, 28), "C", 1, 1},
    {D(2023, 2, 28), D(2023, 3, 31), "C", 33, 33},
    {D(2023, 2, 28), D(2023, 3, 30), "C", 33, 33},
    // February year span: last day of February to the day before the last of a later February.
    {D(2020, 2, 29), D(2021, 2, 27), "C", 360, 361},
    {D(2023, 2, 28), D(2024, 2, 28), "C", 360, 362},
    {D(2022, 2, 28), D(2023, 2, 27), "C", 360, 362},
    // End before the start.
    {D(2024, 3, 15), D(2024, 3, 14), "C", 0, 0},
    {D(2024, 3, 15), D(2024, 1, 15), "C", -59, -59},
    // Actual days with a time of day: whole days between the date-times, truncated toward zero.
    {D(2024, 1, 1) + T(12, 0, 0), D(2024, 1, 2) + T(6, 0, 0), "A", 1, 1},
    {D(2024, 1, 2) + T(6, 0, 0), D(2024, 1, 1) + T(12, 0, 0), "A", 1, 0},
    {D(2024, 1, 3), D(2024, 1, 1) + T(12, 0, 0), "A", 2, 0},
    {D(2024, 1, 1) + T(23, 0, 0), D(2024, 1, 3) + T(1, 0, 0), "C", 3, 3},
    // Day 32767 (16 September 1989) and day 32769 store the same time of day with different precision.
    {D(1989, 9, 16) + T(0, 0, 2), D(1989, 9, 18) + T(0, 0, 2), "A", 3, 3},
    // Spans beyond the 16-bit range saturate.
    {D(2000, 1, 1), D(2091, 12, 31), "C", 32767, 32767},
    {D(2091, 12, 31), D(2000, 1, 1), "C", -32768, -32768},
    {D(1900, 1, 1), D(2000, 1, 1), "A", 32767, 32767},
    {D(2000, 1, 1), D(1900, 1, 1), "A", 32767, -32768},
};

TEST(CommercialCalendar, DayCounts)
{
    for (const DayCountCase& c : DayCountCases) {
        SCOPED_TRACE(Show(c.Ini) + " .. " + Show(c.Fin) + " \"" + c.Tipo + "\"");
        const QString tipo = QString::fromLatin1(c.Tipo);
        // Both functions run on the same row, so a change to the code they share, such as the
        // saturation or the February test, is checked for each of them.
        EXPECT_EQ(TDtmGnLibre::DiasEntre(c.Ini, c.Fin, tipo), c.DiasEntre);
        EXPECT_EQ(TDtmGnLibre::DiasEntreConsol(c.Ini, c.Fin, tipo), c.DiasEntreConsol);
    }
}

TEST(CommercialCalendar, MonthEndNormalisation)
{
    struct Case {
        std::uint16_t Year, Month, Day;
        // Expected day after ValidarLimFecCalCom and after ValidarLimFecCalComInic. They part only
        // at the end of February: the first moves it to 30, the second changes nothing but a 31.
        std::uint16_t Com, Inic;
    };
    const std::vector<Case> cases = {
        {2023, 1, 31, 30, 30},
        {2023, 4, 30, 30, 30},
        {2023, 3, 30, 30, 30},
        {2023, 3, 15, 15, 15},
        {2023, 2, 28, 30, 28},
        {2024, 2, 28, 28, 28},
        {2024, 2, 29, 30, 29},
        // No century rule: 1900 counts as a leap year.
        {1900, 2, 29, 30, 29},
        {1900, 2, 28, 28, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" + std::to_string(c.Day));
        // The functions take references and change the day in place, so they need variables of
        // their own rather than the constant row.
        std::uint16_t year = c.Year, month = c.Month, day = c.Day;
        TDtmGnLibre::ValidarLimFecCalCom(year, month, day);
        EXPECT_EQ(day, c.Com);
        EXPECT_EQ(year, c.Year);
        EXPECT_EQ(month, c.Month);
        // The first call may have overwritten the day. Without this reset 28 February 2023 would
        // reach the second function as 30 and miss its expected 28.
        day = c.Day;
        TDtmGnLibre::ValidarLimFecCalComInic(year, month, day);
        EXPECT_EQ(day, c.Inic);
    }
}

TEST(CommercialCalendar, EsBisiestoHasNoCenturyRule)
{
    // The rule is divisibility by four alone, so 1900 passes although the real calendar gives it
    // no 29 February.
    EXPECT_TRUE(TDtmGnLibre::EsBisiesto(1900));
    EXPECT_TRUE(TDtmGnLibre::EsBisiesto(2000));
    EXPECT_TRUE(TDtmGnLibre::EsBisiesto(2024));
    EXPECT_FALSE(TDtmGnLibre::EsBisiesto(2023));
}

// ---- Building and adding to dates ---------------------------------------------------------------------

TEST(CommercialCalendar, EncodeDateC)
{
    struct Case {
        std::int16_t Ano, Mes, Dia;
        rtl::TDateTime Expected;
    };
    // The month is carried first and the day cut afterwards, against the carried month and year.
    // 2023/14/31 becomes month 2 of 2024, and 31 is then cut to 29. 2023/-13/5 takes two steps,
    // through month -1 of 2022 to month 11 of 2021.
    const std::vector<Case> cases = {
        {2023, 14, 31, D(2024, 2, 29)}, {2023, 0, 15, D(2022, 12, 15)},  {2023, 4, 31, D(2023, 4, 30)},
        {2023, 13, 1, D(2024, 1, 1)},   {2023, 26, 1, D(2025, 2, 1)},    {2023, -1, 10, D(2022, 11, 10)},
        {2023, -12, 5, D(2021, 12, 5)}, {2023, -13, 5, D(2021, 11, 5)},  {2023, 2, 31, D(2023, 2, 28)},
        {2024, 2, 30, D(2024, 2, 29)},  {2023, 2, 29, D(2023, 2, 28)},   {2023, 6, 31, D(2023, 6, 30)},
        {2023, 7, 31, D(2023, 7, 31)},  {2023, 12, 31, D(2023, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Ano) + "/" + std::to_string(c.Mes) + "/" + std::to_string(c.Dia));
        // Exact comparison is fine here: dates without a time are whole numbers, which a double
        // holds exactly.
        EXPECT_EQ(TDtmGnLibre::EncodeDateC(c.Ano, c.Mes, c.Dia), c.Expected);
    }
}

TEST(CommercialCalendar, EncodeDateCRejectsImpossibleDays)
{
    struct Case {
        std::int16_t Ano, Mes, Dia;
    };
    // Cutting covers only days 29 to 31 in February and day 31 in the 30-day months. Other days go
    // unchanged to rtl::EncodeDate, so day 32 is refused in every month instead of being pulled
    // back to the month end.
    const std::vector<Case> cases = {
        {2023, 1, 0},
        {2023, 1, -1},
        {2023, 1, 32},
        {2023, 2, 32},
        {2023, 4, 32},
        // Without the century rule February 2100 keeps a 29th, which the real calendar refuses.
        {2100, 2, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Ano) + "/" + std::to_string(c.Mes) + "/" + std::to_string(c.Dia));
        EXPECT_THROW(TDtmGnLibre::EncodeDateC(c.Ano, c.Mes, c.Dia), rtl::EConvertError);
    }
}

struct SumaCase {
    std::int16_t Cantidad;
    // Case does not matter: A or Y for years, M for months, D for days and S for weeks of seven
    // days.
    QChar Unidad;
    rtl::TDateTime Fecha;
    // Moves the date on by one day before the quantity is added.
    bool Ajuste;
    QChar Calendario; // only for SumaAFechaComerc
    rtl::TDateTime Expected;
};

// Runs one table through either function. With comercial false the Calendario field is never read,
// which is why those rows leave it empty.
void ExpectSumas(const std::vector<SumaCase>& cases, bool comercial)
{
    for (const SumaCase& c : cases) {
        SCOPED_TRACE(Show(c.Fecha) + " + " + std::to_string(c.Cantidad) + Show(c.Unidad) +
                     (c.Ajuste ? " ajustada" : "") + (comercial ? " calendario " + Show(c.Calendario) : ""));
        const rtl::TDateTime result =
            comercial ? TDtmGnLibre::SumaAFechaComerc(c.Cantidad, c.Unidad, c.Fecha, c.Ajuste, c.Calendario)
                      : TDtmGnLibre::SumaAFecha(c.Cantidad, c.Unidad, c.Fecha, c.Ajuste);
        // Allows a few units in the last place, since a time of day is a binary fraction. The date
        // is printed as well because the raw values in a failure are bare day numbers.
        EXPECT_DOUBLE_EQ(result, c.Expected) << Show(result);
    }
}

TEST(CommercialCalendar, SumaAFecha)
{
    // The order of adjustment and sum shows in the row of 30 January 2023 plus one month: the
    // adjustment gives 31 January, the sum asks for 31 February, and the cut gives 28 February.
    ExpectSumas(
        {
            {1, u'A', D(2024, 2, 29), false, {}, D(2025, 2, 28)},
            {1, u'y', D(2024, 2, 29), false, {}, D(2025, 2, 28)},
            {4, u'a', D(2020, 2, 29), false, {}, D(2024, 2, 29)},
            {-1, u'Y', D(2024, 2, 29), false, {}, D(2023, 2, 28)},
            {1, u'M', D(2023, 1, 31), false, {}, D(2023, 2, 28)},
            {1, u'M', D(2024, 1, 31), false, {}, D(2024, 2, 29)},
            {1, u'm', D(2023, 3, 31), false, {}, D(2023, 4, 30)},
            {-2, u'M', D(2023, 1, 15), false, {}, D(2022, 11, 15)},
            {25, u'M', D(2023, 5, 10), false, {}, D(2025, 6, 10)},
            {10, u'D', D(2023, 1, 25), false, {}, D(2023, 2, 4)},
            {-1, u'd', D(2023, 3, 1), false, {}, D(2023, 2, 28)},
            {2, u'S', D(2023, 12, 25), false, {}, D(2024, 1, 8)},
            {-1, u's', D(2023, 12, 25), false, {}, D(2023, 12, 18)},
            // The adjustment moves the date before the sum.
            {0, u'D', D(2023, 1, 31), true, {}, D(2023, 2, 1)},
            {1, u'M', D(2023, 1, 30), true, {}, D(2023, 2, 28)},
            {1, u'A', D(2024, 2, 28), true, {}, D(2025, 2, 28)},
            // Days and weeks keep the time of day; years and months drop it.
            {1, u'D', D(2023, 1, 1) + T(18, 0, 0), false, {}, D(2023, 1, 2) + T(18, 0, 0)},
            {1, u'S', D(2023, 1, 1) + T(18, 0, 0), false, {}, D(2023, 1, 8) + T(18, 0, 0)},
            {1, u'M', D(2023, 1, 1) + T(18, 0, 0), false, {}, D(2023, 2, 1)},
            {1, u'A', D(2023, 1, 1) + T(18, 0, 0), false, {}, D(2024, 1, 1)},
        },
        false);
}

TEST(CommercialCalendar, SumaAFechaComerc)
{
    // Worked case: 25 July 2023 plus 40 days is 3 September; 31 July and 31 August lie in that
    // range, so the result is 5 September. A 31st at either end counts too, which is why 31
    // January plus 0 days gives 1 February.
    ExpectSumas(
        {
            // Each 31st from the date to the date plus the quantity adds a day.
            {10, u'D', D(2023, 1, 25), false, u'C', D(2023, 2, 5)},
            {10, u'd', D(2023, 1, 25), false, u'C', D(2023, 2, 5)},
            {40, u'D', D(2023, 7, 25), false, u'C', D(2023, 9, 5)},
            {9, u'D', D(2023, 1, 22), false, u'C', D(2023, 2, 1)},
            {0, u'D', D(2023, 1, 31), false, u'C', D(2023, 2, 1)},
            {5, u'D', D(2023, 4, 27), false, u'C', D(2023, 5, 2)},
            // The range starts at the adjusted date.
            {9, u'D', D(2023, 1, 21), true, u'C', D(2023, 2, 1)},
            {0, u'D', D(2023, 1, 30), true, u'C', D(2023, 2, 1)},
            // No count backwards, nor for another calendar letter.
            {-10, u'D', D(2023, 2, 5), false, u'C', D(2023, 1, 26)},
            {10, u'D', D(2023, 1, 25), false, u'A', D(2023, 2, 4)},
            {10, u'D', D(2023, 1, 25), false, u'c', D(2023, 2, 4)},
            // Other units as SumaAFecha.
            {1, u'S', D(2023, 1, 25), false, u'C', D(2023, 2, 1)},
            {1, u'M', D(2023, 1, 31), false, u'C', D(2023, 2, 28)},
            {1, u'A', D(2024, 2, 29), false, u'C', D(2025, 2, 28)},
        },
        true);
}

TEST(CommercialCalendar, MonthAndYearBoundaries)
{
    struct Case {
        rtl::TDateTime Fecha;
        rtl::TDateTime Primer, Ultimo;
    };
    // UltimoDiaDelMes adds a month, goes to the first of that month and steps back a day. 31
    // January checks the cut on the way: it becomes 28 February, then 1 February, then 31 January.
    // The row with 18:30 checks that the time of day is dropped.
    std::vector<Case> cases = {
        {D(2023, 2, 10), D(2023, 2, 1), D(2023, 2, 28)},
        {D(2023, 12, 15), D(2023, 12, 1), D(2023, 12, 31)},
        {D(2023, 4, 30), D(2023, 4, 1), D(2023, 4, 30)},
        {D(2023, 1, 31), D(2023, 1, 1), D(2023, 1, 31)},
        {D(2023, 6, 15) + T(18, 30, 0), D(2023, 6, 1), D(2023, 6, 30)},
    };
    // Each day of a leap February must lead to the same two boundaries, wherever in the month the
    // calculation starts.
    for (int day = 1; day <= 29; ++day)
        cases.push_back({D(2024, 2, day), D(2024, 2, 1), D(2024, 2, 29)});
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.Fecha));
        EXPECT_EQ(TDtmGnLibre::PrimerDiaDelMes(c.Fecha), c.Primer);
        EXPECT_EQ(TDtmGnLibre::UltimoDiaDelMes(c.Fecha), c.Ultimo);
        const int year = rtl::DecodeDate(c.Fecha).Year;
        EXPECT_EQ(TDtmGnLibre::EneroPrimero(c.Fecha), D(year, 1, 1));
        EXPECT_EQ(TDtmGnLibre::DiciembreUltimo(c.Fecha), D(year, 12, 31));
    }
}

// ---- Times of day and spans ---------------------------------------------------------------------------

TEST(CommercialCalendar, SumaATiempo)
{
    struct Case {
        std::int16_t Cantidad;
        QChar Unidad;
        rtl::TDateTime Tiempo;
        rtl::TDateTime Expected;
    };
    // Overflow is carried upward from milliseconds to hours. 10:00:00 plus 3725 seconds gives 62
    // minutes and 5 seconds, then 1 hour and 2 minutes, so 11:02:05. Taking one hour from 10 works
    // because the hour itself does not fall below zero. An unknown unit leaves the time as it was,
    // without an error.
    const std::vector<Case> cases = {
        {1, u'H', T(10, 0, 0), T(11, 0, 0)},
        {-1, u'h', T(10, 0, 0), T(9, 0, 0)},
        {90, u'm', T(10, 0, 0), T(11, 30, 0)},
        {150, u'M', T(10, 0, 0), T(12, 30, 0)},
        {3725, u'S', T(10, 0, 0), T(11, 2, 5)},
        {59, u's', T(10, 59, 30), T(11, 0, 29)},
        {1500, u'L', T(10, 0, 0, 800), T(10, 0, 2, 300)},
        {5, u'X', T(10, 20, 30), T(10, 20, 30)},
        // The date part is dropped.
        {1, u'H', D(2023, 5, 1) + T(10, 0, 0), T(11, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.Tiempo) + " + " + std::to_string(c.Cantidad) + Show(c.Unidad));
        const rtl::TDateTime result = TDtmGnLibre::SumaATiempo(c.Cantidad, c.Unidad, c.Tiempo);
        // The tolerance is in days: 1e-9 is about 0.09 milliseconds, so a result wrong by a single
        // millisecond still fails.
        EXPECT_NEAR(result, c.Expected, 1e-9) << Show(result);
    }
}

TEST(CommercialCalendar, SumaATiempoPastTheDayFails)
{
    // Hours have no larger unit to carry into, so 10 + 14 reaches rtl::EncodeTime as hour 24 and
    // is refused. 841 minutes give 24:01. In the last case -1 minute becomes 65535, that is 1092
    // hours and 15 minutes, which makes hour 1102.
    EXPECT_THROW(TDtmGnLibre::SumaATiempo(14, u'H', T(10, 0, 0)), rtl::EConvertError);
    EXPECT_THROW(TDtmGnLibre::SumaATiempo(841, u'M', T(10, 0, 0)), rtl::EConvertError);
    // Minutes are unsigned: going below zero wraps around to thousands of hours instead of borrowing.
    EXPECT_THROW(TDtmGnLibre::SumaATiempo(-1, u'M', T(10, 0, 0)), rtl::EConvertError);
}

TEST(CommercialCalendar, TimeEllapsed)
{
    struct Case {
        rtl::TDateTime Inic, Fina;
        const char* Expected;
    };
    const rtl::TDateTime day = D(2024, 1, 1);
    // The span is taken in milliseconds and divided by day, hour, minute and second in turn, each
    // step working on the remainder of the one before. What is left below a second is discarded.
    // The last row crosses a leap February: 31 + 29 = 60 days.
    const std::vector<Case> cases = {
        {day + T(8, 0, 0), day + T(8, 0, 0), "0D:0H:0M:0S."},
        {day, day + 1.5, "1D:12H:0M:0S."},
        {day, day + T(1, 5, 3), "0D:1H:5M:3S."},
        // Whole seconds between two times of a day are not cut short by floating-point error.
        {day + T(8, 0, 0), day + T(8, 0, 1), "0D:0H:0M:1S."},
        // Seconds are never rounded up.
        {day + T(8, 0, 0), day + T(8, 0, 1, 999), "0D:0H:0M:1S."},
        {day + T(23, 59, 59), D(2024, 1, 3) + T(0, 0, 1), "1D:0H:0M:2S."},
        {day, D(2024, 3, 1) + T(23, 59, 59, 999), "60D:23H:59M:59S."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.Inic) + " .. " + Show(c.Fina));
        EXPECT_EQ(TDtmGnLibre::TimeEllapsed(c.Inic, c.Fina).toStdString(), c.Expected);
    }
}

TEST(CommercialCalendar, Cronometro)
{
    // The two readings of the clock enclose the start and the elapsed reading, so the checks need
    // no fixed duration, only a clock that does not step back during the test.
    const rtl::TDateTime before = rtl::Now();
    const rtl::TDateTime started = TDtmGnLibre::Cronometro(3, u'I');
    const rtl::TDateTime elapsed = TDtmGnLibre::GetTiempoCronometro(3);
    const rtl::TDateTime after = rtl::Now();
    EXPECT_GE(started, before);
    EXPECT_LE(started, after);
    EXPECT_GE(elapsed, 0.0);
    EXPECT_LE(elapsed, after - started);

    // Starting another stopwatch leaves this one running from its own start.
    TDtmGnLibre::IniciarCronometro(4);
    // If both numbers shared one slot, starting 4 would have reset 3 and its elapsed time could
    // come out smaller than before.
    EXPECT_GE(TDtmGnLibre::Cronometro(3, u'R'), elapsed);
}

// ---- Month names --------------------------------------------------------------------------------------

TEST(CommercialCalendar, NombreMes)
{
    // Listed in calendar order, because the loop finds the row for a month at index mes - 1.
    const std::vector<std::pair<const char*, const char*>> names = {
        {"ENERO", "ENE"},      {"FEBRERO", "FEB"}, {"MARZO", "MAR"},     {"ABRIL", "ABR"},
        {"MAYO", "MAY"},       {"JUNIO", "JUN"},   {"JULIO", "JUL"},     {"AGOSTO", "AGO"},
        {"SEPTIEMBRE", "SEP"}, {"OCTUBRE", "OCT"}, {"NOVIEMBRE", "NOV"}, {"DICIEMBRE", "DIC"},
    };
    for (std::int16_t mes = 1; mes <= 12; ++mes) {
        SCOPED_TRACE(mes);
        const auto& [largo, corto] = names[static_cast<std::size_t>(mes - 1)];
        EXPECT_EQ(TDtmGnLibre::NombreMes(mes, u'C').toStdString(), largo);
        EXPECT_EQ(TDtmGnLibre::NombreMes(mes, u'c').toStdString(), corto);
        // Only an upper-case C asks for the full name; any other letter gives the first three
        // characters.
        EXPECT_EQ(TDtmGnLibre::NombreMes(mes, u'L').toStdString(), corto);
    }
    // A month outside 1 to 12 gives an empty text rather than an exception, whichever form is
    // asked for.
    for (const std::int16_t mes : {std::int16_t{0}, std::int16_t{13}, std::int16_t{-1}}) {
        SCOPED_TRACE(mes);
        EXPECT_EQ(TDtmGnLibre::NombreMes(mes, u'C').toStdString(), "");
        EXPECT_EQ(TDtmGnLibre::NombreMes(mes, u'X').toStdString(), "");
    }
}

// ---- Error messages -----------------------------------------------------------------------------------

TEST(CommercialCalendar, ErrorMessages)
{
    const std::string unidad = "Unidad de Tiempo inválida para la función SumaAFecha";
    // H is a valid unit for SumaATiempo but not for dates, and a null character must be refused
    // like any other unknown unit.
    for (const QChar u : {QChar(u'x'), QChar(u'H'), QChar(u' '), QChar()}) {
        SCOPED_TRACE(Show(u));
        EXPECT_EQ(MessageOf([u] { TDtmGnLibre::SumaAFecha(1, u, D(2023, 1, 1), false); }), unidad);
        // The same message is expected, naming SumaAFecha, because the commercial function calls
        // that one first and lets its exception through.
        EXPECT_EQ(MessageOf([u] { TDtmGnLibre::SumaAFechaComerc(1, u, D(2023, 1, 1), false, u'C'); }),
                  unidad);
    }

    const std::string accion = "Accion inválida para la función Cronometro";
    // Unlike the units, the actions are not converted to upper case, so i and r are refused. Slot
    // 1 is valid, which leaves the action as the only cause of the error.
    for (const QChar a : {QChar(u'X'), QChar(u'i'), QChar(u'r')}) {
        SCOPED_TRACE(Show(a));
        EXPECT_EQ(MessageOf([a] { TDtmGnLibre::Cronometro(1, a); }), accion);
    }

    // The values just outside each end of 1 to 5, and the largest the parameter type can hold.
    for (const std::uint8_t slot : {std::uint8_t{0}, std::uint8_t{6}, std::uint8_t{255}}) {
        // Converted to int because an 8-bit value would be printed as a character.
        SCOPED_TRACE(int{slot});
        const std::string expected =
            "Número de cronómetro inválido (" + std::to_string(slot) + "): debe estar entre 1 y 5";
        EXPECT_EQ(MessageOf([slot] { TDtmGnLibre::IniciarCronometro(slot); }), expected);
        EXPECT_EQ(MessageOf([slot] { TDtmGnLibre::GetTiempoCronometro(slot); }), expected);
    }
}

// ---- Server date ----------------------------------------------------------------------------------------

// A suite root of its own.
class FechaServidorTest : public testing::Test {
protected:
    // ASSERT_TRUE needs a function returning void and leaves only this helper on failure; the
    // calling test is marked as failed but carries on.
    void WriteTextos(const QString& text) { ASSERT_TRUE(FRoot.WriteTextos(text)); }

private:
    // GoogleTest builds a new fixture object for each test, so a file written by one test does not
    // come from the same FRoot as another's.
    testing_support::SuiteRoot FRoot;
};

TEST_F(FechaServidorTest, FormatsWithTheConfiguredPattern)
{
    // The key Formato stands in two sections with different patterns. Reading it from the wrong
    // one would give just the year.
    WriteTextos(
        QStringLiteral("[VERSION]\nFormato=yyyy\n[FormatoFechaServidor]\nFormato=yyyy-mm-dd hh:nn:ss\n"));
    EXPECT_EQ(TDtmGnLibre::FechaServidor(D(2024, 2, 29) + T(7, 5, 9)).toStdString(), "2024-02-29 07:05:09");
}

TEST_F(FechaServidorTest, WithoutAPatternFails)
{
    const std::string message = "No se ha configurado un formato para fecha de servidor";
    // Called again after each change of the file. FechaServidor opens the settings on every call,
    // so each call sees the text written last.
    const auto fecha = [] { TDtmGnLibre::FechaServidor(D(2024, 2, 29)); };
    // Must come before the first WriteTextos, while this test has not yet written its settings.
    EXPECT_EQ(MessageOf(fecha), message) << "no settings file";
    WriteTextos(QStringLiteral("[FormatoFechaServidor]\nOtro=dd/mm/yyyy\n"));
    EXPECT_EQ(MessageOf(fecha), message) << "no key";
    WriteTextos(QStringLiteral("[FormatoFechaServidor]\nFormato=\n"));
    EXPECT_EQ(MessageOf(fecha), message) << "empty value";
}

} // namespace
