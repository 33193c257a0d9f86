/*
 * Checks the engine's accumulations against the database rows and against fixed figures. The
 * company 5 tests prepare a run, place the employee cursor on a contract, call the engine's
 * calculations and compare them with sums from a separately written SQL query, or with amounts
 * known for contract 000001. The contracts written by the tests themselves cover what the seeded
 * ones may not: a total below zero, a month with two dates, leading zeros and no bases.
 * Throughout, the calculations take their contract from the current employee row and the summary
 * rows are appended, so cursor position and emptying the summary matter.
 */
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberFormat.h"
#include "report/accumulations.h"
#include "report/run_fixture.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

using engine_testing::FechaProceso;

// 12 is compared with the engine's gSmPaisEmpr, and 5 both selects the run's company and is bound
// in the checking query.
constexpr int LiquidacionLaboral = 12, Empresa = 5;

// Rounds to two decimals, so fixed amounts are compared as text: 3741.7533 becomes "3,741.75".
QString Importe(double valor)
{
    return rtl::FormatFloat(QStringLiteral("#,##0.00"), valor);
}

// The signed sum of a contract's bases of company 5 whose liquidation concept is the NM_PARCO column's,
// between two dates, outside any re-settlement, and the number of months they fall in, as the rows give
// them.
struct TSuma {
    double Total = 0;
    // Counts only months that have a base, not the months of the period: six months with bases in
    // one of them give 1.
    int Meses = 0;
};

class AccumulationsTest : public engine_testing::RunTest {
protected:
    // The concepto argument is a column name, which SQL cannot bind as a parameter, so it is
    // joined into the text; callers pass literals only.
    TSuma Bases(double empleado, const QString& contrato, const char* concepto, const TPeriodoBases& periodo)
    {
        // Written apart from the engine's query so that the two can disagree. SUM over no rows is
        // NULL, hence the COALESCE to 0. The first seven characters of the stored date are its
        // year and month, so two dates in May 2025 count once. The IS NULL test is needed because
        // NOT LIKE on a NULL note is not true and would drop the row.
        const auto filas = OpenText(
            QStringLiteral(
                "SELECT COALESCE(SUM(CASE WHEN c.TIP_CONC = 'E' THEN -a.VAL_BASE ELSE a.VAL_BASE END), "
                "0), COUNT(DISTINCT SUBSTR(a.FEC_LIQU, 1, 7)) FROM NM_BASES a "
                "JOIN NM_PARCO r ON r.COD_EMPR = a.COD_EMPR "
                "JOIN NM_CONCE c ON c.COD_EMPR = a.COD_EMPR AND c.COD_CONC = a.COD_CONC "
                "WHERE a.COD_EMPR = :E AND a.COD_EMPL = :C AND a.NRO_CONT = :N AND a.CON_LIQU = r.") +
                QString::fromLatin1(concepto) +
                QStringLiteral(" AND a.FEC_LIQU BETWEEN :D AND :H AND (a.OBS_ERVA IS NULL OR a.OBS_ERVA NOT "
                               "LIKE '%RELIQUIDACION%')"),
            {Empresa, empleado, contrato, rtl::Variant::FromDate(periodo.Desde),
             rtl::Variant::FromDate(periodo.Hasta)});
        return {filas->Fields(0).AsFloat(), filas->Fields(1).AsInteger()};
    }

    // The engine wired for the definitive format-C run of company 5 on the process date.
    void PrepararEmpresa5()
    {
        PrepararCorrida(0, 2, Empresa, false);
        // A failed ASSERT leaves this helper before the queries are prepared, but it does not end
        // the test that called it.
        ASSERT_EQ(Engine().gSmPaisEmpr, LiquidacionLaboral);
        Engine().PrepararQuerys();
    }

