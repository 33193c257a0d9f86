#include "platform/reporting/ReportScript.h"

#include <QHash>

namespace reporting {

namespace {

QHash<QString, TReportScriptFactory>& Registry()
{
    static QHash<QString, TReportScriptFactory> registry;
    return registry;
}

} // namespace

void RegisterReportScript(const QString& layoutName, TReportScriptFactory factory)
{
    Registry().insert(layoutName, std::move(factory));
}

TReportScriptRegistration::TReportScriptRegistration(const QString& layoutName, TReportScriptFactory factory)
    : FLayoutName(layoutName)
{
    RegisterReportScript(layoutName, std::move(factory));
}

TReportScriptRegistration::~TReportScriptRegistration()
{
    Registry().remove(FLayoutName);
}

std::unique_ptr<TReportScript> CreateReportScript(const QString& layoutName)
{
    const auto found = Registry().constFind(layoutName);
    return found == Registry().constEnd() ? nullptr : (*found)();
}

} // namespace reporting
