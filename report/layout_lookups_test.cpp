/*
 * Checks the settlement engine's lookups and dataset openers against the demo database. The
 * fixture prepares a definitive run of company 1, loads the company's tables and opens a
 * connection of its own, through which tests add rows that TearDown deletes again. A typical test
 * moves QryEmpleado to one contract, overwrites fields of that row in memory, calls the engine and
 * compares the result with fixed texts or with rows read by separate SQL. The datasets are shared
 * with the engine, so order matters: a contract is located before its fields are changed, and
 * company tables are reopened after their rows change in the database.
 */
#include "library/UGnLibre.h"
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/DateTime.h"
#include "report/engine_fixture.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using rtl::Variant;

// The process date of the run. Rows inserted by the tests carry it as FEC_PAGO, which is what
// makes the engine's openers find them.
const rtl::TDateTime Proceso = rtl::EncodeDate(2025, 6, 30);

// Demo contracts of company 1: 1010000420/000003 (employer substitution, two settlement sequences, salary
// records of 2020-09-24, 2024-01-01 and 2025-01-01) and the two contracts of 1010005246, 000004 ended on
// 2024-02-29 with two vacation periods and 000005 ended on the process date.
constexpr double Sustituido = 1010000420;
// With two contracts under one employee, a lookup that matched by employee alone would give a
// wrong result here.
constexpr double DosContratos = 1010005246;
// The Peru company's first contract.
constexpr double EmpleadoPeru = 4001343;

// The engine of a definitive run of company 1 on the demo world, with the company's datasets open as
// the run leaves them for the layouts.
class LayoutLookupsTest : public engine_testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The cost-centre tables are lent only to a company with the Tarvo switch on.
        Engine().gStTarvo = QStringLiteral("S");
        PrepararDefinitivaEmpresa1(rtl::EncodeDate(2025, 6, 1), Proceso);
        AbrirEmpresa(1);
        // A second way into the same database file, for changes that the engine's open datasets do
        // not know about.
        FDb = std::make_unique<data::TSqliteDatabase>(Demo().DatabasePath());
    }
    void TearDown() override
    {
        // Test rows are recognised by these marks: cost centre 901, a bonus of 4321 and 'PRUEBA'
        // in AUT_MINT. A new insert must carry one of them, or its row stays in the demo database
        // for later tests.
        Ejecutar(QStringLiteral("DELETE FROM GN_CCOST WHERE COD_CCOS = 901"));
        Ejecutar(QStringLiteral("DELETE FROM NM_PRIMA WHERE VAL_PRIM = 4321"));
        Ejecutar(QStringLiteral("DELETE FROM NM_VACAC WHERE AUT_MINT = 'PRUEBA'"));
        FDb.reset();
        EngineTest::TearDown();
    }

    // The company's datasets the lookups read; the country comes with QryGnEmpre.
    static void AbrirEmpresa(int empresa)
    {
        // Tests call this again after changing GN_CCOST, since the engine reads the loaded rows
        // and not the table.
        for (const char* name : {"QryGnEmpre", "QryBiCargo", "QryNmMdeja", "QryGnCcost", "QryGnTipcc"})
            TDtmGnLibre::ReConsultar(Catalogue().Query(QString::fromLatin1(name)), {empresa}, true);
    }

    static SClientDataSet& Empleados() { return Catalogue().QryEmpleado; }

    static void Contrato(double empleado, const QString& contrato)
    {
        // The search uses both fields because an employee number alone may stand for two
        // contracts. The assertion leaves only this helper: if the contract is missing, the test
        // is marked as failed but its next statements still run.
        ASSERT_TRUE(
            Empleados().Locate(QStringLiteral("cod_empl;nro_cont"), Variant::ArrayOf({empleado, contrato})));
    }

    // Changes the current employee row in memory only, as a contract of that kind would read.
    static void Cambiar(const QString& campo, const Variant& valor)
    {
        // The new value stays in the client's copy of the row, so SQL run through OpenText still
        // reads the demo's own values.
        Empleados().Edit();
        Empleados().FieldByName(campo).SetValue(valor);
        Empleados().Post();
    }

    void Ejecutar(const QString& sql, const QHash<QString, Variant>& valores = {})
    {
        // Parameters are looked up by name without the colon, :F being the key "F". A name that is
        // not in the table gets a default Variant.
        FDb->Execute(sql, [&](const QString& nombre) { return valores.value(nombre); });
    }

    static QString Texto(const data::TDataSet& dataSet, const char* campo)
    {
        return dataSet.FieldByName(QString::fromLatin1(campo)).AsString();
    }

    std::unique_ptr<data::TSqliteDatabase> FDb;
};

