// Data packets: field definitions and rows, in a binary form for the wire and an XML form for files.
//
// Binary form, version 1. Numbers are little-endian and of fixed width; doubles are IEEE 754 binary64.
// A "text" is a uint32 byte count and that many bytes of UTF-8; "bytes" is a uint32 count and the bytes.
//
//   magic     4 bytes "VXDP", then the version as a uint16
//   fields    uint32 count, then per field: name (text), type code (uint8, table below), size (int32),
//             flags (uint8: 1 Required, 2 ReadOnly)
//   rows      uint32 count, then per row: a null bitmap of (fields + 7) / 8 bytes, where bit i % 8 (least
//             significant first) of byte i / 8 is set when field i is null, followed by the value of each
//             non-null field in field order, written by the kind its field stores:
//               SmallInt int16 | Integer int32 | Double binary64 | Currency int64 in ten-thousandths |
//               Date binary64 day number | String text | Boolean uint8 0 or 1 | Byte uint8 | ByteArray bytes
//             Largeint fields store doubles (as their variants do). A field of unknown type stores any of
//             these kinds, so its value is preceded by the kind code (uint8, table below).
//   Nothing follows the last row.
//
// XML form: the client-dataset packet, DATAPACKET > METADATA > FIELDS > FIELD and DATAPACKET > ROWDATA >
// ROW, one attribute per non-null value. Values are written in invariant form: numbers with ".", doubles
// in the shortest text that reads back to the same double, currency exact to four decimals, dates
// YYYYMMDD, date-times YYYYMMDDTHH:MM:SSmmm, Booleans TRUE/FALSE, blobs and memos in base64 (memos of
// their UTF-8). A field of unknown type is fieldtype="variant" and each value is "Kind:text", the text
// written as for a field of that kind. A field name that is not an XML name is written in ROW with each
// character XML does not admit as _xHHHH_; FIELD attrname keeps the name itself.

#include "platform/data/DataPacket.h"

