/*
 * Implements the text helpers on two levels. Trim, UpperCase, LowerCase, CompareText and SameText
 * work on single UTF-16 units through small ASCII-only functions, so the result does not depend on
 * a locale. The Ansi versions hand the work to QString and its Unicode rules.
 */
#include "platform/rtl/Text.h"

#include <algorithm>

namespace rtl {
namespace {

bool IsBlank(QChar ch)
{
    return ch.unicode() <= u' ';
}

char16_t AsciiUpper(char16_t ch)
{
    return ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - (u'a' - u'A')) : ch;
}

char16_t AsciiLower(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + (u'a' - u'A')) : ch;
}

// Changes a copy in place, one unit for one unit, so the length stays the same.
template <typename Map> QString MapChars(const QString& text, Map map)
{
    QString result = text;
    for (QChar& ch : result)
        ch = QChar(map(ch.unicode()));
    return result;
}

} // namespace

QString Trim(const QString& text)
{
    return TrimRight(TrimLeft(text));
}

QString TrimLeft(const QString& text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    return text.mid(first - text.begin());
}

QString TrimRight(const QString& text)
{
    qsizetype length = text.size();
    while (length > 0 && IsBlank(text[length - 1]))
        --length;
    return text.left(length);
}

QString UpperCase(const QString& text)
{
    return MapChars(text, AsciiUpper);
}

QString LowerCase(const QString& text)
{
    return MapChars(text, AsciiLower);
}

QString AnsiUpperCase(const QString& text)
{
    return text.toUpper();
}

QString AnsiLowerCase(const QString& text)
{
    return text.toLower();
}

bool SameText(const QString& a, const QString& b)
{
    // ASCII folding never changes the length, so texts of different size cannot be equal and the
    // comparison is skipped.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

bool AnsiSameText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Letters are compared as upper case, so "_" sorts after the letters as it does on the platform.
int CompareText(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int difference = AsciiUpper(a[i].unicode()) - AsciiUpper(b[i].unicode());
        if (difference != 0)
            return difference;
    }
    // With an equal common part the shorter text comes first: "abc" against "ABCD" gives -1.
    return static_cast<int>(a.size() - b.size());
}

QString QuotedStr(const QString& text)
{
    QString result = text;
    // Doubling comes before the outer quotes are added; otherwise those would be doubled too.
    result.replace(u'\'', QStringLiteral("''"));
    return u'\'' + result + u'\'';
}

} // namespace rtl
