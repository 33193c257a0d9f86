/*
 * Checks the stamp, elapsed time, padding, cutting and splitting functions, mostly by walking
 * tables of cases with a trace that identifies the one that failed. At builds date-times from
 * calendar parts and S turns the plain literals of the tables into QString. Functions that belong
 * together are run on the same rows: both elapsed time functions must give the same text, and both
 * padding functions are compared side by side.
 */
#include "library/text_time_helpers.h"
#include "platform/rtl/DateTime.h"
#include "testing/QtPrinters.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

QString S(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The date is a day number and the time a fraction of a day, so the sum carries the small
// floating-point error that the elapsed time cases depend on.
rtl::TDateTime At(int year, int month, int day, int hour, int minute, int second, int milliSecond = 0)
{
    return rtl::EncodeDate(year, month, day) + rtl::EncodeTime(hour, minute, second, milliSecond);
}

// ---- Date-time stamps -----------------------------------------------------------------------------------

struct StampCase {
    rtl::TDateTime Value;
    bool Separadores;
    bool Fecha;
    bool Hora;
    const char* Expected;
};

TEST(FormatearFechaHora, JoinsThePartsAskedFor)
{
    // Month, day, hour, minute and second all have one figure, so a missing leading zero shows in
    // any of them.
    const rtl::TDateTime march = At(2026, 3, 5, 8, 7, 9);
    // With both parts switched off the result is empty even though separators are on. The last
    // case shows that 999 milliseconds are dropped and not rounded up into the next day.
    const std::vector<StampCase> cases = {
        {march, true, true, true, "2026-03-05 08:07:09"},
        {march, false, true, true, "20260305080709"},
        {march, true, false, true, "08:07:09"},
        {march, false, false, true, "080709"},
        {march, true, true, false, "2026-03-05"},
        {march, false, true, false, "20260305"},
        {march, true, false, false, ""},
        {At(2026, 12, 20, 4, 59, 27), true, true, true, "2026-12-20 04:59:27"},
        // The year is written plain, without padding.
        {At(987, 1, 2, 0, 0, 0), true, true, true, "987-01-02 00:00:00"},
        // A day number a fraction of a millisecond short of the second still shows that second.
        {At(2026, 3, 5, 8, 7, 9) - 0.0004 / 86400.0, true, false, true, "08:07:09"},
        {At(2026, 3, 5, 23, 59, 59, 999), true, true, true, "2026-03-05 23:59:59"},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(FormatearFechaHora(c.Value, c.Separadores, c.Fecha, c.Hora), S(c.Expected));
    }
}

// ---- Elapsed times --------------------------------------------------------------------------------------

struct ElapsedCase {
    const char* Name;
    rtl::TDateTime Inicio;
    rtl::TDateTime Fin;
    bool Milisegundos;
    const char* Text;
    // Milis is expected even when Milisegundos is false: that flag changes the text, not the
    // numeric parts.
    std::uint16_t Horas, Minutos, Segundos, Milis;
};

TEST(CalcularTiempoTranscurrido, TimeOfDayOfTheSpan)
{
    const rtl::TDateTime start = At(2026, 3, 5, 10, 0, 0);
    // A span of 1.5 days and 5 minutes loses its whole day and leaves 12:05:00. An end a quarter
    // of a day before the start gives 6:00:00, because only the size of the span counts and the
    // sign is lost.
    const std::vector<ElapsedCase> cases = {
        {"25 hours drop the day", start, start + 25.0 / 24.0, false, "1:00:00", 1, 0, 0, 0},
        {"36 hours 5 minutes", start, start + 1.5 + 5.0 / 1440.0, false, "12:05:00", 12, 5, 0, 0},
        {"equal times", start, start, true, "", 0, 0, 0, 0},
        {"both zero", 0, 0, false, "", 0, 0, 0, 0},
        // Differences of large day numbers are a hair short of the whole seconds they stand for.
        {"whole seconds", At(2026, 3, 5, 10, 0, 0), At(2026, 3, 5, 10, 0, 3), false, "0:00:03", 0, 0, 3, 0},
        {"whole minutes", At(2026, 3, 5, 10, 0, 0), At(2026, 3, 5, 12, 17, 0), false, "2:17:00", 2, 17, 0, 0},
        {"milliseconds kept apart", start, start + rtl::EncodeTime(12, 34, 56, 789), false, "12:34:56", 12,
         34, 56, 789},
        {"milliseconds shown", start, start + rtl::EncodeTime(12, 34, 56, 789), true, "12:34:56:789", 12, 34,
         56, 789},
        {"milliseconds in two figures", start, start + rtl::EncodeTime(0, 0, 1, 5), true, "0:00:01:05", 0, 0,
         1, 5},
        {"end before start", start, start - 0.25, false, "6:00:00", 6, 0, 0, 0},
    };
    for (const ElapsedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts from 99 so that a part the function fails to write is noticed, above all in the
        // nil spans, where zeros are expected.
        std::uint16_t hours = 99, minutes = 99, seconds = 99, millis = 99;
        EXPECT_EQ(
            CalcularTiempoTranscurrido(c.Inicio, c.Fin, c.Milisegundos, hours, minutes, seconds, millis),
            S(c.Text));
        EXPECT_EQ(hours, c.Horas);
        EXPECT_EQ(minutes, c.Minutos);
        EXPECT_EQ(seconds, c.Segundos);
        EXPECT_EQ(millis, c.Milis);
        EXPECT_EQ(TiempoTranscurrido(c.Inicio, c.Fin, c.Milisegundos), S(c.Text));
    }
}

// ---- Padding and truncation -----------------------------------------------------------------------------

struct PadCase {
    const char* Text;
    int Width;
    char Fill;
    // The result of RellenarIzquierda with Fill; Ceros below is that of RellenarConCeros, which
    // pads with zeros whatever Fill says.
    const char* Izquierda;
    const char* Ceros;
};

TEST(Rellenar, PadsInFrontAndOnlyTheFillVariantCutsLongerTexts)
{
    // The first row shows the difference: at width 3 one function keeps "345" and the other the
    // whole "12345". Widths 0 and -1 give the empty text in the first and leave the text alone in
    // the second.
    const std::vector<PadCase> cases = {
        {"12345", 3, '0', "345", "12345"}, {"42", 5, ' ', "   42", "00042"}, {"abc", 3, '*', "abc", "abc"},
        {"", 2, '-', "--", "00"},          {"abc", 0, '*', "", "abc"},       {"abc", -1, '*', "", "abc"},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.Text);
        SCOPED_TRACE(c.Width);
        EXPECT_EQ(RellenarIzquierda(S(c.Text), c.Width, QChar::fromLatin1(c.Fill)), S(c.Izquierda));
        EXPECT_EQ(RellenarConCeros(S(c.Text), c.Width), S(c.Ceros));
    }
}