    static QString Texto(const rtl::Variant& valor) { return valor.ToString(); }
    // Reads a value through the report's own lookup. It returns a value, so it can only use
    // EXPECT: an unknown name is recorded as a failure and the variant is still handed back.
    rtl::Variant Valor(const char* nombre)
    {
        rtl::Variant valor;
        EXPECT_TRUE(Engine().frxReport1GetValue(QString::fromLatin1(nombre), valor)) << nombre;
        return valor;
    }
};

// Each contract of company 5: the bonus base, the six months of the vacation base, their monthly average
// and its daily part, and the twelve months of the average remuneration, as the contract's rows give them;
// the first contract's figures as its seed writes them.
TEST_F(AccumulationsTest, TheContractsAccumulationsAreTheSignedSumsOfItsBases)
{
    PrepararEmpresa5();
    TDtmNmReporte& motor = Engine();
    // The field holds the divisor, whereas the report value of the same name, read below, is the
    // average salary divided by it.
    motor.gInSalxDia = 30;
    SClientDataSet& empleados = Catalogue().QryEmpleado;
    ASSERT_GE(empleados.RecordCount(), 2);
    // These flags prove that the seeded contracts really exercise an empty month and a reduced
    // vacation base; without them the comparisons could pass on plain data alone.
    bool conMesesSinBases = false, conDeduccion = false;
    // Moving this cursor is what selects the contract for the engine, whose calculations read
    // cod_empl and nro_cont from the current row.
    for (empleados.First(); !empleados.Eof(); empleados.Next()) {
        const double codigo = empleados.FieldByName(QStringLiteral("cod_empl")).AsFloat();
        const QString contrato = empleados.FieldByName(QStringLiteral("nro_cont")).AsString();
        SCOPED_TRACE(contrato.toStdString());
        // Both bounds are the process date: BETWEEN includes its ends, so the period is that
        // single day.
        const TSuma aguinaldo = Bases(codigo, contrato, "COD_PRI2", {FechaProceso, FechaProceso});
        const TSuma seis = Bases(codigo, contrato, "COD_VACR", SeisMeses(FechaProceso));
        // Guards the division on the next line.
        ASSERT_GT(seis.Meses, 0);
        const double promedio = seis.Total / seis.Meses;
        EXPECT_NEAR(motor.Calcula_AcumAgui(), aguinaldo.Total, 1e-6);
        EXPECT_NEAR(motor.Calcula_Acumu6(), seis.Total, 1e-6);
        EXPECT_NEAR(motor.Calcula_Salaprom(), promedio, 1e-6);
        EXPECT_NEAR(Valor("gInSalxDia").ToDouble(), promedio / 30, 1e-6);
        // Five months of 3,700 and one of 3,950.52 make 22,450.52, the first contract's total.
        // Taking off 1 keeps that total itself, or floating point noise, from setting the flag.
        conDeduccion = conDeduccion || seis.Total < 5 * 3700 + 3950.52 - 1;

        // Calcula_Resumen appends twelve rows without clearing, so the previous contract's rows
        // are removed first.
        motor.CdsResumen.EmptyDataSet();
        motor.Calcula_Resumen();
        motor.AbrirCdsResumen();
        ASSERT_EQ(motor.CdsResumen.RecordCount(), 12);
        double total = 0;
        for (int item = 1; item <= 12; ++item) {
            const TPeriodoBases mes = MesDelResumen(FechaProceso, item);
            const TSuma esperado = Bases(codigo, contrato, "COD_RMPL", mes);
            conMesesSinBases = conMesesSinBases || esperado.Meses == 0;
            EXPECT_EQ(Texto(Valor(qPrintable(QStringLiteral("NOMMES%1").arg(item)))),
                      rtl::FormatDateTime(QStringLiteral("mmmm"), mes.Desde).toUpper());
            EXPECT_NEAR(Valor(qPrintable(QStringLiteral("VALORM%1").arg(item))).ToDouble(), esperado.Total,
                        1e-6)
                << item;
            total += esperado.Total;
        }
        if (contrato == QStringLiteral("000001")) {
            // 22,450.52 over six months is 3,741.75, and a thirtieth of the unrounded average is
            // 124.73.
            EXPECT_EQ(Importe(motor.Calcula_Acumu6()), QStringLiteral("22,450.52"));
            EXPECT_EQ(Importe(motor.Calcula_Salaprom()), QStringLiteral("3,741.75"));
            EXPECT_EQ(Importe(Valor("gInSalxDia").ToDouble()), QStringLiteral("124.73"));
            EXPECT_EQ(Importe(motor.Calcula_AcumAgui()), QStringLiteral("3,700.00"));
            EXPECT_EQ(Importe(total), QStringLiteral("45,568.04"));
        }
    }
    EXPECT_TRUE(conMesesSinBases) << "a contract hired within the year";
    EXPECT_TRUE(conDeduccion) << "a contract whose vacation base has a deduction";
    // With a June process date, item 1 lies eleven months back, in July of the year before, and
    // item 12 is June itself.
    EXPECT_EQ(Texto(Valor("NOMMES1")), QStringLiteral("JULIO"));
    EXPECT_EQ(Texto(Valor("NOMMES12")), QStringLiteral("JUNIO"));
}

