#pragma once

#include "platform/OVGnProceOP/TFrmFormaProcesos.h"

// The module's parameter form: the one working window the host embeds.
class TFrmNmFespo : public TFrmFormaProcesos {
public:
    TFrmNmFespo();

    void FormCreate() override;
    void cmbEmpresaChange() override;
};

// The parameter form of the loaded module; null outside a load.
extern TFrmNmFespo* FrmNmFespo;
