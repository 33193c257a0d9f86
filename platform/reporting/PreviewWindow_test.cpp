/*
 * Drives the preview through its own controls, found by object name, and checks page, zoom, files
 * written and dialogs shown. The fixture opens a window on a three-page report with the default
 * filters and answers file dialogs from a script. Tests of the filter registry build their own
 * registry, and mostly a second window on it, with a recording filter in place of real output.
 */
#include "platform/reporting/PreviewWindow.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/QtPrinters.h"
#include "testing/UiApplication.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using reporting::TPreviewWindow;
using reporting::TZoomMode;

// Each page has its own text at its own height, so that their images differ. The page size is left
// at its default, which the zoom test expects to be 210 mm wide.
reporting::TPreparedReport ThreePages()
{
    reporting::TPreparedReport report;
    report.Title = QStringLiteral("Liquidación");
    for (int page = 1; page <= 3; ++page) {
        reporting::TPreparedPage prepared;
        reporting::TPageObject text;
        // The frames start 80, 140 and 200 mm from the top on pages 1, 2 and 3.
        text.BoundsMm = QRectF(20, 20 + 60 * page, 120, 10);
        text.Text = QStringLiteral("Página %1").arg(page);
        text.Frame = {true, true, true, true, 0.5, Qt::black};
        prepared.Objects.push_back(text);
        report.Pages.push_back(prepared);
    }
    return report;
}

// A filter that remembers what it was asked to write.
class TRecordingFilter final : public reporting::TExportFilter {
public:
    explicit TRecordingFilter(QString name) : FName(std::move(name)) {}
    QString Name() const override { return FName; }
    QString FileFilter() const override { return QStringLiteral("Hoja (*.xls)"); }
    bool NeedsFileName() const override { return AsksFileName; }
    // Records the call, reports one step of progress and only then runs the hook, so the hook sees
    // the progress window after its first step.
    void Export(const reporting::TPreparedReport& report, const QString& path,
                const reporting::TExportProgress& progress) const override
    {
        Exported.push_back({path, static_cast<int>(report.Pages.size())});
        // The preview passes an empty function when the filter's settings ask for no progress.
        if (progress)
            progress(1, static_cast<int>(report.Pages.size()));
        if (WhileExporting)
            WhileExporting(static_cast<bool>(progress));
    }

    bool AsksFileName = true;
    // Mutable because Export is const; each entry holds the path and the number of pages received.
    mutable std::vector<std::pair<QString, int>> Exported;
    // Called inside Export, told whether the preview asked for progress.
    std::function<void(bool toldProgress)> WhileExporting;

private:
    QString FName;
};

class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application must exist before any widget is made.
        testing_support::UiApplication();
        // Kept before the assertion below: TearDown runs even when SetUp fails, and puts this
        // service back.
        FReplaced = ui::SetDialogs(&Script);
        ASSERT_TRUE(Folder.isValid());
        Window = std::make_unique<TPreviewWindow>(ThreePages());
        // Shown so that the layout gives the scroll area a real size, which the fitting zooms
        // measure.
        Window->show();
    }
    void TearDown() override { ui::SetDialogs(FReplaced); }

    // Finds a control by object name and type; a missing one is reported under its name and comes
    // back as null.
    template <class T> T* Control(const char* name)
    {
        T* control = Window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // The size includes the margins around the sheet, not just the scaled page.
    QSize ViewSize() { return Control<QWidget>("pagView")->size(); }

    ui::TScriptedDialogs Script;
    QTemporaryDir Folder;
    std::unique_ptr<TPreviewWindow> Window;

private:
    ui::TDialogService* FReplaced = nullptr;
};

