/*
 * Parses an expression's text once into a tree of nodes and evaluates that tree as often as needed
 * against a TExpressionContext. TExpressionParser cuts the text into tokens in its constructor,
 * then ParseWhole descends from comparisons through sums and products to single values and wraps
 * the root in a TExpression. At evaluation each node asks its operands for values, and KindOf
 * sorts these so that the operator functions can pick a rule or fail. Fields, variables, system
 * values, user functions and aggregates come from the context. Visit walks the same tree without
 * evaluating it.
 */
#include "platform/reporting/Expression.h"

#include "platform/rtl/DateFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace reporting {

namespace {

using rtl::Variant;

// The expression's text travels with the context so that every failure can quote it.
struct TEvaluation {
    // Both are references, good for the length of one TExpression::Evaluate call; nodes receive
    // them and must not keep them.
    TExpressionContext& Context;
    const QString& Text;

    [[noreturn]] void Fail(const QString& what) const
    {
        throw rtl::Exception(QStringLiteral("Error en la expresión \"%1\": %2").arg(Text, what));
    }
};

} // namespace

// Defined outside the unnamed namespace because TExpression holds its root through a pointer to
// this type. Nodes do not change after parsing, so Evaluate is const and what varies comes from
// the evaluation.
class TExpressionNode {
public:
    virtual ~TExpressionNode() = default;
    virtual Variant Evaluate(const TEvaluation& evaluation) const = 0;
    // Leaves show nothing; nodes with operands show them.
    virtual void Visit(TExpressionVisitor&) const {}
};

