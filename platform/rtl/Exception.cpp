#include "platform/rtl/Exception.h"

#include <utility>

namespace rtl {

// FUtf8 reads FMessage, not the moved-from parameter; this works because FMessage is declared, and
// so initialized, first.
Exception::Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}

QString MessageOf(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}

EAbort::EAbort() : Exception(QStringLiteral("Operación cancelada")) {}

void Abort()
{
    throw EAbort();
}

} // namespace rtl
