// The end of a run on the application server: the PDF files it produced fetched into the chosen folder
// and deleted there, and its mail log shown.

#include "library/folder_file_helpers.h"
#include "library/procesar_contract.h"
#include "module/UNmFespo.h"
#include "platform/OVorlixOPR/RemoteFunctionCall.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Folders.h"
#include "platform/ui/OptionControls.h"
#include "process/uTzrDCOMFileTransfer.h"
#include "process/uTzrProcesoClient.h"

#include <QDir>
#include <algorithm>

namespace {

// The server names its files; only a plain PDF file name may become a file of the user's folder.
QString NombrePDFLocal(const QString& pStArchivoServidor)
{
    const QString nombre = rtl::ExtractFileName(pStArchivoServidor.trimmed());
    const bool control =
        std::any_of(nombre.begin(), nombre.end(), [](QChar ch) { return ch.unicode() < 0x20 || ch == u':'; });
    if (nombre.size() <= 4 || control || nombre.startsWith(u'.') ||
        !nombre.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        throw rtl::Exception(QStringLiteral("El servidor devolvió un nombre de archivo PDF no válido: '%1'")
                                 .arg(pStArchivoServidor));
    return nombre;
}

} // namespace

void TFrmNmFespo::TraerPDFsDelServidor()
{
    const QString lista = ProcesoRemoto().zrParams->Parametro(ProcesarContract::pStArchivosPDF).AsString();
    const QDir carpeta(edtRutaPDF->Text());
    for (const QString& linea : ProcesarContract::Lineas(lista)) {
        // The fetch replaces an earlier file of the same name only once the new one is complete.
        const QString local = carpeta.filePath(NombrePDFLocal(linea));
        QString error;
        if (!ObtenerArchivoServidor(linea, local, DCOMCnction, error))
            throw rtl::Exception(QStringLiteral("Error al recibir el PDF del servidor: ") + error);
        rtl::Variant respuesta;
        if (ExecRemoteFunction(QStringLiteral("EliminarPDF"), rtl::Variant::ArrayOf({linea}), respuesta,
                               error))
            throw rtl::Exception(error);
    }
}

void TFrmNmFespo::MostrarMailLog()
{
    const QString log = ProcesoRemoto().zrParams->Parametro(ProcesarContract::pStEnviados).AsString();
    const QString archivo = RutaProducto(QStringLiteral("Tmp/VNmFespo/MailLog.txt"), true);
    AbrirArchivo(GuardarTextoEnArchivo(log, archivo, false, false, true), true);
}
