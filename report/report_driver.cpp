// The run: the company's data, the per-employee records, and the one document of the run's settlement
// kind, format and country sent to its output.

#include "catalog/DNmFespo.h"
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/company_countries.h"
#include "report/document_choice.h"
#include "report/document_display.h"

#include <exception>
#include <optional>

namespace {

// Reads the row the query stands on, so the answer changes when the cursor moves; callers ask
// again after a loop over the employees.
std::int16_t CodigoPeriodo(const data::TDataSet& empleados)
{
    return static_cast<std::int16_t>(empleados.FieldByName(QStringLiteral("COD_PARE")).AsInteger());
}

// One row holding a picture the layout prints, read from a local file.
void CargarImagen(data::TClientDataSet& tabla, const QString& campo, const QString& archivo)
{
    // Emptying first keeps the table at one row when it is loaded again. If the file cannot be
    // read and the load throws, the row is never posted.
    tabla.EmptyDataSet();
    tabla.Append();
    tabla.FieldByName(campo).LoadFromFile(archivo);
    tabla.Post();
}

// Frees the run's records when the run ends, however it ends.
class TRegistrosDeLaCorrida {
public:
    // Keeps references to the engine's owning pointers, not the records themselves, so it can be
    // set up while both are still null and still free what the run creates later.
    TRegistrosDeLaCorrida(std::unique_ptr<TRegistrosLiqDefinitiva>& registros,
                          std::unique_ptr<TRegistrosDeTarvo>& registrosTarvo)
        : FRegistros(registros), FRegistrosTarvo(registrosTarvo)
    {
    }
    ~TRegistrosDeLaCorrida()
    {
        FRegistros.reset();
        FRegistrosTarvo.reset();
    }
    // A copy would free the engine's records as soon as it went out of scope, in the middle of the
    // run.
    TRegistrosDeLaCorrida(const TRegistrosDeLaCorrida&) = delete;
    TRegistrosDeLaCorrida& operator=(const TRegistrosDeLaCorrida&) = delete;

private:
    std::unique_ptr<TRegistrosLiqDefinitiva>& FRegistros;
    std::unique_ptr<TRegistrosDeTarvo>& FRegistrosTarvo;
};

} // namespace

// Locals are destroyed in reverse order, on success and on exception alike: the grid is released
// first, then the catalogue's run object, then the records, and the currency symbol comes back
// last. Moving a declaration changes that order.
void TDtmNmReporte::GeneraReporte()
{
    const rtl::CurrencySymbolScope moneda(gStSimboloMoneda);
    gDocumentosPdf.clear();
    const TRegistrosDeLaCorrida registros(gDcRegLiqDefinitiva, gDcRegistrosTarvo);
    // Stays empty when the engine has no catalogue; otherwise it lives until the run ends.
    std::optional<TDtmNmFespo::TCorrida> consultas;
    if (FCatalogo)
        consultas.emplace(*FCatalogo);
    PrepararQuerys();
    // The run walks and filters the employee list once per contract; the form's grid of it is brought
    // up to date once, at the end, instead of at every step.
    const data::TControlsDisabled rejilla(*QryEmpleado);
    // Needed by both kinds of run, and before either: it refreshes the company queries and sets
    // the date column and concept list.
    PrepararEmpresa();
    if (gInTipCesa == 0)
        GenerarDefinitiva();
    else
        GenerarCesantias();
}

