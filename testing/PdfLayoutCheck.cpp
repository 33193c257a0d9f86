/*
 * PdfWords turns the XML of pdftotext into pages of word boxes, and the two checks work on those
 * pages alone, without touching the file again. OverlappingWords compares the boxes directly.
 * TitlesEndingPages first regroups the words into lines by their height on the page, since the
 * words carry no line information.
 */
#include "testing/PdfLayoutCheck.h"

#include "testing/PdfText.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <gtest/gtest.h>

namespace testing_support {

namespace {

double Attribute(const QXmlStreamReader& reader, const char* name)
{
    return reader.attributes().value(QLatin1String(name)).toDouble();
}

// A line of a page: the words whose middles lie within the height of its first word, left to right.
struct TLine {
    double Top = 0;
    double Bottom = 0;
    // Points into the page's own Words, so a line is valid only while that page lives and its
    // vector is unchanged.
    std::vector<const TPdfWord*> Words;

    QString Text() const
    {
        QStringList texts;
        for (const TPdfWord* word : Words)
            texts << word->Text;
        return texts.join(u' ');
    }
};

std::vector<TLine> Lines(const TPdfPage& page)
{
    std::vector<const TPdfWord*> words;
    for (const TPdfWord& word : page.Words)
        words.push_back(&word);
    // Going down by top edge means that a word's middle can never lie above the current line's
    // top, so the grouping below has to test only the bottom.
    std::stable_sort(words.begin(), words.end(),
                     [](const TPdfWord* a, const TPdfWord* b) { return a->Box.top() < b->Box.top(); });
    std::vector<TLine> lines;
    for (const TPdfWord* word : words) {
        const double middle = word->Box.center().y();
        // Bottom stays that of the line's first word, so a taller word cannot stretch the line
        // into the next row. With a first word from 20 to 28, a middle at 27 joins it and one at
        // 29 starts a new line.
        if (lines.empty() || middle > lines.back().Bottom)
            lines.push_back({word->Box.top(), word->Box.bottom(), {}});
        lines.back().Words.push_back(word);
    }
    for (TLine& line : lines)
        std::stable_sort(line.Words.begin(), line.Words.end(),
                         [](const TPdfWord* a, const TPdfWord* b) { return a->Box.left() < b->Box.left(); });
    return lines;
}

} // namespace

std::vector<TPdfPage> PdfWords(const QString& file, const QString& password)
{
    const QByteArray boxes = PdfToText({QStringLiteral("-bbox")}, file, password);
    if (boxes.isEmpty())
        return {};
    std::vector<TPdfPage> pages;
    QXmlStreamReader reader(boxes);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("page")) {
            pages.emplace_back();
        } else if (reader.name() == QLatin1String("word") && !pages.empty()) {
            const QPointF topLeft(Attribute(reader, "xMin"), Attribute(reader, "yMin"));
            const QPointF bottomRight(Attribute(reader, "xMax"), Attribute(reader, "yMax"));
            // The attributes have to be read before this, because readElementText moves the reader
            // on to the word's end tag.
            pages.back().Words.push_back({reader.readElementText(), QRectF(topLeft, bottomRight)});
        }
    }
    // A parse error also ends the loop above, so the pages read up to that point are still
    // returned while the test is marked as failed.
    if (reader.hasError())
        ADD_FAILURE() << "pdftotext -bbox dio un texto que no se pudo leer: "
                      << reader.errorString().toStdString();
    return pages;
}

QStringList OverlappingWords(const std::vector<TPdfPage>& pages, double tolerance)
{
    QStringList overlaps;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const std::vector<TPdfWord>& words = pages[page].Words;
        for (std::size_t i = 0; i < words.size(); ++i)
            for (std::size_t j = i + 1; j < words.size(); ++j) {
                // Boxes that do not meet give an empty rectangle of no width or height. At a
                // tolerance of 0.5, a pair sharing 6 points across but 0.4 down is not reported.
                const QRectF common = words[i].Box.intersected(words[j].Box);
                if (common.width() > tolerance && common.height() > tolerance)
                    overlaps << QStringLiteral("página %1: '%2' sobre '%3'")
                                    .arg(page + 1)
                                    .arg(words[i].Text, words[j].Text);
            }
    }
    return overlaps;
}

QStringList TitlesEndingPages(const std::vector<TPdfPage>& pages, const QStringList& titles,
                              const QString& footer, int linesAfter)
{
    QStringList ending;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const std::vector<TLine> lines = Lines(pages[page]);
        // Without a footer line this is lines.end(), and the distance below then counts to the end
        // of the page.
        const auto bodyEnd = std::find_if(lines.begin(), lines.end(),
                                          [&](const TLine& line) { return line.Text().startsWith(footer); });
        for (auto line = lines.begin(); line != bodyEnd; ++line) {
            const QString text = line->Text();
            // The difference is the number of body lines below the title. With the title at index
            // 3, the footer at 5 and linesAfter 2, it is 5 - 3 - 1 = 1, so the title is reported.
            if (titles.contains(text) && bodyEnd - line - 1 < linesAfter)
                ending << QStringLiteral("página %1: '%2'").arg(page + 1).arg(text);
        }
    }
    return ending;
}

} // namespace testing_support
