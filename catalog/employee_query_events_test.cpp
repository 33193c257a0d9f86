/*
 * Checks the text rules on fixed cases and the dataset events against a demo database. The
 * database tests choose a company, open the employee query and walk its rows, comparing each
 * calculated field with a direct SQL lookup or with the rule function itself. They share the
 * catalogue's datasets and some global settings, so what must be in place when a row is
 * calculated, such as the user or the review settings, is set before the query opens. Several
 * tests count the rows that really exercised a rule, so that a run of empty values cannot pass.
 */
#include "catalog/catalogue_fixture.h"
#include "catalog/employee_query_events.h"
#include "catalog/query_definitions.h"
#include "library/UGnLibre.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateTime.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using catalogue_testing::CatalogueTest;

// The cases cover each step of the cleaning: outer spaces, outer and inner non-breaking spaces,
// asterisks, spaces left bare once asterisks are gone, and an empty name.
TEST(LimpiarNombre, DropsNonBreakingSpacesAndAsterisks)
{
    const QChar nbsp(0x00A0);
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("  VENTAS  "), QStringLiteral("VENTAS")},
        {QString(nbsp) + QStringLiteral("VENTAS") + nbsp, QStringLiteral("VENTAS")},
        {QStringLiteral("**GERENCIA**"), QStringLiteral("GERENCIA")},
        {QStringLiteral("TALENTO") + nbsp + QStringLiteral("HUMANO"), QStringLiteral("TALENTOHUMANO")},
        {QStringLiteral("* MERCADEO *"), QStringLiteral("MERCADEO")},
        {QString(), QString()},
    };
    for (const auto& [name, cleaned] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(catalog::LimpiarNombre(name), cleaned);
    }
}

// Covers both wordings and the boundary between them, with the label checked beside the text
// because the function returns it through its last argument.
TEST(DescripcionPeriodo, FullyAccruedInDaysTruncatedInTwelfths)
{
    struct TCase {
        double Days;
        rtl::TDateTime Leaving;
        const char16_t* Kind;
        const char16_t* Text;
    };
    const rtl::TDateTime start = rtl::EncodeDate(2023, 3, 1);
    const rtl::TDateTime end = rtl::EncodeDate(2024, 2, 29);
    // Leaving on the end date itself is still truncated: 15 days times 12 make 180, so 6 twelfths
    // and 0 thirtieths. One day later the same period is fully accrued, and 14.2 days round up to
    // 15.
    const std::vector<TCase> cases{
        {7.5, rtl::EncodeDate(2023, 9, 15), u"Truncas:", u"Período 2023 - 2024 ( 3 dozavos y 0 treintavos )"},
        {1.3, rtl::EncodeDate(2023, 4, 1), u"Truncas:", u"Período 2023 - 2024 ( 0 dozavos y 16 treintavos )"},
        {15, end, u"Truncas:", u"Período 2023 - 2024 ( 6 dozavos y 0 treintavos )"},
        {10, rtl::EncodeDate(2024, 6, 30), u"Vencidas:", u"Período 2023 - 2024 ( 10 días )"},
        {14.2, end + 1, u"Vencidas:", u"Período 2023 - 2024 ( 15 días )"},
    };
    for (const TCase& c : cases) {
        // The day counts differ from case to case, so this value alone tells which one failed.
        SCOPED_TRACE(c.Days);
        QString kind;
        EXPECT_EQ(catalog::DescripcionPeriodo(start, end, c.Days, c.Leaving, kind),
                  QString::fromUtf16(c.Text));
        EXPECT_EQ(kind, QString::fromUtf16(c.Kind));
    }
}

