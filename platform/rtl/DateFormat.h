#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

#include <QString>

namespace rtl {

// Delphi-style date texts. Pattern letters, in any case: c (short date and long time), d dd ddd dddd
// ddddd dddddd, m mm mmm mmmm (minutes right after h or hh, or right before s), yy yyyy, h hh, n nn,
// s ss, z zzz, t tt, am/pm, a/p, ampm, / (the date separator), : (the time separator), and literal
// text in '...' or "...". Any other character is copied.
QString FormatDateTime(const QString& pattern, TDateTime value,
                       const TFormatSettings& settings = FormatSettings());

QString DateToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());
QString TimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());
// The short date, followed by the long time only when the value carries a time of day.
QString DateTimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());

// Reads a date in the order of the short date format: day and month of one or two digits and a year of
// two or four, separated by the date separator, blanks around the text ignored. A two-digit year falls in
// the hundred years that start 50 years before the current one; a missing year is the current one.
// Raises EConvertError when the text is not a date.
TDateTime StrToDate(const QString& text, const TFormatSettings& settings = FormatSettings());
bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& settings = FormatSettings());
// A date as StrToDate reads it, optionally followed by blanks and a time hh:nn or hh:nn:ss.
TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings = FormatSettings());
bool TryStrToDateTime(const QString& text, TDateTime& value,
                      const TFormatSettings& settings = FormatSettings());

} // namespace rtl
