/*
 * Checks the parameter table and its two functions against a second, handwritten list of the
 * names, so a row renamed, moved or dropped in the table shows up as a difference. The writer's
 * tests fill a request in which each value is its parameter's own name, then look at the order,
 * the content and the error for a missing entry. The reader's tests fill a list, copy it into a
 * new engine and read the fields back through the table's member pointers. A parameter added to
 * the table has to be added to Nombres and to the expected count as well.
 */
#include "library/uTzrParametros.h"
#include "platform/rtl/Exception.h"
#include "report/DNmReporte.h"
#include "report/run_parameters.h"
#include "testing/QtPrinters.h"
#include "testing/UiApplication.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace {

// The list as the server's process and the engine read it, in order.
const QStringList Nombres{
    QStringLiteral("pSmCodEmpr"),
    QStringLiteral("pInTipCesa"),
    QStringLiteral("pSmReporte"),
    QStringLiteral("pDtFecProc"),
    QStringLiteral("pStDriver"),
    QStringLiteral("pStTipCesa"),
    QStringLiteral("pStTiposDeNominaSelec"),
    QStringLiteral("pSmNroReli"),
    QStringLiteral("pInReporte"),
    QStringLiteral("pStFiltQryEmpleado"),
    QStringLiteral("pSmPaisEmpr"),
    QStringLiteral("pBoFonCesan"),
    QStringLiteral("pChEvaAudi"),
    QStringLiteral("pBoRptSusticion"),
    QStringLiteral("pBoRptCesion"),
    QStringLiteral("pBoMostrarDecBase"),
    QStringLiteral("pStSubtitulo"),
    QStringLiteral("pSmCodPri1A"),
    QStringLiteral("pSmCodPri1D"),
    QStringLiteral("pSmCodPri2A"),
    QStringLiteral("pSmCodPri2D"),
    QStringLiteral("pStNombProg"),
    QStringLiteral("pStCodiUsua"),
    QStringLiteral("pBoExtCont"),
    QStringLiteral("pBoConsignacion"),
    QStringLiteral("pBoBanco"),
    QStringLiteral("pBoImprimirConceptoFijo"),
    QStringLiteral("pInMuestraPerfilLiquidacion"),
    QStringLiteral("pInVisualizar"),
    QStringLiteral("pBoDatAdic"),
    QStringLiteral("pBoResumen"),
    QStringLiteral("pBoBaseSeguridad"),
    QStringLiteral("pStTxtCesi"),
    QStringLiteral("pBoMotivoRetiro"),
    QStringLiteral("pBoSecCcos"),
    QStringLiteral("pInGrpDiasT"),
    QStringLiteral("pBobases"),
    QStringLiteral("pBoBvacD"),
    QStringLiteral("pBoValidaEmpre"),
    QStringLiteral("pBoUtlCarRela"),
    QStringLiteral("pBoEnvioCorreo"),
    QStringLiteral("pBoCorreoInstitucional"),
    QStringLiteral("pStCodProt"),
    QStringLiteral("pStCodProt2"),
    QStringLiteral("pStCodProt3"),
    QStringLiteral("pStSimboloMoneda"),
    QStringLiteral("pStRutaFirma"),
    QStringLiteral("pBoAreaRiesgo"),
    QStringLiteral("pBoGeneraPDF"),
    QStringLiteral("pStRutaPDF"),
    QStringLiteral("pBoRevision"),
    QStringLiteral("pStCdsWord"),
    QStringLiteral("pBoAnexo"),
    QStringLiteral("pInSalxDia"),
    QStringLiteral("pInNivelBuscado"),
    QStringLiteral("pStTarvo"),
    QStringLiteral("pBoAgrpConce"),
    QStringLiteral("pBoCamNatu"),
    QStringLiteral("pBoTomDesc"),
    QStringLiteral("pBoVizFirm"),
    QStringLiteral("pStRutEncabezado"),
    QStringLiteral("pStBrelda"),
    QStringLiteral("pSmCodProtInde"),
    QStringLiteral("pBoExcProt"),
    QStringLiteral("pStQuelvar"),
};

// The one name whose presence depends on where the run takes place; the tests derive the remote
// list by removing it.
const QString EvaluacionName = QStringLiteral("pChEvaAudi");

QString Nombre(const TParametroCorrida& p)
{
    return QString::fromUtf16(p.Nombre);
}

// Every parameter with its own name as its value.
TValoresCorrida ValoresConSuNombre()
{
    // Text is used whatever the tag says, because the writer passes values on without looking at
    // their type.
    TValoresCorrida valores;
    for (const QString& nombre : Nombres)
        valores[nombre] = nombre;
    return valores;
}

