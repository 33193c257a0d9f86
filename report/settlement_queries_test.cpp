/*
 * Drives the settlement report engine's query builders over a demo database and checks what they
 * produce against SQL written by hand in the tests. A test sets the engine's switches, calls a
 * builder or opener, and then reads the catalogue dataset that call filled, comparing its rows
 * with OpenText results or its command text with expected fragments. Engine, catalogue and
 * employee query are shared state, so switches and the current contract are set before a build and
 * parameters between the build and Open. Loops over several cases set again every switch that
 * varies, because the values of one case would otherwise carry into the next.
 */
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "report/engine_fixture.h"
#include "testing/QtPrinters.h"

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine_testing::EngineTest;

// A date without a time part, which is why it matches the '00:00:00' timestamps in the SQL
// literals of the tests.
rtl::TDateTime Fecha(int year, int month, int day)
{
    return rtl::EncodeDate(year, month, day);
}

// The rows as "a|b|c" texts of the columns, sorted, to compare results whatever their order.
QStringList Filas(data::TDataSet& rows, const QStringList& columns)
{
    // Duplicates are kept, so two results are equal only when each row occurs the same number of
    // times in both. The order is that of text ("10" comes before "9"), which does no harm because
    // both sides are sorted alike.
    QStringList result;
    // Starts from the first row wherever the cursor was, and leaves the dataset at its end; a
    // caller that needs a position afterwards has to move there itself.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QStringList values;
        for (const QString& column : columns)
            values << rows.FieldByName(column).AsString();
        result << values.join(u'|');
    }
    result.sort();
    return result;
}

// An engine of a definitive format A run of company 1 for June 2025, over a demo world of its own to
// which the suite adds the rows it needs.
class SettlementQueriesTest : public EngineTest {
protected:
    // Runs once for the suite, so the tests share the rows added here. Their amounts and keys
    // reappear as literals in the expectations further down, and a change to one needs the same
    // change in the other.
    static void SetUpTestSuite()
    {
        // Has to come first: the demo database whose path is used next belongs to the base
        // fixture.
        EngineTest::SetUpTestSuite();
        data::TSqliteDatabase database(Demo().DatabasePath());
        // The values are picked so that a lost condition shows. The 2024 news must still be found,
        // since news are read whatever their date, and the 777 of concept 1 would alter a sum if
        // the concept filter went missing. RMT_CESA 11 to 16 identify the severance rows, each
        // with its own mix of kind and dates; row 16, of kind X, is in no expected list.
        database.ExecuteScript(QStringLiteral(
            // News of the company's COD_CSCG concept (24), one outside the period, and one of another
            // concept, which no run reads.
            "INSERT INTO NM_NOVED (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, FEC_PAGO, VAL_CUOT, CAN_NOVE, "
            "VAL_TOTA,"
            " ACT_USUA) VALUES (1, 1010005246, '000005', 24, '2025-06-30 00:00:00', 250000, 1, 250000, "
            "'ADMIN'),"
            " (1, 1010000420, '000003', 24, '2024-11-15 00:00:00', 90000, 2, 90000, 'ADMIN'),"
            " (1, 1010005246, '000005', 1, '2025-06-30 00:00:00', 777, 1, 777, 'ADMIN');"
            // Company 1 leaves out the concepts of prototype 2 (10, 13 and 15) when asked to.
            "INSERT INTO PE_CONFI (COD_EMPR, COD_PROE) VALUES (1, 2);"
            // Company 2 has no severance and interest concepts.
            "UPDATE NM_PARCO SET COD_CESA = 0, COD_INTC = 0 WHERE COD_EMPR = 2;"
            // Severance register rows of every kind for a contract that has none.
            "INSERT INTO NM_CESAN (COD_EMPR, COD_EMPL, NRO_CONT, RMT_CESA, FEC_DESD, FEC_HAST, FEC_CESA, "
            "TIP_CESA)"
            " VALUES (1, 71234987, '000002', 11, '2025-01-01 00:00:00', '2025-06-30 00:00:00', '2025-06-30 "
            "00:00:00', 'S'),"
            " (1, 71234987, '000002', 12, '2025-01-01 00:00:00', '2025-06-30 00:00:00', '2025-05-31 "
            "00:00:00', 'R'),"
            " (1, 71234987, '000002', 13, '2025-01-01 00:00:00', '2025-05-31 00:00:00', '2025-06-30 "
            "00:00:00', 'F'),"
            " (1, 71234987, '000002', 14, '2025-01-01 00:00:00', '2025-03-31 00:00:00', '2025-03-31 "
            "00:00:00', 'P'),"
            " (1, 71234987, '000002', 15, '2025-04-01 00:00:00', '2025-06-30 00:00:00', '2025-06-30 "
            "00:00:00', 'P'),"
            " (1, 71234987, '000002', 16, '2025-01-01 00:00:00', '2025-06-30 00:00:00', '2025-06-30 "
            "00:00:00', 'X');"));
    }

    // Runs before each test, so every one starts from the same definitive run whatever switches
    // the previous test changed. The two dates are repeated as text in the hand-written SQL, which
    // must be kept in step with them.
    void SetUp() override
    {
        EngineTest::SetUp();
        PrepararDefinitivaEmpresa1(Fecha(2025, 6, 1), Fecha(2025, 6, 30));
    }

    // Gives the catalogue's own dataset, not a copy: a reference taken before a build shows the
    // text and rows of that build afterwards.
    static SClientDataSet& Query(const char* name) { return Catalogue().Query(QString::fromLatin1(name)); }

    // Makes the contract the current row of the employee query, which is where the openers take
    // their contract from. The values follow the order of the field list. ASSERT_TRUE leaves only
    // this helper, so after a failed search the calling test goes on with the failure recorded.
    static void GoToContract(double employee, const QString& contract)
    {
        ASSERT_TRUE(Catalogue().QryEmpleado.Locate(QStringLiteral("cod_empl;nro_cont"),
                                                   rtl::Variant::ArrayOf({employee, contract})));
    }

