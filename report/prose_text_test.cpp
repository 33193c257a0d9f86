/*
 * Checks the text and number rules that the prose sentences are built from, calling the functions
 * directly without a database. Most tests walk a small table of inputs and expected results, so a
 * new case is one more row. The expected strings are exact, blanks and accents included, and so
 * pin the format itself.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "report/DNmReporte.h"
#include "report/prose_text.h"
#include "report/weekend_rule.h"

#include <gtest/gtest.h>

namespace {

TEST(ProseTextTest, ProperNamesLowerTheListedWordsAndKeepBlanksAndAccents)
{
    const struct {
        const char16_t* In;
        const char16_t* Out;
    } cases[] = {
        {u"JEFE DE LA OFICINA", u"Jefe de La Oficina"},
        {u"SALUD Y PENSION", u"Salud y Pension"},
        {u"ÁREA", u"Área"},
        {u"área técnica", u"área Técnica"},
        {u"JUAN  PEREZ", u"Juan  Perez"},
        {u" HASTA CON", u"hasta con"}, // a leading blank is an empty first word, which adds none
        {u"GASTOS SIN EMBARGO", u"Gastos sin Embargo"},
        {u"ÑANDÚ GRANDE", u"Ñandú Grande"},
        {u"", u""},
    };
    // The input is streamed on failure to show which row broke.
    for (const auto& c : cases)
        EXPECT_EQ(TDtmNmReporte::NombrePropio(QString::fromUtf16(c.In)), QString::fromUtf16(c.Out))
            << QString::fromUtf16(c.In).toStdString();
}

TEST(ProseTextTest, LongDatesWriteTheDayAndACapitalisedMonth)
{
    const struct {
        int Year, Month, Day;
        const char16_t* Text;
    } cases[] = {
        {2024, 9, 5, u"5 de Septiembre de 2024"},
        {2025, 1, 1, u"1 de Enero de 2025"},
        {2024, 2, 29, u"29 de Febrero de 2024"},
        {1999, 12, 31, u"31 de Diciembre de 1999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDtmNmReporte::FechaEnLetras(rtl::EncodeDate(c.Year, c.Month, c.Day)),
                  QString::fromUtf16(c.Text));
}

TEST(ProseTextTest, FridaysAndSaturdaysMoveToTheSunday)
{
    const struct {
        // The 7th and 8th, Sunday and Monday, and Thursday the 4th must stay where they are.
        int Day, Moved;
    } cases[] = {{5, 7}, {6, 7}, {7, 7}, {8, 8}, {4, 4}}; // July 2024: Friday the 5th
    for (const auto& c : cases)
        EXPECT_EQ(DomingoSiFinDeSemana(rtl::EncodeDate(2024, 7, c.Day)), rtl::EncodeDate(2024, 7, c.Moved))
            << c.Day;
}

TEST(ProseTextTest, HalvesRoundToEven)
{
    // Covers halves over even and odd whole parts, a value just past the half, a negative half and
    // two results of real divisions. 8.375 and 8.365 differ in the parity of the last kept digit.
    const struct {
        double Value;
        int Decimals;
        double Rounded;
    } cases[] = {
        {1234.5, 0, 1234}, {1235.5, 0, 1236}, {1234.51, 0, 1235},          {-1234.5, 0, -1234},
        {8.375, 2, 8.38},  {8.365, 2, 8.36},  {180.0 * 17 / 365, 2, 8.38}, {2469 * 50.0 / 100, 0, 1234}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(prosa::RedondearPar(c.Value, c.Decimals), c.Rounded) << c.Value;
}

TEST(ProseTextTest, ValueForms)
{
    // Sets the symbol for the amounts below, so the expectations do not depend on the machine's
    // settings.
    const rtl::CurrencySymbolScope moneda(QStringLiteral("$"));
    EXPECT_EQ(prosa::Dias(15), QStringLiteral("15.00000"));
    EXPECT_EQ(prosa::Dias(1234.5), QStringLiteral("1,234.50000"));
    EXPECT_EQ(prosa::Dias(8.38), QStringLiteral("8.38000"));
    // 1827 / 365.25 is 5.002, which two decimals show as "5.00".
    EXPECT_EQ(prosa::Anios((1900 - 73) / 365.25), QStringLiteral("5.00"));
    EXPECT_EQ(prosa::Monto(1234567.891), QStringLiteral("$ 1,234,567.89"));
    EXPECT_EQ(prosa::Monto(-5), QStringLiteral("-$ 5.00"));
    EXPECT_EQ(prosa::Numero(180), QStringLiteral("180"));
    EXPECT_EQ(prosa::Numero(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(prosa::Entero(366), QStringLiteral("366"));
    EXPECT_EQ(prosa::DiasDelAnio(rtl::EncodeDate(2024, 12, 31)), 366);
    EXPECT_EQ(prosa::DiasDelAnio(rtl::EncodeDate(2025, 12, 31)), 365);
}

} // namespace
