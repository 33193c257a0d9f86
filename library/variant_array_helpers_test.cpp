/*
 * Table-driven checks of the variant array helpers. Each table row carries a label, the inputs and
 * the expected answers, and the loop under the table puts the label or text in a trace so that a
 * failed expectation names its row. CrearArregloVariant is checked step by step instead, because
 * one of its cases has to throw. The tests share no state, so they can run in any order.
 */
#include "library/variant_array_helpers.h"
#include "platform/rtl/Exception.h"
#include "testing/QtPrinters.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using rtl::Variant;

namespace {

// Decodes a UTF-8 literal, so that texts such as "ñu" reach the helpers as the right characters.
QString S(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// One value with the answers of all five counting helpers; Elementos serves three of them, which
// must agree.
struct CountCase {
    const char* Name;
    Variant Value;
    bool VacioNulo;
    int Elementos;
    bool ConDatos;
};

TEST(VariantArrayCounts, EmptyNullAndEmptyArrayCountNothing)
{
    // A Null inside an array still counts: the array with one Null has 1 element and has data,
    // while Null itself counts 0. A text is not an array of characters, so "abc" counts 0.
    const std::vector<CountCase> cases = {
        {"Empty", Variant(), true, 0, false},
        {"Null", Variant::Null(), true, 0, false},
        {"empty array", Variant::Array(0), false, 0, false},
        {"three elements", Variant::ArrayOf({1, S("a"), Variant::Null()}), false, 3, true},
        {"one Null element", Variant::ArrayOf({Variant::Null()}), false, 1, true},
        {"integer", Variant(5), false, 0, false},
        {"text", Variant(S("abc")), false, 0, false},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(VacioONulo(c.Value), c.VacioNulo);
        EXPECT_EQ(ContarElementos(c.Value), c.Elementos);
        EXPECT_EQ(ContarElementosNoNulo(c.Value), c.Elementos);
        EXPECT_EQ(LongitudArreglo(c.Value), c.Elementos);
        EXPECT_EQ(ArregloConDatos(c.Value), c.ConDatos);
    }
}

struct EqualCase {
    const char* Name;
    Variant A;
    Variant B;
    bool Iguales;
};

TEST(ArreglosIguales, SameLengthAndEqualElements)
{
    // Elements compare by value across number kinds: a 16-bit 1 and a double 2.0 equal the
    // integers 1 and 2. Null equals Null but not Empty, and the nested row shows that an element
    // may itself be an array.
    const std::vector<EqualCase> cases = {
        {"two empty arrays", Variant::Array(0), Variant::Array(0), false},
        {"same elements", Variant::ArrayOf({1, S("a")}), Variant::ArrayOf({1, S("a")}), true},
        {"one element differs", Variant::ArrayOf({1, S("a")}), Variant::ArrayOf({1, S("b")}), false},
        {"first shorter", Variant::ArrayOf({1}), Variant::ArrayOf({1, 2}), false},
        {"first longer", Variant::ArrayOf({1, 2}), Variant::ArrayOf({1}), false},
        {"numbers of other kinds", Variant::ArrayOf({std::int16_t(1), 2.0}), Variant::ArrayOf({1, 2}), true},
        {"Null elements", Variant::ArrayOf({Variant::Null()}), Variant::ArrayOf({Variant::Null()}), true},
        {"Null against Empty", Variant::ArrayOf({Variant::Null()}), Variant::ArrayOf({Variant()}), false},
        {"nested arrays", Variant::ArrayOf({Variant::ArrayOf({1, 2})}),
         Variant::ArrayOf({Variant::ArrayOf({1, 2})}), true},
        {"not arrays", Variant(5), Variant(5), false},
        {"array against Empty", Variant::ArrayOf({1}), Variant(), false},
    };
    for (const EqualCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ArreglosIguales(c.A, c.B), c.Iguales);
    }
}

TEST(CrearArregloVariant, BoundsFromZeroToTheHighBound)
{
    const Variant three = CrearArregloVariant(2);
    // ASSERT rather than EXPECT: with a wrong length the test ends here, before the loop over the
    // elements, which would pass without checking anything on an empty array.
    ASSERT_EQ(three.ArrayLength(), 3);
    for (const Variant& element : three.Elements())
        EXPECT_TRUE(element.IsEmpty());

    const Variant none = CrearArregloVariant(-1);
    EXPECT_TRUE(none.IsArray());
    EXPECT_EQ(none.ArrayLength(), 0);

    try {
        CrearArregloVariant(-2);
        // Reached only when the call above returns normally, so a missing exception fails the test
        // instead of passing unnoticed.
        ADD_FAILURE() << "sin excepción";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), S("No se puede crear un arreglo con límite superior -2"));
    }
}

struct FindCase {
    const char* Text;
    QStringList Items;
    bool Found;
};

TEST(TextoEnArreglo, TrimmedAndIgnoringAsciiCase)
{
    // The row with an empty text and a one-blank item matches because both are trimmed before the
    // comparison; "ab" against "abc" shows that a prefix is not enough.
    const std::vector<FindCase> cases = {
        {" abc ", {S("x"), S("  ABC ")}, true},
        {"abc", {}, false},
        {"ab", {S("abc")}, false},
        {"", {S(" ")}, true},
        // Only ASCII letters fold, as everywhere the platform compares text ignoring case.
        {"ñu", {S("ÑU")}, false},
        {"ñu", {S("ñU")}, true},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TextoEnArreglo(S(c.Text), c.Items), c.Found);
    }
}

} // namespace
