/*
 * Sends a range of prepared pages to a QPrinter through a single painter. The range is settled and
 * checked before painting begins, then each page gets its own paper size and is drawn.
 */
#include "platform/reporting/ReportPrinter.h"

#include "platform/reporting/PageRenderer.h"
#include "platform/rtl/Exception.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace reporting {
namespace {

void SetPageOf(QPrinter& printer, const TPreparedPage& page)
{
    printer.setPageLayout(
        QPageLayout(QPageSize(page.SizeMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
}

} // namespace

void PrintReport(const TPreparedReport& report, QPrinter& printer)
{
    const int count = static_cast<int>(report.Pages.size());
    const bool all = printer.fromPage() == 0 && printer.toPage() == 0;
    const int first = all ? 1 : std::max(1, printer.fromPage());
    // With 3 pages, a range of 2 to 9 prints 2 and 3; 5 to 9 gives 5 > 3 and raises, as does an
    // empty report with 1 > 0.
    const int last = all ? count : std::min(count, printer.toPage() == 0 ? count : printer.toPage());
    if (first > last)
        throw rtl::Exception(QStringLiteral("No hay páginas del informe para imprimir en el rango pedido."));

    printer.setFullPage(true);
    SetPageOf(printer, report.Pages[static_cast<std::size_t>(first - 1)]);
    QPainter painter;
    if (!painter.begin(&printer))
        throw rtl::Exception(
            QStringLiteral("No se pudo iniciar la impresión en \"%1\".").arg(printer.printerName()));
    // The painter's device units are the printer's resolution whatever the paper.
    const double pixelsPerMm = printer.resolution() / 25.4;
    for (int number = first; number <= last; ++number) {
        const TPreparedPage& page = report.Pages[static_cast<std::size_t>(number - 1)];
        if (number > first) {
            // The size must be set before newPage, because Qt applies a changed layout to the page
            // that starts next.
            SetPageOf(printer, page);
            printer.newPage();
        }
        DrawPage(painter, page, pixelsPerMm);
    }
    painter.end();
}

} // namespace reporting
