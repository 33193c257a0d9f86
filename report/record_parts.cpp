// The parts of the settlement record that the employee loop computes itself: the days of the contract,
// the closing lines and the header texts, with the account look-ups they use.

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/named_params.h"
#include "report/worked_days.h"

#include <utility>

namespace {

QString Texto(const data::TDataSet& dataSet, const QString& field)
{
    return dataSet.FieldByName(field).AsString();
}

// Trimmed text, for codes compared with literals such as "S" or "I": blanks around the stored
// value would make the comparison fail.
QString Recortado(const data::TDataSet& dataSet, const QString& field)
{
    return rtl::Trim(Texto(dataSet, field));
}

// Keeps the field's value as a variant, so that a key goes into a query parameter without a detour
// through text.
rtl::Variant Valor(const data::TDataSet& dataSet, const QString& field)
{
    return dataSet.FieldByName(field).Value();
}

// The employee's account of the entity type, else the cooperative or corporation one; true when there
// is one. The dataset names its own parameters.
bool AbrirCuenta(data::TClientDataSet& cuentas, std::int16_t empresa, const data::TDataSet& empleado)
{
    // The order is the preference: with both kinds of account, BAN wins. The loop stops at the
    // first type with rows, so the dataset stays open on that account and its tipenti parameter
    // still holds the matching type, which ObtenerFinalLide reads. When neither type has rows it
    // stays open, empty, on COR.
    for (const char16_t* tipo : {u"BAN", u"COR"}) {
        ReabrirConParametros(cuentas, {{u"codempr", empresa},
                                       {u"codempl", Valor(empleado, QStringLiteral("cod_empl"))},
                                       {u"nrocont", Valor(empleado, QStringLiteral("nro_cont"))},
                                       {u"tipenti", tipo}});
        if (!cuentas.IsEmpty())
            return true;
    }
    return false;
}

// The sum of val_acum over the earned or deduction lines just opened, which go back to their first row.
double SumaLineas(data::TDataSet& lineas)
{
    double suma = 0;
    // Without open lines or without rows the sum is 0, so a contract with no lines nets to zero.
    if (!lineas.Active() || lineas.IsEmpty())
        return suma;
    for (lineas.First(); !lineas.Eof(); lineas.Next())
        suma += lineas.FieldByName(QStringLiteral("val_acum")).AsFloat();
    lineas.First();
    return suma;
}

QString Blancos(int cantidad)
{
    return QString(cantidad, u' ');
}

// The blank cheque form line the payer fills in by hand.
QString LineaCheque()
{
    // The blanks are part of the printed form. ChequeLine in the tests spells out the same text,
    // so a change of width has to be made in both places.
    return QStringLiteral("Pagada con Cheque No.") + Blancos(21) + QStringLiteral("Banco:") + Blancos(17) +
           QStringLiteral("C.P.") + Blancos(2) + QStringLiteral("No.") + Blancos(23);
}

// Customer Brelda calls its corporations cooperatives.
bool EsBrelda(const QString& brelda)
{
    return brelda == QStringLiteral("S");
}

} // namespace

