// The wire format of late-bound calls between the module and the application server.
//
// Version 1. Numbers are little-endian and of fixed width; doubles are IEEE 754 binary64. A "text" is a
// uint32 byte count and that many bytes of strict UTF-8 (a leading byte order mark is a character); "bytes"
// is a uint32 count and the bytes.
//
//   call      4 bytes "VXRC", version uint16, session id uint64, method name (text),
//             argument count uint32, then each argument as a variant
//   answer    4 bytes "VXRA", version uint16, result int32, error (text),
//             argument count uint32, then each argument as a variant
//   Nothing follows the last argument.
//
//   variant   a kind code (uint8), then the value:
//               code  kind        value
//               0x00  Empty       nothing
//               0x01  Null        nothing
//               0x02  SmallInt    int16
//               0x03  Integer     int32
//               0x05  Double      binary64
//               0x06  Currency    int64, the amount in ten-thousandths
//               0x07  Date        binary64, the day number counted from 30 December 1899
//               0x08  String      text
//               0x0B  Boolean     uint8, 0 or 1
//               0x11  Byte        uint8
//               0x8C  Array       uint32 element count, then each element as a variant
//               0x91  ByteArray   bytes
//             The scalar codes are the OLE type numbers of the kinds; the array kinds set 0x80 (OLE's array
//             flag, which does not fit a byte) on the type of their elements (variant 0x0C, byte 0x11).
//             Arrays nest at most 64 deep.
//
//   frame     on a byte stream each message travels as a uint32 length and the message; at most 64 MiB.
//
// A reader checks every length against the bytes that remain before it allocates; it does not reserve room
// for the elements an array declares, since nested arrays could each claim the whole remaining input.

#include "platform/remote/WireFormat.h"

#include "platform/rtl/Exception.h"

#include <QStringDecoder>
#include <QStringView>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

namespace remote {
namespace {

struct KindCode {
    rtl::VarType Kind;
    std::uint8_t Code;
};

constexpr KindCode KindCodes[] = {
    {rtl::VarType::Empty, 0x00},   {rtl::VarType::Null, 0x01},   {rtl::VarType::SmallInt, 0x02},
    {rtl::VarType::Integer, 0x03}, {rtl::VarType::Double, 0x05}, {rtl::VarType::Currency, 0x06},
    {rtl::VarType::Date, 0x07},    {rtl::VarType::String, 0x08}, {rtl::VarType::Boolean, 0x0B},
    {rtl::VarType::Byte, 0x11},    {rtl::VarType::Array, 0x8C},  {rtl::VarType::ByteArray, 0x91},
};

std::uint8_t CodeOf(rtl::VarType kind)
{
    return std::find_if(std::begin(KindCodes), std::end(KindCodes),
                        [kind](const KindCode& entry) { return entry.Kind == kind; })
        ->Code;
}

const KindCode* FindCode(std::uint8_t code)
{
    const KindCode* found = std::find_if(std::begin(KindCodes), std::end(KindCodes),
                                         [code](const KindCode& entry) { return entry.Code == code; });
    return found == std::end(KindCodes) ? nullptr : found;
}

const QByteArray CallMagic = QByteArrayLiteral("VXRC");
const QByteArray AnswerMagic = QByteArrayLiteral("VXRA");
constexpr std::uint16_t FormatVersion = 1;

// ---- writing ----

[[noreturn]] void WriteFault(const QString& detail)
{
    throw rtl::Exception(
        QStringLiteral("No se puede codificar el valor para la llamada remota: %1").arg(detail));
}

template <class T> void AppendNumber(QByteArray& out, T value)
{
    char buffer[sizeof(T)];
    qToLittleEndian(value, buffer);
    out.append(buffer, sizeof buffer);
}

void AppendDouble(QByteArray& out, double value)
{
    AppendNumber(out, std::bit_cast<std::uint64_t>(value));
}

void AppendCount(QByteArray& out, std::size_t count)
{
    if (count > std::numeric_limits<std::uint32_t>::max())
        WriteFault(QStringLiteral("un valor de %1 elementos es demasiado grande").arg(count));
    AppendNumber(out, static_cast<std::uint32_t>(count));
}

void AppendBytes(QByteArray& out, const QByteArray& bytes)
{
    AppendCount(out, static_cast<std::size_t>(bytes.size()));
    out.append(bytes);
}

void AppendText(QByteArray& out, const QString& text)
{
    // A lone surrogate has no UTF-8 form; sending a replacement character instead would change the text.
    if (!QStringView(text).isValidUtf16())
        WriteFault(QStringLiteral("un texto contiene caracteres UTF-16 inválidos"));
    AppendBytes(out, text.toUtf8());
}

void AppendVariant(QByteArray& out, const rtl::Variant& value, int depth);

void AppendArray(QByteArray& out, const std::vector<rtl::Variant>& elements, int depth)
{
    if (depth > MaxArrayDepth)
        WriteFault(QStringLiteral("anida más de %1 arreglos").arg(MaxArrayDepth));
    AppendCount(out, elements.size());
    for (const rtl::Variant& element : elements)
        AppendVariant(out, element, depth);
}

// depth is the number of arrays that enclose the value.
void AppendVariant(QByteArray& out, const rtl::Variant& value, int depth)
{
    out.append(static_cast<char>(CodeOf(value.Type())));
    switch (value.Type()) {
    case rtl::VarType::Empty:
    case rtl::VarType::Null:
        return;
    case rtl::VarType::SmallInt:
        return AppendNumber(out, static_cast<std::int16_t>(value.ToInteger()));
    case rtl::VarType::Integer:
        return AppendNumber(out, value.ToInteger());
    case rtl::VarType::Double:
        return AppendDouble(out, value.ToDouble());
    case rtl::VarType::Currency:
        return AppendNumber(out, value.ToCurrency().Scaled);
    case rtl::VarType::Date:
        return AppendDouble(out, value.ToDateTime());
    case rtl::VarType::String:
        return AppendText(out, value.ToString());
    case rtl::VarType::Boolean:
        return AppendNumber(out, static_cast<std::uint8_t>(value.ToBoolean() ? 1 : 0));
    case rtl::VarType::Byte:
        return AppendNumber(out, static_cast<std::uint8_t>(value.ToInteger()));
    case rtl::VarType::ByteArray:
        return AppendBytes(out, value.ToByteArray());
    case rtl::VarType::Array:
        return AppendArray(out, value.Elements(), depth + 1);
    }
}

void AppendArguments(QByteArray& out, const std::vector<rtl::Variant>& arguments)
{
    AppendArray(out, arguments, 0);
}

void AppendHeader(QByteArray& out, const QByteArray& magic)
{
    out.append(magic);
    AppendNumber(out, FormatVersion);
}

// ---- reading ----

[[noreturn]] void ReadFault(const QString& detail)
{
    throw rtl::Exception(QStringLiteral("Los datos de la llamada remota no son válidos: %1").arg(detail));
}

// UTF-8 read strictly: invalid bytes are a fault, not replacement characters, and a leading BOM is text.
QString DecodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        ReadFault(QStringLiteral("contienen texto UTF-8 inválido"));
    return text;
}

class Reader {
public:
    Reader(const QByteArray& bytes, qsizetype position) : FBytes(bytes), FPosition(position) {}

