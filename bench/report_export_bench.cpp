// A one-page document of 60 memos through the whole engine (preparing the layout: expressions, bands,
// measuring every memo; then the page renderer, Qt's PDF writer and qpdf encryption) must stay close to
// the cheapest way of getting the same PDF: the same 60 texts drawn straight with QPainter on a QPdfWriter
// and encrypted the same way. The ratio of the two is the measurement.

#include "platform/reporting/LayoutFile.h"
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/Report.h"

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

// One report title band of an A4 page without margins holding the 60 memos; each memo's text comes
// through an expression, as a layout's texts do.
reporting::TLayout OnePageLayout()
{
    QString memos;
    for (int i = 0; i < Memos; ++i) {
        const QRectF mm = MemoBoundsMm(i);
        memos += QStringLiteral(R"(%1{"type": "memo", "name": "Memo%2", "left": %3, "top": %4, "width": %5,
            "height": %6, "text": "[TEXTO%2]", "font": {"size": 8}})")
                     .arg(i == 0 ? QString() : QStringLiteral(","))
                     .arg(i)
                     .arg(mm.x())
                     .arg(mm.y())
                     .arg(mm.width())
                     .arg(mm.height());
    }
    QString variables;
    for (int i = 0; i < Memos; ++i)
        variables += QStringLiteral(R"(%1{"name": "TEXTO%2", "value": "''"})")
                         .arg(i == 0 ? QString() : QStringLiteral(","))
                         .arg(i);
    const QString layout = QStringLiteral(R"({"name": "Bench", "variables": [%1], "pages": [{"name": "Page1",
        "margins": [0, 0, 0, 0], "bands": [{"kind": "reportTitle", "height": 280, "objects": [%2]}]}]})")
                               .arg(variables, memos);
    return reporting::ReadLayout(layout.toUtf8());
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

    reporting::TReport report;
    report.SetLayout(OnePageLayout());
    report.OnGetValue = [](const QString& name, rtl::Variant& value) {
        value = MemoText(name.mid(5).toInt());
        return true;
    };
    reporting::TPdfExportOptions options;
    options.UserPassword = QStringLiteral("1020304050");
    qsizetype engineBytes = 0;
    qsizetype directBytes = 0;
    const double engine = BestSeconds([&] {
        report.PrepareReport();
        engineBytes = reporting::ExportPdf(report.PreparedPages(), options).size();
    });
    const double direct =
        BestSeconds([&] { directBytes = reporting::EncryptPdf(DirectPdf(), options).size(); });
    const reporting::TPreparedReport& prepared = report.PreparedPages();
    if (engineBytes == 0 || directBytes == 0 || prepared.Pages.size() != 1 ||
        prepared.Pages.front().Objects.size() != Memos ||
        prepared.Pages.front().Objects.back().Text != MemoText(Memos - 1)) {
        std::printf("the engine did not prepare the one page of %d memos\n", Memos);
        return 1;
    }

    const double ratio = engine / direct;
    std::printf("one page of %d memos prepared and exported to an encrypted PDF: %.2f ms through the engine, "
                "%.2f ms drawn directly\n",
                Memos, engine * 1e3, direct * 1e3);
    std::printf("ratio engine / direct: %.2f (target < 2)\n", ratio);
    return ratio < 2 ? 0 : 1;
}
