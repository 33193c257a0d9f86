/*
 * Runs filter texts through TFilterExpression's public interface against a small in-memory table.
 * The fixture's Parse resolves names against FColumns, Accepted evaluates the parsed filter over
 * FRows, and ErrorOf turns a refusal into its message. A column's position in FColumns is both the
 * field index the parser receives and the position of its value in a row, so both tables must keep
 * the same order. The tests are tables of cases covering accepted rows, full error messages, and
 * the terms EqualityTerms gives or withholds.
 */
#include "platform/data/FilterExpression.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>
#include <string>

namespace data {
namespace {

// Marks a database null in FRows, as distinct from a zero or an empty text.
const rtl::Variant Null = rtl::Variant::Null();

// Date(2020, 3, 1) is day number 43891, which the case "fec_ingr = 43891" relies on.
rtl::Variant Date(int year, int month, int day)
{
    return rtl::Variant::FromDate(rtl::EncodeDate(year, month, day));
}

// Goes through rtl::Currency so that the variant is built from a currency and not from a double;
// the equality test compares the kinds of values as well as the values.
rtl::Variant Money(double amount)
{
    return rtl::Currency::FromDouble(amount);
}

class FilterExpressionTest : public ::testing::Test {
protected:
    // The date cases read '01/03/2020' as 1 March, which depends on the short date format.
    // Resetting before each test keeps settings changed elsewhere in the process from altering the
    // results.
    void SetUp() override { rtl::ResetFormatSettings(); }

    struct Column {
        const char* Name;
        TFieldType Type;
    };
    // One column per field type under test. The order matters: index 3, for instance, is FEC_INGR
    // here, in every row of FRows and in the expected FieldIndex values further down.
    const std::vector<Column> FColumns = {
        {"COD_EMPL", TFieldType::ftFloat},    {"NOM_EMPL", TFieldType::ftString},
        {"NRO_HIJO", TFieldType::ftSmallint}, {"FEC_INGR", TFieldType::ftDate},
        {"VAL_ACUM", TFieldType::ftCurrency}, {"TIP_CONC", TFieldType::ftFixedChar},
        {"IND_ACTI", TFieldType::ftBoolean},
    };
    // The rows are chosen to tell near cases apart. Names in rows 0 and 2 differ only by case,
    // rows 0 and 3 share a date, and VAL_ACUM is a real zero in row 0 but Null in rows 1 and 3.
    // Changing a value or the order of the rows changes the expected lists, which name rows by
    // number from 0.
    const std::vector<TRecordValues> FRows = {
        {1234.0, u"Ana", std::int16_t{2}, Date(2020, 3, 1), Money(0), u"I", true},
        {1500.0, u"O'Neil", std::int16_t{0}, Date(2019, 7, 15), Null, u"E", false},
        {7.0, u"ana", std::int16_t{5}, Date(2021, 12, 31), Money(150.5), u"D", true},
        {99.0, u"Luis", std::int16_t{1}, Date(2020, 3, 1), Null, Null, Null},
    };

    std::unique_ptr<TFilterExpression> Parse(const QString& text) const
    {
        return TFilterExpression::Parse(text, [this](const QString& name) -> std::optional<TFilterField> {
            // Ignores case, so a text may write cod_empl or Cod_Empl for COD_EMPL.
            for (std::size_t i = 0; i < FColumns.size(); ++i)
                if (name.compare(QLatin1String(FColumns[i].Name), Qt::CaseInsensitive) == 0)
                    return TFilterField{static_cast<int>(i), FColumns[i].Type};
            // An unknown name is reported to the parser this way, and the parser answers with the
            // "no existe" message that the rejection test expects.
            return std::nullopt;
        });
    }

    // The numbers of the rows the filter accepts, as "0,2".
    std::string Accepted(const QString& text) const
    {
        // Parsed once and evaluated for every row, so the cases also show that evaluating one row
        // leaves nothing behind that affects the next.
        const auto filter = Parse(text);
        std::string rows;
        for (std::size_t r = 0; r < FRows.size(); ++r) {
            const TRecordValues& row = FRows[r];
            // The index handed back is the one the resolver gave out, so it selects the value
            // directly.
            if (filter->Evaluate([&row](int index) { return row[static_cast<std::size_t>(index)]; }))
                rows += (rows.empty() ? "" : ",") + std::to_string(r);
        }
        // An empty string means that the filter parsed but accepted no row.
        return rows;
    }

