/*
 * Runs the engine's settlement-base builders and look-ups against one contract, whose registers
 * are written into the demo database and whose employee, line and parameter datasets live in
 * memory. A test calls NuevaCorrida, overrides the run's values on the new engine, calls Preparar
 * and then asks for results; values set before NuevaCorrida would go to the engine it replaces.
 * The registers written in SetUp are common to the tests, and an expected figure such as 2800 or
 * 3000 tells whether it came from the bonus register or from the bonus line. TearDown deletes the
 * rows again.
 */
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberFormat.h"
#include "report/engine_fixture.h"
#include "testing/QtPrinters.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

using data::TFieldType;

// The process date of the runs here. Fixture rows dated otherwise, such as the bonus of December
// 2024, are there to be left out of the results.
const rtl::TDateTime Proceso = rtl::EncodeDate(2025, 6, 30);
// A contract of company 1 that only this fixture writes rows for.
constexpr double Empleado = 900001;
const QString Contrato = QStringLiteral("T1");

// Company 1's concepts: salary 1, transport 2, overtime 3, severance 12, bonuses 13 and 14, vacations
// in money 15 and taken 16, indemnity 17, health deduction 50.
struct TLinea {
    // "I" for an earned line and "E" for a deduction, the letters of the concept table's TIP_CONC.
    QString Tipo;
    std::int16_t Concepto;
};

// The engine of a definitive run of company 1 over the fixture contract, whose bases, vacation and bonus
// registers and settlement lines the test writes.
class SettlementBasesTest : public engine_testing::EngineTest {
protected:
    // Writes the registers once for the test; NuevaCorrida can then be called several times over
    // the same rows, because it rebuilds only the in-memory datasets and the engine.
    void SetUp() override
    {
        EngineTest::SetUp();
        ChooseCompany(1);
        TDtmGnLibre::ReConsultar(Catalogue().QryNmParco, {1}, true);
        FDb = std::make_unique<data::TSqliteDatabase>(Demo().DatabasePath());
        const rtl::Variant d = rtl::Variant::FromDate(Proceso);
        // Null serves two rows: the base of concept 4, which the look-up must read as 0, and the
        // observation of the first vacation row, which marks it as belonging to no re-settlement.
        const rtl::Variant nulo = rtl::Variant::Null();
        // Vacation ("V"), bonus ("P") and indemnity ("I") bases by salary concept.
        Insertar(QStringLiteral("NM_BASES"),
                 {u"PRO_CESO", u"CON_LIQU", u"COD_CONC", u"FEC_LIQU", u"FEC_BASE", u"VAL_BASE"},
                 {{u"V", 15, 1, d, d, 1000.0},
                  {u"P", 13, 1, d, d, 1100.0},
                  {u"V", 15, 2, d, d, 200.0},
                  {u"P", 13, 2, d, d, 220.0},
                  {u"V", 15, 3, d, d, 300.0},
                  {u"P", 13, 3, d, d, 330.0},
                  {u"V", 15, 50, d, d, 40.0},
                  {u"P", 13, 50, d, d, 44.0},
                  {u"V", 15, 4, d, d, nulo},
                  {u"I", 17, 1, d, d, 1234.0},
                  {u"I", 99, 2, d, d, 555.0}});
        // The vacation and bonus lines' own bases (VAL_TOTA).
        Insertar(QStringLiteral("NM_PRENO"),
                 {u"COD_CONC", u"TIP_NOMI", u"FEC_ACUM", u"FEC_FINA", u"VAL_TOTA"},
                 {{15, u"D", d, d, 5000.0}, {13, u"D", d, d, 3000.0}, {50, u"D", d, d, 3500.0}});
        // The settlement's vacation register row, and those of re-settlements 03 and 04.
        Insertar(QStringLiteral("NM_VACAC"),
                 {u"FEC_PAGO", u"FEC_CAU2", u"ULT_SUEL", u"PRO_VARI", u"OBS_ERVA", u"TIP_LIQU", u"AUT_MINT",
                  u"DIA_TOMD", u"DIA_TOMT"},
                 {{d, d, 4000.0, 600.0, nulo, u"D", u"LIQVAC", 12.0, 8.0},
                  {d, d, 4100.0, 50.0, u"RELIQUIDACION DEFINITIVA 03", u"D", u"RELVAC", 0.0, 0.0},
                  {d, d, 4100.0, 150.0, u"RELIQUIDACION DEFINITIVA 04", u"D", u"RELVAC", 0.0, 0.0}});
        // The bonus register: the second bonus comes first, an ordinary-payroll bonus of last year does not
        // count.
        Insertar(QStringLiteral("NM_PRIMA"),
                 {u"TIP_LPRI", u"FEC_PAGO", u"FEC_HAST", u"BAS_LIQU", u"COD_CONC"},
                 {{u"S", d, d, 2600.0, 14},
                  {u"D", d, d, 2800.0, 13},
                  {u"N", rtl::Variant::FromDate(rtl::EncodeDate(2024, 12, 20)),
                   rtl::Variant::FromDate(rtl::EncodeDate(2024, 12, 31)), 9999.0, 13}});
    }
    void TearDown() override
    {
        // Rows go by employee code, so a table that a new test writes to must be added to this
        // list or its rows stay in the database. The code in the text has to stay equal to
        // Empleado.
        for (const char* table : {"NM_BASES", "NM_PRENO", "NM_VACAC", "NM_PRIMA", "NM_CESAN"})
            FDb->Execute(
                QStringLiteral("DELETE FROM %1 WHERE COD_EMPL = 900001").arg(QString::fromLatin1(table)),
                [](const QString&) { return rtl::Variant(); });
        // The fixture's own connection is closed before the base fixture is taken down.
        FDb.reset();
        EngineTest::TearDown();
    }

