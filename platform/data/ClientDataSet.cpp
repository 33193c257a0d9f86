/*
 * Fills an in-memory dataset from a data packet and writes its records back out as one. Creating
 * the dataset, setting a packet and loading a file all end in OpenOn, which leaves the packet in
 * FPending and calls Open; FetchData then hands that packet over once. With nothing pending,
 * FetchData turns to FetchFromProvider, which raises unless a subclass overrides it.
 */
#include "platform/data/ClientDataSet.h"

#include "platform/data/DataPacket.h"
#include "platform/rtl/Exception.h"

#include <QFile>
#include <QSaveFile>

namespace data {

TClientDataSet::TClientDataSet(QString name) : TDataSet(std::move(name)) {}

void TClientDataSet::CreateDataSet()
{
    TDataPacket packet;
    packet.Fields = FFieldDefs;
    // Only fkData fields count in this fallback, so persistent fields of other kinds get no place
    // in the packet.
    if (packet.Fields.empty())
        for (int i = 0; i < FieldCount(); ++i)
            if (Fields(i).FieldKind() == TFieldKind::fkData)
                packet.Fields.push_back(Fields(i).Def());
    if (packet.Fields.empty())
        throw rtl::Exception(
            QStringLiteral("No se puede crear %1: no tiene definiciones de campos").arg(Name()));
    OpenOn(std::move(packet));
}

void TClientDataSet::OpenOn(TDataPacket packet)
{
    Close();
    FPending = std::move(packet);
    try {
        Open();
    } catch (...) {
        // A packet left pending after a failed open would be served to a later Open.
        FPending.reset();
        throw;
    }
}

void TClientDataSet::SetIndexFieldNames(const QString& names)
{
    FIndexFieldNames = names;
    SetOrderFieldNames(names);
}

QString TClientDataSet::XMLData() const
{
    return Active() ? PacketToXml(RecordsPacket()) : QString();
}

void TClientDataSet::SetXMLData(const QString& xml)
{
    // The text is parsed before OpenOn runs, so when parsing raises, the current records have not
    // been closed yet.
    OpenOn(PacketFromXml(xml));
}

QByteArray TClientDataSet::Data() const
{
    return Active() ? PacketToBinary(RecordsPacket()) : QByteArray();
}

void TClientDataSet::SetData(const QByteArray& bytes)
{
    OpenOn(PacketFromBinary(bytes));
}

void TClientDataSet::SaveToFile(const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(XMLData().toUtf8()) < 0 || !file.commit())
        throw rtl::Exception(
            QStringLiteral("No se pudo escribir el archivo %1: %2").arg(fileName, file.errorString()));
}

void TClientDataSet::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(
            QStringLiteral("No se pudo leer el archivo %1: %2").arg(fileName, file.errorString()));
    SetXMLData(QString::fromUtf8(file.readAll()));
}

void TClientDataSet::SetCommandText(const QString& text)
{
    FCommandText = text;
    FParams.DeclareFromSQL(text);
}

TDataPacket TClientDataSet::FetchData()
{
    if (FPending) {
        TDataPacket packet = std::move(*FPending);
        // Moving the value out leaves the optional engaged; without the reset the next Open would
        // get the moved-from packet instead of asking the provider.
        FPending.reset();
        return packet;
    }
    return FetchFromProvider();
}

TDataPacket TClientDataSet::FetchFromProvider()
{
    throw rtl::Exception(
        QStringLiteral("Falta el proveedor de datos o el paquete de datos de %1").arg(Name()));
}

} // namespace data
