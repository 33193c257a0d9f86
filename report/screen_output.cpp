/*
 * Hands a prepared report to a preview window that stays open on its own, or to a printer picked
 * at the moment of printing.
 */
#include "report/screen_output.h"

#include "platform/reporting/PreviewWindow.h"
#include "platform/reporting/ReportPrinter.h"
#include "platform/rtl/Exception.h"

#include <QPrinter>
#include <QPrinterInfo>

void TSalidaPantalla::MostrarPreliminar(const reporting::TPreparedReport& pPreparado)
{
    auto* ventana = new reporting::TPreviewWindow(pPreparado);
    // The pointer is dropped on return; without this attribute, closing would only hide the window
    // and leak it.
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->setWindowTitle(pPreparado.Title);
    ventana->show();
}

void TSalidaPantalla::Imprimir(const reporting::TPreparedReport& pPreparado)
{
    if (Impresora) {
        reporting::PrintReport(pPreparado, *Impresora);
        return;
    }
    const QString predeterminada = QPrinterInfo::defaultPrinterName();
    if (predeterminada.isEmpty())
        throw rtl::Exception(QStringLiteral("No hay una impresora predeterminada para imprimir el reporte."));
    QPrinter sistema(QPrinter::HighResolution);
    sistema.setPrinterName(predeterminada);
    reporting::PrintReport(pPreparado, sistema);
}
