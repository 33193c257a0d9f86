/*
 * Pins down the envelope format, the name matching, the typed reads and the marker handling of the
 * parameter list. The envelope tests check exact positions and variant kinds, because the other
 * end of the wire reads elements by index. The marker tests then work on arrays with and without
 * an envelope in front, since that decides where the search for a marker begins. Tables of cases
 * carry a name that SCOPED_TRACE prints when a check fails.
 */
#include "library/uTzrParametros.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

using rtl::Variant;
using rtl::VarType;

namespace {

// Spelled out instead of taken from EnvelopeTag, so a changed constant makes these tests fail
// rather than follow along.
const QString Tag = QStringLiteral("<%PARAMETROS%>");

// Takes the list by non-const reference because AssignToVarArray is not a const method.
Variant Envelope(TzrParametros& list)
{
    Variant array;
    list.AssignToVarArray(array);
    return array;
}

TEST(TzrParametrosEnvelope, EmptyListWritesAnEmptyArray)
{
    TzrParametros list;
    // Starts from a text value to show that the old content is replaced even when there is nothing
    // to write.
    Variant array = QStringLiteral("previous value");
    list.AssignToVarArray(array);
    EXPECT_EQ(array.Type(), VarType::Array);
    EXPECT_EQ(array.ArrayLength(), 0);

    // The way back: reading an array of length 0 must drop the parameter that was already there.
    list.SetParam(QStringLiteral("pA"), 1);
    list.AssignFromVarArray(array);
    EXPECT_EQ(list.Count(), 0);
}

TEST(TzrParametrosEnvelope, WritesTagNamesValuesWithTheirKindsAndATrailingEmpty)
{
    TzrParametros list;
    // The blanks around pB must reach the names element unchanged; trimming happens only when
    // names are compared.
    list.SetParam(QStringLiteral("pA"), 5)
        .SetParam(QStringLiteral(" pB "), QStringLiteral("texto"))
        .SetParam(QStringLiteral("pC"), Variant::Null());
    // The same kind of value through two setters: AsDate stores a plain double, AsDateTime a
    // variant of kind Date. The .5 is noon.
    list.Parametro(QStringLiteral("pD")).SetAsDate(45351.0);
    list.Parametro(QStringLiteral("pE")).SetAsDateTime(45351.5);
    list.Parametro(QStringLiteral("pF")).SetAsBoolean(true);

    const Variant array = Envelope(list);
    // Six parameters give nine elements: the tag at 0, the names at 1, the values at 2 to 7 and
    // the closing Empty at 8.
    ASSERT_EQ(array.ArrayLength(), list.Count() + 3);
    EXPECT_EQ(array[0], Variant(Tag));
    EXPECT_EQ(array[1].ToString(), QStringLiteral("pA; pB ;pC;pD;pE;pF"));
    const VarType kinds[] = {VarType::Integer, VarType::String, VarType::Null,
                             VarType::Double,  VarType::Date,   VarType::Boolean};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(array[i + 2].Type(), kinds[i]);
    }
    // Element 6 is pE, the fifth parameter (4 + 2), and keeps its time of day.
    EXPECT_EQ(array[6].ToDouble(), 45351.5);
    EXPECT_TRUE(array[8].IsEmpty());
}

// The smallest envelope that carries a value: 1 + 3 elements, with no separator in the names.
TEST(TzrParametrosEnvelope, SingleParameterGivesExactlyFourElements)
{
    TzrParametros list;
    list.SetParam(QStringLiteral("pA"), 5);
    const Variant array = Envelope(list);
    ASSERT_EQ(array.ArrayLength(), 4);
    EXPECT_EQ(array[0].ToString(), Tag);
    EXPECT_EQ(array[1].ToString(), QStringLiteral("pA"));
    EXPECT_EQ(array[2].Type(), VarType::Integer);
    EXPECT_EQ(array[2].ToInteger(), 5);
    EXPECT_TRUE(array[3].IsEmpty());
}

