#pragma once

// The text of a PDF file as pdftotext reads it, for tests of the documents the system writes.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testing_support {

// The document's text with its blanks simplified, opened with the password (none when it is null);
// empty when pdftotext cannot open it. With `layout` the text keeps the page's lines, so that a table's
// row reads as one line across its columns. A pdftotext that does not run fails the test: its empty answer
// would pass for a file it could not open.
inline QString PdfText(const QString& file, const QString& password, bool layout = false)
{
    QStringList arguments;
    if (layout)
        arguments << QStringLiteral("-layout");
    if (!password.isNull())
        arguments << QStringLiteral("-upw") << password;
    arguments << file << QStringLiteral("-");
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), arguments);
    if (!pdftotext.waitForFinished()) {
        ADD_FAILURE() << "pdftotext no se pudo ejecutar: " << pdftotext.errorString().toStdString();
        return {};
    }
    if (pdftotext.exitStatus() != QProcess::NormalExit || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

} // namespace testing_support
