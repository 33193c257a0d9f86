// The texts the settlement layouts ask for about the employee contract being printed (position, cost
// centre, organisation unit, contract and document types, retirement reason, salary label, start date)
// and the script functions that open or filter the per-employee datasets they print.

#include "catalog/catalogue_lookups.h"
#include "catalog/employee_query_events.h"
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/company_countries.h"
#include "report/contract_list.h"
#include "report/named_params.h"

#include <utility>
#include <vector>

namespace {

// Compared with PAI_EMPR of the company row. ObtenerEtiquetaSueldo refines the salary label and
// amount for this country alone.
constexpr std::int16_t cSmColombia = 1;

const data::TField& Campo(const data::TDataSet& dataSet, const char16_t* field)
{
    return dataSet.FieldByName(QString::fromUtf16(field));
}

QString Recortado(const data::TDataSet& dataSet, const char16_t* field)
{
    return rtl::Trim(Campo(dataSet, field).AsString());
}

// The first character of the trimmed text; a null character for an empty one.
QChar Inicial(const data::TDataSet& dataSet, const char16_t* field)
{
    const QString text = Recortado(dataSet, field);
    return text.isEmpty() ? QChar() : text.front();
}

// Opens the scratch query on the text with the values by position.
void AbrirTexto(data::TClientDataSet& dataSet, const QString& sql, const std::vector<rtl::Variant>& values)
{
    // NombreCcost and getNombreDependencia share one scratch query, so each call discards the rows
    // of the one before. Callers must read what they need out of it before opening it again.
    dataSet.Close();
    dataSet.SetCommandText(sql);
    // The values have no names here, so their order must be that of the parameters in the text:
    // for NombreCcost, the company and then the cost centre.
    dataSet.Params().SetParamValues(values);
    dataSet.Open();
}

// The field of the row whose key has the value; empty when the key is null or has no row.
QString TextoDeFila(data::TDataSet& dataSet, const QString& keyField, const rtl::Variant& key,
                    const char16_t* field)
{
    // The null test comes first, so a null key leaves the cursor where it was. A successful Locate
    // moves the data set to the found row, and the field is then read from that row.
    if (key.IsNull() || !dataSet.Locate(keyField, key))
        return {};
    return Campo(dataSet, field).AsString();
}

// "code - NAME" of the row of the code, or empty.
QString CodigoYNombre(data::TDataSet& dataSet, const char16_t* keyField, const rtl::Variant& key,
                      const char16_t* nameField)
{
    if (key.IsNull() || !dataSet.Locate(QString::fromUtf16(keyField), key))
        return {};
    // The code comes from the located row and the name is trimmed and upper-cased: centre 901
    // named "  Producción Norte*  " gives "901 - PRODUCCIÓN NORTE*".
    return Campo(dataSet, keyField).AsString() + QStringLiteral(" - ") +
           rtl::AnsiUpperCase(Recortado(dataSet, nameField));
}

// Filters the in-memory rows to one employee contract and puts them on their first row.
void FiltrarContrato(data::TDataSet& dataSet, const data::TDataSet& empleado)
{
    // The filter is off while its text changes, so the rows are narrowed once, with the new
    // contract's condition in place of the previous one. It stays on after the return: whoever
    // reads the data set next sees this contract's rows until another call replaces the filter.
    dataSet.SetFiltered(false);
    dataSet.SetFilter(settlement_sql::FiltroContrato(Campo(empleado, u"cod_empl").AsFloat(),
                                                     Recortado(empleado, u"nro_cont")));
    dataSet.SetFiltered(true);
    dataSet.First();
}

QString NombreTipoContrato(const QString& tipo, const QString& clase, std::int32_t pais)
{
    if (tipo == QStringLiteral("F")) {
        if (clase == QStringLiteral("L"))
            return QStringLiteral("Obra o Labor Contratada");
        if (clase == QStringLiteral("S"))
            return QStringLiteral("Prestación de Servicios");
        if (clase == QStringLiteral("H") || clase == QStringLiteral("J"))
            return QStringLiteral("Honorarios");
        return QStringLiteral("Fijo");
    }
    if (tipo == QStringLiteral("S")) {
        if (clase == QStringLiteral("U"))
            return QStringLiteral("Practicante Universitario");
        // The country matters in this branch alone, and only after class U has been ruled out. Any
        // country other than cSmEcuador gets "Sena".
        return pais == cSmEcuador ? QStringLiteral("Pasante") : QStringLiteral("Sena");
    }
    if (tipo == QStringLiteral("I")) {
        if (clase == QStringLiteral("L"))
            return QStringLiteral("Obra o Labor Contratada");
        if (clase == QStringLiteral("E"))
            return QStringLiteral("Enrolamiento");
        return QStringLiteral("Indefinido");
    }
    if (tipo == QStringLiteral("P"))
        return QStringLiteral("Pensionado");
    if (tipo == QStringLiteral("C"))
        return QStringLiteral("Catedrático");
    return {};
}

} // namespace

