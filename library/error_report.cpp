// The error report of a run: the run error list and the server's run error log of the session, laid out
// by the layout RptErrores (a resource of the library) and shown in the engine's preview.

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDatabase.h"
#include "platform/OVorlixOPR/SQuery.h"
#include "platform/data/Params.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/PreviewWindow.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/ReportScript.h"

#include <QColor>

namespace {

const QString LayoutFile = QStringLiteral(":/library/RptErrores.json");
const QString LayoutName = QStringLiteral("RptErrores");

// Odd lines of both lists on a light grey background, as the layout's condition "(<LINE> MOD 2)<>0" asks.
class TRptErroresScript : public reporting::TReportScript {
public:
    void BeforePrintObject(reporting::TReport& report, reporting::TLayoutObject& object) override
    {
        if (object.Name != QStringLiteral("TextoError") && object.Name != QStringLiteral("TextoLog"))
            return;
        const bool odd = report.Calc(QStringLiteral("(<LINE> MOD 2)<>0")).ToBoolean();
        // Set for even lines too, so that a grey left by the line before does not stay.
        object.Fill = odd ? QColor(0xE9, 0xE9, 0xE9) : QColor(Qt::transparent);
    }
};

// Ties the script to the layout by name. LayoutName must be defined above, as both are initialised
// in file order.
const reporting::TReportScriptRegistration ScriptRptErrores(LayoutName, [] {
    return std::make_unique<TRptErroresScript>();
});

} // namespace

struct TDtmGnLibre::TErrorReport {
    // Runs once per TDtmGnLibre, on first use. The log parameters are declared here so that later
    // calls only look them up by name.
    TErrorReport()
    {
        Report.LoadFromFile(LayoutFile);
        Report.AddDataSet(frxDtsErrorres);
        Report.AddDataSet(frxDtsGnDloge);
        Report.AddDataSet(frxDtsGnEmpre);
        QryGnDloge.SetProviderName(QStringLiteral("DtsPGnDloge"));
        QryGnDloge.Params().CreateParam(data::TFieldType::ftSmallint, QStringLiteral("PSM_COD_EMPR"),
                                        data::TParamType::ptInput);
        QryGnDloge.Params().CreateParam(data::TFieldType::ftInteger, QStringLiteral("PIN_RMT_LOGP"),
                                        data::TParamType::ptInput);
        QryGnDloge.Params().CreateParam(data::TFieldType::ftString, QStringLiteral("PST_COD_PROG"),
                                        data::TParamType::ptInput);
    }

    reporting::TReport Report;
    SClientDataSet QryGnDloge{QStringLiteral("QryGnDloge")};
    reporting::TReportDataSet frxDtsErrorres{QStringLiteral("CdsRptErrores")};
    reporting::TReportDataSet frxDtsGnDloge{QStringLiteral("QryGnDloge"), &QryGnDloge};
    reporting::TReportDataSet frxDtsGnEmpre{QStringLiteral("QryGnEmpre")};
    // Declared last, so it is destroyed first, while the report whose pages it was built from
    // still exists.
    std::unique_ptr<reporting::TPreviewWindow> Preview;
};

// Defined here because the delete needs the complete TErrorReport, which the class itself only
// declares.
void TDtmGnLibre::TErrorReportDeleter::operator()(TErrorReport* report) const
{
    delete report;
}

reporting::TReport& TDtmGnLibre::RptErrores()
{
    if (!FErrorReport)
        FErrorReport.reset(new TErrorReport);
    return FErrorReport->Report;
}

// Null until GenerarRptError has shown a report; calling RptErrores alone does not create a
// window.
reporting::TPreviewWindow* TDtmGnLibre::RptErroresPreview() const
{
    return FErrorReport ? FErrorReport->Preview.get() : nullptr;
}

// pQryGnEmpre supplies the company data and the server through which the log is read. Its address
// stays bound after the return, so it must outlive the report's use of it.
void TDtmGnLibre::GenerarRptError(std::int32_t pInSessionID, SClientDataSet& pQryGnEmpre, bool)
{
    reporting::TReport& report = RptErrores();
    // RptErrores has just created the parts if they were missing, so the pointer is not null here.
    TErrorReport& parts = *FErrorReport;
    parts.frxDtsErrorres.SetDataSet(FCdsRptErrores.get());
    parts.frxDtsGnEmpre.SetDataSet(&pQryGnEmpre);

    SClientDataSet& log = parts.QryGnDloge;
    log.SetRemoteServer(pQryGnEmpre.RemoteServer());
    // Closed before the values change, so that Open fetches the rows of this session and not those
    // of an earlier call.
    log.Close();
    log.Params().ParamByName(QStringLiteral("PSM_COD_EMPR")).SetAsSmallInt(gSmCodigoEmpresa);
    log.Params().ParamByName(QStringLiteral("PIN_RMT_LOGP")).SetAsInteger(pInSessionID);
    log.Open();

    report.OnGetValue = [this](const QString& name, rtl::Variant& value) {
        return RptErroresGetValue(name, value);
    };
    report.PrepareReport(true);
    // Built after the pages are prepared; the assignment destroys the window of any previous call.
    parts.Preview = std::make_unique<reporting::TPreviewWindow>(report.PreparedPages());
    parts.Preview->setWindowTitle(report.PreparedPages().Title);
    parts.Preview->show();
}
