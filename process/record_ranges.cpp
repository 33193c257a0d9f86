/*
 * Splits a count of records into 1-based, inclusive ranges, one per worker. The worker count comes
 * first, then the nominal share, then the ranges, either by position alone or through TCampos,
 * which stretches a range over equal keys. TCampos builds each range on the end of the previous
 * one, so one object must serve the workers in ascending order.
 */
#include "process/record_ranges.h"

#include "library/dataset_helpers.h"
#include "library/variant_array_helpers.h"
#include "platform/data/Field.h"

#include <algorithm>

std::int32_t HilosParaRegistros(std::int32_t pInRegistros, std::int32_t pInMinimo, std::int32_t pInPedidos)
{
    if (pInPedidos <= 1)
        return 1;
    // A minimum of zero or less counts as 1, which avoids a division by zero. The early return
    // above keeps the upper clamp bound at 2 or more, so it never falls below the lower one.
    const std::int32_t minimo = std::max(pInMinimo, 1);
    return std::clamp(pInRegistros / minimo, 1, pInPedidos);
}

std::int32_t RegistrosPorHilo(std::int32_t pInRegistros, std::int32_t pInHilos)
{
    const std::int32_t registros = std::max(pInRegistros, 0);
    return pInHilos > 1 ? registros / pInHilos : registros;
}

TRangoHilo RangoPorPosicion(std::int32_t pInHilo, std::int32_t pInHilos, std::int32_t pInRegistrosPorHilo,
                            std::int32_t pInRegistros)
{
    if (pInRegistros <= 0)
        return {};
    if (pInHilos <= 1)
        return {1, pInRegistros};
    // With 35 records, 3 workers and 11 each, worker 2 gets 12 to 22, and worker 3 runs to 35,
    // taking the remainder of the division.
    const std::int32_t maximo =
        pInHilo >= pInHilos ? pInRegistros : std::min(pInRegistrosPorHilo * pInHilo, pInRegistros);
    return {pInRegistrosPorHilo * (pInHilo - 1) + 1, maximo};
}

void TCampos::SetCamposLlave(const QString& pValor)
{
    // Splitting an empty text would yield one empty name, so it is turned into an empty list.
    FCamposLlave = pValor.isEmpty() ? QStringList() : pValor.split(u';');
    FArrayCampos = rtl::Variant::Array(static_cast<int>(FCamposLlave.size()));
}

rtl::Variant TCampos::ValoresActuales() const
{
    std::vector<rtl::Variant> valores;
    valores.reserve(FCamposLlave.size());
    for (const QString& nombre : FCamposLlave) {
        // A missing field gives Null both when stored and when compared, so it cannot break a run
        // of equal keys.
        const data::TField* campo = FDataset ? FDataset->FindField(nombre) : nullptr;
        valores.push_back(campo ? campo->Value() : rtl::Variant::Null());
    }
    return rtl::Variant(std::move(valores));
}

void TCampos::AsignarValoresCampos()
{
    FArrayCampos = ValoresActuales();
}

bool TCampos::SonHermanos() const
{
    return ArreglosIguales(FArrayCampos, ValoresActuales());
}

void TCampos::GetNextMaxMin()
{
    if (!FDataset || !FDataset->Active() || FDataset->IsEmpty())
        return;
    const std::int32_t total = FDataset->RecordCount();
    const std::int32_t inicio = FMaximo + 1;
    std::int32_t fin = FMaximo + FRegistrosPorHilo;
    if (fin > total || FThreadId >= FNumHilos)
        fin = total;
    // With 22 records, 8 per worker and equal keys at 8 to 11, the first end moves from 8 to 11
    // and the next range starts at 12. The keys of record 8 are stored before the cursor moves on,
    // as SonHermanos compares against them.
    if (fin < total) {
        IrARegistro(*FDataset, fin);
        AsignarValoresCampos();
        // Only the run right after the nominal end is absorbed: the copy is ordered by the keys, so a
        // record with other keys ends it.
        for (FDataset->Next(); !FDataset->Eof() && fin < total && SonHermanos(); FDataset->Next())
            ++fin;
    }
    FMinimo = inicio;
    FMaximo = fin;
}
