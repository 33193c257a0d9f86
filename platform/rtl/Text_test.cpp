/*
 * Table-driven tests for the text helpers. Each row holds an input and what every related function
 * must return for it, so the ASCII-only functions and their Unicode counterparts are checked side
 * by side on the same text. Accented Spanish letters are the main data, because they are where the
 * two families differ.
 */
#include "platform/rtl/Text.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct TrimCase {
    QString Input;
    QString Both;
    QString Left;
    QString Right;
};

TEST(Text, TrimRemovesBlanksAndControlCharactersOnly)
{
    // U+00A0 lies above U+0020, so trimming must not treat it as a blank.
    const QString nbsp(QChar(0x00A0));
    const std::vector<TrimCase> cases = {
        {QString(), QString(), QString(), QString()},
        {QStringLiteral("  \t\r\n "), QString(), QString(), QString()},
        {QStringLiteral(" \tabc \n"), QStringLiteral("abc"), QStringLiteral("abc \n"),
         QStringLiteral(" \tabc")},
        {QStringLiteral("a b"), QStringLiteral("a b"), QStringLiteral("a b"), QStringLiteral("a b")},
        // U+0001 and U+001F are control characters; U+0000 too.
        {QStringLiteral("\x01x\x1f"), QStringLiteral("x"), QStringLiteral("x\x1f"), QStringLiteral("\x01x")},
        {QString(QChar(0)) + u'x' + QChar(0), QStringLiteral("x"), QStringLiteral("x") + QChar(0),
         QChar(0) + QStringLiteral("x")},
        // The non-breaking blank and "!" (U+0021) are kept.
        {nbsp + u'x' + nbsp, nbsp + u'x' + nbsp, nbsp + u'x' + nbsp, nbsp + u'x' + nbsp},
        {QStringLiteral(" !x! "), QStringLiteral("!x!"), QStringLiteral("!x! "), QStringLiteral(" !x!")},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.Input.toStdString());
        EXPECT_EQ(rtl::Trim(c.Input), c.Both);
        EXPECT_EQ(rtl::TrimLeft(c.Input), c.Left);
        EXPECT_EQ(rtl::TrimRight(c.Input), c.Right);
    }
}

// One input with the results of all four case functions.
struct CaseMapping {
    QString Input;
    QString Upper;
    QString Lower;
    QString AnsiUpper;
    QString AnsiLower;
};

TEST(Text, UpperAndLowerCaseChangeAsciiLettersOnlyAnsiOnesEveryLetter)
{
    // In the first row "ñ" stays small in UpperCase but becomes "Ñ" in AnsiUpperCase. The third
    // row holds neighbours of the letter ranges, such as "@" before "A" and "{" after "z", to
    // catch a range that is off by one.
    const std::vector<CaseMapping> cases = {
        {QStringLiteral("Año niño"), QStringLiteral("AñO NIñO"), QStringLiteral("año niño"),
         QStringLiteral("AÑO NIÑO"), QStringLiteral("año niño")},
        {QStringLiteral("ÁÉÍ Óscar"), QStringLiteral("ÁÉÍ ÓSCAR"), QStringLiteral("ÁÉÍ Óscar"),
         QStringLiteral("ÁÉÍ ÓSCAR"), QStringLiteral("áéí óscar")},
        // The characters around the letter ranges stay.
        {QStringLiteral("@[`{az_AZ09"), QStringLiteral("@[`{AZ_AZ09"), QStringLiteral("@[`{az_az09"),
         QStringLiteral("@[`{AZ_AZ09"), QStringLiteral("@[`{az_az09")},
        {QString(), QString(), QString(), QString(), QString()},
    };
    for (const CaseMapping& c : cases) {
        SCOPED_TRACE(c.Input.toStdString());
        EXPECT_EQ(rtl::UpperCase(c.Input), c.Upper);
        EXPECT_EQ(rtl::LowerCase(c.Input), c.Lower);
        EXPECT_EQ(rtl::AnsiUpperCase(c.Input), c.AnsiUpper);
        EXPECT_EQ(rtl::AnsiLowerCase(c.Input), c.AnsiLower);
    }
}

struct Comparison {
    QString A;
    QString B;
    bool Same;
    bool AnsiSame;
    int Sign; // of CompareText
};

TEST(Text, SameTextIgnoresAsciiCaseAnsiSameTextEveryCase)
{
    // For "niño" and "NIÑO" the folded texts differ only at "ñ" (0xF1) against "Ñ" (0xD1). The
    // difference is 32, hence sign 1 and not the same, while the Unicode comparison finds them
    // equal.
    const std::vector<Comparison> cases = {
        {QStringLiteral("Cod_Empr"), QStringLiteral("COD_EMPR"), true, true, 0},
        {QStringLiteral("niño"), QStringLiteral("NIÑO"), false, true, 1},
        {QStringLiteral("Ñ"), QStringLiteral("ñ"), false, true, -1},
        {QString(), QString(), true, true, 0},
        {QStringLiteral("abc"), QStringLiteral("ABCD"), false, false, -1},
        {QStringLiteral("b"), QStringLiteral("A"), false, false, 1},
        {QStringLiteral("a"), QStringLiteral("B"), false, false, -1},
        // Letters compare as upper case: "_" (0x5F) lies after "Z" but before "a".
        {QStringLiteral("a_"), QStringLiteral("AB"), false, false, 1},
        {QStringLiteral("x "), QStringLiteral("x"), false, false, 1},
    };
    for (const Comparison& c : cases) {
        SCOPED_TRACE((c.A + u'|' + c.B).toStdString());
        EXPECT_EQ(rtl::SameText(c.A, c.B), c.Same);
        // Equality has to hold with the arguments swapped as well.
        EXPECT_EQ(rtl::SameText(c.B, c.A), c.Same);
        EXPECT_EQ(rtl::AnsiSameText(c.A, c.B), c.AnsiSame);
        // CompareText returns a difference of any size, such as 32, so it is reduced to -1, 0 or 1
        // before it is compared.
        const int sign = (rtl::CompareText(c.A, c.B) > 0) - (rtl::CompareText(c.A, c.B) < 0);
        EXPECT_EQ(sign, c.Sign);
        // Swapping the arguments must turn the sign round, or sorting with the function would be
        // inconsistent.
        const int reverse = (rtl::CompareText(c.B, c.A) > 0) - (rtl::CompareText(c.B, c.A) < 0);
        EXPECT_EQ(reverse, -c.Sign);
    }
}

TEST(Text, QuotedStrDoublesSingleQuotes)
{
    // A lone apostrophe becomes four: two for the doubled character and two around it. Double
    // quotes pass through unchanged.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("O'Neil"), QStringLiteral("'O''Neil'")},
        {QString(), QStringLiteral("''")},
        {QStringLiteral("'"), QStringLiteral("''''")},
        {QStringLiteral("a\"b"), QStringLiteral("'a\"b'")},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(rtl::QuotedStr(input), expected);
    }
}

} // namespace
