// The events of the employee query and of the vacation periods: the detail queries kept open for the
// contract under the cursor, the calculated fields the layouts and the engine read, and the record count
// of the parameter form.

#include "catalog/employee_query_events.h"

#include "catalog/DNmFespo.h"
#include "catalog/query_definitions.h"
#include "library/UGnLibre.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateTime.h"
#include "process/run_context.h"

#include <QDate>
#include <cmath>
#include <utility>
#include <vector>

namespace catalog {

// Moving to a contract takes the company, employee and contract keys and reopens the dependent
// datasets with them; some of these supply a key to the next, so the opening order matters. A move
// in QryLocal only repositions QryEmpleado, whose row holds those keys. The calculated-field
// events turn codes of the row being computed into names, and pass the unit and reviewer lookups
// to ConsultaDeLaCorrida under a key built from their parameters. The vacation text also reads
// QryEmpleado, because the leaving date decides its wording. The datasets are shared, so reopening
// one changes the row other handlers read.
QString LimpiarNombre(const QString& name)
{
    QString text = name.trimmed();
    // The asterisk is a temporary mark for a no-break space, and the later remove takes out every
    // asterisk, including one the name already had. A no-break space between two words vanishes
    // without leaving an ordinary space, so the words end up joined.
    text.replace(QChar(0x00A0), u'*');
    text = text.trimmed();
    text.remove(u'*');
    return text.trimmed();
}

// Returns the period text and sets vencidas on both paths, so the caller need not initialise it. A
// leaving date equal to fecCau2, or the 0 passed when there is none, falls to the "Truncas"
// wording.
QString DescripcionPeriodo(rtl::TDateTime fecCau1, rtl::TDateTime fecCau2, double diaAcum,
                           rtl::TDateTime fecDeja, QString& vencidas)
{
    const QString years = QStringLiteral("Período %1 - %2 ( ")
                              .arg(rtl::ToQDate(fecCau1).year(), 4, 10, QLatin1Char('0'))
                              .arg(rtl::ToQDate(fecCau2).year(), 4, 10, QLatin1Char('0'));
    // Whole days are rounded up here: 14.2 accumulated days read as 15.
    if (fecDeja > fecCau2) {
        vencidas = QStringLiteral("Vencidas:");
        return years + QString::number(static_cast<long long>(std::ceil(diaAcum))) +
               QStringLiteral(" días )");
    }
    vencidas = QStringLiteral("Truncas:");
    // The days are scaled by 12 and rounded up before being split by 30, so the remainder stays
    // between 0 and 29 for a balance that is not negative. For example, 8.75 days give 105, which
    // reads as 3 dozavos and 15 treintavos.
    const auto twelfths = static_cast<long long>(std::ceil(diaAcum * 12));
    return years + QStringLiteral("%1 dozavos y %2 treintavos )").arg(twelfths / 30).arg(twelfths % 30);
}

} // namespace catalog

namespace {

// Closes the dataset, gives it the values by parameter name, and opens it.
void Reopen(data::TClientDataSet& dataSet,
            const std::vector<std::pair<const char16_t*, rtl::Variant>>& values)
{
    dataSet.Close();
    // Parameters are matched by name, so the order of the list is free; a parameter left out of it
    // is not touched.
    for (const auto& [name, value] : values)
        dataSet.Params().ParamByName(QString::fromUtf16(name)).SetValue(value);
    dataSet.Open();
}

rtl::Variant Date(rtl::TDateTime value)
{
    return rtl::Variant::FromDate(value);
}

} // namespace

QString TDtmNmFespo::SumCesanParcOracle()
{
    // The text is copied, so the replacement leaves the shared definition as it was.
    QString text = catalog::FindQueryDefinition(QStringLiteral("QrySumCesanParc"))->Sql;
    // The match is exact, down to the space between the two blocks. If the definition is reworded,
    // nothing is replaced and the text comes back with its markers still in it.
    return text.replace(
        QStringLiteral("{IF ORACLE}CAST(nro_cont AS VARCHAR2(12)) nro_cont{FI} {IF MSSQL}nro_cont{FI}"),
        QStringLiteral("cast (nro_cont as varchar2(12)) nro_cont"));
}

