/*
 * Exchanges a dataset for its namesake in the component registered under the owner's name, and
 * finds a grid column by field name.
 */
#include "library/UGnLibre.h"
#include "platform/OVorlixOPR/TVorlixDBgrid.h"
#include "platform/data/DataSetOwner.h"
#include "platform/ui/Application.h"

data::TDataSet* TDtmGnLibre::BuscarDataset(data::TDataSet* pDataset)
{
    const data::TDataSetOwner* owner = pDataset ? pDataset->Owner() : nullptr;
    // A dataset without an owner, or whose owner is named like "DtmPrueba", comes back unchanged;
    // "DtmPrueba_1" goes on to the lookup.
    if (!owner || !owner->OwnerName().contains(u'_'))
        return pDataset;
    const auto* instance = dynamic_cast<const data::TDataSetOwner*>(
        ui::TApplication::Instance().FindComponent(owner->OwnerName()));
    return instance ? instance->FindDataSet(pDataset->Name()) : nullptr;
}

int TDtmGnLibre::NumeroColumna(const TVorlixDBgrid& Grilla, const QString& NomCampo)
{
    for (int column = 0; column < Grilla.ColumnCount(); ++column) {
        const data::TField* field = Grilla.ColumnField(column);
        if (field && field->FieldName() == NomCampo)
            return column;
    }
    return -1;
}
