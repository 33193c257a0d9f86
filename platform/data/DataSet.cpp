/*
 * Keeps records in memory, owned by FRecords in insertion order, and shows them through FView, a
 * filtered and sorted list of plain pointers that FCursor indexes. Open turns a fetched packet
 * into records laid out like FFields; edits collect in FEditBuffer and reach a record in Post.
 * FState decides where a field read goes: the current record, the edit buffer, or the record being
 * filtered or calculated. A filter change may leave the view pending, to be built when it is next
 * read. Hash indexes over field values serve searches, lookups and equality filters, and are
 * dropped when records change.
 */
#include "platform/data/DataSet.h"

#include "platform/data/DataSource.h"
#include "platform/data/FilterExpression.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

#include <QHash>
#include <algorithm>

namespace data {
namespace {

// Hash of a value consistent with rtl::Variant's equality: numbers, dates and Booleans hash by their
// numeric value, so a small integer key finds a double field of the same value.
std::size_t HashValue(const rtl::Variant& value)
{
    switch (value.Type()) {
    // These kinds share one hash; that costs speed only, because callers compare the values again
    // after the hash lookup.
    case rtl::VarType::Empty:
    case rtl::VarType::Null:
    case rtl::VarType::Array:
        return 0;
    case rtl::VarType::String:
        return qHash(value.ToString());
    case rtl::VarType::ByteArray:
        return qHash(value.ToByteArray());
    default: {
        const double number = value.ToDouble();
        // Negative zero equals zero, so both are hashed as 0.0 and land in the same bucket.
        return qHash(number == 0 ? 0.0 : number);
    }
    }
}

// The order of the fields counts: hashes 5 and 7 give 5 * 31 + 7 = 162, while 7 and 5 give 222. A
// record and a key must therefore be hashed with their fields in the same order.
std::size_t HashValues(const TRecordValues& values, const std::vector<int>& fieldIndexes)
{
    std::size_t seed = 0;
    for (int index : fieldIndexes)
        seed = seed * 31 + HashValue(values[static_cast<std::size_t>(index)]);
    return seed;
}

// Fields 1 and 12 give "1,12,". The comma keeps them apart from fields 11 and 2, which give
// "11,2,". The same fields in another order get an index of their own.
QString IndexKey(const std::vector<int>& fieldIndexes)
{
    QString key;
    for (int index : fieldIndexes)
        key += QString::number(index) + u',';
    return key;
}

// FieldValue returns a reference, so the null it hands out must outlive the call.
const rtl::Variant& NullValue()
{
    static const rtl::Variant null = rtl::Variant::Null();
    return null;
}

bool KeyMatches(const rtl::Variant& value, const rtl::Variant& key, TLocateOptions options)
{
    // A null matches nothing, not even another null.
    if (value.IsNull() || key.IsNull() || key.IsEmpty())
        return false;
    // The options have a meaning for text only; a number or date is compared for equality whatever
    // they are.
    if (!(options & (loCaseInsensitive | loPartialKey)) || !value.IsText())
        return value == key;
    const QString text = value.ToString();
    const QString wanted = key.ToString();
    const Qt::CaseSensitivity sensitivity =
        options & loCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // With loPartialKey the key is a prefix: "Mad" finds "Madrid", but "drid" does not.
    return options & loPartialKey ? text.startsWith(wanted, sensitivity)
                                  : text.compare(wanted, sensitivity) == 0;
}

// Restores the dataset's state and the record being worked on when a handler leaves by an exception.
class StateScope {
public:
    // FSaved is copied in the initializer list, before the body overwrites the state.
    StateScope(TDataSetState& state, TDataSetState temporary) : FState(state), FSaved(state)
    {
        state = temporary;
    }
    // Only the state is put back here; Accepts and CalculateFields restore FCalculating
    // themselves.
    ~StateScope() { FState = FSaved; }
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

private:
    TDataSetState& FState;
    TDataSetState FSaved;
};

} // namespace

// Records grouped by the values of some fields, in arrival order within a group.
struct TDataSet::HashIndex {
    // Keyed by hash, not by value, so a bucket can also hold records with other values and readers
    // must compare them. The pointers belong to FRecords, so an index must not outlive a change to
    // the records.
    std::unordered_map<std::size_t, std::vector<Record*>> Buckets;
};

TDataSet::TDataSet(QString name) : FName(std::move(name)) {}

TDataSet::~TDataSet()
{
    // A source may outlive the dataset; without this its back pointer would lead to a destroyed
    // object.
    for (TDataSource* source : FDataSources)
        source->FDataSet = nullptr;
}

TField& TDataSet::AddField(const TFieldDef& def, TFieldKind kind)
{
    // Each record holds one value per field, sized in Open, so the field list has to be settled
    // before there are records.
    if (Active())
        throw rtl::Exception(
            QStringLiteral("No se pueden agregar campos al conjunto de datos %1 mientras está abierto")
                .arg(FName));
    // FindField trims the name and ignores case, so " id" counts as a duplicate of "ID".
    if (FindField(def.Name))
        throw rtl::Exception(QStringLiteral("El campo '%1' ya existe en %2").arg(def.Name, FName));
    auto field = std::make_unique<TField>(*this, def, kind);
    field->FIndex = FieldCount();
    FFields.push_back(std::move(field));
    // While the dataset is closed FFields holds no dynamic fields, so the whole list counts as
    // persistent. Persistent fields thus come first, which DestroyDynamicFields relies on.
    FPersistentCount = FieldCount();
    RefreshFieldNames();
    return *FFields.back();
}

// The map holds plain pointers to the fields, so it has to be rebuilt after fields are added or
// removed.
void TDataSet::RefreshFieldNames()
{
    FFieldsByName.clear();
    for (const auto& field : FFields)
        FFieldsByName.emplace(field->FieldName().toUpper(), field.get());
}

TField& TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw rtl::Exception(
            QStringLiteral("Índice de campo fuera de rango (%1) en %2").arg(index).arg(FName));
    return *FFields[static_cast<std::size_t>(index)];
}

