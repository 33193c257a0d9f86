// The engine routines of the severance layouts: the register rows and partial-payment sums of the
// contract being printed, its frozen-severance line, its withdrawal request, and the names of position
// states, withdrawal reasons and third parties.

#include "catalog/DNmFespo.h"
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/contract_list.h"
#include "report/named_params.h"

namespace {

const data::TField& Campo(const data::TDataSet& dataSet, const char16_t* field)
{
    return dataSet.FieldByName(QString::fromUtf16(field));
}

} // namespace

QString NombreMotivoCesantias(const QString& pStCodigo)
{
    // The catalogue words the request's reasons for the parameter form already.
    return TDtmNmFespo::MotivoRetiro(pStCodigo);
}

bool TDtmNmReporte::AbrirQuerys()
{
    const rtl::Variant empleado = Campo(QryLocal, u"COD_EMPL").Value();
    const rtl::Variant contrato = Campo(QryLocal, u"NRO_CONT").Value();
    QryEmpleado->Locate(QStringLiteral("COD_EMPL;NRO_CONT"), rtl::Variant::ArrayOf({empleado, contrato}));

    QryRegLiqu->SetFiltered(false);
    QryRegLiqu->SetFilter(QString());
    ReabrirConParametros(*QryRegLiqu, {{u"codempr", gSmCodEmpr},
                                       {u"codempl", empleado},
                                       {u"nrocont", contrato},
                                       {u"feccesa", rtl::Variant::FromDate(gDtFecProc)}});
    const bool parcial = gInTipCesa == 1;
    if (parcial && !QryRegLiqu->IsEmpty())
        QryRegLiqu->Last();

    // The sums run from the first of January of the process year to the period's end, unless the
    // partial severance settles a period of an earlier year: then they cover the whole year before.
    const int anoProceso = rtl::DecodeDate(gDtFecProc).Year;
    rtl::TDateTime desde = TDtmGnLibre::EneroPrimero(gDtFecProc);
    rtl::TDateTime hasta = gDtFecFina;
    if (parcial && !QryRegLiqu->IsEmpty()) {
        const int anoHasta = rtl::DecodeDate(Campo(*QryRegLiqu, u"fec_hast").AsDateTime()).Year;
        const int anoCesantia = rtl::DecodeDate(Campo(*QryRegLiqu, u"fec_cesa").AsDateTime()).Year;
        if (anoHasta < anoCesantia && anoHasta != anoProceso) {
            desde = rtl::EncodeDate(anoProceso - 1, 1, 1);
            hasta = rtl::EncodeDate(anoProceso - 1, 12, 31);
        }
    }
    ReabrirConParametros(*QrySumCesanParc, {{u"CODEMPR1", gSmCodEmpr},
                                            {u"CODEMPR2", gSmCodEmpr},
                                            {u"CODEMPL1", empleado},
                                            {u"CODEMPL2", empleado},
                                            {u"NROCONT1", contrato},
                                            {u"NROCONT2", contrato},
                                            {u"FECHAST", rtl::Variant::FromDate(hasta)},
                                            {u"FECINIC", rtl::Variant::FromDate(desde)},
                                            {u"FECFINA", rtl::Variant::FromDate(gDtFecProc)}});
    return true;
}

bool TDtmNmReporte::ManejaCesanCongeladas(bool pBoFiltra)
{
    if (!pBoFiltra) {
        QryPrenoIngYEgr->SetFilter(QStringLiteral("cod_empl > 0"));
        return true;
    }
    const data::TField& congeladas = Campo(*QryNmParco, u"cod_cscg");
    if (congeladas.IsNull())
        return false;
    // The contract number goes in quoted with its quotes doubled, as in every filter of one contract.
    QryPrenoIngYEgr->SetFilter(u'(' +
                               settlement_sql::FiltroContrato(Campo(*QryEmpleado, u"cod_empl").AsFloat(),
                                                              Campo(*QryEmpleado, u"nro_cont").AsString()) +
                               QStringLiteral(") AND (cod_conc = ") + rtl::IntToStr(congeladas.AsInteger()) +
                               u')');
    return !QryPrenoIngYEgr->IsEmpty();
}

void TDtmNmReporte::ObtenerSolicitudCesantias(QString& pStMotivo, double& pDoValor)
{
    pStMotivo.clear();
    pDoValor = 0;
    if (gDtFecProc == 0)
        return;
    TDtmGnLibre::ReConsultar(*QryNmCespa,
                             {gSmCodEmpr, Campo(*QryEmpleado, u"cod_empl").Value(),
                              Campo(*QryEmpleado, u"nro_cont").Value(), rtl::Variant::FromDate(gDtFecProc)});
    if (QryNmCespa->IsEmpty())
        return;
    pDoValor = Campo(*QryNmCespa, u"VAL_PCES").AsFloat();
    pStMotivo = NombreMotivoCesantias(Campo(*QryNmCespa, u"COD_MCES").AsString());
}

QString TDtmNmReporte::NombreEstadoCargo(const QString& pStCodigo)
{
    TDtmGnLibre::ReConsultar(*QryNmEscar, {gSmCodEmpr});
    if (!QryNmEscar->Locate(QStringLiteral("COD_ESCA"), pStCodigo))
        return {};
    return Campo(*QryNmEscar, u"NOM_ESCA").AsString();
}

QString TDtmNmReporte::NombreTercero(double pExCodTerc)
{
    QryTemporal->Close();
    QryTemporal->SetCommandText(QStringLiteral("SELECT NOM_TERC, APE_TERC FROM GN_TERCE"
                                               " WHERE COD_EMPR = :COD_EMPR AND COD_TERC = :COD_TERC"));
    ReabrirConParametros(*QryTemporal, {{u"COD_EMPR", gSmCodEmpr}, {u"COD_TERC", pExCodTerc}});
    if (QryTemporal->IsEmpty())
        return {};
    return rtl::Trim(rtl::Trim(Campo(*QryTemporal, u"NOM_TERC").AsString()) + u' ' +
                     rtl::Trim(Campo(*QryTemporal, u"APE_TERC").AsString()));
}
