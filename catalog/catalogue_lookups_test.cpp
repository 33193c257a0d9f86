// The catalogue's lookup routines, against the demo payroll world of this process (company 1 unless a
// test chooses another), and the organisation walk and the text routines on their own.

#include "catalog/DNmFespo.h"
#include "catalog/catalogue_fixture.h"
#include "catalog/catalogue_lookups.h"
#include "db/DemoData.h"
#include "library/UGnLibre.h"
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "process/run_context.h"
#include "testing/ScopedEnvironment.h"
#include "testing/SuiteRoot.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using catalogue_testing::CatalogueTest;
using catalogue_testing::ProbeForm;
using rtl::Variant;

// Checks the catalogue's lookups against a demo database and its text, calendar and tree routines
// on fixed tables. The Lookups tests read many of their expected values from the same database
// with their own SQL, so they hold for whatever data the demo carries, and assertions that rows
// exist keep them from passing on nothing. Output variables are often filled beforehand, so a
// routine that leaves them untouched is caught. The catalogue keeps state between calls, so order
// counts: a test sets the dates, the level or the employee's position before the lookup that reads
// them.
rtl::TDateTime ProcessDate()
{
    return rtl::FromQDate(db::DemoProcessDate());
}

// Company 1's contract with both pre-payroll and accumulated lines of its settlement, with one concept of
// those lines.
struct TContract {
    // A double, the type in which the lookups take the employee code.
    double Employee = 0;
    QString Number;
    // The lowest concept code among the contract's pre-payroll lines; it need not have an
    // accumulated line as well.
    std::int16_t Concept = 0;
};

class Lookups : public CatalogueTest {
protected:
    static TContract SettledContract()
    {
        // The lowest employee code comes first, so the choice is the same from one test to the
        // next as long as the data stays the same.
        const auto row = OpenText(QStringLiteral(
            "SELECT p.COD_EMPL, p.NRO_CONT, MIN(p.COD_CONC) AS COD_CONC FROM NM_PRENO p WHERE p.COD_EMPR = 1 "
            "AND p.TIP_NOMI = 'D' AND EXISTS (SELECT 1 FROM NM_ACUMU a WHERE a.COD_EMPR = p.COD_EMPR "
            "AND a.COD_EMPL = p.COD_EMPL AND a.NRO_CONT = p.NRO_CONT) GROUP BY p.COD_EMPL, p.NRO_CONT "
            "ORDER BY p.COD_EMPL"));
        // Throws instead of returning an empty contract, so a lack of data is reported as such and
        // not as a wrong lookup.
        if (row->IsEmpty())
            throw rtl::Exception(QStringLiteral("la empresa 1 de demostración no tiene un contrato liquidado "
                                                "con acumulados"));
        return {row->FieldByName(QStringLiteral("COD_EMPL")).AsFloat(),
                row->FieldByName(QStringLiteral("NRO_CONT")).AsString(),
                static_cast<std::int16_t>(row->FieldByName(QStringLiteral("COD_CONC")).AsInteger())};
    }

    // Reads an expected value without going through the catalogue. It is static, so the local
    // context struct further down can call it without a test object.
    static Variant Scalar(const QString& sql, const std::vector<Variant>& values = {})
    {
        const auto row = OpenText(sql, values);
        return row->IsEmpty() ? Variant::Null() : row->Fields(0).Value();
    }
};

TEST_F(Lookups, ConfigurationVariablesReadTrimmedOrZeroWhenMissing)
{
    for (int company = 1; company <= 8; ++company) {
        SCOPED_TRACE(company);
        ChooseCompany(company);
        for (const QString& variable : {QStringLiteral("V0000224"), QStringLiteral("V0000144"),
                                        QStringLiteral("V0000404"), QStringLiteral("V9999999")}) {
            // The join with GN_EMPRE limits the variable to the company's own country, as the
            // lookup does with the country it passes.
            const Variant stored =
                Scalar(QStringLiteral("SELECT v.VAL_VARI FROM GN_VCONF v, GN_EMPRE e "
                                      "WHERE v.COD_VARI = :V AND v.COD_EMPR = :C "
                                      "AND e.COD_EMPR = v.COD_EMPR AND v.COD_PAIS = e.PAI_EMPR"),
                       {variable, company});
            // Mirrors the lookup's two outcomes, "0" without a row and the trimmed text otherwise.
            const QString expected = stored.IsNull() ? QStringLiteral("0") : stored.ToString().trimmed();
            EXPECT_EQ(Catalogue().VerSelvanorteFlags(variable).ToString(), expected)
                << variable.toStdString();
        }
    }
    ChooseCompany(6);
    // A fixed value beside the computed ones: if both the helper's query and the lookup found
    // nothing, the loop above would still pass with "0" on each side.
    EXPECT_EQ(Catalogue().VerSelvanorteFlags(QStringLiteral("V0000224")).ToString(), QStringLiteral("S"))
        << "the demo's Tarvo company";
}

