/*
 * Checks which query texts a run rewrites, what goes into them and which rows they then return.
 * The first tests compare snapshots of the shared catalogue's texts before and after engines of
 * different countries and formats are prepared. The re-settlement tests look up one contract in
 * the demo data, prepare a short-lived engine for a given number, fill the query's parameters and
 * read the rows. Because the engines work on the same catalogue, the scroll handlers are put back
 * before an engine goes away.
 */
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "report/DNmReporte.h"
#include "report/engine_fixture.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using engine_testing::EngineTest;

// The queries whose texts a run may rewrite.
const QStringList RewrittenQueries{QStringLiteral("QryNmBasesPrimas"), QStringLiteral("QryNmCesan"),
                                   QStringLiteral("QryNmBaseSik"), QStringLiteral("QryNmVacac"),
                                   QStringLiteral("QryNmVacacTarvo")};

// Takes a copy of the five texts as they are now in the shared catalogue, so a later call can be
// compared with it whole.
std::map<QString, QString> Texts()
{
    std::map<QString, QString> texts;
    for (const QString& name : RewrittenQueries)
        texts[name] = DtmNmFespo->Query(name).CommandText();
    return texts;
}

// Two engines share the catalogue here: the fixture's one stays on country 6, the other runs as
// country 1 in between.
TEST_F(EngineTest, PeruKeepsTheTextsAsStoredOrLeftByThePreviousRun)
{
    const std::map<QString, QString> stored = Texts();
    Engine().gSmPaisEmpr = 6;
    // A number from 1 up would put POBS_RELI into the texts, so a rewrite could not go unnoticed.
    Engine().gSmNroReli = 2;
    Preparar();
    EXPECT_EQ(Texts(), stored);

    // A run of another country rewrites them; a later Peru run leaves that run's texts.
    const std::unique_ptr<TDtmNmReporte> other = NewEngine();
    other->gSmPaisEmpr = 1;
    TDtmNmReporteProbe::PrepararQuerys(*other);
    const std::map<QString, QString> rewritten = Texts();
    // QryNmCesan is the one compared because a run outside Peru rewrites it whatever the format,
    // while the vacation queries depend on the report.
    EXPECT_NE(rewritten.at(QStringLiteral("QryNmCesan")), stored.at(QStringLiteral("QryNmCesan")));
    Preparar();
    EXPECT_EQ(Texts(), rewritten);
}

TEST_F(EngineTest, OnlyTheVacationQueryOfTheRunIsRewritten)
{
    // Rewritten names the query expected to carry the new condition, Kept the one whose text must
    // stay equal to the snapshot.
    struct TCase {
        std::int32_t Format;
        const char16_t* Tarvo;
        std::int16_t Reporte;
        const char16_t* Rewritten;
        const char16_t* Kept;
    };
    // The first case meets all three conditions for QryNmVacacTarvo. Each of the others changes
    // one of them, the switch, the format or gSmReporte, and that alone must send the run to
    // QryNmVacac.
    const std::vector<TCase> cases{
        {2, u"S", 0, u"QryNmVacacTarvo", u"QryNmVacac"},
        {2, u"N", 0, u"QryNmVacac", u"QryNmVacacTarvo"},
        {1, u"S", 0, u"QryNmVacac", u"QryNmVacacTarvo"},
        {2, u"S", 1, u"QryNmVacac", u"QryNmVacacTarvo"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Format);
        SCOPED_TRACE(c.Reporte);
        SCOPED_TRACE(QString::fromUtf16(c.Tarvo).toStdString());
        // The snapshot is taken inside the loop, before the engine is prepared, so it belongs to
        // this case.
        const std::map<QString, QString> stored = Texts();
        const std::unique_ptr<TDtmNmReporte> engine = NewEngine();
        engine->gSmPaisEmpr = 1;
        engine->gInReporte = c.Format;
        engine->gStTarvo = QString::fromUtf16(c.Tarvo);
        engine->gSmReporte = c.Reporte;
        TDtmNmReporteProbe::PrepararQuerys(*engine);
        // The handlers just installed point at the engine of this iteration, which is destroyed at
        // its end.
        RestoreScrollHandlers();
        const QString rewritten = QString::fromUtf16(c.Rewritten);
        const QString kept = QString::fromUtf16(c.Kept);
        // Both forms of the condition name OBS_ERVA, so this holds whatever re-settlement number
        // the engine starts with.
        EXPECT_TRUE(Catalogue().Query(rewritten).CommandText().contains(QStringLiteral("OBS_ERVA")));
        EXPECT_EQ(Catalogue().Query(kept).CommandText(), stored.at(kept));
        // The next case starts from the catalogue's own texts.
        for (const QString& name : RewrittenQueries)
            Catalogue().Query(name).SetCommandText(catalog::FindQueryDefinition(name)->Sql);
    }
}

