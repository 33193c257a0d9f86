#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"

#include <functional>
#include <gtest/gtest.h>

namespace rtl {
namespace {

TEST(Variant, EmptyNullAndEmptyArrayAreThreeDifferentValues)
{
    const Variant empty;
    const Variant null = Variant::Null();
    const Variant emptyArray = Variant::Array(0);

    EXPECT_EQ(empty.Type(), VarType::Empty);
    EXPECT_EQ(null.Type(), VarType::Null);
    EXPECT_EQ(emptyArray.Type(), VarType::Array);
    EXPECT_EQ(emptyArray.ArrayLength(), 0);
    // The high bound is the length less one, so an array without elements gives 0 - 1 = -1.
    EXPECT_EQ(emptyArray.ArrayHighBound(), -1);
    EXPECT_FALSE(empty == null);
    EXPECT_FALSE(empty == emptyArray);
    EXPECT_FALSE(null == emptyArray);
    EXPECT_TRUE(null == Variant::Null());
}

TEST(Variant, KeepsTheKindItWasGiven)
{
    struct Case {
        Variant value;
        VarType kind;
    };
    // The argument's type picks the constructor: 7 is an Integer, 7.0 a Double. The blob passes
    // its length of 2 because its first byte is zero and would otherwise end the data at once.
    const Case cases[] = {
        {Variant(std::int16_t{7}), VarType::SmallInt},
        {Variant(7), VarType::Integer},
        {Variant(7.0), VarType::Double},
        {Variant(Currency::FromDouble(7.25)), VarType::Currency},
        {Variant::FromDate(45000.0), VarType::Date},
        {Variant(QStringLiteral("7")), VarType::String},
        {Variant(true), VarType::Boolean},
        {Variant(std::uint8_t{7}), VarType::Byte},
        {Variant(QByteArray("\x00\x01", 2)), VarType::ByteArray},
        {Variant::ArrayOf({1, 2}), VarType::Array},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.TypeName().toStdString());
        EXPECT_EQ(c.value.Type(), c.kind);
    }
}

TEST(Variant, DateIsNotADouble)
{
    EXPECT_TRUE(Variant::FromDate(45000.0) == Variant(45000.0)); // same instant, compared as numbers
    EXPECT_NE(Variant::FromDate(45000.0).Type(), Variant(45000.0).Type());
    // A date compares equal to a number and still is not numeric, so code that branches on
    // IsNumeric must handle dates apart.
    EXPECT_FALSE(Variant::FromDate(45000.0).IsNumeric());
}

TEST(Variant, TypedReadsConvertOrRaise)
{
    ResetFormatSettings();
    struct Case {
        const char* name;
        Variant value;
        std::function<void(const Variant&)> check;
    };
    const Case cases[] = {
        {"text to integer", QStringLiteral(" 42 "), [](const Variant& v) { EXPECT_EQ(v.ToInteger(), 42); }},
        {"decimal text rounds half to even", QStringLiteral("2.5"),
         [](const Variant& v) { EXPECT_EQ(v.ToInteger(), 2); }},
        {"double rounds half to even", 3.5, [](const Variant& v) { EXPECT_EQ(v.ToInteger(), 4); }},
        {"true reads as -1", true, [](const Variant& v) { EXPECT_EQ(v.ToInteger(), -1); }},
        {"empty reads as zero", Variant(),
         [](const Variant& v) {
             EXPECT_EQ(v.ToInteger(), 0);
             EXPECT_EQ(v.ToDouble(), 0.0);
             EXPECT_FALSE(v.ToBoolean());
             EXPECT_EQ(v.ToString(), QString());
         }},
        {"null reads as empty text", Variant::Null(),
         [](const Variant& v) { EXPECT_EQ(v.ToString(), QString()); }},
        {"text True", QStringLiteral("true"), [](const Variant& v) { EXPECT_TRUE(v.ToBoolean()); }},
        {"numeric text to Boolean", QStringLiteral("0"),
         [](const Variant& v) { EXPECT_FALSE(v.ToBoolean()); }},
        {"date to double", Variant::FromDate(45351.5),
         [](const Variant& v) { EXPECT_EQ(v.ToDouble(), 45351.5); }},
        {"date text", QStringLiteral("29/02/2024"),
         [](const Variant& v) { EXPECT_EQ(v.ToDateTime(), 45351.0); }},
        {"double to text", 1234.5,
         [](const Variant& v) { EXPECT_EQ(v.ToString(), QStringLiteral("1234.5")); }},
        {"Boolean to text", false,
         [](const Variant& v) { EXPECT_EQ(v.ToString(), QStringLiteral("False")); }},
        {"currency keeps four decimals", Currency::FromDouble(1.23456),
         [](const Variant& v) { EXPECT_EQ(v.ToCurrency().Scaled, 12346); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(c.value);
    }
}

TEST(Variant, ConversionsThatCannotBeMadeRaiseConvertError)
{
    ResetFormatSettings();
    struct Case {
        const char* name;
        std::function<void()> convert;
        QString message;
    };
    // Messages are compared whole, so a change of wording breaks these rows. The last row uses 3e9
    // because it exceeds the 32-bit limit of 2147483647 and must raise instead of wrapping.
    const Case cases[] = {
        {"null to integer", [] { (void)Variant::Null().ToInteger(); },
         QStringLiteral("No se puede convertir un valor de tipo (Null) al tipo (Integer)")},
        {"word to integer", [] { (void)Variant(QStringLiteral("S")).ToInteger(); },
         QStringLiteral("'S' no es un valor entero válido")},
        {"word to Boolean", [] { (void)Variant(QStringLiteral("S")).ToBoolean(); },
         QStringLiteral("'S' no es un valor lógico válido")},
        {"word to double", [] { (void)Variant(QStringLiteral("abc")).ToDouble(); },
         QStringLiteral("'abc' no es un valor de punto flotante válido")},
        {"array to text", [] { (void)Variant::ArrayOf({1}).ToString(); },
         QStringLiteral("No se puede convertir un valor de tipo (Array) al tipo (String)")},
        {"blob to integer", [] { (void)Variant(QByteArray("x")).ToInteger(); },
         QStringLiteral("No se puede convertir un valor de tipo (ByteArray) al tipo (Integer)")},
        {"Boolean to date", [] { (void)Variant(true).ToDateTime(); },
         QStringLiteral("No se puede convertir un valor de tipo (Boolean) al tipo (Date)")},
        {"integer overflow", [] { (void)Variant(3e9).ToInteger(); },
         QStringLiteral("El valor 3000000000 está fuera del rango de los enteros")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.convert();
            // Reached only when the conversion returned normally; the failure is recorded and the
            // loop goes on with the next row.
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(Variant, ArraysGrowShrinkAndCheckTheirBounds)
{
    Variant array = Variant::ArrayOf({QStringLiteral("a"), 2});
    // The argument is the high bound, not the length: 3 gives indexes 0 to 3, so the two elements
    // become four.
    array.ArrayRedim(3);
    EXPECT_EQ(array.ArrayLength(), 4);
    EXPECT_TRUE(array[3].IsEmpty());
    EXPECT_EQ(array[0].ToString(), QStringLiteral("a"));
    array.ArrayRedim(0);
    EXPECT_EQ(array.ArrayLength(), 1);
    // With high bound 0 the only index left is 0, so 1 is the first one out of range.
    EXPECT_THROW((void)array[1], Exception);
    EXPECT_THROW((void)Variant(5)[0], Exception);
    EXPECT_EQ(Variant(5).ArrayLength(), 0);
}

TEST(Variant, ComparesAcrossNumericKinds)
{
    EXPECT_TRUE(Variant(std::int16_t{5}) == Variant(5.0));
    EXPECT_TRUE(Variant(QStringLiteral("5")) == Variant(5));
    // Text that does not read as a number makes the two sides unequal; the comparison does not
    // raise.
    EXPECT_FALSE(Variant(QStringLiteral("cinco")) == Variant(5));
    EXPECT_FALSE(Variant(QStringLiteral("a")) == Variant(QStringLiteral("A")));
    EXPECT_TRUE(Variant(1) < Variant(1.5));
    EXPECT_TRUE(Variant(QStringLiteral("ABC")) < Variant(QStringLiteral("ABD")));
    // Unordered makes every relational test against Null false, so neither side counts as the
    // smaller.
    EXPECT_EQ(Variant::Null() <=> Variant(1), std::partial_ordering::unordered);
    EXPECT_TRUE(Variant::ArrayOf({1, QStringLiteral("x")}) == Variant::ArrayOf({1, QStringLiteral("x")}));
    EXPECT_FALSE(Variant::ArrayOf({1}) == Variant::ArrayOf({1, 2}));
}

} // namespace
} // namespace rtl