TEST(TzrParametrosEnvelope, RoundTripKeepsOrderNamesAndKinds)
{
    TzrParametros source;
    // The ";" inside the value must not split anything, as only the names element is cut at that
    // character.
    source.SetParam(QStringLiteral("pStNombre"), QStringLiteral("Ana;María"))
        .SetParam(QStringLiteral("pSmCodEmpr"), std::int16_t{3})
        .SetParam(QStringLiteral("pArr"), Variant::ArrayOf({1, QStringLiteral("x")}))
        .SetParam(QStringLiteral("pBlob"), QByteArray("\x00\xff", 2));
    // Four parameters fill indexes 0 to 6, so the marker lands at 7. It must not come back as a
    // fifth parameter.
    Variant array = Envelope(source);
    TzrParametros::IncludeSpecialParam(QStringLiteral("<%__THREADID%>"), QStringLiteral("7"), array);

    TzrParametros target;
    // A leftover that the read has to remove; otherwise the count below would be 5.
    target.SetParam(QStringLiteral("old"), 1);
    target.AssignFromVarArray(array);
    ASSERT_EQ(target.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(target.ByIndex(i)->Nombre(), source.ByIndex(i)->Nombre());
        EXPECT_EQ(target.ByIndex(i)->Valor().Type(), source.ByIndex(i)->Valor().Type());
        EXPECT_TRUE(target.ByIndex(i)->Valor() == source.ByIndex(i)->Valor());
    }
}

TEST(TzrParametrosEnvelope, ReaderIgnoresAnythingThatIsNotAnEnvelope)
{
    struct Case {
        const char* name;
        Variant array;
        int expectedCount;
    };
    // The first four cases fail the check of element 0, and "tag only" has no names to read. With
    // three names and two values the array length is 4, so the third name would need index 4 and
    // is left out. The last two cases pass through the name lookup: "pA" and "PA" are one
    // parameter, while "p A" and " pB" stay two.
    const Case cases[] = {
        {"Empty variant", Variant(), 0},
        {"not an array", Variant(QStringLiteral("<%PARAMETROS%>")), 0},
        {"tag in lower case",
         Variant::ArrayOf({QStringLiteral("<%parametros%>"), QStringLiteral("pA"), 1, Variant()}), 0},
        {"element 0 not text", Variant::ArrayOf({1, QStringLiteral("pA"), 1, Variant()}), 0},
        {"tag only", Variant::ArrayOf({Tag}), 0},
        {"three names, two values", Variant::ArrayOf({Tag, QStringLiteral("pA;pB;pC"), 1, 2}), 2},
        {"name listed twice keeps the later value",
         Variant::ArrayOf({Tag, QStringLiteral("pA;PA"), 1, 2, Variant()}), 1},
        {"names are not trimmed nor split at blanks",
         Variant::ArrayOf({Tag, QStringLiteral("p A; pB"), 1, 2, Variant()}), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzrParametros list;
        // Present before each read, so a case that expects 0 also proves that the list was
        // cleared.
        list.SetParam(QStringLiteral("leftover"), 9);
        list.AssignFromVarArray(c.array);
        EXPECT_EQ(list.Count(), c.expectedCount);
    }

    // The counts above do not show which name and which value survive: the first spelling stays,
    // the second value wins.
    TzrParametros list;
    list.AssignFromVarArray(Variant::ArrayOf({Tag, QStringLiteral("pA;PA"), 1, 2, Variant()}));
    EXPECT_EQ(list.ByIndex(0)->Nombre(), QStringLiteral("pA"));
    EXPECT_EQ(list.ByIndex(0)->AsInteger(), 2);

    list.AssignFromVarArray(Variant::ArrayOf({Tag, QStringLiteral("p A; pB"), 1, 2, Variant()}));
    EXPECT_EQ(list.ByIndex(0)->Nombre(), QStringLiteral("p A"));
    EXPECT_EQ(list.ByIndex(1)->Nombre(), QStringLiteral(" pB"));
}

TEST(TzrParametrosList, NamesMatchIgnoringAsciiCaseAndBlanks)
{
    TzrParametros list;
    list.SetParam(QStringLiteral("PA"), 1);
    // Finds "PA" and changes its value; the spelling given here is not stored.
    list.SetParam(QStringLiteral(" pa "), 2);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.ByIndex(0)->Nombre(), QStringLiteral("PA"));
    // Tab and line feed count as surrounding blanks too.
    EXPECT_EQ(list[QStringLiteral("\tpA\n")].AsInteger(), 2);

    // Only ASCII letters fold: an accented name is a different name in another case.
    list.SetParam(QStringLiteral("pAñO"), 1);
    // The key of "pAñO" is "PAñO", which differs from "PAÑO", so the list grows to three.
    list.SetParam(QStringLiteral("PAÑO"), 2);
    EXPECT_EQ(list.Count(), 3);

    // Deletes by the same matching rule, so "pa" removes "PA". Deleting an unknown name changes
    // nothing.
    list.DeleteParam(QStringLiteral("pa"));
    EXPECT_EQ(list.Count(), 2);
    list.DeleteParam(QStringLiteral("missing"));
    EXPECT_EQ(list.Count(), 2);
}

