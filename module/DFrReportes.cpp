#include "module/DFrReportes.h"

TDtmFrReportes* DtmFrReportes = nullptr;

TDtmFrReportes::TDtmFrReportes() : ui::TDataModule(QStringLiteral("DtmFrReportes"))
{
    FFilters = {
        {QStringLiteral("frxExportBMP"), QStringLiteral("BMP"), {}},
        {QStringLiteral("frxExportJPEG"), QStringLiteral("JPEG"), {}},
        {QStringLiteral("frxExportTIFF"), QStringLiteral("TIFF"), {}},
        {QStringLiteral("frxExportGIF"), QStringLiteral("GIF"), {}},
        {QStringLiteral("frxExportDBF"), QStringLiteral("DBF"), {}},
        {QStringLiteral("frxExportHTML"),
         QStringLiteral("HTML"),
         {QStringLiteral("FixedWidth=True"), QStringLiteral("PicturesFormat=PNG")}},
        {QStringLiteral("frxExportXLS"), QStringLiteral("XLS"), {}},
        {QStringLiteral("frxExportXML"),
         QStringLiteral("XML"),
         {QStringLiteral("Creator=FastReport"), QStringLiteral("Split=False")}},
        {QStringLiteral("frxExportCSV"),
         QStringLiteral("CSV"),
         {QStringLiteral("Separator=;"), QStringLiteral("UTF8=False")}},
        {QStringLiteral("frxMatrizPun"), QStringLiteral("DotMatrix"), {QStringLiteral("UseIniFile=True")}},
        {QStringLiteral("frxSimpleTextExport"), QStringLiteral("Text"), {}},
    };
}