// Runs no query: it narrows the rows already held in cDsBases to the current row of QryEmpleado,
// and returns true even when no row is left.
bool TDtmNmReporte::AbiriBasesLiqDefinitiva()
{
    FiltrarContrato(cDsBases, *QryEmpleado);
    return true;
}

bool TDtmNmReporte::AbrirCdsResumen()
{
    FiltrarContrato(CdsResumen, *QryEmpleado);
    return true;
}

bool TDtmNmReporte::AbrirNmClide()
{
    // With the sequences switched off the query is left as it was, neither opened nor closed, so a
    // true result does not tell that it holds this contract's rows.
    if (!gBoMostrarConse)
        return true;
    // The leaving date is one of the keys: the same contract with another fec_deja is another
    // settlement and finds other rows, or none.
    ReabrirConParametros(*QryNmClide, {{u"P_COD_EMPR", gSmCodEmpr},
                                       {u"P_COD_EMPL", Campo(*QryEmpleado, u"cod_empl").Value()},
                                       {u"P_NRO_CONT", Campo(*QryEmpleado, u"nro_cont").Value()},
                                       {u"P_FEC_PAGO", rtl::Variant::FromDate(gDtFecProc)},
                                       {u"P_FEC_DEJA", Campo(*QryEmpleado, u"fec_deja").Value()}});
    return true;
}

bool TDtmNmReporte::AbrirNmPrima()
{
    // The contract and the process date go in one group and the company in another. While the
    // first group is unchanged the rows are kept and put back on the first one, so a row added to
    // the table meanwhile does not show until the contract or the date changes.
    const TValoresPorNombre contrato{{u"COD_EMPL", Campo(*QryEmpleado, u"cod_empl").Value()},
                                     {u"NRO_CONT", Campo(*QryEmpleado, u"nro_cont").Value()},
                                     {u"FEC_PAGO", rtl::Variant::FromDate(gDtFecProc)}};
    ReabrirSiCambia(*QryNmPrima, contrato, {{u"COD_EMPR", gSmCodEmpr}});
    return true;
}

bool TDtmNmReporte::AbrirOtros()
{
    // The two queries are chained, so their order matters: Qryhsuel finds the salary record for
    // the leaving date, and its RMT_HSUE is then a parameter of QrySueldo. For salary records
    // starting on 2020-09-24, 2024-01-01 and 2025-01-01, leaving on 2024-06-30 gives the concepts
    // of the second.
    const rtl::Variant empleado = Campo(*QryEmpleado, u"cod_empl").Value();
    const rtl::Variant contrato = Campo(*QryEmpleado, u"nro_cont").Value();
    ReabrirConParametros(*Qryhsuel, {{u"COD_EMPR", gSmCodEmpr},
                                     {u"COD_EMPL", empleado},
                                     {u"NRO_CONT", contrato},
                                     {u"FEC_DEJA", Campo(*QryEmpleado, u"fec_deja").Value()}});
    ReabrirConParametros(*QrySueldo, {{u"RMT_HSUE", Campo(*Qryhsuel, u"RMT_HSUE").Value()},
                                      {u"COD_EMPR", gSmCodEmpr},
                                      {u"COD_EMPL", empleado},
                                      {u"NRO_CONT", contrato}});
    return true;
}