// The employee loop of a format-C run of country 12 starts the summary afresh, unfiltered, and gives
// each contract its twelve months.
TEST_F(AccumulationsTest, TheEmployeeLoopGivesEachContractItsTwelveMonths)
{
    PrepararEmpresa5();
    TDtmNmReporte& motor = Engine();
    // Plants a leftover row and an active filter. If the row survived the two preparation calls,
    // the map below would hold one contract too many.
    motor.CdsResumen.Append();
    motor.CdsResumen.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(QStringLiteral("anterior"));
    motor.CdsResumen.Post();
    motor.CdsResumen.SetFilter(QStringLiteral("NRO_CONT = 'anterior'"));
    motor.CdsResumen.SetFiltered(true);
    motor.PrepararEmpresa();
    motor.PrepararDefinitiva();
    EXPECT_FALSE(motor.CdsResumen.Filtered());
    std::map<QString, QStringList> items;
    for (motor.CdsResumen.First(); !motor.CdsResumen.Eof(); motor.CdsResumen.Next())
        items[motor.CdsResumen.FieldByName(QStringLiteral("NRO_CONT")).AsString()]
            << motor.CdsResumen.FieldByName(QStringLiteral("CSC_ITEM")).AsString();
    QStringList doce;
    for (int item = 1; item <= 12; ++item)
        doce << QString::number(item);
    ASSERT_EQ(items.size(), static_cast<std::size_t>(Catalogue().QryEmpleado.RecordCount()));
    // List equality also checks order and repetition, so a contract summarised twice would fail
    // here.
    for (const auto& [contrato, meses] : items)
        EXPECT_EQ(meses, doce) << contrato.toStdString();
}

// A run without re-settlement leaves the re-settlement's bases out; a re-settlement keeps only its own.
TEST_F(AccumulationsTest, TheBonusBaseIsThatOfTheRunsResettlement)
{
    PrepararEmpresa5();
    ASSERT_TRUE(Catalogue().QryEmpleado.Locate(QStringLiteral("nro_cont"), QStringLiteral("000001")));
    EXPECT_EQ(Importe(Engine().Calcula_AcumAgui()), QStringLiteral("3,700.00"));
    NuevoMotor();
    PrepararCorrida(0, 2, Empresa, false);
    // The re-settlement number is set before the queries are prepared. For the same contract and
    // date, the bonus base then changes from 3,700.00 to 3,774.00.
    Engine().gSmNroReli = 1;
    Engine().PrepararQuerys();
    ASSERT_TRUE(Catalogue().QryEmpleado.Locate(QStringLiteral("nro_cont"), QStringLiteral("000001")));
    EXPECT_EQ(Importe(Engine().Calcula_AcumAgui()), QStringLiteral("3,774.00"));
}

