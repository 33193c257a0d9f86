#pragma once

#include "platform/data/Field.h"
#include "platform/data/FieldTypes.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace data {

class TDataSetOwner;
class TDataSource;
class TFilterExpression;

// dsCalcFields while calculated and lookup fields are filled, dsFilter while OnFilterRecord judges a record.
enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter };

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

// Identifies a record for as long as the dataset keeps it.
using TBookmark = std::int64_t;
constexpr TBookmark InvalidBookmark = -1;

// A dataset: records held in memory once opened, a cursor over the visible ones (filtered and in index
// order), fields that read and write the current record, and the events of the platform the system was
// written for, fired at the same points:
//   Open:    BeforeOpen, AfterOpen, then AfterScroll when there is a record.
//   Close:   BeforeClose, AfterClose.
//   First, Last: BeforeScroll, AfterScroll, always.
//   Next, Prior, MoveBy: BeforeScroll; AfterScroll when not already at that end.
//   Locate:  BeforeScroll; AfterScroll when a record was found.
//   Append, Insert: BeforeScroll, OnNewRecord, AfterScroll.
//   Post:    BeforePost, AfterPost.          Delete: BeforeScroll, AfterScroll.
//   A change of filter that moves the cursor to another record: AfterScroll.
//   OnCalcFields: whenever a record becomes current, after the lookup fields have been resolved.
// Handlers may be assigned, swapped or cleared at any time, also from inside a handler.
class TDataSet {
public:
    explicit TDataSet(QString name = {});
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    // Borrowed; null for a dataset that nothing owns.
    TDataSetOwner* Owner() const { return FOwner; }
    void SetOwner(TDataSetOwner* owner) { FOwner = owner; }

    // Persistent fields, declared while the dataset is closed. A data field takes the result column of its
    // name; calculated and lookup fields are filled when a record becomes current.
    TField& AddField(const TFieldDef& def, TFieldKind kind = TFieldKind::fkData);

    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TField& Fields(int index) const;
    // Names match without regard to case.
    TField* FindField(const QString& name) const;
    TField& FieldByName(const QString& name) const;

    TDataSetState State() const { return FState; }
    bool Active() const { return FState != TDataSetState::dsInactive; }
    void SetActive(bool value);
    void Open();
    void Close();

    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Moves up to distance records and answers how many it moved.
    int MoveBy(int distance);
    bool Eof() const
    {
        EnsureView();
        return FEof;
    }
    bool Bof() const
    {
        EnsureView();
        return FBof;
    }
    bool IsEmpty() const
    {
        EnsureView();
        return FView.empty();
    }
    // Number of visible records, and the 1-based position of the current one (0 when there is none).
    int RecordCount() const
    {
        EnsureView();
        return static_cast<int>(FView.size());
    }
    int RecNo() const;
    void SetRecNo(int value);

    TBookmark GetBookmark() const;
    bool BookmarkValid(TBookmark bookmark) const;
    void GotoBookmark(TBookmark bookmark);

    // Moves to the first visible record whose fields (names separated by ";") equal the key values: a
    // single value for one field, a variant array for several. Null keys match no record.
    bool Locate(const QString& keyFields, const rtl::Variant& keyValues, TLocateOptions options = 0);

