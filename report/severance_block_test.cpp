/*
 * Checks the texts that the engine's ObtenerCesanLide puts into a TVCesanLide for contracts of one
 * employee. SetUp writes the register rows straight into the demo database over a connection of
 * its own, and TearDown deletes them. Both tests then keep one order: NuevaCorrida builds a
 * one-row employee set and a new engine, the test sets the run's values, Preparar replaces the
 * register query, and ObtenerCesanLide is called. One test walks a table of runs and compares the
 * block as "Name=text" lines; the other counts how often the query for the year's sums is opened.
 */
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "report/engine_fixture.h"
#include "testing/QtPrinters.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

using data::TFieldType;

// The process date of the runs and also their final date. The rows the register query must find
// carry it as severance date, and its year, 2025, is the one whose payments add up to the
// advances.
const rtl::TDateTime Proceso = rtl::EncodeDate(2025, 6, 30);
// An employee of company 1 that only this fixture writes rows for.
constexpr double Empleado = 900002;

// Gives a date the variant form it needs to stand beside texts and numbers in the rows of SetUp.
rtl::Variant Fecha(int year, int month, int day)
{
    return rtl::Variant::FromDate(rtl::EncodeDate(year, month, day));
}

// The engine of a definitive format A run of company 1 in dollars, over severance registers the test
// writes for contracts of its own employee:
// - T1: an advance of kind T in March (paid 100 and 10), the definitive row 2 on the process date (paid
//   900 and 54, balances 30 and 3) and the re-settlement row 3 (paid 950 and 57); a severance fund account.
// - T2: an advance of -900 that cancels the year's payments.
// - T3: rows of kind C: last year's (500), an advance in February (200) and the partial row (700 and 40).
// - T4: no rows.
class SeveranceBlockTest : public engine_testing::EngineTest {
protected:
    void SetUp() override
    {
        // The base fixture and the company come first; the rows are then inserted through FDb, not
        // through the engine, so the expected figures don't depend on code under test.
        EngineTest::SetUp();
        ChooseCompany(1);
        FDb = std::make_unique<data::TSqliteDatabase>(Demo().DatabasePath());
        const rtl::Variant d = rtl::Variant::FromDate(Proceso);
        const rtl::Variant nulo = rtl::Variant::Null();
        const rtl::Variant enero = Fecha(2025, 1, 1);
        const rtl::Variant marzo = Fecha(2025, 3, 31);
        // Contract, number, from, to, severance date, days, days off, salary, variable, base, interest %,
        // paid severance and interest, balances, kinds, resolution and its date, party.
        const QString sql = QStringLiteral(
            "INSERT INTO NM_CESAN (COD_EMPR, COD_EMPL, NRO_CONT, RMT_CESA, FEC_DESD, FEC_HAST, FEC_CESA, "
            "DIA_TRAB, "
            "DIA_NOTR, SUE_BASI, SAL_VARI, BAS_LIQU, POR_INTE, VAL_PCES, VAL_PINT, VAL_SCES, VAL_SINT, "
            "TIP_CESA, "
            "TIP_REGI, NRO_RESO, FEC_RESO, COD_TERC, VAL_CESA, VAL_INTE) VALUES (1, 900002, :C, :R, :DESDE, "
            ":HASTA, :CESA, :DIAS, :NOTR, :SUELDO, :VARIABLE, :BASE, :POR, :PCES, :PINT, :SCES, :SINT, "
            ":TIPO, "
            ":REGI, :RESO, :FRESO, :TERC, 1, 1)");
        // The parameter names in the same order as the values in each row of filas. A name's
        // position here is the index of its value there, so a new column has to be added at the
        // same place in both lists.
        const QStringList nombres{
            QStringLiteral("C"),     QStringLiteral("R"),      QStringLiteral("DESDE"),
            QStringLiteral("HASTA"), QStringLiteral("CESA"),   QStringLiteral("DIAS"),
            QStringLiteral("NOTR"),  QStringLiteral("SUELDO"), QStringLiteral("VARIABLE"),
            QStringLiteral("BASE"),  QStringLiteral("POR"),    QStringLiteral("PCES"),
            QStringLiteral("PINT"),  QStringLiteral("SCES"),   QStringLiteral("SINT"),
            QStringLiteral("TIPO"),  QStringLiteral("REGI"),   QStringLiteral("RESO"),
            QStringLiteral("FRESO"), QStringLiteral("TERC")};
        // Rows that end in March or in 2024 are not on the process date, so the register query
        // passes over them; they are there for the sums. VAL_CESA and VAL_INTE are not listed
        // because the statement fixes them at 1, which keeps an expected amount such as 1,030.00
        // from being read out of those columns by chance.
        const std::vector<std::vector<rtl::Variant>> filas{
            {u"T1", 1,     enero, marzo, marzo, 90.0, 0.0,  1500.0, 0.0,  1500.0,
             12.0,  100.0, 10.0,  0.0,   0.0,   u"P", u"T", nulo,   nulo, nulo},
            {u"T1",
             2,
             enero,
             d,
             d,
             180.0,
             2.0,
             1500.0,
             250.5,
             1750.5,
             12.0,
             900.0,
             54.0,
             30.0,
             3.0,
             u"D",
             u"T",
             u"RES-1",
             Fecha(2025, 7, 2),
             860002964.0},
            {u"T1", 3,     enero, d,   d,   180.0, 2.0,  1600.0,   250.5, 1850.5,
             12.5,  950.0, 57.0,  0.0, 0.0, u"R",  u"T", u"RES-2", nulo,  999.0},
            {u"T2", 1,      enero, marzo, marzo, 90.0, 0.0,  1500.0, 0.0,  1500.0,
             12.0,  -900.0, 0.0,   0.0,   0.0,   u"P", u"T", nulo,   nulo, nulo},
            {u"T2", 2,     enero, d,   d,   180.0, 0.0,  1500.0, 0.0,  1500.0,
             12.0,  900.0, 54.0,  0.0, 0.0, u"D",  u"T", nulo,   nulo, nulo},
            {u"T3",
             1,
             Fecha(2024, 3, 1),
             Fecha(2024, 12, 31),
             Fecha(2024, 12, 31),
             300.0,
             0.0,
             1500.0,
             0.0,
             1500.0,
             12.0,
             500.0,
             0.0,
             0.0,
             0.0,
             u"F",
             u"C",
             nulo,
             nulo,
             nulo},
            {u"T3",
             2,
             Fecha(2025, 2, 1),
             Fecha(2025, 2, 28),
             Fecha(2025, 2, 28),
             28.0,
             0.0,
             1500.0,
             0.0,
             1500.0,
             12.0,
             200.0,
             0.0,
             0.0,
             0.0,
             u"P",
             u"C",
             nulo,
             nulo,
             nulo},
            {u"T3", 3,     enero, d,   d,   180.0, 0.0,  1500.0, 0.0,  1500.0,
             12.0,  700.0, 40.0,  0.0, 0.0, u"P",  u"C", nulo,   nulo, nulo}};
        for (const std::vector<rtl::Variant>& fila : filas)
            Ejecutar(sql, [&](const QString& nombre) {
                // Called with a parameter's name, without the colon. A name that is missing from
                // nombres gives index -1, which becomes a huge unsigned number, and at() then
                // throws instead of inserting a wrong value.
                return fila.at(static_cast<std::size_t>(nombres.indexOf(nombre)));
            });
        // Only T1 gets a fund account, so T4 can show the text for a contract that has none. The
        // statement has no parameters, hence the callback that returns an empty variant.
        Ejecutar(QStringLiteral(
                     "INSERT INTO NM_CUENT (COD_EMPR, COD_EMPL, NRO_CONT, TIP_ENTI, COD_ENTI, COD_SUCU, "
                     "NRO_CUEN) VALUES (1, 900002, 'T1', 'AFC', 41, 0, '123-45')"),
                 [](const QString&) { return rtl::Variant(); });
    }
    void TearDown() override
    {
        // Deletes by employee, which covers the four contracts at once, and does so while FDb is
        // still open. Rows left behind would still be there when the SetUp of the next test
        // inserts the same ones again.
        for (const char* table : {"NM_CESAN", "NM_CUENT"})
            Ejecutar(QStringLiteral("DELETE FROM %1 WHERE COD_EMPL = 900002").arg(QString::fromLatin1(table)),
                     [](const QString&) { return rtl::Variant(); });
        FDb.reset();
        EngineTest::TearDown();
    }

