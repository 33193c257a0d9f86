/*
 * Checks the engine's small severance lookups against the demo data: the frozen-severance filter,
 * the names of position states and third parties, and the withdrawal request of a process date.
 * The tests first place contracts or employees in the catalogue's datasets, because the engine
 * reads the contract from the current employee row. What they compare is the returned answer
 * together with what the call leaves behind, such as a dataset's filter or the two output
 * arguments.
 */
#include "db/DemoData.h"
#include "library/UGnLibre.h"
#include "platform/data/Field.h"
#include "report/engine_fixture.h"
#include "report/run_fixture.h"

namespace {

using engine_testing::FechaDe;

class SeveranceRoutinesTest : public engine_testing::EngineTest {};

// The frozen-severance filter names the contract with its quotes doubled, and gives the lines back their
// whole filter afterwards.
TEST_F(SeveranceRoutinesTest, TheFrozenSeveranceFilterQuotesTheContractAndIsUndone)
{
    engine_testing::TContratoPrueba contrato;
    contrato.Contrato = QStringLiteral("O'1");
    PrestarContratos({contrato});
    TDtmGnLibre::ReConsultar(Catalogue().QryNmParco, {1}, true);
    SClientDataSet& lineas = Catalogue().QryPrenoIngYEgr;
    lineas.Close();
    // COD_EMPR < 0 is meant to select no line, while the column names stay available for the
    // filter to refer to.
    lineas.SetCommandText(
        QStringLiteral("SELECT COD_EMPL, NRO_CONT, TIP_NOMI AS TIP_CONC, OBS_ERVA AS NOM_CONC, "
                       "VAL_ACUM, CAN_ACUM, COD_CONC, FEC_FINA FROM NM_ACUMU WHERE COD_EMPR < 0"));
    lineas.Open();
    // The false comes from the empty line set, not from a null cod_cscg: that branch returns
    // before it sets a filter, and the next check finds one.
    EXPECT_FALSE(Engine().ManejaCesanCongeladas(true));
    EXPECT_EQ(lineas.Filter(), QStringLiteral("(COD_EMPL = 1001 AND NRO_CONT = 'O''1') AND (cod_conc = 24)"));
    // With false the routine returns true without asking whether any line is left.
    EXPECT_TRUE(Engine().ManejaCesanCongeladas(false));
    EXPECT_EQ(lineas.Filter(), QStringLiteral("cod_empl > 0"));
}

// The names the statement looks up answer empty for what does not exist.
TEST_F(SeveranceRoutinesTest, PositionStatesAndThirdPartiesAreNamedOrEmpty)
{
    PrestarContratos({engine_testing::TContratoPrueba{}});
    // Both lookups pass the company code as a query parameter, so it has to be set before them.
    Engine().gSmCodEmpr = 1;
    EXPECT_EQ(Engine().NombreEstadoCargo(QStringLiteral("02")), QStringLiteral("PROVISIONAL"));
    EXPECT_EQ(Engine().NombreEstadoCargo(QStringLiteral("99")), QString());
    EXPECT_EQ(Engine().NombreTercero(800138188), QStringLiteral("FONDO DE CESANTIAS HORIZONTE"));
    EXPECT_EQ(Engine().NombreTercero(1), QString());
}

// A withdrawal request gives its value and reason; without a process date or a request there is none.
TEST_F(SeveranceRoutinesTest, TheWithdrawalRequestOfTheDateOrNone)
{
    OpenEmployees(7, 1);
    Preparar();
    TDtmNmReporte& motor = Engine();
    motor.gSmCodEmpr = 7;
    const rtl::TDateTime fecha = FechaDe(db::DemoPartialSeveranceDate().addMonths(-1));
    const auto solicitud =
        OpenText(QStringLiteral("SELECT COD_EMPL, NRO_CONT, VAL_PCES, COD_MCES FROM NM_CESPA WHERE "
                                "COD_EMPR = 7 AND FEC_PLIQ = :F"),
                 {rtl::Variant::FromDate(fecha)});
    ASSERT_FALSE(solicitud->IsEmpty());
    // ObtenerSolicitudCesantias takes employee and contract from the current employee row, so the
    // cursor must stand on the request's own contract.
    ASSERT_TRUE(Catalogue().QryEmpleado.Locate(
        QStringLiteral("cod_empl;nro_cont"),
        rtl::Variant::ArrayOf({solicitud->FieldByName(QStringLiteral("COD_EMPL")).Value(),
                               solicitud->FieldByName(QStringLiteral("NRO_CONT")).Value()})));
    struct TCaso {
        rtl::TDateTime Fecha;
        QString Motivo;
        double Valor;
    };
    // The day after the request reaches the query and finds nothing; date 0 returns before any
    // query.
    const std::vector<TCaso> casos{
        {fecha, NombreMotivoCesantias(solicitud->FieldByName(QStringLiteral("COD_MCES")).AsString()),
         solicitud->FieldByName(QStringLiteral("VAL_PCES")).AsFloat()},
        {fecha + 1, QString(), 0},
        {0, QString(), 0},
    };
    for (const TCaso& caso : casos) {
        motor.gDtFecProc = caso.Fecha;
        // Starting from "antes" and -1 shows that the outputs are reset even when there is no
        // request.
        QString motivo = QStringLiteral("antes");
        double valor = -1;
        motor.ObtenerSolicitudCesantias(motivo, valor);
        EXPECT_EQ(motivo, caso.Motivo);
        EXPECT_DOUBLE_EQ(valor, caso.Valor);
    }
    // The expected reason comes from the same function the engine uses, so two empty texts would
    // match; this rules that out.
    EXPECT_FALSE(casos.front().Motivo.isEmpty());
}

} // namespace
