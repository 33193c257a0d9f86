/*
 * Checks when a query is reopened for a new list of values, what its parameters then hold, and how
 * the text and conversion helpers answer at their edges. Most tests walk a table whose rows pair
 * an input with the expected result. The query tests run on a dataset that answers from six fixed
 * contract rows and records the parameter values of each fetch. They can therefore count the opens
 * and see what a query ran with, not just its final state. The conversion test sets global format
 * settings and restores them within the same row.
 */
#include "library/UGnLibre.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/Params.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"
#include "testing/QtPrinters.h"

#include <QString>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using data::TFieldType;
using rtl::Variant;
using rtl::VarType;
using Valores = std::vector<Variant>;

// The two longer queries are built from this one at start-up, and initialisation within a file
// runs from top to bottom, so this constant has to stay above them.
const QString SqlContrato =
    QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPL = :COD_EMPL AND NRO_CONT = :NRO_CONT");
// FEC_INGR adds a third parameter that tests can leave unset. The fake rows have no such column,
// so its value does not change which rows come back.
const QString SqlContratoDesde = SqlContrato + QStringLiteral(" AND FEC_INGR >= :FEC_INGR");
// The employee code is used twice: the query declares COD_EMPL, NRO_CONT, COD_EMPL.
const QString SqlContratoConAcumulados =
    SqlContrato +
    QStringLiteral(" AND COD_EMPL IN (SELECT COD_EMPL FROM NM_ACUMU WHERE COD_EMPL = :COD_EMPL)");

// A query answered from a small contract table: the rows whose columns equal the parameters of the same
// name (parameters that name no column do not filter). Every open is recorded with its parameter values.
class TConsultaContada : public data::TClientDataSet {
public:
    // The dataset name is part of the messages expected in SinAsignarCases, so the two have to
    // change together.
    explicit TConsultaContada(const QString& sql) : TClientDataSet(QStringLiteral("QryContratos"))
    {
        // Setting the text also declares the parameters: tests index Params() right after
        // construction without creating any.
        SetCommandText(sql);
    }

    // One entry per fetch, oldest first, with the values in parameter order. A call that is
    // refused before the open adds nothing.
    std::vector<Valores> Aperturas;

protected:
    data::TDataPacket FetchFromProvider() override
    {
        // Recorded at fetch time, so a later change to the parameters cannot alter what an earlier
        // open is seen to have used.
        Aperturas.push_back(Params().ParamValues());
        data::TDataPacket packet;
        // The column order must match the order of the values in each row below, because Coincide
        // pairs them by index.
        packet.Fields = {{QStringLiteral("COD_EMPL"), TFieldType::ftInteger},
                         {QStringLiteral("NRO_CONT"), TFieldType::ftString, 10},
                         {QStringLiteral("LINEA"), TFieldType::ftInteger}};
        // Each contract has its own row count: 5 "A" has three, 5 "B" one and 7 "B" two. The count
        // alone therefore tells which contract the query ran with, and an unknown one such as 9
        // "Z" gives 0.
        const std::vector<data::TRecordValues> contratos = {{5, u"A", 1}, {5, u"A", 2}, {5, u"A", 3},
                                                            {5, u"B", 1}, {7, u"B", 1}, {7, u"B", 2}};
        for (const data::TRecordValues& fila : contratos) {
            if (Coincide(packet.Fields, fila))
                packet.Rows.push_back(fila);
        }
        return packet;
    }

private:
    bool Coincide(const data::TFieldDefs& columnas, const data::TRecordValues& fila) const
    {
        // Goes by column rather than by parameter, so a name that occurs twice in the query is
        // looked up once per column.
        for (std::size_t c = 0; c < columnas.size(); ++c) {
            const data::TParam* param = Params().FindParam(columnas[c].Name);
            // A column without a parameter, such as LINEA, lets the row through. The comparison is
            // that of Variant, which also matches across kinds, as the text "5" with the number 5.
            if (param != nullptr && !(param->Value() == fila[c]))
                return false;
        }
        return true;
    }
};

// Turns the outcome of a call into text that a table can hold: the message when it raises, the
// empty text when it returns. Exceptions not derived from rtl::Exception pass through and fail the
// test.
std::string MensajeDe(TConsultaContada& consulta, const Valores& valores)
{
    try {
        TDtmGnLibre::ReConsultar(consulta, valores);
    } catch (const rtl::Exception& e) {
        return e.Message().toStdString();
    }
    return {};
}

// ---- When it reopens ----------------------------------------------------------------------------------

