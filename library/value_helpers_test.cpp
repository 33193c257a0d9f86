/*
 * Checks the static helpers of TDtmGnLibre that round numbers, write numbers and dates as text,
 * split phrases, cut or reorder SQL text and intersect ranges. Cases are mainly tables run in a
 * loop, with SCOPED_TRACE naming the row that failed. Number texts depend on the process-wide
 * decimal separator, so cases that change it do so through a guard object that resets it at the
 * end of its scope. Reordering needs a data set that can open, which a small subclass supplies
 * while recording the command text of each fetch.
 */
#include "library/UGnLibre.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/FieldTypes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"
#include "testing/QtPrinters.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using rtl::Variant;

// Converts to UTF-8, so that expected values can stay narrow literals, accents included.
std::string Texto(const QString& text)
{
    return text.toStdString();
}

// Sets the process-wide decimal separator for one case and puts the defaults back after it.
class SeparadorDecimal {
public:
    explicit SeparadorDecimal(QChar separador) { rtl::FormatSettings().DecimalSeparator = separador; }
    // The reset goes to the defaults and not to the former value, so an inner guard would also
    // undo the separator of an outer one.
    ~SeparadorDecimal() { rtl::ResetFormatSettings(); }
    // A copy would reset the settings when it dies, while the case may still need the separator.
    SeparadorDecimal(const SeparadorDecimal&) = delete;
    SeparadorDecimal& operator=(const SeparadorDecimal&) = delete;
};

// ---- Rounding -----------------------------------------------------------------------------------------

struct RedondeoValorCase {
    double Numero;
    // A step of 0 switches rounding off and gives the number back unchanged.
    std::int32_t Paso;
    TTipoRedondeo Tipo;
    double Esperado;
};

// The number is divided by the step, the quotient rounded, and the result multiplied back: 1250 /
// 100 is 12.5, a fraction of 0.5 goes up to 13, giving 1300. 7 / 5 is 1.4 and falls to 5, while 8
// / 5 is 1.6 and rises to 10. With a step of -100 the quotient is -12.5, whose fraction is
// negative, so even trPorArriba leaves 1250 alone.
const std::vector<RedondeoValorCase> RedondeoValorCases = {
    {1249.99, 100, TTipoRedondeo::trNormal, 1200},
    {1250, 100, TTipoRedondeo::trNormal, 1300},
    {7, 5, TTipoRedondeo::trNormal, 5},
    {8, 5, TTipoRedondeo::trNormal, 10},
    {1201, 100, TTipoRedondeo::trPorArriba, 1300},
    {1299, 100, TTipoRedondeo::trPorAbajo, 1200},
    // Exact multiples and numbers whose quotient has no positive fraction stay as they are.
    {1200, 100, TTipoRedondeo::trPorArriba, 1200},
    {-1250, 100, TTipoRedondeo::trNormal, -1250},
    {-1201, 100, TTipoRedondeo::trPorArriba, -1201},
    {1250, -100, TTipoRedondeo::trPorArriba, 1250},
    {1234.5, 0, TTipoRedondeo::trPorArriba, 1234.5},
};

TEST(RedondearValor, RoundsToAMultipleOfTheStep)
{
    for (const RedondeoValorCase& c : RedondeoValorCases) {
        SCOPED_TRACE(std::to_string(c.Numero) + " paso " + std::to_string(c.Paso));
        EXPECT_DOUBLE_EQ(TDtmGnLibre::RedondearValor(c.Numero, c.Paso, c.Tipo), c.Esperado);
    }
}

struct RedondeoCase {
    double Numero;
    std::int16_t Potencia; // RedondearFloat only
    double Esperado;
};

// The exponent picks the digit to keep: 2 rounds to hundreds, -2 to cents. 1250 / 100 is 12.5,
// which becomes 13 and then 1300; 0.125 / 0.01 is 12.5 and ends at 0.13.
const std::vector<RedondeoCase> RedondeoFloatCases = {
    {1234.5, 0, 1235},
    {1234.49, 0, 1234},
    {1250, 2, 1300},
    {1249, 2, 1200},
    {0.125, -2, 0.13},
    {0.124, -2, 0.12},
    // Negative numbers go toward zero.
    {-1234.5, 0, -1234},
    {-1234.6, 0, -1234},
};

TEST(RedondearFloat, RoundsHalfUpToAPowerOfTen)
{
    for (const RedondeoCase& c : RedondeoFloatCases) {
        SCOPED_TRACE(std::to_string(c.Numero) + " potencia " + std::to_string(c.Potencia));
        // The product of a rounded quotient and a power such as 0.01 need not be the very double
        // of the literal, hence a comparison that tolerates the last bits.
        EXPECT_DOUBLE_EQ(TDtmGnLibre::RedondearFloat(c.Numero, c.Potencia), c.Esperado);
    }
}

