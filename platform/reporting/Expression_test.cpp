/*
 * Runs table rows of expression text through the parser and evaluator against a fake engine held
 * in memory. Rows expecting a value compare its kind as well as the value, and rows expecting a
 * failure compare the whole message. The fake answers variables, fields and system values from
 * maps that a test may change between evaluations. Its SUM moves the current row of DEVEN and
 * evaluates the argument there, so the argument's fields are read back through the same context.
 * Rows of one test share that context, while each test gets a new one.
 */
#include "platform/reporting/Expression.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace reporting {
namespace {

using rtl::Variant;

// A date keeps its own kind in a Variant, so ExpectSame tells it from a Double with the same
// number of days: 1 March 2020 and 43891.0 are different results.
Variant Date(int year, int month, int day)
{
    return Variant::FromDate(rtl::EncodeDate(year, month, day));
}

// The engine's side of a small report: variables, datasets positioned on a row, system values, the layout
// function FloatToStrF (counting its calls) and aggregates over the rows of DEVEN.
class TFakeContext : public TExpressionContext {
public:
    // Field names in upper case.
    using TRow = std::map<QString, Variant>;
    struct TDataSet {
        std::vector<TRow> Rows;
        // Index from 0 of the record that Field reads. It must stay below Rows.size(), because
        // Field uses at(), which throws std::out_of_range past the last row.
        std::size_t Current = 0;
    };

    // Keys compare with case, which gives the exact match that variables need. "Nulo" is a known
    // name holding Null, which is not the same answer as std::nullopt for an unknown name.
    std::map<QString, Variant> Variables = {
        {QStringLiteral("gStTitulo"), u"LIQUIDACION"},
        {QStringLiteral("TIT_EMPR"), u"Empresa:"},
        {QStringLiteral("MOS_CNFJ"), 1},
        {QStringLiteral("FON_CESA"), true},
        {QStringLiteral("VAL_BASE"), 1500.5},
        {QStringLiteral("Nulo"), Variant::Null()},
    };
    // The second EMPLE row has only NOM_EMPL, so reading another field there raises. DEVEN holds
    // doubles in VAL_ACUM and integers in CAN_ACUM, so that both result kinds of SUM can be
    // reached. COD_EMPL is text with leading zeros for the comparison with a number.
    std::map<QString, TDataSet> DataSets = {
        {QStringLiteral("EMPLE"),
         {{{{QStringLiteral("NOM_EMPL"), u"Ana"},
            {QStringLiteral("COD_EMPL"), u"00123"},
            {QStringLiteral("FEC_DEJA"), Variant::Null()},
            {QStringLiteral("FEC_ANTI"), Date(2020, 3, 1)}},
           {{QStringLiteral("NOM_EMPL"), u"Luis"}}}}},
        {QStringLiteral("QryGnEmpre"),
         {{{{QStringLiteral("NOM_EMPR"), u"Fespo S.A."}, {QStringLiteral("NIT_EMPR"), u"900.123.456-7"}}}}},
        {QStringLiteral("DEDUC"), {{{{QStringLiteral("VAL_ACUM"), 1234567.891}}}}},
        {QStringLiteral("DEVEN"),
         {{{{QStringLiteral("VAL_ACUM"), 100.5}, {QStringLiteral("CAN_ACUM"), 1}},
           {{QStringLiteral("VAL_ACUM"), 200.0}, {QStringLiteral("CAN_ACUM"), 2}},
           {{QStringLiteral("VAL_ACUM"), 50.0}, {QStringLiteral("CAN_ACUM"), 3}}}}},
    };
    // TIME is a time of day with no date part, the case in which ValueToText writes the time
    // alone.
    std::map<QString, Variant> Systems = {
        {QStringLiteral("PAGE#"), 3},
        {QStringLiteral("TOTALPAGES#"), 7},
        {QStringLiteral("LINE#"), 5},
        {QStringLiteral("LINE"), 5},
        {QStringLiteral("DATE"), Date(2024, 2, 29)},
        {QStringLiteral("TIME"), Variant::FromDate(rtl::EncodeTime(13, 45, 0, 0))},
    };
    int FloatToStrFCalls = 0;
    // "FUNCTION(argument)@band" for every aggregate asked.
    std::vector<std::string> Asked;

    std::optional<Variant> Variable(const QString& name) override
    {
        const auto found = Variables.find(name);
        // The empty answer lets a bare name such as Recalcular go on to UserFunction, while the
        // same answer for a name within < > ends in an error.
        return found == Variables.end() ? std::nullopt : std::optional<Variant>(found->second);
    }

