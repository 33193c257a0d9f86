/*
 * Turns a layout and its datasets into finished pages of positioned objects. The constructor maps
 * the bands and finds the totals they need; Run opens the datasets and walks the design pages.
 * RunDataBand drives rows, groups and details, ShowBand evaluates a band, and Place puts it on a
 * page, breaking or moving kept blocks as needed. The walk shares its state: FCurrent and FY are
 * the print position, FScope is the band whose expressions are evaluated, and FKeep and FReprint
 * are stacks of open blocks and of headers to repeat.
 */
#include "platform/reporting/Preparation.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/TextLayout.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace reporting {

namespace {

// Tolerance of the fit tests, so that rounding of sums of heights does not move a band that fits.
constexpr double Epsilon = 1e-6;

} // namespace

// A page being filled, with what is needed to go on filling it and to close it later.
struct TPreparation::TPageState {
    TPreparedPage Page;
    // The design page it was opened for, from which EndPage takes the footer.
    TLayoutPage* Design = nullptr;
    // Where the bands start below the page header and the headers printed again on it.
    double ContentTop = 0;
    // The lowest point a band may reach: the page height less the bottom margin and the visible
    // page footer.
    double BodyBottom = 0;
    // Set by bands other than the page header, the page footer and repeated headers. A page
    // without it is not broken again, which stops a band taller than the page from asking for new
    // pages forever.
    bool HasContent = false;
    // Keeps the footer single, since EndPage may be called again for a page already closed.
    bool FooterDone = false;
};

// The start of a block that keeps together; unset until its first band is placed.
struct TPreparation::TKeepMark {
    bool Set = false;
    // A block moves once; one longer than a page would otherwise be pushed on at each page end.
    bool Moved = false;
    int Page = -1;
    // Index in the page's objects of the first one that belongs to the block.
    std::size_t FirstObject = 0;
    double Y = 0;
    // The size of FReprint when the block began; headers beyond it were opened inside the block
    // and travel with it.
    std::size_t Reprinted = 0;
};

// One running total. PrintRow adds to it for the rows of DataBand, and ResetAggregates clears it
// when ResetScope starts again.
struct TPreparation::TAggregateState {
    QString Function;
    QString ArgumentText;
    // Parsed separately from the text, so the total does not depend on the memo it was found in.
    std::shared_ptr<const TExpression> Argument;
    TBand* DataBand = nullptr;
    // Null for a total that runs through the whole report.
    const TBand* ResetScope = nullptr;
    double Sum = 0;
    int Count = 0;
};

// A band's objects evaluated, relative to the band's top-left corner.
struct TPreparation::TBandOutput {
    double Height = 0;
    std::vector<TPageObject> Objects;
    // The layout object of each output object, for re-evaluation of page numbers.
    std::vector<TLayoutObject*> Sources;
    // Kept apart from the objects because their bands can print only once this band has its place
    // on a page.
    std::vector<std::pair<TLayoutObject*, QRectF>> SubReports;
};

// Learns, before the preparation, which aggregates the layout keeps totals for and whether it needs the
// page count, from the expressions of every memo of a band.
class TPreparation::TDiscovery : public TExpressionVisitor {
public:
    TDiscovery(TPreparation& preparation, const TBand& scope) : FPreparation(preparation), FScope(scope) {}

    void Aggregate(const QString& function, const TExpression& argument, const QString& band) override
    {
        // The band of the memo goes along, since it decides which rows are totalled and where the
        // total restarts.
        FPreparation.RegisterAggregate(function, argument, band, &FScope);
    }
    void System(const QString& name) override
    {
        if (name == QLatin1String("TOTALPAGES#"))
            FPreparation.FUsesTotalPages = true;
    }

private:
    TPreparation& FPreparation;
    const TBand& FScope;
};

// The time is taken once, so DATE and TIME give the same moment on every page. The bands are
// mapped before Discover, because registering a total looks up both the data band and the design
// page of its memo.
TPreparation::TPreparation(TReport& report, int pagesBefore, int totalPages)
    : FReport(report), FLayout(report.Layout()), FPagesBefore(pagesBefore), FTotalPages(totalPages),
      FStart(QDateTime::currentDateTime())
{
    for (auto& page : FLayout.Pages)
        for (auto& band : page.Bands) {
            MapBands(band, nullptr, nullptr);
            ForEachBand(band, [&](TBand& each) { FPageOf.insert(&each, &page); });
        }
    Discover();
}

TPreparation::~TPreparation() = default;

// Records, for every band, the data band it belongs to and the band a child prints after.
void TPreparation::MapBands(TBand& band, TBand* dataBand, TBand* parent)
{
    // A data band belongs to itself, even when nested; the other bands inherit the one around
    // them, and a page's title or footer has none.
    TBand* owner = band.Kind == TBandKind::Data ? &band : dataBand;
    if (owner)
        FDataBandOf.insert(&band, owner);
    if (parent)
        FParentOf.insert(&band, parent);
    // The child keeps its parent's data band and is the only kind of band that gets a parent
    // recorded.
    if (band.Child)
        MapBands(*band.Child, owner, &band);
    if (band.Kind != TBandKind::Data)
        return;
    if (band.Header)
        MapBands(*band.Header, &band, nullptr);
    if (band.Footer)
        MapBands(*band.Footer, &band, nullptr);
    for (auto& group : band.Groups) {
        if (group.Header)
            MapBands(*group.Header, &band, nullptr);
        if (group.Footer)
            MapBands(*group.Footer, &band, nullptr);
    }
    for (auto& detail : band.Details)
        MapBands(detail, &band, nullptr);
}