// The left joins keep contracts whose codes are null or have no row; their names then read as
// empty texts, which is also what the engine gives for them.
TEST_F(LayoutLookupsTest, EachEmployeeReadsTheNamesOfItsCodesInTheCompanysTables)
{
    // What the company's tables hold for each contract, joined independently of the engine.
    const auto esperado = OpenText(QStringLiteral(
        "SELECT c.COD_EMPL, c.NRO_CONT, g.NOM_CARG, r.NOM_CARE, m.NOM_MDEJ, cc.COD_CCOS, cc.NOM_CCOS, "
        "  t.COD_TIPO, t.NOM_TIPO, d.NOM_TIDO, n2.NOM_NIVE AS NIVEL2, n5.NOM_NIVE AS NIVEL5 "
        "FROM NM_CONTR c JOIN BI_EMPLE e ON e.COD_EMPR = c.COD_EMPR AND e.COD_EMPL = c.COD_EMPL "
        "LEFT JOIN BI_CARGO g ON g.COD_EMPR = c.COD_EMPR AND g.COD_CARG = c.COD_CARG "
        "LEFT JOIN NM_CAREL r ON r.COD_EMPR = c.COD_EMPR AND r.COD_CARE = c.COD_CARE "
        "LEFT JOIN NM_MDEJA m ON m.COD_EMPR = c.COD_EMPR AND m.COD_MDEJ = c.COD_MDEJ "
        "LEFT JOIN GN_CCOST cc ON cc.COD_EMPR = c.COD_EMPR AND cc.COD_CCOS = c.COD_CCOS "
        "LEFT JOIN GN_TIPCC t ON t.COD_EMPR = cc.COD_EMPR AND t.COD_TIPO = cc.COD_TIPO "
        "LEFT JOIN GN_DEMPR d ON d.COD_EMPR = e.COD_EMPR AND d.TIP_DOCU = e.TIP_DOCU "
        "LEFT JOIN GN_NIVEL n2 ON n2.COD_EMPR = c.COD_EMPR AND n2.COD_ARBO = c.COD_ARBO AND n2.IDE_ARBO = "
        "'BI' "
        "  AND n2.NUM_NIVE = 2 AND n2.COD_NIVE = c.COD_NIV2 "
        "LEFT JOIN GN_NIVEL n5 ON n5.COD_EMPR = c.COD_EMPR AND n5.COD_ARBO = c.COD_ARBO AND n5.IDE_ARBO = "
        "'BI' "
        "  AND n5.NUM_NIVE = 5 AND n5.COD_NIVE = c.COD_NIV5 "
        "WHERE c.COD_EMPR = 1 ORDER BY c.COD_EMPL, c.NRO_CONT"));
    ASSERT_GE(esperado->RecordCount(), 4);
    TDtmNmReporte& motor = Engine();
    int conMotivo = 0;
    for (esperado->First(); !esperado->Eof(); esperado->Next()) {
        const QString contrato = Texto(*esperado, "NRO_CONT");
        SCOPED_TRACE(contrato.toStdString());
        Contrato(esperado->FieldByName(QStringLiteral("COD_EMPL")).AsFloat(), contrato);
        // Counts the contracts that have a retirement reason. The assertions after the loop
        // require some with one and some without, so that both outcomes of ObtenerMotivoRetiro are
        // covered.
        conMotivo += Texto(*esperado, "NOM_MDEJ").isEmpty() ? 0 : 1;

        motor.gBoUtlCarRela = false;
        EXPECT_EQ(motor.ObtenerNombreCargo(), Texto(*esperado, "NOM_CARG"));
        // This comparison relies on the demo contracts having a related position: for a null code
        // the engine would fall back to NOM_CARG while the joined NOM_CARE is empty.
        motor.gBoUtlCarRela = true;
        EXPECT_EQ(motor.ObtenerNombreCargo(), Texto(*esperado, "NOM_CARE")) << "the related position wins";
        EXPECT_EQ(motor.ObtenerMotivoRetiro(), Texto(*esperado, "NOM_MDEJ"));
        EXPECT_EQ(motor.ObtenerNombreCCosto(), Texto(*esperado, "NOM_CCOS"));
        // The engine trims and upper-cases the name and the expected text does not, so this holds
        // as long as the demo's cost-centre names are already in capitals without outer spaces.
        // The unit names below need the same.
        EXPECT_EQ(motor.ObtenerCcostoEmpleado(),
                  Texto(*esperado, "COD_CCOS") + QStringLiteral(" - ") + Texto(*esperado, "NOM_CCOS"));
        EXPECT_EQ(motor.ObtenerUnidadNegocio(),
                  Texto(*esperado, "COD_TIPO") + QStringLiteral(" - ") + Texto(*esperado, "NOM_TIPO"));
        EXPECT_EQ(motor.ObtenerNombreTipoDocumento(), Texto(*esperado, "NOM_TIDO"));
        // The engine cleans level names, whereas the expected ones are raw, so the demo's names
        // must be ones that the cleaning leaves unchanged.
        EXPECT_EQ(motor.ObtenerNombreNivel(2), Texto(*esperado, "NIVEL2"));
        EXPECT_EQ(motor.ObtenerNombreNivel(5), Texto(*esperado, "NIVEL5"));
    }
    ASSERT_GT(conMotivo, 0);
    ASSERT_LT(conMotivo, esperado->RecordCount()) << "some demo contracts have not ended";
}

