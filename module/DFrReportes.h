#pragma once

#include "platform/reporting/CsvExport.h"
#include "platform/reporting/DbfExport.h"
#include "platform/reporting/DotMatrixExport.h"
#include "platform/reporting/HtmlExport.h"
#include "platform/reporting/TextExport.h"
#include "platform/reporting/XlsxExport.h"
#include "platform/reporting/XmlExport.h"
#include "platform/ui/DataModule.h"

#include <vector>

// The data module that holds one export filter of each kind, so that the report preview offers them: it
// lends them to the preview's filters from its creation to its destruction.
class TDtmFrReportes : public ui::TDataModule {
public:
    TDtmFrReportes();
    ~TDtmFrReportes() override;
    TDtmFrReportes(const TDtmFrReportes&) = delete;
    TDtmFrReportes& operator=(const TDtmFrReportes&) = delete;

    // The filters in the order the preview offers them.
    std::vector<reporting::TExportFilter*> Filters();

    reporting::TImageExportFilter frxExportBMP{reporting::TImageFormat::Bmp};
    reporting::TImageExportFilter frxExportJPEG{reporting::TImageFormat::Jpeg};
    reporting::TImageExportFilter frxExportTIFF{reporting::TImageFormat::Tiff};
    reporting::TImageExportFilter frxExportGIF{reporting::TImageFormat::Gif};
    reporting::TDbfExportFilter frxExportDBF;
    reporting::THtmlExportFilter frxExportHTML;
    reporting::TXlsxExportFilter frxExportXLS;
    reporting::TXmlExportFilter frxExportXML;
    reporting::TCsvExportFilter frxExportCSV;
    reporting::TDotMatrixExportFilter frxMatrizPun;
    reporting::TTextExportFilter frxSimpleTextExport;
};

// The dot-matrix printer's settings file under the suite's root folder.
QString MatrizPunIniFile();

// The export filters of the loaded module; null outside a load.
extern TDtmFrReportes* DtmFrReportes;