TField* TDataSet::FindField(const QString& name) const
{
    const auto found = FFieldsByName.find(rtl::Trim(name).toUpper());
    return found == FFieldsByName.end() ? nullptr : found->second;
}

TField& TDataSet::FieldByName(const QString& name) const
{
    if (TField* field = FindField(name))
        return *field;
    throw rtl::Exception(QStringLiteral("No se encontró el campo '%1' en %2").arg(name, FName));
}

// Keeps the order in which the names are given, which makes the first one the main sort key. Empty
// parts are skipped, so an empty text gives an empty list; blanks around a name are trimmed by
// FindField, and an unknown name raises.
std::vector<int> TDataSet::FieldIndexes(const QString& names) const
{
    std::vector<int> indexes;
    for (const QString& name : names.split(u';', Qt::SkipEmptyParts))
        indexes.push_back(FieldByName(name).FIndex);
    return indexes;
}

void TDataSet::SetActive(bool value)
{
    if (value)
        Open();
    else
        Close();
}

// Matches fields to packet columns and adds a dynamic field for each column left over. With
// persistent fields B (data) and C (calculated) and columns A and B, columnOfField becomes 1, -1,
// 0: B reads column 1, C has no column, and the new field A reads column 0.
void TDataSet::CreateFields(const TFieldDefs& columns, std::vector<int>& columnOfField)
{
    std::vector<bool> used(columns.size(), false);
    auto columnNamed = [&](const QString& name) {
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].Name.compare(name, Qt::CaseInsensitive) == 0)
                return static_cast<int>(c);
        return -1;
    };
    columnOfField.assign(static_cast<std::size_t>(FPersistentCount), -1);
    for (int i = 0; i < FPersistentCount; ++i) {
        const TField& field = *FFields[static_cast<std::size_t>(i)];
        if (field.FieldKind() != TFieldKind::fkData)
            continue;
        const int column = columnNamed(field.FieldName());
        // A persistent data field must have its column; opening fails rather than showing the
        // field as null.
        if (column < 0)
            throw rtl::Exception(
                QStringLiteral("No se encontró el campo '%1' en %2").arg(field.FieldName(), FName));
        used[static_cast<std::size_t>(column)] = true;
        columnOfField[static_cast<std::size_t>(i)] = column;
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // A column can be unused and still have its name taken by a calculated or lookup field.
        // That field then wins and the column is not loaded.
        if (used[c] || FindField(columns[c].Name))
            continue;
        auto field = std::make_unique<TField>(*this, columns[c], TFieldKind::fkData);
        field->FIndex = FieldCount();
        FFields.push_back(std::move(field));
        columnOfField.push_back(static_cast<int>(c));
    }
    RefreshFieldNames();
}

void TDataSet::DestroyDynamicFields()
{
    // Shrinking the vector destroys the fields CreateFields added, so pointers to them do not
    // survive a close.
    FFields.resize(static_cast<std::size_t>(FPersistentCount));
    RefreshFieldNames();
}

