/*
 * Draws a prepared report into a PDF in memory and, when the options ask for it, passes the bytes
 * through qpdf for encryption. ExportPdf joins the two steps, and SavePdf hands the finished bytes
 * to WriteWholeFile. Failures surface as rtl::Exception, with qpdf's own exceptions translated on
 * the way.
 */
#include "platform/reporting/PdfExport.h"

#include "platform/reporting/ExportFilter.h"
#include "platform/reporting/PageRenderer.h"
#include "platform/rtl/Exception.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <array>
#include <exception>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace reporting {
namespace {

// Device units of the writer: fine enough that glyph positions keep the layout's precision.
constexpr int PdfResolution = 720;

QPageLayout PageLayoutOf(const TPreparedPage& page)
{
    // The margins are zero so that the drawing starts at the corner of the paper. The orientation
    // stays Portrait even for a wide page, because its size already has the longer width and
    // Landscape would swap the sides.
    return QPageLayout(QPageSize(page.SizeMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
}

QByteArray DrawPdf(const TPreparedReport& report, const TPdfExportOptions& options)
{
    // Checked first because the layout of the first page is needed before painting can begin.
    if (report.Pages.empty())
        throw rtl::Exception(QStringLiteral("El informe no tiene páginas para exportar a PDF."));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(options.Title.isEmpty() ? report.Title : options.Title);
        writer.setCreator(QStringLiteral("Vorlix"));
        writer.setResolution(PdfResolution);
        // A page layout applies to the page started after it: the first is set before the painter
        // begins, each later one before its newPage().
        writer.setPageLayout(PageLayoutOf(report.Pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw rtl::Exception(QStringLiteral("No se pudo iniciar el documento PDF."));
        // Set after begin(), which resets the painter's state.
        painter.setRenderHint(QPainter::LosslessImageRendering, options.ImageQuality >= 100);
        // 720 / 25.4 is about 28.35 units per millimetre, so a page 210 mm wide spans about 5953
        // units.
        const double pixelsPerMm = PdfResolution / 25.4;
        for (std::size_t i = 0; i < report.Pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(PageLayoutOf(report.Pages[i]));
                writer.newPage();
            }
            DrawPage(painter, report.Pages[i], pixelsPerMm);
        }
        // Ending the painter completes the document, so the buffer is read only after this and
        // after the writer is gone.
        painter.end();
    }
    return buffer.data();
}

// A password nobody is told: it keeps the permissions binding when no owner password was given. 128
// random bits cannot be guessed, and a shorter password makes the key derivation of every document cheaper.
QByteArray RandomPassword()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    // Four 32-bit words become 32 hexadecimal digits. Hexadecimal also keeps zero bytes out, which
    // matters because the password is passed on as a C string.
    return QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)).toHex();
}

// Overwrites a password's bytes before its memory is given back.
void Forget(QByteArray& secret)
{
    // fill() on a shared QByteArray would detach and overwrite a copy, so the caller has to be the
    // only holder of the bytes, as EncryptPdf is.
    secret.fill('\0');
    secret.clear();
}

} // namespace

bool TPdfExportOptions::Encrypts() const
{
    // One withdrawn permission is enough: with only AllowPrint off and no passwords, the document
    // is encrypted, opens without a password and refuses printing.
    return !UserPassword.isEmpty() || !OwnerPassword.isEmpty() || !AllowPrint || !AllowModify || !AllowCopy ||
           !AllowAnnotate;
}

QByteArray EncryptPdf(const QByteArray& pdf, const TPdfExportOptions& options)
{
    QByteArray user = options.UserPassword.toUtf8();
    QByteArray owner = options.OwnerPassword.isEmpty() ? RandomPassword() : options.OwnerPassword.toUtf8();
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        // qpdf reads from this memory without copying it, so `pdf` has to stay alive and unchanged
        // until the writing is done.
        document.processMemoryFile("informe", pdf.constData(), static_cast<std::size_t>(pdf.size()));
        QPDFWriter writer(document);
        writer.setOutputMemory();
        // Six permissions come from four options: AllowModify also governs page assembly, and
        // AllowAnnotate also governs form filling. Access for accessibility tools stays on
        // whatever the options say.
        writer.setR6EncryptionParameters(user.constData(), owner.constData(),
                                         /*allow_accessibility*/ true,
                                         /*allow_extract*/ options.AllowCopy,
                                         /*allow_assemble*/ options.AllowModify,
                                         /*allow_annotate_and_form*/ options.AllowAnnotate,
                                         /*allow_form_filling*/ options.AllowAnnotate,
                                         /*allow_modify_other*/ options.AllowModify,
                                         options.AllowPrint ? qpdf_r3p_full : qpdf_r3p_none,
                                         /*encrypt_metadata*/ true);
        writer.write();
        Forget(user);
        Forget(owner);
        const std::shared_ptr<Buffer> output = writer.getBufferSharedPointer();
        // Copies the bytes, since qpdf's buffer is released on return.
        return QByteArray(reinterpret_cast<const char*>(output->getBuffer()),
                          static_cast<qsizetype>(output->getSize()));
    } catch (const std::exception& error) {
        // The passwords are cleared on the failure path too; if they already were, this does
        // nothing more.
        Forget(user);
        Forget(owner);
        throw rtl::Exception(QStringLiteral("No se pudo cifrar el documento PDF: %1")
                                 .arg(QString::fromLocal8Bit(error.what())));
    }
}

QByteArray ExportPdf(const TPreparedReport& report, const TPdfExportOptions& options)
{
    const QByteArray pdf = DrawPdf(report, options);
    return options.Encrypts() ? EncryptPdf(pdf, options) : pdf;
}

void SavePdf(const TPreparedReport& report, const TPdfExportOptions& options, const QString& path)
{
    // The document is complete before the file is touched, so a failure in drawing or encryption
    // leaves an existing file as it was.
    WriteWholeFile(path, ExportPdf(report, options));
}

} // namespace reporting