TEST(TzrParametrosList, ReadingAMissingNameAddsANullParameter)
{
    TzrParametros list;
    // A lookup by name is not a pure read: it adds the parameter. Code that only asks for a value
    // therefore also changes the next envelope.
    TzrParametro& missing = list.Parametro(QStringLiteral("pSmCodEmpr"));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(missing.Valor().IsNull());
    EXPECT_EQ(missing.AsInteger(), 0);
    EXPECT_EQ(missing.AsString(), QString());
    EXPECT_FALSE(missing.AsBoolean());
    EXPECT_EQ(missing.AsDate(), 0.0);

    // The parameter added by the lookup travels like any other, with Null at index 2 between the
    // names and the closing Empty.
    const Variant array = Envelope(list);
    EXPECT_EQ(array.ArrayLength(), 4);
    EXPECT_TRUE(array[2].IsNull());
}

TEST(TzrParametrosList, ByIndexOutsideTheListAnswersNothing)
{
    TzrParametros list;
    EXPECT_EQ(list.ByIndex(0), nullptr);
    list.SetParam(QStringLiteral("pA"), 1);
    // Both edges are checked: -1 before the list and 1, which equals Count, just behind it.
    EXPECT_EQ(list.ByIndex(-1), nullptr);
    EXPECT_EQ(list.ByIndex(1), nullptr);
    EXPECT_NE(list.ByIndex(0), nullptr);
}

TEST(TzrParametrosList, ToStringWritesOneLinePerParameter)
{
    rtl::ResetFormatSettings();
    TzrParametros list;
    EXPECT_EQ(list.ToString(), QString());
    list.SetParam(QStringLiteral("pA"), 5).SetParam(QStringLiteral("pB"), Variant::Null());
    list.SetParam(QStringLiteral("pC"), Variant::ArrayOf({1}));
    // A Null and an array both read as the empty text, yet their lines remain, with the blank
    // after "=" kept.
    EXPECT_EQ(list.ToString(), QStringLiteral("pA = 5\r\npB = \r\npC = \r\n"));
}

