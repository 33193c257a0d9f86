/*
 * Checks the condition parser through its two public functions against a small pair of tables. The
 * accepted cases compare the rewritten SQL and the name, type and value of each parameter. The
 * refused cases go through ParseHostSelection and must raise the conversion error with its
 * standard opening words. A new piece of grammar needs a case in the first table, and a new
 * refusal one in the last.
 */
#include "catalog/host_condition.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using catalog::TConditionTable;
using rtl::Variant;

// Two tables sharing their key columns, as the employee query's tables do.
const std::vector<TConditionTable>& Tables()
{
    // COD_EMPR and COD_EMPL are in both tables, so they need a letter. NOM_EMPL is only in the
    // first and TIP_CONT only in the second, so these can be written bare.
    static const std::vector<TConditionTable> tables{
        {u'a', {QStringLiteral("COD_EMPR"), QStringLiteral("COD_EMPL"), QStringLiteral("NOM_EMPL")}},
        {u'b',
         {QStringLiteral("COD_EMPR"), QStringLiteral("COD_EMPL"), QStringLiteral("NRO_CONT"),
          QStringLiteral("FEC_DEJA"), QStringLiteral("TIP_CONT")}}};
    return tables;
}

const QString Prefix = QStringLiteral("P_");

// The cases mix upper and lower case and uneven blanks, while the expected SQL has one fixed
// spacing and the tables' spelling.
TEST(HostCondition, WritesTheConditionBackWithEveryValueAsAParameter)
{
    struct TCase {
        QString Text;
        QString Sql;
        // Expected values in order of use; their types count too, so 5 stands for an integer and
        // 12.5 for a double.
        std::vector<Variant> Values;
    };
    const std::vector<TCase> cases{
        {QStringLiteral("a.cod_empl = 5"), QStringLiteral("a.COD_EMPL = :P_1"), {5}},
        {QStringLiteral("A.COD_EMPL IN (1, 2,3)"),
         QStringLiteral("a.COD_EMPL IN (:P_1, :P_2, :P_3)"),
         {1, 2, 3}},
        {QStringLiteral("a.cod_empl<=-3"), QStringLiteral("a.COD_EMPL <= :P_1"), {-3}},
        // Whatever a quoted text holds stays a value.
        {QStringLiteral("nro_cont = 'O''Brien''; DELETE FROM NM_CONTR --'"),
         QStringLiteral("NRO_CONT = :P_1"),
         {QStringLiteral("O'Brien'; DELETE FROM NM_CONTR --")}},
        {QStringLiteral("b.fec_deja between '2025-01-01' and '2025-12-31' and not (a.nom_empl like 'A%' or "
                        "a.nom_empl is null)"),
         QStringLiteral(
             "b.FEC_DEJA BETWEEN :P_1 AND :P_2 AND NOT (a.NOM_EMPL LIKE :P_3 OR a.NOM_EMPL IS NULL)"),
         {QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"), QStringLiteral("A%")}},
        {QStringLiteral("b.tip_cont NOT IN ('S') AND a.cod_empl <> 12.5 OR tip_cont IS NOT NULL"),
         QStringLiteral("b.TIP_CONT NOT IN (:P_1) AND a.COD_EMPL <> :P_2 OR TIP_CONT IS NOT NULL"),
         {QStringLiteral("S"), 12.5}},
        {QStringLiteral("a.cod_empl >= b.cod_empl AND b.fec_deja NOT BETWEEN '2025-01-01' AND b.fec_deja"),
         QStringLiteral("a.COD_EMPL >= b.COD_EMPL AND b.FEC_DEJA NOT BETWEEN :P_1 AND b.FEC_DEJA"),
         {QStringLiteral("2025-01-01")}},
        {QStringLiteral("((a.cod_empl > 1)) AND b.nro_cont NOT LIKE 'X%'"),
         QStringLiteral("((a.COD_EMPL > :P_1)) AND b.NRO_CONT NOT LIKE :P_2"),
         {1, QStringLiteral("X%")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        const catalog::TParsedCondition parsed = catalog::ParseCondition(c.Text, Tables(), Prefix);
        EXPECT_EQ(parsed.Sql, c.Sql);
        // An assertion that stops the test, since the loop below indexes both lists by the same
        // counter.
        ASSERT_EQ(parsed.Values.size(), c.Values.size());
        for (std::size_t i = 0; i < c.Values.size(); ++i) {
            EXPECT_EQ(parsed.Values[i].first, Prefix + QString::number(i + 1));
            // The type is compared apart from the value, so a whole number that arrived as a
            // double would fail whatever the equality of variants makes of it.
            EXPECT_EQ(parsed.Values[i].second.Type(), c.Values[i].Type());
            EXPECT_EQ(parsed.Values[i].second, c.Values[i]);
        }
    }
}

// 12345678901 is above 2147483647, the largest 32-bit integer, yet small enough for a double to
// hold exactly, so comparing with == is sound.
TEST(HostCondition, NumbersTooLargeForAnIntegerTravelAsFloats)
{
    const catalog::TParsedCondition parsed =
        catalog::ParseCondition(QStringLiteral("a.cod_empl = 12345678901"), Tables(), Prefix);
    ASSERT_EQ(parsed.Values.size(), 1u);
    EXPECT_EQ(parsed.Values[0].second.Type(), rtl::VarType::Double);
    EXPECT_EQ(parsed.Values[0].second.ToDouble(), 12345678901.0);
}

// The group's own parentheses stay in the SQL and the last one is dropped, with blanks allowed
// around it. The second check gives ParseCondition a final parenthesis, which must fail there.
TEST(HostCondition, TheHostsSelectionEndsWithTheParenthesisThatClosesItsGroup)
{
    const catalog::TParsedCondition parsed = catalog::ParseHostSelection(
        QStringLiteral("(a.cod_empl = 5 OR a.cod_empl = 6) )  "), Tables(), Prefix);
    EXPECT_EQ(parsed.Sql, QStringLiteral("(a.COD_EMPL = :P_1 OR a.COD_EMPL = :P_2)"));
    EXPECT_THROW(catalog::ParseCondition(QStringLiteral("a.cod_empl = 5)"), Tables(), Prefix),
                 rtl::EConvertError)
        << "a plain condition has no closing parenthesis of its own";
}

TEST(HostCondition, RefusesAnyTextThatIsNotSuchACondition)
{
    // 70 levels exceed the limit of 64. The parentheses balance and the extra closing one is
    // present, so the depth is the one thing that can be refused.
    const QString deep = QString(70, u'(') + QStringLiteral("a.cod_empl = 1") + QString(70, u')') + u')';
    // Texts that test some other error still carry the closing parenthesis, so that its absence is
    // not what gets them refused.
    const std::vector<std::pair<const char*, QString>> cases{
        {"nothing", QString()},
        {"only the closing parenthesis", QStringLiteral(")")},
        {"not a condition", QStringLiteral("hola)")},
        {"a column alone", QStringLiteral("a.cod_empl)")},
        {"unknown column", QStringLiteral("a.sue_basi = 5)")},
        {"column of another table", QStringLiteral("b.nom_empl = 'X')")},
        {"unknown table letter", QStringLiteral("z.cod_empl = 1)")},
        {"column of two tables without its letter", QStringLiteral("cod_empl = 1)")},
        {"no closing parenthesis", QStringLiteral("a.cod_empl = 1")},
        {"group closed early", QStringLiteral("a.cod_empl = 1) OR (1 = 1")},
        {"a second closing parenthesis", QStringLiteral("a.cod_empl = 1))")},
        {"second statement", QStringLiteral("a.cod_empl = 1); DELETE FROM NM_CONTR")},
        {"line comment", QStringLiteral("a.cod_empl = 1 --)")},
        {"block comment", QStringLiteral("a.cod_empl = 1 /* x */)")},
        {"sub-query", QStringLiteral("a.cod_empl IN (SELECT cod_empl FROM BI_EMPLE))")},
        {"text without its closing quote", QStringLiteral("a.nom_empl = 'abc)")},
        {"double-quoted name", QStringLiteral("\"a\".cod_empl = 1)")},
        {"operator outside the list", QStringLiteral("a.cod_empl = 1 || 2)")},
        {"null compared with =", QStringLiteral("a.nom_empl = NULL)")},
        {"dangling AND", QStringLiteral("a.cod_empl = 1 AND)")},
        {"function call", QStringLiteral("UPPER(a.nom_empl) = 'X')")},
        {"number with an exponent", QStringLiteral("a.cod_empl = 1e5)")},
        {"character beyond ASCII", QStringLiteral("a.nom_empl = ñ)")},
        {"too deeply nested", deep},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // A try block rather than EXPECT_THROW, because the message is checked as well as the
        // type. An exception of another type escapes and fails the test.
        try {
            catalog::ParseHostSelection(text, Tables(), Prefix);
            // Reached only when the parser accepted the text.
            ADD_FAILURE() << "accepted: " << text.toStdString();
        } catch (const rtl::EConvertError& error) {
            // The position and the explanation after these words differ from case to case, so just
            // the common opening is compared.
            EXPECT_TRUE(error.Message().startsWith(QStringLiteral("La condición no es válida (posición ")))
                << error.what();
        }
    }
}

} // namespace
