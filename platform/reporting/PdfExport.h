#pragma once

// A prepared report as one PDF document: Qt's PDF writer draws it in memory, then, when a password or
// restricted permissions are asked, qpdf encrypts it (AES-256) still in memory, so no unencrypted copy
// and no password ever reaches the disk or a command line.

#include "platform/reporting/PreparedReport.h"

#include <QByteArray>
#include <QString>

namespace reporting {

struct TPdfExportOptions {
    // Needed to open the document; empty opens it without a password.
    QString UserPassword;
    // Grants every right whatever the permissions. Empty with encryption asked: a random one is made in
    // memory and forgotten, so the permissions bind whoever opens the document.
    QString OwnerPassword;
    bool AllowPrint = true;
    bool AllowModify = true;
    bool AllowCopy = true;
    bool AllowAnnotate = true;
    // 100 keeps pictures lossless; below it Qt's writer may store them as JPEG, with its own quality.
    int ImageQuality = 95;
    // The document's title in its metadata; empty takes the report's.
    QString Title;

    // Whether the document must be encrypted.
    bool Encrypts() const;
};

// The finished PDF: one page per prepared page at its size, the options' or else the report's title, no
// outline, no background. Raises rtl::Exception when encryption fails.
QByteArray ExportPdf(const TPreparedReport& report, const TPdfExportOptions& options = {});

// Writes the finished PDF to `path`, whole or not at all (an existing file is replaced only when the new
// one is complete). Raises rtl::Exception when the file cannot be written or encryption fails.
void SavePdf(const TPreparedReport& report, const TPdfExportOptions& options, const QString& path);

// Encrypts a PDF held in memory with the options' passwords and permissions.
QByteArray EncryptPdf(const QByteArray& pdf, const TPdfExportOptions& options);

} // namespace reporting
