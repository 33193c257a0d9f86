/*
 * Runs the engine's employee loop over the rows of a test database and compares what it leaves
 * behind (the local list, the PDF list, the settlement records and the reviewer's rows) with sets
 * read through separate SQL texts. The fixture configures an engine and opens the employee query;
 * a test then sets its options, calls Prepare to wire the run and replace the settlement lines'
 * text, and only then calls InicializarDatos. Expected lists come from walking the same employee
 * query that the loop walks, so both sides share its row order and its cursor. The registry key is
 * checked separately, without an engine.
 */
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"
#include "process/uTzrProcesoLocal.h"
#include "report/run_fixture.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The days query in EachRecordBelongsToItsOwnContract spells this date as text, so the two must
// change together.
const rtl::TDateTime FechaProceso = rtl::EncodeDate(2025, 6, 30);

TEST(RegistryKey, IsTheEmployeeCodeAsWrittenAndTheTrimmedContract)
{
    struct Case {
        double Employee;
        const char16_t* Contract;
        const char16_t* Key;
    };
    // Only the contract is trimmed, and its leading zeros stay: "  C1 " becomes C1, while 000003
    // is kept whole. The codes above 1,000,000,000 must come out with all their digits and no
    // exponent, and 12.5 shows that a fraction is not cut off.
    for (const Case& c : std::vector<Case>{{1001, u"000003", u"1001-000003"},
                                           {1010000420, u"  C1 ", u"1010000420-C1"},
                                           {2500003052, u"000001", u"2500003052-000001"},
                                           {12.5, u"7", u"12.5-7"}}) {
        SCOPED_TRACE(QString::fromUtf16(c.Key).toStdString());
        EXPECT_EQ(ClaveRegistro(c.Employee, QString::fromUtf16(c.Contract)), QString::fromUtf16(c.Key));
    }
}

