/*
 * Turns date values into text through letter patterns and reads date texts back. For writing,
 * DateTimeWriter decodes the value once, and its Append walks the pattern, calls itself for
 * patterns taken from the settings and gathers everything in one result; the ToStr functions are
 * fixed patterns for it. For reading, a Scanner moves through the text under ScanDate and, for
 * date-times, ScanTime. The Try functions also demand that the whole text is used up, and the
 * throwing ones wrap them.
 */
#include "platform/rtl/DateFormat.h"

#include "platform/rtl/Exception.h"

#include <QStringView>
#include <algorithm>

namespace rtl {
namespace {

// A pattern may name other patterns (c, ddddd, dddddd, t, tt); this many levels are followed.
constexpr int MaxPatternNesting = 2;
// Two-digit years fall in the hundred years that start this many years before the current one.
constexpr int TwoDigitYearCenturyWindow = 50;

// Shifts a to z alone, so pattern letters are matched as ASCII and a character such as ñ comes
// back unchanged.
QChar Upper(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 0x20) : c;
}

bool IsAsciiLetter(QChar c)
{
    const QChar upper = Upper(c);
    return upper >= u'A' && upper <= u'Z';
}

bool IsQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}

bool StartsWithNoCase(QStringView text, qsizetype at, QStringView prefix)
{
    return text.mid(at).startsWith(prefix, Qt::CaseInsensitive);
}

QString Padded(int number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

// Writes one value through a pattern; holds the decoded parts so that nested patterns share them.
class DateTimeWriter {
public:
    // The settings are held by reference and must outlive the writer. The day of the week counts
    // from 1, so the name lists are indexed one lower.
    DateTimeWriter(TDateTime value, const TFormatSettings& settings)
        : FSettings(settings), FDate(DecodeDate(value)), FTime(DecodeTime(value)),
          FDayOfWeek(DayOfWeek(value))
    {
    }

    void Append(QStringView pattern, int level);
    const QString& Result() const { return FResult; }

private:
    // Milliseconds do not count: half a second past midnight is still written by c as a date
    // alone.
    bool HasTimeOfDay() const { return FTime.Hour != 0 || FTime.Minute != 0 || FTime.Second != 0; }
    bool Uses12HourClock(QStringView pattern, qsizetype from) const;
    bool SecondsFollow(QStringView pattern, qsizetype from) const;
    qsizetype AppendAmPm(QStringView pattern, qsizetype at);
    void AppendNested(const QString& pattern, int level);

    const TFormatSettings& FSettings;
    DateParts FDate;
    TimeParts FTime;
    int FDayOfWeek;
    QString FResult;
};

// The hour is on a 12-hour clock when an am/pm marker follows it before the next hour.
bool DateTimeWriter::Uses12HourClock(QStringView pattern, qsizetype from) const
{
    bool quoted = false;
    // In hh:nn am/pm the scan starts after hh, passes nn and meets the marker, so 13 is written as
    // 01. In hh 'am/pm' the marker is quoted and 13 stays.
    for (qsizetype i = from; i < pattern.size(); ++i) {
        const QChar c = Upper(pattern.at(i));
        if (IsQuote(c))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'A')
            return StartsWithNoCase(pattern, i, u"am/pm") || StartsWithNoCase(pattern, i, u"a/p") ||
                   StartsWithNoCase(pattern, i, u"ampm");
        else if (c == u'H')
            return false;
    }
    return false;
}

// Whether the next pattern letter, past separators and quoted text, is a seconds letter.
bool DateTimeWriter::SecondsFollow(QStringView pattern, qsizetype from) const
{
    for (qsizetype i = from; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (IsQuote(c)) {
            // Quoted text is jumped over whole; a quote left open runs to the end, so no seconds
            // can follow it.
            const qsizetype end = pattern.indexOf(c, i + 1);
            if (end < 0)
                return false;
            i = end;
        } else if (IsAsciiLetter(c)) {
            // In mm:ss the colon is passed and the s makes mm minutes; in mm/dd the d leaves it a
            // month.
            return Upper(c) == u'S';
        }
    }
    return false;
}

