#include "platform/rtl/NumberFormat.h"

#include "platform/rtl/Exception.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace rtl {
namespace {

// The digits a double reliably carries.
constexpr int ReliableDigits = 15;
// Beyond this many integer digits FormatFloat gives up on the pattern and writes the general format.
constexpr int MaxPatternIntegerDigits = 18;

// A finite value in decimal: value = 0.Digits x 10^Exponent. Digits has no leading or trailing zeros
// and is empty for zero.
struct Decimal {
    bool Negative = false;
    QString Digits;
    int Exponent = 0;

    bool IsZero() const { return Digits.isEmpty(); }
};

void DropTrailingZeros(Decimal& d)
{
    qsizetype length = d.Digits.size();
    while (length > 0 && d.Digits.at(length - 1) == u'0')
        --length;
    d.Digits.truncate(length);
    if (d.IsZero())
        d.Exponent = 0;
}

Decimal ToDecimal(double value)
{
    Decimal d;
    d.Negative = std::signbit(value);
    if (value == 0)
        return d;
    // "d.dddddddddddddde+xx": fifteen significant digits, the last one rounded by the C library.
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    d.Digits = QString::fromLatin1(text, 1) + QString::fromLatin1(text + 2, ReliableDigits - 1);
    d.Exponent = std::atoi(text + 2 + ReliableDigits) + 1;
    DropTrailingZeros(d);
    return d;
}

// Keeps the first `count` digits, rounding half away from zero on the digit after them.
void KeepDigits(Decimal& d, int count)
{
    if (count >= d.Digits.size())
        return;
    if (count < 0) {
        d.Digits.clear();
        d.Exponent = 0;
        return;
    }
    const bool roundUp = d.Digits.at(count) >= u'5';
    d.Digits.truncate(count);
    if (roundUp) {
        qsizetype i = count - 1;
        while (i >= 0 && d.Digits.at(i) == u'9')
            --i;
        if (i < 0) {
            d.Digits = QStringLiteral("1");
            ++d.Exponent;
        } else {
            d.Digits[i] = QChar(d.Digits.at(i).unicode() + 1);
            d.Digits.truncate(i + 1);
        }
    }
    DropTrailingZeros(d);
}

// The value rounded to the tighter of `precision` significant digits and `decimals` decimals.
Decimal Rounded(double value, int precision, int decimals)
{
    Decimal d = ToDecimal(value);
    KeepDigits(d, std::min(precision, d.Exponent + decimals));
    return d;
}

QChar DigitAt(const Decimal& d, int index)
{
    return index >= 0 && index < d.Digits.size() ? d.Digits.at(index) : QChar(u'0');
}

// The digits before the decimal point, empty when there are none.
QString IntegerPart(const Decimal& d)
{
    QString result;
    for (int i = 0; i < d.Exponent; ++i)
        result += DigitAt(d, i);
    return result;
}

// Exactly `count` digits after the decimal point.
QString FractionPart(const Decimal& d, int count)
{
    QString result;
    for (int i = 0; i < count; ++i)
        result += DigitAt(d, d.Exponent + i);
    return result;
}

QString Grouped(const QString& digits, QChar separator)
{
    QString result;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += separator;
        result += digits.at(i);
    }
    return result;
}

QString ExponentText(int exponent, bool alwaysSign, int minDigits)
{
    QString sign;
    if (exponent < 0)
        sign = QStringLiteral("-");
    else if (alwaysSign)
        sign = QStringLiteral("+");
    return sign + QStringLiteral("%1").arg(std::abs(exponent), minDigits, 10, QLatin1Char('0'));
}

QString SignOf(const Decimal& d)
{
    return d.Negative && !d.IsZero() ? QStringLiteral("-") : QString();
}

// "d.ddd" from the digits of d, padded with zeros to `count` digits.
QString Mantissa(const Decimal& d, int count, QChar decimalSeparator)
{
    QString result = DigitAt(d, 0);
    if (count > 1)
        result += decimalSeparator;
    for (int i = 1; i < count; ++i)
        result += DigitAt(d, i);
    return result;
}

QString GeneralText(double value, int precision, int expDigits, const TFormatSettings& settings)
{
    const Decimal d = Rounded(value, precision, std::numeric_limits<int>::max() / 2);
    if (d.IsZero())
        return QStringLiteral("0");
    if (d.Exponent > precision || d.Exponent < -3) {
        const int count = std::max<int>(1, static_cast<int>(d.Digits.size()));
        return SignOf(d) + Mantissa(d, count, settings.DecimalSeparator) + u'E' +
               ExponentText(d.Exponent - 1, false, expDigits);
    }
    const int decimals = std::max(0, static_cast<int>(d.Digits.size()) - d.Exponent);
    QString text = d.Exponent > 0 ? IntegerPart(d) : QStringLiteral("0");
    if (decimals > 0)
        text += settings.DecimalSeparator + FractionPart(d, decimals);
    return SignOf(d) + text;
}

