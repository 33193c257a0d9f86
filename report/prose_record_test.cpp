// The prose report's record of the public-services customer's showcase contract (company 6): its row,
// its garnishments, its items and each sentence byte for byte against the template filled from the
// contract's own register rows.

#include "library/UGnLibre.h"
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/DateTime.h"
#include "report/contract_list.h"
#include "report/prose_text.h"
#include "report/run_fixture.h"
#include "report/weekend_rule.h"

#include <QHash>
#include <QSet>
#include <map>

namespace {

using rtl::Variant;

// The SQL of the tests repeats these three values as literals (COD_EMPR = 6, COD_EMPL =
// 1010003598, NRO_CONT = '000003'), so a change here must be carried into those statements and
// their undo statements. The employee number is a double, the type AsFloat gives when keys are
// built from dataset rows; a number of this size is held exactly, so comparing it by equality
// works.
constexpr int Tarvo = 6;
constexpr double Empleado = 1010003598;
const QString Contrato = QStringLiteral("000003");

// Sentences are compared as UTF-8, which a failure shows as text.
std::string T(const QString& text)
{
    return text.toStdString();
}

// FechaEnLetras writes the month with a capital, as in "30 de Junio de 2025", and this turns it
// into "30 de junio de 2025". The indemnity and services bonus sentences keep the capital, so
// their expected texts must not go through here.
QString Lower(rtl::TDateTime fecha)
{
    return TDtmNmReporte::FechaEnLetras(fecha).toLower();
}

// A test first changes demo rows through Cambiar, then calls Llenar to run the engine over them,
// then reads the result through Registro or the engine's datasets. Changes made after Llenar do
// not reach records already built. Expected texts are worked out from the same tables through
// Fila, so they follow the demo data instead of fixed amounts, except where a test writes its own
// rows.
class ProseRecordTest : public engine_testing::RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        // The base set-up comes first because Demo() is asked for the path here. This handle is
        // the test's own: it writes the changes the run must see and reads the rows that the
        // expected sentences are filled from.
        FDb = std::make_unique<data::TSqliteDatabase>(Demo().DatabasePath());
    }
    // Runs after a failed fatal assertion too, so a test that stops early still gives the demo
    // rows back. The reverse order matters when two changes touch the same row: the undo of the
    // first change runs last and leaves the value from before both.
    void TearDown() override
    {
        // Each test's changes to the demo rows are undone, last first.
        for (auto deshacer = FDeshacer.rbegin(); deshacer != FDeshacer.rend(); ++deshacer)
            Ejecutar(*deshacer);
        // The undo statements run through this handle, so it is closed after them and before the
        // base fixture takes down its own part.
        FDb.reset();
        RunTest::TearDown();
    }

    // The definitive format-C run of the company up to its records, which stay alive for the test.
    void Llenar()
    {
        PrepararCorrida(0, 2, Tarvo, false);
        // The switch is set before the queries and the company are prepared. The steps after it
        // build on each other, and the record store is checked once PrepararDefinitiva has
        // finished.
        Engine().gStTarvo = QStringLiteral("S");
        TDtmNmReporteProbe::PrepararQuerys(Engine());
        Engine().PrepararEmpresa();
        Engine().PrepararDefinitiva();
        ASSERT_TRUE(Engine().gDcRegistrosTarvo);
    }

    // A dataset of the whole run's rows, filtered to the contract's.
    static data::TClientDataSet& DelContrato(data::TClientDataSet& filas)
    {
        // The filter is put on the engine's own dataset and stays on; the reference returned is
        // the one passed in, not a copy. From then on First, Next, Locate and RecordCount see the
        // showcase contract's rows alone.
        filas.SetFilter(settlement_sql::FiltroContrato(Empleado, Contrato));
        filas.SetFiltered(true);
        return filas;
    }

    // Gives a reference into the engine's record store, so it must not be kept once that engine is
    // replaced. When the contract has no record the test is marked as failed and an empty record
    // is returned, with all flags false and all texts empty. That record is static, so the
    // reference outlives the call.
    const TEmpleadoTarvo& Registro()
    {
        const TRegistrosTarvo* registro = Engine().gDcRegistrosTarvo->Find(ClaveRegistro(Empleado, Contrato));
        EXPECT_NE(registro, nullptr);
        static const TRegistrosTarvo vacio;
        return registro ? registro->EmpleadoTarvo : vacio.EmpleadoTarvo;
    }

    // A parameter name that is not in the map gets a default Variant from QHash::value. The calls
    // in this fixture pass no map, because their statements carry the values as literals.
    void Ejecutar(const QString& sql, const QHash<QString, Variant>& valores = {})
    {
        FDb->Execute(sql, [&](const QString& nombre) { return valores.value(nombre); });
    }
    // Changes demo rows for one test; the undo statement runs when the test ends.
    void Cambiar(const QString& sql, const QString& deshacer)
    {
        // The undo is kept once the change has run, so a change that throws leaves none behind.
        // Undo statements write literal values and not values saved beforehand; they must
        // therefore match what the demo database holds, such as FEC_DEJA = '2025-06-30 00:00:00'
        // for this contract.
        Ejecutar(sql);
        FDeshacer.push_back(deshacer);
    }

    // The first row of a query on the contract (:E employee, :C contract, company 6).
    data::TRecordValues Fila(const QString& sql) const
    {
        // The resolver answers E and C by name and gives the company for every other name, which
        // is how :P is bound. The explicit return type is needed because the three branches return
        // a double, a QString and a 16-bit integer.
        const data::TDataPacket filas = FDb->Query(sql, [](const QString& nombre) -> Variant {
            if (nombre == QStringLiteral("E"))
                return Empleado;
            if (nombre == QStringLiteral("C"))
                return Contrato;
            return std::int16_t{Tarvo};
        });
        EXPECT_FALSE(filas.Rows.empty()) << sql.toStdString();
        // With no row the test is marked as failed, but callers still index the result at once.
        // Eight empty values cover them, the highest index read from a Fila result being 6; a
        // query with more than eight columns needs a larger number here.
        return filas.Rows.empty() ? data::TRecordValues(8) : filas.Rows.front();
    }

    // The monthly hours are read as text and parsed. They turn a monthly salary into an hourly one
    // by division, and an hourly base into a monthly one by multiplication.
    double HorasMes() const
    {
        return Fila(QStringLiteral(
            "SELECT VAL_VARI FROM NM_VARIG WHERE COD_EMPR = :P AND COD_VARI = 'HOR_MESS'"))[0]
            .ToString()
            .toDouble();
    }

    // The sentence of the severance register as the template gives it, from the register's own row.
    QString SentenciaCesantias(rtl::TDateTime fin) const
    {
        // The last day comes from the caller, while FEC_HAST only decides the length of the year.
        // In the Friday test the register ends on 5 July 2024 but the caller passes Sunday 7 July,
        // which gives 189 days in a year of 366.
        const data::TRecordValues r = Fila(QStringLiteral(
            "SELECT FEC_DESD, FEC_HAST, DIA_NOTR, BAS_LIQU, DIA_TRAB FROM NM_CESAN WHERE COD_EMPR = :P AND "
            "COD_EMPL = :E AND NRO_CONT = :C AND TIP_CESA = 'D'"));
        // Advances are the 'P' rows whose start and end both lie in the year of the last day,
        // compared on the first four characters of the stored date. A sum over no rows is null,
        // which COALESCE turns into 0, so a contract without advances prints a zero amount and a
        // balance equal to the value. The single arg call fills both places of %1.
        const double anticipos =
            Fila(QStringLiteral("SELECT COALESCE(SUM(VAL_PCES), 0) FROM NM_CESAN WHERE COD_EMPR = :P AND "
                                "COD_EMPL = :E AND "
                                "NRO_CONT = :C AND TIP_CESA = 'P' AND substr(FEC_DESD, 1, 4) = '%1' AND "
                                "substr(FEC_HAST, 1, 4) = '%1'")
                     .arg(rtl::DecodeDate(fin).Year))[0]
                .ToDouble();
        const rtl::TDateTime desde = r[0].ToDateTime();
        const double ausencias = r[2].ToDouble();
        // Both end days count: 1 January to 30 June 2025 is a difference of 180 and gives 181
        // days.
        const int dias = static_cast<int>(fin - desde) + 1;
        // BAS_LIQU is an hourly amount: times the monthly hours it is a month's base, which is
        // then taken in the proportion of days worked to days of the year. Absences reduce this
        // value, but the day count printed at the start of the sentence still includes them.
        const double valor =
            r[3].ToDouble() * HorasMes() * (dias - ausencias) / prosa::DiasDelAnio(r[1].ToDateTime());
        // Without absences this is an empty text, so the comma of the template follows the end
        // date directly. The leading space belongs to the insert for the same reason.
        const QString ausencia =
            ausencias != 0 ? QStringLiteral(" (tuvo ausencias durante %1 días)").arg(ausencias) : QString();
        // The nine places are filled by one arg call, which does not search inserted text for
        // further place markers. That call takes strings, hence QString::number for the day count.
        // The daily rate is the hourly base times 8.
        return QStringLiteral("Laboró durante %1 días, contados del %2 al %3%4, que le dan derecho a una "
                              "proporción de %5 días de cesantías, liquidadas a %6 cada día, para un valor a "
                              "pagar de %7 menos anticipos cesantías %8, para un saldo cesantías de %9.")
            .arg(QString::number(dias), Lower(desde), Lower(DomingoSiFinDeSemana(fin)), ausencia,
                 prosa::Dias(r[4].ToDouble()), prosa::Monto(r[3].ToDouble() * 8), prosa::Monto(valor),
                 prosa::Monto(anticipos), prosa::Monto(valor - anticipos));
    }

    std::unique_ptr<data::TSqliteDatabase> FDb;
    // Undo statements in the order the changes were made; TearDown walks them from the back.
    std::vector<QString> FDeshacer;
};

