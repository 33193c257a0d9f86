#include "platform/OVorlixOPR/TVorlixDBgrid.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QToolButton>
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
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return FGrid.CellText(index.row(), index.column());
        if (role == Qt::EditRole)
            return FGrid.EditText(index.row(), index.column());
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        if (index.isValid() && FGrid.CellEditable(index.column()))
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    // The grid shows the new text when it reads the posted record again.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !flags(index).testFlag(Qt::ItemIsEditable))
            return false;
        return FGrid.WriteCell(index.row(), index.column(), value.toString());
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

// The editor of a cell with an ellipsis button: the cell's text, read-only unless the cell can be
// edited, beside the button.
class TEllipsisEditor : public QWidget {
public:
    explicit TEllipsisEditor(QWidget* parent)
        : QWidget(parent), Text(new QLineEdit(this)), Button(new QToolButton(this))
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(Text);
        layout->addWidget(Button);
        Text->setFrame(false);
        Button->setObjectName(QStringLiteral("EditButton"));
        Button->setText(QStringLiteral("..."));
        // Pressing the button leaves the focus where it is, on the text or on the grid.
        Button->setFocusPolicy(Qt::NoFocus);
        setFocusProxy(Text);
        setAutoFillBackground(true);
    }

    QLineEdit* const Text;
    QToolButton* const Button;
};

} // namespace

