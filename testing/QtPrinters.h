#pragma once

// Readable GoogleTest messages for Qt and platform values.

#include "platform/rtl/Variant.h"

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace rtl {
inline void PrintTo(const Variant& value, std::ostream* out)
{
    *out << value.TypeName().toStdString();
    if (!value.IsArray() && value.Type() != VarType::ByteArray)
        *out << "(" << value.ToString().toStdString() << ")";
}
} // namespace rtl
