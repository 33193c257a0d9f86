/*
 * Sets up the export filters and lends them by reference to the reporting library's shared list.
 * The constructor adds and the destructor removes by walking the same Filters(), so a new filter
 * has to be listed there to be both offered and withdrawn.
 */
#include "module/DFrReportes.h"

#include "platform/rtl/Folders.h"

TDtmFrReportes* DtmFrReportes = nullptr;

QString MatrizPunIniFile()
{
    return rtl::JoinPath(rtl::VorlixRoot(), QStringLiteral("Version/MatrizPun.ini"));
}

TDtmFrReportes::TDtmFrReportes() : ui::TDataModule(QStringLiteral("DtmFrReportes"))
{
    frxExportXML.Options.Creator = QStringLiteral("Vorlix");
    frxExportCSV.Options.Separator = QStringLiteral(";");
    frxExportCSV.Options.Utf8 = false;
    frxMatrizPun.IniFileName = MatrizPunIniFile();
    for (reporting::TExportFilter* filter : Filters()) {
        filter->Settings.ShowProgress = true;
        filter->Settings.OverwritePrompt = false;
        reporting::ExportFilters().Add(*filter);
    }
}

TDtmFrReportes::~TDtmFrReportes()
{
    // Runs before the member filters are destroyed, so the shared list does not keep references to
    // dead objects.
    for (reporting::TExportFilter* filter : Filters())
        reporting::ExportFilters().Remove(*filter);
}

std::vector<reporting::TExportFilter*> TDtmFrReportes::Filters()
{
    return {&frxExportBMP, &frxExportJPEG, &frxExportTIFF, &frxExportGIF, &frxExportDBF,       &frxExportHTML,
            &frxExportXLS, &frxExportXML,  &frxExportCSV,  &frxMatrizPun, &frxSimpleTextExport};
}
