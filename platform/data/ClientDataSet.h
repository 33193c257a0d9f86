#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/Params.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace data {

// A dataset whose records live in memory: created from field definitions, filled by appending, loaded
// from a data packet, or fetched from a provider by a subclass. Closing it drops its records.
class TClientDataSet : public TDataSet {
public:
    explicit TClientDataSet(QString name = {});

    // The definitions CreateDataSet uses; when empty, the persistent data fields give them.
    TFieldDefs& FieldDefs() { return FFieldDefs; }
    // Opens the dataset empty, with the fields of the definitions.
    void CreateDataSet();
    // Removes every record and stays open.
    void EmptyDataSet() { RemoveAllRecords(); }

    // Record order, field names separated by ";"; setting the same names again does nothing.
    const QString& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& names);

    // The records as a data packet (all records, whatever the filter); the empty text or no bytes while
    // closed. Setting one closes the dataset and opens it on the packet's fields and records.
    QString XMLData() const;
    void SetXMLData(const QString& xml);
    QByteArray Data() const;
    void SetData(const QByteArray& bytes);
    // The XML packet in a file; saving replaces the file only once it is completely written.
    void SaveToFile(const QString& fileName) const;
    void LoadFromFile(const QString& fileName);

    // The provider that answers the command text, and the command's parameters, declared anew from the
    // text whenever it changes (values of names the new text still uses are kept).
    const QString& ProviderName() const { return FProviderName; }
    void SetProviderName(const QString& name) { FProviderName = name; }
    const QString& CommandText() const { return FCommandText; }
    void SetCommandText(const QString& text);
    TParams& Params() { return FParams; }
    const TParams& Params() const { return FParams; }

protected:
    TDataPacket FetchData() override;
    // The records of the command text with the parameters; a dataset without a provider has none.
    virtual TDataPacket FetchFromProvider();

private:
    void OpenOn(TDataPacket packet);

    TFieldDefs FFieldDefs;
    std::optional<TDataPacket> FPending;
    QString FIndexFieldNames;
    QString FProviderName;
    QString FCommandText;
    TParams FParams;
};

} // namespace data