// am/pm and a/p keep the letters of the pattern; ampm writes the settings' texts. Answers the length read.
qsizetype DateTimeWriter::AppendAmPm(QStringView pattern, qsizetype at)
{
    const bool pm = FTime.Hour >= 12;
    if (StartsWithNoCase(pattern, at, u"am/pm")) {
        // The text is cut from the pattern itself, which keeps its case: in Am/Pm offset 0 gives
        // Am and offset 3 gives Pm.
        FResult += pattern.mid(at + (pm ? 3 : 0), 2);
        return 5;
    }
    if (StartsWithNoCase(pattern, at, u"a/p")) {
        FResult += pattern.at(at + (pm ? 2 : 0));
        return 3;
    }
    if (StartsWithNoCase(pattern, at, u"ampm")) {
        FResult += pm ? FSettings.TimePMString : FSettings.TimeAMString;
        return 4;
    }
    // An a that begins no marker is plain text. One character is consumed, whatever run length
    // Append had counted.
    FResult += pattern.at(at);
    return 1;
}

void DateTimeWriter::AppendNested(const QString& pattern, int level)
{
    // The caller's pattern is level 0, so patterns at levels 1 and 2 are written and a deeper one
    // adds nothing. This is what ends a format that names itself.
    if (level < MaxPatternNesting)
        Append(pattern, level + 1);
}

void DateTimeWriter::Append(QStringView pattern, int level)
{
    // Survives separators and quoted text: in hh 'h' mm it is still H when mm is reached. It is
    // local to the call, so a nested pattern starts without one.
    QChar lastLetter;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar starter = pattern.at(i);
        if (IsQuote(starter)) {
            const qsizetype end = pattern.indexOf(starter, i + 1);
            // An open quote takes the rest of the pattern as text; i then lands past the end and
            // the loop stops.
            const qsizetype stop = end < 0 ? pattern.size() : end;
            FResult += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Runs compare characters as typed, so dd is one run of two but Dd is two runs of one.
        qsizetype count = 1;
        while (i + count < pattern.size() && pattern.at(i + count) == starter)
            ++count;
        QChar token = Upper(starter);
        // m and mm are minutes right after an hour or right before the seconds.
        if (token == u'M' && count <= 2 && (lastLetter == u'H' || SecondsFollow(pattern, i + count)))
            token = u'N';
        // Stored after the change to N: in hh:mm mm the second mm no longer follows an hour and is
        // a month again.
        if (IsAsciiLetter(token))
            lastLetter = token;
        // Longer runs of h, n and s write the same as two letters.
        const int shortCount = static_cast<int>(std::min<qsizetype>(count, 2));
        switch (token.unicode()) {
        case u'C':
            AppendNested(FSettings.ShortDateFormat, level);
            // The space goes with the time, so a value at midnight leaves no trailing blank.
            if (HasTimeOfDay()) {
                FResult += u' ';
                AppendNested(FSettings.LongTimeFormat, level);
            }
            break;
        case u'D':
            if (count <= 2)
                FResult += Padded(FDate.Day, static_cast<int>(count));
            else if (count == 3)
                FResult += FSettings.ShortDayNames.value(FDayOfWeek - 1);
            else if (count == 4)
                FResult += FSettings.LongDayNames.value(FDayOfWeek - 1);
            else
                AppendNested(count == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat, level);
            break;
        case u'M':
            if (count <= 2)
                FResult += Padded(FDate.Month, static_cast<int>(count));
            else
                FResult += (count == 3 ? FSettings.ShortMonthNames : FSettings.LongMonthNames)
                               .value(FDate.Month - 1);
            break;
        case u'Y':
            // 2005 gives 05 for y or yy, and 2005 for three letters or more.
            FResult += count <= 2 ? Padded(FDate.Year % 100, 2) : Padded(FDate.Year, 4);
            break;
        case u'H': {
            int hour = FTime.Hour;
            // Both 0 and 12 leave remainder 0 and are written as 12, while 13 becomes 1.
            if (Uses12HourClock(pattern, i + count))
                hour = hour % 12 == 0 ? 12 : hour % 12;
            FResult += Padded(hour, shortCount);
            break;
        }
        case u'N':
            FResult += Padded(FTime.Minute, shortCount);
            break;
        case u'S':
            FResult += Padded(FTime.Second, shortCount);
            break;
        case u'Z':
            // The width pads but never cuts: 7 ms is 7 under z and 007 under zzz, and 123 ms is
            // 123 under either.
            FResult += Padded(FTime.MilliSecond, static_cast<int>(std::min<qsizetype>(count, 3)));
            break;
        case u'T':
            AppendNested(count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, level);
            break;
        case u'A':
            count = AppendAmPm(pattern, i);
            break;
        case u'/':
            FResult += FSettings.DateSeparator;
            // Consumes one character of the run, so // writes the separator twice. The colon and
            // plain characters go the same way.
            count = 1;
            break;
        case u':':
            FResult += FSettings.TimeSeparator;
            count = 1;
            break;
        default:
            FResult += starter;
            count = 1;
            break;
        }
        i += count;
    }
}