// One awkward name goes through the three ways of printing it. NombreCcost takes off the outer
// spaces, ObtenerNombreCCosto also drops the no-break space and the asterisk, and
// ObtenerCcostoEmpleado keeps those two but turns the letters into capitals.
TEST_F(LayoutLookupsTest, ACostCentreNamePrintsCleanedAndItsCodeAndUnitPrintUpperCased)
{
    Ejecutar(QStringLiteral(
                 "INSERT INTO GN_CCOST (COD_EMPR, COD_CCOS, NOM_CCOS, COD_TIPO) VALUES (1, 901, :N, 3)"),
             {{QStringLiteral("N"), QStringLiteral("  Producción\u00A0Norte*  ")}});
    // Without reloading, QryGnCcost would not hold centre 901 and the code and unit texts would
    // come out empty.
    AbrirEmpresa(1);
    Contrato(Sustituido, QStringLiteral("000003"));
    Cambiar(QStringLiteral("cod_ccos"), std::int16_t{901});
    TDtmNmReporte& motor = Engine();

    EXPECT_EQ(motor.NombreCcost(901), QStringLiteral("Producción\u00A0Norte*"));
    EXPECT_EQ(motor.ObtenerNombreCCosto(), QStringLiteral("ProducciónNorte"));
    EXPECT_EQ(motor.ObtenerCcostoEmpleado(), QStringLiteral("901 - PRODUCCIÓN\u00A0NORTE*"));
    EXPECT_EQ(motor.ObtenerUnidadNegocio(), QStringLiteral("3 - UNIDAD DE OPERACIONES"));
    // A code without a row gives an empty name and no failure.
    EXPECT_EQ(motor.NombreCcost(9999), QString());

    // A type without its row, then no cost centre at all.
    Ejecutar(QStringLiteral("UPDATE GN_CCOST SET COD_TIPO = 99 WHERE COD_EMPR = 1 AND COD_CCOS = 901"));
    // The changed type is in the database alone until the tables are loaded again.
    AbrirEmpresa(1);
    EXPECT_EQ(motor.ObtenerUnidadNegocio(), QString());
    Cambiar(QStringLiteral("cod_ccos"), Variant::Null());
    for (const QString& texto :
         {motor.ObtenerNombreCCosto(), motor.ObtenerCcostoEmpleado(), motor.ObtenerUnidadNegocio()})
        EXPECT_EQ(texto, QString());
}

// Only a run of the prose report's customer is lent the cost-centre tables; any other run gets no
// cost-centre text from them, and no failure.
TEST_F(LayoutLookupsTest, WithoutTheCostCentreTablesTheCostCentreTextsAreEmpty)
{
    // The engine from SetUp was prepared with the switch on, so a new one is needed, with the
    // switch off before Preparar.
    NuevoMotor();
    Engine().gStTarvo = QStringLiteral("N");
    OpenEmployees(1);
    Preparar();
    // Any contract will do, because both lookups test for the tables before they read a field of
    // the employee.
    Catalogue().QryEmpleado.First();
    EXPECT_EQ(Engine().ObtenerCcostoEmpleado(), QString());
    EXPECT_EQ(Engine().ObtenerUnidadNegocio(), QString());
}

// Runs the upward search from different nodes and levels, including levels that are not on the
// path and a node that does not exist.
TEST_F(LayoutLookupsTest, TheOrganisationUnitIsTheAncestorAtTheLevelSoughtElseTheStartNode)
{
    // Company 1's tree: node 12 (level 5) hangs from 8 (level 4), 5 (3), 2 (2) and the root 1 (1).
    const auto nombre = [](int nodo) {
        // Reads the name of a node by its number with a single join, without the climbing that the
        // engine does.
        const auto fila =
            OpenText(QStringLiteral("SELECT a.NOM_NIVE FROM GN_ANIVE b, GN_NIVEL a WHERE b.COD_EMPR = 1 "
                                    "AND b.RMT_ANIV = :N AND a.COD_EMPR = b.COD_EMPR AND a.COD_ARBO = "
                                    "b.COD_ARBO AND a.IDE_ARBO = b.IDE_ARBO AND a.COD_NIVE = b.COD_NIVE "
                                    "AND a.NUM_NIVE = b.NUM_NIVE AND a.IDE_NIVE = b.IDE_NIVE"),
                     {nodo});
        return fila->FieldByName(QStringLiteral("NOM_NIVE")).AsString();
    };
    struct TCaso {
        int Nivel;
        int Nodo;
        int Esperado; // 0: no name
    };
    // From node 12, level 3 climbs through 8 to 5 and level 1 goes up to the root. Levels 7, 0 and
    // -1 match no node on the way, so the start node answers. Node 999 has no row and therefore no
    // name.
    const std::vector<TCaso> casos{{-1, 12, 12}, {5, 12, 12}, {3, 12, 5}, {1, 12, 1},
                                   {7, 12, 12},  {0, 12, 12}, {2, 2, 2},  {-1, 999, 0}};
    TDtmNmReporte& motor = Engine();
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(testing::Message() << "nivel " << caso.Nivel << ", nodo " << caso.Nodo);
        // The level sought is engine state and not an argument, so it has to be set before each
        // question. Node 12 is asked about repeatedly with different levels, and each question
        // must get its own answer.
        motor.SetNivelBuscado(caso.Nivel);
        EXPECT_EQ(motor.getNombreDependencia(1, 1, QStringLiteral("BI"), caso.Nodo),
                  caso.Esperado == 0 ? QString() : nombre(caso.Esperado));
    }
}

