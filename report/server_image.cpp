#include "report/server_image.h"

#include "library/folder_file_helpers.h"
#include "platform/rtl/Exception.h"
#include "process/uTzrDCOMFileTransfer.h"

#include <QRegularExpression>

QString CopiaLocalDeImagen(const QString& pStRutaServidor, SDCOMConnection& pConexion,
                           const QString& pStMensaje)
{
    // The server path may use "\" or "/".
    static const QRegularExpression separador(QStringLiteral("[\\\\/]"));
    const QString local =
        RutaProducto(QStringLiteral("Tmp/VNmFespo/") + pStRutaServidor.section(separador, -1), true);
    QString error;
    if (!ObtenerArchivoServidor(pStRutaServidor, local, pConexion, error))
        throw rtl::Exception(pStMensaje + error);
    return local;
}
