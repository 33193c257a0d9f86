// The severance and severance-interest block of format A: the register row of the run, the advances of
// the year and the fund, as the texts the layout prints.

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/named_params.h"

#include <utility>
#include <vector>

namespace {

const data::TField& Campo(const data::TDataSet& dataSet, const char16_t* field)
{
    return dataSet.FieldByName(QString::fromUtf16(field));
}

double Flotante(const data::TDataSet& dataSet, const char16_t* field)
{
    return Campo(dataSet, field).AsFloat();
}

// The yearly sums of the contract's register rows up to a register number: those of kind 'T' caused up
// to the end of the period, and those of kind 'C' that start in the year of the process date.
QString SumasCesantiasOracle()
{
    return QStringLiteral(
        "SELECT COD_EMPL, CAST (NRO_CONT AS VARCHAR2(12)) NRO_CONT , SUM(VAL_CESA) AS SUM_CESA ,"
        " SUM(VAL_INTE) AS SUM_INTE , SUM(VAL_PCES) AS SUM_PCES , SUM(VAL_PINT) AS SUM_PINT "
        " FROM NM_CESAN  WHERE COD_EMPR = :CODEMPR1  AND TIP_REGI = 'T' AND FEC_CESA <= :FECHAST "
        " AND COD_EMPL = :CODEMPL1  AND NRO_CONT = :NROCONT1  AND RMT_CESA <=:RMTCESA1 "
        " GROUP BY COD_EMPL, NRO_CONT  UNION  SELECT COD_EMPL, CAST (NRO_CONT AS VARCHAR2(12)) NRO_CONT "
        " ,SUM(VAL_CESA) AS SUM_CESA  , SUM(VAL_INTE) AS SUM_INTE  , SUM(VAL_PCES) AS SUM_PCES "
        " , SUM(VAL_PINT) AS SUM_PINT  FROM NM_CESAN  WHERE COD_EMPR = :CODEMPR2  AND TIP_REGI = 'C'"
        "  AND FEC_DESD >= :FECINIC   AND FEC_DESD <= :FECFINA   AND COD_EMPL = :CODEMPL2 "
        "  AND NRO_CONT = :NROCONT2   AND RMT_CESA <=:RMTCESA2   GROUP BY COD_EMPL, NRO_CONT ");
}

// The party's first and last names; empty when the company has no such party.
QString NombreDelTercero(data::TClientDataSet& consulta, std::int16_t empresa, double tercero)
{
    consulta.Close();
    consulta.SetCommandText(QStringLiteral(
        "SELECT NOM_TERC, APE_TERC FROM GN_TERCE WHERE COD_EMPR = :COD_EMPR AND COD_TERC = :COD_TERC"));
    AsignarParametros(consulta, {{u"COD_EMPR", empresa}, {u"COD_TERC", tercero}});
    consulta.Open();
    if (consulta.IsEmpty())
        return {};
    return rtl::Trim(rtl::Trim(Campo(consulta, u"NOM_TERC").AsString()) + u' ' +
                     rtl::Trim(Campo(consulta, u"APE_TERC").AsString()));
}

// The currency display of an amount column, as the platform shows a currency field.
QString TextoMoneda(const data::TField& field)
{
    if (field.IsNull())
        return {};
    return rtl::FloatToStrF(field.AsFloat(), rtl::TFloatFormat::ffCurrency, 15,
                            rtl::FormatSettings().CurrencyDecimals);
}

// Money texts of the run: its currency symbol, precision 12 and two decimals.
class TMoneda {
public:
    explicit TMoneda(const QString& simbolo) : FSimbolo(simbolo), FFormato(rtl::FormatSettings())
    {
        FFormato.CurrencyString = simbolo;
    }
    QString operator()(double valor) const
    {
        return rtl::FloatToStrF(valor, rtl::TFloatFormat::ffCurrency, 12, 2, FFormato);
    }
    // The text of an amount nothing supplies.
    QString Nada() const { return FSimbolo + QStringLiteral(" 0.00"); }

private:
    QString FSimbolo;
    rtl::TFormatSettings FFormato;
};

// The texts of the register row under the cursor, or those of no row.
void TextosDelRegistro(TVCesanLide& b, const data::TDataSet& registro, const TMoneda& moneda)
{
    b.NomBasLiqu = QStringLiteral("Base de Liquidación :");
    if (registro.IsEmpty()) {
        b.CesanParci = false;
        for (QString* texto : {&b.TipoCesant, &b.FecCausaIn, &b.FecCausaFn, &b.PorcenInte})
            texto->clear();
        for (QString* texto : {&b.SueldoBPro, &b.BaseVariab, &b.BaseLiquid, &b.VCCesaAPag, &b.VIInteAPag})
            *texto = moneda.Nada();
        b.DiasTRabaj = QStringLiteral("0");
        b.DiasNtraba = QStringLiteral("0");
        return;
    }
    const data::TField& tipo = Campo(registro, u"tip_cesa");
    b.CesanParci = !tipo.IsNull() && tipo.AsString().startsWith(u'P');
    b.TipoCesant = tipo.Text();
    b.SueldoBPro = TextoMoneda(Campo(registro, u"sue_basi"));
    b.BaseVariab = TextoMoneda(Campo(registro, u"sal_vari"));
    b.BaseLiquid = TextoMoneda(Campo(registro, u"bas_liqu"));
    b.FecCausaIn = Campo(registro, u"fec_desd").Text();
    b.FecCausaFn = Campo(registro, u"fec_hast").Text();
    b.DiasTRabaj = Campo(registro, u"dia_trab").Text();
    b.DiasNtraba = Campo(registro, u"dia_notr").Text();
    b.PorcenInte = rtl::FloatToStr(Flotante(registro, u"por_inte")) + QStringLiteral(" %");
    b.VCCesaAPag = moneda(Flotante(registro, u"val_pces"));
    b.VIInteAPag = moneda(Flotante(registro, u"val_pint"));
}

// Paid, balance and accrued severance and interest of the register row, the year's advances included.
void TotalesDelRegistro(TVCesanLide& b, const data::TDataSet& registro, const TMoneda& moneda,
                        double anticipo, double anticipoInteres)
{
    if (registro.IsEmpty()) {
        for (QString* texto :
             {&b.VCTotaCesa, &b.VITotaInte, &b.VCSaldoCes, &b.VISaldoInt, &b.VCCesanCau, &b.VIInterCau})
            *texto = moneda.Nada();
        return;
    }
    const double pagadoCesantias = Flotante(registro, u"val_pces");
    const double pagadoIntereses = Flotante(registro, u"val_pint");
    const double saldoCesantias = Flotante(registro, u"val_sces");
    const double saldoIntereses = Flotante(registro, u"val_sint");
    b.VCTotaCesa = moneda(pagadoCesantias + saldoCesantias);
    b.VITotaInte = moneda(pagadoIntereses + saldoIntereses);
    b.VCSaldoCes = moneda(saldoCesantias);
    b.VISaldoInt = moneda(saldoIntereses);
    b.VCCesanCau = moneda(pagadoCesantias + saldoCesantias + anticipo);
    b.VIInterCau = moneda(pagadoIntereses + saldoIntereses + anticipoInteres);
}

} // namespace

