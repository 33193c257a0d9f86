/*
 * Checks TIniFile through its public methods, in memory by way of FromText and on disk in a
 * temporary folder. Several in-memory tests share Sample, and the reading tests walk tables of
 * cases. The IniFileOnDisk fixture supplies paths and checks that failures name the file. Expected
 * texts are spelled out whole, so they also pin the exact layout that Text and UpdateFile produce.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Packs the awkward input into one text: CRLF endings, a key before any section, a repeated key, a
// line without "=", a padded header, a value holding "=", an empty value, and a second section
// that differs from the first only in case. Several tests spell out what becomes of these lines,
// so a change here alters their expectations too.
const QString Sample = QStringLiteral("; ajustes locales\r\n"
                                      "huerfana=1\r\n"
                                      "[Monto]\r\n"
                                      "  unidad = PESO  \r\n"
                                      "; plural\r\n"
                                      "Unidades=PESOS\r\n"
                                      "unidad=otra\r\n"
                                      "sin igual\r\n"
                                      "\r\n"
                                      " [ PERU ] \r\n"
                                      "ruta=C:\\Tmp\\a=b\r\n"
                                      "vacia=\r\n"
                                      "[monto]\r\n"
                                      "terminal=MCTE\r\n");

// One lookup in Sample. Expected holds the default passed to ReadString when the key must not be
// found.
struct ReadCase {
    QString Section;
    QString Key;
    QString Expected;
};

TEST(IniFile, ReadsIgnoringCaseAndBlanksFirstOccurrenceWins)
{
    const rtl::TIniFile ini = rtl::TIniFile::FromText(Sample);
    // A default that no value in Sample equals, so that the empty value of "vacia" can be told
    // from a missing key.
    const QString none = QStringLiteral("<none>");
    const std::vector<ReadCase> cases = {
        {QStringLiteral("MONTO"), QStringLiteral("UNIDAD"), QStringLiteral("PESO")},
        {QStringLiteral(" monto "), QStringLiteral(" unidades\t"), QStringLiteral("PESOS")},
        {QStringLiteral("peru"), QStringLiteral("ruta"), QStringLiteral("C:\\Tmp\\a=b")},
        {QStringLiteral("PERU"), QStringLiteral("vacia"), QString()},
        // A later section of the same name is not read; nor are keys before any section or lines without
        // "=", nor comments.
        {QStringLiteral("MONTO"), QStringLiteral("terminal"), none},
        {QStringLiteral("MONTO"), QStringLiteral("sin igual"), none},
        {QStringLiteral("MONTO"), QStringLiteral("; plural"), none},
        {QString(), QStringLiteral("huerfana"), none},
        {QStringLiteral("falta"), QStringLiteral("unidad"), none},
        // Only ASCII letters fold.
        {QStringLiteral("Perú"), QStringLiteral("ruta"), none},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE((c.Section + u'/' + c.Key).toStdString());
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, none), c.Expected);
        // An empty value still counts as existing: "vacia" expects an empty string, which differs
        // from the default, so ValueExists must be true.
        EXPECT_EQ(ini.ValueExists(c.Section, c.Key), c.Expected != none);
    }
    EXPECT_TRUE(ini.SectionExists(QStringLiteral(" Peru")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("falta")));
}

// One text and what it reads as. A row with 99 stands for text that is not a number, so 99 itself
// cannot be used as a valid input.
struct NumberCase {
    QString Text;
    int Integer; // with the default 99
    bool Bool;   // with the default true
};

TEST(IniFile, ReadIntegerAndReadBoolTakeWholeDecimalNumbersOnly)
{
    // The rows on both sides of the int limits check that overflow gives the default instead of
    // wrapping. The lowest int is written as a subtraction because 2147483648 does not fit an int
    // before the minus is applied.
    const std::vector<NumberCase> cases = {
        {QStringLiteral("12"), 12, true},
        {QStringLiteral(" -7 "), -7, true},
        {QStringLiteral("+3"), 3, true},
        {QStringLiteral("0"), 0, false},
        {QStringLiteral("-0"), 0, false},
        {QStringLiteral("007"), 7, true},
        {QStringLiteral("2147483647"), 2147483647, true},
        {QStringLiteral("-2147483648"), -2147483647 - 1, true},
        {QStringLiteral("2147483648"), 99, true},
        {QStringLiteral("99999999999999999999"), 99, true},
        {QStringLiteral("1.5"), 99, true},
        {QStringLiteral("1 2"), 99, true},
        {QStringLiteral("-"), 99, true},
        {QStringLiteral("abc"), 99, true},
        {QStringLiteral("true"), 99, true},
        {QString(), 99, true},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        rtl::TIniFile ini = rtl::TIniFile::FromText(QString());
        // Creates the section and the key in an empty object. WriteString trims the text, so " -7
        // " is stored as "-7".
        ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), c.Text);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("s"), QStringLiteral("k"), 99), c.Integer);
        EXPECT_EQ(ini.ReadBool(QStringLiteral("s"), QStringLiteral("k"), true), c.Bool);
        // A number decides whatever the default; only a non-number falls back to it.
        const bool number = c.Integer != 99;
        // "12" stays true and "0" stays false under either default, while "abc" turns from true to
        // false with it.
        EXPECT_EQ(ini.ReadBool(QStringLiteral("s"), QStringLiteral("k"), false), number && c.Bool);
    }
    // Here the section itself is missing, which must lead to the default just as a bad value does.
    const rtl::TIniFile empty = rtl::TIniFile::FromText(QString());
    EXPECT_EQ(empty.ReadInteger(QStringLiteral("s"), QStringLiteral("k"), -5), -5);
    EXPECT_TRUE(empty.ReadBool(QStringLiteral("s"), QStringLiteral("k"), true));
    EXPECT_FALSE(empty.ReadBool(QStringLiteral("s"), QStringLiteral("k"), false));
}

TEST(IniFile, WriteReplacesInPlaceOrAppendsAtTheEndOfTheSection)
{
    rtl::TIniFile ini = rtl::TIniFile::FromText(QStringLiteral("[A]\n"
                                                               "x=1\n"
                                                               "; sobre y\n"
                                                               "y=2\n"
                                                               "[B]\n"
                                                               "z=3\n"));
    // Matches "x" in spite of case and blanks. The key keeps its stored spelling and the new value
    // loses its blanks.
    ini.WriteString(QStringLiteral("a"), QStringLiteral(" X "), QStringLiteral(" nuevo "));
    // A new key goes after "y", the last entry of its section, not at the end of the text.
    ini.WriteInteger(QStringLiteral("A"), QStringLiteral("w"), -4);
    ini.WriteBool(QStringLiteral(" b "), QStringLiteral("on"), true);
    // There is no section C yet, so it is added after B.
    ini.WriteBool(QStringLiteral("C"), QStringLiteral("off"), false);
    // The input had no blank lines; those expected here come from writing the sections out. The
    // comment stays above "y".
    EXPECT_EQ(ini.Text(), QStringLiteral("[A]\n"
                                         "x=nuevo\n"
                                         "; sobre y\n"
                                         "y=2\n"
                                         "w=-4\n"
                                         "\n"
                                         "[B]\n"
                                         "z=3\n"
                                         "on=1\n"
                                         "\n"
                                         "[C]\n"
                                         "off=0\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("x"), QString()), QStringLiteral("nuevo"));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("B"), QStringLiteral("on"), false));
}

TEST(IniFile, WriteReplacesTheFirstOfDuplicateKeys)
{
    // "k" and "K" are the same name to a lookup, so this section holds a duplicate.
    rtl::TIniFile ini = rtl::TIniFile::FromText(QStringLiteral("[A]\nk=1\nK=2\n"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("3"));
    // The second entry keeps its old value, but reads stop at the first and give 3.
    EXPECT_EQ(ini.Text(), QStringLiteral("[A]\nk=3\nK=2\n"));
}

TEST(IniFile, TextKeepsLeadingCommentsAndNormalisesTheRest)
{
    const rtl::TIniFile ini = rtl::TIniFile::FromText(Sample);
    // The orphan key, the line without "=" and the original blank line are gone, CRLF has become
    // LF, and the blanks around names and values are trimmed. Both "Monto" and "monto" remain as
    // separate sections.
    EXPECT_EQ(ini.Text(), QStringLiteral("; ajustes locales\n"
                                         "\n"
                                         "[Monto]\n"
                                         "unidad=PESO\n"
                                         "; plural\n"
                                         "Unidades=PESOS\n"
                                         "unidad=otra\n"
                                         "\n"
                                         "[PERU]\n"
                                         "ruta=C:\\Tmp\\a=b\n"
                                         "vacia=\n"
                                         "\n"
                                         "[monto]\n"
                                         "terminal=MCTE\n"));
    // Normalised text must parse back to itself, so that loading and saving again changes nothing
    // further.
    EXPECT_EQ(rtl::TIniFile::FromText(ini.Text()).Text(), ini.Text());
    EXPECT_EQ(rtl::TIniFile::FromText(QString()).Text(), QString());
}

TEST(IniFile, ListingsEmptyTheListFirst)
{
    const rtl::TIniFile ini = rtl::TIniFile::FromText(Sample);
    rtl::TStringList list;
    // A leftover item that the next call has to remove.
    list.Add(QStringLiteral("old"));
    ini.ReadSection(QStringLiteral("monto"), list);
    // Duplicates are listed as often as they stand and the comment is left out. "terminal" is
    // absent because only the first of the two matching sections is listed.
    EXPECT_EQ(list.Items(),
              QStringList({QStringLiteral("unidad"), QStringLiteral("Unidades"), QStringLiteral("unidad")}));
    ini.ReadSectionValues(QStringLiteral("PERU"), list);
    EXPECT_EQ(list.Items(), QStringList({QStringLiteral("ruta=C:\\Tmp\\a=b"), QStringLiteral("vacia=")}));
    // The listed lines work with the list's own lookup by name, even when the value contains "=".
    EXPECT_EQ(list.Values(QStringLiteral("ruta")), QStringLiteral("C:\\Tmp\\a=b"));
    ini.ReadSections(list);
    EXPECT_EQ(list.Items(),
              QStringList({QStringLiteral("Monto"), QStringLiteral("PERU"), QStringLiteral("monto")}));
    // The list still holds three section names here, so a count of zero shows that a missing
    // section empties it too.
    ini.ReadSection(QStringLiteral("falta"), list);
    EXPECT_EQ(list.Count(), 0);
}

TEST(IniFile, EraseSectionAndDeleteKeyLeaveNothingOfTheNameToRead)
{
    rtl::TIniFile ini = rtl::TIniFile::FromText(Sample);
    // Must remove both "unidad" entries; taking only the first would let "otra" show through.
    // "Unidades" is a different whole name and stays.
    ini.DeleteKey(QStringLiteral("MONTO"), QStringLiteral("Unidad"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("monto"), QStringLiteral("unidad")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("monto"), QStringLiteral("unidades"), QString()),
              QStringLiteral("PESOS"));
    // A missing section or key is no error and leaves the content as it was.
    ini.DeleteKey(QStringLiteral("falta"), QStringLiteral("unidad"));
    ini.DeleteKey(QStringLiteral("monto"), QStringLiteral("falta"));

    // Removes "Monto" and "monto" together. The "terminal" check below covers the second one,
    // which lookups could not reach while the first stood.
    ini.EraseSection(QStringLiteral(" monto"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Monto")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Monto"), QStringLiteral("terminal")));
    // The comment at the top belongs to no section, so erasing the first section leaves it in
    // place.
    EXPECT_EQ(ini.Text(), QStringLiteral("; ajustes locales\n"
                                         "\n"
                                         "[PERU]\n"
                                         "ruta=C:\\Tmp\\a=b\n"
                                         "vacia=\n"));
    ini.EraseSection(QStringLiteral("falta"));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("peru")));
}

TEST(IniFile, SetTextReplacesEverything)
{
    rtl::TIniFile ini = rtl::TIniFile::FromText(Sample);
    ini.SetText(QStringLiteral("[Nueva]\nk=v"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Monto")));
    // The leading comment of Sample is gone along with its sections, and the last line gains the
    // newline that the input lacked.
    EXPECT_EQ(ini.Text(), QStringLiteral("[Nueva]\nk=v\n"));
}

// The test framework builds a new fixture for each test, so each gets its own folder, which
// QTemporaryDir deletes with its contents at the end.
class IniFileOnDisk : public ::testing::Test {
protected:
    // Only joins the names; nothing is created on disk.
    QString PathOf(const QString& name) const { return FDir.filePath(name); }

    // Runs the action and expects an rtl::Exception whose message contains the file name. An
    // exception of another type is not caught here and fails the test in the framework.
    static void ExpectRaises(const std::function<void()>& action, const QString& fileName)
    {
        try {
            action();
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().contains(fileName)) << e.what();
        }
    }

    QTemporaryDir FDir;
};

TEST_F(IniFileOnDisk, AMissingFileReadsAsEmptyAndUpdateFileCreatesIt)
{
    const QString path = PathOf(QStringLiteral("VNmFespo.ini"));
    rtl::TIniFile ini(path);
    EXPECT_EQ(ini.FileName(), path);
    EXPECT_EQ(ini.Text(), QString());
    // Constructing the object and reading from it must not create the file; only UpdateFile may.
    EXPECT_FALSE(QFile::exists(path));

    ini.WriteString(QStringLiteral("Tarvo_1"), QStringLiteral("Formato"), QStringLiteral("Año ñ"));
    ini.UpdateFile();
    // A second object has to load from the disk, so this shows what was saved and not what the
    // first one holds in memory.
    const rtl::TIniFile back(path);
    EXPECT_EQ(back.ReadString(QStringLiteral("TARVO_1"), QStringLiteral("formato"), QString()),
              QStringLiteral("Año ñ"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares raw bytes: UTF-8 without a byte order mark, LF endings and one newline at the end.
    EXPECT_EQ(file.readAll(), QStringLiteral("[Tarvo_1]\nFormato=Año ñ\n").toUtf8());
}

TEST_F(IniFileOnDisk, UpdateFileKeepsCommentsAndOrder)
{
    const QString path = PathOf(QStringLiteral("Textos.ini"));
    {
        // The inner block closes the file, which flushes the text before TIniFile reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[MONTO]\r\n; la moneda\r\nunidad=PESO\r\n[MONTO2]\r\nunidad=DOLAR\r\n");
    }
    rtl::TIniFile ini(path);
    // Names are compared whole, so "monto" changes MONTO and leaves MONTO2 alone.
    ini.WriteString(QStringLiteral("monto"), QStringLiteral("unidad"), QStringLiteral("SOL"));
    ini.UpdateFile();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Saving rewrites the whole file in normalised form, so even untouched lines change from CRLF
    // to LF and a blank line appears between the sections.
    EXPECT_EQ(file.readAll(), QByteArray("[MONTO]\n; la moneda\nunidad=SOL\n\n[MONTO2]\nunidad=DOLAR\n"));
}

TEST_F(IniFileOnDisk, FailuresRaiseWithTheFileName)
{
    // A folder exists but cannot be read as a file.
    ExpectRaises([&] { rtl::TIniFile ini(FDir.path()); }, FDir.path());

    // The parent folder does not exist. Construction still succeeds, because the file counts as
    // missing, and the failure comes only when UpdateFile tries to write.
    const QString inMissingFolder = PathOf(QStringLiteral("falta/a.ini"));
    rtl::TIniFile ini(inMissingFolder);
    ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    ExpectRaises([&] { ini.UpdateFile(); }, inMissingFolder);
}

TEST(IniFile, SettingsInMemoryCannotBeWrittenToAFile)
{
    const rtl::TIniFile ini = rtl::TIniFile::FromText(QStringLiteral("[s]\nk=v\n"));
    EXPECT_TRUE(ini.FileName().isEmpty());
    // Caught by hand instead of with ExpectRaises, since there is no file name to look for in the
    // message.
    try {
        ini.UpdateFile();
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
}

} // namespace