// Checks that buttons, page box and page number stay in step, and that numbers out of range stop
// at the nearest page.
TEST_F(PreviewWindowTest, NavigatesThePages)
{
    auto* page = Control<QSpinBox>("edtPage");
    EXPECT_EQ(Control<QLabel>("lblPageCount")->text(), QStringLiteral("de 3"));
    struct Step {
        const char* Action;
        int Expected;
    };
    // The steps run in sequence from page 1 and touch both ends, where buttons must become
    // disabled.
    const std::vector<Step> steps{
        {"btnNext", 2}, {"btnNext", 3}, {"btnPrior", 2}, {"btnLast", 3}, {"btnFirst", 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Action);
        // click does nothing on a disabled button, so each step also proves that the previous one
        // left its button enabled.
        Control<QToolButton>(step.Action)->click();
        EXPECT_EQ(Window->PageNumber(), step.Expected);
        EXPECT_EQ(page->value(), step.Expected);
        EXPECT_EQ(Control<QToolButton>("btnPrior")->isEnabled(), step.Expected > 1);
        EXPECT_EQ(Control<QToolButton>("btnNext")->isEnabled(), step.Expected < 3);
    }
    // A changed value emits valueChanged, the same path an edit by the user takes.
    page->setValue(3);
    EXPECT_EQ(Window->PageNumber(), 3);
    Window->SetPageNumber(7);
    EXPECT_EQ(Window->PageNumber(), 3);
    Window->SetPageNumber(0);
    EXPECT_EQ(Window->PageNumber(), 1);
}

TEST_F(PreviewWindowTest, DrawsTheCurrentPage)
{
    // Grabs the widget as painted at this moment, so no screen capture is needed.
    const auto shot = [&] { return Control<QWidget>("pagView")->grab().toImage(); };
    const QImage first = shot();
    Window->NextPage();
    const QImage second = shot();
    // Equal sizes mean that the difference below comes from what is drawn.
    EXPECT_EQ(first.size(), second.size());
    EXPECT_NE(first, second);
    Window->PriorPage();
    // Going back must give the same pixels, so nothing of page 2 may remain.
    EXPECT_EQ(shot(), first);
}

TEST_F(PreviewWindowTest, ZoomsToAPercentTheWidthOrTheWholePage)
{
    const double actual = Window->logicalDpiX() / 25.4;
    Window->SetZoomPercent(100);
    EXPECT_DOUBLE_EQ(Window->PixelsPerMm(), actual);
    const QSize at100 = ViewSize();
    // The 24 is the 12 pixel margin on both sides; one pixel is allowed for rounding.
    EXPECT_NEAR(at100.width(), 210 * actual + 24, 1);

    auto* zoom = Control<QComboBox>("cmbZoom");
    // Emits the signal by hand, as a user's choice would; changing the index from code would not
    // emit it.
    zoom->activated(zoom->findText(QStringLiteral("200%")));
    EXPECT_EQ(Window->ZoomMode(), TZoomMode::Percent);
    EXPECT_EQ(Window->ZoomPercent(), 200);
    // The margins do not grow with the zoom, so they are taken off before the widths are compared.
    EXPECT_NEAR(ViewSize().width() - 24, 2 * (at100.width() - 24), 1);

    const QSize viewport = Control<QScrollArea>("scrPage")->maximumViewportSize();
    zoom->activated(zoom->findText(QStringLiteral("Ancho de página")));
    EXPECT_EQ(Window->ZoomMode(), TZoomMode::FitWidth);
    EXPECT_LE(ViewSize().width(), viewport.width());
    // The width falls short of the viewport by the room kept for the vertical scroll bar, which
    // must stay under 40 pixels.
    EXPECT_GT(ViewSize().width(), viewport.width() - 40);
    // A page fitted by width is taller than this viewport, the case that scroll bar room is kept
    // for.
    EXPECT_GT(ViewSize().height(), viewport.height());

    zoom->activated(zoom->findText(QStringLiteral("Página entera")));
    EXPECT_EQ(Window->ZoomMode(), TZoomMode::WholePage);
    EXPECT_LE(ViewSize().height(), viewport.height());
    EXPECT_LE(ViewSize().width(), viewport.width());

    // The whole page follows the window's size.
    const QSize before = ViewSize();
    // No zoom call follows: the resize event alone must shrink the page.
    Window->resize(Window->width() / 2, Window->height() / 2);
    EXPECT_LT(ViewSize().height(), before.height());

    // 130 is not among the initial choices, so the window has to add it before it can show it.
    Window->SetZoomPercent(130);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("130%"));
}

