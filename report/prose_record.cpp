// The prose report's record of one employee contract: its cdsReporteTarvo row, its garnishment and
// extra-legal bonus rows, and the flag and sentence of each settlement item.

#include "report/prose_record.h"

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/contract_list.h"
#include "report/document_choice.h"
#include "report/named_params.h"
#include "report/prose_text.h"
#include "report/weekend_rule.h"

#include <set>

namespace {

const data::TField& Campo(const data::TDataSet& dataSet, const char16_t* nombre)
{
    return dataSet.FieldByName(QString::fromUtf16(nombre));
}

QString Recortado(const data::TDataSet& dataSet, const char16_t* nombre)
{
    return rtl::Trim(Campo(dataSet, nombre).AsString());
}

// A concept code as the filter texts carry it.
QString Codigo(const data::TField& campo)
{
    return rtl::Trim(campo.AsString());
}

// Closes the datasets when the garnishment step ends, however it ends, and leaves the garnishment rows on
// their first row.
struct TCierreEmbargos {
    data::TDataSet &Embargos, &Conceptos, &Filas;
    ~TCierreEmbargos()
    {
        Conceptos.Close();
        Embargos.Close();
        Filas.First();
    }
};

// Gives the settlement lines back the filter they held when the fill began, so that the employee loop's
// next test for lines reads that employee's own lines and not every line of the run.
struct TFiltroDeEntrada {
    data::TDataSet& Lineas;
    // The member initialisers copy the filter text and flag when the object is built, so it must
    // exist before the first call that refilters the lines. Lineas has to stay declared first,
    // because the other two read it.
    QString Texto = Lineas.Filter();
    bool Filtrado = Lineas.Filtered();
    ~TFiltroDeEntrada()
    {
        // The old text goes back while filtering is off, and the saved flag is applied last, so a
        // dataset that came in unfiltered leaves unfiltered too.
        Lineas.SetFiltered(false);
        Lineas.SetFilter(Texto);
        Lineas.SetFiltered(Filtrado);
    }
};

} // namespace

void TDtmNmReporte::FiltrarPrenoIngYEgr(const QString& pStFiltro)
{
    // Each call replaces the whole filter and does not narrow the previous one, so callers put the
    // employee's base condition in front every time. The filter is off while its text changes, so
    // the lines are never read under a half-changed condition.
    QryPrenoIngYEgr->SetFiltered(false);
    QryPrenoIngYEgr->SetFilter(pStFiltro);
    QryPrenoIngYEgr->SetFiltered(true);
}

void TDtmNmReporte::AgregarEmbargo(std::int32_t pInRmtEmba, const QString& pStNomEmba,
                                   std::int16_t pSmCodConc, const QString& pStNomConc, double pDoPorDesc,
                                   double pDoValor)
{
    // The rows of every employee of the run stay together; the employee's key tells them apart.
    cdsEmbargos.Append();
    // The key comes from the current row of QryEmpleado, so that query must stay on the employee
    // being filled while rows are added.
    cdsEmbargos.FieldByName(QStringLiteral("COD_EMPL")).SetValue(Campo(*QryEmpleado, u"cod_empl").Value());
    cdsEmbargos.FieldByName(QStringLiteral("NRO_CONT")).SetValue(Campo(*QryEmpleado, u"nro_cont").Value());
    cdsEmbargos.FieldByName(QStringLiteral("RMT_EMBA")).SetValue(pInRmtEmba);
    cdsEmbargos.FieldByName(QStringLiteral("NOM_EMBA")).SetValue(pStNomEmba);
    cdsEmbargos.FieldByName(QStringLiteral("COD_CONC")).SetValue(pSmCodConc);
    cdsEmbargos.FieldByName(QStringLiteral("NOM_CONC")).SetValue(pStNomConc);
    cdsEmbargos.FieldByName(QStringLiteral("POR_DESC")).SetValue(pDoPorDesc);
    cdsEmbargos.FieldByName(QStringLiteral("VAL_TOTA")).SetValue(pDoValor);
    cdsEmbargos.Post();
}

// pSmCodConc is the concept of the line that was found and pSmCodCono the bonus it stands for. For
// a bonus 70 with its own line both are 70 and the origin is S; if only its adjustment concept 71
// has a line, the row holds 71 and 70 with origin N and a class.
void TDtmNmReporte::AgregarPrimaExtraLegal(std::int16_t pSmCodConc, std::int16_t pSmCodCono,
                                           const QString& pStNombre, const QString& pStOrigen,
                                           const QString& pStClase)
{
    cdsPrimaExtraLegal.Append();
    cdsPrimaExtraLegal.FieldByName(QStringLiteral("COD_EMPL"))
        .SetValue(Campo(*QryEmpleado, u"cod_empl").Value());
    cdsPrimaExtraLegal.FieldByName(QStringLiteral("NRO_CONT"))
        .SetValue(Campo(*QryEmpleado, u"nro_cont").Value());
    // The name is the section's title: accented letters are raised too.
    cdsPrimaExtraLegal.FieldByName(QStringLiteral("NOM_CONC")).SetValue(rtl::AnsiUpperCase(pStNombre));
    cdsPrimaExtraLegal.FieldByName(QStringLiteral("COD_CONC")).SetValue(pSmCodConc);
    cdsPrimaExtraLegal.FieldByName(QStringLiteral("COD_CONO")).SetValue(pSmCodCono);
    cdsPrimaExtraLegal.FieldByName(QStringLiteral("CON_ORIG")).SetValue(pStOrigen);
    // Only rows of origin N carry a class; for the others CLA_CONC is left unset.
    if (pStOrigen == QStringLiteral("N"))
        cdsPrimaExtraLegal.FieldByName(QStringLiteral("CLA_CONC")).SetValue(pStClase);
    cdsPrimaExtraLegal.Post();
}