// A run of company 1 on its process date, with a runner for the progress and the run's records; the
// settlement lines are the company's definitive pre-payroll lines.
class EmployeeLoopTest : public engine_testing::RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Configure();
        OpenEmployees(1);
    }
    void Configure()
    {
        IniciarCorredor();
        Engine().gDtFecProc = FechaProceso;
        Engine().gDtFecInic = rtl::EncodeDate(2025, 6, 1);
        Engine().gDtFecFina = FechaProceso;
        Engine().gStCampoFec = QStringLiteral("FEC_ACUM");
        Engine().gStTipCesa = QStringLiteral("D");
        Engine().gStSimboloMoneda = QStringLiteral("$");
        // Adding a key that is already present throws, so a run over the same contracts needs an
        // empty registry.
        Engine().gDcRegLiqDefinitiva = std::make_unique<TRegistrosLiqDefinitiva>();
    }

    // The run wired for the format and country, the settlement lines opened.
    void Prepare(int format, int country)
    {
        Engine().gInReporte = format;
        Engine().gSmPaisEmpr = static_cast<std::int16_t>(country);
        Preparar();
        Engine().ArmarConsultaDevenDeduc();
        SClientDataSet& lines = *Privado(QStringLiteral("QryPrenoIngYEgr"));
        lines.Close();
        // This replaces the query's text after the wiring. ACT_USUA has to stay among the columns,
        // because the loop copies it from the current line into the reviewer's row.
        lines.SetCommandText(QStringLiteral(
            "SELECT a.cod_empl, a.nro_cont, b.tip_conc, a.cod_conc, b.nom_conc, a.fec_fina, a.val_acum, "
            "a.can_acum, "
            "a.act_usua FROM NM_PRENO a, NM_CONCE b WHERE a.cod_empr = 1 AND a.tip_nomi = 'D' "
            "AND b.cod_empr = a.cod_empr AND b.cod_conc = a.cod_conc ORDER BY a.cod_empl, a.nro_cont"));
        lines.Open();
        // InicializarDatos sets the filter text but never switches filtering on. With it off,
        // IsEmpty would look at the lines of all contracts, and employees with nothing to settle
        // would be copied too. A failed assertion here leaves Prepare only; the calling test goes
        // on.
        ASSERT_TRUE(lines.Filtered()) << "the loop narrows the lines by their filter";
    }

    static SClientDataSet& Employees() { return Catalogue().QryEmpleado; }
    static QString Contract(const data::TDataSet& rows)
    {
        // Format 'f' with no decimals writes the code in full. The default of six significant
        // digits would turn 1010000420 into 1.01e+09, and different employees could then share one
        // text.
        return QStringLiteral("%1|%2")
            .arg(rows.FieldByName(QStringLiteral("COD_EMPL")).AsFloat(), 0, 'f', 0)
            .arg(rows.FieldByName(QStringLiteral("NRO_CONT")).AsString());
    }
    // The contracts of the text's rows.
    static QSet<QString> Contracts(const QString& sql)
    {
        QSet<QString> contracts;
        const auto rows = OpenText(sql);
        for (rows->First(); !rows->Eof(); rows->Next())
            contracts.insert(Contract(*rows));
        return contracts;
    }
    // The expected set is read apart from the query the loop filters. Its company and payroll type
    // conditions must stay equal to those in Prepare, or the two sides would speak of different
    // lines.
    static QSet<QString> ContractsWithLines()
    {
        return Contracts(QStringLiteral(
            "SELECT DISTINCT COD_EMPL, NRO_CONT FROM NM_PRENO WHERE COD_EMPR = 1 AND TIP_NOMI = 'D'"));
    }

    // A list row as text: running number, contract, names and, for the PDF list, identification.
    static QString Line(double number, const data::TDataSet& rows, bool identification)
    {
        const auto text = [&](const char16_t* field) {
            return rtl::Trim(rows.FieldByName(QString::fromUtf16(field)).AsString());
        };
        QString line = QStringLiteral("%1|%2|%3|%4")
                           .arg(number)
                           .arg(Contract(rows), text(u"NOM_EMPL"), text(u"APE_EMPL"));
        if (identification)
            line += QStringLiteral("|%1|%2").arg(text(u"REL_EMPL"), text(u"TIP_DOCU"));
        return line;
    }
    static QStringList Rows(data::TDataSet& rows, bool identification)
    {
        QStringList list;
        for (rows.First(); !rows.Eof(); rows.Next())
            list << Line(rows.FieldByName(QStringLiteral("RMT_EMPL")).AsFloat(), rows, identification);
        // Sorting as text puts 10 before 2, which does no harm because the expected lists are
        // sorted the same way. The copy order is still checked, since each line begins with its
        // running number.
        list.sort();
        return list;
    }
    // The employee query's contracts that are wanted, numbered in the query's order, up to the row
    // before the given one.
    static QStringList Expected(const QSet<QString>& wanted, bool identification, int before = 0)
    {
        QStringList list;
        SClientDataSet& employees = Employees();
        // The list's size before the append is the running number, so the first wanted contract
        // gets 0, as in the loop. The default limit of 0 is meant to match no row. The walk moves
        // the shared employee cursor, which InicializarDatos puts back on the first row.
        for (employees.First(); !employees.Eof() && employees.RecNo() != before; employees.Next())
            if (wanted.contains(Contract(employees)))
                list << Line(list.size(), employees, identification);
        list.sort();
        return list;
    }

    // A fresh engine for another run, set up as SetUp sets the first.
    void NewRun()
    {
        // The employee query stays open from SetUp. Options set on the earlier engine are gone, so
        // a test sets its own after this call.
        NuevoMotor();
        Configure();
    }
};

