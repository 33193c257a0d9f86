/*
 * Checks three things about the engine once it is built: which script functions its layouts
 * declare, whether the dataset names listed in a layout can be found, and whether moving the local
 * list drags the employee query along. The first test builds its own engine, because a global has
 * to be set beforehand; the other two use the fixture's Engine(). The table-like checks run in
 * loops, so a trace carries the layout's name into a failure message.
 */
#include "report/DNmReporte.h"
#include "report/engine_fixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine_testing::EngineTest;

TEST_F(EngineTest, CreationDeclaresEachLayoutsScriptFunctionsAndClearsTheFixedConceptsFlag)
{
    // Set to true before the engine exists, so that the false read afterwards can only come from
    // its creation. Swapping these two lines would leave the flag true and fail the check.
    gBoImprimirConcep = true;
    const std::unique_ptr<TDtmNmReporte> engine = NewEngine();
    EXPECT_FALSE(gBoImprimirConcep);

    // The loop below walks this list and not the cases' own lists, so a function named only in a
    // case would go unchecked. A new script function has to be added here as well as to its
    // layouts.
    const QStringList all{QStringLiteral("NombreEstadoCargo"),     QStringLiteral("NombreCcost"),
                          QStringLiteral("getNombreDependencia"),  QStringLiteral("DiasTrabRptCesantias"),
                          QStringLiteral("NombreTercero"),         QStringLiteral("Year"),
                          QStringLiteral("FloatToStrF"),           QStringLiteral("ManejaCesanCongeladas"),
                          QStringLiteral("AbrirQuerys"),           QStringLiteral("DiasTrabPeru"),
                          QStringLiteral("QryConcParcoIsEmpty"),   QStringLiteral("CalcularBasesPeru"),
                          QStringLiteral("IngresosNoAfectos"),     QStringLiteral("ValorEscritoP"),
                          QStringLiteral("AportesContribuciones"), QStringLiteral("AbiriBasesLiqDefinitiva"),
                          QStringLiteral("ObtenerDevenlide"),      QStringLiteral("ObtenerDeduclide"),
                          QStringLiteral("AbrirVacaciones"),       QStringLiteral("AbrirNmClide"),
                          QStringLiteral("AbrirNmPrima"),          QStringLiteral("AbrirCdsResumen"),
                          QStringLiteral("CalculateDeven2"),       QStringLiteral("AbrirOtros")};
    struct TCase {
        const reporting::TReport* Report;
        QStringList Functions;
    };
    // The cases hold the addresses of the engine's members, so the engine must outlive them. An
    // empty list is a real expectation: frxRptTarvo must declare none of the 24 names.
    const std::vector<TCase> cases{
        {&engine->frxRptCesantias,
         {QStringLiteral("NombreEstadoCargo"), QStringLiteral("NombreCcost"),
          QStringLiteral("getNombreDependencia"), QStringLiteral("DiasTrabRptCesantias"),
          QStringLiteral("NombreTercero"), QStringLiteral("Year"), QStringLiteral("FloatToStrF"),
          QStringLiteral("ManejaCesanCongeladas"), QStringLiteral("AbrirQuerys")}},
        {&engine->frxRptDefinitivaPe,
         {QStringLiteral("NombreCcost"), QStringLiteral("DiasTrabPeru"),
          QStringLiteral("QryConcParcoIsEmpty"), QStringLiteral("CalcularBasesPeru"),
          QStringLiteral("IngresosNoAfectos"), QStringLiteral("ValorEscritoP"),
          QStringLiteral("AportesContribuciones"), QStringLiteral("AbrirVacaciones")}},
        {&engine->frxReport,
         {QStringLiteral("FloatToStrF"), QStringLiteral("AbiriBasesLiqDefinitiva"),
          QStringLiteral("ObtenerDevenlide"), QStringLiteral("ObtenerDeduclide"),
          QStringLiteral("AbrirVacaciones"), QStringLiteral("AbrirNmClide"), QStringLiteral("AbrirNmPrima"),
          QStringLiteral("AbrirOtros")}},
        {&engine->frxReport1,
         {QStringLiteral("AbrirCdsResumen"), QStringLiteral("ObtenerDevenlide"),
          QStringLiteral("ObtenerDeduclide"), QStringLiteral("AbrirOtros")}},
        {&engine->frxReport2,
         {QStringLiteral("FloatToStrF"), QStringLiteral("ObtenerDevenlide"),
          QStringLiteral("ObtenerDeduclide"), QStringLiteral("AbrirNmClide"),
          QStringLiteral("CalculateDeven2"), QStringLiteral("AbrirOtros")}},
        {&engine->frxLiquDefinSN, {QStringLiteral("FloatToStrF")}},
        {&engine->frxCesanPar, {QStringLiteral("FloatToStrF")}},
        {&engine->frxRptTarvo, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Report->Layout().Name.toStdString());
        // Checked in both directions, so a surplus declaration fails just like a missing one.
        // Year, for example, is asked for as YEAR: frxRptCesantias must answer "Year" and
        // frxReport an empty string.
        for (const QString& function : all) {
            SCOPED_TRACE(function.toStdString());
            // Declared with the spelling of the declaration, whatever case the layout calls it in.
            EXPECT_EQ(c.Report->DeclaredFunction(function.toUpper()),
                      c.Functions.contains(function) ? function : QString());
        }
    }
}