#include "platform/rtl/ByteCodec.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace data {
namespace {

// Links a field type to its code in the binary form, its pair of names in the XML form and the
// kind of variant its values hold. The XML type alone is ambiguous: "r8" is ftFloat without a
// subtype and ftCurrency with "Money", so reading must compare both names.
struct FieldTypeInfo {
    TFieldType Type;
    std::uint8_t Code;
    QStringView XmlType;
    QStringView XmlSubtype; // empty when the type has none
    rtl::VarType Kind;      // what its values hold; Empty for ftUnknown, whose values carry their own kind
};

// Codes and XML names are part of the stored formats: changing one changes how packets already
// written are read. A new field type needs a row here before it can travel, because InfoOf expects
// to find it.
constexpr FieldTypeInfo FieldTypes[] = {
    {TFieldType::ftUnknown, 0, u"variant", u"", rtl::VarType::Empty},
    {TFieldType::ftSmallint, 1, u"i2", u"", rtl::VarType::SmallInt},
    {TFieldType::ftInteger, 2, u"i4", u"", rtl::VarType::Integer},
    {TFieldType::ftLargeint, 3, u"i8", u"", rtl::VarType::Double},
    {TFieldType::ftFloat, 4, u"r8", u"", rtl::VarType::Double},
    {TFieldType::ftCurrency, 5, u"r8", u"Money", rtl::VarType::Currency},
    {TFieldType::ftFixedChar, 6, u"string", u"FixedChar", rtl::VarType::String},
    {TFieldType::ftString, 7, u"string", u"", rtl::VarType::String},
    {TFieldType::ftMemo, 8, u"bin.hex", u"Text", rtl::VarType::String},
    {TFieldType::ftBlob, 9, u"bin.hex", u"Binary", rtl::VarType::ByteArray},
    {TFieldType::ftDate, 10, u"date", u"", rtl::VarType::Date},
    {TFieldType::ftDateTime, 11, u"dateTime", u"", rtl::VarType::Date},
    {TFieldType::ftBoolean, 12, u"boolean", u"", rtl::VarType::Boolean},
};

// The kinds a packet carries, with their codes in the binary form and their tags in the XML form.
struct ValueKindInfo {
    rtl::VarType Kind;
    std::uint8_t Code;
    QStringView Tag;
};

// A kind outside this table cannot travel; StoredValue refuses it. Codes and tags are written only
// for values of ftUnknown fields, since for the others the field type settles the kind.
constexpr ValueKindInfo ValueKinds[] = {
    {rtl::VarType::SmallInt, 1, u"SmallInt"},   {rtl::VarType::Integer, 2, u"Integer"},
    {rtl::VarType::Double, 3, u"Double"},       {rtl::VarType::Currency, 4, u"Currency"},
    {rtl::VarType::Date, 5, u"Date"},           {rtl::VarType::String, 6, u"String"},
    {rtl::VarType::Boolean, 7, u"Boolean"},     {rtl::VarType::Byte, 8, u"Byte"},
    {rtl::VarType::ByteArray, 9, u"ByteArray"},
};

// Gives a pointer to the first matching row of a table, or nullptr when none matches, so that
// callers can turn an unknown code or name into their own error.
template <class Entry, std::size_t N, class Predicate>
const Entry* FindIn(const Entry (&table)[N], Predicate matches)
{
    const Entry* found = std::find_if(std::begin(table), std::end(table), matches);
    return found == std::end(table) ? nullptr : found;
}

// The result of the search is dereferenced without a test, so the type must have a row in
// FieldTypes.
const FieldTypeInfo& InfoOf(TFieldType type)
{
    return *FindIn(FieldTypes, [type](const FieldTypeInfo& info) { return info.Type == type; });
}

const ValueKindInfo* FindKind(rtl::VarType kind)
{
    return FindIn(ValueKinds, [kind](const ValueKindInfo& info) { return info.Kind == kind; });
}

// The value as its field stores it, of exactly the field's kind.
rtl::Variant StoredValue(const rtl::Variant& value, const TFieldDef& field)
{
    rtl::Variant stored;
    try {
        // Both writers and both readers pass their values through this coercion, so a value obeys
        // its field's type and size whichever way it travels.
        stored = CoerceToFieldType(value, field.DataType, field.Size);
    } catch (const rtl::Exception& e) {
        // Raised again with the field's name, which the coercion is not given.
        throw rtl::Exception(
            QStringLiteral("El valor del campo %1 no es válido: %2").arg(field.Name, e.Message()));
    }
    // Null passes without a kind, because neither form writes a value for it: the binary form sets
    // a bit and the XML form omits the attribute.
    if (!stored.IsNull() && !FindKind(stored.Type()))
        throw rtl::Exception(
            QStringLiteral("El campo %1 no puede llevar un valor de tipo %2 en un paquete de datos")
                .arg(field.Name, stored.TypeName()));
    return stored;
}

// Rows without fields carry nothing, and in the binary form they would take no bytes at all, so a
// row count could not be related to the size of the data.
void CheckFieldsForRows(std::size_t fieldCount, std::size_t rowCount)
{
    if (fieldCount == 0 && rowCount > 0)
        throw rtl::Exception(QStringLiteral("El paquete de datos tiene filas pero no tiene campos"));
}

// The row writers index a row by field number without checking, so both packet writers call this
// first. The message counts rows from 1.
void CheckShape(const TDataPacket& packet)
{
    CheckFieldsForRows(packet.Fields.size(), packet.Rows.size());
    for (std::size_t i = 0; i < packet.Rows.size(); ++i)
        if (packet.Rows[i].size() != packet.Fields.size())
            throw rtl::Exception(
                QStringLiteral("La fila %1 del paquete de datos tiene %2 valores para %3 campos")
                    .arg(i + 1)
                    .arg(packet.Rows[i].size())
                    .arg(packet.Fields.size()));
}

// ---- binary form ----

const QByteArray BinaryMagic = QByteArrayLiteral("VXDP");
// Reading accepts this version and no other, so a change of the layout must come with a new
// number.
constexpr std::uint16_t BinaryVersion = 1;
constexpr std::uint8_t RequiredFlag = 1;
constexpr std::uint8_t ReadOnlyFlag = 2;

const QString BinaryWriteFaultPrefix = QStringLiteral("No se puede codificar el paquete de datos binario: ");
const rtl::ByteFaultWording BinaryReadWording{QStringLiteral("El paquete de datos binario no es válido: ")};

// Rounds up to whole bytes: 8 fields give 15 / 8 = 1 byte, 9 fields give 16 / 8 = 2, and no fields
// give 0.
std::size_t NullBitmapSize(std::size_t fieldCount)
{
    return (fieldCount + 7) / 8;
}

// The order and widths here must match ReadFieldDef, since the bytes carry no names or separators.
void WriteFieldDef(rtl::ByteWriter& writer, const TFieldDef& field)
{
    writer.Text(field.Name);
    writer.Number(InfoOf(field.DataType).Code);
    // The casts here and below fix the width written: Size goes out as four bytes, and the flags,
    // which the | operator promotes to int, as one.
    writer.Number(static_cast<std::int32_t>(field.Size));
    writer.Number(
        static_cast<std::uint8_t>((field.Required ? RequiredFlag : 0) | (field.ReadOnly ? ReadOnlyFlag : 0)));
}

TFieldDef ReadFieldDef(rtl::ByteReader& reader)
{
    TFieldDef field;
    field.Name = reader.Text();
    const auto code = reader.Number<std::uint8_t>();
    const FieldTypeInfo* info =
        FindIn(FieldTypes, [code](const FieldTypeInfo& entry) { return entry.Code == code; });
    // Fail has to raise, because info is used right after it.
    if (!info)
        reader.Fail(
            QStringLiteral("el campo %1 es de un tipo que no se conoce (%2)").arg(field.Name).arg(code));
    field.DataType = info->Type;
    field.Size = reader.Number<std::int32_t>();
    const auto flags = reader.Number<std::uint8_t>();
    // Masks off the two known bits, so flags of 5 leave 4 and are refused instead of being read as
    // Required with the rest dropped.
    if (flags & ~(RequiredFlag | ReadOnlyFlag))
        reader.Fail(
            QStringLiteral("el campo %1 tiene marcas que no se conocen (%2)").arg(field.Name).arg(flags));
    field.Required = flags & RequiredFlag;
    field.ReadOnly = flags & ReadOnlyFlag;
    return field;
}

// Works in two passes because the null bitmap precedes the values: the first coerces every value
// and collects the bits, the second writes what is not null.
void WriteRow(rtl::ByteWriter& writer, const TFieldDefs& fields, const TRecordValues& row)
{
    TRecordValues stored;
    stored.reserve(fields.size());
    QByteArray nulls(static_cast<qsizetype>(NullBitmapSize(fields.size())), '\0');
    for (std::size_t i = 0; i < fields.size(); ++i) {
        stored.push_back(StoredValue(row[i], fields[i]));
        const auto byte = static_cast<qsizetype>(i / 8);
        // The test is on the coerced value, not on the original one, so the bitmap agrees with
        // what the second pass writes. Field 10, for example, sets bit 2 of byte 1.
        if (stored.back().IsNull())
            nulls[byte] = static_cast<char>(nulls.at(byte) | (1 << (i % 8)));
    }
    writer.Raw(nulls);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (stored[i].IsNull())
            continue;
        // FindKind cannot answer null here: StoredValue has already refused kinds outside the
        // table.
        if (fields[i].DataType == TFieldType::ftUnknown)
            writer.Number(FindKind(stored[i].Type())->Code);
        rtl::WriteScalarValue(writer, stored[i]);
    }
}

