#pragma once

#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace remote {

// Frames longer than this are refused on both sides: nothing the module and the server exchange comes near
// it, and it bounds what a damaged length can make a reader wait for.
inline constexpr qsizetype MaxFrameSize = 64 * 1024 * 1024;
// Arrays nested deeper than this are refused, so that hostile bytes cannot exhaust the stack.
inline constexpr int MaxArrayDepth = 64;
// What one decoded call may take in memory at most, by default: a value costs far more decoded than on
// the wire (an Empty is one byte there), so the frame limit alone does not bound it.
inline constexpr qsizetype MaxDecodedCallSize = 2 * MaxFrameSize;

// Variants cross the wire with their kinds intact: Empty, Null, SmallInt, Integer, Double, Currency, Date,
// String, Boolean, Byte, ByteArray and Array (nested arrays allowed). Raises rtl::Exception for text that is
// not valid UTF-16, values too long for a uint32 length and arrays nested deeper than MaxArrayDepth.
void WriteVariant(QByteArray& out, const rtl::Variant& value);
// Reads one variant at position and moves position past it. Raises rtl::Exception on malformed input and
// then leaves position where it was; every length is checked against the bytes that remain before
// anything is allocated.
rtl::Variant ReadVariant(const QByteArray& in, qsizetype& position);

// One late-bound call: the method name and its arguments. Arguments passed by reference come back changed
// in the answer.
struct TRemoteCall {
    quint64 SessionId = 0;
    QString Method;
    std::vector<rtl::Variant> Arguments;
};

// The answer to a call: the method's integer result, the arguments as the server left them (as many as were
// sent) and an error text, empty when the call did not fail.
struct TRemoteAnswer {
    qint32 Result = 0;
    std::vector<rtl::Variant> Arguments;
    QString Error;
};

QByteArray EncodeCall(const TRemoteCall& call);
// Raises rtl::Exception on malformed bytes, including bytes left over after the call, and before it
// allocates more than maxDecodedSize bytes for the values (counted as every variant's own size plus the
// characters and bytes it holds).
TRemoteCall DecodeCall(const QByteArray& bytes, qsizetype maxDecodedSize = MaxDecodedCallSize);
QByteArray EncodeAnswer(const TRemoteAnswer& answer);
// Raises rtl::Exception on malformed bytes, including bytes left over after the answer.
TRemoteAnswer DecodeAnswer(const QByteArray& bytes);

// A message framed for a byte stream: its length as a 4-byte little-endian number, then the message.
// Raises rtl::Exception when the payload is longer than MaxFrameSize.
QByteArray Frame(const QByteArray& payload);
// Takes one complete frame off the front of buffer and answers its payload; std::nullopt, with buffer
// untouched, while the frame is incomplete. Raises rtl::Exception as soon as a length over maxSize (at
// most MaxFrameSize) is seen, without waiting for its bytes.
std::optional<QByteArray> TakeFrame(QByteArray& buffer, qsizetype maxSize = MaxFrameSize);

} // namespace remote
