/*
 * Exercises in-memory datasets through their public calls and compares the events, cursor, visible
 * records and field texts with values worked out by hand. Most tests fill a dataset with
 * CreateStaff, move to a known record, act, and then read the outcome with Key (the current
 * record) or Keys (a walk over the whole view). Keys moves the cursor and fires scroll events, so
 * a test that cares about position has to move again afterwards. Expected lists depend on the
 * order of Staff: with no index set, records read as 30-B, 10-A, 20-A, 10-B, 30-A.
 */
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "testing/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace data {
namespace {

using rtl::Variant;

// Code is a double because COD_EMPL is a float field. The two texts point at UTF-16 literals,
// which live for the whole program, so nothing here owns them.
struct Employee {
    double Code;
    const char16_t* Contract;
    const char16_t* Name;
};

// Five contracts of three employees, appended out of order.
const Employee Staff[] = {
    {30, u"B", u"Carla"}, {10, u"A", u"Ana"}, {20, u"A", u"Beto"}, {10, u"B", u"Ana"}, {30, u"A", u"Carla"},
};

// Leaves the dataset open with the cursor on the last record appended, 30-A, which is why tests
// call First or Locate before they rely on a position. VAL_ACUM is not written, so it stays null
// in each record; the null-key case of Locate needs that.
void CreateStaff(TClientDataSet& set)
{
    set.FieldDefs() = {{QStringLiteral("COD_EMPL"), TFieldType::ftFloat},
                       {QStringLiteral("NRO_CONT"), TFieldType::ftString, 12},
                       {QStringLiteral("NOM_EMPL"), TFieldType::ftString, 25},
                       {QStringLiteral("VAL_ACUM"), TFieldType::ftFloat}};
    set.CreateDataSet();
    for (const Employee& e : Staff) {
        set.Append();
        // The names are in lower case although the definitions are in upper case, so each use of
        // this helper also checks that field lookup ignores case.
        set.FieldByName(QStringLiteral("cod_empl")).SetAsFloat(e.Code);
        set.FieldByName(QStringLiteral("nro_cont")).SetAsString(QString::fromUtf16(e.Contract));
        set.FieldByName(QStringLiteral("nom_empl")).SetAsString(QString::fromUtf16(e.Name));
        set.Post();
    }
}

// Code and contract together identify a row of Staff, where neither does alone. The float code
// prints without decimals, so 30 with contract B gives "30-B".
QString Key(const TDataSet& set)
{
    return set.FieldByName(QStringLiteral("COD_EMPL")).AsString() + u'-' +
           set.FieldByName(QStringLiteral("NRO_CONT")).AsString();
}

// Works through First, Eof and Next, so it sees just the visible records, in view order. The
// failed Next that sets Eof leaves the cursor on the last record, not where the caller had it.
QStringList Keys(TDataSet& set)
{
    QStringList keys;
    for (set.First(); !set.Eof(); set.Next())
        keys << Key(set);
    return keys;
}

// Records every event of a dataset as one word each.
struct EventLog {
    std::vector<std::string> Events;