TEST_F(LayoutLookupsTest, ALevelNameNeedsTheEmployeeAndItsUnitCode)
{
    Contrato(Sustituido, QStringLiteral("000003"));
    TDtmNmReporte& motor = Engine();
    ASSERT_FALSE(motor.ObtenerNombreNivel(5).isEmpty());
    // The unit code of the previous lookup must not answer for a contract without one.
    Cambiar(QStringLiteral("cod_niv5"), Variant::Null());
    EXPECT_EQ(motor.ObtenerNombreNivel(5), QString());
    // Level 2 still answers for the same row, so the empty text above came from the missing
    // cod_niv5. It also leaves a real unit in the query before the employee code is removed.
    ASSERT_FALSE(motor.ObtenerNombreNivel(2).isEmpty());
    Cambiar(QStringLiteral("cod_empl"), Variant::Null());
    EXPECT_EQ(motor.ObtenerNombreNivel(2), QString());
}

// Goes through the pairs of type and class with the country changed where it matters.
TEST_F(LayoutLookupsTest, TheContractTypeNameFollowsTheTypeItsClassAndTheCountry)
{
    struct TCaso {
        const char16_t* Tipo;
        const char16_t* Clase;
        int Empresa; // company 1 is of country 1, company 2 of country 2
        const char16_t* Nombre;
    };
    // Class X stands for one that is not listed and falls to the type's general name. S with U is
    // tried in company 2 to show that the class is tested before the country: it does not become
    // "Pasante". P and C are given classes that mean something for other types, and ignore them.
    const std::vector<TCaso> casos{
        {u"F", u"L", 1, u"Obra o Labor Contratada"},
        {u"F", u"S", 1, u"Prestación de Servicios"},
        {u"F", u"H", 1, u"Honorarios"},
        {u"F", u"J", 1, u"Honorarios"},
        {u"F", u"X", 1, u"Fijo"},
        {u"S", u"U", 2, u"Practicante Universitario"},
        {u"S", u"X", 1, u"Sena"},
        {u"S", u"X", 2, u"Pasante"},
        {u"I", u"L", 1, u"Obra o Labor Contratada"},
        {u"I", u"E", 1, u"Enrolamiento"},
        {u"I", u"", 1, u"Indefinido"},
        {u"P", u"L", 1, u"Pensionado"},
        {u"C", u"E", 2, u"Catedrático"},
        {u"Z", u"L", 1, u""},
    };
    Contrato(Sustituido, QStringLiteral("000003"));
    for (const TCaso& caso : casos) {
        SCOPED_TRACE((QString::fromUtf16(caso.Tipo) + u'/' + QString::fromUtf16(caso.Clase) + u'/' +
                      QString::number(caso.Empresa))
                         .toStdString());
        // Only the company row changes, because the country is read from it; the employee row
        // remains the one located above.
        TDtmGnLibre::ReConsultar(Catalogue().QryGnEmpre, {caso.Empresa}, true);
        Cambiar(QStringLiteral("tip_cont"), QString::fromUtf16(caso.Tipo));
        Cambiar(QStringLiteral("tip_cnfj"), QString::fromUtf16(caso.Clase));
        EXPECT_EQ(Engine().ObtenerTipoContrato(), QString::fromUtf16(caso.Nombre));
    }
}

