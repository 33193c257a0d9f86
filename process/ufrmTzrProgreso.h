#pragma once

#include "platform/ui/Form.h"
#include "process/Gauge.h"

#include <QLabel>
#include <QPushButton>

class TzrProceso;

// The remote runner's own progress display: a gauge, the last employee, the elapsed time and "n de m",
// with "Actualizar" (one refresh from the registry) and "Cancelar" (asks the run to stop). The runner
// binds these controls when its caller binds none.
class TfrmTzrProgreso : public ui::TForm {
public:
    // The process is borrowed; without one the buttons do nothing.
    explicit TfrmTzrProgreso(TzrProceso* pzrProceso, QWidget* parent = nullptr);

    TGauge* GgePorProc = nullptr;
    QLabel* LblNomEmpl = nullptr;
    QLabel* LblEllapsed = nullptr;
    QLabel* LblItemActual = nullptr;
    QLabel* lblTiempoRestante = nullptr;
    QLabel* lblSubProceso = nullptr;
    QPushButton* BtnActualizar = nullptr;
    QPushButton* BtnCancelar = nullptr;

private:
    TzrProceso* FgzrProceso;
};
