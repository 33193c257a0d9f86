/*
 * Turns the text of a row filter into a tree of nodes and evaluates that tree against rows. Parse
 * hands the text to TParser, whose TLexer splits it into tokens up front; recursive descent then
 * builds the tree, looking up field names through the resolver and converting literals to the type
 * of the field they are compared with. That work is done once, so Evaluate just walks the finished
 * tree and fetches field values by index through the caller's callback. EqualityTerms walks the
 * same tree to tell whether it is nothing but "field = literal" terms joined by AND.
 */
#include "platform/data/FilterExpression.h"

#include "platform/rtl/Exception.h"

#include <QLatin1String>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace data {

using TValueOf = std::function<rtl::Variant(int fieldIndex)>;

// One condition of the tree. It stands outside the unnamed namespace because TFilterExpression,
// which has external linkage, holds its root by this type. Evaluating changes nothing in a node,
// so one tree serves any number of rows.
class TFilterNode {
public:
    virtual ~TFilterNode() = default;
    virtual bool Evaluate(const TValueOf& valueOf) const = 0;
    // Adds the node's "field = literal" terms; false when the node is not a pure conjunction of them.
    virtual bool CollectEqualities(std::vector<TFilterEquality>&) const { return false; }
};

namespace {

// A field of the row, or a literal of the text.
struct TOperand {
    int FieldIndex = -1; // -1 for a literal
    TFieldType DataType = TFieldType::ftUnknown;
    rtl::Variant Value; // of a literal

    // The resolver must give indexes of 0 or more; a negative one would make the field pass for a
    // literal.
    bool IsField() const { return FieldIndex >= 0; }
    rtl::Variant ValueIn(const TValueOf& valueOf) const { return IsField() ? valueOf(FieldIndex) : Value; }
};

enum class TCompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

bool IsMissing(const rtl::Variant& value)
{
    return value.IsNull() || value.IsEmpty();
}

// Two-valued logic: any comparison with a missing side is false, "<>" included.
bool Compare(const rtl::Variant& a, TCompareOp op, const rtl::Variant& b)
{
    // This comes before the switch because NotEqual is the negation of ==, which could turn a
    // missing side into a match. For a row whose A is null, both A = 1 and A <> 1 are false.
    if (IsMissing(a) || IsMissing(b))
        return false;
    switch (op) {
    case TCompareOp::Equal:
        return a == b;
    case TCompareOp::NotEqual:
        return !(a == b);
    case TCompareOp::Less:
        return (a <=> b) < 0;
    case TCompareOp::Greater:
        return (a <=> b) > 0;
    case TCompareOp::LessEqual:
        return (a <=> b) <= 0;
    case TCompareOp::GreaterEqual:
        return (a <=> b) >= 0;
    }
    return false;
}

class TComparison final : public TFilterNode {
public:
    TComparison(TOperand left, TCompareOp op, TOperand right)
        : FLeft(std::move(left)), FOp(op), FRight(std::move(right))
    {
    }

    bool Evaluate(const TValueOf& valueOf) const override
    {
        return Compare(FLeft.ValueIn(valueOf), FOp, FRight.ValueIn(valueOf));
    }

    bool CollectEqualities(std::vector<TFilterEquality>& terms) const override
    {
        // Exactly one side must be a field: A = 5 and 5 = A give the same term, while A = B and 1
        // = 1 give none.
        if (FOp != TCompareOp::Equal || FLeft.IsField() == FRight.IsField())
            return false;
        const TOperand& field = FLeft.IsField() ? FLeft : FRight;
        const TOperand& literal = FLeft.IsField() ? FRight : FLeft;
        terms.push_back({field.FieldIndex, literal.Value});
        return true;
    }

private:
    TOperand FLeft;
    TCompareOp FOp;
    TOperand FRight;
};

// True as soon as one item equals the value. Items may be fields of the same row as well as
// literals. A missing value equals nothing, so A IN (1, 2) is false when A is null. It reports no
// equality term, even for a list of one item.
class TInList final : public TFilterNode {
public:
    TInList(TOperand operand, std::vector<TOperand> items)
        : FOperand(std::move(operand)), FItems(std::move(items))
    {
    }

