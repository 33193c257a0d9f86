// Exporting a prepared page through the engine's output (TTextLayout per memo, the page renderer, Qt's
// PDF writer, qpdf encryption) must stay close to the cheapest way of getting the same PDF: the same 60
// texts drawn straight with QPainter on a QPdfWriter and encrypted the same way. The ratio of the two is
// the measurement.

#include "platform/reporting/PdfExport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int Memos = 60;
constexpr int Runs = 30;
constexpr int Resolution = 720;

QString MemoText(int i)
{
    return QStringLiteral("Concepto %1: salario básico, auxilio de transporte y prestaciones sociales del "
                          "periodo liquidado al trabajador")
        .arg(i + 1);
}

QRectF MemoBoundsMm(int i)
{
    return QRectF(10 + (i % 3) * 63, 10 + (i / 3) * 13.5, 60, 12);
}

reporting::TPreparedReport OnePage()
{
    reporting::TPreparedReport report;
    report.Title = QStringLiteral("Liquidación");
    report.Pages.resize(1);
    for (int i = 0; i < Memos; ++i) {
        reporting::TPageObject memo;
        memo.BoundsMm = MemoBoundsMm(i);
        memo.Text = MemoText(i);
        memo.Style.Font.SizePt = 8;
        report.Pages.front().Objects.push_back(memo);
    }
    return report;
}

// The same texts with QPainter's own text drawing, in the same font, on an A4 page.
QByteArray DirectPdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Liquidación"));
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        const double pixelsPerMm = Resolution / 25.4;
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(8);
        painter.setFont(font);
        for (int i = 0; i < Memos; ++i) {
            const QRectF mm = MemoBoundsMm(i);
            const QRectF px(mm.x() * pixelsPerMm, mm.y() * pixelsPerMm, mm.width() * pixelsPerMm,
                            mm.height() * pixelsPerMm);
            painter.drawText(px, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, MemoText(i));
        }
    }
    return buffer.data();
}

double BestSeconds(const std::function<void()>& work)
{
    double best = 1e9;
    for (int run = 0; run < Runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const reporting::TPreparedReport report = OnePage();
    reporting::TPdfExportOptions options;
    options.UserPassword = QStringLiteral("1020304050");
    qsizetype engineBytes = 0;
    qsizetype directBytes = 0;
    const double engine = BestSeconds([&] { engineBytes = reporting::ExportPdf(report, options).size(); });
    const double direct =
        BestSeconds([&] { directBytes = reporting::EncryptPdf(DirectPdf(), options).size(); });
    if (engineBytes == 0 || directBytes == 0) {
        std::printf("unexpected empty PDF\n");
        return 1;
    }

    const double ratio = engine / direct;
    std::printf(
        "one page of %d memos to an encrypted PDF: %.2f ms through the engine, %.2f ms drawn directly\n",
        Memos, engine * 1e3, direct * 1e3);
    std::printf("ratio engine / direct: %.2f (target < 2)\n", ratio);
    return ratio < 2 ? 0 : 1;
}
