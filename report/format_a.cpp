// Format A: the engine's answers to the layout's variables and functions, the employee report dataset's
// events with the Ecuador rows, and the layout script that shows, hides and words the document's parts.

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/ReportScript.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/company_countries.h"
#include "report/layout_script.h"

#include <QHash>
#include <QRectF>
#include <QSet>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// The layout script tests these answers as text with Es, for example RPT_CESI against "S" and
// RPT_RETI against "N", so the two letters must stay as they are.
QString SN(bool value)
{
    return value ? QStringLiteral("S") : QStringLiteral("N");
}

// The layout script reads these answers with Numero and compares them with 1 or 0, as it does for
// REP_RESU and MOS_CNFJ. A Boolean variant is kept for the variables it reads with ToBoolean, such
// as gBoAreaRiesgo.
std::int32_t Uno(bool value)
{
    return value ? 1 : 0;
}

// For columns the dataset is expected to have. A column that some runs may lack goes through
// CampoOpcional instead.
QString Texto(const data::TDataSet& dataSet, const QString& field)
{
    return dataSet.FieldByName(field).AsString();
}

// A field the dataset's text may lack (the line texts of some runs carry fewer columns): Null then.
rtl::Variant CampoOpcional(const data::TDataSet& dataSet, const QString& field)
{
    // FindField gives a null pointer for an absent column, so a missing column and a null value
    // look the same to the caller. Both callers test for Null before they convert the value.
    const data::TField* campo = dataSet.FindField(field);
    return campo ? campo->Value() : rtl::Variant::Null();
}

// Truncated, not rounded, to cents; the small margin keeps 599.9999999 (a product of a division) at 600.
double TruncarCentavos(double value)
{
    // The value is scaled to cents, cut towards zero and scaled back: 12.349 becomes 1234.9, then
    // 1234, then 12.34. A negative amount also moves towards zero, so -12.349 gives -12.34.
    return std::trunc(value * 100 + 1e-7) / 100;
}

} // namespace

// ---- Value event --------------------------------------------------------------------------------------

bool TDtmNmReporte::frxReportGetValue(const QString& VarName, rtl::Variant& Value)
{
    using TRespuesta = std::function<std::optional<rtl::Variant>(TDtmNmReporte&)>;
    const auto empleado = [](TDtmNmReporte& m, const char16_t* campo) -> const data::TField& {
        return m.QryEmpleado->FieldByName(QString::fromUtf16(campo));
    };
    static const QHash<QString, TRespuesta> respuestas{
        {QStringLiteral("FON_CESA"), [](TDtmNmReporte& m) { return rtl::Variant(m.gBoFonCesan); }},
        {QStringLiteral("COD_EMPR"), [](TDtmNmReporte& m) { return rtl::Variant(m.gSmCodEmpr); }},
        {QStringLiteral("NOM_PROG"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStNombProg); }},
        {QStringLiteral("USU_PROG"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStCodiUsua); }},
        {QStringLiteral("TIT_REPO"), [](TDtmNmReporte& m) { return rtl::Variant(m.ReporteTitulo()); }},
        {QStringLiteral("SUB_REPO"), [](TDtmNmReporte& m) { return rtl::Variant(m.ReporteSubtitulo()); }},
        {QStringLiteral("TIT_EMPR"), [](TDtmNmReporte& m) { return rtl::Variant(m.RptTitEmpr()); }},
        {QStringLiteral("RPT_SUST"), [](TDtmNmReporte& m) { return rtl::Variant(SN(m.gBoRptSusticion)); }},
        {QStringLiteral("RPT_CESI"), [](TDtmNmReporte& m) { return rtl::Variant(SN(m.gBoRptCesion)); }},
        {QStringLiteral("TXT_CESI"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStTxtCesi); }},
        {QStringLiteral("NOM_CCOS"),
         [=](TDtmNmReporte& m) {
             return rtl::Variant(
                 m.NombreCcost(static_cast<std::int16_t>(empleado(m, u"cod_ccos").AsInteger())));
         }},
        {QStringLiteral("NOM_NIVE"),
         [=](TDtmNmReporte& m) {
             return rtl::Variant(m.getNombreDependencia(m.gSmCodEmpr, empleado(m, u"cod_arbo").AsInteger(),
                                                        empleado(m, u"ide_arbo").AsString(),
                                                        empleado(m, u"rmt_nive").AsInteger()));
         }},
        {QStringLiteral("CON_FIJO"),
         [](TDtmNmReporte& m) {
             const QString nombre = Texto(*m.QrySueldo, QStringLiteral("nom_conc"));
             return rtl::Variant(rtl::Trim(nombre).isEmpty() ? QStringLiteral("CONCEPTO FIJO") : nombre);
         }},
        {QStringLiteral("MOS_CNFJ"),
         [](TDtmNmReporte& m) { return rtl::Variant(Uno(m.gBoImprimirConceptoFijo)); }},
        {QStringLiteral("MOS_ADIC"), [](TDtmNmReporte& m) { return rtl::Variant(Uno(m.gBoDatAdic)); }},
        {QStringLiteral("MOS_PRFL"),
         [](TDtmNmReporte& m) { return rtl::Variant(Uno(m.gInMuestraPerfilLiquidacion == 0)); }},
        {QStringLiteral("MOS_TIPO"),
         [](TDtmNmReporte& m) { return rtl::Variant(Uno(m.gInVisualizar == 0)); }},
        {QStringLiteral("MOS_CESA"),
         [=](TDtmNmReporte& m) {
             const QString regimen = rtl::Trim(empleado(m, u"reg_cesa").AsString());
             const bool sinCesantias = regimen.startsWith(u'A') || regimen.startsWith(u'O');
             return rtl::Variant(SN(!sinCesantias));
         }},
        {QStringLiteral("FIR_DIGI"), [](TDtmNmReporte& m) { return rtl::Variant(m.gStFirma); }},
        {QStringLiteral("COD_PAIS"),
         [](TDtmNmReporte& m) {
             return rtl::Variant(
                 Uno(m.QryGnEmpre->FieldByName(QStringLiteral("pai_empr")).AsInteger() == cSmEcuador));
         }},
        {QStringLiteral("gStNmbEsca"),
         [=](TDtmNmReporte& m) -> std::optional<rtl::Variant> {
             const data::TField& estado = empleado(m, u"cod_esca");
             if (estado.IsNull())
                 return std::nullopt;
             return rtl::Variant(m.NombreEstadoCargo(estado.AsString()));
         }},
        {QStringLiteral("gStTipDocu"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.ObtenerNombreTipoDocumento()); }},
        {QStringLiteral("gDoValTota"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.BaseDevengadoFormatoA()); }},
        {QStringLiteral("VAL_BASE"), [](TDtmNmReporte& m) { return rtl::Variant(m.gDoBase); }},
        {QStringLiteral("NOM_ENTI"),
         [](TDtmNmReporte& m) { return rtl::Variant(m.NombreEntidadDeduccion()); }},
    };
    const auto found = respuestas.constFind(VarName);
    if (found == respuestas.constEnd())
        return ValorComunDefinitiva(VarName, Value) || ValorRegistroEmpleado(VarName, Value);
    const std::optional<rtl::Variant> respuesta = (*found)(*this);
    if (respuesta)
        Value = *respuesta;
    return respuesta.has_value();
}

