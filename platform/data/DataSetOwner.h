#pragma once

#include <QString>

namespace data {

class TDataSet;

// What keeps datasets by name, as a data module or a form does. A dataset knows its owner (borrowed), so
// that the owner's name tells one instance of a data module from another of the same kind.
class TDataSetOwner {
public:
    virtual QString OwnerName() const = 0;
    // The dataset of that name (names in any case); null when the owner has none.
    virtual TDataSet* FindDataSet(const QString& name) const = 0;

protected:
    ~TDataSetOwner() = default;
};

} // namespace data