rtl::VarType ReadKindCode(rtl::ByteReader& reader)
{
    const auto code = reader.Number<std::uint8_t>();
    const ValueKindInfo* info =
        FindIn(ValueKinds, [code](const ValueKindInfo& entry) { return entry.Code == code; });
    if (!info)
        reader.Fail(QStringLiteral("un valor es de un tipo que no se conoce (%1)").arg(code));
    return info->Kind;
}

TRecordValues ReadRow(rtl::ByteReader& reader, const TFieldDefs& fields)
{
    // Bits past the last field are not looked at; with 3 fields, bits 3 to 7 of the single byte
    // have no effect.
    const auto* nulls = reinterpret_cast<const std::uint8_t*>(reader.Take(NullBitmapSize(fields.size())));
    TRecordValues row;
    row.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A null field has no bytes among the values, so nothing may be read for it, or the
        // following values would be taken from the wrong place.
        if (nulls[i / 8] & (1 << (i % 8))) {
            row.push_back(rtl::Variant::Null());
            continue;
        }
        const TFieldDef& field = fields[i];
        // An ftUnknown field has its kind code in front of the value, and reading it here moves
        // the reader on to the value itself.
        const rtl::VarType kind =
            field.DataType == TFieldType::ftUnknown ? ReadKindCode(reader) : InfoOf(field.DataType).Kind;
        row.push_back(StoredValue(rtl::ReadScalarValue(reader, kind), field));
    }
    return row;
}

// ---- XML form ----

[[noreturn]] void XmlFault(const QString& detail)
{
    throw rtl::Exception(QStringLiteral("El paquete de datos XML no es válido: %1").arg(detail));
}

// Whether XML 1.0 can carry the text: no control characters other than tab and line breaks, no lone
// surrogates, no U+FFFE or U+FFFF.
bool IsXmlText(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is stepped over as a whole; a high surrogate without its partner, or a low
        // one on its own, falls through to the test below and is refused.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.isSurrogate() ||
            c.unicode() >= 0xFFFE)
            return false;
    }
    return true;
}

// The attribute that carries a field's values in ROW elements (see the top of the file).
QString RowAttributeName(const QString& fieldName)
{
    // Escapes character by character: "COD EMPR" becomes "COD_x0020_EMPR", and "1ER" becomes
    // "_x0031_ER" because a digit may not come first, though later digits stay as they are. Writer
    // and reader both build the name here, so the escaped form need not be decoded.
    QString name;
    for (qsizetype i = 0; i < fieldName.size(); ++i) {
        const QChar c = fieldName[i];
        const bool admitted = c.isLetter() || c == u'_' || (i > 0 && (c.isDigit() || c == u'-' || c == u'.'));
        if (admitted)
            name.append(c);
        else
            name.append(
                QStringLiteral("_x%1_").arg(QString::number(c.unicode(), 16).toUpper(), 4, QLatin1Char('0')));
    }
    return name;
}

