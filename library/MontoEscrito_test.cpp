/*
 * Checks the amount-in-words routines at three levels: single steps on the figure buffer, whole
 * amounts in words, and the loading of currency words from a company row or the settings file. The
 * fixture gives each test a fake company query and a root folder of its own, and the Monto helpers
 * pass the query to MontoALetras and return the text for comparison. The routines keep their
 * currency words and figures in module-wide state that the fixture does not reset, so what one
 * call loads is still there for the next, even across tests. Tests about fallback therefore load a
 * known company first and only then make the load fail.
 */
#include "library/MontoEscrito.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldTypes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"
#include "testing/QtPrinters.h"
#include "testing/SuiteRoot.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using data::TFieldType;
using rtl::Variant;

// The text ends in "= ", so adding a company code completes it, and its length marks where the
// code starts when the fake takes it apart. The two blanks before FROM count, because recorded
// queries are compared character for character.
const QString SqlMoneda = QStringLiteral(
    "SELECT UNI_DADE, UNI_DADS, CEN_TAVO, TER_MINA, FOR_CTVO  FROM GN_EMPRE WHERE COD_EMPR = ");
// FOR_CTVO stands alone as the column that tests remove: the words before it have then already
// been replaced when the load fails, which makes a half-finished load visible.
const QStringList ColumnasMoneda = {QStringLiteral("UNI_DADE"), QStringLiteral("UNI_DADS"),
                                    QStringLiteral("CEN_TAVO"), QStringLiteral("TER_MINA"),
                                    QStringLiteral("FOR_CTVO")};

// The currency columns of one company by name; a column left out reads as Null.
using TFila = std::map<QString, Variant>;

// Taking Variants lets a caller pass a literal, an empty text or Null for each column; the last
// two give different results for the cents word.
TFila Moneda(const Variant& unidad, const Variant& unidades, const Variant& centavos, const Variant& terminal,
             const Variant& formato)
{
    return {{QStringLiteral("UNI_DADE"), unidad},
            {QStringLiteral("UNI_DADS"), unidades},
            {QStringLiteral("CEN_TAVO"), centavos},
            {QStringLiteral("TER_MINA"), terminal},
            {QStringLiteral("FOR_CTVO"), formato}};
}

// The currency name and the closing tag differ from the defaults PESOS and MCTE, so a leftover
// dollar word is told apart from a default one.
const TFila Dolares = Moneda(u"DOLAR", u"DOLARES", u"CENTAVOS", u"USD", u"$U");

// GN_EMPRE as the provider answers the company query: the row of the company whose code ends the command
// text, with the columns of Columnas. Every command text is recorded; with Falla set the query fails.
class TConsultaGnEmpre : public data::TClientDataSet {
public:
    TConsultaGnEmpre() : data::TClientDataSet(QStringLiteral("QryTemporal")) {}

    // A code that is missing here gives an answer without rows, while a code with an empty map
    // gives one row of Nulls. Both must lead to the default words.
    std::map<int, TFila> Empresas;
    // Each instance has its own copy, so removing a column for one test leaves ColumnasMoneda
    // whole for the others.
    QStringList Columnas = ColumnasMoneda;
    bool Falla = false;
    QStringList Consultas;

protected:
    // Builds the answer from the command text alone. A text ending in "= 99" gives code 99; with
    // no such key in Empresas the packet has its columns but no row.
    data::TDataPacket FetchFromProvider() override
    {
        // Recorded before anything can raise, so a failing query is counted too.
        Consultas.append(CommandText());
        if (Falla)
            throw rtl::Exception(QStringLiteral("Error de la base de datos"));
        // The loader swallows this exception and falls back to other words, so a changed query
        // shows up in a test as wrong currency words, not as this message.
        if (!CommandText().startsWith(SqlMoneda))
            throw rtl::Exception(QStringLiteral("Consulta inesperada: ") + CommandText());
        data::TDataPacket packet;
        // The columns are declared even when no row follows. A company without a row then reads as
        // Null, whereas a column absent from the packet is a failure of the load.
        for (const QString& columna : Columnas)
            packet.Fields.push_back({columna, TFieldType::ftString, 30});
        const auto empresa = Empresas.find(CommandText().mid(SqlMoneda.size()).toInt());
        if (empresa != Empresas.end()) {
            data::TRecordValues fila;
            for (const QString& columna : Columnas) {
                const auto valor = empresa->second.find(columna);
                // A column that the company's map lacks becomes Null here, which is how company 1,
                // with its empty map, gets five Nulls.
                fila.push_back(valor == empresa->second.end() ? Variant::Null() : valor->second);
            }
            packet.Rows.push_back(fila);
        }
        return packet;
    }
};

