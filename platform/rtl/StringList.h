#pragma once

#include <QString>
#include <QStringList>

namespace rtl {

// An ordered list of text lines with the platform's name=value and delimited-text views.
class TStringList {
public:
    TStringList() = default;

    // An index out of range raises rtl::Exception.
    int Count() const { return static_cast<int>(FItems.size()); }
    const QString& Strings(int index) const;
    void SetStrings(int index, const QString& value);
    const QString& operator[](int index) const { return Strings(index); }

    int Add(const QString& text);
    void Insert(int index, const QString& text);
    void Delete(int index);
    void Clear();
    void AddStrings(const TStringList& other);

    // Index of the first line equal to the text (ignoring ASCII case unless CaseSensitive), -1 when none.
    int IndexOf(const QString& text) const;

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value) { FCaseSensitive = value; }

    // Name=value lines: the name is the text before the first "=".
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    // Value of the first line whose name matches (ignoring ASCII case unless CaseSensitive), empty when
    // none; a line without "=" has no name.
    QString Values(const QString& name) const;
    // Replaces the value of the first matching line, appends "name=value" when none matches,
    // and removes the line when the value is empty.
    void SetValues(const QString& name, const QString& value);
    int IndexOfName(const QString& name) const;

    // All lines, each followed by LineBreak. Setting splits at CR LF, LF or CR; a final line break
    // does not start one more line.
    QString Text() const;
    void SetText(const QString& text);
    const QString& LineBreak() const { return FLineBreak; }
    void SetLineBreak(const QString& value) { FLineBreak = value; }

    // Lines joined with the delimiter; a line holding the delimiter, the quote character or (when not
    // StrictDelimiter) a blank or control character is written quoted, with its quote characters doubled.
    // Reading splits at the delimiter and, unless StrictDelimiter, also at blanks and control characters,
    // honouring quoted parts.
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar value) { FDelimiter = value; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar value) { FQuoteChar = value; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool value) { FStrictDelimiter = value; }

    // Sorts ignoring ASCII case unless CaseSensitive.
    void Sort();

    // Text files are UTF-8. Saving replaces the file only once the new text is completely written.
    // Both raise rtl::Exception with a Spanish message when the file cannot be read or written.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    const QStringList& Items() const { return FItems; }

private:
    // Raises when the index is not in 0 .. limit - 1.
    static void CheckIndex(int index, int limit);
    bool Equal(const QString& a, const QString& b) const;
    bool NeedsQuotes(const QString& line) const;
    QString Quoted(const QString& line) const;

    QStringList FItems;
    bool FCaseSensitive = false;
    QString FLineBreak = QStringLiteral("\n");
    QChar FDelimiter = u',';
    QChar FQuoteChar = u'"';
    bool FStrictDelimiter = false;
};

} // namespace rtl