TEST_F(Lookups, BuscarDatoReadsOneValueOfTheCompanysRow)
{
    const TContract contract = SettledContract();
    const Variant centre = Scalar(QStringLiteral("SELECT MIN(COD_CCOS) FROM GN_CCOST WHERE COD_EMPR = 1"));
    // COUNT(*) gives a number even when no contract matches, so this value needs its own check
    // before it can prove that the date key works.
    const Variant dueContracts =
        Scalar(QStringLiteral("SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = 1 AND FEC_DEJA = :F"),
               {Variant::FromDate(ProcessDate())});
    struct TCase {
        const char* What;
        QString Fields;
        QString Table;
        QStringList Keys;
        std::vector<Variant> Values;
        Variant Expected;
    };
    // The lower-case names test the change to upper case. The company key reads company 2 while 1
    // is chosen. The last three values, blank, null and boolean, are kinds the key conversion
    // turns down, so the statement ends in 1 = 0 and the answer is null.
    const std::vector<TCase> cases{
        {"small integer key",
         QStringLiteral("nom_ccos"),
         QStringLiteral("gn_ccost"),
         {QStringLiteral("cod_ccos")},
         {static_cast<std::int16_t>(centre.ToInteger())},
         Scalar(QStringLiteral("SELECT NOM_CCOS FROM GN_CCOST WHERE COD_EMPR = 1 AND COD_CCOS = :C"),
                {centre})},
        {"the company given as a key",
         QStringLiteral("NOM_EMPR"),
         QStringLiteral("GN_EMPRE"),
         {QStringLiteral("COD_EMPR")},
         {2},
         Scalar(QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 2"))},
        {"float and text keys",
         QStringLiteral("TIP_CONT"),
         QStringLiteral("NM_CONTR"),
         {QStringLiteral("COD_EMPL"), QStringLiteral("NRO_CONT")},
         {contract.Employee, contract.Number},
         Scalar(QStringLiteral(
                    "SELECT TIP_CONT FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = :E AND NRO_CONT = :N"),
                {contract.Employee, contract.Number})},
        {"date key",
         QStringLiteral("COUNT(*)"),
         QStringLiteral("NM_CONTR"),
         {QStringLiteral("FEC_DEJA")},
         {Variant::FromDate(ProcessDate())},
         dueContracts},
        {"no such row",
         QStringLiteral("NOM_CCOS"),
         QStringLiteral("GN_CCOST"),
         {QStringLiteral("COD_CCOS")},
         {9999},
         Variant::Null()},
        {"blank text",
         QStringLiteral("TIP_CONT"),
         QStringLiteral("NM_CONTR"),
         {QStringLiteral("NRO_CONT")},
         {QStringLiteral("  ")},
         Variant::Null()},
        {"null value",
         QStringLiteral("NOM_CCOS"),
         QStringLiteral("GN_CCOST"),
         {QStringLiteral("COD_CCOS")},
         {Variant::Null()},
         Variant::Null()},
        {"a kind no key takes",
         QStringLiteral("NOM_CCOS"),
         QStringLiteral("GN_CCOST"),
         {QStringLiteral("COD_CCOS")},
         {true},
         Variant::Null()},
    };
    // With a count of 0 the date case would also pass if the date had been passed wrongly.
    ASSERT_GT(dueContracts.ToInteger(), 0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Filled beforehand, so a case that expects null fails if the lookup doesn't write its
        // result.
        Variant result = QStringLiteral("antes");
        Catalogue().BuscarDato(c.Fields, c.Table, c.Keys, c.Values, result);
        EXPECT_EQ(result, c.Expected);
    }
    Variant result = 1;
    try {
        // One key and no values, the smallest mismatch. The result starts as 1 and must come back
        // null, as it is cleared before the count is checked.
        Catalogue().BuscarDato(QStringLiteral("NOM_CCOS"), QStringLiteral("GN_CCOST"),
                               {QStringLiteral("COD_CCOS")}, {}, result);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("El número de campos es diferente al número de valores"));
        EXPECT_TRUE(result.IsNull());
    }
}

// A run asks each lookup whose answer no run changes once, so that every document of the run names a code
// alike; the next run, and the form between runs, ask the database again.
TEST_F(Lookups, ARunAsksEachLookupOnceAndTheNextRunAsksAgain)
{
    const Variant centre = Scalar(QStringLiteral("SELECT MIN(COD_CCOS) FROM GN_CCOST WHERE COD_EMPR = 1"));
    const auto code = static_cast<std::int16_t>(centre.ToInteger());
    // Asked outside a run, so this answer is not kept and the first question inside the run goes
    // to the database again.
    const QString name = Catalogue().NombreCcost(code);
    ASSERT_FALSE(name.isEmpty());
    // Changes the row through a connection of its own, so the catalogue isn't told. The callback
    // supplies the parameters by name: N is the new name, the other the centre's code.
    const auto rename = [&](const QString& to) {
        data::TSqliteDatabase(Demo().DatabasePath())
            .Execute(QStringLiteral("UPDATE GN_CCOST SET NOM_CCOS = :N WHERE COD_EMPR = 1 AND COD_CCOS = :C"),
                     [&](const QString& parameter) { return parameter == u"N" ? Variant(to) : centre; });
    };
    // Just a key for the marks; no row of that table is read here.
    const QString text = TDtmNmFespo::ClaveDeLaCorrida(QStringLiteral("GN_TEXPR"), {1, 1});
    {
        // The object's lifetime is the run, and the braces end it. It needs a name, because an
        // unnamed temporary would be destroyed at the end of its own statement.
        const TDtmNmFespo::TCorrida run(Catalogue());
        EXPECT_EQ(Catalogue().NombreCcost(code), name);
        rename(QStringLiteral("CENTRO RENOMBRADO"));
        // The table already holds the new name, so the old one can only come from the answer
        // stored two steps before.
        EXPECT_EQ(Catalogue().NombreCcost(code), name) << "asked once in the run";
        EXPECT_FALSE(Catalogue().LeidoEnLaCorrida(text));
        // The first question set the mark, so the same question now says that it has been read.
        EXPECT_TRUE(Catalogue().LeidoEnLaCorrida(text));
    }
    EXPECT_EQ(Catalogue().NombreCcost(code), QStringLiteral("CENTRO RENOMBRADO")) << "outside a run";
    // The mark went with the run, and outside a run none is set, so the answer is false again.
    EXPECT_FALSE(Catalogue().LeidoEnLaCorrida(text));
    {
        const TDtmNmFespo::TCorrida run(Catalogue());
        EXPECT_FALSE(Catalogue().LeidoEnLaCorrida(text)) << "a new run reads again";
        // The name is put back before this run first asks for it, so the lookup reads the restored
        // row and the demo data is left as it was found.
        rename(name);
        EXPECT_EQ(Catalogue().NombreCcost(code), name);
    }
}

TEST_F(Lookups, CodesAreNamedFromTheirTables)
{
    const Variant centre = Scalar(QStringLiteral("SELECT MIN(COD_CCOS) FROM GN_CCOST WHERE COD_EMPR = 1"));
    // Trimmed in the expected value because NombreCcost trims; the related post below is compared
    // as stored, since its lookup returns the text untouched.
    EXPECT_EQ(
        Catalogue().NombreCcost(static_cast<std::int16_t>(centre.ToInteger())),
        Scalar(QStringLiteral("SELECT TRIM(NOM_CCOS) FROM GN_CCOST WHERE COD_EMPR = 1 AND COD_CCOS = :C"),
               {centre})
            .ToString());
    EXPECT_EQ(Catalogue().NombreCcost(9999), QString());

    const Variant related = Scalar(QStringLiteral("SELECT MIN(COD_CARE) FROM NM_CAREL WHERE COD_EMPR = 1"));
    EXPECT_EQ(Catalogue().CargoRelacionado(related.ToString()),
              Scalar(QStringLiteral("SELECT NOM_CARE FROM NM_CAREL WHERE COD_EMPR = 1 AND COD_CARE = :C"),
                     {related})
                  .ToString());
    EXPECT_EQ(Catalogue().CargoRelacionado(QStringLiteral("ZZZ")), QString());

    const Variant state = Scalar(QStringLiteral("SELECT MIN(COD_ESCA) FROM NM_ESCAR WHERE COD_EMPR = 1"));
    // The state code exists in the table, so the empty answer comes from the closed query and not
    // from an unknown code.
    EXPECT_EQ(Catalogue().NombreEstadoCargo(state.ToString()), QString()) << "QryNmEscar is still closed";
    // Opens the states of company 1; from here on the same question is answered by searching the
    // open rows.
    TDtmGnLibre::ReConsultar(Catalogue().QryNmEscar, {1});
    EXPECT_EQ(
        Catalogue().NombreEstadoCargo(state.ToString()),
        Scalar(QStringLiteral("SELECT NOM_ESCA FROM NM_ESCAR WHERE COD_EMPR = 1 AND COD_ESCA = :C"), {state})
            .ToString());
    // With the query open, the empty answer now comes from a search that finds nothing.
    EXPECT_EQ(Catalogue().NombreEstadoCargo(QStringLiteral("ZZ")), QString());

    const auto party =
        OpenText(QStringLiteral("SELECT COD_TERC, NOM_TERC, APE_TERC FROM GN_TERCE WHERE COD_EMPR = 1 "
                                "ORDER BY COD_TERC"));
    ASSERT_FALSE(party->IsEmpty()) << "the demo company 1 has no third parties";
    QString name;
    Catalogue().NombreTercero(name, party->FieldByName(QStringLiteral("COD_TERC")).Value());
    // Built like the lookup: each part trimmed, joined by a space and trimmed again, so a party
    // with one blank name also matches.
    EXPECT_EQ(name, (party->FieldByName(QStringLiteral("NOM_TERC")).AsString().trimmed() + u' ' +
                     party->FieldByName(QStringLiteral("APE_TERC")).AsString().trimmed())
                        .trimmed());
    // The variable still holds the previous party's name, so this also shows that an unknown code
    // empties it.
    Catalogue().NombreTercero(name, 1.0);
    EXPECT_EQ(name, QString());
}

// A run without a form: the catalogue on a connection of its own, for the company and country its context
// names, whatever the host's application object carries.
TEST_F(Lookups, AContextWithoutAFormNamesTheCompany)
{
    // The smallest context a run needs: company, country, user and driver given directly, without
    // a form to choose them.
    struct TContextoFijo : TzrContextoCorrida {
        std::int32_t Empresa() const override { return 6; }
        std::int32_t PaisEmpresa() const override
        {
            // Read from the company's row, so that the variable is looked up for the country that
            // belongs to company 6.
            return Scalar(QStringLiteral("SELECT PAI_EMPR FROM GN_EMPRE WHERE COD_EMPR = 6")).ToInteger();
        }
        QString CodigoUsuario() const override { return QStringLiteral("ADMIN"); }
        QString Driver() const override { return QStringLiteral("ORA"); }
    };
    const TContextoFijo contexto;
    // The form says company 1 and the context company 6, so the answer shows which of the two the
    // catalogue follows after connecting.
    ChooseCompany(1);
    Catalogue().Connect(Demo().Connection(), contexto);
    EXPECT_EQ(Catalogue().VerSelvanorteFlags(QStringLiteral("V0000224")).ToString(), QStringLiteral("S"))
        << "the demo's Tarvo company";
}

TEST_F(Lookups, WithdrawalReasonsHaveTheirTexts)
{
    // After the ten codes come the edges: "O " is found because blanks are trimmed, "o" is not
    // because case counts, and an unknown or empty code has no text.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("E"), QStringLiteral("Educación")},
        {QStringLiteral("V"), QStringLiteral("Adquisición de Vivienda")},
        {QStringLiteral("L"), QStringLiteral("Adquisición de Lote")},
        {QStringLiteral("C"), QStringLiteral("Adquisición de Casa - Lote")},
        {QStringLiteral("H"), QStringLiteral("Cancelación Hipotecaria")},
        {QStringLiteral("R"), QStringLiteral("Reparaciones Locativas")},
        {QStringLiteral("G"), QStringLiteral("Gastos de Escrituración")},
        {QStringLiteral("I"), QStringLiteral("Gastos de Impuestos")},
        {QStringLiteral("D"), QStringLiteral("Dotación de Vivienda")},
        {QStringLiteral("O"), QStringLiteral("Otros")},
        {QStringLiteral("O "), QStringLiteral("Otros")},
        {QStringLiteral("o"), QString()},
        {QStringLiteral("X"), QString()},
        {QString(), QString()},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(TDtmNmFespo::MotivoRetiro(code), text) << code.toStdString();
}

TEST(CatalogueText, CopyFromToCutsBetweenMarkers)
{
    // Delete and Include stand for the routine's cut and with-markers switches; Remaining is what
    // must be left in the source text.
    struct TCase {
        QString Text;
        QString Start;
        QString End;
        bool Delete;
        bool Include;
        QString Result;
        QString Remaining;
    };
    const QString query = QStringLiteral("SELECT a FROM t order by x");
    // In the first case "order by" starts at 16 of 26 characters, so 16 to 26 is cut and the first
    // 16 remain. In upper case it isn't found, as the search minds case. In "b..a" A is at 3 and B
    // at 0, so the range 3 to 1 is empty. The last case has an empty start marker, which counts as
    // not found.
    const std::vector<TCase> cases{
        {query, QStringLiteral("order by"), QStringLiteral("[EOF]"), true, true, QStringLiteral("order by x"),
         QStringLiteral("SELECT a FROM t ")},
        {query, QStringLiteral("ORDER BY"), QStringLiteral("[EOF]"), true, true, QString(), query},
        {QStringLiteral("abc[x]def"), QStringLiteral("[BOF]"), QStringLiteral("[x]"), false, false,
         QStringLiteral("abc"), QStringLiteral("abc[x]def")},
        {QStringLiteral("abc[x]def"), QStringLiteral("[BOF]"), QStringLiteral("[x]"), true, true,
         QStringLiteral("abc[x]"), QStringLiteral("def")},
        {QStringLiteral("a<b>c</b>d"), QStringLiteral("<b>"), QStringLiteral("</b>"), true, false,
         QStringLiteral("c"), QStringLiteral("a<b></b>d")},
        {QStringLiteral("a<b>c</b>d"), QStringLiteral("<b>"), QStringLiteral("</b>"), true, true,
         QStringLiteral("<b>c</b>"), QStringLiteral("ad")},
        {QStringLiteral("b..a"), QStringLiteral("a"), QStringLiteral("b"), true, true, QString(),
         QStringLiteral("b..a")},
        {QStringLiteral("abc"), QString(), QStringLiteral("c"), true, true, QString(), QStringLiteral("abc")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.Text + u' ' + c.Start + u' ' + c.End).toStdString());
        QString text = c.Text;
        // The preset text must vanish even when no marker is found, because the routine clears its
        // result first.
        QString result = QStringLiteral("antes");
        TDtmNmFespo::CopyFromTo(text, c.Start, result, c.Delete, c.Include, c.End);
        EXPECT_EQ(result, c.Result);
        // For cases that copy without cutting or find nothing, this checks that the source text is
        // unchanged.
        EXPECT_EQ(text, c.Remaining);
    }
}

