/*
 * Shows one page of a prepared report on a child widget inside a scroll area, under a tool bar for
 * moving, zooming, printing and exporting. Page number, zoom mode and zoom percent are the shared
 * state: the setters change them and call Refresh, which sizes the page widget and updates the
 * page controls. The page widget then reads the same state back through the window when it paints.
 * Printing and export work from the whole report, whatever page is on screen.
 */
#include "platform/reporting/PreviewWindow.h"

#include "platform/reporting/PageRenderer.h"
#include "platform/reporting/ReportPrinter.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace reporting {
namespace {

// Grey space around the sheet, in screen pixels.
constexpr int PageMargin = 12;
// These limits bound only a fixed percentage; the two fitting modes have their own lower bound in
// PixelsPerMm.
constexpr int MinZoomPercent = 10;
constexpr int MaxZoomPercent = 500;
// Data of the zoom choices that are not a percentage.
constexpr int FitWidthChoice = -1;
// Negative, so it cannot meet a percentage, which is at least MinZoomPercent.
constexpr int WholePageChoice = -2;

// The sheet: white paper with the page drawn on it at the window's zoom.
class TPageView final : public QWidget {
public:
    // Created without a parent because the scroll area takes ownership in setWidget. Only the
    // reference is stored here, as the window is still being constructed.
    explicit TPageView(const TPreviewWindow& window) : FWindow(window)
    {
        setObjectName(QStringLiteral("pagView"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Page 0 means an empty report, and the index below would be -1.
        if (FWindow.PageNumber() == 0)
            return;
        QPainter painter(this);
        // Refresh sizes this widget as the scaled page plus a margin on each side, so taking the
        // margins off gives back the sheet.
        const QRect sheet = rect().adjusted(PageMargin, PageMargin, -PageMargin, -PageMargin);
        // Painted before the sheet, which covers all of it but a 3 pixel strip at the right and
        // bottom.
        painter.fillRect(sheet.translated(3, 3), palette().color(QPalette::Shadow));
        painter.fillRect(sheet, Qt::white);
        DrawPage(painter, FWindow.Report().Pages[static_cast<std::size_t>(FWindow.PageNumber() - 1)],
                 FWindow.PixelsPerMm(), sheet.topLeft());
    }

private:
    const TPreviewWindow& FWindow;
};

// The button shows only its icon by default, so the text reaches the user as the tooltip. The
// parent owns the button.
QToolButton* Button(QWidget* parent, const QString& name, const QString& text, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(text);
    button->setIcon(parent->style()->standardIcon(icon));
    return button;
}

} // namespace

// The order matters: Refresh writes to the tool bar controls, the scroll area and the view, so all
// of them exist before the final SetPageNumber.
TPreviewWindow::TPreviewWindow(TPreparedReport report, TExportFilterRegistry& filters, QWidget* parent)
    : QWidget(parent), FReport(std::move(report)), FFilters(filters)
{
    setObjectName(QStringLiteral("frmVistaPrevia"));
    setWindowTitle(FReport.Title.isEmpty() ? QStringLiteral("Vista previa") : FReport.Title);
    FScroll = new QScrollArea(this);
    FScroll->setObjectName(QStringLiteral("scrPage"));
    FScroll->setAlignment(Qt::AlignCenter);
    FScroll->setBackgroundRole(QPalette::Dark);
    FView = new TPageView(*this);
    // The scroll area owns the view from here on. It is not told to resize its widget, so the size
    // set in Refresh holds.
    FScroll->setWidget(FView);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateToolBar(filters));
    layout->addWidget(FScroll, 1);
    resize(800, 900);
    // Also makes the first Refresh; a report without pages ends at page 0.
    SetPageNumber(1);
}

QWidget* TPreviewWindow::CreateToolBar(TExportFilterRegistry& filters)
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 4, 4, 4);

    FFirst = Button(bar, QStringLiteral("btnFirst"), QStringLiteral("Primera página"),
                    QStyle::SP_MediaSkipBackward);
    FPrior = Button(bar, QStringLiteral("btnPrior"), QStringLiteral("Página anterior"),
                    QStyle::SP_MediaSeekBackward);
    FPage = new QSpinBox(bar);
    FPage->setObjectName(QStringLiteral("edtPage"));
    // Typing 12 reports 12 once the entry is finished, instead of going to page 1 first.
    FPage->setKeyboardTracking(false);
    FPageCountLabel = new QLabel(bar);
    FPageCountLabel->setObjectName(QStringLiteral("lblPageCount"));
    FNext = Button(bar, QStringLiteral("btnNext"), QStringLiteral("Página siguiente"),
                   QStyle::SP_MediaSeekForward);
    FLast =
        Button(bar, QStringLiteral("btnLast"), QStringLiteral("Última página"), QStyle::SP_MediaSkipForward);
    connect(FFirst, &QToolButton::clicked, this, [this] { FirstPage(); });
    connect(FPrior, &QToolButton::clicked, this, [this] { PriorPage(); });
    connect(FNext, &QToolButton::clicked, this, [this] { NextPage(); });
    connect(FLast, &QToolButton::clicked, this, [this] { LastPage(); });
    connect(FPage, &QSpinBox::valueChanged, this, [this](int number) { SetPageNumber(number); });

    FZoom = new QComboBox(bar);
    FZoom->setObjectName(QStringLiteral("cmbZoom"));
    FZoom->addItem(QStringLiteral("Ancho de página"), FitWidthChoice);
    FZoom->addItem(QStringLiteral("Página entera"), WholePageChoice);
    for (int percent : {50, 75, 100, 150, 200})
        FZoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    // Agrees with the initial value of FZoomMode.
    FZoom->setCurrentIndex(FZoom->findData(WholePageChoice));
    // QComboBox emits activated for a user's choice only, so setCurrentIndex in the zoom setters
    // does not come back here.
    connect(FZoom, &QComboBox::activated, this, [this](int index) { ShowZoomChoice(index); });

    QToolButton* print =
        Button(bar, QStringLiteral("btnPrint"), QStringLiteral("Imprimir"), QStyle::SP_FileIcon);
    connect(print, &QToolButton::clicked, this, [this] { ui::RunHandler([this] { Print(); }); });

    QToolButton* exportButton =
        Button(bar, QStringLiteral("btnExport"), QStringLiteral("Exportar"), QStyle::SP_DialogSaveButton);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(exportButton);
    // The menu is filled once, here; a filter registered later gets no action in this window.
    for (const TExportFilter* filter : filters.Filters()) {
        // The action keeps the name, not the pointer. Export looks it up again, so a filter that
        // has since taken over the name is the one used.
        const QString name = filter->Name();
        QAction* action = menu->addAction(name);
        action->setObjectName(QStringLiteral("actExport") + name);
        connect(action, &QAction::triggered, this,
                [this, name] { ui::RunHandler([this, name] { Export(name); }); });
    }
    exportButton->setMenu(menu);

    for (QWidget* control : std::initializer_list<QWidget*>{FFirst, FPrior, FPage, FPageCountLabel, FNext,
                                                            FLast, FZoom, print, exportButton})
        layout->addWidget(control);
    layout->addStretch(1);
    return bar;
}

