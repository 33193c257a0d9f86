/*
 * Runs the layout calculators against rows written to the demo database and checks the periods,
 * values and totals they produce. The fixture inserts register rows for two contracts over its own
 * connection, lends the engine datasets for the employee, the earned line and the settlement
 * switches, and then prepares the engine. A test then edits the current rows or adds more, calls a
 * calculator and compares the result. Since the calculators work on current rows, the position of
 * the lent datasets matters. A test that swaps a dataset pointer prepares the engine again, and
 * the teardown deletes the rows of both contracts.
 */
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "report/engine_fixture.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

using data::TFieldType;
using TValores = std::vector<std::pair<const char16_t*, rtl::Variant>>;

rtl::TDateTime D(int year, int month, int day)
{
    return rtl::EncodeDate(year, month, day);
}

// The same date as D, wrapped for the places that take a column or parameter value.
rtl::Variant F(int year, int month, int day)
{
    return rtl::Variant::FromDate(D(year, month, day));
}

// Serves as the payment date of the register rows, the engine's process date and the end of its
// date range, so the registers find their rows when opened on gDtFecProc.
const rtl::TDateTime Proceso = D(2025, 6, 30);
// Two contracts of company 1 with the same number that only this fixture writes rows for.
constexpr double EmpleadoA = 900011;
// TearDown spells both employee codes out in its DELETE, so a change here has to be made there
// too, or the rows stay in the database.
constexpr double EmpleadoB = 900012;
// Shared by both contracts on purpose: a lookup that ignored the employee code would mix their
// rows and give wrong periods or sums.
const QString Contrato = QStringLiteral("T1");
// The period of the earned line being printed, when nothing gives it another.
const rtl::TDateTime LineaInicio = D(2025, 1, 1);
// Differs from the leaving dates, the contract's end and the register dates used below, so an
// expected end date shows which source it came from.
const rtl::TDateTime LineaFin = D(2025, 6, 27);

// Company 1's concepts: salary 1, transport 2, overtime 3, severance 10, its interest 11, severance fund 12,
// bonuses 13 and 14, vacations 15, indemnity 17, five-year bonus 18 (NM_PARAB), vacation bonuses 19 and 20
// (NM_PAVAC), health 50 and pension 51 deductions. Severance fund concept (NM_PCESA) 12.

void Editar(data::TDataSet& datos, const TValores& valores)
{
    // Changes the current row only, so callers position the dataset first.
    datos.Edit();
    for (const auto& [campo, valor] : valores)
        datos.FieldByName(QString::fromUtf16(campo)).SetValue(valor);
    datos.Post();
}

// Fills a dataset from scratch with the given columns and rows. A column that a row does not name
// is left unset.
void Crear(data::TClientDataSet& datos, const data::TFieldDefs& campos, const std::vector<TValores>& filas)
{
    // Closing first lets the same dataset be defined again, as the deductions test does for each
    // of its cases.
    datos.Close();
    datos.FieldDefs() = campos;
    datos.CreateDataSet();
    for (const TValores& fila : filas) {
        datos.Append();
        for (const auto& [campo, valor] : fila)
            datos.FieldByName(QString::fromUtf16(campo)).SetValue(valor);
        datos.Post();
    }
    // Appending leaves the cursor on the last row, while the calculators read the current one, so
    // the first row is made current.
    datos.First();
}