// Runs before the first row: a total met for the first time in a footer would have missed the rows
// already printed.
void TPreparation::Discover()
{
    for (auto& page : FLayout.Pages)
        for (auto& band : page.Bands)
            ForEachBand(band, [&](TBand& each) {
                TDiscovery discovery(*this, each);
                for (const auto& object : each.Objects) {
                    if (object.Kind == TLayoutObjectKind::Memo)
                        Memo(object).Visit(discovery);
                }
            });
}

TBand* TPreparation::DataBandOf(const TBand* band) const
{
    return band ? FDataBandOf.value(band, nullptr) : nullptr;
}

// Where the totals of a memo in `band` start again: the group header of a group band, the data band of a
// data band's own bands, the page footer; null for report totals.
const TBand* TPreparation::ResetScopeOf(const TBand* band) const
{
    // A child band, or a child of a child, counts as the band it prints after.
    while (band && band->Kind == TBandKind::Child)
        band = FParentOf.value(band, nullptr);
    if (!band)
        return nullptr;
    switch (band->Kind) {
    case TBandKind::GroupHeader:
        return band;
    // The group's header stands for both ends of the group, because OpenGroups resets the totals
    // when it prints that header.
    case TBandKind::GroupFooter: {
        const TBand* data = DataBandOf(band);
        for (const auto& group : data->Groups)
            if (group.Footer.get() == band)
                return group.Header.get();
        return nullptr;
    }
    // These restart each time RunDataBand begins, so in a detail band they restart with each
    // master row.
    case TBandKind::Data:
    case TBandKind::Header:
    case TBandKind::Footer:
        return DataBandOf(band);
    case TBandKind::PageFooter:
        return band;
    // Null matches no reset, so the total keeps growing to the end of the report.
    default:
        return nullptr;
    }
}

TBand* TPreparation::AggregateBand(const QString& name, const TBand* scope)
{
    // A band named in the expression wins over the memo's own place, but it must be a data band.
    if (!name.isEmpty()) {
        TBand* band = FLayout.FindBand(name);
        if (!band || band->Kind != TBandKind::Data)
            throw rtl::Exception(QStringLiteral("La banda de datos '%1' de un total no existe").arg(name));
        return band;
    }
    if (TBand* band = DataBandOf(scope))
        return band;
    // A memo outside the data bands totals the first master band of its page.
    if (TLayoutPage* page = FPageOf.value(scope, nullptr))
        for (auto& band : page->Bands)
            if (band.Kind == TBandKind::Data)
                return &band;
    throw rtl::Exception(
        QStringLiteral("La banda '%1' no tiene una banda de datos que totalizar").arg(scope->Name));
}

// Finds or creates the total with this function, argument text, data band and restart point.
// Discovery and printing both come through here and must arrive at the same key; otherwise
// printing would start a new total at zero.
TPreparation::TAggregateState& TPreparation::RegisterAggregate(const QString& function,
                                                               const TExpression& argument,
                                                               const QString& band, const TBand* scope)
{
    TBand* dataBand = AggregateBand(band, scope);
    const TBand* reset = ResetScopeOf(scope);
    for (auto& aggregate : FAggregates)
        if (aggregate->Function == function && aggregate->ArgumentText == argument.Text() &&
            aggregate->DataBand == dataBand && aggregate->ResetScope == reset)
            return *aggregate;
    auto aggregate = std::make_unique<TAggregateState>();
    aggregate->Function = function;
    aggregate->ArgumentText = argument.Text();
    aggregate->Argument = TExpression::Parse(argument.Text());
    aggregate->DataBand = dataBand;
    aggregate->ResetScope = reset;
    FAggregates.push_back(std::move(aggregate));
    // The reference outlives later additions, since the list holds pointers and the states
    // themselves do not move.
    return *FAggregates.back();
}

// The start hook comes before the datasets are opened. Pages that serve as sub-reports are skipped
// here and print from the band that names them. The finished pages are moved out, which leaves
// this object without them.
std::vector<TPreparedPage> TPreparation::Run()
{
    if (FReport.FScript)
        FReport.FScript->OnStartReport(FReport);
    OpenDataSets();
    for (auto& page : FLayout.Pages)
        if (!FLayout.IsSubReportPage(page.Name))
            RunPage(page);
    std::vector<TPreparedPage> pages;
    pages.reserve(FPages.size());
    for (auto& page : FPages)
        pages.push_back(std::move(page.Page));
    return pages;
}

// The datasets the layout reads: opened when closed, and announced to their owner.
void TPreparation::OpenDataSets()
{
    // Names listed by the layout come first, then those of the bands, compared without regard to
    // case so that none is opened and announced twice.
    QStringList names = FLayout.DataSets;
    for (auto& page : FLayout.Pages)
        for (auto& band : page.Bands)
            ForEachBand(band, [&](TBand& each) {
                if (!each.DataSet.isEmpty() && !names.contains(each.DataSet, Qt::CaseInsensitive))
                    names.append(each.DataSet);
            });
    for (const QString& name : names) {
        TReportDataSet* wrapper = FReport.FindDataSet(name);
        // An unknown or unbound name is passed over here; it raises an error when a band or a
        // field needs it.
        if (!wrapper || !wrapper->DataSet())
            continue;
        // A dataset that is already open is used as it stands, but OnOpen is still called for it.
        if (!wrapper->DataSet()->Active())
            wrapper->DataSet()->Open();
        if (wrapper->OnOpen)
            wrapper->OnOpen(*wrapper);
    }
}