    void Ejecutar(const QString& sql, const data::TParamValues& values) { FDb->Execute(sql, values); }

    // A new engine over the contract; the test sets the run's values and then prepares it.
    void NuevaCorrida(const QString& contrato)
    {
        // No scroll handler may run while the single row is taken down and rebuilt, because the
        // engine of the previous case is about to be replaced. The definitions are then set with
        // the data set closed, before CreateDataSet builds its columns from them.
        FEmpleados.AfterScroll = nullptr;
        FEmpleados.Close();
        FEmpleados.FieldDefs() = {{QStringLiteral("cod_empr"), TFieldType::ftSmallint},
                                  {QStringLiteral("cod_empl"), TFieldType::ftFloat},
                                  {QStringLiteral("nro_cont"), TFieldType::ftString, 12},
                                  {QStringLiteral("rmt_nive"), TFieldType::ftFloat},
                                  {QStringLiteral("fec_deja"), TFieldType::ftDateTime}};
        FEmpleados.CreateDataSet();
        FEmpleados.Append();
        FEmpleados.FieldByName(QStringLiteral("cod_empr")).SetValue(std::int16_t{1});
        FEmpleados.FieldByName(QStringLiteral("cod_empl")).SetValue(Empleado);
        FEmpleados.FieldByName(QStringLiteral("nro_cont")).SetValue(contrato);
        FEmpleados.FieldByName(QStringLiteral("rmt_nive")).SetValue(1.0);
        // The employee row carries the process date too, so row and run agree on the date.
        FEmpleados.FieldByName(QStringLiteral("fec_deja")).SetValue(rtl::Variant::FromDate(Proceso));
        FEmpleados.Post();
        // A new engine for each run, so that filters, open queries and remembered values of an
        // earlier case can't decide the result of the next one.
        FEngine = NewEngine();
        Engine().DCOMCnction = &catalogue_testing::ProbeForm->DCOMCnction;
        // The engine gets the address of the fixture's data set, not a copy, so it reads the row
        // posted above.
        Engine().pQrEmpleado = &FEmpleados;
        Engine().gDtFecProc = Proceso;
        Engine().gDtFecFina = Proceso;
        // Defaults for a run. A test may replace them, as the table test does with the driver, but
        // has to do so before it calls Preparar.
        Engine().gStDriver = QStringLiteral("ORA");
        Engine().gStSimboloMoneda = QStringLiteral("US$");
    }
    void Preparar()
    {
        // The base preparation runs first, since the lines below replace the register's query and
        // a filter on the prepared data sets.
        EngineTest::Preparar();
        // The register of a definitive run, in register order.
        Registro().Close();
        // A row belongs to the run when its severance date or its end date is the process date.
        // That leaves rows 2 and 3 for T1, row 2 for T2, row 3 for T3 and nothing for T4. The
        // order by rmt_cesa matters: a re-settlement number is a position in this list, so 1 means
        // T1's row 3 and not the row numbered 1.
        Registro().SetCommandText(
            QStringLiteral("select * from nm_cesan where cod_empr = :codempr and cod_empl = :codempl"
                           " and nro_cont = :nrocont and (fec_cesa = :feccesa or fec_hast = :feccesa)"
                           " order by rmt_cesa"));
        // A filter that the call under test must replace. The table test expects "cod_empl > 0"
        // afterwards, which would prove little if the filter had not been set to something else
        // first.
        Privado(QStringLiteral("QryPrenoIngYEgr"))->SetFilter(QStringLiteral("cod_empl = 1"));
        FEmpleados.First();
    }