TEST_F(ProseRecordTest, TheReportRowOfTheContract)
{
    Llenar();
    data::TClientDataSet& filas = Engine().cdsReporteTarvo;
    // Locate moves the cursor to the contract's row, and each field read below takes its value
    // from that row. It is a fatal check because a miss would leave the comparisons reading some
    // other employee.
    ASSERT_TRUE(filas.Locate(QStringLiteral("COD_EMPL;NRO_CONT"), Variant::ArrayOf({Empleado, Contrato})));
    const data::TRecordValues c = Fila(QStringLiteral(
        "SELECT e.NOM_EMPL, e.APE_EMPL, c.FEC_INGR, c.FEC_DEJA, c.SUE_BASI, c.REG_CESA, c.GAS_PERS FROM "
        "BI_EMPLE "
        "e, NM_CONTR c WHERE c.COD_EMPR = :P AND c.COD_EMPL = :E AND c.NRO_CONT = :C AND e.COD_EMPR = "
        "c.COD_EMPR AND e.COD_EMPL = c.COD_EMPL"));
    const auto texto = [&](const char* campo) {
        return filas.FieldByName(QString::fromLatin1(campo)).AsString();
    };
    EXPECT_EQ(texto("NOM_EMPL"), TDtmNmReporte::NombrePropio(c[0].ToString().trimmed()));
    EXPECT_EQ(texto("APE_EMPL"), TDtmNmReporte::NombrePropio(c[1].ToString().trimmed()));
    // The two checks above compare against the same NombrePropio function, so they would also hold
    // if it changed nothing. This one shows that the name in the report really differs from the
    // stored one.
    EXPECT_NE(texto("NOM_EMPL"), c[0].ToString().trimmed());
    EXPECT_EQ(texto("FEC_INGR"), Lower(c[2].ToDateTime()));
    EXPECT_EQ(texto("FEC_DEJA"), QStringLiteral("30 de junio de 2025"));
    // FEC_DEJA carries the leaving date as text for printing, FEC_DEJC as a date. Here both mean
    // Monday 30 June 2025; they part when the contract ends on a Friday.
    EXPECT_EQ(filas.FieldByName(QStringLiteral("FEC_DEJC")).AsDateTime(), c[3].ToDateTime());
    EXPECT_EQ(texto("REG_IMEN"), c[5].ToString() == QStringLiteral("C") ? QStringLiteral("Anualizado")
                                                                        : QStringLiteral("Retroactivo"));
    EXPECT_EQ(texto("GAS_PERS"), c[6].ToString());
    EXPECT_EQ(texto("TIP_REMU"), QStringLiteral("C"));
    // The basic daily salary: the hourly salary to two decimals, times the 8 hours of full time.
    EXPECT_DOUBLE_EQ(filas.FieldByName(QStringLiteral("SUE_BASI")).AsFloat(),
                     prosa::RedondearPar(c[4].ToDouble() / HorasMes(), 2) * 8);
    EXPECT_EQ(texto("ENC_ARGO"), QStringLiteral("N"));
    // The fill gave the settlement lines back their filter: the next employee's test reads its own lines.
    EXPECT_TRUE(Privado(QStringLiteral("QryPrenoIngYEgr"))->Filtered());
}