// Refreshes the company's queries, reads two configuration variables and collects the concepts of
// the protocol named in QryNmPadef. The queries come first because the protocol code is read from
// one of them.
void TDtmNmReporte::PrepararEmpresa()
{
    std::vector<SClientDataSet*> empresa = {QryEmpresa, QryNmMdeja, QryBiCargo, QryNmPcesa,
                                            QryPeConfi, QryNmPadef, QryNmParco};
    if (gStTarvo == QStringLiteral("S"))
        empresa.insert(empresa.end(), {QryGnCcost, QryGnTipcc, QryNmPares});
    for (SClientDataSet* consulta : empresa)
        TDtmGnLibre::ReConsultar(*consulta, {gSmCodEmpr}, true);

    // Neither variable may fail the run: a missing or unreadable value keeps the default.
    gStSelvanorte273 = QStringLiteral("N");
    try {
        const rtl::Variant valor = ObtenerValorVariable(QStringLiteral("V0000273"));
        if (!valor.IsNull())
            gStSelvanorte273 = valor.ToString();
    } catch (const std::exception&) {
    }
    // Only an exact "S" selects FEC_FINA; any other value, including the default "N", gives
    // FEC_ACUM.
    gStCampoFec =
        gStSelvanorte273 == QStringLiteral("S") ? QStringLiteral("FEC_FINA") : QStringLiteral("FEC_ACUM");
    // Set before the attempt, so a failed read or a value that does not convert leaves 1 and not
    // the number of an earlier run.
    gSmV0000437 = 1;
    try {
        const rtl::Variant valor = ObtenerValorVariable(QStringLiteral("V0000437"));
        if (!valor.IsNull())
            gSmV0000437 = static_cast<std::int16_t>(valor.ToInteger());
    } catch (const std::exception&) {
    }

    ArmarConsultaDevenDeduc();
    TDtmGnLibre::ReConsultar(*QryNmProto,
                             {gSmCodEmpr, QryNmPadef->FieldByName(QStringLiteral("COD_PAGD")).Value()}, true);
    // Cleared so that concepts of an earlier run do not pile up; a protocol without rows leaves
    // the list empty.
    gConcPagoDomi.clear();
    for (QryNmProto->First(); !QryNmProto->Eof(); QryNmProto->Next())
        gConcPagoDomi.push_back(QryNmProto->FieldByName(QStringLiteral("COD_CONC")).AsInteger());
}

// A run that sends mail takes the PDF path even when gBoGeneraPDF is off.
bool TDtmNmReporte::GeneraPdf() const
{
    return gBoEnvioCorreo || gBoGeneraPDF;
}

// Format 2 counts only for a cSmLiquidacionLaboral company, the same split that gives it the
// format 1 datasets in VinculosDelReporte.
bool TDtmNmReporte::ConRegistrosDefinitiva() const
{
    return gInReporte == 0 || gInReporte == 1 || (gInReporte == 2 && gSmPaisEmpr == cSmLiquidacionLaboral);
}

void TDtmNmReporte::GenerarCesantias()
{
    // A severance run works without a re-settlement number, so one set earlier must not carry into
    // it.
    gSmNroReli = -1;
    ObtenerFechasPeriodo(CodigoPeriodo(*QryEmpleado), gDtFecInic, gDtFecFina);
    ArmarConsultaPrenoIngYEgr();
    InicializarDatos();
    // The employee loop moved the employee query.
    ObtenerFechasPeriodo(CodigoPeriodo(*QryEmpleado), gDtFecInic, gDtFecFina);
    gExTotalPagar = 0;

    const std::optional<TDocumentoCorrida> documento =
        DocumentoDeLaCorrida(gInTipCesa, gInReporte, gSmPaisEmpr, gStTarvo == QStringLiteral("S"));
    // No document for this combination is a normal end, not an error. It is tested before the
    // empty check below, so such a run does not throw for lack of rows.
    if (!documento)
        return;
    if (gInReporte == 0) {
        QryLocal.First();
        QryEmpleado->First();
        if (QryLocal.IsEmpty())
            throw ESinDatosLiquidacion(MensajeSinRegistros());
    } else {
        // The total is severance plus its interest from the current row, for example 1000 + 120 =
        // 1120. Without rows it keeps the 0 set above.
        if (!QryRegLiqu->IsEmpty())
            gExTotalPagar = QryRegLiqu->FieldByName(QStringLiteral("VAL_PCES")).AsFloat() +
                            QryRegLiqu->FieldByName(QStringLiteral("VAL_PINT")).AsFloat();
        ArmarQryBasesCes();
        TDtmGnLibre::ReConsultar(*QryGnTexpr, {gSmCodEmpr, QStringLiteral("VNmFespo"), 1}, true);
    }
    Emitir(*documento);
}