// The engine of a definitive run of company 1 on the process date, lent the fixture's two contracts as its
// employees, one earned line of the first as its earned lines, and the company's settlement switches; the
// registers and line tables hold the rows the fixture writes.
class LayoutCalculatorsTest : public engine_testing::EngineTest {
protected:
    // The order matters: the connection comes before the inserts that use it, and the lent
    // datasets and engine settings are in place before Preparar runs.
    void SetUp() override
    {
        EngineTest::SetUp();
        ChooseCompany(1);
        FDb = std::make_unique<data::TSqliteDatabase>(Demo().DatabasePath());
        const rtl::Variant p = rtl::Variant::FromDate(Proceso);
        // Two rows, to tell first from last: the period runs from the first start, 2023-03-01, to
        // the last end, 2025-02-28, and the value is 3000 + 400 = 3400 from the last row alone.
        Insertar(QStringLiteral("NM_VACAC"), EmpleadoA,
                 {u"FEC_PAGO", u"FEC_CAU1", u"FEC_CAU2", u"ULT_SUEL", u"PRO_VARI"},
                 {{p, F(2023, 3, 1), F(2024, 2, 29), 2900.0, 100.0},
                  {p, F(2024, 3, 1), F(2025, 2, 28), 3000.0, 400.0}});
        // Another period and amount for the same contract number and payment date, so reading the
        // wrong employee's register shows at once.
        Insertar(QStringLiteral("NM_VACAC"), EmpleadoB,
                 {u"FEC_PAGO", u"FEC_CAU1", u"FEC_CAU2", u"ULT_SUEL", u"PRO_VARI"},
                 {{p, F(2024, 7, 1), F(2025, 6, 30), 5000.0, 0.0}});
        // Only bonus 13 gets a row. Bonus 14 has none, which exercises the fallback to the line's
        // own period.
        Insertar(QStringLiteral("NM_PRIMA"), EmpleadoA, {u"COD_CONC", u"FEC_PAGO", u"FEC_DESD", u"FEC_HAST"},
                 {{13, p, F(2025, 2, 3), F(2025, 6, 12)}});
        // Two rows for concept 19, of which CalculateDeven must take the last. Concept 20 has none
        // and falls back to the line's dates.
        Insertar(QStringLiteral("NM_EXVAC"), EmpleadoA,
                 {u"RMT_EXVA", u"COD_CONC", u"FEC_PAGO", u"FEC_DESD", u"FEC_HAST"},
                 {{1, 19, p, F(2023, 6, 1), F(2024, 5, 31)}, {2, 19, p, F(2024, 6, 1), F(2025, 5, 31)}});
        Insertar(QStringLiteral("NM_MBONI"), EmpleadoA, {u"COD_CONC", u"FEC_PAGO", u"FEC_INIC", u"FEC_FINA"},
                 {{18, p, F(2020, 6, 12), F(2025, 6, 11)}});
        // The severance register row of the line's start date.
        Insertar(QStringLiteral("NM_CESAN"), EmpleadoA, {u"RMT_CESA", u"FEC_CESA", u"TIP_CESA", u"BAS_LIQU"},
                 {{1, rtl::Variant::FromDate(LineaInicio), u"D", 2500.0}});

        Crear(FEmpleados,
              {{QStringLiteral("cod_empr"), TFieldType::ftSmallint},
               {QStringLiteral("cod_empl"), TFieldType::ftFloat},
               {QStringLiteral("nro_cont"), TFieldType::ftString, 12},
               {QStringLiteral("cod_gpro"), TFieldType::ftInteger},
               {QStringLiteral("tip_cont"), TFieldType::ftString, 1},
               {QStringLiteral("fec_ingr"), TFieldType::ftDateTime},
               {QStringLiteral("fec_anti"), TFieldType::ftDateTime},
               {QStringLiteral("fec_deja"), TFieldType::ftDateTime},
               {QStringLiteral("fec_venc"), TFieldType::ftDateTime}},
              {Empleado(EmpleadoA), Empleado(EmpleadoB)});
        // One line per contract, in the same order as the employees, so moving both datasets to
        // their first or last row keeps employee and line matched.
        Crear(FLineas,
              {{QStringLiteral("cod_empl"), TFieldType::ftFloat},
               {QStringLiteral("nro_cont"), TFieldType::ftString, 12},
               {QStringLiteral("tip_conc"), TFieldType::ftString, 1},
               {QStringLiteral("cod_conc"), TFieldType::ftSmallint},
               {QStringLiteral("fec_inic"), TFieldType::ftDateTime},
               {QStringLiteral("fec_fina"), TFieldType::ftDateTime},
               {QStringLiteral("val_acum"), TFieldType::ftFloat}},
              {Linea(EmpleadoA), Linea(EmpleadoB)});
        // The switches count as on only when they hold "S", so this row starts with all three off.
        Crear(FPadef,
              {{QStringLiteral("IND_FINI"), TFieldType::ftString, 1},
               {QStringLiteral("PAG_DOMP"), TFieldType::ftString, 1},
               {QStringLiteral("PAG_DOMI"), TFieldType::ftString, 1}},
              {{{u"IND_FINI", u"N"}, {u"PAG_DOMP", u"N"}, {u"PAG_DOMI", u"N"}}});

        TDtmNmReporte& engine = Engine();
        engine.DCOMCnction = &catalogue_testing::ProbeForm->DCOMCnction;
        // These pointers make the calculators read the fixture's datasets, which the tests can
        // edit row by row.
        engine.pQrEmpleado = &FEmpleados;
        engine.pQrDeven = &FLineas;
        engine.pQrNmPadef = &FPadef;
        engine.gStDriver = QStringLiteral("ORA");
        engine.gStTipCesa = QStringLiteral("D");
        engine.gStTiposDeNominaSelec = QStringLiteral("'D'");
        engine.gStCampoFec = QStringLiteral("FEC_ACUM");
        engine.gDtFecProc = Proceso;
        engine.gDtFecInic = D(2025, 6, 1);
        engine.gDtFecFina = Proceso;
        engine.gSmPaisEmpr = 1;
        // CalculateDeven reads the severance fund concept from this query but does not open it.
        // Left closed, it would give no code, and concept 12 would get no value.
        TDtmGnLibre::ReConsultar(Catalogue().Query(QStringLiteral("QryNmPcesa")), {1}, true);
        Preparar();
    }
    // Deletes by employee code from the tables SetUp fills and from those that single tests fill,
    // so the next test starts without leftover rows.
    void TearDown() override
    {
        for (const char* table :
             {"NM_VACAC", "NM_PRIMA", "NM_EXVAC", "NM_MBONI", "NM_CESAN", "NM_BASES", "NM_PRENO", "NM_ACUMU"})
            FDb->Execute(QStringLiteral("DELETE FROM %1 WHERE COD_EMPL IN (900011, 900012)")
                             .arg(QString::fromLatin1(table)),
                         [](const QString&) { return rtl::Variant(); });
        FDb.reset();
        EngineTest::TearDown();
    }