TEST_F(LayoutLookupsTest, TheSalaryLabelAndAmountDependOnTheSalaryAndContractKinds)
{
    // Basic salary 1000 and fixed concepts 100, 200 and 300.
    struct TCaso {
        int Empresa;
        const char16_t* Salario;
        const char16_t* Tipo;
        const char16_t* Remuneracion;
        // Goes into gSmV0000437, which affects the result only for an integral salary in company
        // 1.
        std::int16_t Variable;
        const char16_t* Etiqueta;
        double Valor;
    };
    const std::vector<TCaso> casos{
        {1, u"I", u"I", u"H", 1, u"Salario Integral", 1100},
        {1, u"I", u"S", u"C", 2, u"Salario Integral", 1200},
        {1, u"I", u"I", u"C", 3, u"Salario Integral", 1300},
        {1, u"I", u"I", u"C", 4, u"Salario Integral", 1000},
        {2, u"I", u"I", u"H", 2, u"Salario Básico", 1000},
        {1, u"F", u"A", u"H", 2, u"Apoyo de Sost.", 1000},
        {1, u"F", u"U", u"C", 2, u"Apoyo de Sost.", 1000},
        {1, u"F", u"S", u"H", 2, u"Apoyo de Sost.", 1000},
        {1, u"F", u"I", u"H", 1, u"Salario Hora", 200},
        {1, u"F", u"F", u"C", 1, u"Salario Básico", 1000},
        {1, u"F", u"", u"", 1, u"Salario Básico", 1000},
    };
    Contrato(DosContratos, QStringLiteral("000005"));
    // The four amounts differ, so the total shows which concept was used and whether it was added
    // or put in place of the basic salary.
    Cambiar(QStringLiteral("SUE_BASI"), 1000.0);
    Cambiar(QStringLiteral("CON_FIJ1"), 100.0);
    Cambiar(QStringLiteral("CON_FIJ2"), 200.0);
    Cambiar(QStringLiteral("CON_FIJ3"), 300.0);
    TDtmNmReporte& motor = Engine();
    for (const TCaso& caso : casos) {
        SCOPED_TRACE((QString::fromUtf16(caso.Salario) + u'/' + QString::fromUtf16(caso.Tipo) + u'/' +
                      QString::fromUtf16(caso.Remuneracion) + u'/' + QString::number(caso.Variable) + u'/' +
                      QString::number(caso.Empresa))
                         .toStdString());
        TDtmGnLibre::ReConsultar(Catalogue().QryGnEmpre, {caso.Empresa}, true);
        Cambiar(QStringLiteral("TIP_SALA"), QString::fromUtf16(caso.Salario));
        Cambiar(QStringLiteral("tip_cont"), QString::fromUtf16(caso.Tipo));
        Cambiar(QStringLiteral("TIP_REMU"), QString::fromUtf16(caso.Remuneracion));
        motor.gSmV0000437 = caso.Variable;
        QString etiqueta;
        // No case expects -1, so a pass proves that the engine wrote the amount.
        double valor = -1;
        motor.ObtenerEtiquetaSueldo(etiqueta, valor);
        EXPECT_EQ(etiqueta, QString::fromUtf16(caso.Etiqueta));
        EXPECT_DOUBLE_EQ(valor, caso.Valor);
    }
}

// Tries both sides of the substitution flag in an ordinary company and in company 332, there with
// and without a review date.
TEST_F(LayoutLookupsTest, TheStartDateIsTheReviewDateForCompany332ElseTheSeniorityDateUnderSubstitution)
{
    Contrato(Sustituido, QStringLiteral("000003"));
    const rtl::TDateTime revision = rtl::EncodeDate(2019, 2, 1);
    Cambiar(QStringLiteral("fec_revi"), Variant::FromDate(revision));
    const rtl::TDateTime antiguedad = Empleados().FieldByName(QStringLiteral("fec_anti")).AsDateTime();
    const rtl::TDateTime ingreso = Empleados().FieldByName(QStringLiteral("fec_ingr")).AsDateTime();
    // With equal dates the S and N cases could not be told apart.
    ASSERT_NE(antiguedad, ingreso) << "the demo's substituted contract keeps its former seniority";
    struct TCaso {
        std::int16_t Empresa;
        const char16_t* Sustitucion;
        rtl::TDateTime Fecha;
        // When false, the case runs with a null fec_revi; the cases that leave it out have the
        // review date filled.
        bool ConRevision = true;
    };
    // The company 1 cases carry a review date too, which shows that it is ignored outside company
    // 332.
    const std::vector<TCaso> casos{{1, u"S", antiguedad},
                                   {1, u"N", ingreso},
                                   {1, u"", ingreso},
                                   {332, u"S", revision},
                                   {332, u"N", revision},
                                   // Without a review date the company's contract is dated as anyone's.
                                   {332, u"S", antiguedad, false},
                                   {332, u"N", ingreso, false}};
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(testing::Message()
                     << caso.Empresa << " " << QString::fromUtf16(caso.Sustitucion).toStdString());
        // Changing the number is enough, since ObtenerFechaInicial reads nothing but this number
        // and the current employee row.
        Engine().gSmCodEmpr = caso.Empresa;
        Cambiar(QStringLiteral("SUS_PATR"), QString::fromUtf16(caso.Sustitucion));
        Cambiar(QStringLiteral("fec_revi"), caso.ConRevision ? Variant::FromDate(revision) : Variant::Null());
        EXPECT_EQ(Engine().ObtenerFechaInicial(), caso.Fecha);
    }
}

TEST_F(LayoutLookupsTest, AReviewCountsOnlyForTheSameEmployeeAndContract)
{
    data::TClientDataSet& revisiones = Catalogue().cdsRevisiones;
    // The dataset is shared with the engine, so it starts empty lest a review left there answer
    // for the contract.
    revisiones.EmptyDataSet();
    Contrato(DosContratos, QStringLiteral("000005"));
    EXPECT_FALSE(Engine().TieneRevision());
    const auto agregar = [&](double empleado, const QString& contrato) {
        revisiones.Append();
        revisiones.FieldByName(QStringLiteral("COD_REMP")).SetAsFloat(empleado);
        revisiones.FieldByName(QStringLiteral("NRO_RCON")).SetAsString(contrato);
        revisiones.Post();
    };
    // Two near misses: the right employee with another contract, and the right contract number
    // with another employee. Neither may count, even with both present.
    agregar(DosContratos, QStringLiteral("000004"));
    agregar(Sustituido, QStringLiteral("000005"));
    EXPECT_FALSE(Engine().TieneRevision());
    agregar(DosContratos, QStringLiteral("000005"));
    // Posting leaves the cursor near the new row. Going back to the first, which does not match,
    // makes the engine search for the review instead of finding it under the cursor.
    revisiones.First();
    EXPECT_TRUE(Engine().TieneRevision()) << "the review is the last row";
    revisiones.EmptyDataSet();
}