struct ReaperturaCase {
    const char* Caso;
    // Closing keeps the parameter values, so in that case the values still match and the closed
    // state alone causes the reopen.
    bool CerrarAntes;
    Valores Segundos;
    bool Forzar;
    // Whether the second call fetches again, which makes two recorded opens instead of one.
    bool Reabre;
    Valores Parametros; // after the second call
    // Rows after the second call; it also decides the expected position, 1 with rows and 0
    // without.
    int Filas;
};

// Every case first opens contract 5 "A" (three rows) and moves to its last row.
const std::vector<ReaperturaCase> ReaperturaCases = {
    {"mismos valores", false, {5, u"A"}, false, false, {5, u"A"}, 3},
    {"mismos valores, texto que se lee como el número", false, {u"5", u"A"}, false, false, {5, u"A"}, 3},
    {"mismos valores, forzado", false, {5, u"A"}, true, true, {5, u"A"}, 3},
    {"mismos valores, consulta cerrada", true, {5, u"A"}, false, true, {5, u"A"}, 3},
    {"un Null conserva el valor anterior", false, {5, Variant::Null()}, false, true, {5, u"A"}, 3},
    {"un Empty conserva el valor anterior", false, {Variant(), u"B"}, false, true, {5, u"B"}, 1},
    {"lista vacía", false, {}, false, true, {5, u"A"}, 3},
    {"otro contrato", false, {7, u"B"}, false, true, {7, u"B"}, 2},
    {"contrato sin filas", false, {9, u"Z"}, false, true, {9, u"Z"}, 0},
};

// A Null or Empty makes ParametrosIguales answer false, so the query reopens, but Reabrir skips
// that value and the old one stays. With {5, Null} after {5, "A"} there is a second open, again
// with 5 and "A". The empty list works the same way: nothing is assigned, yet it reopens.
TEST(ReConsultar, ReopensOnlyWhenNeededAndLeavesTheFirstRow)
{
    for (const ReaperturaCase& c : ReaperturaCases) {
        SCOPED_TRACE(c.Caso);
        TConsultaContada consulta(SqlContrato);
        TDtmGnLibre::ReConsultar(consulta, {5, u"A"});
        // Moves away from the first row, so that ending on row 1 proves the call went back there
        // even when it did not reopen.
        consulta.Last();
        if (c.CerrarAntes)
            consulta.Close();

        TDtmGnLibre::ReConsultar(consulta, c.Segundos, c.Forzar);

        // The first call on a new query accounts for one open; the second adds another only when
        // it reopens.
        EXPECT_EQ(consulta.Aperturas.size(), c.Reabre ? 2U : 1U);
        EXPECT_EQ(consulta.Params().ParamValues(), c.Parametros);
        ASSERT_TRUE(consulta.Active());
        EXPECT_EQ(consulta.RecordCount(), c.Filas);
        // ReConsultar does not call First on an empty result, where the record number is 0.
        EXPECT_EQ(consulta.RecNo(), c.Filas > 0 ? 1 : 0);
    }
}

struct IgualesCase {
    const char* Caso;
    Valores Actuales; // set directly on the three parameters
    // May be shorter than the parameter list: with two values the third parameter is not looked
    // at.
    Valores Dados;
    bool Iguales;
};

const std::vector<IgualesCase> IgualesCases = {
    {"solo cuentan los valores dados", {5, u"A", Variant::Null()}, {5, u"A"}, true},
    {"variantes de distinto tipo", {5, u"A", 45000}, {u"5", u"A", Variant::FromDate(45000)}, true},
    {"un valor distinto", {5, u"A", Variant::Null()}, {5, u"B"}, false},
    {"Null nunca es igual, ni a Null",
     {Variant::Null(), u"A", Variant::Null()},
     {Variant::Null(), u"A"},
     false},
    {"Empty no es un valor dado", {5, u"A", Variant::Null()}, {Variant(), u"A"}, false},
    {"lista vacía", {5, u"A", 45000}, {}, false},
};

// The comparison stops at the first value that is not given or differs. For {Empty, "A"} that is
// index 0, although "A" matches. An empty list answers false before any comparison.
TEST(ReConsultar, ParametrosIgualesComparesOnlyGivenValues)
{
    for (const IgualesCase& c : IgualesCases) {
        SCOPED_TRACE(c.Caso);
        TConsultaContada consulta(SqlContratoDesde);
        // Set directly because ReConsultar skips Null and could not put one into a parameter. The
        // query has three parameters, so Actuales must hold three values in each row.
        for (int i = 0; i < consulta.Params().Count(); ++i)
            consulta.Params()[i].SetValue(c.Actuales[static_cast<std::size_t>(i)]);
        EXPECT_EQ(TDtmGnLibre::ParametrosIguales(consulta, c.Dados), c.Iguales);
    }
}