void TDataSet::Open()
{
    if (Active())
        return;
    Fire(BeforeOpen);
    try {
        TDataPacket packet = FetchData();
        std::vector<int> columnOfField;
        CreateFields(packet.Fields, columnOfField);
        FRecords.reserve(packet.Rows.size());
        for (TRecordValues& row : packet.Rows) {
            auto record = std::make_unique<Record>();
            // Numbering goes on across openings, so a bookmark kept from an earlier opening does
            // not hit a new record by chance.
            record->Id = FNextId++;
            record->Values.resize(FFields.size());
            for (std::size_t i = 0; i < FFields.size(); ++i) {
                const int column = columnOfField[i];
                // Fields without a column, and columns missing at the end of a short row, read as
                // null.
                if (column < 0 || static_cast<std::size_t>(column) >= row.size()) {
                    record->Values[i] = rtl::Variant::Null();
                    continue;
                }
                const TFieldDef& def = FFields[i]->Def();
                const TFieldDef& source = packet.Fields[static_cast<std::size_t>(column)];
                rtl::Variant& value = row[static_cast<std::size_t>(column)];
                // A value is moved as it is when the types agree and the field is at least as wide
                // as the column. A column of size 20 fits a field of size 30; size 30 into size 20
                // goes through CoerceToFieldType. A field size of 0 sets no limit here.
                const bool sameKind =
                    def.DataType == source.DataType && (def.Size == 0 || def.Size >= source.Size);
                record->Values[i] =
                    sameKind ? std::move(value) : CoerceToFieldType(value, def.DataType, def.Size);
            }
            FById.emplace(record->Id, record.get());
            FRecords.push_back(std::move(record));
        }
        // The filter and the order refer to fields by index, so they can be resolved only after
        // CreateFields has fixed the list.
        FFilter = FFiltered ? ParseFilter(FFilterText) : nullptr;
        FOrder = FieldIndexes(FOrderNames);
        FState = TDataSetState::dsBrowse;
        RebuildView();
    } catch (...) {
        // A failure in fetching, converting, filtering or sorting undoes the partial opening, and
        // the caller gets the exception with the dataset closed. AfterOpen fires after this block,
        // so an exception from its handler leaves the dataset open.
        FState = TDataSetState::dsInactive;
        ClearRecords();
        FFilter.reset();
        FOrder.clear();
        DestroyDynamicFields();
        throw;
    }
    SetCursor(IsEmpty() ? -1 : 0);
    FBof = true;
    FEof = IsEmpty();
    Fire(AfterOpen);
    if (!IsEmpty())
        Fire(AfterScroll);
    DataEvent(nullptr);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    Fire(BeforeClose);
    // BeforeClose handlers could still read the records. From here on field reads give null, and
    // an unfinished edit is dropped, not posted.
    FState = TDataSetState::dsInactive;
    FEditBuffer.clear();
    ClearRecords();
    FFilter.reset();
    FOrder.clear();
    DestroyDynamicFields();
    DataClosed();
    Fire(AfterClose);
    DataEvent(nullptr);
}

// The view, the positions, FById and the indexes all point into FRecords, so they are emptied
// together with it. FState and FEditBuffer are left to the caller.
void TDataSet::ClearRecords()
{
    // Otherwise the next read would rebuild the view around a record that no longer exists.
    FViewPending = false;
    FPendingCurrent = nullptr;
    FView.clear();
    ForgetViewPositions();
    FById.clear();
    FRecords.clear();
    InvalidateIndexes();
    FCursor = -1;
    FBof = true;
    FEof = true;
}

void TDataSet::InvalidateIndexes()
{
    // Matching builds an index again when it is next asked for, so dropping them all costs time
    // but loses nothing.
    FIndexes.clear();
}

void TDataSet::ForgetViewPositions()
{
    // A fresh map rather than clear(): clear() would wipe every bucket of a once-large map each time,
    // making a filter to a few records cost as much as the whole dataset.
    if (!FViewPositions.empty())
        std::unordered_map<const Record*, int>().swap(FViewPositions);
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw rtl::Exception(
            QStringLiteral("No se puede realizar esta operación: %1 está cerrado").arg(FName));
}

// Moving away from an unfinished edit saves it. The callers must expect Post to run its handlers,
// to raise, or to move the record within the view.
void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        Post();
}

// During an insert this is still the record the cursor stood on, since the new one exists only in
// FEditBuffer. Null when the view is empty.
TDataSet::Record* TDataSet::Current() const
{
    EnsureView();
    return FCursor >= 0 && FCursor < RecordCount() ? FView[static_cast<std::size_t>(FCursor)] : nullptr;
}

// Calculated and lookup fields are worked out when a record becomes current, so in records not
// visited yet they are still null, also for a filter or a sort.
void TDataSet::SetCursor(int position)
{
    FCursor = position;
    if (Record* record = Current())
        CalculateFields(*record);
}

void TDataSet::First()
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    SetCursor(IsEmpty() ? -1 : 0);
    FBof = true;
    FEof = IsEmpty();
    Fire(AfterScroll);
    DataEvent(nullptr);
}

void TDataSet::Last()
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    // On an empty view this gives -1, the cursor value for no record.
    SetCursor(RecordCount() - 1);
    FBof = IsEmpty();
    FEof = true;
    Fire(AfterScroll);
    DataEvent(nullptr);
}

// Returns the distance really covered, with its sign. FEof and FBof are set only by a move that
// would pass the end: landing on the last record leaves FEof false, and one more step sets it, so
// a loop until Eof also handles the last record.
int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    // FCursor, FBof and FEof are read directly below, and building a pending view changes them.
    EnsureView();
    Fire(BeforeScroll);
    if ((distance > 0 && FEof) || (distance < 0 && FBof) || distance == 0)
        return 0;
    // With 10 records and the cursor at 7, a distance of 5 gives target 12, clamped 9 and moved 2,
    // and sets FEof. From 9, a distance of 1 gives moved 0: the cursor stays and FEof is set.
    const int target = FCursor + distance;
    const int clamped = std::clamp(target, 0, std::max(RecordCount() - 1, 0));
    const int moved = IsEmpty() ? 0 : clamped - FCursor;
    FEof = distance > 0 && target > clamped;
    FBof = distance < 0 && target < clamped;
    if (IsEmpty()) {
        FBof = FEof = true;
    } else if (moved != 0) {
        SetCursor(clamped);
    }
    Fire(AfterScroll);
    DataEvent(nullptr);
    return moved;
}

