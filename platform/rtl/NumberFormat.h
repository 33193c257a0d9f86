#pragma once

#include "platform/rtl/FormatSettings.h"

#include <QString>
#include <cstdint>

namespace rtl {

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Delphi-style number texts. Every routine reads the separators and currency placement of the given
// settings, the process-wide ones by default.
//
// Rounding: a double carries about 15 reliable significant digits, so the value is first written with
// 15 significant digits and then rounded half away from zero at the last digit the format shows. That
// way 1.005 formatted with two decimals gives "1.01", as a person reading the amount expects, and not
// "1.00" as the binary value 1.00499999999999989... would.

// Precision is the number of significant digits (1..18); Digits the decimals of ffFixed, ffNumber and
// ffCurrency, or the minimum exponent digits of ffGeneral and ffExponent. A value with more integer digits
// than Precision is written in general format, as the platform did. General format is fixed notation
// while the integer digits fit in Precision and the value is at least 0.0001, scientific otherwise
// ("1E-5", "1.23456789012E14").
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings = FormatSettings());

// General format with 15 significant digits.
QString FloatToStr(double value, const TFormatSettings& settings = FormatSettings());

// Pattern of up to three sections "positive;negative;zero" with the placeholders 0 and #, the decimal
// point ".", the thousands separator ",", the exponent E+ E- e+ e-, and literal text in '...' or "...".
// A negative value without a negative section takes the positive one with a leading minus; a value that
// rounds to zero takes the zero section, or the positive one without a sign.
QString FormatFloat(const QString& pattern, double value, const TFormatSettings& settings = FormatSettings());

QString IntToStr(std::int64_t value);

// Conversions from text. Leading and trailing blanks are ignored. They raise EConvertError with a
// Spanish message when the text is not a number; the Try forms answer false instead.
int StrToInt(const QString& text);
bool TryStrToInt(const QString& text, int& value);
std::int64_t StrToInt64(const QString& text);
bool TryStrToInt64(const QString& text, std::int64_t& value);
double StrToFloat(const QString& text, const TFormatSettings& settings = FormatSettings());
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings = FormatSettings());

} // namespace rtl
