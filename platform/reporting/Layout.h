#pragma once

// The design of a report: pages, bands and the objects on them, as a layout file describes them
// (LayoutFile.h). A preparation works on its own copy, so what a layout script changes (visibility,
// text, size, position, new-page flags) lasts for that preparation only.

#include "platform/reporting/PreparedReport.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace reporting {

// A unique_ptr that copies what it points to, so that a band tree copies as a value.
template <class T> class TValuePtr {
public:
    TValuePtr() = default;
    TValuePtr(std::unique_ptr<T> value) : FValue(std::move(value)) {}
    TValuePtr(const TValuePtr& other) : FValue(other.FValue ? std::make_unique<T>(*other.FValue) : nullptr) {}
    TValuePtr(TValuePtr&&) noexcept = default;
    TValuePtr& operator=(const TValuePtr& other)
    {
        if (this != &other)
            FValue = other.FValue ? std::make_unique<T>(*other.FValue) : nullptr;
        return *this;
    }
    TValuePtr& operator=(TValuePtr&&) noexcept = default;

    T* get() const { return FValue.get(); }
    T& operator*() const { return *FValue; }
    T* operator->() const { return FValue.get(); }
    explicit operator bool() const { return FValue != nullptr; }

private:
    std::unique_ptr<T> FValue;
};

enum class TLayoutObjectKind { Memo, Picture, Line, Rectangle, SubReport };

// One object of a band. Positions are millimetres from the band's top-left corner.
struct TLayoutObject {
    TLayoutObjectKind Kind = TLayoutObjectKind::Memo;
    QString Name;
    QRectF BoundsMm;
    bool Visible = true;

    // Memo: literal text with "[...]" expressions, the display format of their values and the layout.
    QString Text;
    QString DisplayFormat;
    TTextStyle Style;
    // The memo grows to show all its text; objects below it move down and the band grows with it.
    bool Stretch = false;

    TFrameStyle Frame;
    QColor Fill = Qt::transparent;

    // Picture: from a blob field when DataSet is set, else from FileName when it is set, else Picture.
    QString DataSet;
    QString DataField;
    QString FileName;
    QImage Picture;
    bool KeepAspectRatio = true;
    bool Center = false;

    // Sub-report: the design page printed inline at this object's place.
    QString Page;
};

enum class TBandKind {
    PageHeader,
    PageFooter,
    ReportTitle,
    ReportSummary,
    Data,        // master, detail or sub-detail data band, by its depth in the tree
    Header,      // data header of a data band
    Footer,      // data footer of a data band
    GroupHeader, // opens a group of a data band's rows
    GroupFooter, // closes it
    Child,       // prints after the band that owns it
};

struct TBand;

// A group of consecutive rows of a data band on which Header's condition gives the same value.
struct TBandGroup {
    TValuePtr<TBand> Header;
    TValuePtr<TBand> Footer;
};

struct TBand {
    TBandKind Kind = TBandKind::Data;
    QString Name;
    double HeightMm = 0;
    bool Visible = true;
    bool StartNewPage = false;
    // A group (from its header to its footer) or a band with its children that would cross a page
    // boundary moves to a new page as a whole, unless it already starts the page.
    bool KeepTogether = false;
    // Data and group headers: printed again at the top of each new page while their rows last.
    bool ReprintOnNewPage = false;
    // Data headers: kept on one page with the first this many rows of their band (and the group bands
    // those rows open and close), so that a title never ends a page alone; a band of no more rows keeps
    // whole with its footer. 0 keeps nothing.
    int KeepWithRows = 0;
    // A memo that stretches moves every object below it down, not only those under it, so that the
    // rows of a block of labels and values stay level.
    bool ShiftWholeRows = false;
    std::vector<TLayoutObject> Objects;
    TValuePtr<TBand> Child;

    // Group headers: the expression whose value changes from one group to the next.
    QString Condition;

    // Data bands: the report dataset walked from its first row to its end, or, without one, RowCount rows.
    QString DataSet;
    int RowCount = 1;
    // A data band with detail bands skips a row whose details have no rows, unless this is set.
    bool PrintIfDetailEmpty = false;
    TValuePtr<TBand> Header;
    TValuePtr<TBand> Footer;
    // Outermost first.
    std::vector<TBandGroup> Groups;
    std::vector<TBand> Details;
};

struct TLayoutPage {
    QString Name;
    QSizeF SizeMm{210, 297};
    QMarginsF MarginsMm{10, 10, 10, 10};
    // Page header and footer, report title and summary, and the master data bands in print order.
    std::vector<TBand> Bands;
};

// A variable of the layout with its design-time default: an expression, read again at every use.
struct TLayoutVariable {
    QString Name;
    QString Category;
    QString Value;
};

struct TLayout {
    QString Name;
    // The user names of the report datasets the layout reads.
    QStringList DataSets;
    std::vector<TLayoutVariable> Variables;
    // Declarations of the layout's functions, "function Name(...): Type;".
    QStringList Functions;
    // Pages that no sub-report names print one after another, each starting a new page.
    std::vector<TLayoutPage> Pages;

    TLayoutPage* FindPage(const QString& name);
    const TLayoutPage* FindPage(const QString& name) const;
    // Searches every page; null when there is none of that name.
    TBand* FindBand(const QString& name);
    TLayoutObject* FindObject(const QString& name);
    const TLayoutVariable* FindVariable(const QString& name) const;
    // Whether a sub-report object of some page prints this page.
    bool IsSubReportPage(const QString& name) const;
};

// Calls visit(band) for the band, its child chain, header, footer, groups and details, depth first.
template <class TBandType, class TVisit> void ForEachBand(TBandType& band, TVisit&& visit)
{
    visit(band);
    if (band.Child)
        ForEachBand(*band.Child, visit);
    if (band.Header)
        ForEachBand(*band.Header, visit);
    for (auto& group : band.Groups) {
        if (group.Header)
            ForEachBand(*group.Header, visit);
        if (group.Footer)
            ForEachBand(*group.Footer, visit);
    }
    for (auto& detail : band.Details)
        ForEachBand(detail, visit);
    if (band.Footer)
        ForEachBand(*band.Footer, visit);
}

// The name of a function declaration: "function  FloatToStrF(Value: Extended): string;" gives
// "FloatToStrF"; empty when the text declares no function or procedure.
QString DeclaredFunctionName(const QString& declaration);

} // namespace reporting
