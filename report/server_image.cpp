/*
 * Copies a picture from the server to a local path, turning a failed transfer into an exception.
 */
#include "report/server_image.h"

#include "library/folder_file_helpers.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Folders.h"
#include "process/uTzrDCOMFileTransfer.h"

QString CopiaLocalDeImagen(const QString& pStRutaServidor, SDCOMConnection& pConexion,
                           const QString& pStMensaje)
{
    // Server files of the same name in different folders share this local path.
    const QString local =
        RutaProducto(QStringLiteral("Tmp/VNmFespo/") + rtl::ExtractFileName(pStRutaServidor), true);
    QString error;
    if (!ObtenerArchivoServidor(pStRutaServidor, local, pConexion, error))
        throw rtl::Exception(pStMensaje + error);
    return local;
}