    qsizetype Position() const { return FPosition; }
    qsizetype Remaining() const { return FBytes.size() - FPosition; }

    const char* Take(std::uint64_t count)
    {
        if (count > static_cast<std::uint64_t>(Remaining()))
            ReadFault(QStringLiteral("están incompletos o tienen una longitud dañada"));
        const char* start = FBytes.constData() + FPosition;
        FPosition += static_cast<qsizetype>(count);
        return start;
    }
    template <class T> T Number() { return qFromLittleEndian<T>(Take(sizeof(T))); }
    double Double() { return std::bit_cast<double>(Number<std::uint64_t>()); }
    QByteArray Bytes()
    {
        const auto size = Number<std::uint32_t>();
        return QByteArray(Take(size), static_cast<qsizetype>(size));
    }
    QString Text()
    {
        const auto size = Number<std::uint32_t>();
        return DecodeUtf8(QByteArrayView(Take(size), static_cast<qsizetype>(size)));
    }
    // An element count; each element takes at least its kind byte.
    std::uint32_t Count()
    {
        const auto count = Number<std::uint32_t>();
        if (count > static_cast<std::uint64_t>(Remaining()))
            ReadFault(QStringLiteral("declaran %1 elementos que no caben en sus bytes").arg(count));
        return count;
    }
    void ExpectMagic(const QByteArray& magic, const QString& what)
    {
        if (!QByteArrayView(FBytes).sliced(FPosition).startsWith(magic))
            ReadFault(QStringLiteral("no empiezan como %1").arg(what));
        Take(static_cast<std::uint64_t>(magic.size()));
        const auto version = Number<std::uint16_t>();
        if (version != FormatVersion)
            ReadFault(QStringLiteral("son de la versión %1 del formato, que no se conoce").arg(version));
    }
    void ExpectEnd() const
    {
        if (Remaining() > 0)
            ReadFault(QStringLiteral("tienen %1 bytes de más al final").arg(Remaining()));
    }

private:
    const QByteArray& FBytes;
    qsizetype FPosition;
};

rtl::Variant ReadValue(Reader& reader, int depth);

std::vector<rtl::Variant> ReadArray(Reader& reader, int depth)
{
    if (depth > MaxArrayDepth)
        ReadFault(QStringLiteral("anidan más de %1 arreglos").arg(MaxArrayDepth));
    const std::uint32_t count = reader.Count();
    std::vector<rtl::Variant> elements;
    for (std::uint32_t i = 0; i < count; ++i)
        elements.push_back(ReadValue(reader, depth));
    return elements;
}

rtl::Variant ReadValue(Reader& reader, int depth)
{
    const auto code = reader.Number<std::uint8_t>();
    const KindCode* entry = FindCode(code);
    if (!entry)
        ReadFault(QStringLiteral("un valor es de un tipo que no se conoce (código %1)").arg(code));
    switch (entry->Kind) {
    case rtl::VarType::Empty:
        return {};
    case rtl::VarType::Null:
        return rtl::Variant::Null();
    case rtl::VarType::SmallInt:
        return reader.Number<std::int16_t>();
    case rtl::VarType::Integer:
        return reader.Number<std::int32_t>();
    case rtl::VarType::Double:
        return reader.Double();
    case rtl::VarType::Currency:
        return rtl::Currency{reader.Number<std::int64_t>()};
    case rtl::VarType::Date:
        return rtl::Variant::FromDate(reader.Double());
    case rtl::VarType::String:
        return reader.Text();
    case rtl::VarType::Boolean: {
        const auto flag = reader.Number<std::uint8_t>();
        if (flag > 1)
            ReadFault(QStringLiteral("un valor lógico vale %1").arg(flag));
        return flag == 1;
    }
    case rtl::VarType::Byte:
        return reader.Number<std::uint8_t>();
    case rtl::VarType::ByteArray:
        return reader.Bytes();
    case rtl::VarType::Array:
        return ReadArray(reader, depth + 1);
    }
    ReadFault(QStringLiteral("un valor es de un tipo que no se conoce (código %1)").arg(code));
}

std::vector<rtl::Variant> ReadArguments(Reader& reader)
{
    return ReadArray(reader, 0);
}

} // namespace

