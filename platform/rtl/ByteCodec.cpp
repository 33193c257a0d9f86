/*
 * Writes values into a byte buffer and reads them back in the same order, with strings and byte
 * arrays preceded by their length. ByteWriter appends to FBytes, and ByteReader moves FPosition
 * through its own FBytes after checking that enough bytes remain. WriteScalarValue and
 * ReadScalarValue are mirror images and must change together: the type is not stored, so the
 * reader has to be told it. Failures in both directions are thrown as Exception.
 */
#include "platform/rtl/ByteCodec.h"

#include "platform/rtl/Exception.h"

#include <QStringDecoder>
#include <QStringView>
#include <limits>

namespace rtl {

std::optional<QString> DecodeUtf8Strict(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of waiting for more input.
    // ConvertInitialBom keeps a leading byte order mark as a character, so that text starting with
    // one reads back unchanged.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Must be stored as a QString: decode() returns a lazy object, and hasError() knows nothing
    // until the conversion has run.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// ---- ByteWriter ----

void ByteWriter::Fail(const QString& detail) const
{
    throw Exception(FFaultPrefix + detail);
}

void ByteWriter::Count(std::size_t count)
{
    // Checked before the cast, which would turn 4294967296 into 0 and write a wrong length.
    if (count > std::numeric_limits<std::uint32_t>::max())
        Fail(QStringLiteral("un valor de %1 elementos es demasiado grande").arg(count));
    Number(static_cast<std::uint32_t>(count));
}

void ByteWriter::Bytes(const QByteArray& bytes)
{
    Count(static_cast<std::size_t>(bytes.size()));
    FBytes.append(bytes);
}

void ByteWriter::Text(const QString& text)
{
    // A lone surrogate has no UTF-8 form; writing a replacement character instead would change the text.
    if (!QStringView(text).isValidUtf16())
        Fail(QStringLiteral("un texto contiene caracteres UTF-16 inválidos"));
    // The length counts UTF-8 bytes, not characters: "ño" is written with length 3.
    Bytes(text.toUtf8());
}

// ---- ByteReader ----

void ByteReader::Fail(const QString& detail) const
{
    throw Exception(FWording.Prefix + detail);
}

// Makes the verb agree in number with the subject that the caller put in the prefix.
QString ByteReader::Agreeing(const QString& singular, const QString& plural) const
{
    return FWording.PluralSubject ? plural : singular;
}

const char* ByteReader::Take(std::uint64_t count)
{
    // Compares with what is left instead of adding to the position, so a huge count cannot
    // overflow. On failure the position has not moved.
    if (count > static_cast<std::uint64_t>(Remaining()))
        Fail(Agreeing(QStringLiteral("está incompleto o tiene una longitud dañada"),
                      QStringLiteral("están incompletos o tienen una longitud dañada")));
    // Points into the reader's buffer without copying, so it must not outlive that buffer.
    const char* start = FBytes.constData() + FPosition;
    FPosition += static_cast<qsizetype>(count);
    return start;
}

std::uint32_t ByteReader::Count(std::size_t minItemSize)
{
    const auto count = Number<std::uint32_t>();
    // Stops a damaged count before a caller sizes a container by it: 1000 items of at least 4
    // bytes do not fit in 100. The product is 64-bit because 536870912 * 8 would wrap to 0 in 32
    // bits. A minItemSize of 0 lets any count through.
    if (static_cast<std::uint64_t>(count) * minItemSize > static_cast<std::uint64_t>(Remaining()))
        Fail(Agreeing(QStringLiteral("declara %1 elementos que no caben en sus bytes"),
                      QStringLiteral("declaran %1 elementos que no caben en sus bytes"))
                 .arg(count));
    return count;
}

QByteArray ByteReader::Bytes()
{
    const auto size = Number<std::uint32_t>();
    // This constructor copies, so the result does not depend on the reader's buffer.
    return QByteArray(Take(size), static_cast<qsizetype>(size));
}

QString ByteReader::Text()
{
    const auto size = Number<std::uint32_t>();
    const std::optional<QString> text = DecodeUtf8Strict(QByteArrayView(Take(size), size));
    if (!text)
        Fail(Agreeing(QStringLiteral("contiene texto UTF-8 inválido"),
                      QStringLiteral("contienen texto UTF-8 inválido")));
    return *text;
}

// ---- scalar values ----

void WriteScalarValue(ByteWriter& writer, const Variant& value)
{
    switch (value.Type()) {
    case VarType::SmallInt:
        // The cast chooses how many bytes are written, and must match the type that
        // ReadScalarValue asks for.
        return writer.Number(static_cast<std::int16_t>(value.ToInteger()));
    case VarType::Integer:
        return writer.Number(value.ToInteger());
    case VarType::Double:
        return writer.Double(value.ToDouble());
    case VarType::Currency:
        // Stored as the scaled integer, which keeps the amount exact where a double could round
        // it.
        return writer.Number(value.ToCurrency().Scaled);
    case VarType::Date:
        return writer.Double(value.ToDateTime());
    case VarType::String:
        return writer.Text(value.ToString());
    case VarType::Boolean:
        return writer.Number(static_cast<std::uint8_t>(value.ToBoolean() ? 1 : 0));
    case VarType::Byte:
        return writer.Number(static_cast<std::uint8_t>(value.ToInteger()));
    case VarType::ByteArray:
        return writer.Bytes(value.ToByteArray());
    // These have no scalar form and go on to the failure below; a caller that allows them must
    // record them itself.
    case VarType::Empty:
    case VarType::Null:
    case VarType::Array:
        break;
    }
    writer.Fail(QStringLiteral("un valor de tipo %1 no es escalar").arg(value.TypeName()));
}

// `kind` must be the type the value was written with. A wrong one reads a different number of
// bytes and puts the following reads out of step.
Variant ReadScalarValue(ByteReader& reader, VarType kind)
{
    switch (kind) {
    case VarType::SmallInt:
        return reader.Number<std::int16_t>();
    case VarType::Integer:
        return reader.Number<std::int32_t>();
    case VarType::Double:
        return reader.Double();
    case VarType::Currency:
        return Currency{reader.Number<std::int64_t>()};
    case VarType::Date:
        // A date is stored as a plain double, so it needs FromDate to come back as a date and not
        // as a number.
        return Variant::FromDate(reader.Double());
    case VarType::String:
        return reader.Text();
    case VarType::Boolean: {
        const auto flag = reader.Number<std::uint8_t>();
        // The writer stores 0 or 1, so another value means damaged data and is not taken as true.
        if (flag > 1)
            reader.Fail(QStringLiteral("un valor lógico vale %1").arg(flag));
        return flag == 1;
    }
    case VarType::Byte:
        return reader.Number<std::uint8_t>();
    case VarType::ByteArray:
        return reader.Bytes();
    case VarType::Empty:
    case VarType::Null:
    case VarType::Array:
        break;
    }
    reader.Fail(QStringLiteral("un valor es de un tipo que no se conoce"));
}

} // namespace rtl
