#pragma once

// Layout scripts are C++ classes: one per layout, registered under the layout's name and created when a
// report loads that layout. The engine calls the hooks below while it prepares; a hook may change the
// visibility, text, size, position and new-page flags of any band or object of the preparation's copy of
// the layout (TReport::FindBand, TReport::FindObject) and read values through TReport::Calc.

#include <QString>
#include <functional>
#include <memory>

namespace reporting {

class TReport;
struct TBand;
struct TLayoutObject;

class TReportScript {
public:
    virtual ~TReportScript() = default;

    // The start of each preparation (of each pass when the report needs two): the place to reset the
    // script's own state.
    virtual void OnStartReport(TReport& report) { (void)report; }
    // Before a band is laid out (before its visibility is looked at) and after it has been placed.
    virtual void BeforePrint(TReport& report, TBand& band) { (void)report, (void)band; }
    virtual void AfterPrint(TReport& report, TBand& band) { (void)report, (void)band; }
    // Before a visible band's object is evaluated and after it has been laid out.
    virtual void BeforePrintObject(TReport& report, TLayoutObject& object) { (void)report, (void)object; }
    virtual void AfterPrintObject(TReport& report, TLayoutObject& object) { (void)report, (void)object; }
    // A data band has moved its report dataset (by user name) to the first or the next row.
    virtual void OnFirst(TReport& report, const QString& dataSet) { (void)report, (void)dataSet; }
    virtual void OnNext(TReport& report, const QString& dataSet) { (void)report, (void)dataSet; }
};

using TReportScriptFactory = std::function<std::unique_ptr<TReportScript>()>;

// Registers the script of the layout named `layoutName`, replacing an earlier one, for the rest of the
// process.
void RegisterReportScript(const QString& layoutName, TReportScriptFactory factory);

// Registers the script while it lives. The scripts of a loadable module are registered by static
// objects of the module, so that they leave the registry when the module is unloaded, before their code
// does.
class TReportScriptRegistration {
public:
    TReportScriptRegistration(const QString& layoutName, TReportScriptFactory factory);
    ~TReportScriptRegistration();
    TReportScriptRegistration(const TReportScriptRegistration&) = delete;
    TReportScriptRegistration& operator=(const TReportScriptRegistration&) = delete;

private:
    QString FLayoutName;
};
// A new script for the layout; null when none is registered.
std::unique_ptr<TReportScript> CreateReportScript(const QString& layoutName);

} // namespace reporting
