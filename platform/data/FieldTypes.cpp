/*
 * Sorts field types into groups and converts variants to the form each type stores. The groups
 * overlap: a memo is both text and blob. CoerceToFieldType leaves most conversions, and their
 * errors, to the variant and adds the range check, the cut to size and the UTF-8 step between text
 * and bytes.
 */
#include "platform/data/FieldTypes.h"

#include "platform/rtl/Exception.h"

#include <cmath>
#include <limits>

namespace data {

QString FieldTypeName(TFieldType type)
{
    // Indexed by the enum's value, so the order must match TFieldType and a new type needs its
    // name at the same place.
    static const char* const names[] = {"Unknown",  "SmallInt",  "Integer", "LargeInt", "Float",
                                        "Currency", "FixedChar", "String",  "Memo",     "Blob",
                                        "Date",     "DateTime",  "Boolean"};
    return QString::fromLatin1(names[static_cast<int>(type)]);
}

bool IsTextType(TFieldType type)
{
    return type == TFieldType::ftString || type == TFieldType::ftFixedChar || type == TFieldType::ftMemo;
}

bool IsNumericType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return true;
    default:
        return false;
    }
}

bool IsBlobType(TFieldType type)
{
    return type == TFieldType::ftBlob || type == TFieldType::ftMemo;
}

rtl::Variant CoerceToFieldType(const rtl::Variant& value, TFieldType type, int size)
{
    if (value.IsNull() || value.IsEmpty())
        return rtl::Variant::Null();
    switch (type) {
    case TFieldType::ftSmallint: {
        // Read as 32 bits first and then checked, so 40000 raises an error instead of wrapping to
        // -25536.
        const std::int32_t number = value.ToInteger();
        if (number < std::numeric_limits<std::int16_t>::min() ||
            number > std::numeric_limits<std::int16_t>::max())
            throw rtl::EConvertError(
                QStringLiteral("El valor %1 está fuera del rango de un entero corto").arg(number));
        return static_cast<std::int16_t>(number);
    }
    case TFieldType::ftInteger:
        return value.ToInteger();
    case TFieldType::ftLargeint:
        // A double holds whole numbers exactly up to 2^53.
        return static_cast<double>(value.ToInt64());
    case TFieldType::ftFloat:
        return value.ToDouble();
    case TFieldType::ftCurrency:
        return value.ToCurrency();
    case TFieldType::ftFixedChar:
    case TFieldType::ftString: {
        const QString text = value.ToString();
        // Size 0 means no limit. With size 3, "ABCD" becomes "ABC", and "AB" stays as it is,
        // without padding.
        return size > 0 && text.size() > size ? text.left(size) : text;
    }
    case TFieldType::ftMemo:
        // Bytes become text as UTF-8, the reverse of the blob case below.
        return value.Type() == rtl::VarType::ByteArray ? QString::fromUtf8(value.ToByteArray())
                                                       : value.ToString();
    case TFieldType::ftBlob:
        return value.Type() == rtl::VarType::String ? rtl::Variant(value.ToString().toUtf8())
                                                    : value.ToByteArray();
    case TFieldType::ftDate:
        // The fraction is the time of day, so 45000.75 becomes 45000.
        return rtl::Variant::FromDate(std::trunc(value.ToDateTime()));
    case TFieldType::ftDateTime:
        return rtl::Variant::FromDate(value.ToDateTime());
    case TFieldType::ftBoolean:
        return value.ToBoolean();
    case TFieldType::ftUnknown:
        return value;
    }
    return value;
}

} // namespace data