TEST_F(ProseRecordTest, EachSentenceIsItsTemplateFilledFromTheContractsRows)
{
    Llenar();
    const TEmpleadoTarvo& r = Registro();
    const rtl::TDateTime fin = rtl::EncodeDate(2025, 6, 30);
    ASSERT_TRUE(r.Cesantias);
    EXPECT_EQ(T(r.ProsaCesantias), T(SentenciaCesantias(fin)));

    // Percentage and amount are taken from the severance register as they stand, with no
    // recalculation. The percentage is printed by arg's default number format, so a whole figure
    // such as 12 shows no decimals, unlike the amounts and day counts that go through Monto and
    // Dias.
    const data::TRecordValues intereses = Fila(QStringLiteral(
        "SELECT POR_INTE, VAL_PINT FROM NM_CESAN WHERE COD_EMPR = :P AND COD_EMPL = :E AND NRO_CONT = :C AND "
        "TIP_CESA = 'D'"));
    ASSERT_TRUE(r.IntCesantias);
    EXPECT_EQ(T(r.ProsaIntCesantias),
              T(QStringLiteral(
                    "Laboró durante 181 días del 1 de enero de 2025 al 30 de junio de 2025, que equivalen "
                    "al %1% del saldo de las cesantías para un valor de intereses de %2.")
                    .arg(intereses[0].ToDouble())
                    .arg(prosa::Monto(intereses[1].ToDouble()))));

    // Days and money are summed over the matching rows, while MIN picks one hourly salary from
    // them, since adding rates would be meaningless. Times 8 it becomes the daily rate. The date
    // and the null OBS_ERVA limit the sum to the rows the sentence is built from.
    const data::TRecordValues vacaciones = Fila(QStringLiteral(
        "SELECT SUM(DIA_PAGD), SUM(COM_DINE), MIN(ULT_SUEL + PRO_VARI) FROM NM_VACAC WHERE COD_EMPR = :P AND "
        "COD_EMPL = :E AND NRO_CONT = :C AND TIP_VACA = 'D' AND FEC_PAGO = '2025-06-30 00:00:00' AND "
        "OBS_ERVA IS NULL"));
    ASSERT_TRUE(r.Vacaciones);
    EXPECT_EQ(T(r.ProsaVacaciones),
              T(QStringLiteral("Hasta el 30 de junio de 2025, son %1 días hábiles de vacaciones, "
                               "que liquidadas a %2 cada día, para un valor a pagar de %3.")
                    .arg(prosa::Dias(vacaciones[0].ToDouble()), prosa::Monto(vacaciones[2].ToDouble() * 8),
                         prosa::Monto(vacaciones[1].ToDouble()))));
    // The vacation sentence must leave its day total in the record, because the recreation bonus
    // sentence further down prints the same number as its vacation days.
    EXPECT_DOUBLE_EQ(r.DiasVacacPend, vacaciones[0].ToDouble());

    // The vacation bonus (19) and the recreation bonus (20) from their register rows.
    const auto prima = [&](int concepto) {
        // A concept's lines can lie in either table, so both are added. UNION ALL is essential:
        // with a plain UNION two rows of 15 days would collapse into one and give 15 instead of
        // 30.
        const data::TRecordValues linea =
            Fila(QStringLiteral(
                     "SELECT SUM(CAN_ACUM) FROM (SELECT CAN_ACUM FROM NM_PRENO WHERE COD_EMPR = :P AND "
                     "COD_EMPL = :E AND NRO_CONT = :C AND TIP_NOMI = 'D' AND COD_CONC = %1 UNION ALL SELECT "
                     "CAN_ACUM FROM NM_ACUMU WHERE COD_EMPR = :P AND COD_EMPL = :E AND NRO_CONT = :C AND "
                     "TIP_NOMI = 'D' AND COD_CONC = %1)")
                     .arg(concepto));
        const data::TRecordValues registro =
            Fila(QStringLiteral(
                     "SELECT SUM(VAL_CONC), MIN(BAS_LIQU) FROM NM_EXVAC WHERE COD_EMPR = :P AND COD_EMPL = "
                     ":E AND NRO_CONT = :C AND COD_CONC = %1 AND FEC_PAGO = '2025-06-30 00:00:00'")
                     .arg(concepto));
        // The order is days, daily rate, value, as the callers unpack it. The days come from the
        // payroll lines, whereas the rate and the value come from the vacation extras register.
        return std::tuple{linea[0].ToDouble(), registro[1].ToDouble() * 8, registro[0].ToDouble()};
    };
    const auto [diasPrima, tarifaPrima, valorPrima] = prima(19);
    ASSERT_TRUE(r.PrimaVacaciones);
    EXPECT_EQ(T(r.ProsaPrimaVacaciones),
              T(QStringLiteral("Son %1 días liquidados a %2 cada día, para un valor a pagar de %3.")
                    .arg(prosa::Dias(diasPrima), prosa::Monto(tarifaPrima), prosa::Monto(valorPrima))));
    const auto [diasBono, tarifaBono, valorBono] = prima(20);
    ASSERT_TRUE(r.BonificacionRecreacion);
    // Two different day counts stand in this sentence: the pending vacation days from the vacation
    // register, then the bonus days from the lines of concept 20.
    EXPECT_EQ(
        T(r.ProsaBonifRecreacion),
        T(QStringLiteral("Hasta el 30 de junio de 2025 cuenta con %1 días hábiles de vacaciones, que "
                         "corresponden a %2 días de bonificación por recreación, que liquidados a %3 cada "
                         "día, para un valor a pagar de %4.")
              .arg(prosa::Dias(vacaciones[0].ToDouble()), prosa::Dias(diasBono), prosa::Monto(tarifaBono),
                   prosa::Monto(valorBono))));

    // An official worker: the seniority bonus, and neither technical nor services bonus.
    ASSERT_TRUE(r.PrimaAntiguedad);
    EXPECT_TRUE(r.ProsaPrimaAntiguedad.startsWith(QStringLiteral("El ")));
    EXPECT_TRUE(
        r.ProsaPrimaAntiguedad.contains(QStringLiteral(" años de servicios, desde los días causados dentro "
                                                       "del último quinquenio tiene acumulado ")));
    EXPECT_FALSE(r.PrimaTecnica);
    EXPECT_FALSE(r.BonificacionServPrest);
    EXPECT_FALSE(r.Indemnizacion);
    EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();
}

