/*
 * Checks date texts in both directions: patterns against expected texts, texts against encoded
 * dates, refusals with their Spanish messages, and a round trip at the end. Default-constructed
 * TFormatSettings supply the Spanish names and the day-first order, so many expected texts rest on
 * those defaults, and tests that need another order or separator change a local copy. Table rows
 * run under a scoped trace that names the failing one. The tests for missing and two-digit years
 * work out their expectation from today's date.
 */
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>
#include <vector>

namespace rtl {
namespace {

struct PatternCase {
    const char* Pattern;
    const char* Expected;
};

// Reads both texts of a row as UTF-8. A mismatch does not stop the loop, so one run reports every
// failing row.
void ExpectFormats(TDateTime value, const std::vector<PatternCase>& cases, const TFormatSettings& settings)
{
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.Pattern);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.Pattern), value, settings),
                  QString::fromUtf8(c.Expected));
    }
}

// Thursday 29 February 2024, 13:05:09.007.
const TDateTime LeapAfternoon = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 7);

TEST(DateFormat, FormatDateTimeWritesEachPatternLetter)
{
    // The quotes around de matter, since a bare d would write the day. In YYYY-MM-DD HH:NN:SS the
    // MM stays a month because a D follows it, and the row with the empty pattern must equal the
    // one for c.
    ExpectFormats(LeapAfternoon,
                  {
                      {"dd/mm/yyyy", "29/02/2024"},
                      {"d/m/yy", "29/2/24"},
                      {"d 'de' mmmm 'de' yyyy", "29 de febrero de 2024"},
                      {"YYYY-MM-DD HH:NN:SS", "2024-02-29 13:05:09"},
                      {"MMMM", "febrero"},
                      {"mmm", "feb"},
                      {"dddd", "jueves"},
                      {"ddd", "jue"},
                      {"ddddd", "29/02/2024"},
                      {"dddddd", "jueves, 29 de febrero de 2024"},
                      {"c", "29/02/2024 13:05:09"},
                      {"", "29/02/2024 13:05:09"},
                      {"t", "13:05"},
                      {"tt", "13:05:09"},
                      {"hh:nn:ss.zzz", "13:05:09.007"},
                      {"s.z", "9.7"},
                      {"yyyy\"mm\"", "2024mm"},
                      {"'dd' dd", "dd 29"},
                      {"d-m#y", "29-2#24"},
                  },
                  TFormatSettings());
}

TEST(DateFormat, MIsMinutesNextToHoursOrSeconds)
{
    // Month 7 and minute 45 differ, so a mix-up shows. In m's' the s is quoted and m stays a
    // month, mmm is too long for minutes even after hh, and in hh dd mm the day in between cuts
    // the tie to the hour.
    const TDateTime value = EncodeDate(2024, 7, 1) + EncodeTime(8, 45, 30, 0);
    ExpectFormats(value,
                  {
                      {"hh:mm", "08:45"},
                      {"h:m", "8:45"},
                      {"hh 'h' mm", "08 h 45"},
                      {"mm:ss", "45:30"},
                      {"m's'", "7s"},
                      {"mm/dd hh:mm", "07/01 08:45"},
                      {"hh mmm", "08 jul"},
                      {"hh dd mm", "08 01 07"},
                  },
                  TFormatSettings());
}

TEST(DateFormat, AmPmSwitchesTheHourToTwelveHourForm)
{
    struct Case {
        int Hour;
        int Minute;
        const char* Pattern;
        const char* Expected;
    };
    // Hours 0 and 12 are the edges: both are written as 12, one with a and the other with pm. The
    // ampm rows take their text from the settings, and the quoted marker leaves the hour at 13.
    const std::vector<Case> cases = {
        {13, 5, "hh:nn am/pm", "01:05 pm"},   {13, 5, "hh:nn AM/PM", "01:05 PM"},
        {9, 5, "hh:nn Am/Pm", "09:05 Am"},    {13, 5, "h:nn a/p", "1:05 p"},
        {0, 30, "h:nn a/p", "12:30 a"},       {12, 0, "h:nn am/pm", "12:00 pm"},
        {23, 59, "hh:nn ampm", "11:59 p.m."}, {0, 0, "hh ampm", "12 a.m."},
        {13, 5, "hh 'am/pm'", "13 am/pm"},    {13, 5, "hh:nn", "13:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pattern);
        const TDateTime value = EncodeDate(2024, 1, 2) + EncodeTime(c.Hour, c.Minute, 0, 0);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.Pattern), value, TFormatSettings()),
                  QString::fromUtf8(c.Expected));
    }
}