// ---- reading dates ----

enum class DateOrder { DMY, MDY, YMD };

// The order of the first day, month or year letter of the short date format.
DateOrder OrderOf(const QString& shortDateFormat)
{
    // The first such letter decides, so dd/mm/yyyy gives DMY; a format with none of them counts as
    // MDY.
    for (const QChar c : shortDateFormat) {
        switch (Upper(c).unicode()) {
        case u'D':
            return DateOrder::DMY;
        case u'M':
            return DateOrder::MDY;
        case u'Y':
            return DateOrder::YMD;
        default:
            break;
        }
    }
    return DateOrder::MDY;
}

// A number read from the text and how many digits it had.
struct NumberRead {
    int Value = 0;
    int Length = 0;
};

// Moves forward only. A failed Char leaves the position alone, but a failed Number may already
// have passed digits, so callers give up after a failure. It holds a view, so the text must
// outlive it.
class Scanner {
public:
    explicit Scanner(const QString& text) : FText(text)
    {
        while (!FText.isEmpty() && FText.front().unicode() <= 0x20)
            FText = FText.mid(1);
        while (!FText.isEmpty() && FText.back().unicode() <= 0x20)
            FText.chop(1);
    }

    bool AtEnd() const { return FPos == FText.size(); }

    bool Char(QChar c)
    {
        if (AtEnd() || FText.at(FPos) != c)
            return false;
        ++FPos;
        return true;
    }

    // A run of one to four digits.
    bool Number(NumberRead& number)
    {
        number = {};
        while (!AtEnd() && FText.at(FPos) >= u'0' && FText.at(FPos) <= u'9') {
            // The fifth digit fails before it is added, which keeps Value at 9999 or less.
            if (++number.Length > 4)
                return false;
            number.Value = number.Value * 10 + (FText.at(FPos).unicode() - u'0');
            ++FPos;
        }
        return number.Length > 0;
    }

    // Answers whether at least one blank was passed, which the date-time form needs between its
    // two parts.
    bool Blanks()
    {
        const qsizetype start = FPos;
        while (!AtEnd() && FText.at(FPos).unicode() <= 0x20)
            ++FPos;
        return FPos > start;
    }

private:
    QStringView FText;
    qsizetype FPos = 0;
};

// A two-digit year taken in the hundred years starting TwoDigitYearCenturyWindow years ago.
int FullYear(int twoDigitYear)
{
    // If the current year is 2024, base is 1974: 74 stays 1974, while 73 first gives 1973, falls
    // below base and becomes 2073.
    const int base = QDate::currentDate().year() - TwoDigitYearCenturyWindow;
    const int year = base / 100 * 100 + twoDigitYear;
    return year < base ? year + 100 : year;
}