void TDtmNmFespo::QryEmpleadoAfterScroll(data::TDataSet& DataSet)
{
    // Nothing to show the details of.
    if (DataSet.IsEmpty())
        return;
    // Without a form callback the default options decide which details are opened.
    const TOpcionesDetalle options = OpcionesFormulario ? OpcionesFormulario() : TOpcionesDetalle();
    const rtl::Variant employee = DataSet.FieldByName(QStringLiteral("cod_empl")).Value();
    const rtl::Variant contract = DataSet.FieldByName(QStringLiteral("nro_cont")).Value();
    const rtl::Variant leaving = DataSet.FieldByName(QStringLiteral("fec_deja")).Value();

    // The contract's account with an entity of the kind, and the entity at the branch.
    const auto account = [&](const char16_t* kind, bool mainBranch) {
        // The account must be opened first, because its row supplies the entity code and, unless
        // the main branch is asked for, the branch code. The main branch is code 0.
        Reopen(QryNmCuent2, {{u"P_COD_EMPR", Company()},
                             {u"P_TIP_ENTI", kind},
                             {u"P_COD_EMPL", employee},
                             {u"P_NRO_CONT", contract}});
        if (QryNmCuent2.IsEmpty())
            return;
        Reopen(QryNmEentid2,
               {{u"P_COD_EMPR", Company()},
                {u"P_TIP_ENTI", kind},
                {u"P_COD_ENTI", QryNmCuent2.FieldByName(QStringLiteral("COD_ENTI")).Value()},
                {u"P_COD_SUCU", mainBranch ? rtl::Variant(0)
                                           : QryNmCuent2.FieldByName(QStringLiteral("COD_SUCU")).Value()}});
    };
    // Both calls use the same two datasets, so when both options are on, the AFC account is the
    // one opened last.
    if (options.Consignacion)
        account(u"BAN", options.ImprimeBanco);
    if (options.FondoCesantias)
        account(u"AFC", true);

    AbrirObservaciones(employee, contract);

    // A process date of 0 counts as not set, and the queries that depend on it are then not
    // opened.
    if (options.Formato == 1 && gDtFechaProceso != 0) {
        const rtl::Variant process = Date(gDtFechaProceso);
        Reopen(
            QryRegLiqu,
            {{u"codempr", Company()}, {u"codempl", employee}, {u"nrocont", contract}, {u"feccesa", process}});
        // The Oracle text has to be in place before Reopen fills the parameters; other drivers
        // keep the text the dataset already has.
        if (Context().Driver() == QStringLiteral("ORA")) {
            QrySumCesanParc.Close();
            QrySumCesanParc.SetCommandText(SumCesanParcOracle());
        }
        // Company, employee and contract are each given twice, under names ending in 1 and 2.
        // FECINIC and FECFINA both derive from the process date, while FECHAST takes the final
        // date.
        Reopen(QrySumCesanParc, {{u"CODEMPR1", Company()},
                                 {u"FECHAST", Date(gDtFechaFinal)},
                                 {u"CODEMPL1", employee},
                                 {u"NROCONT1", contract},
                                 {u"CODEMPR2", Company()},
                                 {u"FECINIC", Date(TDtmGnLibre::EneroPrimero(gDtFechaProceso))},
                                 {u"FECFINA", process},
                                 {u"CODEMPL2", employee},
                                 {u"NROCONT2", contract}});
        for (SClientDataSet* bases : {&QryBasesCes, &QryNmBaseSik})
            Reopen(*bases, {{u"COD_EMPR", Company()},
                            {u"COD_EMPL", employee},
                            {u"NRO_CONT", contract},
                            {u"FEC_PROC", process},
                            {u"FEC_RETI", leaving}});
    }

    Reopen(
        QryHsuel,
        {{u"COD_EMPR", Company()}, {u"COD_EMPL", employee}, {u"NRO_CONT", contract}, {u"FEC_DEJA", leaving}});
    // RMT_HSUE comes from the row QryHsuel has just opened, so these two cannot change places.
    Reopen(QrySueldo, {{u"RMT_HSUE", QryHsuel.FieldByName(QStringLiteral("RMT_HSUE")).Value()},
                       {u"COD_EMPR", Company()},
                       {u"COD_EMPL", employee},
                       {u"NRO_CONT", contract}});
}

