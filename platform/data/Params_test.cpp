/*
 * Pins down how TParams finds parameter names in SQL text and how its TParam entries hold typed
 * values. Entries whose names differ at most in case share one value and one data type, while each
 * keeps its own spelling, so the SharedParams tests write through one entry and read through
 * another. Typed setters set type and value together; SetValue converts to the declared type, or
 * keeps the value as given under ftUnknown. A conversion that fails must leave both as they were.
 */
#include "platform/data/Params.h"
#include "platform/rtl/Exception.h"
#include "testing/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace data {
namespace {

using rtl::Variant;
using rtl::VarType;

// The message of the rtl::Exception that action raises.
QString MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const rtl::Exception& e) {
        // An exception of another type is not caught here and ends the test as a failure.
        return e.Message();
    }
    // ADD_FAILURE does not stop the test: the caller still gets an empty message and goes on to
    // its own comparison.
    ADD_FAILURE() << "no exception";
    return {};
}

// Type and value are checked apart, so a value kept under the wrong type fails even where the two
// variants would compare equal.
void ExpectValue(const TParam& param, const Variant& expected)
{
    EXPECT_EQ(param.Value().Type(), expected.Type());
    EXPECT_EQ(param.Value(), expected);
}

// The expected lists keep repeats and the spelling of each use: ":feccesa ... :FECCESA ...
// :feccesa" gives three names, not one. DeclareFromSQL and SetParamValues work by position, so
// merging repeats here would shift the entries.
TEST(ParamsParseSQL, FindsNamesInOrderOfUseOutsideQuotesCommentsAndCasts)
{
    struct Case {
        std::string Sql;
        QStringList Names;
    };
    // Edge cases worth knowing: a doubled quote stays inside its literal, so 'it''s :not' hides
    // its colon. A line comment ends at \n or at a lone \r, which is why :C counts after "--
    // :B\r". A literal or block comment left open hides the rest of the text. A colon right after
    // a letter or digit (a:b, 10:30) or followed by a blank, a quote or the end starts no name.
    // Both {IF} branches are scanned, so NRO appears twice.
    const std::vector<Case> cases = {
        {"SELECT * FROM NM_CESAN WHERE COD_EMPR = :CODEMPR AND COD_EMPL = :codempl",
         {QStringLiteral("CODEMPR"), QStringLiteral("codempl")}},
        {"WHERE FEC_INIC <= :feccesa AND (FEC_FINA >= :FECCESA OR FEC_FINA IS NULL) AND X = :feccesa",
         {QStringLiteral("feccesa"), QStringLiteral("FECCESA"), QStringLiteral("feccesa")}},
        {"WHERE A.COD_EMPL IN (:A,:B) AND B=:C;",
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
        {"WHERE NOM = 'it''s :not' AND HORA = '10:30' AND K = :K", {QStringLiteral("K")}},
        {"WHERE NOM = '''' || :AFTER || ''':x'", {QStringLiteral("AFTER")}},
        {"SELECT \"a:b\", \"x\"\":y\" FROM T WHERE K = :K", {QStringLiteral("K")}},
        {"SELECT 1 -- :UNO y :DOS\nFROM T WHERE A = :A -- :B\r:C",
         {QStringLiteral("A"), QStringLiteral("C")}},
        {"SELECT /* :X\n:Y */ :Z /* :W", {QStringLiteral("Z")}},
        {"SELECT 10 - -:NEG FROM T", {QStringLiteral("NEG")}},
        {"SELECT :A::INTEGER, B::TEXT, C :: date FROM T", {QStringLiteral("A")}},
        {"SELECT a:b, 10:30 FROM T", {}},
        {"WHERE A = :P_COD$1#X AND B = :AÑO", {QStringLiteral("P_COD$1#X"), QStringLiteral("AÑO")}},
        {"WHERE A = : B AND C = :\"nombre con blancos\" AND D = :", {}},
        {"WHERE A = 'sin cierre :X", {}},
        {"SELECT {IF ORACLE}CAST(:NRO AS VARCHAR2(12)){FI} {IF MSSQL}:NRO{FI} FROM T",
         {QStringLiteral("NRO"), QStringLiteral("NRO")}},
        {":FIRST = :LAST", {QStringLiteral("FIRST"), QStringLiteral("LAST")}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sql);
        // fromStdString reads the text as UTF-8, which lets :AÑO arrive as one name with its
        // non-ASCII letter.
        EXPECT_EQ(TParams::ParseSQL(QString::fromStdString(c.Sql)), c.Names);
    }
}

// A query that declares a name once per occurrence, in varying case, as stored UNION queries do.
class SharedParams : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Positions 0 and 2 are one name, 1 and 4 another, and 3 stands alone; the indexes in the
        // tests below rely on this order. All five start untyped and without a value.
        for (const char* name : {"COD_EMPR", "COD_EMPL", "cod_empr", "NRO_CONT", "Cod_Empl"})
            Params.CreateParam(TFieldType::ftUnknown, QString::fromLatin1(name), TParamType::ptInput);
    }

    TParams Params;
};

