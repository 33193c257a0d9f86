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

// Registers the script of a layout while it lives; the latest living registration of a name is the one
// used, and its end gives the name back to the one before. Scripts are registered by static objects of
// the code that holds them, so that a loadable module's scripts leave the registry when the module is
// unloaded, before their code does, and the host's own registration of the same layout comes back.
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
