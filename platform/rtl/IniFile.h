#pragma once

#include "platform/rtl/StringList.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace rtl {

// Settings in the INI format: "[section]" lines followed by "key=value" lines. Section and key names
// match without regard to ASCII case and surrounding blanks; values are trimmed; lines starting with ";"
// are comments and keep their place; other lines without "=", and keys before the first section, are
// ignored. When a key or a section appears twice, the first one is read. The whole file is held in
// memory, in its original order; UpdateFile writes it back (replacing the file only once the new text is
// complete). A file that does not exist reads as empty; one that exists but cannot be read raises
// rtl::Exception.
class TIniFile {
public:
    // A settings file; it is read at once when it exists.
    explicit TIniFile(const QString& fileName);
    // Settings held only in memory, from INI text.
    static TIniFile FromText(const QString& text);

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // The value as a whole decimal number (optional sign); the default when it is missing or not a number.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // False for 0, true for any other number; the default when it is missing or not a number.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    // Replaces the value where the key stands, or adds the key at the end of its section (and the section
    // at the end when it is missing).
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // These three empty the list first.
    void ReadSection(const QString& section, TStringList& keys) const;
    void ReadSections(TStringList& sections) const;
    // The "key=value" lines of the section.
    void ReadSectionValues(const QString& section, TStringList& lines) const;
    // Both remove every occurrence, so that nothing of the name is left to read.
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // The whole content as INI text: each section's "[name]" line, then its lines, a blank line between
    // sections.
    QString Text() const;
    void SetText(const QString& text);

    // Writes the content to FileName; raises rtl::Exception with a Spanish message on failure, and for
    // settings held only in memory.
    void UpdateFile() const;

private:
    // A "key=value" line, or a comment line kept as it was written.
    struct Entry {
        QString Key;
        QString Value;
        bool IsComment = false;
    };
    struct Section {
        QString Name;
        std::vector<Entry> Entries;
    };

    TIniFile() = default;
    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);
    // Index of the first entry of the key, -1 when none.
    static qsizetype IndexOfKey(const Section& section, const QString& key);
    void Load(const TStringList& lines);
    TStringList Lines() const;

    QString FFileName;
    // Comment lines before the first section.
    QStringList FLeadingComments;
    std::vector<Section> FSections;
};

} // namespace rtl