    const QString& Filter() const { return FFilterText; }
    void SetFilter(const QString& text);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool value);

    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    // Nested; while disabled, data sources are not told of changes; the last Enable tells them once.
    void DisableControls() { ++FDisableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    using TDataSetNotify = std::function<void(TDataSet& dataSet)>;
    TDataSetNotify BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotify BeforeScroll, AfterScroll;
    TDataSetNotify OnCalcFields, OnNewRecord;
    TDataSetNotify BeforePost, AfterPost;
    std::function<void(TDataSet& dataSet, bool& accept)> OnFilterRecord;

    // Reads of the current record (or of the record being calculated) for fields.
    const rtl::Variant& FieldValue(int fieldIndex) const;
    void SetFieldValue(const TField& field, const rtl::Variant& value);

    // The first visible record whose fields equal the values, read without moving the cursor; null when
    // none. Answered from a hash index on those fields, built on first use and kept until the data changes.
    const TRecordValues* FindRecord(const std::vector<int>& fieldIndexes, const TRecordValues& values) const;

protected:
    // The field definitions and records of a fresh open; a subclass fetches them from its source.
    virtual TDataPacket FetchData() = 0;
    // Called after the records have been dropped at close.
    virtual void DataClosed() {}

    // Record order by these fields, names separated by ";" (empty: the order in which the records arrived).
    void SetOrderFieldNames(const QString& names);
    // Drops every record, keeping the dataset open.
    void RemoveAllRecords();
    // All records in arrival order, for saving.
    TDataPacket RecordsPacket() const;
    std::vector<int> FieldIndexes(const QString& names) const;

private:
    struct Record {
        TBookmark Id;
        TRecordValues Values;
    };
    struct HashIndex;
    friend class TDataSource;

    void CheckActive() const;
    void ClearRecords();
    void CheckBrowseMode();
    void CreateFields(const TFieldDefs& columns, std::vector<int>& columnOfField);
    void DestroyDynamicFields();
    // Rebuilds the visible records; answers the position of the tracked record in them, -1 when it is
    // not visible.
    int RebuildView(const Record* tracked = nullptr);
    // A filter change that keeps the current record visible leaves the view to be rebuilt when it is next
    // read, so that a series of filter changes over many records costs only the view that is read.
    void EnsureView() const;
    void RebuildPendingView();
    std::vector<Record*> Candidates() const;
    const std::vector<Record*>& Matching(const std::vector<int>& fieldIndexes,
                                         const TRecordValues& values) const;
    int FindPosition(const std::vector<int>& fieldIndexes, const TRecordValues& values) const;
    int PositionOf(const Record* record) const;
    bool Accepts(Record& record);
    bool Precedes(const Record& a, const Record& b) const;
    void InsertInView(Record* record, int preferredPosition);
    void InvalidateIndexes();
    void ForgetViewPositions();
    void SetCursor(int position);
    void CalculateFields(Record& record);
    void ResolveLookups(Record& record);
    Record* Current() const;
    Record* CurrentOfView() const;
    void BeginInsert(bool append);
    void ApplyFilter(std::unique_ptr<TFilterExpression> filter);
    std::unique_ptr<TFilterExpression> ParseFilter(const QString& text) const;
    void RefreshFieldNames();
    void Fire(const TDataSetNotify& handler);
    void DataEvent(TField* field);
    void Attach(TDataSource* source);
    void Detach(TDataSource* source);

    QString FName;
    TDataSetOwner* FOwner = nullptr;
    TDataSetState FState = TDataSetState::dsInactive;
    std::vector<std::unique_ptr<TField>> FFields;
    std::unordered_map<QString, TField*> FFieldsByName; // upper-case name
    int FPersistentCount = 0;

    std::vector<std::unique_ptr<Record>> FRecords; // arrival order
    std::vector<Record*> FView;                    // visible records, in order
    std::unordered_map<TBookmark, Record*> FById;
    mutable std::unordered_map<const Record*, int> FViewPositions; // built on demand, cleared with the view
    TBookmark FNextId = 0;
    int FCursor = -1;
    bool FBof = true;
    bool FEof = true;
    bool FViewPending = false;         // FView, FCursor and FBof wait for RebuildPendingView
    Record* FPendingCurrent = nullptr; // the current record while the view waits

    TRecordValues FEditBuffer;      // the record being edited or inserted
    int FInsertPosition = -1;       // where an inserted record goes in the view
    Record* FCalculating = nullptr; // the record being calculated or judged by OnFilterRecord

    QString FFilterText;
    bool FFiltered = false;
    std::unique_ptr<TFilterExpression> FFilter;
    QString FOrderNames;
    std::vector<int> FOrder; // FOrderNames resolved while open

    mutable std::unordered_map<QString, std::unique_ptr<HashIndex>> FIndexes;

    int FDisableCount = 0;
    bool FPendingDataEvent = false;
    std::vector<TDataSource*> FDataSources;
};

// The dataset's controls are not told of its changes while this lives; they are told once at its end,
// however the scope is left.
class TControlsDisabled {
public:
    explicit TControlsDisabled(TDataSet& dataSet) : FDataSet(dataSet) { FDataSet.DisableControls(); }
    ~TControlsDisabled() { FDataSet.EnableControls(); }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    TDataSet& FDataSet;
};

} // namespace data
