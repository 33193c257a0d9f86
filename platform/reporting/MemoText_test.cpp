/*
 * Checks how a memo's text is split, evaluated and written, with a fixed table of values standing
 * in for a running report. Most tests parse a text, expand it against that table and compare the
 * whole result. The expected texts depend on the format settings, which the fixture resets before
 * a test runs. The table can be changed between two expansions, which is how one test shows that
 * values are not remembered.
 */
#include "platform/reporting/MemoText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace reporting {
namespace {

using rtl::Variant;

// Answers variables, fields ("DATASET.FIELD") and system names from one table of values.
class TValueTable : public TExpressionContext {
public:
    // Field names are in capitals after the dot because Field looks them up that way. A date's
    // fraction is its time of day: 0.75 is 18:00:00, which makes FEC_INGR print with a time while
    // FEC_ANTI is a plain date.
    std::map<QString, Variant> Values = {
        {QStringLiteral("gStTitulo"), u"LIQUIDACION DEFINITIVA"},
        {QStringLiteral("QryGnEmpre.NIT_EMPR"), u"900.123.456-7"},
        {QStringLiteral("QryGnEmpre.NOM_EMPR"), u"Fespo S.A."},
        {QStringLiteral("DEDUC.VAL_ACUM"), 1234.5},
        {QStringLiteral("EMPLE.FEC_DEJA"), Variant::Null()},
        {QStringLiteral("EMPLE.FEC_ANTI"), Variant::FromDate(rtl::EncodeDate(2020, 3, 1))},
        {QStringLiteral("EMPLE.FEC_INGR"), Variant::FromDate(rtl::EncodeDate(2020, 3, 1) + 0.75)},
        {QStringLiteral("DIA_TRAB"), 240},
        {QStringLiteral("gBoAnexo"), false},
        {QStringLiteral("PAGE#"), 1},
        {QStringLiteral("TOTALPAGES#"), 3},
        {QStringLiteral("DATE"), Variant::FromDate(rtl::EncodeDate(2024, 2, 29))},
        {QStringLiteral("TIME"), Variant::FromDate(rtl::EncodeTime(8, 5, 9, 0))},
    };

    // An unknown variable is a normal answer, an empty optional. Field and System use at()
    // instead, so a name absent from the table throws std::out_of_range and fails the test.
    std::optional<Variant> Variable(const QString& name) override
    {
        const auto found = Values.find(name);
        return found == Values.end() ? std::nullopt : std::optional<Variant>(found->second);
    }
    Variant Field(const QString& dataSet, const QString& field) override
    {
        // Only the field's name is made upper case, so "nit_empr" finds NIT_EMPR, while the
        // dataset must be spelt exactly as in the table.
        return Values.at(dataSet + u'.' + field.toUpper());
    }
    Variant System(const QString& name) override { return Values.at(name); }
    // No function is known here, so the IIF and FormatFloat of the cases have to be answered by
    // the expression itself.
    std::optional<Variant> UserFunction(const QString&, const std::vector<Variant>&) override
    {
        return std::nullopt;
    }
    Variant Aggregate(const QString&, const TExpression&, const QString&) override { return 0; }
};

class MemoTextTest : public ::testing::Test {
protected:
    // The settings are shared by the whole process; without the reset, separators or a date order
    // left by another test could change the expected texts.
    void SetUp() override { rtl::ResetFormatSettings(); }

    std::string Expand(const QString& text, const QString& displayFormat = {})
    {
        return TMemoText::Parse(text).Expand(FValues, displayFormat).toStdString();
    }

