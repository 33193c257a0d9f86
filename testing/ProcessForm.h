#pragma once

// A process form of the module's program without controls of its own: for the tests of what stands on
// the base form (the catalogue, the runners), which need its login and its company change.

#include "platform/OVGnProceOP/TFrmFormaProcesos.h"
#include "platform/OVGnProceOP/Ugnproce.h"

namespace testing_support {

class TProbeForm : public TFrmFormaProcesos {
public:
    TProbeForm() : TFrmFormaProcesos(QStringLiteral("ProbeForm")) {}
    void FormCreate() override
    {
        gStNombProg = QStringLiteral("VNmFespo");
        TFrmFormaProcesos::FormCreate();
    }
};

} // namespace testing_support