    // A Tarvo prose run: definitive, format C, the customer's switch; its own datasets are wired only
    // for such a run.
    void Tarvo()
    {
        // The three switches are set before Preparar, because the wiring done there depends on
        // them.
        Engine().gInReporte = 2;
        Engine().gSmReporte = 0;
        Engine().gStTarvo = QStringLiteral("S");
        Preparar();
    }
};

// Rows of a line table in June 2025 of company 1, summed by contract and concept, with an observation
// condition.
QString LineasDelMes(const QString& table, const QString& observation, const QString& contract)
{
    // The pieces are joined as they are: observation must be a complete condition, and contract
    // either empty or text starting with " AND". For contract 000005 the WHERE ends in "... AND
    // NRO_CONT = '000005'". There is no ORDER BY, so that callers can chain several of these with
    // UNION ALL.
    return QStringLiteral("SELECT COD_EMPL, NRO_CONT, COD_CONC, SUM(VAL_ACUM) AS VAL_ACUM FROM ") + table +
           QStringLiteral(" WHERE COD_EMPR = 1 AND TIP_NOMI = 'D' AND FEC_ACUM BETWEEN '2025-06-01 00:00:00'"
                          " AND '2025-06-30 00:00:00' AND ") +
           observation + contract + QStringLiteral(" GROUP BY COD_EMPL, NRO_CONT, COD_CONC");
}

TEST_F(SettlementQueriesTest, TheLinesOfTheRunFollowTheReSettlementNumberAndTheEmployeeList)
{
    // COALESCE keeps the lines without an observation: NULL NOT LIKE '...' is not true in SQL, and
    // those lines would drop out of the expected rows.
    const QString firstSettlement =
        QStringLiteral("COALESCE(OBS_ERVA, '') NOT LIKE '%RELIQUIDACION DEFINITIVA%'");
    // %1 takes the contract condition or nothing. With no date condition, the set-up's rows count
    // as 250000 for contract 000005 and 90000 for 000003; the second is VAL_CUOT as it stands, not
    // multiplied by its quantity of 2.
    const QString news = QStringLiteral(
        " UNION ALL SELECT COD_EMPL, NRO_CONT, COD_CONC, SUM(VAL_CUOT) FROM NM_NOVED WHERE COD_EMPR = 1"
        " AND COD_CONC = 24 %1 GROUP BY COD_EMPL, NRO_CONT, COD_CONC");
    // One way of running the builder, with what the hand-written query needs to find the same
    // lines.
    struct TCase {
        std::int16_t Number;
        QString Observation;
        bool News;        // the news of COD_CSCG, whatever their date
        QString Contract; // the employee query holds only this contract when given
    };
    // Number 0 reads the first settlement, -1 the same lines plus the news, and 1 only the lines
    // marked 01. The last case repeats -1 with a single contract in the employee query, which
    // shows that the builder limits itself to the employees listed there.
    const std::vector<TCase> cases{
        {0, firstSettlement, false, {}},
        {-1, firstSettlement, true, {}},
        {1, QStringLiteral("OBS_ERVA = 'RELIQUIDACION DEFINITIVA 01'"), false, {}},
        {-1, firstSettlement, true, QStringLiteral("000005")},
    };
    const QStringList columns{QStringLiteral("COD_EMPL"), QStringLiteral("NRO_CONT"),
                              QStringLiteral("COD_CONC"), QStringLiteral("VAL_ACUM")};
    SClientDataSet& lines = Query("QryPrenoIngYEgr");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Number);
        SCOPED_TRACE(c.Contract.toStdString());
        const QString contract =
            c.Contract.isEmpty() ? QString() : QStringLiteral(" AND NRO_CONT = '%1'").arg(c.Contract);
        // The builder reads the employee list, so the list is reopened before each build; doing it
        // in the unrestricted cases too keeps them independent of the order of the table.
        if (c.Contract.isEmpty())
            ReopenEmployees(1);
        else
            ReopenEmployees(1, QStringLiteral(" AND b.nro_cont = '") + c.Contract + QStringLiteral("'"));
        Engine().gSmNroReli = c.Number;
        Engine().ArmarConsultaPrenoIngYEgr();

        // Pending and accumulated lines are summed apart and joined with UNION ALL, so a concept
        // present in both tables gives two rows here, and the builder's result has to keep them
        // apart as well.
        const auto expected = OpenText(LineasDelMes(QStringLiteral("NM_PRENO"), c.Observation, contract) +
                                       QStringLiteral(" UNION ALL ") +
                                       LineasDelMes(QStringLiteral("NM_ACUMU"), c.Observation, contract) +
                                       (c.News ? news.arg(contract) : QString()));
        // Two empty results would compare equal and prove nothing.
        ASSERT_FALSE(expected->IsEmpty());
        EXPECT_EQ(Filas(lines, columns), Filas(*expected, columns));

        // By employee, contract, income before deductions, concept.
        using TKey = std::tuple<double, QString, int, int>;
        // The type is negated to turn a descending order into an ascending one: 'I' is 73 and 'E'
        // is 69, so -73 sorts before -69 and the earned lines come first. Equal keys are accepted,
        // as when a concept has a row from each table.
        std::vector<TKey> keys;
        for (lines.First(); !lines.Eof(); lines.Next())
            keys.emplace_back(lines.FieldByName(QStringLiteral("COD_EMPL")).AsFloat(),
                              lines.FieldByName(QStringLiteral("NRO_CONT")).AsString(),
                              -lines.FieldByName(QStringLiteral("TIP_CONC")).AsString().at(0).unicode(),
                              lines.FieldByName(QStringLiteral("COD_CONC")).AsInteger());
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    }
}