TEST(CatalogueText, DayCountsSplitOnTheCommercialCalendar)
{
    struct TCase {
        double Days;
        std::int32_t Years, Months, Remaining;
    };
    // 359 stays just below a year: 0 years, 11 months of 30 days make 330, and 29 remain. 725.5
    // takes off 720 for 2 years and leaves 5.5, which gives no month and 5 days, the half day
    // being dropped.
    for (const TCase& c : std::vector<TCase>{{400, 1, 1, 10},
                                             {359, 0, 11, 29},
                                             {360, 1, 0, 0},
                                             {0, 0, 0, 0},
                                             {725.5, 2, 0, 5},
                                             {29.9, 0, 0, 29}}) {
        // Starting from -1, an output that is not written can't pass for a correct 0.
        std::int32_t years = -1, months = -1, days = -1;
        TDtmNmFespo::AnoMesDia(years, months, days, c.Days);
        EXPECT_EQ(years, c.Years) << c.Days;
        EXPECT_EQ(months, c.Months) << c.Days;
        EXPECT_EQ(days, c.Remaining) << c.Days;
    }
}

TEST(CatalogueText, TheOrganisationWalkStopsAtTheRootAndOnACycle)
{
    // 4 -> 3 -> 2 -> 1 (root); 7 -> 6 -> 5 -> 7 is a cycle.
    const QMap<int, catalog::TOrganisationNode> nodes{
        {1, {QStringLiteral("GERENCIA"), 1, 0}},  {2, {QStringLiteral("VICEPRESIDENCIA"), 2, 1}},
        {3, {QStringLiteral("DIRECCION"), 3, 2}}, {4, {QStringLiteral("SECCION"), 5, 3}},
        {5, {QStringLiteral("CICLO A"), 2, 7}},   {6, {QStringLiteral("CICLO B"), 3, 5}},
        {7, {QStringLiteral("CICLO C"), 4, 6}}};
    // Counts how many nodes are read, which shows where the walk stopped and not just which name
    // it returned.
    int opened = 0;
    const auto open = [&](std::int32_t node) {
        ++opened;
        // A missing key gives the default node, with no name, level 0 and no parent, just as an
        // unknown node reads from the database.
        return nodes.value(node);
    };
    struct TCase {
        std::int32_t Start;
        int Level;
        QString Name;
        int Opened;
    };
    // From 4, level 7 opens 4, 3, 2 and 1, then meets parent 0 and falls back to the start's name;
    // level 0 does the same, as node 0 itself is not opened. From 7, level 9 opens 7, 6 and 5 and
    // stops on meeting 7 again. Node 99 reads as the default node, so level 0 matches it at once
    // with an empty name.
    const std::vector<TCase> cases{
        {4, -1, QStringLiteral("SECCION"), 1},
        {4, 5, QStringLiteral("SECCION"), 1},
        {4, 2, QStringLiteral("VICEPRESIDENCIA"), 3},
        {4, 7, QStringLiteral("SECCION"), 4},
        {4, 0, QStringLiteral("SECCION"), 4},
        {7, 2, QStringLiteral("CICLO A"), 3},
        {7, 9, QStringLiteral("CICLO C"), 3},
        {99, -1, QString(), 1},
        {99, 0, QString(), 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("from %1 to level %2").arg(c.Start).arg(c.Level).toStdString());
        // The callback adds to the same counter throughout, so it starts again from 0 for each
        // case.
        opened = 0;
        EXPECT_EQ(catalog::OrganisationUnitName(c.Start, c.Level, open), c.Name);
        EXPECT_EQ(opened, c.Opened);
    }
}