    // Follows the base preparation with a return to the first employee and the first line, so a
    // test starts on contract A.
    void Preparar()
    {
        EngineTest::Preparar();
        FEmpleados.First();
        FLineas.First();
    }

    // The hiring and seniority dates differ by almost a year, which lets the indemnity cases tell
    // which of them started the period.
    static TValores Empleado(double codigo)
    {
        return {{u"cod_empr", std::int16_t{1}},
                {u"cod_empl", codigo},
                {u"nro_cont", Contrato},
                {u"cod_gpro", 1},
                {u"tip_cont", u"I"},
                {u"fec_ingr", F(2018, 4, 2)},
                {u"fec_anti", F(2017, 5, 2)},
                {u"fec_deja", F(2025, 6, 12)},
                {u"fec_venc", F(2025, 3, 31)}};
    }
    // Starts as an ordinary salary line. Tests overwrite cod_conc to send the line down another
    // branch of CalculateDeven.
    static TValores Linea(double codigo)
    {
        return {{u"cod_empl", codigo},
                {u"nro_cont", Contrato},
                {u"tip_conc", u"I"},
                {u"cod_conc", std::int16_t{1}},
                {u"fec_inic", rtl::Variant::FromDate(LineaInicio)},
                {u"fec_fina", rtl::Variant::FromDate(LineaFin)},
                {u"val_acum", 0.0}};
    }

    // Rows of one fixture contract.
    void Insertar(const QString& tabla, double empleado, const std::vector<const char16_t*>& columnas,
                  const std::vector<std::vector<rtl::Variant>>& filas)
    {
        engine_testing::InsertarFilasContrato(*FDb, tabla, empleado, Contrato, columnas, filas);
    }

    std::unique_ptr<data::TSqliteDatabase> FDb;
    // The engine keeps the addresses of these three datasets, so they are members that last for
    // the whole test and not locals of SetUp.
    SClientDataSet FEmpleados{QStringLiteral("QryEmpleado")};
    SClientDataSet FLineas{QStringLiteral("QryDeven")};
    SClientDataSet FPadef{QStringLiteral("QryNmPadef")};
};

// Reduces a date to its calendar day, which ignores any time part and makes a failed comparison
// readable.
QString Dia(rtl::TDateTime fecha)
{
    return rtl::ToQDateTime(fecha).toString(QStringLiteral("yyyy-MM-dd"));
}

// A period the line does not get: the record as it was before.
const TDtmNmReporte::TVDeven Anterior{D(2000, 1, 1), D(2000, 1, 2), 7};

