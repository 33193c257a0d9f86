#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <map>
#include <set>
#include <vector>

class QKeyEvent;
class QModelIndex;
class QMouseEvent;
class QWidget;

// The suite's data grid: the records of a data source's dataset in a table, read-only unless told
// otherwise. Its columns are the dataset's fields (headed by their display labels) except those hidden
// with SetFieldVisible; the table's current row follows the dataset's cursor and moving in the table
// moves the cursor.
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
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    // The field a column shows; null while the dataset is closed or for a column that does not exist.
    data::TField* ColumnField(int column) const;

    // Reads the records again. The grid does it by itself whenever the dataset tells of a change other
    // than a move: new records, values, labels, filter or index order. A change it cannot see (a new
    // OnFilterRecord handler) needs a Refresh.
    void Refresh();

    // Editing. While the grid is not read-only a cell whose field and column are not read-only can be
    // edited: the text typed or picked is posted to the field of the cell's record at once.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    void SetColumnReadOnly(const QString& fieldName, bool readOnly);
    bool ColumnReadOnly(const QString& fieldName) const;
    // The editor of the column's cells offers these texts to pick from; the field keeps the text picked,
    // cut to the field's size (a one-letter field keeps the first letter). An empty list removes it.
    void SetPickList(const QString& fieldName, const QStringList& items);
    QStringList PickList(const QString& fieldName) const;
    // The column's cells show an ellipsis button while the cell is current; pressing it, or Ctrl+Enter on
    // the cell, runs OnEditButtonClick. The button does not write the field: its handler does.
    void SetEditButton(const QString& fieldName, bool shown);
    bool EditButton(const QString& fieldName) const;

    // The field of the current column; null when no column is current or the dataset is closed.
    data::TField* SelectedField() const;
    // Makes the column of the field current (on the current record); false when the field has no column
    // or there is no record.
    bool SetSelectedField(const QString& fieldName);

    // A double click anywhere on the grid. Runs as a message-loop handler.
    std::function<void()> OnDblClick;
    // The ellipsis button of the current cell. Runs as a message-loop handler.
    std::function<void()> OnEditButtonClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    class TModel;
    class TDelegate;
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

    bool ColumnIn(const std::set<QString>& fieldNames, int column) const;
    QStringList ColumnPickList(int column) const;
    bool CellEditable(int column) const;
    QString EditText(int row, int column) const;
    bool WriteCell(int row, int column, const QString& text);
    void RunEditButton();
    void ShowEditButton();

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
    bool FReadOnly = true;
    std::set<QString> FReadOnlyColumns;        // upper case
    std::map<QString, QStringList> FPickLists; // by upper-case field name
    std::set<QString> FEditButtons;            // upper case
    // The current cell whose ellipsis editor is open.
    QPersistentModelIndex FButtonCell;
};