bool TDtmNmReporte::ValorRegistroEmpleado(const QString& VarName, rtl::Variant& Value)
{
    using TTexto = std::function<QString(const TDtmNmReporte&)>;
    const auto cesantia = [](QString TVCesanLide::*parte) {
        return [parte](const TDtmNmReporte& m) { return m.gVCesanLide.*parte; };
    };
    const auto limpio = [](QString TVCesanLide::*parte) {
        return [parte](const TDtmNmReporte& m) { return LimpiarValorMoneda(m.gVCesanLide.*parte); };
    };
    const auto banco = [](QString TLiqDefinitiva::*parte) {
        return [parte](const TDtmNmReporte& m) { return m.gVLiqDefinitiva.*parte; };
    };
    const auto final = [](QString TVFinallide::*parte) {
        return [parte](const TDtmNmReporte& m) { return m.gVFinallide.*parte; };
    };
    static const QHash<QString, TTexto> textos{
        {QStringLiteral("CES_TIPO"), cesantia(&TVCesanLide::TipoCesant)},
        {QStringLiteral("CES_SUBP"), limpio(&TVCesanLide::SueldoBPro)},
        {QStringLiteral("CES_BAVA"), limpio(&TVCesanLide::BaseVariab)},
        {QStringLiteral("CES_BALI"), limpio(&TVCesanLide::BaseLiquid)},
        {QStringLiteral("CES_FECI"), cesantia(&TVCesanLide::FecCausaIn)},
        {QStringLiteral("CES_FECF"), cesantia(&TVCesanLide::FecCausaFn)},
        {QStringLiteral("CES_DTRA"), cesantia(&TVCesanLide::DiasTRabaj)},
        {QStringLiteral("CES_DNTR"), cesantia(&TVCesanLide::DiasNtraba)},
        {QStringLiteral("CES_PINT"), cesantia(&TVCesanLide::PorcenInte)},
        {QStringLiteral("CES_VCCC"), cesantia(&TVCesanLide::VCCesanCau)},
        {QStringLiteral("CES_VCAC"), cesantia(&TVCesanLide::VCAnticipC)},
        {QStringLiteral("CES_VCTC"), cesantia(&TVCesanLide::VCTotaCesa)},
        {QStringLiteral("CES_VCCP"), cesantia(&TVCesanLide::VCCesaAPag)},
        {QStringLiteral("CES_VCSC"), cesantia(&TVCesanLide::VCSaldoCes)},
        {QStringLiteral("CES_VCCO"), cesantia(&TVCesanLide::VCCesanCon)},
        {QStringLiteral("CES_VCTG"), cesantia(&TVCesanLide::VCTGerCesa)},
        {QStringLiteral("CES_VIIC"), cesantia(&TVCesanLide::VIInterCau)},
        {QStringLiteral("CES_VIAI"), cesantia(&TVCesanLide::VIAnticipI)},
        {QStringLiteral("CES_VITI"), cesantia(&TVCesanLide::VITotaInte)},
        {QStringLiteral("CES_VIIP"), cesantia(&TVCesanLide::VIInteAPag)},
        {QStringLiteral("CES_VISI"), cesantia(&TVCesanLide::VISaldoInt)},
        {QStringLiteral("CES_FOND"), cesantia(&TVCesanLide::FondoCesan)},
        {QStringLiteral("CES_CUEN"), cesantia(&TVCesanLide::NumeroCuen)},
        {QStringLiteral("CES_TERC"), cesantia(&TVCesanLide::NomTercero)},
        {QStringLiteral("CES_RESN"), cesantia(&TVCesanLide::ResolNumer)},
        {QStringLiteral("CES_RESF"), cesantia(&TVCesanLide::ResolFecha)},
        {QStringLiteral("NET_APAG"), final(&TVFinallide::NetoAPag)},
        {QStringLiteral("LIT_ERAT"), final(&TVFinallide::Literatu)},
        {QStringLiteral("LIN_APRO"), final(&TVFinallide::LineApro)},
        {QStringLiteral("LIN_CHEQ"), final(&TVFinallide::LineCheq)},
        {QStringLiteral("gStNomBanSuc"), banco(&TLiqDefinitiva::NombreBancoSucursal)},
        {QStringLiteral("gStNroCuenta"), banco(&TLiqDefinitiva::NumeroCuenta)},
        {QStringLiteral("gStNomAFC"), banco(&TLiqDefinitiva::NombreAFC)},
        {QStringLiteral("gStTitulo"), banco(&TLiqDefinitiva::Titulo)},
        {QStringLiteral("gStTitulo2"), banco(&TLiqDefinitiva::Titulo2)},
        {QStringLiteral("gStTitulo3"), banco(&TLiqDefinitiva::Titulo3)},
        {QStringLiteral("gStCodArea"), banco(&TLiqDefinitiva::CodigoArea)},
        {QStringLiteral("gStNomArea"), banco(&TLiqDefinitiva::NombreArea)},
    };
    const bool dias = VarName == QStringLiteral("DIA_TRAB") || VarName == QStringLiteral("DIA_NTRA") ||
                      VarName == QStringLiteral("DIA_TRAT");
    const auto texto = textos.constFind(VarName);
    if (!dias && VarName != QStringLiteral("CES_PARC") && texto == textos.constEnd())
        return false;
    const TRepLiqDefinitiva* registro = RegistroEmpleadoActual();
    if (!registro)
        return false;
    gVDiasTRab = registro->DiasTrabajados;
    gVCesanLide = registro->CesanLide;
    gVFinallide = registro->Finallide;
    gVLiqDefinitiva = registro->LiqDefinitiva;

    if (VarName == QStringLiteral("DIA_TRAB"))
        Value = rtl::Variant(static_cast<std::int32_t>(gVDiasTRab.EnEmpresa));
    else if (VarName == QStringLiteral("DIA_NTRA"))
        Value = gVDiasTRab.NoTrabaja;
    else if (VarName == QStringLiteral("DIA_TRAT"))
        Value = gVDiasTRab.Trabajado;
    else if (VarName == QStringLiteral("CES_PARC"))
        Value = Uno(gVCesanLide.CesanParci);
    else
        Value = (*texto)(*this);
    return true;
}

