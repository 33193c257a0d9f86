#include "platform/rtl/Variant.h"

#include "platform/rtl/DateFormat.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"

#include <cmath>
#include <limits>

namespace rtl {
namespace {

// Merges the call operators of several lambdas into one overload set, so that std::visit picks the
// handler by the type held. A handler naming that type exactly wins over a generic one.
template <class... Handlers> struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Spelled out for compilers without class template argument deduction for aggregates (clang 14).
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The platform rounds half to even when it turns a double into an integer.
bool RoundToInt64(double value, std::int64_t& result)
{
    // NaN and infinities have no integer value, and casting them would be undefined behaviour.
    if (!std::isfinite(value))
        return false;
    // nearbyint follows the current rounding mode, which by default sends ties to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // As a double the literal is exactly 2^63. Its negative is a valid int64 while 2^63 itself is
    // one too many, hence < on one side and >= on the other.
    if (rounded < -9.2233720368547758e18 || rounded >= 9.2233720368547758e18)
        return false;
    result = static_cast<std::int64_t>(rounded);
    return true;
}

} // namespace

Currency Currency::FromDouble(double value)
{
    // llround takes ties away from zero, unlike RoundToInt64. 1.23456 is stored as 12346, that is
    // 1.2346.
    return Currency{std::llround(value * 10000.0)};
}

Variant Variant::Null()
{
    Variant v;
    v.FValue = NullValue{};
    return v;
}

Variant Variant::FromDate(TDateTime value)
{
    Variant v;
    v.FValue = DateValue{value};
    return v;
}

Variant Variant::Array(int length)
{
    // A negative length gives an empty array; cast to size_t unclamped, it would ask for a huge
    // one.
    return Variant(std::vector<Variant>(static_cast<std::size_t>(std::max(length, 0))));
}

Variant Variant::ArrayOf(std::initializer_list<Variant> elements)
{
    return Variant(std::vector<Variant>(elements));
}

VarType Variant::Type() const
{
    // The cast holds only while Storage and VarType list the kinds in the same order. The table in
    // TypeName is indexed the same way, so a new kind needs the same position in all three.
    return static_cast<VarType>(FValue.index());
}

QString Variant::TypeName() const
{
    static const char* const names[] = {"Empty", "Null",   "SmallInt", "Integer", "Double",    "Currency",
                                        "Date",  "String", "Boolean",  "Byte",    "ByteArray", "Array"};
    return QString::fromLatin1(names[FValue.index()]);
}

bool Variant::IsNumeric() const
{
    switch (Type()) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Byte:
        return true;
    default:
        return false;
    }
}

int Variant::ArrayLength() const
{
    const auto* elements = std::get_if<std::vector<Variant>>(&FValue);
    return elements ? static_cast<int>(elements->size()) : 0;
}

const std::vector<Variant>& Variant::Elements() const
{
    const auto* elements = std::get_if<std::vector<Variant>>(&FValue);
    if (!elements)
        throw Exception(QStringLiteral("El valor de tipo %1 no es un arreglo").arg(TypeName()));
    return *elements;
}

std::vector<Variant>& Variant::Elements()
{
    // Reuses the const overload with its kind check; dropping const is valid because this object
    // is not const here.
    return const_cast<std::vector<Variant>&>(std::as_const(*this).Elements());
}

const Variant& Variant::operator[](int index) const
{
    const auto& elements = Elements();
    // An empty array rejects every index, and its message shows the bounds as 0..-1.
    if (index < 0 || index >= static_cast<int>(elements.size()))
        throw Exception(QStringLiteral("Índice %1 fuera de los límites del arreglo (0..%2)")
                            .arg(index)
                            .arg(static_cast<int>(elements.size()) - 1));
    return elements[static_cast<std::size_t>(index)];
}

Variant& Variant::operator[](int index)
{
    return const_cast<Variant&>(std::as_const(*this)[index]);
}

void Variant::ArrayRedim(int highBound)
{
    // A high bound of 4 leaves five elements; -1 or less leaves none. Elements() raises when the
    // value is not an array.
    Elements().resize(static_cast<std::size_t>(std::max(highBound + 1, 0)));
}

void Variant::ThrowCannotConvert(const QString& target) const
{
    throw EConvertError(
        QStringLiteral("No se puede convertir un valor de tipo (%1) al tipo (%2)").arg(TypeName(), target));
}

bool Variant::NumericValue(double& value) const
{
    // Each typed handler assigns, then answers true through the comma operator. True reads as -1,
    // not 1, which also decides how Booleans convert to integers and compare with numbers. Empty,
    // Null, text, blobs and arrays reach the generic handler, which leaves value untouched.
    return std::visit(Overloaded{
                          [&](std::int16_t v) { return value = v, true; },
                          [&](std::int32_t v) { return value = v, true; },
                          [&](double v) { return value = v, true; },
                          [&](Currency v) { return value = v.ToDouble(), true; },
                          [&](DateValue v) { return value = v.Days, true; },
                          [&](bool v) { return value = v ? -1.0 : 0.0, true; },
                          [&](std::uint8_t v) { return value = v, true; },
                          [](const auto&) { return false; },
                      },
                      FValue);
}