bool TDtmNmReporte::AbrirVacaciones()
{
    const TValoresPorNombre contrato{{u"COD_EMPL", Campo(*QryEmpleado, u"cod_empl").Value()},
                                     {u"NRO_CONT", Campo(*QryEmpleado, u"nro_cont").Value()},
                                     {u"FEC_PAGO", rtl::Variant::FromDate(gDtFecProc)}};
    // The query still holds this contract on this process date, so its rows are reused. They only
    // have to be rewound, because an earlier reader may have left the cursor anywhere.
    if (MismosParametros(*QryNmVacac, contrato)) {
        QryNmVacac->First();
        return true;
    }
    // A row belongs to the run when it was paid on the process date or when its FEC_CAU2 falls on
    // that date.
    QString texto =
        QStringLiteral("SELECT * FROM NM_VACAC WHERE COD_EMPR = :COD_EMPR AND COD_EMPL = :COD_EMPL"
                       " AND NRO_CONT = :NRO_CONT AND (FEC_PAGO = :FEC_PAGO OR FEC_CAU2 = :FEC_PAGO)");
    // Peru keeps the vacation rows of this run's re-settlement apart from those of the settlement itself.
    if (Campo(*QryGnEmpre, u"PAI_EMPR").AsInteger() == cSmPeru)
        texto += (gSmNroReli < 1 ? QStringLiteral(" AND TIP_LIQU = 'D' AND ") : QStringLiteral(" AND ")) +
                 CondicionReliquidacion(QStringLiteral("OBS_ERVA"));
    // The text depends on the country and the re-settlement number, so it is completed before any
    // value is assigned to its parameters. The two assignments that follow fill the company and
    // the contract by name, and both must be done before Open.
    Reescribir(*QryNmVacac, texto + QStringLiteral(" ORDER BY FEC_CAU1 DESC"));
    AsignarParametros(*QryNmVacac, {{u"COD_EMPR", gSmCodEmpr}});
    AsignarParametros(*QryNmVacac, contrato);
    QryNmVacac->Open();
    QryNmVacac->First();
    return true;
}

QString TDtmNmReporte::NombreCcost(std::int16_t pSmCodCcos)
{
    // The list after the table name holds the values that the answer depends on; the function does
    // the asking.
    return ConsultaDeLaCorrida(
               QStringLiteral("GN_CCOST"), {gSmCodEmpr, pSmCodCcos},
               [&] {
                   AbrirTexto(*QryTemporal,
                              QStringLiteral("SELECT NOM_CCOS FROM GN_CCOST WHERE COD_EMPR = :P_COD_EMPR AND "
                                             "COD_CCOS = :P_COD_CCOS"),
                              {gSmCodEmpr, pSmCodCcos});
                   return rtl::Variant(QryTemporal->IsEmpty() ? QString()
                                                              : Recortado(*QryTemporal, u"NOM_CCOS"));
               })
        .ToString();
}

// Cleans the trimmed name that NombreCcost returns: "Producción Norte*", written with a no-break
// space, prints as "ProducciónNorte". A contract without a cost centre gives an empty text.
QString TDtmNmReporte::ObtenerNombreCCosto()
{
    const data::TField& centro = Campo(*QryEmpleado, u"cod_ccos");
    if (centro.IsNull())
        return {};
    return catalog::LimpiarNombre(NombreCcost(static_cast<std::int16_t>(centro.AsInteger())));
}

// The cost-centre tables are lent only to a run of the prose report's customer; without them there is
// no cost-centre text to give.
QString TDtmNmReporte::ObtenerCcostoEmpleado()
{
    if (!QryGnCcost)
        return {};
    return CodigoYNombre(*QryGnCcost, u"COD_CCOS", Campo(*QryEmpleado, u"cod_ccos").Value(), u"NOM_CCOS");
}

QString TDtmNmReporte::ObtenerUnidadNegocio()
{
    if (!QryGnCcost || !QryGnTipcc)
        return {};
    const rtl::Variant centro = Campo(*QryEmpleado, u"cod_ccos").Value();
    // Needed for its side effect as well as its result: it puts QryGnCcost on the contract's cost
    // centre, whose COD_TIPO is the key of the next lookup. Centre 901 of type 3 gives "3 - UNIDAD
    // DE OPERACIONES"; a type without a row gives an empty text.
    if (centro.IsNull() || !QryGnCcost->Locate(QStringLiteral("COD_CCOS"), centro))
        return {};
    return CodigoYNombre(*QryGnTipcc, u"COD_TIPO", Campo(*QryGnCcost, u"COD_TIPO").Value(), u"NOM_TIPO");
}

QString TDtmNmReporte::CargoRelacionado(const QString& pStCodCare)
{
    TDtmGnLibre::ReConsultar(*QryCare, {gSmCodEmpr, pStCodCare}, true);
    return QryCare->IsEmpty() ? QString() : Campo(*QryCare, u"NOM_CARE").AsString();
}