// Finds the base to print beside the earning line QryDeven stands on, chosen by the line's
// concept: vacations first, then severance, then the bonus. Ecuador has its own rule in
// ObtenerBaseDevengado. A concept that matches none of them gives 0, which DevengadoLinea takes as
// nothing to show in Ecuador's documents.
double TDtmNmReporte::BaseDevengadoFormatoA()
{
    if (gSmPaisEmpr == cSmEcuador)
        return ObtenerBaseDevengado();
    // The concept codes compared below are parameters of the company, so its row is read again
    // before any comparison.
    TDtmGnLibre::ReConsultar(*QryNmParco, {gSmCodEmpr});
    const std::int32_t concepto = QryDeven->FieldByName(QStringLiteral("COD_CONC")).AsInteger();
    const auto parametro = [this](const char16_t* campo) {
        return QryNmParco->FieldByName(QString::fromUtf16(campo)).AsInteger();
    };
    // The vacation base is the sum of two columns: 1000 in ULT_SUEL and 250 in PRO_VARI give 1250.
    // The row is the one QryNmVacac already stands on; it is not queried again here, so it must
    // have been opened for this employee before.
    if (concepto == parametro(u"COD_VACR"))
        return QryNmVacac->FieldByName(QStringLiteral("ULT_SUEL")).AsFloat() +
               QryNmVacac->FieldByName(QStringLiteral("PRO_VARI")).AsFloat();
    // A company without a row in QryNmPcesa has no fund concept to match. The emptiness test keeps
    // a missing row from being read as a concept code.
    TDtmGnLibre::ReConsultar(*QryNmPcesa, {gSmCodEmpr});
    const bool fondo =
        !QryNmPcesa->IsEmpty() && concepto == QryNmPcesa->FieldByName(QStringLiteral("COD_CCFA")).AsInteger();
    // The severance concept and the fund concept share the same base, so both lead to the same
    // register query.
    if (concepto == parametro(u"COD_CESD") || fondo) {
        // Without the line's start date no register row can be chosen.
        const rtl::Variant inicio = CampoOpcional(*QryDeven, QStringLiteral("FEC_INIC"));
        if (inicio.IsNull())
            return 0;
        // The line's start date fills both of the query's last two parameters, after company,
        // employee and contract. The base comes from the first row of the result.
        TDtmGnLibre::ReConsultar(
            *QryNmCesan, {gSmCodEmpr, QryEmpleado->FieldByName(QStringLiteral("cod_empl")).Value(),
                          QryEmpleado->FieldByName(QStringLiteral("nro_cont")).Value(), inicio, inicio});
        return QryNmCesan->FieldByName(QStringLiteral("BAS_LIQU")).AsFloat();
    }
    // Reads the row QryNmPrima already holds, as the vacation case does, so the dataset must have
    // been opened for this employee beforehand.
    if (concepto == parametro(u"COD_PRI1"))
        return QryNmPrima->FieldByName(QStringLiteral("bas_liqu")).AsFloat();
    return 0;
}

// Puts the entity's name before the concept's for the two deductions that have one, in the form
// "entity - concept". The search goes from concept to type, from type to the employee's account,
// and from the account to the entity. A miss at any step falls back to the concept's name alone,
// so the line always has its text.
QString TDtmNmReporte::NombreEntidadDeduccion()
{
    const QString concepto = Texto(*QryDeduc, QStringLiteral("NOM_CONC"));
    // The code is compared with parameters in QryNmParco, which this method does not query itself;
    // the row must already be that of the company.
    const std::int32_t codigo = QryDeduc->FieldByName(QStringLiteral("COD_CONC")).AsInteger();
    QString tipo;
    if (codigo == QryNmParco->FieldByName(QStringLiteral("cod_salu")).AsInteger())
        tipo = QStringLiteral("EPS");
    else if (codigo == QryNmParco->FieldByName(QStringLiteral("cod_pens")).AsInteger())
        tipo = QStringLiteral("AFP");
    else
        return concepto;
    // This query must run before the entity query, which takes the entity and branch codes from
    // the account row found here.
    TDtmGnLibre::ReConsultar(*QryNmCuent2,
                             {gSmCodEmpr, tipo, QryEmpleado->FieldByName(QStringLiteral("cod_empl")).Value(),
                              QryEmpleado->FieldByName(QStringLiteral("nro_cont")).Value()});
    if (QryNmCuent2->IsEmpty())
        return concepto;
    TDtmGnLibre::ReConsultar(*QryNmEentid2,
                             {gSmCodEmpr, tipo, QryNmCuent2->FieldByName(QStringLiteral("COD_ENTI")).Value(),
                              QryNmCuent2->FieldByName(QStringLiteral("COD_SUCU")).Value()});
    if (QryNmEentid2->IsEmpty())
        return concepto;
    return Texto(*QryNmEentid2, QStringLiteral("NOM_ENTI")) + QStringLiteral(" - ") + concepto;
}

// ---- Script functions ---------------------------------------------------------------------------------

bool TDtmNmReporte::frxReportUserFunction(const QString& MethodName, const std::vector<rtl::Variant>& Params,
                                          rtl::Variant& Result)
{
    static const QSet<QString> funciones{
        QStringLiteral("FLOATTOSTRF"),      QStringLiteral("ABIRIBASESLIQDEFINITIVA"),
        QStringLiteral("OBTENERDEVENLIDE"), QStringLiteral("OBTENERDEDUCLIDE"),
        QStringLiteral("ABRIRVACACIONES"),  QStringLiteral("ABRIRNMCLIDE"),
        QStringLiteral("ABRIRNMPRIMA"),     QStringLiteral("ABRIROTROS")};
    return funciones.contains(MethodName.toUpper()) && FuncionDeLayout(MethodName, Params, Result);
}

// ---- Employee report dataset --------------------------------------------------------------------------

