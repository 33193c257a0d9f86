/*
 * Sets dataset parameters by name and reopens datasets so that they open with the new values.
 * ReabrirSiCambia reopens only when a key value differs or the dataset is closed, so a change in
 * pOtros alone keeps the open rows.
 */
#include "report/named_params.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Params.h"

#include <QString>

void AsignarParametros(data::TClientDataSet& pDataSet, const TValoresPorNombre& pValores)
{
    for (const auto& [nombre, valor] : pValores)
        pDataSet.Params().ParamByName(QString::fromUtf16(nombre)).SetValue(valor);
}

void ReabrirConParametros(data::TClientDataSet& pDataSet, const TValoresPorNombre& pValores)
{
    pDataSet.Close();
    AsignarParametros(pDataSet, pValores);
    pDataSet.Open();
}

void ReabrirSiCambia(data::TClientDataSet& pDataSet, const TValoresPorNombre& pClave,
                     const TValoresPorNombre& pOtros)
{
    if (!MismosParametros(pDataSet, pClave)) {
        pDataSet.Close();
        AsignarParametros(pDataSet, pOtros);
        // The key goes last, so a name present in both lists keeps the value the next comparison
        // looks for.
        AsignarParametros(pDataSet, pClave);
        pDataSet.Open();
    }
    pDataSet.First();
}

bool MismosParametros(const data::TClientDataSet& pDataSet, const TValoresPorNombre& pValores)
{
    // A closed dataset never matches, which forces the first open.
    if (!pDataSet.Active())
        return false;
    for (const auto& [nombre, valor] : pValores)
        if (!(pDataSet.Params().ParamByName(QString::fromUtf16(nombre)).Value() == valor))
            return false;
    return true;
}