TEST_F(Lookups, TheOrganisationLevelSoughtIsFoundUpTheTree)
{
    // Starts from a unit of level 5, deep enough for a search that has to climb several parents.
    const auto leaf = OpenText(
        QStringLiteral("SELECT b.COD_ARBO, b.IDE_ARBO, b.RMT_ANIV, a.NOM_NIVE FROM GN_ANIVE b, GN_NIVEL a "
                       "WHERE b.COD_EMPR = 1 "
                       "AND b.NUM_NIVE = 5 AND a.COD_EMPR = b.COD_EMPR AND a.COD_ARBO = b.COD_ARBO AND "
                       "a.IDE_ARBO = b.IDE_ARBO "
                       "AND a.NUM_NIVE = b.NUM_NIVE AND a.COD_NIVE = b.COD_NIVE ORDER BY b.RMT_ANIV"));
    ASSERT_FALSE(leaf->IsEmpty()) << "the demo company 1 has no unit of level 5";
    const std::int32_t tree = leaf->FieldByName(QStringLiteral("COD_ARBO")).AsInteger();
    const QString treeId = leaf->FieldByName(QStringLiteral("IDE_ARBO")).AsString();
    const std::int32_t node = leaf->FieldByName(QStringLiteral("RMT_ANIV")).AsInteger();
    const QString leafName = leaf->FieldByName(QStringLiteral("NOM_NIVE")).AsString();
    // The level-2 unit above the leaf, three parents up.
    const QString levelTwo =
        Scalar(
            QStringLiteral(
                "SELECT a.NOM_NIVE FROM GN_ANIVE l, GN_ANIVE p4, GN_ANIVE p3, GN_ANIVE p2, GN_NIVEL a "
                "WHERE l.COD_EMPR = 1 AND l.RMT_ANIV = :N AND p4.COD_EMPR = 1 AND p4.RMT_ANIV = l.RMT_ANTE "
                "AND p3.COD_EMPR = 1 AND p3.RMT_ANIV = p4.RMT_ANTE AND p2.COD_EMPR = 1 AND p2.RMT_ANIV = "
                "p3.RMT_ANTE "
                "AND a.COD_EMPR = 1 AND a.COD_ARBO = p2.COD_ARBO AND a.IDE_ARBO = p2.IDE_ARBO AND a.NUM_NIVE "
                "= p2.NUM_NIVE "
                "AND a.COD_NIVE = p2.COD_NIVE AND p2.NUM_NIVE = 2"),
            {node})
            .ToString();
    // Without a level-2 ancestor the case below would compare against an empty text and say
    // little.
    ASSERT_FALSE(levelTwo.isEmpty());
    // Levels -1 and 5 both stop at the unit itself, 2 is found by climbing, and 9 matches nothing
    // on the way up, so the unit's own name is returned.
    const std::vector<std::pair<int, QString>> cases{
        {-1, leafName}, {5, leafName}, {2, levelTwo}, {9, leafName}};
    for (const auto& [level, expected] : cases) {
        SCOPED_TRACE(level);
        // The level is held by the catalogue and not passed to the call, so it has to be set
        // before each question.
        Catalogue().SetNivelBuscado(level);
        QString name = QStringLiteral("antes");
        Catalogue().getNombreDependencia(1, tree, name, node, treeId);
        EXPECT_EQ(name, expected);
    }
    QString name = QStringLiteral("antes");
    // Set back to -1, as the loop left 9. The unknown node is then answered on the first step,
    // with the empty name of the default node.
    Catalogue().SetNivelBuscado(-1);
    Catalogue().getNombreDependencia(1, tree, name, 999999, treeId);
    EXPECT_EQ(name, QString()) << "a node that is not found has no name";
}