// Each case sets up the employee, the switches, the Sunday-pay list and the line's concept, then
// runs CalculateDeven once. The cases cover its concept branches, the fallbacks when a register
// has no row, and the two later adjustments: Sunday pay on the end date and the hiring date on the
// start.
TEST_F(LayoutCalculatorsTest, TheEarnedLinesPeriodAndValueComeFromTheRegisterOfItsConcept)
{
    // Padef: the switches IND_FINI (periods from the hiring date), PAG_DOMP (Sunday pay on benefits) and
    // PAG_DOMI (on the indemnity). 0 as an expected date: the moment of the call.
    struct TCaso {
        const char* Nombre;
        std::int16_t Concepto;
        const char16_t* TipoContrato;
        rtl::TDateTime Retiro;
        // Three letters in the order IND_FINI, PAG_DOMP, PAG_DOMI: "NSN" turns on Sunday pay for
        // benefits only.
        const char16_t* Padef;
        // Becomes gConcPagoDomi. A concept listed here also has its end date replaced by the
        // leaving date for an indefinite contract, or by the contract's end for a fixed one.
        std::vector<std::int32_t> PagoDomingo;
        rtl::TDateTime Inicio, Fin;
        double Valor;
        // Last and with a default, so that only the cases about the hiring date need to give it.
        rtl::TDateTime Ingreso = D(2018, 4, 2);
    };
    // The names of the first four are the weekdays of 12 to 15 June 2025, Thursday to Sunday. 10
    // January 2025 is a Friday as well, so with Sunday pay on the indemnity the end becomes 10 + 2
    // = 12 January.
    const rtl::TDateTime jue = D(2025, 6, 12), vie = D(2025, 6, 13), sab = D(2025, 6, 14),
                         dom = D(2025, 6, 15), venc = D(2025, 3, 31), ene10 = D(2025, 1, 10),
                         ini = LineaInicio, fin = LineaFin;
    // Sunday pay is applied after the register's period is read: bonus 13 ends on 12 June in its
    // register, but a Friday leaving date of 13 June with PAG_DOMP on moves the end to 15 June. A
    // Thursday or Sunday leaving date leaves the end alone. With both benefit switches on, concept
    // 1 still keeps the line's end, because it is neither a benefit nor the indemnity nor in the
    // list.
    const std::vector<TCaso> casos{
        // From the first vacation row's start to the last one's end, valued by the last row.
        {"vacations", 15, u"I", jue, u"NNN", {}, D(2023, 3, 1), D(2025, 2, 28), 3400},
        {"bonus with its register row", 13, u"I", jue, u"NNN", {}, D(2025, 2, 3), jue, 0},
        {"bonus without one", 14, u"I", jue, u"NNN", {}, ini, fin, 0},
        {"vacation bonus: last register row", 19, u"I", jue, u"NNN", {}, D(2024, 6, 1), D(2025, 5, 31), 0},
        {"vacation bonus without rows", 20, u"I", jue, u"NNN", {}, ini, fin, 0},
        {"five-year bonus", 18, u"I", jue, u"NNN", {}, D(2020, 6, 12), D(2025, 6, 11), 0},
        {"severance: its register's base", 10, u"I", jue, u"NNN", {}, ini, fin, 2500},
        {"severance fund concept", 12, u"I", jue, u"NNN", {}, ini, fin, 2500},
        {"severance interest: no value", 11, u"I", jue, u"NNN", {}, ini, fin, 0},
        {"indemnity, indefinite: seniority", 17, u"I", jue, u"NNN", {}, D(2017, 5, 2), jue, 0},
        {"indemnity, indefinite: hiring", 17, u"I", jue, u"SNN", {}, D(2018, 4, 2), jue, 0},
        {"indemnity, fixed term", 17, u"F", ene10, u"NNN", {}, D(2025, 1, 11), venc, 0},
        {"indemnity, Sunday pay, Friday", 17, u"F", ene10, u"NNS", {}, D(2025, 1, 11), D(2025, 1, 12), 0},
        {"indemnity, other contract type", 17, u"X", jue, u"NNN", {}, 0, 0, 0},
        {"ordinary concept", 1, u"I", vie, u"NNN", {}, ini, fin, 0},
        {"Sunday pay, indefinite", 1, u"I", jue, u"NNN", {1}, ini, jue, 0},
        {"Sunday pay, fixed, Thursday", 1, u"F", jue, u"NNN", {1}, ini, venc, 0},
        {"Sunday pay, fixed, Friday", 1, u"F", vie, u"NNN", {1}, ini, dom, 0},
        {"Sunday pay, fixed, Saturday", 1, u"F", sab, u"NNN", {1}, ini, dom, 0},
        {"Sunday pay, fixed, Sunday", 1, u"F", dom, u"NNN", {1}, ini, venc, 0},
        {"bonus, Sunday pay, Friday", 13, u"I", vie, u"NSN", {}, D(2025, 2, 3), dom, 0},
        {"ordinary concept, benefit switches", 1, u"I", vie, u"NSS", {}, ini, fin, 0},
        {"hired after the line's start", 1, u"I", jue, u"SNN", {}, D(2025, 3, 3), fin, 0, D(2025, 3, 3)},
        {"the same without IND_FINI", 1, u"I", jue, u"NNN", {}, ini, fin, 0, D(2025, 3, 3)},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        Editar(FEmpleados, {{u"tip_cont", caso.TipoContrato},
                            {u"fec_deja", rtl::Variant::FromDate(caso.Retiro)},
                            {u"fec_ingr", rtl::Variant::FromDate(caso.Ingreso)}});
        // Split by position into the three switches, so the string must keep its three letters in
        // that order.
        const QString padef = QString::fromUtf16(caso.Padef);
        Editar(
            FPadef,
            {{u"IND_FINI", padef.mid(0, 1)}, {u"PAG_DOMP", padef.mid(1, 1)}, {u"PAG_DOMI", padef.mid(2, 1)}});
        Editar(FLineas, {{u"cod_conc", caso.Concepto}});
        Engine().gConcPagoDomi = caso.PagoDomingo;

        // Starting from a recognisable old record shows up a field that CalculateDeven fails to
        // overwrite.
        TDtmNmReporte::TVDeven deven = Anterior;
        // The moment used inside the call cannot be known exactly, so it is bracketed by one
        // reading of the clock before and one after.
        const rtl::TDateTime antes = rtl::Now();
        Engine().CalculateDeven(deven);
        const rtl::TDateTime despues = rtl::Now();
        for (const auto& [obtenida, esperada] :
             {std::pair{deven.Fec_Inic, caso.Inicio}, std::pair{deven.Fec_Fina, caso.Fin}}) {
            // Zero marks the indemnity of a contract neither indefinite nor fixed, whose start and
            // end are both the time of the call.
            if (esperada == 0) {
                EXPECT_GE(obtenida, antes);
                EXPECT_LE(obtenida, despues);
            } else {
                EXPECT_EQ(Dia(obtenida), Dia(esperada));
            }
        }
        EXPECT_DOUBLE_EQ(deven.Val_Tota, caso.Valor);
    }
}

