#pragma once

// What a run produces, decided by its settlement kind, format, company country and prose-report switch,
// and how each employee contract's PDF file is named.

#include "platform/rtl/Variant.h"

#include <QString>
#include <optional>

// How a layout is shown when the run writes no PDF files.
enum class TSalidaSinPdf {
    Preliminar,           // the preview
    PreliminarOImpresora, // format A: the preview for an evaluation run ("P"), else the printer
    PrepararYPreliminar,  // prepared first, then the preview
};

struct TDocumentoCorrida {
    // The engine's layout.
    QString Reporte;
    // The dataset the per-employee PDF loop filters to one contract at a time.
    QString DatosGuia;
    // The QryLocal-driven layouts skip the employees without rows in the local copy.
    bool OmitirSinFilas = false;
    // Each employee's digital signature is loaded before the document.
    bool ConFirma = false;
    TSalidaSinPdf SinPdf = TSalidaSinPdf::Preliminar;
    // Start of the PDF file names; empty when the run writes no PDF files of this kind.
    QString Prefijo;
};

// The document of a run; none for the combinations that produce nothing (format C of a definitive run
// that is neither country 12 nor under the prose-report switch, format C of a severance run).
// pInTipCesa: 0 definitive, 1 partial, 2 consigned; pInReporte: 0 A, 1 B, 2 C.
std::optional<TDocumentoCorrida> DocumentoDeLaCorrida(int pInTipCesa, int pInReporte, int pSmPaisEmpr,
                                                      bool pBoTarvo);

// The identification of an employee: the text identification when there is one (blanks count as none)
// and the company writes identifications as text (pStIdeAlnu "S") or the document type is one of E, P,
// D, S, V; otherwise the numeric employee code without decimals, with thousands separators when
// pBoFormateado.
QString IdentificacionEmpleado(const rtl::Variant& pVaCodEmpl, const QString& pStRelEmpl,
                               const QString& pStTipDocu, const QString& pStIdeAlnu, bool pBoFormateado);

// The PDF file of one employee contract in the run's folder: prefix + identification + "_" + contract +
// ".pdf". The identification and the contract keep only the characters that are safe in a file name
// (letters, digits, blank, ".", "-", "_"; every other character becomes "_"), so that no value can name a
// file outside the folder.
QString ArchivoPdfEmpleado(const QString& pStRutaPDF, const QString& pStPrefijo,
                           const QString& pStIdentificacion, const QString& pStContrato);