TEST_F(ProseRecordTest, AFridayLeavingDateInALeapYearIsWrittenAsTheSunday)
{
    // The contract and its severance register end on Friday 5 July 2024, with three days of absence.
    Cambiar(QStringLiteral("UPDATE NM_CONTR SET FEC_DEJA = '2024-07-05 00:00:00' WHERE COD_EMPR = 6 AND "
                           "COD_EMPL = 1010003598 AND NRO_CONT = '000003'"),
            QStringLiteral("UPDATE NM_CONTR SET FEC_DEJA = '2025-06-30 00:00:00' WHERE COD_EMPR = 6 AND "
                           "COD_EMPL = 1010003598 AND NRO_CONT = '000003'"));
    Cambiar(QStringLiteral(
                "UPDATE NM_CESAN SET FEC_HAST = '2024-07-05 00:00:00', FEC_DESD = '2024-01-01 "
                "00:00:00', DIA_NOTR = 3 WHERE COD_EMPR = 6 AND COD_EMPL = 1010003598 AND TIP_CESA = 'D'"),
            QStringLiteral(
                "UPDATE NM_CESAN SET FEC_HAST = '2025-06-30 00:00:00', FEC_DESD = '2025-01-01 "
                "00:00:00', DIA_NOTR = 0 WHERE COD_EMPR = 6 AND COD_EMPL = 1010003598 AND TIP_CESA = 'D'"));
    Llenar();
    data::TClientDataSet& filas = Engine().cdsReporteTarvo;
    ASSERT_TRUE(filas.Locate(QStringLiteral("COD_EMPL;NRO_CONT"), Variant::ArrayOf({Empleado, Contrato})));
    EXPECT_EQ(filas.FieldByName(QStringLiteral("FEC_DEJA")).AsString(), QStringLiteral("7 de julio de 2024"));
    EXPECT_EQ(filas.FieldByName(QStringLiteral("FEC_DEJC")).AsDateTime(), rtl::EncodeDate(2024, 7, 5));

    const TEmpleadoTarvo& r = Registro();
    ASSERT_TRUE(r.Cesantias);
    // The helper gets the Sunday as the last day. It is built from the same date functions as the
    // report, so the check on literal text below pins the dates and the absence insert
    // independently of them.
    const QString esperada = SentenciaCesantias(rtl::EncodeDate(2024, 7, 7));
    EXPECT_EQ(T(r.ProsaCesantias), T(esperada));
    EXPECT_TRUE(
        esperada.contains(QStringLiteral("contados del 1 de enero de 2024 al 7 de julio de 2024 (tuvo "
                                         "ausencias durante 3 días), que le dan")));
    // 2024 has 366 days: the value is the base × hours × (days − absences) / 366.
    const double base =
        Fila(QStringLiteral("SELECT BAS_LIQU FROM NM_CESAN WHERE COD_EMPR = :P AND COD_EMPL = :E "
                            "AND TIP_CESA = 'D'"))[0]
            .ToDouble();
    // From 1 January to 7 July 2024 is 189 days with both ends counted (182 up to 30 June, plus
    // 7). Less the three absences, 186 days are paid.
    EXPECT_TRUE(r.ProsaCesantias.contains(prosa::Monto(base * HorasMes() * (189 - 3) / 366)));
    ASSERT_TRUE(r.Vacaciones);
    EXPECT_TRUE(r.ProsaVacaciones.startsWith(QStringLiteral("Hasta el 7 de julio de 2024, son ")));
}