// Day, month and optional year separated by the date separator, in the order of the short date format.
bool ScanDate(Scanner& scanner, const TFormatSettings& settings, TDateTime& date)
{
    NumberRead parts[3];
    const QChar separator = settings.DateSeparator;
    if (!scanner.Number(parts[0]) || !scanner.Char(separator) || !scanner.Number(parts[1]))
        return false;
    // A second separator promises a year: 29/02 takes the current one, but 29/02/ fails.
    const bool hasYear = scanner.Char(separator);
    if (hasYear && !scanner.Number(parts[2]))
        return false;

    const DateOrder order = OrderOf(settings.ShortDateFormat);
    // These are the places for a text without a year, where YMD shares month-then-day with MDY:
    // under yyyy/mm/dd, 06/15 is 15 June. The places move only when a YMD text does have its year.
    int dayAt = order == DateOrder::DMY ? 0 : 1;
    int monthAt = 1 - dayAt;
    int yearAt = 2;
    if (hasYear && order == DateOrder::YMD) {
        yearAt = 0;
        monthAt = 1;
        dayAt = 2;
    }
    const NumberRead day = parts[dayAt];
    const NumberRead month = parts[monthAt];
    // Length 4 lets the current year pass the check below and keeps it away from FullYear.
    const NumberRead year = hasYear ? parts[yearAt] : NumberRead{QDate::currentDate().year(), 4};
    // Digits are counted apart from the value, so 001 is refused as a day although it reads as 1.
    if (day.Length > 2 || month.Length > 2 || (year.Length != 2 && year.Length != 4))
        return false;
    // Whether the month has such a day is left to TryEncodeDate.
    return TryEncodeDate(year.Length == 2 ? FullYear(year.Value) : year.Value, month.Value, day.Value, date);
}

// hh:nn[:ss], each part of one or two digits.
bool ScanTime(Scanner& scanner, TDateTime& time)
{
    NumberRead hour, minute, second;
    if (!scanner.Number(hour) || !scanner.Char(u':') || !scanner.Number(minute))
        return false;
    // Without a second colon, second keeps value 0 and length 0, which the length check lets
    // through.
    if (scanner.Char(u':') && !scanner.Number(second))
        return false;
    if (hour.Length > 2 || minute.Length > 2 || second.Length > 2)
        return false;
    return TryEncodeTime(hour.Value, minute.Value, second.Value, 0, time);
}

} // namespace

QString FormatDateTime(const QString& pattern, TDateTime value, const TFormatSettings& settings)
{
    DateTimeWriter writer(value, settings);
    // An empty pattern stands for c and, like it, starts at level 0.
    writer.Append(pattern.isEmpty() ? QStringView(u"c") : QStringView(pattern), 0);
    return writer.Result();
}

QString DateToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(QStringLiteral("ddddd"), value, settings);
}

QString TimeToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(QStringLiteral("tt"), value, settings);
}

QString DateTimeToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(QStringLiteral("c"), value, settings);
}

bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& settings)
{
    Scanner scanner(text);
    TDateTime date = 0;
    // The scan fills a local date, so a refused text leaves the caller's value untouched.
    if (!ScanDate(scanner, settings, date) || !scanner.AtEnd())
        return false;
    value = date;
    return true;
}

TDateTime StrToDate(const QString& text, const TFormatSettings& settings)
{
    TDateTime value = 0;
    if (!TryStrToDate(text, value, settings))
        throw EConvertError(QStringLiteral("'%1' no es una fecha válida").arg(text));
    return value;
}

bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& settings)
{
    Scanner scanner(text);
    TDateTime date = 0;
    TDateTime time = 0;
    if (!ScanDate(scanner, settings, date))
        return false;
    // The order matters, as each step moves the scanner: blanks, time, then the end of the text. A
    // date alone skips all three and keeps time at 0.
    if (!scanner.AtEnd() && !(scanner.Blanks() && ScanTime(scanner, time) && scanner.AtEnd()))
        return false;
    value = ComposeDateTime(date, time);
    return true;
}

TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings)
{
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value, settings))
        throw EConvertError(QStringLiteral("'%1' no es una fecha y hora válida").arg(text));
    return value;
}

} // namespace rtl
