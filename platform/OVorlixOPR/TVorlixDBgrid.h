#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QString>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <set>
#include <vector>

class QModelIndex;
class QMouseEvent;
class QWidget;

// The suite's data grid: the records of a data source's dataset in a read-only table. Its columns are
// the dataset's fields (headed by their display labels) except those hidden with SetFieldVisible; the
// table's current row follows the dataset's cursor and moving in the table moves the cursor.
class TVorlixDBgrid : public QTableView {
public:
    explicit TVorlixDBgrid(const QString& name, QWidget* parent = nullptr);

    // The source is borrowed; the grid follows the dataset the source has when it is set.
    data::TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(data::TDataSource* source);

    // Hidden fields (names in any case) have no column; every field is visible until hidden.
    void SetFieldVisible(const QString& fieldName, bool visible);
    bool FieldVisible(const QString& fieldName) const;

    // Records shown; 0 while the dataset is closed or missing.
    int RecordCount() const;
    // The display text of a cell as the grid shows it (row and column from 0).
    QString CellText(int row, int column) const;
    // The caption of a column.
    QString ColumnTitle(int column) const;

    // Reads the records again. The grid does it by itself whenever the dataset tells of a change other
    // than a move: new records, values, labels, filter or index order. A change it cannot see (a new
    // OnFilterRecord handler) needs a Refresh.
    void Refresh();

    // A double click anywhere on the grid. Runs as a message-loop handler.
    std::function<void()> OnDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class TModel;
    struct TRow {
        data::TBookmark Bookmark = data::InvalidBookmark;
        QStringList Texts;
    };

    struct TView {
        bool Filtered = false;
        QString Filter;
        QString IndexFieldNames;
        friend bool operator==(const TView&, const TView&) = default;
    };
    static TView ViewOf(const data::TDataSet* dataSet);

    void DataChanged();
    void VisibleColumns(std::vector<int>& columns, QStringList& titles) const;
    bool OnlyTheCursorMoved() const;
    void ReadRows();
    QStringList CurrentTexts(const std::vector<int>& columns) const;
    void FollowCursor();
    void CurrentRowChanged(const QModelIndex& current);

    data::TDataSource* FDataSource = nullptr;
    // Our own link to the dataset: the borrowed source's change event belongs to its owner.
    data::TDataSource FLink;
    TModel* FModel;
    std::set<QString> FHiddenFields; // upper case
    std::vector<int> FColumns;       // field index of each column
    QStringList FTitles;
    std::vector<TRow> FRows;
    TView FView;
    int FCurrentRow = -1;
    bool FReading = false;
    bool FFollowing = false;
};