int TDataSet::RecNo() const
{
    // Counts from 1, with 0 for no record or an insert. Current() comes first because it may build
    // the view and so change FCursor.
    return Current() && FState != TDataSetState::dsInsert ? FCursor + 1 : 0;
}

void TDataSet::SetRecNo(int value)
{
    CheckBrowseMode();
    if (IsEmpty() || value == RecNo())
        return;
    Fire(BeforeScroll);
    // Out-of-range numbers go to the nearest end: with 10 records, 0 leads to the first and 99 to
    // the last.
    SetCursor(std::clamp(value, 1, RecordCount()) - 1);
    FBof = FCursor == 0;
    FEof = false;
    Fire(AfterScroll);
    DataEvent(nullptr);
}

TBookmark TDataSet::GetBookmark() const
{
    const Record* record = Current();
    // The bookmark is the record's Id, not its position, so it still finds the record after a sort
    // or a filter change.
    return record ? record->Id : InvalidBookmark;
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const
{
    const auto found = FById.find(bookmark);
    // A record that exists but is hidden by the filter does not count as valid, since the cursor
    // cannot stand on it.
    return found != FById.end() && PositionOf(found->second) >= 0;
}

void TDataSet::GotoBookmark(TBookmark bookmark)
{
    // Posting has to come before the check, because a posted change can make the filter hide the
    // very record that is bookmarked.
    CheckBrowseMode();
    if (!BookmarkValid(bookmark))
        throw rtl::Exception(QStringLiteral("Registro no encontrado en %1").arg(FName));
    Fire(BeforeScroll);
    SetCursor(PositionOf(FById.at(bookmark)));
    FBof = FEof = false;
    Fire(AfterScroll);
    DataEvent(nullptr);
}

// The map is filled on the first question after a change, then answers without a scan. An empty
// map beside a filled view means "not built yet", so code that changes FView must call
// ForgetViewPositions.
int TDataSet::PositionOf(const Record* record) const
{
    EnsureView();
    if (FViewPositions.empty() && !FView.empty())
        for (std::size_t i = 0; i < FView.size(); ++i)
            FViewPositions.emplace(FView[i], static_cast<int>(i));
    const auto found = FViewPositions.find(record);
    return found == FViewPositions.end() ? -1 : found->second;
}

// Returns candidates by hash, in FRecords order and including records the filter hides; callers
// check both values and visibility. The reference holds only until the indexes are invalidated.
const std::vector<TDataSet::Record*>& TDataSet::Matching(const std::vector<int>& fieldIndexes,
                                                         const TRecordValues& values) const
{
    static const std::vector<Record*> none;
    auto& index = FIndexes[IndexKey(fieldIndexes)];
    if (!index) {
        index = std::make_unique<HashIndex>();
        for (const auto& record : FRecords)
            index->Buckets[HashValues(record->Values, fieldIndexes)].push_back(record.get());
    }
    // Key values lie at 0, 1 and so on, whereas a record's lie at their field indexes. For fields
    // 4 and 2, a record hashes Values[4] then Values[2], and the key hashes values[0] then
    // values[1], so the results agree.
    std::vector<int> positions(fieldIndexes.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] = static_cast<int>(i);
    const auto bucket = index->Buckets.find(HashValues(values, positions));
    return bucket == index->Buckets.end() ? none : bucket->second;
}

int TDataSet::FindPosition(const std::vector<int>& fieldIndexes, const TRecordValues& values) const
{
    if (!Active() || fieldIndexes.size() != values.size())
        return -1;
    // Keys in the fields' own kinds, so that the text "20" finds the number 20 through the hash.
    TRecordValues keys;
    keys.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const TField& field = *FFields[static_cast<std::size_t>(fieldIndexes[i])];
        try {
            keys.push_back(CoerceToFieldType(values[i], field.DataType(), 0));
        } catch (const rtl::EConvertError&) {
            return -1; // a key that cannot be a value of the field matches no record
        }
    }
    int best = -1;
    // Buckets follow FRecords order, which a sorted view does not, so every match is examined and
    // the lowest position wins: matches at 7 and 3 give 3. Hidden records have position -1 and are
    // passed over.
    for (const Record* record : Matching(fieldIndexes, keys)) {
        bool equal = true;
        for (std::size_t i = 0; i < fieldIndexes.size() && equal; ++i)
            equal = KeyMatches(record->Values[static_cast<std::size_t>(fieldIndexes[i])], keys[i], 0);
        const int position = equal ? PositionOf(record) : -1;
        if (position >= 0 && (best < 0 || position < best))
            best = position;
    }
    return best;
}

// Sees visible records only, so a filter on a lookup dataset also narrows what ResolveLookups
// finds. The pointer leads into the live record and must not be kept past a change to it.
const TRecordValues* TDataSet::FindRecord(const std::vector<int>& fieldIndexes,
                                          const TRecordValues& values) const
{
    const int position = FindPosition(fieldIndexes, values);
    return position < 0 ? nullptr : &FView[static_cast<std::size_t>(position)]->Values;
}