// Reads by index, so a comparison with the result checks the order as well as the names.
QStringList NombresDe(const TzrParametros& lista)
{
    QStringList nombres;
    for (int i = 0; i < lista.Count(); ++i)
        nombres << lista.ByIndex(i)->Nombre();
    return nombres;
}

// A value of the kind the name's tag gives, told apart from every other parameter's by the position.
// Booleans can only be told apart one at a time: the caller says which one is on.
rtl::Variant ValorSegunEtiqueta(const QString& nombre, int posicion, bool encendido)
{
    // Skips the leading "p": "pSmCodEmpr" gives "Sm".
    const QString etiqueta = nombre.mid(1, 2);
    if (etiqueta == QStringLiteral("Sm"))
        return static_cast<std::int16_t>(100 + posicion);
    // Above 32767 on purpose, so a value squeezed through 16 bits on its way would not come back
    // equal. pInNivelBuscado, at position 54, gets 70054.
    if (etiqueta == QStringLiteral("In"))
        return static_cast<std::int32_t>(70000 + posicion);
    if (etiqueta == QStringLiteral("Bo"))
        return encendido;
    if (etiqueta == QStringLiteral("Dt"))
        return rtl::Variant::FromDate(45000 + posicion);
    // Ch shares the text branch, since its engine field gStEvaAudi is a QString like those of St.
    if (etiqueta == QStringLiteral("St") || etiqueta == QStringLiteral("Ch"))
        return QStringLiteral("valor de ") + nombre;
    // A function that returns a value can't use a fatal assertion, so the failure is recorded and
    // the test goes on with an empty variant.
    ADD_FAILURE() << nombre.toStdString() << ": unknown type tag";
    return {};
}

// The engine field of the parameter, as a variant of the field's own type.
rtl::Variant Campo(const TDtmNmReporte& motor, const TParametroCorrida& p)
{
    // The reverse of the visit in CopiarParametros. The explicit return type is needed because the
    // alternatives yield different types and std::visit wants a single one.
    return std::visit(
        [&](auto campo) -> rtl::Variant {
            using TCampo = decltype(campo);
            // A setter's pointer can't be read, so the level comes from NivelBuscado(). The date
            // is wrapped with FromDate to match how ValorSegunEtiqueta builds the expected one.
            if constexpr (std::is_same_v<TCampo, void (TDtmNmReporte::*)(int)>)
                return static_cast<std::int32_t>(motor.NivelBuscado());
            else if constexpr (std::is_same_v<TCampo, rtl::TDateTime TDtmNmReporte::*>)
                return rtl::Variant::FromDate(motor.*campo);
            else
                return motor.*campo;
        },
        p.Campo);
}

// Calls UiApplication() once for the suite, before any of its tests constructs an engine.
class RunParametersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing_support::UiApplication(); }
};

TEST_F(RunParametersTest, TheLocalListHasEveryNameInOrderAndTheRemoteOneLacksTheEvaluationLetter)
{
    // Fixes the count and the position of the evaluation letter by number, so an edit to Nombres
    // itself is noticed too.
    ASSERT_EQ(Nombres.size(), 65);
    ASSERT_EQ(Nombres.indexOf(EvaluacionName), 12);
    QStringList remotos = Nombres;
    // Later names move up by one: pBoRptSusticion is at 13 in the in-process list and at 12 in the
    // remote one.
    remotos.removeOne(EvaluacionName);
    for (const bool local : {true, false}) {
        SCOPED_TRACE(local ? "in-process" : "remote");
        TzrParametros lista;
        EscribirParametros(lista, ValoresConSuNombre(), local);
        EXPECT_EQ(NombresDe(lista), local ? Nombres : remotos);
        // With names as values, an entry that received another parameter's value is exposed at
        // once.
        for (int i = 0; i < lista.Count(); ++i)
            EXPECT_EQ(lista.ByIndex(i)->Valor(), rtl::Variant(lista.ByIndex(i)->Nombre()));
    }
}