// AbrirRegistro keeps the vacation register open while company, employee, contract and date stay
// the same. The test checks both sides of that: no new read for a repeated line, and a new read
// once the employee changes.
TEST_F(LayoutCalculatorsTest, EachContractGetsTheVacationPeriodOfItsOwnRegister)
{
    const auto periodo = [&] {
        TDtmNmReporte::TVDeven deven;
        Engine().CalculateDeven(deven);
        return Dia(deven.Fec_Inic) + QStringLiteral("..") + Dia(deven.Fec_Fina) + QStringLiteral(" ") +
               rtl::FloatToStr(deven.Val_Tota);
    };
    // Moves employee and line together, because CalculateDeven takes the keys from one and the
    // concept from the other, and then makes that line a vacation line.
    const auto contrato = [&](bool primero) {
        primero ? FEmpleados.First() : FEmpleados.Last();
        primero ? FLineas.First() : FLineas.Last();
        Editar(FLineas, {{u"cod_conc", std::int16_t{15}}});
    };
    contrato(true);
    EXPECT_EQ(periodo(), QStringLiteral("2023-03-01..2025-02-28 3400"));
    // The register of the same contract and date is not read again for every printed line.
    Insertar(QStringLiteral("NM_VACAC"), EmpleadoA,
             {u"FEC_PAGO", u"FEC_CAU1", u"FEC_CAU2", u"ULT_SUEL", u"PRO_VARI"},
             {{rtl::Variant::FromDate(Proceso), F(2022, 3, 1), F(2023, 2, 28), 1.0, 1.0}});
    // The row just inserted would move the start back to 2022-03-01, so an unchanged result proves
    // the open register was reused.
    EXPECT_EQ(periodo(), QStringLiteral("2023-03-01..2025-02-28 3400"));
    // Another employee with the same contract number and process date.
    contrato(false);
    EXPECT_EQ(periodo(), QStringLiteral("2024-07-01..2025-06-30 5000"));
    contrato(true);
    // Going to the other employee and back changed the parameters twice, so the register is read
    // again. Its first row now starts on 2022-03-01, while the last row, and with it the value of
    // 3400, is unchanged.
    EXPECT_EQ(periodo(), QStringLiteral("2022-03-01..2025-02-28 3400"));
}

