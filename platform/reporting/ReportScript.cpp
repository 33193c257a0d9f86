/*
 * Maps a layout name to the script factories registered for it; each registration adds and removes
 * its own entry, and CreateReportScript calls the newest.
 */
#include "platform/reporting/ReportScript.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace reporting {

namespace {

struct TRegistered {
    const TReportScriptRegistration* Owner;
    TReportScriptFactory Factory;
};

// The living registrations of each layout, the latest last.
QHash<QString, std::vector<TRegistered>>& Registry()
{
    // Built on first use, so static registrations can run in any order; it is complete before the
    // registration that first needs it, and so is destroyed after it.
    static QHash<QString, std::vector<TRegistered>> registry;
    return registry;
}

} // namespace

TReportScriptRegistration::TReportScriptRegistration(const QString& layoutName, TReportScriptFactory factory)
    : FLayoutName(layoutName)
{
    Registry()[layoutName].push_back({this, std::move(factory)});
}

TReportScriptRegistration::~TReportScriptRegistration()
{
    const auto found = Registry().find(FLayoutName);
    if (found == Registry().end())
        return;
    // Matches by owner, since the entry may be any of several under one name, not just the last.
    std::erase_if(*found, [this](const TRegistered& registered) { return registered.Owner == this; });
    if (found->empty())
        Registry().erase(found);
}

std::unique_ptr<TReportScript> CreateReportScript(const QString& layoutName)
{
    const auto found = Registry().constFind(layoutName);
    return found == Registry().constEnd() || found->empty() ? nullptr : found->back().Factory();
}

} // namespace reporting