TEST_F(SettlementQueriesTest, ReadingTheEmployeeListLeavesTheEmployeeQueryWhereItWasWithoutScrolling)
{
    SClientDataSet& employees = Catalogue().QryEmpleado;
    // The last row is a position that a loop restarting at the first row would not return to by
    // accident.
    employees.Last();
    const int position = employees.RecNo();
    int scrolls = 0;
    // Attached after Last, so the test's own move is not counted and any scroll seen comes from
    // the builder.
    employees.AfterScroll = [&scrolls](data::TDataSet&) { ++scrolls; };
    Engine().ArmarConsultaPrenoIngYEgr();
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(employees.RecNo(), position);
    // A builder may silence the event by taking the handler away while it loops; the handler then
    // has to be put back.
    EXPECT_TRUE(static_cast<bool>(employees.AfterScroll));
}

TEST_F(SettlementQueriesTest, PartialAndConsignedRunsGetAnEmptyResultOfTheUsualColumns)
{
    for (const QString& kind : {QStringLiteral("P"), QStringLiteral("C")}) {
        for (const QString& driver : {QStringLiteral("ORA"), QStringLiteral("MSSQL")}) {
            SCOPED_TRACE((kind + u' ' + driver).toStdString());
            Engine().gStTipCesa = kind;
            // The kind exists as a letter and as a number, P with 1 and C with 2, and both are set
            // so that they agree.
            Engine().gInTipCesa = kind == QStringLiteral("P") ? 1 : 2;
            Engine().gStDriver = driver;
            Engine().ArmarConsultaPrenoIngYEgr();
            SClientDataSet& lines = Query("QryPrenoIngYEgr");
            // Empty but open: whoever reads the lines can loop over them and look up fields by
            // name without a special case for these runs.
            ASSERT_TRUE(lines.Active());
            EXPECT_TRUE(lines.IsEmpty());
            for (const char* column : {"COD_EMPL", "NRO_CONT", "TIP_CONC", "NOM_CONC", "VAL_ACUM", "CAN_ACUM",
                                       "COD_CONC", "FEC_FINA"})
                EXPECT_NE(lines.FindField(QString::fromLatin1(column)), nullptr) << column;
            // The text is looked at because the result is empty for both drivers and cannot tell
            // their variants apart.
            EXPECT_EQ(lines.CommandText().contains(QStringLiteral("SUE_ANTE AS COD_CONC")),
                      driver == QStringLiteral("ORA"));
        }
    }
}

TEST_F(SettlementQueriesTest, WithoutSeveranceConceptsNothingIsTouched)
{
    // Moves the company query to company 2, whose two concept codes the set-up made 0; that is the
    // condition the builder refuses.
    TDtmGnLibre::ReConsultar(Query("QryEmpresa"), {2}, true);
    SClientDataSet& lines = Query("QryPrenoIngYEgr");
    // Kept to show that the refusal comes before the dataset is given any new text.
    const QString before = lines.CommandText();
    try {
        Engine().ArmarConsultaPrenoIngYEgr();
        // Returns from the test at once. It throws nothing, so the handler below does not swallow
        // the failure.
        FAIL() << "no error";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("No Existe Código de Conceptos e Intereses Asociados"));
    }
    EXPECT_EQ(lines.CommandText(), before);
}

TEST_F(SettlementQueriesTest, TheSeveranceRegisterKeepsTheRowsOfTheSettlementKind)
{
    struct TCase {
        QString Kind;
        std::int32_t Format;
        QStringList Rows; // RMT_CESA of the rows inserted for the contract, on 30 June 2025
    };
    // In the definitive case row 11 qualifies by FEC_CESA, while row 12 does so by FEC_HAST
    // although its FEC_CESA is 31 May. Row 13 is the opposite: its FEC_CESA is 30 June and its
    // FEC_HAST is 31 May. Format 0 of a partial run also takes row 14 of March, whereas formats 1
    // and 2 keep only row 15, dated on the day asked for.
    const std::vector<TCase> cases{
        {QStringLiteral("D"), 0, {QStringLiteral("11"), QStringLiteral("12")}}, // S, and R ending that day
        {QStringLiteral("C"), 0, {QStringLiteral("13")}},                       // F
        {QStringLiteral("P"), 0, {QStringLiteral("14"), QStringLiteral("15")}}, // A: earlier partial ones too
        {QStringLiteral("P"), 1, {QStringLiteral("15")}},
        {QStringLiteral("P"), 2, {QStringLiteral("15")}},
    };
    SClientDataSet& bases = Query("QryRegLiqu");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind.toStdString() + std::to_string(c.Format));
        Engine().gStTipCesa = c.Kind;
        Engine().gInTipCesa = c.Kind == QStringLiteral("D") ? 0 : 1;
        Engine().gInReporte = c.Format;
        Engine().ArmarConsultaPrenoIngYEgr();
        // The builder prepares this dataset but leaves it closed, since the contract and date are
        // known only to whoever opens it.
        ASSERT_FALSE(bases.Active());
        bases.Params().ParamByName(QStringLiteral("codempr")).SetValue(std::int16_t{1});
        bases.Params().ParamByName(QStringLiteral("codempl")).SetValue(71234987.0);
        bases.Params().ParamByName(QStringLiteral("nrocont")).SetValue(QStringLiteral("000002"));
        bases.Params()
            .ParamByName(QStringLiteral("feccesa"))
            .SetValue(rtl::Variant::FromDate(Fecha(2025, 6, 30)));
        bases.Open();
        QStringList rows;
        // Read in the dataset's own order and not through Filas, because that order is part of
        // what is checked.
        for (bases.First(); !bases.Eof(); bases.Next())
            rows << bases.FieldByName(QStringLiteral("rmt_cesa")).AsString();
        EXPECT_EQ(rows, c.Rows) << "in rmt_cesa order";
        // The next round requires the dataset to be closed after the build.
        bases.Close();
    }
}