    TValueTable FValues;
};

TEST_F(MemoTextTest, ExpandsEachPartInItsPlace)
{
    struct Case {
        const char* Text;
        const char* Expected;
        bool HasExpressions;
    };
    // The Null FEC_DEJA is written as nothing, leaving "Retiro: .", yet it equals 0 in a
    // comparison, so the IIF gives "Activo". TIME has no day part and prints as a time alone.
    const std::vector<Case> cases = {
        {"[gStTitulo]", "LIQUIDACION DEFINITIVA", true},
        {"NIT: [QryGnEmpre.\"NIT_EMPR\"]", "NIT: 900.123.456-7", true},
        {"[QryGnEmpre.\"NOM_EMPR\"] - [<QryGnEmpre.\"nit_empr\">]", "Fespo S.A. - 900.123.456-7", true},
        {"Página: [PAGE#] de [TOTALPAGES#]", "Página: 1 de 3", true},
        {"Fecha: [DATE] Hora: [TIME]", "Fecha: 29/02/2024 Hora: 08:05:09", true},
        {"Ingreso [EMPLE.\"FEC_INGR\"]", "Ingreso 01/03/2020 18:00:00", true},
        {"Retiro: [EMPLE.\"fec_deja\"].", "Retiro: .", true},
        {"[DEDUC.\"VAL_ACUM\"] [DIA_TRAB] [gBoAnexo]", "1234.5 240 False", true},
        {"[IIF(<EMPLE.\"fec_deja\"> = 0, 'Activo', 'Retirado')]", "Activo", true},
        {"[FormatFloat('#,##0.00', <DEDUC.\"VAL_ACUM\">)]", "1,234.50", true},
        {"<b>[gStTitulo]</b>", "<b>LIQUIDACION DEFINITIVA</b>", true},
        // Brackets inside quoted text do not close the expression.
        {"[IIF(True, ']', '[')]x", "]x", true},
        // A "[" that is not closed stays as it is.
        {"Total [sin cerrar", "Total [sin cerrar", false},
        {"[[PAGE#]]", "[1]", true},
        {"a [b [PAGE#]", "a [b 1", true},
        {"Sin expresiones", "Sin expresiones", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const TMemoText memo = TMemoText::Parse(QString::fromUtf8(c.Text));
        EXPECT_EQ(memo.Expand(FValues).toStdString(), c.Expected);
        EXPECT_EQ(memo.HasExpressions(), c.HasExpressions);
    }
}

// The display format formats numbers and dates of every part and leaves other values alone.
TEST_F(MemoTextTest, DisplayFormatAppliesToEachExpressionValue)
{
    struct Case {
        const char* Text;
        const char* Format;
        const char* Expected;
    };
    // The format reaches only expression values: "1,5" in a literal stays as typed. With "0.0",
    // 240 becomes "240.0" and 1234.5 has no thousands separator. The Null between the title and
    // the Boolean adds nothing, even with a number format. Quoted text inside a date format, here
    // "de", is copied as it is.
    const std::vector<Case> cases = {
        {"[DEDUC.\"VAL_ACUM\"]", "#,##0.00", "1,234.50"},
        {"Días: [DIA_TRAB] de [DEDUC.\"VAL_ACUM\"]", "0.0", "Días: 240.0 de 1234.5"},
        {"[gStTitulo] [EMPLE.\"fec_deja\"][gBoAnexo]", "#,##0.00", "LIQUIDACION DEFINITIVA False"},
        {"Desde [EMPLE.\"FEC_ANTI\"]", "dd \"de\" yyyy", "Desde 01 de 2020"},
        {"Total 1,5: [DIA_TRAB]", "#,##0", "Total 1,5: 240"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Expand(QString::fromUtf8(c.Text), QString::fromUtf8(c.Format)), c.Expected);
    }
}

TEST_F(MemoTextTest, ValuesAreReadAgainAtEachExpand)
{
    const TMemoText memo = TMemoText::Parse(QStringLiteral("Página: [PAGE#] de [TOTALPAGES#]"));
    EXPECT_EQ(memo.Expand(FValues), QStringLiteral("Página: 1 de 3"));
    // Only the table changes; the memo is the one parsed above, so the new page number shows that
    // Expand asks the context again.
    FValues.Values[QStringLiteral("PAGE#")] = 2;
    EXPECT_EQ(memo.Expand(FValues), QStringLiteral("Página: 2 de 3"));
}

TEST_F(MemoTextTest, AnExpressionThatDoesNotParseFailsWhenTheTextIsParsed)
{
    try {
        TMemoText::Parse(QStringLiteral("Total: [1 +]"));
        FAIL() << "no error";
    } catch (const rtl::Exception& error) {
        // The position counts from 1 within the expression and not within the memo: "1 +" has
        // three characters, so its end is position 4.
        EXPECT_EQ(error.Message().toStdString(), "Error de sintaxis en la expresión \"1 +\", posición 4: se "
                                                 "esperaba un valor y se encontró el fin de la expresión");
    }
}

} // namespace
} // namespace reporting