// Gives the multiplier for the salary figures from the first letter of tip_remu. No value means
// the type has no multiplier, which is different from zero: the basic salary is then left unset in
// the report row.
std::optional<double> TDtmNmReporte::FactorRemuneracion() const
{
    const QString tipo = Campo(*QryEmpleado, u"tip_remu").AsString();
    if (tipo.startsWith(u'C'))
        return 8;
    if (tipo.startsWith(u'M'))
        return 4;
    return std::nullopt;
}

// A missing or blank variable gives 0, so the caller has to test for it before dividing by the
// result.
double TDtmNmReporte::HorasPorMes()
{
    TDtmGnLibre::ReConsultar(*QryNmVarig, {gSmCodEmpr, QStringLiteral("HOR_MESS")}, true);
    QString texto = Recortado(*QryNmVarig, u"VAL_VARI");
    if (texto.isEmpty())
        return 0;
    const QChar decimal = rtl::FormatSettings().DecimalSeparator;
    // Point and comma both become the separator in force, so "182.5" and "182,5" give the same
    // number. The text must therefore carry no thousands separator.
    texto.replace(u'.', decimal).replace(u',', decimal);
    return rtl::StrToFloat(texto);
}

// Splits each garnishment's total over the concepts it was taken from and puts what is left on the
// salary concept. With lines adding up to 180000, a concept line of 1000000 at 10 percent gives
// 100000, a vacation line of 500000 at the same 10 gives 50000, and the salary row receives the
// remaining 30000.
void TDtmNmReporte::LlenarEmbargosTarvo(const QString& pStBase)
{
    const TCierreEmbargos cierre{*QryEmbargos, *QryConceptosEmbargos, cdsEmbargos};
    const rtl::Variant proceso = rtl::Variant::FromDate(gDtFecProc);
    ReabrirConParametros(*QryEmbargos, {{u"P_COD_EMPR", gSmCodEmpr},
                                        {u"P_COD_EMPL", Campo(*QryEmpleado, u"cod_empl").Value()},
                                        {u"P_NRO_CONT", Campo(*QryEmpleado, u"nro_cont").Value()},
                                        {u"P_FEC_INIC", proceso},
                                        {u"P_FEC_FINA", proceso}});
    // The base text already ends in " AND ", so a condition is simply joined to it. The result
    // tells whether the employee has a line that meets it.
    const auto filtrar = [&](const QString& condicion) {
        FiltrarPrenoIngYEgr(pStBase + condicion);
        return !QryPrenoIngYEgr->IsEmpty();
    };
    // A garnishment whose lines lie in both line tables is listed once per table; its rows are the sum
    // of all its lines, so it is written once.
    std::set<std::int32_t> hechos;
    for (QryEmbargos->First(); !QryEmbargos->Eof(); QryEmbargos->Next()) {
        const QString secuencia = Recortado(*QryEmbargos, u"SEC_CONC");
        // Rows without a garnishment number are passed over before the text is converted to an
        // integer.
        if (Campo(*QryEmbargos, u"SEC_CONC").IsNull() || secuencia.isEmpty())
            continue;
        const std::int32_t embargo = rtl::StrToInt(secuencia);
        if (!hechos.insert(embargo).second)
            continue;
        const QString nombre = Recortado(*QryEmbargos, u"NOM_CONC");
        // The result is not needed here: with no matching lines the loop below adds nothing and
        // the total stays 0.
        filtrar(QStringLiteral("SEC_CONC = ") + rtl::IntToStr(embargo));
        double total = 0;
        for (QryPrenoIngYEgr->First(); !QryPrenoIngYEgr->Eof(); QryPrenoIngYEgr->Next())
            total += Campo(*QryPrenoIngYEgr, u"VAL_ACUM").AsFloat();
        QryPrenoIngYEgr->SetFiltered(false);

        ReabrirConParametros(*QryConceptosEmbargos, {{u"P_COD_EMPR", gSmCodEmpr}, {u"P_RMT_EMBA", embargo}});
        double aplicado = 0;
        double porcentaje = 0;
        // A concept is withheld from once per garnishment, even when it is also the vacation concept.
        std::set<std::int32_t> agregados;
        // Works on the current line row and on the captured percentage, so both the filter and
        // porcentaje must be set before it is called.
        const auto agregarLinea = [&] {
            const std::int32_t concepto = Campo(*QryPrenoIngYEgr, u"COD_CONC").AsInteger();
            if (!agregados.insert(concepto).second)
                return;
            // The rounded value is what gets written and added to aplicado, so rounding
            // differences end up in the salary row and the rows still add up to the total.
            const double valor =
                prosa::RedondearPar(Campo(*QryPrenoIngYEgr, u"VAL_ACUM").AsFloat() * porcentaje / 100, 0);
            AgregarEmbargo(embargo, nombre, static_cast<std::int16_t>(concepto),
                           Recortado(*QryPrenoIngYEgr, u"NOM_CONC"), porcentaje, valor);
            aplicado += valor;
        };
        for (QryConceptosEmbargos->First(); !QryConceptosEmbargos->Eof(); QryConceptosEmbargos->Next()) {
            if (filtrar(QStringLiteral("COD_CONC = ") + Codigo(Campo(*QryConceptosEmbargos, u"COD_CONC")))) {
                // The percentage changes only when the concept has a line. The vacation step below
                // sets none of its own and so uses that of the last concept with a line.
                porcentaje = Campo(*QryConceptosEmbargos, u"POR_CONC").AsFloat();
                agregarLinea();
            }
            QryPrenoIngYEgr->SetFiltered(false);
        }
        const data::TField& vacaciones = Campo(*QryNmParco, u"COD_VACR");
        if (!vacaciones.IsNull()) {
            // If the vacation concept was already written in the loop above, agregarLinea finds it
            // in agregados and adds no second row.
            if (filtrar(QStringLiteral("COD_CONC IN (") + Codigo(vacaciones) + u')'))
                agregarLinea();
            QryPrenoIngYEgr->SetFiltered(false);
        }
        const data::TField& sueldo = Campo(*QryNmParco, u"COD_SUEL");
        // The salary row appears only when the concepts do not account for the whole total. The
        // remainder can be negative: a total of 100 with 120 applied gives a row of -20.
        if (total != aplicado && !sueldo.IsNull()) {
            TDtmGnLibre::ReConsultar(*QryNmConce, {gSmCodEmpr, sueldo.Value()}, true);
            // The name is copied out before QryNmConce is closed on the next line.
            const QString nombreSueldo = Recortado(*QryNmConce, u"NOM_CONC");
            QryNmConce->Close();
            // The percentage is read from QryConceptosEmbargos after its loop has ended, so that
            // query has to be open still; cierre closes it only when the method returns.
            AgregarEmbargo(embargo, nombre, static_cast<std::int16_t>(sueldo.AsInteger()), nombreSueldo,
                           Campo(*QryConceptosEmbargos, u"POR_DESC").AsFloat(), total - aplicado);
        }
    }
}