TEST_F(EmployeeLoopTest, OnlyContractsWithSettlementLinesAreCopiedNumberedAndRecordedByFormat)
{
    struct Case {
        const char* Name;
        int Format;
        int Country;
        bool Pdf;
        bool Records;
        bool Days;    // the record counts the contract's days
        bool Closing; // the record has its closing lines
    };
    // The last two flags follow how a record is built. Days are counted for formats 0 and 1 only,
    // and closing lines are fetched for any format, but for Peru the record is returned right
    // after its header. Format 2 of country 12 therefore has closing lines without days, and Peru
    // has neither.
    const std::vector<Case> cases = {
        {"format A", 0, 1, true, true, true, true},
        {"format B", 1, 1, false, true, true, true},
        {"format C of country 12", 2, 12, true, true, false, true},
        {"format C of another country: no records", 2, 1, false, false, false, false},
        {"Peru, format A: the header texts alone", 0, 6, true, true, false, false},
        {"Peru, format B", 1, 6, false, true, false, false},
    };
    const QSet<QString> withLines = ContractsWithLines();
    // With a single contract the running number would never be seen to advance past 0.
    ASSERT_GE(withLines.size(), 2);
    ASSERT_GT(Employees().RecordCount(), withLines.size()) << "some contracts have nothing to settle";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // InicializarDatos empties the local list but not the PDF list or the registry, so reusing
        // the engine would carry rows and keys over from the previous case.
        NewRun();
        Engine().gBoGeneraPDF = c.Pdf;
        Engine().gBoConsignacion = true;
        Engine().gInGrpDiasT = 2;
        // Bases rows of an earlier run, which a format A run starts without.
        data::TClientDataSet& bases = Engine().cDsBases;
        // The leftover row says ANTERIOR and the filter asks for OTRA, so the row is hidden when
        // the loop starts. Format 0 must remove the row, the filter text and the filtering; the
        // other formats must leave all three as they are.
        bases.Append();
        bases.FieldByName(QStringLiteral("NOM_COL1")).SetAsString(QStringLiteral("ANTERIOR"));
        bases.Post();
        bases.SetFilter(QStringLiteral("NOM_COL1 = 'OTRA'"));
        bases.SetFiltered(true);
        Prepare(c.Format, c.Country);

        Engine().InicializarDatos();
        EXPECT_EQ(Rows(Engine().QryLocal, false), Expected(withLines, false));
        EXPECT_EQ(Rows(Engine().CdsEmpleados, true), c.Pdf ? Expected(withLines, true) : QStringList());
        EXPECT_EQ(bases.Filtered(), c.Format != 0);
        EXPECT_EQ(bases.Filter().isEmpty(), c.Format == 0);
        // Filtering goes off before the count, since the leftover row that formats 1 and 2 keep
        // does not match the filter.
        bases.SetFiltered(false);
        EXPECT_EQ(bases.RecordCount(), c.Format == 0 ? 0 : 1);

        const TRegistrosLiqDefinitiva& records = *Engine().gDcRegLiqDefinitiva;
        EXPECT_EQ(records.Count(), c.Records ? static_cast<std::size_t>(withLines.size()) : 0u);
        for (const QString& contract : withLines) {
            // The set holds 1001|000003 where the registry holds 1001-000003, so the text is split
            // and the key built again with ClaveRegistro.
            const QStringList key = contract.split(u'|');
            const TRepLiqDefinitiva* record = records.Find(ClaveRegistro(key[0].toDouble(), key[1]));
            ASSERT_EQ(record != nullptr, c.Records) << contract.toStdString();
            if (!record)
                continue;
            // This holds for Peru as well, because the header is filled before the early return.
            EXPECT_EQ(record->LiqDefinitiva.Titulo2, QStringLiteral("Numero cuenta: "));
            EXPECT_EQ(record->DiasTrabajados.EnEmpresa > 0, c.Days);
            EXPECT_EQ(record->Finallide.LineCheq.isEmpty(), !c.Closing);
        }
    }
}