QString ScientificText(double value, int precision, int expDigits, const TFormatSettings& settings)
{
    const Decimal d = Rounded(value, precision, std::numeric_limits<int>::max() / 2);
    const int exponent = d.IsZero() ? 0 : d.Exponent - 1;
    return SignOf(d) + Mantissa(d, precision, settings.DecimalSeparator) + u'E' +
           ExponentText(exponent, true, expDigits);
}

// Places the currency symbol ('$') and the amount ('1') by one of the templates of TFormatSettings.
QString PlaceCurrency(const QString& amount, bool negative, const TFormatSettings& settings)
{
    static const char* const positive[] = {"$1", "1$", "$ 1", "1 $"};
    static const char* const negatives[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                            "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    const char* pattern = negative ? negatives[std::clamp(settings.NegCurrFormat, 0, 15)]
                                   : positive[std::clamp(settings.CurrencyFormat, 0, 3)];
    QString result;
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (*p == '$')
            result += settings.CurrencyString;
        else if (*p == '1')
            result += amount;
        else
            result += QLatin1Char(*p);
    }
    return result;
}

QString FixedText(double value, TFloatFormat format, int precision, int digits,
                  const TFormatSettings& settings)
{
    const Decimal d = Rounded(value, precision, digits);
    if (d.Exponent > precision)
        return GeneralText(value, precision, std::clamp(digits, 0, 4), settings);
    QString integer = d.Exponent > 0 ? IntegerPart(d) : QStringLiteral("0");
    if (format != TFloatFormat::ffFixed)
        integer = Grouped(integer, settings.ThousandSeparator);
    const QString amount =
        digits > 0 ? integer + settings.DecimalSeparator + FractionPart(d, digits) : integer;
    const bool negative = d.Negative && !d.IsZero();
    if (format == TFloatFormat::ffCurrency)
        return PlaceCurrency(amount, negative, settings);
    return negative ? u'-' + amount : amount;
}

// ---- FormatFloat patterns ----

// One section of a FormatFloat pattern, read once and then applied to a value.
struct NumberPattern {
    enum class TokenKind { Literal, Digit, Point, Exponent };
    struct Token {
        TokenKind Kind = TokenKind::Literal;
        QString Text;            // Literal: the text; Exponent: "E" or "e" as written
        bool AfterPoint = false; // Digit: a decimal placeholder
        bool AlwaysSign = false; // Exponent: "E+" rather than "E-"
        int MinDigits = 0;       // Exponent: the zeros after the sign
    };

    std::vector<Token> Tokens;
    int IntegerPlaceholders = 0;
    int DecimalPlaceholders = 0;
    int MinIntegerDigits = 0; // placeholders from the first integer '0' to the point
    int MinDecimals = 0;      // decimal placeholders up to the last '0'
    bool Grouping = false;
    bool Scientific = false;
};

// Reads a quoted literal starting at the quote at `i`; leaves `i` after the closing quote.
QString QuotedLiteral(const QString& text, qsizetype& i)
{
    const QChar quote = text.at(i);
    const qsizetype end = text.indexOf(quote, i + 1);
    const qsizetype stop = end < 0 ? text.size() : end;
    const QString literal = text.mid(i + 1, stop - i - 1);
    i = end < 0 ? text.size() : end + 1;
    return literal;
}

// Splits a pattern at the semicolons that are not inside quotes.
QStringList SplitSections(const QString& pattern)
{
    QStringList sections(1);
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i;
            QuotedLiteral(pattern, i);
            sections.last() += pattern.mid(start, i - start);
        } else {
            if (c == u';')
                sections.append(QString());
            else
                sections.last() += c;
            ++i;
        }
    }
    return sections;
}