// Answers S when an unbroken chain of assignments that ends on the leaving date reaches 90 days,
// and N otherwise, also when there are no assignments. If the last one counts 40 days and the one
// just before it 55, the sum is 95 and the answer is S; a one-day gap between them leaves 40 and
// gives N.
QString TDtmNmReporte::EncargoTarvo()
{
    ReabrirConParametros(*QryNmEncar, {{u"P_COD_EMPR", gSmCodEmpr},
                                       {u"P_COD_EMPL", Campo(*QryEmpleado, u"cod_empl").Value()},
                                       {u"P_NRO_CONT", Campo(*QryEmpleado, u"nro_cont").Value()},
                                       {u"P_FEC_FINA", Campo(*QryEmpleado, u"fec_deja").Value()}});
    // A local guard, so the query is closed on every way out, after the result has been worked
    // out.
    struct TCierre {
        data::TDataSet& Encargos;
        ~TCierre() { Encargos.Close(); }
    } cierre{*QryNmEncar};
    // The assignments, latest end first, count while each ends the day before the later one starts.
    bool cadena = false;
    bool hecho = false;
    double acumulado = 0;
    rtl::TDateTime inicioAnterior = 0;
    bool primera = true;
    const rtl::TDateTime retiro = Campo(*QryEmpleado, u"fec_deja").AsDateTime();
    for (QryNmEncar->First(); !QryNmEncar->Eof() && !hecho; QryNmEncar->Next()) {
        const rtl::TDateTime inicio = Campo(*QryNmEncar, u"FEC_INIC").AsDateTime();
        const rtl::TDateTime fin = Campo(*QryNmEncar, u"FEC_FINA").AsDateTime();
        // The first row must end exactly on the leaving date. After that, an assignment starting
        // on 16 March needs the earlier one to end on 15 March. Once cadena is false no later row
        // can set it again, since the second test runs only while it is true.
        if (primera)
            cadena = fin == retiro;
        else if (cadena)
            cadena = fin == inicioAnterior - 1;
        primera = false;
        if (!cadena)
            continue;
        const double total = acumulado + prosa::DiasCompletos(inicio, fin);
        // Reaching 90 ends the loop through hecho, so older assignments are not looked at and
        // cannot break a chain that is already long enough.
        if (total >= 90) {
            hecho = true;
        } else {
            inicioAnterior = inicio;
            acumulado = total;
        }
    }
    return cadena && hecho ? QStringLiteral("S") : QStringLiteral("N");
}

