/*
 * Checks what the engine works out for a run over the demo data: the employee's printed
 * identification, the configuration variables and the bounds of a payroll period. The tests go
 * through Run, which chooses the company, opens its employees if asked, reloads the company row
 * and prepares the engine. They then change the open datasets or the engine's fields and compare
 * what its methods answer. The catalogue and the engine are shared state, so Run comes first and
 * the edits after it.
 */
#include "library/UGnLibre.h"
#include "platform/data/Field.h"
#include "platform/rtl/Text.h"
#include "report/engine_fixture.h"
#include "testing/QtPrinters.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

class RunValuesTest : public engine_testing::EngineTest {
protected:
    // The engine prepared for the company, the company row open as the run has it. The handlers of an
    // earlier preparation are put back first, so that no signature of another company is asked for.
    void Run(int company, bool employees = true)
    {
        RestoreScrollHandlers();
        // Without the employee list the company is still chosen, which is enough for values that
        // depend on the company alone.
        if (employees)
            OpenEmployees(company);
        else
            ChooseCompany(company);
        // Connection, company row and company code are all in place before Preparar runs.
        Engine().DCOMCnction = &catalogue_testing::ProbeForm->DCOMCnction;
        TDtmGnLibre::ReConsultar(Catalogue().QryGnEmpre, {company}, true);
        Engine().gSmCodEmpr = static_cast<std::int16_t>(company);
        Preparar();
    }

    // The company and code of the first employee with a contract, a citizen's card and its number as
    // the text identification.
    static std::pair<int, double> CardHolder()
    {
        const auto found = OpenText(QStringLiteral(
            "SELECT a.COD_EMPR, a.COD_EMPL FROM BI_EMPLE a WHERE a.REL_EMPL IS NOT NULL AND "
            "a.TIP_DOCU = 'C' AND EXISTS (SELECT 1 FROM NM_CONTR b WHERE b.COD_EMPR = a.COD_EMPR AND "
            "b.COD_EMPL = a.COD_EMPL) ORDER BY a.COD_EMPR, a.COD_EMPL"));
        // An empty result gives code 0, which the caller rejects with its check that the code is
        // above zero.
        if (found->IsEmpty())
            return {0, 0};
        return {found->FieldByName(QStringLiteral("COD_EMPR")).AsInteger(),
                found->FieldByName(QStringLiteral("COD_EMPL")).AsFloat()};
    }
    static QString Field(const char16_t* name)
    {
        return Catalogue().QryEmpleado.FieldByName(QString::fromUtf16(name)).AsString();
    }
};

TEST_F(RunValuesTest, TheIdentificationIsTheTextOneOnlyWhereTheCompanyOrTheDocumentTypeAsksForIt)
{
    struct TCase {
        const char16_t* IdeAlnu; // the company's switch as the test sets it; nullptr: as stored ("N")
        const char16_t* TipDocu; // the employee's document type as the test sets it; nullptr: "C"
        bool Text;               // the text identification, else the numeric code
    };
    // With the stored "N" and "C" the code is expected. The switch "S" alone, or document type P
    // or V alone, brings the text, while X stays with the code.
    const std::vector<TCase> cases{
        {nullptr, nullptr, false}, {u"S", nullptr, true},  {nullptr, u"P", true},
        {nullptr, u"V", true},     {nullptr, u"X", false},
    };
    // Null leaves the stored value alone, so a case changes at most the columns it names.
    const auto set = [](SClientDataSet& dataSet, const QString& field, const char16_t* value) {
        if (value == nullptr)
            return;
        dataSet.Edit();
        dataSet.FieldByName(field).SetAsString(QString::fromUtf16(value));
        dataSet.Post();
    };
    const auto [company, employee] = CardHolder();
    ASSERT_GT(employee, 0) << "the demo world has such an employee";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.IdeAlnu != nullptr);
        SCOPED_TRACE(c.TipDocu == nullptr ? "C" : QString::fromUtf16(c.TipDocu).toStdString());
        Run(company);
        // The edits below and Field read the current row, so the cursor must stand on the chosen
        // employee first.
        ASSERT_TRUE(Catalogue().QryEmpleado.Locate(QStringLiteral("cod_empl"), employee));
        // Proves that an "S" set by an earlier case did not survive the new Run; otherwise the
        // later cases would test the wrong switch.
        ASSERT_EQ(Catalogue().QryGnEmpre.FieldByName(QStringLiteral("IDE_ALNU")).AsString(),
                  QStringLiteral("N"));
        set(Catalogue().QryGnEmpre, QStringLiteral("IDE_ALNU"), c.IdeAlnu);
        set(Catalogue().QryEmpleado, QStringLiteral("tip_docu"), c.TipDocu);
        const QString text = rtl::Trim(Field(u"rel_empl"));
        // The format 'f' without decimals keeps long codes whole; the default would turn 1234567
        // into 1.23457e+06.
        const QString plain = QString::number(employee, 'f', 0);
        // The demo world's card number is the code: only the formatted form tells them apart.
        if (c.Text) {
            EXPECT_EQ(Engine().ObtenerIdentificacion(false), text);
            EXPECT_EQ(Engine().ObtenerIdentificacion(true), text);
        } else {
            EXPECT_EQ(Engine().ObtenerIdentificacion(false), plain);
            const QString formatted = Engine().ObtenerIdentificacion(true);
            EXPECT_NE(formatted, plain) << "thousands separators";
            // One separator for each full group of three digits after the first digit: 4321 grows
            // from 4 to 5 characters, 1234567 from 7 to 9.
            EXPECT_EQ(formatted.size(), plain.size() + (plain.size() - 1) / 3);
        }
    }
}