void WriteVariant(QByteArray& out, const rtl::Variant& value)
{
    // Written apart first, so that a value refused half-way leaves out as it was.
    QByteArray encoded;
    AppendVariant(encoded, value, 0);
    out.append(encoded);
}

rtl::Variant ReadVariant(const QByteArray& in, qsizetype& position)
{
    if (position < 0 || position > in.size())
        ReadFault(QStringLiteral("la posición %1 está fuera de sus %2 bytes").arg(position).arg(in.size()));
    Reader reader(in, position);
    rtl::Variant value = ReadValue(reader, 0);
    position = reader.Position();
    return value;
}

QByteArray EncodeCall(const TRemoteCall& call)
{
    QByteArray out;
    AppendHeader(out, CallMagic);
    AppendNumber(out, call.SessionId);
    AppendText(out, call.Method);
    AppendArguments(out, call.Arguments);
    return out;
}

TRemoteCall DecodeCall(const QByteArray& bytes)
{
    Reader reader(bytes, 0);
    reader.ExpectMagic(CallMagic, QStringLiteral("una llamada"));
    TRemoteCall call;
    call.SessionId = reader.Number<quint64>();
    call.Method = reader.Text();
    call.Arguments = ReadArguments(reader);
    reader.ExpectEnd();
    return call;
}

QByteArray EncodeAnswer(const TRemoteAnswer& answer)
{
    QByteArray out;
    AppendHeader(out, AnswerMagic);
    AppendNumber(out, answer.Result);
    AppendText(out, answer.Error);
    AppendArguments(out, answer.Arguments);
    return out;
}

TRemoteAnswer DecodeAnswer(const QByteArray& bytes)
{
    Reader reader(bytes, 0);
    reader.ExpectMagic(AnswerMagic, QStringLiteral("una respuesta"));
    TRemoteAnswer answer;
    answer.Result = reader.Number<qint32>();
    answer.Error = reader.Text();
    answer.Arguments = ReadArguments(reader);
    reader.ExpectEnd();
    return answer;
}

QByteArray Frame(const QByteArray& payload)
{
    if (payload.size() > MaxFrameSize)
        throw rtl::Exception(QStringLiteral("El mensaje remoto de %1 bytes supera el máximo de %2 bytes")
                                 .arg(payload.size())
                                 .arg(MaxFrameSize));
    QByteArray out;
    out.reserve(payload.size() + 4);
    AppendNumber(out, static_cast<std::uint32_t>(payload.size()));
    out.append(payload);
    return out;
}

std::optional<QByteArray> TakeFrame(QByteArray& buffer)
{
    constexpr qsizetype HeaderSize = sizeof(std::uint32_t);
    if (buffer.size() < HeaderSize)
        return std::nullopt;
    const auto length = qFromLittleEndian<std::uint32_t>(buffer.constData());
    if (length > MaxFrameSize)
        throw rtl::Exception(QStringLiteral("La trama remota declara %1 bytes, más que el máximo de %2 bytes")
                                 .arg(length)
                                 .arg(MaxFrameSize));
    const auto size = static_cast<qsizetype>(length);
    if (buffer.size() - HeaderSize < size)
        return std::nullopt;
    QByteArray payload = buffer.mid(HeaderSize, size);
    buffer.remove(0, HeaderSize + size);
    return payload;
}

} // namespace remote
