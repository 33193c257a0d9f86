/*
 * One table pairs the parameter names with pointers to the engine's members, and both directions
 * of the transfer walk it. EscribirParametros takes a request's values, keyed by name, and puts
 * them into the list in row order. CopiarParametros looks the same names up in a list and stores
 * what it finds in an engine. A new parameter therefore needs one row here and a value in the
 * request, with no change to either function.
 */
#include "report/run_parameters.h"

#include "library/uTzrParametros.h"
#include "platform/rtl/Exception.h"
#include "report/DNmReporte.h"

#include <type_traits>

namespace {

using R = TDtmNmReporte;

// Builds the key from the row's zero-terminated literal. Writer and reader both go through it, so
// a name can't be spelled differently on the two sides.
QString Nombre(const TParametroCorrida& p)
{
    return QString::fromUtf16(p.Nombre);
}

} // namespace

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid.
const std::vector<TParametroCorrida>& ParametrosCorrida()
{
    // The type of each member pointer picks the variant alternative, and with it the read used in
    // CopiarParametros. A field of a type outside the variant doesn't compile, but two swapped
    // fields of the same type do. Row order is the order of the written list.
    static const std::vector<TParametroCorrida> parametros{
        {u"pSmCodEmpr", false, &R::gSmCodEmpr},
        {u"pInTipCesa", false, &R::gInTipCesa},
        {u"pSmReporte", false, &R::gSmReporte},
        {u"pDtFecProc", false, &R::gDtFecProc},
        {u"pStDriver", false, &R::gStDriver},
        {u"pStTipCesa", false, &R::gStTipCesa},
        {u"pStTiposDeNominaSelec", false, &R::gStTiposDeNominaSelec},
        {u"pSmNroReli", false, &R::gSmNroReli},
        {u"pInReporte", false, &R::gInReporte},
        {u"pStFiltQryEmpleado", false, &R::gStFiltQryEmpleado},
        {u"pSmPaisEmpr", false, &R::gSmPaisEmpr},
        {u"pBoFonCesan", false, &R::gBoFonCesan},
        {u"pChEvaAudi", true, &R::gStEvaAudi},
        {u"pBoRptSusticion", false, &R::gBoRptSusticion},
        {u"pBoRptCesion", false, &R::gBoRptCesion},
        {u"pBoMostrarDecBase", false, &R::gBoMostrarDecBase},
        {u"pStSubtitulo", false, &R::gStSubtitulo},
        {u"pSmCodPri1A", false, &R::gSmCodPri1A},
        {u"pSmCodPri1D", false, &R::gSmCodPri1D},
        {u"pSmCodPri2A", false, &R::gSmCodPri2A},
        {u"pSmCodPri2D", false, &R::gSmCodPri2D},
        {u"pStNombProg", false, &R::gStNombProg},
        {u"pStCodiUsua", false, &R::gStCodiUsua},
        {u"pBoExtCont", false, &R::gBoExtCont},
        {u"pBoConsignacion", false, &R::gBoConsignacion},
        {u"pBoBanco", false, &R::gBoBanco},
        {u"pBoImprimirConceptoFijo", false, &R::gBoImprimirConceptoFijo},
        {u"pInMuestraPerfilLiquidacion", false, &R::gInMuestraPerfilLiquidacion},
        {u"pInVisualizar", false, &R::gInVisualizar},
        {u"pBoDatAdic", false, &R::gBoDatAdic},
        {u"pBoResumen", false, &R::gBoResumen},
        {u"pBoBaseSeguridad", false, &R::gBoBaseSeguridad},
        {u"pStTxtCesi", false, &R::gStTxtCesi},
        {u"pBoMotivoRetiro", false, &R::gBoMotivoRetiro},
        {u"pBoSecCcos", false, &R::gBoSecCcos},
        {u"pInGrpDiasT", false, &R::gInGrpDiasT},
        {u"pBobases", false, &R::gBobases},
        {u"pBoBvacD", false, &R::gBoBvacD},
        {u"pBoValidaEmpre", false, &R::gBoValidaEmpre},
        {u"pBoUtlCarRela", false, &R::gBoUtlCarRela},
        {u"pBoEnvioCorreo", false, &R::gBoEnvioCorreo},
        {u"pBoCorreoInstitucional", false, &R::gBoCorreoInstitucional},
        {u"pStCodProt", false, &R::gStCodProt},
        {u"pStCodProt2", false, &R::gStCodProt2},
        {u"pStCodProt3", false, &R::gStCodProt3},
        {u"pStSimboloMoneda", false, &R::gStSimboloMoneda},
        {u"pStRutaFirma", false, &R::gStRutaFirma},
        {u"pBoAreaRiesgo", false, &R::gBoAreaRiesgo},
        {u"pBoGeneraPDF", false, &R::gBoGeneraPDF},
        {u"pStRutaPDF", false, &R::gStRutaPDF},
        {u"pBoRevision", false, &R::gBorevision},
        {u"pStCdsWord", false, &R::gStCdsWord},
        {u"pBoAnexo", false, &R::gBoAnexo},
        {u"pInSalxDia", false, &R::gInSalxDia},
        {u"pInNivelBuscado", false, &R::SetNivelBuscado},
        {u"pStTarvo", false, &R::gStTarvo},
        {u"pBoAgrpConce", false, &R::gBoAgrpConce},
        {u"pBoCamNatu", false, &R::gBoCamNatu},
        {u"pBoTomDesc", false, &R::gBoTomDesc},
        {u"pBoVizFirm", false, &R::gBoVizFirm},
        {u"pStRutEncabezado", false, &R::gStRutEncabezado},
        {u"pStBrelda", false, &R::gStBrelda},
        {u"pSmCodProtInde", false, &R::gSmCodProtInde},
        {u"pBoExcProt", false, &R::gBoExcProt},
        {u"pStQuelvar", false, &R::gStQuelvar},
    };
    return parametros;
}

