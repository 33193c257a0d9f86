#pragma once

#include "process/run_context.h"

class TFrmFormaProcesos;

// The run context of the desktop session: the company of the host's application object, its country as
// the process form (borrowed) read it at the last company change, and the login's user and driver.
class TzrContextoSesion : public TzrContextoCorrida {
public:
    explicit TzrContextoSesion(const TFrmFormaProcesos& pForma) : FForma(pForma) {}

    std::int32_t Empresa() const override;
    std::int32_t PaisEmpresa() const override;
    QString CodigoUsuario() const override;
    QString Driver() const override;

private:
    const TFrmFormaProcesos& FForma;
};