namespace {

using NodePtr = std::unique_ptr<const TExpressionNode>;

// ---- Values -------------------------------------------------------------------------------------------

// What an operator sees of a value.
enum class Kind { Nothing, Integer, Float, Date, Text, Boolean, Other };

// Null and Empty share one kind, so operators treat a missing value alike. Currency joins Float
// and is calculated as a double. Types without a case here become Other, which arithmetic, logic
// and comparisons refuse.
Kind KindOf(const Variant& value)
{
    switch (value.Type()) {
    case rtl::VarType::Empty:
    case rtl::VarType::Null:
        return Kind::Nothing;
    case rtl::VarType::SmallInt:
    case rtl::VarType::Integer:
    case rtl::VarType::Byte:
        return Kind::Integer;
    case rtl::VarType::Double:
    case rtl::VarType::Currency:
        return Kind::Float;
    case rtl::VarType::Date:
        return Kind::Date;
    case rtl::VarType::String:
        return Kind::Text;
    case rtl::VarType::Boolean:
        return Kind::Boolean;
    default:
        return Kind::Other;
    }
}

bool IsArithmetic(Kind kind)
{
    return kind == Kind::Nothing || kind == Kind::Integer || kind == Kind::Float || kind == Kind::Date;
}

bool IsIntegral(Kind kind)
{
    return kind == Kind::Nothing || kind == Kind::Integer;
}

// Nothing belongs to both the integral and the logical kinds, so the other operand decides how
// Null is read: as 0 beside an integer, as False beside a Boolean.
bool IsLogical(Kind kind)
{
    return kind == Kind::Nothing || kind == Kind::Boolean;
}

// Null counts as 0 wherever a number is wanted; everything else converts as the platform's variants do.
double NumberOf(const Variant& value)
{
    return value.IsNull() ? 0.0 : value.ToDouble();
}

std::int64_t IntegerOf(const Variant& value)
{
    return value.IsNull() ? 0 : value.ToInt64();
}

rtl::TDateTime DateTimeOf(const Variant& value)
{
    return value.IsNull() ? 0.0 : value.ToDateTime();
}

bool BooleanOf(const Variant& value)
{
    return value.IsNull() ? false : value.ToBoolean();
}

QString TextOf(const Variant& value)
{
    return ValueToText(value);
}

// A 32-bit integer while the value fits, a double beyond.
Variant IntegerResult(std::int64_t value)
{
    // 2000000000 + 2000000000 is 4000000000, above the limit of 2147483647, and so comes back as a
    // double instead of wrapping round.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return static_cast<double>(value);
    return static_cast<std::int32_t>(value);
}

// ---- Operators ----------------------------------------------------------------------------------------

enum class Op {
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDivide,
    Modulo,
    And,
    Or,
    Xor,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Not,
    Negate,
    Identity,
};

// Subtract and Negate share a symbol, as do Add and Identity, so a symbol alone does not name an
// operator; AcceptOperator settles it by the operators allowed at that place.
struct TOperatorName {
    Op Operator;
    const char* Symbol;
};

// Symbols and keywords as the text writes them; keywords are read without regard to case.
constexpr TOperatorName OperatorNames[] = {
    {Op::Add, "+"},         {Op::Subtract, "-"},   {Op::Multiply, "*"},      {Op::Divide, "/"},
    {Op::IntDivide, "DIV"}, {Op::Modulo, "MOD"},   {Op::And, "AND"},         {Op::Or, "OR"},
    {Op::Xor, "XOR"},       {Op::Equal, "="},      {Op::NotEqual, "<>"},     {Op::Less, "<"},
    {Op::Greater, ">"},     {Op::LessEqual, "<="}, {Op::GreaterEqual, ">="}, {Op::Not, "NOT"},
    {Op::Negate, "-"},      {Op::Identity, "+"},
};

// Used for messages and by AcceptOperator. A new operator made of signs must also be known to
// Scan, or the tokenizer rejects or splits it.
QString SymbolOf(Op op)
{
    for (const TOperatorName& name : OperatorNames)
        if (name.Operator == op)
            return QString::fromLatin1(name.Symbol);
    return {};
}

[[noreturn]] void FailTypes(const TEvaluation& evaluation, Op op, const Variant& left, const Variant& right)
{
    evaluation.Fail(QStringLiteral("el operador \"%1\" no admite los tipos %2 y %3")
                        .arg(SymbolOf(op), left.TypeName(), right.TypeName()));
}

[[noreturn]] void FailType(const TEvaluation& evaluation, Op op, const Variant& operand)
{
    evaluation.Fail(
        QStringLiteral("el operador \"%1\" no admite el tipo %2").arg(SymbolOf(op), operand.TypeName()));
}

// + - * on numbers and dates.
Variant Arithmetic(const TEvaluation& evaluation, Op op, const Variant& left, const Variant& right)
{
    const Kind leftKind = KindOf(left);
    const Kind rightKind = KindOf(right);
    if (!IsArithmetic(leftKind) || !IsArithmetic(rightKind))
        FailTypes(evaluation, op, left, right);
    const bool leftDate = leftKind == Kind::Date;
    const bool rightDate = rightKind == Kind::Date;
    // A date is a count of days, so a date + 1.5 is a day and a half later and stays a date. Null
    // counts as 0 days.
    if (op == Op::Add && (leftDate || rightDate))
        return Variant::FromDate(NumberOf(left) + NumberOf(right));
    // A date less a number stays a date. Date minus date falls through to the doubles below and
    // gives the days between: noon on the 3rd less midnight on the 1st is 2.5.
    if (op == Op::Subtract && leftDate && !rightDate)
        return Variant::FromDate(NumberOf(left) - NumberOf(right));
    // The calculation is made in 64 bits, which hold any result of two 32-bit operands, before
    // IntegerResult decides the type. Null with Null lands here and gives the integer 0.
    if (IsIntegral(leftKind) && IsIntegral(rightKind)) {
        const std::int64_t a = IntegerOf(left);
        const std::int64_t b = IntegerOf(right);
        return IntegerResult(op == Op::Add ? a + b : op == Op::Subtract ? a - b : a * b);
    }
    const double a = NumberOf(left);
    const double b = NumberOf(right);
    return op == Op::Add ? a + b : op == Op::Subtract ? a - b : a * b;
}

// / DIV MOD. A double operand of DIV or MOD is rounded to an integer first, as the platform's variants do.
Variant Division(const TEvaluation& evaluation, Op op, const Variant& left, const Variant& right)
{
    const Kind leftKind = KindOf(left);
    const Kind rightKind = KindOf(right);
    const bool valid = op == Op::Divide ? IsArithmetic(leftKind) && IsArithmetic(rightKind)
                                        : (IsIntegral(leftKind) || leftKind == Kind::Float) &&
                                              (IsIntegral(rightKind) || rightKind == Kind::Float);
    if (!valid)
        FailTypes(evaluation, op, left, right);
    // The slash gives a double even for integers: 7 / 2 is 3.5. A Null divisor counts as 0 and
    // fails like a written 0.
    if (op == Op::Divide) {
        const double divisor = NumberOf(right);
        if (divisor == 0)
            evaluation.Fail(QStringLiteral("división por cero"));
        return NumberOf(left) / divisor;
    }
    // The zero test follows the rounding: 10 DIV 0.4 has the divisor 0 and fails, though 10 / 0.4
    // gives 25.
    const std::int64_t divisor = IntegerOf(right);
    if (divisor == 0)
        evaluation.Fail(QStringLiteral("división por cero"));
    const std::int64_t dividend = IntegerOf(left);
    // C++ division cuts toward zero and the remainder takes the dividend's sign: -7 DIV 2 is -3
    // and -7 MOD 2 is -1.
    return IntegerResult(op == Op::IntDivide ? dividend / divisor : dividend % divisor);
}

// AND OR XOR once both sides are known: logical on Booleans (Null as False), bitwise on integers.
Variant Logic(const TEvaluation& evaluation, Op op, const Variant& left, const Variant& right)
{
    const Kind leftKind = KindOf(left);
    const Kind rightKind = KindOf(right);
    // Null with Null is taken here, before the integers, and gives a Boolean. A Boolean beside an
    // integer fits neither pair and fails.
    if (IsLogical(leftKind) && IsLogical(rightKind)) {
        const bool a = BooleanOf(left);
        const bool b = BooleanOf(right);
        return op == Op::And ? a && b : op == Op::Or ? a || b : a != b;
    }
    if (!IsIntegral(leftKind) || !IsIntegral(rightKind))
        FailTypes(evaluation, op, left, right);
    const std::int64_t a = IntegerOf(left);
    const std::int64_t b = IntegerOf(right);
    return IntegerResult(op == Op::And ? a & b : op == Op::Or ? a | b : a ^ b);
}

// The number a comparison reads: text only when it reads as a number.
bool ComparableNumber(const Variant& value, double& number)
{
    if (KindOf(value) == Kind::Text)
        return rtl::TryStrToFloat(TextOf(value), number);
    number = NumberOf(value);
    return true;
}

std::partial_ordering Compare(const TEvaluation& evaluation, Op op, const Variant& left, const Variant& right)
{
    const Kind leftKind = KindOf(left);
    const Kind rightKind = KindOf(right);
    if (leftKind == Kind::Other || rightKind == Kind::Other)
        FailTypes(evaluation, op, left, right);
    const bool leftText = leftKind == Kind::Text;
    const bool rightText = rightKind == Kind::Text;
    // Text against text, or against Null, is compared as text and by case: 'a' differs from 'A',
    // and '10' is less than '9' because 1 sorts before 9.
    if ((leftText || rightText) && (leftText || leftKind == Kind::Nothing) &&
        (rightText || rightKind == Kind::Nothing))
        return QString::compare(TextOf(left), TextOf(right), Qt::CaseSensitive) <=> 0;
    // A text meeting a number is read as a number itself, so '10' > 9 holds. Null with Null comes
    // here too and is 0 against 0, equal.
    double a = 0;
    double b = 0;
    if (!ComparableNumber(left, a) || !ComparableNumber(right, b))
        FailTypes(evaluation, op, left, right);
    return a <=> b;
}

// A NaN operand leaves the order undecided; the answer is then True for <> and False for the five
// others.
bool Holds(Op op, std::partial_ordering order)
{
    switch (op) {
    case Op::Equal:
        return order == 0;
    case Op::NotEqual:
        return order != 0;
    case Op::Less:
        return order < 0;
    case Op::Greater:
        return order > 0;
    case Op::LessEqual:
        return order <= 0;
    default:
        return order >= 0;
    }
}

// The condition of IIF: a Boolean, or a number that is not 0; Null is False.
bool Condition(const TEvaluation& evaluation, const Variant& value)
{
    const Kind kind = KindOf(value);
    if (kind == Kind::Text || kind == Kind::Other)
        evaluation.Fail(QStringLiteral("se esperaba una condición y se obtuvo un valor de tipo %1")
                            .arg(value.TypeName()));
    return BooleanOf(value);
}

// ---- Built-in functions -------------------------------------------------------------------------------

using Arguments = std::vector<Variant>;

Variant Copy(const Arguments& a)
{
    const QString text = TextOf(a[0]);
    // Positions count from 1 and a start below 1 is raised to 1: Copy('Hola', 0, 2) is 'Ho' and
    // Copy('Hola', 2, 2) is 'ol'.
    const std::int64_t start = std::max<std::int64_t>(IntegerOf(a[1]), 1);
    const std::int64_t count = IntegerOf(a[2]);
    if (count <= 0 || start > text.size())
        return QString();
    // The count is cut to the text's length before it is narrowed to qsizetype, so a huge count
    // means up to the end.
    return text.mid(static_cast<qsizetype>(start - 1),
                    static_cast<qsizetype>(std::min<std::int64_t>(count, text.size())));
}

Variant Pos(const Arguments& a)
{
    const QString part = TextOf(a[0]);
    // indexOf finds an empty part at index 0, which would answer 1; Pos answers 0 for it.
    if (part.isEmpty())
        return 0;
    // indexOf counts from 0 and answers -1 when nothing is found, so adding 1 gives both the
    // position and the 0 for absence: Pos('la', 'Hola') is 3.
    return IntegerResult(TextOf(a[1]).indexOf(part) + 1);
}

Variant Abs(const Arguments& a)
{
    // The absolute value is taken in 64 bits, so the lowest 32-bit integer becomes 2147483648,
    // which IntegerResult returns as a double. Null skips this branch and gives the double 0.
    if (KindOf(a[0]) == Kind::Integer)
        return IntegerResult(std::abs(IntegerOf(a[0])));
    return std::fabs(NumberOf(a[0]));
}

// Apply may index its arguments without a check because the parser builds a TBuiltinNode only with
// a count from MinArguments to MaxArguments.
struct TBuiltin {
    const char* Name;
    int MinArguments;
    int MaxArguments;
    Variant (*Apply)(const Arguments& arguments);
};

const TBuiltin Builtins[] = {
    {"Trim", 1, 1, [](const Arguments& a) { return Variant(rtl::Trim(TextOf(a[0]))); }},
    {"UpperCase", 1, 1, [](const Arguments& a) { return Variant(rtl::AnsiUpperCase(TextOf(a[0]))); }},
    {"LowerCase", 1, 1, [](const Arguments& a) { return Variant(rtl::AnsiLowerCase(TextOf(a[0]))); }},
    {"Copy", 3, 3, Copy},
    {"Length", 1, 1, [](const Arguments& a) { return IntegerResult(TextOf(a[0]).size()); }},
    {"Pos", 2, 2, Pos},
    {"IntToStr", 1, 1, [](const Arguments& a) { return Variant(rtl::IntToStr(IntegerOf(a[0]))); }},
    {"FloatToStr", 1, 1, [](const Arguments& a) { return Variant(rtl::FloatToStr(NumberOf(a[0]))); }},
    {"StrToFloat", 1, 1, [](const Arguments& a) { return Variant(rtl::StrToFloat(TextOf(a[0]))); }},
    {"FormatFloat", 2, 2,
     [](const Arguments& a) { return Variant(rtl::FormatFloat(TextOf(a[0]), NumberOf(a[1]))); }},
    {"FormatDateTime", 2, 2,
     [](const Arguments& a) { return Variant(rtl::FormatDateTime(TextOf(a[0]), DateTimeOf(a[1]))); }},
    // Half to even, as the platform's Round.
    {"Round", 1, 1, [](const Arguments& a) { return IntegerResult(Variant(NumberOf(a[0])).ToInt64()); }},
    {"Int", 1, 1, [](const Arguments& a) { return Variant(std::trunc(NumberOf(a[0]))); }},
    {"Frac", 1, 1,
     [](const Arguments& a) {
         // The sign stays with the fraction: Frac(-2.75) is -0.75, while Int(-2.75) is -2.
         const double value = NumberOf(a[0]);
         return Variant(value - std::trunc(value));
     }},
    {"Abs", 1, 1, Abs},
    {"Now", 0, 0, [](const Arguments&) { return Variant::FromDate(rtl::Now()); }},
    {"Date", 0, 0, [](const Arguments&) { return Variant::FromDate(rtl::Today()); }},
    {"Time", 0, 0, [](const Arguments&) { return Variant::FromDate(rtl::TimeOf(rtl::Now())); }},
};

const TBuiltin* FindBuiltin(const QString& name)
{
    for (const TBuiltin& builtin : Builtins)
        if (rtl::SameText(name, QString::fromLatin1(builtin.Name)))
            return &builtin;
    return nullptr;
}

const char* const SystemNames[] = {"PAGE#", "TOTALPAGES#", "LINE#", "LINE", "DATE", "TIME"};

// DATE and TIME are also built-in functions: without parentheses ParseName takes them as system
// values, with parentheses ParseCall takes the function. <DATE> is the system value too.
bool IsSystemName(const QString& name)
{
    return std::any_of(std::begin(SystemNames), std::end(SystemNames),
                       [&](const char* system) { return rtl::SameText(name, QString::fromLatin1(system)); });
}

// ---- Nodes --------------------------------------------------------------------------------------------

class TLiteralNode : public TExpressionNode {
public:
    explicit TLiteralNode(Variant value) : FValue(std::move(value)) {}
    Variant Evaluate(const TEvaluation&) const override { return FValue; }

private:
    Variant FValue;
};

class TSystemNode : public TExpressionNode {
public:
    // Upper case gives the context and the visitor one spelling, however the expression wrote the
    // name.
    explicit TSystemNode(const QString& name) : FName(name.toUpper()) {}
    Variant Evaluate(const TEvaluation& evaluation) const override
    {
        return evaluation.Context.System(FName);
    }
    void Visit(TExpressionVisitor& visitor) const override { visitor.System(FName); }

private:
    QString FName;
};

class TFieldNode : public TExpressionNode {
public:
    TFieldNode(QString dataSet, QString field) : FDataSet(std::move(dataSet)), FField(std::move(field)) {}
    Variant Evaluate(const TEvaluation& evaluation) const override
    {
        return evaluation.Context.Field(FDataSet, FField);
    }

private:
    QString FDataSet;
    QString FField;
};

// <Name> names a variable only; a bare Name may also call a layout function without arguments.
class TVariableNode : public TExpressionNode {
public:
    TVariableNode(QString name, bool bare) : FName(std::move(name)), FBare(bare) {}
    Variant Evaluate(const TEvaluation& evaluation) const override
    {
        // The name is looked up at each evaluation, variable first, so a variable hides a layout
        // function of the same name.
        if (std::optional<Variant> value = evaluation.Context.Variable(FName))
            return *std::move(value);
        if (!FBare)
            evaluation.Fail(QStringLiteral("la variable \"%1\" no existe").arg(FName));
        if (std::optional<Variant> value = evaluation.Context.UserFunction(FName, {}))
            return *std::move(value);
        evaluation.Fail(QStringLiteral("el nombre \"%1\" no es una variable ni una función").arg(FName));
    }

private:
    QString FName;
    bool FBare;
};

class TUnaryNode : public TExpressionNode {
public:
    TUnaryNode(Op op, NodePtr operand) : FOp(op), FOperand(std::move(operand)) {}
    Variant Evaluate(const TEvaluation& evaluation) const override
    {
        const Variant value = FOperand->Evaluate(evaluation);
        const Kind kind = KindOf(value);
        // Null counts as False here, so NOT on Null is True. For an integer the next test flips
        // the bits: NOT 5 is -6.
        if (FOp == Op::Not && IsLogical(kind))
            return !BooleanOf(value);
        if (FOp == Op::Not && kind == Kind::Integer)
            return IntegerResult(~IntegerOf(value));
        // Negation is done in 64 bits: the lowest 32-bit integer turns into a positive value out
        // of range, returned as a double. Null gives 0.
        if (FOp == Op::Negate && IsIntegral(kind))
            return IntegerResult(-IntegerOf(value));
        if (FOp == Op::Negate && kind == Kind::Float)
            return -NumberOf(value);
        // A plus returns its operand unchanged but turns Null into the integer 0. Dates, texts and
        // Booleans take neither sign and fail below.
        if (FOp == Op::Identity && (IsIntegral(kind) || kind == Kind::Float))
            return kind == Kind::Nothing ? Variant(0) : value;
        FailType(evaluation, FOp, value);
    }
    void Visit(TExpressionVisitor& visitor) const override { FOperand->Visit(visitor); }

private:
    Op FOp;
    NodePtr FOperand;
};

class TBinaryNode : public TExpressionNode {
public:
    TBinaryNode(Op op, NodePtr left, NodePtr right)
        : FOp(op), FLeft(std::move(left)), FRight(std::move(right))
    {
    }
    Variant Evaluate(const TEvaluation& evaluation) const override
    {
        // The left side is evaluated first and kept, since it is the result when it decides: False
        // AND x gives False and True OR x gives True without reading x. Null on the left decides
        // nothing, and XOR needs both sides.
        const Variant left = FLeft->Evaluate(evaluation);
        // A Boolean left side that decides the answer spares the right side, as compiled Pascal does.
        if ((FOp == Op::And || FOp == Op::Or) && KindOf(left) == Kind::Boolean &&
            left.ToBoolean() == (FOp == Op::Or))
            return left;
        const Variant right = FRight->Evaluate(evaluation);
        switch (FOp) {
        // One text operand is enough to join: 'Total: ' + 5 is 'Total: 5'. Operands group from the
        // left, so 1 + 2 + 'a' is '3a' and 'a' + 1 + 2 is 'a12'.
        case Op::Add:
            if (KindOf(left) == Kind::Text || KindOf(right) == Kind::Text)
                return TextOf(left) + TextOf(right);
            return Arithmetic(evaluation, FOp, left, right);
        case Op::Subtract:
        case Op::Multiply:
            return Arithmetic(evaluation, FOp, left, right);
        case Op::Divide:
        case Op::IntDivide:
        case Op::Modulo:
            return Division(evaluation, FOp, left, right);
        case Op::And:
        case Op::Or:
        case Op::Xor:
            return Logic(evaluation, FOp, left, right);
        default:
            return Holds(FOp, Compare(evaluation, FOp, left, right));
        }
    }
    void Visit(TExpressionVisitor& visitor) const override
    {
        FLeft->Visit(visitor);
        FRight->Visit(visitor);
    }

private:
    Op FOp;
    NodePtr FLeft;
    NodePtr FRight;
};

// Only the chosen branch is evaluated, so a branch may guard against what the other would raise.
class TIifNode : public TExpressionNode {
public:
    TIifNode(NodePtr condition, NodePtr whenTrue, NodePtr whenFalse)
        : FCondition(std::move(condition)), FWhenTrue(std::move(whenTrue)), FWhenFalse(std::move(whenFalse))
    {
    }
    Variant Evaluate(const TEvaluation& evaluation) const override
    {
        const bool chosen = Condition(evaluation, FCondition->Evaluate(evaluation));
        return (chosen ? FWhenTrue : FWhenFalse)->Evaluate(evaluation);
    }
    // Both branches are shown, unlike in Evaluate, because which one will be chosen is not known
    // without a context.
    void Visit(TExpressionVisitor& visitor) const override
    {
        FCondition->Visit(visitor);
        FWhenTrue->Visit(visitor);
        FWhenFalse->Visit(visitor);
    }

private:
    NodePtr FCondition;
    NodePtr FWhenTrue;
    NodePtr FWhenFalse;
};

// The arguments are all evaluated, left to right, before the call; IIF has a node of its own
// because it must not do that.
Arguments EvaluateAll(const std::vector<NodePtr>& nodes, const TEvaluation& evaluation)
{
    Arguments values;
    values.reserve(nodes.size());
    for (const NodePtr& node : nodes)
        values.push_back(node->Evaluate(evaluation));
    return values;
}

void VisitAll(const std::vector<NodePtr>& nodes, TExpressionVisitor& visitor)
{
    for (const NodePtr& node : nodes)
        node->Visit(visitor);
}

class TBuiltinNode : public TExpressionNode {
public:
    TBuiltinNode(const TBuiltin& builtin, std::vector<NodePtr> arguments)
        : FBuiltin(builtin), FArguments(std::move(arguments))
    {
    }
    Variant Evaluate(const TEvaluation& evaluation) const override
    {
        return FBuiltin.Apply(EvaluateAll(FArguments, evaluation));
    }
    void Visit(TExpressionVisitor& visitor) const override { VisitAll(FArguments, visitor); }

private:
    const TBuiltin& FBuiltin;
    std::vector<NodePtr> FArguments;
};

class TUserFunctionNode : public TExpressionNode {
public:
    TUserFunctionNode(QString name, std::vector<NodePtr> arguments)
        : FName(std::move(name)), FArguments(std::move(arguments))
    {
    }
    Variant Evaluate(const TEvaluation& evaluation) const override
    {
        // Existence is settled at evaluation, after the arguments: an empty optional from the
        // context means that there is no such function.
        if (std::optional<Variant> value =
                evaluation.Context.UserFunction(FName, EvaluateAll(FArguments, evaluation)))
            return *std::move(value);
        evaluation.Fail(QStringLiteral("la función \"%1\" no existe").arg(FName));
    }
    void Visit(TExpressionVisitor& visitor) const override { VisitAll(FArguments, visitor); }

private:
    QString FName;
    std::vector<NodePtr> FArguments;
};

// The argument is a complete TExpression and is not evaluated by this node: the context receives
// it with the function's name in upper case and the band, which is empty when none was written.
class TAggregateNode : public TExpressionNode {
public:
    TAggregateNode(QString function, std::unique_ptr<const TExpression> argument, QString band)
        : FFunction(std::move(function)), FArgument(std::move(argument)), FBand(std::move(band))
    {
    }
    Variant Evaluate(const TEvaluation& evaluation) const override
    {
        return evaluation.Context.Aggregate(FFunction, *FArgument, FBand);
    }
    // The visitor gets the argument whole; the walk does not enter it, so a visitor interested in
    // what is inside must call Visit on it.
    void Visit(TExpressionVisitor& visitor) const override
    {
        visitor.Aggregate(FFunction, *FArgument, FBand);
    }

private:
    QString FFunction;
    std::unique_ptr<const TExpression> FArgument;
    QString FBand;
};

// ---- Tokens -------------------------------------------------------------------------------------------

enum class TokenKind {
    End,
    Number,     // Value holds it
    String,     // Text holds the text without quotes
    Name,       // names and keywords
    QuotedName, // "field"
    Reference,  // <Name> or <DATASET."field">: Text is the name, Field the field
    Symbol,
};

// Position and End mark the token in the source, End being the index after its last character.
// Describe and ParseAggregate cut the original spelling out with them, which Text does not hold
// for strings and references.
struct TToken {
    TokenKind Kind = TokenKind::End;
    QString Text;
    QString Field;
    bool HasField = false;
    Variant Value;
    qsizetype Position = 0;
    qsizetype End = 0;
};

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

// The # is allowed after the first character, which lets PAGE# and LINE# be read as one name.
bool IsNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#';
}

} // namespace

