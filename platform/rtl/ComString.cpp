#include "platform/rtl/ComString.h"

#include "platform/rtl/Exception.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace rtl {
namespace {

// The header keeps the character data at an alignment of 4, as the byte count in front of it needs.
constexpr std::size_t HeaderSize = sizeof(std::uint32_t);

std::uint32_t* HeaderOf(const char16_t* text)
{
    return reinterpret_cast<std::uint32_t*>(const_cast<char*>(reinterpret_cast<const char*>(text)) -
                                            HeaderSize);
}

} // namespace

TComString SysAllocString(QStringView text)
{
    const std::size_t bytes = static_cast<std::size_t>(text.size()) * sizeof(char16_t);
    // The stored count leaves out the terminator, but the limit keeps two bytes free for it.
    if (bytes > std::numeric_limits<std::uint32_t>::max() - sizeof(char16_t))
        throw Exception(QStringLiteral("El texto es demasiado largo para una cadena COM"));
    void* block = std::malloc(HeaderSize + bytes + sizeof(char16_t));
    if (!block)
        throw std::bad_alloc();
    auto* header = static_cast<std::uint32_t*>(block);
    *header = static_cast<std::uint32_t>(bytes);
    auto* characters = reinterpret_cast<char16_t*>(static_cast<char*>(block) + HeaderSize);
    if (bytes)
        std::memcpy(characters, text.utf16(), bytes);
    // An empty text also gets a block, with count 0, so the result is never null.
    characters[text.size()] = u'\0';
    return characters;
}

void SysFreeString(TComString text)
{
    if (text)
        std::free(HeaderOf(text));
}

std::uint32_t SysStringLen(const char16_t* text)
{
    return text ? *HeaderOf(text) / static_cast<std::uint32_t>(sizeof(char16_t)) : 0;
}

QString FromComString(const char16_t* text)
{
    return text ? QString(reinterpret_cast<const QChar*>(text), static_cast<qsizetype>(SysStringLen(text)))
                : QString();
}

QString FromWideText(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

} // namespace rtl
