/*
 * Prepares reports from test layouts over data sets built in memory and compares what lands on the
 * pages: texts in layout order, rectangles in millimetres, events raised and errors thrown. A base
 * fixture owns the report and the wrappers that tie a user name to a data set; the derived
 * fixtures build the rows, load a layout and bind the sets. A test edits a copy of the design
 * where needed, prepares, and finds the printed objects by name. The last tests register script
 * classes before their layout is loaded and follow the hooks through a shared log.
 */
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/TextLayout.h"
#include "platform/rtl/Exception.h"
#include "testing/QtPrinters.h"
#include "testing/UiApplication.h"

#include <QBuffer>
#include <QDate>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace reporting {
namespace {

using data::TFieldType;
using rtl::Variant;

// Values go to fields by position, so a row must list them in the order of the definitions and
// hold no more values than there are fields. A shorter row leaves its last fields unassigned.
std::unique_ptr<data::TClientDataSet> MakeDataSet(const QString& name, data::TFieldDefs fields,
                                                  const std::vector<data::TRecordValues>& rows)
{
    auto set = std::make_unique<data::TClientDataSet>(name);
    // The definitions have to be in place before CreateDataSet, which builds the structure that
    // Fields(i) addresses below.
    set->FieldDefs() = std::move(fields);
    set->CreateDataSet();
    for (const auto& row : rows) {
        set->Append();
        for (std::size_t i = 0; i < row.size(); ++i)
            set->Fields(static_cast<int>(i)).SetValue(row[i]);
        set->Post();
    }
    // Appending leaves the cursor on the last record. The move back happens before a caller can
    // attach AfterScroll, so it sets off none of the handlers the fixtures install later.
    set->First();
    return set;
}

using TTexts = std::vector<std::string>;

// The texts of a page's memos in the order they were laid out (as UTF-8, for readable failures).
TTexts Texts(const TPreparedPage& page)
{
    TTexts texts;
    for (const auto& object : page.Objects)
        if (object.Kind == TPageObjectKind::Text)
            texts.push_back(object.Text.toStdString());
    return texts;
}

// Takes up to count texts starting at from, clamping both ends to the list. Expectations can
// therefore ask for more than a page holds and get a readable mismatch instead of a read past the
// end.
TTexts Slice(const TTexts& texts, std::size_t from, std::size_t count)
{
    // Clamping the start also covers callers that count back from the end: size() - 2 on a page
    // with one text wraps to a huge number, which becomes size() here and gives an empty slice.
    from = std::min(from, texts.size());
    return TTexts(texts.begin() + static_cast<std::ptrdiff_t>(from),
                  texts.begin() + static_cast<std::ptrdiff_t>(std::min(texts.size(), from + count)));
}

// Gives one list per prepared page, in page order, so that a whole report can be compared with a
// nested literal. Pictures, lines and rectangles are left out, since Texts keeps text objects
// alone.
std::vector<TTexts> PageTexts(const TPreparedReport& report)
{
    std::vector<TTexts> pages;
    for (const auto& page : report.Pages)
        pages.push_back(Texts(page));
    return pages;
}

// Collects the printed copies of one design object, in layout order: index 1 is its second
// appearance on this page, not in the report. The pointers lead into page.Objects and must not be
// used after the report has been prepared again.
std::vector<const TPageObject*> Named(const TPreparedPage& page, const QString& name)
{
    std::vector<const TPageObject*> found;
    for (const auto& object : page.Objects)
        if (object.Name == name)
            found.push_back(&object);
    return found;
}

// Unlike Texts this does not look at the kind of object, so a picture or line of that name would
// contribute its Text too. An object that was not printed gives an empty list, which the tests use
// to prove absence.
TTexts TextsOf(const TPreparedPage& page, const QString& name)
{
    TTexts texts;
    for (const TPageObject* object : Named(page, name))
        texts.push_back(object->Text.toStdString());
    return texts;
}

// Holds what the fixtures share. The derived SetUp methods call this one first, then build their
// data, load a layout and bind the data under user names; a test may still change the design or
// the handlers before it prepares.
class ReportTest : public ::testing::Test {
protected:
    // Qt needs its application object before fonts can be measured, and stretched memos are
    // measured both by the engine and by the tests themselves.
    void SetUp() override { testing_support::UiApplication(); }

    // Layouts come from the Qt resources compiled into the test program, so the name is a bare
    // file name such as basic.json. Loading replaces the design, including earlier edits made
    // through Change.
    void Load(const QString& layout) { Report.LoadFromFile(QStringLiteral(":/test_layouts/") + layout); }

    // Ties a user name, as written in the layout's expressions, to a data set. The caller keeps
    // ownership of the set; the fixture owns the wrapper. The returned reference is for attaching
    // OnOpen, OnFirst and OnNext.
    TReportDataSet& Bind(const QString& userName, data::TDataSet* set)
    {
        // Wrappers are held by pointer so that their addresses, known to the report and to
        // callers, stay the same when the vector grows with the next Bind.
        Wrappers.push_back(std::make_unique<TReportDataSet>(userName, set));
        Report.AddDataSet(*Wrappers.back());
        return *Wrappers.back();
    }

    // Changes the design before preparing, the way a designer would.
    void Change(const std::function<void(TLayout&)>& change)
    {
        // Works on a copy and hands it back whole, so the report sees the edit through SetLayout.
        // Successive calls add up, because each one starts from the design left by the one before.
        TLayout layout = Report.Layout();
        change(layout);
        Report.SetLayout(std::move(layout));
    }

    // Drops the pages of an earlier preparation, as PrepareReport does without an argument, and
    // returns the texts. Positions and styles are read from Report.PreparedPages() afterwards.
    std::vector<TTexts> Prepare()
    {
        Report.PrepareReport();
        return PageTexts(Report.PreparedPages());
    }

    TReport Report;
    // Grows with each Bind; the newest wrapper is at the back, which is how tests reach the one
    // their fixture has just bound.
    std::vector<std::unique_ptr<TReportDataSet>> Wrappers;
};

// ---------------------------------------------------------------------------------------------------
// Title, page header and footer, master band, page numbers, stretching and page breaks.

class BasicReportTest : public ReportTest {
protected:
    // Eight rows of 10 mm are enough to need a second page. The salaries run from 1000 to 8000, so
    // the report total is 1000 * (1 + 2 + ... + 8) = 36000.
    void SetUp() override
    {
        ReportTest::SetUp();
        std::vector<data::TRecordValues> rows;
        for (int i = 1; i <= 8; ++i)
            rows.push_back({QStringLiteral("E%1").arg(i), QString(), 1000.0 * i});
        Employees = MakeDataSet(QStringLiteral("QryEmpleado"),
                                {{QStringLiteral("NOM_EMPL"), TFieldType::ftString, 20},
                                 {QStringLiteral("NOTA"), TFieldType::ftMemo},
                                 {QStringLiteral("SUELDO"), TFieldType::ftFloat}},
                                rows);
        Load(QStringLiteral("basic.json"));
        // As the module's employee wrapper does: the first page's header shows the first employee.
        Bind(QStringLiteral("EMPLE"), Employees.get()).OnOpen = [](TReportDataSet& set) {
            set.DataSet()->First();
        };
    }

    // Rows count from 1, so SetNote(2, ...) changes E2. The cursor stays on the edited row, which
    // is why the OnOpen handler's move to the first row matters to the header of page 1.
    void SetNote(int row, const QString& note)
    {
        Employees->SetRecNo(row);
        Employees->Edit();
        Employees->FieldByName(QStringLiteral("NOTA")).SetAsString(note);
        Employees->Post();
    }

