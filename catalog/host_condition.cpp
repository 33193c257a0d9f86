/*
 * Turns a condition typed as text into SQL that holds placeholders instead of the typed values.
 * TTokenizer cuts the whole text into tokens first, then TConditionParser walks them by index, one
 * method per grammar rule, each returning the SQL of what it read. Column names are written back
 * in the spelling of the given tables, and numbers and quoted texts go to the result's value list,
 * so no typed text is copied into the SQL. The first error ends the parse through Fail, which
 * throws. Both public functions build a parser for a single use.
 */
#include "catalog/host_condition.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

#include <limits>

namespace catalog {
namespace {

// Groups and NOTs nest at most this deep: a condition of a few selections never comes near it, and a
// text made of thousands of parentheses must not exhaust the stack.
constexpr int DeepestNesting = 64;

enum class TTokenKind { Name, Number, Text, Symbol, End };

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    QString Text;       // a name as written, a symbol
    rtl::Variant Value; // a number or a text
    // Zero-based offset of the token's first character; Fail adds 1 when it shows it.
    qsizetype Position = 0;
};

// Being noreturn, it lets Symbol and Predicate end with a call to it and no return value.
[[noreturn]] void Fail(qsizetype position, const QString& what)
{
    // The explanation is put in last, so a percent sign quoted from the text cannot be taken for a
    // place marker.
    throw rtl::EConvertError(
        QStringLiteral("La condición no es válida (posición %1): %2").arg(position + 1).arg(what));
}

// ASCII letters and the underscore only: an accented letter or ñ outside quotes is refused by
// Symbol.
bool IsNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsNamePart(QChar c)
{
    return IsNameStart(c) || c.isDigit();
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Splits the text into names (with at most one table letter before a dot), numbers, quoted texts and the
// symbols of comparisons, lists and groups. Anything else (comments, statement separators, other
// quotes, operators) ends the parse.
class TTokenizer {
public:
    explicit TTokenizer(const QString& text) : FText(text) {}

    // Good for one call, since FAt is left at the end of the text. The list always closes with an
    // End token, which the parser relies on to look at the current token without a bounds test.
    std::vector<TToken> Tokens()
    {
        std::vector<TToken> tokens;
        for (SkipBlanks(); FAt < FText.size(); SkipBlanks())
            tokens.push_back(Next());
        // End sits just past the last character, so an error such as a dangling AND is reported
        // there.
        tokens.push_back({TTokenKind::End, {}, {}, FAt});
        return tokens;
    }

private:
    void SkipBlanks()
    {
        while (FAt < FText.size() &&
               (FText[FAt] == u' ' || FText[FAt] == u'\t' || FText[FAt] == u'\r' || FText[FAt] == u'\n'))
            ++FAt;
    }

    // Past the end it gives a null character, which is no letter, digit, dot or quote, so
    // lookahead needs no test of its own.
    QChar At(qsizetype index) const { return index < FText.size() ? FText[index] : QChar(); }

    TToken Next()
    {
        const QChar c = FText[FAt];
        if (IsNameStart(c))
            return Name();
        // A minus is a sign only when a digit follows directly. In "- 3" or "--" it reaches
        // Symbol, which refuses it.
        if (IsDigit(c) || (c == u'-' && IsDigit(At(FAt + 1))))
            return Number();
        if (c == u'\'')
            return QuotedText();
        return Symbol();
    }

    // Keywords come out as names too; the parser tells them apart. One dot is taken at most, so in
    // "a.b.c" the second dot is left for Symbol to refuse.
    TToken Name()
    {
        const qsizetype start = FAt;
        ReadNamePart();
        if (At(FAt) == u'.') {
            ++FAt;
            if (!IsNameStart(At(FAt)))
                Fail(FAt, QStringLiteral("se esperaba un nombre de columna después del punto"));
            ReadNamePart();
        }
        return {TTokenKind::Name, FText.mid(start, FAt - start), {}, start};
    }

    void ReadNamePart()
    {
        while (FAt < FText.size() && IsNamePart(FText[FAt]))
            ++FAt;
    }

    TToken Number()
    {
        const qsizetype start = FAt;
        if (FText[FAt] == u'-')
            ++FAt;
        ReadDigits();
        bool whole = true;
        if (At(FAt) == u'.') {
            ++FAt;
            if (!IsDigit(At(FAt)))
                Fail(FAt, QStringLiteral("se esperaba un dígito después del punto decimal"));
            ReadDigits();
            whole = false;
        }
        // Without this test "1e5" would split into the number 1 and the name e5, and the error
        // would come later and say less.
        if (IsNamePart(At(FAt)) || At(FAt) == u'.')
            Fail(FAt, QStringLiteral("un número no puede seguir con letras ni puntos"));
        const QString text = FText.mid(start, FAt - start);
        return {TTokenKind::Number, text, NumberValue(text, whole), start};
    }

    void ReadDigits()
    {
        while (IsDigit(At(FAt)))
            ++FAt;
    }

    // Whole numbers that fit travel as integers, so that they compare with integer columns exactly.
    static rtl::Variant NumberValue(const QString& text, bool whole)
    {
        // Stays false for a text with decimals, so 12.0 travels as a double although its value is
        // whole.
        bool ok = false;
        const qlonglong integer = whole ? text.toLongLong(&ok) : 0;
        if (ok && integer >= std::numeric_limits<std::int32_t>::min() &&
            integer <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(integer);
        return text.toDouble();
    }

    TToken QuotedText()
    {
        // The opening quote's position is kept, so a missing closing quote is reported where the
        // text began.
        const qsizetype start = FAt++;
        QString value;
        for (;;) {
            if (FAt >= FText.size())
                Fail(start, QStringLiteral("falta la comilla que cierra el texto"));
            // A quote followed by another stands for one quote: 'O''Brien' gives O'Brien. A quote
            // followed by anything else closes the text, and '' alone gives an empty text.
            const QChar c = FText[FAt++];
            if (c != u'\'') {
                value += c;
            } else if (At(FAt) == u'\'') {
                value += c;
                ++FAt;
            } else {
                return {TTokenKind::Text, {}, value, start};
            }
        }
    }

    TToken Symbol()
    {
        // The first match wins, so the two-character symbols must come first; otherwise "<=" would
        // be read as "<" and then "=".
        static const QStringList symbols{QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                         QStringLiteral("("),  QStringLiteral(")"),  QStringLiteral(","),
                                         QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">")};
        for (const QString& symbol : symbols) {
            if (QStringView(FText).mid(FAt).startsWith(symbol)) {
                const qsizetype start = FAt;
                FAt += symbol.size();
                return {TTokenKind::Symbol, symbol, {}, start};
            }
        }
        Fail(FAt, QStringLiteral("el carácter '%1' no está permitido").arg(FText[FAt]));
    }

    // A reference, so the text must outlive the tokenizer. The tokens hold their own strings and
    // do not depend on it.
    const QString& FText;
    qsizetype FAt = 0;
};

// A recursive-descent parse that writes the condition back as it goes:
//   condition := term { OR term }          term := factor { AND factor }
//   factor    := NOT factor | "(" condition ")" | predicate
//   predicate := operand ( comparison operand | [NOT] IN "(" value { "," value } ")"
//                | [NOT] BETWEEN operand AND operand | [NOT] LIKE operand | IS [NOT] NULL )
//   operand   := column | value            value := number | quoted text
class TConditionParser {
public:
    // Tokenizing happens here, so a bad character throws before any parsing. The tables are kept
    // by reference and must outlive the parser.
    TConditionParser(const QString& text, const std::vector<TConditionTable>& tables, const QString& prefix)
        : FTokens(TTokenizer(text).Tokens()), FTables(tables), FPrefix(prefix)
    {
    }

    TParsedCondition Parse(bool closedByParenthesis)
    {
        // While this call builds the SQL, Value appends to FResult.Values, which keeps the
        // numbering and the list in step.
        FResult.Sql = Condition(0);
        // Condition stops at a parenthesis it did not open, which leaves the closing one for this
        // test.
        if (closedByParenthesis && !AcceptSymbol(QStringLiteral(")")))
            Fail(Current().Position, QStringLiteral("se esperaba el paréntesis que cierra la selección"));
        // Catches what follows a complete condition: in "a.cod_empl = 1) OR (1 = 1" the parse
        // stops at OR.
        if (Current().Kind != TTokenKind::End)
            Fail(Current().Position, QStringLiteral("sobra texto después de la condición"));
        return std::move(FResult);
    }

private:
    // No rule accepts the End token, so FAt cannot move past the last element.
    const TToken& Current() const { return FTokens[FAt]; }

    // The kind is tested as well, so a quoted 'AND' stays a value.
    bool IsKeyword(const TToken& token, const char* keyword) const
    {
        return token.Kind == TTokenKind::Name && rtl::SameText(token.Text, QString::fromLatin1(keyword));
    }

    bool AcceptKeyword(const char* keyword)
    {
        if (!IsKeyword(Current(), keyword))
            return false;
        ++FAt;
        return true;
    }

    void ExpectKeyword(const char* keyword)
    {
        if (!AcceptKeyword(keyword))
            Fail(Current().Position, QStringLiteral("se esperaba %1").arg(QString::fromLatin1(keyword)));
    }

    bool AcceptSymbol(const QString& symbol)
    {
        if (Current().Kind != TTokenKind::Symbol || Current().Text != symbol)
            return false;
        ++FAt;
        return true;
    }

    void ExpectSymbol(const QString& symbol)
    {
        if (!AcceptSymbol(symbol))
            Fail(Current().Position, QStringLiteral("se esperaba '%1'").arg(symbol));
    }

    // The outermost level is 0 and each parenthesis or NOT adds 1, so 64 nested groups pass and
    // the 65th is refused.
    void CheckDepth(int depth) const
    {
        if (depth > DeepestNesting)
            Fail(Current().Position, QStringLiteral("la condición anida demasiados grupos"));
    }

    // OR binds loosest: each side is a whole Term, so "x OR y AND z" keeps y and z together, as
    // SQL does.
    QString Condition(int depth)
    {
        QString sql = Term(depth);
        while (AcceptKeyword("OR"))
            sql += QStringLiteral(" OR ") + Term(depth);
        return sql;
    }

    QString Term(int depth)
    {
        QString sql = Factor(depth);
        while (AcceptKeyword("AND"))
            sql += QStringLiteral(" AND ") + Factor(depth);
        return sql;
    }

    QString Factor(int depth)
    {
        CheckDepth(depth);
        if (AcceptKeyword("NOT"))
            return QStringLiteral("NOT ") + Factor(depth + 1);
        // The parentheses are written back, so the SQL groups as the text did. What they hold must
        // be a full condition: "(a.cod_empl) = 1" is refused.
        if (AcceptSymbol(QStringLiteral("("))) {
            const QString inner = Condition(depth + 1);
            ExpectSymbol(QStringLiteral(")"));
            return QStringLiteral("(") + inner + QStringLiteral(")");
        }
        return Predicate();
    }

    // The left operand is read before the operator is known, and operands are read left to right,
    // so parameter numbers follow the text.
    QString Predicate()
    {
        const QString left = Operand();
        static const QStringList comparisons{QStringLiteral("="), QStringLiteral("<>"),
                                             QStringLiteral("<"), QStringLiteral("<="),
                                             QStringLiteral(">"), QStringLiteral(">=")};
        for (const QString& comparison : comparisons)
            if (AcceptSymbol(comparison))
                return left + u' ' + comparison + u' ' + Operand();
        if (AcceptKeyword("IS")) {
            const bool negated = AcceptKeyword("NOT");
            ExpectKeyword("NULL");
            return left + (negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
        }
        // This NOT belongs to IN, BETWEEN or LIKE. A comparison after it, as in "a NOT = 1", falls
        // through to the error.
        const QString negation = AcceptKeyword("NOT") ? QStringLiteral(" NOT") : QString();
        if (AcceptKeyword("IN"))
            return left + negation + QStringLiteral(" IN (") + ValueList() + u')';
        if (AcceptKeyword("BETWEEN")) {
            // The lower bound is read in a statement of its own, because C++ does not fix the
            // order of calls within the sum below and the parameters are numbered as they are
            // read. The AND here belongs to BETWEEN; a later one is left to Term.
            const QString low = Operand();
            ExpectKeyword("AND");
            return left + negation + QStringLiteral(" BETWEEN ") + low + QStringLiteral(" AND ") + Operand();
        }
        if (AcceptKeyword("LIKE"))
            return left + negation + QStringLiteral(" LIKE ") + Operand();
        Fail(Current().Position, QStringLiteral("se esperaba un operador de comparación"));
    }

    // Takes at least one value and accepts neither columns nor a sub-query, since it reads with
    // Value and not Operand.
    QString ValueList()
    {
        ExpectSymbol(QStringLiteral("("));
        QString sql = Value();
        while (AcceptSymbol(QStringLiteral(",")))
            sql += QStringLiteral(", ") + Value();
        ExpectSymbol(QStringLiteral(")"));
        return sql;
    }

    QString Operand()
    {
        // FAt moves on before the name is checked, so Column reports errors by the token's own
        // position.
        if (Current().Kind == TTokenKind::Name)
            return Column(FTokens[FAt++]);
        return Value();
    }

    QString Value()
    {
        const TToken& token = Current();
        if (token.Kind != TTokenKind::Number && token.Kind != TTokenKind::Text)
            Fail(token.Position, QStringLiteral("se esperaba un número o un texto entre comillas"));
        ++FAt;
        // The number is the count of values so far plus 1: with prefix P_ the first is P_1. The
        // colon goes into the SQL but not into the stored name.
        const QString name = FPrefix + QString::number(FResult.Values.size() + 1);
        FResult.Values.emplace_back(name, token.Value);
        return u':' + name;
    }

    QString Column(const TToken& token) const
    {
        static const char* const keywords[] = {"AND", "OR", "NOT", "IN", "BETWEEN", "LIKE", "IS", "NULL"};
        // A keyword where an operand is due is refused here, which is why "= NULL" fails and IS
        // NULL has to be used.
        for (const char* keyword : keywords)
            if (IsKeyword(token, keyword))
                Fail(token.Position, QStringLiteral("se esperaba una columna o un valor"));
        // Without a dot the index is -1, so the name starts at 0 and is the whole text.
        const qsizetype dot = token.Text.indexOf(u'.');
        const QString letter = dot < 0 ? QString() : token.Text.left(dot);
        const QString name = token.Text.mid(dot + 1);
        QString found;
        int matches = 0;
        for (const TConditionTable& table : FTables) {
            if (!letter.isEmpty() && !rtl::SameText(letter, QString(table.Letter)))
                continue;
            for (const QString& column : table.Columns) {
                if (rtl::SameText(column, name)) {
                    // The spelling comes from the table's own list, so "A.cod_empl" becomes
                    // "a.COD_EMPL".
                    found = letter.isEmpty() ? column : QString(table.Letter.toLower()) + u'.' + column;
                    // Counted over all tables: a bare cod_empl found in two of them gives 2 and is
                    // refused as ambiguous, while a letter narrows the search to its table.
                    ++matches;
                }
            }
        }
        if (matches == 0)
            Fail(token.Position, QStringLiteral("la columna %1 no existe").arg(token.Text));
        if (matches > 1)
            Fail(token.Position,
                 QStringLiteral("la columna %1 es ambigua: escriba la letra de su tabla").arg(token.Text));
        return found;
    }

    std::vector<TToken> FTokens;
    const std::vector<TConditionTable>& FTables;
    QString FPrefix;
    std::size_t FAt = 0;
    TParsedCondition FResult;
};

} // namespace

// Passing false leaves a closing parenthesis at the end as surplus text, which raises the error.
TParsedCondition ParseCondition(const QString& text, const std::vector<TConditionTable>& tables,
                                const QString& paramPrefix)
{
    return TConditionParser(text, tables, paramPrefix).Parse(false);
}

TParsedCondition ParseHostSelection(const QString& text, const std::vector<TConditionTable>& tables,
                                    const QString& paramPrefix)
{
    return TConditionParser(text, tables, paramPrefix).Parse(true);
}

} // namespace catalog