QString TDtmNmReporte::ObtenerNombreCargo()
{
    const data::TField& relacionado = Campo(*QryEmpleado, u"cod_care");
    // Once the contract has a related position there is no way back to QryBiCargo: a related code
    // without a row prints as empty. The ordinary position is used when the switch is off or the
    // related code is null.
    if (gBoUtlCarRela && !relacionado.IsNull())
        return CargoRelacionado(relacionado.AsString());
    return TextoDeFila(*QryBiCargo, QStringLiteral("cod_carg"), Campo(*QryEmpleado, u"cod_carg").Value(),
                       u"NOM_CARG");
}

QString TDtmNmReporte::ObtenerMotivoRetiro()
{
    return TextoDeFila(*QryNmMdeja, QStringLiteral("cod_mdej"), Campo(*QryEmpleado, u"cod_mdej").Value(),
                       u"nom_mdej");
}

QString TDtmNmReporte::ObtenerNombreNivel(std::int32_t pInNivel)
{
    // The level number completes the field name, 5 giving cod_niv5, so a level can be asked for
    // only if QryEmpleado has its field.
    const data::TField& unidad =
        QryEmpleado->FieldByName(QStringLiteral("cod_niv") + QString::number(pInNivel));
    // A null unit code would leave the query's parameter at the previous employee's unit.
    if (Campo(*QryEmpleado, u"cod_empl").IsNull() || unidad.IsNull())
        return {};
    // This one list serves both as the key of the lookup and as the positional values of
    // QryGnNiveles, so its order must stay company, tree, level, unit.
    const std::vector<rtl::Variant> valores{gSmCodEmpr, Campo(*QryEmpleado, u"cod_arbo").Value(), pInNivel,
                                            unidad.Value()};
    return ConsultaDeLaCorrida(
               QStringLiteral("GN_NIVEL"), valores,
               [&] {
                   TDtmGnLibre::ReConsultar(*QryGnNiveles, valores);
                   return rtl::Variant(
                       QryGnNiveles->IsEmpty()
                           ? QString()
                           : catalog::LimpiarNombre(Campo(*QryGnNiveles, u"NOM_NIVE").AsString()));
               })
        .ToString();
}

QString TDtmNmReporte::getNombreDependencia(std::int16_t pCod_Empr, std::int32_t pCod_arbo,
                                            const QString& pIde_arbo, std::int32_t pRmt_aniv)
{
    // OrganisationUnitName asks for one node at a time through the inner function, starting at
    // pRmt_aniv and going up by RMT_ANTE. With level 3 sought, node 12 of level 5 leads to 8 and
    // then to 5, whose name is the answer; a level not met on the way gives the start node's name.
    const auto preguntar = [&] {
        return rtl::Variant(catalog::OrganisationUnitName(pRmt_aniv, gNivelBuscado, [&](std::int32_t nodo) {
            AbrirTexto(*QryTemporal, catalog::OrganisationNodeSql(), {pCod_Empr, pCod_arbo, pIde_arbo, nodo});
            // A node without a row is reported as an empty node, so an unknown start node ends in
            // an empty name.
            if (QryTemporal->IsEmpty())
                return catalog::TOrganisationNode{};
            return catalog::TOrganisationNode{Campo(*QryTemporal, u"NOM_NIVE").AsString(),
                                              Campo(*QryTemporal, u"NUM_NIVE").AsInteger(),
                                              Campo(*QryTemporal, u"RMT_ANTE").AsInteger()};
        }));
    };
    // The level sought is part of the key because the same node has a different answer for each
    // level.
    return ConsultaDeLaCorrida(QStringLiteral("GN_ANIVE"),
                               {pCod_Empr, pCod_arbo, pIde_arbo, pRmt_aniv, gNivelBuscado}, preguntar)
        .ToString();
}

QString TDtmNmReporte::ObtenerTipoContrato()
{
    return NombreTipoContrato(Recortado(*QryEmpleado, u"tip_cont"), Recortado(*QryEmpleado, u"tip_cnfj"),
                              Campo(*QryGnEmpre, u"PAI_EMPR").AsInteger());
}

