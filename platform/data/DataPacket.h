#pragma once

#include "platform/data/FieldTypes.h"

#include <QByteArray>
#include <QString>

namespace data {

// A packet in the compact binary form that crosses the wire. Raises rtl::Exception when a row does not
// hold one value per field or a value does not fit its field's type.
QByteArray PacketToBinary(const TDataPacket& packet);
// Raises rtl::Exception on anything malformed or truncated; lengths are checked against the bytes that
// remain before anything is allocated.
TDataPacket PacketFromBinary(const QByteArray& bytes);

// A packet in the client-dataset XML form used for files and record ranges. Besides the checks of the
// binary form, raises rtl::Exception for field names that are empty and for text holding characters
// that XML cannot carry (control characters other than tab and line breaks).
QString PacketToXml(const TDataPacket& packet);
// Raises rtl::Exception on malformed XML, unknown field types and values that do not read as their type.
TDataPacket PacketFromXml(const QString& xml);

} // namespace data