// The database's own date functions are not needed: every driver sends the same text and gets the same
// figures.
TEST_F(AccumulationsTest, EveryDriverSendsTheSameTextWithoutDateFunctionsOfItsOwn)
{
    PrepararEmpresa5();
    QStringList promedio, resumen;
    std::vector<double> promedios, meses;
    for (const char* driver : {"ORA", "MSSQL", "SYBASE"}) {
        SCOPED_TRACE(driver);
        Engine().gStDriver = QString::fromLatin1(driver);
        promedios.push_back(Engine().Calcula_Salaprom());
        // The shared query is rewritten by each calculation, so its text is taken straight after
        // the call; for the summary below it is the text of the twelfth month.
        promedio << Privado(QStringLiteral("QryTemporal"))->CommandText();
        Engine().CdsResumen.EmptyDataSet();
        Engine().Calcula_Resumen();
        resumen << Privado(QStringLiteral("QryTemporal"))->CommandText();
        // The last row appended is item 12, the process month.
        Engine().CdsResumen.Last();
        meses.push_back(Engine().CdsResumen.FieldByName(QStringLiteral("VAL_MESE")).AsFloat());
        for (const QString& texto : {promedio.back(), resumen.back()})
            for (const char* funcion : {"EXTRACT", "MONTH(", "DATENAME", "TO_CHAR", "DATEPART", "strftime"})
                EXPECT_FALSE(texto.contains(QString::fromLatin1(funcion), Qt::CaseInsensitive)) << funcion;
    }
    // Three equal texts collapse into one, so a size of 1 means that no driver got a text of its
    // own.
    promedio.removeDuplicates();
    resumen.removeDuplicates();
    EXPECT_EQ(promedio.size(), 1);
    EXPECT_EQ(resumen.size(), 1);
    EXPECT_EQ(promedios, std::vector<double>(3, promedios.front()));
    EXPECT_EQ(meses, std::vector<double>(3, meses.front()));
}

// Contracts the test writes in company 1: one with bases of a deduction concept only and a month of two
// liquidation dates, under a contract number with leading zeros; one without any bases.
class AccumulationRowsTest : public engine_testing::EngineTest {
protected:
    // The base class is set up first because the demo database and the engine come from it. The
    // note on each row does not contain RELIQUIDACION, so an ordinary run counts them all.
    void SetUp() override
    {
        EngineTest::SetUp();
        FDb = std::make_unique<data::TSqliteDatabase>(Demo().DatabasePath());
        // The values must follow the order of the column list passed below; the one date fills
        // both FEC_LIQU and FEC_BASE.
        const auto fila = [](int liquidacion, int concepto, rtl::TDateTime fecha, double valor) {
            return std::vector<rtl::Variant>{u"V",
                                             liquidacion,
                                             concepto,
                                             rtl::Variant::FromDate(fecha),
                                             rtl::Variant::FromDate(fecha),
                                             valor,
                                             u"LIQUIDACION DEFINITIVA"};
        };
        using rtl::EncodeDate;
        // 15 vacations, 23 average remuneration, 1 salary, 59 an unpaid leave (a deduction).
        engine_testing::InsertarFilasContrato(
            *FDb, QStringLiteral("NM_BASES"), 1001, QStringLiteral("0012"),
            {u"PRO_CESO", u"CON_LIQU", u"COD_CONC", u"FEC_LIQU", u"FEC_BASE", u"VAL_BASE", u"OBS_ERVA"},
            {fila(15, 59, EncodeDate(2025, 3, 31), 100), fila(23, 1, EncodeDate(2025, 5, 15), 1000),
             fila(23, 1, EncodeDate(2025, 5, 31), 500), fila(23, 59, EncodeDate(2025, 4, 30), 40)});
        // Only the contract number is set; the default employee code has to be 1001 for the rows
        // above to belong to it.
        engine_testing::TContratoPrueba ceros;
        ceros.Contrato = QStringLiteral("0012");
        engine_testing::TContratoPrueba sinBases;
        sinBases.Codigo = 1002;
        Engine().gDtFecProc = FechaProceso;
        // The order matters: the tests reach the contract without bases by calling Next.
        PrestarContratos({ceros, sinBases});
    }
    void TearDown() override
    {
        // Removes every base of employee 1001 in company 1, whatever its contract, before the
        // connection is closed and the base class torn down.
        FDb->Execute(QStringLiteral("DELETE FROM NM_BASES WHERE COD_EMPR = 1 AND COD_EMPL = 1001"),
                     [](const QString&) { return rtl::Variant(); });
        FDb.reset();
        EngineTest::TearDown();
    }