TEST_F(SettlementQueriesTest, EachDriverGetsItsOwnPieces)
{
    // The text fragments by which one driver's SQL differs from another's. They are compared as
    // text because a single database engine cannot run all three dialects.
    struct TCase {
        const char16_t* Driver;
        bool Convert; // CONVERT(FLOAT, SUM(...)) of the quantities
        const char16_t* Order;
        bool Cast; // the contract of the earned and deduction lines
        const char16_t* Garnishment;
    };
    // Only ORA orders by a bare COD_CONC and casts the contract, and only MSSQL converts the
    // quantities. Each of the three joins the concept name and the observation with its own
    // operator or function.
    const std::vector<TCase> cases{
        {u"ORA", false, u"ORDER BY COD_EMPL, NRO_CONT, TIP_CONC DESC, COD_CONC", true,
         u"B.NOM_CONC ||', '|| A.OBS_ERVA"},
        {u"MSSQL", true, u"ORDER BY COD_EMPL, NRO_CONT, TIP_CONC DESC, A.COD_CONC", false,
         u"CONCAT(B.NOM_CONC,' ', A.OBS_ERVA)"},
        {u"SYBASE", false, u"ORDER BY COD_EMPL, NRO_CONT, TIP_CONC DESC, A.COD_CONC", false,
         u"B.NOM_CONC + ' ' + A.OBS_ERVA"},
    };
    // The garnishment text looked for below belongs to the prose run, so that run is prepared
    // before the drivers are tried.
    Tarvo();
    SClientDataSet& lines = Query("QryPrenoIngYEgr");
    for (const TCase& c : cases) {
        const QString driver = QString::fromUtf16(c.Driver);
        SCOPED_TRACE(driver.toStdString());
        Engine().gStDriver = driver;
        // The demo database answers ORA's dialect; what it makes of the others' texts does not matter.
        if (driver == QStringLiteral("ORA"))
            EXPECT_NO_THROW(Engine().ArmarConsultaPrenoIngYEgr());
        else
            try {
                // Opening may fail here, but the command text has been assigned by then, and that
                // is all the checks below need.
                Engine().ArmarConsultaPrenoIngYEgr();
            } catch (const rtl::Exception&) {
            }
        const QString text = lines.CommandText();
        EXPECT_EQ(text.contains(QStringLiteral("CONVERT(FLOAT, SUM(A.CAN_ACUM))")), c.Convert);
        // False for every driver: the quantity of the news can appear only when the news are read,
        // and this run does not ask for them.
        EXPECT_EQ(text.contains(QStringLiteral("CONVERT(FLOAT, SUM(A.CAN_NOVE))")), false)
            << "no news without -1";
        // endsWith also proves that nothing follows the ordering; a condition or branch added
        // after it would fail here.
        EXPECT_TRUE(text.endsWith(QString::fromUtf16(c.Order))) << text.right(80).toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf16(c.Garnishment)));

        // The earned and deduction lines have their own builder, which must follow the same driver
        // switch and end in the same ordering.
        Engine().ArmarConsultaDevenDeduc();
        for (const char* name : {"QryDeven", "QryDeduc"}) {
            const QString lineText = Query(name).CommandText();
            EXPECT_EQ(lineText.contains(QStringLiteral("CAST (A.NRO_CONT AS VARCHAR(12)) NRO_CONT")), c.Cast)
                << name;
            EXPECT_TRUE(lineText.endsWith(QString::fromUtf16(c.Order))) << name;
        }
    }
}

TEST_F(SettlementQueriesTest, TheProseRunReadsGarnishmentsWithTheirBeneficiary)
{
    Tarvo();
    Engine().ArmarConsultaPrenoIngYEgr();
    SClientDataSet& lines = Query("QryPrenoIngYEgr");
    // The garnishment concepts are those of the protocol of NM_PAEMB. The catalogue's field keeps 40
    // characters of the concept name with the observation.
    const auto expected = OpenText(QStringLiteral(
        "SELECT A.COD_EMPL, A.NRO_CONT, A.COD_CONC, SUBSTR(C.NOM_CONC || ', ' || A.OBS_ERVA, 1, 40) AS "
        "NOM_CONC,"
        " E.CED_DEMA || ' ' || E.NOM_DEMA || ' ' || E.APE_DEMA AS NOM_DEMA, A.VAL_ACUM"
        " FROM (SELECT * FROM NM_PRENO UNION ALL SELECT *, NULL FROM NM_ACUMU) A, NM_CONCE C, NM_EMBAR E, "
        "NM_PAEMB P,"
        " NM_PROTO R WHERE A.COD_EMPR = 1 AND A.TIP_NOMI = 'D' AND A.FEC_ACUM = '2025-06-30 00:00:00'"
        " AND C.COD_EMPR = 1 AND C.COD_CONC = A.COD_CONC AND E.COD_EMPR = 1 AND E.RMT_EMBA = A.SEC_CONC"
        " AND P.COD_EMPR = 1 AND R.COD_EMPR = 1 AND R.COD_PROT = P.COD_PROT AND R.COD_CONC = A.COD_CONC"));
    // The expected query pads NM_ACUMU with a NULL because it has one column fewer than NM_PRENO
    // and UNION ALL needs equal counts. SEC_CONC of a line leads to its garnishment, and so to the
    // beneficiary's identification and names. At least two rows are required so that both the
    // pending and the accumulated branch can take part in the comparison.
    ASSERT_GE(expected->RecordCount(), 2) << "a re-settled garnishment and its first settlement";
    // Leaves only the lines that carry a beneficiary; the ordinary lines of the run share the
    // dataset and are not in the expected query.
    lines.SetFilter(QStringLiteral("NOM_DEMA <> ' '"));
    lines.SetFiltered(true);
    const QStringList columns{QStringLiteral("COD_EMPL"), QStringLiteral("NRO_CONT"),
                              QStringLiteral("COD_CONC"), QStringLiteral("NOM_CONC"),
                              QStringLiteral("NOM_DEMA"), QStringLiteral("VAL_ACUM")};
    EXPECT_EQ(Filas(lines, columns), Filas(*expected, columns));
    // Widens the filter, which is still switched on, before the same dataset is filled for another
    // company.
    lines.SetFilter(QStringLiteral("cod_empl > 0"));

    // A company with COD_RTPL reads those concepts apart.
    Engine().gSmCodEmpr = 6;
    TDtmGnLibre::ReConsultar(Query("QryEmpresa"), {6}, true);
    TDtmGnLibre::ReConsultar(Query("QryNmParco"), {6}, true);
    OpenEmployees(6);
    Engine().ArmarConsultaPrenoIngYEgr();
    EXPECT_TRUE(lines.Active());
    // The two conditions are complements: a concept falls in one branch or the other, so none is
    // read twice or lost. Only the text is checked for this company, not its rows.
    EXPECT_TRUE(lines.CommandText().contains(QStringLiteral("AND A.COD_CONC IN (3)")));
    EXPECT_TRUE(lines.CommandText().contains(QStringLiteral("AND A.COD_CONC NOT IN (3)")));
}