    // Height of the note memo for a text, as the engine measures it.
    double NoteHeight(const QString& note) const
    {
        // Finds the memo by position, third band and second object, and measures at its width of
        // 30 mm. Reordering the bands or objects of basic.json would silently measure another
        // style.
        return TextHeightMm(note, Report.Layout().Pages[0].Bands[2].Objects[1].Style, 30);
    }

    std::unique_ptr<data::TClientDataSet> Employees;
};

// Traces the page by its heights: the header takes 10 to 20, the title 20 to 30, and five rows
// reach 80, where the footer stands. Page 2 has no title, so its rows start at 20. The total page
// count in the header is known only after a first full pass.
TEST_F(BasicReportTest, PagesCarryHeaderTitleRowsSummaryAndFooterInOrder)
{
    const auto pages = Prepare();
    ASSERT_EQ(pages.size(), 2u);
    const auto& prepared = Report.PreparedPages().Pages;
    EXPECT_EQ(Slice(pages[0], 0, 4), TTexts({"Página 1 de 2", "E1", "LISTADO DE NOMINA", "1. E1"}));
    EXPECT_EQ(TextsOf(prepared[0], QStringLiteral("Nombre")),
              TTexts({"1. E1", "2. E2", "3. E3", "4. E4", "5. E5"}));
    EXPECT_EQ(TextsOf(prepared[1], QStringLiteral("Nombre")), TTexts({"6. E6", "7. E7", "8. E8"}));
    EXPECT_EQ(TextsOf(prepared[0], QStringLiteral("Sueldo"))[0], std::string("1,000.00"));
    // The page header of page 2 sees the row that opened the page.
    EXPECT_EQ(Slice(pages[1], 0, 2), TTexts({"Página 2 de 2", "E6"}));
    EXPECT_EQ(Slice(pages[1], pages[1].size() - 2, 2), TTexts({"8 empleados, 36000", "Pie 2"}));
    EXPECT_EQ(pages[0].back(), std::string("Pie 1"));
    EXPECT_TRUE(TextsOf(prepared[1], QStringLiteral("TituloTexto")).empty());

    // Millimetres from the page's corner: margins 10, header 10, title 10, rows 10; the footer at the
    // bottom margin less its height.
    EXPECT_EQ(Named(prepared[0], QStringLiteral("TituloTexto"))[0]->BoundsMm, QRectF(10, 20, 80, 5));
    // The first row starts at 30 and this memo lies 5 mm down in the band; its left edge of 40
    // already includes the 10 mm margin.
    EXPECT_EQ(Named(prepared[0], QStringLiteral("Sueldo"))[0]->BoundsMm, QRectF(40, 35, 30, 5));
    EXPECT_EQ(Named(prepared[0], QStringLiteral("PieTexto"))[0]->BoundsMm.top(), 80);
    EXPECT_EQ(Named(prepared[1], QStringLiteral("Nombre"))[0]->BoundsMm.top(), 20);
    EXPECT_EQ(prepared[0].SizeMm, QSizeF(100, 100));
}

// The total sits in a branch of IIF, so a plan that gathered totals only on their first evaluation
// would have missed the eight rows by the time the summary is printed.
TEST_F(BasicReportTest, TotalsCountEveryRowAlsoWhenOnlyOneBranchOfAnIifAsksForThem)
{
    // The summary asks for the total only once the run's mode is known: the total must still cover the
    // rows printed before it was first asked for.
    Change([](TLayout& layout) {
        TLayoutObject total;
        total.Name = QStringLiteral("TotalCondicional");
        total.BoundsMm = QRectF(0, 5, 40, 5);
        total.Text = QStringLiteral("[IIF(<MODO> = 'S', SUM(<EMPLE.\"SUELDO\">, Empleados), 0)]");
        layout.FindBand(QStringLiteral("Resumen"))->Objects.push_back(total);
    });
    // Returning false means the name is not answered here and the report goes on to resolve it in
    // its own way; true means that value has been filled in.
    Report.OnGetValue = [](const QString& name, Variant& value) {
        if (name != QStringLiteral("MODO"))
            return false;
        value = QStringLiteral("S");
        return true;
    };
    Prepare();
    const auto& pages = Report.PreparedPages().Pages;
    EXPECT_EQ(TextsOf(pages.back(), QStringLiteral("TotalCondicional")), TTexts({"36000"}));
}

TEST_F(BasicReportTest, StretchedMemoMovesWhatLiesBelowItAndTheFollowingRows)
{
    const QString note = QStringLiteral("una observación larga que ocupa varias líneas del memo");
    SetNote(2, note);
    // Measured with the engine's own function rather than written as a constant, because the
    // wrapped height depends on the fonts of the machine.
    const double height = NoteHeight(note);
    // Guards the test itself: with a note that did not wrap, the moved and the unmoved positions
    // below would coincide and prove nothing.
    ASSERT_GT(height, 10);
    Prepare();
    const auto& page = Report.PreparedPages().Pages[0];
    // Row 2 starts at 40, after the title's end at 30 and one row of 10. The memo is designed 5 mm
    // high, so it grows by height - 5: what stood at 45 goes to 40 + height, and the next row from
    // 50 to 40 + height + 5.
    const double rowTop = 40;
    EXPECT_EQ(Named(page, QStringLiteral("Nota"))[1]->BoundsMm, QRectF(40, rowTop, 30, height));
    // Below the memo and across it: moved by the growth. Beside it: where it was designed.
    EXPECT_DOUBLE_EQ(Named(page, QStringLiteral("Sueldo"))[1]->BoundsMm.top(), rowTop + height);
    EXPECT_DOUBLE_EQ(Named(page, QStringLiteral("Fijo"))[1]->BoundsMm.top(), rowTop + 5);
    EXPECT_DOUBLE_EQ(Named(page, QStringLiteral("Nombre"))[2]->BoundsMm.top(), rowTop + height + 5);
}

// Rows of labels and values: a value that wraps moves the labels of the rows below it too, and what stands
// beside it on its own row stays.
TEST_F(BasicReportTest, ABandOfWholeRowsMovesEveryObjectBelowAStretchedMemo)
{
    const QString note = QStringLiteral("una observación larga que ocupa varias líneas del memo");
    SetNote(2, note);
    const double height = NoteHeight(note);
    // With this flag the sideways position no longer counts. Fijo, which stays at rowTop + 5 in
    // the test above, now moves down to rowTop + height together with Sueldo.
    Change([](TLayout& layout) { layout.FindBand(QStringLiteral("Empleados"))->ShiftWholeRows = true; });
    Prepare();
    const auto& page = Report.PreparedPages().Pages[0];
    const double rowTop = 40;
    EXPECT_DOUBLE_EQ(Named(page, QStringLiteral("Nombre"))[1]->BoundsMm.top(), rowTop);
    EXPECT_DOUBLE_EQ(Named(page, QStringLiteral("Sueldo"))[1]->BoundsMm.top(), rowTop + height);
    EXPECT_DOUBLE_EQ(Named(page, QStringLiteral("Fijo"))[1]->BoundsMm.top(), rowTop + height);
    EXPECT_DOUBLE_EQ(Named(page, QStringLiteral("Nombre"))[2]->BoundsMm.top(), rowTop + height + 5);
}

// Row 4 would start at 60 and has 20 mm before the footer. The note makes it taller than that, so
// the row goes whole to page 2 instead of being split, and the header there is evaluated on E4,
// the row that opened the page.
TEST_F(BasicReportTest, StretchedRowThatDoesNotFitMovesToTheNextPage)
{
    SetNote(4, QStringLiteral("uno dos tres cuatro cinco seis siete ocho nueve diez once doce trece"));
    Prepare();
    const auto& pages = Report.PreparedPages().Pages;
    EXPECT_EQ(TextsOf(pages[0], QStringLiteral("Nombre")), TTexts({"1. E1", "2. E2", "3. E3"}));
    EXPECT_EQ(TextsOf(pages[1], QStringLiteral("Nombre"))[0], std::string("4. E4"));
    EXPECT_EQ(TextsOf(pages[1], QStringLiteral("PrimeroDePagina")), TTexts({"E4"}));
}

// Moving to a new page cannot help a band that no page can hold, so it is printed once and cut;
// otherwise the preparation would go on opening pages without end.
TEST_F(BasicReportTest, BandTallerThanAPageIsClippedAtTheFooter)
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.append(QStringLiteral("línea %1").arg(i));
    SetNote(1, lines.join(QLatin1Char('\n')));
    Prepare();
    const auto& pages = Report.PreparedPages().Pages;
    // Nothing but the title fits above it on page 1; on page 2 it starts at the top and is cut at 80,
    // the memo below the cut dropped; the next rows follow on page 3.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_TRUE(TextsOf(pages[0], QStringLiteral("Nombre")).empty());
    // The cut leaves 60 mm: from 20, below the page header, to 80, where the footer begins.
    EXPECT_EQ(Named(pages[1], QStringLiteral("Nota"))[0]->BoundsMm, QRectF(40, 20, 30, 60));
    EXPECT_TRUE(TextsOf(pages[1], QStringLiteral("Sueldo")).empty());
    // Without a title, page 3 has room for six rows of 10 mm between 20 and 80. E8 is left for
    // page 4, which makes the four pages asserted above.
    EXPECT_EQ(TextsOf(pages[2], QStringLiteral("Nombre")),
              TTexts({"2. E2", "3. E3", "4. E4", "5. E5", "6. E6", "7. E7"}));
}