TEST_F(ProseRecordTest, TheWorldsFridayLeaverIsCutOnTheSundayWithItsAbsences)
{
    // The company's contract that left on a Friday and is settled with the payroll of the process date,
    // with its unpaid leave, its Christmas bonus register row and its indemnity line, as the world wrote
    // them.
    const data::TDataPacket filas = FDb->Query(
        QStringLiteral(
            "SELECT c.COD_EMPL, c.NRO_CONT, c.FEC_INGR, c.FEC_DEJA, p.FEC_DESD, p.DIA_NOTR, p.BAS_LIQU, "
            "p.VAL_PRIM, l.NUM_DIAS, i.CAN_ACUM, i.VAL_TOTA, i.VAL_ACUM FROM NM_CONTR c JOIN NM_PRIMA p ON "
            "p.COD_EMPR = c.COD_EMPR AND p.COD_EMPL = c.COD_EMPL AND p.NRO_CONT = c.NRO_CONT AND p.COD_CONC "
            "= 14 "
            "AND p.TIP_LPRI = 'D' JOIN NM_PRENO l ON l.COD_EMPR = c.COD_EMPR AND l.COD_EMPL = c.COD_EMPL AND "
            "l.NRO_CONT = c.NRO_CONT AND l.COD_CONC = 14 JOIN NM_PRENO i ON i.COD_EMPR = c.COD_EMPR AND "
            "i.COD_EMPL = c.COD_EMPL AND i.NRO_CONT = c.NRO_CONT AND i.COD_CONC = 17 AND i.FEC_ACUM = "
            "'2025-06-30 00:00:00' WHERE c.COD_EMPR = 6 AND strftime('%w', c.FEC_DEJA) = '5'"),
        [](const QString&) { return Variant(); });
    // SQLite's weekday '5' is Friday, Sunday being '0'. The joins repeat a contract for each
    // matching row, so exactly one result means one such contract with a single Christmas register
    // row, a single Christmas line and a single indemnity line. More would make the expected
    // figures ambiguous.
    ASSERT_EQ(filas.Rows.size(), 1u);
    const data::TRecordValues& f = filas.Rows.front();
    const double empleado = f[0].ToDouble();
    const QString contrato = f[1].ToString();
    const rtl::TDateTime ingreso = f[2].ToDateTime();
    const rtl::TDateTime viernes = f[3].ToDateTime();
    // Dates count in days, so adding 2 moves the Friday to the Sunday.
    const rtl::TDateTime domingo = viernes + 2;

    Llenar();
    data::TClientDataSet& reporte = Engine().cdsReporteTarvo;
    ASSERT_TRUE(reporte.Locate(QStringLiteral("COD_EMPL;NRO_CONT"), Variant::ArrayOf({empleado, contrato})));
    EXPECT_EQ(reporte.FieldByName(QStringLiteral("FEC_DEJA")).AsString(), Lower(domingo));
    EXPECT_EQ(reporte.FieldByName(QStringLiteral("FEC_DEJC")).AsDateTime(), viernes);

    // Registro() looks up the showcase contract, so this employee's record is found by the key of
    // the row just read.
    const TRegistrosTarvo* registro = Engine().gDcRegistrosTarvo->Find(ClaveRegistro(empleado, contrato));
    ASSERT_NE(registro, nullptr);
    const TEmpleadoTarvo& r = registro->EmpleadoTarvo;
    EXPECT_TRUE(r.Cesantias);
    EXPECT_TRUE(r.Vacaciones);
    EXPECT_TRUE(r.PrimaTecnica);
    // The Christmas bonus runs to the Sunday and names the days of leave.
    const rtl::TDateTime desde = f[4].ToDateTime();
    ASSERT_TRUE(r.PrimaNavidad);
    // The first arg call takes the lowest place, %1, for the day count; the second fills %2 to %7
    // together. The days run from the start in the bonus register to the Sunday, the entitled days
    // come from the line, and the leave, rate and value come from the register.
    EXPECT_EQ(
        T(r.ProsaPrimaNavidad),
        T(QStringLiteral("Laboró durante %1 días, del %2 al %3 (tuvo %4 días de ausencia), que le dan "
                         "derecho a %5 días prima, que liquidadas a %6 para un valor a pagar de %7.")
              .arg(static_cast<int>(domingo - desde) + 1)
              .arg(Lower(desde), Lower(domingo), prosa::Numero(f[5].ToDouble()), prosa::Dias(f[8].ToDouble()),
                   prosa::Monto(f[6].ToDouble() * 8), prosa::Monto(f[7].ToDouble()))));
    // Keeps the leave at four days because the indemnity template below has that number written
    // into its text.
    EXPECT_EQ(f[5].ToDouble(), 4);
    // The indemnity counts the service up to the Friday itself, with the same days of leave.
    ASSERT_TRUE(r.Indemnizacion);
    // The count starts at the date of entry and stops at the Friday, so it ends two days before
    // the Christmas bonus of the same contract. Months keep their capital here, which is why the
    // dates do not pass through Lower.
    EXPECT_EQ(
        T(r.ProsaIndemnizacion),
        T(QStringLiteral("Sirvió durante %1 días, contados del %2 al %3 (tuvo 4 días de ausencias), que "
                         "le dan derecho a %4 días de indemnización, que liquidados a %5, valen %6.")
              .arg(static_cast<int>(viernes - ingreso) + 1)
              .arg(TDtmNmReporte::FechaEnLetras(ingreso), TDtmNmReporte::FechaEnLetras(viernes),
                   prosa::Dias(f[9].ToDouble()), prosa::Monto(f[10].ToDouble() * 8),
                   prosa::Monto(f[11].ToDouble()))));
    EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();
}

// Rows of the contract written by a test, removed when it ends.
const QString Linea = QStringLiteral(
    "INSERT INTO NM_PRENO (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, TIP_NOMI, FEC_ACUM, FEC_FINA, CAN_ACUM, "
    "VAL_ACUM, VAL_TOTA, NUM_DIAS) VALUES (6, 1010003598, '000003', %1, 'D', '2025-06-30 00:00:00', "
    "'2025-06-30 00:00:00', %2, %3, %4, %2)");
// Removes all NM_PRENO lines of the employee with this concept, not just the one inserted through
// Linea. Pair it with a concept that has no such lines in the demo data, or they would be lost to
// the tests that follow.
QString SinLinea(int concepto)
{
    return QStringLiteral(
               "DELETE FROM NM_PRENO WHERE COD_EMPR = 6 AND COD_EMPL = 1010003598 AND COD_CONC = %1")
        .arg(concepto);
}