// Each design page starts a new page and prints its title, master bands and summary.
void TPreparation::RunPage(TLayoutPage& page)
{
    if (FCurrent >= 0)
        EndPage();
    // The page is only requested; the first band placed opens it, by then with this design.
    FPending = true;
    FDesignPage = &page;
    RunBands(page);
    // A design page that placed no band still gives one page, with its header and footer.
    EnsurePage();
    EndPage();
}

void TPreparation::RunBands(TLayoutPage& page)
{
    // The kind decides the order, whatever the order in the layout: titles, then data, then
    // summaries. Bands of one kind keep the layout's order.
    for (const TBandKind kind : {TBandKind::ReportTitle, TBandKind::Data, TBandKind::ReportSummary})
        for (auto& band : page.Bands) {
            if (band.Kind != kind)
                continue;
            if (kind == TBandKind::Data)
                RunDataBand(band);
            else
                ShowBand(band);
        }
}

// Prints the band's rows with its header, groups and footer. Without a dataset the band prints
// RowCount rows. A closed or empty dataset prints nothing, not even the header.
void TPreparation::RunDataBand(TBand& band)
{
    TReportDataSet* wrapper = band.DataSet.isEmpty() ? nullptr : &ReportDataSet(band.DataSet);
    data::TDataSet* dataSet = wrapper ? &LiveDataSet(band.DataSet) : nullptr;
    if (dataSet && !dataSet->Active())
        return;
    int row = 0;
    const auto atEnd = [&] { return dataSet ? dataSet->Eof() : row >= band.RowCount; };
    if (dataSet) {
        dataSet->First();
        // Comes before the test for rows, so the handlers also hear of an empty dataset.
        Announce(*wrapper, true);
    }
    if (atEnd())
        return;

    // Totals and line numbers restart on each run, so a detail band counts from 1 under each
    // master row.
    ResetAggregates(&band);
    FLine[&band] = 0;
    // Cutting the stack back to this size at the end stops the repetition of this band's header.
    const std::size_t reprinted = FReprint.size();
    // The header's block lasts until its first rows have printed with the groups they close; a band of
    // no more rows keeps whole, footer included. Inner blocks open and close on top of it meanwhile, so
    // it leaves by its place.
    constexpr std::size_t NoKeep = static_cast<std::size_t>(-1);
    // An index rather than an iterator, since FKeep may reallocate while inner blocks come and go.
    std::size_t headerKeep = NoKeep;
    const auto endHeaderKeep = [&] {
        if (headerKeep != NoKeep)
            FKeep.erase(FKeep.begin() + static_cast<std::ptrdiff_t>(headerKeep));
        headerKeep = NoKeep;
    };
    if (band.Header && band.Header->KeepWithRows > 0) {
        headerKeep = FKeep.size();
        FKeep.push_back({});
    }
    const bool header = band.Header && ShowBand(*band.Header);
    // A missing or hidden header has nothing to keep with its rows.
    if (!header)
        endHeaderKeep();
    if (header && band.Header->ReprintOnNewPage)
        FReprint.push_back(band.Header.get());
    // Read on the first row, as the values the following rows are compared with.
    std::vector<rtl::Variant> values = GroupValues(band);
    OpenGroups(band, 0);
    while (true) {
        PrintRow(band);
        ++row;
        if (dataSet) {
            dataSet->Next();
            if (!dataSet->Eof())
                Announce(*wrapper, false);
        }
        // Leaves before the groups are compared: past the last row there are no new values, and
        // the groups are closed after the loop.
        if (atEnd())
            break;
        ChangeGroups(band, dataSet, values);
        // With KeepWithRows at 2 the block ends once a third row is known to exist. A band of
        // exactly two rows leaves the loop first, so its block lasts until the footer has printed.
        if (headerKeep != NoKeep && row >= band.Header->KeepWithRows)
            endHeaderKeep();
    }
    CloseGroups(band, 0);
    if (band.Footer)
        ShowBand(*band.Footer);
    endHeaderKeep();
    FReprint.resize(reprinted);
}

// The dataset's own handler runs before the script, so the script sees what the handler has done.
void TPreparation::Announce(TReportDataSet& dataSet, bool first)
{
    const TReportDataSet::TNotify& event = first ? dataSet.OnFirst : dataSet.OnNext;
    if (event)
        event(dataSet);
    if (!FReport.FScript)
        return;
    if (first)
        FReport.FScript->OnFirst(FReport, dataSet.UserName());
    else
        FReport.FScript->OnNext(FReport, dataSet.UserName());
}

std::vector<rtl::Variant> TPreparation::GroupValues(TBand& band)
{
    std::vector<rtl::Variant> values;
    for (auto& group : band.Groups) {
        // The condition is evaluated from the group header, so a line number or total in it
        // belongs to this band.
        FScope = group.Header.get();
        values.push_back(Parsed(group.Header->Condition).Evaluate(*this));
    }
    return values;
}