TEST(DateFormat, SpanishMonthAndDayNames)
{
    struct Names {
        const char* Long;
        const char* Short;
    };
    const std::vector<Names> months = {{"enero", "ene"},   {"febrero", "feb"},   {"marzo", "mar"},
                                       {"abril", "abr"},   {"mayo", "may"},      {"junio", "jun"},
                                       {"julio", "jul"},   {"agosto", "ago"},    {"septiembre", "sep"},
                                       {"octubre", "oct"}, {"noviembre", "nov"}, {"diciembre", "dic"}};
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        const Names& names = months[month - 1];
        // The bar is no pattern letter and is copied, so one call checks both forms of the name.
        EXPECT_EQ(FormatDateTime(QStringLiteral("mmmm|mmm"), EncodeDate(2023, month, 15), TFormatSettings()),
                  QString::fromUtf8(names.Long) + u'|' + QString::fromUtf8(names.Short));
    }
    // 3 March 2024 is a Sunday.
    const std::vector<Names> days = {{"domingo", "dom"},   {"lunes", "lun"},  {"martes", "mar"},
                                     {"miércoles", "mié"}, {"jueves", "jue"}, {"viernes", "vie"},
                                     {"sábado", "sáb"}};
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        // Days 3 to 9 of March run from Sunday to Saturday, the order of the table.
        EXPECT_EQ(FormatDateTime(QStringLiteral("dddd|ddd"), EncodeDate(2024, 3, 3 + day), TFormatSettings()),
                  QString::fromUtf8(days[day].Long) + u'|' + QString::fromUtf8(days[day].Short));
    }
}

TEST(DateFormat, SeparatorsAndNestedFormatsComeFromTheSettings)
{
    TFormatSettings settings;
    settings.DateSeparator = u'-';
    settings.TimeSeparator = u'.';
    settings.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    settings.LongTimeFormat = QStringLiteral("hh:nn:ss ampm");
    settings.TimePMString = QStringLiteral("PM");
    // In a pattern / and : stand for the separators of the settings, so the text shows - and a
    // full stop.
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), LeapAfternoon, settings),
              QStringLiteral("29-02-2024 13.05"));
    // Both halves come from nested formats, and the ampm inside the time format still turns 13
    // into 01.
    EXPECT_EQ(DateTimeToStr(LeapAfternoon, settings), QStringLiteral("2024-02-29 01.05.09 PM"));
    EXPECT_EQ(DateToStr(LeapAfternoon, settings), QStringLiteral("2024-02-29"));
    EXPECT_EQ(TimeToStr(LeapAfternoon, settings), QStringLiteral("01.05.09 PM"));

    // A format that names itself stops after a few levels instead of recursing for ever.
    settings.ShortDateFormat = QStringLiteral("[c]");
    // One pair of brackets for each nested level followed; the value is at midnight, so no time is
    // added.
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), EncodeDate(2024, 1, 1), settings), QStringLiteral("[[]]"));
}

TEST(DateFormat, ToStrWritesTheTimeOnlyWhenThereIsOne)
{
    const TFormatSettings settings;
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 2, 29), settings), QStringLiteral("29/02/2024"));
    EXPECT_EQ(DateTimeToStr(LeapAfternoon, settings), QStringLiteral("29/02/2024 13:05:09"));
    EXPECT_EQ(DateToStr(LeapAfternoon, settings), QStringLiteral("29/02/2024"));
    EXPECT_EQ(TimeToStr(LeapAfternoon, settings), QStringLiteral("13:05:09"));
    EXPECT_EQ(DateTimeToStr(0, settings), QStringLiteral("30/12/1899"));
    // 29/12/1899 is day -1, and before day 0 the time of day is counted away from zero: -1.25 is
    // 06:00 of that day, not 18:00 of the day before.
    EXPECT_EQ(DateTimeToStr(EncodeDate(1899, 12, 29) - 0.25, settings),
              QStringLiteral("29/12/1899 06:00:00"));
}

