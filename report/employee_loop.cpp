// The employee loop: the run's employee contracts that have something to settle are copied into the
// engine's local list, the PDF list and the reviewers' list, and each gets its settlement record.

#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/SClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "process/run_progress.h"
#include "report/DNmReporte.h"
#include "report/company_countries.h"
#include "report/contract_list.h"

#include <memory>

namespace {

QString Texto(const data::TDataSet& dataSet, const QString& field)
{
    return dataSet.FieldByName(field).AsString();
}

rtl::Variant Valor(const data::TDataSet& dataSet, const QString& field)
{
    return dataSet.FieldByName(field).Value();
}

// The employee contract of the current row of the employee query, copied into a list of the run; the
// running number of the copy goes first.
void CopiarEmpleado(data::TClientDataSet& destino, const data::TDataSet& empleados, int numero,
                    bool conIdentificacion)
{
    destino.Append();
    destino.FieldByName(QStringLiteral("RMT_EMPL")).SetAsFloat(numero);
    for (const QString& campo : {QStringLiteral("COD_EMPL"), QStringLiteral("NRO_CONT"),
                                 QStringLiteral("NOM_EMPL"), QStringLiteral("APE_EMPL")})
        destino.FieldByName(campo).SetValue(Valor(empleados, campo));
    if (conIdentificacion)
        for (const QString& campo : {QStringLiteral("REL_EMPL"), QStringLiteral("TIP_DOCU")})
            destino.FieldByName(campo).SetValue(Valor(empleados, campo));
    destino.Post();
}

// The reviewer's row of the employee contract, when the company reviews its settlements and the
// logged-in user is an employee who reviews this contract.
struct TRevision {
    data::TClientDataSet& Revisiones;
    SClientDataSet &Padef, &Usuarios, &Asignaciones;
    const data::TDataSet &Empleado, &Lineas;
};

void AgregarRevision(const TRevision& r, std::int16_t empresa, const QString& usuario)
{
    if (Texto(r.Padef, QStringLiteral("ACT_REVI")) != QStringLiteral("S"))
        return;
    TDtmGnLibre::ReConsultar(r.Usuarios, {usuario}, true);
    const rtl::Variant revisor = Valor(r.Usuarios, QStringLiteral("COD_EMPL"));
    if (revisor.IsNull())
        return;
    TDtmGnLibre::ReConsultar(r.Asignaciones, {empresa, revisor}, true);
    if (r.Asignaciones.IsEmpty() ||
        !r.Asignaciones.Locate(QStringLiteral("COD_REMP;NRO_RCON"),
                               rtl::Variant::ArrayOf({Valor(r.Empleado, QStringLiteral("COD_EMPL")),
                                                      Valor(r.Empleado, QStringLiteral("NRO_CONT"))})))
        return;
    r.Revisiones.Append();
    const auto asignar = [&](const char16_t* campo, const rtl::Variant& valor) {
        r.Revisiones.FieldByName(QString::fromUtf16(campo)).SetValue(valor);
    };
    asignar(u"COD_EMPR", empresa);
    asignar(u"COD_EMPL", Valor(r.Empleado, QStringLiteral("DtfCodEmpl")));
    asignar(u"NRO_CONT", Valor(r.Empleado, QStringLiteral("DtfNroCont")));
    asignar(u"SEC_CUEN", Valor(r.Empleado, QStringLiteral("DtfSecUenc")));
    asignar(u"COD_REMP", Valor(r.Empleado, QStringLiteral("COD_EMPL")));
    asignar(u"NRO_RCON", Valor(r.Empleado, QStringLiteral("NRO_CONT")));
    asignar(u"NOM_EMPL", Valor(r.Empleado, QStringLiteral("NOM_EMPL")));
    asignar(u"APE_EMPL", Valor(r.Empleado, QStringLiteral("APE_EMPL")));
    asignar(u"COD_USUA", Valor(r.Lineas, QStringLiteral("ACT_USUA")));
    r.Revisiones.Post();
}

// The settlement record of the current employee contract with the parts of the run's format; in Peru
// only the header texts.
std::unique_ptr<TRepLiqDefinitiva> NuevoRegistro(TDtmNmReporte& motor)
{
    auto registro = std::make_unique<TRepLiqDefinitiva>();
    registro->LiqDefinitiva = motor.ObtenerLiqDefinitiva();
    if (motor.gSmPaisEmpr == cSmPeru)
        return registro;
    if (motor.gInReporte == 0)
        motor.ObtenerCesanLide(registro->CesanLide);
    if (motor.gInReporte == 0 || motor.gInReporte == 1)
        registro->DiasTrabajados = motor.ObtenerDiasTRab();
    registro->Finallide = motor.ObtenerFinalLide();
    if (motor.gInReporte == 0)
        motor.LlenarCdsBases(*registro);
    if (motor.gInReporte == 1)
        motor.ObtenerBasesFormatoB(registro->BasesLiqDefFomratoB);
    if (motor.gInReporte == 2 && motor.gSmPaisEmpr == cSmLiquidacionLaboral)
        motor.Calcula_Resumen();
    return registro;
}

} // namespace