// On a new row: the groups from the outermost one whose value changed end, and start again.
void TPreparation::ChangeGroups(TBand& band, data::TDataSet* dataSet, std::vector<rtl::Variant>& values)
{
    // Read while the dataset stands on the new row, before it may step back for the footers.
    std::vector<rtl::Variant> next = GroupValues(band);
    std::size_t changed = 0;
    // Groups run from the outermost in. From (A, 1) to (B, 1) the first value differs, so changed
    // is 0 and the inner group ends too, although its own value is the same.
    while (changed < next.size() && next[changed] == values[changed])
        ++changed;
    if (changed == next.size())
        return;
    // The footers of the groups that end see the groups' last row.
    const bool footers =
        std::any_of(band.Groups.begin() + static_cast<std::ptrdiff_t>(changed), band.Groups.end(),
                    [](const TBandGroup& group) { return bool(group.Footer); });
    // Steps back only when a footer will print. The Next below undoes it, and neither move is
    // announced, so the handlers count each row once.
    if (footers && dataSet)
        dataSet->Prior();
    CloseGroups(band, changed);
    if (footers && dataSet)
        dataSet->Next();
    values = std::move(next);
    OpenGroups(band, changed);
}

void TPreparation::OpenGroups(TBand& band, std::size_t from)
{
    for (std::size_t g = from; g < band.Groups.size(); ++g) {
        TBandGroup& group = band.Groups[g];
        // Reset before the header prints, so a total in the header starts from zero as well.
        ResetAggregates(group.Header.get());
        // The mark is pushed before the header is shown, so the header is inside the block it
        // keeps together.
        if (group.Header->KeepTogether)
            FKeep.push_back({});
        if (ShowBand(*group.Header) && group.Header->ReprintOnNewPage)
            FReprint.push_back(group.Header.get());
    }
}

// Innermost first.
void TPreparation::CloseGroups(TBand& band, std::size_t from)
{
    // Counts down without going below zero: with three groups and from at 1 it closes group 2,
    // then group 1.
    for (std::size_t g = band.Groups.size(); g-- > from;) {
        TBandGroup& group = band.Groups[g];
        if (group.Footer)
            ShowBand(*group.Footer);
        // If the header was never put on the list, the search gives its end and nothing is erased.
        const auto reprinted = std::find(FReprint.begin(), FReprint.end(), group.Header.get());
        FReprint.erase(reprinted, FReprint.end());
        // Pairs with the push in OpenGroups, so KeepTogether must keep its value while the group
        // is open.
        if (group.Header->KeepTogether)
            FKeep.pop_back();
    }
}

void TPreparation::ResetAggregates(const TBand* scope)
{
    for (auto& aggregate : FAggregates)
        if (aggregate->ResetScope == scope) {
            aggregate->Sum = 0;
            aggregate->Count = 0;
        }
}

// Counts the row, adds it to the totals, then prints the band and its details. A row dropped for
// lack of details is neither numbered nor totalled.
void TPreparation::PrintRow(TBand& band)
{
    if (!band.PrintIfDetailEmpty && DetailsEmpty(band))
        return;
    ++FLine[&band];
    // By index: an argument may register a total of its own.
    for (std::size_t i = 0; i < FAggregates.size(); ++i) {
        // The totals are updated before the band is shown, so a running total in the row includes
        // that row.
        TAggregateState* aggregate = FAggregates[i].get();
        if (aggregate->DataBand != &band)
            continue;
        FScope = &band;
        const rtl::Variant value = aggregate->Argument->Evaluate(*this);
        // COUNT counts the rows with a value; other functions add, with null or empty as zero. For
        // 5, null and 7 the count is 2 and the sum 12.
        if (aggregate->Function == QLatin1String("COUNT")) {
            if (!value.IsNull() && !value.IsEmpty())
                ++aggregate->Count;
        } else {
            aggregate->Sum += value.IsNull() || value.IsEmpty() ? 0.0 : value.ToDouble();
        }
    }
    // Opened here rather than in ShowBand so that the block also holds the detail bands.
    if (band.KeepTogether)
        FKeep.push_back({});
    ShowBand(band);
    for (auto& detail : band.Details)
        RunDataBand(detail);
    if (band.KeepTogether)
        FKeep.pop_back();
}

// Whether a band with details has none to print for its row (a band without details has nothing to miss).
bool TPreparation::DetailsEmpty(const TBand& band)
{
    if (band.Details.empty())
        return false;
    // A row counts as empty only if none of its details has rows, so one detail with data is
    // enough to print it.
    return std::all_of(band.Details.begin(), band.Details.end(), [&](const TBand& detail) {
        if (detail.DataSet.isEmpty())
            return detail.RowCount <= 0;
        const data::TDataSet& dataSet = LiveDataSet(detail.DataSet);
        return !dataSet.Active() || dataSet.IsEmpty();
    });
}

// Answers whether the band printed (it may hide itself in its BeforePrint hook).
bool TPreparation::ShowBand(TBand& band, bool allowBreak, bool content)
{
    // The hook runs first because it may hide the band. A hidden band takes its child with it and
    // requests no page.
    TReportScript* script = FReport.FScript.get();
    FScope = &band;
    if (script)
        script->BeforePrint(FReport, band);
    if (!band.Visible)
        return false;
    // Ignored on a page still without content, which would otherwise be left blank.
    if (allowBreak && band.StartNewPage && PageHasContent())
        RequestNewPage();
    // Data bands and group headers are left out because PrintRow and OpenGroups open their blocks,
    // which reach further than the band.
    if (band.KeepTogether && band.Kind != TBandKind::Data && band.Kind != TBandKind::GroupHeader)
        FKeep.push_back({});
    // Evaluated before it is placed, since stretched memos decide the height that has to fit.
    TBandOutput output = Evaluate(band);
    Place(band, output, allowBreak, content);
    // Place has already moved FY below the band; taking its height away gives back the band's top.
    if (!output.SubReports.empty())
        RunSubReports(output, FCurrent, FY - output.Height);
    // The sub-reports have left FScope on bands of their own.
    FScope = &band;
    if (script)
        script->AfterPrint(FReport, band);
    // Printed before the block is closed, so a band that keeps together stays with its child.
    if (band.Child)
        ShowBand(*band.Child, allowBreak, content);
    if (band.KeepTogether && band.Kind != TBandKind::Data && band.Kind != TBandKind::GroupHeader)
        FKeep.pop_back();
    return true;
}