// The employee query of the demo world's company, every contract listed.
class EmployeeQueryEventsTest : public CatalogueTest {
protected:
    // Opens the employee query for one company. The condition is appended to the SQL as it stands,
    // so it must begin with AND.
    void OpenEmployees(int company, const QString& condition = {})
    {
        ChooseCompany(company);
        // The review settings are loaded before the employees because QryEmpleadoCalcFields reads
        // them while it calculates a row.
        TDtmGnLibre::ReConsultar(Catalogue().QryNmPadef, {company});
        SClientDataSet& employees = Catalogue().QryEmpleado;
        employees.Close();
        employees.SetCommandText(catalog::FindQueryDefinition(QStringLiteral("QryEmpleado"))->Sql +
                                 QStringLiteral(" AND a.cod_empr = ") + QString::number(company) + condition);
        employees.Open();
        // Row loops would pass without checking anything on an empty list. A failed ASSERT leaves
        // only this helper, not the test that called it.
        ASSERT_GT(employees.RecordCount(), 0);
    }

    // The first column of a text's first row; Null without rows.
    rtl::Variant Value(const QString& sql, const std::vector<rtl::Variant>& values)
    {
        const auto found = OpenText(sql, values);
        return found->IsEmpty() ? rtl::Variant::Null() : found->Fields(0).Value();
    }
};

TEST_F(EmployeeQueryEventsTest, CalculatedFieldsNameTheContractsCodes)
{
    // With QryNmMdeja closed, the calculated reason name would be Null, so it is opened before the
    // employees.
    TDtmGnLibre::ReConsultar(Catalogue().QryNmMdeja, {1});
    TDtmGnLibre::ReConsultar(Catalogue().QryBiCargo, {1});
    OpenEmployees(1);
    SClientDataSet& e = Catalogue().QryEmpleado;
    const auto text = [&](const char* name) { return e.FieldByName(QString::fromUtf8(name)).AsString(); };
    int withUnits = 0;
    for (e.First(); !e.Eof(); e.Next()) {
        SCOPED_TRACE(text("cod_empl").toStdString());
        EXPECT_EQ(text("DtfNombMdeja"),
                  Value(QStringLiteral("SELECT NOM_MDEJ FROM NM_MDEJA WHERE COD_EMPR = 1 AND COD_MDEJ = :C"),
                        {e.FieldByName(QStringLiteral("cod_mdej")).Value()})
                      .ToString());
        EXPECT_EQ(text("DtfNombCargo"),
                  Value(QStringLiteral("SELECT NOM_CARG FROM BI_CARGO WHERE COD_EMPR = 1 AND COD_CARG = :C"),
                        {e.FieldByName(QStringLiteral("cod_carg")).Value()})
                      .ToString());
        // The expected name is only trimmed, while the field also loses asterisks and non-breaking
        // spaces, so the comparison relies on demo cost centres without them.
        EXPECT_EQ(text("DtfNmbCCosto"),
                  Value(QStringLiteral("SELECT NOM_CCOS FROM GN_CCOST WHERE COD_EMPR = 1 AND COD_CCOS = :C"),
                        {e.FieldByName(QStringLiteral("cod_ccos")).Value()})
                      .ToString()
                      .trimmed());
        // Each tuple holds the tree level, the calculated field and the column with the unit code.
        for (const auto& [level, field, unit] :
             {std::tuple{2, "DtfNmbNIV2", "cod_niv2"}, std::tuple{5, "DtfNmbNIV5", "cod_niv5"}}) {
            const QString name =
                Value(QStringLiteral("SELECT NOM_NIVE FROM GN_NIVEL WHERE COD_EMPR = 1 AND COD_ARBO = :A AND "
                                     "NUM_NIVE = :N AND COD_NIVE = :U AND IDE_ARBO = 'BI'"),
                      {e.FieldByName(QStringLiteral("cod_arbo")).Value(), level,
                       e.FieldByName(QString::fromUtf8(unit)).Value()})
                    .ToString();
            EXPECT_EQ(text(field), name) << field;
            // A contract without a unit compares empty with empty; counting the names found proves
            // that some comparisons had content.
            withUnits += name.isEmpty() ? 0 : 1;
        }
    }
    EXPECT_GT(withUnits, 0) << "the demo contracts sit in named units";

    // The related position replaces the position where the contract has one.
    Catalogue().gBoUtlCarRela = true;
    int related = 0;
    for (e.First(); !e.Eof(); e.Next()) {
        const rtl::Variant care = e.FieldByName(QStringLiteral("cod_care")).Value();
        // Rows without a related position must keep their position name, which shows that the flag
        // alone does not blank the field.
        if (care.IsNull()) {
            EXPECT_FALSE(text("DtfNombCargo").isEmpty()) << "the lookup of the position stays";
            continue;
        }
        ++related;
        EXPECT_EQ(text("DtfNombCargo"),
                  Value(QStringLiteral("SELECT NOM_CARE FROM NM_CAREL WHERE COD_EMPR = 1 AND COD_CARE = :C"),
                        {care})
                      .ToString());
    }
    EXPECT_GT(related, 0) << "some demo contracts have a related position";
}