TEST_F(Lookups, ContractValuesAddUpTheirLines)
{
    const TContract contract = SettledContract();
    const std::vector<Variant> key{contract.Employee, contract.Number, contract.Concept};

    // The call comes before the other checks because it also fills the quantity, date and name
    // fields that are compared below.
    const double value = Catalogue().ValorDeConcepto(contract.Number, contract.Concept, contract.Employee);
    // UNION ALL keeps equal lines of the two tables, since the lookup adds both tables up
    // separately; a plain UNION would count such a pair once.
    const auto lines =
        OpenText(QStringLiteral("SELECT VAL_ACUM, CAN_ACUM, FEC_ACUM FROM NM_PRENO WHERE COD_EMPR = 1 "
                                "AND COD_EMPL = :E AND NRO_CONT = :N AND COD_CONC = :C AND TIP_NOMI = 'D' "
                                "UNION ALL SELECT VAL_ACUM, CAN_ACUM, FEC_ACUM FROM NM_ACUMU "
                                "WHERE COD_EMPR = 1 AND COD_EMPL = :E AND NRO_CONT = :N "
                                "AND COD_CONC = :C AND TIP_NOMI = 'D'"),
                 {key[0], key[1], key[2], key[0], key[1], key[2]});
    // Without lines the sums would be 0 on both sides and the comparison would prove nothing.
    ASSERT_FALSE(lines->IsEmpty());
    double amount = 0;
    double quantity = 0;
    rtl::TDateTime latest = 0;
    for (; !lines->Eof(); lines->Next()) {
        amount += lines->FieldByName(QStringLiteral("VAL_ACUM")).AsFloat();
        quantity += lines->FieldByName(QStringLiteral("CAN_ACUM")).AsFloat();
        latest = std::max(latest, lines->FieldByName(QStringLiteral("FEC_ACUM")).AsDateTime());
    }
    EXPECT_DOUBLE_EQ(value, amount);
    // These fields hold the results of the last ValorDeConcepto call; another call placed before
    // these lines would replace them.
    EXPECT_DOUBLE_EQ(Catalogue().gExCantConcepto, quantity);
    EXPECT_EQ(Catalogue().gDtFechConcepto, latest);
    EXPECT_EQ(
        Catalogue().gStNombConcepto,
        Scalar(QStringLiteral("SELECT NOM_CONC FROM NM_CONCE WHERE COD_EMPR = 1 AND COD_CONC = :C"), {key[2]})
            .ToString());

    // The highest severance register number of the contract.
    EXPECT_EQ(
        Catalogue().MaximoRmtCesa(contract.Number, contract.Employee),
        Scalar(
            QStringLiteral(
                "SELECT MAX(RMT_CESA) FROM NM_CESAN WHERE COD_EMPR = 1 AND COD_EMPL = :E AND NRO_CONT = :N"),
            {key[0], key[1]})
            .ToInteger());
    // No such contract: the maximum is null in the one row returned and must read as 0.
    EXPECT_EQ(Catalogue().MaximoRmtCesa(QStringLiteral("NINGUNO"), contract.Employee), 0);
}