TEST_F(PreviewWindowTest, PrintsOnlyWhenTheDialogIsAccepted)
{
    // The answer is part of the file name, so the rejected and the accepted run cannot mistake
    // each other's output.
    for (int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        SCOPED_TRACE(answer);
        const QString path = Folder.filePath(QStringLiteral("impreso%1.pdf").arg(answer));
        int minPage = 0;
        int maxPage = 0;
        // Stands in for running the dialog, and sends the output to a PDF file so that no real
        // printer is used.
        Window->OnPrintDialog = [&](QPrintDialog& dialog) {
            minPage = dialog.minPage();
            maxPage = dialog.maxPage();
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(path);
            return answer;
        };
        Control<QToolButton>("btnPrint")->click();
        EXPECT_EQ(minPage, 1);
        EXPECT_EQ(maxPage, 3);
        // The file name is set in both runs, so a missing file shows that nothing was printed
        // after a rejection.
        EXPECT_EQ(QFile::exists(path), answer == QDialog::Accepted);
    }
    EXPECT_FALSE(Script.ShowedError());
}

TEST_F(PreviewWindowTest, ExportsThroughTheFilterChosenFromTheMenu)
{
    auto* button = Control<QToolButton>("btnExport");
    QStringList offered;
    // The comparison includes the order of the actions, not only their names.
    for (const QAction* action : button->menu()->actions())
        offered << action->objectName();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("actExportPDF"), QStringLiteral("actExportBMP"),
                                    QStringLiteral("actExportJPEG"), QStringLiteral("actExportPNG")}));

    const QString pdf = Folder.filePath(QStringLiteral("vista.pdf"));
    // Queued before the action runs, because the save dialog takes its answer during the trigger.
    Script.QueuePath(pdf);
    Control<QAction>("actExportPDF")->trigger();
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Reading the signature proves that PDF content was written, not just an empty file.
    EXPECT_TRUE(written.read(5) == "%PDF-");
    ASSERT_FALSE(Script.Shown().empty());
    EXPECT_EQ(Script.Shown().back().Caption, QStringLiteral("Exportar a PDF"));

    // One path without an extension yields a numbered file per page, hoja_1.png to hoja_3.png.
    Script.QueuePath(Folder.filePath(QStringLiteral("hoja")));
    Control<QAction>("actExportPNG")->trigger();
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(QFile::exists(Folder.filePath(QStringLiteral("hoja_%1.png").arg(page)))) << page;

    // A cancelled dialog writes nothing; a failed export is shown, in Spanish, and goes no further.
    Script.QueuePath(QString());
    Control<QAction>("actExportJPEG")->trigger();
    EXPECT_FALSE(Script.ShowedError());
    // The folder does not exist, so the filter fails after the path has been chosen.
    Script.QueuePath(Folder.filePath(QStringLiteral("no/existe.pdf")));
    Control<QAction>("actExportPDF")->trigger();
    ASSERT_TRUE(Script.ShowedError());
    EXPECT_TRUE(Script.Shown().back().Text.startsWith(QStringLiteral("No se pudo escribir el archivo")));
    // Each queued path was used, so no export skipped its file dialog.
    EXPECT_EQ(Script.PendingAnswers(), 0u);

    // Called directly rather than from the menu, so the exception reaches the test instead of
    // being shown.
    EXPECT_THROW(Window->Export(QStringLiteral("XLS")), rtl::Exception);
}

// Checks that the registry replaces and finds filters without regard to case, and that the preview
// exports through the filter it holds.
TEST_F(PreviewWindowTest, OffersTheFiltersOfItsRegistry)
{
    reporting::TExportFilterRegistry registry;
    registry.Register(std::make_unique<reporting::TPdfExportFilter>());
    registry.Register(std::make_unique<TRecordingFilter>(QStringLiteral("XLS")));
    auto replacement = std::make_unique<TRecordingFilter>(QStringLiteral("pdf"));
    // Taken before the move below hands ownership to the registry; the pointer stays good while
    // the registry keeps the filter.
    const TRecordingFilter* recording = replacement.get();
    // Same name without regard to case: replaced in its place.
    registry.Register(std::move(replacement));
    ASSERT_EQ(registry.Filters().size(), 2u);
    EXPECT_EQ(registry.Filters().front(), recording);
    EXPECT_EQ(registry.Find(QStringLiteral("Pdf")), recording);
    EXPECT_EQ(registry.Find(QStringLiteral("RTF")), nullptr);

    // The window only borrows the registry, so the registry is declared first and outlives it.
    TPreviewWindow window(ThreePages(), registry);
    const QString path = Folder.filePath(QStringLiteral("x.pdf"));
    Script.QueuePath(path);
    // The object name follows the replacement's own spelling, "pdf", not that of the filter it
    // replaced.
    window.findChild<QAction*>(QStringLiteral("actExportpdf"))->trigger();
    ASSERT_EQ(recording->Exported.size(), 1u);
    EXPECT_EQ(recording->Exported.front(), std::make_pair(path, 3));
}