// Adds the employee's row to cdsReporteTarvo. It must run before DecidirItemsTarvo, which reads
// COD_MDEJ from this row and tests whether QryNmCesanTarvo, opened here, has records.
void TDtmNmReporte::AgregarFilaReporteTarvo(rtl::TDateTime pDtCorte)
{
    const data::TDataSet& empleado = *QryEmpleado;
    const std::optional<double> factor = FactorRemuneracion();
    const rtl::Variant codigo = Campo(empleado, u"cod_empl").Value();
    const rtl::Variant contrato = Campo(empleado, u"nro_cont").Value();

    QString periodo;
    // When the pay period is not found, periodo stays empty and PER_PAGO is written as empty text.
    if (QryNmPares->Locate(QStringLiteral("COD_PARE"), Campo(empleado, u"cod_pare").Value()))
        periodo = NombrePropio(Recortado(*QryNmPares, u"NOM_PARE"));
    const QString regimen = Campo(empleado, u"reg_cesa").AsString();
    QString secuencia;
    if (gBoMostrarConse) {
        AbrirNmClide();
        if (!QryNmClide->IsEmpty())
            secuencia = Campo(*QryNmClide, u"SEC_DEFI").AsString();
    }

    // The average salary: the severance register's, else the indemnity bases of the protocol.
    rtl::Variant promedio;
    const rtl::Variant proceso = rtl::Variant::FromDate(gDtFecProc);
    ReabrirConParametros(*QryNmCesanTarvo, {{u"P_COD_EMPR", gSmCodEmpr},
                                            {u"P_COD_EMPL", codigo},
                                            {u"P_NRO_CONT", contrato},
                                            {u"P_FEC_PAGO", proceso},
                                            {u"P_FEC_DEJA", Campo(empleado, u"fec_deja").Value()}});
    // Opened before the branch because the fallback below uses the bases only if the contract has
    // an indemnity record.
    AbrirIndemnizacionTarvo();
    // With a severance record, SUE_BASI is multiplied by the factor: 10000 with type C gives
    // 80000. If the type has no factor, promedio stays empty here, whereas without a record it
    // starts from 0 and keeps that value when there is nothing to calculate.
    if (!QryNmCesanTarvo->IsEmpty()) {
        if (factor)
            promedio = Campo(*QryNmCesanTarvo, u"SUE_BASI").AsFloat() * *factor;
    } else {
        promedio = 0.0;
        const data::TField& indemnizacion = Campo(*QryNmParco, u"COD_INDE");
        if (!QryIndemnizacion->IsEmpty() && gSmCodProtInde != 0 && !indemnizacion.IsNull()) {
            ReabrirConParametros(*QryNmBasesIndem, {{u"P_COD_EMPR", gSmCodEmpr},
                                                    {u"P_NRO_CONT", contrato},
                                                    {u"P_COD_EMPL", codigo},
                                                    {u"P_FEC_PAGO", Campo(empleado, u"fec_deja").Value()},
                                                    {u"P_CON_LIQU", indemnizacion.Value()},
                                                    {u"P_COD_PROT", gSmCodProtInde}});
            double suma = 0;
            // Bases of type E are subtracted and the others added: 500 and 300 with an E base of
            // 100 give 700, which is then multiplied by the factor.
            for (QryNmBasesIndem->First(); !QryNmBasesIndem->Eof(); QryNmBasesIndem->Next())
                suma += Campo(*QryNmBasesIndem, u"TIP_CONC").AsString() == QStringLiteral("E")
                            ? -Campo(*QryNmBasesIndem, u"VAL_BASE").AsFloat()
                            : Campo(*QryNmBasesIndem, u"VAL_BASE").AsFloat();
            if (factor)
                promedio = suma * *factor;
        }
    }
    rtl::Variant basico;
    const double horas = HorasPorMes();
    // The hourly value is rounded to two decimals before it is multiplied, and the order affects
    // the result: 2000000 over 240 hours is 8333.33, and times 8 gives 66666.64, while rounding at
    // the end would give 66666.67. Zero hours give 0 and avoid the division.
    if (factor)
        basico = horas != 0 ? prosa::RedondearPar(Campo(empleado, u"sue_basi").AsFloat() / horas, 2) * *factor
                            : 0.0;
    const QString encargo = EncargoTarvo();

    const auto poner = [this](const char16_t* campo, const rtl::Variant& valor) {
        cdsReporteTarvo.FieldByName(QString::fromUtf16(campo)).SetValue(valor);
    };
    cdsReporteTarvo.Append();
    poner(u"NOM_EMPL", NombrePropio(Recortado(empleado, u"nom_empl")));
    poner(u"APE_EMPL", NombrePropio(Recortado(empleado, u"ape_empl")));
    poner(u"COD_EMPL", codigo);
    poner(u"NRO_CONT", contrato);
    poner(u"NOM_TIDO", NombrePropio(ObtenerNombreTipoDocumento()));
    poner(u"TIP_CONT", NombrePropio(ObtenerTipoContrato()));
    poner(u"NOM_CARG", NombrePropio(ObtenerNombreCargo()));
    poner(u"UNI_NEGO", ObtenerUnidadNegocio());
    poner(u"NOM_CCOS", NombrePropio(ObtenerCcostoEmpleado()));
    poner(u"PER_PAGO", periodo);
    // A regime other than T or C is written as empty text.
    poner(u"REG_IMEN", regimen == QStringLiteral("T")   ? QStringLiteral("Retroactivo")
                       : regimen == QStringLiteral("C") ? QStringLiteral("Anualizado")
                                                        : QString());
    poner(u"CAU_RETI", NombrePropio(ObtenerMotivoRetiro()));
    poner(u"FEC_INGR", rtl::LowerCase(FechaEnLetras(Campo(empleado, u"fec_ingr").AsDateTime())));
    // This text comes from the cut-off date handed in by the caller, while FEC_DEJC below keeps
    // the leaving date as the employee query has it. The two can differ.
    poner(u"FEC_DEJA", rtl::LowerCase(FechaEnLetras(pDtCorte)));
    poner(u"SEC_DIFI", secuencia);
    poner(u"FEC_REPO", rtl::LowerCase(FechaEnLetras(rtl::Today())));
    // An empty Variant means that no figure could be worked out, and the field is then left unset
    // so that it is not taken for a salary of 0.
    if (!promedio.IsEmpty())
        poner(u"SUE_PROM", promedio);
    if (!basico.IsEmpty())
        poner(u"SUE_BASI", basico);
    poner(u"CES_CONG", Campo(empleado, u"ces_cong").Value());
    // Stored trimmed, because DecidirItemsTarvo compares it with "CR" exactly.
    poner(u"COD_MDEJ", Recortado(empleado, u"cod_mdej"));
    poner(u"TIP_REMU", Campo(empleado, u"tip_remu").Value());
    poner(u"GAS_PERS", Campo(empleado, u"gas_pers").Value());
    poner(u"COD_GPRO", Campo(empleado, u"cod_gpro").Value());
    poner(u"FEC_DEJC", Campo(empleado, u"fec_deja").Value());
    poner(u"ENC_ARGO", encargo);
    cdsReporteTarvo.Post();
}

