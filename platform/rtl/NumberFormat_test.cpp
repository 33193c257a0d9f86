/*
 * Checks the number-to-text and text-to-number routines, mainly through tables whose rows hold an
 * input and the exact text or value expected. The formatting tables pass their own settings
 * object, so their results do not depend on the process-wide settings. The tests of the currency
 * scope and of the reset work on those shared settings instead, and run under a fixture that
 * resets them on both sides. The parsing tests call the throwing and the Try forms and also check
 * that a failed Try leaves its output alone.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace rtl {
namespace {

using enum TFloatFormat;

// Tests that touch the process-wide settings leave them as they found them.
class NumberFormatGlobal : public ::testing::Test {
protected:
    // Resetting here as well as in TearDown gives the test default settings even if an earlier
    // test changed them.
    void SetUp() override { ResetFormatSettings(); }
    void TearDown() override { ResetFormatSettings(); }
};

// One row for FloatToStrF. Expected is UTF-8 text and also labels the row when it fails.
struct FloatCase {
    double Value;
    TFloatFormat Format;
    int Precision;
    int Digits;
    const char* Expected;
};

TEST(NumberFormat, FloatToStrFFollowsTheFormatRules)
{
    // Special values skip the requested layout: NaN in ffCurrency gives "NAN" with no symbol or
    // decimals, and a negative infinity keeps its minus.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Precision is applied before Digits. 12345678901.234 at precision 12 has 11 integer digits,
    // which leaves one decimal: .2, padded to ".20". Rounding can also add an integer digit:
    // 999999999999.996 at precision 12 becomes 1000000000000, whose 13 digits no longer fit, so
    // the result is "1E12" in general format without a currency symbol. For 0.1 + 0.2 the 15-digit
    // text is 0.300000000000000, so the 17 decimals requested are filled with zeros instead of
    // showing binary noise.
    const std::vector<FloatCase> cases = {
        // Currency with the default "$ 1" and "-$ 1" placements.
        {1234567.891, ffCurrency, 12, 2, "$ 1,234,567.89"},
        {-1234.5, ffCurrency, 12, 2, "-$ 1,234.50"},
        {0, ffCurrency, 12, 2, "$ 0.00"},
        {-0.001, ffCurrency, 12, 2, "$ 0.00"},
        {999.999, ffCurrency, 12, 2, "$ 1,000.00"},
        {-1234.5, ffCurrency, 12, 0, "-$ 1,235"},
        // Half away from zero at the last digit shown, on the 15-digit text of the double.
        {0.125, ffCurrency, 12, 2, "$ 0.13"},
        {2.675, ffFixed, 12, 2, "2.68"},
        {1.005, ffFixed, 12, 2, "1.01"},
        {-1.005, ffFixed, 12, 2, "-1.01"},
        {9.995, ffFixed, 12, 2, "10.00"},
        {-2.5, ffFixed, 12, 0, "-3"},
        {0.1 + 0.2, ffFixed, 18, 17, "0.30000000000000000"},
        // ffFixed has no grouping; ffNumber has.
        {1234567.891, ffFixed, 12, 2, "1234567.89"},
        {-1234567.891, ffNumber, 12, 2, "-1,234,567.89"},
        {123.0, ffNumber, 12, 2, "123.00"},
        // Precision cuts before the decimals do; the missing digits are zeros.
        {12345678901.234, ffFixed, 12, 2, "12345678901.20"},
        {123456789012.34, ffNumber, 12, 2, "123,456,789,012.00"},
        {1.23456789, ffFixed, 4, 6, "1.235000"},
        // More integer digits than the precision: general format.
        {123456789012345.0, ffFixed, 12, 2, "1.23456789012E14"},
        {999999999999.996, ffCurrency, 12, 2, "1E12"},
        // General: shortest text, fixed while the exponent fits, scientific otherwise.
        {1234.5, ffGeneral, 15, 0, "1234.5"},
        {-0.5, ffGeneral, 15, 0, "-0.5"},
        {100, ffGeneral, 15, 0, "100"},
        {0, ffGeneral, 15, 0, "0"},
        {0.0001, ffGeneral, 15, 0, "0.0001"},
        {0.00001, ffGeneral, 15, 0, "1E-5"},
        {123456789012345.0, ffGeneral, 15, 0, "123456789012345"},
        {1e15, ffGeneral, 15, 0, "1E15"},
        {1234567, ffGeneral, 4, 2, "1.235E06"},
        {-1.5e-10, ffGeneral, 15, 3, "-1.5E-010"},
        {1.0 / 3, ffGeneral, 15, 0, "0.333333333333333"},
        // Exponent: all the precision digits and a signed exponent.
        {1234.5, ffExponent, 4, 2, "1.235E+03"},
        {-0.00012345, ffExponent, 3, 0, "-1.23E-4"},
        {-0.0, ffExponent, 3, 2, "0.00E+00"},
        {nan, ffCurrency, 12, 2, "NAN"},
        {inf, ffGeneral, 15, 0, "INF"},
        {-inf, ffFixed, 15, 2, "-INF"},
    };
    // The expected texts rest on the default members of TFormatSettings: point for decimals, comma
    // for thousands, "$" as the symbol. Changing a default means changing these rows.
    const TFormatSettings settings;
    for (const FloatCase& c : cases) {
        // All rows fail at the same source line, so the trace is what tells which one it was.
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits, settings),
                  QString::fromUtf8(c.Expected));
    }
}

TEST(NumberFormat, FloatToStrIsTheShortestGeneralText)
{
    // 0.1 + 0.2 is stored as 0.30000000000000004; at 15 digits that is 0.300000000000000, and
    // dropping the trailing zeros leaves "0.3". 1e20 has 21 integer digits, more than 15, so it
    // turns scientific.
    const std::vector<std::pair<double, const char*>> cases = {{0.1 + 0.2, "0.3"},
                                                               {1e20, "1E20"},
                                                               {-1234.25, "-1234.25"},
                                                               {2.0 / 3, "0.666666666666667"},
                                                               {1e-300, "1E-300"}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(FloatToStr(value, TFormatSettings()), QString::fromUtf8(expected));
    }
}

// One row for FormatFloat, whose pattern and expected text are both UTF-8.
struct PatternCase {
    const char* Pattern;
    double Value;
    const char* Expected;
};

TEST(NumberFormat, FormatFloatAppliesThePattern)
{
    // The section is chosen after rounding: 0.004 with two decimals shows as 0.00 and so gives
    // "cero", and -0.001 loses its minus. An empty section falls back to the positive one, with a
    // minus for -2 and without a sign for 0. A "%" is plain text and does not multiply by 100. In
    // scientific patterns the integer zeros set how many digits stand before the point: "00.0E+0"
    // turns 1234.5 into 12.345 and shows "12.3E+2". "E+" writes the sign of a positive exponent,
    // while "e-" writes only a minus.
    const std::vector<PatternCase> cases = {
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0.00", 1.005, "1.01"},
        {"#,##0.00", 0.125, "0.13"},
        {"#,##0.##", 1234.5, "1,234.5"},
        {"#,##0.##", 1234, "1,234"},
        {"#,##0.##", 0.004, "0"},
        {"0.0#", 1, "1.0"},
        {"0.00", -0.001, "0.00"},
        {"0.00", 2.675, "2.68"},
        {"#.00", 0.5, ".50"},
        {"00", 5, "05"},
        {"00", 123, "123"},
        {"#,##0", 999.5, "1,000"},
        {"#,##0", -999.4, "-999"},
        {"000,000", 1234, "001,234"},
        {"#,###", 0, ""},
        {"0.00 %", 12.345, "12.35 %"},
        // Sections: positive; negative; zero.
        {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
        {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
        {"#,##0.00;(#,##0.00)", -0.001, "0.00"},
        {"$ #,##0.00;-$ #,##0.00;'cero'", 1234.5, "$ 1,234.50"},
        {"$ #,##0.00;-$ #,##0.00;'cero'", -5, "-$ 5.00"},
        {"$ #,##0.00;-$ #,##0.00;'cero'", 0, "cero"},
        {"$ #,##0.00;-$ #,##0.00;'cero'", 0.004, "cero"},
        {"0.00;;'cero'", -2, "-2.00"},
        {"0.00;-0.00;", 0, "0.00"},
        // Literals: quoted text is copied whole, even points, commas, zeros and semicolons.
        {"'Total: '#,##0", 1234, "Total: 1,234"},
        {"\"N.\" 0", 7, "N. 7"},
        {"0 'a;b'", 7, "7 a;b"},
        {"'+'0.0", 3.25, "+3.3"},
        // Scientific.
        {"0.###E+00", 1234.5, "1.235E+03"},
        {"0.###E+00", 0.00012, "1.2E-04"},
        {"0.###E+00", 0, "0E+00"},
        {"0.0e-0", 1234.5, "1.2e3"},
        {"0.0e-0", -0.05, "-5.0e-2"},
        {"00.0E+0", 1234.5, "12.3E+2"},
        // No pattern, or more integer digits than a pattern can hold: general format.
        {"", 1234.5, "1234.5"},
        {"#,##0.00", 1e19, "1E19"},
    };
    const TFormatSettings settings;
    for (const PatternCase& c : cases) {
        // Several rows share a pattern, so the trace needs the value too in order to identify one.
        SCOPED_TRACE(testing::Message() << c.Pattern << " / " << c.Value);
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.Pattern), c.Value, settings),
                  QString::fromUtf8(c.Expected));
    }
}

TEST(NumberFormat, SeparatorsComeFromTheSettings)
{
    TFormatSettings settings;
    settings.DecimalSeparator = u',';
    settings.ThousandSeparator = u'.';
    // In the pattern "," and "." keep their meaning as grouping and decimal placeholders; only the
    // output characters come from the settings.
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234567.891, settings), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 12, 2, settings), QStringLiteral("-$ 1.234,50"));
    EXPECT_EQ(FloatToStrF(1.5e-7, ffGeneral, 15, 0, settings), QStringLiteral("1,5E-7"));
    EXPECT_EQ(FloatToStr(0.25, settings), QStringLiteral("0,25"));
}

TEST(NumberFormat, CurrencyPlacementFollowsTheFormatNumbers)
{
    TFormatSettings settings;
    // The symbol has no blank of its own, so a blank in an expected text comes from the placement
    // number.
    settings.CurrencyString = QStringLiteral("S/");
    // The position in the list is the CurrencyFormat value, so the order must not change: 0 gives
    // "S/1.50" and 3 gives "1.50 S/".
    const std::vector<const char*> positive = {"S/1.50", "1.50S/", "S/ 1.50", "1.50 S/"};
    for (int format = 0; format < 4; ++format) {
        SCOPED_TRACE(format);
        settings.CurrencyFormat = format;
        EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 12, 2, settings), QString::fromUtf8(positive[format]));
    }
    // Indexed by NegCurrFormat from 0 to 15. Entry 9, "-S/ 1.50", has the same layout as the
    // default "-$ 1"; entries 0, 4, 14 and 15 show the negative with parentheses instead of a
    // minus.
    const std::vector<const char*> negative = {
        "(S/1.50)", "-S/1.50",  "S/-1.50",  "S/1.50-",  "(1.50S/)", "-1.50S/",  "1.50-S/",   "1.50S/-",
        "-1.50 S/", "-S/ 1.50", "1.50 S/-", "S/ 1.50-", "S/ -1.50", "1.50- S/", "(S/ 1.50)", "(1.50 S/)"};
    for (int format = 0; format < 16; ++format) {
        SCOPED_TRACE(format);
        settings.NegCurrFormat = format;
        EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 12, 2, settings), QString::fromUtf8(negative[format]));
    }
}

TEST_F(NumberFormatGlobal, CurrencySymbolScopeRestoresTheSymbol)
{
    {
        // The calls inside this block pass no settings, so they read the process-wide ones that
        // the scope changes.
        const CurrencySymbolScope scope(QStringLiteral("€"));
        EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 12, 2), QStringLiteral("-€ 1,234.50"));
        {
            const CurrencySymbolScope inner(QStringLiteral("Bs"));
            EXPECT_EQ(FloatToStrF(2, ffCurrency, 12, 2), QStringLiteral("Bs 2.00"));
        }
        // The inner scope must put back the symbol it found, "€", and not the default "$".
        EXPECT_EQ(FormatSettings().CurrencyString, QStringLiteral("€"));
    }
    EXPECT_EQ(FloatToStrF(2, ffCurrency, 12, 2), QStringLiteral("$ 2.00"));

    // Stack unwinding destroys the scope before the exception leaves the block, so the symbol must
    // be restored on this path as well.
    EXPECT_THROW(
        {
            const CurrencySymbolScope scope(QStringLiteral("USD"));
            throw Exception(QStringLiteral("fallo a mitad del informe"));
        },
        Exception);
    EXPECT_EQ(FormatSettings().CurrencyString, QStringLiteral("$"));
}

TEST_F(NumberFormatGlobal, ResetPutsTheDefaultsBack)
{
    // The reference leads to the live settings, so each assignment below takes effect process-wide
    // until the reset.
    TFormatSettings& settings = FormatSettings();
    settings.DecimalSeparator = u',';
    settings.ThousandSeparator = u'.';
    settings.CurrencyString = QStringLiteral("S/");
    settings.NegCurrFormat = 0;
    settings.LongMonthNames.clear();
    ResetFormatSettings();
    EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 12, 2), QStringLiteral("-$ 1,234.50"));
    // The month list counts from zero, so index 11 is the twelfth month. It was emptied above, so
    // this shows that the reset refills lists as well as single values.
    EXPECT_EQ(FormatSettings().LongMonthNames.value(11), QStringLiteral("diciembre"));
}

TEST(NumberFormat, IntToStrWritesTheFullRange)
{
    EXPECT_EQ(IntToStr(0), QStringLiteral("0"));
    EXPECT_EQ(IntToStr(-42), QStringLiteral("-42"));
    // The minimum has no positive counterpart in 64 bits, so code that negated the value before
    // writing its digits would overflow here.
    EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), QStringLiteral("-9223372036854775808"));
}

TEST(NumberFormat, StrToIntReadsThirtyTwoBitIntegers)
{
    // The minimum is written as a subtraction because 2147483648 does not fit in an int literal.
    const std::vector<std::pair<const char*, int>> valid = {
        {"42", 42}, {"  -17\t", -17},           {"+7", 7},
        {"007", 7}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
    for (const auto& [text, expected] : valid) {
        SCOPED_TRACE(text);
        EXPECT_EQ(StrToInt(QString::fromUtf8(text)), expected);
    }
    // Only a sign and decimal digits count as a number: grouping commas, a decimal point and the
    // prefixes "0x" and "$" are refused. 2147483648 and -2147483649 each lie one step outside the
    // range.
    const std::vector<const char*> invalid = {"",    "  ",         "-",           "12a",
                                              "1 2", "1.0",        "1,000",       "0x10",
                                              "$10", "2147483648", "-2147483649", "99999999999"};
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        // The 99 is a marker: if it survives the call, the failed conversion did not write to its
        // output.
        int value = 99;
        EXPECT_FALSE(TryStrToInt(QString::fromUtf8(text), value));
        EXPECT_EQ(value, 99);
        EXPECT_THROW(StrToInt(QString::fromUtf8(text)), EConvertError);
    }
}

TEST(NumberFormat, StrToInt64ReadsSixtyFourBitIntegers)
{
    EXPECT_EQ(StrToInt64(QStringLiteral(" 9223372036854775807 ")), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(StrToInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<std::int64_t>::min());
    // One above the 32-bit maximum, which shows that the value does not pass through an int.
    EXPECT_EQ(StrToInt64(QStringLiteral("2147483648")), 2147483648LL);
    std::int64_t value = 0;
    EXPECT_FALSE(TryStrToInt64(QStringLiteral("9223372036854775808"), value));
    EXPECT_FALSE(TryStrToInt64(QStringLiteral("-9223372036854775809"), value));
    EXPECT_THROW(StrToInt64(QStringLiteral("1e3")), EConvertError);
}

TEST(NumberFormat, ConversionErrorsQuoteTheText)
{
    try {
        StrToInt(QStringLiteral("12a"));
        // Reached only if nothing was thrown; FAIL then ends the test.
        FAIL() << "sin error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("'12a' no es un valor entero válido"));
    }
    try {
        // This call reads the process-wide settings and needs their decimal separator not to be a
        // comma, or "1,5" would be a valid number. The fixture's reset in TearDown keeps that true
        // after the tests that change it.
        StrToFloat(QStringLiteral("1,5"));
        FAIL() << "sin error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("'1,5' no es un valor de punto flotante válido"));
    }
}

TEST(NumberFormat, StrToFloatReadsTheSettingsDecimalSeparator)
{
    const TFormatSettings dot;
    // Digits may be missing on one side of the separator, as in ".5" and "5.", but a lone "." is
    // invalid.
    const std::vector<std::pair<const char*, double>> valid = {
        {"1234.5", 1234.5}, {" -1.5e3 ", -1500}, {".5", 0.5}, {"5.", 5}, {"+1E-2", 0.01}, {"0", 0}};
    for (const auto& [text, expected] : valid) {
        SCOPED_TRACE(text);
        EXPECT_DOUBLE_EQ(StrToFloat(QString::fromUtf8(text), dot), expected);
    }
    // Grouping is not accepted on input, so "1,234.5" fails although FormatFloat can write it.
    // "1e400" exceeds the range of a double and is an error rather than infinity, and "nan" is
    // refused too.
    const std::vector<const char*> invalid = {"",   ".",  "-",   "1,234.5", "1.2.3", "abc",
                                              "e5", "1e", "1e+", "1 000",   "1e400", "nan"};
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        double value = 7;
        EXPECT_FALSE(TryStrToFloat(QString::fromUtf8(text), value, dot));
        EXPECT_EQ(value, 7);
    }

    TFormatSettings comma;
    comma.DecimalSeparator = u',';
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("-1,25"), comma), -1.25);
    // The separator of the settings replaces the point rather than being accepted beside it.
    EXPECT_THROW(StrToFloat(QStringLiteral("1.25"), comma), EConvertError);
}

} // namespace
} // namespace rtl
