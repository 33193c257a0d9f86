/*
 * Checks the contract days, closing lines, header texts and highest severance sequence that the
 * engine computes for one employee at a time. Some tests lend it contracts made up on the spot and
 * step through them with FContratos; the others open a demo company with Run and compare the
 * results with SQL of their own on the same tables. The methods for days, closing lines and header
 * read the current employee row, so a test moves that cursor before each call. Switches set on the
 * engine last until they are set again, which is why loops that change them set them anew on each
 * pass.
 */
#include "platform/data/Field.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"
#include "report/run_fixture.h"

#include <QLocale>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine_testing::FechaProceso;
using TContrato = engine_testing::TContratoPrueba;

// The engine prepared for a definitive run of a company of the demo world on its process date.
class RecordPartsTest : public engine_testing::RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        // The server's day count of a contract it does not know is recorded in the run's error list.
        IniciarCorredor();
        Engine().DCOMCnction = &catalogue_testing::ProbeForm->DCOMCnction;
        Engine().gDtFecProc = FechaProceso;
        // Goes with the TIP_NOMI = 'D' filter in the expected net of the closing lines test.
        Engine().gStTipCesa = QStringLiteral("D");
        // The symbol that Currency below writes into the expected amounts; the two have to agree.
        Engine().gStSimboloMoneda = QStringLiteral("$");
    }

    // The run over the company's contracts, which may be a single one.
    void Run(int company)
    {
        // The company is given twice: to open its employees, and as gSmCodEmpr, which the tested
        // methods pass to their queries.
        OpenEmployees(company, 1);
        Engine().gSmCodEmpr = static_cast<std::int16_t>(company);
        Preparar();
    }

    // The earned and deduction lines of the run's June period, without re-settlement lines.
    void PrepareLines()
    {
        // The column and the dates are set before the queries are built from them. They match the
        // period written out in the expected net query, 1 to 30 June 2025, so changing one means
        // changing the other.
        Engine().gStCampoFec = QStringLiteral("FEC_ACUM");
        Engine().gDtFecInic = rtl::EncodeDate(2025, 6, 1);
        Engine().gDtFecFina = FechaProceso;
        Engine().ArmarConsultaDevenDeduc();
    }

    static SClientDataSet& Employees() { return Catalogue().QryEmpleado; }
    // Puts the catalogue's employees on the contract.
    static void GoTo(double employee, const QString& contract)
    {
        // Locates by employee and contract together, because the employee code alone does not
        // identify a contract. ASSERT_TRUE returns from the function it stands in, so this helper
        // has to return void.
        ASSERT_TRUE(Employees().Locate(QStringLiteral("cod_empl;nro_cont"),
                                       rtl::Variant::ArrayOf({employee, contract})))
            << employee << " " << contract.toStdString();
    }

    // The first column of the first row of the text, as text; empty without rows.
    static QString Value(const QString& sql, const std::vector<rtl::Variant>& values)
    {
        const auto rows = OpenText(sql, values);
        // Trims as Recortado does in the engine, so padded names and numbers compare equal.
        return rows->IsEmpty() ? QString() : rtl::Trim(rows->Fields(0).AsString());
    }
};

// ---- Days of the contract --------------------------------------------------------------------------