TEST_F(EngineTest, EveryLayoutFindsTheReportDatasetsItNames)
{
    const std::vector<const reporting::TReport*> reports{
        &Engine().frxReport,   &Engine().frxReport1,      &Engine().frxReport2,
        &Engine().frxCesanPar, &Engine().frxRptCesantias, &Engine().frxRptDefinitivaPe,
        &Engine().frxRptTarvo, &Engine().frxLiquDefinSN};
    for (const reporting::TReport* report : reports) {
        SCOPED_TRACE(report->Layout().Name.toStdString());
        // Without this check a layout with no dataset names would pass, as the inner loop would
        // have nothing to run over.
        EXPECT_FALSE(report->Layout().DataSets.isEmpty());
        for (const QString& userName : report->Layout().DataSets) {
            const reporting::TReportDataSet* found = report->FindDataSet(userName);
            // Asserted rather than expected because the next line dereferences the pointer. A
            // failure ends the whole test, so the layouts after it are not examined.
            ASSERT_NE(found, nullptr) << userName.toStdString();
            EXPECT_EQ(found->UserName(), userName);
        }
    }
}

TEST_F(EngineTest, TheLocalListMovesTheEmployeeQueryOntoItsContract)
{
    OpenEmployees(1);
    SClientDataSet& employees = Catalogue().QryEmpleado;
    // The contract is taken from the last row and the query then sent back to the first, so the
    // two positions differ. This needs at least two employee rows; with one, the final checks
    // would hold without any move.
    employees.Last();
    const double employee = employees.FieldByName(QStringLiteral("cod_empl")).AsFloat();
    const QString contract = employees.FieldByName(QStringLiteral("nro_cont")).AsString();
    Preparar();
    employees.First();

    data::TClientDataSet& local = Engine().QryLocal;
    local.Append();
    local.FieldByName(QStringLiteral("RMT_EMPL")).SetAsFloat(0);
    // Employee code and contract number together point the local row at the remembered contract.
    local.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(employee);
    local.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(contract);
    local.Post();
    // Rewound again after the Post, so that local.First() is the only step left between this
    // position and the checks.
    employees.First();
    local.First();

    // Exact comparison of doubles is fine here, since the code was copied and never calculated
    // with. The contract is compared too, because the code alone would not tell two contracts of
    // one employee apart.
    EXPECT_EQ(employees.FieldByName(QStringLiteral("cod_empl")).AsFloat(), employee);
    EXPECT_EQ(employees.FieldByName(QStringLiteral("nro_cont")).AsString(), contract);
}

} // namespace
