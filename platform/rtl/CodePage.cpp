#include "platform/rtl/CodePage.h"

#include "platform/rtl/Exception.h"

#include <QStringEncoder>

namespace rtl {
namespace {

const char* ConverterName(TCodePage codePage)
{
    switch (codePage) {
    case TCodePage::Windows1252:
        return "windows-1252";
    case TCodePage::Ibm850:
        return "IBM850";
    }
    return "windows-1252";
}

} // namespace

QByteArray EncodeCodePage(const QString& text, TCodePage codePage)
{
    QStringEncoder encoder(ConverterName(codePage));
    if (!encoder.isValid())
        throw Exception(QStringLiteral("El sistema no tiene el conversor de texto a la página de códigos %1")
                            .arg(QLatin1String(ConverterName(codePage))));
    QByteArray bytes;
    bytes.reserve(text.size());
    // Character by character, so that only what the code page lacks is replaced.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray encoded = encoder.encode(QStringView(text).sliced(i, length));
        if (encoder.hasError() || encoded.size() != 1) {
            bytes.append('?');
            // The converter keeps its error once it has one: the rest of the text needs a fresh one.
            encoder = QStringEncoder(ConverterName(codePage));
        } else {
            bytes.append(encoded);
        }
        i += length - 1;
    }
    return bytes;
}

} // namespace rtl