// Every move between pages ends here, so the neighbours' arithmetic needs no checks: with 3 pages,
// 7 becomes 3 and 0 becomes 1.
void TPreviewWindow::SetPageNumber(int number)
{
    // The empty report is handled apart because std::clamp requires its lower bound not to exceed
    // the upper one.
    FPageNumber = PageCount() == 0 ? 0 : std::clamp(number, 1, PageCount());
    Refresh();
}

void TPreviewWindow::SetZoomMode(TZoomMode mode)
{
    FZoomMode = mode;
    if (mode != TZoomMode::Percent)
        FZoom->setCurrentIndex(
            FZoom->findData(mode == TZoomMode::FitWidth ? FitWidthChoice : WholePageChoice));
    Refresh();
}

// The percentage is clamped before it is stored or listed: 5 becomes 10 and 900 becomes 500.
void TPreviewWindow::SetZoomPercent(int percent)
{
    FZoomPercent = std::clamp(percent, MinZoomPercent, MaxZoomPercent);
    FZoomMode = TZoomMode::Percent;
    // A percentage missing from the list, such as 130, is appended once and found again the next
    // time.
    if (FZoom->findData(FZoomPercent) < 0)
        FZoom->addItem(QStringLiteral("%1%").arg(FZoomPercent), FZoomPercent);
    FZoom->setCurrentIndex(FZoom->findData(FZoomPercent));
    Refresh();
}

void TPreviewWindow::ShowZoomChoice(int index)
{
    const int choice = FZoom->itemData(index).toInt();
    if (choice == FitWidthChoice)
        SetZoomMode(TZoomMode::FitWidth);
    else if (choice == WholePageChoice)
        SetZoomMode(TZoomMode::WholePage);
    else
        SetZoomPercent(choice);
}

