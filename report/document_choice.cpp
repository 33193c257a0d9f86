/*
 * Settles what a run produces and names its PDF files without touching a database, a report engine
 * or the disk. DocumentoDeLaCorrida looks up the file prefix first, then picks the layout, guide
 * dataset and output behaviour by settlement kind, country and format. IdentificacionEmpleado
 * yields the text that identifies an employee, and ArchivoPdfEmpleado joins it to that prefix and
 * the contract to form a path. The functions keep no state between calls.
 */
#include "report/document_choice.h"

#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/company_countries.h"

#include <QDir>

namespace {

QString Prefijo(int tipCesa, int reporte)
{
    // Rows are settlement kinds and columns are formats, so kind 1 with format 1 gives
    // "Liq_Parcial_B_". A nullptr marks a pair without files and must be tested before the
    // conversion to text.
    static const char* const prefijos[3][3] = {
        {"Liq_Definitiva_A_", "Liq_Definitiva_B_", "Liq_Definitiva_C_"},
        {"Liq_Parcial_A_", "Liq_Parcial_B_", nullptr},
        {"Liq_Consignada_A_", "Liq_Consignada_B_", nullptr},
    };
    if (tipCesa < 0 || tipCesa > 2 || reporte < 0 || reporte > 2 || !prefijos[tipCesa][reporte])
        return {};
    return QString::fromLatin1(prefijos[tipCesa][reporte]);
}

QString SoloCaracteresSeguros(const QString& texto)
{
    QString seguro = texto;
    // Works on single UTF-16 units, so a character stored as a surrogate pair becomes two
    // underscores. The contract 00'1 turns into 00_1.
    for (QChar& c : seguro) {
        if (!c.isLetterOrNumber() && c != u' ' && c != u'.' && c != u'-' && c != u'_')
            c = u'_';
    }
    return seguro;
}

} // namespace

std::optional<TDocumentoCorrida> DocumentoDeLaCorrida(int pInTipCesa, int pInReporte, int pSmPaisEmpr,
                                                      bool pBoTarvo)
{
    const QString empleado = QStringLiteral("QryEmpleado");
    const QString local = QStringLiteral("QryLocal");
    const QString prefijo = Prefijo(pInTipCesa, pInReporte);
    if (pInTipCesa == 0) {
        // Peru is tested before the format, so formats 0, 1 and 2 share one layout and differ just
        // in the prefix.
        if (pSmPaisEmpr == cSmPeru)
            return TDocumentoCorrida{
                QStringLiteral("frxRptDefinitivaPe"), local, true, false, TSalidaSinPdf::Preliminar, prefijo};
        switch (pInReporte) {
        case 0:
            return TDocumentoCorrida{QStringLiteral("frxReport"),         empleado, false, true,
                                     TSalidaSinPdf::PreliminarOImpresora, prefijo};
        case 1:
            return TDocumentoCorrida{QStringLiteral("frxReport2"), empleado, false, true,
                                     TSalidaSinPdf::Preliminar,    prefijo};
        case 2:
            // Country 12 comes first: with the switch on as well, it still gets frxReport1.
            if (pSmPaisEmpr == cSmLiquidacionLaboral)
                return TDocumentoCorrida{QStringLiteral("frxReport1"), empleado, false, true,
                                         TSalidaSinPdf::Preliminar,    prefijo};
            if (pBoTarvo)
                return TDocumentoCorrida{QStringLiteral("frxRptTarvo"),
                                         QStringLiteral("cdsReporteTarvo"),
                                         false,
                                         false,
                                         TSalidaSinPdf::Preliminar,
                                         prefijo};
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }
    if (pInTipCesa != 1 && pInTipCesa != 2)
        return std::nullopt;
    switch (pInReporte) {
    case 0:
        return TDocumentoCorrida{QStringLiteral("frxRptCesantias"),  local,  true, false,
                                 TSalidaSinPdf::PrepararYPreliminar, prefijo};
    case 1:
        // The severance sheet's files begin with an underscore.
        return TDocumentoCorrida{QStringLiteral("frxCesanPar"), empleado,      false, true,
                                 TSalidaSinPdf::Preliminar,     u'_' + prefijo};
    default:
        return std::nullopt;
    }
}

QString IdentificacionEmpleado(const rtl::Variant& pVaCodEmpl, const QString& pStRelEmpl,
                               const QString& pStTipDocu, const QString& pStIdeAlnu, bool pBoFormateado)
{
    static const QStringList textuales{QStringLiteral("E"), QStringLiteral("P"), QStringLiteral("D"),
                                       QStringLiteral("S"), QStringLiteral("V")};
    const QString relacion = rtl::Trim(pStRelEmpl);
    if (!relacion.isEmpty() &&
        (rtl::Trim(pStIdeAlnu) == QStringLiteral("S") || textuales.contains(rtl::Trim(pStTipDocu))))
        return relacion;
    // A null or empty code counts as 0 and gives "0" instead of a failed conversion.
    const double codigo = pVaCodEmpl.IsNull() || pVaCodEmpl.IsEmpty() ? 0 : pVaCodEmpl.ToDouble();
    return rtl::FormatFloat(pBoFormateado ? QStringLiteral("#,##0") : QStringLiteral("0"), codigo);
}

QString ArchivoPdfEmpleado(const QString& pStRutaPDF, const QString& pStPrefijo,
                           const QString& pStIdentificacion, const QString& pStContrato)
{
    // The contract is trimmed before blanks are judged, as padding would otherwise stay in the
    // name: prefix Liq_Parcial_A_, identification 123 and contract "7  " give
    // Liq_Parcial_A_123_7.pdf.
    const QString nombre = pStPrefijo + SoloCaracteresSeguros(pStIdentificacion) + u'_' +
                           SoloCaracteresSeguros(rtl::Trim(pStContrato)) + QStringLiteral(".pdf");
    return QDir(pStRutaPDF).filePath(nombre);
}
