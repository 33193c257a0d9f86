#pragma once

// The per-employee settlement record of a definitive run: computed once by the employee loop, read back
// by the layouts' value handlers while the documents are prepared.

#include "platform/rtl/Exception.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>

// The bases of vacations, bonuses and salary lines of format A, each with its show flag.
struct TVBaseLide {
    bool MostrBases = false;
    double Vacaciones = 0;
    double SueldoBasi = 0;
    double AuxTranspo = 0;
    double SueldoVari = 0;
    double SueldoProm = 0;
    double Primas = 0;
    double Prima = 0;
    double PrimaT = 0;
    double PrimaV = 0;
    double PrimaP = 0;
    bool MostrVacac = false;
    bool MostrSBasi = false;
    bool MostrATran = false;
    bool MostrSVari = false;
    bool MostrSProm = false;
    bool MostrPrima = false;
};

// The severance and severance-interest block of format A, formatted in advance.
struct TVCesanLide {
    bool CesanParci = false;
    QString TipoCesant, SueldoBPro, BaseVariab, NomBasLiqu, BaseLiquid, FecCausaIn, FecCausaFn, DiasTRabaj,
        DiasNtraba, PorcenInte, VCCesanCau, VCAnticipC, VCTotaCesa, VCCesaAPag, VCSaldoCes, VCCesanCon,
        VCTGerCesa, VIInterCau, VIAnticipI, VITotaInte, VIInteAPag, VISaldoInt, FondoCesan, NumeroCuen,
        NomTercero, ResolNumer, ResolFecha;
};

// The days of severance, vacation and indemnity of format B.
struct TBasesLiqDefFomratoB {
    double Cesantias = 0;
    double Vacaciones = 0;
    double Indemnizacion = 0;
    std::int32_t PrototipoIndemnizacion = 0;
};

// Days of the contract in the settlement period.
struct TVDiasTRab {
    std::int16_t EnEmpresa = 0;
    double NoTrabaja = 0;
    double Trabajado = 0;
};

// The closing lines of the document.
struct TVFinallide {
    QString NetoAPag, Literatu, LineApro, LineCheq;
};

// The header texts: bank, account, severance fund and risk area.
struct TLiqDefinitiva {
    QString NombreBancoSucursal, NumeroCuenta, NombreAFC, Titulo, Titulo2, Titulo3, CodigoArea, NombreArea;
};

// One employee contract's record; a part its run does not fill stays empty.
struct TRepLiqDefinitiva {
    TVCesanLide CesanLide;
    TVDiasTRab DiasTrabajados;
    TVFinallide Finallide;
    TLiqDefinitiva LiqDefinitiva;
    TVBaseLide BaseLide;
    TBasesLiqDefFomratoB BasesLiqDefFomratoB;
};

// The key of an employee contract in the run's records.
QString ClaveRegistro(double pFlCodEmpl, const QString& pStNroCont);

// The records of a run by employee contract. It owns them; a key is added once and never replaced.
template <class TRecord> class TRegistrosPorContrato {
public:
    // Takes the record; a key already present raises and the record is discarded.
    void Add(const QString& pStClave, std::unique_ptr<TRecord> pRegistro)
    {
        if (!FRegistros.try_emplace(pStClave, std::move(pRegistro)).second)
            throw rtl::Exception(
                QStringLiteral("Registro duplicado para el empleado y contrato %1.").arg(pStClave));
    }
    // The record of the key, or null.
    TRecord* Find(const QString& pStClave) const
    {
        auto found = FRegistros.find(pStClave);
        return found == FRegistros.end() ? nullptr : found->second.get();
    }
    std::size_t Count() const { return FRegistros.size(); }

private:
    std::map<QString, std::unique_ptr<TRecord>> FRegistros;
};

using TRegistrosLiqDefinitiva = TRegistrosPorContrato<TRepLiqDefinitiva>;
