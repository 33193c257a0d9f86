/*
 * Keeps INI text as a vector of sections, each with a vector of entries, in the order their lines
 * stood. Load parses lines into that model and Lines turns it back into text; the constructor,
 * SetText, Text and UpdateFile go through these two, while reads and writes work on the vectors in
 * memory. Lookups use FindSection and IndexOfKey, which stop at the first match, so reading and
 * writing agree on which duplicate counts. Changes reach the disk only through UpdateFile.
 */
#include "platform/rtl/IniFile.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <utility>

namespace rtl {
namespace {

// Whole decimal numbers only, with an optional sign; false when the text is not one or does not fit.
bool ParseInteger(const QString& text, int& result)
{
    const QString digits = Trim(text);
    qsizetype pos = 0;
    const bool negative = digits.startsWith(u'-');
    if (negative || digits.startsWith(u'+'))
        ++pos;
    // Empty text and a lone sign have no digits. ReadInteger relies on this to give the default
    // for a missing key.
    if (pos == digits.size())
        return false;
    // One more than the largest int, so that the magnitude of the most negative int gets through
    // the loop. Testing after each digit also keeps value far from overflowing 64 bits.
    constexpr qint64 limit = qint64{std::numeric_limits<int>::max()} + 1;
    qint64 value = 0;
    for (; pos < digits.size(); ++pos) {
        const char16_t ch = digits[pos].unicode();
        if (ch < u'0' || ch > u'9')
            return false;
        value = value * 10 + (ch - u'0');
        if (value > limit)
            return false;
    }
    value = negative ? -value : value;
    // Only a positive number can fail here: "2147483648" passes the loop but is refused, while
    // "-2147483648" is accepted.
    if (value > std::numeric_limits<int>::max())
        return false;
    result = static_cast<int>(value);
    return true;
}

bool NameMatches(const QString& stored, const QString& wanted)
{
    // Only the wanted name is trimmed here, since Load and WriteString trim names before storing
    // them.
    return SameText(stored, Trim(wanted));
}

} // namespace

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName)
{
    // FFileName is already set, so UpdateFile can later create the missing file.
    if (!QFileInfo::exists(fileName))
        return;
    TStringList lines;
    lines.LoadFromFile(fileName);
    Load(lines);
}

TIniFile TIniFile::FromText(const QString& text)
{
    TIniFile ini;
    ini.SetText(text);
    return ini;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Section* found = FindSection(section);
    const qsizetype index = found ? IndexOfKey(*found, key) : -1;
    // A key with nothing after "=" gives its empty value, not the default.
    return index < 0 ? defaultValue : found->Entries[index].Value;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    int value = 0;
    // A missing key reads as empty text, which ParseInteger refuses, so missing and malformed
    // values take the same path to the default.
    return ParseInteger(ReadString(section, key, QString()), value) ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Section* found = FindSection(section);
    if (!found) {
        FSections.push_back({Trim(section), {}});
        // Taken after push_back, which may move the sections and leave earlier pointers into
        // FSections dangling.
        found = &FSections.back();
    }
    const qsizetype index = IndexOfKey(*found, key);
    if (index < 0)
        found->Entries.push_back({Trim(key), Trim(value)});
    else
        found->Entries[index].Value = Trim(value);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    const Section* found = FindSection(section);
    return found && IndexOfKey(*found, key) >= 0;
}

void TIniFile::ReadSection(const QString& section, TStringList& keys) const
{
    keys.Clear();
    if (const Section* found = FindSection(section)) {
        for (const Entry& entry : found->Entries) {
            if (!entry.IsComment)
                keys.Add(entry.Key);
        }
    }
}

void TIniFile::ReadSections(TStringList& sections) const
{
    sections.Clear();
    for (const Section& section : FSections)
        sections.Add(section.Name);
}