    Variant Field(const QString& dataSet, const QString& field) override
    {
        const auto found = DataSets.find(dataSet);
        if (found == DataSets.end())
            throw rtl::Exception(QStringLiteral("El conjunto de datos '%1' no existe").arg(dataSet));
        const TRow& row = found->second.Rows.at(found->second.Current);
        // The keys are stored in upper case, so raising the asked name makes "nom_empl" and
        // "NOM_EMPL" find the same value. The dataset name above is matched exactly.
        const auto value = row.find(field.toUpper());
        if (value == row.end())
            throw rtl::Exception(QStringLiteral("El campo '%1' no existe en '%2'").arg(field, dataSet));
        return value->second;
    }

    // at() throws std::out_of_range for a name not in the map, so <Page#> succeeds only if the
    // expression asks for "PAGE#".
    Variant System(const QString& name) override { return Systems.at(name); }

    std::optional<Variant> UserFunction(const QString& name, const std::vector<Variant>& arguments) override
    {
        // The value, the precision and the digits come from the arguments in that order; at()
        // throws when a call passes fewer than three.
        if (rtl::SameText(name, QStringLiteral("FloatToStrF"))) {
            ++FloatToStrFCalls;
            return rtl::FloatToStrF(arguments.at(0).ToDouble(), rtl::TFloatFormat::ffCurrency,
                                    arguments.at(1).ToInteger(), arguments.at(2).ToInteger());
        }
        // Answers only a call without arguments, the form that a bare name takes.
        if (rtl::SameText(name, QStringLiteral("Recalcular")) && arguments.empty())
            return u"recalculado";
        // Tells the expression that the layout declares no such function, which it reports as an
        // error naming the function.
        return std::nullopt;
    }

    // SUM adds the argument over the DEVEN rows (an integer while every value is one); COUNT counts them.
    Variant Aggregate(const QString& function, const TExpression& argument, const QString& band) override
    {
        // Noted before anything is evaluated. The band appears only here: the totals below run
        // over DEVEN whatever band was asked for.
        Asked.push_back((function + u'(' + argument.Text() + QStringLiteral(")@") + band).toStdString());
        TDataSet& rows = DataSets.at(QStringLiteral("DEVEN"));
        // COUNT returns without evaluating its argument, so rows with COUNT check what was asked
        // and the number of records, not the argument's value.
        if (function == QLatin1String("COUNT"))
            return static_cast<int>(rows.Rows.size());
        double total = 0;
        bool integers = true;
        // The loop counter is the dataset's own position, because the argument finds its record
        // through Field on this same context. For DEVEN."CAN_ACUM" * 2 the rows give 2, 4 and 6,
        // so the total is 12.
        for (rows.Current = 0; rows.Current < rows.Rows.size(); ++rows.Current) {
            const Variant value = argument.Evaluate(*this);
            // One value of another kind turns this false for good, and the total is then returned
            // as a Double.
            integers = integers && value.Type() == rtl::VarType::Integer;
            total += value.ToDouble();
        }
        // The loop leaves Current equal to the number of rows, where Field would throw, so it goes
        // back to the first record.
        rows.Current = 0;
        return integers ? Variant(static_cast<int>(total)) : Variant(total);
    }
};

class ExpressionTest : public ::testing::Test {
protected:
    // Expected texts such as "01/03/2020" and "$ 1,500.50" depend on the format settings, so each
    // test starts from the reset ones.
    void SetUp() override { rtl::ResetFormatSettings(); }

    Variant Evaluate(const char* text)
    {
        // Parses anew on each call, so a syntax error and an evaluation error leave from the same
        // place, which Failure relies on. The expression is destroyed when the statement ends; the
        // result is returned by value. The text is read as UTF-8 because some rows hold accented
        // letters.
        return TExpression::Parse(QString::fromUtf8(text))->Evaluate(FContext);
    }

    struct ValueCase {
        const char* Text;
        Variant Expected;
    };

    // The same kind and value.
    static void ExpectSame(const Variant& value, const Variant& expected)
    {
        // The kind is checked apart from the value, so 2.0 fails where 2 is expected even if ==
        // takes the two as equal.
        EXPECT_EQ(value.TypeName().toStdString(), expected.TypeName().toStdString());
        EXPECT_TRUE(value == expected) << value.ToString().toStdString();
    }

