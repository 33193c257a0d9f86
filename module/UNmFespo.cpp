#include "module/UNmFespo.h"

#include "platform/OVGnProceOP/Ugnproce.h"

TFrmNmFespo* FrmNmFespo = nullptr;

TFrmNmFespo::TFrmNmFespo() : TFrmFormaProcesos(QStringLiteral("FrmNmFespo"))
{
    SetCaption(QStringLiteral("Vorlix RH - Nómina - Reporte de Liquidación"));
}

void TFrmNmFespo::FormCreate()
{
    gStNombProg = QStringLiteral("VNmFespo");
    TFrmFormaProcesos::FormCreate();
}

void TFrmNmFespo::cmbEmpresaChange()
{
    TFrmFormaProcesos::cmbEmpresaChange();
}