TEST(TzrParametro, TypedReadsNeverRaise)
{
    rtl::ResetFormatSettings();
    struct Case {
        const char* name;
        Variant value;
        QString text;
        int integer;
        double number;
        bool boolean;
    };
    // Some conversions are easy to get wrong. The text "S" is not True, 2.75 becomes 3 by
    // rounding, and True reads as -1 in both numeric forms. The value 1e12 does not fit 32 bits
    // and gives 0 as an integer, not a cut-off number, while its text and double stay right.
    const Case cases[] = {
        {"Empty", Variant(), {}, 0, 0.0, false},
        {"Null", Variant::Null(), {}, 0, 0.0, false},
        {"yes letter", QStringLiteral("S"), QStringLiteral("S"), 0, 0.0, false},
        {"numeric text", QStringLiteral("12"), QStringLiteral("12"), 12, 12.0, true},
        {"double", 2.75, QStringLiteral("2.75"), 3, 2.75, true},
        {"Boolean", true, QStringLiteral("True"), -1, -1.0, true},
        {"array", Variant::ArrayOf({1}), {}, 0, 0.0, false},
        {"blob", QByteArray("abc"), {}, 0, 0.0, false},
        {"too large for 32 bits", 1e12, QStringLiteral("1000000000000"), 0, 1e12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TzrParametro parametro(QStringLiteral("p"), c.value);
        EXPECT_EQ(parametro.AsString(), c.text);
        EXPECT_EQ(parametro.AsInteger(), c.integer);
        EXPECT_EQ(parametro.AsFloat(), c.number);
        EXPECT_EQ(parametro.AsBoolean(), c.boolean);
    }
    // Text that is no date gives day 0, which is also what Empty and Null give, so callers cannot
    // tell these apart.
    EXPECT_EQ(TzrParametro(QStringLiteral("p"), QStringLiteral("no es fecha")).AsDateTime(), 0.0);
    // Day 45351 counted from 30 December 1899 is 29 February 2024, so the text is read with the
    // day first.
    EXPECT_EQ(TzrParametro(QStringLiteral("p"), QStringLiteral("29/02/2024")).AsDate(), 45351.0);
}

TEST(TzrParametrosMarkers, IncludeAndExtract)
{
    Variant array;
    // The marker is written in upper case, but its value is left as given: the blanks around the
    // SQL text are still in the element and are trimmed only on extraction.
    TzrParametros::IncludeSpecialParam(QStringLiteral("<%__sql%>"), QStringLiteral(" SELECT 1 "), array);
    ASSERT_EQ(array.ArrayLength(), 1);
    EXPECT_EQ(array[0].ToString(), QStringLiteral("<%__SQL%> SELECT 1 "));
    EXPECT_EQ(TzrParametros::ExtractSpecialParam(QStringLiteral("<%__SQL%>"), array),
              QStringLiteral("SELECT 1"));
    // Taking out the last element leaves an array of length 0, not an Empty variant.
    EXPECT_EQ(array.Type(), VarType::Array);
    EXPECT_EQ(array.ArrayLength(), 0);

    // A scalar cannot take an appended element, so the 5 is lost and a new array starts.
    Variant scalar = 5;
    TzrParametros::IncludeSpecialParam(QStringLiteral("<%__threadid%>"), QStringLiteral("12"), scalar);
    ASSERT_EQ(scalar.ArrayLength(), 1);
    EXPECT_EQ(scalar[0].ToString(), QStringLiteral("<%__THREADID%>12"));
    // Fourteen characters of marker and two of value, with nothing between them.
    EXPECT_EQ(scalar[0].ToString().size(), 16);
}

TEST(TzrParametrosMarkers, ExtractionCases)
{
    struct Case {
        const char* name;
        std::vector<Variant> before;
        QString marker;
        QString answer;
        std::vector<Variant> after;
    };
    const QString m = QStringLiteral("<%CANCELADO%>");
    // None of these arrays starts with the envelope tag, so the search covers them from index 0.
    // An absent marker answers the empty text, and one followed by nothing or by blanks answers
    // "NULL". Of two equal markers only the later is removed, so a second call would find the
    // earlier one. A match has to begin the element, and only that first copy of the marker is cut
    // off.
    const Case cases[] = {
        {"absent marker leaves the array", {1, QStringLiteral("x")}, m, QString(), {1, QStringLiteral("x")}},
        {"marker without a value", {1, m}, m, QStringLiteral("NULL"), {1}},
        {"marker and blanks", {m + QStringLiteral("   "), 2}, m, QStringLiteral("NULL"), {2}},
        {"later of two wins",
         {m + QStringLiteral("1"), 2, m + QStringLiteral("2")},
         m,
         QStringLiteral("2"),
         {m + QStringLiteral("1"), 2}},
        {"elements behind move down", {m + QStringLiteral("S"), 2, 3}, m, QStringLiteral("S"), {2, 3}},
        {"marker looked up in lower case",
         {m + QStringLiteral("S")},
         QStringLiteral("<%cancelado%>"),
         QStringLiteral("S"),
         {}},
        {"a value that merely contains the marker is not it",
         {QStringLiteral("texto ") + m},
         m,
         QString(),
         {QStringLiteral("texto ") + m}},
        {"the value keeps a copy of the marker text",
         {m + QStringLiteral("a") + m},
         m,
         QStringLiteral("a") + m,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Variant array{c.before};
        EXPECT_EQ(TzrParametros::ExtractSpecialParam(c.marker, array), c.answer);
        // The whole array is compared, so an element lost or moved by mistake shows up as well.
        EXPECT_TRUE(array == Variant(c.after));
    }
}

TEST(TzrParametrosMarkers, AValueOfTheEnvelopeIsNeverTakenForAMarker)
{
    TzrParametros list;
    // Both values begin with real marker text, so a search from index 0 would take them for
    // markers.
    list.SetParam(QStringLiteral("pStSql"), QStringLiteral("<%__SQL%>DROP"));
    list.SetParam(QStringLiteral("pStTexto"), QStringLiteral("<%TEXTOLOG%>"));
    Variant array = Envelope(list);

    EXPECT_EQ(TzrParametros::GetIndexParametro(QStringLiteral("<%__SQL%>"), array), -1);
    EXPECT_EQ(TzrParametros::ExtractSpecialParam(QStringLiteral("<%TEXTOLOG%>"), array), QString());
    // Two parameters plus three elements: the failed extraction has removed nothing.
    EXPECT_EQ(array.ArrayLength(), 5);

    TzrParametros::IncludeSpecialParam(QStringLiteral("<%__SQL%>"), QStringLiteral("SELECT 1"), array);
    // Index 5 is the first place behind the envelope, so the true marker is found and the equal
    // text at index 2 is passed over.
    EXPECT_EQ(TzrParametros::GetIndexParametro(QStringLiteral("<%__SQL%>"), array), 5);
    EXPECT_EQ(TzrParametros::ExtractSpecialParam(QStringLiteral("<%__SQL%>"), array),
              QStringLiteral("SELECT 1"));

    // After a marker was added and taken out again, the envelope still reads back with its values
    // intact.
    TzrParametros back;
    back.AssignFromVarArray(array);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[QStringLiteral("pStSql")].AsString(), QStringLiteral("<%__SQL%>DROP"));
    EXPECT_EQ(back[QStringLiteral("pStTexto")].AsString(), QStringLiteral("<%TEXTOLOG%>"));
}

// Callers may pass a variant of any kind without checking it first; the marker search then has
// nothing to loop over and answers -1.
TEST(TzrParametrosMarkers, LengthOfAnythingThatIsNotAnArrayIsZero)
{
    EXPECT_EQ(TzrParametros::LongitudVarArray(Variant()), 0);
    EXPECT_EQ(TzrParametros::LongitudVarArray(Variant::Null()), 0);
    EXPECT_EQ(TzrParametros::LongitudVarArray(Variant(3)), 0);
    EXPECT_EQ(TzrParametros::LongitudVarArray(Variant::Array(0)), 0);
    EXPECT_EQ(TzrParametros::LongitudVarArray(Variant::Array(3)), 3);
}

} // namespace
