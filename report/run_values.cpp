// Values of the run the driver and the layouts read: the employee's identification, the general
// configuration variables and the payroll period.

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/Field.h"
#include "report/DNmReporte.h"
#include "report/document_choice.h"

QString TDtmNmReporte::ObtenerIdentificacion(bool pBoFormateado)
{
    // The prose report scrolls its own dataset, so QryEmpleado does not follow its employees.
    const data::TDataSet& empleado =
        EsReporteTarvo() ? static_cast<data::TDataSet&>(CdsEmpleados) : *QryEmpleado;
    return IdentificacionEmpleado(empleado.FieldByName(QStringLiteral("COD_EMPL")).Value(),
                                  empleado.FieldByName(QStringLiteral("REL_EMPL")).AsString(),
                                  empleado.FieldByName(QStringLiteral("TIP_DOCU")).AsString(),
                                  QryGnEmpre->FieldByName(QStringLiteral("IDE_ALNU")).AsString(),
                                  pBoFormateado);
}

rtl::Variant TDtmNmReporte::ObtenerValorVariable(const QString& pStCodigo)
{
    TDtmGnLibre::ReConsultar(
        *QryGnSelvanortef,
        {pStCodigo, QryGnEmpre->FieldByName(QStringLiteral("PAI_EMPR")).Value(), gSmCodEmpr});
    if (QryGnSelvanortef->IsEmpty())
        return rtl::Variant::Null();
    return QryGnSelvanortef->FieldByName(QStringLiteral("VAL_VARI")).Value();
}

void TDtmNmReporte::ObtenerFechasPeriodo(std::int16_t pSmCodPare, rtl::TDateTime& pDtInicio,
                                         rtl::TDateTime& pDtFin)
{
    const rtl::Variant proceso = rtl::Variant::FromDate(gDtFecProc);
    TDtmGnLibre::ReConsultar(*pQrFecPeriodos, {gSmCodEmpr, pSmCodPare, proceso, proceso}, true);
    if (pQrFecPeriodos->IsEmpty())
        return;
    pDtInicio = pQrFecPeriodos->FieldByName(QStringLiteral("FEC_DESD")).AsDateTime();
    pDtFin = pQrFecPeriodos->FieldByName(QStringLiteral("FEC_HAST")).AsDateTime();
}