// CalculateDeven2 computes only when gInTipCesa and gSmReporte are 0 and gInReporte is 1. It
// returns true in either case, so the test looks at gDeven to see whether anything was computed.
TEST_F(LayoutCalculatorsTest, TheFormatBFunctionComputesThePeriodOnlyInADefinitiveFormatBRun)
{
    struct TCaso {
        const char* Nombre;
        std::int32_t TipCesa;
        std::int16_t SmReporte;
        std::int32_t Reporte;
        // Hides the earned lines, in which case CalculateDeven returns before it touches the
        // record.
        bool SinLineas;
        bool Calcula;
    };
    const std::vector<TCaso> casos{
        {"definitive, format B", 0, 0, 1, false, true},
        {"definitive, format A", 0, 0, 0, false, false},
        {"definitive, format C", 0, 0, 2, false, false},
        {"partial severance, format B", 1, 0, 1, false, false},
        {"definitive, format B, another report", 0, 1, 1, false, false},
        {"definitive, format B, no earned lines", 0, 0, 1, true, false},
    };
    // Bonus 13 has a register period unlike both the line's own and the old record, so a computed
    // result cannot be mistaken for either.
    Editar(FLineas, {{u"cod_conc", std::int16_t{13}}});
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        TDtmNmReporte& engine = Engine();
        engine.gInTipCesa = caso.TipCesa;
        engine.gSmReporte = caso.SmReporte;
        engine.gInReporte = caso.Reporte;
        // Put back for each case, since a computed period would otherwise carry over into the next
        // one.
        engine.gDeven = Anterior;
        // No fixture line has employee code 0, so the filter leaves the dataset open but empty.
        FLineas.SetFilter(caso.SinLineas ? QStringLiteral("cod_empl = 0") : QString());
        FLineas.SetFiltered(caso.SinLineas);
        FLineas.First();
        engine.CalculateDeven2();
        const TDtmNmReporte::TVDeven esperado =
            caso.Calcula ? TDtmNmReporte::TVDeven{D(2025, 2, 3), D(2025, 6, 12), 0} : Anterior;
        EXPECT_EQ(Dia(engine.gDeven.Fec_Inic), Dia(esperado.Fec_Inic));
        EXPECT_EQ(Dia(engine.gDeven.Fec_Fina), Dia(esperado.Fec_Fina));
        EXPECT_DOUBLE_EQ(engine.gDeven.Val_Tota, esperado.Val_Tota);
    }
}

