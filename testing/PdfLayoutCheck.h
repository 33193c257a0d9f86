#pragma once

// The words of a PDF file with their places, as pdftotext -bbox reads them, and two checks a clerk makes
// of a document at a glance: no text covers another, and no section title ends a page.

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace testing_support {

struct TPdfWord {
    QString Text;
    // Points from the page's top-left corner.
    QRectF Box;
};

struct TPdfPage {
    std::vector<TPdfWord> Words;
};

// Every page's words, opened with the password (none when it is null); no pages when pdftotext cannot open
// the file. A pdftotext that does not run fails the test.
std::vector<TPdfPage> PdfWords(const QString& file, const QString& password);

// One text for each pair of words of a page whose boxes overlap by more than `tolerance` points both
// across and down, as "página 2: 'TERMINO' sobre '241'".
QStringList OverlappingWords(const std::vector<TPdfPage>& pages, double tolerance = 0.5);

// One text for each title that ends a page: a line that reads exactly one of `titles` and is followed by
// fewer than `linesAfter` lines of the page's body. The body ends at the first line that begins with
// `footer` (the page footer); without such a line it is the whole page.
QStringList TitlesEndingPages(const std::vector<TPdfPage>& pages, const QStringList& titles,
                              const QString& footer, int linesAfter);

} // namespace testing_support