// Passing false keeps the earlier pages and appends the new ones. The old pages are not evaluated
// again, so page 2 still says 2 of 2 while the next one says 3 of 4. The final Prepare starts
// afresh and is back to two pages.
TEST_F(BasicReportTest, KeepingTheLastReportAddsPagesAndNumbersThemOn)
{
    Report.PrepareReport();
    Report.PrepareReport(false);
    auto pages = PageTexts(Report.PreparedPages());
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[1][0], std::string("Página 2 de 2"));
    EXPECT_EQ(pages[2][0], std::string("Página 3 de 4"));
    EXPECT_EQ(pages[3].back(), std::string("Pie 4"));
    EXPECT_EQ(Prepare().size(), 2u);
}

TEST_F(BasicReportTest, DataSetEventsFollowTheWalkOfEachPass)
{
    TReportDataSet& wrapper = *Wrappers.back();
    TTexts events;
    const auto name = [](TReportDataSet& set) {
        return set.DataSet()->FieldByName(QStringLiteral("NOM_EMPL")).AsString().toStdString();
    };
    // Replaces the fixture's handler, whose own First() would add scrolls to the count made below.
    wrapper.OnOpen = [&](TReportDataSet&) { events.push_back("open"); };
    wrapper.OnFirst = [&](TReportDataSet& set) { events.push_back("first " + name(set)); };
    wrapper.OnNext = [&](TReportDataSet& set) { events.push_back("next " + name(set)); };
    int scrolls = 0;
    Employees->AfterScroll = [&](data::TDataSet&) { ++scrolls; };
    Prepare();
    // TOTALPAGES# makes two passes; each opens, moves first and then seven times next.
    TTexts expected;
    for (int pass = 0; pass < 2; ++pass) {
        expected.insert(expected.end(), {"open", "first E1"});
        for (int i = 2; i <= 8; ++i)
            expected.push_back("next E" + std::to_string(i));
    }
    EXPECT_EQ(events, expected);
    // Nine moves of the cursor per pass against eight first and next events: the step that runs
    // off the last row scrolls the data set but raises no OnNext, as no row was reached.
    EXPECT_EQ(scrolls, 2 * 9);
}

// One wrapper goes through three states: pointed at another set, pointed at none, and removed from
// the report. Each preparation looks the binding up anew, so the change takes effect without
// loading the layout again.
TEST_F(BasicReportTest, DataSetsAreBoundByUserNameAtRunTime)
{
    auto others = MakeDataSet(QStringLiteral("Otros"),
                              {{QStringLiteral("NOM_EMPL"), TFieldType::ftString, 20},
                               {QStringLiteral("NOTA"), TFieldType::ftMemo},
                               {QStringLiteral("SUELDO"), TFieldType::ftFloat}},
                              {{QStringLiteral("Z1"), QString(), 1.0}});
    TReportDataSet& wrapper = *Wrappers.back();
    wrapper.SetDataSet(others.get());
    ASSERT_TRUE(Report.PrepareReport());
    EXPECT_EQ(TextsOf(Report.PreparedPages().Pages[0], QStringLiteral("Nombre")), TTexts({"1. Z1"}));

    // The missing set has to be noticed before OnOpen is raised, since the fixture's handler
    // dereferences DataSet().
    wrapper.SetDataSet(nullptr);
    try {
        Report.PrepareReport();
        FAIL() << "sin enlazar";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("El conjunto de datos 'EMPLE' del reporte no está enlazado"));
    }
    // The pages of the last good preparation stay.
    EXPECT_EQ(Report.PreparedPages().Pages.size(), 1u);

    // Written in lower case on purpose: user names are matched without regard to case. The message
    // then differs from the unbound case, because the name itself is no longer known to the
    // report.
    Report.RemoveDataSet(QStringLiteral("emple"));
    try {
        Report.PrepareReport();
        FAIL() << "sin conjunto de datos";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("El reporte 'PruebaBasica' no tiene el conjunto de datos 'EMPLE'"));
    }
}

// ---------------------------------------------------------------------------------------------------
// Groups: headers and footers, totals, new page and keep-together.

class GroupReportTest : public ReportTest {
protected:
    // Loads the layout alone; the rows differ from test to test and are supplied through Use,
    // which has to come before Prepare.
    void SetUp() override
    {
        ReportTest::SetUp();
        Load(QStringLiteral("groups.json"));
    }

    // Values are sequence, group code and amount. Rows of a group must stand together, since a
    // group ends where the code changes from one row to the next. Calling this again replaces the
    // rows and binds a new wrapper under the same name.
    void Use(const std::vector<data::TRecordValues>& rows)
    {
        Lines = MakeDataSet(QStringLiteral("QryDeven"),
                            {{QStringLiteral("SEQ"), TFieldType::ftInteger},
                             {QStringLiteral("COD_CONC"), TFieldType::ftString, 5},
                             {QStringLiteral("VAL"), TFieldType::ftInteger}},
                            rows);
        Bind(QStringLiteral("DEVEN"), Lines.get());
    }

    // The header band carries the settings of its group, such as new page, keep together and
    // reprint. The name must exist in the loaded layout, as the result of FindBand is dereferenced
    // unchecked.
    void ChangeGroupHeader(const std::function<void(TBand&)>& change)
    {
        Change([&](TLayout& layout) { change(*layout.FindBand(QStringLiteral("CabConcepto"))); });
    }