NumberPattern ParseSection(const QString& text)
{
    NumberPattern p;
    using Kind = NumberPattern::TokenKind;
    bool afterPoint = false;
    int firstIntegerZero = -1;
    auto addLiteral = [&p](const QString& literal) {
        if (!p.Tokens.empty() && p.Tokens.back().Kind == Kind::Literal)
            p.Tokens.back().Text += literal;
        else
            p.Tokens.push_back({Kind::Literal, literal});
    };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"') {
            addLiteral(QuotedLiteral(text, i));
            continue;
        }
        if (c == u'0' || c == u'#') {
            NumberPattern::Token digit{Kind::Digit, QString()};
            digit.AfterPoint = afterPoint;
            p.Tokens.push_back(digit);
            if (afterPoint) {
                ++p.DecimalPlaceholders;
                if (c == u'0')
                    p.MinDecimals = p.DecimalPlaceholders;
            } else {
                if (c == u'0' && firstIntegerZero < 0)
                    firstIntegerZero = p.IntegerPlaceholders;
                ++p.IntegerPlaceholders;
            }
        } else if (c == u'.') {
            // Only the first point is the decimal point; later ones are dropped.
            if (!afterPoint && !p.Scientific)
                p.Tokens.push_back({Kind::Point, QString()});
            afterPoint = true;
        } else if (c == u',') {
            p.Grouping = p.Grouping || !afterPoint;
        } else if ((c == u'E' || c == u'e') && (next == u'+' || next == u'-') && !p.Scientific) {
            NumberPattern::Token exponent{Kind::Exponent, QString(c)};
            exponent.AlwaysSign = next == u'+';
            i += 2;
            while (i < text.size() && text.at(i) == u'0' && exponent.MinDigits < 4) {
                ++exponent.MinDigits;
                ++i;
            }
            p.Tokens.push_back(exponent);
            p.Scientific = true;
            continue;
        } else {
            addLiteral(QString(c));
        }
        ++i;
    }
    p.MinIntegerDigits = firstIntegerZero < 0 ? 0 : p.IntegerPlaceholders - firstIntegerZero;
    return p;
}

// The value rounded as the pattern shows it. In scientific form the point sits after the integer
// placeholders, and `exponent` receives the power of ten that makes up for it.
Decimal RoundedFor(const NumberPattern& p, double value, int& exponent)
{
    exponent = 0;
    if (!p.Scientific)
        return Rounded(value, ReliableDigits, p.DecimalPlaceholders);
    Decimal d = Rounded(value, std::max(1, p.IntegerPlaceholders + p.DecimalPlaceholders),
                        std::numeric_limits<int>::max() / 2);
    if (!d.IsZero()) {
        exponent = d.Exponent - p.IntegerPlaceholders;
        d.Exponent = p.IntegerPlaceholders;
    }
    return d;
}

// Writes a rounded value (its magnitude; the sign is `minus`) through the tokens of a section.
QString ApplyPattern(const NumberPattern& p, const Decimal& d, int exponent, bool minus,
                     const TFormatSettings& settings)
{
    QString integer = IntegerPart(d);
    if (integer.size() < p.MinIntegerDigits)
        integer = QString(p.MinIntegerDigits - integer.size(), u'0') + integer;
    const QString fraction = FractionPart(d, p.DecimalPlaceholders);
    int shownDecimals = p.MinDecimals;
    for (int i = p.DecimalPlaceholders; i > shownDecimals; --i) {
        if (fraction.at(i - 1) != u'0') {
            shownDecimals = i;
            break;
        }
    }

    QString result = minus ? QStringLiteral("-") : QString();
    const qsizetype digitCount = integer.size();
    qsizetype written = 0;
    // Writes the integer digits up to `end`, with the separators of the grouping.
    auto writeIntegerDigits = [&](qsizetype end) {
        for (; written < end; ++written) {
            if (p.Grouping && written > 0 && (digitCount - written) % 3 == 0)
                result += settings.ThousandSeparator;
            result += integer.at(written);
        }
    };
    int integerSeen = 0;
    int decimalSeen = 0;
    for (const NumberPattern::Token& token : p.Tokens) {
        switch (token.Kind) {
        case NumberPattern::TokenKind::Literal:
            result += token.Text;
            break;
        case NumberPattern::TokenKind::Digit:
            if (token.AfterPoint) {
                if (++decimalSeen <= shownDecimals)
                    result += fraction.at(decimalSeen - 1);
            } else {
                // The first placeholders take the digits that have no placeholder of their own.
                ++integerSeen;
                writeIntegerDigits(
                    std::max<qsizetype>(0, digitCount - (p.IntegerPlaceholders - integerSeen)));
            }
            break;
        case NumberPattern::TokenKind::Point:
            writeIntegerDigits(digitCount);
            if (shownDecimals > 0)
                result += settings.DecimalSeparator;
            break;
        case NumberPattern::TokenKind::Exponent:
            result += token.Text + ExponentText(exponent, token.AlwaysSign, token.MinDigits);
            break;
        }
    }
    return result;
}

// ---- conversions from text ----

bool IsBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

