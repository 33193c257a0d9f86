#pragma once

#include "report/document_display.h"

class QPrinter;

// The documents of an in-process run on the desktop: each preview in a window of its own, which frees
// itself when the user closes it; printing on the printer given, or on the system's default printer.
class TSalidaPantalla : public TSalidaDocumentos {
public:
    void MostrarPreliminar(const reporting::TPreparedReport& pPreparado) override;
    void Imprimir(const reporting::TPreparedReport& pPreparado) override;

    // Borrowed; null prints on the system's default printer.
    QPrinter* Impresora = nullptr;
};