    void Watch(TDataSet& set)
    {
        // The outer lambda makes one handler per event name, and each handler appends to this same
        // log, so the order across different events is kept. OnCalcFields and OnFilterRecord get
        // no handler and so do not appear in expected lists.
        auto note = [this](const char* name) { return [this, name](TDataSet&) { Events.push_back(name); }; };
        set.BeforeOpen = note("BeforeOpen");
        set.AfterOpen = note("AfterOpen");
        set.BeforeClose = note("BeforeClose");
        set.AfterClose = note("AfterClose");
        set.BeforeScroll = note("BeforeScroll");
        set.AfterScroll = note("AfterScroll");
        set.OnNewRecord = note("OnNewRecord");
        set.BeforePost = note("BeforePost");
        set.AfterPost = note("AfterPost");
    }
    // Exchanging with an empty vector hands over the events and restarts the log in one step, so a
    // later call sees only newer events.
    std::vector<std::string> Take() { return std::exchange(Events, {}); }
};

using Events = std::vector<std::string>;

// Every case runs on a fresh dataset placed on its first record, 30-B, so the cases do not depend
// on each other. Events are compared as an ordered list, so an extra or misplaced one fails as
// surely as a missing one.
TEST(DataSetEvents, FireWhereThePlatformFiresThem)
{
    struct Case {
        const char* name;
        std::function<void(TClientDataSet&)> action;
        Events expected;
    };
    const Case cases[] = {
        {"first on the first row", [](TClientDataSet& s) { s.First(); }, {"BeforeScroll", "AfterScroll"}},
        {"next", [](TClientDataSet& s) { s.Next(); }, {"BeforeScroll", "AfterScroll"}},
        {"next at the end",
         [](TClientDataSet& s) {
             // Last fires both scroll events. Next then has nowhere to go and adds only
             // BeforeScroll, which gives three entries.
             s.Last();
             s.Next();
         },
         {"BeforeScroll", "AfterScroll", "BeforeScroll"}},
        {"prior at the start", [](TClientDataSet& s) { s.Prior(); }, {"BeforeScroll"}},
        {"locate found",
         [](TClientDataSet& s) { s.Locate(QStringLiteral("NOM_EMPL"), QStringLiteral("Beto")); },
         {"BeforeScroll", "AfterScroll"}},
        {"locate missed",
         [](TClientDataSet& s) { s.Locate(QStringLiteral("NOM_EMPL"), QStringLiteral("Zoe")); },
         {"BeforeScroll"}},
        {"filter that moves the cursor",
         [](TClientDataSet& s) {
             // Setting the text while Filtered is false changes no view. Switching the filter on
             // drops 30-B, so the cursor lands on 20-A, and this gives an AfterScroll with no
             // BeforeScroll ahead of it.
             s.SetFilter(QStringLiteral("COD_EMPL = 20"));
             s.SetFiltered(true);
         },
         {"AfterScroll"}},
        {"filter that keeps the current row",
         [](TClientDataSet& s) {
             // 30-B satisfies this filter and stays current, so no event is due even though the
             // view shrinks from five records to two.
             s.SetFilter(QStringLiteral("COD_EMPL = 30"));
             s.SetFiltered(true);
         },
         {}},
        {"append and post",
         [](TClientDataSet& s) {
             // The three events of Append fire before the code is written, and Post adds its own
             // pair without another scroll.
             s.Append();
             s.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(40);
             s.Post();
         },
         {"BeforeScroll", "OnNewRecord", "AfterScroll", "BeforePost", "AfterPost"}},
        {"delete", [](TClientDataSet& s) { s.Delete(); }, {"BeforeScroll", "AfterScroll"}},
        {"close", [](TClientDataSet& s) { s.Close(); }, {"BeforeClose", "AfterClose"}},
        {"open from a packet",
         [](TClientDataSet& s) { s.SetXMLData(s.XMLData()); },
         {"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen", "AfterScroll"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TClientDataSet set(QStringLiteral("Staff"));
        CreateStaff(set);
        set.First();
        EventLog log;
        // Attached only after the rows are built and the cursor is placed, so the events of the
        // setup stay out of the log.
        log.Watch(set);
        c.action(set);
        EXPECT_EQ(log.Take(), c.expected);
    }
}

// The first scroll runs the outer handler, the second runs its replacement, and the third finds no
// handler at all. Each counter therefore ends at 1.
TEST(DataSetEvents, HandlersCanBeSwappedAndClearedFromInsideAHandler)
{
    TClientDataSet set;
    CreateStaff(set);
    int firstCalls = 0;
    int secondCalls = 0;
    set.AfterScroll = [&](TDataSet& s) {
        ++firstCalls;
        // This assignment replaces the very function that is running. If the dataset ran the
        // stored member directly, its closure would be destroyed in the middle of the call.
        s.AfterScroll = [&](TDataSet& again) {
            ++secondCalls;
            // An empty std::function throws when called, so the next scroll also checks that the
            // dataset skips a cleared handler.
            again.AfterScroll = nullptr;
        };
    };
    set.First();
    set.Next();
    set.Next();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
}

// The return value of MoveBy is the signed distance really covered, which can be less than the
// distance asked for.
TEST(DataSetNavigation, EndsCountsAndPositions)
{
    TClientDataSet set;
    CreateStaff(set);
    set.First();
    EXPECT_TRUE(set.Bof());
    EXPECT_FALSE(set.Eof());
    EXPECT_EQ(set.RecNo(), 1);
    EXPECT_EQ(set.MoveBy(3), 3);
    EXPECT_EQ(set.RecNo(), 4);
    // From record 4 of 5 only one step is possible, so the answer is 1. Asking for more than there
    // was is what sets Eof; the cursor stays on record 5.
    EXPECT_EQ(set.MoveBy(5), 1);
    EXPECT_TRUE(set.Eof());
    // Backwards from record 5 there are four steps to record 1, so the answer is -4 and Bof
    // becomes true.
    EXPECT_EQ(set.MoveBy(-10), -4);
    EXPECT_TRUE(set.Bof());
    // Last sets Eof at once although the cursor stands on a real record, unlike an ordinary move
    // that merely arrives there.
    set.Last();
    EXPECT_TRUE(set.Eof());
    EXPECT_EQ(set.RecordCount(), 5);
    EXPECT_EQ(Keys(set), (QStringList{u"30-B"_qs, u"10-A"_qs, u"20-A"_qs, u"10-B"_qs, u"30-A"_qs}));

    // The dataset stays open with no records: both ends are true, the position is 0, and reading a
    // field gives null instead of throwing.
    set.EmptyDataSet();
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_TRUE(set.Eof() && set.Bof());
    EXPECT_EQ(set.RecNo(), 0);
    EXPECT_TRUE(set.FieldByName(QStringLiteral("COD_EMPL")).IsNull());
}

// A bookmark names a record, not a position. It has to survive reordering, turn invalid while the
// record is filtered out, become valid again when the filter goes, and die with the record.
TEST(DataSetNavigation, BookmarksSurviveOrderAndFilterChanges)
{
    TClientDataSet set;
    CreateStaff(set);
    set.Locate(QStringLiteral("COD_EMPL;NRO_CONT"), Variant::ArrayOf({20, QStringLiteral("A")}));
    const TBookmark beto = set.GetBookmark();
    set.SetIndexFieldNames(QStringLiteral("COD_EMPL;NRO_CONT"));
    // The new index puts 10-A first, so the cursor is now away from the bookmarked record and the
    // jump back proves something.
    set.First();
    set.GotoBookmark(beto);
    EXPECT_EQ(Key(set), u"20-A"_qs);
    set.SetFilter(QStringLiteral("COD_EMPL = 10"));
    set.SetFiltered(true);
    EXPECT_FALSE(set.BookmarkValid(beto));
    // The hidden record is still held by the dataset, but the cursor can only stand on visible
    // ones, so the jump throws.
    EXPECT_THROW(set.GotoBookmark(beto), rtl::Exception);
    // Hiding 20-A had moved the cursor to 10-A, the first match. That record stays current when
    // the filter goes, so the Delete below removes it and not the bookmarked one.
    set.SetFiltered(false);
    EXPECT_TRUE(set.BookmarkValid(beto));
    set.Delete(); // the first of the order: 10-A
    EXPECT_TRUE(set.BookmarkValid(beto));
    set.GotoBookmark(beto);
    set.Delete();
    EXPECT_FALSE(set.BookmarkValid(beto));
}

// Covers how keys are compared, how the two options combine, and that a miss leaves the cursor
// where it was.
TEST(DataSetLocate, KeysOptionsAndMisses)
{
    TClientDataSet set;
    CreateStaff(set);
    struct Case {
        const char* name;
        QString fields;
        Variant keys;
        TLocateOptions options;
        QString found; // empty: not found, the cursor stays
    };
    // Keys are converted to compare with the field: a 16-bit 10 matches the float 10, and the text
    // "20" matches 20.0. When several records match, the first in view order wins, so code 30
    // finds 30-B and not 30-A. The null key finds nothing even though VAL_ACUM is null in every
    // record.
    const Case cases[] = {
        {"float and text key", QStringLiteral("cod_empl;nro_cont"),
         Variant::ArrayOf({std::int16_t{10}, QStringLiteral("B")}), 0, u"10-B"_qs},
        {"first of several matches", QStringLiteral("COD_EMPL"), 30.0, 0, u"30-B"_qs},
        {"case differs", QStringLiteral("NOM_EMPL"), QStringLiteral("beto"), 0, {}},
        {"case-insensitive", QStringLiteral("NOM_EMPL"), QStringLiteral("beto"), loCaseInsensitive,
         u"20-A"_qs},
        {"partial key", QStringLiteral("NOM_EMPL"), QStringLiteral("Car"), loPartialKey, u"30-B"_qs},
        {"partial and case-insensitive", QStringLiteral("NOM_EMPL"), QStringLiteral("an"),
         loPartialKey | loCaseInsensitive, u"10-A"_qs},
        {"null key", QStringLiteral("VAL_ACUM"), Variant::Null(), 0, {}},
        {"numeric text against a float", QStringLiteral("COD_EMPL"), QStringLiteral("20"), 0, u"20-A"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from 30-A makes the outcome clear, because no case expects to find that record:
        // ending on it means the cursor did not move.
        set.Last();
        const bool found = set.Locate(c.fields, c.keys, c.options);
        EXPECT_EQ(found, !c.found.isEmpty());
        EXPECT_EQ(Key(set), c.found.isEmpty() ? u"30-A"_qs : c.found);
    }
    // An unknown field name is an error and throws; it is not reported as a record that was not
    // found.
    EXPECT_THROW(set.Locate(QStringLiteral("NO_EXISTE"), 1), rtl::Exception);
}

// The same condition is written in two forms that must select the same records: a plain pair of
// equalities, which a hash index can answer, and one with an added OR, which it cannot answer as a
// single key.
TEST(DataSetFilter, PerContractFilterFromTheIndexMatchesAFullScan)
{
    TClientDataSet set;
    CreateStaff(set);
    set.SetFiltered(true);
    for (const Employee& e : Staff) {
        const QString contract = QString::fromUtf16(e.Contract);
        const QString equality =
            QStringLiteral("COD_EMPL = %1 AND NRO_CONT = '%2'").arg(e.Code).arg(contract);
        set.SetFilter(equality);
        const QStringList fromIndex = Keys(set);
        // No record has the code -1, so the added branch matches nothing and can only change how
        // the answer is found, not the answer.
        set.SetFilter(QStringLiteral("(%1) OR COD_EMPL = -1").arg(equality));
        EXPECT_EQ(Keys(set), fromIndex);
        EXPECT_EQ(fromIndex, QStringList{QStringLiteral("%1-%2").arg(e.Code).arg(contract)});
    }
    // A record posted after the index was built is found by the next filter.
    set.SetFiltered(false);
    // The filters above may have left an index without this record, 10-C. Posting has to
    // invalidate it, or the filter below would count 0 instead of 1.
    set.Append();
    set.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(10);
    set.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(QStringLiteral("C"));
    set.Post();
    set.SetFilter(QStringLiteral("COD_EMPL = 10 AND NRO_CONT = 'C'"));
    set.SetFiltered(true);
    EXPECT_EQ(set.RecordCount(), 1);
}

// A filter change that keeps the current record visible moves nothing: the record keeps the cursor at
// its place in the new view, whatever is read or done next.
TEST(DataSetFilter, ACurrentRecordTheFilterKeepsStaysCurrentAtItsNewPlace)
{
    TClientDataSet set;
    CreateStaff(set);
    set.SetIndexFieldNames(QStringLiteral("COD_EMPL;NRO_CONT")); // 10-A 10-B 20-A 30-A 30-B
    // Starts on 20-A, third of five, so there are records on both sides whose removal shifts its
    // position.
    ASSERT_TRUE(set.Locate(QStringLiteral("COD_EMPL;NRO_CONT"), Variant::ArrayOf({20, QStringLiteral("A")})));
    int scrolls = 0;
    set.AfterScroll = [&](TDataSet&) { ++scrolls; };

    // The steps share one dataset and run in order, each from the filter and cursor the one before
    // it left, so they cannot be reordered or run alone.
    struct TStep {
        const char* Name;
        std::function<void(TDataSet&)> Change;
        const char* Current;
        int RecNo, Count;
        bool Bof, Scrolled;
    };
    // The views are, in turn: 20-A 30-A 30-B; all five; 10-A 20-A 30-A; and 30-A 30-B. That puts
    // 20-A at 1 of 3, 3 of 5 and 2 of 3 before the last filter drops it. Bof turns true in the
    // first step because the kept record has become the first one, without any move.
    const std::vector<TStep> steps{
        {"kept by a new filter",
         [](TDataSet& d) {
             d.SetFilter(QStringLiteral("COD_EMPL >= 20"));
             d.SetFiltered(true);
         },
         "20-A", 1, 3, true, false},
        {"kept when the filter goes", [](TDataSet& d) { d.SetFiltered(false); }, "20-A", 3, 5, false, false},
        {"kept through two changes read once",
         [](TDataSet& d) {
             // The text from the first step is still set, so this first brings COD_EMPL >= 20
             // back. 20-A passes both filters and is kept across the two changes.
             d.SetFiltered(true);
             d.SetFilter(QStringLiteral("NRO_CONT = 'A'"));
         },
         "20-A", 2, 3, false, false},
        {"dropped: the first of the new view",
         [](TDataSet& d) { d.SetFilter(QStringLiteral("COD_EMPL = 30")); }, "30-A", 1, 2, true, true},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        scrolls = 0;
        step.Change(set);
        // Checked before anything reads the view. Rebuilding may wait for the next read, but the
        // event for a lost current record has to fire during the change itself.
        EXPECT_EQ(scrolls > 0, step.Scrolled);
        EXPECT_EQ(Key(set), QString::fromLatin1(step.Current));
        EXPECT_EQ(set.RecNo(), step.RecNo);
        EXPECT_EQ(set.RecordCount(), step.Count);
        EXPECT_EQ(set.Bof(), step.Bof);
        EXPECT_FALSE(set.Eof());
    }

    // Editing right after a change that kept the record works on that record.
    set.SetFilter(QStringLiteral("COD_EMPL >= 30"));
    // Follows the filter change with no read in between, so Edit is the first call to need the new
    // view. It must take 30-A, current since the last step, as its record.
    set.Edit();
    set.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(QStringLiteral("Carla M."));
    set.Post();
    set.SetFiltered(false);
    EXPECT_EQ(Key(set), QStringLiteral("30-A"));
    EXPECT_EQ(set.FieldByName(QStringLiteral("NOM_EMPL")).AsString(), QStringLiteral("Carla M."));
    set.SetFilter(QStringLiteral("COD_EMPL = 30"));
    set.SetFiltered(true);
    // The view is 30-A, 30-B with the cursor still on 30-A, so that record goes and 30-B is left.
    set.Delete();
    EXPECT_EQ(Keys(set), QStringList{QStringLiteral("30-B")});
}

// Whatever is done first after a filter change that kept the record, it starts from that record at its
// place in the new view (10-A 20-A 30-A, on 20-A).
TEST(DataSetFilter, TheFirstMoveAfterAKeptRecordStartsFromItsNewPlace)
{
    struct TCase {
        const char* Name;
        // The bookmark belongs to 30-A and is taken before the filter is set; only the
        // GotoBookmark case uses it.
        std::function<void(TClientDataSet&, const TBookmark& lastA)> First;
        const char* Current;
    };
    // Prior tells the two views apart most clearly: before 20-A stands 10-B in the old view but
    // 10-A in the new one.
    const std::vector<TCase> cases{
        {"Next", [](TClientDataSet& d, const TBookmark&) { d.Next(); }, "30-A"},
        {"Prior", [](TClientDataSet& d, const TBookmark&) { d.Prior(); }, "10-A"},
        {"MoveBy", [](TClientDataSet& d, const TBookmark&) { d.MoveBy(1); }, "30-A"},
        {"GotoBookmark", [](TClientDataSet& d, const TBookmark& lastA) { d.GotoBookmark(lastA); }, "30-A"},
        {"Locate",
         [](TClientDataSet& d, const TBookmark&) {
             d.Locate(QStringLiteral("COD_EMPL;NRO_CONT"), Variant::ArrayOf({10, QStringLiteral("A")}));
         },
         "10-A"},
        {"a new index",
         [](TClientDataSet& d, const TBookmark&) { d.SetIndexFieldNames(QStringLiteral("NOM_EMPL")); },
         "20-A"},
        {"Append and Post",
         [](TClientDataSet& d, const TBookmark&) {
             d.Append();
             d.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(40);
             // The contract has to be A for the new record to pass the filter; otherwise Post
             // would hide it and 40-A could not be the current record.
             d.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(QStringLiteral("A"));
             d.Post();
         },
         "40-A"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TClientDataSet set;
        CreateStaff(set);
        set.SetIndexFieldNames(QStringLiteral("COD_EMPL;NRO_CONT")); // 10-A 10-B 20-A 30-A 30-B
        ASSERT_TRUE(
            set.Locate(QStringLiteral("COD_EMPL;NRO_CONT"), Variant::ArrayOf({30, QStringLiteral("A")})));
        // The cursor visits 30-A only to take its bookmark, then goes to 20-A, where every case
        // begins.
        const TBookmark lastA = set.GetBookmark();
        ASSERT_TRUE(
            set.Locate(QStringLiteral("COD_EMPL;NRO_CONT"), Variant::ArrayOf({20, QStringLiteral("A")})));
        set.SetFilter(QStringLiteral("NRO_CONT = 'A'"));
        set.SetFiltered(true);
        // Nothing reads the dataset between the filter change and this call, because a read would
        // rebuild the view and the case would no longer test the first use.
        c.First(set, lastA);
        EXPECT_EQ(Key(set), QString::fromLatin1(c.Current));
    }
}

// A filter handler judges records through the ordinary field reads, and a posted record is judged
// again.
TEST(DataSetFilter, OnFilterRecordSeesTheJudgedRecordAndPostsThatFailHide)
{
    TClientDataSet set;
    CreateStaff(set);
    // While this runs, the fields show the record being judged, not the one under the cursor. No
    // filter text is set, so the handler alone decides.
    set.OnFilterRecord = [](TDataSet& s, bool& accept) {
        accept = s.FieldByName(QStringLiteral("NOM_EMPL")).AsString().startsWith(u'A');
    };
    set.SetFiltered(true);
    EXPECT_EQ(Keys(set), (QStringList{u"10-A"_qs, u"10-B"_qs}));
    set.First();
    set.Edit();
    set.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(QStringLiteral("Zoe"));
    // The edit turns Ana of 10-A into Zoe, which the handler refuses. The record leaves the view
    // on posting and the cursor passes to the next one, 10-B.
    set.Post();
    EXPECT_EQ(set.RecordCount(), 1);
    EXPECT_EQ(Key(set), u"10-B"_qs);
    // A text that cannot be parsed throws and must leave the filtering as it was, so the count
    // stays at 1.
    EXPECT_THROW(set.SetFilter(QStringLiteral("COD_EMPL =")), rtl::Exception);
    EXPECT_EQ(set.RecordCount(), 1);
}

// With an index set, the key values decide where a posted record stands, whatever the cursor
// position was at Insert.
TEST(DataSetOrder, IndexFieldNamesSortsAndPostsKeepTheOrder)
{
    TClientDataSet set;
    CreateStaff(set);
    set.SetIndexFieldNames(QStringLiteral("COD_EMPL;NRO_CONT"));
    EXPECT_EQ(Keys(set), (QStringList{u"10-A"_qs, u"10-B"_qs, u"20-A"_qs, u"30-A"_qs, u"30-B"_qs}));
    set.Insert();
    set.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(15);
    set.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(QStringLiteral("A"));
    set.Post();
    EXPECT_EQ(Key(set), u"15-A"_qs);
    // The order is now 10-A, 10-B, 15-A, 20-A, 30-A, 30-B, so the new record is third, and it is
    // current after the post.
    EXPECT_EQ(set.RecNo(), 3);
    set.Locate(QStringLiteral("COD_EMPL"), 30);
    set.Edit();
    // Locate stopped at 30-A, the first 30 in index order. Changing its code to 5 moves it to the
    // front on posting, and the cursor follows it to position 1.
    set.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(5);
    set.Post();
    EXPECT_EQ(set.RecNo(), 1);
    set.Edit();
    set.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(99);
    // Cancel discards the 99, so the record reads 5-A again and keeps its place.
    set.Cancel();
    EXPECT_EQ(Key(set), u"5-A"_qs);
}

// Rows inserted one before the other (as the engine inserts an employee's bases) read in reverse order of
// their creation, also once a filter or its removal builds the view again; an appended row stays last.
TEST(DataSetOrder, InsertedRecordsKeepTheirPlaceWhenTheViewIsBuiltAgain)
{
    TClientDataSet set;
    CreateStaff(set);
    // Insert puts the new record before the current one, and Post leaves it current, so a second
    // call lands in front of the first.
    const auto insert = [&](double code) {
        set.Insert();
        set.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(code);
        set.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(QStringLiteral("A"));
        set.Post();
    };
    // Position 2 is 10-A. 15-A goes in before it and 16-A before 15-A, which gives 30-B, 16-A,
    // 15-A, 10-A and then the rest.
    set.SetRecNo(2);
    insert(15);
    insert(16);
    const QStringList all{u"30-B"_qs, u"16-A"_qs, u"15-A"_qs, u"10-A"_qs, u"20-A"_qs, u"10-B"_qs, u"30-A"_qs};
    EXPECT_EQ(Keys(set), all);
    set.SetFilter(QStringLiteral("NRO_CONT = 'A'"));
    set.SetFiltered(true);
    EXPECT_EQ(Keys(set), (QStringList{u"16-A"_qs, u"15-A"_qs, u"10-A"_qs, u"20-A"_qs, u"30-A"_qs}));
    // Appended while 10-B is hidden. Once the filter goes, the record must come after all seven
    // others, not just after those that were visible.
    set.Append();
    set.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(40);
    set.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(QStringLiteral("A"));
    set.Post();
    set.SetFiltered(false);
    EXPECT_EQ(Keys(set), all + QStringList{u"40-A"_qs});
    set.OnFilterRecord = [](TDataSet& s, bool& accept) {
        accept = s.FieldByName(QStringLiteral("COD_EMPL")).AsFloat() < 20;
    };
    // Clears the filter text so that only the handler decides. Codes below 20 leave 16-A, 15-A,
    // 10-A and 10-B, still in their inserted order.
    set.SetFilter(QString());
    set.SetFiltered(true);
    EXPECT_EQ(Keys(set), (QStringList{u"16-A"_qs, u"15-A"_qs, u"10-A"_qs, u"10-B"_qs}));
}

TEST(DataSetFields, CalculatedAndLookupFields)
{
    // Declared before the dataset that looks up in it, so it is destroyed later and the address
    // kept in LookupDataSet stays valid while that one lives.
    TClientDataSet names(QStringLiteral("Names"));
    names.FieldDefs() = {{QStringLiteral("COD_CARG"), TFieldType::ftString, 6},
                         {QStringLiteral("NOM_CARG"), TFieldType::ftString, 40}};
    names.CreateDataSet();
    for (const auto& [code, name] : {std::pair{u"C1", u"Contador"}, std::pair{u"C2", u"Gerente"}}) {
        names.Append();
        names.Fields(0).SetAsString(QString::fromUtf16(code));
        names.Fields(1).SetAsString(QString::fromUtf16(name));
        names.Post();
    }

    TClientDataSet set(QStringLiteral("Emple"));
    // Fields are declared before CreateDataSet because persistent fields can only be added while
    // the dataset is closed. No FieldDefs are given, so these declarations also supply the
    // columns.
    set.AddField({QStringLiteral("COD_EMPL"), TFieldType::ftFloat});
    set.AddField({QStringLiteral("COD_CARG"), TFieldType::ftString, 6});
    TField& job =
        set.AddField({QStringLiteral("DtfNombCargo"), TFieldType::ftString, 10}, TFieldKind::fkLookup);
    // The value of COD_CARG in the current record is searched for in COD_CARG of names, and
    // NOM_CARG of the record found becomes the field's value. The key name is in lower case to
    // check that case is ignored here too.
    job.LookupDataSet = &names;
    job.KeyFields = QStringLiteral("cod_carg");
    job.LookupKeyFields = QStringLiteral("COD_CARG");
    job.LookupResultField = QStringLiteral("NOM_CARG");
    TField& twice = set.AddField({QStringLiteral("DtfDoble"), TFieldType::ftFloat}, TFieldKind::fkCalculated);
    int calculations = 0;
    // Runs after the lookups are resolved, so it can replace their result. Record 3 would show
    // Contador from its key C1, but ends up with Otro.
    set.OnCalcFields = [&](TDataSet& s) {
        ++calculations;
        EXPECT_EQ(s.State(), TDataSetState::dsCalcFields);
        s.FieldByName(QStringLiteral("DtfDoble"))
            .SetAsFloat(s.FieldByName(QStringLiteral("COD_EMPL")).AsFloat() * 2);
        if (s.FieldByName(QStringLiteral("COD_EMPL")).AsInteger() == 3)
            s.FieldByName(QStringLiteral("DtfNombCargo")).SetAsString(QStringLiteral("Otro"));
    };
    set.CreateDataSet();
    // One record for each outcome: C2 finds Gerente, C9 has no row and gives null, and C1 is found
    // but then overwritten by the calculation.
    for (const auto& [code, jobCode] : {std::pair{1, u"C2"}, std::pair{2, u"C9"}, std::pair{3, u"C1"}}) {
        set.Append();
        set.FieldByName(QStringLiteral("COD_EMPL")).SetAsInteger(code);
        set.FieldByName(QStringLiteral("COD_CARG")).SetAsString(QString::fromUtf16(jobCode));
        set.Post();
    }
    set.First();
    EXPECT_EQ(job.AsString(), QStringLiteral("Gerente"));
    EXPECT_EQ(twice.AsFloat(), 2.0);
    set.Next();
    EXPECT_TRUE(job.IsNull()) << "no row for the key";
    set.Next();
    EXPECT_EQ(job.AsString(), QStringLiteral("Otro")) << "the calculation overwrites the lookup";
    // Only a lower bound is checked, since the calculation runs whenever a record becomes current
    // and the exact count depends on the moves made.
    EXPECT_GT(calculations, 0);
    EXPECT_THROW(twice.SetAsFloat(1), rtl::Exception)
        << "calculated fields are written only while calculating";

    names.Close();
    // Moving makes the lookup run again. Record 1 showed Gerente before, so a null here shows that
    // the value is resolved anew and not kept from the earlier visit.
    set.First();
    EXPECT_TRUE(job.IsNull()) << "a closed lookup dataset answers nothing";
    EXPECT_EQ(set.FieldByName(QStringLiteral("dtfnombcargo")).DisplayLabel(), QStringLiteral("DtfNombCargo"));
}

// The declared field, not the incoming column, decides type and length; columns are matched by
// name in any case.
TEST(DataSetFields, PersistentFieldsTakeTheirColumnsAndConvert)
{
    TClientDataSet source;
    source.FieldDefs() = {{QStringLiteral("cod_empl"), TFieldType::ftInteger},
                          {QStringLiteral("nom_empl"), TFieldType::ftString, 40},
                          {QStringLiteral("extra"), TFieldType::ftString, 5}};
    source.CreateDataSet();
    source.Append();
    source.Fields(0).SetAsInteger(7);
    source.Fields(1).SetAsString(QStringLiteral("Nombre demasiado largo"));
    source.Post();

    TClientDataSet set(QStringLiteral("QryEmpleado"));
    TField& code = set.AddField({QStringLiteral("COD_EMPL"), TFieldType::ftFloat});
    TField& name = set.AddField({QStringLiteral("NOM_EMPL"), TFieldType::ftString, 6});
    name.SetDisplayLabel(QStringLiteral("Nombre"));
    // Loading the packet also opens the dataset. The integer 7 arrives as a double, and the
    // 22-character name is cut to its first 6 characters, "Nombre".
    set.SetXMLData(source.XMLData());
    EXPECT_EQ(code.Value().Type(), rtl::VarType::Double);
    EXPECT_EQ(name.AsString(), QStringLiteral("Nombre"));
    ASSERT_NE(set.FindField(QStringLiteral("EXTRA")), nullptr)
        << "columns without a persistent field still read";
    EXPECT_EQ(set.FieldCount(), 3);
    // The field made for the extra column goes and the two declared ones remain, so the references
    // taken above still refer to live fields.
    set.Close();
    EXPECT_EQ(set.FieldCount(), 2) << "fields made at open are dropped at close";

    TClientDataSet missing(QStringLiteral("QryFalta"));
    missing.AddField({QStringLiteral("NO_ESTA"), TFieldType::ftFloat});
    // Caught by hand because the text matters: it must name both the field and the dataset.
    try {
        missing.SetXMLData(source.XMLData());
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No se encontró el campo 'NO_ESTA' en QryFalta"));
    }
    EXPECT_FALSE(missing.Active());
}

// Separates the plain text of a field, AsString, from the text meant for display, DisplayText.
TEST(DataSetFields, TextsOfTypedFields)
{
    // Format settings are shared by the whole program, so they are reset to keep the separators
    // and date order of the expected texts independent of earlier tests.
    rtl::ResetFormatSettings();
    TClientDataSet set;
    set.FieldDefs() = {{QStringLiteral("F"), TFieldType::ftFloat},
                       {QStringLiteral("D"), TFieldType::ftDate},
                       {QStringLiteral("T"), TFieldType::ftDateTime},
                       {QStringLiteral("N"), TFieldType::ftFloat}};
    set.CreateDataSet();
    set.Append();
    set.Fields(0).SetAsFloat(1234.5);
    // A date-time counts days, so adding 0.5 means noon. The date field shows 29/02/2024 alone,
    // while the date-time field keeps 12:00:00.
    set.Fields(1).SetAsDateTime(rtl::EncodeDate(2024, 2, 29) + 0.5);
    set.Fields(2).SetAsDateTime(rtl::EncodeDate(2024, 2, 29) + 0.5);
    set.Post();
    set.Fields(0).SetDisplayFormat(QStringLiteral("$ #,##0.00"));
    EXPECT_EQ(set.Fields(0).AsString(), QStringLiteral("1234.5"));
    EXPECT_EQ(set.Fields(0).DisplayText(), QStringLiteral("$ 1,234.50"));
    EXPECT_EQ(set.Fields(1).AsString(), QStringLiteral("29/02/2024")) << "a date field drops the time";
    EXPECT_EQ(set.Fields(2).AsString(), QStringLiteral("29/02/2024 12:00:00"));
    // The fourth field was not written and is null: it displays as empty text and reads as 0 when
    // taken as an integer.
    EXPECT_EQ(set.Fields(3).DisplayText(), QString());
    EXPECT_EQ(set.Fields(3).AsInteger(), 0);
    // The handler decides the displayed text, also for a null value, so the same field now shows
    // "-" where it showed nothing.
    set.Fields(3).OnGetText = [](TField& f, QString& text, bool) {
        text = f.IsNull() ? QStringLiteral("-") : f.AsString();
    };
    EXPECT_EQ(set.Fields(3).DisplayText(), QStringLiteral("-"));
}

// A closed dataset refuses to navigate, and an open one accepts field writes only after Edit,
// Append or Insert.
TEST(DataSetEditing, WritesNeedEditModeAndAClosedDatasetRefusesWork)
{
    TClientDataSet set(QStringLiteral("Staff"));
    EXPECT_THROW(set.First(), rtl::Exception);
    EXPECT_THROW(set.Open(), rtl::Exception) << "no provider and no packet";
    // Filling the dataset here also shows that the failed Open left it closed but usable.
    CreateStaff(set);
    try {
        set.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(QStringLiteral("x"));
        ADD_FAILURE() << "no exception";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Staff no está en modo de edición o inserción"));
    }
    set.First();
    set.Edit();
    set.FieldByName(QStringLiteral("NOM_EMPL")).SetAsString(QStringLiteral("Nueva"));
    set.Next(); // leaving the record posts it
    set.First();
    EXPECT_EQ(set.FieldByName(QStringLiteral("NOM_EMPL")).AsString(), QStringLiteral("Nueva"));
    EXPECT_THROW(set.FieldByName(QStringLiteral("COD_EMPL")).SetAsString(QStringLiteral("abc")),
                 rtl::Exception);
}

// Notifications reach the data source one per change while controls are enabled, and are merged
// into one while they are disabled.
TEST(DataSource, IsToldOfChangesOnceWhileControlsAreDisabled)
{
    TClientDataSet set;
    CreateStaff(set);
    // Attached after the rows are in place, and the counter is set after that, so only the moves
    // below are counted.
    TDataSource source(&set);
    int changes = 0;
    source.OnDataChange = [&](TDataSource&, TField*) { ++changes; };
    set.Next();
    EXPECT_EQ(changes, 1);
    set.DisableControls();
    set.DisableControls();
    set.First();
    set.Next();
    // Two disables need two enables. This one leaves the count at 1, so the two moves are still
    // held back; the next one reaches 0 and reports both as a single change.
    set.EnableControls();
    EXPECT_EQ(changes, 1);
    set.EnableControls();
    EXPECT_EQ(changes, 2);

    // Kept on the heap so that it can be destroyed while the source still points at it. The
    // dataset has to clear that pointer as it goes, or the source would keep a dangling address.
    auto detached = std::make_unique<TClientDataSet>();
    CreateStaff(*detached);
    source.SetDataSet(detached.get());
    detached.reset();
    EXPECT_EQ(source.DataSet(), nullptr);
}

} // namespace
} // namespace data