TEST_F(LayoutCalculatorsTest, TheEarnedTotalAddsAndTheDeductionTotalSubtractsTheContractsLines)
{
    // The real earned lines of the run, not the fixture's single line.
    Engine().pQrDeven = &Catalogue().Query(QStringLiteral("QryDeven"));
    // Needed again because the pointer to the earned lines was changed after SetUp had prepared
    // the engine.
    Preparar();
    // Falls inside the engine's range of 1 to 30 June, which SetUp pairs with FEC_ACUM as the date
    // column.
    const rtl::Variant junio = F(2025, 6, 15);
    const std::vector<const char16_t*> columnas{u"COD_CONC", u"TIP_NOMI", u"FEC_ACUM", u"FEC_INIC",
                                                u"FEC_FINA", u"VAL_ACUM", u"CAN_ACUM"};
    // The lines are spread over two tables, and both have to reach the totals: 1000 + 250 from
    // here and 120 from NM_ACUMU make 1370 earned, and 80 + 40 make 120 deducted.
    Insertar(QStringLiteral("NM_PRENO"), EmpleadoA, columnas,
             {{1, u"D", junio, F(2025, 6, 1), junio, 1000.0, 15.0},
              {2, u"D", junio, F(2025, 6, 1), junio, 250.0, 15.0},
              {50, u"D", junio, F(2025, 6, 1), junio, 80.0, 0.0}});
    Insertar(QStringLiteral("NM_ACUMU"), EmpleadoA, columnas,
             {{3, u"D", junio, junio, junio, 120.0, 2.0}, {51, u"D", junio, junio, junio, 40.0, 0.0}});
    // Lines of the other contract of the same number.
    Insertar(QStringLiteral("NM_PRENO"), EmpleadoB, columnas,
             {{1, u"D", junio, junio, junio, 9000.0, 1.0}, {50, u"D", junio, junio, junio, 900.0, 0.0}});

    // Called before the totals, which then open the earned lines and the deductions themselves.
    Engine().ArmarConsultaDevenDeduc();
    Engine().TotalizarDevengados();
    Engine().TotalizarDeducidos();
    EXPECT_DOUBLE_EQ(Engine().gDoTtalDeve, 1000.0 + 250.0 + 120.0);
    // Deduction lines only: a negative total, which format B prints as its absolute value.
    EXPECT_DOUBLE_EQ(Engine().gDoTtalDesc, -(80.0 + 40.0));
}

// Covers two ways of adding up the same rows: AbrirBasesFB sums in SQL over a list of concepts
// without regard to sign, and SumarBasesCesantias adds or subtracts row by row.
TEST_F(LayoutCalculatorsTest, SeveranceBasesAreSummedByConceptListAndBySign)
{
    const rtl::Variant p = rtl::Variant::FromDate(Proceso);
    const rtl::Variant mayo = F(2025, 5, 31);
    const std::vector<const char16_t*> columnas{u"PRO_CESO", u"COD_CONC", u"FEC_BASE",
                                                u"FEC_LIQU", u"VAL_BASE", u"OBS_ERVA"};
    // The date pairs differ on purpose: both on the process date, only the settlement date on it,
    // or neither. The last kind, concept 3 with 300, must stay out of the AbrirBasesFB sums.
    Insertar(QStringLiteral("NM_BASES"), EmpleadoA, columnas,
             {{u"C", 1, p, p, 1000.0, u"X"},
              {u"C", 2, mayo, p, 200.0, u"X"},
              {u"C", 50, p, p, 80.0, u"X"},
              {u"C", 3, mayo, mayo, 300.0, u"X"}});
    Insertar(QStringLiteral("NM_BASES"), EmpleadoB, columnas, {{u"C", 1, p, p, 7000.0, u"X"}});

    // Either date of a base row may be the process date.
    const std::vector<std::pair<QString, double>> listas{{QStringLiteral("1,2"), 1200},
                                                         {QStringLiteral("1, 2,3"), 1200},
                                                         {QStringLiteral("50"), 80},
                                                         {QStringLiteral("3"), 0}};
    // "1, 2,3" gives 1000 + 200 = 1200, as concept 3 has no row on the process date. "50" gives
    // plus 80 although it is a deduction. "3" alone matches nothing, so the SUM is null and is
    // expected to read as 0.
    for (const auto& [lista, suma] : listas) {
        SCOPED_TRACE(lista.toStdString());
        Engine().AbrirBasesFB(lista);
        EXPECT_DOUBLE_EQ(Catalogue()
                             .Query(QStringLiteral("QryNmBasesFB"))
                             .FieldByName(QStringLiteral("VAL_BASE"))
                             .AsFloat(),
                         suma);
    }
    // The text holds no comma, so it is taken as a single code. It is not an integer, and the
    // conversion throws before the query is closed or its command text changed.
    EXPECT_THROW(Engine().AbrirBasesFB(QStringLiteral("1) OR (1=1")), rtl::EConvertError);

    // The withdrawal's bases of the process and the leaving dates: income adds, the deduction subtracts.
    SClientDataSet& bases = Catalogue().Query(QStringLiteral("QryBasesCes"));
    // SumarBasesCesantias does not open this query, so the test sets its parameters and opens it
    // first.
    bases.Close();
    for (const auto& [nombre, valor] : TValores{{u"COD_EMPR", std::int16_t{1}},
                                                {u"COD_EMPL", EmpleadoA},
                                                {u"NRO_CONT", Contrato},
                                                {u"FEC_PROC", p},
                                                {u"FEC_RETI", mayo}})
        bases.Params().ParamByName(QString::fromUtf16(nombre)).SetValue(valor);
    bases.Open();
    // Three of the contract's four rows are expected. The one left out is the 200 of concept 2,
    // whose base date is the leaving date but whose settlement date is the process date.
    ASSERT_EQ(bases.RecordCount(), 3);
    EXPECT_DOUBLE_EQ(Engine().SumarBasesCesantias(), 1000.0 - 80.0 + 300.0);
}