// A dataset that is not a client dataset: it has no SQL text to point at the company, and answers currency
// words that must never be read.
class TDatosSinSQL : public data::TDataSet {
protected:
    // If the loader opened this dataset although its query could not be set, AJENO would turn up
    // in the amount and fail the comparison.
    data::TDataPacket FetchData() override
    {
        data::TDataPacket packet;
        data::TRecordValues fila;
        for (const QString& columna : ColumnasMoneda) {
            packet.Fields.push_back({columna, TFieldType::ftString, 30});
            fila.push_back(QStringLiteral("AJENO"));
        }
        packet.Rows.push_back(fila);
        return packet;
    }
};

// A suite root of its own (VORLIX_ROOT, put back afterwards) and the company query with company 1, whose
// currency columns are all Null, and company 2, in dollars.
class MontoEscritoTest : public testing::Test {
protected:
    // Restores only the fake's companies; the currency words held by the module stay as the
    // previous test left them.
    void SetUp() override { FConsulta.Empresas = {{1, {}}, {2, Dolares}}; }

    // A failed ASSERT in a helper leaves the helper only: the test is marked as failed but its
    // remaining lines still run.
    void EscribirTextos(const QString& text) { ASSERT_TRUE(FRoot.WriteTextos(text)); }

    std::string Monto(std::int16_t empresa, data::TDataSet* datos, long double monto)
    {
        return MontoALetras(empresa, datos, monto).toStdString();
    }
    // Uses the fixture's own query; the three-argument form is for tests that need another dataset
    // or none.
    std::string Monto(std::int16_t empresa, long double monto) { return Monto(empresa, &FConsulta, monto); }

    TConsultaGnEmpre FConsulta;

private:
    // Starts without a settings file until EscribirTextos writes one, which the tests of the
    // missing file rely on.
    testing_support::SuiteRoot FRoot;
};

// Most literals in the tables are doubles widened to long double, so -1234.56 arrives with the
// rounding error of a double and must still give 56 cents.
struct CasoMonto {
    long double Monto;
    std::string Texto;
};

// The caller's function chooses company and dataset, so a table holds only amounts and texts.
// EXPECT_EQ lets the loop go on after a mismatch, and the trace tells which amount failed.
void ComprobarMontos(const std::vector<CasoMonto>& casos,
                     const std::function<std::string(long double)>& monto)
{
    for (const CasoMonto& c : casos) {
        SCOPED_TRACE(std::to_string(static_cast<double>(c.Monto)));
        EXPECT_EQ(monto(c.Monto), c.Texto);
    }
}

// ---- Words of the figures -------------------------------------------------------------------------------

TEST_F(MontoEscritoTest, WritesTheDocumentedExamplesWithTheDefaultWords)
{
    // The integer part 0 has no words, so 0.5 starts directly with PESOS. Only an amount of
    // exactly 0 takes the CERO form, with one blank before the tag and no asterisks.
    ComprobarMontos({{1500000, "UN MILLON QUINIENTOS MIL PESOS  MCTE *****"},
                     {2000000, "DOS MILLONES DE PESOS  MCTE *****"},
                     {101.25, "CIENTO  UN PESOS CON VEINTICINCO CENTAVOS  MCTE *****"},
                     {-21, "MENOS VEINTIUN PESOS  MCTE *****"},
                     {0.5, "PESOS CON CINCUENTA CENTAVOS  MCTE *****"},
                     {1, "UN PESOS  MCTE *****"},
                     {0, "CERO PESOS MCTE"}},
                    [this](long double monto) { return Monto(1, monto); });
}