    void ExpectValues(const std::vector<ValueCase>& cases)
    {
        for (const ValueCase& c : cases) {
            // Names the row in the failure output, since the check itself sits in a helper shared
            // by all rows.
            SCOPED_TRACE(c.Text);
            ExpectSame(Evaluate(c.Text), c.Expected);
        }
    }

    // The message that evaluating (or parsing) the text raises.
    std::string Failure(const char* text)
    {
        // Catches rtl::Exception alone; another exception passes through and fails the test.
        try {
            Evaluate(text);
        } catch (const rtl::Exception& error) {
            return error.Message().toStdString();
        }
        // Matches no expected message, so a row that raises nothing fails with a readable
        // difference.
        return "no error";
    }

    void ExpectFailures(const std::vector<std::pair<const char*, const char*>>& cases)
    {
        for (const auto& [text, message] : cases) {
            SCOPED_TRACE(text);
            EXPECT_EQ(Failure(text), message);
        }
    }

    // Googletest builds a fixture object for each test, so changed variables, positions and
    // counters do not carry over to the next one.
    TFakeContext FContext;
};

TEST_F(ExpressionTest, LiteralsAndReferences)
{
    // 3000000000 does not fit in 32 bits and becomes a Double, while 12 stays an Integer. The name
    // Recalcular is no variable here, so its row reaches the layout function without parentheses.
    ExpectValues({
        {"12", 12},
        {"3.25", 3.25},
        {"1E3", 1000.0},
        {"3000000000", 3000000000.0},
        {"'O''Neil'", u"O'Neil"},
        {"''", u""},
        {"True", true},
        {"false", false},
        {"<gStTitulo>", u"LIQUIDACION"},
        {"gStTitulo", u"LIQUIDACION"},
        {"<EMPLE.\"nom_empl\">", u"Ana"},
        {"EMPLE.\"NOM_EMPL\"", u"Ana"},
        {"QryGnEmpre.\"NIT_EMPR\"", u"900.123.456-7"},
        {"<EMPLE.\"fec_deja\">", Variant::Null()},
        {"PAGE#", 3},
        {"<Page#>", 3},
        {"TOTALPAGES#", 7},
        {"<LINE#>", 5},
        {"Date", Date(2024, 2, 29)},
        {"Recalcular", u"recalculado"},
    });
}

TEST_F(ExpressionTest, OperatorsFollowPascalPrecedence)
{
    // 7.6 MOD 3 rounds first: 8 MOD 3 is 2. -7 div 2 cuts towards zero and gives -3, not -4. On
    // integers the logical words work on bits: 6 is 110 and 3 is 011, so AND gives 010 and OR
    // gives 111. Comparisons beside AND and OR need their parentheses, because AND binds tighter
    // than < and would take 2 AND 3 as its operands.
    ExpectValues({
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"10 - 4 - 3", 3},
        {"-2 * 3 + 10", 4},
        {"- -2", 2},
        {"7 DIV 2", 3},
        {"-7 div 2", -3},
        {"7 MOD 2", 1},
        {"7.6 MOD 3", 2},
        {"7 / 2", 3.5},
        {"6 / 3", 2.0},
        {"1.5 * 2", 3.0},
        {"2147483647 + 1", 2147483648.0},
        {"1 + 2 * 3 = 7", true},
        {"(<LINE> MOD 2)<>0", true},
        {"<LINE> MOD 2 = 1", true},
        {"NOT True = False", true},
        {"NOT (1 = 2)", true},
        {"(1 < 2) AND (3 > 4)", false},
        {"(1 < 2) OR (3 > 4)", true},
        {"True XOR True", false},
        {"6 AND 3", 2},
        {"6 OR 3", 7},
        {"NOT 0", -1},
        {"NOT <Nulo>", true},
        {"<Nulo> + 1", 1},
    });
}

TEST_F(ExpressionTest, PlusJoinsTextAndWritesNumbersAndDates)
{
    // "+" works from left to right and joins only once one side is text: 1 + 2 + 'x' adds first
    // and gives "3x", but 'x' + 1 + 2 is already text after the first step and gives "x12".
    ExpectValues({
        {"'Total: ' + 1.5", u"Total: 1.5"},
        {"'N' + 2", u"N2"},
        {"1 + 2 + 'x'", u"3x"},
        {"'x' + 1 + 2", u"x12"},
        {"'A' + <Nulo>", u"A"},
        {"'' + True", u"True"},
        {"'Fecha ' + <EMPLE.\"fec_anti\">", u"Fecha 01/03/2020"},
        {"'Hora ' + TIME", u"Hora 13:45:00"},
        {"<TIT_EMPR> + ' ' + QryGnEmpre.\"NOM_EMPR\"", u"Empresa: Fespo S.A."},
    });
}

