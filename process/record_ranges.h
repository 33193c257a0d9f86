#pragma once

#include "platform/data/DataSet.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TzrDevLog;

// How the remote runner cuts its driving records into one range per worker. Record numbers are 1-based
// and both bounds belong to the range; [0, 0] is the range of a run without records.

// The most workers a run may ask for, whatever the process form allows.
constexpr std::int32_t MaximoHilos = 20;

// The worker count for n records with at least pInMinimo records per worker: n div pInMinimo, but never
// fewer than 1 nor more than were asked for. One worker stays one worker.
std::int32_t HilosParaRegistros(std::int32_t pInRegistros, std::int32_t pInMinimo, std::int32_t pInPedidos);

// Nominal records per worker: n div the count with more than one worker; n with one (0 without records).
std::int32_t RegistrosPorHilo(std::int32_t pInRegistros, std::int32_t pInHilos);

struct TRangoHilo {
    std::int32_t Minimo = 0;
    std::int32_t Maximo = 0;
    friend bool operator==(const TRangoHilo&, const TRangoHilo&) = default;
};

// The range of worker pInHilo (1-based) when no key keeps records together: consecutive blocks of r, the
// last worker taking up to n.
TRangoHilo RangoPorPosicion(std::int32_t pInHilo, std::int32_t pInHilos, std::int32_t pInRegistrosPorHilo,
                            std::int32_t pInRegistros);

// The range calculator of one launch with key fields: each range starts after the previous one and
// extends past its nominal end over the run of records whose key values equal those of its last record,
// so that records with equal keys always go to one worker. The dataset must be ordered by the key fields
// (the runner's copy is) and is borrowed; the calculator moves its cursor.
class TCampos {
public:
    TCampos() = default;

    data::TDataSet* Dataset() const { return FDataset; }
    void SetDataset(data::TDataSet* pValor) { FDataset = pValor; }
    // Names separated by ";" (blanks belong to the names); setting them makes one stored value per name.
    QString CamposLlave() const { return FCamposLlave.join(u';'); }
    void SetCamposLlave(const QString& pValor);
    std::int32_t RegistrosPorHilo() const { return FRegistrosPorHilo; }
    void SetRegistrosPorHilo(std::int32_t pValor) { FRegistrosPorHilo = pValor; }
    std::int32_t NumHilos() const { return FNumHilos; }
    void SetNumHilos(std::int32_t pValor) { FNumHilos = pValor; }
    std::int32_t ThreadId() const { return FThreadId; }
    void SetThreadId(std::int32_t pValor) { FThreadId = pValor; }
    std::int32_t Maximo() const { return FMaximo; }
    std::int32_t Minimo() const { return FMinimo; }
    TRangoHilo Rango() const { return {FMinimo, FMaximo}; }

    // The next range, for ThreadId; nothing changes while the dataset is closed or empty.
    void GetNextMaxMin();
    // Stores the current record's key values (Null for a key field the dataset lacks).
    void AsignarValoresCampos();
    // True when every key field the dataset has holds its stored value (Null equals Null); false without
    // key fields.
    bool SonHermanos() const;

private:
    rtl::Variant ValoresActuales() const;

    rtl::Variant FArrayCampos = rtl::Variant::Array(0);
    data::TDataSet* FDataset = nullptr;
    QStringList FCamposLlave;
    std::int32_t FMaximo = 0;
    std::int32_t FMinimo = 0;
    std::int32_t FRegistrosPorHilo = 0;
    std::int32_t FThreadId = 0;
    std::int32_t FNumHilos = 0;
};