// ---- Parser -------------------------------------------------------------------------------------------

class TExpressionParser {
public:
    explicit TExpressionParser(const QString& text) : FText(text) { Tokenize(); }

    std::unique_ptr<TExpression> ParseWhole()
    {
        // An empty or blank text yields just the End token and gets its own message; otherwise
        // ParsePrimary would report a missing value.
        if (Peek().Kind == TokenKind::End)
            Fail(Peek(), QStringLiteral("la expresión está vacía"));
        NodePtr root = ParseComparison();
        // The grammar stops at the first token it cannot use, so `1 2` would pass as 1 without
        // this test.
        if (Peek().Kind != TokenKind::End)
            Fail(Peek(),
                 QStringLiteral("se esperaba el fin de la expresión y se encontró %1").arg(Describe(Peek())));
        return std::unique_ptr<TExpression>(new TExpression(FText, std::move(root)));
    }

private:
    // ---- Scanning

    QChar At(qsizetype index) const { return index < FText.size() ? FText.at(index) : QChar(); }

    // The list ends with an End token whenever scanning succeeds; Peek and Next count on it and
    // stop there. Its Position is the text's length, where a message about an early end points.
    void Tokenize()
    {
        qsizetype i = 0;
        while (true) {
            while (i < FText.size() && FText.at(i).isSpace())
                ++i;
            TToken token;
            token.Position = i;
            if (i >= FText.size()) {
                token.End = i;
                FTokens.push_back(token);
                return;
            }
            i = Scan(token, i);
            token.End = i;
            FTokens.push_back(std::move(token));
        }
    }

