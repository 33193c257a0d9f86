#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <vector>

namespace data {

enum class TFieldType {
    ftUnknown,
    ftSmallint, // 16-bit signed
    ftInteger,  // 32-bit signed
    ftLargeint, // 64-bit signed, carried as a double in variants
    ftFloat,
    ftCurrency,
    ftFixedChar, // text of a fixed size
    ftString,    // text of up to Size characters
    ftMemo,      // text without a size
    ftBlob,      // bytes
    ftDate,
    ftDateTime,
    ftBoolean,
};

// What a dataset knows of one column before it has fields: name, type and, for text, its size.
struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;
    bool Required = false;
    bool ReadOnly = false;

    friend bool operator==(const TFieldDef&, const TFieldDef&) = default;
};

using TFieldDefs = std::vector<TFieldDef>;

// One record's values, one per field definition, in definition order. Null is a database null.
using TRecordValues = std::vector<rtl::Variant>;

// Field definitions and rows: what travels between a provider and a client dataset, and what a
// client dataset saves and loads.
struct TDataPacket {
    TFieldDefs Fields;
    std::vector<TRecordValues> Rows;
};

QString FieldTypeName(TFieldType type);
bool IsTextType(TFieldType type);
bool IsNumericType(TFieldType type);
bool IsBlobType(TFieldType type);

// The value converted to the kind that a field of the type stores: text cut to the size, numbers of the
// field's width, dates as date variants, bytes as byte arrays. Null and Empty become Null. Raises
// rtl::EConvertError when the value does not convert.
rtl::Variant CoerceToFieldType(const rtl::Variant& value, TFieldType type, int size);

} // namespace data
