#pragma once

#include "platform/rtl/DateTime.h"

#include <QByteArray>
#include <QString>
#include <compare>
#include <cstdint>
#include <initializer_list>
#include <variant>
#include <vector>

namespace rtl {

// The kinds of value a Variant holds: the OLE kinds that cross the wire to the application server.
enum class VarType {
    Empty,    // never assigned
    Null,     // a database null
    SmallInt, // 16-bit signed
    Integer,  // 32-bit signed
    Double,
    Currency, // fixed point with four decimals
    Date,     // a TDateTime, kept apart from a plain double
    String,
    Boolean,
    Byte,
    ByteArray, // a blob
    Array,     // one-dimensional, zero-based array of variants
};

// Fixed point amount with four decimals, stored as an integer count of ten-thousandths.
struct Currency {
    std::int64_t Scaled = 0;

    static Currency FromDouble(double value);
    double ToDouble() const { return static_cast<double>(Scaled) / 10000.0; }
    friend bool operator==(Currency, Currency) = default;
};

// A value of one of the kinds above. Empty, Null and an empty array (no elements) are three different
// values. Conversions follow the platform's rules and raise EConvertError where the value cannot be read
// as the requested kind.
class Variant {
public:
    Variant() = default;
    Variant(std::int16_t value) : FValue(value) {}
    Variant(std::int32_t value) : FValue(value) {}
    Variant(double value) : FValue(value) {}
    Variant(bool value) : FValue(value) {}
    Variant(std::uint8_t value) : FValue(value) {}
    Variant(Currency value) : FValue(value) {}
    Variant(const QString& value) : FValue(value) {}
    Variant(const char16_t* value) : FValue(QString::fromUtf16(value)) {}
    Variant(const QByteArray& value) : FValue(value) {}
    Variant(std::vector<Variant> elements) : FValue(std::move(elements)) {}
    // Keeps pointers from silently becoming Booleans.
    Variant(const void*) = delete;

    static Variant Null();
    static Variant FromDate(TDateTime value);
    // An array of the given length whose elements are Empty.
    static Variant Array(int length);
    static Variant ArrayOf(std::initializer_list<Variant> elements);

    VarType Type() const;
    // The kind's name, for messages.
    QString TypeName() const;

    bool IsEmpty() const { return Type() == VarType::Empty; }
    bool IsNull() const { return Type() == VarType::Null; }
    bool IsArray() const { return Type() == VarType::Array; }
    bool IsText() const { return Type() == VarType::String; }
    // Integers, doubles, currency and bytes (not dates, Booleans or text).
    bool IsNumeric() const;

    // Array access. Length is 0 for anything that is not an array.
    int ArrayLength() const;
    int ArrayHighBound() const { return ArrayLength() - 1; }
    const Variant& operator[](int index) const;
    Variant& operator[](int index);
    const std::vector<Variant>& Elements() const;
    std::vector<Variant>& Elements();
    // Changes the high bound of an array, keeping the elements that remain; new elements are Empty.
    void ArrayRedim(int highBound);

    // The value as text; Empty and Null give the empty text. Numbers use the process-wide format
    // settings, dates the short date (and long time when the value has one), Booleans "True"/"False".
    QString ToString() const;
    // Raise EConvertError for Null, arrays, blobs and text that is not of the kind. Empty reads as 0,
    // False or day 0. Doubles become integers by rounding half to even.
    std::int32_t ToInteger() const;
    std::int64_t ToInt64() const;
    double ToDouble() const;
    bool ToBoolean() const;
    TDateTime ToDateTime() const;
    Currency ToCurrency() const;
    QByteArray ToByteArray() const;

    // Equal kinds compare by value; numbers, dates and Booleans compare numerically across kinds;
    // text equals a number only when it reads as that number. Null equals only Null, Empty only Empty.
    friend bool operator==(const Variant& a, const Variant& b);
    // Order for sorting and comparisons: unordered when either side is Null or Empty, or the kinds
    // cannot be compared (text against something that is not a number, arrays).
    friend std::partial_ordering operator<=>(const Variant& a, const Variant& b);

private:
    struct EmptyValue {
        friend bool operator==(EmptyValue, EmptyValue) = default;
    };
    struct NullValue {
        friend bool operator==(NullValue, NullValue) = default;
    };
    struct DateValue {
        TDateTime Days = 0;
        friend bool operator==(DateValue, DateValue) = default;
    };
    // Order matches VarType.
    using Storage = std::variant<EmptyValue, NullValue, std::int16_t, std::int32_t, double, Currency,
                                 DateValue, QString, bool, std::uint8_t, QByteArray, std::vector<Variant>>;

    [[noreturn]] void ThrowCannotConvert(const QString& target) const;
    // The value as a double when it is a number, a date or a Boolean; false otherwise.
    bool NumericValue(double& value) const;

    Storage FValue;
};

} // namespace rtl