    // Reads the token that starts at i into token; answers the index after it.
    qsizetype Scan(TToken& token, qsizetype i)
    {
        const QChar c = FText.at(i);
        // A sign is not part of a number: -5 becomes a symbol and a number, and ParseFactor joins
        // them in a TUnaryNode. A leading point does not start a number either, so .5 must be
        // written 0.5.
        if (c.isDigit())
            return ScanNumber(token, i);
        if (c == u'\'')
            return ScanString(token, i);
        if (c == u'"') {
            token.Kind = TokenKind::QuotedName;
            return ScanQuotedName(token.Text, i);
        }
        if (IsNameStart(c)) {
            token.Kind = TokenKind::Name;
            const qsizetype end = NameEnd(i);
            token.Text = FText.mid(i, end - i);
            return end;
        }
        // The reference is tried before the operators. `a<b` stays a comparison because no >
        // follows the name, but in `a<b>c` the middle is read as the reference <b>; a blank after
        // the < keeps it an operator.
        if (c == u'<') {
            if (const qsizetype end = ScanReference(token, i); end > i)
                return end;
        }
        token.Kind = TokenKind::Symbol;
        // Longer symbols come first, or <= would be read as < and =.
        static const QString twoCharacters[] = {QStringLiteral("<="), QStringLiteral("<>"),
                                                QStringLiteral(">=")};
        for (const QString& symbol : twoCharacters)
            if (QStringView(FText).mid(i, 2) == symbol) {
                token.Text = symbol;
                return i + 2;
            }
        if (!QStringLiteral("+-*/=<>(),.").contains(c))
            Fail(i, QStringLiteral("carácter inesperado '%1'").arg(c));
        token.Text = c;
        return i + 1;
    }