// The rewritten queries on a contract of the demo world that was settled and then re-settled once
// ("RELIQUIDACION DEFINITIVA 01") on the same date.
class ResettlementTest : public EngineTest {
protected:
    // Finds the contract by its observation instead of fixed keys, so the tests follow the demo
    // data. Each look-up is asserted to have a row before its fields are read.
    void SetUp() override
    {
        EngineTest::SetUp();
        const auto found =
            OpenText(QStringLiteral("SELECT COD_EMPR, COD_EMPL, NRO_CONT, FEC_CESA FROM NM_CESAN "
                                    "WHERE OBS_ERVA = 'RELIQUIDACION DEFINITIVA 01' AND TIP_CESA = 'R'"));
        ASSERT_FALSE(found->IsEmpty());
        FCompany = found->Fields(0).Value();
        FEmployee = found->Fields(1).Value();
        FContract = found->Fields(2).Value();
        // Turned into a date value, because it is later given to date parameters of several
        // queries.
        FDate = rtl::Variant::FromDate(found->Fields(3).AsDateTime());
        const auto bonus =
            OpenText(QStringLiteral("SELECT COD_PRI1 FROM NM_PARCO WHERE COD_EMPR = :E"), {FCompany});
        ASSERT_FALSE(bonus->IsEmpty());
        FBonus = bonus->Fields(0).Value();
    }

    // Prepares a run of the re-settlement number and opens the query for the contract.
    SClientDataSet& Open(std::int16_t number, const QString& name)
    {
        // The engine lives only for this call. The dataset returned belongs to the catalogue, so
        // the reference outlasts it.
        const std::unique_ptr<TDtmNmReporte> engine = NewEngine();
        engine->gSmPaisEmpr = 1;
        engine->gSmNroReli = number;
        TDtmNmReporteProbe::PrepararQuerys(*engine);
        RestoreScrollHandlers();
        SClientDataSet& query = Catalogue().Query(name);
        const std::map<QString, rtl::Variant> values{
            {QStringLiteral("COD_EMPR"), FCompany},  {QStringLiteral("COD_EMPL"), FEmployee},
            {QStringLiteral("NRO_CONT"), FContract}, {QStringLiteral("FEC_CESA"), FDate},
            {QStringLiteral("FEC_PAGO"), FDate},     {QStringLiteral("FEC_PROC"), FDate},
            {QStringLiteral("FEC_RETI"), FDate}};
        // Walks the parameters the text really has, since their names and number differ from query
        // to query.
        for (int i = 0; i < query.Params().Count(); ++i) {
            data::TParam& param = query.Params()[i];
            // Reescribir has already filled the pattern; setting it here would hide what the tests
            // check.
            if (param.Name() == QStringLiteral("POBS_RELI"))
                continue;
            // The bonus bases name their keys with a type prefix and a branch suffix.
            const auto exact = values.find(param.Name());
            // Whole names are tried first, then prefixes, so PSMCOD_EMPR and PSMCOD_EMPR2 both get
            // the company. What is left are the six concept parameters of each branch; all take
            // the same bonus concept, which narrows the IN list to that one.
            if (exact != values.end())
                param.SetValue(exact->second);
            else if (param.Name().startsWith(QStringLiteral("PSMCOD_EMPR")))
                param.SetValue(FCompany);
            else if (param.Name().startsWith(QStringLiteral("PFLCOD_EMPL")))
                param.SetValue(FEmployee);
            else if (param.Name().startsWith(QStringLiteral("PSTNRO_CONT")))
                param.SetValue(FContract);
            else if (param.Name().startsWith(QStringLiteral("PDTFEC_LIQU")))
                param.SetValue(FDate);
            else
                param.SetValue(FBonus);
        }
        query.Open();
        return query;
    }

    // The first column of the first row of a text over the contract's lines of the bonus concept.
    double BonusLine(const QString& table, const QString& observation)
    {
        // The observation is SQL text, so a caller can pass an equality or IS NULL. Without a row
        // the result is -1, which fails the callers' check for an amount above 0.
        const auto found =
            OpenText(QStringLiteral("SELECT VAL_TOTA FROM ") + table +
                         QStringLiteral(" WHERE COD_EMPR = :E AND COD_EMPL = :L AND NRO_CONT = :C "
                                        "AND COD_CONC = :K AND TIP_NOMI = 'D' AND FEC_ACUM = :F AND ") +
                         observation,
                     {FCompany, FEmployee, FContract, FBonus, FDate});
        return found->IsEmpty() ? -1 : found->Fields(0).AsFloat();
    }

    // The contract's keys, date and bonus concept, filled by SetUp and used as parameter values.
    rtl::Variant FCompany, FEmployee, FContract, FDate, FBonus;
};

