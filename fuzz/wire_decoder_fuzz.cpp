// libFuzzer target: the wire decoder of remote calls and answers, on any bytes. Whatever it reads must be
// refused with rtl::Exception or decoded; what decodes must encode again and decode to the same bytes.

#include "platform/remote/WireFormat.h"
#include "platform/rtl/Exception.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A small decoding budget, so that the fuzzer also meets the budget's refusals.
constexpr qsizetype Budget = 1024 * 1024;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void Call(const QByteArray& bytes)
{
    try {
        const remote::TRemoteCall call = remote::DecodeCall(bytes, Budget);
        const QByteArray again = remote::EncodeCall(call);
        Check(remote::EncodeCall(remote::DecodeCall(again)) == again);
    } catch (const rtl::Exception&) {
    }
}

void Answer(const QByteArray& bytes)
{
    try {
        const remote::TRemoteAnswer answer = remote::DecodeAnswer(bytes);
        const QByteArray again = remote::EncodeAnswer(answer);
        Check(remote::EncodeAnswer(remote::DecodeAnswer(again)) == again);
    } catch (const rtl::Exception&) {
    }
}

void Frames(const QByteArray& bytes)
{
    QByteArray buffer = bytes;
    try {
        while (const auto frame = remote::TakeFrame(buffer, 64 * 1024))
            Call(*frame);
    } catch (const rtl::Exception&) {
    }
}

void Variant(const QByteArray& bytes)
{
    qsizetype position = 0;
    try {
        while (position < bytes.size()) {
            const qsizetype before = position;
            remote::ReadVariant(bytes, position);
            Check(position > before);
        }
    } catch (const rtl::Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Call(bytes);
    Answer(bytes);
    Frames(bytes);
    Variant(bytes);
    return 0;
}