TEST_F(Lookups, PrototypeBasesWeighTheAccumulatedValuesOfTheirConcepts)
{
    const TContract contract = SettledContract();
    // An early start, so that the period is wide enough to take in the contract's accumulated
    // lines up to the process date.
    const rtl::TDateTime from = rtl::EncodeDate(2000, 1, 1);
    const rtl::TDateTime to = ProcessDate();
    const auto prototypes = OpenText(
        QStringLiteral("SELECT DISTINCT COD_PROT FROM NM_PROTO WHERE COD_EMPR = 1 ORDER BY COD_PROT"));
    ASSERT_FALSE(prototypes->IsEmpty());
    // Remembers whether at least one prototype gave a base other than 0; if none did, the
    // comparisons would all be 0 against 0.
    bool someBase = false;
    for (; !prototypes->Eof(); prototypes->Next()) {
        const std::int32_t prototype = prototypes->FieldByName(QStringLiteral("COD_PROT")).AsInteger();
        SCOPED_TRACE(prototype);
        const double expected =
            Scalar(QStringLiteral(
                       "SELECT COALESCE(SUM(CASE WHEN c.TIP_CONC = 'I' THEN 1 ELSE -1 END * a.VAL_ACUM * "
                       "p.POR_PROM / 100), 0) FROM NM_PROTO p, NM_ACUMU a, NM_CONCE c WHERE p.COD_EMPR = 1 "
                       "AND p.COD_PROT = :P AND a.COD_EMPR = 1 AND a.COD_EMPL = :E AND a.NRO_CONT = :N "
                       "AND a.COD_CONC = p.COD_CONC AND a.FEC_ACUM BETWEEN :F AND :T "
                       "AND c.COD_EMPR = 1 AND c.COD_CONC = p.COD_CONC"),
                   {prototype, contract.Employee, contract.Number, Variant::FromDate(from),
                    Variant::FromDate(to)})
                .ToDouble();
        // The end date goes before the start date. The tolerance allows for the small differences
        // that adding doubles in another order leaves.
        EXPECT_NEAR(Catalogue().NmCalBaseEspecial(prototype, contract.Number, to, from, contract.Employee),
                    expected, 1e-6);
        someBase = someBase || expected != 0;
    }
    EXPECT_TRUE(someBase) << "no prototype of the demo company 1 weighs an accumulated line of the contract";
    // The two dates are swapped on purpose here, so the period begins after it ends and no line
    // can lie in it.
    EXPECT_EQ(Catalogue().ValConcepto(contract.Concept, contract.Number, from, to, contract.Employee), 0.0)
        << "a period that ends before it starts holds nothing";
}

TEST_F(Lookups, BasesAndPeriodsOfTheProcessDate)
{
    // Picks a base with no rival: no other row of the same employee, contract, concept and process
    // shares its settlement date, either as FEC_LIQU or as FEC_BASE. Otherwise the lookup could
    // rightly return another amount. ROWID, SQLite's row number, keeps a row from counting as its
    // own rival.
    const auto base = OpenText(QStringLiteral(
        "SELECT COD_EMPL, NRO_CONT, FEC_LIQU, COD_CONC, PRO_CESO, VAL_BASE FROM NM_BASES b WHERE COD_EMPR = "
        "1 "
        "AND FEC_LIQU IS NOT NULL "
        "AND NOT EXISTS (SELECT 1 FROM NM_BASES o WHERE o.COD_EMPR = 1 AND o.COD_EMPL = b.COD_EMPL "
        "AND o.NRO_CONT = b.NRO_CONT AND o.COD_CONC = b.COD_CONC AND o.PRO_CESO = b.PRO_CESO "
        "AND (o.FEC_LIQU = b.FEC_LIQU OR o.FEC_BASE = b.FEC_LIQU) AND o.ROWID <> b.ROWID) ORDER BY "
        "COD_EMPL"));
    ASSERT_FALSE(base->IsEmpty()) << "the demo company 1 has no base of its own";
    // Returns a reference to the field in the open row, so the values are read without naming the
    // dataset each time.
    const auto field = [&](const char16_t* name) -> data::TField& {
        return base->FieldByName(QString::fromUtf16(name));
    };
    const QString number = field(u"NRO_CONT").AsString();
    const QString process = field(u"PRO_CESO").AsString();
    const auto code = static_cast<std::int16_t>(field(u"COD_CONC").AsInteger());
    const double employee = field(u"COD_EMPL").AsFloat();
    EXPECT_DOUBLE_EQ(
        Catalogue().calculaValBase(number, process, code, field(u"FEC_LIQU").AsDateTime(), employee),
        field(u"VAL_BASE").AsFloat());
    // The same key with a date far before the demo's data, to show that no base reads as 0.
    EXPECT_EQ(Catalogue().calculaValBase(number, process, code, rtl::EncodeDate(1990, 1, 1), employee), 0.0);

    // CalcularFechasPeriodo reads this field and has no parameter for it, so it must be set before
    // the call.
    Catalogue().gDtFechaProceso = ProcessDate();
    const auto period =
        OpenText(QStringLiteral("SELECT COD_PARE, FEC_DESD, FEC_HAST FROM NM_PERIO WHERE COD_EMPR = 1 "
                                "AND FEC_DESD <= :D AND FEC_HAST >= :D ORDER BY COD_PARE"),
                 {Variant::FromDate(ProcessDate()), Variant::FromDate(ProcessDate())});
    ASSERT_FALSE(period->IsEmpty());
    // Neither -1 is a result the lookup gives for a missing period, so an output that is not
    // written shows up.
    rtl::TDateTime first = -1, last = -1;
    Catalogue().CalcularFechasPeriodo(
        static_cast<std::int16_t>(period->FieldByName(QStringLiteral("COD_PARE")).AsInteger()), first, last);
    EXPECT_EQ(first, period->FieldByName(QStringLiteral("FEC_DESD")).AsDateTime());
    EXPECT_EQ(last, period->FieldByName(QStringLiteral("FEC_HAST")).AsDateTime());
    // The variables hold the dates just found, so the zeros prove that a missing period clears
    // them.
    Catalogue().CalcularFechasPeriodo(999, first, last);
    EXPECT_EQ(first, 0.0);
    EXPECT_EQ(last, 0.0);
}