bool TDataSet::Locate(const QString& keyFields, const rtl::Variant& keyValues, TLocateOptions options)
{
    CheckBrowseMode();
    const std::vector<int> fields = FieldIndexes(keyFields);
    // A single field takes the key value whole; several fields expect an array with one element
    // each. One plain value for two fields gives one key, and the size check below returns false.
    TRecordValues keys =
        fields.size() == 1 || !keyValues.IsArray() ? TRecordValues{keyValues} : keyValues.Elements();
    Fire(BeforeScroll);
    if (keys.size() != fields.size())
        return false;
    int found = -1;
    // The hash index finds whole, exact values only. Prefixes and differences of case hash
    // differently, so with options the view is scanned from the top.
    if (options == 0) {
        found = FindPosition(fields, keys);
    } else {
        for (int position = 0; position < RecordCount() && found < 0; ++position) {
            const Record& record = *FView[static_cast<std::size_t>(position)];
            bool equal = true;
            for (std::size_t i = 0; i < fields.size() && equal; ++i)
                equal = KeyMatches(record.Values[static_cast<std::size_t>(fields[i])], keys[i], options);
            if (equal)
                found = position;
        }
    }
    // The current record stays current when nothing is found, though BeforeScroll has fired.
    if (found < 0)
        return false;
    SetCursor(found);
    FBof = FEof = false;
    Fire(AfterScroll);
    DataEvent(nullptr);
    return true;
}

std::unique_ptr<TFilterExpression> TDataSet::ParseFilter(const QString& text) const
{
    // Null stands for no expression, which Accepts takes as no condition.
    if (rtl::Trim(text).isEmpty())
        return nullptr;
    // Names are turned into field indexes while parsing, so an expression fits only the present
    // field list; Close and a failed Open discard it.
    return TFilterExpression::Parse(text, [this](const QString& name) -> std::optional<TFilterField> {
        const TField* field = FindField(name);
        if (!field)
            return std::nullopt;
        return TFilterField{field->FIndex, field->DataType()};
    });
}

void TDataSet::SetFilter(const QString& text)
{
    if (text == FFilterText)
        return;
    if (Active() && FFiltered) {
        CheckBrowseMode();
        // Parsing comes before any assignment, so a faulty text raises and leaves the old filter
        // in force. When the dataset is closed or not filtered, the text is just stored and an
        // error shows up later, in Open or SetFiltered.
        auto filter = ParseFilter(text);
        FFilterText = text;
        ApplyFilter(std::move(filter));
    } else {
        FFilterText = text;
    }
}

void TDataSet::SetFiltered(bool value)
{
    if (value == FFiltered)
        return;
    if (Active()) {
        CheckBrowseMode();
        // Parsed before FFiltered changes, so after a failure the dataset is still unfiltered.
        auto filter = value ? ParseFilter(FFilterText) : nullptr;
        FFiltered = value;
        ApplyFilter(std::move(filter));
    } else {
        FFiltered = value;
    }
}

void TDataSet::ApplyFilter(std::unique_ptr<TFilterExpression> filter)
{
    // Taken without building a pending view, so several filter changes in a row cost one rebuild,
    // at the next read.
    Record* before = CurrentOfView();
    FFilter = std::move(filter);
    // Nothing moves while the current record stays visible, so the view can wait until it is read; a
    // filter handler must see the records when the filter changes, so with one the view is built now.
    if (before && !OnFilterRecord && Accepts(*before)) {
        FViewPending = true;
        // FCursor is an index into the old view and means nothing in the next one, so the record
        // itself is remembered.
        FPendingCurrent = before;
        ForgetViewPositions();
        // Called directly, because SetCursor would build the view that is being put off.
        CalculateFields(*before);
        FEof = false;
        DataEvent(nullptr);
        return;
    }
    const int kept = RebuildView(before);
    // If the filter hides the former current record, the first visible one takes its place.
    SetCursor(kept >= 0 ? kept : (IsEmpty() ? -1 : 0));
    FBof = FCursor <= 0;
    FEof = IsEmpty();
    if (Current() != before)
        Fire(AfterScroll);
    DataEvent(nullptr);
}

bool TDataSet::Accepts(Record& record)
{
    if (!FFiltered)
        return true;
    // The expression runs before the handler, which is asked only about records that pass it.
    if (FFilter && !FFilter->Evaluate([&record](int index) -> rtl::Variant {
            return record.Values[static_cast<std::size_t>(index)];
        }))
        return false;
    if (!OnFilterRecord)
        return true;
    bool accept = true;
    const auto handler = OnFilterRecord;
    Record* saved = FCalculating;
    // Under dsFilter, FieldValue reads from FCalculating, so the handler sees the tested record
    // through the ordinary fields and not the current one. The old value is kept for calls that
    // are nested.
    FCalculating = &record;
    {
        StateScope scope(FState, TDataSetState::dsFilter);
        try {
            handler(*this, accept);
        } catch (...) {
            FCalculating = saved;
            throw;
        }
    }
    FCalculating = saved;
    return accept;
}