TEST_F(SharedParams, SettingByNameReachesEveryOccurrenceInAnyCase)
{
    // The spelling used here matches none of the declared ones, so both the lookup and the sharing
    // have to ignore case.
    Params.ParamByName(QStringLiteral("Cod_Empr")).SetAsSmallInt(5);
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        ExpectValue(Params[i], std::int16_t{5});
        EXPECT_EQ(Params[i].DataType(), TFieldType::ftSmallint);
    }
    EXPECT_TRUE(Params[1].IsNull());
    // With several entries of one name, the lookup answers the first, position 0.
    EXPECT_EQ(Params.FindParam(QStringLiteral("cod_EMPR")), &Params[0]);
    EXPECT_EQ(Params[2].Name(), QStringLiteral("cod_empr"));
}

TEST_F(SharedParams, SettingByPositionReachesEveryOccurrence)
{
    // Besides the value, this gives the name at positions 1 and 4 the type ftFloat, which the
    // conversions further down depend on.
    Params[4].SetAsFloat(1234.0);
    ExpectValue(Params[1], 1234.0);

    Params.SetParamValues({Variant(std::int32_t{1}), Variant(7.0), Variant(std::int32_t{2}), Variant(u"C-1"),
                           Variant(std::int32_t{8})});
    // Values are applied in order, so position 2 overwrites the 1 given to position 0 with 2.
    // Position 4 overwrites 7.0 at position 1, and its integer 8 becomes 8.0 because that name is
    // already ftFloat.
    const std::vector<Variant> expected = {std::int32_t{2}, 8.0, std::int32_t{2}, u"C-1", 8.0};
    EXPECT_EQ(Params.ParamValues(), expected) << "where a name repeats, its last value wins";
    ExpectValue(Params[1], 8.0);

    Params[3].SetParamType(TParamType::ptOutput);
    EXPECT_EQ(Params[3].ParamType(), TParamType::ptOutput);
    EXPECT_EQ(Params[0].ParamType(), TParamType::ptInput);

    // Clearing through position 2 must empty position 0 as well, since both read the same value.
    Params[2].Clear();
    EXPECT_TRUE(Params[0].IsNull());
    EXPECT_EQ(Params[0].DataType(), TFieldType::ftUnknown) << "SetValue leaves an untyped name untyped";
    EXPECT_EQ(Params[1].DataType(), TFieldType::ftFloat);
}

TEST_F(SharedParams, DeclaringATypeForARepeatedNameTypesEveryOccurrence)
{
    // The name is still untyped, so the text is held as text until a type is declared.
    Params[1].SetValue(u"77");
    // The sixth entry joins the name at 1 and 4, and its type converts what they already hold: the
    // text 77 becomes the integer 77.
    Params.CreateParam(TFieldType::ftInteger, QStringLiteral("COD_EMPL"), TParamType::ptInput);
    EXPECT_EQ(Params.Count(), 6);
    EXPECT_EQ(Params[4].DataType(), TFieldType::ftInteger);
    ExpectValue(Params[1], std::int32_t{77});
    // Written through the new entry and read through an old one: 9.0 is stored as the integer 9.
    Params[5].SetValue(9.0);
    ExpectValue(Params[4], std::int32_t{9});
}