// Gives the attribute names in field order, so that WriteRowElement can use a field's index for
// both lists. Raises for a name the XML form cannot carry.
QStringList RowAttributeNames(const TFieldDefs& fields)
{
    QStringList names;
    QSet<QString> seen;
    for (const TFieldDef& field : fields) {
        if (field.Name.isEmpty())
            throw rtl::Exception(
                QStringLiteral("Un campo sin nombre no puede guardarse en un paquete de datos XML"));
        if (!IsXmlText(field.Name))
            throw rtl::Exception(
                QStringLiteral("El nombre del campo %1 tiene caracteres que XML no admite").arg(field.Name));
        names.append(RowAttributeName(field.Name));
        // The comparison is on the escaped names, because an element cannot hold the same
        // attribute twice. A field "COD EMPR" therefore clashes with one literally called
        // "COD_x0020_EMPR".
        if (seen.contains(names.back()))
            throw rtl::Exception(
                QStringLiteral("El campo %1 está repetido en el paquete de datos").arg(field.Name));
        seen.insert(names.back());
    }
    return names;
}

// Pads each part with zeros to a fixed width; the milliseconds follow the seconds with no
// separator. 15 March 2025 at 14:05:09 and 7 ms gives "20250315" without the time and
// "20250315T14:05:09007" with it.
QString DateText(rtl::TDateTime value, bool withTime)
{
    const QLatin1Char zero('0');
    const rtl::DateParts date = rtl::DecodeDate(value);
    QString text = QStringLiteral("%1%2%3")
                       .arg(date.Year, 4, 10, zero)
                       .arg(date.Month, 2, 10, zero)
                       .arg(date.Day, 2, 10, zero);
    if (!withTime)
        return text;
    const rtl::TimeParts time = rtl::DecodeTime(value);
    return text + QStringLiteral("T%1:%2:%3%4")
                      .arg(time.Hour, 2, 10, zero)
                      .arg(time.Minute, 2, 10, zero)
                      .arg(time.Second, 2, 10, zero)
                      .arg(time.MilliSecond, 3, 10, zero);
}

std::optional<rtl::TDateTime> ParseDate(QStringView text)
{
    // The time is optional as a whole, and its milliseconds are optional too, so "20250315" and
    // "20250315T14:05:09" are both read.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})(?:T([0-9]{2}):([0-9]{2}):([0-9]{2})([0-9]{3})?)?$"));
    const QRegularExpressionMatch match = pattern.match(text.toString());
    // A group that took no part in the match gives an empty view and hence 0, so a date without a
    // time is read as midnight.
    const auto part = [&match](int group) { return match.capturedView(group).toInt(); }; // absent: 0
    rtl::TDateTime date = 0;
    rtl::TDateTime time = 0;
    // The pattern admits digits that form no date, such as 20250231; encoding the parts is what
    // refuses them.
    if (!match.hasMatch() || !rtl::TryEncodeDate(part(1), part(2), part(3), date) ||
        !rtl::TryEncodeTime(part(4), part(5), part(6), part(7), time))
        return std::nullopt;
    return rtl::ComposeDateTime(date, time);
}

// The amount is an integer count of ten-thousandths, written without passing through a double:
// -12345678 gives "-1234.5678", 15000 gives "1.5" and 20000 gives "2".
QString CurrencyText(rtl::Currency value)
{
    const bool negative = value.Scaled < 0;
    const auto scaled = static_cast<std::uint64_t>(value.Scaled);
    // Negated as an unsigned number because the lowest int64 has no positive counterpart in its
    // own type; 0 - scaled yields its magnitude correctly.
    const std::uint64_t magnitude = negative ? 0 - scaled : scaled;
    QString text = negative ? QStringLiteral("-") : QString();
    text.append(QString::number(magnitude / 10000));
    if (const std::uint64_t fraction = magnitude % 10000) {
        // Padded to four digits before trimming, so a fraction of 5 becomes ".0005" and not ".5".
        text.append(QStringLiteral(".%1").arg(fraction, 4, 10, QLatin1Char('0')));
        // The loop cannot reach the point: the fraction is not zero, so a digit other than 0 stops
        // it first.
        while (text.endsWith(u'0'))
            text.chop(1);
    }
    return text;
}