// Takes the days in the company from the calendar group gInGrpDiasT and subtracts the days not
// worked. It reads the current row of QryEmpleado, so the caller positions that dataset first.
// Groups 1 and 2 count up to the process date, group 0 up to the employee's leaving date.
TVDiasTRab TDtmNmReporte::ObtenerDiasTRab()
{
    const data::TDataSet& empleado = *QryEmpleado;
    const rtl::Variant codigo = Valor(empleado, QStringLiteral("cod_empl"));
    const QString contrato = Texto(empleado, QStringLiteral("nro_cont"));
    // Under an employer substitution the contract counts from its seniority date.
    const rtl::TDateTime inicio =
        empleado
            .FieldByName(Texto(empleado, QStringLiteral("sus_patr")) == QStringLiteral("S")
                             ? QStringLiteral("fec_anti")
                             : QStringLiteral("fec_ingr"))
            .AsDateTime();
    // Nothing below reads QryFondos. It is reopened here so that it holds the funds of the current
    // employee when the layouts read them.
    TDtmGnLibre::ReConsultar(*QryFondos, {gSmCodEmpr, codigo});

    std::int16_t dias = 0;
    QString calendario;
    switch (gInGrpDiasT) {
    case 2:
        calendario = QStringLiteral("A");
        dias = TDtmGnLibre::DiasEntre(inicio, gDtFecProc, calendario);
        break;
    // A start on the last day of February gets a correction on top of the count: 2 days for 28
    // February 2023, 1 for 29 February 2024, none for 28 February 2024.
    case 1:
        calendario = QStringLiteral("C");
        dias = static_cast<std::int16_t>(TDtmGnLibre::DiasEntre(inicio, gDtFecProc, calendario) +
                                         AjusteFebrero(inicio));
        break;
    case 0: {
        // Only this group needs the employee's own calendar, so a blank dia_toma stops the count
        // here and goes unnoticed in the other groups.
        const QString diaToma = Texto(empleado, QStringLiteral("dia_toma"));
        if (rtl::Trim(diaToma).isEmpty())
            throw rtl::Exception(QStringLiteral("Empleado: ") + codigo.ToString() +
                                 QStringLiteral(" - Contrato: ") + contrato +
                                 QStringLiteral(" - No tiene registrado un calendario valido."));
        // The absences are asked with the first letter only, while the count below receives
        // dia_toma as it is stored.
        calendario = diaToma.left(1);
        const rtl::TDateTime retiro = empleado.FieldByName(QStringLiteral("fec_deja")).AsDateTime();
        // Leaving on the starting day is one day whatever the calendar letter; DiasEntre is not
        // asked.
        dias = retiro == inicio ? std::int16_t{1} : TDtmGnLibre::DiasEntre(inicio, retiro, diaToma);
        break;
    }
    // Any other group leaves dias at 0 and calendario empty, which also skips the query of days
    // not worked below.
    default:
        break;
    }

    TVDiasTRab resultado;
    resultado.EnEmpresa = dias;
    if (!calendario.isEmpty())
        resultado.NoTrabaja = DiasNoTrabajados(inicio, calendario);
    // With 30 days in the company and 3 not worked, 27 remain as worked.
    resultado.Trabajado = resultado.EnEmpresa - resultado.NoTrabaja;
    return resultado;
}

