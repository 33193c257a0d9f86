#pragma once

// Where a run shows the documents it does not write to PDF files.

namespace reporting {
struct TPreparedReport;
}

// The preview and the printer of a run. The engine prepares the document; whoever runs it with a
// display shows or prints it. A run without one writes PDF files only.
class TSalidaDocumentos {
public:
    virtual ~TSalidaDocumentos() = default;

    // Shows the whole document; the preview outlives the run.
    virtual void MostrarPreliminar(const reporting::TPreparedReport& pPreparado) = 0;
    // Prints the whole document; raises when it cannot be printed.
    virtual void Imprimir(const reporting::TPreparedReport& pPreparado) = 0;

protected:
    TSalidaDocumentos() = default;
    TSalidaDocumentos(const TSalidaDocumentos&) = default;
    TSalidaDocumentos& operator=(const TSalidaDocumentos&) = default;
};