// Sub-reports print their page's bands inline, from their place in the band; several in one band print
// side by side, each from the same place, and the report goes on below the longest.
void TPreparation::RunSubReports(const TBandOutput& output, int page, double top)
{
    // Starts from the end of the band itself, so a short sub-report cannot pull the report back up
    // into it.
    int endPage = FCurrent;
    double endY = FY;
    const double xOffset = FXOffset;
    for (const auto& [object, bounds] : output.SubReports) {
        TLayoutPage* design = FLayout.FindPage(object->Page);
        if (!design)
            throw rtl::Exception(QStringLiteral("El subreporte '%1' nombra la página '%2', que no existe")
                                     .arg(object->Name, object->Page));
        // Back to the band's own page each time, since the previous sub-report may have gone on to
        // later ones.
        FCurrent = page;
        FY = top + bounds.top();
        FXOffset = xOffset + bounds.left();
        // Just the bands come from the sub-report's page: FDesignPage is untouched, so new pages
        // keep the outer size, header and footer.
        RunBands(*design);
        // The page counts before the height: an end on page 3 at 40 mm is further than one on page
        // 2 at 200 mm.
        if (FCurrent > endPage || (FCurrent == endPage && FY > endY))
            endPage = FCurrent, endY = FY;
    }
    FXOffset = xOffset;
    FCurrent = endPage;
    FY = endY;
}

TPreparation::TBandOutput TPreparation::Evaluate(TBand& band)
{
    TBandOutput output;
    output.Height = band.HeightMm;
    TReportScript* script = FReport.FScript.get();
    for (auto& object : band.Objects) {
        FScope = &band;
        if (script)
            script->BeforePrintObject(FReport, object);
        if (!object.Visible)
            continue;
        FScope = &band;
        if (object.Kind == TLayoutObjectKind::SubReport) {
            output.SubReports.emplace_back(&object, object.BoundsMm);
        } else {
            output.Objects.push_back(EvaluateObject(object));
            // Objects and Sources grow together, so one index serves both; hidden objects appear
            // in neither.
            output.Sources.push_back(&object);
        }
        if (script)
            script->AfterPrintObject(FReport, object);
    }
    // Waits for all the objects, since one of them can push down others that come earlier in the
    // layout.
    Stretch(band, output);
    return output;
}

TPageObject TPreparation::EvaluateObject(TLayoutObject& object)
{
    TPageObject result;
    result.Name = object.Name;
    result.BoundsMm = object.BoundsMm;
    result.Frame = object.Frame;
    result.Fill = object.Fill;
    switch (object.Kind) {
    case TLayoutObjectKind::Memo:
        result.Kind = TPageObjectKind::Text;
        result.Style = object.Style;
        result.Text = Memo(object).Expand(*this, object.DisplayFormat);
        // Stretching only enlarges: a short text keeps the designed height.
        if (object.Stretch)
            result.BoundsMm.setHeight(std::max(
                object.BoundsMm.height(), TextHeightMm(result.Text, object.Style, object.BoundsMm.width())));
        break;
    case TLayoutObjectKind::Picture:
        result.Kind = TPageObjectKind::Picture;
        result.Picture = LoadPicture(object);
        result.KeepAspectRatio = object.KeepAspectRatio;
        result.Center = object.Center;
        break;
    case TLayoutObjectKind::Line:
        result.Kind = TPageObjectKind::Line;
        break;
    case TLayoutObjectKind::Rectangle:
        result.Kind = TPageObjectKind::Rectangle;
        break;
    // Evaluate sets sub-reports aside and does not send them here.
    case TLayoutObjectKind::SubReport:
        break;
    }
    return result;
}

QImage TPreparation::LoadPicture(const TLayoutObject& object)
{
    // A dataset field comes first, then a file, then the picture stored in the layout. An empty
    // field gives an empty image, while a file that is missing or is not an image raises an error.
    if (!object.DataSet.isEmpty()) {
        const rtl::Variant blob = Field(object.DataSet, object.DataField);
        return blob.IsNull() || blob.IsEmpty() ? QImage() : QImage::fromData(blob.ToByteArray());
    }
    if (object.FileName.isEmpty())
        return object.Picture;
    if (!QFileInfo::exists(object.FileName))
        throw rtl::Exception(QStringLiteral("No existe el archivo de imagen '%1'").arg(object.FileName));
    QImage picture(object.FileName);
    if (picture.isNull())
        throw rtl::Exception(QStringLiteral("El archivo '%1' no es una imagen").arg(object.FileName));
    return picture;
}

// A memo's text parsed once, and again when a script has changed it.
const TMemoText& TPreparation::Memo(const TLayoutObject& object)
{
    // The cache goes by the object's address, and the text stored beside the parsed form tells
    // whether it is still current.
    auto found = FMemos.find(&object);
    if (found == FMemos.end() || found->first != object.Text)
        found = FMemos.insert(&object, {object.Text, TMemoText::Parse(object.Text)});
    return found->second;
}