// Builds the net to pay, the letter and the payment line of the current employee. The earned and
// deduction queries must have been prepared for the period beforehand, as the tests do with
// ArmarConsultaDevenDeduc. LineApro is not filled here.
TVFinallide TDtmNmReporte::ObtenerFinalLide()
{
    AbrirDevengos();
    const double devengado = SumaLineas(*QryDeven);
    AbrirDeducciones();
    const double deducido = SumaLineas(*QryDeduc);

    TVFinallide resultado;
    // Works on a copy of the format settings, so the run's currency symbol does not leak into
    // other formatting.
    rtl::TFormatSettings moneda = rtl::FormatSettings();
    moneda.CurrencyString = gStSimboloMoneda;
    // Deductions above the earnings give a negative net: 1500 earned less 2734.50 deducted prints
    // as "-$ 1,234.50" when the symbol is "$".
    resultado.NetoAPag = rtl::FloatToStrF(devengado - deducido, rtl::TFloatFormat::ffCurrency, 12, 2, moneda);

    QString extincion;
    if (gBoExtCont) {
        // The sentence always carries a date: the leaving date, or the process date while the
        // contract has none.
        const data::TField& retiro = QryEmpleado->FieldByName(QStringLiteral("FEC_DEJA"));
        extincion = QStringLiteral(" del Contrato de Trabajo que al ") +
                    (retiro.IsNull() ? rtl::DateToStr(gDtFecProc) : retiro.AsString()) +
                    QStringLiteral(" queda extinguido.");
    }

    // Substitution goes before cession: with both flags on, text 4 is read. Text 1 is the ordinary
    // one.
    const int numeroTexto = gBoRptSusticion ? 4 : gBoRptCesion ? 5 : 1;
    LeerTextoPrograma(numeroTexto);
    if (Recortado(*QryGnTexpr, QStringLiteral("MAN_TICO")) != QStringLiteral("S")) {
        resultado.Literatu = Texto(*QryGnTexpr, QStringLiteral("TEX_PROG")) + extincion;
    } else {
        // A text by contract type; a type without one gets no letter.
        const QString tipo = Recortado(*QryEmpleado, QStringLiteral("TIP_CONT"));
        const QString campo = tipo == QStringLiteral("I")   ? QStringLiteral("TEX_PROG")
                              : tipo == QStringLiteral("F") ? QStringLiteral("TEX_PROF")
                              : tipo == QStringLiteral("S") ? QStringLiteral("TEX_PROS")
                                                            : QString();
        // Without a column Literatu stays empty, and the extinction sentence is dropped with it
        // because it only continues the letter.
        if (!campo.isEmpty())
            resultado.Literatu = Texto(*QryGnTexpr, campo) + extincion;
    }

    // The cheque line is the default; it is replaced only when deposit is on and an account is
    // found.
    resultado.LineCheq = LineaCheque();
    if (gBoConsignacion) {
        // The dataset and the search below are chosen by the same flag, so that the row read is
        // the one the search has just opened.
        SClientDataSet& cuentas = gBoBanco ? *QryNmCuent : *QryNmCuentSucu;
        if (gBoBanco ? BuscarCuentaEmpleado() : BuscarCuentaSucursal()) {
            QString linea = QStringLiteral("Suma consignada en su cuenta ") +
                            Recortado(cuentas, QStringLiteral("nro_cuen"));
            // The type for which the search succeeded: an employee with only a COR account gets
            // "COR" here, because AbrirCuenta tried BAN first and went on.
            const QString tipo = cuentas.Params().ParamByName(QStringLiteral("tipenti")).AsString();
            if (tipo == QStringLiteral("BAN"))
                linea += QStringLiteral(" de ") + Recortado(cuentas, QStringLiteral("cla_cuen")).toLower() +
                         QStringLiteral(" del Banco ");
            else if (tipo == QStringLiteral("COR"))
                linea += EsBrelda(gStBrelda) ? QStringLiteral(" de la Cooperativa ")
                                             : QStringLiteral(" de la Corporación ");
            // For a BAN account 12345 of class AHORROS the line reads "Suma consignada en su
            // cuenta 12345 de ahorros del Banco", then the entity's name and a full stop.
            resultado.LineCheq = linea + Recortado(cuentas, QStringLiteral("nom_enti")) + u'.';
        }
    }
    return resultado;
}

bool TDtmNmReporte::BuscarCuentaEmpleado()
{
    return AbrirCuenta(*QryNmCuent, gSmCodEmpr, *QryEmpleado);
}

bool TDtmNmReporte::BuscarCuentaSucursal()
{
    return AbrirCuenta(*QryNmCuentSucu, gSmCodEmpr, *QryEmpleado);
}

