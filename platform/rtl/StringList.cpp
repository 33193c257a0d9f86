/*
 * Implements a list of strings that can also be read as "name=value" lines, as text with line
 * breaks, as one delimited line, or as a UTF-8 file. Everything works on the one item list, and
 * loading from any of the text forms replaces its whole content. Searches by text or name share
 * one comparison, which follows the case-sensitivity flag. Writing and reading delimited text
 * depend on the same delimiter, quote and strict flag, so these must match for a round trip.
 */
#include "platform/rtl/StringList.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

namespace rtl {
namespace {

// Counts control characters such as tabs and line breaks as blanks, but not the non-breaking
// space.
bool IsBlank(QChar ch)
{
    return ch.unicode() <= u' ';
}

// Reads a quoted item starting at the opening quote: doubled quotes stand for one, the first single
// quote closes the item, and an item left open runs to the end of the text.
QString ExtractQuoted(const QString& text, qsizetype& pos, QChar quote)
{
    QString result;
    // Skips the opening quote without testing it, so the caller must have checked that pos stands
    // on one.
    ++pos;
    while (pos < text.size()) {
        // pos already points past ch in the tests below, so text[pos] is the character after a
        // quote. With the quote ", the text "a""b" yields a"b and leaves pos just behind the
        // closing quote.
        const QChar ch = text[pos++];
        if (ch != quote) {
            result += ch;
        } else if (pos < text.size() && text[pos] == quote) {
            result += quote;
            ++pos;
        } else {
            break;
        }
    }
    return result;
}

} // namespace

// The reference points into the list, so it must not be kept across a change to the list.
const QString& TStringList::Strings(int index) const
{
    CheckIndex(index, Count());
    return FItems[index];
}

void TStringList::SetStrings(int index, const QString& value)
{
    CheckIndex(index, Count());
    FItems[index] = value;
}

int TStringList::Add(const QString& text)
{
    FItems.append(text);
    return Count() - 1;
}

void TStringList::Insert(int index, const QString& text)
{
    // The limit is one higher than elsewhere, so an index equal to Count() is valid and appends.
    CheckIndex(index, Count() + 1);
    FItems.insert(index, text);
}

void TStringList::Delete(int index)
{
    CheckIndex(index, Count());
    FItems.removeAt(index);
}

void TStringList::Clear()
{
    FItems.clear();
}

void TStringList::AddStrings(const TStringList& other)
{
    FItems.append(other.FItems);
}

int TStringList::IndexOf(const QString& text) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Equal(FItems[i], text))
            return i;
    }
    return -1;
}

QString TStringList::Names(int index) const
{
    const QString& line = Strings(index);
    // The first "=" separates: "a=b=c" has the name "a" and the value "b=c". A line without one
    // has neither.
    const qsizetype separator = line.indexOf(u'=');
    return separator < 0 ? QString() : line.left(separator);
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString& line = Strings(index);
    const qsizetype separator = line.indexOf(u'=');
    return separator < 0 ? QString() : line.mid(separator + 1);
}

QString TStringList::Values(const QString& name) const
{
    const int index = IndexOfName(name);
    // A missing name and a name with an empty value look the same to the caller; IndexOfName tells
    // them apart.
    return index < 0 ? QString() : ValueFromIndex(index);
}

void TStringList::SetValues(const QString& name, const QString& value)
{
    int index = IndexOfName(name);
    // An empty value removes the first line with that name, so this method cannot store "name=".
    if (value.isEmpty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    if (index < 0)
        index = Add(QString());
    // The whole line is rewritten, so a match that differs only in case takes the spelling of the
    // given name.
    FItems[index] = name + u'=' + value;
}

int TStringList::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const qsizetype separator = FItems[i].indexOf(u'=');
        if (separator >= 0 && Equal(FItems[i].left(separator), name))
            return i;
    }
    return -1;
}

QString TStringList::Text() const
{
    QString result;
    // The last line gets a break too, and SetText does not turn that final break into an extra
    // empty line.
    for (const QString& line : FItems)
        result += line + FLineBreak;
    return result;
}