    std::unique_ptr<data::TClientDataSet> Lines;
};

// The end of a group shows only once the next row has been read, yet its footer must print the
// values of the row before: "hasta 2" for group A, although row 3 starts B. The group totals 30, 5
// and 6 start again each time, while the report total adds up to 41.
TEST_F(GroupReportTest, FootersSeeTheLastRowAndTotalTheirGroup)
{
    Use({{1, u"A", 10}, {2, u"A", 20}, {3, u"B", 5}, {4, u"C", 1}, {5, u"C", 2}, {6, u"C", 3}});
    const auto pages = Prepare();
    const std::vector<TTexts> expected = {
        {"Página 1", "Concepto A", "1 10", "2 20", "Total A hasta 2: 30", "Concepto B", "3 5",
         "Total B hasta 3: 5"},
        {"Página 2", "Concepto C", "4 1", "5 2", "6 3", "Total C hasta 6: 6", "Total general 41"},
    };
    EXPECT_EQ(pages, expected);
}

// The flag is set on the header of the first group too. With no group printed before it, it must
// not force a break, or page 1 would hold a page header and nothing else.
TEST_F(GroupReportTest, GroupOnANewPageLeavesNoBlankFirstPage)
{
    Use({{1, u"A", 10}, {2, u"B", 20}, {3, u"C", 5}});
    ChangeGroupHeader([](TBand& band) { band.StartNewPage = true; });
    const auto pages = Prepare();
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i][0], "Página " + std::to_string(i + 1));
        EXPECT_EQ(pages[i][1], std::string("Concepto ") + static_cast<char>('A' + i));
    }
    EXPECT_EQ(pages[2].back(), std::string("Total general 35"));
}

// Eight bands fill page 1. Without the flag group B begins there and leaves its third row to page
// 2; with it, the engine has to know that B will not fit before printing its header, so page 1
// ends with A's footer.
TEST_F(GroupReportTest, GroupThatKeepsTogetherMovesWholeToTheNextPage)
{
    struct TCase {
        bool KeepTogether;
        std::string LastOfFirstPage;
        TTexts StartOfSecondPage;
    };
    const std::vector<TCase> cases = {
        {false, "4 1", {"Página 2", "5 1", "Total B hasta 5: 3"}},
        {true, "Total A hasta 2: 2", {"Página 2", "Concepto B", "3 1", "4 1"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.KeepTogether);
        Use({{1, u"A", 1}, {2, u"A", 1}, {3, u"B", 1}, {4, u"B", 1}, {5, u"B", 1}});
        ChangeGroupHeader([&](TBand& band) { band.KeepTogether = test.KeepTogether; });
        const auto pages = Prepare();
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].back(), test.LastOfFirstPage);
        EXPECT_EQ(Slice(pages[1], 0, test.StartOfSecondPage.size()), test.StartOfSecondPage);
        if (test.KeepTogether) {
            // Directly under the page header: a block that moves brings no gap with it.
            EXPECT_EQ(Named(Report.PreparedPages().Pages[1], QStringLiteral("CabTexto"))[0]->BoundsMm.top(),
                      20);
        }
    }
}

// A title that would end page 1 alone, or with fewer than its first rows, moves with them to page 2, and
// is not printed there twice when it also repeats on new pages; a section of no more rows moves whole,
// its total included.
TEST_F(GroupReportTest, HeaderThatKeepsWithItsFirstRowsMovesWithThemToTheNextPage)
{
    // Three rows make a section longer than the largest count tried with them, 2; two rows make
    // one that the counts 2 and 9 cover completely, which is when its footer has to fit as well.
    const std::vector<data::TRecordValues> threeRows{{1, u"A", 1}, {2, u"A", 1}, {3, u"B", 1}};
    const std::vector<data::TRecordValues> twoRows{{1, u"A", 1}, {2, u"A", 1}};
    struct TCase {
        int KeepWithRows;
        bool Reprint;
        // The report title's height: what it leaves of page 1.
        double Title;
        std::vector<data::TRecordValues> Rows;
        std::string LastOfFirstPage;
        TTexts StartOfSecondPage;
    };
    const std::vector<TCase> cases = {
        {0, false, 50, threeRows, "Concepto A", {"Página 2", "1 1", "2 1"}},
        {1, false, 50, threeRows, "TITULO", {"Página 2", "LINEAS", "Concepto A", "1 1", "2 1"}},
        {2,
         true,
         50,
         threeRows,
         "TITULO",
         {"Página 2", "LINEAS", "Concepto A", "1 1", "2 1", "Total A hasta 2: 2"}},
        {1, false, 20, twoRows, "Total A hasta 2: 2", {"Página 2", "FIN"}},
        {2,
         false,
         20,
         twoRows,
         "TITULO",
         {"Página 2", "LINEAS", "Concepto A", "1 1", "2 1", "Total A hasta 2: 2", "FIN"}},
        {9, false, 20, twoRows, "TITULO", {"Página 2", "LINEAS", "Concepto A"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.KeepWithRows);
        SCOPED_TRACE(test.Title);
        Use(test.Rows);
        // Loaded again for each case, since Change edits the current design and a second title
        // would otherwise be inserted beside the first. The data set is bound before this, so
        // bindings have to survive a load.
        Load(QStringLiteral("groups.json"));
        Change([&](TLayout& layout) {
            // Makes a band with a single unnamed memo across its width; the cases recognise it by
            // its text.
            const auto band = [](TBandKind kind, double height, const QString& text) {
                TBand made;
                made.Kind = kind;
                made.HeightMm = height;
                TLayoutObject memo;
                memo.BoundsMm = QRectF(0, 0, 80, 5);
                memo.Text = text;
                made.Objects.push_back(memo);
                return made;
            };
            // Second place in the list, straight after the band that heads the page.
            layout.Pages[0].Bands.insert(layout.Pages[0].Bands.begin() + 1,
                                         band(TBandKind::ReportTitle, test.Title, QStringLiteral("TITULO")));
            TBand header = band(TBandKind::Header, 10, QStringLiteral("LINEAS"));
            header.KeepWithRows = test.KeepWithRows;
            header.ReprintOnNewPage = test.Reprint;
            // Looked up after the insertion, because inserting into the vector moves its bands and
            // would leave an earlier reference dangling.
            TBand& lines = *layout.FindBand(QStringLiteral("Lineas"));
            lines.Header = std::make_unique<TBand>(header);
            lines.Footer = std::make_unique<TBand>(band(TBandKind::Footer, 10, QStringLiteral("FIN")));
        });
        const auto pages = Prepare();
        ASSERT_GE(pages.size(), 2u);
        EXPECT_EQ(pages[0].back(), test.LastOfFirstPage);
        EXPECT_EQ(Slice(pages[1], 0, test.StartOfSecondPage.size()), test.StartOfSecondPage);
    }
}

// Group B runs over the page break with its last row. Its header is printed a second time there,
// but the group does not start again: the footer still totals 3, counting the two rows left on
// page 1.
TEST_F(GroupReportTest, GroupHeaderIsPrintedAgainOnEachPageOfItsGroup)
{
    Use({{1, u"A", 1}, {2, u"A", 1}, {3, u"B", 1}, {4, u"B", 1}, {5, u"B", 1}});
    ChangeGroupHeader([](TBand& band) { band.ReprintOnNewPage = true; });
    const auto pages = Prepare();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Slice(pages[1], 0, 4), TTexts({"Página 2", "Concepto B", "5 1", "Total B hasta 5: 3"}));
}