QStringView Trimmed(const QString& text)
{
    QStringView view(text);
    while (!view.isEmpty() && IsBlank(view.front()))
        view = view.mid(1);
    while (!view.isEmpty() && IsBlank(view.back()))
        view.chop(1);
    return view;
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// [sign]digits in [min, max].
bool ParseInteger(const QString& text, std::int64_t min, std::int64_t max, std::int64_t& value)
{
    const QStringView t = Trimmed(text);
    qsizetype i = 0;
    const bool negative = !t.isEmpty() && t.front() == u'-';
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+'))
        ++i;
    if (i == t.size())
        return false;
    // The magnitude is gathered unsigned so that the most negative value fits.
    const std::uint64_t limit =
        negative ? static_cast<std::uint64_t>(-(min + 1)) + 1 : static_cast<std::uint64_t>(max);
    std::uint64_t magnitude = 0;
    for (; i < t.size(); ++i) {
        if (!IsDigit(t.at(i)))
            return false;
        const auto digit = static_cast<std::uint64_t>(t.at(i).unicode() - u'0');
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

// Appends the run of digits at `i` to `out`; answers how many there were.
int TakeDigits(QStringView text, qsizetype& i, QString& out)
{
    int count = 0;
    for (; i < text.size() && IsDigit(text.at(i)); ++i, ++count)
        out += text.at(i);
    return count;
}

[[noreturn]] void RaiseNotInteger(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(text));
}

} // namespace

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    precision = std::clamp(precision, 1, 18);
    switch (format) {
    case TFloatFormat::ffGeneral:
        return GeneralText(value, precision, std::clamp(digits, 0, 4), settings);
    case TFloatFormat::ffExponent:
        return ScientificText(value, precision, std::clamp(digits, 0, 4), settings);
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency:
        break;
    }
    return FixedText(value, format, precision, std::clamp(digits, 0, 18), settings);
}

QString FloatToStr(double value, const TFormatSettings& settings)
{
    return FloatToStrF(value, TFloatFormat::ffGeneral, ReliableDigits, 0, settings);
}

QString FormatFloat(const QString& pattern, double value, const TFormatSettings& settings)
{
    if (pattern.isEmpty() || !std::isfinite(value))
        return FloatToStr(value, settings);
    const QStringList sections = SplitSections(pattern);
    const QString& positive = sections.at(0);
    const bool hasNegative = sections.size() > 1 && !sections.at(1).isEmpty();
    const bool hasZero = sections.size() > 2 && !sections.at(2).isEmpty();
    if (value != 0) {
        const bool ownNegative = value < 0 && hasNegative;
        const NumberPattern p = ParseSection(ownNegative ? sections.at(1) : positive);
        int exponent = 0;
        const Decimal d = RoundedFor(p, value, exponent);
        if (!d.IsZero()) {
            if (!p.Scientific && d.Exponent > MaxPatternIntegerDigits)
                return FloatToStr(value, settings);
            return ApplyPattern(p, d, exponent, value < 0 && !ownNegative, settings);
        }
    }
    // Zero, or a value that rounds to zero in its section: no sign, the zero section if there is one.
    return ApplyPattern(ParseSection(hasZero ? sections.at(2) : positive), Decimal{}, 0, false, settings);
}

QString IntToStr(std::int64_t value)
{
    return QString::number(value);
}

bool TryStrToInt(const QString& text, int& value)
{
    std::int64_t wide = 0;
    if (!ParseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), wide))
        return false;
    value = static_cast<int>(wide);
    return true;
}

int StrToInt(const QString& text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        RaiseNotInteger(text);
    return value;
}

bool TryStrToInt64(const QString& text, std::int64_t& value)
{
    return ParseInteger(text, std::numeric_limits<std::int64_t>::min(),
                        std::numeric_limits<std::int64_t>::max(), value);
}

std::int64_t StrToInt64(const QString& text)
{
    std::int64_t value = 0;
    if (!TryStrToInt64(text, value))
        RaiseNotInteger(text);
    return value;
}

bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings)
{
    // Rewritten in the C form ("-12.5e3") that QString::toDouble reads, checking the grammar on the way.
    const QStringView t = Trimmed(text);
    QString plain;
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        plain += t.at(i++);
    int mantissaDigits = TakeDigits(t, i, plain);
    if (i < t.size() && t.at(i) == settings.DecimalSeparator) {
        plain += u'.';
        ++i;
        mantissaDigits += TakeDigits(t, i, plain);
    }
    if (mantissaDigits == 0)
        return false;
    if (i < t.size() && (t.at(i) == u'E' || t.at(i) == u'e')) {
        plain += u'e';
        ++i;
        if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
            plain += t.at(i++);
        if (TakeDigits(t, i, plain) == 0)
            return false;
    }
    if (i != t.size())
        return false;
    bool ok = false;
    const double result = plain.toDouble(&ok);
    if (!ok || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

double StrToFloat(const QString& text, const TFormatSettings& settings)
{
    double value = 0;
    if (!TryStrToFloat(text, value, settings))
        throw EConvertError(QStringLiteral("'%1' no es un valor de punto flotante válido").arg(text));
    return value;
}

} // namespace rtl