TEST(TruncarTexto, CutsToTheMaximumWithThreePoints)
{
    // The letters run through the alphabet again and again, so a cut taken from the wrong place
    // would give a different text and not just the right length.
    QString long4005;
    for (int i = 0; i < 4005; ++i)
        long4005 += QChar(u'a' + i % 26);
    const QString cut = TruncarTexto(long4005, 4000);
    EXPECT_EQ(cut.size(), 4000);
    EXPECT_EQ(cut, long4005.left(3997) + QStringLiteral("..."));
    // A text of exactly the maximum length must come back whole, without points.
    EXPECT_EQ(TruncarTexto(long4005.left(4000), 4000), long4005.left(4000));

    struct Case {
        int Maximo;
        const char* Expected;
    };
    // Six letters fit in 6. At 5 two letters remain before the points, at 3 only the points, at 2
    // the text is cut without them, and 0 or less gives the empty text.
    const std::vector<Case> small = {{6, "abcdef"}, {5, "ab..."}, {3, "..."}, {2, "ab"}, {0, ""}, {-1, ""}};
    for (const Case& c : small) {
        SCOPED_TRACE(c.Maximo);
        EXPECT_EQ(TruncarTexto(QStringLiteral("abcdef"), c.Maximo), S(c.Expected));
    }
}

// ---- Splitting ------------------------------------------------------------------------------------------

struct SplitCase {
    const char* Text;
    const char* Delimiter;
    QStringList Expected;
};

TEST(SepararTexto, SplitsStrictlyAtTheFirstDelimiterCharacter)
{
    // Two delimiters in a row give an empty item and blanks around items are kept. An empty text
    // gives no items at all, not one empty item.
    const std::vector<SplitCase> cases = {
        {"a b;c d;;e", ";", {S("a b"), S("c d"), S(""), S("e")}},
        {"uno dos", "", {S("uno"), S("dos")}},
        {"a,b;c", ";,", {S("a,b"), S("c")}},
        {" x |y ", "|", {S(" x "), S("y ")}},
        {"", ";", {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.Text);
        rtl::TStringList list;
        // An item from before the call, which must be gone afterwards: the split replaces the
        // contents and does not add to them.
        list.Add(QStringLiteral("anterior"));
        rtl::TStringList& result = SepararTexto(list, S(c.Text), S(c.Delimiter));
        // The returned reference must be the list passed in, not a copy.
        EXPECT_EQ(&result, &list);
        EXPECT_EQ(list.Items(), c.Expected);
        EXPECT_TRUE(list.StrictDelimiter());
    }
}

} // namespace