    // Looked up at each call and not kept in a member, because NuevaCorrida replaces the engine.
    SClientDataSet& Registro() { return *Privado(QStringLiteral("QryRegLiqu")); }

    // The block, each text as "Name=text".
    static QStringList Textos(const TVCesanLide& b)
    {
        // The one flag of the block is written as true or false, so that it can be compared in the
        // same list as the texts.
        QStringList textos{QStringLiteral("CesanParci=") +
                           (b.CesanParci ? QStringLiteral("true") : QStringLiteral("false"))};
        // Pairs each name with the address of its text. A text added to the block is not checked
        // until it is added here as well.
        for (const auto& [nombre, texto] : std::vector<std::pair<const char*, const QString*>>{
                 {"TipoCesant", &b.TipoCesant}, {"SueldoBPro", &b.SueldoBPro}, {"BaseVariab", &b.BaseVariab},
                 {"NomBasLiqu", &b.NomBasLiqu}, {"BaseLiquid", &b.BaseLiquid}, {"FecCausaIn", &b.FecCausaIn},
                 {"FecCausaFn", &b.FecCausaFn}, {"DiasTRabaj", &b.DiasTRabaj}, {"DiasNtraba", &b.DiasNtraba},
                 {"PorcenInte", &b.PorcenInte}, {"VCCesanCau", &b.VCCesanCau}, {"VCAnticipC", &b.VCAnticipC},
                 {"VCTotaCesa", &b.VCTotaCesa}, {"VCCesaAPag", &b.VCCesaAPag}, {"VCSaldoCes", &b.VCSaldoCes},
                 {"VCCesanCon", &b.VCCesanCon}, {"VCTGerCesa", &b.VCTGerCesa}, {"VIInterCau", &b.VIInterCau},
                 {"VIAnticipI", &b.VIAnticipI}, {"VITotaInte", &b.VITotaInte}, {"VIInteAPag", &b.VIInteAPag},
                 {"VISaldoInt", &b.VISaldoInt}, {"FondoCesan", &b.FondoCesan}, {"NumeroCuen", &b.NumeroCuen},
                 {"NomTercero", &b.NomTercero}, {"ResolNumer", &b.ResolNumer}, {"ResolFecha", &b.ResolFecha}})
            textos << QString::fromLatin1(nombre) + u'=' + *texto;
        return textos;
    }