// When the filter comes down to equalities, one index bucket replaces the whole set, and Accepts
// still tests each record in it. Both ways return FRecords order, so an unsorted view looks the
// same whichever is used.
std::vector<TDataSet::Record*> TDataSet::Candidates() const
{
    if (FFiltered && FFilter) {
        if (const auto terms = FFilter->EqualityTerms()) {
            std::vector<int> fields;
            TRecordValues values;
            for (const TFilterEquality& term : *terms) {
                fields.push_back(term.FieldIndex);
                values.push_back(term.Value);
            }
            return Matching(fields, values);
        }
    }
    std::vector<Record*> all;
    all.reserve(FRecords.size());
    for (const auto& record : FRecords)
        all.push_back(record.get());
    return all;
}

// Returns the new position of the tracked record, or -1 when it is hidden or none was given; the
// caller sets the cursor.
int TDataSet::RebuildView(const Record* tracked)
{
    // Cleared first, so that a filter handler reading the view during the rebuild does not start
    // another one.
    FViewPending = false;
    FPendingCurrent = nullptr;
    FView.clear();
    ForgetViewPositions();
    for (Record* record : Candidates())
        if (Accepts(*record))
            FView.push_back(record);
    // The stable sort leaves records with equal keys in FRecords order.
    if (!FOrder.empty())
        std::stable_sort(FView.begin(), FView.end(),
                         [this](const Record* a, const Record* b) { return Precedes(*a, *b); });
    if (!tracked)
        return -1;
    const auto found = std::find(FView.begin(), FView.end(), tracked);
    return found == FView.end() ? -1 : static_cast<int>(found - FView.begin());
}

void TDataSet::EnsureView() const
{
    // The view is part of the dataset's observable state, rebuilt here on its first read.
    if (FViewPending)
        const_cast<TDataSet*>(this)->RebuildPendingView();
}

// The current record, without building a view that is about to be built anew.
TDataSet::Record* TDataSet::CurrentOfView() const
{
    return FViewPending ? FPendingCurrent : Current();
}

void TDataSet::RebuildPendingView()
{
    const Record* current = FPendingCurrent;
    // Set directly and not through SetCursor: ApplyFilter calculated this record's fields when it
    // put the rebuild off.
    FCursor = RebuildView(current);
    FBof = FCursor <= 0;
    FEof = FView.empty();
}

// Goes through the fields until one decides: (2, 9) precedes (3, 1) by the first field and follows
// (2, 4) by the second. Values that are equal or cannot be ordered pass to the next field, and a
// full tie gives false, as the sort requires.
bool TDataSet::Precedes(const Record& a, const Record& b) const
{
    for (int index : FOrder) {
        const rtl::Variant& x = a.Values[static_cast<std::size_t>(index)];
        const rtl::Variant& y = b.Values[static_cast<std::size_t>(index)];
        if (x.IsNull() != y.IsNull())
            return x.IsNull(); // nulls first
        const std::partial_ordering order = x <=> y;
        if (order == std::partial_ordering::less)
            return true;
        if (order == std::partial_ordering::greater)
            return false;
    }
    return false;
}

void TDataSet::SetOrderFieldNames(const QString& names)
{
    if (names == FOrderNames)
        return;
    if (!Active()) {
        FOrderNames = names;
        return;
    }
    CheckBrowseMode();
    // An unknown name raises here, before either member changes, so the old order stays. While the
    // dataset is closed the names go unchecked until Open.
    FOrder = FieldIndexes(names);
    FOrderNames = names;
    const Record* before = CurrentOfView();
    const int kept = RebuildView(before);
    SetCursor(before ? kept : (IsEmpty() ? -1 : 0));
    DataEvent(nullptr);
}

void TDataSet::RemoveAllRecords()
{
    CheckActive();
    // ClearRecords leaves the state alone, so without this an edit would stay open on a record
    // that is gone.
    Cancel();
    ClearRecords();
    DataEvent(nullptr);
}

// Without an order the record goes to the preferred position. With one, that position is ignored
// and the record lands after its equals: a key of 3 among 1, 3, 3, 5 gets position 3. The rest of
// the view must already be sorted.
void TDataSet::InsertInView(Record* record, int preferredPosition)
{
    ForgetViewPositions();
    auto position = FView.begin() + std::clamp(preferredPosition, 0, RecordCount());
    if (!FOrder.empty())
        position = std::upper_bound(FView.begin(), FView.end(), record,
                                    [this](const Record* a, const Record* b) { return Precedes(*a, *b); });
    const auto inserted = FView.insert(position, record);
    FCursor = static_cast<int>(inserted - FView.begin());
}

void TDataSet::BeginInsert(bool append)
{
    CheckBrowseMode();
    EnsureView();
    Fire(BeforeScroll);
    FEditBuffer.assign(FFields.size(), rtl::Variant::Null());
    // Insert places the record before the current one; Append, or an empty view, places it at the
    // end. No record exists until Post, so Cancel has nothing to remove.
    FInsertPosition = append || FCursor < 0 ? RecordCount() : FCursor;
    // The buffer and the state must be ready before OnNewRecord, whose handler can then fill in
    // default values through SetFieldValue.
    FState = TDataSetState::dsInsert;
    Fire(OnNewRecord);
    Fire(AfterScroll);
    DataEvent(nullptr);
}