    qsizetype NameEnd(qsizetype i) const
    {
        while (i < FText.size() && IsNamePart(FText.at(i)))
            ++i;
        return i;
    }

    qsizetype ScanNumber(TToken& token, qsizetype i)
    {
        const qsizetype start = i;
        bool whole = true;
        while (At(i).isDigit())
            ++i;
        // The point belongs to the number only when a digit follows; `1.` is a number and a
        // separate point symbol.
        if (At(i) == u'.' && At(i + 1).isDigit()) {
            whole = false;
            for (++i; At(i).isDigit(); ++i) {
            }
        }
        // The exponent is looked at ahead and consumed only if a digit follows: 3E+2 has `sign` 1
        // and gives 300 as a double, while 2em is the number 2 and the name em.
        const qsizetype sign = (At(i + 1) == u'+' || At(i + 1) == u'-') ? 1 : 0;
        if ((At(i) == u'e' || At(i) == u'E') && At(i + 1 + sign).isDigit()) {
            whole = false;
            for (i += 1 + sign; At(i).isDigit(); ++i) {
            }
        }
        const QString digits = FText.mid(start, i - start);
        bool fits = false;
        const qlonglong integer = whole ? digits.toLongLong(&fits) : 0;
        token.Kind = TokenKind::Number;
        token.Value = fits ? IntegerResult(integer) : Variant(digits.toDouble());
        return i;
    }