// Every group boundary, through the figure buffer and through the whole amount.
TEST_F(MontoEscritoTest, WritesTheWordsOfEveryGroup)
{
    // The figures split from the right into sixes: 1002000000000 is 1, 002000 and 000000, giving
    // UN BILLON, DOS MIL MILLONES and, as the last six are 0, DE. With 1000000000001 the middle
    // group is empty and its word is left out, while the final 1 suppresses DE.
    const std::vector<CasoMonto> casos = {
        {0, ""},
        {1, "UN "},
        {2, "DOS "},
        {9, "NUEVE "},
        {10, "DIEZ "},
        {11, "ONCE "},
        {12, "DOCE "},
        {13, "TRECE "},
        {14, "CATORCE "},
        {15, "QUINCE "},
        {16, "DIECISEIS "},
        {17, "DIECISIETE "},
        {18, "DIECIOCHO "},
        {19, "DIECINUEVE "},
        {20, "VEINTE "},
        {21, "VEINTIUN "},
        {22, "VEINTIDOS "},
        {29, "VEINTINUEVE "},
        {30, "TREINTA "},
        {31, "TREINTA Y UN "},
        {47, "CUARENTA Y SIETE "},
        {58, "CINCUENTA Y OCHO "},
        {66, "SESENTA Y SEIS "},
        {73, "SETENTA Y TRES "},
        {84, "OCHENTA Y CUATRO "},
        {99, "NOVENTA Y NUEVE "},
        {100, "CIEN "},
        {101, "CIENTO  UN "},
        {110, "CIENTO  DIEZ "},
        {115, "CIENTO  QUINCE "},
        {120, "CIENTO  VEINTE "},
        {200, "DOSCIENTOS "},
        {300, "TRESCIENTOS "},
        {400, "CUATROCIENTOS "},
        {500, "QUINIENTOS "},
        {600, "SEISCIENTOS "},
        {700, "SETECIENTOS "},
        {800, "OCHOCIENTOS "},
        {900, "NOVECIENTOS "},
        {999, "NOVECIENTOS NOVENTA Y NUEVE "},
        {1000, "UN MIL "},
        {1001, "UN MIL UN "},
        {1100, "UN MIL CIEN "},
        {2000, "DOS MIL "},
        {21000, "VEINTIUN MIL "},
        {31000, "TREINTA Y UN MIL "},
        {100000, "CIEN MIL "},
        {101000, "CIENTO  UN MIL "},
        {999999, "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE "},
        {1000000, "UN MILLON DE "},
        {1000001, "UN MILLON UN "},
        {1001000, "UN MILLON UN MIL "},
        {1999999, "UN MILLON NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE "},
        {2000000, "DOS MILLONES DE "},
        {2000001, "DOS MILLONES UN "},
        {21000000, "VEINTIUN MILLONES DE "},
        {31000000, "TREINTA Y UN MILLONES DE "},
        {100000000, "CIEN MILLONES DE "},
        {999000000, "NOVECIENTOS NOVENTA Y NUEVE MILLONES DE "},
        {1000000000, "UN MIL MILLONES DE "},
        {1000000001, "UN MIL MILLONES UN "},
        {1001000000, "UN MIL UN MILLONES DE "},
        {2000000000, "DOS MIL MILLONES DE "},
        {2500000000, "DOS MIL QUINIENTOS MILLONES DE "},
        {30727514857, "TREINTA MIL SETECIENTOS VEINTISIETE MILLONES QUINIENTOS CATORCE MIL OCHOCIENTOS "
                      "CINCUENTA Y SIETE "},
        {999999999999, "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS "
                       "NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE "},
        {1000000000000, "UN BILLON DE "},
        {1000000000001, "UN BILLON UN "},
        {1000001000000, "UN BILLON UN MILLON DE "},
        {1002000000000, "UN BILLON DOS MIL MILLONES DE "},
        {2000000000000, "DOS BILLONES DE "},
        {21000000000000, "VEINTIUN BILLONES DE "},
        {999999999999999, "NOVECIENTOS NOVENTA Y NUEVE BILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS "
                          "NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y "
                          "NUEVE "},
    };
    for (const CasoMonto& c : casos) {
        SCOPED_TRACE(std::to_string(static_cast<long long>(c.Monto)));
        int cifras = 0;
        // Must come directly before CifrasALetras, which reads the buffer filled here. The whole
        // amount is written last because it goes through the same buffer.
        CargarCifras(cifras, c.Monto);
        // 0 counts as one figure, as in the text "0", although its words are empty.
        EXPECT_EQ(cifras, static_cast<int>(std::to_string(static_cast<long long>(c.Monto)).size()));
        EXPECT_EQ(CifrasALetras(cifras).toStdString(), c.Texto);
        // 0 is left out because the whole amount has its own form, not the empty words followed by
        // PESOS.
        if (c.Monto != 0) {
            EXPECT_EQ(Monto(1, c.Monto), c.Texto + "PESOS  MCTE *****");
        }
    }
}