// Calcula_DescCesantias sums the type "C" amounts of the process date over NM_ACUMU and NM_PRENO,
// leaving out the concept codes set in the company's row. The cases vary those codes and the date.
TEST_F(LayoutCalculatorsTest, TheSeverancePayrollsDeductionsLeaveOutTheSeveranceConcepts)
{
    const std::vector<const char16_t*> columnas{u"COD_CONC", u"TIP_NOMI", u"FEC_FINA", u"VAL_ACUM"};
    const rtl::Variant p = rtl::Variant::FromDate(Proceso);
    // The 333 is dated a month earlier and must not count in any case.
    Insertar(
        QStringLiteral("NM_ACUMU"), EmpleadoA, columnas,
        {{1, u"C", p, 500.0}, {12, u"C", p, 900.0}, {17, u"C", p, 700.0}, {1, u"C", F(2025, 5, 31), 333.0}});
    // The 999 belongs to payroll type "D", so it stays out even when no concept is excluded.
    Insertar(QStringLiteral("NM_PRENO"), EmpleadoA, columnas,
             {{10, u"C", p, 800.0}, {11, u"C", p, 100.0}, {50, u"C", p, 60.0}, {1, u"D", p, 999.0}});
    Insertar(QStringLiteral("NM_ACUMU"), EmpleadoB, columnas, {{1, u"C", p, 4444.0}});

    // The company's severance, severance-fund, interest and indemnity codes, as the test lends them.
    SClientDataSet parco{QStringLiteral("QryNmParco")};
    Engine().pQrNmParco = &parco;
    Preparar();
    const rtl::Variant nulo = rtl::Variant::Null();
    struct TCaso {
        const char* Nombre;
        rtl::Variant Cesa, Cesd, Intc, Inde;
        rtl::TDateTime Fecha;
        double Suma;
    };
    // With the four codes set, 500 + 60 = 560 remains. With none set the exclusion clause is
    // omitted, and the sum is 3060. With 12 alone, only the 900 drops out, leaving 2160. On a date
    // without amounts the SUM is null, and the result is expected to be 0.
    const std::vector<TCaso> casos{
        {"the company's codes", 12, 10, 11, 17, Proceso, 500.0 + 60.0},
        {"no code set", nulo, nulo, nulo, nulo, Proceso, 500.0 + 900.0 + 700.0 + 800.0 + 100.0 + 60.0},
        {"only the severance fund", 12, nulo, nulo, nulo, Proceso, 500.0 + 700.0 + 800.0 + 100.0 + 60.0},
        {"no amounts on the date", 12, 10, 11, 17, D(2025, 7, 31), 0},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        // The dataset is rebuilt under the same address, so the engine's pointer stays valid, and
        // the next call builds its exclusion list from the new codes.
        Crear(parco,
              {{QStringLiteral("COD_CESA"), TFieldType::ftSmallint},
               {QStringLiteral("COD_CESD"), TFieldType::ftSmallint},
               {QStringLiteral("COD_INTC"), TFieldType::ftSmallint},
               {QStringLiteral("COD_INDE"), TFieldType::ftSmallint}},
              {{{u"COD_CESA", caso.Cesa},
                {u"COD_CESD", caso.Cesd},
                {u"COD_INTC", caso.Intc},
                {u"COD_INDE", caso.Inde}}});
        Engine().gDtFecProc = caso.Fecha;
        EXPECT_DOUBLE_EQ(Engine().Calcula_DescCesantias(), caso.Suma);
    }
}

} // namespace
