#pragma once

#include "process/Gauge.h"

#include <QLabel>
#include <QPointer>
#include <cstdint>

// The controls a runner shows its run on, with the known count of items. The controls are borrowed and
// watched: one freed meanwhile is simply no longer updated.
struct TControlesProgreso {
    QPointer<TGauge> Barra;
    std::int32_t CantReg = 0;
    QPointer<QLabel> Informacion;
    QPointer<QLabel> Tiempo;
    QPointer<QLabel> ItemActual;
    QPointer<QLabel> SubProceso;
};