    QString ErrorOf(const QString& text) const
    {
        // Only rtl::Exception becomes a message. Anything else thrown leaves this method and makes
        // the test fail.
        try {
            Parse(text);
        } catch (const rtl::Exception& e) {
            return e.Message();
        }
        // A text that parses when it should not yields this marker, which then shows up as a
        // mismatch against the expected message.
        return QStringLiteral("(no error)");
    }
};

// Nulls make an operator and its opposite leave gaps: "val_acum = 0" accepts row 0 and "val_acum
// <> 0" row 2, while rows 1 and 3 are in neither. NOT only inverts the false result, so "NOT
// (val_acum = 0)" does accept 1 and 3.
TEST_F(FilterExpressionTest, AcceptsTheRowsTheTextDescribes)
{
    struct Case {
        const char16_t* Text;
        std::string Rows;
    };
    // Some results need tracing. "nom_empl > 'B'" includes 'ana', since lower-case letters sort
    // after upper-case ones. Rounding 1.5 to 2 would make "nro_hijo = 1.5" accept row 0. In
    // "cod_empl = 99 OR cod_empl = 7 AND nro_hijo = 0" the AND binds first and fails for row 2,
    // whose NRO_HIJO is 5, so only row 3 remains. With the OR in parentheses, rows 2 and 3 both
    // need a 0 and hold 5 and 1, so none is left.
    const std::vector<Case> cases = {
        // numbers against a float field, either side, any case
        {u"cod_empl > 0", "0,1,2,3"},
        {u"COD_EMPL = 1234", "0"},
        {u"1234 = Cod_Empl", "0"},
        {u"cod_empl = 1234.0", "0"},
        {u" cod_empl=1234 ", "0"},
        {u"cod_empl <> 1234", "1,2,3"},
        {u"cod_empl < 100", "2,3"},
        {u"cod_empl >= 1234 AND cod_empl <= 1500", "0,1"},
        {u"100 > cod_empl", "2,3"},
        {u"cod_empl > -1", "0,1,2,3"},
        // text: exact, case-sensitive, doubled quotes, bracketed names
        {u"nom_empl = 'Ana'", "0"},
        {u"[Nom_Empl] = 'ana'", "2"},
        {u"nom_empl = 'O''Neil'", "1"},
        {u"nom_empl > 'B'", "1,2,3"},
        {u"nom_empl = 'ANA'", ""},
        // a smallint compared with what it cannot hold is neither rounded nor refused
        {u"nro_hijo = 2", "0"},
        {u"nro_hijo = '5'", "2"},
        {u"nro_hijo < 1.5", "1,3"},
        {u"nro_hijo = 1.5", ""},
        {u"nro_hijo < 70000", "0,1,2,3"},
        // dates from text in the short date format, or as day numbers
        {u"fec_ingr = '01/03/2020'", "0,3"},
        {u"fec_ingr > '31/12/2019'", "0,2,3"},
        {u"fec_ingr = 43891", "0,3"},
        // Booleans
        {u"ind_acti = 'True'", "0,2"},
        {u"ind_acti = 'false'", "1"},
        {u"ind_acti = 0", "1"},
        // nulls: every comparison is false, so NOT of one is true
        {u"val_acum = 0", "0"},
        {u"val_acum <> 0", "2"},
        {u"val_acum = 150.5", "2"},
        {u"NOT (val_acum = 0)", "1,2,3"},
        {u"val_acum IS NULL", "1,3"},
        {u"val_acum is not null", "0,2"},
        {u"NOT val_acum IS NULL", "0,2"},
        {u"val_acum = val_acum", "0,2"},
        {u"nro_hijo < cod_empl", "0,1,2,3"},
        // IN lists
        {u"tip_conc IN ('I','E')", "0,1"},
        {u"tip_conc in ( 'D' )", "2"},
        {u"NOT tip_conc IN ('I','E')", "2,3"},
        {u"fec_ingr IN ('01/03/2020', '15/07/2019')", "0,1,3"},
        {u"cod_empl IN (7, 99, 5)", "2,3"},
        // precedence: NOT over AND over OR; parentheses
        {u"cod_empl = 99 OR cod_empl = 7 AND nro_hijo = 0", "3"},
        {u"(cod_empl = 99 OR cod_empl = 7) AND nro_hijo = 0", ""},
        {u"NOT cod_empl = 7 AND nro_hijo = 5", ""},
        {u"NOT (cod_empl = 7 AND nro_hijo = 5)", "0,1,3"},
        {u"((cod_empl = 1234) AND (nom_empl = 'Ana'))", "0"},
        {u"cod_empl = 7 or Cod_Empl = 99", "2,3"},
        {u"NOT NOT cod_empl = 7", "2"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        // All cases share one expectation, so the trace is what tells which text failed.
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(Accepted(text), c.Rows);
    }
}

// Messages are compared whole, so any change of wording in the parser needs the same change here.
// Positions count from 1 in the text as typed, blanks included: in "cod_empl = AND nro_hijo = 1"
// the word AND starts at 12. A quoted literal is placed at its opening quote.
TEST_F(FilterExpressionTest, RejectsInvalidTextsSayingWhatAndWhere)
{
    struct Case {
        const char16_t* Text;
        const char16_t* Message;
    };
    // Two forms recur: "falta" when the text ends too early, mostly without a position, and "se
    // esperaba ... y se encontró" when something else stands there. The "%1" case also checks that
    // a text shaped like a QString::arg place marker comes back unchanged.
    const std::vector<Case> cases = {
        {u"", u"Error en el filtro \"\": no tiene ninguna condición"},
        {u"   ", u"Error en el filtro \"   \": no tiene ninguna condición"},
        {u"cod_empl = ", u"Error en el filtro \"cod_empl = \": falta un valor después de '='"},
        {u"cod_empl = AND nro_hijo = 1",
         u"Error en el filtro \"cod_empl = AND nro_hijo = 1\": se esperaba un valor "
         u"después de '=' y se encontró 'AND' en la posición 12"},
        {u"cod_empl == 1",
         u"Error en el filtro \"cod_empl == 1\": se esperaba un valor después de '=' y se encontró '=' en la "
         u"posición 11"},
        {u"cod_empl = NULL",
         u"Error en el filtro \"cod_empl = NULL\": se esperaba un valor después de '=' y se "
         u"encontró 'NULL' en la posición 12"},
        {u"cod_empl",
         u"Error en el filtro \"cod_empl\": falta un operador de comparación, IN o IS después de 'cod_empl'"},
        {u"cod_empl 5", u"Error en el filtro \"cod_empl 5\": se esperaba un operador de comparación, IN o IS "
                        u"después de 'cod_empl' y se encontró '5' en la posición 10"},
        {u"AND cod_empl = 1", u"Error en el filtro \"AND cod_empl = 1\": se esperaba una condición y se "
                              u"encontró 'AND' en la posición 1"},
        {u"cod_empl = 1 AND",
         u"Error en el filtro \"cod_empl = 1 AND\": falta una condición después de 'AND'"},
        {u"cod_empl = 1 nro_hijo = 2", u"Error en el filtro \"cod_empl = 1 nro_hijo = 2\": se esperaba AND, "
                                       u"OR o el final del filtro después "
                                       u"de '1' y se encontró 'nro_hijo' en la posición 14"},
        {u"(cod_empl = 1",
         u"Error en el filtro \"(cod_empl = 1\": falta ')' para cerrar el '(' de la posición 1"},
        {u"(cod_empl = 1 nro_hijo",
         u"Error en el filtro \"(cod_empl = 1 nro_hijo\": se esperaba AND, OR o ')' "
         u"después de '1' y se encontró 'nro_hijo' en la posición 15"},
        {u"cod_empl = 1)", u"Error en el filtro \"cod_empl = 1)\": se esperaba AND, OR o el final del filtro "
                           u"después de '1' y se encontró ')' en la posición 13"},
        {u"nom_empl = 'O''Neil",
         u"Error en el filtro \"nom_empl = 'O''Neil\": falta la comilla que cierra el "
         u"texto que empieza en la posición 12"},
        {u"[nom_empl = 1", u"Error en el filtro \"[nom_empl = 1\": falta el ']' que cierra el nombre que "
                           u"empieza en la posición 1"},
        {u"[ ] = 1",
         u"Error en el filtro \"[ ] = 1\": falta el nombre del campo entre los corchetes de la posición 1"},
        {u"cod_empl = 1 # 2",
         u"Error en el filtro \"cod_empl = 1 # 2\": el carácter '#' de la posición 14 no es "
         u"válido"},
        {u"cod_empl = %1",
         u"Error en el filtro \"cod_empl = %1\": el carácter '%' de la posición 12 no es válido"},
        {u"tip_conc IN 'I'", u"Error en el filtro \"tip_conc IN 'I'\": se esperaba '(' después de 'IN' y se "
                             u"encontró 'I' en la posición 13"},
        {u"tip_conc IN ('I' 'E')",
         u"Error en el filtro \"tip_conc IN ('I' 'E')\": se esperaba ',' o ')' después "
         u"de 'I' y se encontró 'E' en la posición 18"},
        {u"tip_conc IN ()",
         u"Error en el filtro \"tip_conc IN ()\": se esperaba un valor después de '(' y se "
         u"encontró ')' en la posición 14"},
        {u"tip_conc IN ('I',", u"Error en el filtro \"tip_conc IN ('I',\": falta un valor después de ','"},
        {u"val_acum IS 0",
         u"Error en el filtro \"val_acum IS 0\": se esperaba NULL después de 'IS' y se encontró "
         u"'0' en la posición 13"},
        {u"cod_emp = 1", u"El campo 'cod_emp' del filtro no existe"},
        {u"[Cod Empl] = 1", u"El campo 'Cod Empl' del filtro no existe"},
        {u"fec_ingr = 'ayer'",
         u"Error en el filtro \"fec_ingr = 'ayer'\": el valor 'ayer' no se puede convertir "
         u"al tipo del campo 'fec_ingr' (Date)"},
        {u"'31/02/2020' < fec_ingr",
         u"Error en el filtro \"'31/02/2020' < fec_ingr\": el valor '31/02/2020' no se "
         u"puede convertir al tipo del campo 'fec_ingr' (Date)"},
        {u"cod_empl IN (1, 'uno')",
         u"Error en el filtro \"cod_empl IN (1, 'uno')\": el valor 'uno' no se puede "
         u"convertir al tipo del campo 'cod_empl' (Float)"},
        {u"ind_acti = 'quizás'", u"Error en el filtro \"ind_acti = 'quizás'\": el valor 'quizás' no se puede "
                                 u"convertir al tipo del campo 'ind_acti' (Boolean)"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ErrorOf(text), QString::fromUtf16(c.Message));
    }
}

// Parentheses and nested ANDs are flattened into one list in reading order. Each value has the
// kind of its field, not of the literal: 1234 becomes a double for a float field, and 007 stays
// "007" for a text field, where going through a number would lose the zeros.
TEST_F(FilterExpressionTest, EqualityTermsOfAPureConjunctionCarryTheFieldsKinds)
{
    struct Term {
        int FieldIndex;
        rtl::Variant Value;
    };
    struct Case {
        const char16_t* Text;
        std::vector<Term> Terms;
    };
    // The C++ types of the expected values matter, since they fix the variant's kind:
    // std::int16_t{2} for the smallint field, 1234.0 for the float one.
    const std::vector<Case> cases = {
        {u"COD_EMPL = 1234 AND NOM_EMPL = 'A-1'", {{0, 1234.0}, {1, u"A-1"}}},
        {u"((cod_empl = 1234) AND (nom_empl = 'X'))", {{0, 1234.0}, {1, u"X"}}},
        {u"1234 = cod_empl", {{0, 1234.0}}},
        {u"nom_empl = 007", {{1, u"007"}}},
        {u"nro_hijo = 2 AND (fec_ingr = '01/03/2020' AND ind_acti = 'True')",
         {{2, std::int16_t{2}}, {3, Date(2020, 3, 1)}, {6, true}}},
        {u"val_acum = 150.5 AND tip_conc = 'I'", {{4, Money(150.5)}, {5, u"I"}}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        SCOPED_TRACE(text.toStdString());
        const auto terms = Parse(text)->EqualityTerms();
        // ASSERT and not EXPECT, because the following lines dereference the optional.
        ASSERT_TRUE(terms.has_value());
        // The loop indexes both lists by the size of one, so a difference must stop the test here.
        ASSERT_EQ(terms->size(), c.Terms.size());
        for (std::size_t i = 0; i < terms->size(); ++i) {
            EXPECT_EQ((*terms)[i].FieldIndex, c.Terms[i].FieldIndex);
            // Checked apart from the value, so that an equal number of another kind fails without
            // relying on == to tell kinds apart.
            EXPECT_EQ((*terms)[i].Value.Type(), c.Terms[i].Value.Type());
            EXPECT_TRUE((*terms)[i].Value == c.Terms[i].Value) << (*terms)[i].Value.ToString().toStdString();
        }
    }
}

// One unfit conjunct withholds the whole list: "cod_empl = 1 AND cod_empl > 0" does not give its
// first term alone. A caller may therefore take the terms as the complete filter; a partial list
// would accept rows that the dropped condition rejects.
TEST_F(FilterExpressionTest, NoEqualityTermsUnlessEveryConjunctIsFieldEqualsLiteral)
{
    // An IN list with a single value means the same as an equality but still gives no terms. "1 =
    // 1" is a valid filter, yet names no field that a term could carry.
    const char16_t* const texts[] = {
        u"cod_empl = 1 OR cod_empl = 2",
        u"NOT cod_empl = 1",
        u"NOT (cod_empl = 1 AND nro_hijo = 2)",
        u"cod_empl <> 1",
        u"tip_conc IN ('I')",
        u"cod_empl = 1 AND cod_empl > 0",
        u"cod_empl = 1 AND val_acum IS NULL",
        u"cod_empl = nro_hijo",
        u"1 = 1",
    };
    for (const char16_t* text : texts) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        // The texts must parse: an exception from Parse would end the test before the remaining
        // texts are tried.
        EXPECT_FALSE(Parse(QString::fromUtf16(text))->EqualityTerms().has_value());
    }
}

} // namespace
} // namespace data
