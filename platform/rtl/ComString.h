#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace rtl {

// A COM-style string: a zero-terminated UTF-16 text whose length (in bytes, as a 32-bit count) sits
// just before its first character, so that embedded zeros survive. Host and modules share this
// allocator, which is what lets one side free what the other allocated. Null is the empty string.
using TComString = char16_t*;

TComString SysAllocString(QStringView text);
// Null-safe.
void SysFreeString(TComString text);
std::uint32_t SysStringLen(const char16_t* text);

// The text of a COM string, whole (embedded zeros included); null gives the empty text.
QString FromComString(const char16_t* text);

// The text of a zero-terminated UTF-16 string; null gives the empty text.
QString FromWideText(const char16_t* text);

} // namespace rtl