// Puts a page footer of 5 mm under the groups, which lowers the limit for the other bands. SUM and
// COUNT there cover the rows printed on the page: 10 + 20 + 5 = 35 in three rows, then 1 + 2 + 3 =
// 6 in three.
TEST_F(GroupReportTest, PageFooterTotalsStartAgainOnEachPage)
{
    Use({{1, u"A", 10}, {2, u"A", 20}, {3, u"B", 5}, {4, u"C", 1}, {5, u"C", 2}, {6, u"C", 3}});
    Change([](TLayout& layout) {
        TBand footer;
        footer.Kind = TBandKind::PageFooter;
        footer.HeightMm = 5;
        TLayoutObject total;
        total.Name = QStringLiteral("TotalPagina");
        total.BoundsMm = QRectF(0, 0, 80, 5);
        total.Text = QStringLiteral("Página [PAGE#]: [SUM(<DEVEN.\"VAL\">, Lineas)] en [COUNT(Lineas)]");
        footer.Objects.push_back(total);
        layout.Pages[0].Bands.push_back(footer);
    });
    Prepare();
    const auto& pages = Report.PreparedPages().Pages;
    // The footer's space pushes group B's footer to page 2 and the summary to page 3.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(TextsOf(pages[0], QStringLiteral("TotalPagina")), TTexts({"Página 1: 35 en 3"}));
    EXPECT_EQ(TextsOf(pages[1], QStringLiteral("TotalPagina")), TTexts({"Página 2: 6 en 3"}));
    // No row is printed on the last page, and the aggregates give 0 there rather than carrying
    // over the values of page 2.
    EXPECT_EQ(TextsOf(pages[2], QStringLiteral("TotalPagina")), TTexts({"Página 3: 0 en 0"}));
}

// ---------------------------------------------------------------------------------------------------
// Master, detail and sub-detail bands, their headers and footers, child and hidden bands.

// Employees, their earned lines and the instalments of a line, each detail following its master's row
// through the master's AfterScroll, as the module's scroll handlers do.
class MasterDetailTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The rows cover the cases that matter: Ana has two lines, the first with two instalments
        // and the second with none; Luis has no lines at all; Eva has one line without
        // instalments.
        Employees = MakeDataSet(QStringLiteral("QryEmpleado"),
                                {{QStringLiteral("COD_EMPL"), TFieldType::ftInteger},
                                 {QStringLiteral("NOM_EMPL"), TFieldType::ftString, 20}},
                                {{1, u"Ana"}, {2, u"Luis"}, {3, u"Eva"}});
        Lines = MakeDataSet(QStringLiteral("QryDeven"),
                            {{QStringLiteral("ID"), TFieldType::ftInteger},
                             {QStringLiteral("COD_EMPL"), TFieldType::ftInteger},
                             {QStringLiteral("NOM_CONC"), TFieldType::ftString, 20},
                             {QStringLiteral("VAL"), TFieldType::ftInteger}},
                            {{1, 1, u"Sueldo", 100}, {2, 1, u"Bono", 50}, {3, 3, u"Sueldo", 200}});
        Instalments = MakeDataSet(
            QStringLiteral("QryCuota"),
            {{QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("NRO"), TFieldType::ftInteger}},
            {{1, 1}, {1, 2}});
        // The chain has two links: a move among the employees filters the lines, and a move among
        // the lines filters the instalments.
        Follow(*Employees, *Lines, QStringLiteral("COD_EMPL"), QStringLiteral("COD_EMPL"));
        Follow(*Lines, *Instalments, QStringLiteral("ID"), QStringLiteral("ID"));
        Load(QStringLiteral("master_detail.json"));
        Bind(QStringLiteral("EMPLE"), Employees.get());
        Bind(QStringLiteral("DEVEN"), Lines.get());
        Bind(QStringLiteral("CUOTA"), Instalments.get());
    }

    // Only installs the handler; the detail stays unfiltered until the master next scrolls. The
    // detail is captured by reference and must outlive the master's last scroll.
    static void Follow(data::TDataSet& master, data::TDataSet& detail, const QString& key,
                       const QString& field)
    {
        master.AfterScroll = [&detail, key, field](data::TDataSet& moved) {
            // An empty master has no key to read, so -1 is used, a value that none of the test's
            // rows carries, and the detail comes out empty as well.
            const int value = moved.IsEmpty() ? -1 : moved.FieldByName(key).AsInteger();
            detail.SetFilter(QStringLiteral("%1 = %2").arg(field).arg(value));
            detail.SetFiltered(true);
        };
    }

    std::unique_ptr<data::TClientDataSet> Employees, Lines, Instalments;
};

// Bono prints although it has no instalments, while Luis is dropped for having no lines, so
// leaving out a row is decided band by band. The master footer follows what was printed: two
// employees and 150 + 200 = 350.
TEST_F(MasterDetailTest, DetailsWalkTheirOwnRowsUnderEachMasterRow)
{
    const auto pages = Prepare();
    // Luis has no earned lines, so his row is left out; the detail header goes on page 2 again while
    // Eva's lines last; the master footer counts and totals what printed.
    const std::vector<TTexts> expected = {
        {"Página 1 Ana", "Empleados", "Ana", "hijo de Ana", "Devengos", "Sueldo 100", "cuota 1", "cuota 2",
         "Bono 50", "Total 150", "Eva", "hijo de Eva", "Devengos", "Sueldo 200"},
        {"Página 2 Eva", "Empleados", "Devengos", "Total 200", "Fin: 2 empleados, 350"},
    };
    EXPECT_EQ(pages, expected);
}

TEST_F(MasterDetailTest, MasterRowPrintsWithoutDetailRowsWhenAsked)
{
    // Luis now takes the place where Eva stood, index 10, right after Ana's ten texts. His detail
    // header does not print, as it belongs to rows he does not have, and the count rises to three
    // while the sum stays 350.
    Change([](TLayout& layout) { layout.FindBand(QStringLiteral("Maestro"))->PrintIfDetailEmpty = true; });
    const auto pages = Prepare();
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(Slice(pages[0], 10, 4), TTexts({"Luis", "hijo de Luis", "Eva", "hijo de Eva"}));
    EXPECT_EQ(pages.back().back(), "Fin: 3 empleados, 350");
}

// Eva's block, with her child band, lines and detail footer, is measured as one unit. It does not
// fit after Ana's, so page 1 ends at Ana's total instead of splitting Eva as the first test of
// this fixture does.
TEST_F(MasterDetailTest, MasterRowThatKeepsTogetherMovesWithItsDetails)
{
    Change([](TLayout& layout) { layout.FindBand(QStringLiteral("Maestro"))->KeepTogether = true; });
    const auto pages = Prepare();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].back(), "Total 150");
    // The master header open before Eva's block is printed again; the detail header moves with the block.
    EXPECT_EQ(pages[1], TTexts({"Página 2 Eva", "Empleados", "Eva", "hijo de Eva", "Devengos", "Sueldo 200",
                                "Total 200", "Fin: 2 empleados, 350"}));
    // The page header and the repeated master header stand above Eva, so the block starts at 25
    // and not at the top margin.
    EXPECT_EQ(Named(Report.PreparedPages().Pages[1], QStringLiteral("Empleado"))[0]->BoundsMm.top(), 25);
}

// ---------------------------------------------------------------------------------------------------
// Sub-reports side by side and several design pages.