TEST_F(ExpressionTest, DatesAreDaysThatStayDatesUnderAddition)
{
    // The dates lie around leap days: the day before 1 March 2020 is 29 February, and from there
    // to 29 February 2024 is one day short of the 1461 days of four years. Multiplying drops the
    // date kind and leaves the plain day number, 43891.0.
    ExpectValues({
        {"<EMPLE.\"fec_anti\"> + 1", Date(2020, 3, 2)},
        {"1 + <EMPLE.\"fec_anti\">", Date(2020, 3, 2)},
        {"<EMPLE.\"fec_anti\"> - 1", Date(2020, 2, 29)},
        {"DATE - <EMPLE.\"fec_anti\">", 1460.0},
        {"<EMPLE.\"fec_anti\"> * 1", 43891.0},
    });
}

TEST_F(ExpressionTest, Comparisons)
{
    // '00123' against 123 compares as numbers and is equal, though as text the two differ. True
    // equals -1, not 1. The date passes 43000 because its day number is 43891.
    ExpectValues({
        {"'abc' < 'abd'", true},
        {"'a' = 'A'", false},
        {"'b' >= 'a'", true},
        {"1.0 = 1", true},
        {"<VAL_BASE> >= 1500.5", true},
        {"<MOS_CNFJ> <> 1", false},
        {"<EMPLE.\"cod_empl\"> = 123", true},
        {"<EMPLE.\"fec_anti\"> > 43000", true},
        {"<EMPLE.\"fec_anti\"> = <EMPLE.\"fec_anti\">", true},
        {"DATE > <EMPLE.\"fec_anti\">", true},
        {"<FON_CESA> = True", true},
        {"<FON_CESA> = -1", true},
        // Null stands for 0 against numbers and dates, '' against text, and equals Null.
        {"<EMPLE.\"fec_deja\"> = 0", true},
        {"<EMPLE.\"fec_deja\"> < <EMPLE.\"fec_anti\">", true},
        {"<Nulo> = ''", true},
        {"<Nulo> < 'a'", true},
        {"<Nulo> = <EMPLE.\"fec_deja\">", true},
        {"<Nulo> = False", true},
    });
}

TEST_F(ExpressionTest, Functions)
{
    // Copy counts from 1 and bends to the text instead of raising: start 0 acts as 1, a count past
    // the end is cut, and a start past the end or a negative count gives "". Round takes a half to
    // the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Int drops the fraction towards zero but
    // stays a Double. Now is not among the fake's values, so its row checks only an order that
    // holds at any moment.
    ExpectValues({
        {"IIF(<MOS_CNFJ> = 1, 'si', 'no')", u"si"},
        {"iif(<EMPLE.\"fec_deja\"> = 0, '', FormatDateTime('dd/mm/yyyy', <EMPLE.\"fec_deja\">))", u""},
        {"IIF(<VAL_BASE>, 1, 2)", 1},
        {"Trim('  a b  ')", u"a b"},
        {"UpperCase('peña')", u"PEÑA"},
        {"lowercase('ÁRBOL')", u"árbol"},
        {"Copy('Liquidacion', 2, 3)", u"iqu"},
        {"Copy('abc', 0, 2)", u"ab"},
        {"Copy('abc', 3, 10)", u"c"},
        {"Copy('abc', 4, 1)", u""},
        {"Copy('abc', 1, -1)", u""},
        {"Length('Página')", 6},
        {"Length(<Nulo>)", 0},
        {"Pos('da', 'Liquidacion')", 6},
        {"Pos('z', 'abc')", 0},
        {"Pos('', 'abc')", 0},
        {"IntToStr(42)", u"42"},
        {"IntToStr(2.5)", u"2"},
        {"FloatToStr(1234.5)", u"1234.5"},
        {"StrToFloat('12.5') * 2", 25.0},
        {"FormatFloat('#,##0.00', <DEDUC.\"VAL_ACUM\">)", u"1,234,567.89"},
        {"FormatFloat('#,##0.00', '1500')", u"1,500.00"},
        {"FormatFloat('0.00', <Nulo>)", u"0.00"},
        {"FormatDateTime('yyyy-mm-dd', DATE)", u"2024-02-29"},
        {"Round(2.5)", 2},
        {"Round(3.5)", 4},
        {"Round(-2.6)", -3},
        {"Int(-2.7)", -2.0},
        {"Frac(2.75)", 0.75},
        {"Abs(-3)", 3},
        {"Abs(-2.5)", 2.5},
        {"Frac(Date())", 0.0},
        {"Int(Time())", 0.0},
        {"Now >= Date()", true},
        {"FloatToStrF(<VAL_BASE>, 12, 2)", u"$ 1,500.50"},
        {"floattostrf(2, 12, 0)", u"$ 2"},
    });
}