// Used twice per employee with the same parameters: for the average salary and for the indemnity
// item.
void TDtmNmReporte::AbrirIndemnizacionTarvo()
{
    ReabrirConParametros(*QryIndemnizacion, {{u"P_COD_EMPR", gSmCodEmpr},
                                             {u"P_COD_EMPL", Campo(*QryEmpleado, u"cod_empl").Value()},
                                             {u"P_NRO_CONT", Campo(*QryEmpleado, u"nro_cont").Value()},
                                             {u"P_COD_CONC", Campo(*QryNmParco, u"COD_INDE").Value()},
                                             {u"P_FEC_PAGO", rtl::Variant::FromDate(gDtFecProc)}});
}

// Finds which extra-legal bonuses the employee was paid and adds a row for each. Type T tries all
// concepts listed for its group, type P only cod_pri1, and other types add nothing. A bonus with a
// line of its own gives one S row; otherwise its adjustment concepts are tried, which for type P
// can give both an A and a D row.
void TDtmNmReporte::AgregarPrimasExtraLegales(const QString& pStBase)
{
    const QString servidor = Campo(*QryEmpleado, u"gas_pers").AsString();
    // A null concept returns before the filter is touched, so whatever filter was there remains.
    // That is why the callers clear it after each attempt.
    const auto lineaDe = [&](const data::TField& concepto) {
        if (concepto.IsNull())
            return false;
        FiltrarPrenoIngYEgr(pStBase + QStringLiteral("COD_CONC = ") + Codigo(concepto));
        return !QryPrenoIngYEgr->IsEmpty();
    };
    const auto candidato = [&](const rtl::Variant& bono) {
        const auto codigo = static_cast<std::int16_t>(bono.ToInteger());
        FiltrarPrenoIngYEgr(pStBase + QStringLiteral("COD_CONC = ") + bono.ToString());
        if (!QryPrenoIngYEgr->IsEmpty()) {
            AgregarPrimaExtraLegal(
                static_cast<std::int16_t>(Campo(*QryPrenoIngYEgr, u"COD_CONC").AsInteger()), codigo,
                Recortado(*QryPrenoIngYEgr, u"NOM_CONC"), QStringLiteral("S"), QString());
            QryPrenoIngYEgr->SetFiltered(false);
            return;
        }
        QryPrenoIngYEgr->SetFiltered(false);
        // Places QryNmConce on the bonus, since its name and both adjustment concepts are read
        // from that record.
        TDtmGnLibre::ReConsultar(*QryNmConce, {gSmCodEmpr, bono}, true);
        const QString nombre = Recortado(*QryNmConce, u"NOM_CONC");
        // Takes the concept code from the current line row, so it must be called while the filter
        // set by lineaDe is still on.
        const auto agregar = [&](const char16_t* clase) {
            AgregarPrimaExtraLegal(
                static_cast<std::int16_t>(Campo(*QryPrenoIngYEgr, u"COD_CONC").AsInteger()), codigo, nombre,
                QStringLiteral("N"), QString::fromUtf16(clase));
        };
        const data::TField& reajuste = Campo(*QryNmConce, u"CON_REAJ");
        const data::TField& deducido = Campo(*QryNmConce, u"DIA_CONT");
        const bool conReajuste = lineaDe(reajuste);
        if (conReajuste)
            agregar(u"A");
        QryPrenoIngYEgr->SetFiltered(false);
        // An official worker's deducted adjustment counts only when the bonus has an adjustment concept
        // without a line; a public employee's counts on its own.
        const bool miraDeducido = servidor == QStringLiteral("P") || (!reajuste.IsNull() && !conReajuste);
        if (miraDeducido && lineaDe(deducido))
            agregar(u"D");
        QryPrenoIngYEgr->SetFiltered(false);
    };
    if (servidor == QStringLiteral("T")) {
        TDtmGnLibre::ReConsultar(*QryNmDprol, {1, gSmCodEmpr, Campo(*QryEmpleado, u"cod_gpro").Value()},
                                 true);
        // The codes are collected first, so the walk over QryNmDprol is complete before candidato
        // starts refiltering lines and reopening queries.
        std::vector<rtl::Variant> bonos;
        for (QryNmDprol->First(); !QryNmDprol->Eof(); QryNmDprol->Next())
            if (!Campo(*QryNmDprol, u"COD_CONC").IsNull())
                bonos.push_back(Campo(*QryNmDprol, u"COD_CONC").Value());
        for (const rtl::Variant& bono : bonos)
            candidato(bono);
    } else if (servidor == QStringLiteral("P") && !Campo(*QryNmParco, u"cod_pri1").IsNull()) {
        candidato(Campo(*QryNmParco, u"cod_pri1").Value());
    }
}

