#pragma once

#include "platform/reporting/Expression.h"

#include <QString>
#include <memory>
#include <vector>

namespace reporting {

// The text of a memo: literal text with expressions in square brackets, "Página: [PAGE#] de [TOTALPAGES#]".
// An expression runs from a "[" to the first "]" outside quoted text; a "[" that is not closed before the
// next "[" or the end of the text is literal text ("[[" has no meaning of its own: "[[PAGE#]]" is a
// literal "[", the page and a literal "]"). The text is parsed once; the values are read at every Expand.
class TMemoText {
public:
    // Raises rtl::Exception, as TExpression::Parse does, on an expression that does not parse.
    static TMemoText Parse(const QString& text);

    // The text with each expression replaced by its value written as text: without a display format
    // numbers as FloatToStr, dates as DateToStr (DateTimeToStr with a time of day), Booleans as
    // "True"/"False", Null as "". A display format is a FormatFloat pattern for numbers and a
    // FormatDateTime pattern for dates; other values are written as without it.
    QString Expand(TExpressionContext& context, const QString& displayFormat = {}) const;

    bool HasExpressions() const;

    // Shows the visitor what every expression of the text holds (TExpression::Visit).
    void Visit(TExpressionVisitor& visitor) const;

private:
    // Either a literal text or an expression.
    struct TPart {
        QString Literal;
        std::shared_ptr<const TExpression> Expression;
    };

    std::vector<TPart> FParts;
};

} // namespace reporting
