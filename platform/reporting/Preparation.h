#pragma once

// One pass of a report's preparation: walks the bands of a copy of the layout, evaluates their objects
// and lays them out on pages. Internal to the engine; TReport is its only user.
//
// Pagination:
// - A page is opened when the first band needs it, so a page header always sees the rows of the band
//   that opens the page (the master row has moved before its page header prints).
// - A band that asks for a new page does not get one while the page holds nothing but its page header
//   and reprinted headers.
// - A band that does not fit the rest of the page moves to the next one. A band taller than a whole page
//   is clipped at the page's footer: what lies below is dropped.
// - A group or band that keeps together and crosses a page boundary moves, with what it printed so far,
//   to the top of the next page, unless it already starts its page. A data header that keeps with its
//   first rows is such a block from the header to the end of those rows (to its footer when the band
//   has no more).
// - The report title prints on the first page below the page header; the page footer sits at the bottom
//   of each page, the space of its design height kept free for it.
// - A data band with groups moves its dataset back one row to print the footers of the groups that end
//   (they see the groups' last row) and forward again; these two moves fire the dataset's own scroll
//   events but not the report dataset's OnNext.
// - Aggregates count every row that a data band prints (hidden or not), and restart where the memo
//   that asks for them starts again: a group footer's at each group, a data footer's at each run of its
//   data band, a page footer's at each page; those of the title and the summary cover the report.
//   They are found by running every memo once before the preparation with stand-in values; one that
//   only a condition of real values reaches (a nested IIF) counts from the first time it is asked.
// - TOTALPAGES# makes the report prepare twice: the first pass counts the pages.

#include "platform/reporting/Expression.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/MemoText.h"
#include "platform/reporting/PreparedReport.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace data {
class TDataSet;
}

namespace reporting {

class TReport;
class TReportDataSet;

class TPreparation : public TExpressionContext {
public:
    // Page numbers start after `pagesBefore` pages; `totalPages` is what TOTALPAGES# answers (0 in a
    // first pass).
    TPreparation(TReport& report, int pagesBefore, int totalPages);
    ~TPreparation() override;

    // Whether a memo of the layout asks for TOTALPAGES#.
    bool UsesTotalPages() const { return FUsesTotalPages; }
    std::vector<TPreparedPage> Run();

    TLayout& Layout() { return FLayout; }
    rtl::Variant Calc(const QString& expression);
    int PageNumber() const;

    std::optional<rtl::Variant> Variable(const QString& name) override;
    rtl::Variant Field(const QString& dataSet, const QString& field) override;
    rtl::Variant System(const QString& name) override;
    std::optional<rtl::Variant> UserFunction(const QString& name,
                                             const std::vector<rtl::Variant>& arguments) override;
    rtl::Variant Aggregate(const QString& function, const TExpression& argument,
                           const QString& band) override;

private:
    struct TPageState;
    struct TKeepMark;
    struct TAggregateState;
    struct TBandOutput;
    class TDiscovery;

    // Set-up.
    void MapBands(TBand& band, TBand* dataBand, TBand* parent);
    void Discover();
    TBand* DataBandOf(const TBand* band) const;
    const TBand* ResetScopeOf(const TBand* band) const;
    TBand* AggregateBand(const QString& name, const TBand* scope);
    TAggregateState& RegisterAggregate(const QString& function, const TExpression& argument,
                                       const QString& band, const TBand* scope);
    void OpenDataSets();

    // Walking bands.
    void RunPage(TLayoutPage& page);
    void RunBands(TLayoutPage& page);
    void RunDataBand(TBand& band);
    void Announce(TReportDataSet& dataSet, bool first);
    std::vector<rtl::Variant> GroupValues(TBand& band);
    void ChangeGroups(TBand& band, data::TDataSet* dataSet, std::vector<rtl::Variant>& values);
    void OpenGroups(TBand& band, std::size_t from);
    void CloseGroups(TBand& band, std::size_t from);
    void ResetAggregates(const TBand* scope);
    void PrintRow(TBand& band);
    bool DetailsEmpty(const TBand& band);
    bool ShowBand(TBand& band, bool allowBreak = true, bool content = true);
    void RunSubReports(const TBandOutput& output, int page, double top);

    // Objects.
    TBandOutput Evaluate(TBand& band);
    TPageObject EvaluateObject(TLayoutObject& object);
    QImage LoadPicture(const TLayoutObject& object);
    const TMemoText& Memo(const TLayoutObject& object);
    void Stretch(TBand& band, TBandOutput& output);
    void RefreshPageNumbers(TBand& band, TBandOutput& output);

    // Pages.
    void EnsurePage();
    void OpenPage();
    void EndPage();
    void RequestNewPage();
    bool PageHasContent() const;
    void BreakPage();
    bool MoveKeptBlock();
    void Place(TBand& band, TBandOutput& output, bool allowBreak, bool content);
    TBand* PageBand(TBandKind kind) const;

    // Data.
    TReportDataSet& ReportDataSet(const QString& userName) const;
    data::TDataSet& LiveDataSet(const QString& userName) const;
    const TExpression& Parsed(const QString& text);

    TReport& FReport;
    TLayout FLayout;
    int FPagesBefore;
    int FTotalPages;
    QDateTime FStart;
    bool FUsesTotalPages = false;

    QHash<const TBand*, TBand*> FDataBandOf;
    QHash<const TBand*, TBand*> FParentOf;
    QHash<const TBand*, TLayoutPage*> FPageOf;
    QHash<const TBand*, int> FLine;
    QHash<QString, std::shared_ptr<const TExpression>> FExpressions;
    QHash<const TLayoutObject*, std::pair<QString, TMemoText>> FMemos;
    std::vector<std::unique_ptr<TAggregateState>> FAggregates;
    QStringList FVariablesEvaluating;

    TBand* FScope = nullptr;
    std::vector<TPageState> FPages;
    int FCurrent = -1;
    double FY = 0;
    bool FPending = true;
    double FXOffset = 0;
    TLayoutPage* FDesignPage = nullptr;
    std::vector<TBand*> FReprint;
    std::vector<TKeepMark> FKeep;
};

} // namespace reporting