TEST(DateFormat, StrToDateReadsTheShortDateOrder)
{
    struct Case {
        const char* Format;
        QChar Separator;
        const char* Text;
        int Year, Month, Day;
    };
    // Blanks and a tab around the text are ignored. The last row reads a four-digit year under yy,
    // since only the order of the letters is taken from the format.
    const std::vector<Case> cases = {
        {"dd/mm/yyyy", u'/', "29/02/2024", 2024, 2, 29}, {"dd/mm/yyyy", u'/', " 1/2/2024\t", 2024, 2, 1},
        {"dd/mm/yyyy", u'/', "01/12/1999", 1999, 12, 1}, {"mm/dd/yyyy", u'/', "02/29/2024", 2024, 2, 29},
        {"yyyy-mm-dd", u'-', "2024-02-29", 2024, 2, 29}, {"d.m.yy", u'.', "31.12.2000", 2000, 12, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TFormatSettings settings;
        settings.ShortDateFormat = QString::fromUtf8(c.Format);
        settings.DateSeparator = c.Separator;
        EXPECT_EQ(StrToDate(QString::fromUtf8(c.Text), settings), EncodeDate(c.Year, c.Month, c.Day));
    }
}

TEST(DateFormat, StrToDateWithoutYearTakesTheCurrentOne)
{
    const int year = QDate::currentDate().year();
    TFormatSettings settings;
    EXPECT_EQ(StrToDate(QStringLiteral("15/06"), settings), EncodeDate(year, 6, 15));
    settings.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
    // With no year in the text, the year-first format leaves month then day.
    EXPECT_EQ(StrToDate(QStringLiteral("06/15"), settings), EncodeDate(year, 6, 15));
}

TEST(DateFormat, TwoDigitYearsFallInTheWindowAroundTheCurrentYear)
{
    // The hundred years from 50 years ago to 49 years ahead.
    const int year = QDate::currentDate().year();
    // -50 and 49 are the edges of the window; an offset of 50 would have the same two digits as
    // -50 and read back as that year.
    for (const int offset : {-50, -49, -1, 0, 1, 49}) {
        SCOPED_TRACE(offset);
        const int expected = year + offset;
        // Padded because a year of one digit is refused.
        const QString text = QStringLiteral("10/03/%1").arg(expected % 100, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(StrToDate(text, TFormatSettings()), EncodeDate(expected, 3, 10));
    }
}

TEST(DateFormat, StrToDateRejectsWhatIsNotADate)
{
    // The rows fail at different steps: 29//2024 has no month, 1/2/345 a year of three digits,
    // 1/2/20245 a fifth digit, 001/02/2024 too long a day and 29 /02/2024 a blank before the
    // separator. 29/02/2024 10:00 holds a good date but has text left over.
    const std::vector<const char*> invalid = {
        "",           "   ",        "abc",         "30/02/2023",       "29/02/2023",  "32/01/2024",
        "01/13/2024", "00/01/2024", "2024-02-29",  "29.02.2024",       "29//2024",    "29/02/",
        "1/2/345",    "1/2/20245",  "001/02/2024", "29/02/2024 10:00", "29 /02/2024", "29/02/2024x",
        "-1/02/2024"};
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        // A value set beforehand shows whether a refused text touches the output.
        TDateTime value = 42;
        EXPECT_FALSE(TryStrToDate(QString::fromUtf8(text), value, TFormatSettings()));
        EXPECT_EQ(value, 42);
    }
    // Caught by hand because the message is compared too; FAIL covers a call that returns without
    // raising.
    try {
        StrToDate(QStringLiteral("30/02/2024"), TFormatSettings());
        FAIL() << "sin error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("'30/02/2024' no es una fecha válida"));
    }
}

TEST(DateFormat, StrToDateTimeReadsAnOptionalTime)
{
    struct Case {
        const char* Text;
        TDateTime Expected;
    };
    // The third row has an hour of one digit, several blanks before the time and blanks at both
    // ends.
    const std::vector<Case> cases = {
        {"29/02/2024", EncodeDate(2024, 2, 29)},
        {"29/02/2024 13:05", EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 0, 0)},
        {" 29/02/2024   7:05:09 ", EncodeDate(2024, 2, 29) + EncodeTime(7, 5, 9, 0)},
        {"29/02/2024 23:59:59", EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(StrToDateTime(QString::fromUtf8(c.Text), TFormatSettings()), c.Expected);
    }

    // 13:05 has no date, 13 no minutes, and 24:00 and 13:60 are out of range. In 202413:05 the
    // year runs past four digits, a closing colon promises seconds, and a pm marker is not read.
    const std::vector<const char*> invalid = {
        "13:05",           "29/02/2024 13",     "29/02/2024 24:00",   "29/02/2024 13:60",
        "29/02/202413:05", "29/02/2024 13:05:", "29/02/2024 13:05 pm"};
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        TDateTime value = 42;
        EXPECT_FALSE(TryStrToDateTime(QString::fromUtf8(text), value, TFormatSettings()));
        EXPECT_EQ(value, 42);
    }
    try {
        StrToDateTime(QStringLiteral("29/02/2024 25:00"), TFormatSettings());
        FAIL() << "sin error";
    } catch (const EConvertError& error) {
        // The message quotes the whole text, although only the hour is wrong.
        EXPECT_EQ(error.Message(), QStringLiteral("'29/02/2024 25:00' no es una fecha y hora válida"));
    }
}

TEST(DateFormat, DateTimeTextReadsBackToTheSameValue)
{
    const TFormatSettings settings;
    // The 7 ms are taken off because the long time format does not write them and they could not
    // come back. The date in 1850 has a negative day number.
    for (const TDateTime value : {EncodeDate(2024, 2, 29), LeapAfternoon - EncodeTime(0, 0, 0, 7),
                                  EncodeDate(1900, 1, 1) + EncodeTime(0, 0, 1, 0), EncodeDate(1850, 6, 30)}) {
        SCOPED_TRACE(value);
        // Compared within a few units of rounding, as the time of day is split into parts and put
        // together again on the way.
        EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(value, settings), settings), value);
    }
}

} // namespace
} // namespace rtl