// 1.2346 has 23.46 cents; the 0.46 gives 4.6 tenths, which round to 5, so the number goes up to
// 1.24. For 1.2344 the 4.4 tenths round to 4 and it stays at 1.23. 0.9951 has 99.51 cents and
// carries into the whole part. -1.236 skips the first step, but its -123.6 cents round away from
// zero to -124.
const std::vector<RedondeoCase> RedondeoVenezCases = {
    {1.2344, 0, 1.23},
    {1.2346, 0, 1.24},
    {1.2349, 0, 1.24},
    {1.236, 0, 1.24},
    {0.9951, 0, 1},
    {10, 0, 10},
    {-1.236, 0, -1.24},
    // The tenth of a cent of a negative number never reaches 5, so only the cent rounds.
    {-1.2346, 0, -1.23},
};

TEST(RedondearVenez, RoundsTenthsOfACentFirst)
{
    for (const RedondeoCase& c : RedondeoVenezCases) {
        SCOPED_TRACE(std::to_string(c.Numero));
        EXPECT_DOUBLE_EQ(TDtmGnLibre::RedondearVenez(c.Numero), c.Esperado);
    }
}

// ---- Number and date texts ----------------------------------------------------------------------------

TEST(FormatearFloat, RoundsAsThePatternWrites)
{
    // The pattern's text is read back as a number, so the rounding is that of the text: 1.005 is
    // stored slightly below its decimal value and still gives 1.01.
    EXPECT_DOUBLE_EQ(TDtmGnLibre::FormatearFloat(QStringLiteral("0.00"), 1.005), 1.01);
    EXPECT_DOUBLE_EQ(TDtmGnLibre::FormatearFloat(QStringLiteral("0"), 2.5), 3);
    {
        // Writing and reading share the same separator, so a comma must not change the result.
        SeparadorDecimal coma(u',');
        EXPECT_DOUBLE_EQ(TDtmGnLibre::FormatearFloat(QStringLiteral("0.0"), 2.25), 2.3);
    }
    // Thousands separators do not read back.
    EXPECT_THROW(TDtmGnLibre::FormatearFloat(QStringLiteral("#,##0.00"), 1234.5), rtl::EConvertError);
}

struct FormatoDefCase {
    const char* Caso;
    Variant Valor;
    const char* Esperado;
};

TEST(FormatFloatDef, WritesTheDefaultForAValueThatIsNoNumber)
{
    // Empty passes as a number and is written as 0.00, whereas Null and letters fall back to the
    // default 9. Text that reads as a number is converted first, so 2.345 ends as 2.35.
    const std::vector<FormatoDefCase> cases = {
        {"real", 1.5, "1.50"},        {"texto numérico", u"2.345", "2.35"},
        {"Empty", Variant(), "0.00"}, {"Null", Variant::Null(), "9.00"},
        {"letras", u"abc", "9.00"},
    };
    for (const FormatoDefCase& c : cases) {
        SCOPED_TRACE(c.Caso);
        EXPECT_EQ(Texto(TDtmGnLibre::FormatFloatDef(QStringLiteral("0.00"), c.Valor, 9)), c.Esperado);
    }
}

TEST(FStFormatearFlotante, AlwaysWritesADecimalPoint)
{
    struct Caso {
        QChar Separador;
        double Numero;
        const char* Esperado;
    };
    // With a comma set, the text comes out as 1234,5 and the helper swaps the comma for a point.
    // 0.1 + 0.2 is slightly more than 0.3 as a double, and the text must not show it.
    const std::vector<Caso> cases = {
        {u'.', 1234.5, "1234.5"}, {u',', 1234.5, "1234.5"}, {u',', 0.1 + 0.2, "0.3"}, {u',', -7, "-7"}};
    for (const Caso& c : cases) {
        SCOPED_TRACE(c.Esperado);
        // Built anew for each row and gone before the next, so no separator leaks into another
        // row.
        SeparadorDecimal separador(c.Separador);
        EXPECT_EQ(Texto(TDtmGnLibre::FStFormatearFlotante(c.Numero)), c.Esperado);
    }
}

TEST(FormatearFecha, ReadsThePatternInLowerCase)
{
    // Whole days and a fraction of a day add up to one date-time value.
    const rtl::TDateTime fecha = rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(14, 7, 9, 0);
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"DD/MM/YYYY", "05/03/2024"},
        {"YYYY-MM-DD HH:NN:SS", "2024-03-05 14:07:09"},
        // Literal text is lowered too.
        {"D 'DE' MMMM", "5 de marzo"},
    };
    for (const auto& [formato, esperado] : cases) {
        SCOPED_TRACE(formato);
        EXPECT_EQ(Texto(TDtmGnLibre::FormatearFecha(fecha, QString::fromUtf8(formato))), esperado);
    }
}