// Leaves the engine ready to print: period dates, filtered employees, empty work tables and loaded
// records. It throws when no employee is left to settle, before any records are created.
void TDtmNmReporte::PrepararDefinitiva()
{
    ObtenerFechasPeriodo(CodigoPeriodo(*QryEmpleado), gDtFecInic, gDtFecFina);
    ArmarConsultaPrenoIngYEgr();
    QryPrenoIngYEgr->SetFilter(QStringLiteral("cod_empl > 0"));
    cdsRevisiones->EmptyDataSet();
    if (!FiltrarEmpleados())
        throw ESinDatosLiquidacion(
            QStringLiteral("No se hallaron datos de liquidación para este periodo de liquidación"));
    if (ConRegistrosDefinitiva())
        gDcRegLiqDefinitiva = std::make_unique<TRegistrosLiqDefinitiva>();
    // Independent of the condition above: format 2 of a cSmLiquidacionLaboral company with the
    // switch on creates both sets of records.
    if (gInReporte == 2 && gStTarvo == QStringLiteral("S"))
        gDcRegistrosTarvo = std::make_unique<TRegistrosDeTarvo>();
    cdsReporteTarvo.EmptyDataSet();
    cdsPrimaExtraLegal.EmptyDataSet();
    // Once per run: each contract's garnishment rows carry its key and are kept for its own document.
    cdsEmbargos.SetFiltered(false);
    cdsEmbargos.EmptyDataSet();
    // Comes after the records are created and the work tables emptied, because emptying them later
    // would throw away what it loads.
    InicializarDatos();
    ObtenerFechasPeriodo(CodigoPeriodo(*QryEmpleado), gDtFecInic, gDtFecFina);
    gExTotalPagar = 0;
}

// Prepares the run, then branches by country and format. Since preparation comes first, a run
// without a document still fails when there is nothing to settle.
void TDtmNmReporte::GenerarDefinitiva()
{
    PrepararDefinitiva();
    const std::optional<TDocumentoCorrida> documento =
        DocumentoDeLaCorrida(gInTipCesa, gInReporte, gSmPaisEmpr, gStTarvo == QStringLiteral("S"));
    // Peru leaves here with its signature picture loaded; the format steps below are for the other
    // countries.
    if (gSmPaisEmpr == cSmPeru) {
        CargarImagen(CdsFirma, QStringLiteral("REP_FIRM"), gStRutaFirma);
        Emitir(*documento);
        return;
    }

    // The PDF loop leaves the employee query unfiltered with no filter text; the run gives it back the
    // catalogue's filter, also when the document fails.
    struct TRestaurarFiltro {
        TDtmNmReporte& Motor;
        ~TRestaurarFiltro() { Motor.QryEmpleado->SetFilter(Motor.gStFiltQryEmpleado); }
    } restaurarFiltro{*this};

    if (gBoFonCesan)
        LlenarTotalCesantias();
    gBoMostrarConse = QryNmPadef->FieldByName(QStringLiteral("CON_LIDF")).AsString() == QStringLiteral("S");
    // Reached, for example, by format 2 without the country or the switch. The guard above still
    // puts the employee filter back.
    if (!documento)
        return;
    switch (gInReporte) {
    case 0: {
        // PDF output wins: with GeneraPdf() true and gStEvaAudi "P" the mode is 2. Without PDF,
        // "P" gives 1 and anything else 0.
        const std::uint8_t modo = GeneraPdf() ? 2 : gStEvaAudi == QStringLiteral("P") ? 1 : 0;
        QryEmpleado->First();
        gBoDisenRepor = false;
        // Format A does its own output, so it returns here instead of going on to Emitir.
        ImprimirFormatoA(modo, documento->Prefijo);
        return;
    }
    case 1:
        LeerIndemnizacionUnica();
        PrepararFormatoB();
        break;
    default:
        // The country is tested before Tarvo, in the same order as in VinculosDelReporte, so the
        // data prepared matches the datasets bound.
        if (gSmPaisEmpr == cSmLiquidacionLaboral)
            PrepararFormatoB();
        else
            PrepararReporteTarvo();
        break;
    }
    Emitir(*documento);
}

