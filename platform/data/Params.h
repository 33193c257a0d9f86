#pragma once

#include "platform/data/FieldTypes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace data {

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParams;

// One entry of a query's parameter list. Entries of one name in one list share their value and data
// type: the server binds values by name, so whichever entry of a name is set, every occurrence of the
// name in the SQL text gets the value.
class TParam {
public:
    TParam(const TParam&) = delete;
    TParam& operator=(const TParam&) = delete;

    // The name as it was declared; lists find it ignoring the case of ASCII letters.
    const QString& Name() const { return FName; }
    TParamType ParamType() const { return FParamType; }
    void SetParamType(TParamType value) { FParamType = value; }

    // ftUnknown until the parameter is typed, by a declaration or by a typed setter.
    TFieldType DataType() const { return FSlot->DataType; }
    // Converts a value already held to the new type; raises rtl::EConvertError, changing nothing, when
    // it does not convert.
    void SetDataType(TFieldType value);

    // Null while unassigned.
    const rtl::Variant& Value() const { return FSlot->Value; }
    // Keeps the data type: the value is converted to it, or, while the type is ftUnknown, stored as it
    // is. Raises rtl::EConvertError when it does not convert.
    void SetValue(const rtl::Variant& value);
    // Null or Empty.
    bool IsNull() const;
    // Back to Null; the data type stays.
    void Clear();

    // Each sets the data type named and stores the value converted to it.
    void SetAsString(const QString& value);
    // Raises rtl::EConvertError when the value does not fit in 16 bits.
    void SetAsSmallInt(std::int32_t value);
    void SetAsInteger(std::int32_t value);
    void SetAsFloat(double value);
    void SetAsCurrency(double value);
    // The whole day: the time of day is dropped.
    void SetAsDate(rtl::TDateTime value);
    void SetAsDateTime(rtl::TDateTime value);
    void SetAsBoolean(bool value);

    // An unassigned (Null or Empty) parameter reads as "", 0, day 0 or False; any other value converts
    // as rtl::Variant converts it and raises rtl::EConvertError when it cannot.
    QString AsString() const;
    std::int32_t AsInteger() const;
    double AsFloat() const;
    rtl::TDateTime AsDateTime() const;
    bool AsBoolean() const;

private:
    friend class TParams;

    struct TSlot {
        TFieldType DataType = TFieldType::ftUnknown;
        rtl::Variant Value = rtl::Variant::Null();
    };

    TParam(QString name, TParamType paramType, std::shared_ptr<TSlot> slot);
    void Store(TFieldType type, const rtl::Variant& value);

    QString FName;
    TParamType FParamType;
    std::shared_ptr<TSlot> FSlot;
};

// A query's parameters in their declared order. A name may be declared once per occurrence in the SQL
// text; all entries of one name share one value (see TParam), so a value set by name or by position
// reaches every occurrence. Entries stay where they are while others are appended; Clear, Assign and
// DeclareFromSQL end them.
class TParams {
public:
    TParams() = default;
    // A copy has values of its own: setting a copied parameter leaves the original alone.
    TParams(const TParams& other);
    TParams& operator=(const TParams& other);
    TParams(TParams&&) noexcept = default;
    TParams& operator=(TParams&&) noexcept = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raise rtl::Exception for an index outside 0..Count()-1.
    TParam& Items(int index);
    const TParam& Items(int index) const;
    TParam& operator[](int index) { return Items(index); }
    const TParam& operator[](int index) const { return Items(index); }

    // The first entry of the name (ASCII case ignored), or nullptr.
    TParam* FindParam(const QString& name);
    const TParam* FindParam(const QString& name) const;
    // As FindParam, raising rtl::Exception when there is no such parameter.
    TParam& ParamByName(const QString& name);
    const TParam& ParamByName(const QString& name) const;

    // Appends an entry. When the name is already declared, the new entry shares that name's value, and a
    // data type other than ftUnknown is applied to it (as TParam::SetDataType does).
    TParam& CreateParam(TFieldType dataType, const QString& name, TParamType paramType);
    void Clear();
    // Becomes a copy of other: the same entries, values and types, in values of its own.
    void Assign(const TParams& other);
    // For every name of this list that other declares, takes other's value and data type. Names that
    // other lacks keep theirs.
    void AssignValues(const TParams& other);

    // One value per entry, in order.
    std::vector<rtl::Variant> ParamValues() const;
    // Sets entry i to values[i] (TParam::SetValue); where a name repeats, its last value wins. Raises
    // rtl::Exception when the count differs from Count().
    void SetParamValues(const std::vector<rtl::Variant>& values);

    // The parameter names of the SQL text, without the ":", one per occurrence in order of use. Text in
    // single quotes, identifiers in double quotes, "--" and "/* */" comments and "::" casts hold none;
    // a ":" right after a name character (as in "a:b") does not start one.
    static QStringList ParseSQL(const QString& sql);
    // Rebuilds the list from ParseSQL: one ptInput entry of type ftUnknown per occurrence. Names that the
    // old list held keep their values and types (as AssignValues does), so editing the text does not
    // lose a value the new text still uses.
    void DeclareFromSQL(const QString& sql);

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};

} // namespace data