struct NumeroCase {
    double Numero;
    const char* Separador;
    std::int16_t Decimales;
    const char* Esperado;
};

// No decimals also means no separator: 0.5 with a count of 0 is "1", and a count of -1 behaves the
// same. The separator may be of any length, even empty: 0.25 with one decimal is 0.3, and without
// its point it reads 03.
const std::vector<NumeroCase> NumeroCases = {
    {1234.567, ",", 2, "1234,57"},
    {0.5, ".", 0, "1"},
    {1234, ",", 0, "1234"},
    {5, ",", -1, "5"},
    {0.001, ".", 3, "0.001"},
    {0.25, "", 1, "03"},
    {1.005, ".", 2, "1.01"},
    {-1.005, ".", 2, "-1.01"},
    // A fraction that rounds up carries into the whole part; a number that rounds to zero has no sign.
    {9.996, ",", 2, "10,00"},
    {-0.004, ".", 2, "0.00"},
    {12.5, " y ", 2, "12 y 50"},
};

TEST(FormatearNumero, WritesWholePartSeparatorAndDecimals)
{
    for (const NumeroCase& c : NumeroCases) {
        SCOPED_TRACE(c.Esperado);
        EXPECT_EQ(Texto(TDtmGnLibre::FormatearNumero(c.Numero, QString::fromUtf8(c.Separador), c.Decimales)),
                  c.Esperado);
    }
}

// ---- Text and SQL -------------------------------------------------------------------------------------

TEST(SepararPalabras, SplitsAtBlanksAndDropsEmptyPieces)
{
    // Trimming only decides whether a piece counts; the piece itself is kept as it was, so the tab
    // inside "a\tb" survives.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("  hola  mundo "), {QStringLiteral("hola"), QStringLiteral("mundo")}},
        {QStringLiteral("uno"), {QStringLiteral("uno")}},
        {QString(), {}},
        // Only character 32 separates; a piece of control characters alone is empty once trimmed.
        {QStringLiteral("a\tb  c"), {QStringLiteral("a\tb"), QStringLiteral("c")}},
        {QStringLiteral(" \t x"), {QStringLiteral("x")}},
    };
    for (const auto& [frase, palabras] : cases) {
        SCOPED_TRACE(Texto(frase));
        EXPECT_EQ(TDtmGnLibre::SepararPalabras(frase), palabras);
    }
}

TEST(SentenciaWhere, CutsTheWhereClauseOfTheCommandText)
{
    // ORDER BY is looked up first and GROUP BY only when there is none, so with both present the
    // GROUP BY stays in the answer. The one character before the following clause is dropped, be
    // it a blank or a line break. Without WHERE the answer is empty whatever follows.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"SELECT * FROM T WHERE A = 1 ORDER BY B", "WHERE A = 1"},
        {"select * from t where a = 1 group by a", "where a = 1"},
        {"SELECT * FROM T WHERE A = 1 GROUP BY A ORDER BY A", "WHERE A = 1 GROUP BY A"},
        {"SELECT * FROM T\nWHERE A = :A\nORDER BY B", "WHERE A = :A"},
        {"SELECT * FROM T WHERE A = :A", "WHERE A = :A"},
        {"SELECT * FROM T ORDER BY A", ""},
        {"SELECT * FROM T", ""},
    };
    for (const auto& [sql, where] : cases) {
        SCOPED_TRACE(sql);
        data::TClientDataSet consulta;
        // The data set is never opened, because the helper reads nothing but the command text.
        consulta.SetCommandText(QString::fromUtf8(sql));
        EXPECT_EQ(Texto(TDtmGnLibre::SentenciaWhere(consulta)), where);
    }
}

// Records the command text of every open and answers one row.
class TConsultaOrdenada : public data::TClientDataSet {
public:
    // In order of opening, so the last entry is the text of the latest open.
    std::vector<QString> Textos;

protected:
    // Stands in for the provider, so that Open works without a database; one integer column with
    // one row is enough.
    data::TDataPacket FetchFromProvider() override
    {
        Textos.push_back(CommandText());
        return {{{QStringLiteral("A"), data::TFieldType::ftInteger}}, {{1}}};
    }
};