TEST_F(SharedParams, CopiesHaveValuesOfTheirOwn)
{
    Params[0].SetAsInteger(1);
    // The copy has to rebuild the sharing among its own entries: position 2 still reaches position
    // 0 there, but no longer reaches the source.
    TParams copy(Params);
    copy[2].SetAsInteger(2);
    EXPECT_EQ(copy[0].AsInteger(), 2) << "entries of one name still share within the copy";
    EXPECT_EQ(Params[0].AsInteger(), 1);
    EXPECT_EQ(Params[2].AsInteger(), 1);

    TParams assigned;
    assigned.Assign(Params);
    // Assigning an object to itself must not lose its entries; the checks below would find the
    // list empty if it were cleared before being read.
    assigned.Assign(assigned);
    // ASSERT rather than EXPECT, because the indexing that follows needs the five entries to
    // exist.
    ASSERT_EQ(assigned.Count(), 5);
    EXPECT_EQ(assigned[2].AsInteger(), 1);
    EXPECT_EQ(assigned[4].Name(), QStringLiteral("Cod_Empl"));
    EXPECT_EQ(assigned[4].ParamType(), TParamType::ptInput);
    assigned[1].SetAsString(QStringLiteral("x"));
    EXPECT_TRUE(Params[1].IsNull());
}

TEST_F(SharedParams, AssignValuesTakesValueAndTypeOfTheNamesTheOtherHolds)
{
    Params[3].SetAsString(QStringLiteral("keep"));
    TParams other;
    other.CreateParam(TFieldType::ftUnknown, QStringLiteral("cod_empl"), TParamType::ptInput)
        .SetAsFloat(42.0);
    other.CreateParam(TFieldType::ftUnknown, QStringLiteral("EXTRA"), TParamType::ptInput).SetAsInteger(3);

    // Matching ignores case, so the single cod_empl of the source fills positions 1 and 4. A name
    // only the source has is not added, and a name only the target has keeps its value.
    Params.AssignValues(other);
    for (int i : {1, 4}) {
        SCOPED_TRACE(i);
        ExpectValue(Params[i], 42.0);
        EXPECT_EQ(Params[i].DataType(), TFieldType::ftFloat);
    }
    ExpectValue(Params[3], u"keep");
    EXPECT_TRUE(Params[0].IsNull());
    EXPECT_EQ(Params.FindParam(QStringLiteral("EXTRA")), nullptr);
    other[0].SetAsFloat(1.0);
    EXPECT_EQ(Params[1].AsFloat(), 42.0) << "values are copied, not shared";
}

TEST(ParamsDeclareFromSQL, RedeclaringKeepsTheValuesOfNamesTheNewTextStillUses)
{
    TParams params;
    params.DeclareFromSQL(QStringLiteral("WHERE COD_EMPR = :CODEMPR AND FEC = :FECCESA AND OLD = :GONE"));
    // Each value is set through a spelling other than the one in the SQL, except for GONE, which
    // the second text drops.
    params.ParamByName(QStringLiteral("codempr")).SetAsSmallInt(3);
    params.ParamByName(QStringLiteral("FECCESA")).SetAsDate(45000.5);
    params.ParamByName(QStringLiteral("GONE")).SetAsInteger(1);

    // Now feccesa occurs twice in two new spellings and CODEMPR has moved to the end, so values
    // must be carried over by name and not by position.
    params.DeclareFromSQL(QStringLiteral(
        "WHERE NEW = :NUEVO AND A = :feccesa UNION SELECT * WHERE B = :FecCesa AND E = :CodEmpr"));
    ASSERT_EQ(params.Count(), 4);
    EXPECT_EQ(params[0].Name(), QStringLiteral("NUEVO"));
    EXPECT_TRUE(params[0].IsNull());
    EXPECT_EQ(params[0].DataType(), TFieldType::ftUnknown);
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        // SetAsDate was given 45000.5 and keeps only the day, 45000.0.
        ExpectValue(params[i], Variant::FromDate(45000.0));
        EXPECT_EQ(params[i].DataType(), TFieldType::ftDate);
        EXPECT_EQ(params[i].ParamType(), TParamType::ptInput);
    }
    ExpectValue(params[3], std::int16_t{3});
    EXPECT_EQ(params.FindParam(QStringLiteral("GONE")), nullptr);

    params[1].SetAsDate(45001.0);
    EXPECT_EQ(params[2].AsDateTime(), 45001.0) << "re-declared occurrences share one value";
}