QString ClaveRegistro(double pFlCodEmpl, const QString& pStNroCont)
{
    return rtl::Trim(rtl::FloatToStr(pFlCodEmpl)) + u'-' + rtl::Trim(pStNroCont);
}

void TDtmNmReporte::InicializarDatos()
{
    const bool conPdf = GeneraPdf();
    int numero = 0;
    const auto texto = [this](const QString& campo) { return Texto(*QryEmpleado, campo); };

    // A contract of a definitive run counts when it has settlement lines.
    const auto copiarDefinitiva = [&] {
        QryPrenoIngYEgr->SetFilter(
            settlement_sql::FiltroContrato(QryEmpleado->FieldByName(QStringLiteral("cod_empl")).AsFloat(),
                                           texto(QStringLiteral("nro_cont"))));
        QryLocal.SetIndexFieldNames(QStringLiteral("COD_EMPL;NRO_CONT"));
        if (QryPrenoIngYEgr->IsEmpty())
            return;
        CopiarEmpleado(QryLocal, *QryEmpleado, numero, false);
        if (conPdf)
            CopiarEmpleado(CdsEmpleados, *QryEmpleado, numero, true);
        ++numero;
        AgregarRevision(
            {*cdsRevisiones, *QryNmPadef, *QryGnUsuar, *QryNmMrevi, *QryEmpleado, *QryPrenoIngYEgr},
            gSmCodEmpr, gStCodiUsua);
        if (ConRegistrosDefinitiva()) {
            const QString clave =
                ClaveRegistro(QryEmpleado->FieldByName(QStringLiteral("cod_empl")).AsFloat(),
                              texto(QStringLiteral("nro_cont")));
            gDcRegLiqDefinitiva->Add(clave, NuevoRegistro(*this));
        }
        if (gInReporte == 2 && gStTarvo == QStringLiteral("S")) {
            auto registro = std::make_unique<TRegistrosTarvo>();
            LlenarRegistroTarvo(*registro);
            gDcRegistrosTarvo->Add(
                ClaveRegistro(QryEmpleado->FieldByName(QStringLiteral("cod_empl")).AsFloat(),
                              texto(QStringLiteral("nro_cont"))),
                std::move(registro));
        }
    };

    // A contract of a severance run counts when it has register rows on the process date; every selected
    // one gets a PDF file all the same.
    const auto copiarCesantia = [&] {
        QryRegLiqu->Close();
        data::TParams& registro = QryRegLiqu->Params();
        registro.ParamByName(QStringLiteral("codempr")).SetValue(gSmCodEmpr);
        registro.ParamByName(QStringLiteral("codempl"))
            .SetValue(Valor(*QryEmpleado, QStringLiteral("cod_empl")));
        registro.ParamByName(QStringLiteral("nrocont"))
            .SetValue(Valor(*QryEmpleado, QStringLiteral("nro_cont")));
        registro.ParamByName(QStringLiteral("feccesa")).SetValue(rtl::Variant::FromDate(gDtFecProc));
        QryRegLiqu->Open();
        if (!QryRegLiqu->IsEmpty())
            CopiarEmpleado(QryLocal, *QryEmpleado, numero++, false);
        if (conPdf)
            CopiarEmpleado(CdsEmpleados, *QryEmpleado, numero, true);
    };

    try {
        QryLocal.EmptyDataSet();
        // The rows of each employee contract that the layout filters on.
        data::TClientDataSet* porContrato = gInReporte == 0 ? &cDsBases
                                            : gInReporte == 2 && gSmPaisEmpr == cSmLiquidacionLaboral
                                                ? &CdsResumen
                                                : nullptr;
        if (porContrato) {
            porContrato->EmptyDataSet();
            porContrato->SetFiltered(false);
            porContrato->SetFilter(QString());
        }
        for (QryEmpleado->First(); !QryEmpleado->Eof(); QryEmpleado->Next()) {
            const QString nombre = rtl::Trim(texto(QStringLiteral("nom_empl"))) + u' ' +
                                   rtl::Trim(texto(QStringLiteral("ape_empl")));
            // A cancel keeps what was copied, and the run goes on with it.
            if (gzrProceso->SetProgreso(QryEmpleado,
                                        QryEmpleado->FieldByName(QStringLiteral("cod_empl")).AsFloat(),
                                        nombre, QStringLiteral("Copiando Empleados a Temporal..."),
                                        QryEmpleado->RecordCount()) == TzrEstadoCiclo::ecCancelado)
                break;
            if (gStTipCesa == QStringLiteral("D"))
                copiarDefinitiva();
            else
                copiarCesantia();
        }
        QryLocal.Open();
    } catch (const rtl::Exception& e) {
        throw rtl::Exception(QStringLiteral("Error al Inicializar Datos.\r") + e.Message());
    }
}
