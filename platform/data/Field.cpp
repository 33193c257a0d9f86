/*
 * Reads and writes one column of a dataset's current record. The field holds no value itself: the
 * typed reads start from Value, which asks the dataset by index at each call, and writes go back
 * through SetValue. DisplayText and Text let OnGetText replace their result and otherwise fall
 * back to AsString.
 */
#include "platform/data/Field.h"

#include "platform/data/DataSet.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"

#include <QFile>

namespace data {

// Copies the definition, so SetReadOnly changes this field alone. FIndex starts at -1, and nothing
// in TField sets it.
TField::TField(TDataSet& dataSet, const TFieldDef& def, TFieldKind kind)
    : FDataSet(dataSet), FDef(def), FKind(kind)
{
}

rtl::Variant TField::Value() const
{
    return FDataSet.FieldValue(FIndex);
}

void TField::SetValue(const rtl::Variant& value)
{
    FDataSet.SetFieldValue(*this, value);
}

QString TField::AsString() const
{
    const rtl::Variant value = Value();
    if (value.IsNull())
        return {};
    if (FDef.DataType == TFieldType::ftDate)
        return rtl::DateToStr(value.ToDateTime());
    // Bytes are read as UTF-8, the encoding AsBytes uses for text, so the two agree.
    if (FDef.DataType == TFieldType::ftBlob)
        return QString::fromUtf8(value.ToByteArray());
    return value.ToString();
}

std::int32_t TField::AsInteger() const
{
    const rtl::Variant value = Value();
    return value.IsNull() ? 0 : value.ToInteger();
}

double TField::AsFloat() const
{
    const rtl::Variant value = Value();
    return value.IsNull() ? 0.0 : value.ToDouble();
}

rtl::TDateTime TField::AsDateTime() const
{
    const rtl::Variant value = Value();
    return value.IsNull() ? 0.0 : value.ToDateTime();
}

bool TField::AsBoolean() const
{
    const rtl::Variant value = Value();
    return !value.IsNull() && value.ToBoolean();
}

QByteArray TField::AsBytes() const
{
    const rtl::Variant value = Value();
    if (value.IsNull())
        return {};
    return value.IsText() ? value.ToString().toUtf8() : value.ToByteArray();
}

QString TField::DisplayText() const
{
    // Works on a copy, so a handler may reassign OnGetText while it runs. The text starts empty; a
    // handler that wants the default reads AsString, since DisplayText would call it again.
    if (const auto handler = OnGetText) {
        QString text;
        handler(const_cast<TField&>(*this), text, true);
        return text;
    }
    const rtl::Variant value = Value();
    if (value.IsNull())
        return {};
    if (!FDisplayFormat.isEmpty()) {
        // On other types, such as text, the format has no effect.
        if (IsNumericType(FDef.DataType))
            return rtl::FormatFloat(FDisplayFormat, value.ToDouble());
        if (FDef.DataType == TFieldType::ftDate || FDef.DataType == TFieldType::ftDateTime)
            return rtl::FormatDateTime(FDisplayFormat, value.ToDateTime());
    }
    return AsString();
}

QString TField::Text() const
{
    if (const auto handler = OnGetText) {
        QString text;
        handler(const_cast<TField&>(*this), text, false);
        return text;
    }
    return AsString();
}

void TField::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("No se pudo leer el archivo %1 para el campo '%2': %3")
                                 .arg(fileName, FDef.Name, file.errorString()));
    // The file is opened without text mode, so its line ends are kept.
    SetValue(file.readAll());
}

} // namespace data
