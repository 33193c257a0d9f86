#pragma once

// The preview of a prepared report: one page at a time with navigation, zoom, printing through the print
// dialog and export through the registered filters. The window is frmVistaPrevia; its controls carry
// object names for tests and scripts: btnFirst, btnPrior, edtPage, lblPageCount, btnNext, btnLast, cmbZoom,
// btnPrint, btnExport (its menu holds one action "actExport" + filter name per filter), scrPage (the scroll
// area) and pagView (the page).

#include "platform/reporting/ExportFilter.h"
#include "platform/reporting/PreparedReport.h"

#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPrintDialog;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace reporting {

enum class TZoomMode { FitWidth, WholePage, Percent };

class TPreviewWindow : public QWidget {
public:
    // Lists the filters of `filters` (borrowed) in the export menu.
    explicit TPreviewWindow(TPreparedReport report, TExportFilterRegistry& filters = ExportFilters(),
                            QWidget* parent = nullptr);

    const TPreparedReport& Report() const { return FReport; }
    int PageCount() const { return static_cast<int>(FReport.Pages.size()); }

    // The page shown, from 1; 0 when the report has no page.
    int PageNumber() const { return FPageNumber; }
    // Shows that page; a number out of range goes to the nearest page.
    void SetPageNumber(int number);
    void FirstPage() { SetPageNumber(1); }
    void PriorPage() { SetPageNumber(FPageNumber - 1); }
    void NextPage() { SetPageNumber(FPageNumber + 1); }
    void LastPage() { SetPageNumber(PageCount()); }

    TZoomMode ZoomMode() const { return FZoomMode; }
    int ZoomPercent() const { return FZoomPercent; }
    void SetZoomMode(TZoomMode mode);
    // Switches to a fixed zoom of that percentage (10 to 500).
    void SetZoomPercent(int percent);
    // Screen pixels per millimetre of the page as shown now.
    double PixelsPerMm() const;

    // Asks for a printer with the print dialog and, when it is accepted, prints the pages it chose.
    void Print();
    // Asks for a file name through the dialog service (unless the filter needs none) and exports with the
    // filter of that name, as its settings ask: asking before a file is replaced, showing the progress of a
    // long export (dlgProgresoExportacion). A cancelled dialog exports nothing. Raises rtl::Exception for an
    // unknown filter or a failed export.
    void Export(const QString& filterName);

    // Runs the print dialog and answers its result; empty runs it modally (exec). Tests answer it.
    std::function<int(QPrintDialog&)> OnPrintDialog;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* CreateToolBar(TExportFilterRegistry& filters);
    void ShowZoomChoice(int index);
    void Refresh();

    TPreparedReport FReport;
    TExportFilterRegistry& FFilters;
    int FPageNumber = 0;
    TZoomMode FZoomMode = TZoomMode::WholePage;
    int FZoomPercent = 100;

    QToolButton* FFirst = nullptr;
    QToolButton* FPrior = nullptr;
    QSpinBox* FPage = nullptr;
    QLabel* FPageCountLabel = nullptr;
    QToolButton* FNext = nullptr;
    QToolButton* FLast = nullptr;
    QComboBox* FZoom = nullptr;
    QScrollArea* FScroll = nullptr;
    QWidget* FView = nullptr;
};

} // namespace reporting