TEST_F(RecordPartsTest, TheDaysInTheCompanyFollowTheCalendarGroupAndTheFebruaryCorrection)
{
    // The expected days come from the library's own DiasEntre. The cases therefore fix which
    // start, end and calendar the engine chooses and which correction it adds, not the day count
    // itself.
    struct Case {
        const char* Name;
        int Group;
        TContrato Contract;
        // Expected: the library's count in the calendar from the start to End, plus Correction.
        const char16_t* Calendar;
        rtl::TDateTime End;
        int Correction;
    };
    // Every contract here has this leaving date, also those of groups 1 and 2, so a count that
    // wrongly stopped at it would differ from the one up to the process date.
    const rtl::TDateTime leaving = rtl::EncodeDate(2025, 5, 15);
    // The seniority date is filled in even without a substitution and lies years before the starts
    // used below. Taking the wrong one of the two dates would show at once.
    const auto from = [&](rtl::TDateTime start, const char16_t* sustitucion = u"N",
                          rtl::TDateTime seniority = rtl::EncodeDate(2019, 5, 6)) {
        TContrato c;
        c.Ingreso = start;
        c.Antiguedad = seniority;
        c.Sustitucion = QString::fromUtf16(sustitucion);
        c.Retiro = rtl::Variant::FromDate(leaving);
        return c;
    };
    // The correction completes the last day of February to 30: 28 + 2 in 2023, 29 + 1 in 2024. On
    // 28 February 2024 the month has one more day to go, so nothing is added, and the last day of
    // April, already 30, needs nothing.
    const std::vector<Case> cases = {
        {"group 1, last day of a common February", 1, from(rtl::EncodeDate(2023, 2, 28)), u"C", FechaProceso,
         2},
        {"group 1, last day of a leap February", 1, from(rtl::EncodeDate(2024, 2, 29)), u"C", FechaProceso,
         1},
        {"group 1, 28 February of a leap year", 1, from(rtl::EncodeDate(2024, 2, 28)), u"C", FechaProceso, 0},
        {"group 1, 27 February", 1, from(rtl::EncodeDate(2023, 2, 27)), u"C", FechaProceso, 0},
        {"group 1, last day of another month", 1, from(rtl::EncodeDate(2023, 4, 30)), u"C", FechaProceso, 0},
        {"group 2 never corrects", 2, from(rtl::EncodeDate(2023, 2, 28)), u"A", FechaProceso, 0},
        {"group 0 counts to the leaving date in the employee's calendar", 0,
         from(rtl::EncodeDate(2023, 2, 28)), u"C", leaving, 0},
        {"an employer substitution counts from the seniority date", 2,
         from(rtl::EncodeDate(2023, 2, 28), u"S", rtl::EncodeDate(2019, 5, 6)), u"A", FechaProceso, 0},
    };
    std::vector<TContrato> contracts;
    for (const Case& c : cases)
        contracts.push_back(c.Contract);
    // All contracts are lent at once and in the order of the cases; the loop below relies on this
    // when it moves FContratos one row per case.
    PrestarContratos(contracts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine().gInGrpDiasT = c.Group;
        const TVDiasTRab dias = Engine().ObtenerDiasTRab();
        // Worked out from the case itself, not from the engine's dataset, so that the choice
        // between the two dates is really tested.
        const rtl::TDateTime start =
            c.Contract.Sustitucion == QStringLiteral("S") ? c.Contract.Antiguedad : c.Contract.Ingreso;
        EXPECT_EQ(dias.EnEmpresa,
                  TDtmGnLibre::DiasEntre(start, c.End, QString::fromUtf16(c.Calendar)) + c.Correction);
        // No absences are known for these made-up contracts: the failed request counts as 0 days
        // and is recorded as an error, checked after the loop.
        EXPECT_EQ(dias.NoTrabaja, 0);
        EXPECT_EQ(dias.Trabajado, dias.EnEmpresa);
        FContratos.Next();
    }
    // The server knows none of these contracts: each count's failure is the employee's error.
    const QStringList errores = Errores();
    // One error for each case. The size is asserted before front() is used, which needs a list
    // that is not empty.
    ASSERT_EQ(errores.size(), static_cast<int>(cases.size()));
    EXPECT_TRUE(errores.front().startsWith(QStringLiteral(
        "Empleado: 1001 - Contrato: C1 - No se obtuvieron del servidor los días trabajados y no trabajados: "
        "No existe el contrato C1")))
        << errores.front().toStdString();
}