TEST_F(ResettlementTest, TheNumberGoesIntoTheLikePatternAsAParameterWithTwoDigits)
{
    struct TCase {
        std::int16_t Number;
        const char16_t* Pattern;
    };
    // 3 shows the leading zero, 12 that a number of two digits is left as it is.
    for (const TCase& c :
         std::vector<TCase>{{3, u"%RELIQUIDACION DEFINITIVA 03%"}, {12, u"%RELIQUIDACION DEFINITIVA 12%"}}) {
        SCOPED_TRACE(c.Number);
        for (const QString& name : {QStringLiteral("QryNmBasesPrimas"), QStringLiteral("QryNmCesan"),
                                    QStringLiteral("QryNmBaseSik"), QStringLiteral("QryNmVacac")}) {
            SCOPED_TRACE(name.toStdString());
            const SClientDataSet& query = Open(c.Number, name);
            // mid(1, 27) cuts the percent signs off, leaving for example "RELIQUIDACION DEFINITIVA
            // 03"; the command text must not contain it, since the number travels in the
            // parameter.
            EXPECT_FALSE(query.CommandText().contains(QString::fromUtf16(c.Pattern).mid(1, 27)));
            const data::TParam* pattern = query.Params().FindParam(QStringLiteral("POBS_RELI"));
            ASSERT_NE(pattern, nullptr);
            EXPECT_EQ(pattern->Value().ToString(), QString::fromUtf16(c.Pattern));
        }
    }
}

TEST_F(ResettlementTest, RowsWithTheirObservationFollowTheNumber)
{
    const QString marker = QStringLiteral("RELIQUIDACION DEFINITIVA 01");
    // 1 exists in the data, 3 does not, and 0 and -1 both mean the first settlement.
    for (const std::int16_t number : {std::int16_t{1}, std::int16_t{3}, std::int16_t{0}, std::int16_t{-1}}) {
        SCOPED_TRACE(number);
        for (const QString& name : {QStringLiteral("QryNmCesan"), QStringLiteral("QryNmVacac")}) {
            SCOPED_TRACE(name.toStdString());
            SClientDataSet& query = Open(number, name);
            EXPECT_EQ(query.IsEmpty(), number == 3);
            // Notes whether a row without an observation came back. That must happen for 0 and -1,
            // where the IS NULL branch lets such rows in, and not for 1 or 3.
            bool unobserved = false;
            for (query.First(); !query.Eof(); query.Next()) {
                const QString observation = query.FieldByName(QStringLiteral("OBS_ERVA")).AsString();
                if (number == 1)
                    EXPECT_EQ(observation, marker);
                else
                    EXPECT_FALSE(observation.contains(QStringLiteral("RELIQUIDACION DEFINITIVA ")));
                unobserved = unobserved || observation.isEmpty();
                // The vacation query sets no TIP_CESA condition in this run, so the type is
                // checked on the severance rows alone.
                if (name == QStringLiteral("QryNmCesan")) {
                    EXPECT_EQ(query.FieldByName(QStringLiteral("TIP_CESA")).AsString(),
                              number >= 1 ? QStringLiteral("R") : QStringLiteral("D"));
                }
            }
            // Rows without an observation are not re-settlements.
            EXPECT_EQ(unobserved, number < 1);
        }
    }
}

TEST_F(ResettlementTest, BasesOfTheReSettlementOrOfTheFirstSettlement)
{
    const double resettled =
        BonusLine(QStringLiteral("NM_PRENO"), QStringLiteral("OBS_ERVA = 'RELIQUIDACION DEFINITIVA 01'"));
    const double first = BonusLine(QStringLiteral("NM_ACUMU"), QStringLiteral("OBS_ERVA IS NULL"));
    // The two amounts must exist and differ, or the comparison below could not tell which
    // settlement a line came from.
    ASSERT_GT(resettled, 0);
    ASSERT_GT(first, 0);
    ASSERT_NE(resettled, first);
    struct TCase {
        std::int16_t Number;
        std::vector<double> Bases;
    };
    // Whole lists are compared, so an extra line fails as well as a missing one. Number 3 expects
    // an empty list.
    for (const TCase& c : std::vector<TCase>{{1, {resettled}}, {3, {}}, {0, {first}}, {-1, {first}}}) {
        SCOPED_TRACE(c.Number);
        SClientDataSet& bonus = Open(c.Number, QStringLiteral("QryNmBasesPrimas"));
        // The amounts are copied out before the next Open, because that call prepares another
        // engine and so closes and rewrites this query too.
        std::vector<double> bases;
        for (bonus.First(); !bonus.Eof(); bonus.Next())
            bases.push_back(bonus.FieldByName(QStringLiteral("VAL_BASE")).AsFloat());
        EXPECT_EQ(bases, c.Bases);
        // The contract's bases register holds rows of the first settlement and of re-settlement 01 only.
        EXPECT_EQ(Open(c.Number, QStringLiteral("QryNmBaseSik")).IsEmpty(), c.Number == 3);
    }
}

} // namespace
