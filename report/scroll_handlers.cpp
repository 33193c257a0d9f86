// The engine's handler on the employee query: the detail queries of the contract under the cursor and
// its signature follow every move.

#include "catalog/DNmFespo.h"
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/rtl/Exception.h"
#include "report/DNmReporte.h"
#include "report/named_params.h"

#include <utility>

// Runs after each cursor move and works in a fixed order: the observations, the severance queries
// of format B, then the signature. The early return further down skips the signature alone, since
// the detail queries are already open by then.
void TDtmNmReporte::QryEmpleadoAfterScroll(data::TDataSet& DataSet)
{
    // An empty employee list has no contract to follow.
    if (DataSet.IsEmpty())
        return;
    const data::TField& empleado = DataSet.FieldByName(QStringLiteral("cod_empl"));
    const data::TField& contrato = DataSet.FieldByName(QStringLiteral("nro_cont"));

    // These parameters are bound by position: 0 is the company, 1 the employee, 2 the contract. A
    // change in the order of the query's parameters must be repeated here.
    QryObservaciones->Close();
    data::TParams& observaciones = QryObservaciones->Params();
    observaciones[0].SetAsSmallInt(gSmCodEmpr);
    observaciones[1].SetAsFloat(empleado.AsFloat());
    observaciones[2].SetAsString(contrato.AsString());
    QryObservaciones->Open();

    // A process date of zero counts as not set, and the severance queries are then left as they
    // are.
    if (gInReporte == 1 && gDtFecProc != 0)
        AbrirCesantiasFormatoB(empleado.Value(), contrato.Value(),
                               DataSet.FieldByName(QStringLiteral("fec_deja")).Value());

    // Every run but a definitive one of an unknown format shows the employee's program text and signature.
    if (gInTipCesa == 0 && (gInReporte < 0 || gInReporte > 2))
        return;
    // The error is raised again with the employee and contract in front, for example "Error
    // generando reporte para:4321(1). Mensaje: " and the original text, so that a failure in a
    // long run can be traced to its row.
    try {
        CargarTextoFirma();
    } catch (const rtl::Exception& error) {
        throw rtl::Exception(QStringLiteral("Error generando reporte para:") + empleado.AsString() +
                             QStringLiteral("(") + contrato.AsString() + QStringLiteral(").") +
                             QStringLiteral(" Mensaje: ") + error.Message());
    }
}

// The keys arrive as variants, so a null retirement date reaches the queries as null and not as
// date zero.
void TDtmNmReporte::AbrirCesantiasFormatoB(const rtl::Variant& pEmpleado, const rtl::Variant& pContrato,
                                           const rtl::Variant& pFecRetiro)
{
    const rtl::Variant empresa(gSmCodEmpr);
    const rtl::Variant proceso = rtl::Variant::FromDate(gDtFecProc);

    // The severance register is reopened only for another contract or date.
    const TValoresPorNombre registro{{u"codempl", pEmpleado}, {u"nrocont", pContrato}, {u"feccesa", proceso}};
    // A second scroll event on the same row therefore leaves the register open.
    ReabrirSiCambia(*QryRegLiqu, registro, {{u"codempr", empresa}});

    // The Oracle text must be in place before the parameters below are bound to it.
    if (gStDriver == QStringLiteral("ORA")) {
        QrySumCesanParc->Close();
        QrySumCesanParc->SetCommandText(TDtmNmFespo::SumCesanParcOracle());
    }
    // Company, employee and contract are bound twice, under names ending in 1 and 2. FECHAST takes
    // the final date gDtFecFina, while FECFINA takes the process date.
    ReabrirConParametros(*QrySumCesanParc,
                         {{u"CODEMPR1", empresa},
                          {u"FECHAST", rtl::Variant::FromDate(gDtFecFina)},
                          {u"CODEMPL1", pEmpleado},
                          {u"NROCONT1", pContrato},
                          {u"CODEMPR2", empresa},
                          {u"FECINIC", rtl::Variant::FromDate(TDtmGnLibre::EneroPrimero(gDtFecProc))},
                          {u"FECFINA", proceso},
                          {u"CODEMPL2", pEmpleado},
                          {u"NROCONT2", pContrato}});
    for (SClientDataSet* bases : {QryBasesCes, QryNmBaseSik})
        ReabrirConParametros(*bases, {{u"COD_EMPR", empresa},
                                      {u"COD_EMPL", pEmpleado},
                                      {u"NRO_CONT", pContrato},
                                      {u"FEC_PROC", proceso},
                                      {u"FEC_RETI", pFecRetiro}});
}