TEST_F(LayoutLookupsTest, TheCurrencySignIsTheOnlyCharacterRemovedFromAnAmount)
{
    // Separators of either style, the minus sign and the spaces around the currency sign must
    // survive, and repeated signs must all go.
    const std::vector<std::pair<QString, QString>> casos{
        {QStringLiteral("$ 1.234.567,89"), QStringLiteral(" 1.234.567,89")},
        {QStringLiteral("$$12,000.50 $"), QStringLiteral("12,000.50 ")},
        {QStringLiteral("-1.000"), QStringLiteral("-1.000")},
        {QString(), QString()}};
    for (const auto& [texto, limpio] : casos)
        EXPECT_EQ(TDtmNmReporte::LimpiarValorMoneda(texto), limpio) << texto.toStdString();
}

// Filters the same rows for two contracts in turn, without clearing anything in between.
TEST_F(LayoutLookupsTest, TheBasesFilterKeepsTheCurrentContractOnlyAndReplacesThePreviousOne)
{
    data::TClientDataSet& bases = Engine().cDsBases;
    bases.EmptyDataSet();
    // B1 and B2 belong to one contract but are kept apart by a row of another, and A1 shares their
    // employee. The filter must therefore test the contract as well and not stop at the first
    // match.
    for (const auto& [empleado, contrato, nombre] : std::vector<std::tuple<double, QString, QString>>{
             {DosContratos, QStringLiteral("000004"), QStringLiteral("A1")},
             {DosContratos, QStringLiteral("000005"), QStringLiteral("B1")},
             {Sustituido, QStringLiteral("000003"), QStringLiteral("C1")},
             {DosContratos, QStringLiteral("000005"), QStringLiteral("B2")}}) {
        bases.Append();
        bases.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(empleado);
        bases.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(contrato);
        bases.FieldByName(QStringLiteral("NOM_COL1")).SetAsString(nombre);
        bases.Post();
    }
    // Collects the names of the visible rows. It moves the cursor to the end, so anything about
    // the current row has to be checked before calling it.
    const auto filas = [&] {
        QStringList nombres;
        for (bases.First(); !bases.Eof(); bases.Next())
            nombres << Texto(bases, "NOM_COL1");
        return nombres;
    };
    struct TCaso {
        double Empleado;
        const char16_t* Contrato;
        QStringList Filas;
    };
    // The second case begins with the first one's filter still on: C1 can appear only if the new
    // condition replaces the old one.
    for (const TCaso& caso : {TCaso{DosContratos, u"000005", {QStringLiteral("B1"), QStringLiteral("B2")}},
                              TCaso{Sustituido, u"000003", {QStringLiteral("C1")}}}) {
        Contrato(caso.Empleado, QString::fromUtf16(caso.Contrato));
        // Starting from the last row makes the next check prove that the call itself goes back to
        // the first.
        bases.Last();
        Engine().AbiriBasesLiqDefinitiva();
        EXPECT_EQ(Texto(bases, "NOM_COL1"), caso.Filas.front()) << "on the first row";
        EXPECT_EQ(filas(), caso.Filas);
    }
}

TEST_F(LayoutLookupsTest, TheSettlementSequencesOpenOnlyWhenTheCompanyShowsThem)
{
    SClientDataSet& secuencias = Catalogue().Query(QStringLiteral("QryNmClide"));
    // Closed first, so that Active tells what the call below did and not what an earlier one left.
    secuencias.Close();
    Contrato(Sustituido, QStringLiteral("000003"));
    TDtmNmReporte& motor = Engine();
    motor.gBoMostrarConse = false;
    motor.AbrirNmClide();
    EXPECT_FALSE(secuencias.Active());

    motor.gBoMostrarConse = true;
    motor.AbrirNmClide();
    const auto esperado =
        OpenText(QStringLiteral("SELECT MAX(SEC_DEFI) AS SEC_DEFI, COUNT(*) AS FILAS FROM NM_CLIDE "
                                "WHERE COD_EMPR = 1 AND COD_EMPL = 1010000420 AND NRO_CONT = '000003'"));
    // With fewer than two sequences the check that the highest comes first would prove nothing.
    ASSERT_GE(esperado->FieldByName(QStringLiteral("FILAS")).AsInteger(), 2);
    EXPECT_EQ(secuencias.RecordCount(), esperado->FieldByName(QStringLiteral("FILAS")).AsInteger());
    EXPECT_EQ(secuencias.FieldByName(QStringLiteral("SEC_DEFI")).AsInteger(),
              esperado->FieldByName(QStringLiteral("SEC_DEFI")).AsInteger())
        << "the highest sequence first";

    // Another leaving date is another settlement.
    Cambiar(QStringLiteral("fec_deja"), Variant::FromDate(rtl::EncodeDate(2025, 5, 31)));
    motor.AbrirNmClide();
    EXPECT_TRUE(secuencias.IsEmpty());
}