void TDtmNmReporte::fDtsEmpleadoOpen(reporting::TReportDataSet&)
{
    // The explicit move to the first row applies outside Peru and only when gInTipCesa and
    // gSmReporte are both 0. gInReporte is not tested here, although the two methods that build
    // the employee's rows do test it.
    if (gSmPaisEmpr == cSmPeru || gInTipCesa != 0 || gSmReporte != 0)
        return;
    QryEmpleado->First();
}

void TDtmNmReporte::fDtsEmpleadoFirst(reporting::TReportDataSet&)
{
    LlenarFilasEcuador();
    FiltrarTotalCesantias();
    PrepararEmpleadoFormatoB();
}

// The rows of the first employee are built on the first move; a document of several employees (the
// preview, the printer) needs each following employee's own rows too.
void TDtmNmReporte::fDtsEmpleadoNext(reporting::TReportDataSet&)
{
    LlenarFilasEcuador();
    FiltrarTotalCesantias();
    PrepararEmpleadoFormatoB();
}

// Narrows the annex totals to the current employee. When the run is of another kind or there is no
// employee, it returns before touching the dataset, so any filter already set stays in place.
void TDtmNmReporte::FiltrarTotalCesantias()
{
    if (gSmPaisEmpr == cSmPeru || gInTipCesa != 0 || gSmReporte != 0 || gInReporte != 0 ||
        QryEmpleado->IsEmpty())
        return;
    // The register rows of every employee of the run are there; the annex shows the employee's own.
    CdsTotCesan.SetFiltered(false);
    // Fifteen significant digits keep a long employee code in plain digits: 1020304050 is written
    // as 1020304050, while the default of six would give 1.0203e+09. The filter uses the
    // employee's code alone, so rows of all the employee's contracts pass.
    CdsTotCesan.SetFilter(
        QStringLiteral("COD_EMPL = ") +
        QString::number(QryEmpleado->FieldByName(QStringLiteral("cod_empl")).AsFloat(), 'g', 15));
    // Filtering is switched on once the new text is set, and First then places the cursor on the
    // first row that passes, ready for the annex band.
    CdsTotCesan.SetFiltered(true);
    CdsTotCesan.First();
}

// Rebuilds two in-memory datasets for the current employee: the vacation rows in CdsVacacEcu and
// the base periods in CdsBasesEcua. Called on the first move and on each next one, it empties both
// before filling them, so rows do not pile up from one employee to another.
void TDtmNmReporte::LlenarFilasEcuador()
{
    // The company row must also say Ecuador, so other countries stop here even when the engine's
    // country is not Peru. Nothing is emptied on this path. The test for an empty employee query
    // stands before the first read of its fields.
    if (gSmPaisEmpr == cSmPeru || gInTipCesa != 0 || gSmReporte != 0 || gInReporte != 0 ||
        QryGnEmpre->FieldByName(QStringLiteral("pai_empr")).AsInteger() != cSmEcuador ||
        QryEmpleado->IsEmpty())
        return;
    const rtl::Variant empleado = QryEmpleado->FieldByName(QStringLiteral("cod_empl")).Value();
    const rtl::Variant contrato = QryEmpleado->FieldByName(QStringLiteral("nro_cont")).Value();
    const rtl::Variant proceso = rtl::Variant::FromDate(gDtFecProc);
    // The rows belong to an employee whose bases the document shows.
    const TRepLiqDefinitiva* registro =
        gDcRegLiqDefinitiva
            ? gDcRegLiqDefinitiva->Find(ClaveRegistro(empleado.ToDouble(), contrato.ToString()))
            : nullptr;
    // With no stored record, or one that says not to show the bases, the datasets are still
    // emptied below and only the filling is skipped. The former employee's rows therefore cannot
    // remain in this one's document.
    const bool mostrar = registro && registro->BaseLide.MostrBases;

    // The process date fills both of the last two parameters. The query runs even when nothing
    // will be shown.
    TDtmGnLibre::ReConsultar(*QryNmVacacEcu, {gSmCodEmpr, empleado, contrato, proceso, proceso});
    CdsVacacEcu.EmptyDataSet();
    // `mostrar` is tested first, so the loop is not entered at all when the bases are hidden.
    for (; mostrar && !QryNmVacacEcu->Eof(); QryNmVacacEcu->Next()) {
        const auto valor = [this](const char16_t* campo) {
            return QryNmVacacEcu->FieldByName(QString::fromUtf16(campo)).Value();
        };
        CdsVacacEcu.Append();
        CdsVacacEcu.FieldByName(QStringLiteral("FEC_CAU1")).SetValue(valor(u"FEC_CAU1"));
        CdsVacacEcu.FieldByName(QStringLiteral("FEC_CAU2")).SetValue(valor(u"FEC_CAU2"));
        // The printed base is one figure made of two source columns: 600 in ULT_SUEL and 50 in
        // PRO_VARI give 650. The other columns are copied unchanged.
        CdsVacacEcu.FieldByName(QStringLiteral("VAL_BASE"))
            .SetAsFloat(valor(u"ULT_SUEL").ToDouble() + valor(u"PRO_VARI").ToDouble());
        CdsVacacEcu.FieldByName(QStringLiteral("DIA_TOMD")).SetValue(valor(u"DIA_TOMD"));
        CdsVacacEcu.FieldByName(QStringLiteral("COM_DINE")).SetValue(valor(u"COM_DINE"));
        CdsVacacEcu.Post();
    }
    // After the appends the cursor stands on the last row; the band has to start from the first.
    CdsVacacEcu.First();

    TDtmGnLibre::ReConsultar(*QryNmBaseEcu, {gSmCodEmpr, empleado, contrato, proceso});
    CdsBasesEcua.EmptyDataSet();
    // Each row is appended and posted here as a unit, so the single-period case, the split and the
    // loop over several periods write the same three columns.
    const auto agregar = [this](rtl::TDateTime inicio, rtl::TDateTime fin, double base) {
        CdsBasesEcua.Append();
        CdsBasesEcua.FieldByName(QStringLiteral("FEC_INIC")).SetAsDateTime(inicio);
        CdsBasesEcua.FieldByName(QStringLiteral("FEC_FINA")).SetAsDateTime(fin);
        CdsBasesEcua.FieldByName(QStringLiteral("VAL_BASE")).SetAsFloat(base);
        CdsBasesEcua.Post();
    };
    const auto fecha = [this](const char16_t* campo) {
        return QryNmBaseEcu->FieldByName(QString::fromUtf16(campo)).AsDateTime();
    };
    const auto numero = [this](const char16_t* campo) {
        return QryNmBaseEcu->FieldByName(QString::fromUtf16(campo)).AsFloat();
    };
    // From December 17 to January 15 with 30 days worked and a base of 600, the daily base is 20.
    // The difference to December 31 is 14 days, so the first row carries 280 and the second, from
    // January 1 to 15, carries 600. Within one year a single row keeps the dates and the base as
    // they are.
    if (mostrar && QryNmBaseEcu->RecordCount() == 1) {
        // One period across the new year is split at December 31: the days up to it at the daily base,
        // the new year with the whole base.
        const rtl::TDateTime desde = fecha(u"fec_desd"), hasta = fecha(u"fec_hast");
        const double dias = numero(u"dia_labo"), base = numero(u"bas_liqu");
        const int anoDesde = rtl::DecodeDate(desde).Year, anoHasta = rtl::DecodeDate(hasta).Year;
        if (anoDesde == anoHasta) {
            agregar(desde, hasta, base);
        } else {
            const rtl::TDateTime diciembre = rtl::EncodeDate(anoDesde, 12, 31);
            // A period without days worked would divide by zero; its December row then carries a
            // base of 0.
            const double diaria = dias > 0 ? base / dias : 0;
            agregar(desde, diciembre, TruncarCentavos(diaria * (diciembre - desde)));
            agregar(rtl::EncodeDate(anoHasta, 1, 1), hasta, base);
        }
    } else if (mostrar) {
        // Several periods are copied one by one with their own bases, without a split at the new
        // year. An empty query adds no rows.
        for (; !QryNmBaseEcu->Eof(); QryNmBaseEcu->Next())
            agregar(fecha(u"fec_desd"), fecha(u"fec_hast"), numero(u"bas_liqu"));
    }
    // The source is rewound too, because the loop above leaves it at its end and other readers of
    // the query expect a current row.
    QryNmBaseEcu->First();
    CdsBasesEcua.First();
}