// Goes through the items in turn: filter the lines to the item's concepts, and if its conditions
// hold, set its flag and have ObtenerProsa write the sentence with that filter still on. The
// filter is removed between items so that none inherits the lines of the one before.
void TDtmNmReporte::DecidirItemsTarvo(const QString& pStBase, TEmpleadoTarvo& pEmpleado)
{
    const data::TDataSet& empleado = *QryEmpleado;
    const QString servidor = Campo(empleado, u"gas_pers").AsString();
    const QString regimen = Campo(empleado, u"reg_cesa").AsString();
    const bool retroactivoOCr =
        regimen == QStringLiteral("T") || Recortado(empleado, u"cod_mdej") == QStringLiteral("CR");
    const rtl::Variant gpro = Campo(empleado, u"cod_gpro").Value();

    // Also moves to the first line, so the sentence is built from a known position.
    const auto filtrar = [&](const QString& condicion) {
        FiltrarPrenoIngYEgr(pStBase + condicion);
        QryPrenoIngYEgr->First();
        return !QryPrenoIngYEgr->IsEmpty();
    };
    const auto lineaDe = [&](const data::TField& concepto) {
        return !concepto.IsNull() && filtrar(QStringLiteral("COD_CONC = ") + Codigo(concepto));
    };
    // Clears the text before it is filled, so it suits items with a single sentence. The
    // extra-legal bonuses, which gather several, do not go through it.
    const auto escribir = [&](int tipo, bool& bandera, QString& prosa) {
        bandera = true;
        prosa.clear();
        ObtenerProsa(tipo, pStBase, pEmpleado, prosa);
    };
    const auto desfiltrar = [&] { QryPrenoIngYEgr->SetFiltered(false); };
    // Items 1 and 2 both need a severance record as well as their lines, so the test is made once.
    const bool conRegistroCesantias = !QryNmCesanTarvo->IsEmpty();

    // 1: the severance concept of the regime; a regime that is neither has no severance item.
    const data::TField* cesantias = nullptr;
    // The CR code is tested before regime C, so an employee with both takes the concept from
    // QryNmPcesaTarvo and not COD_CESD.
    if (cdsReporteTarvo.FieldByName(QStringLiteral("COD_MDEJ")).AsString() == QStringLiteral("CR") ||
        regimen == QStringLiteral("T"))
        cesantias = &Campo(*QryNmPcesaTarvo, u"COD_CONC");
    else if (regimen == QStringLiteral("C"))
        cesantias = &Campo(*QryNmParco, u"COD_CESD");
    if (cesantias && lineaDe(*cesantias) && conRegistroCesantias)
        escribir(tpCesantias, pEmpleado.Cesantias, pEmpleado.ProsaCesantias);
    desfiltrar();

    // 2: the interest, described over the severance lines.
    const data::TField& cesd = Campo(*QryNmParco, u"COD_CESD");
    // The interest line only decides whether the item exists; the filter is then replaced by one
    // on the severance concepts. With codes 30 and 31 and regime T the condition reads ((COD_CONC
    // = 30) OR (COD_CONC = 31)).
    if (!cesd.IsNull() && lineaDe(Campo(*QryNmParco, u"COD_INTC"))) {
        QString condicion = QStringLiteral("((COD_CONC = ") + Codigo(cesd) + QStringLiteral(") ");
        if (retroactivoOCr)
            condicion +=
                QStringLiteral("OR (COD_CONC = ") + Codigo(Campo(*QryNmPcesaTarvo, u"COD_CONC")) + u')';
        if (filtrar(condicion + u')') && conRegistroCesantias)
            escribir(tpIntCesantias, pEmpleado.IntCesantias, pEmpleado.ProsaIntCesantias);
    }
    desfiltrar();

    // 3: vacations.
    if (lineaDe(Campo(*QryNmParco, u"COD_VACR")))
        escribir(tpVacaciones, pEmpleado.Vacaciones, pEmpleado.ProsaVacaciones);
    desfiltrar();

    // 4 and 5: the vacation bonus and the recreation bonus of the employee's group, with their register.
    const auto primaVacaciones = [&](const char16_t* columna, int tipo, bool& bandera, QString& prosa) {
        TDtmGnLibre::ReConsultar(*QryNmPavac, {gSmCodEmpr, gpro});
        const data::TField& concepto = Campo(*QryNmPavac, columna);
        if (concepto.IsNull())
            return;
        // The code is copied before the lines are filtered and is then used to look up the
        // register.
        const rtl::Variant codigo = concepto.Value();
        if (!lineaDe(concepto))
            return;
        TDtmGnLibre::ReConsultar(*QryNmExvac,
                                 {gSmCodEmpr, Campo(empleado, u"cod_empl").Value(),
                                  Campo(empleado, u"nro_cont").Value(), codigo,
                                  rtl::Variant::FromDate(gDtFecProc)},
                                 true);
        // A line alone is not enough: the bonus also needs a record in QryNmExvac for this
        // contract, concept and process date.
        if (!QryNmExvac->IsEmpty())
            escribir(tipo, bandera, prosa);
    };
    primaVacaciones(u"CON_PRI1", tpPrimaVacaciones, pEmpleado.PrimaVacaciones,
                    pEmpleado.ProsaPrimaVacaciones);
    desfiltrar();
    primaVacaciones(u"CON_PRI2", tpBonifRecreacion, pEmpleado.BonificacionRecreacion,
                    pEmpleado.ProsaBonifRecreacion);
    desfiltrar();

    // 6: the extra-legal bonuses, one sentence per row of the employee.
    AgregarPrimasExtraLegales(pStBase);
    // The rows just added share the dataset with those of other employees, so it is narrowed to
    // this contract before it is tested and walked.
    cdsPrimaExtraLegal.SetFiltered(false);
    cdsPrimaExtraLegal.SetFilter(settlement_sql::FiltroContrato(Campo(empleado, u"cod_empl").AsFloat(),
                                                                Campo(empleado, u"nro_cont").AsString()));
    cdsPrimaExtraLegal.SetFiltered(true);
    if (!cdsPrimaExtraLegal.IsEmpty()) {
        pEmpleado.PrimaJunio = true;
        for (cdsPrimaExtraLegal.First(); !cdsPrimaExtraLegal.Eof(); cdsPrimaExtraLegal.Next()) {
            // Puts the lines on the concept of this bonus row. The result is not tested, because
            // the row was written from a line of that same concept.
            filtrar(QStringLiteral("COD_CONC = ") +
                    Codigo(cdsPrimaExtraLegal.FieldByName(QStringLiteral("COD_CONC"))));
            QString prosa;
            ObtenerProsa(tpPrimaExtraLegal, pStBase, pEmpleado, prosa);
            // Sentences are joined in row order, which is why each one is first written to a local
            // text.
            pEmpleado.ProsaPrimaJunio.append(prosa);
        }
    }
    // The filter is lifted and the cursor returned to the start, so later readers see the rows of
    // all employees again.
    cdsPrimaExtraLegal.SetFiltered(false);
    cdsPrimaExtraLegal.First();
    desfiltrar();

    // 7: the Christmas bonus with its adjustment concepts.
    const data::TField& navidad = Campo(*QryNmParco, u"cod_pri2");
    if (!navidad.IsNull()) {
        // Must come before CondicionAjustesPrima, which reads the adjustment concepts from the
        // record QryNmConce stands on.
        TDtmGnLibre::ReConsultar(*QryNmConce, {gSmCodEmpr, navidad.Value()}, true);
        const QString ajustes = CondicionAjustesPrima();
        // The outer brackets matter because the condition follows " AND ": without them the OR
        // parts would also let in lines outside the employee's base filter. With bonus 80 and
        // adjustments 81 and 82 it reads ((COD_CONC = 80) OR (COD_CONC = 81) OR (COD_CONC = 82)).
        const QString condicion = ajustes.isEmpty() ? QStringLiteral("COD_CONC = ") + Codigo(navidad)
                                                    : QStringLiteral("((COD_CONC = ") + Codigo(navidad) +
                                                          QStringLiteral(") OR ") + ajustes + u')';
        if (filtrar(condicion))
            escribir(tpPrimaNavidad, pEmpleado.PrimaNavidad, pEmpleado.ProsaPrimaNavidad);
    }
    desfiltrar();

    // 8 or 10: the seniority bonus of an official worker, the services bonus of a public employee.
    const auto bonificacion = [&](int proceso, int tipo, bool& bandera, QString& prosa) {
        // The query is repeated for the given group and process, and its QUI_NQUE field names the
        // concept whose line is looked for.
        TDtmGnLibre::ReConsultar(*QryNmParab, {gSmCodEmpr, gpro, proceso}, true);
        if (!QryNmParab->IsEmpty() && lineaDe(Campo(*QryNmParab, u"QUI_NQUE")))
            escribir(tipo, bandera, prosa);
        desfiltrar();
    };
    if (servidor == QStringLiteral("T"))
        bonificacion(2, tpPrimaAntiguedad, pEmpleado.PrimaAntiguedad, pEmpleado.ProsaPrimaAntiguedad);
    else if (servidor == QStringLiteral("P"))
        bonificacion(5, tpBonifServicios, pEmpleado.BonificacionServPrest,
                     pEmpleado.ProsaBonificacionServPrest);

    // 9: the technical bonus of a public employee, over the concepts of the group's first protocol.
    if (servidor == QStringLiteral("P")) {
        TDtmGnLibre::ReConsultar(*QryNmDprol, {1, gSmCodEmpr, gpro}, true);
        QStringList conceptos;
        // A null or blank concept is left out, since it would leave a gap in the IN list. If no
        // concept remains, the item is skipped before a filter with an empty list can be built.
        for (QryNmDprol->First(); !QryNmDprol->Eof(); QryNmDprol->Next())
            if (!Codigo(Campo(*QryNmDprol, u"COD_CONC")).isEmpty())
                conceptos << Codigo(Campo(*QryNmDprol, u"COD_CONC"));
        if (!conceptos.isEmpty() &&
            filtrar(QStringLiteral("COD_CONC IN (") + conceptos.join(u',') + QStringLiteral(")")))
            escribir(tpPrimaTecnica, pEmpleado.PrimaTecnica, pEmpleado.ProsaPrimaTecnica);
        desfiltrar();
    }

    // 11: the indemnity line of the contract.
    if (!Campo(*QryNmParco, u"COD_INDE").IsNull()) {
        // This item depends on the indemnity query and not on the settlement lines, so no line
        // filter is set for it.
        AbrirIndemnizacionTarvo();
        if (!QryIndemnizacion->IsEmpty())
            escribir(tpIndemnizacion, pEmpleado.Indemnizacion, pEmpleado.ProsaIndemnizacion);
    }
}