// Walks the table, not the map, whose keys are sorted; request entries without a row are ignored.
// A missing value raises midway: without pStDriver, the fifth row, the four rows before it have
// already been set in the list.
void EscribirParametros(TzrParametros& pParametros, const TValoresCorrida& pValores, bool pBoLocal)
{
    for (const TParametroCorrida& p : ParametrosCorrida()) {
        // Must come before the lookup, or a remote request without pChEvaAudi would raise.
        if (p.SoloLocal && !pBoLocal)
            continue;
        const auto valor = pValores.find(Nombre(p));
        if (valor == pValores.end())
            throw rtl::Exception(
                QStringLiteral("Falta el valor del parámetro %1 de la corrida.").arg(Nombre(p)));
        pParametros.SetParam(Nombre(p), valor->second);
    }
}

// Finds values by name, so the list's order doesn't matter here. SoloLocal isn't consulted:
// pChEvaAudi is looked up too, as an in-process list carries it.
void CopiarParametros(TzrParametros& pParametros, TDtmNmReporte& pMotor, int pInTipo)
{
    for (const TParametroCorrida& p : ParametrosCorrida()) {
        const QString nombre = Nombre(p);
        // For the other kinds gSmReporte keeps what the engine already held. The argument decides,
        // not the list's own pInTipCesa.
        if (nombre == QStringLiteral("pSmReporte") && pInTipo != 0)
            continue;
        const TzrParametro& valor = pParametros.Parametro(nombre);
        // The lambda is compiled once per alternative, and if constexpr drops the branches that
        // wouldn't compile for it, such as assigning through the setter's pointer. The last branch
        // is left with the 32-bit integers; 16-bit fields are narrowed by a cast, so their values
        // must lie between -32768 and 32767.
        std::visit(
            [&](auto campo) {
                using TCampo = decltype(campo);
                if constexpr (std::is_same_v<TCampo, void (TDtmNmReporte::*)(int)>)
                    (pMotor.*campo)(valor.AsInteger());
                else if constexpr (std::is_same_v<TCampo, bool TDtmNmReporte::*>)
                    pMotor.*campo = valor.AsBoolean();
                else if constexpr (std::is_same_v<TCampo, QString TDtmNmReporte::*>)
                    pMotor.*campo = valor.AsString();
                else if constexpr (std::is_same_v<TCampo, rtl::TDateTime TDtmNmReporte::*>)
                    pMotor.*campo = valor.AsDateTime();
                else if constexpr (std::is_same_v<TCampo, std::int16_t TDtmNmReporte::*>)
                    pMotor.*campo = static_cast<std::int16_t>(valor.AsInteger());
                else
                    pMotor.*campo = valor.AsInteger();
            },
            p.Campo);
    }
}