void TDtmNmReporte::ObtenerCesanLide(TVCesanLide& pCesanLide)
{
    const TMoneda moneda(gStSimboloMoneda);
    gBoVisible = gStTipCesa == QStringLiteral("D");
    const rtl::Variant empresa(gSmCodEmpr);
    const double empleado = Flotante(*QryEmpleado, u"cod_empl");
    const QString contrato = Campo(*QryEmpleado, u"nro_cont").AsString();

    data::TClientDataSet& registro = *QryRegLiqu;
    registro.SetFiltered(false);
    registro.SetFilter(QString());
    registro.Close();
    AsignarParametros(registro, {{u"codempr", empresa},
                                 {u"codempl", empleado},
                                 {u"nrocont", contrato},
                                 {u"feccesa", rtl::Variant::FromDate(gDtFecProc)}});
    registro.Open();
    registro.First();

    // The register row of the run: the contract's last one, or the one of the re-settlement number.
    double numeroRegistro = 0;
    if (gSmNroReli == -1) {
        numeroRegistro = ObtenerMaxRmtCesa(contrato, empleado);
        registro.Last();
    } else {
        registro.MoveBy(gSmNroReli);
        numeroRegistro = Flotante(registro, u"rmt_cesa");
        registro.SetFilter(QStringLiteral("rmt_cesa = ") + rtl::FloatToStr(numeroRegistro));
        registro.SetFiltered(true);
    }

    TextosDelRegistro(pCesanLide, registro, moneda);
    pCesanLide.ResolNumer.clear();
    pCesanLide.ResolFecha.clear();
    pCesanLide.NomTercero.clear();
    if (!registro.IsEmpty() && gStTipCesa != QStringLiteral("D")) {
        pCesanLide.ResolNumer = Campo(registro, u"nro_reso").AsString();
        pCesanLide.ResolFecha = Campo(registro, u"fec_reso").AsString();
        pCesanLide.NomTercero = NombreDelTercero(*QryTemporal, gSmCodEmpr, Flotante(registro, u"cod_terc"));
    }

    // The year's sums, reopened only for other values.
    const rtl::Variant fechaProceso = rtl::Variant::FromDate(gDtFecProc);
    const TValoresPorNombre claves{
        {u"FECHAST", rtl::Variant::FromDate(gDtFecFina)},
        {u"CODEMPL1", empleado},
        {u"NROCONT1", contrato},
        {u"RMTCESA1", numeroRegistro},
        {u"FECINIC", rtl::Variant::FromDate(TDtmGnLibre::EneroPrimero(gDtFecProc))},
        {u"FECFINA", fechaProceso},
        {u"CODEMPL2", empleado},
        {u"NROCONT2", contrato},
        {u"RMTCESA2", numeroRegistro}};
    data::TClientDataSet& sumas = *QrySumCesan;
    if (!MismosParametros(sumas, claves)) {
        sumas.Close();
        if (gStDriver == QStringLiteral("ORA"))
            sumas.SetCommandText(SumasCesantiasOracle());
        AsignarParametros(sumas, {{u"CODEMPR1", empresa}, {u"CODEMPR2", empresa}});
        AsignarParametros(sumas, claves);
        sumas.Open();
    }
    double anticipo = 0, anticipoInteres = 0;
    if (sumas.Locate(QStringLiteral("cod_empl;nro_cont"), rtl::Variant::ArrayOf({empleado, contrato}))) {
        anticipo = Flotante(sumas, u"SUM_PCES");
        anticipoInteres = Flotante(sumas, u"SUM_PINT");
    }
    // What the year paid before this register row; a year without payments has no advance at all.
    if (anticipo != 0) {
        anticipo -= Flotante(registro, u"val_pces");
        pCesanLide.VCAnticipC = moneda(anticipo);
    } else {
        pCesanLide.VCAnticipC = moneda.Nada();
    }
    if (anticipoInteres != 0) {
        anticipoInteres -= Flotante(registro, u"val_pint");
        pCesanLide.VIAnticipI = moneda(anticipoInteres);
    } else {
        pCesanLide.VIAnticipI = moneda.Nada();
    }
    TotalesDelRegistro(pCesanLide, registro, moneda, anticipo, anticipoInteres);

    if (gBoVisible) {
        pCesanLide.NumeroCuen.clear();
        pCesanLide.FondoCesan.clear();
    } else {
        TDtmGnLibre::ReConsultar(*QryFondos, {empresa, empleado});
        if (QryFondos->Locate(QStringLiteral("cod_empl;nro_cont"),
                              rtl::Variant::ArrayOf({empleado, contrato}))) {
            pCesanLide.NumeroCuen = Campo(*QryFondos, u"nro_cuen").AsString();
            pCesanLide.FondoCesan = Campo(*QryFondos, u"nom_enti").AsString();
        } else {
            pCesanLide.NumeroCuen = QStringLiteral("No Tiene Cuenta en Fondos de Cesantías");
            pCesanLide.FondoCesan.clear();
        }
    }

    pCesanLide.VCCesanCon.clear();
    pCesanLide.VCTGerCesa.clear();
    QryPrenoIngYEgr->SetFilter(QStringLiteral("cod_empl > 0"));
}