TEST_F(MontoEscritoTest, RejectsNumbersItCannotWrite)
{
    // 1e15 is the first number with 16 figures, one above the highest accepted. The others break
    // the remaining conditions: not negative, whole, and a real number.
    for (const long double numero : {1e15L, -1.0L, 1.5L, std::numeric_limits<long double>::quiet_NaN()}) {
        SCOPED_TRACE(std::to_string(static_cast<double>(numero)));
        int cifras = 0;
        EXPECT_THROW(CargarCifras(cifras, numero), rtl::Exception);
    }
    EXPECT_THROW(Monto(1, 1e15L), rtl::Exception);
    // A negative amount is normally valid, since its sign becomes MENOS; infinity has to be
    // refused all the same.
    EXPECT_THROW(Monto(1, -std::numeric_limits<long double>::infinity()), rtl::Exception);
}

// ---- Sign and cents -------------------------------------------------------------------------------------

TEST_F(MontoEscritoTest, WritesNegativesAndRoundsTheCents)
{
    // The ties are exact in binary: 0.125 is 12.5 hundredths and goes to 12, 0.375 is 37.5 and
    // goes to 38. In 999999.996 the cents are 99.6, round to 100 and carry, so the integer part
    // becomes 1000000 and gains its DE.
    ComprobarMontos(
        {
            {-1000000, "MENOS UN MILLON DE PESOS  MCTE *****"},
            {-0.5, "MENOS PESOS CON CINCUENTA CENTAVOS  MCTE *****"},
            {-1234.56,
             "MENOS UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS CON CINCUENTA Y SEIS CENTAVOS  MCTE *****"},
            {0.01, "PESOS CON UN CENTAVOS  MCTE *****"},
            {0.99, "PESOS CON NOVENTA Y NUEVE CENTAVOS  MCTE *****"},
            // Half a cent goes to the even cent.
            {0.125, "PESOS CON DOCE CENTAVOS  MCTE *****"},
            {0.375, "PESOS CON TREINTA Y OCHO CENTAVOS  MCTE *****"},
            {2.625, "DOS PESOS CON SESENTA Y DOS CENTAVOS  MCTE *****"},
            // Less than half a cent is no cents, but the amount is not zero.
            {0.004, "PESOS  MCTE *****"},
            // Cents that round to 100 are one unit more.
            {1.999, "DOS PESOS  MCTE *****"},
            {10.999, "ONCE PESOS  MCTE *****"},
            {0.9951, "UN PESOS  MCTE *****"},
            {999999.996, "UN MILLON DE PESOS  MCTE *****"},
            {-1.999, "MENOS DOS PESOS  MCTE *****"},
        },
        [this](long double monto) { return Monto(1, monto); });
}