class SubReportTest : public ReportTest {
protected:
    // Only the lines follow the employee. The instalments are left unfiltered, so the right-hand
    // sub-report prints the same four rows beside both employees.
    void SetUp() override
    {
        ReportTest::SetUp();
        Employees = MakeDataSet(QStringLiteral("QryEmpleado"),
                                {{QStringLiteral("COD_EMPL"), TFieldType::ftInteger},
                                 {QStringLiteral("NOM_EMPL"), TFieldType::ftString, 20}},
                                {{1, u"Ana"}, {3, u"Eva"}});
        Lines = MakeDataSet(QStringLiteral("QryDeven"),
                            {{QStringLiteral("COD_EMPL"), TFieldType::ftInteger},
                             {QStringLiteral("NOM_CONC"), TFieldType::ftString, 20}},
                            {{1, u"Sueldo"}, {1, u"Bono"}, {3, u"Prima"}});
        Instalments = MakeDataSet(QStringLiteral("QryCuota"),
                                  {{QStringLiteral("NRO"), TFieldType::ftInteger}}, {{1}, {2}, {3}, {4}});
        Employees->AfterScroll = [this](data::TDataSet& moved) {
            Lines->SetFilter(QStringLiteral("COD_EMPL = %1")
                                 .arg(moved.FieldByName(QStringLiteral("COD_EMPL")).AsInteger()));
            Lines->SetFiltered(true);
        };
        Load(QStringLiteral("subreports.json"));
        Bind(QStringLiteral("EMPLE"), Employees.get());
        Bind(QStringLiteral("DEVEN"), Lines.get());
        Bind(QStringLiteral("CUOTA"), Instalments.get());
    }

    std::unique_ptr<data::TClientDataSet> Employees, Lines, Instalments;
};

// Left: title at 15 and lines at 20 and 25, ending at 30. Right: four rows from 15, ending at 35.
// Eva therefore starts at 35, her left title at 40 and her line at 45. Occurrences count over the
// whole page, so Devengo 2 is Eva's.
TEST_F(SubReportTest, SubReportsPrintSideBySideAndFurtherPagesStartTheirOwnPage)
{
    const auto pages = Prepare();
    ASSERT_EQ(pages.size(), 2u);
    const TPreparedPage& page = Report.PreparedPages().Pages[0];
    struct TPlace {
        QString Name;
        std::size_t Occurrence;
        QPointF TopLeft;
    };
    // Ana's band at 10; both sub-reports from 15, the right one 40 further; Eva's band below the longer.
    const std::vector<TPlace> places = {
        {QStringLiteral("Empleado"), 0, {10, 10}}, {QStringLiteral("TituloIzquierdaTexto"), 0, {10, 15}},
        {QStringLiteral("Devengo"), 1, {10, 25}},  {QStringLiteral("Cuota"), 0, {50, 15}},
        {QStringLiteral("Cuota"), 3, {50, 30}},    {QStringLiteral("Empleado"), 1, {10, 35}},
        {QStringLiteral("Devengo"), 2, {10, 45}},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.Name.toStdString() + " " + std::to_string(place.Occurrence));
        const auto found = Named(page, place.Name);
        // Stops before the index is used when fewer copies were printed than the case expects.
        ASSERT_GT(found.size(), place.Occurrence);
        EXPECT_EQ(found[place.Occurrence]->BoundsMm.topLeft(), place.TopLeft);
    }
    EXPECT_EQ(TextsOf(page, QStringLiteral("Devengo")), TTexts({"Sueldo", "Bono", "Prima"}));
    EXPECT_EQ(pages[0].back(), "fin");
    // The design pages that sub-reports print are not printed on their own; the annex page is.
    EXPECT_EQ(pages[1], TTexts({"ANEXO 2"}));
    // A design page keeps its own size and margins: the annex is 100 by 50 with its text at (5,
    // 5), while the first page starts at (10, 10).
    EXPECT_EQ(Report.PreparedPages().Pages[1].SizeMm, QSizeF(100, 50));
    EXPECT_EQ(Named(Report.PreparedPages().Pages[1], QStringLiteral("AnexoTexto"))[0]->BoundsMm.topLeft(),
              QPointF(5, 5));
}

// A sub-report's top is taken after the memo above it has been stretched, so both columns start at
// the memo's real bottom edge.
TEST_F(SubReportTest, SubReportsMoveBelowAStretchedMemo)
{
    const QString text =
        QStringLiteral("[EMPLE.\"NOM_EMPL\"] con un texto largo que no cabe en una sola línea del memo");
    Change([&](TLayout& layout) {
        TLayoutObject& name = *layout.FindObject(QStringLiteral("Empleado"));
        name.Text = text;
        name.Stretch = true;
    });
    Prepare();
    const TPreparedPage& page = Report.PreparedPages().Pages[0];
    const TPageObject& name = *Named(page, QStringLiteral("Empleado"))[0];
    ASSERT_GT(name.BoundsMm.height(), 5);
    // Measures the evaluated text, with the employee's name filled in, since that is what was
    // wrapped; the expression in the design has another length.
    EXPECT_DOUBLE_EQ(name.BoundsMm.height(), TextHeightMm(name.Text, name.Style, 80));
    EXPECT_DOUBLE_EQ(Named(page, QStringLiteral("TituloIzquierdaTexto"))[0]->BoundsMm.top(),
                     name.BoundsMm.bottom());
    EXPECT_DOUBLE_EQ(Named(page, QStringLiteral("Cuota"))[0]->BoundsMm.top(), name.BoundsMm.bottom());
}

// The rows are replaced by twenty lines for Ana and none for Eva, which makes the left sub-report
// alone cross the page.
TEST_F(SubReportTest, LongSubReportGoesOnToTheNextPageAndTheReportFollowsIt)
{
    Lines->EmptyDataSet();
    for (int i = 1; i <= 20; ++i) {
        Lines->Append();
        Lines->FieldByName(QStringLiteral("COD_EMPL")).SetAsInteger(1);
        Lines->FieldByName(QStringLiteral("NOM_CONC")).SetAsString(QStringLiteral("C%1").arg(i));
        Lines->Post();
    }
    Prepare();
    const auto& pages = Report.PreparedPages().Pages;
    ASSERT_EQ(pages.size(), 3u);
    // Title at 15 and rows from 20 to 85 on page 1; the last six rows from the top of page 2.
    const auto first = Named(pages[0], QStringLiteral("Devengo"));
    ASSERT_EQ(first.size(), 14u);
    // The fourteenth row: 20 + 13 * 5 = 85, ending at the bottom limit of 90.
    EXPECT_EQ(first.back()->BoundsMm.topLeft(), QPointF(10, 85));
    const auto second = Named(pages[1], QStringLiteral("Devengo"));
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(second.front()->BoundsMm.topLeft(), QPointF(10, 10));
    // The right-hand sub-report stays beside the left one on page 1.
    EXPECT_EQ(TextsOf(pages[0], QStringLiteral("Cuota")),
              TTexts({"cuota 1", "cuota 2", "cuota 3", "cuota 4"}));
    EXPECT_EQ(Named(pages[0], QStringLiteral("Cuota"))[3]->BoundsMm.topLeft(), QPointF(50, 30));
    // Eva follows below the longer one, on page 2.
    const auto eva = Named(pages[1], QStringLiteral("Empleado"));
    ASSERT_EQ(eva.size(), 1u);
    EXPECT_EQ(eva[0]->Text, QStringLiteral("Eva"));
    // Six rows of 5 mm from the top margin end at 10 + 30 = 40. The report has to continue from
    // the page and height where the longer column ended, not from the shorter one on page 1. The
    // third page is the annex.
    EXPECT_EQ(eva[0]->BoundsMm.top(), 40);
}