TEST_F(RunParametersTest, AValueMissingFromTheRequestRaisesWithItsName)
{
    struct TCase {
        QString Missing;
        bool Local;
        bool Raises;
    };
    // The first two cases take away the last and the first row, the two ends of the writer's walk.
    // The last two remove the same name and differ only in the kind of run.
    const std::vector<TCase> cases{{QStringLiteral("pStQuelvar"), false, true},
                                   {QStringLiteral("pSmCodEmpr"), true, true},
                                   {EvaluacionName, true, true},
                                   // A remote request has no evaluation letter to give.
                                   {EvaluacionName, false, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Missing.toStdString() << (c.Local ? " in-process" : " remote"));
        // Rebuilt for each case, as erase would otherwise carry one case's gap into the next.
        TValoresCorrida valores = ValoresConSuNombre();
        valores.erase(c.Missing);
        TzrParametros lista;
        try {
            EscribirParametros(lista, valores, c.Local);
            // Reached only when nothing was thrown, so it fails the cases that should raise; the
            // handler below fails the opposite ones.
            EXPECT_FALSE(c.Raises) << "no error";
        } catch (const rtl::Exception& error) {
            EXPECT_TRUE(c.Raises) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(c.Missing)) << error.Message().toStdString();
        }
    }
}

// Each name reaches its own engine field, whose type is the one the name's tag gives (Ch is one
// character of text; the organisation level goes through its setter and reads back as an integer).
TEST_F(RunParametersTest, EveryParameterReachesItsOwnFieldOfTheTypeItsTagNames)
{
    const std::vector<TParametroCorrida>& tabla = ParametrosCorrida();
    // Fatal, because the positions used below run over the table and are meant to cover the same
    // parameters as Nombres.
    ASSERT_EQ(static_cast<int>(tabla.size()), Nombres.size());
    std::vector<int> booleanos;
    for (int i = 0; i < static_cast<int>(tabla.size()); ++i)
        if (Nombre(tabla[i]).mid(1, 2) == QStringLiteral("Bo"))
            booleanos.push_back(i);
    // Without a Boolean row the loop below would never run and the test would pass having checked
    // nothing.
    ASSERT_FALSE(booleanos.empty());

    // One copy per Boolean, that one on and every other off; the other values are the same each time.
    for (const int encendido : booleanos) {
        SCOPED_TRACE(Nombre(tabla[encendido]).toStdString() + " on");
        TzrParametros lista;
        // Fills the list directly, without EscribirParametros, so a failure here points to the
        // reader or the table.
        for (int i = 0; i < static_cast<int>(tabla.size()); ++i)
            lista.SetParam(Nombre(tabla[i]), ValorSegunEtiqueta(Nombre(tabla[i]), i, i == encendido));
        // A new engine for each pass, so a Boolean left on by the previous one can't hide a copy
        // that didn't happen.
        auto motor = std::make_unique<TDtmNmReporte>();
        // Kind 0, so that pSmReporte is copied and can be checked with the rest.
        CopiarParametros(lista, *motor, 0);
        for (int i = 0; i < static_cast<int>(tabla.size()); ++i) {
            // The same arguments as when the list was filled give the expected value again:
            // pSmPaisEmpr, at position 10, must come back as a 16-bit 110. If two Booleans had
            // their fields swapped, the pass with either of them on would find the wrong one on.
            const rtl::Variant esperado = ValorSegunEtiqueta(Nombre(tabla[i]), i, i == encendido);
            const rtl::Variant campo = Campo(*motor, tabla[i]);
            // The type is compared apart from the value, so a field of another type is reported
            // even where the two variants compare equal.
            EXPECT_EQ(campo.TypeName(), esperado.TypeName()) << Nombre(tabla[i]).toStdString();
            EXPECT_EQ(campo, esperado) << Nombre(tabla[i]).toStdString();
        }
    }
}

TEST_F(RunParametersTest, TheReportKindIsCopiedForADefinitiveSettlementOnly)
{
    // Each pair is the settlement kind and the report kind expected afterwards: 3 comes from the
    // list, 9 is what the engine held before.
    for (const auto& [tipo, reporte] : {std::pair{0, 3}, std::pair{1, 9}, std::pair{2, 9}}) {
        SCOPED_TRACE(tipo);
        TzrParametros lista;
        EscribirParametros(lista, ValoresConSuNombre(), true);
        // Replaces the text that stood as this parameter's value with a number unlike the engine's
        // 9.
        lista.SetParam(QStringLiteral("pSmReporte"), std::int16_t{3});
        auto motor = std::make_unique<TDtmNmReporte>();
        motor->gSmReporte = 9;
        CopiarParametros(lista, *motor, tipo);
        EXPECT_EQ(motor->gSmReporte, reporte);
        // This row comes after pSmReporte in the table, so it also shows that the skip passes over
        // one row and doesn't end the walk.
        EXPECT_EQ(motor->gStFiltQryEmpleado, QStringLiteral("pStFiltQryEmpleado")) << "the rest is copied";
    }
}

} // namespace