    bool Evaluate(const TValueOf& valueOf) const override
    {
        const rtl::Variant value = FOperand.ValueIn(valueOf);
        return std::any_of(FItems.begin(), FItems.end(), [&](const TOperand& item) {
            return Compare(value, TCompareOp::Equal, item.ValueIn(valueOf));
        });
    }

private:
    TOperand FOperand;
    std::vector<TOperand> FItems;
};

class TNullTest final : public TFilterNode {
public:
    TNullTest(TOperand operand, bool negated) : FOperand(std::move(operand)), FNegated(negated) {}

    bool Evaluate(const TValueOf& valueOf) const override
    {
        // The != works as an exclusive or: IS NULL returns the test as it is, IS NOT NULL flips
        // it.
        return IsMissing(FOperand.ValueIn(valueOf)) != FNegated;
    }

private:
    TOperand FOperand;
    bool FNegated;
};

// A plain inversion, with no third "unknown" state: when A is null, NOT A = 1 is true although A
// <> 1 is false.
class TNot final : public TFilterNode {
public:
    explicit TNot(std::unique_ptr<TFilterNode> operand) : FOperand(std::move(operand)) {}

    bool Evaluate(const TValueOf& valueOf) const override { return !FOperand->Evaluate(valueOf); }

private:
    std::unique_ptr<TFilterNode> FOperand;
};

class TAnd final : public TFilterNode {
public:
    TAnd(std::unique_ptr<TFilterNode> left, std::unique_ptr<TFilterNode> right)
        : FLeft(std::move(left)), FRight(std::move(right))
    {
    }

    bool Evaluate(const TValueOf& valueOf) const override
    {
        return FLeft->Evaluate(valueOf) && FRight->Evaluate(valueOf);
    }

    bool CollectEqualities(std::vector<TFilterEquality>& terms) const override
    {
        // When the right side fails, the terms of the left side are already in the list, so the
        // list means something only if the outermost call returns true.
        return FLeft->CollectEqualities(terms) && FRight->CollectEqualities(terms);
    }

private:
    std::unique_ptr<TFilterNode> FLeft;
    std::unique_ptr<TFilterNode> FRight;
};

// Keeps the inherited CollectEqualities, which answers false: a row may match one side alone, so
// neither side's equality is bound to hold.
class TOr final : public TFilterNode {
public:
    TOr(std::unique_ptr<TFilterNode> left, std::unique_ptr<TFilterNode> right)
        : FLeft(std::move(left)), FRight(std::move(right))
    {
    }

    bool Evaluate(const TValueOf& valueOf) const override
    {
        return FLeft->Evaluate(valueOf) || FRight->Evaluate(valueOf);
    }

private:
    std::unique_ptr<TFilterNode> FLeft;
    std::unique_ptr<TFilterNode> FRight;
};

enum class TTokenKind { Name, BracketName, Number, Text, Symbol, End };

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    QString Source;  // as written, for messages
    QString Content; // the field name, the unquoted text, the number's digits or the symbol
    // Counted from 0; PositionText turns it into the 1-based number shown in messages.
    int Position = 0;
};

[[noreturn]] void RaiseSyntaxError(const QString& filter, const QString& what)
{
    // Joined with + instead of arg, so a "%1" inside the filter's own text is left untouched.
    throw rtl::Exception(QStringLiteral("Error en el filtro \"") + filter + QStringLiteral("\": ") + what);
}

QString PositionText(int index)
{
    return QString::number(index + 1);
}

// A token as a message shows it: in quotes, unless it is a quoted text already.
QString Quoted(const TToken& token)
{
    return token.Kind == TTokenKind::Text ? token.Source
                                          : QStringLiteral("'") + token.Source + QStringLiteral("'");
}

// Good for one pass: Tokens moves FPos to the end of the text, and a second call would give just
// the End token. It keeps a reference to the text, which must outlive it.
class TLexer {
public:
    explicit TLexer(const QString& text) : FText(text) {}

    std::vector<TToken> Tokens()
    {
        std::vector<TToken> tokens;
        for (SkipBlanks(); FPos < FText.size(); SkipBlanks())
            tokens.push_back(Next());
        // The closing End token lets the parser look at the current token without checking whether
        // any are left.
        tokens.push_back({TTokenKind::End, QString(), QString(), static_cast<int>(FText.size())});
        return tokens;
    }

private:
    // Past the end this answers a null character, which is no digit, quote or operator, so looking
    // ahead needs no length check of its own.
    QChar At(qsizetype index) const { return index < FText.size() ? FText[index] : QChar(); }