TEST_F(ProseRecordTest, GarnishmentRowsBelongToTheirContractAndAddUpToTheWithheldLines)
{
    Llenar();
    // The rows of each garnished contract of the run: its garnishments, concepts and what they add up to.
    struct TEmbargado {
        QSet<int> Embargos;
        QList<int> Conceptos;
        double Total = 0;
    };
    // Grouping by employee and contract is needed because the dataset is read unfiltered and holds
    // the rows of the whole run. The set of garnishments shows whether a contract got a foreign
    // one, while the list of concepts keeps order and repeats, so a row written twice would show.
    std::map<QString, TEmbargado> embargados;
    data::TClientDataSet& filas = Engine().cdsEmbargos;
    for (filas.First(); !filas.Eof(); filas.Next()) {
        TEmbargado& embargado =
            embargados[ClaveRegistro(filas.FieldByName(QStringLiteral("COD_EMPL")).AsFloat(),
                                     filas.FieldByName(QStringLiteral("NRO_CONT")).AsString())];
        embargado.Embargos << filas.FieldByName(QStringLiteral("RMT_EMBA")).AsInteger();
        embargado.Conceptos << filas.FieldByName(QStringLiteral("COD_CONC")).AsInteger();
        embargado.Total += filas.FieldByName(QStringLiteral("VAL_TOTA")).AsFloat();
    }
    // The showcase and two more employees of the company are garnished, each by a garnishment of his own.
    ASSERT_EQ(embargados.size(), 3u);
    QSet<int> vistos;
    for (const auto& [clave, embargado] : embargados) {
        SCOPED_TRACE(clave.toStdString());
        ASSERT_EQ(embargado.Embargos.size(), 1);
        const int embargo = *embargado.Embargos.begin();
        EXPECT_FALSE(vistos.contains(embargo));
        vistos << embargo;
        // The lines of a garnishment may lie in both line tables; its rows are written once all the same.
        const double retenido =
            Fila(
                QStringLiteral("SELECT SUM(VAL_ACUM) FROM (SELECT VAL_ACUM FROM NM_PRENO WHERE COD_EMPR = :P "
                               "AND SEC_CONC = %1 UNION ALL SELECT VAL_ACUM FROM NM_ACUMU WHERE COD_EMPR = "
                               ":P AND SEC_CONC = %1)")
                    .arg(embargo))[0]
                .ToDouble();
        // The rows' VAL_TOTA must add up to the VAL_ACUM of the lines tied to the garnishment
        // through SEC_CONC. Since the rows are added as they come, a balancing row counts towards
        // the total too.
        EXPECT_DOUBLE_EQ(embargado.Total, retenido);
        // Salary, service bonus and the vacation concept, each once. The showcase's line is a share of the
        // salary alone, which its balancing row of the salary makes up; the others' shares are their line.
        EXPECT_EQ(embargado.Conceptos, clave == ClaveRegistro(Empleado, Contrato) ? (QList<int>{1, 13, 15, 1})
                                                                                  : (QList<int>{1, 13, 15}));
    }

    // Without a salary concept no balancing row is written.
    Cambiar(QStringLiteral("UPDATE NM_PARCO SET COD_SUEL = NULL WHERE COD_EMPR = 6"),
            QStringLiteral("UPDATE NM_PARCO SET COD_SUEL = 1 WHERE COD_EMPR = 6"));
    // The second run starts after NuevoMotor(), and its dataset is taken from Engine() again
    // instead of through filas, which was bound before that call.
    NuevoMotor();
    Llenar();
    // Three contracts with concepts 1, 13 and 15 make 9 rows. The first run had 10, the extra one
    // being the showcase's second row of concept 1.
    EXPECT_EQ(Engine().cdsEmbargos.RecordCount(), 9);
}

TEST_F(ProseRecordTest, TheIndemnityCountsTheServersDaysNotWorked)
{
    Cambiar(Linea.arg(17).arg(30).arg(4500000).arg(18750), SinLinea(17));
    // From 3 to 7 March with both ends counted is five days, the number the expected sentence
    // states. The inserted line gives the rest: 18,750 an hour times 8 is 150,000 a day, and 30
    // days of it are 4,500,000.
    Cambiar(QStringLiteral("INSERT INTO NM_AUSEN VALUES (6, 1010003598, '000003', '2025-03-03 00:00:00', "
                           "'2025-03-07 00:00:00', 'L')"),
            QStringLiteral("DELETE FROM NM_AUSEN WHERE COD_EMPR = 6 AND COD_EMPL = 1010003598"));
    Llenar();
    const TEmpleadoTarvo& r = Registro();
    ASSERT_TRUE(r.Indemnizacion);
    const QDate ingreso = rtl::ToQDate(
        Fila(QStringLiteral("SELECT FEC_INGR FROM NM_CONTR WHERE COD_EMPR = :P AND COD_EMPL = :E AND "
                            "NRO_CONT = :C"))[0]
            .ToDateTime());
    // The dates as they stand, with capital month names; five days of leave.
    EXPECT_EQ(
        T(r.ProsaIndemnizacion),
        T(QStringLiteral("Sirvió durante %1 días, contados del %2 al 30 de Junio de 2025 (tuvo 5 días de "
                         "ausencias), que le dan derecho a 30.00000 días de indemnización, que liquidados a "
                         "$ 150,000.00, valen $ 4,500,000.00.")
              .arg(ingreso.daysTo(QDate(2025, 6, 30)) + 1)
              .arg(TDtmNmReporte::FechaEnLetras(rtl::FromQDate(ingreso)))));
    EXPECT_TRUE(Errores().isEmpty());
}

TEST_F(ProseRecordTest, ADayCountTheServerRefusesIsTheEmployeesErrorAndNoSentence)
{
    Cambiar(Linea.arg(17).arg(30).arg(4500000).arg(18750), SinLinea(17));
    Cambiar(QStringLiteral("UPDATE NM_PARES SET DIA_TOMA = 'X' WHERE COD_EMPR = 6"),
            QStringLiteral("UPDATE NM_PARES SET DIA_TOMA = 'C' WHERE COD_EMPR = 6"));
    Llenar();
    const TEmpleadoTarvo& r = Registro();
    // The flag stays set although the sentence could not be written, so whoever reads the record
    // must expect a true flag with an empty text.
    EXPECT_TRUE(r.Indemnizacion);
    EXPECT_EQ(T(r.ProsaIndemnizacion), "");
    // Every contract of the run with an indemnity has its error; the showcase's names its contract.
    QStringList errores;
    for (const QString& error : Errores())
        if (error.contains(QStringLiteral("Empleado: 1010003598 - ")))
            errores << error;
    ASSERT_EQ(errores.size(), 1);
    EXPECT_TRUE(errores.front().contains(QStringLiteral("Empleado: 1010003598 - Contrato: 000003 - No se "
                                                        "obtuvieron del servidor los días trabajados y no "
                                                        "trabajados: ")))
        << T(errores.front());
    // The message repeats the refused value, which ties the error to the DIA_TOMA setting changed
    // above.
    EXPECT_TRUE(errores.front().contains(QStringLiteral("'X'"))) << T(errores.front());
}