TEST_F(Lookups, BuscarRunsAStatementWithItsValuesInOrder)
{
    Variant result;
    // Company 2 is read while 1 is chosen: unlike BuscarDato, this lookup runs the statement as
    // given and adds no condition on the company.
    Catalogue().Buscar(QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = :C"), {2}, result);
    EXPECT_EQ(result, Scalar(QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 2")));
    // The variable still holds the name from the call before, and a statement without rows must
    // replace it with null.
    Catalogue().Buscar(QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = :C"), {99}, result);
    EXPECT_TRUE(result.IsNull());
    try {
        // Two parameters and one value: the call must stop with the count message before the
        // statement runs.
        Catalogue().Buscar(
            QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = :C OR COD_EMPR = :D"), {2},
            result);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("El número de parametros es diferente al número de valores"));
    }
}

TEST_F(Lookups, PendingLinesAreLookedForWithTheQueryByExampleCondition)
{
    const QString processDate = rtl::DateToStr(ProcessDate());
    struct TCase {
        const char* What;
        QString Date;
        QString Condition;
        bool Found;
    };
    // The condition may come with a leading AND or WHERE, and both forms must give a valid
    // statement. The -1 matches no employee, so a false answer there shows that the condition was
    // applied.
    const std::vector<TCase> cases{
        {"no condition", processDate, QString(), true},
        {"a condition that keeps them", processDate, QStringLiteral(" AND b.nro_cont <> 'NINGUNO'"), true},
        {"a condition that leaves none", processDate, QStringLiteral("WHERE a.cod_empl = -1"), false},
        {"another date", QStringLiteral("01/01/2000"), QString(), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Catalogue().ValidaRegTemporal(c.Condition, c.Date), c.Found);
    }
    // The first date is well formed but not on the calendar, and its message has no prefix because
    // it is checked before the filter is built. The two bad conditions carry the filter prefix
    // followed by the parser's own words.
    const std::vector<std::tuple<const char*, QString, QString, QString>> refusals{
        {"a date that is none", QStringLiteral("31/02/2025"), QString(),
         QStringLiteral("Formato de Fecha de Pago es Invalida ..")},
        {"a second statement", processDate, QStringLiteral("a.cod_empl = 1; DELETE FROM NM_PRENO"),
         QStringLiteral("El Filtro No aplica para todos los campos del QBE La condición no es válida")},
        {"an unknown column", processDate, QStringLiteral("AND a.sueldo > 0"),
         QStringLiteral("El Filtro No aplica para todos los campos del QBE La condición no es válida")},
    };
    for (const auto& [what, date, condition, message] : refusals) {
        SCOPED_TRACE(what);
        try {
            // The answer is ignored, as returning at all is the failure that the next line
            // reports.
            Catalogue().ValidaRegTemporal(condition, date);
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& error) {
            // Compares the beginning only, so the message may go on with details after the
            // expected words.
            EXPECT_TRUE(error.Message().startsWith(message)) << error.what();
        }
    }
}

TEST_F(Lookups, TheContractsEarningsAndDeductionsOpenForThePeriod)
{
    // Gives the test a root folder, from which the trace files are read back further down.
    const testing_support::SuiteRoot root;
    // Runs before the employee list is opened, so the lookup must answer false without building a
    // statement.
    EXPECT_FALSE(Catalogue().ObtenerDevenlide()) << "no employee list is open";

    const TContract contract = SettledContract();
    ProbeForm->cmbEmpresa->SetItemIndex(-1);
    Catalogue().pAbrirQuery(ProbeForm->EmpresaElegida());
    // Puts the employee query on the chosen contract; the lookups below take employee and contract
    // from that row.
    ASSERT_TRUE(Catalogue().QryEmpleado.Locate(QStringLiteral("cod_empl;nro_cont"),
                                               Variant::ArrayOf({contract.Employee, contract.Number})));
    // The period runs from the first day of the process date's year to the process date, and both
    // lookups read it from these fields.
    Catalogue().gDtFechaInicial = rtl::EncodeDate(db::DemoProcessDate().year(), 1, 1);
    Catalogue().gDtFechaFinal = ProcessDate();
    struct TCase {
        // A pointer to the method, so that one loop checks earnings and deductions alike.
        bool (TDtmNmFespo::*Open)();
        SClientDataSet* Lines;
        const char* Kind;
        const char* TraceFile;
    };
    for (const TCase& c : {TCase{&TDtmNmFespo::ObtenerDevenlide, &Catalogue().QryDeven, "I",
                                 "Lurma/nm/wrk/ParamsVNmFespo.txt"},
                           TCase{&TDtmNmFespo::ObtenerDeduclide, &Catalogue().QryDeduc, "E",
                                 "Lurma/nm/wrk/ParamsVNmFespo_2.txt"}}) {
        SCOPED_TRACE(c.Kind);
        // Counts the different combinations of concept, start and end date, much as the statement
        // groups its lines. It takes lines outside a re-settlement and leaves out the news rows.
        const int expected =
            Scalar(
                QStringLiteral(
                    "SELECT COUNT(*) FROM (SELECT DISTINCT l.COD_CONC, l.FEC_INIC, l.FEC_FINA FROM ("
                    "SELECT COD_CONC, FEC_INIC, FEC_FINA, COD_EMPL, NRO_CONT, TIP_NOMI, IND_PRO8, OBS_ERVA "
                    "FROM NM_PRENO WHERE COD_EMPR = 1 UNION ALL SELECT COD_CONC, FEC_INIC, FEC_FINA, "
                    "COD_EMPL, NRO_CONT, TIP_NOMI, IND_PRO8, OBS_ERVA FROM NM_ACUMU WHERE COD_EMPR = 1) l, "
                    "NM_CONCE c WHERE c.COD_EMPR = 1 AND c.COD_CONC = l.COD_CONC AND c.TIP_CONC = :K "
                    "AND l.COD_EMPL = :E AND l.NRO_CONT = :N AND l.TIP_NOMI = 'D' "
                    "AND (l.IND_PRO8 IS NULL OR l.IND_PRO8 = 'N') "
                    "AND (l.OBS_ERVA IS NULL OR l.OBS_ERVA NOT LIKE '%RELIQUIDACION DEFINITIVA %') "
                    "AND l.FEC_FINA BETWEEN :F AND :T)"),
                {QString::fromLatin1(c.Kind), contract.Employee, contract.Number,
                 Variant::FromDate(Catalogue().gDtFechaInicial),
                 Variant::FromDate(Catalogue().gDtFechaFinal)})
                .ToInteger();
        EXPECT_EQ((Catalogue().*c.Open)(), expected > 0);
        // The count is a lower limit for a second reason too: a concept with the same dates but
        // different sums in the two tables gives two lines, where the expected count has one.
        EXPECT_GE(c.Lines->RecordCount(), expected) << "the news lines come on top of the earnings";
        // Goes through the opened rows to show that none of another kind or contract came in
        // through any of the joined branches.
        for (c.Lines->First(); !c.Lines->Eof(); c.Lines->Next()) {
            EXPECT_EQ(c.Lines->FieldByName(QStringLiteral("tip_conc")).AsString(),
                      QString::fromLatin1(c.Kind));
            EXPECT_EQ(c.Lines->FieldByName(QStringLiteral("nro_cont")).AsString(), contract.Number);
        }
        QFile trace(root.FilePath(QString::fromLatin1(c.TraceFile)));
        ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
        // The text looked for belongs to the last branch of the statement, so finding it shows
        // that the trace goes as far as the accumulated lines.
        EXPECT_TRUE(
            QString::fromUtf8(trace.readAll()).contains(QStringLiteral("FROM NM_ACUMU A, NM_CONCE B")));
    }
}

TEST_F(Lookups, AnnexesLoadAsRichText)
{
    // The product folder, where the work file goes, under a data folder of the test's own.
    QTemporaryDir data;
    testing_support::ScopedEnvironment environment;
    // Points the user's data folder at the temporary one for this test, so the work file doesn't
    // touch the real folder.
    environment.Set("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile file(data.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    const QString rtf = write(QStringLiteral("anexo.rtf"), "{\\rtf1 Anexo uno}");
    // One short text with the cases of the conversion: an accented letter, braces, a CR LF pair
    // and a final backslash. The upper-case extension checks that its case is ignored.
    const QString text = write(QStringLiteral("anexo.TXT"), QStringLiteral("Línea {1}\r\nDos\\").toUtf8());
    // Begins like a ZIP container, as a .docx does, so it is neither rich text nor a .txt file.
    const QString word = write(QStringLiteral("anexo.docx"), "PK\x03\x04");

    bool annexed = false;
    // The second path is empty and is skipped, so two records are expected from three places. The
    // text annex goes last, after the flag.
    Catalogue().GestionarAnexos(rtf, QString(), annexed, text);
    EXPECT_TRUE(annexed);
    data::TClientDataSet& annexes = Catalogue().cdsWord;
    ASSERT_EQ(annexes.RecordCount(), 2);
    // The lookup must leave the cursor on the first annex, although the second was appended last.
    EXPECT_EQ(annexes.RecNo(), 1);
    // A file that is already rich text must arrive unchanged.
    EXPECT_EQ(annexes.FieldByName(QStringLiteral("ARC_ANEX")).AsString(),
              QStringLiteral("{\\rtf1 Anexo uno}"));
    annexes.Next();
    const QString converted = annexes.FieldByName(QStringLiteral("ARC_ANEX")).AsString();
    EXPECT_TRUE(converted.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(converted.endsWith(QStringLiteral("L\\u237?nea \\{1\\}\\par\nDos\\\\}")))
        << converted.toStdString();
    // The work file is removed once it has been loaded, so none is left after a successful call.
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("Selvanorte/Vorlix/VNmFespo/VNmFespoAux.Rtf"))));

    // The flag is still true and the records are still there from the first call; a call without
    // annexes must reset both.
    Catalogue().GestionarAnexos(QString(), QString(), annexed, QString());
    EXPECT_FALSE(annexed);
    EXPECT_TRUE(annexes.IsEmpty());
    // A document of another kind is refused with an exception, and so is a path that can't be
    // opened in the next check.
    EXPECT_THROW(Catalogue().GestionarAnexos(word, QString(), annexed, QString()), rtl::Exception);
    EXPECT_THROW(Catalogue().GestionarAnexos(data.filePath(QStringLiteral("no-existe.rtf")), QString(),
                                             annexed, QString()),
                 rtl::Exception);
}

} // namespace
