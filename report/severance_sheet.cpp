// The severance withdrawal sheet frxCesanPar (format B of a partial or consigned run): the engine's
// answers to its variables and functions, and the layout script that prints each contract's values.

#include "library/MontoEscrito.h"
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "report/DNmReporte.h"
#include "report/company_countries.h"
#include "report/severance_answers.h"

#include <QHash>

namespace {

const data::TField& Campo(const data::TDataSet& dataSet, const char16_t* field)
{
    return dataSet.FieldByName(QString::fromUtf16(field));
}

} // namespace

bool TDtmNmReporte::frxCesanParGetValue(const QString& VarName, rtl::Variant& Value)
{
    static const QHash<QString, TRespuestaCesantias> respuestas{
        {QStringLiteral("Usuario"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStCodiUsua); }},
        {QStringLiteral("TPagar"), [](TDtmNmReporte& m) { return rtl::Variant(m.gExTotalPagar); }},
        {QStringLiteral("Monto"),
         [](TDtmNmReporte& m) {
             double monto = m.QryRegLiqu->IsEmpty() ? 0
                                                    : Campo(*m.QryRegLiqu, u"val_pces").AsFloat() +
                                                          Campo(*m.QryRegLiqu, u"val_pint").AsFloat();
             if (m.gBoTomDesc)
                 monto -= m.Calcula_DescCesantias();
             QString letras = MontoALetras(m.gSmCodEmpr, m.QryTemporal, monto);
             if (m.gSmPaisEmpr == cSmBolivia)
                 letras.remove(QStringLiteral("MCTE"));
             return rtl::Variant(letras);
         }},
        {QStringLiteral("PromCO"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.BasesDelProtocolo(m.gStCodProt)); }},
        {QStringLiteral("PromHE"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.BasesDelProtocolo(m.gStCodProt2)); }},
        {QStringLiteral("PromBO"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.BasesDelProtocolo(m.gStCodProt3)); }},
        {QStringLiteral("Firma"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStFirma); }},
        {QStringLiteral("TOTALBASES"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.SumarBasesCesantias()); }},
        {QStringLiteral("TITULOREPORTE"),
         [](TDtmNmReporte& m) {
             if (m.gInTipCesa == 2)
                 return rtl::Variant(QStringLiteral("Liquidación Consignada de Cesantías"));
             return rtl::Variant(m.gSmPaisEmpr == cSmBolivia
                                     ? QStringLiteral("Indemnización Por Tiempo de Servicios")
                                     : QStringLiteral("Liquidación Parcial de Cesantías"));
         }},
        {QStringLiteral("gStNomCCosto"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerNombreCCosto()); }},
        {QStringLiteral("gStNmbNiv2"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerNombreNivel(2)); }},
        {QStringLiteral("gStNmbNiv5"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerNombreNivel(5)); }},
        {QStringLiteral("gStMotRetiro"),
         [](TDtmNmReporte& m) {
             QString motivo;
             double valor = 0;
             m.ObtenerSolicitudCesantias(motivo, valor);
             return rtl::Variant(motivo);
         }},
        {QStringLiteral("gDoVlrSoli"),
         [](TDtmNmReporte& m) {
             QString motivo;
             double valor = 0;
             m.ObtenerSolicitudCesantias(motivo, valor);
             return rtl::Variant(valor);
         }},
    };
    return ResponderCesantias(respuestas, *this, VarName, Value);
}

bool TDtmNmReporte::frxCesanParUserFunction(const QString& MethodName,
                                            const std::vector<rtl::Variant>& Params, rtl::Variant& Result)
{
    if (MethodName.toUpper() != QStringLiteral("FLOATTOSTRF"))
        return false;
    return frxReportUserFunction(MethodName, Params, Result);
}

double TDtmNmReporte::BasesDelProtocolo(const QString& pStProtocolo)
{
    TDtmGnLibre::ReConsultar(*QryNmProto, {gSmCodEmpr, pStProtocolo}, true);
    QStringList conceptos;
    for (QryNmProto->First(); !QryNmProto->Eof(); QryNmProto->Next())
        conceptos << Campo(*QryNmProto, u"cod_conc").AsString();
    if (conceptos.isEmpty())
        return 0;
    AbrirBasesFB(conceptos.join(u','));
    return QryNmBasesFB->IsEmpty() ? 0 : Campo(*QryNmBasesFB, u"VAL_BASE").AsFloat();
}