TEST_F(MontoEscritoTest, WritesTheCentsByTheCompanyFormat)
{
    struct Caso {
        const char* Nombre;
        Variant Formato;
        Variant Centavos;
        long double Monto;
        std::string Texto;
    };
    // "$U" holds a U as well, so it has to be recognised before the replacement, or 1.25 would
    // read "$25". The figure has no leading zero: 5.05 gives 5/100. An empty cents word is kept,
    // leaving three blanks before USD, while a Null one becomes CENTAVOS.
    const std::vector<Caso> casos = {
        {"en letras", u"$U", u"CENTAVOS", 101.25, "CIENTO  UN DOLARES CON VEINTICINCO CENTAVOS  USD *****"},
        {"formato nulo", Variant::Null(), u"CENTAVOS", 1.25,
         "UN DOLARES CON VEINTICINCO CENTAVOS  USD *****"},
        {"con U", u"U/100", u"CENTAVOS", 1.25, "UN DOLARES CON 25/100 CENTAVOS  USD *****"},
        {"con U, una cifra", u"U/100", u"CENTAVOS", 5.05, "CINCO DOLARES CON 5/100 CENTAVOS  USD *****"},
        {"solo la primera U", u"(U) UU", u"CENTAVOS", 1.25, "UN DOLARES CON (25) UU CENTAVOS  USD *****"},
        {"sin U", u"M.N.", u"CENTAVOS", 1.25, "UN DOLARES CON 25CENTAVOS  USD *****"},
        {"u minúscula", u"u/100", u"CENTAVOS", 1.25, "UN DOLARES CON 25CENTAVOS  USD *****"},
        {"palabra vacía", u"$U", u"", 1.25, "UN DOLARES CON VEINTICINCO   USD *****"},
        {"palabra nula", u"$U", Variant::Null(), 1.25, "UN DOLARES CON VEINTICINCO CENTAVOS  USD *****"},
        {"sin centavos", u"U/100", u"CENTAVOS", 1, "UN DOLARES  USD *****"},
        {"cero", u"U/100", u"CENTAVOS", 0, "CERO DOLARES USD"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nombre);
        // Replaces company 3 on each turn; the new format takes effect because the words are
        // loaded again with every amount.
        FConsulta.Empresas[3] = Moneda(u"DOLAR", u"DOLARES", c.Centavos, u"USD", c.Formato);
        EXPECT_EQ(Monto(3, c.Monto), c.Texto);
    }
}

// ---- Currency words of the company ----------------------------------------------------------------------

TEST_F(MontoEscritoTest, QueriesTheCompanyOnEveryCall)
{
    EXPECT_EQ(Monto(2, 1), "UN DOLARES  USD *****");
    // Repeating the same company must produce a second query, so a cache by company code would
    // fail the comparison of Consultas below.
    EXPECT_EQ(Monto(2, 1), "UN DOLARES  USD *****");
    EXPECT_EQ(Monto(1, 1), "UN PESOS  MCTE *****");
    EXPECT_EQ(Monto(2, 1), "UN DOLARES  USD *****");
    // A company without a row reads as Null columns: the defaults, not the last company's words.
    EXPECT_EQ(Monto(99, 1), "UN PESOS  MCTE *****");
    EXPECT_EQ(FConsulta.Consultas, QStringList({SqlMoneda + u'2', SqlMoneda + u'2', SqlMoneda + u'1',
                                                SqlMoneda + u'2', SqlMoneda + QStringLiteral("99")}));
}