    // The message ends with the position of the token that starts at start.
    [[noreturn]] void FailAt(const QString& what, qsizetype start) const
    {
        RaiseSyntaxError(FText, what + QStringLiteral(" ") + PositionText(static_cast<int>(start)));
    }

    void SkipBlanks()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
    }

    TToken Next()
    {
        const QChar c = FText[FPos];
        if (c.isLetter() || c == u'_')
            return Name();
        if (c == u'[')
            return BracketName();
        if (c == u'\'')
            return Text();
        // Tried before Symbol because a sign is valid only as the start of a number. There is no
        // arithmetic: a "-" without a number after it reaches Symbol and is refused.
        if (StartsNumber())
            return Number();
        return Symbol();
    }

    // Call it once FPos is past the token, because Source is cut from start up to FPos.
    TToken Make(TTokenKind kind, qsizetype start, QString content) const
    {
        return {kind, FText.mid(start, FPos - start), std::move(content), static_cast<int>(start)};
    }

    // Letters and digits are those of Unicode, so an accented name needs no brackets; a name with
    // a blank does.
    TToken Name()
    {
        const qsizetype start = FPos;
        while (FPos < FText.size() && (FText[FPos].isLetterOrNumber() || FText[FPos] == u'_'))
            ++FPos;
        return Make(TTokenKind::Name, start, FText.mid(start, FPos - start));
    }

    TToken BracketName()
    {
        const qsizetype start = FPos;
        const qsizetype close = FText.indexOf(u']', start + 1);
        if (close < 0)
            FailAt(QStringLiteral("falta el ']' que cierra el nombre que empieza en la posición"), start);
        // The first "]" closes the name, and there is no escape for one inside it. "[ Order No ]"
        // gives the content "Order No", while Source keeps the brackets and blanks for messages.
        FPos = close + 1;
        const QString name = FText.mid(start + 1, close - start - 1).trimmed();
        if (name.isEmpty())
            FailAt(QStringLiteral("falta el nombre del campo entre los corchetes de la posición"), start);
        return Make(TTokenKind::BracketName, start, name);
    }

    // Single quotes, a doubled quote standing for one.
    TToken Text()
    {
        const qsizetype start = FPos++;
        QString content;
        for (;;) {
            if (FPos >= FText.size())
                FailAt(QStringLiteral("falta la comilla que cierra el texto que empieza en la posición"),
                       start);
            const QChar c = FText[FPos++];
            // For 'it''s', the quote after "it" is followed by another, so one quote is added and
            // the second skipped; the last quote has none after it and ends the text with the
            // content it's.
            if (c != u'\'') {
                content += c;
            } else if (At(FPos) == u'\'') {
                content += c;
                ++FPos;
            } else {
                return Make(TTokenKind::Text, start, content);
            }
        }
    }

    bool StartsNumber() const
    {
        qsizetype i = FPos;
        if (FText[i] == u'-' || FText[i] == u'+')
            ++i;
        // Accepts the start of 5, -5, .5 and -.5, but not a sign or a point alone.
        return At(i).isDigit() || (At(i) == u'.' && At(i + 1).isDigit());
    }

    // An optional sign, digits, and a decimal part after "."; the filter language does not follow the
    // regional decimal separator.
    TToken Number()
    {
        const qsizetype start = FPos;
        if (FText[FPos] == u'-' || FText[FPos] == u'+')
            ++FPos;
        while (At(FPos).isDigit())
            ++FPos;
        // The point belongs to the number only when a digit follows: 12.5 is one token, but in
        // "12." the point is left over and Symbol refuses it.
        if (At(FPos) == u'.' && At(FPos + 1).isDigit()) {
            ++FPos;
            while (At(FPos).isDigit())
                ++FPos;
        }
        return Make(TTokenKind::Number, start, FText.mid(start, FPos - start));
    }

    TToken Symbol()
    {
        const qsizetype start = FPos;
        const QChar c = FText[FPos++];
        // The two-character operators are tried first, so "<=" is not read as "<" and "=". With a
        // blank between them they are two tokens, and the parser then fails at the "=" where it
        // expects a value.
        if ((c == u'<' && (At(FPos) == u'>' || At(FPos) == u'=')) || (c == u'>' && At(FPos) == u'='))
            ++FPos;
        else if (!QStringLiteral("=<>(),").contains(c))
            RaiseSyntaxError(FText, QStringLiteral("el carácter '%1' de la posición %2 no es válido")
                                        .arg(QString(c), PositionText(static_cast<int>(start))));
        return Make(TTokenKind::Symbol, start, FText.mid(start, FPos - start));
    }

    const QString& FText;
    qsizetype FPos = 0;
};

