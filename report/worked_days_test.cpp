/*
 * Checks the day arithmetic of the documents at two levels. The first test calls the pure
 * functions with fixed dates and compares short texts. The others run the engine over contracts
 * placed by the fixture, where the engine's calendar mode and process date, both set before each
 * call, steer the result. They read the worked-time text, the three severance texts and the list
 * of errors. Expected counts are computed beside the engine, with the February days stated by
 * hand, so a change in the rule shows up.
 */
#include "library/UGnLibre.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberFormat.h"
#include "report/accumulations.h"
#include "report/run_fixture.h"
#include "report/worked_days.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine_testing::FechaProceso;
using engine_testing::TContratoPrueba;

// Gives the three parts as one text, so that a single comparison covers them and a failure shows
// them all.
QString Anios(double dias)
{
    std::int32_t anios = 0, meses = 0, resto = 0;
    DiasAAniosMesesDias(dias, anios, meses, resto);
    return QStringLiteral("%1 %2 %3").arg(anios).arg(meses).arg(resto);
}

QString Periodo(const TPeriodoBases& periodo)
{
    return rtl::DateToStr(periodo.Desde) + QStringLiteral(" - ") + rtl::DateToStr(periodo.Hasta);
}

// The calendar arithmetic of the documents: the February rule of the commercial calendar, days as years,
// months and days of a 360-day year, and the periods the accumulations look back over.
TEST(WorkedDaysArithmetic, FebruaryYearsMonthsDaysAndTheAccumulationPeriods)
{
    using rtl::EncodeDate;
    // Actual is a function, not a value, so rows that call different functions fit in one table
    // and each runs only when the loop reaches it.
    struct Case {
        const char* Name;
        std::function<QString()> Actual;
        const char16_t* Expected;
    };
    const auto febrero = [](int y, int m, int d) {
        return [=] { return QString::number(AjusteFebrero(EncodeDate(y, m, d))); };
    };
    const auto anios = [](double dias) { return [=] { return Anios(dias); }; };
    const auto seis = [](int y, int m, int d) {
        return [=] { return Periodo(SeisMeses(EncodeDate(y, m, d))); };
    };
    // The item counts the twelve months up to the given date: 12 is the month of the date itself
    // and 1 the month eleven before it.
    const auto mes = [](int y, int m, int d, int item) {
        return [=] { return Periodo(MesDelResumen(EncodeDate(y, m, d), item)); };
    };
    // The periods start on the first day of a month. Six months to 15 March 2025 begin five months
    // earlier, on 1 October 2024, and end on the 15th. For the year to 31 August 2025, item 6 lies
    // six months back, in February. The negative spans pin truncation toward zero: -400 is -1
    // year, -1 month and -10 days.
    const std::vector<Case> cases = {
        {"28 February of a common year", febrero(2023, 2, 28), u"2"},
        {"29 February of a leap year", febrero(2024, 2, 29), u"1"},
        {"28 February of a leap year", febrero(2024, 2, 28), u"0"},
        {"27 February", febrero(2023, 2, 27), u"0"},
        {"the last day of another month", febrero(2023, 4, 30), u"0"},
        {"725 days", anios(725), u"2 0 5"},
        {"400 days", anios(400), u"1 1 10"},
        {"359 days", anios(359), u"0 11 29"},
        {"a whole year", anios(360), u"1 0 0"},
        {"fractions are cut", anios(30.9), u"0 1 0"},
        {"a negative span", anios(-40), u"0 -1 -10"},
        {"a negative year", anios(-400), u"-1 -1 -10"},
        {"six months to 31 August", seis(2025, 8, 31), u"01/03/2025 - 31/08/2025"},
        {"six months to 15 March", seis(2025, 3, 15), u"01/10/2024 - 15/03/2025"},
        {"the oldest month to 31 August", mes(2025, 8, 31, 1), u"01/09/2024 - 30/09/2024"},
        {"February to 31 August", mes(2025, 8, 31, 6), u"01/02/2025 - 28/02/2025"},
        {"the last month to 31 August", mes(2025, 8, 31, 12), u"01/08/2025 - 31/08/2025"},
        {"the oldest month to 15 March", mes(2025, 3, 15, 1), u"01/04/2024 - 30/04/2024"},
        {"the last month to 15 March", mes(2025, 3, 15, 12), u"01/03/2025 - 15/03/2025"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Actual(), QString::fromUtf16(c.Expected)) << c.Name;
}

// The engine over contracts the test writes, which the server does not know, and over the demo world's.
class WorkedDaysTest : public engine_testing::RunTest {
protected:
    // The base set-up and the runner come first; the process date is then fixed, so the end of
    // each count does not depend on the day the tests run.
    void SetUp() override
    {
        RunTest::SetUp();
        IniciarCorredor();
        Engine().gDtFecProc = FechaProceso;
    }
};

// Days in the company by the calendar mode, to the leaving date (the employee's own calendar in the
// worked time) or to the process date (the severance texts).
TEST_F(WorkedDaysTest, TheDaysFollowTheCalendarModeTheFebruaryRuleAndTheEndOfEachDocument)
{
    const rtl::TDateTime retiro = rtl::EncodeDate(2025, 5, 15);
    // Every contract has the same leaving date, so only the start date and the calendar letter
    // vary between the cases.
    const auto contrato = [&](rtl::TDateTime ingreso, const char16_t* diaToma) {
        TContratoPrueba c;
        c.Ingreso = ingreso;
        c.DiaToma = QString::fromUtf16(diaToma);
        c.Retiro = rtl::Variant::FromDate(retiro);
        return c;
    };
    // Calendario and Febrero are what the case expects the engine to use, not what it is given.
    struct Case {
        const char* Name;
        int Modo;
        TContratoPrueba Contrato;
        const char16_t* Calendario;
        int Febrero;
        rtl::TDateTime FinTiempo; // the worked time's end; the severance texts end on the process date
    };
    const rtl::TDateTime finFebrero = rtl::EncodeDate(2023, 2, 28);
    // The cases of modes 1 and 2 give the contract the opposite letter on purpose: an engine that
    // read dia_toma there would pick the wrong calendar and fail. Only the mode 0 cases expect the
    // leaving date as the end.
    const std::vector<Case> cases = {
        {"commercial, end of a common February", 1, contrato(finFebrero, u"A"), u"C", 2, FechaProceso},
        {"commercial, end of a leap February", 1, contrato(rtl::EncodeDate(2024, 2, 29), u"A"), u"C", 1,
         FechaProceso},
        {"actual days never add", 2, contrato(finFebrero, u"C"), u"A", 0, FechaProceso},
        {"own commercial calendar", 0, contrato(finFebrero, u"C"), u"C", 2, retiro},
        {"own actual calendar", 0, contrato(finFebrero, u"A"), u"A", 0, retiro},
    };
    // The contracts are lent in one go and in the order of the cases, because the loop below walks
    // both side by side.
    std::vector<TContratoPrueba> contratos;
    for (const Case& c : cases)
        contratos.push_back(c.Contrato);
    PrestarContratos(contratos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine().gInGrpDiasT = c.Modo;
        const QString calendario = QString::fromUtf16(c.Calendario);
        // The February days are added by hand. No absence is subtracted, since the server has no
        // count for these contracts.
        const int tiempo = TDtmGnLibre::DiasEntre(c.Contrato.Ingreso, c.FinTiempo, calendario) + c.Febrero;
        std::int32_t anios = 0, meses = 0, dias = 0;
        DiasAAniosMesesDias(tiempo, anios, meses, dias);
        EXPECT_EQ(Engine().DiasTrabPeru(),
                  QStringLiteral("%1 Años %2 Meses %3 Días ").arg(anios).arg(meses).arg(dias));

        ASSERT_TRUE(Engine().DiasTrabRptCesantias());
        // The severance texts run to the process date in every mode, so this count differs from
        // the one above in the mode 0 cases.
        const int empresa = TDtmGnLibre::DiasEntre(c.Contrato.Ingreso, FechaProceso, calendario) + c.Febrero;
        EXPECT_EQ(Engine().gStDiasEmpr, QString::number(empresa));
        EXPECT_EQ(Engine().gStDiasNoTrab, QStringLiteral("0"));
        EXPECT_EQ(Engine().gStDiasTrab, QString::number(empresa));
        // Moves the engine's current contract on to the one of the next case; without it, every
        // case would test the first contract.
        FContratos.Next();
    }
}

// A failed day count of the server is the employee's error, with the server's text, and the document
// goes on with the days it has; a mode beyond the three counts nothing and asks nothing.
TEST_F(WorkedDaysTest, AFailedDayCountIsTheEmployeesErrorWithTheServersText)
{
    // The empty letter matters because mode 0 uses the contract's own calendar, and with no letter
    // there are no days to count.
    TContratoPrueba sinCalendario;
    sinCalendario.Codigo = 1002;
    sinCalendario.Contrato = QStringLiteral("C7");
    sinCalendario.DiaToma = QString();
    PrestarContratos({sinCalendario});

    Engine().gInGrpDiasT = 0;
    EXPECT_EQ(Engine().DiasTrabPeru(), QStringLiteral("0 Años 0 Meses 0 Días "));
    const QStringList errores = Errores();
    // A single entry also shows that one document asks the server once.
    ASSERT_EQ(errores.size(), 1);
    EXPECT_TRUE(
        errores.front().startsWith(QStringLiteral("Empleado: 1002 - Contrato: C7 - No se obtuvieron del "
                                                  "servidor los días trabajados y no trabajados: ")))
        << errores.front().toStdString();
    EXPECT_TRUE(errores.front().contains(QStringLiteral("calendario '' no es válido")))
        << "the server was asked with the empty calendar letter";

    // The same contract under an unknown mode: the texts must read "0" and not stay empty.
    Engine().gInGrpDiasT = 3;
    ASSERT_TRUE(Engine().DiasTrabRptCesantias());
    EXPECT_EQ(Engine().gStDiasEmpr, QStringLiteral("0"));
    EXPECT_EQ(Engine().gStDiasNoTrab, QStringLiteral("0"));
    EXPECT_EQ(Engine().gStDiasTrab, QStringLiteral("0"));
    // The list still holds just the error of the first part. Another request with the empty letter
    // would have added a second.
    EXPECT_EQ(Errores().size(), 1) << "no count was asked for";
}

// The days not worked are the server's count of the contract's absences.
TEST_F(WorkedDaysTest, TheDaysNotWorkedAreTheServersCountOfTheContractsAbsences)
{
    // Company 7 registers an unpaid leave of a contract due on the process date.
    OpenEmployees(7, 1);
    // The company is set before PrepararQuerys is called, so the queries are prepared with it in
    // place.
    Engine().gSmCodEmpr = 7;
    Engine().PrepararQuerys();
    // Both end days of a leave count, hence the 1 added to each difference: from the 10th to the
    // 12th is 3 days. The sum is per contract, as a contract may have several absences.
    const auto ausencias =
        OpenText(QStringLiteral("SELECT COD_EMPL, NRO_CONT, "
                                "SUM(julianday(FEC_FINA) - julianday(FEC_INIC) + 1) AS DIAS "
                                "FROM NM_AUSEN WHERE COD_EMPR = 7 GROUP BY COD_EMPL, NRO_CONT"));
    // Without an absence in the data, the comparisons below would have nothing to prove.
    ASSERT_FALSE(ausencias->IsEmpty());
    // This is the dataset the engine reads as the current employee, so Locate selects the contract
    // under test.
    SClientDataSet& empleados = Catalogue().QryEmpleado;
    ASSERT_TRUE(empleados.Locate(
        QStringLiteral("cod_empl;nro_cont"),
        rtl::Variant::ArrayOf({ausencias->FieldByName(QStringLiteral("COD_EMPL")).AsFloat(),
                               ausencias->FieldByName(QStringLiteral("NRO_CONT")).AsString()})));
    const double licencia = ausencias->FieldByName(QStringLiteral("DIAS")).AsFloat();
    ASSERT_GT(licencia, 0);

    // Mode 2 counts actual days, which lets the expected figure be a plain difference of dates.
    Engine().gInGrpDiasT = 2;
    ASSERT_TRUE(Engine().DiasTrabRptCesantias());
    const rtl::TDateTime ingreso = empleados.FieldByName(QStringLiteral("fec_ingr")).AsDateTime();
    // The first and the last day both count, so a contract that starts on the process date has 1
    // day.
    const int empresa = static_cast<int>(FechaProceso - ingreso) + 1;
    EXPECT_EQ(Engine().gStDiasEmpr, QString::number(empresa));
    EXPECT_EQ(Engine().gStDiasNoTrab, rtl::FloatToStr(licencia));
    // Days worked are the days in the company less the leave; with 100 and 5 the text would be
    // "95".
    EXPECT_EQ(Engine().gStDiasTrab, rtl::FloatToStr(empresa - licencia));
    EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();
    EXPECT_TRUE(Privado(QStringLiteral("QryFondos"))->Active()) << "the severance statement prints the fund";
}

} // namespace