std::optional<rtl::Currency> ParseCurrency(QStringView text)
{
    // Fifteen whole digits keep the product with 10000 below 10^19, which fits in a uint64, so the
    // range check below works on a number that has not wrapped. A fifth decimal is refused rather
    // than rounded.
    static const QRegularExpression pattern(QStringLiteral("^(-?)([0-9]{1,15})(?:\\.([0-9]{1,4}))?$"));
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const bool negative = !match.capturedView(1).isEmpty();
    // Filling the decimals with zeros on the right gives them their weight: "1.5" is 1 * 10000 +
    // 5000 = 15000. Missing decimals become "0000".
    const std::uint64_t magnitude = match.captured(2).toULongLong() * 10000 +
                                    match.captured(3).leftJustified(4, QLatin1Char('0')).toULongLong();
    // The negative side reaches one unit further, as int64 does: 922337203685477.5807 is the
    // highest amount and -922337203685477.5808 the lowest.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    return rtl::Currency{static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude)};
}

QString Base64Text(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Without the abort option, Qt skips characters outside the base64 alphabet and decodes the rest;
// with it, a damaged text gives no value.
std::optional<QByteArray> ParseBase64(QStringView text)
{
    const QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded;
}

// The text of a stored value, by its kind; the field type picks the form where a kind has two.
QString XmlText(const rtl::Variant& value, TFieldType type)
{
    // Expects a value that has passed StoredValue; ParseText is its inverse, so a change to one
    // form must be made in both.
    switch (value.Type()) {
    case rtl::VarType::Double:
        // A Largeint is held as a double but written as an integer, which is the form ParseText
        // asks for. Other doubles use the shortest exact text, so 0.1 + 0.2 is written as
        // 0.30000000000000004.
        return type == TFieldType::ftLargeint
                   ? QString::number(value.ToInt64())
                   : QString::number(value.ToDouble(), 'g', QLocale::FloatingPointShortest);
    case rtl::VarType::Currency:
        return CurrencyText(value.ToCurrency());
    case rtl::VarType::Date:
        // Only ftDate drops the time, so a date in a field of unknown type keeps its time part.
        return DateText(value.ToDateTime(), type != TFieldType::ftDate);
    case rtl::VarType::String:
        // Memos go out in base64, so control characters that XML cannot carry survive; an ordinary
        // string with such characters is refused later, in WriteRowElement.
        return type == TFieldType::ftMemo ? Base64Text(value.ToString().toUtf8()) : value.ToString();
    case rtl::VarType::Boolean:
        return value.ToBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case rtl::VarType::ByteArray:
        return Base64Text(value.ToByteArray());
    // Reached by SmallInt, Integer and Byte, the kinds of ValueKinds without a case above.
    default: // the integer kinds
        return QString::number(value.ToInteger());
    }
}

// Wraps a parsed value in a variant, or gives nothing when the parse failed. The kind of the
// variant follows from T, so callers must pass the exact C++ type of the kind they read.
template <class T> std::optional<rtl::Variant> IfRead(bool ok, T value)
{
    return ok ? std::optional<rtl::Variant>(rtl::Variant(value)) : std::nullopt;
}

template <class T> std::optional<rtl::Variant> IfRead(const std::optional<T>& value)
{
    return value ? std::optional<rtl::Variant>(rtl::Variant(*value)) : std::nullopt;
}

// Gives no value when the text does not fit the kind, leaving the message to the caller, which
// knows the field's name.
std::optional<rtl::Variant> ParseText(QStringView text, rtl::VarType kind, TFieldType type)
{
    bool ok = false;
    switch (kind) {
    case rtl::VarType::SmallInt: {
        // Parsed into a variable first because the order in which arguments are evaluated is not
        // fixed: inside the call, ok could be copied before toShort sets it.
        const std::int16_t number = text.toShort(&ok);
        return IfRead(ok, number);
    }
    case rtl::VarType::Integer: {
        const std::int32_t number = text.toInt(&ok);
        return IfRead(ok, number);
    }
    case rtl::VarType::Double: {
        // Largeint texts are parsed as integers, so "1.5" is refused there although it would be a
        // good double.
        const double number =
            type == TFieldType::ftLargeint ? static_cast<double>(text.toLongLong(&ok)) : text.toDouble(&ok);
        return IfRead(ok, number);
    }
    case rtl::VarType::Currency:
        return IfRead(ParseCurrency(text));
    case rtl::VarType::Date: {
        const std::optional<rtl::TDateTime> date = ParseDate(text);
        // Built with FromDate instead of IfRead, so that the variant is marked as a date
        // explicitly.
        return date ? std::optional<rtl::Variant>(rtl::Variant::FromDate(*date)) : std::nullopt;
    }
    case rtl::VarType::String: {
        if (type != TFieldType::ftMemo)
            return rtl::Variant(text.toString());
        // A memo can fail twice: the text may not be base64, and the decoded bytes may not be
        // UTF-8.
        const std::optional<QByteArray> bytes = ParseBase64(text);
        return bytes ? IfRead(rtl::DecodeUtf8Strict(*bytes)) : std::nullopt;
    }
    case rtl::VarType::Boolean: {
        const bool isTrue = text.compare(u"TRUE", Qt::CaseInsensitive) == 0;
        // The two words are accepted in either case; other texts, such as "1" or an empty one,
        // give no value instead of counting as false.
        return IfRead(isTrue || text.compare(u"FALSE", Qt::CaseInsensitive) == 0, isTrue);
    }
    case rtl::VarType::Byte: {
        const ushort number = text.toUShort(&ok);
        // toUShort reads up to 65535, so the limit is checked here; without it, "300" would be cut
        // to 44 by the cast.
        return IfRead(ok && number <= 0xFF, static_cast<std::uint8_t>(number));
    }
    case rtl::VarType::ByteArray:
        return IfRead(ParseBase64(text));
    default:
        return std::nullopt;
    }
}

// Values of unknown-type fields carry their kind in front, as in "Currency:1.5", since the field
// definition cannot tell the reader what they are.
QString XmlValueText(const rtl::Variant& stored, const TFieldDef& field)
{
    if (field.DataType != TFieldType::ftUnknown)
        return XmlText(stored, field.DataType);
    return FindKind(stored.Type())->Tag.toString() + u':' + XmlText(stored, TFieldType::ftUnknown);
}

std::optional<rtl::Variant> ParseXmlValue(QStringView text, const TFieldDef& field)
{
    if (field.DataType != TFieldType::ftUnknown)
        return ParseText(text, InfoOf(field.DataType).Kind, field.DataType);
    // The split is at the first colon, so later ones stay in the value:
    // "Date:20250315T14:05:09007" gives the tag "Date" and the whole date-time after it.
    const qsizetype colon = text.indexOf(u':');
    // With no colon the index is -1; raising it to 0 gives an empty tag, and the test below then
    // refuses the text.
    const QStringView tag = text.left(std::max<qsizetype>(colon, 0));
    const ValueKindInfo* kind =
        FindIn(ValueKinds, [tag](const ValueKindInfo& entry) { return entry.Tag == tag; });
    if (colon < 0 || !kind)
        return std::nullopt;
    return ParseText(text.mid(colon + 1), kind->Kind, TFieldType::ftUnknown);
}

void WriteFieldElement(QXmlStreamWriter& writer, const TFieldDef& field)
{
    const FieldTypeInfo& info = InfoOf(field.DataType);
    // QXmlStreamWriter still accepts attributes after this call, so the ones that follow belong to
    // FIELD.
    writer.writeEmptyElement(QStringLiteral("FIELD"));
    writer.writeAttribute(QStringLiteral("attrname"), field.Name);
    writer.writeAttribute(QStringLiteral("fieldtype"), info.XmlType.toString());
    if (field.Required)
        writer.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
    if (field.ReadOnly)
        writer.writeAttribute(QStringLiteral("readonly"), QStringLiteral("true"));
    // ReadField sees a missing SUBTYPE as an empty one, which matches the table rows that have
    // none.
    if (!info.XmlSubtype.isEmpty())
        writer.writeAttribute(QStringLiteral("SUBTYPE"), info.XmlSubtype.toString());
    if (field.Size != 0)
        writer.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.Size));
}