TEST(VerOrden, ReplacesTheOrderAndReopens)
{
    // The blanks around the old clause go with it, so exactly one blank stands before the new
    // ORDER BY in each row.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"SELECT * FROM T WHERE A = :A", "SELECT * FROM T WHERE A = :A ORDER BY B"},
        {"SELECT * FROM T WHERE A = :A order by A", "SELECT * FROM T WHERE A = :A ORDER BY B"},
        {"SELECT * FROM T WHERE A = :A ORDER BY A  ", "SELECT * FROM T WHERE A = :A ORDER BY B"},
    };
    for (const auto& [sql, ordenado] : cases) {
        SCOPED_TRACE(sql);
        TConsultaOrdenada consulta;
        consulta.SetCommandText(QString::fromUtf8(sql));
        consulta.Params().ParamByName(QStringLiteral("A")).SetAsInteger(5);
        // Opened beforehand, so that VerOrden has to close and reopen an active data set; that
        // makes two recorded texts.
        consulta.Open();

        TDtmGnLibre::VerOrden(consulta, QStringLiteral("B"));

        ASSERT_EQ(consulta.Textos.size(), 2U);
        EXPECT_EQ(Texto(consulta.Textos.back()), ordenado);
        EXPECT_TRUE(consulta.Active());
        // The bound value has to outlive the change of command text, or the reopened query would
        // run without it.
        EXPECT_EQ(consulta.Params().ParamByName(QStringLiteral("A")).Value(), Variant(5));
    }
}

TEST(VerOrden, ABlankOrderDropsTheClause)
{
    TConsultaOrdenada consulta;
    consulta.SetCommandText(QStringLiteral("SELECT * FROM T ORDER BY A"));
    // This data set has not been opened yet, so the Close that VerOrden starts with must do no
    // harm here.
    TDtmGnLibre::VerOrden(consulta, QStringLiteral("B DESC, C"));
    TDtmGnLibre::VerOrden(consulta, QStringLiteral("  "));
    EXPECT_EQ(consulta.Textos, (std::vector<QString>{QStringLiteral("SELECT * FROM T ORDER BY B DESC, C"),
                                                     QStringLiteral("SELECT * FROM T")}));
}

// ---- Ranges -------------------------------------------------------------------------------------------

struct RangoCase {
    const char* Caso;
    // Same order as the arguments: left and right bound of the first range, then of the second.
    Variant Izq1, Der1, Izq2, Der2;
    TArrayVar Esperado;
};

TEST(IntersecRangNum, AnswersTheCommonPartOrNull)
{
    const Variant nulo = Variant::Null();
    const Variant enero = Variant::FromDate(rtl::EncodeDate(2024, 1, 1));
    const Variant marzo = Variant::FromDate(rtl::EncodeDate(2024, 3, 1));
    const Variant junio = Variant::FromDate(rtl::EncodeDate(2024, 6, 1));
    // The greater left bound and the lesser right bound form the answer, valid only while left <=
    // right. 1 to 4 and 5 to 9 give 5 and 4, hence two Nulls; 1 to 5 and 5 to 9 share a single
    // point, kept as 5 to 5. One bound that cannot be compared turns both results into Null.
    const std::vector<RangoCase> cases = {
        {"se cruzan", 1, 10, 5, 20, {5, 10}},
        {"en otro orden", 5, 20, 1, 10, {5, 10}},
        {"uno dentro del otro", 1, 20, 5, 10, {5, 10}},
        {"se tocan", 1, 5, 5, 9, {5, 5}},
        {"no se tocan", 1, 4, 5, 9, {nulo, nulo}},
        {"fechas", enero, junio, marzo, junio, {marzo, junio}},
        {"textos", u"A", u"M", u"C", u"Z", {u"C", u"M"}},
        {"texto numérico", 1, 10, u"5", 20, {u"5", 10}},
        {"límite nulo a la izquierda", nulo, 10, 5, 20, {nulo, nulo}},
        {"límite nulo a la derecha", 1, 10, 5, nulo, {nulo, nulo}},
        {"texto contra número", 1, 10, u"x", 20, {nulo, nulo}},
    };
    for (const RangoCase& c : cases) {
        SCOPED_TRACE(c.Caso);
        const TArrayVar rango = TDtmGnLibre::IntersecRangNum(c.Izq1, c.Der1, c.Izq2, c.Der2);
        // The kind is checked as well, because a bound comes back as it was passed: the text "5"
        // must not turn into a number.
        EXPECT_EQ(rango.first.Type(), c.Esperado.first.Type());
        EXPECT_EQ(rango.first, c.Esperado.first);
        EXPECT_EQ(rango.second.Type(), c.Esperado.second.Type());
        EXPECT_EQ(rango.second, c.Esperado.second);
    }
}

} // namespace