void TDtmNmFespo::QryEmpleadoCalcFields(data::TDataSet& DataSet)
{
    const auto field = [&](const char16_t* name) -> data::TField& {
        return DataSet.FieldByName(QString::fromUtf16(name));
    };

    // The Active test comes before Locate so that a closed dataset is never searched; a closed
    // dataset or an unknown reason gives null.
    const rtl::Variant reason = field(u"cod_mdej").Value();
    field(u"DtfNombMdeja")
        .SetValue(QryNmMdeja.Active() && QryNmMdeja.Locate(QStringLiteral("cod_mdej"), reason)
                      ? QryNmMdeja.FieldByName(QStringLiteral("nom_mdej")).Value()
                      : rtl::Variant::Null());
    if (gBoUtlCarRela && !field(u"cod_care").IsNull())
        field(u"DtfNombCargo").SetValue(CargoRelacionado(field(u"cod_care").AsString()));
    // A missing cost centre gives an empty string, where a missing reason above gives null.
    field(u"DtfNmbCCosto")
        .SetValue(field(u"cod_ccos").IsNull() ? QString()
                                              : catalog::LimpiarNombre(NombreCcost(static_cast<std::int16_t>(
                                                    field(u"cod_ccos").AsInteger()))));

    const bool noEmployee = field(u"cod_empl").IsNull();
    // The unit of the level in the company's tree; a unit code that is missing names no unit.
    const auto unitName = [&](std::int16_t level, const char16_t* unit) {
        if (noEmployee || field(unit).IsNull())
            return QString();
        // The order is company, tree, level, unit, and NombreNivel relies on it for both its key
        // and its query.
        return NombreNivel({Company(), field(u"cod_arbo").Value(), level, field(unit).Value()});
    };
    field(u"DtfNmbNIV2").SetValue(unitName(2, u"cod_niv2"));
    field(u"DtfNmbNIV5").SetValue(unitName(5, u"cod_niv5"));

    // The tests run left to right, so ACT_REVI is read only from an open dataset that has a row.
    // Returning early leaves the three review fields unassigned.
    const bool reviews = QryNmPadef.Active() && !QryNmPadef.IsEmpty() &&
                         QryNmPadef.FieldByName(QStringLiteral("ACT_REVI")).AsString() == QStringLiteral("S");
    if (!reviews || noEmployee)
        return;
    // A user who is no employee reviews nothing.
    const rtl::Variant reviewer =
        ConsultaDeLaCorrida(ClaveDeLaCorrida(QStringLiteral("GN_USUAR"), {Context().CodigoUsuario()}), [&] {
            // Only the returned value is used afterwards, never the position of QryGnUsuar,
            // because ConsultaDeLaCorrida decides whether this lambda runs.
            TDtmGnLibre::ReConsultar(QryGnUsuar, {Context().CodigoUsuario()}, true);
            return QryGnUsuar.IsEmpty() ? rtl::Variant::Null()
                                        : QryGnUsuar.FieldByName(QStringLiteral("COD_EMPL")).Value();
        });
    if (reviewer.IsNull())
        return;
    TDtmGnLibre::ReConsultar(QryNmMrevi, {Company(), reviewer}, true);
    // The row is matched on COD_REMP and NRO_RCON, but the values copied below come from COD_EMPL
    // and NRO_CONT, a different pair in the same record.
    if (!QryNmMrevi.Locate(QStringLiteral("COD_REMP;NRO_RCON"),
                           rtl::Variant::ArrayOf({field(u"cod_empl").Value(), field(u"nro_cont").Value()})))
        return;
    field(u"DtfCodEmpl").SetValue(QryNmMrevi.FieldByName(QStringLiteral("COD_EMPL")).Value());
    field(u"DtfNroCont").SetValue(QryNmMrevi.FieldByName(QStringLiteral("NRO_CONT")).Value());
    field(u"DtfSecUenc").SetValue(QryNmMrevi.FieldByName(QStringLiteral("SEC_UENC")).Value());
}