TEST_F(RecordPartsTest, TheRarerCalendarsOfAnEmployee)
{
    // Starts and leaves on 3 June 2025, which must give 1 day.
    TContrato mismoDia;
    mismoDia.Ingreso = rtl::EncodeDate(2025, 6, 3);
    mismoDia.Retiro = rtl::Variant::FromDate(mismoDia.Ingreso);
    mismoDia.DiaToma = QStringLiteral("X"); // a letter no count knows: only the same-day rule gives days
    TContrato sinCalendario;
    sinCalendario.Codigo = 1002;
    sinCalendario.Contrato = QStringLiteral("C7");
    sinCalendario.DiaToma = QStringLiteral(" ");
    PrestarContratos({mismoDia, sinCalendario});
    // Group 0 is the one that reads the employee's calendar letter, which both contracts here put
    // to the test.
    Engine().gInGrpDiasT = 0;
    EXPECT_EQ(Engine().ObtenerDiasTRab().EnEmpresa, 1) << "left on the day it started";

    FContratos.Next();
    try {
        Engine().ObtenerDiasTRab();
        // Reached only when the call above does not throw.
        ADD_FAILURE() << "a blank calendar letter is no calendar";
    } catch (const rtl::Exception& e) {
        // The message has to name the second contract, 1002 and C7, which shows that it is built
        // from the current row.
        EXPECT_EQ(
            e.Message(),
            QStringLiteral("Empleado: 1002 - Contrato: C7 - No tiene registrado un calendario valido."));
    }

    // The cursor is still on the contract with the blank letter that has just thrown under group
    // 0. Under group 3 the same row must pass without an exception.
    Engine().gInGrpDiasT = 3;
    const TVDiasTRab ninguno = Engine().ObtenerDiasTRab();
    EXPECT_EQ(ninguno.EnEmpresa, 0) << "a group beyond 2 counts nothing and needs no calendar letter";
    EXPECT_EQ(ninguno.Trabajado, 0);
}

TEST_F(RecordPartsTest, TheDaysNotWorkedAreTheServersAbsencesOfTheContract)
{
    // Company 7 registers an unpaid leave of its contract due on the process date.
    Run(7);
    // Both ends of an absence count, hence the + 1: a leave from 10 to 12 June is 3 days. Several
    // absences of one contract are added up.
    const auto absences =
        OpenText(QStringLiteral("SELECT COD_EMPL, NRO_CONT, "
                                "SUM(julianday(FEC_FINA) - julianday(FEC_INIC) + 1) AS DIAS "
                                "FROM NM_AUSEN WHERE COD_EMPR = 7 GROUP BY COD_EMPL, NRO_CONT"));
    ASSERT_FALSE(absences->IsEmpty());
    // Takes the first contract with absences and moves the engine's employees to it, since the
    // count works on the current row.
    GoTo(absences->FieldByName(QStringLiteral("COD_EMPL")).AsFloat(),
         absences->FieldByName(QStringLiteral("NRO_CONT")).AsString());
    const double leave = absences->FieldByName(QStringLiteral("DIAS")).AsFloat();
    // With a leave of 0 days the comparisons below would hold even if absences were ignored.
    ASSERT_GT(leave, 0);

    Engine().gInGrpDiasT = 2;
    const TVDiasTRab dias = Engine().ObtenerDiasTRab();
    // Repeats the engine's choice of start date, because a demo contract may be under
    // substitution.
    const bool substitution =
        Employees().FieldByName(QStringLiteral("sus_patr")).AsString() == QStringLiteral("S");
    const rtl::TDateTime start =
        Employees()
            .FieldByName(substitution ? QStringLiteral("fec_anti") : QStringLiteral("fec_ingr"))
            .AsDateTime();
    // Group 2 counts plain calendar days with both ends included, here worked out without the
    // library: 1 to 30 June gives 29 + 1 = 30.
    EXPECT_EQ(dias.EnEmpresa, static_cast<int>(FechaProceso - start) + 1);
    EXPECT_EQ(dias.NoTrabaja, leave);
    EXPECT_EQ(dias.Trabajado, dias.EnEmpresa - leave);
    EXPECT_TRUE(Privado(QStringLiteral("QryFondos"))->Active()) << "the layouts read the employee's funds";
}

// ---- Closing lines -------------------------------------------------------------------------------

const QString ChequeLine = QStringLiteral("Pagada con Cheque No.                     Banco:                 "
                                          "C.P.  No.                       ");

// An amount as the run's currency writes it with the symbol "$".
QString Currency(double amount)
{
    // The sign goes before the symbol and the number is written without it: -1234.5 becomes "-$
    // 1,234.50". The English locale fixes the comma for thousands and the point for decimals on
    // whatever machine runs the test.
    return (amount < 0 ? QStringLiteral("-$ ") : QStringLiteral("$ ")) +
           QLocale(QLocale::English).toString(std::abs(amount), 'f', 2);
}

