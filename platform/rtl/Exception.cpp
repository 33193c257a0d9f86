/*
 * Builds exceptions that keep a UTF-8 copy of their message, so the pointer from what() stays
 * valid as long as the exception does.
 */
#include "platform/rtl/Exception.h"

#include <utility>

namespace rtl {

// FUtf8 reads FMessage, not the moved-from parameter; this works because FMessage is declared, and
// so initialized, first.
Exception::Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}

EAbort::EAbort() : Exception(QStringLiteral("Operación cancelada")) {}

void Abort()
{
    throw EAbort();
}

} // namespace rtl