// The words come from section MONTO0 (keys left out take their defaults) whenever the company row cannot
// be read, whatever the last company was.
TEST_F(MontoEscritoTest, FallsBackToTheSettingsFile)
{
    // The values MAL in the section without a number are decoys: one of them in the result means
    // the wrong section was read.
    EscribirTextos(QStringLiteral("[MONTO]\nunidades=MAL\nCentavos=MAL\nterminal=MAL\nformato_centavo=MAL\n"
                                  "[MONTO0]\nunidades=SOLES\ncentavos=CENTIMOS\nterminal=PEN\n"
                                  "formato_centavo=U/100\n"));
    struct Caso {
        const char* Nombre;
        // Picks the dataset to pass from the two made for the turn, after spoiling it if the case
        // needs that.
        std::function<data::TDataSet*(TConsultaGnEmpre&, TDatosSinSQL&)> Datos;
    };
    const std::vector<Caso> casos = {
        {"sin dataset", [](TConsultaGnEmpre&, TDatosSinSQL&) -> data::TDataSet* { return nullptr; }},
        {"la consulta falla",
         [](TConsultaGnEmpre& consulta, TDatosSinSQL&) -> data::TDataSet* {
             consulta.Falla = true;
             return &consulta;
         }},
        {"falta una columna",
         [](TConsultaGnEmpre& consulta, TDatosSinSQL&) -> data::TDataSet* {
             // The dollar words before this column are already read when the load fails, so the
             // expected SOLES shows that the file replaces those too.
             consulta.Columnas.removeAll(QStringLiteral("FOR_CTVO"));
             return &consulta;
         }},
        {"dataset sin SQL", [](TConsultaGnEmpre&, TDatosSinSQL& otro) -> data::TDataSet* { return &otro; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nombre);
        // Puts dollar words back first; otherwise the SOLES left by the previous turn would
        // satisfy the check even if the file were not read again.
        EXPECT_EQ(Monto(2, 1), "UN DOLARES  USD *****");
        // New datasets on each turn keep a failure flag or a removed column from reaching the next
        // case.
        TConsultaGnEmpre consulta;
        consulta.Empresas = {{2, Dolares}};
        TDatosSinSQL otro;
        EXPECT_EQ(Monto(2, c.Datos(consulta, otro), 1.25), "UN SOLES CON 25/100 CENTIMOS  PEN *****");
    }
}

TEST_F(MontoEscritoTest, ReadsOnlyTheNumberedSection)
{
    EscribirTextos(QStringLiteral("[MONTO]\nunidades=SOLES\nterminal=PEN\n"));
    EXPECT_EQ(Monto(2, 1), "UN DOLARES  USD *****");
    // The file exists but lacks MONTO0, so each word takes its default. Dollars would remain only
    // if the file itself were missing.
    EXPECT_EQ(Monto(2, nullptr, 1.25), "UN PESOS CON VEINTICINCO CENTAVOS  MCTE *****");
}

// Without the settings file the words stay as they were, including those read before the failure.
TEST_F(MontoEscritoTest, WithoutTheSettingsFileKeepsTheWordsLastRead)
{
    EXPECT_EQ(Monto(2, 1), "UN DOLARES  USD *****");
    EXPECT_EQ(Monto(2, nullptr, 1.25), "UN DOLARES CON VEINTICINCO CENTAVOS  USD *****");

    // Leaves the format U/100 in the module, which differs from the $U of the next company and so
    // shows where the format came from.
    FConsulta.Empresas[3] = Moneda(u"DOLAR", u"DOLARES", u"CENTAVOS", u"USD", u"U/100");
    EXPECT_EQ(Monto(3, 1.25), "UN DOLARES CON 25/100 CENTAVOS  USD *****");
    TConsultaGnEmpre sinFormato;
    sinFormato.Empresas = {{4, Moneda(u"SOL", u"SOLES", u"CENTIMOS", u"PEN", u"$U")}};
    sinFormato.Columnas.removeAll(QStringLiteral("FOR_CTVO"));
    // SOLES, CENTIMOS and PEN were read before the missing FOR_CTVO stopped the load; the format
    // is still that of company 3, hence 25/100 and not words.
    EXPECT_EQ(Monto(4, &sinFormato, 1.25), "UN SOLES CON 25/100 CENTIMOS  PEN *****");
}

// A process of its own, so that no earlier amount has loaded any words.
TEST_F(MontoEscritoTest, FirstCallWithoutCompanyNorSettingsFileHasEmptyWords)
{
    // In this style the child starts the test program afresh and runs only this test; a plain fork
    // would inherit the words loaded by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An empty format is neither $U nor holds a U, so the figure is joined to the empty cents
    // word. The three blanks after 25 are the one closing the cents, the one before the tag and
    // the one before the asterisks. The child exits with 0 only on an exact match and prints its
    // text for the report.
    EXPECT_EXIT(
        {
            const QString texto = MontoALetras(1, nullptr, 1.25);
            std::fputs(texto.toUtf8().constData(), stderr);
            std::exit(texto == QStringLiteral("UN  CON 25   *****") ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// ---- Field text and SQL text ----------------------------------------------------------------------------

TEST(MontoEscritoCampos, ReadsTheFieldTextOrTheDefault)
{
    data::TClientDataSet datos(QStringLiteral("Datos"));
    datos.FieldDefs() = {{QStringLiteral("TEXTO"), TFieldType::ftString, 10},
                         {QStringLiteral("NULO"), TFieldType::ftString, 10},
                         {QStringLiteral("NUMERO"), TFieldType::ftInteger}};
    // The field definitions must be in place before this call, which creates the dataset from
    // them, without records.
    datos.CreateDataSet();
    // Turns an exception into text, so that values and error messages are compared in the same
    // way.
    const auto texto = [&](const data::TDataSet* dataset, const char* campo) {
        try {
            return CampoComoTexto(dataset, QString::fromLatin1(campo), QStringLiteral("DEF")).toStdString();
        } catch (const rtl::Exception& e) {
            return "error: " + e.Message().toStdString();
        }
    };
    // Must run before Append, while there is still no record to read.
    EXPECT_EQ(texto(&datos, "TEXTO"), "DEF") << "no record";
    datos.Append();
    datos.FieldByName(QStringLiteral("TEXTO")).SetAsString(QStringLiteral(" PESO "));
    // NULO is deliberately given no value, so it is Null in the posted record.
    datos.FieldByName(QStringLiteral("NUMERO")).SetAsInteger(7);
    datos.Post();
    // The field is found in lower case too, and the blanks around its value are not trimmed.
    EXPECT_EQ(texto(&datos, "texto"), " PESO ");
    EXPECT_EQ(texto(&datos, "NULO"), "DEF");
    EXPECT_EQ(texto(&datos, "NUMERO"), "7");
    EXPECT_EQ(texto(&datos, "OTRO"), "error: Campo No Asignado");
    EXPECT_EQ(texto(nullptr, "TEXTO"), "error: DataSet No Asignado");
}

TEST(MontoEscritoCampos, SetsTheSQLTextOfClientDataSetsOnly)
{
    const QString sql = SqlMoneda + u'5';
    for (const char* propiedad : {"SQL", "sql"}) {
        SCOPED_TRACE(propiedad);
        // A new dataset for each spelling, so the text set under the first name cannot make the
        // second pass.
        data::TClientDataSet consulta;
        EXPECT_TRUE(AsignarSQLDataset(&consulta, QString::fromLatin1(propiedad), sql));
        EXPECT_EQ(consulta.CommandText(), sql);
    }
    data::TClientDataSet consulta;
    EXPECT_FALSE(AsignarSQLDataset(&consulta, QStringLiteral("Filter"), sql));
    // A refused property name must leave the command text untouched, not merely answer false.
    EXPECT_TRUE(consulta.CommandText().isEmpty());
    TDatosSinSQL otro;
    EXPECT_FALSE(AsignarSQLDataset(&otro, QStringLiteral("SQL"), sql));
    // Unlike CampoComoTexto, a null dataset is answered with false here and raises nothing.
    EXPECT_FALSE(AsignarSQLDataset(nullptr, QStringLiteral("SQL"), sql));
}

} // namespace
