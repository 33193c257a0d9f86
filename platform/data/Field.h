#pragma once

#include "platform/data/FieldTypes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace data {

class TDataSet;

enum class TFieldKind { fkData, fkCalculated, fkLookup };

// One column of a dataset, reading and writing the dataset's current record. Persistent fields are
// declared before the dataset opens and live as long as it; the others are made from the result's
// columns at every open and freed at close.
class TField {
public:
    TField(TDataSet& dataSet, const TFieldDef& def, TFieldKind kind);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet& DataSet() const { return FDataSet; }
    const QString& FieldName() const { return FDef.Name; }
    TFieldType DataType() const { return FDef.DataType; }
    int Size() const { return FDef.Size; }
    TFieldKind FieldKind() const { return FKind; }
    bool IsBlob() const { return IsBlobType(FDef.DataType); }
    bool ReadOnly() const { return FDef.ReadOnly; }
    void SetReadOnly(bool value) { FDef.ReadOnly = value; }
    bool Required() const { return FDef.Required; }
    const TFieldDef& Def() const { return FDef; }

    // The caption shown for the field; the field name until one is given.
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FDef.Name : FDisplayLabel; }
    void SetDisplayLabel(const QString& value) { FDisplayLabel = value; }
    // FormatFloat pattern for numbers, FormatDateTime pattern for dates; empty for the plain text.
    const QString& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& value) { FDisplayFormat = value; }

    // Replaces the shown text; displayText tells whether the text is for display (true) or for editing.
    std::function<void(TField& sender, QString& text, bool displayText)> OnGetText;

    // Lookup fields: the value is LookupResultField of the first row of LookupDataSet whose
    // LookupKeyFields equal this dataset's KeyFields (names separated by ";"). The dataset is borrowed.
    TDataSet* LookupDataSet = nullptr;
    QString KeyFields;
    QString LookupKeyFields;
    QString LookupResultField;

    // The value of the current record: Null for a database null and when the dataset has no record.
    rtl::Variant Value() const;
    // Stores the value converted to the field's type; the dataset must be editing or inserting (or, for
    // calculated and lookup fields, calculating).
    void SetValue(const rtl::Variant& value);
    bool IsNull() const { return Value().IsNull(); }
    void Clear() { SetValue(rtl::Variant::Null()); }

    // Typed reads answer "", 0, False or day 0 for Null and raise rtl::EConvertError for a value that
    // does not convert. A date field's text is its short date, with the time when it has one.
    QString AsString() const;
    std::int32_t AsInteger() const;
    double AsFloat() const;
    rtl::TDateTime AsDateTime() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;
    void SetAsString(const QString& value) { SetValue(value); }
    void SetAsInteger(std::int32_t value) { SetValue(value); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsDateTime(rtl::TDateTime value) { SetValue(rtl::Variant::FromDate(value)); }
    void SetAsBoolean(bool value) { SetValue(value); }
    void SetAsBytes(const QByteArray& value) { SetValue(value); }

    // The text shown in grids and reports: OnGetText when assigned, else the display format, else AsString.
    QString DisplayText() const;
    // The text for editing: OnGetText (displayText false) when assigned, else AsString.
    QString Text() const;

    // Loads the contents of a file into a blob field; raises rtl::Exception when it cannot be read.
    void LoadFromFile(const QString& fileName);

private:
    friend class TDataSet;

    TDataSet& FDataSet;
    TFieldDef FDef;
    TFieldKind FKind;
    QString FDisplayLabel;
    QString FDisplayFormat;
    int FIndex = -1; // position in the dataset's fields and in its records
};

} // namespace data