bool IsKeyword(const TToken& token, const char* word)
{
    return token.Kind == TTokenKind::Name &&
           token.Content.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// These words cannot be bare field names. In brackets, as in [In], the token is a BracketName,
// which IsKeyword does not match, so such a field can still be used.
bool IsReservedWord(const TToken& token)
{
    for (const char* word : {"AND", "OR", "NOT", "IN", "IS", "NULL"})
        if (IsKeyword(token, word))
            return true;
    return false;
}

bool IsOperand(const TToken& token)
{
    switch (token.Kind) {
    case TTokenKind::Name:
        return !IsReservedWord(token);
    case TTokenKind::BracketName:
    case TTokenKind::Number:
    case TTokenKind::Text:
        return true;
    default:
        return false;
    }
}

bool IsSymbol(const TToken& token, const char16_t* symbol)
{
    return token.Kind == TTokenKind::Symbol && token.Content == QStringView(symbol);
}

std::optional<TCompareOp> ComparisonOf(const TToken& token)
{
    // Parentheses and commas are symbols too; they match no entry below and also give nullopt.
    if (token.Kind != TTokenKind::Symbol)
        return std::nullopt;
    static const std::pair<const char16_t*, TCompareOp> operators[] = {
        {u"=", TCompareOp::Equal},   {u"<>", TCompareOp::NotEqual},  {u"<", TCompareOp::Less},
        {u">", TCompareOp::Greater}, {u"<=", TCompareOp::LessEqual}, {u">=", TCompareOp::GreaterEqual},
    };
    for (const auto& [symbol, op] : operators)
        if (token.Content == QStringView(symbol))
            return op;
    return std::nullopt;
}

// A number literal is an Integer when it is whole and fits, a Double otherwise.
rtl::Variant NumberValue(const QString& digits)
{
    // A decimal point makes toLongLong fail and leaves whole false. So 42 becomes an Integer,
    // while 3000000000, too big for 32 bits, and 1.5 become Doubles.
    bool whole = false;
    const qlonglong number = digits.toLongLong(&whole);
    if (whole && number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max())
        return static_cast<std::int32_t>(number);
    return digits.toDouble();
}

rtl::Variant LiteralValue(const TToken& literal)
{
    return literal.Kind == TTokenKind::Number ? NumberValue(literal.Content) : rtl::Variant(literal.Content);
}

// The literal in the kind the field stores, so that rows compare without conversions. Raises
// rtl::EConvertError when it does not convert.
rtl::Variant LiteralForField(const TToken& literal, TFieldType type)
{
    // A number against a text field keeps its digits as written: codes kept as text have leading zeros.
    if (IsTextType(type))
        return CoerceToFieldType(literal.Content, type, 0);
    const rtl::Variant value = LiteralValue(literal);
    if (!IsNumericType(type))
        return CoerceToFieldType(value, type, 0);
    // A number the field's kind cannot hold (1.5 against an integer field, 70000 against a smallint) stays a
    // double: rounding or refusing it would change what the comparison means.
    const rtl::Variant number(value.ToDouble());
    try {
        rtl::Variant converted = CoerceToFieldType(number, type, 0);
        if (converted == number)
            return converted;
    } catch (const rtl::EConvertError&) {
    }
    return number;
}

// Recursive descent over the tokens, loosest first:
//   filter    := or End
//   or        := and { OR and }
//   and       := not { AND not }
//   not       := NOT not | primary
//   primary   := "(" or ")" | predicate
//   predicate := operand ( compare operand | IN "(" operand { "," operand } ")" | IS [NOT] NULL )
class TParser {
public:
    // The whole text is split before parsing starts, so a bad character near the end is reported
    // ahead of a grammar error near the beginning. The text and the resolver are held by reference
    // and must live until ParseFilter returns.
    TParser(const QString& text, const TFilterFieldResolver& resolve)
        : FText(text), FResolve(resolve), FTokens(TLexer(text).Tokens())
    {
    }

    std::unique_ptr<const TFilterNode> ParseFilter()
    {
        if (Current().Kind == TTokenKind::End)
            Fail(QStringLiteral("no tiene ninguna condición"));
        auto root = ParseOr();
        // Without this check, whatever follows a complete condition would be silently ignored,
        // such as the last ")" in "(A = 1))".
        if (Current().Kind != TTokenKind::End)
            FailExpected(QStringLiteral("AND, OR o el final del filtro"));
        return root;
    }

private:
    const TToken& Current() const { return FTokens[FPos]; }
    // The parser advances only past a token it has recognised, never past End, so FPos stays in
    // range. The references remain valid because FTokens does not change after construction.
    const TToken& Advance() { return FTokens[FPos++]; }

    [[noreturn]] void Fail(const QString& what) const { RaiseSyntaxError(FText, what); }

    // "falta X después de 'Y'" at the end of the text, "se esperaba X ... y se encontró 'Z' en la posición N"
    // before another token.
    [[noreturn]] void FailExpected(const QString& what) const
    {
        const QString after =
            FPos > 0 ? QStringLiteral(" después de ") + Quoted(FTokens[FPos - 1]) : QString();
        const TToken& found = Current();
        if (found.Kind == TTokenKind::End)
            Fail(QStringLiteral("falta %1%2").arg(what, after));
        // The form of arg with several strings fills all places in one pass, so a "%1" inside a
        // quoted token is not taken for a place.
        Fail(QStringLiteral("se esperaba %1%2 y se encontró %3 en la posición %4")
                 .arg(what, after, Quoted(found), PositionText(found.Position)));
    }

    // Chains grow to the left: A = 1 OR B = 2 OR C = 3 becomes TOr(TOr(A, B), C). Since each side
    // comes from ParseAnd, A = 1 OR B = 2 AND C = 3 groups the last two first.
    std::unique_ptr<TFilterNode> ParseOr()
    {
        auto node = ParseAnd();
        while (IsKeyword(Current(), "OR")) {
            Advance();
            node = std::make_unique<TOr>(std::move(node), ParseAnd());
        }
        return node;
    }

    std::unique_ptr<TFilterNode> ParseAnd()
    {
        auto node = ParseNot();
        while (IsKeyword(Current(), "AND")) {
            Advance();
            node = std::make_unique<TAnd>(std::move(node), ParseNot());
        }
        return node;
    }

    // Calls itself, so NOT may be repeated. It covers only the next primary: NOT A = 1 AND B = 2
    // means (NOT A = 1) AND B = 2, and negating both needs parentheses.
    std::unique_ptr<TFilterNode> ParseNot()
    {
        if (!IsKeyword(Current(), "NOT"))
            return ParsePrimary();
        Advance();
        return std::make_unique<TNot>(ParseNot());
    }

    std::unique_ptr<TFilterNode> ParsePrimary()
    {
        if (IsOperand(Current()))
            return ParsePredicate();
        // Parentheses group conditions, not values, so (A) = 1 is refused: inside them A must be
        // followed by an operator, IN or IS.
        if (!IsSymbol(Current(), u"("))
            FailExpected(QStringLiteral("una condición"));
        const TToken& open = Advance();
        auto node = ParseOr();
        // At the end of the text the message points to the "(" left open, because the end itself
        // would not tell which one it was.
        if (Current().Kind == TTokenKind::End)
            Fail(QStringLiteral("falta ')' para cerrar el '(' de la posición ") +
                 PositionText(open.Position));
        if (!IsSymbol(Current(), u")"))
            FailExpected(QStringLiteral("AND, OR o ')'"));
        Advance();
        return node;
    }

    std::unique_ptr<TFilterNode> ParsePredicate()
    {
        const TToken& leftToken = Current();
        TOperand left = ParseOperand();
        if (const auto op = ComparisonOf(Current())) {
            Advance();
            const TToken& rightToken = Current();
            TOperand right = ExpectOperand();
            // A literal may stand on either side, so both directions are tried; at most one has an
            // effect, since Conform needs a literal on the one hand and a field on the other.
            Conform(left, leftToken, right, rightToken);
            Conform(right, rightToken, left, leftToken);
            return std::make_unique<TComparison>(std::move(left), *op, std::move(right));
        }
        if (IsKeyword(Current(), "IN")) {
            Advance();
            // left is still intact while ParseInItems reads it: std::move is just a cast, and the
            // actual move happens inside make_unique, after both arguments are ready.
            return std::make_unique<TInList>(std::move(left), ParseInItems(left, leftToken));
        }
        if (IsKeyword(Current(), "IS")) {
            Advance();
            // NOT inside a predicate is accepted only here, after IS. A NOT IN (1) is refused and
            // has to be written NOT A IN (1).
            const bool negated = IsKeyword(Current(), "NOT");
            if (negated)
                Advance();
            if (!IsKeyword(Current(), "NULL"))
                FailExpected(QStringLiteral("NULL"));
            Advance();
            return std::make_unique<TNullTest>(std::move(left), negated);
        }
        FailExpected(QStringLiteral("un operador de comparación, IN o IS"));
    }

    // Starts at the "(" and leaves FPos after the ")". An empty list and a comma before the ")"
    // both fail in ExpectOperand. Each literal item is converted to the type of the left operand
    // when that is a field.
    std::vector<TOperand> ParseInItems(const TOperand& left, const TToken& leftToken)
    {
        if (!IsSymbol(Current(), u"("))
            FailExpected(QStringLiteral("'('"));
        Advance();
        std::vector<TOperand> items;
        for (;;) {
            const TToken& itemToken = Current();
            items.push_back(ExpectOperand());
            Conform(items.back(), itemToken, left, leftToken);
            if (IsSymbol(Current(), u")"))
                break;
            if (!IsSymbol(Current(), u","))
                FailExpected(QStringLiteral("',' o ')'"));
            Advance();
        }
        Advance();
        return items;
    }

    TOperand ExpectOperand()
    {
        if (!IsOperand(Current()))
            FailExpected(QStringLiteral("un valor"));
        return ParseOperand();
    }

    TOperand ParseOperand()
    {
        const TToken& token = Advance();
        if (token.Kind == TTokenKind::Number || token.Kind == TTokenKind::Text)
            return {-1, TFieldType::ftUnknown, LiteralValue(token)};
        // Names are looked up here, once for each mention, so rows are later read by index and an
        // unknown field stops the parse.
        const std::optional<TFilterField> field = FResolve(token.Content);
        if (!field)
            throw rtl::Exception(QStringLiteral("El campo '%1' del filtro no existe").arg(token.Content));
        return {field->Index, field->DataType, rtl::Variant()};
    }

    // Converts a literal compared with a field to the field's kind; leaves anything else alone.
    void Conform(TOperand& literal, const TToken& literalToken, const TOperand& field,
                 const TToken& fieldToken) const
    {
        if (literal.IsField() || !field.IsField())
            return;
        try {
            // Starts again from the token, not from literal.Value, where a number has already lost
            // its leading zeros: 007 against a text field must be compared as "007", not as 7.
            literal.Value = LiteralForField(literalToken, field.DataType);
        } catch (const rtl::EConvertError&) {
            Fail(QStringLiteral("el valor %1 no se puede convertir al tipo del campo '%2' (%3)")
                     .arg(Quoted(literalToken), fieldToken.Content, FieldTypeName(field.DataType)));
        }
    }

    const QString& FText;
    const TFilterFieldResolver& FResolve;
    std::vector<TToken> FTokens;
    std::size_t FPos = 0;
};

} // namespace