// Add lends a filter that stays the caller's, while Register hands one over; removing a lent
// filter uncovers the owned one of the same name.
TEST_F(PreviewWindowTest, LentFiltersTakeThePlaceOfOwnedOnesUntilTheyAreRemoved)
{
    reporting::TExportFilterRegistry registry;
    registry.Register(std::make_unique<reporting::TPdfExportFilter>());
    registry.Register(std::make_unique<TRecordingFilter>(QStringLiteral("XLS")));
    const reporting::TExportFilter* ownedXls = registry.Find(QStringLiteral("XLS"));
    TRecordingFilter lentXls(QStringLiteral("xls"));
    TRecordingFilter csv(QStringLiteral("CSV"));
    registry.Add(lentXls);
    registry.Add(csv);
    // Adding the same filter again must not list it twice.
    registry.Add(csv);
    // The lent filter takes the second place, where the owned XLS stood, and the new name goes to
    // the end.
    EXPECT_EQ(registry.Filters(), (std::vector<const reporting::TExportFilter*>{
                                      registry.Find(QStringLiteral("PDF")), &lentXls, &csv}));
    EXPECT_EQ(registry.Find(QStringLiteral("Xls")), &lentXls);

    registry.Remove(lentXls);
    // Removing a filter that is no longer there changes nothing; above all, it must not take the
    // owned one.
    registry.Remove(lentXls);
    EXPECT_EQ(registry.Find(QStringLiteral("XLS")), ownedXls) << "the owned filter comes back";
    registry.Remove(csv);
    EXPECT_EQ(registry.Filters().size(), 2u);
    EXPECT_EQ(registry.Find(QStringLiteral("CSV")), nullptr);
}

TEST_F(PreviewWindowTest, RunsAFilterAsItsSettingsAsk)
{
    reporting::TExportFilterRegistry registry;
    TRecordingFilter queue(QStringLiteral("Matricial"));
    queue.AsksFileName = false;
    queue.Settings.ShowProgress = true;
    registry.Add(queue);
    TPreviewWindow window(ThreePages(), registry);
    bool progressShown = false;
    // Runs in the middle of the export, the only time the progress window exists. The recording
    // filter has then reported step 1 of 3.
    queue.WhileExporting = [&](bool toldProgress) {
        const auto* dialog = window.findChild<QProgressDialog*>(QStringLiteral("dlgProgresoExportacion"));
        progressShown = toldProgress && dialog && dialog->maximum() == 3 && dialog->value() == 1;
    };
    // No file dialog for a filter that needs no file name.
    window.Export(QStringLiteral("Matricial"));
    ASSERT_EQ(queue.Exported.size(), 1u);
    EXPECT_TRUE(queue.Exported.front().first.isEmpty());
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(Script.Shown().empty());
    EXPECT_EQ(window.findChild<QProgressDialog*>(), nullptr) << "the progress window goes with the export";

    queue.Settings.ShowProgress = false;
    // The hook runs again and overwrites the flag, so false here means that no progress function
    // was passed.
    window.Export(QStringLiteral("Matricial"));
    EXPECT_FALSE(progressShown);
}

TEST_F(PreviewWindowTest, AReportWithoutPagesShowsNothing)
{
    TPreviewWindow window(reporting::TPreparedReport{});
    // Showing the window takes the empty report through resizing and painting too, where page 0
    // must not be used as an index.
    window.show();
    EXPECT_EQ(window.PageNumber(), 0);
    // Asks for page 1, which does not exist, so the number must stay at 0.
    window.NextPage();
    EXPECT_EQ(window.PageNumber(), 0);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblPageCount"))->text(), QStringLiteral("de 0"));
}

} // namespace