TEST_F(SettlementQueriesTest, TheIndemnityKeepsLinesWithoutObservationInAReSettlement)
{
    // Contract 1010000420/000003: its garnishment (55) and salary (1) lines of the re-settlement are
    // pending, those of the first settlement accumulated; the accumulated salary line has no observation.
    const auto line = [this](const char* table, int code) {
        return OpenText(QStringLiteral("SELECT VAL_ACUM FROM ") + QString::fromLatin1(table) +
                        QStringLiteral(
                            " WHERE COD_EMPR = 1 AND COD_EMPL = 1010000420 AND NRO_CONT = '000003'"
                            " AND TIP_NOMI = 'D' AND COD_CONC = %1 AND FEC_ACUM = '2025-06-30 00:00:00'")
                            .arg(code))
            ->Fields(0)
            .AsString();
    };
    // These four amounts are the only marks by which the rows are told apart later: table and
    // concept say which settlement a line belongs to.
    const QString salaryResettled = line("NM_PRENO", 1), salaryFirst = line("NM_ACUMU", 1);
    const QString garnishmentResettled = line("NM_PRENO", 55), garnishmentFirst = line("NM_ACUMU", 55);
    struct TCase {
        std::int16_t Number;
        QStringList Garnishments, Indemnity;
    };
    // With number 0 the garnishments of both settlements are read, but the indemnity takes only
    // the first one's salary. With number 1 the garnishments narrow to the re-settled line, while
    // the indemnity gains the re-settled salary and still keeps the accumulated one, because that
    // line has no observation.
    const std::vector<TCase> cases{
        {0, {garnishmentResettled, garnishmentFirst}, {salaryFirst}},
        {1, {garnishmentResettled}, {salaryFirst, salaryResettled}},
    };
    Tarvo();
    const rtl::Variant date = rtl::Variant::FromDate(Fecha(2025, 6, 30));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Number);
        Engine().gSmNroReli = c.Number;
        Engine().ArmarConsultaPrenoIngYEgr();
        // The bindings are copies, not references, because the expected list is sorted in place
        // further down and the elements of a braced list are constant.
        for (auto [name, values, expected] :
             {std::tuple{"QryEmbargos",
                         std::vector<std::pair<const char*, rtl::Variant>>{{"P_FEC_INIC", date},
                                                                           {"P_FEC_FINA", date}},
                         c.Garnishments},
              std::tuple{"QryIndemnizacion",
                         std::vector<std::pair<const char*, rtl::Variant>>{{"P_COD_CONC", std::int16_t{1}},
                                                                           {"P_FEC_PAGO", date}},
                         c.Indemnity}}) {
            SCOPED_TRACE(name);
            SClientDataSet& query = Query(name);
            ASSERT_FALSE(query.Active());
            // Company, employee and contract are common to both queries; the inner loop then adds
            // what each has of its own, a date range for one and a concept with a payment date for
            // the other.
            query.Params().ParamByName(QStringLiteral("P_COD_EMPR")).SetValue(std::int16_t{1});
            query.Params().ParamByName(QStringLiteral("P_COD_EMPL")).SetValue(1010000420.0);
            query.Params().ParamByName(QStringLiteral("P_NRO_CONT")).SetValue(QStringLiteral("000003"));
            for (const auto& [param, value] : values)
                query.Params().ParamByName(QString::fromLatin1(param)).SetValue(value);
            query.Open();
            // Filas sorts its rows as text, so the expected amounts need the same order.
            expected.sort();
            EXPECT_EQ(Filas(query, {QStringLiteral("VAL_ACUM")}), expected);
            query.Close();
        }
    }
}