TFilterExpression::TFilterExpression(std::unique_ptr<const TFilterNode> root) : FRoot(std::move(root)) {}

// Defined here because the unique_ptr needs the complete TFilterNode to delete the tree.
TFilterExpression::~TFilterExpression() = default;

std::unique_ptr<TFilterExpression> TFilterExpression::Parse(const QString& text,
                                                            const TFilterFieldResolver& resolve)
{
    // The parser is a temporary. The finished nodes hold their own indexes and values, so neither
    // the text nor the resolver is needed afterwards.
    return std::unique_ptr<TFilterExpression>(new TFilterExpression(TParser(text, resolve).ParseFilter()));
}

// valueOf may be called several times for one field, or not at all, since AND, OR and IN stop as
// soon as the result is known.
bool TFilterExpression::Evaluate(const std::function<rtl::Variant(int fieldIndex)>& valueOf) const
{
    return FRoot->Evaluate(valueOf);
}

std::optional<std::vector<TFilterEquality>> TFilterExpression::EqualityTerms() const
{
    std::vector<TFilterEquality> terms;
    // On failure the terms collected so far are dropped. nullopt does not mean a bad filter, just
    // one that must be tested row by row with Evaluate. A returned list has at least one term, in
    // the order of the text, and may name a field twice, as A = 1 AND A = 2 does.
    if (!FRoot->CollectEqualities(terms))
        return std::nullopt;
    return terms;
}

} // namespace data