// Objects and sub-reports below a grown object (overlapping it across, or anywhere across the band when
// it shifts whole rows) move down by its growth, and the band grows to hold the objects.
void TPreparation::Stretch(TBand& band, TBandOutput& output)
{
    const std::size_t count = output.Objects.size();
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    // Sorts indexes by designed top and leaves the objects in their own order, which is the order
    // they take on the page.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return output.Sources[a]->BoundsMm.top() < output.Sources[b]->BoundsMm.top();
    });
    // The growth of the objects laid out so far that lie above `design` and across it.
    const auto shiftOf = [&](const QRectF& design, std::size_t laidOut) {
        double shift = 0;
        for (std::size_t j = 0; j < laidOut; ++j) {
            const QRectF& above = output.Sources[order[j]]->BoundsMm;
            const bool across =
                band.ShiftWholeRows || (above.left() < design.right() && design.left() < above.right());
            // Measures how far the bottom edge above has moved, its own shift included, so growth
            // carries down. A designed from 0 to 5 that reaches 12 moves B from 6 to 13; if B,
            // designed to 11, now ends at 21, C below it moves by 10. The largest shift applies,
            // not the sum.
            if (across && above.bottom() <= design.top() + Epsilon)
                shift = std::max(shift, output.Objects[order[j]].BoundsMm.bottom() - above.bottom());
        }
        return shift;
    };
    double designBottom = 0;
    double bottom = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const QRectF& design = output.Sources[order[i]]->BoundsMm;
        QRectF& bounds = output.Objects[order[i]].BoundsMm;
        // Objects earlier in the order already have their final place, so one pass is enough.
        bounds.moveTop(design.top() + shiftOf(design, i));
        designBottom = std::max(designBottom, design.bottom());
        bottom = std::max(bottom, bounds.bottom());
    }
    // Sub-reports are only moved; what they add in length is settled when they print.
    for (auto& [object, bounds] : output.SubReports)
        bounds.moveTop(object->BoundsMm.top() + shiftOf(object->BoundsMm, count));
    // Keeps the designed space under the lowest object: a 20 mm band whose objects ended at 15 and
    // now end at 22 becomes 27 mm high.
    if (bottom > designBottom + Epsilon)
        output.Height = std::max(band.HeightMm, bottom + std::max(0.0, band.HeightMm - designBottom));
}

// Memos that show the page number are evaluated again when their band has moved to another page.
void TPreparation::RefreshPageNumbers(TBand& band, TBandOutput& output)
{
    FScope = &band;
    for (std::size_t i = 0; i < output.Objects.size(); ++i) {
        const TLayoutObject& object = *output.Sources[i];
        // A plain text search, which catches both PAGE# and TOTALPAGES#; a memo that merely
        // contains the word is expanded again to the same end. The bounds stay as measured.
        if (object.Kind == TLayoutObjectKind::Memo &&
            object.Text.contains(QLatin1String("PAGE"), Qt::CaseInsensitive))
            output.Objects[i].Text = Memo(object).Expand(*this, object.DisplayFormat);
    }
}

void TPreparation::EnsurePage()
{
    if (FPending || FCurrent < 0)
        OpenPage();
}

// The first band of the kind on the current design page, or null.
TBand* TPreparation::PageBand(TBandKind kind) const
{
    for (auto& band : FDesignPage->Bands)
        if (band.Kind == kind)
            return &band;
    return nullptr;
}

void TPreparation::OpenPage()
{
    // Cleared first: printing the header below goes through Place and EnsurePage, which would open
    // another page if one were still pending.
    FPending = false;
    TPageState state;
    state.Design = FDesignPage;
    state.Page.SizeMm = FDesignPage->SizeMm;
    const TBand* footer = PageBand(TBandKind::PageFooter);
    // A 297 mm page with a 10 mm bottom margin and a visible 15 mm footer has its body end at 272.
    state.BodyBottom = FDesignPage->SizeMm.height() - FDesignPage->MarginsMm.bottom() -
                       (footer && footer->Visible ? footer->HeightMm : 0);
    FPages.push_back(std::move(state));
    FCurrent = static_cast<int>(FPages.size()) - 1;
    FY = FDesignPage->MarginsMm.top();
    if (footer)
        ResetAggregates(footer);

    // A page can open while another band is being placed, so the scope of that band is put back
    // afterwards.
    TBand* const savedScope = FScope;
    // The page header prints from the margin, even when a sub-report set further in caused the new
    // page; repeated headers use the offset again.
    const double xOffset = std::exchange(FXOffset, 0);
    if (TBand* header = PageBand(TBandKind::PageHeader))
        ShowBand(*header, false, false);
    FXOffset = xOffset;
    // Goes through a copy, so a change to FReprint while a header prints cannot upset the loop.
    // These bands may not break the page and do not count as content.
    for (TBand* reprint : std::vector<TBand*>(FReprint))
        ShowBand(*reprint, false, false);
    FPages[static_cast<std::size_t>(FCurrent)].ContentTop = FY;
    FScope = savedScope;
}