void WriteRowElement(QXmlStreamWriter& writer, const TFieldDefs& fields, const QStringList& names,
                     const TRecordValues& row)
{
    writer.writeEmptyElement(QStringLiteral("ROW"));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const rtl::Variant stored = StoredValue(row[i], fields[i]);
        // Leaving the attribute out is what marks a null. An empty string that is not null is
        // still written, with an empty value, so the two stay apart.
        if (stored.IsNull())
            continue;
        const QString text = XmlValueText(stored, fields[i]);
        if (!IsXmlText(text))
            throw rtl::Exception(QStringLiteral("El valor del campo %1 tiene caracteres que XML no admite")
                                     .arg(fields[i].Name));
        writer.writeAttribute(names[static_cast<qsizetype>(i)], text);
    }
}

// Reads one packet in a single forward pass: METADATA must come before ROWDATA, because the rows
// are matched against the columns registered by ReadField. Read() moves the packet out at the end,
// so an object serves for one call.
class XmlPacketReader {
public:
    explicit XmlPacketReader(const QString& xml) : FReader(xml) {}

    TDataPacket Read()
    {
        EnterElement(u"DATAPACKET");
        EnterElement(u"METADATA");
        ReadMetadata();
        EnterElement(u"ROWDATA");
        ReadRows();
        // Passes over whatever follows ROWDATA inside DATAPACKET.
        while (FReader.readNextStartElement())
            FReader.skipCurrentElement();
        // Runs to the end of the document, so that a fault after the packet, or an element left
        // open, is also noticed.
        while (!FReader.atEnd())
            FReader.readNext();
        // The reading loops stop in the same way at the end of an element and at an error, so a
        // fault met inside the fields or rows may surface only here.
        CheckWellFormed();
        CheckFieldsForRows(FPacket.Fields.size(), FPacket.Rows.size());
        return std::move(FPacket);
    }

private:
    void CheckWellFormed() const
    {
        if (FReader.hasError())
            XmlFault(QStringLiteral("%1 (línea %2, columna %3)")
                         .arg(FReader.errorString())
                         .arg(FReader.lineNumber())
                         .arg(FReader.columnNumber()));
    }