    // Rows of the fixture contract.
    void Insertar(const QString& tabla, const std::vector<const char16_t*>& columnas,
                  const std::vector<std::vector<rtl::Variant>>& filas)
    {
        // Employee and contract are supplied here, so the column lists of the callers leave them
        // out.
        engine_testing::InsertarFilasContrato(*FDb, tabla, Empleado, Contrato, columnas, filas);
    }

    // A new engine for the run, lent the fixture contract as its employee list and the lines as its
    // settlement and earned lines; the test sets the run's values and then prepares it.
    void NuevaCorrida(const std::vector<TLinea>& lineas, const QString& tipoSalario = QStringLiteral("F"),
                      const QString& calendario = QStringLiteral("C"), std::int32_t grupo = 1)
    {
        // The old engine's handler must not outlive it.
        FEmpleados.AfterScroll = nullptr;
        // The dataset is closed before its field definitions are replaced, and CreateDataSet then
        // starts it empty. A loop that calls NuevaCorrida for each case therefore finds one
        // employee, not one more per case.
        FEmpleados.Close();
        FEmpleados.FieldDefs() = {{QStringLiteral("cod_empr"), TFieldType::ftSmallint},
                                  {QStringLiteral("cod_empl"), TFieldType::ftFloat},
                                  {QStringLiteral("nro_cont"), TFieldType::ftString, 12},
                                  {QStringLiteral("nom_empl"), TFieldType::ftString, 25},
                                  {QStringLiteral("ape_empl"), TFieldType::ftString, 25},
                                  {QStringLiteral("tip_sala"), TFieldType::ftString, 1},
                                  {QStringLiteral("dia_toma"), TFieldType::ftString, 1},
                                  {QStringLiteral("cod_gpro"), TFieldType::ftInteger},
                                  {QStringLiteral("rmt_nive"), TFieldType::ftFloat},
                                  {QStringLiteral("fec_deja"), TFieldType::ftDateTime}};
        FEmpleados.CreateDataSet();
        FEmpleados.Append();
        for (const auto& [campo, valor] : std::vector<std::pair<const char16_t*, rtl::Variant>>{
                 {u"cod_empr", std::int16_t{1}},
                 {u"cod_empl", Empleado},
                 {u"nro_cont", Contrato},
                 {u"nom_empl", QStringLiteral("ANA")},
                 {u"ape_empl", QStringLiteral("PRUEBA")},
                 {u"tip_sala", tipoSalario},
                 {u"dia_toma", calendario},
                 {u"cod_gpro", grupo},
                 {u"rmt_nive", 1.0},
                 {u"fec_deja", rtl::Variant::FromDate(Proceso)}})
            FEmpleados.FieldByName(QString::fromUtf16(campo)).SetValue(valor);
        FEmpleados.Post();

        FLineas.Close();
        FLineas.FieldDefs() = {{QStringLiteral("cod_empl"), TFieldType::ftFloat},
                               {QStringLiteral("nro_cont"), TFieldType::ftString, 12},
                               {QStringLiteral("tip_conc"), TFieldType::ftString, 1},
                               {QStringLiteral("cod_conc"), TFieldType::ftSmallint},
                               {QStringLiteral("fec_fina"), TFieldType::ftDateTime},
                               {QStringLiteral("can_acum"), TFieldType::ftFloat},
                               {QStringLiteral("val_tota"), TFieldType::ftFloat}};
        FLineas.CreateDataSet();
        // A line of another contract first: the builders must keep to their own contract.
        AgregarLinea(Empleado + 1, {QStringLiteral("I"), 13}, 0, 0);
        // Quantity and base are 0 on these lines, because the rows of bases take their figures
        // from the registers. Tests that need figures on the lines empty the dataset and add their
        // own.
        for (const TLinea& linea : lineas)
            AgregarLinea(Empleado, linea, 0, 0);

        FEngine = NewEngine();
        Engine().DCOMCnction = &catalogue_testing::ProbeForm->DCOMCnction;
        Engine().pQrEmpleado = &FEmpleados;
        // One dataset plays both roles, so the settlement lines and the earned lines share a
        // current row, and moving through either moves the other.
        Engine().pQrPrenoIngYEgr = &FLineas;
        Engine().pQrDeven = &FLineas;
        Engine().pQrNmPadef = &FPadef;
        // Values of a plain definitive run of country 1 with the bases switched on. A test
        // overrides them between this call and Preparar.
        Engine().gDtFecProc = Proceso;
        Engine().gStTipCesa = QStringLiteral("D");
        Engine().gSmPaisEmpr = 1;
        Engine().gBobases = true;
        Engine().gBoBvacD = true;
        LineaPorLinea(QStringLiteral("S"));
    }
    // Puts both lent datasets on their first row after the engine is prepared. Filling them by
    // Append left the lines on the last one, and the tests must start from a known row.
    void Preparar()
    {
        EngineTest::Preparar();
        FEmpleados.First();
        FLineas.First();
    }

