/*
 * Turns worker requests and answers into flat variant arrays and back. An encoder lists the
 * struct's fields in a fixed order behind a tag; its decoder lets Decode check the tag and the
 * element count, then reads the same positions by index. The order in the encoder, the indexes in
 * the decoder and the count given to Decode must therefore change together when a field is added.
 * Contracts and documents travel as arrays nested in one element.
 */
#include "appserver/worker_protocol.h"

#include "platform/remote/WireFormat.h"
#include "platform/rtl/Exception.h"

namespace appserver {
namespace {

// The first element of every message, so that a worker of another build, or anything else on the pipe,
// is told apart from a damaged message.
const QString RequestTag = QStringLiteral("vorlix-worker-request/1");
const QString AnswerTag = QStringLiteral("vorlix-worker-answer/1");

QByteArray Encode(std::vector<rtl::Variant> elements)
{
    QByteArray bytes;
    remote::WriteVariant(bytes, rtl::Variant(std::move(elements)));
    return bytes;
}

// The message's elements after its tag; raises when the bytes are not one array of the tag and count.
std::vector<rtl::Variant> Decode(const QByteArray& bytes, const QString& tag, std::size_t count)
{
    qsizetype position = 0;
    const rtl::Variant message = remote::ReadVariant(bytes, position);
    // The order of these tests matters: the elements are looked at only once the value is known to
    // be an array, and front() only once the size is known to be count + 1, so at least 1. The
    // position test refuses bytes left over after a complete array.
    if (position != bytes.size() || !message.IsArray() || message.Elements().size() != count + 1 ||
        message.Elements().front().ToString() != tag)
        throw rtl::Exception(
            QStringLiteral("El mensaje entre el servidor y su proceso de trabajo no es válido (%1)")
                .arg(tag));
    // Dropping the tag makes index 0 the first field of the struct.
    return {message.Elements().begin() + 1, message.Elements().end()};
}

// Flattens the pairs into one array: (1001, "000001") and (1001, "0002 ") become four elements,
// employee and contract in turn.
rtl::Variant Keys(const std::vector<TContractKey>& keys)
{
    std::vector<rtl::Variant> elements;
    elements.reserve(keys.size() * 2);
    for (const TContractKey& key : keys) {
        elements.emplace_back(key.Employee);
        elements.emplace_back(key.Contract);
    }
    return rtl::Variant(std::move(elements));
}

std::vector<TContractKey> KeysFrom(const rtl::Variant& value)
{
    const std::vector<rtl::Variant>& elements = value.Elements();
    std::vector<TContractKey> keys;
    keys.reserve(elements.size() / 2);
    // Steps over pairs; i + 1 is tested so that the contract's element exists before it is read.
    for (std::size_t i = 0; i + 1 < elements.size(); i += 2)
        keys.push_back({elements[i].ToDouble(), elements[i + 1].ToString()});
    return keys;
}

} // namespace

QByteArray EncodeWorkerRequest(const TWorkerRequest& r)
{
    // RunSession crosses as a double, which keeps whole numbers exact up to 2^53, well past the
    // 32-bit range.
    return Encode({RequestTag, r.DatabasePath, r.FileRoot, r.RunFolder, r.CancelFile, r.UserCode, r.Company,
                   r.Program, static_cast<double>(r.RunSession), r.ThreadId, r.DebugMode, r.ProgressBuffer,
                   r.Parameters, Keys(r.Contracts)});
}

TWorkerRequest DecodeWorkerRequest(const QByteArray& bytes)
{
    // Decode raises unless exactly 13 fields follow the tag, so e[0] to e[12] exist below.
    const std::vector<rtl::Variant> e = Decode(bytes, RequestTag, 13);
    TWorkerRequest r;
    r.DatabasePath = e[0].ToString();
    r.FileRoot = e[1].ToString();
    r.RunFolder = e[2].ToString();
    r.CancelFile = e[3].ToString();
    r.UserCode = e[4].ToString();
    r.Company = e[5].ToInteger();
    r.Program = e[6].ToString();
    r.RunSession = static_cast<std::int64_t>(e[7].ToDouble());
    r.ThreadId = e[8].ToInteger();
    r.DebugMode = e[9].ToBoolean();
    r.ProgressBuffer = e[10].ToInteger();
    r.Parameters = e[11];
    r.Contracts = KeysFrom(e[12]);
    return r;
}

QByteArray EncodeWorkerAnswer(const TWorkerAnswer& a)
{
    std::vector<rtl::Variant> documents;
    for (const TWorkerDocument& document : a.Documents)
        documents.push_back(
            rtl::Variant::ArrayOf({document.Key.Employee, document.Key.Contract, document.File}));
    return Encode({AnswerTag, a.Result, a.Error, a.Processed, a.Cancelled, rtl::Variant(std::move(documents)),
                   a.ErrorsXml, a.Trace, a.NoSettlementData});
}

TWorkerAnswer DecodeWorkerAnswer(const QByteArray& bytes)
{
    const std::vector<rtl::Variant> e = Decode(bytes, AnswerTag, 8);
    TWorkerAnswer a;
    a.Result = e[0].ToInteger();
    a.Error = e[1].ToString();
    a.Processed = e[2].ToInteger();
    a.Cancelled = e[3].ToBoolean();
    for (const rtl::Variant& document : e[4].Elements()) {
        const std::vector<rtl::Variant>& d = document.Elements();
        // Decode counted only the outer elements, so each nested document is measured here before
        // its three parts are indexed.
        if (d.size() != 3)
            throw rtl::Exception(
                QStringLiteral("La respuesta del proceso de trabajo trae un documento no válido"));
        a.Documents.push_back({{d[0].ToDouble(), d[1].ToString()}, d[2].ToString()});
    }
    a.ErrorsXml = e[5].ToString();
    a.Trace = e[6].ToString();
    a.NoSettlementData = e[7].ToBoolean();
    return a;
}

} // namespace appserver