TEST_F(ProseRecordTest, TwoExtraLegalBonusesGiveTwoRowsAndTwoSentencesInOrder)
{
    // The group's extra-legal protocol lists the vacation bonus (19) and the technical bonus (21); both have
    // a line and a register row on the process date.
    Cambiar(Linea.arg(21).arg(15).arg(250000).arg(16000), SinLinea(21));
    // The name is given in mixed case with an accent so that the title check below has an accented
    // letter to convert.
    Cambiar(QStringLiteral("UPDATE NM_CONCE SET NOM_CONC = 'Prima técnica especial' WHERE COD_EMPR = 6 AND "
                           "COD_CONC = 21"),
            QStringLiteral(
                "UPDATE NM_CONCE SET NOM_CONC = 'PRIMA TECNICA' WHERE COD_EMPR = 6 AND COD_CONC = 21"));
    // Both register rows have an hourly base of 2000, printed as 2000 × 8 = 16,000 a day. The
    // VAL_TOTA of 16000 on the inserted line is not the source of that rate: times 8 it would
    // print 128,000.
    for (const auto& [concepto, valor] : {std::pair{19, 95000}, std::pair{21, 250000}})
        Cambiar(QStringLiteral(
                    "INSERT INTO NM_PRIMA (COD_EMPR, COD_EMPL, NRO_CONT, TIP_LPRI, FEC_DESD, FEC_HAST, "
                    "DIA_LABO, DIA_NOTR, FEC_PAGO, BAS_LIQU, COD_CONC, VAL_PRIM) VALUES (6, 1010003598, "
                    "'000003', 'D', '2025-01-01 00:00:00', '2025-06-30 00:00:00', 180, 0, "
                    "'2025-06-30 00:00:00', 2000, %1, %2)")
                    .arg(concepto)
                    .arg(valor),
                QStringLiteral("DELETE FROM NM_PRIMA WHERE COD_EMPR = 6 AND COD_CONC = %1").arg(concepto));
    Llenar();
    data::TClientDataSet& filas = DelContrato(Engine().cdsPrimaExtraLegal);
    QStringList nombres;
    for (filas.First(); !filas.Eof(); filas.Next()) {
        // 'S' with an empty CLA_CONC marks a row whose line belongs to the bonus concept itself. A
        // line of an adjustment concept gives 'N' and a class instead, as the deducted adjustment
        // test shows.
        EXPECT_EQ(filas.FieldByName(QStringLiteral("CON_ORIG")).AsString(), QStringLiteral("S"));
        EXPECT_TRUE(filas.FieldByName(QStringLiteral("CLA_CONC")).IsNull());
        nombres << filas.FieldByName(QStringLiteral("NOM_CONC")).AsString();
    }
    // Titles are upper-cased accents and all.
    EXPECT_EQ(nombres,
              (QStringList{QStringLiteral("PRIMA DE VACACIONES"), QStringLiteral("PRIMA TÉCNICA ESPECIAL")}));
    const TEmpleadoTarvo& r = Registro();
    ASSERT_TRUE(r.PrimaJunio);
    ASSERT_EQ(r.ProsaPrimaJunio.size(), 2);
    EXPECT_TRUE(r.ProsaPrimaJunio[0].endsWith(QStringLiteral("para un valor a pagar de $ 95,000.00.")))
        << T(r.ProsaPrimaJunio[0]);
    // The 181 days are counted from the register's dates; its DIA_LABO of 180 is not what is
    // printed. The 15 days of entitlement come from the line.
    EXPECT_EQ(T(r.ProsaPrimaJunio[1]),
              T(QStringLiteral(
                  "Laboró durante 181 días, del 1 de enero de 2025 al 30 de junio de 2025, que le dan "
                  "derecho a 15.00000 días prima, que liquidadas a $ 16,000.00 para un valor a pagar de "
                  "$ 250,000.00.")));
}

TEST_F(ProseRecordTest, ADeductedAdjustmentOfABonusShowsThePaidBonusLessTheRegister)
{
    // The technical bonus (21) has no line of its own; its deducted-adjustment concept (25) has one.
    Cambiar(QStringLiteral(
                "UPDATE NM_CONCE SET CON_REAJ = 27, DIA_CONT = 25 WHERE COD_EMPR = 6 AND COD_CONC = 21"),
            QStringLiteral("UPDATE NM_CONCE SET CON_REAJ = NULL, DIA_CONT = NULL WHERE COD_EMPR = 6 AND "
                           "COD_CONC = 21"));
    Cambiar(Linea.arg(25).arg(10).arg(30000).arg(2000), SinLinea(25));
    // The places are payroll type, payment date, concept and value. The first arg call fills the
    // two texts together and the chained ones then take %3 and %4, so the order of the calls
    // matters.
    const QString prima = QStringLiteral("INSERT INTO NM_PRIMA (COD_EMPR, COD_EMPL, NRO_CONT, TIP_LPRI, "
                                         "FEC_DESD, FEC_HAST, DIA_LABO, DIA_NOTR, "
                                         "FEC_PAGO, BAS_LIQU, COD_CONC, VAL_PRIM) VALUES (6, 1010003598, "
                                         "'000003', '%1', '2025-01-01 00:00:00', "
                                         "'2025-06-30 00:00:00', 180, 0, '%2', 2000, %3, %4)");
    Cambiar(prima.arg(QStringLiteral("D"), QStringLiteral("2025-06-30 00:00:00")).arg(25).arg(30000),
            QStringLiteral("DELETE FROM NM_PRIMA WHERE COD_EMPR = 6 AND COD_CONC = 25"));
    // The bonus already paid, in the payroll of bonuses.
    Cambiar(prima.arg(QStringLiteral("N"), QStringLiteral("2024-12-20 00:00:00")).arg(21).arg(200000),
            QStringLiteral("DELETE FROM NM_PRIMA WHERE COD_EMPR = 6 AND COD_CONC = 21"));
    Llenar();
    data::TClientDataSet& filas = DelContrato(Engine().cdsPrimaExtraLegal);
    // COD_CONO holds the bonus the row stands for, 21, and COD_CONC the concept whose line was
    // found, 25. Searching by the bonus therefore finds the row although the bonus has no line
    // itself.
    ASSERT_TRUE(filas.Locate(QStringLiteral("COD_CONO"), Variant(std::int16_t{21})));
    EXPECT_EQ(filas.FieldByName(QStringLiteral("COD_CONC")).AsInteger(), 25);
    EXPECT_EQ(T(filas.FieldByName(QStringLiteral("CON_ORIG")).AsString()), "N");
    EXPECT_EQ(T(filas.FieldByName(QStringLiteral("CLA_CONC")).AsString()), "D");
    const TEmpleadoTarvo& r = Registro();
    ASSERT_EQ(r.ProsaPrimaJunio.size(), 2);
    // The value to pay is the paid bonus less the deducted adjustment, 200,000 − 30,000 = 170,000,
    // and the adjustment is printed with its minus sign before the currency sign. Days and rate
    // are those of the adjustment: 10 days at 2000 × 8.
    EXPECT_EQ(T(r.ProsaPrimaJunio[1]),
              T(QStringLiteral(
                  "Laboró durante 181 días, del 1 de enero de 2025 al 30 de junio de 2025, que le dan "
                  "derecho a 10.00000 días prima, que liquidadas a $ 16,000.00 para un valor a pagar de "
                  "$ 170,000.00. La prima pagada fue de: $ 200,000.00 , lo cual genera un ajuste de "
                  "-$ 30,000.00.")));
}