void TIniFile::ReadSectionValues(const QString& section, TStringList& lines) const
{
    lines.Clear();
    if (const Section* found = FindSection(section)) {
        for (const Entry& entry : found->Entries) {
            if (!entry.IsComment)
                lines.Add(entry.Key + u'=' + entry.Value);
        }
    }
}

void TIniFile::EraseSection(const QString& section)
{
    // The comments inside an erased section go with it.
    std::erase_if(FSections, [&](const Section& candidate) { return NameMatches(candidate.Name, section); });
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    // Walks all sections instead of stopping at the first match as FindSection does. A section
    // left without entries stays.
    for (Section& candidate : FSections) {
        if (NameMatches(candidate.Name, section)) {
            std::erase_if(candidate.Entries, [&](const Entry& entry) {
                return !entry.IsComment && NameMatches(entry.Key, key);
            });
        }
    }
}

QString TIniFile::Text() const
{
    return Lines().Text();
}

void TIniFile::SetText(const QString& text)
{
    TStringList lines;
    lines.SetText(text);
    Load(lines);
}

void TIniFile::UpdateFile() const
{
    if (FFileName.isEmpty())
        throw Exception(QStringLiteral("No se pueden guardar los ajustes: no tienen un archivo asociado"));
    Lines().SaveToFile(FFileName);
}

const TIniFile::Section* TIniFile::FindSection(const QString& name) const
{
    const auto found = std::find_if(FSections.begin(), FSections.end(),
                                    [&](const Section& section) { return NameMatches(section.Name, name); });
    return found == FSections.end() ? nullptr : &*found;
}

TIniFile::Section* TIniFile::FindSection(const QString& name)
{
    // The object itself is not const here, so taking const off the result is allowed, and the
    // search is written once.
    return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

qsizetype TIniFile::IndexOfKey(const Section& section, const QString& key)
{
    const auto found = std::find_if(section.Entries.begin(), section.Entries.end(), [&](const Entry& entry) {
        // Comment entries have an empty Key, so without the IsComment test a blank key could match
        // them.
        return !entry.IsComment && NameMatches(entry.Key, key);
    });
    return found == section.Entries.end() ? -1 : found - section.Entries.begin();
}

// Blank lines fall through every case and are dropped; Lines() puts one back between sections.
void TIniFile::Load(const TStringList& lines)
{
    FLeadingComments.clear();
    FSections.clear();
    for (const QString& raw : lines.Items()) {
        const QString line = Trim(raw);
        const qsizetype closing = line.indexOf(u']');
        const qsizetype equals = line.indexOf(u'=');
        // Tested before the other forms, so that "; a=b" stays a comment instead of becoming a
        // key.
        if (line.startsWith(u';')) {
            if (FSections.empty())
                FLeadingComments.append(line);
            else
                FSections.back().Entries.push_back({QString(), line, true});
        } else if (line.startsWith(u'[') && closing > 0) {
            // The name ends at the first "]" and the rest of the line is dropped: " [ PERU ] "
            // gives "PERU". A line with "[" but no "]" can still be taken as a key below.
            FSections.push_back({Trim(line.mid(1, closing - 1)), {}});
        } else if (equals >= 0 && !FSections.empty()) {
            // Splits at the first "=", so "ruta=C:\Tmp\a=b" keeps "C:\Tmp\a=b" as its value.
            FSections.back().Entries.push_back({Trim(line.left(equals)), Trim(line.mid(equals + 1))});
        }
    }
}

TStringList TIniFile::Lines() const
{
    TStringList lines;
    for (const QString& comment : FLeadingComments)
        lines.Add(comment);
    for (const Section& section : FSections) {
        // Leading comments count as lines too, so a blank line also parts them from the first
        // section.
        if (lines.Count() > 0)
            lines.Add(QString());
        lines.Add(u'[' + section.Name + u']');
        for (const Entry& entry : section.Entries)
            lines.Add(entry.IsComment ? entry.Value : entry.Key + u'=' + entry.Value);
    }
    return lines;
}

} // namespace rtl