    qsizetype ScanString(TToken& token, qsizetype i)
    {
        token.Kind = TokenKind::String;
        const qsizetype start = i;
        // Two quotes in a row inside the text stand for one: 'a''b' is a'b, and '' alone is the
        // empty text.
        for (++i; i < FText.size(); ++i) {
            if (FText.at(i) != u'\'') {
                token.Text += FText.at(i);
            } else if (At(i + 1) == u'\'') {
                token.Text += u'\'';
                ++i;
            } else {
                return i + 1;
            }
        }
        Fail(start, QStringLiteral("falta la comilla que cierra el texto"));
    }

    qsizetype ScanQuotedName(QString& name, qsizetype i)
    {
        const qsizetype close = FText.indexOf(u'"', i + 1);
        if (close < 0)
            Fail(i, QStringLiteral("faltan las comillas que cierran el nombre del campo"));
        name = FText.mid(i + 1, close - i - 1);
        return close + 1;
    }

    // <Name> or <DATASET."field"> without blanks; answers i when the "<" is the operator.
    qsizetype ScanReference(TToken& token, qsizetype i)
    {
        if (!IsNameStart(At(i + 1)))
            return i;
        const qsizetype nameEnd = NameEnd(i + 1);
        qsizetype end = nameEnd;
        if (At(end) == u'.' && At(end + 1) == u'"') {
            const qsizetype close = FText.indexOf(u'"', end + 2);
            if (close < 0)
                return i;
            token.Field = FText.mid(end + 2, close - end - 2);
            token.HasField = true;
            end = close + 1;
        }
        if (At(end) != u'>')
            return i;
        token.Kind = TokenKind::Reference;
        token.Text = FText.mid(i + 1, nameEnd - i - 1);
        return end + 1;
    }

    // ---- Reading tokens

    const TToken& Peek(std::size_t ahead = 0) const
    {
        return FTokens[std::min(FIndex + ahead, FTokens.size() - 1)];
    }

    // The End token is not passed. The reference stays valid because FTokens does not change after
    // the constructor; ParsePrimary and ParseName use a token after moving on.
    const TToken& Next()
    {
        const TToken& token = FTokens[FIndex];
        if (token.Kind != TokenKind::End)
            ++FIndex;
        return token;
    }

    static bool IsSymbol(const TToken& token, const char* symbol)
    {
        return token.Kind == TokenKind::Symbol && token.Text == QLatin1String(symbol);
    }