void TDataSet::Append()
{
    BeginInsert(true);
}

void TDataSet::Insert()
{
    BeginInsert(false);
}

void TDataSet::Edit()
{
    CheckActive();
    if (FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert)
        return;
    // With nothing to edit, an insert is started instead.
    if (IsEmpty()) {
        Insert();
        return;
    }
    // A copy, so the record keeps its old values until Post and Cancel can simply drop the buffer.
    FEditBuffer = Current()->Values;
    FState = TDataSetState::dsEdit;
    DataEvent(nullptr);
}

void TDataSet::Post()
{
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        throw rtl::Exception(QStringLiteral("%1 no está en modo de edición o inserción").arg(FName));
    // The edit is still open here: the handler can change field values, and an exception from it
    // leaves the buffer as it is.
    Fire(BeforePost);
    EnsureView();
    const bool inserting = FState == TDataSetState::dsInsert;
    const int position = inserting ? FInsertPosition : FCursor;
    Record* record = nullptr;
    if (inserting) {
        auto created = std::make_unique<Record>();
        created->Id = FNextId++;
        record = created.get();
        FById.emplace(record->Id, record);
        // An inserted record keeps its place before the record it was inserted at, also when the view is
        // built again (a filter, an index): the natural order is the order of insertion positions.
        const Record* next = position >= 0 && position < static_cast<int>(FView.size())
                                 ? FView[static_cast<std::size_t>(position)]
                                 : nullptr;
        // When next is null, for an append, nothing matches and the record goes to the end.
        const auto at = std::find_if(FRecords.begin(), FRecords.end(),
                                     [next](const auto& owned) { return owned.get() == next; });
        FRecords.insert(at, std::move(created));
    } else {
        record = Current();
        // The edited key may belong elsewhere in the order, so the record leaves the view and
        // InsertInView finds its place among the others, which are still sorted.
        FView.erase(FView.begin() + FCursor);
    }
    record->Values = std::move(FEditBuffer);
    FEditBuffer.clear();
    FState = TDataSetState::dsBrowse;
    // The new values belong in other buckets, so old indexes would miss the record or offer it
    // wrongly.
    InvalidateIndexes();
    if (Accepts(*record)) {
        InsertInView(record, position);
    } else {
        ForgetViewPositions();
        // The filter hides the posted record, so the cursor goes to the one now in its place, or
        // to the last: editing position 4 of 5 leaves 4 records and gives 3. An emptied view gives
        // -1.
        FCursor = std::min(position, RecordCount() - 1);
    }
    SetCursor(FCursor);
    FBof = FEof = IsEmpty();
    Fire(AfterPost);
    DataEvent(nullptr);
}

// The cursor did not move during the edit or insert, so the earlier record shows again. Does
// nothing in other states.
void TDataSet::Cancel()
{
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        return;
    FEditBuffer.clear();
    FState = TDataSetState::dsBrowse;
    DataEvent(nullptr);
}