// Looks up the concept that NM_PARCO names in COD_INDE. Its protocol is kept only when BAS_UNIC is
// "S"; with no row or another value the results stay empty and 0.
void TDtmNmReporte::LeerIndemnizacionUnica()
{
    gInprotInd = 0;
    gStBasUnic.clear();
    QryTemporal->Close();
    QryTemporal->SetCommandText(QStringLiteral(" SELECT A.BAS_UNIC, A.COD_PROT   FROM NM_CONCE A ,NM_PARCO B "
                                               "    WHERE A.COD_EMPR = :PCODEMPR       AND "
                                               "A.COD_EMPR = B.COD_EMPR     AND A.COD_CONC = B.COD_INDE "));
    QryTemporal->Params().ParamByName(QStringLiteral("PCODEMPR")).SetValue(gSmCodEmpr);
    QryTemporal->Open();
    // The empty check comes first so that no field is read without a row. Only the first row is
    // considered.
    if (!QryTemporal->IsEmpty() &&
        QryTemporal->FieldByName(QStringLiteral("BAS_UNIC")).AsString() == QStringLiteral("S")) {
        gStBasUnic = QStringLiteral("S");
        gInprotInd = QryTemporal->FieldByName(QStringLiteral("COD_PROT")).AsInteger();
    }
}

// Loads the format's base query for the employee row the query stands on, so the cursor must be on
// the wanted contract when this is called.
void TDtmNmReporte::PrepararFormatoB()
{
    QryNmBaseSik->Close();
    QryNmBaseSik->Params().ParamByName(QStringLiteral("COD_EMPR")).SetValue(gSmCodEmpr);
    QryNmBaseSik->Params()
        .ParamByName(QStringLiteral("COD_EMPL"))
        .SetValue(QryEmpleado->FieldByName(QStringLiteral("cod_empl")).Value());
    QryNmBaseSik->Params()
        .ParamByName(QStringLiteral("NRO_CONT"))
        .SetValue(QryEmpleado->FieldByName(QStringLiteral("nro_cont")).Value());
    QryNmBaseSik->Params()
        .ParamByName(QStringLiteral("FEC_RETI"))
        .SetValue(QryEmpleado->FieldByName(QStringLiteral("fec_deja")).Value());
    QryNmBaseSik->Params()
        .ParamByName(QStringLiteral("FEC_PROC"))
        .SetValue(rtl::Variant::FromDate(gDtFecProc));
    QryNmBaseSik->Open();

    TDtmGnLibre::ReConsultar(*QryNmParco, {gSmCodEmpr});
    // Both calls share QryPrimConce and the second replaces the first's rows, so the values are
    // copied out at once. For cod_pri1, CON_REAJ goes to gSmCodPri1A and DIA_CONT to gSmCodPri1D.
    // QryNmParco must be refreshed beforehand.
    const auto primas = [this](const QString& campo, std::int16_t& reajuste, std::int16_t& dias) {
        TDtmGnLibre::ReConsultar(*QryPrimConce, {gSmCodEmpr, QryNmParco->FieldByName(campo).Value()});
        reajuste =
            static_cast<std::int16_t>(QryPrimConce->FieldByName(QStringLiteral("CON_REAJ")).AsInteger());
        dias = static_cast<std::int16_t>(QryPrimConce->FieldByName(QStringLiteral("DIA_CONT")).AsInteger());
    };
    primas(QStringLiteral("cod_pri1"), gSmCodPri1A, gSmCodPri1D);
    primas(QStringLiteral("cod_pri2"), gSmCodPri2A, gSmCodPri2D);
    gDoTtalDeve = 0;
    gDoTtalDesc = 0;
    TDtmGnLibre::ReConsultar(*QryGnTexpr, {gSmCodEmpr, QStringLiteral("VNmFespo"), 1}, true);
}