    static bool IsKeyword(const TToken& token, const char* keyword)
    {
        return token.Kind == TokenKind::Name && rtl::SameText(token.Text, QString::fromLatin1(keyword));
    }

    static bool IsReserved(const TToken& token)
    {
        static const char* const reserved[] = {"AND", "OR", "XOR", "NOT", "DIV", "MOD"};
        return std::any_of(std::begin(reserved), std::end(reserved),
                           [&](const char* word) { return IsKeyword(token, word); });
    }

    void Expect(const char* symbol)
    {
        if (!IsSymbol(Peek(), symbol))
            Fail(Peek(), QStringLiteral("se esperaba \"%1\" y se encontró %2")
                             .arg(QString::fromLatin1(symbol), Describe(Peek())));
        Next();
    }

    QString Describe(const TToken& token) const
    {
        if (token.Kind == TokenKind::End)
            return QStringLiteral("el fin de la expresión");
        return QStringLiteral("\"%1\"").arg(FText.mid(token.Position, token.End - token.Position));
    }

    [[noreturn]] void Fail(qsizetype position, const QString& what) const
    {
        throw rtl::Exception(QStringLiteral("Error de sintaxis en la expresión \"%1\", posición %2: %3")
                                 .arg(FText, QString::number(position + 1), what));
    }

    [[noreturn]] void Fail(const TToken& token, const QString& what) const { Fail(token.Position, what); }

    // ---- Grammar

    // The operator of the current token among the given ones, consumed; std::nullopt when none matches.
    template <std::size_t N> std::optional<Op> AcceptOperator(const Op (&ops)[N])
    {
        // The whole token is compared, so the order of `ops` does not matter: < does not match a
        // <= token. Keywords arrive as Name tokens and signs as Symbol tokens, hence the two
        // tests.
        for (Op op : ops) {
            const QString symbol = SymbolOf(op);
            const TToken& token = Peek();
            const bool matches = symbol.at(0).isLetter()
                                     ? token.Kind == TokenKind::Name && rtl::SameText(token.Text, symbol)
                                     : token.Kind == TokenKind::Symbol && token.Text == symbol;
            if (matches) {
                Next();
                return op;
            }
        }
        return std::nullopt;
    }

    template <std::size_t N> NodePtr ParseLevel(const Op (&ops)[N], NodePtr (TExpressionParser::*operand)())
    {
        NodePtr left = (this->*operand)();
        // Each operator found takes the tree so far as its left side, so equal ranks group from
        // the left: 10 - 4 - 3 is (10 - 4) - 3, which is 3.
        while (const std::optional<Op> op = AcceptOperator(ops))
            left = std::make_unique<TBinaryNode>(*op, std::move(left), (this->*operand)());
        return left;
    }

    NodePtr ParseComparison()
    {
        // Comparisons rank lowest and AND ranks with the products, as in Pascal: `a = 1 and b = 2`
        // groups as (a = (1 and b)) = 2, so comparisons joined by AND or OR need parentheses.
        static constexpr Op ops[] = {Op::LessEqual, Op::GreaterEqual, Op::NotEqual,
                                     Op::Equal,     Op::Less,         Op::Greater};
        return ParseLevel(ops, &TExpressionParser::ParseSimple);
    }

    NodePtr ParseSimple()
    {
        static constexpr Op ops[] = {Op::Add, Op::Subtract, Op::Or, Op::Xor};
        return ParseLevel(ops, &TExpressionParser::ParseTerm);
    }

    NodePtr ParseTerm()
    {
        static constexpr Op ops[] = {Op::Multiply, Op::Divide, Op::IntDivide, Op::Modulo, Op::And};
        return ParseLevel(ops, &TExpressionParser::ParseFactor);
    }

    NodePtr ParseFactor()
    {
        // A sign or NOT binds tighter than the binary operators: NOT a = b is (NOT a) = b. The
        // call to itself allows several, as in NOT NOT a.
        static constexpr Op ops[] = {Op::Not, Op::Negate, Op::Identity};
        if (const std::optional<Op> op = AcceptOperator(ops))
            return std::make_unique<TUnaryNode>(*op, ParseFactor());
        return ParsePrimary();
    }

    NodePtr ParsePrimary()
    {
        const TToken& token = Peek();
        switch (token.Kind) {
        case TokenKind::Number:
            return std::make_unique<TLiteralNode>(Next().Value);
        case TokenKind::String:
            return std::make_unique<TLiteralNode>(Next().Text);
        case TokenKind::Reference:
            Next();
            if (token.HasField)
                return std::make_unique<TFieldNode>(token.Text, token.Field);
            // System names win over variables, so a variable named LINE cannot be reached, not
            // even as <LINE>.
            if (IsSystemName(token.Text))
                return std::make_unique<TSystemNode>(token.Text);
            return std::make_unique<TVariableNode>(token.Text, false);
        case TokenKind::Name:
            if (IsKeyword(token, "True") || IsKeyword(token, "False"))
                return std::make_unique<TLiteralNode>(IsKeyword(Next(), "True"));
            if (!IsReserved(token))
                return ParseName(Next());
            break;
        default:
            if (IsSymbol(token, "(")) {
                Next();
                NodePtr inner = ParseComparison();
                Expect(")");
                return inner;
            }
        }
        Fail(token, QStringLiteral("se esperaba un valor y se encontró %1").arg(Describe(token)));
    }

    NodePtr ParseName(const TToken& name)
    {
        if (IsSymbol(Peek(), ".")) {
            Next();
            if (Peek().Kind != TokenKind::QuotedName)
                Fail(Peek(), QStringLiteral("se esperaba el nombre de un campo entre comillas dobles"));
            return std::make_unique<TFieldNode>(name.Text, Next().Text);
        }
        if (IsSymbol(Peek(), "(")) {
            Next();
            return ParseCall(name);
        }
        if (IsSystemName(name.Text))
            return std::make_unique<TSystemNode>(name.Text);
        // Now works without parentheses; a built-in that takes arguments does not match here, so a
        // bare Trim is looked up as a variable.
        if (const TBuiltin* builtin = FindBuiltin(name.Text); builtin && builtin->MaxArguments == 0)
            return std::make_unique<TBuiltinNode>(*builtin, std::vector<NodePtr>());
        return std::make_unique<TVariableNode>(name.Text, true);
    }

