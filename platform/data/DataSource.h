#pragma once

#include <functional>

namespace data {

class TDataSet;
class TField;

// Links a dataset to the controls that show it and tells them when its data or position changes.
class TDataSource {
public:
    TDataSource() = default;
    explicit TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return FDataSet; }
    // The dataset is borrowed; either side may be destroyed first.
    void SetDataSet(TDataSet* dataSet);

    // The record changed (field is that field) or the position or the whole data changed (field null).
    std::function<void(TDataSource& sender, TField* field)> OnDataChange;

private:
    friend class TDataSet;
    TDataSet* FDataSet = nullptr;
};

} // namespace data