// ---------------------------------------------------------------------------------------------------
// Objects, variables and functions.

class ObjectsReportTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // A picture of 4 by 2 pixels, stored as PNG bytes the way a blob field holds it. The
        // signature file is given another size, 6 by 3, so that mixing up the two sources would
        // show.
        QImage logo(4, 2, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QBuffer buffer(&LogoBytes);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        Companies = MakeDataSet(QStringLiteral("QryGnEmpre"),
                                {{QStringLiteral("NOM_EMPR"), TFieldType::ftString, 20},
                                 {QStringLiteral("LOGO"), TFieldType::ftBlob}},
                                {{u"Fespo", LogoBytes}, {u"Otra", Variant::Null()}});
        // The second company has a null logo, which covers a picture without content on the same
        // design object.
        Load(QStringLiteral("objects.json"));
        Bind(QStringLiteral("EMPRESA"), Companies.get());
        // Answers one function name, compared exactly, and refuses others by returning false.
        // arguments.at(0) throws if the call comes without an argument.
        Report.OnUserFunction = [](const QString& name, const std::vector<Variant>& arguments,
                                   Variant& result) {
            if (name != QLatin1String("Doble"))
                return false;
            result = 2 * arguments.at(0).ToInteger();
            return true;
        };
    }

    // The file is opened while preparing, so the name has to be set beforehand. Tests that do not
    // look at the picture pass an empty name, which is no error, unlike a name whose file is
    // missing.
    void SetSignatureFile(const QString& fileName)
    {
        Change([&](TLayout& layout) { layout.FindObject(QStringLiteral("Firma"))->FileName = fileName; });
    }

    QByteArray LogoBytes;
    std::unique_ptr<data::TClientDataSet> Companies;
};

TEST_F(ObjectsReportTest, ObjectsCarryTheirKindStyleAndPicture)
{
    // Deletes the folder when the test ends, so it must stay alive through the preparation that
    // reads the picture.
    QTemporaryDir folder;
    const QString signature = folder.filePath(QStringLiteral("firma.png"));
    QImage(6, 3, QImage::Format_RGB32).save(signature);
    SetSignatureFile(signature);
    Prepare();
    const TPreparedPage& page = Report.PreparedPages().Pages.at(0);

    const TPageObject& logo = *Named(page, QStringLiteral("Logo")).at(0);
    EXPECT_EQ(logo.Kind, TPageObjectKind::Picture);
    EXPECT_EQ(logo.Picture.size(), QSize(4, 2));
    EXPECT_TRUE(logo.Center);
    // A null blob still leaves an object on the page, with a null picture; it is not skipped.
    EXPECT_TRUE(Named(page, QStringLiteral("Logo")).at(1)->Picture.isNull());
    const TPageObject& firma = *Named(page, QStringLiteral("Firma")).at(0);
    EXPECT_EQ(firma.Picture.size(), QSize(6, 3));
    EXPECT_FALSE(firma.KeepAspectRatio);

    const TPageObject& line = *Named(page, QStringLiteral("Raya")).at(0);
    EXPECT_EQ(line.Kind, TPageObjectKind::Line);
    // A line is a rectangle without height, drawn as a single side of its frame; here the top one.
    EXPECT_EQ(line.BoundsMm, QRectF(10, 21, 80, 0));
    EXPECT_TRUE(line.Frame.Top);
    EXPECT_FALSE(line.Frame.Left);
    EXPECT_DOUBLE_EQ(line.Frame.WidthMm, 0.5);
    const TPageObject& box = *Named(page, QStringLiteral("Caja")).at(0);
    EXPECT_EQ(box.Kind, TPageObjectKind::Rectangle);
    EXPECT_TRUE(box.Frame.Left && box.Frame.Top && box.Frame.Right && box.Frame.Bottom);
    EXPECT_EQ(box.Frame.Color, QColor(Qt::blue));
    EXPECT_EQ(box.Fill, QColor(0xee, 0xee, 0xee));

    const TPageObject& company = *Named(page, QStringLiteral("Empresa")).at(0);
    EXPECT_TRUE(company.Style.AllowHtml);
    EXPECT_TRUE(company.Style.Font.Bold);
    EXPECT_EQ(company.Style.Font.SizePt, 12);
    EXPECT_EQ(company.Style.HorizontalAlign, THorizontalAlign::Center);
    const TPageObject& sum = *Named(page, QStringLiteral("Calculo")).at(0);
    EXPECT_EQ(sum.Style.HorizontalAlign, THorizontalAlign::Justify);
    EXPECT_TRUE(sum.Frame.Left && sum.Frame.Bottom && !sum.Frame.Top);
    EXPECT_EQ(Named(page, QStringLiteral("Fecha")).at(0)->Style.VerticalAlign, TVerticalAlign::Bottom);
    // An object that is not visible leaves nothing at all among the page's objects, not an empty
    // entry.
    EXPECT_TRUE(Named(page, QStringLiteral("Oculto")).empty());
}

// The event is asked first, for field names as well as for variables: answering NOM_EMPR hides the
// company name in both rows. Where it returns false, the field's value or the variable's default
// is used.
TEST_F(ObjectsReportTest, VariablesTakeTheValueEventElseTheirDefaultReadAtEachUse)
{
    SetSignatureFile({});
    struct TCase {
        QString Answered;
        TTexts Companies;
    };
    const std::vector<TCase> cases = {
        {{}, {"<b>Fespo</b> - Sin título - ", "<b>Otra</b> - Sin título - "}},
        // Names are compared exactly: "tit_repo" is not TIT_REPO.
        {QStringLiteral("tit_repo"), {"<b>Fespo</b> - Sin título - ", "<b>Otra</b> - Sin título - "}},
        {QStringLiteral("TIT_REPO"), {"<b>Fespo</b> - LIQUIDACION - ", "<b>Otra</b> - LIQUIDACION - "}},
        {QStringLiteral("NOM_EMPR"),
         {"<b>LIQUIDACION</b> - Sin título - ", "<b>LIQUIDACION</b> - Sin título - "}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Answered.toStdString());
        // Installed anew per case; the next preparation asks again, so no value from the case
        // before may linger.
        Report.OnGetValue = [&](const QString& name, Variant& value) {
            if (name != test.Answered)
                return false;
            value = QStringLiteral("LIQUIDACION");
            return true;
        };
        Prepare();
        EXPECT_EQ(TextsOf(Report.PreparedPages().Pages.at(0), QStringLiteral("Empresa")), test.Companies);
    }
}