void TStringList::SetText(const QString& text)
{
    FItems.clear();
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        FItems.append(text.mid(start, end - start));
        // Taking a CR and then an LF makes CR LF one break, while either alone also ends a line.
        // "a\r\n\nb" gives "a", an empty line and "b".
        if (end < text.size() && text[end] == u'\r')
            ++end;
        if (end < text.size() && text[end] == u'\n')
            ++end;
        start = end;
    }
}

QString TStringList::DelimitedText() const
{
    // A single empty line must still read back as one line.
    if (Count() == 1 && FItems[0].isEmpty())
        return QString(FQuoteChar) + FQuoteChar;
    QStringList parts;
    for (const QString& line : FItems)
        parts.append(NeedsQuotes(line) ? Quoted(line) : line);
    return parts.join(FDelimiter);
}

void TStringList::SetDelimitedText(const QString& text)
{
    FItems.clear();
    // Does nothing in strict mode, where blanks belong to the items.
    const auto skipBlanks = [&](qsizetype& pos) {
        while (!FStrictDelimiter && pos < text.size() && IsBlank(text[pos]))
            ++pos;
    };
    qsizetype pos = 0;
    skipBlanks(pos);
    while (pos < text.size()) {
        if (text[pos] == FQuoteChar) {
            FItems.append(ExtractQuoted(text, pos, FQuoteChar));
        } else {
            const qsizetype start = pos;
            // Outside strict mode a blank ends an item just as the delimiter does: with a comma as
            // delimiter, "a b,c" gives three items.
            while (pos < text.size() && text[pos] != FDelimiter && (FStrictDelimiter || !IsBlank(text[pos])))
                ++pos;
            FItems.append(text.mid(start, pos - start));
        }
        skipBlanks(pos);
        if (pos < text.size() && text[pos] == FDelimiter) {
            ++pos;
            // A delimiter at the very end stands before one more, empty, item.
            if (pos == text.size())
                FItems.append(QString());
            skipBlanks(pos);
        }
    }
}

void TStringList::Sort()
{
    // Stable, so items that compare equal, such as "A" and "a" when case is ignored, keep their
    // order.
    std::stable_sort(FItems.begin(), FItems.end(), [this](const QString& a, const QString& b) {
        return FCaseSensitive ? QString::compare(a, b) < 0 : CompareText(a, b) < 0;
    });
}

void TStringList::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // The first test catches a failed open, the second a read error after opening. Throwing before
    // SetText leaves the list as it was.
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        throw Exception(
            QStringLiteral("No se pudo leer el archivo %1: %2").arg(fileName, file.errorString()));
    QStringDecoder decoder(QStringDecoder::Utf8);
    SetText(decoder.decode(bytes));
}

void TStringList::SaveToFile(const QString& fileName) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // before that keeps the old file.
    QSaveFile file(fileName);
    const QByteArray bytes = Text().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(
            QStringLiteral("No se pudo escribir el archivo %1: %2").arg(fileName, file.errorString()));
}

void TStringList::CheckIndex(int index, int limit)
{
    // The limit itself is excluded.
    if (index < 0 || index >= limit)
        throw Exception(QStringLiteral("Índice de lista fuera de rango (%1)").arg(index));
}

bool TStringList::Equal(const QString& a, const QString& b) const
{
    return FCaseSensitive ? a == b : SameText(a, b);
}

bool TStringList::NeedsQuotes(const QString& line) const
{
    // Quotes what SetDelimitedText would otherwise split or unquote; a change to its splitting
    // rules has to be made here too.
    return std::any_of(line.begin(), line.end(), [this](QChar ch) {
        return ch == FDelimiter || ch == FQuoteChar || (!FStrictDelimiter && IsBlank(ch));
    });
}

QString TStringList::Quoted(const QString& line) const
{
    QString doubled = line;
    // Inner quotes are doubled before the outer ones are added, which ExtractQuoted undoes when
    // reading.
    doubled.replace(FQuoteChar, QString(FQuoteChar) + FQuoteChar);
    return FQuoteChar + doubled + FQuoteChar;
}

} // namespace rtl
