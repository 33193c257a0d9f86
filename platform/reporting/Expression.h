#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace reporting {

class TExpression;

// What an expression may ask of the engine while it is evaluated. Nothing is cached by the expression:
// every evaluation asks again, so a memo shows the values of the moment it prints.
class TExpressionContext {
public:
    virtual ~TExpressionContext() = default;

    // A variable by its exact name: the engine's value event, else the layout's default (which may itself
    // be an expression); std::nullopt when the name is unknown.
    virtual std::optional<rtl::Variant> Variable(const QString& name) = 0;
    // A field of a report dataset by its user name and field name (field names without regard to case).
    // Raises rtl::Exception for an unknown dataset or field.
    virtual rtl::Variant Field(const QString& dataSet, const QString& field) = 0;
    // One of PAGE#, TOTALPAGES#, LINE#, LINE, DATE, TIME, always asked in upper case.
    virtual rtl::Variant System(const QString& name) = 0;
    // A function the layout declares, matched without regard to case; std::nullopt when the layout
    // declares none of that name.
    virtual std::optional<rtl::Variant> UserFunction(const QString& name,
                                                     const std::vector<rtl::Variant>& arguments) = 0;
    // "SUM" or "COUNT" of an expression over the records of a band (empty: the band the memo sits in).
    // The engine keeps the running totals and evaluates the argument once for each record. COUNT(band)
    // comes with the argument "1".
    virtual rtl::Variant Aggregate(const QString& function, const TExpression& argument,
                                   const QString& band) = 0;
};

// A node of a parsed expression; defined in Expression.cpp.
class TExpressionNode;

// What an expression holds that the engine must know before it evaluates it: the aggregates it keeps
// totals for and the system values it reads (TOTALPAGES# needs a first pass).
class TExpressionVisitor {
public:
    virtual ~TExpressionVisitor() = default;
    virtual void Aggregate(const QString& function, const TExpression& argument, const QString& band) = 0;
    virtual void System(const QString& name) = 0;
};

// An expression of the layouts' Pascal-like language:
//   literals       12, 3.5, 1E3, 'text' (a quote inside doubled), True, False
//   references     <DATASET."field"> and DATASET."field" (fields), <Name> (a variable), Name (a variable,
//                  else a function of the layout called without arguments), PAGE#, TOTALPAGES#, LINE#,
//                  LINE, DATE and TIME (in any case, also within < >)
//   operators      by Pascal precedence, tightest first: NOT, unary - and +; * / DIV MOD AND;
//                  + - OR XOR; = <> < > <= >=; parentheses
//   functions      IIF(c, a, b), SUM(expr[, band]), COUNT(band | expr[, band]), Trim, UpperCase,
//                  LowerCase, Copy(s, start, count), Length, Pos(sub, s), IntToStr, FloatToStr, StrToFloat,
//                  FormatFloat(pattern, x), FormatDateTime(pattern, d), Round, Int, Frac, Abs, Now, Date,
//                  Time (UpperCase and LowerCase map accented letters too); names in any case; any other
//                  name is a function of the layout.
// "<" directly followed by a name and ">" (no blanks) is a reference, otherwise the operator.
//
// Values: "+" joins text when either side is text (the other written by ValueToText). Integers
// stay integers under + - * DIV MOD unless the result leaves 32 bits (a double operand of DIV or MOD is
// rounded to an integer first); "/" always gives a double. Text takes no part in arithmetic. A date
// plus or minus a number is a date; the difference of two dates a number of days. AND, OR, XOR and NOT are
// logical on Booleans, with AND and OR skipping the right side once the left one decides, and bitwise on
// integers. Comparisons: text against text exactly (case counts), numbers, dates and Booleans as numbers
// (True is -1), text against a number numerically when the text reads as a number. Null and Empty stand
// for 0 against numbers, '' against text, False in logic, and equal each other; in arithmetic they count
// as 0. Functions convert their arguments as the platform converts variants ('12.5' is a number, Null 0).
class TExpression {
public:
    // Raises rtl::Exception quoting the text and the position (from 1) on a syntax error, an empty text or
    // a built-in function called with the wrong number of arguments.
    static std::unique_ptr<TExpression> Parse(const QString& text);
    ~TExpression();
    TExpression(const TExpression&) = delete;
    TExpression& operator=(const TExpression&) = delete;

    // Raises rtl::Exception on operands of the wrong kind ('a' * 2), division by zero, an unknown name or
    // function; errors of the context and of conversions pass through.
    rtl::Variant Evaluate(TExpressionContext& context) const;
    const QString& Text() const { return FText; }

    // Shows the visitor every aggregate and system value of the expression, in every branch (whatever an
    // IIF would choose), in text order. The arguments of an aggregate are its own: they are not visited.
    void Visit(TExpressionVisitor& visitor) const;

private:
    friend class TExpressionParser;
    TExpression(QString text, std::unique_ptr<const TExpressionNode> root);

    QString FText;
    std::unique_ptr<const TExpressionNode> FRoot;
};

// A value as memos write it and as "+" joins it to text: numbers as FloatToStr, dates as DateToStr
// (DateTimeToStr with a time of day; TimeToStr alone for a time of day on day 0, as [TIME] gives), Booleans
// as "True"/"False", Null and Empty as "".
QString ValueToText(const rtl::Variant& value);

} // namespace reporting