// The records are numbered 1 to 3 by start date, and a record counts from its own first day:
// leaving on 2024-01-01 takes record 2, while leaving a day earlier takes record 1.
TEST_F(LayoutLookupsTest, TheFixedConceptsAreThoseOfTheLastSalaryRecordBeforeLeaving)
{
    // The contract's salary records start on 2020-09-24, 2024-01-01 and 2025-01-01.
    const std::vector<std::pair<rtl::TDateTime, int>> casos{{rtl::EncodeDate(2025, 6, 30), 3},
                                                            {rtl::EncodeDate(2024, 6, 30), 2},
                                                            {rtl::EncodeDate(2024, 1, 1), 2},
                                                            {rtl::EncodeDate(2023, 12, 31), 1}};
    Contrato(Sustituido, QStringLiteral("000003"));
    for (const auto& [retiro, registro] : casos) {
        SCOPED_TRACE(registro);
        Cambiar(QStringLiteral("fec_deja"), Variant::FromDate(retiro));
        Engine().AbrirOtros();
        const auto esperado =
            OpenText(QStringLiteral("SELECT VAL_CONC FROM NM_HSUEL WHERE COD_EMPR = 1 AND COD_EMPL = "
                                    "1010000420 AND NRO_CONT = '000003' AND RMT_HSUE = :R"),
                     {registro});
        SClientDataSet& sueldo = Catalogue().Query(QStringLiteral("QrySueldo"));
        ASSERT_EQ(sueldo.RecordCount(), esperado->RecordCount());
        ASSERT_FALSE(sueldo.IsEmpty());
        // The record number comes from Qryhsuel, so this also checks that the first query was
        // opened for the new leaving date before the second.
        EXPECT_EQ(sueldo.FieldByName(QStringLiteral("RMT_HSUE")).AsInteger(), registro);
        EXPECT_DOUBLE_EQ(sueldo.FieldByName(QStringLiteral("VAL_CONC")).AsFloat(),
                         esperado->FieldByName(QStringLiteral("VAL_CONC")).AsFloat());
    }
}

// Puts the two openers through the same steps: open, add a row to the table, open again unchanged,
// go to another contract and back, and change the date.
TEST_F(LayoutLookupsTest, TheBonusAndVacationRowsReopenOnlyForAnotherContractOrDate)
{
    struct TCaso {
        const char* Nombre;
        // Holds a pointer to a member function, which std::function calls on the engine passed as
        // its argument.
        std::function<bool(TDtmNmReporte&)> Abrir;
        SClientDataSet* Filas;
        // A new row of the contract on the process date, which only a reopened dataset shows.
        QString Insercion;
    };
    const std::vector<TCaso> casos{
        {"bonus", &TDtmNmReporte::AbrirNmPrima, &Catalogue().Query(QStringLiteral("QryNmPrima")),
         QStringLiteral(
             "INSERT INTO NM_PRIMA (COD_EMPR, COD_EMPL, NRO_CONT, TIP_LPRI, FEC_PAGO, FEC_HAST, COD_CONC, "
             "VAL_PRIM) VALUES (1, 1010000420, '000003', 'D', :F, :F, 14, 4321)")},
        {"vacation", &TDtmNmReporte::AbrirVacaciones, &Catalogue().Query(QStringLiteral("QryNmVacac")),
         QStringLiteral(
             "INSERT INTO NM_VACAC (COD_EMPR, COD_EMPL, NRO_CONT, FEC_PAGO, FEC_CAU1, FEC_CAU2, TIP_LIQU, "
             "AUT_MINT) VALUES (1, 1010000420, '000003', :F, '2024-01-07 00:00:00', :F, 'D', 'PRUEBA')")},
    };
    TDtmNmReporte& motor = Engine();
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        SClientDataSet& filas = *caso.Filas;
        // With the dataset closed, the first opening has to read the table, so the count taken
        // next is the state before the insert.
        filas.Close();
        // The previous case ended on another date, so the process date is set again here.
        motor.gDtFecProc = Proceso;
        Contrato(Sustituido, QStringLiteral("000003"));
        caso.Abrir(motor);
        const int antes = filas.RecordCount();
        // At least two rows are needed, because the test later steps to the second to see whether
        // the cursor returns.
        ASSERT_GE(antes, 2);
        // The row goes in through the test's own connection; the engine's open dataset does not
        // change until it is opened again.
        Ejecutar(caso.Insercion, {{QStringLiteral("F"), Variant::FromDate(Proceso)}});

        // Moves off the first row, so that the RecNo of 1 below shows that the rows were rewound
        // even though they were not read again.
        filas.Next();
        caso.Abrir(motor);
        EXPECT_EQ(filas.RecordCount(), antes) << "the same contract and date keep the rows";
        EXPECT_EQ(filas.RecNo(), 1);

        // Going to another contract and back changes the parameters twice. The second change reads
        // the original contract afresh, now with the inserted row.
        Contrato(DosContratos, QStringLiteral("000005"));
        caso.Abrir(motor);
        Contrato(Sustituido, QStringLiteral("000003"));
        caso.Abrir(motor);
        EXPECT_EQ(filas.RecordCount(), antes + 1) << "another contract reopened them";

        // The contract has no bonus or vacation rows on this date, so rows still present would be
        // those of the old date.
        motor.gDtFecProc = rtl::EncodeDate(2024, 2, 29);
        caso.Abrir(motor);
        EXPECT_TRUE(filas.IsEmpty()) << "another date reopens them";
    }
}

