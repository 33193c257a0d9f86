/*
 * Cuts a memo's text into parts, literal runs and parsed expressions, and later joins them again
 * with values in place of the expressions. The scanning and parsing happen once, in Parse; the
 * other methods walk the finished parts without changing them. The same memo can therefore be
 * expanded repeatedly while the context's values change.
 */
#include "platform/reporting/MemoText.h"

#include "platform/rtl/DateFormat.h"
#include "platform/rtl/NumberFormat.h"

#include <algorithm>
#include <utility>

namespace reporting {

namespace {

// The index of the "]" that closes the expression opened at open, skipping quoted text; -1 when another
// "[" or the end of the text comes first.
qsizetype ClosingBracket(const QString& text, qsizetype open)
{
    // Null while outside quotes, otherwise the quote character that opened the text. Only the same
    // character ends it, so an apostrophe between double quotes changes nothing.
    QChar quote;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u']') {
            return i;
        } else if (c == u'[') {
            return -1;
        }
    }
    return -1;
}

QString WriteValue(const rtl::Variant& value, const QString& displayFormat)
{
    if (!displayFormat.isEmpty()) {
        if (value.IsNumeric())
            return rtl::FormatFloat(displayFormat, value.ToDouble());
        if (value.Type() == rtl::VarType::Date)
            return rtl::FormatDateTime(displayFormat, value.ToDateTime());
    }
    // Null, text and Booleans end up here even with a display format, as do numbers and dates
    // without one.
    return ValueToText(value);
}

} // namespace

TMemoText TMemoText::Parse(const QString& text)
{
    TMemoText memo;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        // A "[" without a partner is added to the literal and the scan resumes right behind it, so
        // "[[PAGE#]]" yields "[", the expression PAGE# and "]".
        const qsizetype close = text.at(i) == u'[' ? ClosingBracket(text, i) : -1;
        if (close < 0) {
            literal += text.at(i++);
            continue;
        }
        if (!literal.isEmpty())
            memo.FParts.push_back({std::exchange(literal, QString()), nullptr});
        // Both brackets are left out: for "[DATE]" at 0, close is 5 and mid(1, 4) gives "DATE".
        memo.FParts.push_back({{}, TExpression::Parse(text.mid(i + 1, close - i - 1))});
        i = close + 1;
    }
    if (!literal.isEmpty())
        memo.FParts.push_back({literal, nullptr});
    return memo;
}

QString TMemoText::Expand(TExpressionContext& context, const QString& displayFormat) const
{
    QString result;
    for (const TPart& part : FParts)
        result +=
            part.Expression ? WriteValue(part.Expression->Evaluate(context), displayFormat) : part.Literal;
    return result;
}

bool TMemoText::HasExpressions() const
{
    return std::any_of(FParts.begin(), FParts.end(),
                       [](const TPart& part) { return part.Expression != nullptr; });
}

void TMemoText::Visit(TExpressionVisitor& visitor) const
{
    for (const TPart& part : FParts) {
        if (part.Expression)
            part.Expression->Visit(visitor);
    }
}

} // namespace reporting