// The earned (I) or deduction (E) lines of a contract in June 2025, by concept; the earned lines also
// take the contract's news of COD_CSCG (24), whatever their date. Each branch names the contract :E, :C.
QString LineasEmpleado(const QString& kind, const QString& observation, const QString& exclusion)
{
    QStringList branches;
    if (kind == QStringLiteral("I"))
        branches << QStringLiteral(
            "SELECT COD_CONC, SUM(VAL_CUOT) AS VAL_ACUM FROM NM_NOVED WHERE COD_EMPR = 1 AND COD_CONC = 24"
            " AND COD_EMPL = :E AND NRO_CONT = :C GROUP BY COD_CONC");
    // The join with NM_CONCE is there for TIP_CONC, which the line tables are not asked for here.
    // As both tables have COD_CONC, observation and exclusion must name their columns with the A
    // prefix; exclusion is empty or starts with " AND".
    for (const QString& table : {QStringLiteral("NM_PRENO"), QStringLiteral("NM_ACUMU")})
        branches << QStringLiteral("SELECT A.COD_CONC, SUM(A.VAL_ACUM) AS VAL_ACUM FROM ") + table +
                        QStringLiteral(
                            " A, NM_CONCE B WHERE B.COD_EMPR = A.COD_EMPR AND B.COD_CONC = A.COD_CONC"
                            " AND A.COD_EMPR = 1 AND A.COD_EMPL = :E AND A.NRO_CONT = :C AND A.TIP_NOMI = 'D'"
                            " AND A.FEC_ACUM BETWEEN '2025-06-01 00:00:00' AND '2025-06-30 00:00:00'"
                            " AND B.TIP_CONC = '") +
                        kind + QStringLiteral("' AND ") + observation + exclusion +
                        QStringLiteral(" GROUP BY A.COD_CONC");
    return branches.join(QStringLiteral(" UNION ALL "));
}

TEST_F(SettlementQueriesTest, TheEarnedAndDeductionLinesOfTheCurrentContract)
{
    // A contract with the switches under which its lines are built, and the condition that finds
    // the same lines by hand.
    struct TCase {
        std::int16_t Number;
        double Employee;
        const char16_t* Contract;
        bool ExcludeProtected;
        QString Observation;
        bool Grouped = false; // format B grouping the concepts
    };
    const QString firstSettlement =
        QStringLiteral("COALESCE(A.OBS_ERVA, '') NOT LIKE '%RELIQUIDACION DEFINITIVA %'");
    const QString resettlement = QStringLiteral("A.OBS_ERVA LIKE '%RELIQUIDACION DEFINITIVA 01%'");
    // The last case repeats the first with grouping on. Its expected rows are the same, since the
    // hand-written query already sums by concept; what differs is the builder's text, checked
    // separately.
    const std::vector<TCase> cases{
        {0, 1010005246, u"000005", false, firstSettlement},
        {0, 1010005246, u"000005", true, firstSettlement},
        {0, 1010000420, u"000003", false, firstSettlement},
        {1, 1010000420, u"000003", false, resettlement},
        {1, 1010000420, u"000003", true, resettlement},
        {0, 1010005246, u"000005", false, firstSettlement, true},
    };
    // The openers answer false when the lines are not to be shown, which would fail the checks on
    // their result.
    Engine().gBoVisible = true;
    const QStringList columns{QStringLiteral("COD_CONC"), QStringLiteral("VAL_ACUM")};
    for (const TCase& c : cases) {
        const QString contract = QString::fromUtf16(c.Contract);
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3").arg(c.Number).arg(contract).arg(c.ExcludeProtected).toStdString());
        // The contract is made current before the build and stays so for both openers.
        GoToContract(c.Employee, contract);
        Engine().gSmNroReli = c.Number;
        Engine().gBoExcProt = c.ExcludeProtected;
        // Format 1 and the grouping switch go together, and both are set back in the other cases.
        Engine().gInReporte = c.Grouped ? 1 : 0;
        Engine().gBoAgrpConce = c.Grouped;
        Engine().ArmarConsultaDevenDeduc();
        EXPECT_EQ(Query("QryDeven").CommandText().contains(QStringLiteral("MIN(A.FEC_INIC) AS FEC_INIC")),
                  c.Grouped);
        // Prototype 2 of company 1 (PE_CONFI).
        const QString exclusion =
            c.ExcludeProtected ? QStringLiteral(" AND A.COD_CONC NOT IN (10, 13, 15)") : QString();
        // The openers are passed as member pointers, so that one body checks both the earned and
        // the deduction dataset.
        for (const auto& [name, kind, open] :
             {std::tuple{"QryDeven", QStringLiteral("I"), &TDtmNmReporte::AbrirDevengos},
              std::tuple{"QryDeduc", QStringLiteral("E"), &TDtmNmReporte::AbrirDeducciones}}) {
            SCOPED_TRACE(name);
            // From the second case on this also shows that the build closes what the previous case
            // opened, as the test itself never closes these datasets.
            EXPECT_FALSE(Query(name).Active()) << "building opens neither";
            const QString sql = LineasEmpleado(kind, c.Observation, exclusion);
            std::vector<rtl::Variant> keys;
            // One pair of values for each branch, in the order of the placeholders: six values for
            // the earned lines, four for the deductions.
            for (qsizetype i = 0; i < sql.count(QStringLiteral(":E")); ++i)
                keys.insert(keys.end(), {c.Employee, contract});
            const auto expected = OpenText(sql, keys);
            ASSERT_FALSE(expected->IsEmpty());
            EXPECT_TRUE((Engine().*open)());
            EXPECT_EQ(Filas(Query(name), columns), Filas(*expected, columns));
        }
    }
}

