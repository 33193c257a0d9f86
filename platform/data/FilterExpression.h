#pragma once

#include "platform/data/FieldTypes.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace data {

// A field the expression names, as the dataset resolves it.
struct TFilterField {
    int Index;
    TFieldType DataType;
};

// Answers the field of a name (any case), or std::nullopt when the dataset has no such field.
using TFilterFieldResolver = std::function<std::optional<TFilterField>(const QString& name)>;

// One conjunct "field = literal" of a pure conjunction, with the literal already converted to the field's
// type.
struct TFilterEquality {
    int FieldIndex;
    rtl::Variant Value;
};

// A node of a parsed filter; defined in FilterExpression.cpp.
class TFilterNode;

// A parsed filter text of a dataset: comparisons (= <> < > <= >=) between fields and literals, IN lists,
// IS [NOT] NULL, AND, OR, NOT and parentheses. Literals are converted to the type of the field they meet
// when the text is parsed, so that evaluating a row only compares values.
class TFilterExpression {
public:
    // Raises rtl::Exception with a Spanish message for a syntax error, an unknown field, a literal that
    // does not convert to its field's type, or an empty text.
    static std::unique_ptr<TFilterExpression> Parse(const QString& text, const TFilterFieldResolver& resolve);
    ~TFilterExpression();

    // valueOf(fieldIndex) answers the row's value of that field (Null for a database null). A comparison
    // with a Null side is false, whatever the operator.
    bool Evaluate(const std::function<rtl::Variant(int fieldIndex)>& valueOf) const;

    // When the whole expression is an AND of "field = literal" terms, those terms; otherwise std::nullopt.
    std::optional<std::vector<TFilterEquality>> EqualityTerms() const;

private:
    explicit TFilterExpression(std::unique_ptr<const TFilterNode> root);

    std::unique_ptr<const TFilterNode> FRoot;
};

} // namespace data