TEST_F(EmployeeLoopTest, EachRecordBelongsToItsOwnContract)
{
    Engine().gBoConsignacion = true;
    Engine().gBoBanco = true;
    Engine().gInGrpDiasT = 2;
    Prepare(1, 1);
    Engine().InicializarDatos();
    for (const QString& contract : ContractsWithLines()) {
        SCOPED_TRACE(contract.toStdString());
        const QStringList key = contract.split(u'|');
        const TRepLiqDefinitiva* record =
            Engine().gDcRegLiqDefinitiva->Find(ClaveRegistro(key[0].toDouble(), key[1]));
        ASSERT_NE(record, nullptr);
        // The order matters: the code goes to :L and the contract to :C in the three queries
        // below.
        const std::vector<rtl::Variant> keys{key[0].toDouble(), key[1]};
        const auto account =
            OpenText(QStringLiteral(
                         "SELECT a.NRO_CUEN, e.NOM_ENTI FROM NM_CUENT a, NM_ENTID e WHERE a.COD_EMPR = 1 AND "
                         "a.COD_EMPL = :L AND a.NRO_CONT = :C AND a.TIP_ENTI = 'BAN' AND e.COD_EMPR = 1 AND "
                         "e.TIP_ENTI = 'BAN' AND e.COD_ENTI = a.COD_ENTI AND e.COD_SUCU = 0"),
                     keys);
        ASSERT_FALSE(account->IsEmpty());
        EXPECT_EQ(record->LiqDefinitiva.NumeroCuenta, account->Fields(0).AsString());
        EXPECT_EQ(record->LiqDefinitiva.NombreBancoSucursal, account->Fields(1).AsString());
        EXPECT_TRUE(record->Finallide.LineCheq.startsWith(QStringLiteral("Suma consignada en su cuenta ") +
                                                          account->Fields(0).AsString()));
        // Actual days from the start of the contract (its seniority under a substitution) to the
        // process date, both included.
        const auto days =
            OpenText(QStringLiteral("SELECT CAST(julianday('2025-06-30') - julianday(CASE SUS_PATR "
                                    "WHEN 'S' THEN FEC_ANTI ELSE FEC_INGR END) AS INTEGER) + 1 "
                                    "FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = :L AND NRO_CONT = :C"),
                     keys);
        // The added 1 counts the first day too: from 1 June to 30 June the difference is 29 and
        // the result 30.
        EXPECT_EQ(record->DiasTrabajados.EnEmpresa, days->Fields(0).AsInteger());
        const auto area = OpenText(
            QStringLiteral(
                "SELECT COD_AREA FROM SO_AREAS WHERE COD_EMPR = 1 AND COD_EMPL = :L AND NRO_CONT = :C"),
            keys);
        EXPECT_EQ(record->LiqDefinitiva.CodigoArea, area->IsEmpty() ? QString() : area->Fields(0).AsString());
    }
}

TEST_F(EmployeeLoopTest, ASeveranceRunListsEveryEmployeeForItsPdfFiles)
{
    // The consigned severance of the year's end, registered for some contracts only.
    Engine().gStTipCesa = QStringLiteral("C");
    Engine().gInTipCesa = 2;
    // The loop passes this date as feccesa, and the query for the registered contracts below
    // repeats it as text.
    Engine().gDtFecProc = rtl::EncodeDate(2024, 12, 31);
    // The PDF list is expected to be filled although this test does not set gBoGeneraPDF.
    Engine().gBoEnvioCorreo = true;
    Prepare(0, 1);
    SClientDataSet& severance = *Privado(QStringLiteral("QryRegLiqu"));
    severance.Close();
    // The four parameter names are the ones the loop looks up with ParamByName, so they cannot be
    // renamed here alone.
    severance.SetCommandText(
        QStringLiteral("select * from nm_cesan where cod_empr = :codempr and cod_empl = :codempl "
                       "and nro_cont = :nrocont and fec_cesa = :feccesa and tip_cesa = 'F'"));
    const QSet<QString> registered = Contracts(
        QStringLiteral("SELECT COD_EMPL, NRO_CONT FROM NM_CESAN WHERE COD_EMPR = 1 AND TIP_CESA = 'F' AND "
                       "FEC_CESA = '2024-12-31 00:00:00'"));
    ASSERT_FALSE(registered.isEmpty());
    QSet<QString> everyone;
    for (Employees().First(); !Employees().Eof(); Employees().Next())
        everyone.insert(Contract(Employees()));
    ASSERT_GT(everyone.size(), registered.size());

    Engine().InicializarDatos();
    EXPECT_EQ(Rows(Engine().QryLocal, false), Expected(registered, false));
    // The PDF list keeps the running number of the copy, which only contracts with rows advance.
    QStringList pdf;
    int number = 0;
    for (Employees().First(); !Employees().Eof(); Employees().Next()) {
        const bool copied = registered.contains(Contract(Employees()));
        // The number advances before the line is written, as the loop raises it before the PDF
        // copy. For a registered, an unregistered and another registered contract, the local list
        // has 0 and 1 and the PDF list 1, 1 and 2.
        number += copied ? 1 : 0;
        pdf << Line(number, Employees(), true);
    }
    pdf.sort();
    EXPECT_EQ(Rows(Engine().CdsEmpleados, true), pdf);
    EXPECT_EQ(Engine().gDcRegLiqDefinitiva->Count(), 0u) << "a severance run keeps no settlement records";
}