// The branch not taken, and the right side of a decided AND or OR, would raise if evaluated.
TEST_F(ExpressionTest, OnlyTheNeededOperandsAreEvaluated)
{
    // Unknown names such as <Nope> and Nope(1) still parse, since names are looked up only on
    // evaluation. MOS_CNFJ is 1, so the left side of the AND is False and the division is never
    // reached.
    ExpectValues({
        {"IIF(True, 1, 1 DIV 0)", 1},
        {"IIF(False, <Nope>, 2)", 2},
        {"IIF(<Nulo>, Nope(1), 'nulo es falso')", u"nulo es falso"},
        {"(<MOS_CNFJ> = 0) AND (1 / 0 > 1)", false},
        {"True OR <Nope>", true},
    });
    ExpectSame(Evaluate("IIF(<MOS_CNFJ> = 1, FloatToStrF(1, 12, 2), FloatToStrF(2, 12, 2))"), u"$ 1.00");
    // Neither call would raise, so the result alone could not show that the second was skipped;
    // the counter can. No earlier row calls the function.
    EXPECT_EQ(FContext.FloatToStrFCalls, 1);
}

// Variables, fields and system values are asked again at every evaluation.
TEST_F(ExpressionTest, ValuesAreReadAtEachEvaluation)
{
    // Parsed once and kept, unlike in the Evaluate helper, so the second result can change only
    // through the context.
    const auto expression =
        TExpression::Parse(QStringLiteral("<EMPLE.\"nom_empl\"> + ' ' + gStTitulo + ' ' + PAGE#"));
    ExpectSame(expression->Evaluate(FContext), u"Ana LIQUIDACION 3");
    FContext.DataSets[QStringLiteral("EMPLE")].Current = 1;
    FContext.Variables[QStringLiteral("gStTitulo")] = u"CESION";
    FContext.Systems[QStringLiteral("PAGE#")] = 4;
    ExpectSame(expression->Evaluate(FContext), u"Luis CESION 4");
}

TEST_F(ExpressionTest, AggregatesHandTheirArgumentAndBandToTheEngine)
{
    struct AggregateCase {
        const char* Text;
        Variant Expected;
        const char* Asked;
    };
    // The function name reaches the engine in upper case, and the argument's text loses its outer
    // blanks but keeps the inner ones. A lone name in COUNT is the band and the argument becomes
    // "1"; with two arguments the first is an expression.
    const std::vector<AggregateCase> cases = {
        {"SUM(<DEVEN.\"VAL_ACUM\">, MasterData1)", 350.5, "SUM(<DEVEN.\"VAL_ACUM\">)@MasterData1"},
        {"sum( DEVEN.\"CAN_ACUM\" * 2 )", 12, "SUM(DEVEN.\"CAN_ACUM\" * 2)@"},
        {"COUNT(MasterData1)", 3, "COUNT(1)@MasterData1"},
        {"COUNT(<DEVEN.\"CAN_ACUM\">, DetailData1)", 3, "COUNT(<DEVEN.\"CAN_ACUM\">)@DetailData1"},
        {"'Total: ' + FormatFloat('#,##0.00', SUM(<DEVEN.\"VAL_ACUM\">))", u"Total: 350.50",
         "SUM(<DEVEN.\"VAL_ACUM\">)@"},
    };
    for (const AggregateCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // The context is shared by the rows, so requests from the row before would otherwise be
        // compared too.
        FContext.Asked.clear();
        ExpectSame(Evaluate(c.Text), c.Expected);
        // Comparing the whole list also shows that one evaluation asks for the aggregate exactly
        // once.
        EXPECT_EQ(FContext.Asked, std::vector<std::string>{c.Asked});
    }
}

