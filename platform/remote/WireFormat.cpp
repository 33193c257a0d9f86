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
// A reader checks every length against the bytes that remain before it allocates, and a call's reader also
// against a budget of decoded memory: an array's elements are charged when its count is read, and each
// text and byte array for what it holds, so that nested arrays cannot claim more than the budget together.

#include "platform/remote/WireFormat.h"

#include "platform/rtl/ByteCodec.h"
#include "platform/rtl/Exception.h"

#include <QtEndian>
#include <algorithm>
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

const QString WriteFaultPrefix = QStringLiteral("No se puede codificar el valor para la llamada remota: ");
const rtl::ByteFaultWording ReadWording{QStringLiteral("Los datos de la llamada remota no son válidos: "),
                                        true};

// ---- writing ----

void AppendVariant(rtl::ByteWriter& out, const rtl::Variant& value, int depth);

void AppendArray(rtl::ByteWriter& out, const std::vector<rtl::Variant>& elements, int depth)
{
    if (depth > MaxArrayDepth)
        out.Fail(QStringLiteral("anida más de %1 arreglos").arg(MaxArrayDepth));
    out.Count(elements.size());
    for (const rtl::Variant& element : elements)
        AppendVariant(out, element, depth);
}

// depth is the number of arrays that enclose the value.
void AppendVariant(rtl::ByteWriter& out, const rtl::Variant& value, int depth)
{
    out.Number(CodeOf(value.Type()));
    switch (value.Type()) {
    case rtl::VarType::Empty:
    case rtl::VarType::Null:
        return;
    case rtl::VarType::Array:
        return AppendArray(out, value.Elements(), depth + 1);
    default:
        return rtl::WriteScalarValue(out, value);
    }
}

void AppendArguments(rtl::ByteWriter& out, const std::vector<rtl::Variant>& arguments)
{
    AppendArray(out, arguments, 0);
}

void AppendHeader(rtl::ByteWriter& out, const QByteArray& magic)
{
    out.Raw(magic);
    out.Number(FormatVersion);
}

// ---- reading ----

void ExpectMagic(rtl::ByteReader& reader, const QByteArray& magic, const QString& what)
{
    if (!reader.Rest().startsWith(magic))
        reader.Fail(QStringLiteral("no empiezan como %1").arg(what));
    reader.Take(static_cast<std::uint64_t>(magic.size()));
    const auto version = reader.Number<std::uint16_t>();
    if (version != FormatVersion)
        reader.Fail(QStringLiteral("son de la versión %1 del formato, que no se conoce").arg(version));
}

void ExpectEnd(const rtl::ByteReader& reader)
{
    if (reader.Remaining() > 0)
        reader.Fail(QStringLiteral("tienen %1 bytes de más al final").arg(reader.Remaining()));
}

// What decoding may still allocate; unlimited for the answers a client reads from its own server.
class DecodeBudget {
public:
    explicit DecodeBudget(qsizetype bytes) : FLeft(bytes) {}

    void Charge(const rtl::ByteReader& reader, qsizetype bytes)
    {
        if (bytes > FLeft)
            reader.Fail(QStringLiteral("ocupan más memoria de la admitida al decodificarlos"));
        FLeft -= bytes;
    }

private:
    qsizetype FLeft;
};

constexpr qsizetype Unlimited = std::numeric_limits<qsizetype>::max();

rtl::Variant ReadValue(rtl::ByteReader& reader, int depth, DecodeBudget& budget);

std::vector<rtl::Variant> ReadArray(rtl::ByteReader& reader, int depth, DecodeBudget& budget)
{
    if (depth > MaxArrayDepth)
        reader.Fail(QStringLiteral("anidan más de %1 arreglos").arg(MaxArrayDepth));
    // Each element takes at least its kind byte.
    const std::uint32_t count = reader.Count(1);
    budget.Charge(reader, static_cast<qsizetype>(count) * static_cast<qsizetype>(sizeof(rtl::Variant)));
    std::vector<rtl::Variant> elements;
    elements.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        elements.push_back(ReadValue(reader, depth, budget));
    return elements;
}