// Joins the conditions for the adjustment concepts that are present, without outer brackets, which
// the caller adds. When both are null the text is empty and the caller filters on the bonus alone.
QString TDtmNmReporte::CondicionAjustesPrima() const
{
    const data::TField& reajuste = Campo(*QryNmConce, u"CON_REAJ");
    const data::TField& deducido = Campo(*QryNmConce, u"DIA_CONT");
    QString condicion;
    if (!reajuste.IsNull())
        condicion = QStringLiteral("(COD_CONC = ") + Codigo(reajuste) + u')';
    if (!deducido.IsNull())
        condicion +=
            (condicion.isEmpty() ? QStringLiteral("(COD_CONC = ") : QStringLiteral(" OR (COD_CONC = ")) +
            Codigo(deducido) + u')';
    return condicion;
}

// Fills everything the prose report needs for the current employee. The order counts: the entry
// filter is saved first, the report row is added before the items are decided, and the record is
// filled last.
void TDtmNmReporte::LlenarRegistroTarvo(TRegistrosTarvo& pRegistro)
{
    const TFiltroDeEntrada filtro{*QryPrenoIngYEgr};
    // Copied before any step changes the filter. The lines must arrive with a filter text, since
    // every condition is appended after the " AND ".
    const QString base = QryPrenoIngYEgr->Filter() + QStringLiteral(" AND ");

    // Set before the report row is added, because AgregarFilaReporteTarvo looks up the sequence
    // number only when this flag is on.
    gBoMostrarConse = Campo(*QryNmPadef, u"CON_LIDF").AsString() == QStringLiteral("S");
    // The same condition as retroactivoOCr in DecidirItemsTarvo, so the severance concept is
    // loaded for exactly the employees whose items read it.
    if (Campo(*QryEmpleado, u"reg_cesa").AsString() == QStringLiteral("T") ||
        Recortado(*QryEmpleado, u"cod_mdej") == QStringLiteral("CR"))
        TDtmGnLibre::ReConsultar(*QryNmPcesaTarvo, {gSmCodEmpr});
    const rtl::TDateTime corte = DomingoSiFinDeSemana(Campo(*QryEmpleado, u"fec_deja").AsDateTime());

    LlenarEmbargosTarvo(base);
    AgregarFilaReporteTarvo(corte);

    // The items are gathered in a local object and moved into the record at the end, so an
    // exception on the way leaves the caller's record as it was.
    TEmpleadoTarvo empleado;
    DecidirItemsTarvo(base, empleado);
    pRegistro.EmpleadoTarvo = std::move(empleado);
    pRegistro.Identificacion = IdentificacionEmpleado(
        Campo(*QryEmpleado, u"cod_empl").Value(), Campo(*QryEmpleado, u"rel_empl").AsString(),
        Campo(*QryEmpleado, u"tip_docu").AsString(), Campo(*QryGnEmpre, u"IDE_ALNU").AsString(), true);
}