TEST_F(ExpressionTest, EvaluationErrorsQuoteTheExpression)
{
    // Operators do not read text as a number: '1' AND 1 fails although '1' looks like one. Null as
    // a divisor counts as 0 and so reports division by zero. <Nope> can only be a variable, while
    // a bare Nope may also be a function, hence the two messages.
    ExpectFailures({
        {"'a' * 2",
         "Error en la expresión \"'a' * 2\": el operador \"*\" no admite los tipos String y Integer"},
        {"True + 1",
         "Error en la expresión \"True + 1\": el operador \"+\" no admite los tipos Boolean y Integer"},
        {"'a' < 1",
         "Error en la expresión \"'a' < 1\": el operador \"<\" no admite los tipos String y Integer"},
        {"'1' AND 1",
         "Error en la expresión \"'1' AND 1\": el operador \"AND\" no admite los tipos String y Integer"},
        {"-'x'", "Error en la expresión \"-'x'\": el operador \"-\" no admite el tipo String"},
        {"NOT 1.5", "Error en la expresión \"NOT 1.5\": el operador \"NOT\" no admite el tipo Double"},
        {"1 / 0", "Error en la expresión \"1 / 0\": división por cero"},
        {"5 MOD <Nulo>", "Error en la expresión \"5 MOD <Nulo>\": división por cero"},
        {"<Nope>", "Error en la expresión \"<Nope>\": la variable \"Nope\" no existe"},
        {"Nope", "Error en la expresión \"Nope\": el nombre \"Nope\" no es una variable ni una función"},
        {"Desconocida(1)", "Error en la expresión \"Desconocida(1)\": la función \"Desconocida\" no existe"},
        {"IIF('x', 1, 2)", "Error en la expresión \"IIF('x', 1, 2)\": se esperaba una condición y se obtuvo "
                           "un valor de tipo String"},
        // Failures of the context and of conversions reach the caller as they were raised.
        {"<EMPLE.\"nada\">", "El campo 'nada' no existe en 'EMPLE'"},
        {"<NOMINA.\"x\">", "El conjunto de datos 'NOMINA' no existe"},
        {"StrToFloat('abc')", "'abc' no es un valor de punto flotante válido"},
    });
}

TEST_F(ExpressionTest, SyntaxErrorsGiveTheTextAndPosition)
{
    // When the text ends too early the position is one past its length: "1 +" has three characters
    // and reports 4. An unclosed quote is reported where it opens, and a wrong number of arguments
    // at the function's name, not at the closing parenthesis.
    ExpectFailures({
        {"", "Error de sintaxis en la expresión \"\", posición 1: la expresión está vacía"},
        {"1 +",
         "Error de sintaxis en la expresión \"1 +\", posición 4: se esperaba un valor y se encontró el fin "
         "de la expresión"},
        {"(1 + 2",
         "Error de sintaxis en la expresión \"(1 + 2\", posición 7: se esperaba \")\" y se encontró el "
         "fin de la expresión"},
        {"1 2",
         "Error de sintaxis en la expresión \"1 2\", posición 3: se esperaba el fin de la expresión y se "
         "encontró \"2\""},
        {"'abc",
         "Error de sintaxis en la expresión \"'abc\", posición 1: falta la comilla que cierra el texto"},
        {"a.\"b",
         "Error de sintaxis en la expresión \"a.\"b\", posición 3: faltan las comillas que cierran el "
         "nombre del campo"},
        {"1 ? 2", "Error de sintaxis en la expresión \"1 ? 2\", posición 3: carácter inesperado '?'"},
        {"AND 1",
         "Error de sintaxis en la expresión \"AND 1\", posición 1: se esperaba un valor y se encontró "
         "\"AND\""},
        {"QryGnEmpre.NOM_EMPR", "Error de sintaxis en la expresión \"QryGnEmpre.NOM_EMPR\", posición 12: se "
                                "esperaba el nombre de un campo entre comillas dobles"},
        {"Copy('a', 1)",
         "Error de sintaxis en la expresión \"Copy('a', 1)\", posición 1: la función Copy espera 3 "
         "argumentos y recibió 2"},
        {"IIF(True, 1)",
         "Error de sintaxis en la expresión \"IIF(True, 1)\", posición 1: la función IIF espera 3 "
         "argumentos y recibió 2"},
        {"SUM(1, 2)",
         "Error de sintaxis en la expresión \"SUM(1, 2)\", posición 8: se esperaba el nombre de una "
         "banda y se encontró \"2\""},
    });
}

} // namespace
} // namespace reporting