// Prints the page footer of the current page once.
void TPreparation::EndPage()
{
    if (FCurrent < 0)
        return;
    TPageState& state = FPages[static_cast<std::size_t>(FCurrent)];
    if (state.FooterDone)
        return;
    state.FooterDone = true;
    // The footer must come from the design this page was opened with, so that design takes over
    // while it prints.
    TLayoutPage* const design = std::exchange(FDesignPage, state.Design);
    if (TBand* footer = PageBand(TBandKind::PageFooter)) {
        TBand* const savedScope = FScope;
        // The footer prints at the end of the body, in the space OpenPage reserved, and the print
        // position then returns to where it was.
        const double y = std::exchange(FY, state.BodyBottom);
        const double xOffset = std::exchange(FXOffset, 0);
        ShowBand(*footer, false, false);
        FY = y;
        FXOffset = xOffset;
        FScope = savedScope;
    }
    FDesignPage = design;
}

void TPreparation::RequestNewPage()
{
    // A page already requested is not requested twice.
    if (FPending || FCurrent < 0)
        return;
    // Later pages exist when a neighbouring sub-report has run further; this one goes on there,
    // below the headers, instead of adding a page.
    if (FCurrent + 1 < static_cast<int>(FPages.size())) {
        ++FCurrent;
        FY = FPages[static_cast<std::size_t>(FCurrent)].ContentTop;
        return;
    }
    EndPage();
    // Opened only when something is placed, so a break after the last band leaves no blank page.
    FPending = true;
}

bool TPreparation::PageHasContent() const
{
    return !FPending && FCurrent >= 0 && FPages[static_cast<std::size_t>(FCurrent)].HasContent;
}

void TPreparation::BreakPage()
{
    // Moving a block has already closed this page and opened the next.
    if (MoveKeptBlock())
        return;
    RequestNewPage();
    EnsurePage();
}

// The outermost block that keeps together, began on this page below its top and is crossing the page's
// end moves to the next page with what it has printed.
bool TPreparation::MoveKeptBlock()
{
    // FKeep runs from the outermost block in, so the first match is the widest. A block already at
    // the top of the body would gain no room by moving.
    const auto found = std::find_if(FKeep.begin(), FKeep.end(), [&](const TKeepMark& mark) {
        return mark.Set && !mark.Moved && mark.Page == FCurrent &&
               mark.Y > FPages[static_cast<std::size_t>(FCurrent)].ContentTop + Epsilon;
    });
    // With later pages already begun, the block stays and the page breaks in the ordinary way.
    if (found == FKeep.end() || FCurrent + 1 < static_cast<int>(FPages.size()))
        return false;
    TKeepMark& mark = *found;
    std::vector<TPageObject>& objects = FPages[static_cast<std::size_t>(FCurrent)].Page.Objects;
    // Whatever was printed since the block began lies from its first object to the end of the
    // list, so the tail is taken off before the footer is added.
    std::vector<TPageObject> moved(
        std::make_move_iterator(objects.begin() + static_cast<std::ptrdiff_t>(mark.FirstObject)),
        std::make_move_iterator(objects.end()));
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(mark.FirstObject), objects.end());
    const double height = FY - mark.Y;
    // The headers printed again on the new page are those that were open before the block began.
    std::vector<TBand*> open(FReprint);
    // With two headers open and one of them older than the block, only that one is printed again;
    // the other is among the moved objects. The full list is restored once the page is open.
    FReprint.resize(std::min(FReprint.size(), mark.Reprinted));
    EndPage();
    OpenPage();
    FReprint = std::move(open);
    TPageState& page = FPages[static_cast<std::size_t>(FCurrent)];
    // FY is now the top of the new body: a block that began at 200 and lands at 30 shifts by -170.
    const double shift = FY - mark.Y;
    for (auto& object : moved) {
        object.BoundsMm.translate(0, shift);
        page.Page.Objects.push_back(std::move(object));
    }
    // A copy, because the loop below also changes the mark of the block itself.
    const TKeepMark start = mark;
    for (auto& inner : FKeep)
        if (inner.Set && inner.Page == start.Page && inner.Y >= start.Y) {
            // Blocks inside the moved one follow it and count as moved too. With the block
            // starting at object 12, an inner one at 15 and 3 objects already on the new page, the
            // inner index becomes 15 - 12 + 3 = 6.
            inner.Page = FCurrent;
            inner.FirstObject =
                inner.FirstObject - start.FirstObject + (page.Page.Objects.size() - moved.size());
            inner.Y += shift;
            inner.Moved = true;
        }
    page.HasContent = true;
    // Printing goes on below the part that was moved.
    FY += height;
    return true;
}

void TPreparation::Place(TBand& band, TBandOutput& output, bool allowBreak, bool content)
{
    // The page the texts were evaluated on; if the band lands on another, its page numbers are
    // expanded again.
    const int before = FCurrent;
    EnsurePage();
    // A band that does not fit breaks the page only if something is already on it; on an empty
    // page it prints anyway and is clipped below.
    if (allowBreak && FY + output.Height > FPages[static_cast<std::size_t>(FCurrent)].BodyBottom + Epsilon &&
        PageHasContent())
        BreakPage();
    if (FCurrent != before)
        RefreshPageNumbers(band, output);
    // Taken after the page is settled, since opening one can move the elements of FPages.
    TPageState& page = FPages[static_cast<std::size_t>(FCurrent)];
    // Blocks opened since the last band start here, all at the same place, after any break this
    // band caused.
    for (auto& mark : FKeep)
        if (!mark.Set) {
            mark.Set = true;
            mark.Page = FCurrent;
            mark.FirstObject = page.Page.Objects.size();
            mark.Y = FY;
            mark.Reprinted = FReprint.size();
        }
    const double left = page.Design->MarginsMm.left() + FXOffset;
    // A band taller than the page is clipped at the body's end.
    for (auto& object : output.Objects) {
        object.BoundsMm.translate(left, FY);
        // Objects that start past the body are dropped and those that cross its end are cut there.
        // Page footers come with allowBreak false, as they lie beyond that end by design.
        if (allowBreak && object.BoundsMm.top() >= page.BodyBottom - Epsilon)
            continue;
        if (allowBreak && object.BoundsMm.bottom() > page.BodyBottom)
            object.BoundsMm.setBottom(page.BodyBottom);
        page.Page.Objects.push_back(std::move(object));
    }
    FY += output.Height;
    if (content)
        page.HasContent = true;
}