// A function has to be declared before the event is consulted for it: Triple fails until
// AddFunction names it, and the handler then receives the declared name and the evaluated
// argument.
TEST_F(ObjectsReportTest, DeclaredFunctionsAnswerWithoutRegardToCase)
{
    SetSignatureFile({});
    Prepare();
    const TPreparedPage& page = Report.PreparedPages().Pages.at(0);
    EXPECT_EQ(TextsOf(page, QStringLiteral("Calculo")).at(0), "10 5.00");
    EXPECT_EQ(TextsOf(page, QStringLiteral("Fecha")).at(0),
              QDate::currentDate().toString(u"yyyy-MM-dd").toStdString());

    Change([](TLayout& layout) {
        layout.FindObject(QStringLiteral("Calculo"))->Text = QStringLiteral("[Triple(2)]");
    });
    // The fixture's handler is attached at this point but does not know Triple. The changed design
    // stays in place, so the preparation below differs only in the declaration and the handler.
    EXPECT_THROW(Report.PrepareReport(), rtl::Exception);
    Report.AddFunction(QStringLiteral("function Triple(pInValor: Integer): Integer;"));
    Report.OnUserFunction = [](const QString& name, const std::vector<Variant>& arguments, Variant& result) {
        result = name + QStringLiteral(" ") + arguments.at(0).ToString();
        return true;
    };
    Prepare();
    EXPECT_EQ(TextsOf(Report.PreparedPages().Pages.at(0), QStringLiteral("Calculo")).at(0), "Triple 2");
}

// A named file that does not exist stops the report with its path in the message, rather than
// printing an empty picture.
TEST_F(ObjectsReportTest, MissingPictureFileFailsThePreparation)
{
    SetSignatureFile(QStringLiteral("/no/existe/firma.png"));
    try {
        Report.PrepareReport();
        FAIL() << "sin archivo";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("No existe el archivo de imagen '/no/existe/firma.png'"));
    }
}

// ---------------------------------------------------------------------------------------------------
// Layout scripts.

TTexts ScriptLog;

// Greets each employee, shows the details band for Luis only, widens a memo row by row, starts Eva's
// row on a new page and numbers the title's page.
class TGreetingScript : public TReportScript {
public:
    // The same script object serves successive preparations of a loaded layout. Without the reset,
    // Luis would be row 5 instead of 2 in the second one, and his mark would stand 3 mm further
    // right and be 3 mm taller.
    void OnStartReport(TReport&) override { FRows = 0; }
    void OnFirst(TReport&, const QString& dataSet) override
    {
        ScriptLog.push_back("first " + dataSet.toStdString());
    }
    void OnNext(TReport&, const QString& dataSet) override
    {
        ScriptLog.push_back("next " + dataSet.toStdString());
    }
    void BeforePrint(TReport& report, TBand& band) override
    {
        // The hook runs for the other bands too; counting those would spoil FRows.
        if (band.Name != QLatin1String("Maestro"))
            return;
        ++FRows;
        const QString name = report.Calc(QStringLiteral("EMPLE.\"NOM_EMPL\"")).ToString();
        // What a hook changes stays changed for the following rows of the preparation, so each
        // property is assigned for every employee, false included. Setting Visible just for Luis
        // would leave the details showing for Eva.
        band.StartNewPage = name == QLatin1String("Eva");
        report.FindBand(QStringLiteral("Detalles"))->Visible = name == QLatin1String("Luis");
        report.FindObject(QStringLiteral("Saludo"))->Text = QStringLiteral("hola ") + name;
        report.FindObject(QStringLiteral("Marca"))->BoundsMm = QRectF(40 + FRows, 0, 30, 5 + FRows);
    }
    void AfterPrint(TReport&, TBand& band) override
    {
        ScriptLog.push_back("after " + band.Name.toStdString());
    }
    void BeforePrintObject(TReport& report, TLayoutObject& object) override
    {
        // Runs before the object is evaluated, so the text written here is the one printed. The
        // page number is already valid at this point.
        if (object.Name == QLatin1String("TituloTexto"))
            object.Text = QStringLiteral("titulo %1").arg(report.PageNumber());
    }

private:
    int FRows = 0;
};

// A registration that ends gives its layout back to the one it replaced (the host's own script after a
// module's is unloaded) and never takes a later one with it.
TEST(ReportScriptRegistry, TheLatestLivingRegistrationOfALayoutIsUsed)
{
    // A second script type, so that dynamic_cast tells which registration answered.
    class TOther : public TReportScript {};
    // Makes a new script per call. The checks use the result within the same expression, since the
    // temporary owner destroys it right after.
    const auto created = [] { return CreateReportScript(QStringLiteral("PruebaRegistro")); };
    EXPECT_EQ(created(), nullptr);
    {
        const TReportScriptRegistration host(QStringLiteral("PruebaRegistro"),
                                             [] { return std::make_unique<TGreetingScript>(); });
        {
            const TReportScriptRegistration module(QStringLiteral("PruebaRegistro"),
                                                   [] { return std::make_unique<TOther>(); });
            EXPECT_NE(dynamic_cast<TOther*>(created().get()), nullptr);
        }
        EXPECT_NE(dynamic_cast<TGreetingScript*>(created().get()), nullptr);

        // Held by pointer so that the earlier registration can end before the later one, the
        // reverse of what scopes would do.
        auto first = std::make_unique<TReportScriptRegistration>(QStringLiteral("PruebaRegistro"),
                                                                 [] { return std::make_unique<TOther>(); });
        const TReportScriptRegistration last(QStringLiteral("PruebaRegistro"),
                                             [] { return std::make_unique<TGreetingScript>(); });
        first.reset();
        EXPECT_NE(dynamic_cast<TGreetingScript*>(created().get()), nullptr) << "the later one stays";
    }
    // With the outer scope closed, no registration of the name is left and the lookup gives null
    // again.
    EXPECT_EQ(created(), nullptr);
}

TEST_F(ReportTest, ScriptsChangeTheBandsAndObjectsOfEachPreparation)
{
    // Registered before Load, because a report creates its script when it loads the layout.
    const TReportScriptRegistration script(QStringLiteral("PruebaScript"),
                                           [] { return std::make_unique<TGreetingScript>(); });
    auto employees =
        MakeDataSet(QStringLiteral("QryEmpleado"), {{QStringLiteral("NOM_EMPL"), TFieldType::ftString, 20}},
                    {{u"Ana"}, {u"Luis"}, {u"Eva"}});
    Load(QStringLiteral("script.json"));
    Bind(QStringLiteral("EMPLE"), employees.get());
    // Two rounds on one loaded layout show that neither the script's counter nor its edits to
    // bands and objects carry over.
    for (int preparation = 0; preparation < 2; ++preparation) {
        SCOPED_TRACE(preparation);
        ScriptLog.clear();
        const auto pages = Prepare();
        const std::vector<TTexts> expected = {
            {"titulo 1", "hola Ana", "marca", "hola Luis", "marca", "detalle Luis"},
            {"hola Eva", "marca"},
        };
        EXPECT_EQ(pages, expected);
        // Detalles is logged once, for Luis, as AfterPrint is not called for a band left
        // invisible. Three rows give one first and two next, and OnFirst comes after the title has
        // been placed.
        EXPECT_EQ(ScriptLog, TTexts({"after Titulo", "first EMPLE", "after Maestro", "next EMPLE",
                                     "after Maestro", "after Detalles", "next EMPLE", "after Maestro"}));
        const auto marks = Named(Report.PreparedPages().Pages[0], QStringLiteral("Marca"));
        ASSERT_EQ(marks.size(), 2u);
        // Luis is row 2: left edge 10 of margin + 40 + 2 = 52, height 5 + 2 = 7.
        EXPECT_EQ(marks[1]->BoundsMm, QRectF(52, 25, 30, 7));
    }
    // The design itself is left as it was.
    TLayout design = Report.Layout();
    EXPECT_EQ(design.FindObject(QStringLiteral("Saludo"))->Text, QStringLiteral("hola"));
    EXPECT_FALSE(design.FindBand(QStringLiteral("Detalles"))->Visible);
}

} // namespace
} // namespace reporting