QString Variant::ToString() const
{
    // The last two handlers never return a value, so they spell out QString: std::visit needs the
    // same result type from all handlers.
    return std::visit(
        Overloaded{
            [](EmptyValue) { return QString(); },
            [](NullValue) { return QString(); },
            [](std::int16_t v) { return IntToStr(v); },
            [](std::int32_t v) { return IntToStr(v); },
            [](double v) { return FloatToStr(v); },
            [](Currency v) { return FloatToStr(v.ToDouble()); },
            [](DateValue v) { return DateTimeToStr(v.Days); },
            [](const QString& v) { return v; },
            [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); },
            [](std::uint8_t v) { return IntToStr(v); },
            [this](const QByteArray&) -> QString { ThrowCannotConvert(QStringLiteral("String")); },
            [this](const std::vector<Variant>&) -> QString { ThrowCannotConvert(QStringLiteral("String")); },
        },
        FValue);
}

std::int64_t Variant::ToInt64() const
{
    if (IsEmpty())
        return 0;
    double number = 0;
    if (const auto* text = std::get_if<QString>(&FValue)) {
        // Whole numbers are parsed directly because a double is exact only up to 2^53:
        // "9007199254740993" would come back ending in 2. Other numeric text takes the double
        // route and is rounded.
        std::int64_t whole = 0;
        if (TryStrToInt64(*text, whole))
            return whole;
        if (!TryStrToFloat(*text, number))
            throw EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(*text));
    } else if (!NumericValue(number)) {
        ThrowCannotConvert(QStringLiteral("Integer"));
    }
    std::int64_t result = 0;
    if (!RoundToInt64(number, result))
        throw EConvertError(
            QStringLiteral("El valor %1 está fuera del rango de los enteros").arg(ToString()));
    return result;
}

std::int32_t Variant::ToInteger() const
{
    // The range is checked after rounding, so a double of 2147483647.5 becomes 2147483648 and is
    // refused.
    const std::int64_t value = ToInt64();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw EConvertError(
            QStringLiteral("El valor %1 está fuera del rango de los enteros").arg(ToString()));
    return static_cast<std::int32_t>(value);
}

double Variant::ToDouble() const
{
    if (IsEmpty())
        return 0;
    if (const auto* text = std::get_if<QString>(&FValue))
        return StrToFloat(*text);
    double number = 0;
    if (!NumericValue(number))
        ThrowCannotConvert(QStringLiteral("Double"));
    return number;
}

bool Variant::ToBoolean() const
{
    if (IsEmpty())
        return false;
    if (const auto* text = std::get_if<QString>(&FValue)) {
        const QString trimmed = Trim(*text);
        if (SameText(trimmed, QStringLiteral("True")))
            return true;
        if (SameText(trimmed, QStringLiteral("False")))
            return false;
        // Text other than the two words counts as a number: "0" is false, "-1" and "2" are true.
        double number = 0;
        if (!TryStrToFloat(trimmed, number))
            throw EConvertError(QStringLiteral("'%1' no es un valor lógico válido").arg(*text));
        return number != 0;
    }
    double number = 0;
    if (!NumericValue(number))
        ThrowCannotConvert(QStringLiteral("Boolean"));
    return number != 0;
}

TDateTime Variant::ToDateTime() const
{
    if (IsEmpty())
        return 0;
    if (const auto* text = std::get_if<QString>(&FValue))
        return StrToDateTime(*text);
    double number = 0;
    // Booleans are refused explicitly, since NumericValue would turn True into day -1. Plain
    // numbers are accepted as day counts.
    if (std::holds_alternative<bool>(FValue) || !NumericValue(number))
        ThrowCannotConvert(QStringLiteral("Date"));
    return number;
}

Currency Variant::ToCurrency() const
{
    // Returns the stored amount as it is; a trip through double could alter amounts whose scaled
    // count exceeds 2^53.
    if (const auto* value = std::get_if<Currency>(&FValue))
        return *value;
    return Currency::FromDouble(ToDouble());
}

QByteArray Variant::ToByteArray() const
{
    if (IsEmpty())
        return {};
    if (const auto* bytes = std::get_if<QByteArray>(&FValue))
        return *bytes;
    ThrowCannotConvert(QStringLiteral("ByteArray"));
}

bool operator==(const Variant& a, const Variant& b)
{
    // Must come before the ordering operator, which finds two Nulls, two blobs or two arrays
    // unordered and so would make them unequal. Arrays compare element by element through this
    // same operator.
    if (a.FValue.index() == b.FValue.index())
        return a.FValue == b.FValue;
    if (a.IsEmpty() || a.IsNull() || b.IsEmpty() || b.IsNull())
        return false;
    return (a <=> b) == std::partial_ordering::equivalent;
}

std::partial_ordering operator<=>(const Variant& a, const Variant& b)
{
    if (a.IsEmpty() || a.IsNull() || b.IsEmpty() || b.IsNull())
        return std::partial_ordering::unordered;
    const auto* textA = std::get_if<QString>(&a.FValue);
    const auto* textB = std::get_if<QString>(&b.FValue);
    // Two texts compare as text, case-sensitively, even when both look like numbers: "10" sorts
    // before "9", whereas "10" against the Integer 9 is greater.
    if (textA && textB)
        return QString::compare(*textA, *textB) <=> 0;
    double x = 0;
    double y = 0;
    const bool numberA = textA ? TryStrToFloat(*textA, x) : a.NumericValue(x);
    const bool numberB = textB ? TryStrToFloat(*textB, y) : b.NumericValue(y);
    // Text that is not a number ends here, so the text "True" does not equal the Boolean True.
    if (!numberA || !numberB)
        return std::partial_ordering::unordered;
    return x <=> y;
}

} // namespace rtl