TEST_F(LayoutLookupsTest, TheVacationPeriodsComeLatestFirst)
{
    // The date on which contract 000004 ended, which makes its vacation periods belong to the run.
    Engine().gDtFecProc = rtl::EncodeDate(2024, 2, 29);
    Contrato(DosContratos, QStringLiteral("000004"));
    Engine().AbrirVacaciones();
    SClientDataSet& vacaciones = Catalogue().Query(QStringLiteral("QryNmVacac"));
    // This query has no condition on the date, so equal counts mean that the engine's date
    // condition lost none of the contract's periods.
    const auto esperado =
        OpenText(QStringLiteral("SELECT FEC_CAU1 FROM NM_VACAC WHERE COD_EMPR = 1 AND COD_EMPL = "
                                "1010005246 AND NRO_CONT = '000004' ORDER BY FEC_CAU1 DESC"));
    ASSERT_GE(esperado->RecordCount(), 2);
    ASSERT_EQ(vacaciones.RecordCount(), esperado->RecordCount());
    EXPECT_EQ(vacaciones.RecNo(), 1);
    // Both cursors advance together; the counts were asserted equal above, so neither runs out
    // first.
    for (esperado->First(); !esperado->Eof(); esperado->Next(), vacaciones.Next())
        EXPECT_EQ(vacaciones.FieldByName(QStringLiteral("FEC_CAU1")).AsDateTime(),
                  esperado->FieldByName(QStringLiteral("FEC_CAU1")).AsDateTime());
}

// Runs the vacation opener for Peru with different re-settlement numbers and for company 1 with
// the same kind of change, which must make no difference there.
TEST_F(LayoutLookupsTest, PeruKeepsTheVacationRowsOfTheRunsResettlementApart)
{
    // Beside the demo's settlement row and its re-settlement 01: a row that is not of the settlement and
    // one of re-settlement 03.
    for (const char* fila : {"'N', NULL", "'D', 'RELIQUIDACION DEFINITIVA 03'"})
        Ejecutar(QStringLiteral(
                     "INSERT INTO NM_VACAC (COD_EMPR, COD_EMPL, NRO_CONT, FEC_PAGO, FEC_CAU1, FEC_CAU2, "
                     "TIP_LIQU, OBS_ERVA, AUT_MINT) VALUES (3, 4001343, '000001', :F, :F, :F, %1, "
                     "'PRUEBA')")
                     .arg(QString::fromLatin1(fila)),
                 {{QStringLiteral("F"), Variant::FromDate(Proceso)}});
    struct TCaso {
        int Empresa;
        // Goes into gSmNroReli, where a value below 1 means the settlement itself.
        std::int16_t Reliquidacion;
        QStringList Observaciones;
    };
    const QString reli01 = QStringLiteral("RELIQUIDACION DEFINITIVA 01");
    const QString reli03 = QStringLiteral("RELIQUIDACION DEFINITIVA 03");
    // The inserted 'N' row has no remark, just like the settlement row, so a single empty text for
    // Peru with number 0 shows that it was left out. With 1 or 3 only that re-settlement's row
    // appears. Company 1 gets both of its rows whatever the number is.
    const std::vector<TCaso> casos{{3, 0, {QString()}},
                                   {3, 1, {reli01}},
                                   {3, 3, {reli03}},
                                   {1, 0, {QString(), reli01}},
                                   {1, 3, {QString(), reli01}}};
    TDtmNmReporte& motor = Engine();
    SClientDataSet& vacaciones = Catalogue().Query(QStringLiteral("QryNmVacac"));
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(testing::Message()
                     << "empresa " << caso.Empresa << ", reliquidación " << caso.Reliquidacion);
        // Loads the employees of the case's company, which must come before Contrato looks for one
        // of them.
        OpenEmployees(caso.Empresa, 1);
        AbrirEmpresa(caso.Empresa);
        motor.gSmCodEmpr = static_cast<std::int16_t>(caso.Empresa);
        motor.gSmNroReli = caso.Reliquidacion;
        if (caso.Empresa == 3)
            Contrato(EmpleadoPeru, QStringLiteral("000001"));
        else
            Contrato(Sustituido, QStringLiteral("000003"));
        // The Peru cases share contract and date, the values that AbrirVacaciones compares before
        // it reuses its rows. Closing the dataset makes it build the text again for the new
        // re-settlement number.
        vacaciones.Close();
        motor.AbrirVacaciones();
        QStringList observaciones;
        for (vacaciones.First(); !vacaciones.Eof(); vacaciones.Next())
            observaciones << Texto(vacaciones, "OBS_ERVA");
        // The engine orders by accrual date and not by remark, so the texts are sorted before
        // comparing; the empty one comes first.
        observaciones.sort();
        EXPECT_EQ(observaciones, caso.Observaciones);
    }
}

} // namespace