    void AgregarLinea(double empleado, const TLinea& linea, double cantidad, double base)
    {
        FLineas.Append();
        FLineas.FieldByName(QStringLiteral("cod_empl")).SetValue(empleado);
        // The contract number is the same for any employee code passed in. A builder that compared
        // the contract alone would take the line of Empleado + 1 as its own.
        FLineas.FieldByName(QStringLiteral("nro_cont")).SetValue(Contrato);
        FLineas.FieldByName(QStringLiteral("tip_conc")).SetValue(linea.Tipo);
        FLineas.FieldByName(QStringLiteral("cod_conc")).SetValue(linea.Concepto);
        FLineas.FieldByName(QStringLiteral("fec_fina")).SetValue(rtl::Variant::FromDate(Proceso));
        FLineas.FieldByName(QStringLiteral("can_acum")).SetValue(cantidad);
        FLineas.FieldByName(QStringLiteral("val_tota")).SetValue(base);
        FLineas.Post();
    }

    // The settlement parameters of the company: whether bases are shown by settlement line.
    void LineaPorLinea(const QString& valor)
    {
        // Rebuilds the one-row dataset from scratch, so a test can call it again to replace the
        // "S" that NuevaCorrida sets. The engine keeps pointing at the same dataset.
        FPadef.Close();
        FPadef.FieldDefs() = {{QStringLiteral("RLD_LEBA"), TFieldType::ftString, 1}};
        FPadef.CreateDataSet();
        FPadef.Append();
        FPadef.FieldByName(QStringLiteral("RLD_LEBA")).SetValue(valor);
        FPadef.Post();
    }

    // The cDsBases rows from first to last, a null column as "-".
    QStringList Filas()
    {
        QStringList filas;
        data::TClientDataSet& bases = Engine().cDsBases;
        const auto texto = [&](const char* campo) {
            const data::TField& field = bases.FieldByName(QString::fromLatin1(campo));
            // Null and empty are kept apart: "Sueldo Básico|4000||1100" has an empty second name,
            // while "Vacaciones|5000|-|-" has no bonus name or value at all.
            if (field.IsNull())
                return QStringLiteral("-");
            // Floats go through FloatToStr so that 5000.0 reads "5000", as the expected rows write
            // it.
            return field.DataType() == TFieldType::ftFloat ? rtl::FloatToStr(field.AsFloat())
                                                           : field.AsString();
        };
        for (bases.First(); !bases.Eof(); bases.Next()) {
            // A row of another contract fails here as well as in the comparison of the texts,
            // which is how the test of the layout's filter notices a row that should have been
            // hidden.
            EXPECT_EQ(bases.FieldByName(QStringLiteral("COD_EMPL")).AsFloat(), Empleado);
            EXPECT_EQ(bases.FieldByName(QStringLiteral("NRO_CONT")).AsString(), Contrato);
            filas << QStringList{texto("NOM_COL1"), texto("VAL_COL1"), texto("NOM_COL2"), texto("VAL_COL2")}
                         .join(u'|');
        }
        return filas;
    }