// ---- Unassigned parameters ----------------------------------------------------------------------------

struct SinAsignarCase {
    const char* Caso;
    Valores Dados;
    // The direction decides whether the third parameter is checked: ptInput and ptUnknown need a
    // value, ptOutput does not.
    data::TParamType TipoDelTercero;
    std::string Mensaje; // empty: it opens
};

// Messages count from 1, so index 2 is reported as parameter 3. A Null for the first parameter is
// an error here because the query is new and has no earlier value to keep.
const std::vector<SinAsignarCase> SinAsignarCases = {
    {"el tercero nunca se asignó",
     {5, u"A"},
     data::TParamType::ptInput,
     "No se ha asignado el parámetro 3 de la consulta QryContratos"},
    {"tipo desconocido cuenta como entrada",
     {5, u"A"},
     data::TParamType::ptUnknown,
     "No se ha asignado el parámetro 3 de la consulta QryContratos"},
    {"Null en el primero",
     {Variant::Null(), u"A", 45000.0},
     data::TParamType::ptInput,
     "No se ha asignado el parámetro 1 de la consulta QryContratos"},
    {"un parámetro de salida puede quedar sin valor", {5, u"A"}, data::TParamType::ptOutput, ""},
    {"los tres asignados", {5, u"A", 45000.0}, data::TParamType::ptInput, ""},
};

TEST(ReConsultar, RaisesForAnUnassignedInputParameterBeforeOpening)
{
    for (const SinAsignarCase& c : SinAsignarCases) {
        SCOPED_TRACE(c.Caso);
        TConsultaContada consulta(SqlContratoDesde);
        consulta.Params()[2].SetParamType(c.TipoDelTercero);

        EXPECT_EQ(MensajeDe(consulta, c.Dados), c.Mensaje);
        // Reabrir closes the query before it checks the parameters, so a refused call leaves it
        // closed.
        EXPECT_EQ(consulta.Active(), c.Mensaje.empty());
        EXPECT_EQ(consulta.Aperturas.size(), c.Mensaje.empty() ? 1U : 0U);
    }
}

// The new query is closed, so the call goes to Reabrir without comparing values. The first two are
// assigned, then index 2 is out of range and raises before the open.
TEST(ReConsultar, MoreValuesThanParametersIsRefused)
{
    TConsultaContada consulta(SqlContrato);
    EXPECT_THROW(TDtmGnLibre::ReConsultar(consulta, {5, u"A", 1}), rtl::Exception);
    EXPECT_TRUE(consulta.Aperturas.empty());
}

// ---- A name used more than once -----------------------------------------------------------------------

// Callers give a value for the first occurrence of a repeated name only; the later occurrences must run
// with it, never with the value of the previous contract.
TEST(ReConsultar, LaterOccurrencesOfANameTakeTheValueGivenForTheFirst)
{
    struct Llamada {
        Valores Dados;
        Valores Ejecutada;
        int Filas;
    };
    // The order matters, since the calls share one query. The last one gives Null for the contract
    // and keeps the "B" of the call before it, while its 7 replaces the 5 in both occurrences of
    // COD_EMPL.
    const std::vector<Llamada> llamadas = {
        {{5, u"A"}, {5, u"A", 5}, 3},
        {{7, u"B"}, {7, u"B", 7}, 2},
        {{5, u"B", Variant()}, {5, u"B", 5}, 1},
        {{7, Variant::Null(), Variant::Null()}, {7, u"B", 7}, 2},
    };
    TConsultaContada consulta(SqlContratoConAcumulados);
    for (std::size_t i = 0; i < llamadas.size(); ++i) {
        SCOPED_TRACE(i);
        TDtmGnLibre::ReConsultar(consulta, llamadas[i].Dados);
        // Each call differs from the one before or holds a value that is not given, so each must
        // add one open. Stopping here on failure also keeps back() off an empty list.
        ASSERT_EQ(consulta.Aperturas.size(), i + 1);
        EXPECT_EQ(consulta.Aperturas.back(), llamadas[i].Ejecutada);
        EXPECT_EQ(consulta.RecordCount(), llamadas[i].Filas);
    }
}

// ---- Assignment by declared type ----------------------------------------------------------------------