// ---- Layout script ------------------------------------------------------------------------------------

namespace {

// The rules of the layout frxReport over the bands and objects of its file: which parts of the document
// show for the run's switches and the country, their wording, the page counter of each employee's
// document and the totals of the net line. It reads the engine through the layout's variables and
// functions only.
class TFormatoAScript : public TScriptDeLiquidacion {
public:
    void OnStartReport(reporting::TReport& report) override
    {
        FTotalDevengado = FTotalDeducido = FTotalNeto = FBaseDeduccion = 0;
        FNetoImpreso = false;
        FEmpleadoDocumento = -1;
        FContratoDocumento.clear();
        FEmpleadoBanda = -1;
        FPagina = 0;
        RecordarDiseno(report, {u"Encabezado", u"BloqueDetallado", u"BloqueResumen", u"Cesantias"});
    }

    // Dispatches on the band's name, and the printing order carries the totals. Empleado clears
    // them, DevengadosTotal and DeduccionesTotal store their sums, and Neto subtracts. The
    // deduction base works likewise: DeduccionGrupo clears it, each Deducciones row adds to it,
    // and DeduccionLinea writes it, so rows of 100 and 50 print 150 and a sum of 0 prints blank.
    void BeforePrint(reporting::TReport& report, reporting::TBand& band) override
    {
        const QString& nombre = band.Name;
        if (nombre == QStringLiteral("Encabezado"))
            Encabezado(report, band);
        else if (nombre == QStringLiteral("Empleado"))
            PrepararEmpleado(report);
        else if (nombre == QStringLiteral("BloqueDetallado"))
            BloqueDetallado(report, band);
        else if (nombre == QStringLiteral("BloqueResumen"))
            BloqueResumen(report, band);
        else if (nombre == QStringLiteral("Cesantias"))
            Cesantias(report, band);
        else if (nombre == QStringLiteral("DevengadosTitulo"))
            DevengadosTitulo(report);
        else if (nombre == QStringLiteral("DevengadoLinea"))
            DevengadoLinea(report);
        else if (nombre == QStringLiteral("DevengadosTotal"))
            FTotalDevengado = report.Calc(QStringLiteral("SUM(<DEVEN.\"VAL_ACUM\">)")).ToDouble();
        else if (nombre == QStringLiteral("DeduccionesTitulo"))
            DeduccionesTitulo(report);
        else if (nombre == QStringLiteral("DeduccionGrupo"))
            FBaseDeduccion = 0;
        else if (nombre == QStringLiteral("Deducciones"))
            FBaseDeduccion += BaseDeduccion(report);
        else if (nombre == QStringLiteral("DeduccionLinea"))
            Texto(report, QStringLiteral("DeduccionBase"),
                  FBaseDeduccion == 0 ? QString() : Moneda(FBaseDeduccion));
        else if (nombre == QStringLiteral("DeduccionesTotal"))
            FTotalDeducido = report.Calc(QStringLiteral("SUM(<DEDUC.\"VAL_ACUM\">)")).ToDouble();
        else if (nombre == QStringLiteral("Neto"))
            Neto(report);
        else if (nombre.startsWith(QStringLiteral("Firma")))
            Firmas(report, band);
    }

    void AfterPrint(reporting::TReport& report, reporting::TBand& band) override
    {
        // The flag is raised after the net line has printed. From then on a page header of the
        // same document may show the net amount, and a header that meets another employee or
        // contract starts a new page count.
        if (band.Name == QStringLiteral("Neto")) {
            FNetoImpreso = true;
        } else if (band.Name == QStringLiteral("Empleado")) {
            // Taken once the band has opened the document's first page, so that page's header still sees
            // the change of employee.
            FEmpleadoDocumento = Numero(report, QStringLiteral("<EMPLE.\"cod_empl\">"));
            FContratoDocumento = Cadena(report, QStringLiteral("<EMPLE.\"nro_cont\">"));
        }
    }

private:
    // The base of the current deduction row; the lines of some runs carry none.
    static double BaseDeduccion(reporting::TReport& report)
    {
        const reporting::TReportDataSet* deducciones = report.FindDataSet(QStringLiteral("DEDUC"));
        const data::TDataSet* datos = deducciones ? deducciones->DataSet() : nullptr;
        const rtl::Variant base =
            datos ? CampoOpcional(*datos, QStringLiteral("VAL_TOTA")) : rtl::Variant::Null();
        return base.IsNull() ? 0 : base.ToDouble();
    }
    static bool Es(reporting::TReport& report, const QString& variable, const QString& valor)
    {
        return Cadena(report, variable) == valor;
    }