    std::unique_ptr<data::TSqliteDatabase> FDb;
    SClientDataSet FEmpleados{QStringLiteral("QryEmpleado")};
    SClientDataSet FLineas{QStringLiteral("QryPrenoIngYEgr")};
    SClientDataSet FPadef{QStringLiteral("QryNmPadef")};
};

// The whole set: salary, transport, overtime, vacation in money, bonus and the health deduction.
// SinPrima drops concept 13 and SinVacaciones drops concept 15, so their cases show what happens
// when that line is absent.
const std::vector<TLinea> TodasLasLineas{{QStringLiteral("I"), 1},  {QStringLiteral("I"), 2},
                                         {QStringLiteral("I"), 3},  {QStringLiteral("I"), 15},
                                         {QStringLiteral("I"), 13}, {QStringLiteral("E"), 50}};
const std::vector<TLinea> SinPrima{{QStringLiteral("I"), 1},
                                   {QStringLiteral("I"), 2},
                                   {QStringLiteral("I"), 3},
                                   {QStringLiteral("I"), 15},
                                   {QStringLiteral("E"), 50}};
const std::vector<TLinea> SinVacaciones{{QStringLiteral("I"), 1},
                                        {QStringLiteral("I"), 2},
                                        {QStringLiteral("I"), 3},
                                        {QStringLiteral("I"), 13},
                                        {QStringLiteral("E"), 50}};

