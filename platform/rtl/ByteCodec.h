#pragma once

#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace rtl {

// Little-endian binary forms shared by the packet and remote-call formats. Numbers are of fixed width,
// doubles are IEEE 754 binary64, a count is a uint32, "bytes" is a count and the bytes and a "text" is
// bytes of strict UTF-8 (a leading byte order mark is a character).

// UTF-8 read strictly: invalid bytes give nothing rather than replacement characters.
std::optional<QString> DecodeUtf8Strict(QByteArrayView bytes);

// Each format words its faults itself: its message prefix, and whether it speaks of its input as one
// thing ("el paquete ... está incompleto") or as several ("los datos ... están incompletos").
struct ByteFaultWording {
    QString Prefix;
    bool PluralSubject = false;
};

class ByteWriter {
public:
    // Faults (a value too large to count, a text that has no UTF-8 form) raise prefix + detail.
    explicit ByteWriter(QString faultPrefix) : FFaultPrefix(std::move(faultPrefix)) {}

    template <class T> void Number(T value)
    {
        char buffer[sizeof(T)];
        qToLittleEndian(value, buffer);
        FBytes.append(buffer, sizeof buffer);
    }
    void Double(double value) { Number(std::bit_cast<std::uint64_t>(value)); }
    void Count(std::size_t count);
    void Raw(QByteArrayView bytes) { FBytes.append(bytes); }
    void Bytes(const QByteArray& bytes);
    void Text(const QString& text);

    [[noreturn]] void Fail(const QString& detail) const;

    const QByteArray& Result() const { return FBytes; }

private:
    QString FFaultPrefix;
    QByteArray FBytes;
};

// Reads from a byte array that must outlive it. Every length is checked against the bytes that remain
// before anything is allocated; faults raise rtl::Exception in the wording given.
class ByteReader {
public:
    ByteReader(const QByteArray& bytes, qsizetype position, ByteFaultWording wording)
        : FBytes(bytes), FPosition(position), FWording(std::move(wording))
    {
    }

    qsizetype Position() const { return FPosition; }
    qsizetype Remaining() const { return FBytes.size() - FPosition; }
    QByteArrayView Rest() const { return QByteArrayView(FBytes).sliced(FPosition); }

    const char* Take(std::uint64_t count);
    template <class T> T Number() { return qFromLittleEndian<T>(Take(sizeof(T))); }
    double Double() { return std::bit_cast<double>(Number<std::uint64_t>()); }
    // A count of items that take at least minItemSize bytes each, checked against what remains.
    std::uint32_t Count(std::size_t minItemSize);
    QByteArray Bytes();
    QString Text();

    [[noreturn]] void Fail(const QString& detail) const;

private:
    // The singular or plural form of a detail, as the wording's subject asks.
    QString Agreeing(const QString& singular, const QString& plural) const;

    const QByteArray& FBytes;
    qsizetype FPosition;
    ByteFaultWording FWording;
};

// The scalar kinds (SmallInt int16, Integer int32, Double binary64, Currency int64 in ten-thousandths,
// Date binary64 day number, String text, Boolean uint8 0 or 1, Byte uint8, ByteArray bytes), without a
// kind code: the caller writes whatever tells the reader the kind.
void WriteScalarValue(ByteWriter& writer, const Variant& value);
Variant ReadScalarValue(ByteReader& reader, VarType kind);

} // namespace rtl