// Fills the header from a fresh result on each call, so a contract without account, fund or area
// shows blanks and not the texts of the one before.
TLiqDefinitiva TDtmNmReporte::ObtenerLiqDefinitiva()
{
    TLiqDefinitiva resultado;
    const rtl::Variant empresa = Valor(*QryEmpleado, QStringLiteral("cod_empr"));
    const auto abrirCuenta = [&](const char16_t* tipo) {
        ReabrirConParametros(*QryNmCuent2,
                             {{u"P_COD_EMPR", empresa},
                              {u"P_TIP_ENTI", tipo},
                              {u"P_COD_EMPL", Valor(*QryEmpleado, QStringLiteral("cod_empl"))},
                              {u"P_NRO_CONT", Valor(*QryEmpleado, QStringLiteral("nro_cont"))}});
        return !QryNmCuent2->IsEmpty();
    };
    // Reads the entity code from the row abrirCuenta left in QryNmCuent2, so it may be called only
    // after that look-up found an account.
    const auto abrirEntidad = [&](const QString& tipo, const rtl::Variant& sucursal) {
        ReabrirConParametros(*QryNmEentid2, {{u"P_COD_EMPR", empresa},
                                             {u"P_TIP_ENTI", tipo},
                                             {u"P_COD_ENTI", Valor(*QryNmCuent2, QStringLiteral("COD_ENTI"))},
                                             {u"P_COD_SUCU", sucursal}});
        return Recortado(*QryNmEentid2, QStringLiteral("NOM_ENTI"));
    };

    if (gBoConsignacion) {
        bool hayCuenta = abrirCuenta(u"BAN");
        // The type has to follow the look-up that succeeded, since both the entity query and the
        // title depend on it.
        QString tipo = QStringLiteral("BAN");
        if (!hayCuenta) {
            hayCuenta = abrirCuenta(u"COR");
            tipo = QStringLiteral("COR");
        }
        if (hayCuenta) {
            if (gBoBanco) {
                // Branch 0 gives the name of the entity itself; the other case asks for the branch
                // stored in the account.
                resultado.NombreBancoSucursal = abrirEntidad(tipo, std::int16_t{0});
                resultado.Titulo = tipo == QStringLiteral("BAN") ? QStringLiteral("Banco: ")
                                   : EsBrelda(gStBrelda)         ? QStringLiteral("Cooperativa: ")
                                                                 : QStringLiteral("Corporación: ");
            } else {
                resultado.NombreBancoSucursal =
                    abrirEntidad(tipo, Valor(*QryNmCuent2, QStringLiteral("COD_SUCU")));
                resultado.Titulo = QStringLiteral("Sucursal: ");
            }
            // Has to be read before the fund look-up below, which reopens the same QryNmCuent2 for
            // another type.
            resultado.NumeroCuenta = Recortado(*QryNmCuent2, QStringLiteral("NRO_CUEN"));
        }
        // Set for every deposit run, even when the contract has no account and the number stays
        // empty.
        resultado.Titulo2 = QStringLiteral("Numero cuenta: ");
    }

    if (gBoFonCesan && abrirCuenta(u"AFC")) {
        resultado.NombreAFC = abrirEntidad(QStringLiteral("AFC"), std::int16_t{0});
        resultado.Titulo3 = QStringLiteral("Fondo de Cesantías:");
    }

    // The area is looked up only for gInTipCesa 0 with report 0 or 1; otherwise both area texts
    // stay empty.
    if (gInTipCesa == 0 && (gInReporte == 0 || gInReporte == 1)) {
        TDtmGnLibre::ReConsultar(*QrySoAreas,
                                 {gSmCodEmpr, Valor(*QryEmpleado, QStringLiteral("COD_EMPL")),
                                  Valor(*QryEmpleado, QStringLiteral("NRO_CONT"))},
                                 true);
        if (!QrySoAreas->IsEmpty()) {
            resultado.CodigoArea = Recortado(*QrySoAreas, QStringLiteral("COD_AREA"));
            resultado.NombreArea = Recortado(*QrySoAreas, QStringLiteral("NOM_AREA"));
        }
    }
    return resultado;
}

// Returns the highest rmt_cesa of the contract within the run's company, gSmCodEmpr, or 0 when it
// has none.
std::int32_t TDtmNmReporte::ObtenerMaxRmtCesa(const QString& pStContrato, double pExCodEmpl)
{
    // QryTemporal is a shared query: it is closed before its text is replaced, and it stays open
    // after the return.
    QryTemporal->Close();
    QryTemporal->SetCommandText(QStringLiteral(
        "select max(rmt_cesa) as maximo from nm_cesan where cod_empr = :codempr   and cod_empl = "
        ":codempl   and nro_cont = :nrocont "));
    data::TParams& parametros = QryTemporal->Params();
    parametros.ParamByName(QStringLiteral("codempr")).SetValue(gSmCodEmpr);
    parametros.ParamByName(QStringLiteral("codempl")).SetValue(pExCodEmpl);
    parametros.ParamByName(QStringLiteral("nrocont")).SetValue(pStContrato);
    QryTemporal->Open();
    // An aggregate without grouping answers one row even when nothing matches, so a contract
    // without rows usually comes through as a null maximum, read as 0, and not as an empty
    // dataset.
    return QryTemporal->IsEmpty() ? 0 : QryTemporal->FieldByName(QStringLiteral("maximo")).AsInteger();
}