TEST_F(SettlementBasesTest, TheBasesRowsOfFormatAByLineVacationAndBonus)
{
    // By line (bases of the fixture): salary V 1000 P 1100, transport V 200 P 220, overtime V 300 P 330,
    // health V 40 P 44 subtracted. Variable V 300 - 40 = 260, P 330 - 44 = 286; totals V 1460, P 1606.
    // Vacations: line base 5000 (register row 4000 + 600 = 4600 when the company validates), last salary
    // 4000. Bonus: line base 3000; with the health concept as an adjustment 3000 - 3500 = -500 -> 500.
    struct TCaso {
        // The cases are written by position and stop at the last value they change, so a new field
        // belongs at the end with a default. Placed earlier, it would shift the values of the
        // cases below.
        const char* Nombre;
        std::vector<TLinea> Lineas;
        // The expected rows in the format of Filas. An empty list also means that the record must
        // say the bases are not shown.
        QStringList Filas;
        QString Leba = QStringLiteral("S");
        bool Bases = true;
        // When false, the run looks for the concept of vacations taken, 16, in place of 15. None
        // of the line lists has a line of 16.
        bool VacacionesEnDinero = true;
        bool ValidaEmpresa = false;
        // 0 is the definitive settlement itself; from 1 on, the registers are searched for the
        // rows marked with that number.
        std::int16_t Reliquidacion = 0;
        // The concept subtracted from the bonus line's base, 0 for none. The case with 50 uses the
        // health line: 3000 - 3500 = -500, shown as 500, and the variable part is then 500 - 1100
        // = -600.
        std::int16_t AjustePrima = 0;
        std::int16_t Pais = 1;
        QString TipoSalario = QStringLiteral("F");
    };
    // Where the vacation or bonus line exists, the variable part is what its base leaves after the
    // salary: 5000 - 4000 = 1000 and 3000 - 1100 = 1900. Where it does not, the figures come from
    // the bases by line: 1460 = 1000 + 200 + 260 and 1606 = 1100 + 220 + 286. In both situations
    // the last row is the total of the column.
    const std::vector<TCaso> casos{
        {"vacation and bonus lines",
         TodasLasLineas,
         {QStringLiteral("Vacaciones|5000|Primas|3000"), QStringLiteral("Sueldo Básico|4000||1100"),
          QStringLiteral("Sueldo Variable|1000||1900"), QStringLiteral("Base Prom|5000||3000")}},
        {"bonus only, integral salary, country 11: the line bases stay",
         SinVacaciones,
         {QStringLiteral("-|-|Aguinaldo|3000"), QStringLiteral("Salario Integral|1000||1100"),
          QStringLiteral("Salario Variable|260||1900"), QStringLiteral("Base Prom|1460||3000")},
         QStringLiteral("S"),
         true,
         true,
         false,
         0,
         0,
         11,
         QStringLiteral("I")},
        {"vacation only: no bonus base, so no bonus part of the salary",
         SinPrima,
         {QStringLiteral("Vacaciones|5000|-|-"), QStringLiteral("Sueldo Básico|4000||0"),
          QStringLiteral("Sueldo Variable|1000||286"), QStringLiteral("Base Prom|5000||1606")}},
        {"vacations taken are the vacation concept: neither line is found",
         SinPrima,
         {},
         QStringLiteral("S"),
         true,
         false},
        {"bases not by line",
         TodasLasLineas,
         {QStringLiteral("Vacaciones|5000|Primas|3000")},
         QStringLiteral("N")},
        {"bases switched off", TodasLasLineas, {}, QStringLiteral("S"), false},
        {"the company validates the vacation base",
         TodasLasLineas,
         {QStringLiteral("Vacaciones|4600|Primas|3000"), QStringLiteral("Sueldo Básico|4000||1100"),
          QStringLiteral("Sueldo Variable|600||1900"), QStringLiteral("Base Prom|4600||3000")},
         QStringLiteral("S"),
         true,
         true,
         true},
        {"a negative bonus sum",
         TodasLasLineas,
         {QStringLiteral("Vacaciones|5000|Primas|500"), QStringLiteral("Sueldo Básico|4000||1100"),
          QStringLiteral("Sueldo Variable|1000||-600"), QStringLiteral("Base Prom|5000||500")},
         QStringLiteral("S"),
         true,
         true,
         false,
         0,
         50},
        // Re-settlement 3: its vacation row 4100 + 50; no bonus line of it, so the register's bonus 13 of
        // kind D, 2800, and no salary part of the bonus.
        {"re-settlement 3",
         TodasLasLineas,
         {QStringLiteral("Vacaciones|4150|Primas|2800"), QStringLiteral("Sueldo Básico|4100||0"),
          QStringLiteral("Sueldo Variable|50||2800"), QStringLiteral("Base Prom|4150||2800")},
         QStringLiteral("S"),
         true,
         true,
         false,
         3},
        {"re-settlement 5 has no vacation row: the last one, 4100 + 150",
         TodasLasLineas,
         {QStringLiteral("Vacaciones|4250|Primas|2800"), QStringLiteral("Sueldo Básico|4100||0"),
          QStringLiteral("Sueldo Variable|150||2800"), QStringLiteral("Base Prom|4250||2800")},
         QStringLiteral("S"),
         true,
         true,
         false,
         5},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        // A new engine for each case, so that a value set for one case, such as the re-settlement
        // number, does not reach the next.
        NuevaCorrida(caso.Lineas, caso.TipoSalario);
        LineaPorLinea(caso.Leba);
        Engine().gSmNroReli = caso.Reliquidacion;
        Engine().gSmPaisEmpr = caso.Pais;
        Engine().gBobases = caso.Bases;
        Engine().gBoBvacD = caso.VacacionesEnDinero;
        Engine().gBoValidaEmpre = caso.ValidaEmpresa;
        Engine().gSmCodPri1A = caso.AjustePrima;
        Preparar();

        TRepLiqDefinitiva registro;
        Engine().LlenarCdsBases(registro);
        EXPECT_EQ(Filas(), caso.Filas);
        EXPECT_EQ(registro.BaseLide.MostrBases, !caso.Filas.isEmpty());
        // This switch follows the company's parameter alone: in the case with the bases switched
        // off it is still true, although there are no rows.
        EXPECT_EQ(registro.BaseLide.MostrSBasi, caso.Leba == QStringLiteral("S"));
    }
}

