/*
 * Fills the catalogue passed in with what a run reads, in steps that share no other state than
 * that catalogue and its context. PrepararCatalogo runs them all in order: connect, tell the
 * context its country, read the company, store the run's values, open the employee list.
 * ConsultarEmpresa and PrepararCorrida also work alone, but they take the company from the
 * catalogue's context, so that must be set first.
 */
#include "catalog/run_preparation.h"

#include "catalog/DNmFespo.h"
#include "catalog/query_definitions.h"
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"

#include <QStringList>

namespace catalog {
namespace {

// Peru's bonus bases have a query of their own.
constexpr std::int16_t cPaisPeru = 6;

// Prefixes of the numbered key parameters; the contract's position, counted from 1, completes each
// name.
const QString ParametroEmpleado = QStringLiteral("P_SEL_EMPL_");
const QString ParametroContrato = QStringLiteral("P_SEL_CONT_");

// Expects a value between -32768 and 32767, since the cast narrows without a check.
std::int16_t Entero(const data::TField& campo)
{
    return static_cast<std::int16_t>(campo.AsInteger());
}

} // namespace

// A null lookup becomes 0, which differs from cPaisPeru, so such a company gets the general bonus
// bases.
std::int16_t PaisEmpresa(TDtmNmFespo& pCatalogo)
{
    rtl::Variant pais;
    pCatalogo.BuscarDato(QStringLiteral("PAI_EMPR"), QStringLiteral("GN_EMPRE"), {}, {}, pais);
    return pais.IsNull() ? std::int16_t{0} : static_cast<std::int16_t>(pais.ToInteger());
}

TEmpresaCorrida ConsultarEmpresa(TDtmNmFespo& pCatalogo)
{
    const TzrContextoCorrida& contexto = pCatalogo.Context();
    const std::int32_t empresa = contexto.Empresa();
    TEmpresaCorrida valores;
    valores.Pais = PaisEmpresa(pCatalogo);
    TDtmGnLibre::ReConsultar(pCatalogo.QryNmPadef, {empresa});
    TDtmGnLibre::ReConsultar(pCatalogo.QryBiEntpr, {empresa});
    TDtmGnLibre::ReConsultar(pCatalogo.QryNmParco, {empresa});
    // Runs QryPrimConce for the concept that the given QryNmParco column names, so QryNmParco must
    // already be open. Both calls share that one dataset: the two codes are copied out before the
    // next call reopens it, and afterwards it stays on the cod_pri2 concept.
    const auto conceptosPrima = [&](const QString& prima, std::int16_t& reajuste, std::int16_t& dias) {
        TDtmGnLibre::ReConsultar(pCatalogo.QryPrimConce,
                                 {empresa, pCatalogo.QryNmParco.FieldByName(prima).Value()});
        reajuste = Entero(pCatalogo.QryPrimConce.FieldByName(QStringLiteral("CON_REAJ")));
        dias = Entero(pCatalogo.QryPrimConce.FieldByName(QStringLiteral("DIA_CONT")));
    };
    conceptosPrima(QStringLiteral("cod_pri1"), valores.CodPri1A, valores.CodPri1D);
    conceptosPrima(QStringLiteral("cod_pri2"), valores.CodPri2A, valores.CodPri2D);
    TDtmGnLibre::ReConsultar(pCatalogo.QryNmEscar, {empresa});
    for (SClientDataSet* conceptos :
         {&pCatalogo.QryConcParco1, &pCatalogo.QryConcParco2, &pCatalogo.QryConcParco3})
        TDtmGnLibre::ReConsultar(*conceptos, {empresa});
    valores.Tarvo = pCatalogo.VerSelvanorteFlags(QStringLiteral("V0000224")).ToString();
    valores.Brelda = pCatalogo.VerSelvanorteFlags(QStringLiteral("V0000144")).ToString();
    valores.Quelvar = pCatalogo.VerSelvanorteFlags(QStringLiteral("V0000404")).ToString();
    // The switches go into the catalogue as well as into the result, so readers of either see the
    // same values.
    pCatalogo.gStTarvo = valores.Tarvo;
    pCatalogo.gStBrelda = valores.Brelda;
    pCatalogo.gStQuelvar = valores.Quelvar;
    // Only the pointer is chosen here; neither bonus query is opened. Country 6 selects the Peru
    // query, any other country, 0 included, the general one.
    pCatalogo.QryNmBasesPrimasP =
        valores.Pais == cPaisPeru ? &pCatalogo.QryNmBasesPrimasPeru : &pCatalogo.QryNmBasesPrimas;
    return valores;
}

void PrepararCorrida(TDtmNmFespo& pCatalogo, const TCorridaCatalogo& pCorrida)
{
    pCatalogo.gDtFechaProceso = pCorrida.FechaProceso;
    TDtmGnLibre::ReConsultar(pCatalogo.QryGnEmpre, {pCatalogo.Context().Empresa()});
    pCatalogo.SetNivelBuscado(pCorrida.NivelBuscado);
    pCatalogo.gSmNroReli = pCorrida.NroReli;
}

void AbrirContratos(TDtmNmFespo& pCatalogo, const std::vector<TContratoCorrida>& pContratos)
{
    SClientDataSet& empleados = pCatalogo.QryEmpleado;
    // Starting from the definition's text, not the dataset's current one, keeps a second call from
    // adding its condition to the first's.
    const QString texto = FindQueryDefinition(QStringLiteral("QryEmpleado"))->Sql;
    QStringList pares;
    // The first contract gives "(:P_SEL_EMPL_1, :P_SEL_CONT_1)". A contract given twice adds a
    // pair but no extra row, because IN only tests membership.
    for (std::size_t i = 1; i <= pContratos.size(); ++i)
        pares << QStringLiteral("(:%1%3, :%2%3)").arg(ParametroEmpleado, ParametroContrato).arg(i);
    // No contract gives a condition that holds for no row.
    const QString seleccion = pContratos.empty() ? QStringLiteral("1 = 0")
                                                 : QStringLiteral("(b.cod_empl, b.nro_cont) IN (VALUES ") +
                                                       pares.join(QStringLiteral(", ")) + u')';
    empleados.Close();
    empleados.SetCommandText(texto + QStringLiteral(" AND a.cod_empr = :P_SEL_EMPR AND ") + seleccion);
    // By position, in the order the text uses them: a slice may hold thousands of contracts.
    std::vector<rtl::Variant> valores{pCatalogo.Context().Empresa()};
    // Company first, then employee and contract for each pair: two contracts make five values,
    // none makes one.
    valores.reserve(1 + 2 * pContratos.size());
    for (const auto& [empleado, contrato] : pContratos) {
        valores.emplace_back(empleado);
        valores.emplace_back(contrato);
    }
    empleados.Params().SetParamValues(valores);
    empleados.Open();
}

TEmpresaCorrida PrepararCatalogo(TDtmNmFespo& pCatalogo, SDCOMConnection& pConexion, TContextoFijo& pContexto,
                                 const TCorridaCatalogo& pCorrida,
                                 const std::vector<TContratoCorrida>& pContratos)
{
    pCatalogo.Connect(pConexion, pContexto);
    // Must precede ConsultarEmpresa, which reads the customer switches for the country the context
    // answers.
    pContexto.SetPaisEmpresa(PaisEmpresa(pCatalogo));
    TEmpresaCorrida valores = ConsultarEmpresa(pCatalogo);
    PrepararCorrida(pCatalogo, pCorrida);
    AbrirContratos(pCatalogo, pContratos);
    // Read after AbrirContratos, so it is the filter the query has once opened on the run's
    // contracts.
    pCatalogo.gStFiltQryEmpleado = pCatalogo.QryEmpleado.Filter();
    return valores;
}

} // namespace catalog