    void EnterElement(QStringView name)
    {
        // A false answer means either broken XML or an element with no further children. The first
        // is reported with its position; the second becomes a missing-element fault.
        if (!FReader.readNextStartElement()) {
            CheckWellFormed();
            XmlFault(QStringLiteral("falta el elemento %1").arg(name));
        }
        if (FReader.name() != name)
            XmlFault(QStringLiteral("se esperaba el elemento %1 y se encontró %2").arg(name, FReader.name()));
    }

    // Calls read for each child element of the current one that has the name, and skips the others. read
    // leaves the reader at the end of the child.
    template <class Read> void ForEachChild(QStringView name, Read read)
    {
        // Ends at the closing tag of the current element, which leaves the reader ready for the
        // element's next sibling.
        while (FReader.readNextStartElement()) {
            if (FReader.name() == name)
                read();
            else
                FReader.skipCurrentElement();
        }
    }

    void ReadMetadata()
    {
        // Other children of METADATA, such as the PARAMS element that PacketToXml writes, are
        // skipped.
        ForEachChild(u"FIELDS", [this] { ForEachChild(u"FIELD", [this] { ReadField(); }); });
    }

    void ReadField()
    {
        const QXmlStreamAttributes attributes = FReader.attributes();
        TFieldDef field;
        field.Name = attributes.value(QStringLiteral("attrname")).toString();
        if (!attributes.hasAttribute(QStringLiteral("attrname")))
            XmlFault(QStringLiteral("un campo no tiene nombre (attrname)"));
        const QStringView type = attributes.value(QStringLiteral("fieldtype"));
        const QStringView subtype = attributes.value(QStringLiteral("SUBTYPE"));
        // Both names must match: "r8" with "Money" is currency and "r8" alone is a float, while a
        // known type with a subtype not in the table is refused.
        const FieldTypeInfo* info = FindIn(FieldTypes, [&](const FieldTypeInfo& entry) {
            return entry.XmlType.compare(type, Qt::CaseInsensitive) == 0 &&
                   entry.XmlSubtype.compare(subtype, Qt::CaseInsensitive) == 0;
        });
        if (!info)
            XmlFault(QStringLiteral("el campo %1 es de un tipo que no se conoce (%2%3)")
                         .arg(field.Name, type, subtype.isEmpty() ? QString() : u'/' + subtype.toString()));
        field.DataType = info->Type;
        // Starts as true so that a field without WIDTH passes the test below and keeps its default
        // size.
        bool ok = true;
        if (attributes.hasAttribute(QStringLiteral("WIDTH")))
            field.Size = attributes.value(QStringLiteral("WIDTH")).toInt(&ok);
        if (!ok)
            XmlFault(QStringLiteral("el ancho del campo %1 no es un número").arg(field.Name));
        field.Required =
            attributes.value(QStringLiteral("required")).compare(u"true", Qt::CaseInsensitive) == 0;
        field.ReadOnly =
            attributes.value(QStringLiteral("readonly")).compare(u"true", Qt::CaseInsensitive) == 0;
        // Registered under the escaped name, because that is what ReadRow finds on ROW elements.
        const QString column = RowAttributeName(field.Name);
        if (FColumns.contains(column))
            XmlFault(QStringLiteral("el campo %1 está repetido").arg(field.Name));
        // The size before push_back is the index the field is about to take, so this must come
        // first.
        FColumns.insert(column, FPacket.Fields.size());
        FPacket.Fields.push_back(field);
        // Moves to the end of FIELD, as ForEachChild requires; staying at its start would make the
        // loop look for children inside it.
        FReader.skipCurrentElement();
    }

    void ReadRows()
    {
        ForEachChild(u"ROW", [this] { FPacket.Rows.push_back(ReadRow()); });
    }

