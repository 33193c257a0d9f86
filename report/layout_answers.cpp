// The answers that the definitive settlement layouts of formats A and B give alike: the run's switches,
// the salary label and the employee's lookups, the current employee's record, and their script
// functions. Format C takes some of the employee's lookups and of the functions from here too.

#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "report/DNmReporte.h"

#include <QHash>
#include <functional>

bool TDtmNmReporte::ValorComunDefinitiva(const QString& VarName, rtl::Variant& Value)
{
    using TRespuesta = std::function<rtl::Variant(TDtmNmReporte&)>;
    const auto sn = [](bool value) {
        return rtl::Variant(value ? QStringLiteral("S") : QStringLiteral("N"));
    };
    const auto uno = [](bool value) { return rtl::Variant(std::int32_t{value ? 1 : 0}); };
    static const QHash<QString, TRespuesta> respuestas{
        {QStringLiteral("SUE_BASI"),
         [](TDtmNmReporte& m) {
             QString etiqueta;
             double valor = 0;
             m.ObtenerEtiquetaSueldo(etiqueta, valor);
             return rtl::Variant(valor);
         }},
        {QStringLiteral("gStLabelSueldo"),
         [](TDtmNmReporte& m) {
             QString etiqueta;
             double valor = 0;
             m.ObtenerEtiquetaSueldo(etiqueta, valor);
             return rtl::Variant(etiqueta);
         }},
        {QStringLiteral("RPT_RETI"), [=](TDtmNmReporte& m) { return sn(m.gBoMotivoRetiro); }},
        {QStringLiteral("RPT_CCOS"), [=](TDtmNmReporte& m) { return sn(m.gBoSecCcos); }},
        {QStringLiteral("REP_RESU"), [=](TDtmNmReporte& m) { return uno(m.gBoResumen); }},
        {QStringLiteral("BaseSeguridad"), [=](TDtmNmReporte& m) { return uno(m.gBoBaseSeguridad); }},
        {QStringLiteral("gSmPaiEmpr"), [](TDtmNmReporte& m) { return rtl::Variant(m.gSmPaisEmpr); }},
        {QStringLiteral("gStNmbTipo"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerTipoContrato()); }},
        {QStringLiteral("gStNombCargo"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerNombreCargo()); }},
        {QStringLiteral("gStNombMdeja"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerMotivoRetiro()); }},
        {QStringLiteral("DtfFecInic"),
         [](TDtmNmReporte& m) { return rtl::Variant::FromDate(m.ObtenerFechaInicial()); }},
        {QStringLiteral("gSmCodVacr"),
         [](TDtmNmReporte& m) { return m.QryNmParco->FieldByName(QStringLiteral("COD_VACR")).Value(); }},
        {QStringLiteral("gBoAreaRiesgo"), [](TDtmNmReporte& m) { return rtl::Variant(m.gBoAreaRiesgo); }},
        {QStringLiteral("gStCodEmpl"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerIdentificacion(true)); }},
        {QStringLiteral("gBoRevision"), [](TDtmNmReporte& m) { return rtl::Variant(m.TieneRevision()); }},
        {QStringLiteral("gBoAnexo"), [](TDtmNmReporte&) { return rtl::Variant(false); }},
        {QStringLiteral("gBoMostrarConse"), [](TDtmNmReporte& m) { return rtl::Variant(m.gBoMostrarConse); }},
    };
    const auto found = respuestas.constFind(VarName);
    if (found == respuestas.constEnd())
        return false;
    Value = (*found)(*this);
    return true;
}

const TRepLiqDefinitiva* TDtmNmReporte::RegistroEmpleadoActual() const
{
    if (!gDcRegLiqDefinitiva || QryEmpleado == nullptr || QryEmpleado->IsEmpty())
        return nullptr;
    return gDcRegLiqDefinitiva->Find(
        ClaveRegistro(QryEmpleado->FieldByName(QStringLiteral("cod_empl")).AsFloat(),
                      QryEmpleado->FieldByName(QStringLiteral("nro_cont")).AsString()));
}

bool TDtmNmReporte::FuncionDeLayout(const QString& MethodName, const std::vector<rtl::Variant>& Params,
                                    rtl::Variant& Result)
{
    using TFuncion = std::function<rtl::Variant(TDtmNmReporte&, const std::vector<rtl::Variant>&)>;
    static const QHash<QString, TFuncion> funciones{
        {QStringLiteral("FLOATTOSTRF"),
         [](TDtmNmReporte&, const std::vector<rtl::Variant>& p) { return FloatToStrFDeLayout(p); }},
        {QStringLiteral("ABIRIBASESLIQDEFINITIVA"),
         [](TDtmNmReporte& m, const auto&) { return rtl::Variant(m.AbiriBasesLiqDefinitiva()); }},
        {QStringLiteral("OBTENERDEVENLIDE"),
         [](TDtmNmReporte& m, const auto&) { return rtl::Variant(m.AbrirDevengos()); }},
        {QStringLiteral("OBTENERDEDUCLIDE"),
         [](TDtmNmReporte& m, const auto&) { return rtl::Variant(m.AbrirDeducciones()); }},
        {QStringLiteral("ABRIRVACACIONES"),
         [](TDtmNmReporte& m, const auto&) { return rtl::Variant(m.AbrirVacaciones()); }},
        {QStringLiteral("ABRIRNMCLIDE"),
         [](TDtmNmReporte& m, const auto&) { return rtl::Variant(m.AbrirNmClide()); }},
        {QStringLiteral("ABRIRNMPRIMA"),
         [](TDtmNmReporte& m, const auto&) { return rtl::Variant(m.AbrirNmPrima()); }},
        {QStringLiteral("ABRIROTROS"),
         [](TDtmNmReporte& m, const auto&) { return rtl::Variant(m.AbrirOtros()); }},
        {QStringLiteral("CALCULATEDEVEN2"),
         [](TDtmNmReporte& m, const auto&) { return rtl::Variant(m.CalculateDeven2()); }},
        {QStringLiteral("ABRIRCDSRESUMEN"),
         [](TDtmNmReporte& m, const auto&) { return rtl::Variant(m.AbrirCdsResumen()); }},
    };
    const auto found = funciones.constFind(MethodName.toUpper());
    if (found == funciones.constEnd())
        return false;
    Result = (*found)(*this, Params);
    return true;
}

rtl::Variant TDtmNmReporte::FloatToStrFDeLayout(const std::vector<rtl::Variant>& Params)
{
    if (Params.size() != 3)
        throw rtl::Exception(QStringLiteral("FloatToStrF espera el valor, la precisión y los decimales"));
    // A column the row leaves null (the bases row of vacations alone, of bonuses alone) prints blank
    // rather than failing the employee's document.
    if (Params[0].IsNull())
        return rtl::Variant(QString());
    return rtl::Variant(rtl::FloatToStrF(Params[0].ToDouble(), rtl::TFloatFormat::ffCurrency,
                                         Params[1].ToInteger(), Params[2].ToInteger()));
}
