// The settlement queries and the employee loop of a definitive format A run must cost the same per
// employee contract whatever the size of the run: the time per contract for a run of about 2,000
// contracts over the time per contract for a run of about 100 is the measurement (target < 1.5).
//
// Each size gets its own demo payroll world behind the application server of this process, the
// catalogue and a logged-in process form, as the module has them; the engine prepares its queries and
// the company-level data, which cost the same at any size, and then the timed steps of the run before
// its document: the settlement lines, the employee filter and the per-employee records.

#include "catalog/DNmFespo.h"
#include "catalog/query_definitions.h"
#include "db/DemoData.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/OVorlixOPR/TVsCmbCodigo.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Application.h"
#include "process/session_context.h"
#include "process/uTzrProcesoLocal.h"
#include "report/DNmReporte.h"
#include "testing/DemoServer.h"
#include "testing/ProcessForm.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int Company = 1;

struct TMedida {
    int Contratos = 0;
    double Segundos = 0;
    double PorContrato() const { return Contratos > 0 ? Segundos / Contratos : 0; }
};

TMedida Medir(int empleados)
{
    testing_support::DemoServer demo(empleados);
    gStParSrv = QStringLiteral("local");
    gStProtocolo = QStringLiteral("DCOM");
    gStAliasCnx = QStringLiteral("VORLIX");
    gStParUsu = QStringLiteral("admin");
    gStParPas = testing_support::DemoServer::Password();
    gStParEmp = QString::number(Company);
    ui::TApplication& app = ui::TApplication::Instance();
    testing_support::TProbeForm* forma = nullptr;
    app.CreateForm(DtmNmFespo);
    app.CreateForm(forma);
    TDtmNmFespo& catalogo = *DtmNmFespo;
    const TzrContextoSesion contexto(*forma);
    catalogo.Connect(forma->DCOMCnction, contexto);
    forma->cmbEmpresa->SelectCodigo(QString::number(Company));
    forma->cmbEmpresaChange();
    catalogo.QryNmBasesPrimasP = &catalogo.QryNmBasesPrimas;
    catalogo.QryEmpleado.Close();
    catalogo.QryEmpleado.SetCommandText(catalog::FindQueryDefinition(QStringLiteral("QryEmpleado"))->Sql +
                                        QStringLiteral(" AND a.cod_empr = ") + QString::number(Company));
    catalogo.QryEmpleado.Open();

    TMedida medida;
    {
        TzrProcesoLocal corredor(forma);
        corredor.Init();
        corredor.gDtmLibre().InicLog();
        TDtmNmReporte motor;
        motor.AfterConstruction();
        motor.PrestarCatalogo(catalogo, false);
        motor.DCOMCnction = &forma->DCOMCnction;
        motor.gzrProceso = &corredor;
        motor.gSmCodEmpr = Company;
        motor.gStTipCesa = QStringLiteral("D");
        motor.gStTiposDeNominaSelec = QStringLiteral("'D'");
        motor.gSmNroReli = -1;
        motor.gStDriver = QStringLiteral("ORA");
        motor.gSmPaisEmpr = 1;
        motor.gStSimboloMoneda = QStringLiteral("$");
        motor.gBobases = true;
        motor.gBoGeneraPDF = true;
        const QDate fecha = db::DemoProcessDate();
        motor.gDtFecProc = rtl::EncodeDate(fecha.year(), fecha.month(), fecha.day());

        motor.PrepararQuerys();
        motor.PrepararEmpresa();
        const auto inicio = std::chrono::steady_clock::now();
        motor.PrepararDefinitiva();
        medida.Segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        medida.Contratos = motor.QryLocal.RecordCount();
        catalogo.RestaurarManejadoresScroll();
    }
    app.FreeAndNil(forma);
    app.FreeAndNil(DtmNmFespo);
    return medida;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::TApplication app(argc, argv);
    // Demo employees spread over the companies; company 1 holds about three in ten of them.
    const TMedida pequena = Medir(330);
    const TMedida grande = Medir(6600);
    std::printf("settlement_loop_bench: %d contratos en %.3f s (%.3f ms por contrato)\n", pequena.Contratos,
                pequena.Segundos, 1000 * pequena.PorContrato());
    std::printf("settlement_loop_bench: %d contratos en %.3f s (%.3f ms por contrato)\n", grande.Contratos,
                grande.Segundos, 1000 * grande.PorContrato());
    const double ratio = grande.PorContrato() / pequena.PorContrato();
    std::printf("settlement_loop_bench: ratio %.2f (costo por contrato, grande / pequeña; objetivo < 1.5)\n",
                ratio);
    return ratio < 1.5 ? 0 : 1;
}