    void PrepararEmpleado(reporting::TReport& report)
    {
        FTotalDevengado = FTotalDeducido = FTotalNeto = 0;
        FEmpleadoBanda = Numero(report, QStringLiteral("<EMPLE.\"cod_empl\">"));
        for (const QString& abrir : {QStringLiteral("ObtenerDevenlide"), QStringLiteral("ObtenerDeduclide"),
                                     QStringLiteral("AbrirVacaciones"), QStringLiteral("AbrirNmClide"),
                                     QStringLiteral("AbrirNmPrima"), QStringLiteral("AbrirOtros")})
            report.Calc(abrir);
        const bool resumen = Numero(report, QStringLiteral("<REP_RESU>")) == 1;
        const bool ecuador = Numero(report, QStringLiteral("<COD_PAIS>")) == 1;
        if (!resumen)
            report.Calc(QStringLiteral("AbiriBasesLiqDefinitiva"));
        Mostrar(report, {u"BloqueDetallado", u"BasesTitulo", u"Bases", u"Cesantias", u"FirmaA"}, !resumen);
        Mostrar(report, {u"BloqueResumen", u"CesantiasResumen", u"FirmaD"}, resumen);
        Mostrar(report, {u"BasesEcuadorTitulo", u"VacacionesEcuador"}, !resumen && ecuador);
        // Country-2 companies have their own bases; severance belongs to the other countries.
        if (ecuador)
            Mostrar(report, {u"BasesTitulo", u"Bases", u"Cesantias", u"CesantiasResumen"}, false);
        const bool cesantias = Es(report, QStringLiteral("<MOS_CESA>"), QStringLiteral("S"));
        if (!cesantias)
            Mostrar(report, {u"Cesantias", u"CesantiasResumen"}, false);
        Mostrar(report, {u"AnexoTitulo", u"Anexo", u"AnexoTotal"}, ecuador);
        Mostrar(report, {u"AnexoWord"}, Logico(report, QStringLiteral("<gBoAnexo>")));
        const bool fijos = Numero(report, QStringLiteral("<MOS_CNFJ>")) == 1;
        Mostrar(report, {u"SueldosTitulo", u"Sueldos", u"SueldosTotal"}, fijos);

        const bool perfil = Numero(report, QStringLiteral("<MOS_PRFL>")) != 0;
        Mostrar(report, {u"DetPerfilEtiqueta", u"DetPerfilValor"}, perfil);
        const bool tipo = Numero(report, QStringLiteral("<MOS_TIPO>")) == 1;
        for (const char16_t* prefijo : {u"Det", u"Res"}) {
            const QString base = QString::fromUtf16(prefijo);
            Texto(report, base + QStringLiteral("TipoEtiqueta"),
                  tipo ? QStringLiteral("Tipo:") : QStringLiteral("Estado:"));
            Texto(report, base + QStringLiteral("TipoValor"),
                  tipo ? QStringLiteral("[gStNmbTipo]") : QStringLiteral("[gStNmbEsca]"));
        }
    }

    void Encabezado(reporting::TReport& report, reporting::TBand& band)
    {
        const bool otro = Numero(report, QStringLiteral("<EMPLE.\"cod_empl\">")) != FEmpleadoDocumento ||
                          Cadena(report, QStringLiteral("<EMPLE.\"nro_cont\">")) != FContratoDocumento;
        if (FNetoImpreso && otro) {
            FNetoImpreso = false;
            FPagina = 0;
        }
        ++FPagina;
        Texto(report, u"Pagina", QStringLiteral("Página: ") + QString::number(FPagina));

        const bool identificacion = Numero(report, QStringLiteral("<EMPLE.\"cod_empl\">")) == FEmpleadoBanda;
        Mostrar(report, {u"EncIdentificacion", u"EncNombres"}, identificacion);
        // Without the identification lines the rest of the header moves up into their place.
        const double lineas = identificacion ? 0
                                             : Diseno(QStringLiteral("EncNombres")).bottom() -
                                                   Diseno(QStringLiteral("EncIdentificacion")).top();
        Ubicar(report, {u"EncNeto", u"EncRevision"}, lineas);
        Altura(band, -lineas);

        const bool neto = FNetoImpreso && !Es(report, QStringLiteral("<RPT_CESI>"), QStringLiteral("S"));
        Mostrar(report, {u"EncNeto"}, neto);
        Texto(report, u"EncNeto",
              neto ? QStringLiteral("Neto a Pagar : ") + Moneda(FTotalNeto, 12) : QString());
        Mostrar(report, {u"EncRevision"}, Logico(report, QStringLiteral("<gBoRevision>")));
    }

    void BloqueDetallado(reporting::TReport& report, reporting::TBand& band)
    {
        const bool cesion = Es(report, QStringLiteral("<RPT_CESI>"), QStringLiteral("S"));
        const bool adicionales = Numero(report, QStringLiteral("<MOS_ADIC>")) != 0;
        const bool area = Logico(report, QStringLiteral("<gBoAreaRiesgo>"));
        const bool observacion = !rtl::Trim(Cadena(report, QStringLiteral("<OBSER.\"OBS_ERV2\">"))).isEmpty();
        const bool motivo = !cesion && !Es(report, QStringLiteral("<RPT_RETI>"), QStringLiteral("N"));
        if (cesion)
            Mostrar(report,
                    {u"DetPerfilEtiqueta", u"DetPerfilValor", u"DetVencimientoEtiqueta",
                     u"DetVencimientoValor", u"DetAntiguedadEtiqueta", u"DetAntiguedadValor"},
                    false);
        else
            Mostrar(report,
                    {u"DetVencimientoEtiqueta", u"DetVencimientoValor", u"DetAntiguedadEtiqueta",
                     u"DetAntiguedadValor"},
                    true);
        Mostrar(report, {u"DetMotivoEtiqueta", u"DetMotivoValor"}, motivo);
        Texto(report, u"DetRetiroEtiqueta",
              cesion ? QStringLiteral("Fecha de Cesión : ") : QStringLiteral("Fecha de Retiro :"));
        Mostrar(report, {u"DetObservacion"}, !cesion && observacion && adicionales);
        Texto(report, u"DetCentro",
              cesion ? QStringLiteral("CESIONARIO : [TXT_CESI]")
                     : QStringLiteral("Centro de Trabajo: [OBSER.\"NOM_CENP\"]"));
        Mostrar(report, {u"DetCentro"}, cesion || (observacion && adicionales));
        Mostrar(report, {u"DetAreaEtiqueta", u"DetAreaValor"}, area);
        Mostrar(report, {u"DetConsecutivoEtiqueta", u"DetConsecutivoValor"},
                Logico(report, QStringLiteral("<gBoMostrarConse>")));
        Altura(band, adicionales || area ? Linea : 0);
    }