TEST_F(EmployeeLoopTest, ACancelDuringTheCopyKeepsWhatWasCopied)
{
    Engine().gBoGeneraPDF = true;
    Prepare(2, 12);
    const QSet<QString> withLines = ContractsWithLines();
    // The row of the second contract with lines: the cancel arrives while the copy moves onto it.
    int second = 0;
    int seen = 0;
    // This walk comes before the handler is installed, so looking for the row cannot itself
    // request the cancel.
    for (Employees().First(); !Employees().Eof() && second == 0; Employees().Next())
        if (withLines.contains(Contract(Employees())) && ++seen == 2)
            second = Employees().RecNo();
    ASSERT_GT(second, 0);
    const auto scroll = Employees().AfterScroll;
    Employees().AfterScroll = [&](data::TDataSet& dataSet) {
        scroll(dataSet);
        // The request is made while Next lands on the row. The loop asks for progress before it
        // copies, so it sees the cancel and stops with this contract uncopied.
        if (dataSet.RecNo() == second)
            FRunner->SolicitarCancelacion();
    };

    Engine().InicializarDatos();
    const QStringList first = Expected(withLines, false, second);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(Rows(Engine().QryLocal, false), first);
    EXPECT_EQ(Rows(Engine().CdsEmpleados, true), Expected(withLines, true, second));
    EXPECT_EQ(Engine().gDcRegLiqDefinitiva->Count(), 1u);
}

TEST_F(EmployeeLoopTest, AContractListedTwiceFailsTheLoopWithTheDuplicateMessage)
{
    SClientDataSet& employees = Employees();
    const QString single = employees.CommandText();
    employees.Close();
    // UNION ALL keeps repeated rows, where a plain UNION would merge them and no key would come
    // twice.
    employees.SetCommandText(single + QStringLiteral(" UNION ALL ") + single);
    employees.Open();
    Prepare(0, 6);
    // The first contract with lines is the first met again; the records' own message for it.
    const QSet<QString> withLines = ContractsWithLines();
    QString key;
    for (employees.First(); !employees.Eof() && key.isEmpty(); employees.Next())
        if (withLines.contains(Contract(employees)))
            key = ClaveRegistro(employees.FieldByName(QStringLiteral("cod_empl")).AsFloat(),
                                employees.FieldByName(QStringLiteral("nro_cont")).AsString());
    // A separate registry is made to fail on the same key, so the expected message is taken from
    // it and not spelled out here.
    TRegistrosLiqDefinitiva records;
    records.Add(key, std::make_unique<TRepLiqDefinitiva>());
    QString duplicate;
    try {
        records.Add(key, std::make_unique<TRepLiqDefinitiva>());
    } catch (const rtl::Exception& e) {
        duplicate = e.Message();
    }
    ASSERT_FALSE(duplicate.isEmpty());

    try {
        Engine().InicializarDatos();
        ADD_FAILURE() << "the loop goes on after a duplicate key";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error al Inicializar Datos.\r") + duplicate);
    }
    // The record is added last in each pass, so the repeated contract is already in the local list
    // when its key is refused, while the registry keeps one record per contract.
    EXPECT_EQ(Engine().gDcRegLiqDefinitiva->Count(), static_cast<std::size_t>(withLines.size()))
        << "the first copies keep their records";
}