TEST_F(SettlementQueriesTest, TheOpenersReopenOnlyForAnotherContractAndShowOnlyWhenVisible)
{
    Engine().gBoExcProt = true;
    GoToContract(1010005246, QStringLiteral("000005"));
    Engine().ArmarConsultaDevenDeduc();
    for (const auto& [name, open] : {std::pair{"QryDeven", &TDtmNmReporte::AbrirDevengos},
                                     std::pair{"QryDeduc", &TDtmNmReporte::AbrirDeducciones}}) {
        SCOPED_TRACE(name);
        SClientDataSet& lines = Query(name);
        int opens = 0;
        // The catalogue's handler is put aside while a counter takes its place, and given back at
        // the end because the counter refers to a variable of this loop.
        const data::TDataSet::TDataSetNotify catalogue = lines.AfterOpen;
        lines.AfterOpen = [&opens](data::TDataSet&) { ++opens; };
        Engine().gBoVisible = true;
        EXPECT_TRUE((Engine().*open)());
        // Moves away from the first line, so that the next call has something to undo.
        lines.Last();
        Engine().gBoVisible = false;
        // Same contract, so the query is not run again (the count stays at 1) and the cursor
        // returns to the first line. The false answer comes from the visibility switch alone.
        EXPECT_FALSE((Engine().*open)()) << "lines there, but not shown";
        EXPECT_EQ(opens, 1);
        EXPECT_EQ(lines.RecNo(), 1) << "back on the first line";

        // The dataset is still open with the lines of the other contract; the opener has to notice
        // the change of current row and run the query again.
        GoToContract(1010000420, QStringLiteral("000003"));
        Engine().gBoVisible = true;
        EXPECT_TRUE((Engine().*open)());
        EXPECT_EQ(opens, 2);
        EXPECT_EQ(lines.FieldByName(QStringLiteral("NRO_CONT")).AsString(), QStringLiteral("000003"));
        lines.AfterOpen = catalogue;
        // Back to the first contract, so that the second opener starts from the same situation.
        GoToContract(1010005246, QStringLiteral("000005"));
    }
}

TEST_F(SettlementQueriesTest, TheSeveranceBasesOfAPartialRunAreThoseOfTheCompanysSeveranceConcept)
{
    struct TCase {
        std::int32_t Kind; // 1 partial, 2 consigned
        rtl::TDateTime Date;
        QString Condition; // the bases expected, over NM_BASES of the contract
    };
    // Leaves the consolidated severance out of the expected bases. Rows with a null observation
    // fall out with them, because NOT LIKE on a null is not true.
    const QString consolidated =
        QStringLiteral(" AND OBS_ERVA NOT LIKE '%LIQUIDACION CESANTIAS CONSOLIDADAS%'");
    // A consigned run takes the bases of the date whatever their CON_LIQU, and a partial run only
    // those with CON_LIQU 12. The December case shows that the date comes from the parameters and
    // not from the June run.
    const std::vector<TCase> cases{
        {2, Fecha(2025, 6, 30), QStringLiteral("FEC_BASE = '2025-06-30 00:00:00'")},
        {1, Fecha(2025, 6, 30), QStringLiteral("FEC_BASE = '2025-06-30 00:00:00' AND CON_LIQU = 12")},
        {1, Fecha(2024, 12, 31), QStringLiteral("FEC_BASE = '2024-12-31 00:00:00' AND CON_LIQU = 12")},
    };
    SClientDataSet& bases = Query("QryBasesCes");
    const QStringList columns{QStringLiteral("cod_conc"), QStringLiteral("val_base"),
                              QStringLiteral("con_liqu")};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        SCOPED_TRACE(c.Condition.toStdString());
        // The kind decides the condition written into the text, so it is set before the build.
        Engine().gInTipCesa = c.Kind;
        Engine().ArmarQryBasesCes();
        const rtl::Variant date = rtl::Variant::FromDate(c.Date);
        // Both date parameters receive the same day, so the expected rows do not depend on which
        // of them a variant of the text filters by.
        for (const auto& [param, value] :
             std::vector<std::pair<const char*, rtl::Variant>>{{"COD_EMPR", std::int16_t{1}},
                                                               {"COD_EMPL", 1010005246.0},
                                                               {"NRO_CONT", QStringLiteral("000005")},
                                                               {"FEC_PROC", date},
                                                               {"FEC_RETI", date}})
            bases.Params().ParamByName(QString::fromLatin1(param)).SetValue(value);
        bases.Open();
        const auto expected = OpenText(
            QStringLiteral(
                "SELECT COD_CONC, SUM(VAL_BASE) AS VAL_BASE, CON_LIQU FROM NM_BASES WHERE COD_EMPR = 1"
                " AND COD_EMPL = 1010005246 AND NRO_CONT = '000005' AND PRO_CESO = 'C' AND ") +
            c.Condition + consolidated + QStringLiteral(" GROUP BY COD_CONC, CON_LIQU"));
        EXPECT_EQ(Filas(bases, columns), Filas(*expected, columns));
        // Closed so that the next case builds and opens the query afresh, with its own kind and
        // date.
        bases.Close();
    }
}

TEST_F(SettlementQueriesTest, TheBonusBasesOfTheCurrentContract)
{
    // Contract 1010000420/000003 has bonus rows of concept 13 (cod_pri1) paid on 30 June 2025: 'D' for the
    // first settlement and 'R' marked by re-settlement 01.
    const auto bonus = [this](const char* type) {
        return OpenText(QStringLiteral("SELECT DIA_LABO, BAS_LIQU FROM NM_PRIMA WHERE COD_EMPR = 1"
                                       " AND COD_EMPL = 1010000420 AND NRO_CONT = '000003' AND COD_CONC = 13"
                                       " AND FEC_PAGO = '2025-06-30 00:00:00' AND TIP_LPRI = '") +
                        QString::fromLatin1(type) + QStringLiteral("'"));
    };
    // The two rows differ in TIP_LPRI alone as far as this search goes, so their BAS_LIQU tells
    // which one the engine chose.
    const auto first = bonus("D"), resettled = bonus("R");
    // Exactly one row of each type, since the checks below compare a single value and not a set of
    // rows.
    ASSERT_EQ(first->RecordCount(), 1);
    ASSERT_EQ(resettled->RecordCount(), 1);
    struct TCase {
        std::int16_t Number;
        const char16_t* Tarvo;
        QString Base; // empty: no row of the bonus concepts
    };
    // Number 0 must find the 'D' row and number 1 the 'R' row. In the third case the contract has
    // no row to offer, and the field of the empty dataset reads as empty text.
    const std::vector<TCase> cases{
        {0, u"N", first->FieldByName(QStringLiteral("BAS_LIQU")).AsString()},
        {1, u"N", resettled->FieldByName(QStringLiteral("BAS_LIQU")).AsString()},
        {0, u"S", QString()}, // the Tarvo switch reads cod_pri2 (14) alone
    };
    GoToContract(1010000420, QStringLiteral("000003"));
    SClientDataSet& bases = Query("QNmBasePri");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Number);
        Engine().gSmNroReli = c.Number;
        Engine().gStTarvo = QString::fromUtf16(c.Tarvo);
        // Builds and opens in one call, unlike the severance bases, so the number, the switch and
        // the current contract must be in place beforehand.
        Engine().AbrirBasesPrima();
        ASSERT_TRUE(bases.Active());
        EXPECT_EQ(bases.FieldByName(QStringLiteral("BAS_LIQU")).AsString(), c.Base);
        EXPECT_FALSE(bases.CommandText().contains(QStringLiteral("2025"))) << "the date is a parameter";
        // The contract, unlike the date, is written into the text, so the text changes with the
        // current employee row.
        EXPECT_TRUE(bases.CommandText().contains(QStringLiteral("NRO_CONT = '000003'")));
        EXPECT_TRUE(Query("QryNmBasePR").Active());
    }
}