    // Attributes that name no field (such as a row state) are left aside.
    TRecordValues ReadRow()
    {
        // All values start as null, so a field without an attribute in the row stays null whatever
        // the order of the attributes.
        TRecordValues row(FPacket.Fields.size(), rtl::Variant::Null());
        for (const QXmlStreamAttribute& attribute : FReader.attributes()) {
            const auto column = FColumns.constFind(attribute.qualifiedName().toString());
            if (column == FColumns.cend())
                continue;
            const TFieldDef& field = FPacket.Fields[*column];
            const std::optional<rtl::Variant> value = ParseXmlValue(attribute.value(), field);
            if (!value)
                XmlFault(QStringLiteral("el valor «%1» del campo %2 no es válido para su tipo (%3)")
                             .arg(attribute.value(), field.Name, FieldTypeName(field.DataType)));
            // Coerced after parsing, so the field's size and type rules hold for values that were
            // merely readable as text.
            row[*column] = StoredValue(*value, field);
        }
        FReader.skipCurrentElement();
        return row;
    }

    QXmlStreamReader FReader;
    TDataPacket FPacket;
    QHash<QString, std::size_t> FColumns; // row attribute name to field index
};

} // namespace

QByteArray PacketToBinary(const TDataPacket& packet)
{
    // Must precede the writing: WriteRow reads one value per field from each row without checking
    // its length.
    CheckShape(packet);
    rtl::ByteWriter writer(BinaryWriteFaultPrefix);
    writer.Raw(BinaryMagic);
    writer.Number(BinaryVersion);
    writer.Count(packet.Fields.size());
    for (const TFieldDef& field : packet.Fields)
        WriteFieldDef(writer, field);
    writer.Count(packet.Rows.size());
    for (const TRecordValues& row : packet.Rows)
        WriteRow(writer, packet.Fields, row);
    return writer.Result();
}

TDataPacket PacketFromBinary(const QByteArray& bytes)
{
    // Tested before the reader is used, so that data of another sort gets a message of its own
    // rather than a complaint about its contents.
    if (!bytes.startsWith(BinaryMagic))
        throw rtl::Exception(QStringLiteral("Los datos recibidos no son un paquete de datos binario"));
    rtl::ByteReader reader(bytes, 0, BinaryReadWording);
    reader.Take(static_cast<std::uint64_t>(BinaryMagic.size()));
    // Checked before the rest, because the layout of what follows is known for this version alone.
    if (const auto version = reader.Number<std::uint16_t>(); version != BinaryVersion)
        reader.Fail(QStringLiteral("su versión (%1) no se conoce").arg(version));

    // The smallest field: an empty name, type, size and flags.
    constexpr std::size_t MinFieldSize = sizeof(std::uint32_t) + 1 + sizeof(std::int32_t) + 1;
    TDataPacket packet;
    // The least size handed to Count is 4 + 1 + 4 + 1 = 10 bytes per field.
    const std::uint32_t fieldCount = reader.Count(MinFieldSize);
    packet.Fields.reserve(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i)
        packet.Fields.push_back(ReadFieldDef(reader));

    // The least a row can take is its bitmap, which is all that a row of nulls has; with 9 fields
    // that is 2 bytes.
    const std::uint32_t rowCount = reader.Count(NullBitmapSize(fieldCount));
    // Comes before the reserve: without fields the least row size is 0, which sets no bound on the
    // count.
    CheckFieldsForRows(fieldCount, rowCount);
    packet.Rows.reserve(rowCount);
    for (std::uint32_t i = 0; i < rowCount; ++i)
        packet.Rows.push_back(ReadRow(reader, packet.Fields));
    // Bytes left over mean that the counts and the contents disagree, so the packet is refused
    // even though every row could be read.
    if (reader.Remaining() != 0)
        reader.Fail(QStringLiteral("sobran %1 bytes tras la última fila").arg(reader.Remaining()));
    return packet;
}

QString PacketToXml(const TDataPacket& packet)
{
    CheckShape(packet);
    // Worked out once for all rows, and before anything is written, so a bad or repeated field
    // name raises even when the packet has no rows.
    const QStringList names = RowAttributeNames(packet.Fields);
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument(QStringLiteral("1.0"), true);
    writer.writeStartElement(QStringLiteral("DATAPACKET"));
    writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    writer.writeStartElement(QStringLiteral("METADATA"));
    writer.writeStartElement(QStringLiteral("FIELDS"));
    for (const TFieldDef& field : packet.Fields)
        WriteFieldElement(writer, field);
    writer.writeEndElement();
    writer.writeEmptyElement(QStringLiteral("PARAMS"));
    // Closes METADATA; the end element before PARAMS closed FIELDS. ROWDATA must be its sibling,
    // as XmlPacketReader looks for it at that level.
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("ROWDATA"));
    for (const TRecordValues& row : packet.Rows)
        WriteRowElement(writer, packet.Fields, names, row);
    // Closes the elements still open, ROWDATA and DATAPACKET, so they need no end calls of their
    // own.
    writer.writeEndDocument();
    return xml;
}

TDataPacket PacketFromXml(const QString& xml)
{
    return XmlPacketReader(xml).Read();
}

} // namespace data