// The same values form the lookup key and the query parameters, so two calls with equal values ask
// for the same unit. A unit that is not found gives an empty name.
QString TDtmNmFespo::NombreNivel(const std::vector<rtl::Variant>& pValores)
{
    return ConsultaDeLaCorrida(
               ClaveDeLaCorrida(QStringLiteral("GN_NIVEL"), pValores),
               [&] {
                   TDtmGnLibre::ReConsultar(QryGnNiveles, pValores);
                   return rtl::Variant(
                       QryGnNiveles.IsEmpty()
                           ? QString()
                           : catalog::LimpiarNombre(
                                 QryGnNiveles.FieldByName(QStringLiteral("NOM_NIVE")).AsString()));
               })
        .ToString();
}

// Nothing to prepare before the employee list opens.
void TDtmNmFespo::QryEmpleadoBeforeOpen(data::TDataSet&) {}

void TDtmNmFespo::QryEmpleadoAfterOpen(data::TDataSet& DataSet)
{
    if (DataSet.IsEmpty())
        return;
    // Only the observations are opened here; the other details belong to the scroll event.
    AbrirObservaciones(DataSet.FieldByName(QStringLiteral("cod_empl")).Value(),
                       DataSet.FieldByName(QStringLiteral("nro_cont")).Value());
}

// QryDeduc declares no calculated field, so there is no entity name to give a deduction line.
void TDtmNmFespo::QryDeducCalcFields(data::TDataSet&) {}

void TDtmNmFespo::AbrirObservaciones(const rtl::Variant& pVaCodEmpl, const rtl::Variant& pVaNroCont)
{
    QryObservaciones.Close();
    // Values go in by position, unlike in Reopen, so this order must match the parameters in the
    // query text.
    QryObservaciones.Params().SetParamValues({Company(), pVaCodEmpl, pVaNroCont});
    QryObservaciones.Open();
}

void TDtmNmFespo::QryNmVacacCalcFields(data::TDataSet& DataSet)
{
    QString vencidas;
    // The leaving date is that of the contract under the QryEmpleado cursor, not a field of the
    // vacation row.
    const QString period = catalog::DescripcionPeriodo(
        DataSet.FieldByName(QStringLiteral("FEC_CAU1")).AsDateTime(),
        DataSet.FieldByName(QStringLiteral("FEC_CAU2")).AsDateTime(),
        DataSet.FieldByName(QStringLiteral("DIA_ACUM")).AsFloat(),
        QryEmpleado.Active() ? QryEmpleado.FieldByName(QStringLiteral("fec_deja")).AsDateTime() : 0,
        vencidas);
    DataSet.FieldByName(QStringLiteral("DtfDescVencidas")).SetValue(vencidas);
    DataSet.FieldByName(QStringLiteral("DtfDescPeriodo")).SetValue(period);
}

void TDtmNmFespo::DtsEmpleadoDataChange(data::TDataSource&, data::TField*)
{
    if (OnRecordCount)
        OnRecordCount(QryEmpleado.RecordCount());
}

void TDtmNmFespo::QryLocalAfterScroll(data::TDataSet& DataSet)
{
    // The two field names and the two values pair up by position; employee and contract together
    // identify the row.
    QryEmpleado.Locate(QStringLiteral("cod_empl;nro_cont"),
                       rtl::Variant::ArrayOf({DataSet.FieldByName(QStringLiteral("COD_EMPL")).Value(),
                                              DataSet.FieldByName(QStringLiteral("NRO_CONT")).Value()}));
}
