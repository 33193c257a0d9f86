/*
 * Answers a run's questions about its session from live state: the application object's tag,
 * gStCodiUsua, gStDriver and the process form's company dataset, where a closed or empty dataset
 * gives country 0.
 */
#include "process/session_context.h"

#include "platform/OVGnProceOP/TFrmFormaProcesos.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/data/Field.h"
#include "platform/ui/Application.h"

std::int32_t TzrContextoSesion::Empresa() const
{
    return ui::TApplication::Instance().Tag();
}

std::int32_t TzrContextoSesion::PaisEmpresa() const
{
    const SClientDataSet& empresas = FForma.CdsGnEmpre;
    if (!empresas.Active() || empresas.IsEmpty())
        return 0;
    return empresas.FieldByName(QStringLiteral("PAI_EMPR")).AsInteger();
}

QString TzrContextoSesion::CodigoUsuario() const
{
    return gStCodiUsua;
}

QString TzrContextoSesion::Driver() const
{
    return gStDriver;
}