    void BloqueResumen(reporting::TReport& report, reporting::TBand& band)
    {
        const bool area = Logico(report, QStringLiteral("<gBoAreaRiesgo>"));
        const bool centro = Es(report, QStringLiteral("<RPT_CCOS>"), QStringLiteral("S"));
        Texto(report, u"ResOrganizacionEtiqueta",
              centro ? QStringLiteral("Ctro.Costos:") : QStringLiteral("Dependencia:"));
        Texto(report, u"ResOrganizacionValor",
              centro ? QStringLiteral("[NOM_CCOS]") : QStringLiteral("[NOM_NIVE]"));
        Mostrar(report, {u"ResAreaEtiqueta", u"ResAreaValor"}, area);
        Mostrar(report, {u"ResMotivoEtiqueta", u"ResMotivoValor"},
                !Es(report, QStringLiteral("<RPT_RETI>"), QStringLiteral("N")));
        Altura(band, area ? Linea : 0);
    }

    void Cesantias(reporting::TReport& report, reporting::TBand& band)
    {
        const bool cesion = Es(report, QStringLiteral("<RPT_CESI>"), QStringLiteral("S"));
        const bool total = !rtl::Trim(Cadena(report, QStringLiteral("<CES_VCTG>"))).isEmpty();
        const bool parcial = Numero(report, QStringLiteral("<CES_PARC>")) == 1;
        const bool bolivia = Numero(report, QStringLiteral("<gSmPaiEmpr>")) == cSmBolivia;
        const bool congeladas = total && !cesion;
        const bool fondo = parcial && !cesion;
        const auto fondoLineas = {u"CesFondoEtiqueta",      u"CesFondoValor",      u"CesCuentaEtiqueta",
                                  u"CesCuentaValor",        u"CesTerceroEtiqueta", u"CesTerceroValor",
                                  u"CesResolucionEtiqueta", u"CesResolucionValor", u"CesFechaResolEtiqueta",
                                  u"CesFechaResolValor"};
        Mostrar(report,
                {u"CesCongeladasEtiqueta", u"CesCongeladasValor", u"CesTotalGeneralEtiqueta",
                 u"CesTotalGeneralValor"},
                congeladas);
        Mostrar(report, fondoLineas, fondo);
        Mostrar(report,
                {u"CesAPagarEtiqueta", u"CesAPagarValor", u"CesSaldoEtiqueta", u"CesSaldoValor",
                 u"IntAPagarEtiqueta", u"IntAPagarValor", u"IntSaldoEtiqueta", u"IntSaldoValor"},
                !cesion);
        const double sinTotales = congeladas ? 0 : 2 * Linea;
        Ubicar(report, fondoLineas, sinTotales);
        // The fund lines are the block's last ones: without them the block ends above.
        const double sinFondo = fondo ? 0
                                      : Diseno(QStringLiteral("CesFechaResolValor")).bottom() -
                                            Diseno(QStringLiteral("CesFondoEtiqueta")).top();
        Altura(band, -sinTotales - sinFondo);

        // Bolivia's indemnity for time of service takes the severance's place and has no interest.
        Texto(report, u"CesTitulo",
              bolivia ? QStringLiteral("INDEMNIZACIÓN POR TIEMPO DE SERVICIO") : QStringLiteral("CESANTIAS"));
        Texto(report, u"CesColumnaTitulo",
              bolivia ? QStringLiteral("Valor de Indemnización por Tiempo De Servicio")
                      : QStringLiteral("Valor de Cesantias"));
        Texto(report, u"CesCausadasEtiqueta",
              bolivia ? QStringLiteral("(+) Indemnización por Tiempo De Servicio Causadas:")
                      : QStringLiteral("(+) Cesantias Causadas:"));
        Texto(report, u"CesTotalEtiqueta",
              bolivia ? QStringLiteral("(+) Total Indemnización por Tiempo De Servicio:")
                      : QStringLiteral("(+) Total Cesantias:"));
        Texto(report, u"CesAPagarEtiqueta",
              bolivia ? QStringLiteral("(-) Indemnización por Tiempo De Servicio a pagar:")
                      : QStringLiteral("(-) Cesantias a pagar:"));
        Texto(report, u"CesSaldoEtiqueta",
              bolivia ? QStringLiteral("Saldo de Indemnización por Tiempo De Servicio:")
                      : QStringLiteral("Saldo de Cesantias:"));
        Mostrar(report,
                {u"CesAnticipoEtiqueta", u"CesAnticipoValor", u"CesInteresEtiqueta", u"CesInteresValor",
                 u"IntColumnaTitulo", u"IntCausadosEtiqueta", u"IntCausadosValor", u"IntAnticipoEtiqueta",
                 u"IntAnticipoValor", u"IntTotalEtiqueta", u"IntTotalValor"},
                !bolivia);
        if (bolivia)
            Mostrar(report, {u"IntAPagarEtiqueta", u"IntAPagarValor", u"IntSaldoEtiqueta", u"IntSaldoValor"},
                    false);
        const QRectF columna = Diseno(QStringLiteral("CesColumnaTitulo"));
        if (reporting::TLayoutObject* titulo = report.FindObject(QStringLiteral("CesColumnaTitulo")))
            titulo->BoundsMm.setWidth(bolivia ? 2 * columna.width() : columna.width());
    }

    void DevengadosTitulo(reporting::TReport& report)
    {
        const bool cesion = Es(report, QStringLiteral("<RPT_CESI>"), QStringLiteral("S"));
        Texto(report, u"DevTitulo",
              cesion ? QStringLiteral("OBLIGACIONES CEDIDAS ") : QStringLiteral("DEVENGADOS"));
        Texto(report, u"DevTotalEtiqueta",
              cesion ? QStringLiteral("Total Cedido: ") : QStringLiteral("Total Devengado:"));
        // Uses the same condition as the lines do, so a base is not printed under a missing
        // heading.
        Mostrar(report, {u"DevTituloBase"}, ColumnaBaseDevengados(report));
    }

    // The base column belongs to Ecuador's documents and to the summary form of any country.
    static bool ColumnaBaseDevengados(reporting::TReport& report)
    {
        return Numero(report, QStringLiteral("<COD_PAIS>")) == 1 ||
               Numero(report, QStringLiteral("<REP_RESU>")) == 1;
    }