TEST_F(EmployeeQueryEventsTest, ReviewFieldsHoldTheUsersAssignmentOnlyWhereReviewsAreOn)
{
    // The user code is global state, so it is kept here and put back at the end for the tests that
    // follow.
    const QString user = gStCodiUsua;
    // Set before the query opens, since the calculated fields take the reviewer from the current
    // user.
    gStCodiUsua = QStringLiteral("REVISOR1");
    OpenEmployees(1);
    SClientDataSet& e = Catalogue().QryEmpleado;
    int assigned = 0;
    for (e.First(); !e.Eof(); e.Next()) {
        // Looks up the expected assignment directly: the reviewer's fixed employee code on one
        // side, the contract of the current row on the other.
        const auto row = OpenText(QStringLiteral("SELECT COD_EMPL, NRO_CONT, SEC_UENC FROM NM_MREVI WHERE "
                                                 "COD_EMPR = 1 AND COD_EMPL = 79456123 "
                                                 "AND COD_REMP = :E AND NRO_RCON = :C"),
                                  {e.FieldByName(QStringLiteral("cod_empl")).Value(),
                                   e.FieldByName(QStringLiteral("nro_cont")).Value()});
        // No assignment means the event returned before writing, so the field is still Null.
        if (row->IsEmpty()) {
            EXPECT_TRUE(e.FieldByName(QStringLiteral("DtfSecUenc")).IsNull());
            continue;
        }
        ++assigned;
        EXPECT_EQ(e.FieldByName(QStringLiteral("DtfCodEmpl")).AsFloat(), 79456123.0);
        EXPECT_EQ(e.FieldByName(QStringLiteral("DtfNroCont")).AsString(),
                  row->FieldByName(QStringLiteral("NRO_CONT")).AsString());
        EXPECT_EQ(e.FieldByName(QStringLiteral("DtfSecUenc")).AsInteger(),
                  row->FieldByName(QStringLiteral("SEC_UENC")).AsInteger());
    }
    EXPECT_GT(assigned, 0);

    // The same user stays signed in, so the Null fields come from the company's own settings,
    // reloaded by OpenEmployees.
    OpenEmployees(2);
    for (e.First(); !e.Eof(); e.Next())
        for (const char16_t* name : {u"DtfCodEmpl", u"DtfNroCont", u"DtfSecUenc"})
            EXPECT_TRUE(e.FieldByName(QString::fromUtf16(name)).IsNull()) << "company 2 does not review";
    gStCodiUsua = user;
}