TEST(ParamsTypedSetters, SetTheTypeAndStoreTheValueOfIt)
{
    struct Case {
        const char* Name;
        std::function<void(TParam&)> Set;
        TFieldType Type;
        Variant Expected;
    };
    // Two cases store something other than the number passed: a currency is held as an integer
    // count of ten-thousandths, so 1234.5678 becomes 12345678, and a date drops its time, so
    // 45000.75 becomes 45000.0.
    const std::vector<Case> cases = {
        {"string", [](TParam& p) { p.SetAsString(QStringLiteral("C-01")); }, TFieldType::ftString, u"C-01"},
        {"smallint", [](TParam& p) { p.SetAsSmallInt(-7); }, TFieldType::ftSmallint, std::int16_t{-7}},
        {"integer", [](TParam& p) { p.SetAsInteger(70000); }, TFieldType::ftInteger, std::int32_t{70000}},
        {"float", [](TParam& p) { p.SetAsFloat(1.5); }, TFieldType::ftFloat, 1.5},
        {"currency", [](TParam& p) { p.SetAsCurrency(1234.5678); }, TFieldType::ftCurrency,
         rtl::Currency{12345678}},
        {"date", [](TParam& p) { p.SetAsDate(45000.75); }, TFieldType::ftDate, Variant::FromDate(45000.0)},
        {"datetime", [](TParam& p) { p.SetAsDateTime(45000.75); }, TFieldType::ftDateTime,
         Variant::FromDate(45000.75)},
        {"boolean", [](TParam& p) { p.SetAsBoolean(true); }, TFieldType::ftBoolean, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TParams params;
        TParam& param = params.CreateParam(TFieldType::ftString, QStringLiteral("P"), TParamType::ptInput);
        // An earlier string type and value make sure that the setter under test replaces both.
        param.SetAsString(QStringLiteral("earlier"));
        c.Set(param);
        EXPECT_EQ(param.DataType(), c.Type);
        ExpectValue(param, c.Expected);
        EXPECT_FALSE(param.IsNull());
    }
}

TEST(ParamsSetValue, ConvertsToTheDeclaredTypeAndKeepsUntypedValuesAsTheyAre)
{
    struct Case {
        const char* Name;
        TFieldType Type;
        Variant Given;
        Variant Stored;
    };
    // A declared type wins over the type of the given value; with ftUnknown the value's own type
    // survives. Null stays Null under a declared type and does not turn into 0.
    const std::vector<Case> cases = {
        {"float code to integer", TFieldType::ftInteger, 12.0, std::int32_t{12}},
        {"text to smallint", TFieldType::ftSmallint, u"42", std::int16_t{42}},
        {"number to text", TFieldType::ftString, std::int32_t{5}, u"5"},
        {"date-time to date", TFieldType::ftDate, Variant::FromDate(45000.25), Variant::FromDate(45000.0)},
        {"Null on a typed parameter", TFieldType::ftInteger, Variant::Null(), Variant::Null()},
        {"untyped double", TFieldType::ftUnknown, 2.5, 2.5},
        {"untyped small integer", TFieldType::ftUnknown, std::int16_t{3}, std::int16_t{3}},
        {"untyped Empty", TFieldType::ftUnknown, Variant(), Variant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TParams params;
        TParam& param = params.CreateParam(c.Type, QStringLiteral("P"), TParamType::ptInput);
        param.SetValue(c.Given);
        EXPECT_EQ(param.DataType(), c.Type);
        ExpectValue(param, c.Stored);
    }
}

TEST(ParamsSetValue, AValueThatDoesNotConvertChangesNothing)
{
    TParams params;
    TParam& param = params.CreateParam(TFieldType::ftInteger, QStringLiteral("P"), TParamType::ptInput);
    param.SetAsInteger(8);
    EXPECT_THROW(param.SetValue(u"ocho"), rtl::EConvertError);
    // 40000 is above the small integer limit of 32767. The type must not become ftSmallint before
    // the conversion has succeeded.
    EXPECT_THROW(param.SetAsSmallInt(40000), rtl::EConvertError);
    EXPECT_EQ(param.DataType(), TFieldType::ftInteger);
    ExpectValue(param, std::int32_t{8});

    param.SetDataType(TFieldType::ftUnknown);
    param.SetValue(u"ocho");
    // SetDataType converts the held value too, so a text that is no number keeps the parameter
    // untyped; "8.5" then converts to 8.5.
    EXPECT_THROW(param.SetDataType(TFieldType::ftFloat), rtl::EConvertError);
    EXPECT_EQ(param.DataType(), TFieldType::ftUnknown);
    param.SetValue(u"8.5");
    param.SetDataType(TFieldType::ftFloat);
    ExpectValue(param, 8.5);
}

TEST(ParamsTypedGetters, UnassignedReadsAsNeutralAndOtherValuesConvert)
{
    TParams params;
    TParam& param = params.CreateParam(TFieldType::ftUnknown, QStringLiteral("P"), TParamType::ptInput);
    // Null and Empty are different variant types, but both count as unassigned and read as the
    // neutral value of each getter.
    for (const Variant& unassigned : {Variant::Null(), Variant()}) {
        SCOPED_TRACE(unassigned.TypeName().toStdString());
        param.SetValue(unassigned);
        EXPECT_TRUE(param.IsNull());
        EXPECT_EQ(param.AsString(), QString());
        EXPECT_EQ(param.AsInteger(), 0);
        EXPECT_EQ(param.AsFloat(), 0.0);
        EXPECT_EQ(param.AsDateTime(), 0.0);
        EXPECT_FALSE(param.AsBoolean());
    }

    param.SetValue(u"12");
    EXPECT_EQ(param.AsInteger(), 12);
    EXPECT_EQ(param.AsFloat(), 12.0);
    param.SetAsFloat(2.5);
    // 2.5 lies halfway between 2 and 3 and goes to the even one.
    EXPECT_EQ(param.AsInteger(), 2) << "rounds half to even, as variants do";
    EXPECT_EQ(param.AsString(), QStringLiteral("2.5"));
    param.SetAsString(QStringLiteral("doce"));
    // Only unassigned values read as neutral: a text that does not convert raises instead of
    // passing for 0 or false.
    EXPECT_THROW(param.AsInteger(), rtl::EConvertError);
    EXPECT_THROW(param.AsDateTime(), rtl::EConvertError);
    EXPECT_THROW(param.AsBoolean(), rtl::EConvertError);

    param.Clear();
    EXPECT_TRUE(param.Value().IsNull());
    EXPECT_EQ(param.DataType(), TFieldType::ftString) << "Clear keeps the type";
}

TEST(ParamsErrors, RaiseWithSpanishMessages)
{
    TParams params;
    params.DeclareFromSQL(QStringLiteral("WHERE A = :A AND B = :B"));
    EXPECT_EQ(MessageOf([&] { params.ParamByName(QStringLiteral("COD_EMPL")); }),
              QStringLiteral("No se encontró el parámetro 'COD_EMPL'"));
    EXPECT_EQ(params.FindParam(QStringLiteral("COD_EMPL")), nullptr);
    // The indexes just outside the valid range of 0 to 1.
    for (int index : {-1, 2}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(
            MessageOf([&] { params.Items(index); }),
            QStringLiteral("El índice de parámetro %1 está fuera de rango: hay 2 parámetros").arg(index));
    }
    EXPECT_EQ(
        MessageOf([&] { params.SetParamValues({Variant(std::int32_t{1})}); }),
        QStringLiteral("La cantidad de valores (1) no coincide con la de parámetros de la consulta (2)"));
    // The count is checked before any value is stored, so the first parameter did not receive the
    // 1.
    EXPECT_TRUE(params[0].IsNull());
}

} // namespace
} // namespace data