TEST_F(SettlementQueriesTest, OneValueByKeys)
{
    // The expected values are read with plain SQL, so the test does not depend on the names and
    // dates the demo data happens to hold.
    const auto concept1 =
        OpenText(QStringLiteral("SELECT NOM_CONC FROM NM_CONCE WHERE COD_EMPR = 1 AND COD_CONC = 1"));
    const auto concept2 =
        OpenText(QStringLiteral("SELECT NOM_CONC FROM NM_CONCE WHERE COD_EMPR = 2 AND COD_CONC = 55"));
    ASSERT_FALSE(concept1->IsEmpty());
    ASSERT_FALSE(concept2->IsEmpty());
    const auto hired = OpenText(QStringLiteral("SELECT FEC_INGR FROM NM_CONTR WHERE COD_EMPR = 1 AND "
                                               "COD_EMPL = 1010005246 AND NRO_CONT = '000005'"));
    // Keys and Values run in parallel: the value at a position belongs to the field name at the
    // same position.
    struct TCase {
        const char* Name;
        QString Field, Table;
        QStringList Keys;
        std::vector<rtl::Variant> Values;
        rtl::Variant Expected;
    };
    // When COD_EMPR is not among the keys the search stays within the run's company; when it is,
    // the given company wins, as with concept 55 of company 2. Integer, float, text and date keys
    // each need their own form in the condition. A blank text, a null key and a search without a
    // row all end in Null instead of an error.
    const std::vector<TCase> cases{
        {"the run's company is added",
         QStringLiteral("nom_conc"),
         QStringLiteral("NM_CONCE"),
         {QStringLiteral("cod_conc")},
         {std::int16_t{1}},
         concept1->Fields(0).Value()},
        {"a company of the keys",
         QStringLiteral("NOM_CONC"),
         QStringLiteral("NM_CONCE"),
         {QStringLiteral("COD_EMPR"), QStringLiteral("COD_CONC")},
         {std::int32_t{2}, std::uint8_t{55}},
         concept2->Fields(0).Value()},
        {"float and text keys",
         QStringLiteral("FEC_INGR"),
         QStringLiteral("NM_CONTR"),
         {QStringLiteral("COD_EMPL"), QStringLiteral("NRO_CONT")},
         {1010005246.0, QStringLiteral("000005")},
         hired->Fields(0).Value()},
        {"a date key",
         QStringLiteral("COD_EMPL"),
         QStringLiteral("NM_CONTR"),
         {QStringLiteral("FEC_INGR")},
         {rtl::Variant::FromDate(Fecha(2024, 4, 4))},
         rtl::Variant(1010005246.0)},
        {"a blank key",
         QStringLiteral("FEC_INGR"),
         QStringLiteral("NM_CONTR"),
         {QStringLiteral("COD_EMPL"), QStringLiteral("NRO_CONT")},
         {1010005246.0, QStringLiteral("  ")},
         rtl::Variant::Null()},
        {"a null key",
         QStringLiteral("NOM_CONC"),
         QStringLiteral("NM_CONCE"),
         {QStringLiteral("COD_CONC")},
         {rtl::Variant::Null()},
         rtl::Variant::Null()},
        {"no row",
         QStringLiteral("NOM_CONC"),
         QStringLiteral("NM_CONCE"),
         {QStringLiteral("COD_CONC")},
         {std::int16_t{9999}},
         rtl::Variant::Null()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Seeded with a text that no case expects, so a call that finds nothing must overwrite it
        // with Null and not merely leave the variable alone.
        rtl::Variant result = QStringLiteral("antes");
        Engine().ObtenerValorCampo(c.Field, c.Table, c.Keys, c.Values, result);
        EXPECT_EQ(result, c.Expected) << result.ToString().toStdString();
        // Checked separately, so that the null cases do not rest on how == compares a Null with
        // other values.
        EXPECT_EQ(result.IsNull(), c.Expected.IsNull());
    }

    // Seeded again for the mismatch: two key fields and only one value.
    rtl::Variant result = QStringLiteral("antes");
    try {
        Engine().ObtenerValorCampo(QStringLiteral("NOM_CONC"), QStringLiteral("NM_CONCE"),
                                   {QStringLiteral("COD_CONC"), QStringLiteral("COD_EMPR")},
                                   {std::int16_t{1}}, result);
        FAIL() << "no error";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("El número de campos es diferente al número de valores"));
    }
    // The result was cleared even though the call failed, so a caller that catches the error does
    // not go on with an old value.
    EXPECT_TRUE(result.IsNull());
}

} // namespace