TEST_F(EmployeeLoopTest, TheReviewerGetsARowForEachContractTheyReviewThatHasLines)
{
    // REVISOR1 is employee 79456123 of company 1, which reviews its settlements.
    const QString user = gStCodiUsua;
    gStCodiUsua = QStringLiteral("REVISOR1");
    Engine().gStCodiUsua = QStringLiteral("REVISOR1");
    Employees().Close();
    Employees().Open(); // the reviewer's fields are calculated for the user
    Prepare(2, 1);
    data::TClientDataSet& reviews = Catalogue().cdsRevisiones;
    // The review list belongs to the catalogue and the loop only appends to it, so rows already
    // there would spoil the comparison.
    reviews.EmptyDataSet();
    Engine().InicializarDatos();
    // The user is put back before the assertions, because a failed ASSERT returns from the test at
    // once.
    gStCodiUsua = user;

    // COD_EMPL and NRO_CONT are the reviewer's own contract here, COD_REMP and NRO_RCON the
    // reviewed one. MIN reduces a contract's lines to one user, while the loop takes the user of
    // the current line, so the two agree when all its lines carry the same user.
    const auto expected = OpenText(QStringLiteral(
        "SELECT m.COD_EMPL, m.NRO_CONT, m.SEC_UENC, m.COD_REMP, m.NRO_RCON, e.NOM_EMPL, e.APE_EMPL, "
        "(SELECT MIN(p.ACT_USUA) FROM NM_PRENO p WHERE p.COD_EMPR = 1 AND p.COD_EMPL = m.COD_REMP AND "
        "p.NRO_CONT = m.NRO_RCON AND p.TIP_NOMI = 'D') AS USUARIO FROM NM_MREVI m, BI_EMPLE e, GN_USUAR u "
        "WHERE m.COD_EMPR = 1 AND u.COD_USUA = 'REVISOR1' AND m.COD_EMPL = u.COD_EMPL AND e.COD_EMPR = 1 "
        "AND e.COD_EMPL = m.COD_REMP AND EXISTS (SELECT 1 FROM NM_PRENO p WHERE p.COD_EMPR = 1 AND "
        "p.COD_EMPL = m.COD_REMP AND p.NRO_CONT = m.NRO_RCON AND p.TIP_NOMI = 'D')"));
    // The sequence and user fields have different names on the two sides, SEC_UENC against
    // SEC_CUEN and USUARIO against COD_USUA, so the caller passes them.
    const auto row = [](const data::TDataSet& rows, const QString& company, const char16_t* sequence,
                        const char16_t* user_) {
        const auto text = [&](const char16_t* field) {
            return rtl::Trim(rows.FieldByName(QString::fromUtf16(field)).AsString());
        };
        return QStringList{company,           text(u"COD_EMPL"), text(u"NRO_CONT"),
                           text(sequence),    text(u"COD_REMP"), text(u"NRO_RCON"),
                           text(u"NOM_EMPL"), text(u"APE_EMPL"), text(user_)}
            .join(u'|');
    };
    QStringList want;
    for (expected->First(); !expected->Eof(); expected->Next())
        want << row(*expected, QStringLiteral("1"), u"SEC_UENC", u"USUARIO");
    QStringList got;
    for (reviews.First(); !reviews.Eof(); reviews.Next())
        got << row(reviews, reviews.FieldByName(QStringLiteral("COD_EMPR")).AsString(), u"SEC_CUEN",
                   u"COD_USUA");
    want.sort();
    got.sort();
    ASSERT_FALSE(want.isEmpty()) << "REVISOR1 reviews contracts with lines";
    EXPECT_EQ(got, want);
}

TEST_F(EmployeeLoopTest, AUserWhoIsNoEmployeeReviewsNothing)
{
    // The lookup gives no employee code for this user, and AgregarRevision returns before it reads
    // the calculated reviewer fields. That is why the employee query need not be reopened here.
    // The contracts themselves are still copied.
    Engine().gStCodiUsua = QStringLiteral("ADMIN");
    Prepare(2, 1);
    Catalogue().cdsRevisiones.EmptyDataSet();
    Engine().InicializarDatos();
    EXPECT_TRUE(Catalogue().cdsRevisiones.IsEmpty());
    EXPECT_EQ(Engine().QryLocal.RecordCount(), ContractsWithLines().size());
}

} // namespace