TReportDataSet& TPreparation::ReportDataSet(const QString& userName) const
{
    TReportDataSet* wrapper = FReport.FindDataSet(userName);
    if (!wrapper)
        throw rtl::Exception(
            QStringLiteral("El reporte '%1' no tiene el conjunto de datos '%2'").arg(FLayout.Name, userName));
    return *wrapper;
}

data::TDataSet& TPreparation::LiveDataSet(const QString& userName) const
{
    TReportDataSet& wrapper = ReportDataSet(userName);
    // The name is known to the report but has no dataset behind it, which gets its own message.
    if (!wrapper.DataSet())
        throw rtl::Exception(
            QStringLiteral("El conjunto de datos '%1' del reporte no está enlazado").arg(wrapper.UserName()));
    return *wrapper.DataSet();
}

const TExpression& TPreparation::Parsed(const QString& text)
{
    // Each distinct text is parsed once; group conditions, variables and Calc share the cache.
    auto found = FExpressions.find(text);
    if (found == FExpressions.end())
        found = FExpressions.insert(text, TExpression::Parse(text));
    return **found;
}

rtl::Variant TPreparation::Calc(const QString& expression)
{
    return Parsed(expression).Evaluate(*this);
}

int TPreparation::PageNumber() const
{
    // FCurrent counts from zero and is negative before the first page, which is taken as page one.
    // With 4 pages before, the first page here is number 5.
    return FPagesBefore + std::max(FCurrent, 0) + 1;
}

std::optional<rtl::Variant> TPreparation::Variable(const QString& name)
{
    // The report's handler goes first and can override a variable of the layout. No result at all
    // means the name is unknown, which differs from a variable that is null.
    if (FReport.OnGetValue) {
        rtl::Variant value;
        if (FReport.OnGetValue(name, value))
            return value;
    }
    const TLayoutVariable* variable = FLayout.FindVariable(name);
    if (!variable)
        return std::nullopt;
    if (variable->Value.trimmed().isEmpty())
        return rtl::Variant::Null();
    // Finds loops of any length: if A uses B and B uses A, A is still on the list when it is asked
    // for again.
    if (FVariablesEvaluating.contains(name))
        throw rtl::Exception(QStringLiteral("La variable '%1' del reporte se define a sí misma").arg(name));
    FVariablesEvaluating.append(name);
    try {
        const rtl::Variant value = Parsed(variable->Value).Evaluate(*this);
        FVariablesEvaluating.removeLast();
        return value;
    } catch (...) {
        // Removed on failure too, or the next use of the variable would be taken for a loop.
        FVariablesEvaluating.removeLast();
        throw;
    }
}

rtl::Variant TPreparation::Field(const QString& dataSet, const QString& field)
{
    return LiveDataSet(dataSet).FieldByName(field).Value();
}

rtl::Variant TPreparation::System(const QString& name)
{
    if (name == QLatin1String("PAGE#"))
        return PageNumber();
    // The count comes from the caller, since the pages still to print cannot be counted here.
    if (name == QLatin1String("TOTALPAGES#"))
        return FTotalPages;
    // The line of the data band around the current one, so a group footer shows its band's last
    // line; outside data bands it is 0.
    if (name == QLatin1String("LINE#") || name == QLatin1String("LINE")) {
        const TBand* band = DataBandOf(FScope);
        return band ? FLine.value(band, 0) : 0;
    }
    if (name == QLatin1String("DATE"))
        return rtl::Variant::FromDate(rtl::DateOf(rtl::FromQDateTime(FStart)));
    if (name == QLatin1String("TIME"))
        return rtl::Variant::FromDate(rtl::TimeOf(rtl::FromQDateTime(FStart)));
    throw rtl::Exception(QStringLiteral("Valor del sistema desconocido: %1").arg(name));
}

std::optional<rtl::Variant> TPreparation::UserFunction(const QString& name,
                                                       const std::vector<rtl::Variant>& arguments)
{
    // An undeclared name gives no result, which leaves the call unresolved; a declared function
    // that goes unanswered gives null.
    const QString declared = FReport.DeclaredFunction(name);
    if (declared.isEmpty())
        return std::nullopt;
    rtl::Variant result = rtl::Variant::Null();
    // Discards whatever the handler stored in the result before it declined.
    if (FReport.OnUserFunction && !FReport.OnUserFunction(declared, arguments, result))
        result = rtl::Variant::Null();
    return result;
}

rtl::Variant TPreparation::Aggregate(const QString& function, const TExpression& argument,
                                     const QString& band)
{
    // Relies on FScope being the band of the memo now evaluated, as it was during discovery, to
    // find the total that has been counting.
    const TAggregateState& aggregate = RegisterAggregate(function, argument, band, FScope);
    if (aggregate.Function == QLatin1String("COUNT"))
        return aggregate.Count;
    return aggregate.Sum;
}

} // namespace reporting