struct TipoCase {
    const char* Caso;
    TFieldType Declarado;
    Variant Valor;
    // Not always the declared type, because the setter used can change it: ftFixedChar ends as
    // ftString and ftCurrency as ftFloat.
    TFieldType TipoFinal;
    Variant Esperado; // compared by kind and by value
};

const rtl::TDateTime Dia = rtl::EncodeDate(2024, 3, 15);
const rtl::TDateTime DiaConHora = Dia + rtl::EncodeTime(10, 30, 0, 0);

// Declared types without a case in AsignarParametro, such as ftLargeint and ftBoolean, are handled
// like ftUnknown. An integer 5 then makes an ftLargeint parameter ftInteger, while a boolean goes
// through SetValue and leaves the declared type as it was.
const std::vector<TipoCase> TipoCases = {
    // Employee codes arrive as doubles from lookups; the declared type decides the kind bound.
    {"real en corto", TFieldType::ftSmallint, 1234.0, TFieldType::ftSmallint, std::int16_t{1234}},
    {"real en entero", TFieldType::ftInteger, 1234.0, TFieldType::ftInteger, 1234},
    {"real con mitad en entero", TFieldType::ftInteger, 1234.5, TFieldType::ftInteger, 1234},
    {"entero en texto", TFieldType::ftString, 1234, TFieldType::ftString, u"1234"},
    {"entero en texto fijo", TFieldType::ftFixedChar, 7, TFieldType::ftString, u"7"},
    {"entero en real", TFieldType::ftFloat, 5, TFieldType::ftFloat, 5.0},
    {"texto en moneda", TFieldType::ftCurrency, u"12.5", TFieldType::ftFloat, 12.5},
    {"fecha con hora en fecha", TFieldType::ftDate, Variant::FromDate(DiaConHora), TFieldType::ftDate,
     Variant::FromDate(Dia)},
    {"texto en fecha y hora", TFieldType::ftDateTime, u"15/03/2024", TFieldType::ftDateTime,
     Variant::FromDate(Dia)},
    // A type that says nothing: the value's own kind.
    {"corto sin tipo", TFieldType::ftUnknown, std::int16_t{5}, TFieldType::ftSmallint, std::int16_t{5}},
    {"byte sin tipo", TFieldType::ftUnknown, std::uint8_t{7}, TFieldType::ftInteger, 7},
    {"moneda sin tipo", TFieldType::ftUnknown, rtl::Currency::FromDouble(2.5), TFieldType::ftFloat, 2.5},
    {"fecha sin tipo", TFieldType::ftUnknown, Variant::FromDate(DiaConHora), TFieldType::ftDateTime,
     Variant::FromDate(DiaConHora)},
    {"texto sin tipo", TFieldType::ftUnknown, u"A", TFieldType::ftString, u"A"},
    {"lógico sin tipo", TFieldType::ftUnknown, true, TFieldType::ftUnknown, true},
    {"entero en entero largo", TFieldType::ftLargeint, 5, TFieldType::ftInteger, 5},
    {"lógico en lógico", TFieldType::ftBoolean, true, TFieldType::ftBoolean, true},
};