TEST_F(RecordPartsTest, TheClosingLinesOfTheDemoContractsNetToPayAndPaymentLine)
{
    Run(1);
    PrepareLines();
    // Earned less deducted: the contract's definitive lines of the period that are no re-settlement,
    // and its news of the company's news concept, which count as earned whatever their date.
    const QString net = QStringLiteral(
        "SELECT SUM(v) FROM (SELECT CASE b.TIP_CONC WHEN 'I' THEN l.VAL_ACUM ELSE -l.VAL_ACUM END AS v FROM "
        "(SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, VAL_ACUM, TIP_NOMI, FEC_ACUM, OBS_ERVA, IND_PRO8 "
        "FROM NM_PRENO "
        " UNION ALL SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, VAL_ACUM, TIP_NOMI, FEC_ACUM, OBS_ERVA, "
        "IND_PRO8 "
        " FROM NM_ACUMU) l, NM_CONCE b WHERE l.COD_EMPR = 1 AND l.COD_EMPL = :L AND l.NRO_CONT = :C "
        "AND l.TIP_NOMI = 'D' AND l.FEC_ACUM BETWEEN '2025-06-01 00:00:00' AND '2025-06-30 00:00:00' "
        "AND (l.OBS_ERVA IS NULL OR l.OBS_ERVA = '' OR l.OBS_ERVA NOT LIKE '%RELIQUIDACION DEFINITIVA %') "
        "AND (l.IND_PRO8 IS NULL OR l.IND_PRO8 = 'N') AND b.COD_EMPR = l.COD_EMPR AND b.COD_CONC = "
        "l.COD_CONC "
        "AND b.TIP_CONC IN ('I', 'E') "
        "UNION ALL SELECT n.VAL_CUOT FROM NM_NOVED n, NM_CONCE b, NM_PARCO c WHERE n.COD_EMPR = 1 "
        "AND n.COD_EMPL = :L2 AND n.NRO_CONT = :C2 AND b.COD_EMPR = n.COD_EMPR AND b.COD_CONC = n.COD_CONC "
        "AND b.TIP_CONC = 'I' AND c.COD_EMPR = n.COD_EMPR AND n.COD_CONC = c.COD_CSCG)");
    // The placeholder takes the branch whose name is expected, 0 or the account's own. Only BAN
    // accounts are asked for, so the loop supposes that no contract of company 1 has just a COR
    // account; that case has its own test further down.
    const QString account = QStringLiteral(
        "SELECT a.NRO_CUEN, a.CLA_CUEN, e.NOM_ENTI FROM NM_CUENT a, NM_ENTID e WHERE a.COD_EMPR = 1 AND "
        "a.COD_EMPL = :L AND a.NRO_CONT = :C AND a.TIP_ENTI = 'BAN' AND e.COD_EMPR = a.COD_EMPR AND "
        "e.TIP_ENTI = a.TIP_ENTI AND e.COD_ENTI = a.COD_ENTI AND e.COD_SUCU = %1");
    // These keep the loop from passing on empty data. They add up over the three modes, so a
    // contract with a net other than zero counts three times in paid.
    int paid = 0, deposited = 0;
    struct Mode {
        bool Deposit;
        bool Bank;
    };
    // Without deposit the engine does not look at the bank flag for this line, so a single mode
    // covers that case.
    for (const Mode mode : {Mode{true, true}, Mode{true, false}, Mode{false, true}}) {
        Engine().gBoConsignacion = mode.Deposit;
        Engine().gBoBanco = mode.Bank;
        for (Employees().First(); !Employees().Eof(); Employees().Next()) {
            const std::vector<rtl::Variant> keys{Employees().FieldByName(QStringLiteral("cod_empl")).Value(),
                                                 Employees().FieldByName(QStringLiteral("nro_cont")).Value()};
            SCOPED_TRACE(QStringLiteral("%1 %2 deposit %3 bank %4")
                             .arg(keys[0].ToString(), keys[1].ToString())
                             .arg(mode.Deposit)
                             .arg(mode.Bank)
                             .toStdString());
            // The keys go in twice because the query has two halves with parameters of their own:
            // L and C for the settled lines, L2 and C2 for the news. A contract without lines sums
            // to null, read as 0.
            const double amount = OpenText(net, {keys[0], keys[1], keys[0], keys[1]})->Fields(0).AsFloat();
            paid += amount != 0 ? 1 : 0;
            const auto bank =
                OpenText(account.arg(mode.Bank ? QStringLiteral("0") : QStringLiteral("a.COD_SUCU")), keys);
            // The cheque form is expected unless deposit is on and the contract has a bank
            // account, the same default the engine starts from.
            QString line = ChequeLine;
            if (mode.Deposit && !bank->IsEmpty()) {
                ++deposited;
                line = QStringLiteral("Suma consignada en su cuenta ") + bank->Fields(0).AsString() +
                       QStringLiteral(" de ") + bank->Fields(1).AsString().toLower() +
                       QStringLiteral(" del Banco ") + bank->Fields(2).AsString() + QStringLiteral(".");
            }

            const TVFinallide lines = Engine().ObtenerFinalLide();
            EXPECT_EQ(lines.NetoAPag, Currency(amount));
            EXPECT_EQ(lines.LineCheq, line);
            // ObtenerFinalLide leaves this text alone, so it has to come back empty.
            EXPECT_TRUE(lines.LineApro.isEmpty());
        }
    }
    EXPECT_GT(paid, 0) << "company 1 settles contracts on the process date";
    EXPECT_GT(deposited, 0) << "and pays some into a bank account";
}

