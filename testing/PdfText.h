#pragma once

// The text of a PDF file as pdftotext reads it, for tests of the documents the system writes.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testing_support {

// What pdftotext writes for the file with the options, opened with the password (none when it is null);
// empty when pdftotext cannot open it. A pdftotext that does not run fails the test: its empty answer
// would pass for a file it could not open.
inline QByteArray PdfToText(const QStringList& options, const QString& file, const QString& password)
{
    QStringList arguments = options;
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
    return pdftotext.readAllStandardOutput();
}

// The document's text with its blanks simplified; empty when pdftotext cannot open it. With `layout` the
// text keeps the page's lines, so that a table's row reads as one line across its columns.
inline QString PdfText(const QString& file, const QString& password, bool layout = false)
{
    const QStringList options = layout ? QStringList{QStringLiteral("-layout")} : QStringList{};
    return QString::fromUtf8(PdfToText(options, file, password)).simplified();
}

} // namespace testing_support