// Opening the query already scrolls to a first row, so the first half checks the default options
// and the second half what changes once the form asks for more.
TEST_F(EmployeeQueryEventsTest, ScrollingOpensTheDetailsTheFormsOptionsAskFor)
{
    // With the process date set from the start, only the options can be what keeps the settlement
    // queries closed in the first half.
    Catalogue().gDtFechaProceso = rtl::Today();
    OpenEmployees(1);
    for (SClientDataSet* details :
         {&Catalogue().QryObservaciones, &Catalogue().QryHsuel, &Catalogue().QrySueldo})
        EXPECT_TRUE(details->Active()) << details->Name().toStdString();
    for (SClientDataSet* untouched :
         {&Catalogue().QryRegLiqu, &Catalogue().QrySumCesanParc, &Catalogue().QryBasesCes,
          &Catalogue().QryNmBaseSik, &Catalogue().QryNmCuent2})
        EXPECT_FALSE(untouched->Active()) << "format A, no consignment: " << untouched->Name().toStdString();

    // Asks for account details and format 1. Nothing reopens until the cursor moves, hence the
    // Next that follows.
    Catalogue().OpcionesFormulario = [] { return TDtmNmFespo::TOpcionesDetalle{true, true, false, 1}; };
    Catalogue().QryEmpleado.Next();
    for (SClientDataSet* details :
         {&Catalogue().QryRegLiqu, &Catalogue().QrySumCesanParc, &Catalogue().QryBasesCes,
          &Catalogue().QryNmBaseSik, &Catalogue().QryNmCuent2})
        EXPECT_TRUE(details->Active()) << details->Name().toStdString();
    if (gStDriver == QStringLiteral("ORA")) {
        EXPECT_EQ(Catalogue().QrySumCesanParc.CommandText(), TDtmNmFespo::SumCesanParcOracle());
    }
    // Holds for every driver, as the function only builds text. It fails if the column in the
    // stored definition no longer matches the text being replaced.
    EXPECT_FALSE(TDtmNmFespo::SumCesanParcOracle().contains(QStringLiteral("{IF")));

    EXPECT_EQ(catalogue_testing::ProbeForm->LblRegistros->text(),
              QString::number(Catalogue().QryEmpleado.RecordCount()));
    // Clears the callback, so later scrolls fall back to the default options.
    Catalogue().OpcionesFormulario = nullptr;
}

// Expected texts come from the same rule function, so this checks which fields and which leaving
// date the event passes on; the arithmetic has its own test above.
TEST_F(EmployeeQueryEventsTest, VacationPeriodsReadTheContractsLeavingDate)
{
    ChooseCompany(1);
    const auto period =
        OpenText(QStringLiteral("SELECT COD_EMPL, NRO_CONT, FEC_PAGO FROM NM_VACAC WHERE COD_EMPR = 1"));
    ASSERT_FALSE(period->IsEmpty());
    const rtl::Variant employee = period->FieldByName(QStringLiteral("COD_EMPL")).Value();
    // Narrowing the list to the employee of the chosen vacation puts the cursor on that person's
    // row, where the event reads fec_deja.
    OpenEmployees(1, QStringLiteral(" AND a.cod_empl = ") +
                         period->FieldByName(QStringLiteral("COD_EMPL")).AsString());
    SClientDataSet& vacations = Catalogue().QryNmVacac;
    const rtl::Variant paid = period->FieldByName(QStringLiteral("FEC_PAGO")).Value();
    // The values are positional: company, employee, contract, and the payment date of the chosen
    // row for both remaining parameters.
    TDtmGnLibre::ReConsultar(
        vacations, {1, employee, period->FieldByName(QStringLiteral("NRO_CONT")).Value(), paid, paid});
    ASSERT_FALSE(vacations.IsEmpty());
    for (vacations.First(); !vacations.Eof(); vacations.Next()) {
        QString kind;
        EXPECT_EQ(vacations.FieldByName(QStringLiteral("DtfDescPeriodo")).AsString(),
                  catalog::DescripcionPeriodo(
                      vacations.FieldByName(QStringLiteral("FEC_CAU1")).AsDateTime(),
                      vacations.FieldByName(QStringLiteral("FEC_CAU2")).AsDateTime(),
                      vacations.FieldByName(QStringLiteral("DIA_ACUM")).AsFloat(),
                      Catalogue().QryEmpleado.FieldByName(QStringLiteral("fec_deja")).AsDateTime(), kind));
        // The label is compared after the text because the call above is what fills it.
        EXPECT_EQ(vacations.FieldByName(QStringLiteral("DtfDescVencidas")).AsString(), kind);
    }
}

} // namespace
