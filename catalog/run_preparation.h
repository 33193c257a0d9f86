#pragma once

// What the catalogue holds for a run, prepared in one place for the parameter form and for a run on the
// server: the queries bound to the company, the values the company decides (its country, the customer
// switches, the bonus concepts) and the values of the run itself.

#include "platform/rtl/DateTime.h"
#include "process/run_context.h"

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class SDCOMConnection;
class TDtmNmFespo;

namespace catalog {

// What the company decides for a run; a run takes these from the company, never from whoever asks for it.
struct TEmpresaCorrida {
    std::int16_t Pais = 0;
    // Customer switches, "S" on.
    QString Tarvo;
    QString Brelda;
    QString Quelvar;
    // The adjustment and contract-days concepts of the company's two bonus concepts.
    std::int16_t CodPri1A = 0;
    std::int16_t CodPri1D = 0;
    std::int16_t CodPri2A = 0;
    std::int16_t CodPri2D = 0;
};

// What the run asks for besides the company.
struct TCorridaCatalogo {
    rtl::TDateTime FechaProceso = 0;
    // The organisation level to print; -1 is the employee's own unit.
    int NivelBuscado = -1;
    // The re-settlement number; -1 for none.
    std::int16_t NroReli = -1;
};

// One employee contract: the employee's code and the contract number.
using TContratoCorrida = std::pair<double, QString>;

// A context that is given whole: a run without a display.
class TContextoFijo final : public TzrContextoCorrida {
public:
    TContextoFijo(std::int32_t pEmpresa, QString pUsuario, QString pDriver)
        : FEmpresa(pEmpresa), FUsuario(std::move(pUsuario)), FDriver(std::move(pDriver))
    {
    }
    std::int32_t Empresa() const override { return FEmpresa; }
    std::int32_t PaisEmpresa() const override { return FPais; }
    QString CodigoUsuario() const override { return FUsuario; }
    QString Driver() const override { return FDriver; }
    void SetPaisEmpresa(std::int32_t pPais) { FPais = pPais; }

private:
    std::int32_t FEmpresa;
    std::int32_t FPais = 0;
    QString FUsuario;
    QString FDriver;
};

// The company's country (PAI_EMPR); 0 for a company that does not exist.
std::int16_t PaisEmpresa(TDtmNmFespo& pCatalogo);

// Reopens the catalogue's company-bound queries for the context's company and reads what the company
// decides; the customer switches are read for the country the context answers. The parameter form does
// it at each company change.
TEmpresaCorrida ConsultarEmpresa(TDtmNmFespo& pCatalogo);

// The run's own values, and the company row the run reads: the parameter form does it at each run
// request.
void PrepararCorrida(TDtmNmFespo& pCatalogo, const TCorridaCatalogo& pCorrida);

// Opens the employee query on exactly these contracts of the context's company, their keys bound as
// parameters; a contract of another company, or one the payroll does not have, is not listed.
void AbrirContratos(TDtmNmFespo& pCatalogo, const std::vector<TContratoCorrida>& pContratos);

// All of it for a run without a display: the catalogue served through the connection for the context,
// the company's country told to the context, the company, the run and its contracts.
TEmpresaCorrida PrepararCatalogo(TDtmNmFespo& pCatalogo, SDCOMConnection& pConexion, TContextoFijo& pContexto,
                                 const TCorridaCatalogo& pCorrida,
                                 const std::vector<TContratoCorrida>& pContratos);

} // namespace catalog