TEST(ReConsultar, AssignsEachValueByTheParameterDeclaredType)
{
    for (const TipoCase& c : TipoCases) {
        SCOPED_TRACE(c.Caso);
        TConsultaContada consulta(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPL = :COD_EMPL"));
        consulta.Params()[0].SetDataType(c.Declarado);

        TDtmGnLibre::ReConsultar(consulta, {c.Valor});

        const data::TParam& param = consulta.Params()[0];
        EXPECT_EQ(param.DataType(), c.TipoFinal);
        // The kind needs its own check, since values of different kinds can compare equal.
        EXPECT_EQ(param.Value().Type(), c.Esperado.Type());
        EXPECT_EQ(param.Value(), c.Esperado);
    }
}

TEST(ReConsultar, AValueThatDoesNotFitTheDeclaredTypeRaisesWithoutOpening)
{
    TConsultaContada consulta(SqlContrato);
    consulta.Params()[0].SetDataType(TFieldType::ftSmallint);
    // 40000 is above 32767, the largest 16-bit value, so the conversion raises while Reabrir is
    // still assigning, before it reaches Open.
    EXPECT_THROW(TDtmGnLibre::ReConsultar(consulta, {40000.0, u"A"}), rtl::EConvertError);
    EXPECT_FALSE(consulta.Active());
    EXPECT_TRUE(consulta.Aperturas.empty());
}

// ---- Fixed-length text --------------------------------------------------------------------------------

struct LongitudCase {
    std::int16_t Longitud;
    const char16_t* Cadena;
    // 'D' keeps the start of the text and 'I' its end: "12345" cut to 2 gives "12" or "45".
    char16_t Truncamiento;
    char16_t Relleno;
    // 'D' puts the fill before the text and 'I' after it: "123" to 5 gives "00123" with zeros or
    // "123" plus two spaces.
    char16_t Justificacion;
    const char16_t* Esperado;
};

// Several rows give the empty text for different reasons: an unknown letter, a length of 0, or a
// negative length taken as 0. The letter for the operation that is not needed is ignored, so {2,
// "12345"} does not depend on the justification.
const std::vector<LongitudCase> LongitudCases = {
    {5, u"123", u'D', u'0', u'D', u"00123"},
    {5, u"123", u'D', u' ', u'I', u"123  "},
    {2, u"12345", u'D', u' ', u'D', u"12"},
    {2, u"12345", u'I', u' ', u'D', u"45"},
    {5, u"123", u'D', u' ', u'X', u""},
    // Exact length is returned whatever the letters; an unknown truncation gives the empty text.
    {3, u"123", u'X', u' ', u'X', u"123"},
    {2, u"12345", u'X', u' ', u'D', u""},
    // Letters are compared case-sensitively.
    {5, u"123", u'D', u'0', u'd', u""},
    {2, u"12345", u'i', u' ', u'D', u""},
    {0, u"", u'D', u' ', u'D', u""},
    {0, u"12", u'D', u' ', u'D', u""},
    {3, u"", u'D', u'*', u'I', u"***"},
    {-1, u"12", u'I', u' ', u'D', u""},
};

TEST(CorregirLongitud, FillsOrTruncatesToTheLength)
{
    for (const LongitudCase& c : LongitudCases) {
        const QString cadena = QString::fromUtf16(c.Cadena);
        SCOPED_TRACE(cadena.toStdString() + " a " + std::to_string(c.Longitud));
        EXPECT_EQ(
            TDtmGnLibre::CorregirLongitud(c.Longitud, cadena, c.Truncamiento, c.Relleno, c.Justificacion),
            QString::fromUtf16(c.Esperado));
    }
}

// ---- Date and number tests ----------------------------------------------------------------------------

struct ConversionCase {
    const char* Caso;
    QChar SeparadorDecimal;
    Variant Valor;
    bool EsFecha;
    bool EsNumero;
};

// Empty converts to both kinds and Null to neither. EsFecha catches only EConvertError, so the
// array and bytes rows also require that their date conversion raises that type; any other would
// escape and fail the test.
const std::vector<ConversionCase> ConversionCases = {
    {"Empty", u'.', Variant(), true, true},
    {"Null", u'.', Variant::Null(), false, false},
    {"entero", u'.', 45000, true, true},
    {"real", u'.', 45000.5, true, true},
    {"moneda", u'.', rtl::Currency::FromDouble(1.5), true, true},
    {"fecha", u'.', Variant::FromDate(Dia), true, true},
    {"lógico", u'.', true, false, true},
    {"texto de fecha", u'.', u"15/03/2024", true, false},
    {"texto de fecha y hora", u'.', u"15/03/2024 10:30", true, false},
    {"fecha imposible", u'.', u"31/02/2024", false, false},
    {"texto de letras", u'.', u"abc", false, false},
    {"texto vacío", u'.', u"", false, false},
    {"punto decimal con punto", u'.', u"12.5", false, true},
    {"coma decimal con punto", u'.', u"12,5", false, false},
    {"coma decimal con coma", u',', u"12,5", false, true},
    {"punto decimal con coma", u',', u"12.5", false, false},
    {"arreglo", u'.', Variant::ArrayOf({1, 2}), false, false},
    {"bytes", u'.', QByteArray("12"), false, false},
};

TEST(EsFechaEsNumero, TellWhetherTheValueConverts)
{
    for (const ConversionCase& c : ConversionCases) {
        SCOPED_TRACE(c.Caso);
        // The separator is global state read by the conversion: "12,5" is a number only while it
        // is ','.
        rtl::FormatSettings().DecimalSeparator = c.SeparadorDecimal;
        const bool esFecha = TDtmGnLibre::EsFecha(c.Valor);
        const bool esNumero = TDtmGnLibre::EsNumero(c.Valor);
        // Restored before the checks, with both answers already stored, so a ',' does not reach
        // the next row or another test.
        rtl::ResetFormatSettings();
        EXPECT_EQ(esFecha, c.EsFecha);
        EXPECT_EQ(esNumero, c.EsNumero);
    }
}

} // namespace
