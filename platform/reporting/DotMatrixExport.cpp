/*
 * Turns the report into one byte string of printer codes and encoded text, then either pipes it to
 * the lp program or writes it to a file. The INI file decides which: a queue name selects lp.
 * Settings are read afresh by both the file-name question and the export itself, with nothing
 * cached between them.
 */
#include "platform/reporting/DotMatrixExport.h"

#include "platform/reporting/ExportFile.h"
#include "platform/reporting/PageGrid.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"

#include <QProcess>

namespace reporting {
namespace {

const QString PrinterSection = QStringLiteral("Impresora");
// A spooler that does not answer in this time is taken as failed, so that the preview never hangs.
constexpr int QueueTimeoutMs = 120000;

// An absent key keeps the default, whereas a key present with empty text yields no codes at all,
// which is how a default can be switched off. "27,,64" gives two bytes, but "27, ,64" raises,
// because a piece of blanks is not skipped as empty.
QByteArray ReadCodes(const rtl::TIniFile& ini, const QString& key, const QByteArray& defaultCodes)
{
    if (!ini.ValueExists(PrinterSection, key))
        return defaultCodes;
    QByteArray codes;
    for (const QString& piece :
         ini.ReadString(PrinterSection, key, QString()).split(u',', Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int code = piece.trimmed().toInt(&isNumber);
        if (!isNumber || code < 0 || code > 255)
            throw rtl::Exception(QStringLiteral("El código \"%1\" de la clave %2 del archivo \"%3\" no es un "
                                                "número de 0 a 255")
                                     .arg(piece.trimmed(), key, ini.FileName()));
        codes.append(static_cast<char>(code));
    }
    return codes;
}

void SendToQueue(const QString& queue, const QByteArray& bytes)
{
    QProcess spooler;
    // The queue's name travels as one argument of its own, never through a shell.
    spooler.start(QStringLiteral("lp"),
                  {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw")});
    const auto fail = [&](const QString& reason) {
        throw rtl::Exception(QStringLiteral("No se pudo enviar el reporte a la cola de impresión \"%1\": %2")
                                 .arg(queue, reason));
    };
    if (!spooler.waitForStarted())
        fail(
            QStringLiteral("no se pudo iniciar el programa de impresión lp (%1)").arg(spooler.errorString()));
    // This only buffers the bytes; they reach lp while the wait below runs.
    spooler.write(bytes);
    // Without a file name lp reads its input to the end, so it would keep waiting if the channel
    // stayed open.
    spooler.closeWriteChannel();
    if (!spooler.waitForFinished(QueueTimeoutMs)) {
        spooler.kill();
        // Waits for the killed process to end before the QProcess is destroyed by the exception.
        spooler.waitForFinished();
        fail(QStringLiteral("la cola no respondió"));
    }
    // A normal exit can still carry an error code, so both are checked; the reason shown is what
    // lp wrote to its error output.
    if (spooler.exitStatus() != QProcess::NormalExit || spooler.exitCode() != 0)
        fail(QString::fromLocal8Bit(spooler.readAllStandardError()).trimmed());
}

} // namespace

TDotMatrixPrinter TDotMatrixPrinter::Read(const QString& iniFileName)
{
    const rtl::TIniFile ini(iniFileName);
    TDotMatrixPrinter printer;
    printer.Queue = ini.ReadString(PrinterSection, QStringLiteral("Cola"), QString());
    printer.Start = ReadCodes(ini, QStringLiteral("Inicio"), printer.Start);
    printer.PageBreak = ReadCodes(ini, QStringLiteral("SaltoPagina"), printer.PageBreak);
    printer.End = ReadCodes(ini, QStringLiteral("Fin"), printer.End);
    return printer;
}

QByteArray DotMatrixBytes(const TPreparedReport& report, const TDotMatrixPrinter& printer,
                          const TExportProgress& progress)
{
    const TPageGrid grid = ProjectToGrid(report);
    // The order is start codes, then each page followed by its page break, then end codes. Two
    // pages with the default settings give text, form feed, text, form feed, so the last page is
    // ejected too.
    QByteArray bytes = printer.Start;
    const int total = static_cast<int>(grid.Pages.size());
    for (int page = 0; page < total; ++page) {
        QString text;
        for (const QString& line : CharacterLines(grid, grid.Pages[static_cast<std::size_t>(page)]))
            text += line + QStringLiteral("\r\n");
        // Only the text goes through the code page; the control codes are appended as raw bytes
        // and so stay exactly as configured.
        bytes += rtl::EncodeCodePage(text, rtl::TCodePage::Ibm850) + printer.PageBreak;
        if (progress)
            progress(page + 1, total);
    }
    return bytes + printer.End;
}

QString TDotMatrixExportFilter::Name() const
{
    return QStringLiteral("Matricial");
}

QString TDotMatrixExportFilter::FileFilter() const
{
    return QStringLiteral("Archivo para impresora matricial (*.prn)");
}

// Reads the whole printer description, so an invalid code in the INI file already raises here.
bool TDotMatrixExportFilter::NeedsFileName() const
{
    return TDotMatrixPrinter::Read(IniFileName).Queue.isEmpty();
}

void TDotMatrixExportFilter::Export(const TPreparedReport& report, const QString& path,
                                    const TExportProgress& progress) const
{
    const TDotMatrixPrinter printer = TDotMatrixPrinter::Read(IniFileName);
    // The job is complete in memory before anything is sent or written, so an exception while
    // building it leaves no partial print. Progress therefore reaches the last page before the
    // output starts.
    const QByteArray bytes = DotMatrixBytes(report, printer, progress);
    if (!printer.Queue.isEmpty()) {
        SendToQueue(printer.Queue, bytes);
        return;
    }
    TExportFile file(path);
    file.Write(bytes);
    file.Commit();
}

} // namespace reporting