QString TDtmNmReporte::ObtenerNombreTipoDocumento()
{
    // As for the levels, a null type would leave the previous employee's type in the query.
    const rtl::Variant tipo = Campo(*QryEmpleado, u"TIP_DOCU").Value();
    if (tipo.IsNull())
        return {};
    TDtmGnLibre::ReConsultar(*QryGnDempr, {gSmCodEmpr, tipo});
    return QryGnDempr->IsEmpty() ? QString() : Recortado(*QryGnDempr, u"NOM_TIDO");
}

// Employee and contract must both match, so a review of the employee's other contract does not
// count. The search moves the cursor of cdsRevisiones: it stays on the matching row, or past the
// last one when there is none.
bool TDtmNmReporte::TieneRevision()
{
    const double empleado = Campo(*QryEmpleado, u"cod_empl").AsFloat();
    const QString contrato = Campo(*QryEmpleado, u"nro_cont").AsString();
    for (cdsRevisiones->First(); !cdsRevisiones->Eof(); cdsRevisiones->Next())
        if (Campo(*cdsRevisiones, u"COD_REMP").AsFloat() == empleado &&
            Campo(*cdsRevisiones, u"NRO_RCON").AsString() == contrato)
            return true;
    return false;
}

rtl::TDateTime TDtmNmReporte::ObtenerFechaInicial()
{
    // This rule comes before the substitution one, so a filled review date wins even for a
    // substituted contract. Without it the company's contracts follow the two rules below.
    if (gSmCodEmpr == cSmEmpresaFechaRevision && !Campo(*QryEmpleado, u"fec_revi").IsNull())
        return Campo(*QryEmpleado, u"fec_revi").AsDateTime();
    // Under employer substitution the contract's seniority comes from the former employer.
    if (Recortado(*QryEmpleado, u"SUS_PATR") == QStringLiteral("S"))
        return Campo(*QryEmpleado, u"fec_anti").AsDateTime();
    return Campo(*QryEmpleado, u"fec_ingr").AsDateTime();
}

void TDtmNmReporte::ObtenerEtiquetaSueldo(QString& pStEtiqueta, double& pDoValor)
{
    // Both results are filled before any test, so each early return below leaves a complete label
    // and amount.
    pStEtiqueta = QStringLiteral("Salario Básico");
    pDoValor = Campo(*QryEmpleado, u"SUE_BASI").AsFloat();
    if (Campo(*QryGnEmpre, u"PAI_EMPR").AsInteger() != cSmColombia)
        return;
    if (Recortado(*QryEmpleado, u"TIP_SALA") == QStringLiteral("I")) {
        pStEtiqueta = QStringLiteral("Salario Integral");
        // The general variable names which fixed concept completes the integral salary.
        static const char16_t* const fijos[] = {u"CON_FIJ1", u"CON_FIJ2", u"CON_FIJ3"};
        // The range check protects the index, 1 to 3 becoming 0 to 2. With a basic salary of 1000
        // and a second concept of 200, the value 2 gives 1200; the value 4 adds nothing and leaves
        // 1000.
        if (gSmV0000437 >= 1 && gSmV0000437 <= 3)
            pDoValor += Campo(*QryEmpleado, fijos[gSmV0000437 - 1]).AsFloat();
        return;
    }
    // The contract type is looked at before the kind of pay, so a type S contract paid by the hour
    // keeps this label and its SUE_BASI.
    const QChar tipo = Inicial(*QryEmpleado, u"tip_cont");
    if (tipo == u'A' || tipo == u'S' || tipo == u'U') {
        pStEtiqueta = QStringLiteral("Apoyo de Sost.");
        return;
    }
    const QChar remuneracion = Inicial(*QryEmpleado, u"TIP_REMU");
    if (remuneracion == u'C') {
        pStEtiqueta = QStringLiteral("Salario Básico");
    } else if (remuneracion == u'H') {
        pStEtiqueta = QStringLiteral("Salario Hora");
        // The hourly amount replaces the basic salary instead of adding to it: 1000 with a
        // CON_FIJ2 of 200 gives 200.
        pDoValor = Campo(*QryEmpleado, u"CON_FIJ2").AsFloat();
    }
}

QString TDtmNmReporte::LimpiarValorMoneda(const QString& pStValor)
{
    // Spaces and separators stay, so "$ 1.234.567,89" becomes " 1.234.567,89" with its leading
    // space. The removal works on a copy and leaves the argument as it was.
    return QString(pStValor).remove(u'$');
}
