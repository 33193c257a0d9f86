/*
 * Moves the link from one dataset to another, detaching from the old before attaching; destruction
 * unlinks through null.
 */
#include "platform/data/DataSource.h"

#include "platform/data/DataSet.h"

namespace data {

TDataSource::~TDataSource()
{
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == FDataSet)
        return;
    if (FDataSet)
        FDataSet->Detach(this);
    FDataSet = dataSet;
    if (FDataSet)
        FDataSet->Attach(this);
}

} // namespace data