double TPreviewWindow::PixelsPerMm() const
{
    // An inch has 25.4 mm, so at 96 dots per inch 100% is about 3.78 pixels per mm and 200% about
    // 7.56.
    const double actualSize = logicalDpiX() / 25.4;
    if (FZoomMode == TZoomMode::Percent || FPageNumber == 0)
        return actualSize * FZoomPercent / 100.0;
    // The size is read from the current page, so a fitted scale can change from page to page.
    const QSizeF page = FReport.Pages[static_cast<std::size_t>(FPageNumber - 1)].SizeMm;
    // The vertical scroll bar may be needed when the width fits: leave room for it.
    const QSize viewport = FScroll->maximumViewportSize();
    // With a viewport 800 wide, a 16 pixel scroll bar and a 210 mm page this is (800 - 16 - 24) /
    // 210, about 3.62. The maximum viewport size does not depend on which scroll bars are showing,
    // so the result does not swing with them.
    const double byWidth =
        (viewport.width() - FScroll->verticalScrollBar()->sizeHint().width() - 2 * PageMargin) / page.width();
    // In a very narrow window the width left can be zero or negative; the floor keeps the scale
    // positive.
    if (FZoomMode == TZoomMode::FitWidth)
        return std::max(0.1, byWidth);
    // The tighter direction wins: 860 pixels of height for 297 mm give about 2.81, which beats the
    // 3.62 of the width example.
    return std::max(0.1, std::min(byWidth, (viewport.height() - 2 * PageMargin) / page.height()));
}

void TPreviewWindow::Print()
{
    // The dialog works on this printer and leaves the user's choices in it, which is how the page
    // range reaches PrintReport.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(FReport.Title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // An empty report still gets the valid range 1 to 1.
    dialog.setMinMax(1, std::max(1, PageCount()));
    const int result = OnPrintDialog ? OnPrintDialog(dialog) : dialog.exec();
    if (result == QDialog::Accepted)
        PrintReport(FReport, printer);
}

void TPreviewWindow::Export(const QString& filterName)
{
    // Looked up before any dialog opens, so an unknown name fails without asking the user for a
    // file.
    const TExportFilter* filter = FFilters.Find(filterName);
    if (!filter)
        throw rtl::Exception(QStringLiteral("No existe el filtro de exportación \"%1\".").arg(filterName));
    // Stays empty for a filter that needs no file name.
    QString path;
    if (filter->NeedsFileName()) {
        path =
            ui::Dialogs().SaveFileName(QStringLiteral("Exportar a %1").arg(filter->Name()),
                                       filter->FileFilter(), FReport.Title, filter->Settings.OverwritePrompt);
        if (path.isEmpty())
            return;
    }
    // The filter receives an empty progress function here and must test it before calling.
    if (!filter->Settings.ShowProgress) {
        filter->Export(FReport, path, {});
        return;
    }
    // The window appears only when the export takes long; it has nothing to cancel.
    QProgressDialog progress(QStringLiteral("Exportando a %1...").arg(filter->Name()), QString(), 0,
                             std::max(1, PageCount()), this);
    progress.setObjectName(QStringLiteral("dlgProgresoExportacion"));
    progress.setWindowTitle(QStringLiteral("Exportar"));
    // A modal progress dialog handles pending events in setValue; window modality keeps the user
    // from working the preview meanwhile.
    progress.setWindowModality(Qt::WindowModal);
    filter->Export(FReport, path, [&progress](int done, int total) {
        // The filter's own total replaces the page count, and is set first so that the value is
        // measured against it. A maximum of 0 would show a busy indicator instead of steps.
        progress.setMaximum(std::max(1, total));
        progress.setValue(done);
    });
}

void TPreviewWindow::resizeEvent(QResizeEvent* event)
{
    // The two fitting modes depend on the viewport, so the scale is worked out again after each
    // resize.
    QWidget::resizeEvent(event);
    Refresh();
}

void TPreviewWindow::Refresh()
{
    // setRange and setValue can emit valueChanged, which would call SetPageNumber and enter
    // Refresh again.
    const QSignalBlocker blocker(FPage);
    // Gives 1 to 3 for three pages and 0 to 0 for none, so that page 0 is a valid value.
    FPage->setRange(std::min(1, PageCount()), PageCount());
    FPage->setValue(FPageNumber);
    FPageCountLabel->setText(QStringLiteral("de %1").arg(PageCount()));
    FFirst->setEnabled(FPageNumber > 1);
    FPrior->setEnabled(FPageNumber > 1);
    // With no pages this compares 0 < 0, so all four buttons end up disabled.
    FNext->setEnabled(FPageNumber < PageCount());
    FLast->setEnabled(FPageNumber < PageCount());
    if (FPageNumber == 0) {
        FView->resize(0, 0);
        return;
    }
    const QSizeF page = FReport.Pages[static_cast<std::size_t>(FPageNumber - 1)].SizeMm;
    const double scale = PixelsPerMm();
    // At 96 dots per inch and 100%, a 210 mm width is 793.7 pixels, rounded to 794, plus 24 for
    // the margins: 818.
    FView->resize(static_cast<int>(std::lround(page.width() * scale)) + 2 * PageMargin,
                  static_cast<int>(std::lround(page.height() * scale)) + 2 * PageMargin);
    // Two pages of equal size leave the widget's size unchanged, so resizing alone would not
    // repaint it.
    FView->update();
}

} // namespace reporting
