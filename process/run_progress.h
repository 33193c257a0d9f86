#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>

namespace data {
class TDataSet;
}

// The answer of a progress report. Only ecNormal and ecCancelado are ever given.
enum class TzrEstadoCiclo { ecNormal, ecCancelado, ecFinHilo, ecFinProceso };

// What a run's work reports to whoever runs it: one progress report per item, which answers whether
// the user asked to stop; a restart of the item numbering; the failures that do not end the run. The
// in-process runner shows it on the form; a run without a display keeps it for its caller.
class TzrProgreso {
public:
    virtual ~TzrProgreso() = default;

    // One item done: the employee's code and name, what is being done and how many items there are.
    // The items are numbered by the runner; pQuery is not read.
    virtual TzrEstadoCiclo SetProgreso(const data::TDataSet* pQuery, double pCodEmpl,
                                       const QString& pNombEmpl, const QString& pDescProceso,
                                       std::int32_t pTotalRegistros) = 0;
    // Starts the item numbering again.
    virtual void LimpiarProgreso() = 0;
    // A failure recorded in the run error list (with the code in the coded form); the run goes on.
    virtual void GrabarError(const QString& pMensaje) = 0;
    virtual void GrabarError(const rtl::Variant& pVaCodigo, const QString& pMensaje) = 0;
    // The user asked the run to stop.
    virtual bool ProcesoCancelado() const = 0;

protected:
    TzrProgreso() = default;
    TzrProgreso(const TzrProgreso&) = default;
    TzrProgreso& operator=(const TzrProgreso&) = default;
};