    // The fixture's own connection, open from SetUp to TearDown.
    std::unique_ptr<data::TSqliteDatabase> FDb;
    // The run's employee query in memory: one row, rebuilt by NuevaCorrida for each contract.
    SClientDataSet FEmpleados{QStringLiteral("QryEmpleado")};
};

// Row 2 of T1: the year's sums of kind T up to register 2 are 100 + 900 and 10 + 54, so the advances are
// 100 and 10; accrued 900 + 30 + 100 and 54 + 3 + 10.
const QStringList DefinitivaT1{QStringLiteral("CesanParci=false"),
                               QStringLiteral("TipoCesant=Definitiva"),
                               QStringLiteral("SueldoBPro=US$ 1,500.00"),
                               QStringLiteral("BaseVariab=US$ 250.50"),
                               QStringLiteral("NomBasLiqu=Base de Liquidación :"),
                               QStringLiteral("BaseLiquid=US$ 1,750.50"),
                               QStringLiteral("FecCausaIn=01/01/2025"),
                               QStringLiteral("FecCausaFn=30/06/2025"),
                               QStringLiteral("DiasTRabaj=180"),
                               QStringLiteral("DiasNtraba=2"),
                               QStringLiteral("PorcenInte=12 %"),
                               QStringLiteral("VCCesanCau=US$ 1,030.00"),
                               QStringLiteral("VCAnticipC=US$ 100.00"),
                               QStringLiteral("VCTotaCesa=US$ 930.00"),
                               QStringLiteral("VCCesaAPag=US$ 900.00"),
                               QStringLiteral("VCSaldoCes=US$ 30.00"),
                               QStringLiteral("VCCesanCon="),
                               QStringLiteral("VCTGerCesa="),
                               QStringLiteral("VIInterCau=US$ 67.00"),
                               QStringLiteral("VIAnticipI=US$ 10.00"),
                               QStringLiteral("VITotaInte=US$ 57.00"),
                               QStringLiteral("VIInteAPag=US$ 54.00"),
                               QStringLiteral("VISaldoInt=US$ 3.00"),
                               QStringLiteral("FondoCesan="),
                               QStringLiteral("NumeroCuen="),
                               QStringLiteral("NomTercero="),
                               QStringLiteral("ResolNumer="),
                               QStringLiteral("ResolFecha=")};

// Row 3 of T1, the re-settlement: sums up to register 3 are 1950 and 121, advances 1000 and 64.
const QStringList ReliquidacionT1{QStringLiteral("TipoCesant="),
                                  QStringLiteral("SueldoBPro=US$ 1,600.00"),
                                  QStringLiteral("BaseLiquid=US$ 1,850.50"),
                                  QStringLiteral("PorcenInte=12.5 %"),
                                  QStringLiteral("VCCesanCau=US$ 1,950.00"),
                                  QStringLiteral("VCAnticipC=US$ 1,000.00"),
                                  QStringLiteral("VCTotaCesa=US$ 950.00"),
                                  QStringLiteral("VCCesaAPag=US$ 950.00"),
                                  QStringLiteral("VCSaldoCes=US$ 0.00"),
                                  QStringLiteral("VIInterCau=US$ 121.00"),
                                  QStringLiteral("VIAnticipI=US$ 64.00"),
                                  QStringLiteral("VITotaInte=US$ 57.00")};