// Loads the logo, reopens the company's query for the process date and reads the concepts of the
// protocol configured under REP_ETarvo.
void TDtmNmReporte::PrepararReporteTarvo()
{
    CargarImagen(cdsLogoTarvo, QStringLiteral("IMG_LOGO"), gStRutEncabezado);
    QryNmNosld->Close();
    QryNmNosld->Params().ParamByName(QStringLiteral("P_COD_EMPR")).SetValue(gSmCodEmpr);
    QryNmNosld->Params()
        .ParamByName(QStringLiteral("P_FEC_PAGO"))
        .SetValue(rtl::Variant::FromDate(gDtFecProc));
    QryNmNosld->Open();

    TDtmGnLibre::ReConsultar(*QryNmVarig, {gSmCodEmpr, QStringLiteral("REP_ETarvo")}, true);
    const QString protocolo = rtl::Trim(QryNmVarig->FieldByName(QStringLiteral("VAL_VARI")).AsString());
    // A protocol code that is not a number counts as none.
    const int numero = protocolo.isEmpty() ? 0 : protocolo.toInt();
    // A configured "0" is treated like an empty value: " 12 " is trimmed and looks up protocol 12,
    // while "0" and "AB" skip the lookup.
    if (numero != 0) {
        // Reuses the query that PrepararEmpresa read; its concepts were already copied to
        // gConcPagoDomi, so replacing the rows loses nothing.
        TDtmGnLibre::ReConsultar(*QryNmProto, {gSmCodEmpr, numero}, true);
        if (!QryNmProto->IsEmpty()) {
            // Cleared only once the protocol has rows; otherwise the previous contents stay.
            gRepEtarvo.clear();
            for (QryNmProto->First(); !QryNmProto->Eof(); QryNmProto->Next())
                gRepEtarvo.append(QryNmProto->FieldByName(QStringLiteral("COD_CONC")).AsString());
        }
    }
    // The document must start at the first row and see all of them, whatever filter or position
    // was left on the table.
    cdsReporteTarvo.SetFiltered(false);
    cdsReporteTarvo.First();
}

// PDF runs hand the layout and its driving dataset to GenerarPdfEmpleados; other runs prepare the
// pages here and then show them, in that order, because the preview takes the prepared pages.
void TDtmNmReporte::Emitir(const TDocumentoCorrida& pDocumento)
{
    reporting::TReport& reporte = Reporte(pDocumento.Reporte);
    if (GeneraPdf()) {
        GenerarPdfEmpleados(reporte, DatosGuia(pDocumento.DatosGuia), pDocumento.OmitirSinFilas,
                            pDocumento.ConFirma, pDocumento.Prefijo);
        return;
    }
    reporte.PrepareReport(true);
    SalidaDocumentos().MostrarPreliminar(reporte.PreparedPages());
}

// Matches the exact name and throws when there is none, so a document naming an unknown report
// stops the run.
reporting::TReport& TDtmNmReporte::Reporte(const QString& pStNombre)
{
    for (const auto& [nombre, reporte] : Reportes())
        if (nombre == pStNombre)
            return *reporte;
    throw rtl::Exception(QStringLiteral("El motor no tiene el reporte %1.").arg(pStNombre));
}

// Unlike Reporte, an unknown name is no error: anything but the two names tested gives the
// employee query.
data::TDataSet& TDtmNmReporte::DatosGuia(const QString& pStNombre)
{
    if (pStNombre == QStringLiteral("QryLocal"))
        return QryLocal;
    if (pStNombre == QStringLiteral("cdsReporteTarvo"))
        return cdsReporteTarvo;
    return *QryEmpleado;
}