TEST_F(RecordPartsTest, TheLetterIsTheProgramTextOfTheContractTypeWithTheExtinctionSentence)
{
    // A null Text stands for a contract type without a letter; its Date is null as well, since the
    // extinction sentence goes only with a letter.
    struct Case {
        const char* Name;
        const char16_t* Type;
        rtl::Variant Leaving;
        const char16_t* Text; // the column of the program text, none for no letter
        const char16_t* Date;
    };
    const rtl::Variant leaving = rtl::Variant::FromDate(rtl::EncodeDate(2025, 5, 15));
    const std::vector<Case> cases = {
        {"indefinite term", u"I", leaving, u"TEX_PROG", u"15/05/2025"},
        {"a type without a text, right after one with a letter", u"C", leaving, nullptr, nullptr},
        {"fixed term, no leaving date: the process date", u"F", rtl::Variant::Null(), u"TEX_PROF",
         u"30/06/2025"},
        {"apprentice", u"S", leaving, u"TEX_PROS", u"15/05/2025"},
    };
    std::vector<TContrato> contracts;
    for (const Case& c : cases) {
        TContrato contract;
        // Gives each contract a code of its own, 1001 to 1004, in the order of the cases.
        contract.Codigo = 1001 + static_cast<double>(contracts.size());
        contract.Tipo = QString::fromUtf16(c.Type);
        contract.Retiro = c.Leaving;
        contracts.push_back(contract);
    }
    PrestarContratos(contracts);
    // Needed although these contracts have no lines: ObtenerFinalLide opens the earned and
    // deduction queries before it gets to the letter.
    PrepareLines();
    // Reads the expected letter straight from the table. The column is put into the text with arg
    // because a column name cannot be a bound parameter; number is the text number the engine
    // chooses, 1 for the ordinary letter and 4 for the substitution.
    const auto text = [](int number, const char16_t* column) {
        return Value(QStringLiteral("SELECT %1 FROM GN_TEXPR WHERE COD_EMPR = 1 AND COD_PROG = 'VNmFespo' "
                                    "AND SEC_CUEN = %2")
                         .arg(QString::fromUtf16(column))
                         .arg(number),
                     {});
    };
    // The two values of MAN_TICO lead to the two branches of the engine: text 1 is split by
    // contract type, text 4 is the same for all. If the demo data changed, the expectations below
    // would no longer test both.
    ASSERT_EQ(text(1, u"MAN_TICO"), QStringLiteral("S")) << "company 1 writes its letter by contract type";
    ASSERT_EQ(text(4, u"MAN_TICO"), QStringLiteral("N"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both switches are set again for each case, because the previous pass ends with
        // extinction off and substitution on.
        Engine().gBoExtCont = true;
        Engine().gBoRptSusticion = false;
        const QString sentence = c.Date == nullptr
                                     ? QString()
                                     : QStringLiteral(" del Contrato de Trabajo que al ") +
                                           QString::fromUtf16(c.Date) + QStringLiteral(" queda extinguido.");
        const TVFinallide byType = Engine().ObtenerFinalLide();
        EXPECT_EQ(byType.Literatu, c.Text == nullptr ? QString() : text(1, c.Text) + sentence);
        EXPECT_EQ(byType.NetoAPag, QStringLiteral("$ 0.00")) << "no lines";

        Engine().gBoExtCont = false;
        // With extinction off the letter stands alone, and a type without a text still gets none.
        EXPECT_EQ(Engine().ObtenerFinalLide().Literatu, c.Text == nullptr ? QString() : text(1, c.Text));
        // The substitution text is one for every contract type.
        Engine().gBoRptSusticion = true;
        // Extinction is still off here, so the text is expected without the closing sentence, also
        // for type C, which has no letter of its own.
        EXPECT_EQ(Engine().ObtenerFinalLide().Literatu, text(4, u"TEX_PROG"));
        FContratos.Next();
    }
}

// ---- Header texts -------------------------------------------------------------------------------

TEST_F(RecordPartsTest, TheHeaderNamesTheAccountsBankOrBranchTheFundAndTheRiskArea)
{
    // Company 6: the contracts with a bank account first, then those without any, which must not keep
    // the names of the one before.
    Run(6);
    // Both switches are needed: the first brings the account number and the bank or branch, the
    // second the severance fund.
    Engine().gBoConsignacion = true;
    Engine().gBoFonCesan = true;
    const auto contracts = OpenText(QStringLiteral(
        "SELECT c.COD_EMPL, c.NRO_CONT FROM NM_CONTR c WHERE c.COD_EMPR = 6 ORDER BY "
        "(SELECT COUNT(*) FROM NM_CUENT a WHERE a.COD_EMPR = 6 AND a.COD_EMPL = c.COD_EMPL AND "
        "a.NRO_CONT = c.NRO_CONT AND a.TIP_ENTI = 'BAN') DESC, c.COD_EMPL"));
    // Names left over from another contract can only show up with at least two contracts.
    ASSERT_GE(contracts->RecordCount(), 2);
    // The placeholders are the column wanted, the account type and the branch, so one text serves
    // for the number, the bank or branch name and the fund's name.
    const QString account = QStringLiteral(
        "SELECT %1 FROM NM_CUENT a, NM_ENTID e WHERE a.COD_EMPR = :E AND a.COD_EMPL = :L AND "
        "a.NRO_CONT = :C AND a.TIP_ENTI = '%2' AND e.COD_EMPR = a.COD_EMPR AND e.TIP_ENTI = a.TIP_ENTI AND "
        "e.COD_ENTI = a.COD_ENTI AND e.COD_SUCU = %3");
    // The second counter grows only for a contract without a name that comes after one with a
    // name, the order in which leftovers would appear.
    int named = 0, unnamedAfterNamed = 0;
    for (const bool banco : {true, false}) {
        Engine().gBoBanco = banco;
        for (contracts->First(); !contracts->Eof(); contracts->Next()) {
            const double employee = contracts->FieldByName(QStringLiteral("COD_EMPL")).AsFloat();
            const QString contract = contracts->FieldByName(QStringLiteral("NRO_CONT")).AsString();
            SCOPED_TRACE(QStringLiteral("%1 %2 bank %3")
                             .arg(employee, 0, 'f', 0)
                             .arg(contract)
                             .arg(banco)
                             .toStdString());
            // The loop follows the order of its own query, not that of the engine's employees, so
            // each contract has to be located before the call.
            GoTo(employee, contract);
            const std::vector<rtl::Variant> keys{std::int16_t{6}, employee, contract};
            // The entity itself is stored as branch 0; without the bank switch the branch of the
            // account is expected, as in the engine.
            const QString branch = banco ? QStringLiteral("0") : QStringLiteral("a.COD_SUCU");
            const QString number =
                Value(account.arg(QStringLiteral("a.NRO_CUEN"), QStringLiteral("BAN"), branch), keys);

            const QString name =
                Value(account.arg(QStringLiteral("e.NOM_ENTI"), QStringLiteral("BAN"), branch), keys);
            named += name.isEmpty() ? 0 : 1;
            unnamedAfterNamed += name.isEmpty() && named > 0 ? 1 : 0;

            const TLiqDefinitiva liq = Engine().ObtenerLiqDefinitiva();
            EXPECT_EQ(liq.NumeroCuenta, number);
            EXPECT_EQ(liq.NombreBancoSucursal, name);
            // An empty number means no bank account, and then no title either. The label for the
            // number, checked next, is expected even so.
            EXPECT_EQ(liq.Titulo, number.isEmpty() ? QString()
                                  : banco          ? QStringLiteral("Banco: ")
                                                   : QStringLiteral("Sucursal: "));
            EXPECT_EQ(liq.Titulo2, QStringLiteral("Numero cuenta: "));
            // The fund is looked up under type AFC and branch 0 whatever the bank switch says.
            const QString fund = Value(
                account.arg(QStringLiteral("e.NOM_ENTI"), QStringLiteral("AFC"), QStringLiteral("0")), keys);
            EXPECT_EQ(liq.NombreAFC, fund);
            EXPECT_EQ(liq.Titulo3, fund.isEmpty() ? QString() : QStringLiteral("Fondo de Cesantías:"));
            // The engine fills the area only for gInTipCesa 0 and report 0 or 1. This test does
            // not set either field itself, so it depends on the values the prepared run has.
            const auto area =
                OpenText(QStringLiteral("SELECT COD_AREA, NOM_AREA FROM SO_AREAS WHERE COD_EMPR = :E "
                                        "AND COD_EMPL = :L AND NRO_CONT = :C"),
                         keys);
            EXPECT_EQ(liq.CodigoArea,
                      area->IsEmpty() ? QString() : area->FieldByName(QStringLiteral("COD_AREA")).AsString());
            EXPECT_EQ(liq.NombreArea,
                      area->IsEmpty() ? QString()
                                      : rtl::Trim(area->FieldByName(QStringLiteral("NOM_AREA")).AsString()));
        }
    }
    EXPECT_GT(named, 0);
    EXPECT_GT(unnamedAfterNamed, 0) << "the demo world has a contract without a bank account in company 6";
}

TEST_F(RecordPartsTest, WithoutDepositOrFundTheHeaderHasNoBankTexts)
{
    Run(1);
    // Report 2 turns off the area look-up. The deposit and fund switches are not touched in this
    // test and must start out off: with deposit on, Titulo2 would be filled for every contract.
    Engine().gInReporte = 2; // format C shows no risk area
    for (Employees().First(); !Employees().Eof(); Employees().Next()) {
        const TLiqDefinitiva liq = Engine().ObtenerLiqDefinitiva();
        // Goes through the texts by pointer, so a new text in the header has to be added to this
        // list to be checked.
        for (const QString* text : {&liq.NombreBancoSucursal, &liq.NumeroCuenta, &liq.NombreAFC, &liq.Titulo,
                                    &liq.Titulo2, &liq.Titulo3, &liq.CodigoArea, &liq.NombreArea})
            EXPECT_TRUE(text->isEmpty()) << text->toStdString();
    }
}

TEST_F(RecordPartsTest, ACooperativeAccountIsNamedByTheBreldaSwitch)
{
    Run(1);
    PrepareLines();
    // Picks the first contract with a bank account whose entity has a name under branch 0. Its
    // number and name are what the changed queries should still deliver.
    const auto bank = OpenText(QStringLiteral(
        "SELECT a.COD_EMPL, a.NRO_CONT, a.NRO_CUEN, e.NOM_ENTI FROM NM_CUENT a, NM_ENTID e WHERE a.COD_EMPR "
        "= 1 "
        "AND a.TIP_ENTI = 'BAN' AND e.COD_EMPR = 1 AND e.TIP_ENTI = 'BAN' AND e.COD_ENTI = a.COD_ENTI "
        "AND e.COD_SUCU = 0 ORDER BY a.COD_EMPL, a.NRO_CONT"));
    ASSERT_FALSE(bank->IsEmpty());
    GoTo(bank->Fields(0).AsFloat(), bank->Fields(1).AsString());
    // The employee's only account is a cooperative's: both account queries answer the bank account
    // when asked for that type alone.
    const QString onlyCooperative = QStringLiteral("(CASE WHEN :%1 = 'COR' THEN 'BAN' ELSE 'ninguna' END)");
    // In both queries the type parameter is wrapped so that asking for BAN compares with 'ninguna'
    // and finds nothing, while asking for COR compares with 'BAN' and finds the real bank account.
    // QryNmCuent serves the payment line, QryNmCuent2 the header. QryNmCuentSucu needs no change
    // because the test runs with the bank switch on.
    for (const auto& [query, type] :
         {std::pair{u"QryNmCuent", u"tipenti"}, std::pair{u"QryNmCuent2", u"P_TIP_ENTI"}}) {
        SClientDataSet& accounts = *Privado(QString::fromUtf16(query));
        const QString text = accounts.CommandText();
        // The query is closed before its text is changed, as ObtenerMaxRmtCesa does with its own.
        accounts.Close();
        // QString::replace changes the string it is called on, so it works on a copy and the
        // original text remains for the comparison below.
        accounts.SetCommandText(QString(text).replace(QStringLiteral(":") + QString::fromUtf16(type),
                                                      onlyCooperative.arg(QString::fromUtf16(type))));
        // The replacement is case-sensitive and does nothing when the parameter is spelled
        // differently; the test would then go on with an ordinary bank account.
        ASSERT_NE(accounts.CommandText(), text);
    }
    Engine().gBoConsignacion = true;
    Engine().gBoBanco = true;
    for (const bool brelda : {true, false}) {
        SCOPED_TRACE(brelda);
        // Only "S" makes it a cooperative; "N" stands for every other value.
        Engine().gStBrelda = brelda ? QStringLiteral("S") : QStringLiteral("N");
        // NombreBancoSucursal is not checked: the entity query was left as it is and is asked for
        // a COR entity with the code of a bank.
        const TLiqDefinitiva liq = Engine().ObtenerLiqDefinitiva();
        EXPECT_EQ(liq.Titulo, brelda ? QStringLiteral("Cooperativa: ") : QStringLiteral("Corporación: "));
        EXPECT_EQ(liq.NumeroCuenta, bank->Fields(2).AsString());
        // The payment line of a COR account goes from the number straight to the kind of entity,
        // without the account class that a bank line has in between.
        EXPECT_EQ(
            Engine().ObtenerFinalLide().LineCheq,
            QStringLiteral("Suma consignada en su cuenta ") + bank->Fields(2).AsString() +
                (brelda ? QStringLiteral(" de la Cooperativa ") : QStringLiteral(" de la Corporación ")) +
                bank->Fields(3).AsString() + QStringLiteral("."));
    }
}

// ---- Severance register ---------------------------------------------------------------------------

TEST_F(RecordPartsTest, TheHighestSeveranceSequenceOfTheContract)
{
    Run(1);
    // Lists every contract of the company, also those without rows in the register; their maximum
    // is null, read as 0, and the engine must answer 0 as well.
    const auto contracts = OpenText(QStringLiteral(
        "SELECT c.COD_EMPL, c.NRO_CONT, (SELECT MAX(s.RMT_CESA) FROM NM_CESAN s WHERE s.COD_EMPR = 1 AND "
        "s.COD_EMPL = c.COD_EMPL AND s.NRO_CONT = c.NRO_CONT) AS MAXIMO FROM NM_CONTR c WHERE c.COD_EMPR = "
        "1"));
    // Makes sure that at least one contract has a sequence above 0, as a method that always
    // returned 0 would otherwise pass.
    int withRows = 0;
    for (contracts->First(); !contracts->Eof(); contracts->Next()) {
        const int expected = contracts->FieldByName(QStringLiteral("MAXIMO")).AsInteger();
        withRows += expected > 0 ? 1 : 0;
        EXPECT_EQ(Engine().ObtenerMaxRmtCesa(contracts->FieldByName(QStringLiteral("NRO_CONT")).AsString(),
                                             contracts->FieldByName(QStringLiteral("COD_EMPL")).AsFloat()),
                  expected);
    }
    EXPECT_GT(withRows, 0);
    // A contract number that does not exist gives 0, not an error.
    EXPECT_EQ(Engine().ObtenerMaxRmtCesa(QStringLiteral("NINGUNO"), 1010000420), 0);
    // Changing the field is enough, with no new Run: the method reads gSmCodEmpr on each call.
    Engine().gSmCodEmpr = 2;
    EXPECT_EQ(Engine().ObtenerMaxRmtCesa(QStringLiteral("000003"), 1010000420), 0)
        << "only the run's company";
}

} // namespace
