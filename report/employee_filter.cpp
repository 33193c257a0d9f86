// Narrows the employee query of a definitive run to the employee contracts that have settlement lines
// on the process date.

#include "catalog/DNmFespo.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"
#include "report/DNmReporte.h"
#include "report/contract_list.h"

#include <utility>
#include <vector>

namespace {

int IndiceCampo(const data::TDataSet& pDatos, const QString& pStCampo)
{
    const data::TField& campo = pDatos.FieldByName(pStCampo);
    for (int i = 0; i < pDatos.FieldCount(); ++i)
        if (&pDatos.Fields(i) == &campo)
            return i;
    return -1;
}

// The employee contracts of the settlement lines paid on the date that the employee query lists, each
// once, in the order of the lines. The employee query is searched without moving it, so that its scroll
// handler does not run for every contract.
std::vector<std::pair<double, QString>>
ContratosConLineas(data::TDataSet& pLineas, const data::TDataSet& pEmpleados, rtl::TDateTime pDtFecha)
{
    const std::vector<int> clave{IndiceCampo(pEmpleados, QStringLiteral("cod_empl")),
                                 IndiceCampo(pEmpleados, QStringLiteral("nro_cont"))};
    std::vector<std::pair<double, QString>> contratos;
    for (pLineas.First(); !pLineas.Eof(); pLineas.Next()) {
        if (rtl::DateOf(pLineas.FieldByName(QStringLiteral("fec_pago")).AsDateTime()) !=
            rtl::DateOf(pDtFecha))
            continue;
        const data::TField& empleado = pLineas.FieldByName(QStringLiteral("cod_empl"));
        const data::TField& contrato = pLineas.FieldByName(QStringLiteral("nro_cont"));
        std::pair<double, QString> par{empleado.AsFloat(), contrato.AsString()};
        if (!contratos.empty() && contratos.back() == par)
            continue;
        if (pEmpleados.FindRecord(clave, {empleado.Value(), contrato.Value()}) == nullptr)
            continue;
        contratos.push_back(std::move(par));
    }
    return contratos;
}

} // namespace

void TDtmNmReporte::ExtraerTexto(QString& S, const QString& pStInicio, QString& pStResultado, bool pBoBorrar,
                                 bool pBoIncluir, const QString& pStFin)
{
    // The catalogue's cut does exactly this, with the same end markers.
    TDtmNmFespo::CopyFromTo(S, pStInicio, pStResultado, pBoBorrar, pBoIncluir, pStFin);
}

bool TDtmNmReporte::FiltrarEmpleados()
{
    if (!QryPrenoIngYEgr->Active() || QryPrenoIngYEgr->IsEmpty())
        return false;
    try {
        QString filtro = rtl::Trim(gStFiltQryEmpleado).isEmpty()
                             ? QString()
                             : QStringLiteral("(") + gStFiltQryEmpleado + QStringLiteral(")");
        const auto contratos = ContratosConLineas(*QryPrenoIngYEgr, *QryEmpleado, gDtFecProc);
        if (contratos.empty())
            throw ESinDatosLiquidacion(MensajeSinRegistros());
        // The saved filter names the columns without their alias.
        filtro.replace(QStringLiteral("COD_EMPL"), QStringLiteral("b.cod_empl"), Qt::CaseInsensitive);
        filtro.replace(QStringLiteral("NRO_CONT"), QStringLiteral("b.nro_cont"), Qt::CaseInsensitive);
        filtro += (filtro.isEmpty() ? QStringLiteral(" (") : QStringLiteral(" AND (")) +
                  settlement_sql::CondicionContratos(gStDriver, QStringLiteral("b.cod_empl"),
                                                     QStringLiteral("b.nro_cont"), contratos,
                                                     QStringLiteral(" OR ")) +
                  QStringLiteral(")");

        QryEmpleado->Close();
        QString texto = QryEmpleado->CommandText();
        QString orden;
        ExtraerTexto(texto, QStringLiteral("order by"), orden, true, true, QStringLiteral("[EOF]"));
        QryEmpleado->SetCommandText(texto + QStringLiteral(" AND ") + filtro + QStringLiteral(" ") + orden);
        QryEmpleado->Open();
        if (QryEmpleado->IsEmpty())
            throw ESinDatosLiquidacion(MensajeSinRegistros());
    } catch (...) {
        QryEmpleado->SetFilter(gStFiltQryEmpleado);
        throw;
    }
    return true;
}
