// The worked-days calculators: the time the current employee contract served, in the run's calendar
// mode, less the days the application server counts as not worked.

#include "report/worked_days.h"

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/SDCOMConnection.h"
#include "platform/data/Field.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "process/run_progress.h"
#include "report/DNmReporte.h"

#include <cmath>
#include <vector>

// Each step takes away what the larger units have used before it divides again. For 725 days, 2
// years use 720, the remaining 5 make no month, and 5 days are left. Truncating at each step gives
// all the parts of a negative span the same sign or zero.
void DiasAAniosMesesDias(double pExDias, std::int32_t& pInAnios, std::int32_t& pInMeses,
                         std::int32_t& pInDias)
{
    pInAnios = static_cast<std::int32_t>(std::trunc(pExDias / 360));
    pInMeses = static_cast<std::int32_t>(std::trunc((pExDias - 360.0 * pInAnios) / 30));
    pInDias = static_cast<std::int32_t>(std::trunc(pExDias - 360.0 * pInAnios - 30.0 * pInMeses));
}

int AjusteFebrero(rtl::TDateTime pDtInicio)
{
    // The day is compared with the last day of its own month, so 28 February of a leap year gets
    // no adjustment.
    if (TDtmGnLibre::Month(pDtInicio) != 2 ||
        TDtmGnLibre::Day(pDtInicio) != TDtmGnLibre::Day(TDtmGnLibre::UltimoDiaDelMes(pDtInicio)))
        return 0;
    return TDtmGnLibre::Day(pDtInicio) == 28 ? 2 : 1;
}

// Asks the server for both day counts of the current contract. The call takes three slots: the
// inputs, the answer, and the error text. A result other than 0 is logged when there is a progress
// object, and gives no value.
std::optional<TDtmNmReporte::TDiasServidor>
TDtmNmReporte::DiasTrabajadosServidor(rtl::TDateTime pDtInicio, rtl::TDateTime pDtFin,
                                      const QString& pStCalendario)
{
    const rtl::Variant codigo = QryEmpleado->FieldByName(QStringLiteral("cod_empl")).Value();
    const QString contrato = QryEmpleado->FieldByName(QStringLiteral("nro_cont")).AsString();
    // The end date travels as a plain day number, as the server has always received it.
    std::vector<rtl::Variant> argumentos{
        rtl::Variant::ArrayOf({gSmCodEmpr, codigo.ToDouble(), contrato, rtl::Variant::FromDate(pDtInicio),
                               static_cast<double>(pDtFin), pStCalendario, QStringLiteral("N"),
                               QStringLiteral("S")}),
        rtl::Variant(), QString()};
    if (DCOMCnction->Call(QStringLiteral("DiasTrabajados"), argumentos) == 0)
        return TDiasServidor{argumentos[1][0].ToDouble(), argumentos[1][1].ToDouble()};
    // The clerk learns from the error list why the document lacks the count.
    if (gzrProceso)
        gzrProceso->GrabarError(
            QStringLiteral("Empleado: ") + codigo.ToString() + QStringLiteral(" - Contrato: ") +
            rtl::Trim(contrato) +
            QStringLiteral(" - No se obtuvieron del servidor los días trabajados y no trabajados: ") +
            argumentos[2].ToString());
    return std::nullopt;
}

double TDtmNmReporte::DiasNoTrabajados(rtl::TDateTime pDtInicio, const QString& pStCalendario)
{
    const std::optional<TDiasServidor> dias = DiasTrabajadosServidor(pDtInicio, gDtFecProc, pStCalendario);
    // A failed count becomes 0, so the document still prints; the failure has already been
    // reported above.
    return dias ? dias->NoTrabajados : 0;
}

// The calendar mode decides the calendar letter, the February adjustment and the end date. Mode 2
// counts with "A" and adds nothing, mode 1 counts with "C" and adjusts, and mode 0 follows the
// employee's own dia_toma.
TDtmNmReporte::TTiempoServido TDtmNmReporte::TiempoServido(bool pBoHastaRetiro)
{
    const data::TDataSet& empleado = *QryEmpleado;
    const rtl::TDateTime ingreso = empleado.FieldByName(QStringLiteral("fec_ingr")).AsDateTime();
    const QString diaToma = empleado.FieldByName(QStringLiteral("dia_toma")).AsString();
    QString calendario;
    rtl::TDateTime fin = gDtFecProc;
    bool febrero = false;
    switch (gInGrpDiasT) {
    case 2:
        calendario = QStringLiteral("A");
        break;
    case 1:
        calendario = QStringLiteral("C");
        febrero = true;
        break;
    case 0:
        calendario = diaToma;
        febrero = diaToma == QStringLiteral("C");
        // Only mode 0 can end on the leaving date, and only when the caller asks for it; otherwise
        // the count runs to the process date.
        if (pBoHastaRetiro)
            fin = empleado.FieldByName(QStringLiteral("fec_deja")).AsDateTime();
        break;
    default:
        // A mode outside the three gives empty counts and does not reach the server.
        return {};
    }
    TTiempoServido tiempo;
    // An empty calendar letter counts no days, and the server is asked all the same.
    tiempo.EnEmpresa =
        TDtmGnLibre::DiasEntre(ingreso, fin, calendario) + (febrero ? AjusteFebrero(ingreso) : 0);
    // Only the first letter of the calendar is sent to the server, while the count above uses the
    // whole text.
    tiempo.NoTrabajados = DiasNoTrabajados(ingreso, calendario.left(1));
    return tiempo;
}

QString TDtmNmReporte::DiasTrabPeru()
{
    std::int32_t anios = 0, meses = 0, dias = 0;
    DiasAAniosMesesDias(TiempoServido(true).Trabajados(), anios, meses, dias);
    return rtl::IntToStr(anios) + QStringLiteral(" Años ") + rtl::IntToStr(meses) +
           QStringLiteral(" Meses ") + rtl::IntToStr(dias) + QStringLiteral(" Días ");
}

bool TDtmNmReporte::DiasTrabRptCesantias()
{
    // Cleared first, so that an exception further on cannot leave the previous employee's counts
    // to be printed.
    gStDiasEmpr.clear();
    gStDiasNoTrab.clear();
    gStDiasTrab.clear();
    // The severance statement's fund lines depend on this requery, although the day counts do not.
    TDtmGnLibre::ReConsultar(*QryFondos,
                             {gSmCodEmpr, QryEmpleado->FieldByName(QStringLiteral("cod_empl")).Value()});
    const TTiempoServido tiempo = TiempoServido(false);
    // Days in the company are whole; the other two may carry a fraction from the server's count.
    gStDiasEmpr = rtl::IntToStr(tiempo.EnEmpresa);
    gStDiasNoTrab = rtl::FloatToStr(tiempo.NoTrabajados);
    gStDiasTrab = rtl::FloatToStr(tiempo.Trabajados());
    return true;
}