    std::unique_ptr<data::TSqliteDatabase> FDb;
};

TEST_F(AccumulationRowsTest, DeductionsSubtractAMonthAddsItsDatesAndTheContractKeepsItsZeros)
{
    TDtmNmReporte& motor = Engine();
    // Only the 31 March row has the vacation concept, and its deduction turns 100 into -100. The
    // average divides by the one month with bases, not by six, so it is also -100.
    EXPECT_EQ(motor.Calcula_Acumu6(), -100);
    EXPECT_EQ(motor.Calcula_Salaprom(), -100);
    motor.gInSalxDia = 30;
    rtl::Variant diario;
    ASSERT_TRUE(motor.frxReport1GetValue(QStringLiteral("gInSalxDia"), diario));
    EXPECT_EQ(diario.ToDouble(), 0) << "a negative average pays nothing a day";

    motor.Calcula_Resumen();
    FContratos.Next();
    // No rows means zero months, for which the average is 0 instead of a division by zero.
    EXPECT_EQ(motor.Calcula_AcumAgui(), 0);
    EXPECT_EQ(motor.Calcula_Acumu6(), 0);
    EXPECT_EQ(motor.Calcula_Salaprom(), 0);
    motor.Calcula_Resumen();

    // The summary now holds 24 rows, twelve for each contract, so the count of 12 shows that
    // opening it narrows it to the current contract.
    FContratos.First();
    motor.AbrirCdsResumen();
    ASSERT_EQ(motor.CdsResumen.RecordCount(), 12) << "the filter on contract 0012 finds its rows";
    QStringList valores;
    for (; !motor.CdsResumen.Eof(); motor.CdsResumen.Next())
        valores << motor.CdsResumen.FieldByName(QStringLiteral("NOM_MESE")).AsString() + u' ' +
                       rtl::FloatToStr(motor.CdsResumen.FieldByName(QStringLiteral("VAL_MESE")).AsFloat());
    // May adds 1000 and 500 from its two dates, and April's deduction gives -40. March stays at 0
    // because its base belongs to the vacation concept, not to the average remuneration.
    EXPECT_EQ(valores.join(u','), QStringLiteral("JULIO 0,AGOSTO 0,SEPTIEMBRE 0,OCTUBRE 0,NOVIEMBRE 0,"
                                                 "DICIEMBRE 0,ENERO 0,FEBRERO 0,MARZO 0,ABRIL -40,MAYO 1500,"
                                                 "JUNIO 0"));

    FContratos.Next();
    motor.AbrirCdsResumen();
    ASSERT_EQ(motor.CdsResumen.RecordCount(), 12);
    for (; !motor.CdsResumen.Eof(); motor.CdsResumen.Next())
        EXPECT_EQ(motor.CdsResumen.FieldByName(QStringLiteral("VAL_MESE")).AsFloat(), 0);
    // Average and divisor are both zero here; a plain 0 / 0 would give NaN, which does not equal
    // 0.
    motor.gInSalxDia = 0;
    ASSERT_TRUE(motor.frxReport1GetValue(QStringLiteral("gInSalxDia"), diario));
    EXPECT_EQ(diario.ToDouble(), 0);
}

} // namespace