// The layout reads a contract's rows through its filter, after an earlier contract of the run wrote its
// own: they still read from the last created to the first.
TEST_F(SettlementBasesTest, TheLayoutReadsAContractsBasesInReverseOrderOfCreation)
{
    NuevaCorrida(TodasLasLineas);
    Preparar();
    data::TClientDataSet& bases = Engine().cDsBases;
    // A row of employee 900002 under the same contract number, as an earlier contract of the run
    // would leave it. If the filter compared only the contract number, Filas would meet this row
    // and fail.
    bases.Insert();
    bases.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(Empleado + 1);
    bases.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(Contrato);
    bases.FieldByName(QStringLiteral("NOM_COL1")).SetAsString(QStringLiteral("Vacaciones"));
    bases.Post();
    TRepLiqDefinitiva registro;
    Engine().LlenarCdsBases(registro);
    // The filter is set after the rows are written, in the order a run does it, so the reading
    // order is tested with the filter on.
    Engine().AbiriBasesLiqDefinitiva();
    EXPECT_EQ(Filas(), (QStringList{QStringLiteral("Vacaciones|5000|Primas|3000"),
                                    QStringLiteral("Sueldo Básico|4000||1100"),
                                    QStringLiteral("Sueldo Variable|1000||1900"),
                                    QStringLiteral("Base Prom|5000||3000")}));
}

TEST_F(SettlementBasesTest, TheBaseLookUpsOfTheLayouts)
{
    // No lines are needed, because the look-ups answer from the NM_BASES rows of SetUp.
    NuevaCorrida({});
    Preparar();
    struct TCaso {
        const char* Nombre;
        bool Indemnizacion;
        QString Proceso;
        std::int32_t Concepto;
        double Base;
    };
    // The two indemnity rows are 1234 for concept 1 under settlement concept 17 and 555 for
    // concept 2 under 99. As 17 is the company's indemnity concept, asking for concept 2 gives 0
    // and not 555.
    const std::vector<TCaso> casos{
        {"vacation base of the salary", false, QStringLiteral("V"), 1, 1000},
        {"bonus base of the salary", false, QStringLiteral("P"), 1, 1100},
        {"a concept without base", false, QStringLiteral("V"), 99, 0},
        {"a null base", false, QStringLiteral("V"), 4, 0},
        {"the indemnity base of the company's indemnity concept", true, QStringLiteral("I"), 1, 1234},
        {"an indemnity base of another concept does not count", true, QStringLiteral("I"), 2, 0},
        {"the indemnity look-up keeps to its process", true, QStringLiteral("V"), 1, 0},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        const double base =
            caso.Indemnizacion
                ? Engine().ObtenerValorBaseInde(Contrato, caso.Proceso, Empleado, Proceso, caso.Concepto)
                : Engine().ObtenerValorBase(Contrato, caso.Proceso, Empleado, Proceso, caso.Concepto);
        EXPECT_EQ(base, caso.Base);
    }
    // The date must match exactly: the concept that has 1000 on 30 June gives 0 on the 29th.
    EXPECT_EQ(
        Engine().ObtenerValorBase(Contrato, QStringLiteral("V"), Empleado, rtl::EncodeDate(2025, 6, 29), 1),
        0)
        << "another date";
}

TEST_F(SettlementBasesTest, TheBaseOfTheCurrentEarnedLine)
{
    // Bonuses and their reserves (13, 14, 18) take the bonus register's base of the process date (13:
    // 2800, 14: 2600, 18: none); indemnity 17 and severance 12 their own line's base; others nothing.
    NuevaCorrida({});
    // This also removes the line of the other contract that NuevaCorrida adds, so the loop below
    // meets exactly the six lines written here.
    FLineas.EmptyDataSet();
    for (const auto& [concepto, base] : std::vector<std::pair<std::int16_t, double>>{
             {13, 11}, {14, 12}, {18, 13}, {17, 14}, {12, 15}, {1, 16}})
        AgregarLinea(Empleado, {QStringLiteral("I"), concepto}, 1, base);
    Preparar();
    const std::vector<double> esperados{2800, 2600, 0, 14, 15, 0};
    std::vector<double> obtenidos;
    // ObtenerBaseDevengado takes no argument and answers for the row the lent dataset is on, so
    // the loop moves that dataset.
    for (FLineas.First(); !FLineas.Eof(); FLineas.Next())
        obtenidos.push_back(Engine().ObtenerBaseDevengado());
    EXPECT_EQ(obtenidos, esperados);
}

