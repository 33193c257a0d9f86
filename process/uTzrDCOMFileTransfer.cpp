/*
 * Fetches one file through the server's generic call and stores it locally. The request array
 * travels in the first argument and the answer comes back in the second; refusals return before
 * the local file is touched.
 */
#include "process/uTzrDCOMFileTransfer.h"

#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"

#include <QSaveFile>
#include <vector>

bool ObtenerArchivoServidor(const QString& pStArchivoServidor, const QString& pStArchivoLocal,
                            SDCOMConnection& pDcomCnction, QString& pStError)
{
    pStError.clear();
    std::vector<rtl::Variant> arguments{
        rtl::Variant::ArrayOf({QStringLiteral("GetFile"), pStArchivoServidor}), rtl::Variant()};
    const std::int32_t result = pDcomCnction.Call(QStringLiteral("Generic"), arguments);
    const rtl::Variant& dataOut = arguments[1];
    if (result != 0) {
        pStError = dataOut.IsArray() && !dataOut.Elements().empty() ? dataOut.Elements().front().ToString()
                                                                    : QString();
        return false;
    }
    if (!dataOut.IsArray())
        throw rtl::Exception(QStringLiteral("El servidor no devolvió el archivo %1 en la forma esperada")
                                 .arg(pStArchivoServidor));
    // The file's bytes are element 1, so a shorter array carries no file.
    if (dataOut.Elements().size() < 2) {
        pStError = QStringLiteral("Error: Archivo no recuperado");
        return false;
    }
    const QByteArray bytes = dataOut.Elements()[1].ToByteArray();
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed open
    // or write leaves the previous file in place.
    QSaveFile file(pStArchivoLocal);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw rtl::Exception(
            QStringLiteral("No se pudo escribir el archivo %1: %2").arg(pStArchivoLocal, file.errorString()));
    return true;
}
