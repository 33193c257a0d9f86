/*
 * Checks the string list from the outside: editing by index, lookup, name=value lines, conversion
 * to and from text, and UTF-8 files. Most tests fill a list through ListOf or a setter, run one
 * operation and compare Items() with the expected lines. The larger ones loop over a table of
 * cases and use SCOPED_TRACE to say which row failed. The file tests share a fixture that gives
 * them a temporary folder.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Fills the list through Add, so it keeps the class defaults: case ignored, comma as delimiter,
// double quote, LF line break, not strict.
rtl::TStringList ListOf(const QStringList& items)
{
    rtl::TStringList list;
    for (const QString& item : items)
        list.Add(item);
    return list;
}

TEST(StringList, EditingKeepsOrderAndRejectsIndexesOutOfRange)
{
    rtl::TStringList list = ListOf({QStringLiteral("b"), QStringLiteral("d")});
    // The list grows from b, d to a, b, d and then a, b, c, d. Each later index counts the lines
    // already inserted before it.
    list.Insert(0, QStringLiteral("a"));
    list.Insert(2, QStringLiteral("c"));
    // Index 4 equals Count here. Insert accepts that one extra position and appends.
    list.Insert(4, QStringLiteral("e"));
    EXPECT_EQ(list.Add(QStringLiteral("f")), 5);
    list.Delete(5);
    list.SetStrings(4, QStringLiteral("E"));
    EXPECT_EQ(list.Items(), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                         QStringLiteral("d"), QStringLiteral("E")}));
    list.AddStrings(ListOf({QStringLiteral("x")}));
    EXPECT_EQ(list[5], QStringLiteral("x"));

    // Six lines are present, so 6 is the first bad index for reading, writing and deleting. Insert
    // still takes 6 as "at the end" and has to be given 7 to fail.
    EXPECT_THROW(list.Strings(6), rtl::Exception);
    EXPECT_THROW(list.Strings(-1), rtl::Exception);
    EXPECT_THROW(list.SetStrings(6, QString()), rtl::Exception);
    EXPECT_THROW(list.Insert(7, QString()), rtl::Exception);
    EXPECT_THROW(list.Delete(6), rtl::Exception);
    // The rejected calls must not have added or removed a line.
    EXPECT_EQ(list.Count(), 6);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, IndexOfAndSortIgnoreAsciiCaseUnlessCaseSensitive)
{
    rtl::TStringList list = ListOf(
        {QStringLiteral("beta"), QStringLiteral("Ñu"), QStringLiteral("Alfa"), QStringLiteral("alfa")});
    // Both "Alfa" and "alfa" match when case is ignored; the lower index is returned.
    EXPECT_EQ(list.IndexOf(QStringLiteral("ALFA")), 2);
    // Only ASCII letters are folded, so "ñu" does not find "Ñu". The next check shows that a
    // prefix is not a match either.
    EXPECT_EQ(list.IndexOf(QStringLiteral("ñu")), -1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("alf")), -1);

    // "Alfa" and "alfa" compare as equal here, and the expected result keeps them in the order
    // they had before. "Ñ" (U+00D1) lies beyond the ASCII letters and goes last.
    list.Sort();
    EXPECT_EQ(list.Items(), QStringList({QStringLiteral("Alfa"), QStringLiteral("alfa"),
                                         QStringLiteral("beta"), QStringLiteral("Ñu")}));

    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf(QStringLiteral("ALFA")), -1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("alfa")), 1);
    // With case respected, "A" (0x41) comes before "a" (0x61), so the order stays the same, now
    // because the two lines really differ.
    list.Sort();
    EXPECT_EQ(list.Items(), QStringList({QStringLiteral("Alfa"), QStringLiteral("alfa"),
                                         QStringLiteral("beta"), QStringLiteral("Ñu")}));
    // Overwrites "Alfa", leaving gamma, alfa, beta, Ñu. Sorting must move gamma from the first
    // place to the third.
    list.SetStrings(0, QStringLiteral("gamma"));
    list.Sort();
    EXPECT_EQ(list[0], QStringLiteral("alfa"));
    EXPECT_EQ(list[2], QStringLiteral("gamma"));
}

TEST(StringList, NamesAndValuesSplitAtTheFirstEquals)
{
    // The lines cover no "=", two "=" signs, an empty name, a name repeated in another case, and
    // an empty value.
    const rtl::TStringList list =
        ListOf({QStringLiteral("sinigual"), QStringLiteral("Ruta=C:\\a=b"), QStringLiteral("=vacio"),
                QStringLiteral("ruta=otra"), QStringLiteral("clave=")});
    // Expected name and value by line index. The first row shows that a line without "=" yields an
    // empty value as well as an empty name. The table needs one row per line of the list, because
    // the loop below runs to Count().
    const std::vector<std::pair<QString, QString>> namesAndValues = {
        {QString(), QString()},
        {QStringLiteral("Ruta"), QStringLiteral("C:\\a=b")},
        {QString(), QStringLiteral("vacio")},
        {QStringLiteral("ruta"), QStringLiteral("otra")},
        {QStringLiteral("clave"), QString()},
    };
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Names(i), namesAndValues[i].first);
        EXPECT_EQ(list.ValueFromIndex(i), namesAndValues[i].second);
    }
    // A line without "=" has no name, even when its text equals the name looked for.
    EXPECT_EQ(list.IndexOfName(QStringLiteral("sinigual")), -1);
    // "Ruta" at 1 and "ruta" at 3 both match, and the first one wins. Its value keeps the second
    // "=".
    EXPECT_EQ(list.IndexOfName(QStringLiteral("RUTA")), 1);
    EXPECT_EQ(list.Values(QStringLiteral("RUTA")), QStringLiteral("C:\\a=b"));
    // A missing name reads as empty, just like "clave=" would. IndexOfName is the way to tell the
    // two apart.
    EXPECT_EQ(list.Values(QStringLiteral("falta")), QString());
    // The name is compared as written, not trimmed.
    EXPECT_EQ(list.IndexOfName(QStringLiteral(" ruta")), -1);
}

TEST(StringList, SetValuesReplacesAppendsOrRemoves)
{
    rtl::TStringList list = ListOf({QStringLiteral("a=1"), QStringLiteral("B=2"), QStringLiteral("b=3")});
    // "b" first matches "B=2". The whole line is rewritten with the name as passed, so it becomes
    // "b=20", and the later "b=3" is left alone.
    list.SetValues(QStringLiteral("b"), QStringLiteral("20"));
    EXPECT_EQ(list.Items(),
              QStringList({QStringLiteral("a=1"), QStringLiteral("b=20"), QStringLiteral("b=3")}));
    list.SetValues(QStringLiteral("c"), QStringLiteral("4"));
    EXPECT_EQ(list[3], QStringLiteral("c=4"));
    // An empty value deletes only the first match, "b=20". "b=3" survives and is now the line that
    // the name finds.
    list.SetValues(QStringLiteral("B"), QString());
    EXPECT_EQ(list.Items(),
              QStringList({QStringLiteral("a=1"), QStringLiteral("b=3"), QStringLiteral("c=4")}));
    // Removing a name that is not there changes nothing; in particular no "falta=" line is
    // appended.
    list.SetValues(QStringLiteral("falta"), QString());
    EXPECT_EQ(list.Count(), 3);

    // With case respected "B" no longer matches "b=3", so reading gives an empty value and writing
    // appends a new line.
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.Values(QStringLiteral("B")), QString());
    list.SetValues(QStringLiteral("B"), QStringLiteral("5"));
    EXPECT_EQ(list.Items(), QStringList({QStringLiteral("a=1"), QStringLiteral("b=3"), QStringLiteral("c=4"),
                                         QStringLiteral("B=5")}));
}

// One input text and the lines that SetText must make of it.
struct TextCase {
    QString Text;
    QStringList Lines;
};

TEST(StringList, SetTextSplitsAtEveryKindOfLineBreak)
{
    // Empty text gives no lines, while a lone "\n" gives one empty line. A break ends a line
    // rather than separating two, so "a" and "a\n" read the same.
    const std::vector<TextCase> cases = {
        {QString(), {}},
        {QStringLiteral("a"), {QStringLiteral("a")}},
        {QStringLiteral("a\n"), {QStringLiteral("a")}},
        {QStringLiteral("a\r\nb\rc\nd"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        {QStringLiteral("\n"), {QString()}},
        {QStringLiteral("a\n\nb\r\n"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        // LF CR is two breaks, CR LF only one.
        {QStringLiteral("a\n\rb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a\r\r\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral(" x \t"), {QStringLiteral(" x \t")}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        // Starts with a line already present, so each case also proves that SetText replaces the
        // old content, even when the new text is empty.
        rtl::TStringList list = ListOf({QStringLiteral("old")});
        list.SetText(c.Text);
        EXPECT_EQ(list.Items(), c.Lines);
    }
}

TEST(StringList, TextEndsEveryLineWithTheLineBreak)
{
    rtl::TStringList list;
    EXPECT_EQ(list.Text(), QString());
    // Reads as "a", an empty line and "b". Writing puts a break after "b" too, although the input
    // ended without one.
    list.SetText(QStringLiteral("a\r\n\r\nb"));
    EXPECT_EQ(list.Text(), QStringLiteral("a\n\nb\n"));
    // LineBreak affects how the lines are written; the stored lines do not change.
    list.SetLineBreak(QStringLiteral("\r\n"));
    EXPECT_EQ(list.Text(), QStringLiteral("a\r\n\r\nb\r\n"));
    // The text ends in CR LF after "b". Reading it back must give three lines, not a fourth empty
    // one.
    list.SetText(list.Text());
    EXPECT_EQ(list.Count(), 3);
}

struct DelimitedCase {
    QString Text;
    QStringList Items;
};

// The list comes from the caller, so its delimiter and strict setting apply to every case. It is
// reused without clearing, which means each SetDelimitedText must discard the items of the case
// before.
void ExpectReads(rtl::TStringList& list, const std::vector<DelimitedCase>& cases)
{
    for (const DelimitedCase& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        list.SetDelimitedText(c.Text);
        EXPECT_EQ(list.Items(), c.Items);
    }
}

TEST(StringList, DelimitedTextSplitsAlsoAtBlanksWhenNotStrict)
{
    rtl::TStringList list;
    // A delimiter as the very last character adds an empty item, so "a," gives two. With a blank
    // after it, as in "a, ", only "a" is read. A closing quote also ends an item, so "\"ab\"cd"
    // gives two, and a quote left open runs to the end of the text.
    const std::vector<DelimitedCase> cases = {
        {QString(), {}},
        {QStringLiteral("   "), {}},
        {QStringLiteral("a,b"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral(" a , b "), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a b\tc"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("a,,b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a,"), {QStringLiteral("a"), QString()}},
        {QStringLiteral(",a"), {QString(), QStringLiteral("a")}},
        {QStringLiteral("a, "), {QStringLiteral("a")}},
        {QStringLiteral("\"a b\",c"), {QStringLiteral("a b"), QStringLiteral("c")}},
        {QStringLiteral("\"di \"\"no\"\"\""), {QStringLiteral("di \"no\"")}},
        {QStringLiteral("\"x,y\" z"), {QStringLiteral("x,y"), QStringLiteral("z")}},
        {QStringLiteral("\"\""), {QString()}},
        {QStringLiteral("\"abierto"), {QStringLiteral("abierto")}},
        {QStringLiteral("\"ab\"cd"), {QStringLiteral("ab"), QStringLiteral("cd")}},
    };
    ExpectReads(list, cases);
}

TEST(StringList, DelimitedTextSplitsOnlyAtTheDelimiterWhenStrict)
{
    rtl::TStringList list;
    list.SetDelimiter(u';');
    list.SetStrictDelimiter(true);
    // Blanks now belong to the items and the comma is ordinary text. One ";" alone separates two
    // empty items, but empty text still gives none. Quoted parts are honoured as before.
    const std::vector<DelimitedCase> cases = {
        {QString(), {}},
        {QStringLiteral("COD_EMPR;COD_EMPL"), {QStringLiteral("COD_EMPR"), QStringLiteral("COD_EMPL")}},
        {QStringLiteral(" a b ; c "), {QStringLiteral(" a b "), QStringLiteral(" c ")}},
        {QStringLiteral("a;;b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a;"), {QStringLiteral("a"), QString()}},
        {QStringLiteral(";"), {QString(), QString()}},
        {QStringLiteral("a,b"), {QStringLiteral("a,b")}},
        {QStringLiteral("\"x;y\";z"), {QStringLiteral("x;y"), QStringLiteral("z")}},
    };
    ExpectReads(list, cases);
}

TEST(StringList, DelimitedTextQuotesWhatWouldNotReadBack)
{
    // Items is what the list holds and Text is what it must write under the given strict setting;
    // the same text must then read back as Items.
    struct WriteCase {
        bool Strict;
        QStringList Items;
        QString Text;
    };
    // A single empty line is written as two quote characters, because empty text would read back
    // as no lines at all. After "a" the empty line needs no quotes, since "a," already reads as
    // two items. A blank forces quotes only when not strict.
    const std::vector<WriteCase> cases = {
        {false, {}, QString()},
        {false, {QString()}, QStringLiteral("\"\"")},
        {false, {QStringLiteral("a"), QString()}, QStringLiteral("a,")},
        {false, {QStringLiteral("a b"), QStringLiteral("c")}, QStringLiteral("\"a b\",c")},
        {false,
         {QStringLiteral("x,y"), QStringLiteral("di \"no\"")},
         QStringLiteral("\"x,y\",\"di \"\"no\"\"\"")},
        {false, {QStringLiteral("tab\there")}, QStringLiteral("\"tab\there\"")},
        {true, {QStringLiteral("a b"), QStringLiteral("c")}, QStringLiteral("a b,c")},
        {true, {QStringLiteral("x,y"), QStringLiteral("q\"")}, QStringLiteral("\"x,y\",\"q\"\"\"")},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        rtl::TStringList list = ListOf(c.Items);
        list.SetStrictDelimiter(c.Strict);
        EXPECT_EQ(list.DelimitedText(), c.Text);
        rtl::TStringList back;
        // The reader needs the writer's setting: "a b,c" written in strict mode would otherwise
        // read back as three items.
        back.SetStrictDelimiter(c.Strict);
        back.SetDelimitedText(list.DelimitedText());
        EXPECT_EQ(back.Items(), c.Items);
    }
}

TEST(StringList, DelimitedTextUsesTheChosenQuoteCharacter)
{
    rtl::TStringList list;
    list.SetQuoteChar(u'\'');
    // The doubled apostrophe inside the quoted part becomes one, and the blank after the comma is
    // skipped. The second item starts with a double quote that must be kept.
    list.SetDelimitedText(QStringLiteral("'O''Neil', \"b"));
    EXPECT_EQ(list.Items(), QStringList({QStringLiteral("O'Neil"), QStringLiteral("\"b")}));
    // The double quote is an ordinary character now.
    EXPECT_EQ(list.DelimitedText(), QStringLiteral("'O''Neil',\"b"));
}

// GoogleTest builds a new fixture object for each test, so each one works in its own folder.
// QTemporaryDir deletes it with its contents when the object is destroyed.
class StringListFile : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return FDir.filePath(name); }

    QTemporaryDir FDir;
};

TEST_F(StringListFile, SavesUtf8AndReadsItBack)
{
    rtl::TStringList list = ListOf({QStringLiteral("Año=ñandú"), QString(), QStringLiteral("€")});
    const QString path = PathOf(QStringLiteral("lista.txt"));
    list.SaveToFile(path);

    // The raw bytes are read with QFile instead of LoadFromFile, so a wrong encoding that load and
    // save had in common would still be noticed. The empty second line must appear as two breaks
    // in a row.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QStringLiteral("Año=ñandú\n\n€\n").toUtf8());
    file.close();

    // The old line must be gone after loading, since a load replaces the content.
    rtl::TStringList back = ListOf({QStringLiteral("old")});
    back.LoadFromFile(path);
    EXPECT_EQ(back.Items(), list.Items());
}

TEST_F(StringListFile, LoadSkipsTheByteOrderMarkAndReadsEveryLineBreak)
{
    const QString path = PathOf(QStringLiteral("bom.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // EF BB BF is the UTF-8 byte order mark; the first line must come out as "uno" without it. CR
    // LF and a lone CR both end a line.
    file.write("\xEF\xBB\xBF"
               "uno\r\ndos\rtres");
    // Closing writes out QFile's buffer, so that the load below sees the bytes.
    file.close();

    rtl::TStringList list;
    list.LoadFromFile(path);
    EXPECT_EQ(list.Items(),
              QStringList({QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")}));
}

TEST_F(StringListFile, SaveReplacesTheWholeFile)
{
    const QString path = PathOf(QStringLiteral("lista.txt"));
    // The first text is longer than the second, so any part of the old file left behind would show
    // up when it is read.
    ListOf({QStringLiteral("una línea bastante más larga que la nueva")}).SaveToFile(path);
    ListOf({QStringLiteral("corta")}).SaveToFile(path);
    rtl::TStringList back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.Items(), QStringList({QStringLiteral("corta")}));
}

TEST_F(StringListFile, FailuresRaiseWithTheFileName)
{
    const QString missing = PathOf(QStringLiteral("falta/lista.txt"));
    // Each path is tried both ways; the flag is true for saving.
    const std::vector<std::pair<QString, bool>> cases = {
        {missing, false},     // load
        {missing, true},      // save into a folder that does not exist
        {FDir.path(), false}, // load a folder
        {FDir.path(), true},  // save over a folder
    };
    for (const auto& [path, save] : cases) {
        // The letter added to the path tells the load and the save of the same path apart in a
        // failure message.
        SCOPED_TRACE((path + (save ? u'S' : u'L')).toStdString());
        rtl::TStringList list = ListOf({QStringLiteral("x")});
        try {
            if (save)
                list.SaveToFile(path);
            else
                list.LoadFromFile(path);
            // Reached only when nothing was thrown. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception& e) {
            const QString expected = save ? QStringLiteral("No se pudo escribir el archivo ")
                                          : QStringLiteral("No se pudo leer el archivo ");
            EXPECT_TRUE(e.Message().startsWith(expected + path + QStringLiteral(": "))) << e.what();
            // The 2 stands for the ": " after the path. A longer message means that some reason
            // follows it.
            EXPECT_GT(e.Message().size(), expected.size() + path.size() + 2) << "no reason given";
        }
        // A failed load must leave the previous lines in place.
        if (!save) {
            EXPECT_EQ(list.Items(), QStringList({QStringLiteral("x")}));
        }
    }
}

} // namespace