void TDataSet::Delete()
{
    CheckActive();
    // The new record exists only in the buffer, so deleting it means giving up the insert; no
    // stored record is touched.
    if (FState == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    Cancel();
    if (IsEmpty())
        throw rtl::Exception(QStringLiteral("No se puede eliminar: %1 no tiene registros").arg(FName));
    Fire(BeforeScroll);
    Record* record = Current();
    // The view, the positions and FById let go of the record before FRecords destroys it, and its
    // Id is read while it still exists.
    FView.erase(FView.begin() + FCursor);
    ForgetViewPositions();
    FById.erase(record->Id);
    FRecords.erase(std::find_if(FRecords.begin(), FRecords.end(),
                                [record](const auto& owned) { return owned.get() == record; }));
    InvalidateIndexes();
    // The next record moves into the freed position; after the last one the cursor steps back, and
    // an emptied view gives -1.
    SetCursor(std::min(FCursor, RecordCount() - 1));
    FBof = FCursor <= 0;
    FEof = IsEmpty();
    Fire(AfterScroll);
    DataEvent(nullptr);
}

void TDataSet::CalculateFields(Record& record)
{
    const bool hasCalculated = std::any_of(FFields.begin(), FFields.end(), [](const auto& field) {
        return field->FieldKind() != TFieldKind::fkData;
    });
    if (!hasCalculated)
        return;
    // Cleared first, so a lookup without a match or a handler that skips a field leaves null and
    // not the previous result.
    for (const auto& field : FFields)
        if (field->FieldKind() != TFieldKind::fkData)
            record.Values[static_cast<std::size_t>(field->FIndex)] = rtl::Variant::Null();
    Record* saved = FCalculating;
    FCalculating = &record;
    try {
        // In this state field reads and writes go to FCalculating, and calculated fields accept
        // values.
        StateScope scope(FState, TDataSetState::dsCalcFields);
        // Lookups come first, so the OnCalcFields handler can use their results.
        ResolveLookups(record);
        Fire(OnCalcFields);
    } catch (...) {
        FCalculating = saved;
        throw;
    }
    FCalculating = saved;
}

void TDataSet::ResolveLookups(Record& record)
{
    for (const auto& field : FFields) {
        // A lookup whose dataset is missing or closed keeps the null set by CalculateFields.
        if (field->FieldKind() != TFieldKind::fkLookup || !field->LookupDataSet ||
            !field->LookupDataSet->Active())
            continue;
        const TDataSet& lookup = *field->LookupDataSet;
        TRecordValues keys;
        bool hasNull = false;
        for (int index : FieldIndexes(field->KeyFields)) {
            keys.push_back(record.Values[static_cast<std::size_t>(index)]);
            hasNull = hasNull || keys.back().IsNull();
        }
        // A null key matches no record, so the search is spared.
        if (hasNull)
            continue;
        if (const TRecordValues* found =
                lookup.FindRecord(lookup.FieldIndexes(field->LookupKeyFields), keys)) {
            const int result = lookup.FieldByName(field->LookupResultField).FIndex;
            record.Values[static_cast<std::size_t>(field->FIndex)] = CoerceToFieldType(
                (*found)[static_cast<std::size_t>(result)], field->DataType(), field->Size());
        }
    }
}

// The reference points into the edit buffer or a record, so it must be read before either changes.
const rtl::Variant& TDataSet::FieldValue(int fieldIndex) const
{
    const auto index = static_cast<std::size_t>(fieldIndex);
    switch (FState) {
    case TDataSetState::dsInactive:
        return NullValue();
    case TDataSetState::dsEdit:
    case TDataSetState::dsInsert:
        return index < FEditBuffer.size() ? FEditBuffer[index] : NullValue();
    case TDataSetState::dsCalcFields:
    case TDataSetState::dsFilter:
        return FCalculating->Values[index];
    case TDataSetState::dsBrowse:
        break;
    }
    const Record* record = Current();
    return record ? record->Values[index] : NullValue();
}

void TDataSet::SetFieldValue(const TField& field, const rtl::Variant& value)
{
    const bool calculated = field.FieldKind() != TFieldKind::fkData;
    const auto index = static_cast<std::size_t>(field.FIndex);
    // Calculated fields can be written only during a calculation. The value goes straight into the
    // record, and the data sources are not told.
    if (FState == TDataSetState::dsCalcFields && calculated) {
        FCalculating->Values[index] = CoerceToFieldType(value, field.DataType(), field.Size());
        return;
    }
    if (FState != TDataSetState::dsEdit && FState != TDataSetState::dsInsert)
        throw rtl::Exception(QStringLiteral("%1 no está en modo de edición o inserción").arg(FName));
    if (calculated || field.ReadOnly())
        throw rtl::Exception(QStringLiteral("El campo '%1' no se puede modificar").arg(field.FieldName()));
    // The conversion happens before the assignment, so a value it rejects leaves the buffer
    // unchanged.
    FEditBuffer[index] = CoerceToFieldType(value, field.DataType(), field.Size());
    // Naming the field tells the sources that one value changed; the other events pass null.
    DataEvent(const_cast<TField*>(&field));
}

// Exports the stored records, also those the filter hides, in FRecords order and not in the
// view's. Calculated and lookup fields are left out, and so is an edit that has not been posted.
TDataPacket TDataSet::RecordsPacket() const
{
    TDataPacket packet;
    std::vector<std::size_t> data;
    for (const auto& field : FFields) {
        if (field->FieldKind() != TFieldKind::fkData)
            continue;
        packet.Fields.push_back(field->Def());
        data.push_back(static_cast<std::size_t>(field->FIndex));
    }
    packet.Rows.reserve(FRecords.size());
    for (const auto& record : FRecords) {
        TRecordValues row;
        row.reserve(data.size());
        for (std::size_t index : data)
            row.push_back(record->Values[index]);
        packet.Rows.push_back(std::move(row));
    }
    return packet;
}

// Disabling nests: after two disables only the second enable sends the event, and the events held
// back meanwhile become a single one without a field. An extra call at zero does nothing.
void TDataSet::EnableControls()
{
    if (FDisableCount > 0 && --FDisableCount == 0 && FPendingDataEvent) {
        FPendingDataEvent = false;
        DataEvent(nullptr);
    }
}

void TDataSet::Fire(const TDataSetNotify& handler)
{
    // A copy, so that a handler that replaces or clears itself keeps running safely.
    if (const TDataSetNotify call = handler)
        call(*this);
}

void TDataSet::DataEvent(TField* field)
{
    if (FDisableCount > 0) {
        FPendingDataEvent = true;
        return;
    }
    // A copy, because a handler may attach or detach sources and so change the list during the
    // loop.
    const std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* source : sources)
        if (const auto call = source->OnDataChange)
            call(*source, field);
}

void TDataSet::Attach(TDataSource* source)
{
    FDataSources.push_back(source);
}

void TDataSet::Detach(TDataSource* source)
{
    FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), source), FDataSources.end());
}

} // namespace data