    // After "(": the arguments up to and including ")".
    std::vector<NodePtr> ParseArguments()
    {
        std::vector<NodePtr> arguments;
        if (IsSymbol(Peek(), ")")) {
            Next();
            return arguments;
        }
        arguments.push_back(ParseComparison());
        while (IsSymbol(Peek(), ",")) {
            Next();
            arguments.push_back(ParseComparison());
        }
        Expect(")");
        return arguments;
    }

    void CheckCount(const TToken& name, const std::vector<NodePtr>& arguments, int least, int most) const
    {
        const auto count = static_cast<int>(arguments.size());
        if (count >= least && count <= most)
            return;
        const QString expected =
            least == most ? QString::number(least) : QStringLiteral("de %1 a %2").arg(least).arg(most);
        // Fails at parsing, with the position of the function's name, so a wrong count shows
        // before the expression is evaluated.
        Fail(name, QStringLiteral("la función %1 espera %2 argumentos y recibió %3")
                       .arg(name.Text, expected)
                       .arg(count));
    }

    NodePtr ParseCall(const TToken& name)
    {
        // Aggregates are parsed apart because their last argument may be a band's name, which
        // ParseArguments would read as a variable.
        if (IsKeyword(name, "SUM") || IsKeyword(name, "COUNT"))
            return ParseAggregate(name);
        std::vector<NodePtr> arguments = ParseArguments();
        if (IsKeyword(name, "IIF")) {
            CheckCount(name, arguments, 3, 3);
            return std::make_unique<TIifNode>(std::move(arguments[0]), std::move(arguments[1]),
                                              std::move(arguments[2]));
        }
        // Built-in functions are found first, so a user function of the same name is not reached.
        if (const TBuiltin* builtin = FindBuiltin(name.Text)) {
            CheckCount(name, arguments, builtin->MinArguments, builtin->MaxArguments);
            return std::make_unique<TBuiltinNode>(*builtin, std::move(arguments));
        }
        return std::make_unique<TUserFunctionNode>(name.Text, std::move(arguments));
    }

    // SUM(expr[, band]), COUNT(band), COUNT(expr[, band]); a band is named by a bare name.
    NodePtr ParseAggregate(const TToken& name)
    {
        const QString function = name.Text.toUpper();
        std::unique_ptr<const TExpression> argument;
        QString band;
        // A single bare name in COUNT is a band, and the literal 1 serves as the argument:
        // COUNT(Detalle). Other forms are expressions: COUNT(<Total>) takes the variable as its
        // argument, since a reference is not a Name token.
        if (function == QLatin1String("COUNT") && Peek().Kind == TokenKind::Name && !IsReserved(Peek()) &&
            IsSymbol(Peek(1), ")")) {
            band = Next().Text;
            argument.reset(new TExpression(QStringLiteral("1"), std::make_unique<TLiteralNode>(1)));
        } else {
            const qsizetype start = Peek().Position;
            NodePtr root = ParseComparison();
            // FIndex - 1 is the last token of the argument, as ParseComparison consumes at least
            // one or throws. SUM( Neto * 2 , Detalle) stores the text `Neto * 2`, without the
            // outer blanks.
            const qsizetype end = FTokens[FIndex - 1].End;
            argument.reset(new TExpression(FText.mid(start, end - start), std::move(root)));
            if (IsSymbol(Peek(), ",")) {
                Next();
                if (Peek().Kind != TokenKind::Name || IsReserved(Peek()))
                    Fail(Peek(), QStringLiteral("se esperaba el nombre de una banda y se encontró %1")
                                     .arg(Describe(Peek())));
                band = Next().Text;
            }
        }
        Expect(")");
        return std::make_unique<TAggregateNode>(function, std::move(argument), band);
    }

    // A reference, so the parser must not outlive the caller's text; TExpression::Parse uses a
    // temporary parser within one statement.
    const QString& FText;
    std::vector<TToken> FTokens;
    std::size_t FIndex = 0;
};

QString ValueToText(const rtl::Variant& value)
{
    if (value.Type() == rtl::VarType::Date) {
        const rtl::TDateTime moment = value.ToDateTime();
        // A time without a date has date part 0: 0.5 is noon and is written as a time alone.
        // Exactly 0 has no time part either and takes the ordinary way.
        if (rtl::DateOf(moment) == 0 && rtl::TimeOf(moment) != 0)
            return rtl::TimeToStr(moment);
    }
    return value.ToString();
}

// ---- TExpression --------------------------------------------------------------------------------------

TExpression::TExpression(QString text, std::unique_ptr<const TExpressionNode> root)
    : FText(std::move(text)), FRoot(std::move(root))
{
}

// Defined here, where TExpressionNode is complete; the unique_ptr to the root needs the full type
// to delete it.
TExpression::~TExpression() = default;

std::unique_ptr<TExpression> TExpression::Parse(const QString& text)
{
    // A syntax error throws, so a parsed TExpression has a root, and Evaluate and Visit use FRoot
    // without a check.
    return TExpressionParser(text).ParseWhole();
}

rtl::Variant TExpression::Evaluate(TExpressionContext& context) const
{
    // An aggregate's argument evaluated through its own TExpression quotes its own text in
    // failures, not the whole expression.
    return FRoot->Evaluate(TEvaluation{context, FText});
}

void TExpression::Visit(TExpressionVisitor& visitor) const
{
    FRoot->Visit(visitor);
}

} // namespace reporting
