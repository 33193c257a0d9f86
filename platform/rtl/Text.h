#pragma once

#include <QString>

namespace rtl {

// Text helpers with the platform's exact semantics.

// Remove every character up to and including the blank (U+0000..U+0020: blanks and control characters)
// from both ends, the start or the end.
QString Trim(const QString& text);
QString TrimLeft(const QString& text);
QString TrimRight(const QString& text);

// Upper and lower case of the ASCII letters a..z only; accented letters stay as they are.
QString UpperCase(const QString& text);
QString LowerCase(const QString& text);

// Full Unicode case mapping ("ñ" becomes "Ñ", "á" becomes "Á").
QString AnsiUpperCase(const QString& text);
QString AnsiLowerCase(const QString& text);

// Comparison that ignores the case of ASCII letters only, and one that ignores case fully.
bool SameText(const QString& a, const QString& b);
bool AnsiSameText(const QString& a, const QString& b);
// < 0, 0 or > 0, ignoring the case of ASCII letters.
int CompareText(const QString& a, const QString& b);

// The text in single quotes, with its single quotes doubled.
QString QuotedStr(const QString& text);

} // namespace rtl