// The editors of the grid's cells: the ellipsis editor, a combo box for a column with a pick list, and
// Qt's own editors for the rest.
class TVorlixDBgrid::TDelegate : public QStyledItemDelegate {
public:
    explicit TDelegate(TVorlixDBgrid& grid) : QStyledItemDelegate(&grid), FGrid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        if (FGrid.ColumnIn(FGrid.FEditButtons, index.column()))
            return EllipsisEditor(parent);
        if (const QStringList items = FGrid.ColumnPickList(index.column()); !items.isEmpty()) {
            auto* combo = new QComboBox(parent);
            combo->addItems(items);
            return combo;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* ellipsis = dynamic_cast<TEllipsisEditor*>(editor)) {
            ellipsis->Text->setText(text);
            ellipsis->Text->setReadOnly(!FGrid.CellEditable(index.column()));
        } else if (auto* combo = dynamic_cast<QComboBox*>(editor)) {
            combo->setCurrentIndex(text.isEmpty() ? -1 : PickedItem(*combo, text));
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The model refuses the text of a cell that cannot be edited.
        if (auto* ellipsis = dynamic_cast<TEllipsisEditor*>(editor)) {
            model->setData(index, ellipsis->Text->text());
        } else if (auto* combo = dynamic_cast<QComboBox*>(editor)) {
            // Nothing picked leaves the field as it was.
            if (combo->currentIndex() >= 0)
                model->setData(index, combo->currentText());
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

private:
    QWidget* EllipsisEditor(QWidget* parent) const
    {
        auto* editor = new TEllipsisEditor(parent);
        TVorlixDBgrid* grid = &FGrid;
        connect(editor->Button, &QToolButton::clicked, grid, [grid] { grid->RunEditButton(); });
        // The editor stays open while its cell is current, so the text typed is written when it is
        // finished (Enter, or the focus leaving it), not when the editor closes; an editor already taken
        // off its cell writes nothing.
        connect(editor->Text, &QLineEdit::editingFinished, grid, [grid, editor] {
            if (grid->indexWidget(grid->FButtonCell) == editor)
                grid->commitData(editor);
        });
        return editor;
    }
    // The item the field's text is the start of: a one-letter field keeps only the first letter.
    static int PickedItem(const QComboBox& combo, const QString& text)
    {
        for (int item = 0; item < combo.count(); ++item)
            if (combo.itemText(item).startsWith(text))
                return item;
        return -1;
    }

    TVorlixDBgrid& FGrid;
};

namespace {

// Field names are kept upper-cased: the grid's settings name fields in any case.
void MarkField(std::set<QString>& fieldNames, const QString& fieldName, bool marked)
{
    if (marked)
        fieldNames.insert(fieldName.toUpper());
    else
        fieldNames.erase(fieldName.toUpper());
}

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
    setItemDelegate(new TDelegate(*this));
    // Editing starts as in a desktop grid; the model's flags tell which cells may be edited at all.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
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
    MarkField(FHiddenFields, fieldName, !visible);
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

void TVorlixDBgrid::SetReadOnly(bool value)
{
    FReadOnly = value;
    // An editable grid edits cells, so it marks the current cell rather than the whole row.
    setSelectionBehavior(value ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // The selection is made anew the new way.
    if (currentIndex().isValid())
        setCurrentIndex(currentIndex());
    ShowEditButton();
}

void TVorlixDBgrid::SetColumnReadOnly(const QString& fieldName, bool readOnly)
{
    MarkField(FReadOnlyColumns, fieldName, readOnly);
    ShowEditButton();
}

bool TVorlixDBgrid::ColumnReadOnly(const QString& fieldName) const
{
    return FReadOnlyColumns.contains(fieldName.toUpper());
}

void TVorlixDBgrid::SetPickList(const QString& fieldName, const QStringList& items)
{
    if (items.isEmpty())
        FPickLists.erase(fieldName.toUpper());
    else
        FPickLists[fieldName.toUpper()] = items;
}

QStringList TVorlixDBgrid::PickList(const QString& fieldName) const
{
    const auto found = FPickLists.find(fieldName.toUpper());
    return found == FPickLists.end() ? QStringList() : found->second;
}

void TVorlixDBgrid::SetEditButton(const QString& fieldName, bool shown)
{
    MarkField(FEditButtons, fieldName, shown);
    ShowEditButton();
}

bool TVorlixDBgrid::EditButton(const QString& fieldName) const
{
    return FEditButtons.contains(fieldName.toUpper());
}

data::TField* TVorlixDBgrid::SelectedField() const
{
    return ColumnField(currentIndex().column());
}

bool TVorlixDBgrid::SetSelectedField(const QString& fieldName)
{
    if (FCurrentRow < 0 || FCurrentRow >= RecordCount())
        return false;
    for (int column = 0; column < static_cast<int>(FColumns.size()); ++column) {
        if (ColumnField(column)->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) {
            setCurrentIndex(FModel->index(FCurrentRow, column));
            return true;
        }
    }
    return false;
}

void TVorlixDBgrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // A copy, so that the handler may replace or clear OnDblClick while it runs.
    if (const std::function<void()> handler = OnDblClick)
        ui::RunHandler(handler);
}

void TVorlixDBgrid::keyPressEvent(QKeyEvent* event)
{
    // A key the ellipsis editor leaves to the grid may move the current cell: the text typed there is
    // written first, as Qt does for its own editors.
    if (const QWidget* editor = indexWidget(FButtonCell);
        editor && editor->isAncestorOf(QApplication::focusWidget()))
        setFocus();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers().testFlag(Qt::ControlModifier) &&
        ColumnIn(FEditButtons, currentIndex().column())) {
        RunEditButton();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TVorlixDBgrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    ShowEditButton();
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
    ShowEditButton();
}

void TVorlixDBgrid::CurrentRowChanged(const QModelIndex& current)
{
    data::TDataSet* dataSet = FLink.DataSet();
    if (FFollowing || FReading || !current.isValid() || !dataSet || !dataSet->Active())
        return;
    if (current.row() + 1 != dataSet->RecNo())
        ui::RunHandler([&] { dataSet->SetRecNo(current.row() + 1); });
}

data::TField* TVorlixDBgrid::ColumnField(int column) const
{
    const data::TDataSet* dataSet = FLink.DataSet();
    if (!dataSet || !dataSet->Active() || column < 0 || column >= static_cast<int>(FColumns.size()))
        return nullptr;
    return &dataSet->Fields(FColumns[static_cast<std::size_t>(column)]);
}

bool TVorlixDBgrid::ColumnIn(const std::set<QString>& fieldNames, int column) const
{
    const data::TField* field = ColumnField(column);
    return field && fieldNames.contains(field->FieldName().toUpper());
}

QStringList TVorlixDBgrid::ColumnPickList(int column) const
{
    const data::TField* field = ColumnField(column);
    return field ? PickList(field->FieldName()) : QStringList();
}

bool TVorlixDBgrid::CellEditable(int column) const
{
    const data::TField* field = ColumnField(column);
    return !FReadOnly && field && !ColumnReadOnly(field->FieldName()) && !field->ReadOnly() &&
           field->FieldKind() == data::TFieldKind::fkData;
}

// The text an editor starts from: the field's own editing text on the current record, since a display
// format need not read back; the text shown on the other rows.
QString TVorlixDBgrid::EditText(int row, int column) const
{
    const data::TField* field = ColumnField(column);
    if (field && row >= 0 && row < RecordCount() &&
        FRows[static_cast<std::size_t>(row)].Bookmark == field->DataSet().GetBookmark())
        return field->Text();
    return CellText(row, column);
}

// Posts the text to the field of the row's record. A failure is shown as the message loop shows it and
// leaves the record as it was.
bool TVorlixDBgrid::WriteCell(int row, int column, const QString& text)
{
    data::TField* field = ColumnField(column);
    if (!field || row < 0 || row >= RecordCount())
        return false;
    data::TDataSet& dataSet = field->DataSet();
    const data::TBookmark bookmark = FRows[static_cast<std::size_t>(row)].Bookmark;
    bool written = false;
    ui::RunHandler([&] {
        if (dataSet.GetBookmark() != bookmark)
            dataSet.GotoBookmark(bookmark);
        // An editor closed on the text it started from changes nothing and posts nothing.
        if (text != field->Text()) {
            try {
                dataSet.Edit();
                if (text.isEmpty() && !data::IsTextType(field->DataType()))
                    field->Clear();
                else
                    field->SetAsString(text);
                dataSet.Post();
            } catch (...) {
                dataSet.Cancel();
                throw;
            }
        }
        written = true;
    });
    return written;
}

void TVorlixDBgrid::RunEditButton()
{
    if (!isEnabled() || !ColumnIn(FEditButtons, currentIndex().column()))
        return;
    // A copy, so that the handler may replace or clear OnEditButtonClick while it runs.
    if (const std::function<void()> handler = OnEditButtonClick)
        ui::RunHandler(handler);
}

// The ellipsis editor stays open on the current cell of a column with the button, and shows the cell's
// text as it is now.
void TVorlixDBgrid::ShowEditButton()
{
    const QModelIndex current = currentIndex();
    const bool wanted = ColumnIn(FEditButtons, current.column());
    if (FButtonCell.isValid() && (!wanted || FButtonCell != current))
        closePersistentEditor(FButtonCell);
    if (!wanted) {
        FButtonCell = QPersistentModelIndex();
    } else if (FButtonCell == current && isPersistentEditorOpen(current)) {
        itemDelegate()->setEditorData(indexWidget(current), current);
    } else {
        FButtonCell = current;
        openPersistentEditor(current);
    }
}