TEST_F(SeveranceBlockTest, TheSeveranceBlockOfTheRegisterRowOfTheRun)
{
    struct TCaso {
        const char* Nombre;
        QString Contrato;
        // Position in the register of the process date: 0 takes the first row and 1 the second,
        // while -1 takes the last one and leaves the register unfiltered.
        std::int16_t Reliquidacion;
        QString Tipo;
        QStringList Textos;     // the texts checked
        QString FiltroRegistro; // empty when the register stays unfiltered
        QString Driver = QStringLiteral("ORA");
    };
    // T1 runs over the same row as D and as P: D leaves fund, party and resolution blank, P fills
    // them. In T2 the severance sum is -900 + 900 = 0, so the advance is 0 and not 0 - 900; the
    // interest sum of 54 less the 54 paid also leaves 0. T3 runs as D but expects Parcial, because
    // that text follows the row's TIP_CESA. T4 runs as P because D would leave NumeroCuen blank,
    // and its filter on register 0 matches no row.
    const std::vector<TCaso> casos{
        {"the first register row", QStringLiteral("T1"), 0, QStringLiteral("D"), DefinitivaT1,
         QStringLiteral("rmt_cesa = 2")},
        {"a kind other than definitive names the resolution, the party and the fund",
         QStringLiteral("T1"),
         0,
         QStringLiteral("P"),
         {QStringLiteral("FondoCesan=FONDO DE CESANTIAS HORIZONTE"), QStringLiteral("NumeroCuen=123-45"),
          QStringLiteral("NomTercero=BANCO ANDINO"), QStringLiteral("ResolNumer=RES-1"),
          QStringLiteral("ResolFecha=02/07/2025"), QStringLiteral("VCAnticipC=US$ 100.00")},
         QStringLiteral("rmt_cesa = 2")},
        {"re-settlement 1 is the second row", QStringLiteral("T1"), 1, QStringLiteral("D"), ReliquidacionT1,
         QStringLiteral("rmt_cesa = 3")},
        {"without re-settlement number, the last row and the highest number", QStringLiteral("T1"), -1,
         QStringLiteral("D"), ReliquidacionT1, QString(), QStringLiteral("MSSQL")},
        {"a year whose payments sum to 0 has no advance",
         QStringLiteral("T2"),
         0,
         QStringLiteral("D"),
         {QStringLiteral("VCAnticipC=US$ 0.00"), QStringLiteral("VCCesanCau=US$ 900.00"),
          QStringLiteral("VIAnticipI=US$ 0.00"), QStringLiteral("VIInterCau=US$ 54.00")},
         QStringLiteral("rmt_cesa = 2")},
        // Kind C rows of the year: 200 + 700, so the advance is 200; last year's row does not count.
        {"the advances of kind C rows of the year",
         QStringLiteral("T3"),
         0,
         QStringLiteral("D"),
         {QStringLiteral("CesanParci=true"), QStringLiteral("TipoCesant=Parcial"),
          QStringLiteral("VCAnticipC=US$ 200.00"), QStringLiteral("VCCesanCau=US$ 900.00"),
          QStringLiteral("VIAnticipI=US$ 0.00"), QStringLiteral("VIInterCau=US$ 40.00")},
         QStringLiteral("rmt_cesa = 3")},
        {"no register row",
         QStringLiteral("T4"),
         0,
         QStringLiteral("P"),
         {QStringLiteral("CesanParci=false"),
          QStringLiteral("TipoCesant="),
          QStringLiteral("SueldoBPro=US$ 0.00"),
          QStringLiteral("BaseVariab=US$ 0.00"),
          QStringLiteral("NomBasLiqu=Base de Liquidación :"),
          QStringLiteral("BaseLiquid=US$ 0.00"),
          QStringLiteral("FecCausaIn="),
          QStringLiteral("FecCausaFn="),
          QStringLiteral("DiasTRabaj=0"),
          QStringLiteral("DiasNtraba=0"),
          QStringLiteral("PorcenInte="),
          QStringLiteral("VCCesanCau=US$ 0.00"),
          QStringLiteral("VCAnticipC=US$ 0.00"),
          QStringLiteral("VCTotaCesa=US$ 0.00"),
          QStringLiteral("VCCesaAPag=US$ 0.00"),
          QStringLiteral("VCSaldoCes=US$ 0.00"),
          QStringLiteral("VIInterCau=US$ 0.00"),
          QStringLiteral("VIAnticipI=US$ 0.00"),
          QStringLiteral("VITotaInte=US$ 0.00"),
          QStringLiteral("VIInteAPag=US$ 0.00"),
          QStringLiteral("VISaldoInt=US$ 0.00"),
          QStringLiteral("FondoCesan="),
          QStringLiteral("NumeroCuen=No Tiene Cuenta en Fondos de Cesantías"),
          QStringLiteral("NomTercero="),
          QStringLiteral("ResolNumer="),
          QStringLiteral("ResolFecha=")},
         QStringLiteral("rmt_cesa = 0")},
    };
    // The run's symbol is also the platform's while it runs.
    const rtl::CurrencySymbolScope moneda(QStringLiteral("US$"));
    // Each case starts from a new engine, and its values are set between NuevaCorrida and
    // Preparar; set earlier, they would go to the engine that is then replaced.
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        NuevaCorrida(caso.Contrato);
        Engine().gSmNroReli = caso.Reliquidacion;
        Engine().gStTipCesa = caso.Tipo;
        Engine().gStDriver = caso.Driver;
        Preparar();

        // A new block for each case, so a text that the engine fails to set can't be left over
        // from the case before.
        TVCesanLide bloque;
        Engine().ObtenerCesanLide(bloque);
        const QStringList textos = Textos(bloque);
        QStringList revisados;
        // Picks the block's line for each expected name, in the order of the expected list, so a
        // case may check only some of the texts. The "=" at the end of the pattern makes the whole
        // name match. A name the block doesn't have adds nothing, and the lists then differ in
        // length.
        for (const QString& esperado : caso.Textos)
            revisados << textos.filter(
                QRegularExpression(QStringLiteral("^") + esperado.section(u'=', 0, 0) + QStringLiteral("=")));
        EXPECT_EQ(revisados, caso.Textos);
        // Visibility follows the kind of the run and not that of the row: T3 runs as D over a row
        // of kind P and still expects true.
        EXPECT_EQ(Engine().gBoVisible, caso.Tipo == QStringLiteral("D"));
        // Without a re-settlement number the register must stay unfiltered; otherwise the filter
        // must name the RMT_CESA of the chosen row, 0 when there is none.
        EXPECT_EQ(Registro().Filtered(), !caso.FiltroRegistro.isEmpty());
        if (!caso.FiltroRegistro.isEmpty()) {
            EXPECT_EQ(Registro().Filter(), caso.FiltroRegistro);
        }
        EXPECT_EQ(Privado(QStringLiteral("QryPrenoIngYEgr"))->Filter(), QStringLiteral("cod_empl > 0"));
    }
}

