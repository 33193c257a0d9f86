#include "platform/OVorlixOPR/TVorlixDBgrid.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPalette>
#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

class TVorlixDBgrid::TModel : public QAbstractTableModel {
public:
    explicit TModel(TVorlixDBgrid& grid) : QAbstractTableModel(&grid), FGrid(grid) {}

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(FGrid.FRows.size());
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(FGrid.FColumns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return FGrid.CellText(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return FGrid.ColumnTitle(section);
        // The indicator column marks the dataset's current record.
        return section == FGrid.FCurrentRow ? QStringLiteral("\u25B6") : QString();
    }

    // Replaces the rows and columns in one step, telling the view only what it needs.
    void Replace(std::vector<int> columns, QStringList titles, std::vector<TRow> rows)
    {
        const bool reshaped =
            columns != FGrid.FColumns || titles != FGrid.FTitles || rows.size() != FGrid.FRows.size();
        if (reshaped)
            beginResetModel();
        FGrid.FColumns = std::move(columns);
        FGrid.FTitles = std::move(titles);
        FGrid.FRows = std::move(rows);
        if (reshaped)
            endResetModel();
        else if (!FGrid.FRows.empty() && !FGrid.FColumns.empty())
            Q_EMIT dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
    }
    void IndicatorMoved()
    {
        if (!FGrid.FRows.empty())
            Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount({}) - 1);
    }

private:
    TVorlixDBgrid& FGrid;
};

namespace {

// The dataset has no way to read a record without making it current, so the grid walks the records
// with the scroll handlers set aside: reading the grid must not run the detail re-queries that a scroll
// handler starts. The calculated fields still get calculated, since the grid shows them.
class ScrollHandlersAside {
public:
    explicit ScrollHandlersAside(data::TDataSet& dataSet)
        : FDataSet(dataSet), FBefore(std::exchange(dataSet.BeforeScroll, {})),
          FAfter(std::exchange(dataSet.AfterScroll, {}))
    {
    }
    ~ScrollHandlersAside()
    {
        FDataSet.BeforeScroll = std::move(FBefore);
        FDataSet.AfterScroll = std::move(FAfter);
    }
    ScrollHandlersAside(const ScrollHandlersAside&) = delete;
    ScrollHandlersAside& operator=(const ScrollHandlersAside&) = delete;

private:
    data::TDataSet& FDataSet;
    data::TDataSet::TDataSetNotify FBefore;
    data::TDataSet::TDataSetNotify FAfter;
};

} // namespace

// What decides which records are visible and in which order, besides the records themselves.
TVorlixDBgrid::TView TVorlixDBgrid::ViewOf(const data::TDataSet* dataSet)
{
    if (!dataSet)
        return {};
    const auto* client = dynamic_cast<const data::TClientDataSet*>(dataSet);
    return {dataSet->Filtered(), dataSet->Filter(), client ? client->IndexFieldNames() : QString()};
}

TVorlixDBgrid::TVorlixDBgrid(const QString& name, QWidget* parent)
    : QTableView(parent), FModel(new TModel(*this))
{
    setObjectName(name);
    setModel(FModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setAlternatingRowColors(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::AlternateBase, colours.color(QPalette::ToolTipBase));
    setPalette(colours);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    FLink.OnDataChange = [this](data::TDataSource&, data::TField*) { DataChanged(); };
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { CurrentRowChanged(current); });
}

void TVorlixDBgrid::SetDataSource(data::TDataSource* source)
{
    FDataSource = source;
    FLink.SetDataSet(source ? source->DataSet() : nullptr);
    Refresh();
}

void TVorlixDBgrid::SetFieldVisible(const QString& fieldName, bool visible)
{
    if (visible)
        FHiddenFields.erase(fieldName.toUpper());
    else
        FHiddenFields.insert(fieldName.toUpper());
    Refresh();
}

bool TVorlixDBgrid::FieldVisible(const QString& fieldName) const
{
    return !FHiddenFields.contains(fieldName.toUpper());
}

int TVorlixDBgrid::RecordCount() const
{
    return static_cast<int>(FRows.size());
}

QString TVorlixDBgrid::CellText(int row, int column) const
{
    if (row < 0 || row >= RecordCount() || column < 0 || column >= FTitles.size())
        return {};
    return FRows[static_cast<std::size_t>(row)].Texts.value(column);
}

QString TVorlixDBgrid::ColumnTitle(int column) const
{
    return FTitles.value(column);
}

void TVorlixDBgrid::Refresh()
{
    ReadRows();
    FollowCursor();
}

void TVorlixDBgrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // A copy, so that the handler may replace or clear OnDblClick while it runs.
    if (const std::function<void()> handler = OnDblClick)
        ui::RunHandler(handler);
}

void TVorlixDBgrid::DataChanged()
{
    if (FReading)
        return;
    const data::TDataSet* dataSet = FLink.DataSet();
    // While a record is edited, inserted or calculated the rows cannot be walked; the grid reads them
    // again once the dataset is back in browse mode.
    if (dataSet && dataSet->Active() && dataSet->State() != data::TDataSetState::dsBrowse)
        return;
    if (!OnlyTheCursorMoved())
        ReadRows();
    FollowCursor();
}

void TVorlixDBgrid::VisibleColumns(std::vector<int>& columns, QStringList& titles) const
{
    const data::TDataSet* dataSet = FLink.DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        const data::TField& field = dataSet->Fields(i);
        if (!FieldVisible(field.FieldName()))
            continue;
        columns.push_back(i);
        titles.push_back(field.DisplayLabel());
    }
}

// A scroll leaves the columns, the number of records and the record under the cursor as the grid read
// them: the common case, which must not cost a walk over every record.
bool TVorlixDBgrid::OnlyTheCursorMoved() const
{
    const data::TDataSet* dataSet = FLink.DataSet();
    std::vector<int> columns;
    QStringList titles;
    VisibleColumns(columns, titles);
    if (columns != FColumns || titles != FTitles || ViewOf(dataSet) != FView)
        return false;
    if (!dataSet || !dataSet->Active())
        return FRows.empty();
    if (dataSet->RecordCount() != RecordCount())
        return false;
    if (dataSet->IsEmpty())
        return true;
    const TRow& row = FRows[static_cast<std::size_t>(dataSet->RecNo() - 1)];
    return row.Bookmark == dataSet->GetBookmark() && row.Texts == CurrentTexts(columns);
}

void TVorlixDBgrid::ReadRows()
{
    const QScopedValueRollback<bool> reading(FReading, true);
    std::vector<int> columns;
    QStringList titles;
    std::vector<TRow> rows;
    VisibleColumns(columns, titles);
    data::TDataSet* dataSet = FLink.DataSet();
    if (dataSet && dataSet->State() == data::TDataSetState::dsBrowse && !dataSet->IsEmpty()) {
        const data::TBookmark here = dataSet->GetBookmark();
        const bool bof = dataSet->Bof();
        const bool eof = dataSet->Eof();
        dataSet->DisableControls();
        try {
            const ScrollHandlersAside aside(*dataSet);
            rows.reserve(static_cast<std::size_t>(dataSet->RecordCount()));
            for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
                rows.push_back({dataSet->GetBookmark(), CurrentTexts(columns)});
            // Back where it was, with the ends as they were: a loop walking the dataset must still end.
            dataSet->GotoBookmark(here);
            if (bof)
                dataSet->Prior();
            if (eof)
                dataSet->Next();
        } catch (...) {
            dataSet->EnableControls();
            throw;
        }
        // The other data sources of the dataset hear of one change, with the cursor where it was.
        dataSet->EnableControls();
    }
    FView = ViewOf(dataSet);
    FModel->Replace(std::move(columns), std::move(titles), std::move(rows));
    resizeColumnsToContents();
}

QStringList TVorlixDBgrid::CurrentTexts(const std::vector<int>& columns) const
{
    QStringList texts;
    for (const int column : columns)
        texts.push_back(FLink.DataSet()->Fields(column).DisplayText());
    return texts;
}

void TVorlixDBgrid::FollowCursor()
{
    const data::TDataSet* dataSet = FLink.DataSet();
    const int row = dataSet && dataSet->Active() ? dataSet->RecNo() - 1 : -1;
    const QScopedValueRollback<bool> following(FFollowing, true);
    FCurrentRow = row;
    if (row >= 0 && row < RecordCount())
        setCurrentIndex(FModel->index(row, std::max(currentIndex().column(), 0)));
    else
        setCurrentIndex({});
    FModel->IndicatorMoved();
}

void TVorlixDBgrid::CurrentRowChanged(const QModelIndex& current)
{
    data::TDataSet* dataSet = FLink.DataSet();
    if (FFollowing || FReading || !current.isValid() || !dataSet || !dataSet->Active())
        return;
    if (current.row() + 1 != dataSet->RecNo())
        ui::RunHandler([&] { dataSet->SetRecNo(current.row() + 1); });
}
