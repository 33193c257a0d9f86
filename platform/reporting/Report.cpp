/*
 * Holds a report's layout, datasets, functions and script, and turns them into pages by running a
 * TPreparation over them. While that runs, FPreparation points at it, so scripts and events that
 * call FindBand, FindObject, Calc or PageNumber reach the running preparation; outside it they get
 * null, an exception or 0. The layout and datasets have to be in place before PrepareReport.
 */
#include "platform/reporting/Report.h"

#include "platform/reporting/LayoutFile.h"
#include "platform/reporting/Preparation.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <utility>

namespace reporting {

TReportDataSet::TReportDataSet(QString userName, data::TDataSet* dataSet)
    : FUserName(std::move(userName)), FDataSet(dataSet)
{
}

TReport::TReport() = default;
TReport::~TReport() = default;

void TReport::LoadFromFile(const QString& fileName)
{
    SetLayout(ReadLayoutFile(fileName));
}

void TReport::SetLayout(TLayout layout)
{
    FLayout = std::move(layout);
    // Reads the name from FLayout because the parameter has been moved from by now. A script given
    // earlier through SetScript is dropped here, so SetScript must come after the layout.
    FScript = CreateReportScript(FLayout.Name);
}

void TReport::AddDataSet(TReportDataSet& dataSet)
{
    RemoveDataSet(dataSet.UserName());
    FDataSets.push_back(&dataSet);
}

void TReport::RemoveDataSet(const QString& userName)
{
    std::erase_if(FDataSets, [&](const TReportDataSet* each) {
        return each->UserName().compare(userName, Qt::CaseInsensitive) == 0;
    });
}

TReportDataSet* TReport::FindDataSet(const QString& userName) const
{
    for (TReportDataSet* each : FDataSets)
        if (each->UserName().compare(userName, Qt::CaseInsensitive) == 0)
            return each;
    return nullptr;
}

void TReport::AddFunction(const QString& declaration)
{
    if (DeclaredFunctionName(declaration).isEmpty())
        throw rtl::Exception(QStringLiteral("La declaración '%1' no declara una función").arg(declaration));
    FFunctions.append(declaration);
}

QString TReport::DeclaredFunction(const QString& name) const
{
    // The layout comes first, so its spelling wins when both declare the same name.
    for (const QStringList* declarations : {&FLayout.Functions, &FFunctions})
        for (const QString& declaration : *declarations) {
            const QString declared = DeclaredFunctionName(declaration);
            if (declared.compare(name, Qt::CaseInsensitive) == 0)
                return declared;
        }
    return {};
}

bool TReport::PrepareReport(bool clearLast)
{
    const int pagesBefore = clearLast ? 0 : static_cast<int>(FPrepared.Pages.size());
    const auto pass = [&](int totalPages) {
        TPreparation preparation(*this, pagesBefore, totalPages);
        FPreparation = &preparation;
        // Clears the pointer by destructor, so it cannot outlive the preparation when an event or
        // expression throws.
        struct TClear {
            TPreparation*& Running;
            ~TClear() { Running = nullptr; }
        } clear{FPreparation};
        return std::pair(preparation.UsesTotalPages(), preparation.Run());
    };
    auto [usesTotal, pages] = pass(0);
    // The first pass runs with a total of 0; with 4 pages kept and 3 new ones, the second runs
    // with 7, and its pages replace the first's.
    if (usesTotal)
        pages = pass(pagesBefore + static_cast<int>(pages.size())).second;
    // The old pages are dropped only after the passes, so an exception in either leaves them as
    // they were.
    if (clearLast)
        FPrepared.Pages.clear();
    FPrepared.Title = FLayout.Name;
    std::move(pages.begin(), pages.end(), std::back_inserter(FPrepared.Pages));
    return !FPrepared.Pages.empty();
}

TBand* TReport::FindBand(const QString& name)
{
    return FPreparation ? FPreparation->Layout().FindBand(name) : nullptr;
}

TLayoutObject* TReport::FindObject(const QString& name)
{
    return FPreparation ? FPreparation->Layout().FindObject(name) : nullptr;
}

rtl::Variant TReport::Calc(const QString& expression)
{
    if (!FPreparation)
        throw rtl::Exception(QStringLiteral("El reporte '%1' no se está preparando").arg(FLayout.Name));
    return FPreparation->Calc(expression);
}

int TReport::PageNumber() const
{
    return FPreparation ? FPreparation->PageNumber() : 0;
}

} // namespace reporting