TEST_F(SettlementBasesTest, TheDaysOfFormatB)
{
    // Severance days of the register rows of the definitive settlement on the process date, 100 + 80; the
    // consigned row and the other date's row do not count.
    const rtl::Variant d = rtl::Variant::FromDate(Proceso);
    Insertar(QStringLiteral("NM_CESAN"), {u"RMT_CESA", u"FEC_DESD", u"FEC_CESA", u"DIA_TRAB", u"TIP_CESA"},
             {{1, d, d, 100.0, u"D"},
              {2, d, d, 80.0, u"D"},
              {3, d, d, 50.0, u"F"},
              {4, rtl::Variant::FromDate(rtl::EncodeDate(2024, 12, 31)),
               rtl::Variant::FromDate(rtl::EncodeDate(2024, 12, 31)), 70.0, u"D"}});
    struct TCaso {
        const char* Nombre;
        // Written to DIA_TOMD and DIA_TOMT of the vacation register; the sum of both enters the
        // formula, 12 + 8 = 20 in the first case.
        double Tomados, TomadosTiempo;
        QString Calendario;
        QString Tarvo;
        double Vacaciones;
    };
    const std::vector<TCaso> casos{
        {"commercial calendar: 360 x 20 / 15 = 480, a year at most", 12, 8, QStringLiteral("C"),
         QStringLiteral("N"), 360},
        {"any other calendar: 365 x 9 / 15", 9, 0, QStringLiteral("F"), QStringLiteral("N"), 219},
        {"365 x 1.5 / 15 = 36.5 rounds to the even 36", 1, 0.5, QStringLiteral("F"), QStringLiteral("N"), 36},
        {"the Tarvo report keeps the days taken", 12, 8, QStringLiteral("C"), QStringLiteral("S"), 20},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        // The update reaches the three vacation rows of the contract, the two re-settlement ones
        // included. The 20 days expected in the Tarvo case, and not 60, show that a single row
        // counts.
        FDb->Execute(
            QStringLiteral("UPDATE NM_VACAC SET DIA_TOMD = :D, DIA_TOMT = :T WHERE COD_EMPL = 900001"),
            [&](const QString& nombre) {
                // The statement has two parameters, so a name other than D is T.
                return rtl::Variant(nombre == QStringLiteral("D") ? caso.Tomados : caso.TomadosTiempo);
            });
        NuevaCorrida({}, QStringLiteral("F"), caso.Calendario);
        // Indemnity quantities of the earned lines, 10 + 5.5; the salary line does not count.
        FLineas.EmptyDataSet();
        AgregarLinea(Empleado, {QStringLiteral("I"), 17}, 10, 0);
        // It stands between the two indemnity lines, so a sum that stopped at the first other
        // concept would give 10 instead of 15.5.
        AgregarLinea(Empleado, {QStringLiteral("I"), 1}, 30, 0);
        AgregarLinea(Empleado, {QStringLiteral("I"), 17}, 5.5, 0);
        Engine().gInReporte = 1;
        Engine().gStTarvo = caso.Tarvo;
        Preparar();
        TBasesLiqDefFomratoB bases;
        Engine().ObtenerBasesFormatoB(bases);
        // Severance and indemnity days are the same in the four cases: neither the calendar nor
        // the Tarvo switch changes them.
        EXPECT_EQ(bases.Cesantias, 180);
        EXPECT_EQ(bases.Vacaciones, caso.Vacaciones);
        EXPECT_EQ(bases.Indemnizacion, 15.5);
    }
}

TEST_F(SettlementBasesTest, TheIndemnityProtocolOfFormatB)
{
    // The company's indemnity concept 17 has protocol 10 for group 1 in the demo world; group 99 has none.
    struct TCaso {
        const char* Nombre;
        QString BaseUnica;
        std::int32_t Grupo;
        std::int32_t Protocolo;
    };
    const std::vector<TCaso> casos{
        {"the single base's protocol", QStringLiteral("S"), 1, 77},
        {"the protocol of the employee's group", QStringLiteral("N"), 1, 10},
        {"a group without protocol", QStringLiteral("N"), 99, 0},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        NuevaCorrida({}, QStringLiteral("F"), QStringLiteral("C"), caso.Grupo);
        Engine().gInReporte = 1;
        Engine().gStBasUnic = caso.BaseUnica;
        // Set in each case, so the results 10 and 0 show that it counts only when the single base
        // is "S".
        Engine().gInprotInd = 77;
        Preparar();
        TBasesLiqDefFomratoB bases;
        Engine().ObtenerBasesFormatoB(bases);
        EXPECT_EQ(bases.PrototipoIndemnizacion, caso.Protocolo);
    }
}

} // namespace
