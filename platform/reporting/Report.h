#pragma once

#include "platform/reporting/Layout.h"
#include "platform/reporting/PreparedReport.h"
#include "platform/reporting/ReportScript.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace data {
class TDataSet;
}

namespace reporting {

class TPreparation;

// A report dataset: the user name layouts know a dataset by, bound to a live dataset at run time. One
// wrapper may serve several reports; its events tell its owner when a report opens it and moves it.
class TReportDataSet {
public:
    explicit TReportDataSet(QString userName, data::TDataSet* dataSet = nullptr);

    const QString& UserName() const { return FUserName; }
    void SetUserName(const QString& name) { FUserName = name; }
    // Borrowed; null while unbound.
    data::TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(data::TDataSet* dataSet) { FDataSet = dataSet; }

    using TNotify = std::function<void(TReportDataSet& dataSet)>;
    // When a preparation starts using the dataset (after opening it if it was closed), and after a data
    // band has moved it to its first or its next row.
    TNotify OnOpen, OnFirst, OnNext;

private:
    QString FUserName;
    data::TDataSet* FDataSet = nullptr;
};

// A banded report: a layout, its report datasets and events, and the pages of its last preparation.
class TReport {
public:
    TReport();
    ~TReport();
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    // A layout file (also a resource path ":/..."); raises rtl::Exception when it cannot be read. The
    // script registered under the layout's name comes with it.
    void LoadFromFile(const QString& fileName);
    void SetLayout(TLayout layout);
    const TLayout& Layout() const { return FLayout; }
    // Replaces the registered script (null: none).
    void SetScript(std::unique_ptr<TReportScript> script) { FScript = std::move(script); }

    // Report datasets by user name (borrowed); a later one of the same name replaces the earlier.
    void AddDataSet(TReportDataSet& dataSet);
    void RemoveDataSet(const QString& userName);
    TReportDataSet* FindDataSet(const QString& userName) const;

    // Declares a function beside those of the layout; raises rtl::Exception when the text declares none.
    void AddFunction(const QString& declaration);
    // The name as the layout or AddFunction declares it, found without regard to case; empty when
    // undeclared.
    QString DeclaredFunction(const QString& name) const;

    // The value of a variable by its exact name; answered true when it sets the value. Names it does
    // not answer take the layout's default.
    std::function<bool(const QString& name, rtl::Variant& value)> OnGetValue;
    // A declared function by its declared spelling with the arguments; answered true when it sets the result
    // (otherwise the result is Null).
    std::function<bool(const QString& name, const std::vector<rtl::Variant>& arguments, rtl::Variant& result)>
        OnUserFunction;

    // Prepares the pages, after the last preparation's pages unless `clearLast`; answers whether the
    // report has pages. A layout that shows TOTALPAGES# is prepared twice, events and hooks running in
    // both passes. Failures of events, scripts and expressions propagate and leave the pages of the last
    // preparation.
    bool PrepareReport(bool clearLast = true);
    const TPreparedReport& PreparedPages() const { return FPrepared; }

    // While preparing (for scripts and events): the preparation's copy of the layout, the value of an
    // expression in the band being printed, and the page number printing.
    TBand* FindBand(const QString& name);
    TLayoutObject* FindObject(const QString& name);
    rtl::Variant Calc(const QString& expression);
    int PageNumber() const;

private:
    friend class TPreparation;

    TLayout FLayout;
    std::unique_ptr<TReportScript> FScript;
    std::vector<TReportDataSet*> FDataSets;
    QStringList FFunctions;
    TPreparedReport FPrepared;
    // The running preparation; null outside PrepareReport.
    TPreparation* FPreparation = nullptr;
};

} // namespace reporting