rtl::Variant ReadValue(rtl::ByteReader& reader, int depth, DecodeBudget& budget)
{
    const auto code = reader.Number<std::uint8_t>();
    const KindCode* entry = FindCode(code);
    if (!entry)
        reader.Fail(QStringLiteral("un valor es de un tipo que no se conoce (código %1)").arg(code));
    switch (entry->Kind) {
    case rtl::VarType::Empty:
        return {};
    case rtl::VarType::Null:
        return rtl::Variant::Null();
    case rtl::VarType::Array:
        return ReadArray(reader, depth + 1, budget);
    default: {
        rtl::Variant value = rtl::ReadScalarValue(reader, entry->Kind);
        if (entry->Kind == rtl::VarType::String)
            budget.Charge(reader, value.ToString().size() * static_cast<qsizetype>(sizeof(QChar)));
        else if (entry->Kind == rtl::VarType::ByteArray)
            budget.Charge(reader, value.ToByteArray().size());
        return value;
    }
    }
}

std::vector<rtl::Variant> ReadArguments(rtl::ByteReader& reader, DecodeBudget& budget)
{
    return ReadArray(reader, 0, budget);
}

} // namespace

void WriteVariant(QByteArray& out, const rtl::Variant& value)
{
    // Written apart first, so that a value refused half-way leaves out as it was.
    rtl::ByteWriter encoded(WriteFaultPrefix);
    AppendVariant(encoded, value, 0);
    out.append(encoded.Result());
}

rtl::Variant ReadVariant(const QByteArray& in, qsizetype& position)
{
    if (position < 0 || position > in.size())
        throw rtl::Exception(
            ReadWording.Prefix +
            QStringLiteral("la posición %1 está fuera de sus %2 bytes").arg(position).arg(in.size()));
    rtl::ByteReader reader(in, position, ReadWording);
    DecodeBudget budget(Unlimited);
    rtl::Variant value = ReadValue(reader, 0, budget);
    position = reader.Position();
    return value;
}

QByteArray EncodeCall(const TRemoteCall& call)
{
    rtl::ByteWriter out(WriteFaultPrefix);
    AppendHeader(out, CallMagic);
    out.Number(call.SessionId);
    out.Text(call.Method);
    AppendArguments(out, call.Arguments);
    return out.Result();
}

TRemoteCall DecodeCall(const QByteArray& bytes, qsizetype maxDecodedSize)
{
    rtl::ByteReader reader(bytes, 0, ReadWording);
    ExpectMagic(reader, CallMagic, QStringLiteral("una llamada"));
    TRemoteCall call;
    call.SessionId = reader.Number<quint64>();
    call.Method = reader.Text();
    DecodeBudget budget(maxDecodedSize);
    call.Arguments = ReadArguments(reader, budget);
    ExpectEnd(reader);
    return call;
}

QByteArray EncodeAnswer(const TRemoteAnswer& answer)
{
    rtl::ByteWriter out(WriteFaultPrefix);
    AppendHeader(out, AnswerMagic);
    out.Number(answer.Result);
    out.Text(answer.Error);
    AppendArguments(out, answer.Arguments);
    return out.Result();
}

TRemoteAnswer DecodeAnswer(const QByteArray& bytes)
{
    rtl::ByteReader reader(bytes, 0, ReadWording);
    ExpectMagic(reader, AnswerMagic, QStringLiteral("una respuesta"));
    TRemoteAnswer answer;
    answer.Result = reader.Number<qint32>();
    answer.Error = reader.Text();
    DecodeBudget budget(Unlimited);
    answer.Arguments = ReadArguments(reader, budget);
    ExpectEnd(reader);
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
    char header[sizeof(std::uint32_t)];
    qToLittleEndian(static_cast<std::uint32_t>(payload.size()), header);
    out.append(header, sizeof header);
    out.append(payload);
    return out;
}

std::optional<QByteArray> TakeFrame(QByteArray& buffer, qsizetype maxSize)
{
    constexpr qsizetype HeaderSize = sizeof(std::uint32_t);
    if (buffer.size() < HeaderSize)
        return std::nullopt;
    const auto length = qFromLittleEndian<std::uint32_t>(buffer.constData());
    const qsizetype limit = std::min(maxSize, MaxFrameSize);
    if (length > limit)
        throw rtl::Exception(QStringLiteral("La trama remota declara %1 bytes, más que el máximo de %2 bytes")
                                 .arg(length)
                                 .arg(limit));
    const auto size = static_cast<qsizetype>(length);
    if (buffer.size() - HeaderSize < size)
        return std::nullopt;
    QByteArray payload = buffer.mid(HeaderSize, size);
    buffer.remove(0, HeaderSize + size);
    return payload;
}

} // namespace remote