TEST_F(SeveranceBlockTest, TheYearsSumsAreReopenedOnlyForOtherValues)
{
    NuevaCorrida(QStringLiteral("T1"));
    Preparar();
    SClientDataSet& sumas = *Privado(QStringLiteral("QrySumCesan"));
    // Counting starts after Preparar, so an opening during the preparation would not be included.
    int aperturas = 0;
    sumas.AfterOpen = [&](data::TDataSet&) { ++aperturas; };
    TVCesanLide bloque;
    Engine().ObtenerCesanLide(bloque);
    // The second call has the same contract and register number, so the sums already open must
    // serve it and the count stays at 1.
    Engine().ObtenerCesanLide(bloque);
    EXPECT_EQ(aperturas, 1) << "the same contract and register";
    // Moves the run to T1's row 3. The sums now have to reach register 3, so they are opened
    // again: 100 + 900 + 950 = 1,950, less the 950 paid by that row, is the advance of 1,000
    // expected below. Sums kept from the earlier calls would give another figure.
    Engine().gSmNroReli = 1;
    Engine().ObtenerCesanLide(bloque);
    EXPECT_EQ(aperturas, 2) << "another register number";
    EXPECT_EQ(bloque.VCAnticipC, QStringLiteral("US$ 1,000.00"));
    // The handler holds a reference to the local counter, while the data set belongs to the engine
    // and outlives this function. The checks above are EXPECT and not ASSERT, so a failed one
    // still reaches this line.
    sumas.AfterOpen = nullptr;
}

} // namespace