TEST_F(ProseRecordTest, ASeveranceRegimeThatIsNeitherGivesNoSeveranceItem)
{
    Cambiar(
        QStringLiteral("UPDATE NM_CONTR SET REG_CESA = 'X' WHERE COD_EMPR = 6 AND COD_EMPL = 1010003598"),
        QStringLiteral("UPDATE NM_CONTR SET REG_CESA = 'C' WHERE COD_EMPR = 6 AND COD_EMPL = 1010003598"));
    Llenar();
    const TEmpleadoTarvo& r = Registro();
    // The regime is changed in the contract alone, so the severance register still has its row.
    // The missing sentence thus follows from the regime and not from missing data.
    EXPECT_FALSE(r.Cesantias);
    EXPECT_EQ(T(r.ProsaCesantias), "");
    // The interest item reads the annualised concept and stays.
    EXPECT_TRUE(r.IntCesantias);
}

TEST_F(ProseRecordTest, APublicEmployeeGetsTheServicesBonusAndTheCompanysFirstBonus)
{
    Cambiar(
        QStringLiteral("UPDATE NM_CONTR SET GAS_PERS = 'P' WHERE COD_EMPR = 6 AND COD_EMPL = 1010003598"),
        QStringLiteral("UPDATE NM_CONTR SET GAS_PERS = 'T' WHERE COD_EMPR = 6 AND COD_EMPL = 1010003598"));
    Llenar();
    const TEmpleadoTarvo& r = Registro();
    // With GAS_PERS = 'P' the items swap compared with the showcase's 'T': the seniority bonus
    // goes, and the services and technical bonuses appear.
    EXPECT_FALSE(r.PrimaAntiguedad);
    ASSERT_TRUE(r.BonificacionServPrest);
    // Its dates keep their capital month names; the leaving Monday stays.
    EXPECT_TRUE(
        r.ProsaBonificacionServPrest.startsWith(QStringLiteral("En la última anualidad, a partir de ")))
        << T(r.ProsaBonificacionServPrest);
    EXPECT_TRUE(
        r.ProsaBonificacionServPrest.contains(QStringLiteral(" hasta el 30 de Junio de 2025, laboró ")))
        << T(r.ProsaBonificacionServPrest);
    EXPECT_TRUE(
        r.ProsaBonificacionServPrest.endsWith(QStringLiteral(" de bonificación por servicios prestados.")));
    EXPECT_TRUE(r.PrimaTecnica);
    // The company's first bonus (13) is the public employee's extra-legal bonus, from its register row.
    data::TClientDataSet& filas = DelContrato(Engine().cdsPrimaExtraLegal);
    // One row is expected, so the bonuses of the group's protocol, such as the vacation bonus, do
    // not appear beside the company's first one.
    ASSERT_EQ(filas.RecordCount(), 1);
    EXPECT_EQ(filas.FieldByName(QStringLiteral("COD_CONO")).AsInteger(), 13);
    ASSERT_EQ(r.ProsaPrimaJunio.size(), 1);
    EXPECT_TRUE(r.ProsaPrimaJunio[0].startsWith(QStringLiteral(
        "Laboró durante 181 días, del 1 de enero de 2025 al 30 de junio de 2025, que le dan derecho a ")))
        << T(r.ProsaPrimaJunio[0]);
}

TEST_F(ProseRecordTest, TheChristmasBonusSentenceCarriesItsAbsenceInsert)
{
    Cambiar(Linea.arg(14).arg(90).arg(480000).arg(2000), SinLinea(14));
    // The two days not worked are the reason for this row: they bring out the insert in brackets.
    // They are not taken off the 181 days, which are counted from the two dates.
    Cambiar(
        QStringLiteral("INSERT INTO NM_PRIMA (COD_EMPR, COD_EMPL, NRO_CONT, TIP_LPRI, FEC_DESD, FEC_HAST, "
                       "DIA_LABO, DIA_NOTR, FEC_PAGO, BAS_LIQU, COD_CONC, VAL_PRIM) VALUES (6, 1010003598, "
                       "'000003', 'D', '2025-01-01 00:00:00', '2025-06-30 00:00:00', 180, 2, "
                       "'2025-06-30 00:00:00', 2000, 14, 480000)"),
        QStringLiteral("DELETE FROM NM_PRIMA WHERE COD_EMPR = 6 AND COD_CONC = 14 AND TIP_LPRI = 'D'"));
    Llenar();
    const TEmpleadoTarvo& r = Registro();
    ASSERT_TRUE(r.PrimaNavidad);
    // The amount is printed as stored and not worked out from the other figures: 90 days at 16,000
    // would be 1,440,000, while the sentence must say 480,000.
    EXPECT_EQ(T(r.ProsaPrimaNavidad),
              T(QStringLiteral(
                  "Laboró durante 181 días, del 1 de enero de 2025 al 30 de junio de 2025 (tuvo 2 días de "
                  "ausencia), que le dan derecho a 90.00000 días prima, que liquidadas a $ 16,000.00 para "
                  "un valor a pagar de $ 480,000.00.")));
}

} // namespace