TEST_F(RunValuesTest, TheProseReportIdentifiesTheEmployeeOfThePdfList)
{
    // These three values together select the prose report and are set before Run, because Preparar
    // is its last step.
    Engine().gInTipCesa = 0;
    Engine().gInReporte = 2;
    Engine().gStTarvo = QStringLiteral("S");
    Run(1);
    data::TClientDataSet& list = Engine().CdsEmpleados;
    list.Append();
    list.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(4321);
    // The blanks around the number show that the answer is trimmed.
    list.FieldByName(QStringLiteral("REL_EMPL")).SetAsString(QStringLiteral(" PA77 "));
    list.FieldByName(QStringLiteral("TIP_DOCU")).SetAsString(QStringLiteral("P"));
    list.Post();
    EXPECT_EQ(Engine().ObtenerIdentificacion(false), QStringLiteral("PA77"));
    // The same row with another document type must now answer its numeric code, so the type is
    // read at the call and not remembered.
    list.Edit();
    list.FieldByName(QStringLiteral("TIP_DOCU")).SetAsString(QStringLiteral("C"));
    list.Post();
    EXPECT_EQ(Engine().ObtenerIdentificacion(false), QStringLiteral("4321"));
}

TEST_F(RunValuesTest, ConfigurationVariablesAreThoseOfTheCompanyAndItsCountry)
{
    struct TCase {
        int Company;
        const char16_t* Code;
        const char16_t* Value; // nullptr: Null
    };
    // One code, V0000437, has a different value in companies 1, 6 and 8; an unknown code must give
    // Null.
    const std::vector<TCase> cases{
        {1, u"V0000437", u"1"}, {6, u"V0000437", u"2"}, {8, u"V0000437", u"3"},
        {7, u"V0000273", u"S"}, {1, u"V0000273", u"N"}, {1, u"V9999999", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Company);
        SCOPED_TRACE(QString::fromUtf16(c.Code).toStdString());
        Run(c.Company, false);
        const rtl::Variant value = Engine().ObtenerValorVariable(QString::fromUtf16(c.Code));
        if (c.Value == nullptr)
            EXPECT_TRUE(value.IsNull());
        else
            EXPECT_EQ(rtl::Trim(value.ToString()), QString::fromUtf16(c.Value));
    }
}

TEST_F(RunValuesTest, ThePeriodIsTheOneHoldingTheProcessDateBoundsIncluded)
{
    Run(1);
    // The first period of company 1 in code and date order supplies both the code to ask for and
    // the expected bounds.
    const auto period =
        OpenText(QStringLiteral("SELECT COD_PARE, FEC_DESD, FEC_HAST FROM NM_PERIO WHERE COD_EMPR = 1 "
                                "ORDER BY COD_PARE, FEC_DESD"));
    ASSERT_FALSE(period->IsEmpty());
    const auto code = static_cast<std::int16_t>(period->FieldByName(QStringLiteral("COD_PARE")).AsInteger());
    const rtl::TDateTime from = period->FieldByName(QStringLiteral("FEC_DESD")).AsDateTime();
    const rtl::TDateTime to = period->FieldByName(QStringLiteral("FEC_HAST")).AsDateTime();
    // Both bounds and the day after the start must find the same period, which needs a period of
    // at least one day between its bounds.
    for (const rtl::TDateTime processDate : {from, to, from + 1}) {
        SCOPED_TRACE(processDate);
        Engine().gDtFecProc = processDate;
        // Reset for each date, so a call that writes nothing cannot pass on the previous result.
        rtl::TDateTime start = 0, end = 0;
        Engine().ObtenerFechasPeriodo(code, start, end);
        EXPECT_EQ(start, from);
        EXPECT_EQ(end, to);
    }

    Engine().gDtFecProc = from;
    // Two different starting values, neither a likely period date, show that neither output is
    // touched or swapped.
    rtl::TDateTime start = 7, end = 8;
    Engine().ObtenerFechasPeriodo(9999, start, end);
    EXPECT_EQ(start, 7) << "no such period: the dates stay";
    EXPECT_EQ(end, 8);
}

} // namespace