    void DevengadoLinea(reporting::TReport& report)
    {
        // For Ecuador the column is narrowed line by line: the vacation concept and a base of 0
        // leave it hidden. In a summary for another country the column's own condition is enough.
        // gDoValTota comes last, so BaseDevengadoFormatoA is not run for a vacation line.
        bool base = ColumnaBaseDevengados(report);
        if (base && Numero(report, QStringLiteral("<COD_PAIS>")) == 1)
            base = Numero(report, QStringLiteral("<DEVEN.\"COD_CONC\">")) !=
                       Numero(report, QStringLiteral("<gSmCodVacr>")) &&
                   Numero(report, QStringLiteral("<gDoValTota>")) != 0;
        Mostrar(report, {u"DevBase"}, base);
    }

    void DeduccionesTitulo(reporting::TReport& report)
    {
        const double seguridad = Numero(report, QStringLiteral("<BaseSeguridad>"));
        Texto(report, u"DedTituloBase",
              Numero(report, QStringLiteral("<gSmPaiEmpr>")) == cSmEcuador
                  ? QStringLiteral("Valor de la Base")
                  : QStringLiteral("IBC"));
        // The heading depends on the switch alone, whereas the figures below it also need a social
        // security concept. BaseSeguridad answers 1 or 0, so both tests of it ask the same
        // question.
        Mostrar(report, {u"DedTituloBase"}, seguridad != 0);
        // Decided once per document, from its first deduction row.
        const double concepto = Numero(report, QStringLiteral("<DEDUC.\"COD_CONC\">"));
        const bool seguridadSocial =
            concepto == Numero(report, QStringLiteral("<QryNmParco.\"cod_salu\">")) ||
            concepto == Numero(report, QStringLiteral("<QryNmParco.\"cod_pens\">")) ||
            concepto == Numero(report, QStringLiteral("<QryNmParco.\"cod_fons\">"));
        Mostrar(report, {u"DeduccionBase"}, seguridad > 0 && seguridadSocial);
    }

    void Neto(reporting::TReport& report)
    {
        // With earnings of 1500 and deductions of 200 the net is 1300. If a total band did not
        // print, its sum is still the 0 set by PrepararEmpleado. The result is kept for the
        // headers of the document's following pages.
        FTotalNeto = FTotalDevengado - FTotalDeducido;
        // A substitution is tested first, so its wording wins when a run is marked as a cession
        // too.
        const QString etiqueta = Es(report, QStringLiteral("<RPT_SUST>"), QStringLiteral("S"))
                                     ? QStringLiteral("NETO A PAGAR A LA EMPRESA SUSTITUTA: ")
                                 : Es(report, QStringLiteral("<RPT_CESI>"), QStringLiteral("S"))
                                     ? QStringLiteral("Neto a Ceder: ")
                                     : QStringLiteral("Neto a Pagar: ");
        Texto(report, u"NetoEtiqueta", etiqueta);
        Texto(report, u"NetoValor", Moneda(FTotalNeto));
    }

    // Chooses which signature bands print, on the spot and per band, which overrides what
    // PrepararEmpleado set for FirmaA and FirmaD. With no signature file, a detailed document
    // shows A, B and C and a summary shows D; Ecuador keeps only B. With a signature file only E
    // remains, and not in Ecuador.
    void Firmas(reporting::TReport& report, reporting::TBand& band)
    {
        const bool resumen = Numero(report, QStringLiteral("<REP_RESU>")) == 1;
        const QString firma = Cadena(report, QStringLiteral("<FIR_DIGI>"));
        const bool sinFirma = firma.isEmpty();
        const bool ecuador = Numero(report, QStringLiteral("<gSmPaiEmpr>")) == cSmEcuador;
        const bool bolivia = Numero(report, QStringLiteral("<gSmPaiEmpr>")) == cSmBolivia;
        const bool cesion = Es(report, QStringLiteral("<RPT_CESI>"), QStringLiteral("S"));
        const QString& nombre = band.Name;
        if (nombre == QStringLiteral("FirmaA") || nombre == QStringLiteral("FirmaC"))
            band.Visible = !resumen && sinFirma && !ecuador;
        else if (nombre == QStringLiteral("FirmaB"))
            band.Visible = !resumen && sinFirma;
        else if (nombre == QStringLiteral("FirmaD"))
            band.Visible = resumen && sinFirma && !ecuador;
        else if (nombre == QStringLiteral("FirmaE"))
            band.Visible = !sinFirma && !ecuador;
        // The wording is written again for whichever signature band comes first, so it does not
        // depend on which of them are visible.
        const QString trabajador =
            bolivia ? QStringLiteral("El Trabajador") : QStringLiteral("El Trabajador C.C. Nro.");
        Texto(report, u"FirBTrabajador", trabajador);
        Texto(report, u"FirDTrabajador", trabajador);
        Texto(report, u"FirBEmpleador",
              cesion ? QStringLiteral("El Empleador Cedente ") : QStringLiteral("El Empleador"));
        Texto(report, u"FirCCopia2",
              cesion ? QStringLiteral("Segunda Copia: Cesionario ")
                     : QStringLiteral("Segunda Copia: Comprobante de pago"));
        // These lines of FirmaC are hidden for Bolivia one by one, while the band itself keeps the
        // visibility decided above.
        Mostrar(report, {u"FirCCheque", u"FirCOriginal", u"FirCCopia1", u"FirCCopia2"}, !bolivia);
        // Each employee's document has the employee's own signature: the picture follows FIR_DIGI.
        if (nombre == QStringLiteral("FirmaE"))
            if (reporting::TLayoutObject* imagen = report.FindObject(QStringLiteral("FirmaDigital")))
                imagen->FileName = firma;
    }

    // The height of one line of the blocks.
    static constexpr double Linea = 5;

    double FTotalDevengado = 0, FTotalDeducido = 0, FTotalNeto = 0, FBaseDeduccion = 0;
    bool FNetoImpreso = false;
    double FEmpleadoDocumento = -1;
    QString FContratoDocumento;
    double FEmpleadoBanda = -1;
    int FPagina = 0;
};

// Ties the script to the layout name frxReport when the program's static objects are built. The
// name must match the layout's. The factory creates a new script on each call, so totals and page
// counts are not shared between the scripts it makes.
const reporting::TReportScriptRegistration ScriptFormatoA(QStringLiteral("frxReport"),
                                                          [] { return std::make_unique<TFormatoAScript>(); });

} // namespace
