/*
 * Drives the data grid over client datasets and checks the link both ways: changes in the dataset
 * must reach the cells, titles and current row, and selections and edits made in the grid must
 * reach the dataset. The base fixture binds a grid to three records; the derived one rebinds that
 * grid to a second dataset with a pick list, an ellipsis button and a calculated column. A
 * scripted dialog service stands in while a test runs, so an error raised by a handler or a
 * refused edit is asserted as a recorded message. The case tables run in order on shared data, so
 * a case can depend on what the one before it left.
 */
#include "platform/OVorlixOPR/TVorlixDBgrid.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/UiApplication.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

class TVorlixDBgridTest : public ::testing::Test {
protected:
    // The grid is attached last, so its first read finds an open dataset with its three records
    // and the cursor on the first one. Until a test changes the order or filters, COD_PROT equals
    // RecNo and the grid row is RecNo - 1.
    void SetUp() override
    {
        // SetDialogs hands back the service it replaces; TearDown puts that one in again, so no
        // later test talks to a Script that has been destroyed.
        FReplaced = ui::SetDialogs(&Script);
        Prototipos.FieldDefs() = {{QStringLiteral("COD_PROT"), data::TFieldType::ftInteger},
                                  {QStringLiteral("NOM_PROT"), data::TFieldType::ftString, 40},
                                  {QStringLiteral("FEC_CREA"), data::TFieldType::ftDate}};
        // The structure is built from the field definitions, so they have to be filled in before
        // this call.
        Prototipos.CreateDataSet();
        Add(1, QStringLiteral("SUELDO BASICO"), QDate(2024, 1, 31));
        Add(2, QStringLiteral("HORAS EXTRAS"), QDate(2024, 2, 29));
        Add(3, QStringLiteral("BONIFICACIONES"), QDate(2025, 12, 1));
        // The appends leave the cursor on the third record; the tests expect to start on record 1.
        Prototipos.First();
        // Set after the cursor is placed, so the moves of the setup are not counted. A test that
        // checks the count sets it to zero right before the move it measures.
        Prototipos.AfterScroll = [this](data::TDataSet&) { ++Scrolls; };
        Grid.SetDataSource(&Source);
    }
    void TearDown() override { ui::SetDialogs(FReplaced); }

    // Appends and posts one record and leaves the cursor on it. Called with the grid attached, it
    // also makes the grid read its rows again through the dataset's notifications.
    void Add(int code, const QString& name, const QDate& date)
    {
        Prototipos.Append();
        Prototipos.FieldByName(QStringLiteral("COD_PROT")).SetAsInteger(code);
        Prototipos.FieldByName(QStringLiteral("NOM_PROT")).SetAsString(name);
        Prototipos.FieldByName(QStringLiteral("FEC_CREA")).SetAsDateTime(rtl::FromQDate(date));
        Prototipos.Post();
    }

    // Reads the cells through the grid and not through the dataset, so a comparison shows what the
    // grid has stored. A closed dataset gives no rows.
    std::vector<QStringList> Rows() const
    {
        std::vector<QStringList> rows;
        for (int row = 0; row < Grid.RecordCount(); ++row) {
            QStringList texts;
            for (int column = 0; column < Grid.model()->columnCount(); ++column)
                texts.push_back(Grid.CellText(row, column));
            rows.push_back(texts);
        }
        return rows;
    }
    // Takes the captions from the model's header data, the same path by which the view gets them
    // for painting.
    QStringList Titles() const
    {
        QStringList titles;
        for (int column = 0; column < Grid.model()->columnCount(); ++column)
            titles.push_back(Grid.model()->headerData(column, Qt::Horizontal).toString());
        return titles;
    }

    // Before any widget.
    ui::TApplication& Application = testing_support::UiApplication();
    ui::TScriptedDialogs Script;
    data::TClientDataSet Prototipos{QStringLiteral("Prototipos")};
    data::TDataSource Source{&Prototipos};
    TVorlixDBgrid Grid{QStringLiteral("DBGrid1")};
    int Scrolls = 0;

private:
    ui::TDialogService* FReplaced = nullptr;
};

TEST_F(TVorlixDBgridTest, ShowsTheVisibleFieldsUnderTheirLabelsAndFollowsTheData)
{
    EXPECT_EQ(Titles(), (QStringList{QStringLiteral("COD_PROT"), QStringLiteral("NOM_PROT"),
                                     QStringLiteral("FEC_CREA")}));
    // No display format is set yet, so dates show as day/month/year.
    EXPECT_EQ(Rows(),
              (std::vector<QStringList>{
                  {QStringLiteral("1"), QStringLiteral("SUELDO BASICO"), QStringLiteral("31/01/2024")},
                  {QStringLiteral("2"), QStringLiteral("HORAS EXTRAS"), QStringLiteral("29/02/2024")},
                  {QStringLiteral("3"), QStringLiteral("BONIFICACIONES"), QStringLiteral("01/12/2025")}}));

    Prototipos.FieldByName(QStringLiteral("NOM_PROT")).SetDisplayLabel(QStringLiteral("Nombre Prototipo"));
    Prototipos.FieldByName(QStringLiteral("FEC_CREA")).SetDisplayFormat(QStringLiteral("yyyy"));
    // Hiding the first field moves the others one column to the left: NOM_PROT becomes column 0
    // and FEC_CREA column 1. Cell (2, 1) is then the date of the third record, 01/12/2025, shown
    // as 2025 by the new format. The name is given in lower case and asked for in upper case to
    // show that case does not matter.
    Grid.SetFieldVisible(QStringLiteral("cod_prot"), false);
    EXPECT_FALSE(Grid.FieldVisible(QStringLiteral("COD_PROT")));
    EXPECT_EQ(Titles(), (QStringList{QStringLiteral("Nombre Prototipo"), QStringLiteral("FEC_CREA")}));
    EXPECT_EQ(Grid.CellText(2, 1), QStringLiteral("2025"));

    // Changes reach the grid through the dataset's own notifications.
    Prototipos.Last();
    Prototipos.Edit();
    Prototipos.FieldByName(QStringLiteral("NOM_PROT")).SetAsString(QStringLiteral("RECARGOS"));
    Prototipos.Post();
    EXPECT_EQ(Grid.CellText(2, 0), QStringLiteral("RECARGOS"));
    Add(4, QStringLiteral("COMISIONES"), QDate(2025, 1, 1));
    EXPECT_EQ(Grid.RecordCount(), 4);
    // Of the codes 1 to 4 the filter keeps 3 and 4, so row 0 becomes the record renamed to
    // RECARGOS. The text filters nothing until Filtered is set.
    Prototipos.SetFilter(QStringLiteral("COD_PROT > 2"));
    Prototipos.SetFiltered(true);
    EXPECT_EQ(Grid.RecordCount(), 2);
    EXPECT_EQ(Grid.CellText(0, 0), QStringLiteral("RECARGOS"));
    // Closing takes the columns away as well as the rows, since the columns come from the fields
    // of an open dataset.
    Prototipos.Close();
    EXPECT_EQ(Grid.RecordCount(), 0);
    EXPECT_EQ(Grid.model()->columnCount(), 0);
}

// Reading the rows makes each record current in turn; the scroll handlers of the dataset, which start
// detail queries in the suite's forms, must hear only of the moves that really happen.
TEST_F(TVorlixDBgridTest, TheCursorAndTheCurrentRowFollowEachOther)
{
    struct Case {
        const char* Name;
        std::function<void()> Move;
        int RecNo;
        int Scrolls;
    };
    // Each case starts where the last one ended: record 1, then 2, 3, back to 1, and there it
    // stays. The fourth case changes only the column, from 1 to 0, so the dataset must not scroll;
    // nor may it in the fifth, although a refresh visits all the records.
    const std::vector<Case> cases = {
        {"the dataset moves", [this] { Prototipos.Next(); }, 2, 1},
        {"a locate", [this] { Prototipos.Locate(QStringLiteral("COD_PROT"), 3); }, 3, 1},
        {"the user picks a row", [this] { Grid.setCurrentIndex(Grid.model()->index(0, 1)); }, 1, 1},
        {"the same row again", [this] { Grid.setCurrentIndex(Grid.model()->index(0, 0)); }, 1, 0},
        {"a refresh of the grid", [this] { Grid.Refresh(); }, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Scrolls = 0;
        c.Move();
        EXPECT_EQ(Prototipos.RecNo(), c.RecNo);
        // Records count from 1 and rows from 0; the vertical header marks the current row with the
        // triangle.
        EXPECT_EQ(Grid.currentIndex().row(), c.RecNo - 1);
        EXPECT_EQ(Grid.model()->headerData(c.RecNo - 1, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
        EXPECT_EQ(Scrolls, c.Scrolls);
    }
}

// A new order that leaves the current record where it was still reorders the grid; and reading the rows
// again in the middle of a walk over the dataset leaves the walk where it was, its end included.
TEST_F(TVorlixDBgridTest, OrderChangesAndWalksOverTheDataset)
{
    // HORAS EXTRAS is second by code and also second by name, between BONIFICACIONES and SUELDO
    // BASICO. RecNo stays 2, so the grid cannot tell the new order from the cursor's position.
    Prototipos.SetRecNo(2);
    Prototipos.SetIndexFieldNames(QStringLiteral("NOM_PROT"));
    EXPECT_EQ(Grid.CellText(0, 1), QStringLiteral("BONIFICACIONES"));
    EXPECT_EQ(Grid.CellText(2, 1), QStringLiteral("SUELDO BASICO"));

    QStringList walked;
    // Each Post makes the grid read all the rows in the middle of the loop. The walk goes on only
    // if that read puts back both the position and the end-of-data state. The field written is not
    // the one that orders the records, so they keep their places.
    for (Prototipos.First(); !Prototipos.Eof(); Prototipos.Next()) {
        walked.push_back(Prototipos.FieldByName(QStringLiteral("NOM_PROT")).AsString());
        Prototipos.Edit();
        Prototipos.FieldByName(QStringLiteral("FEC_CREA")).SetAsDateTime(rtl::FromQDate(QDate(2026, 1, 1)));
        Prototipos.Post();
        // Ends the test if a read sends the cursor back, which would otherwise keep the loop
        // running forever.
        ASSERT_LE(walked.size(), 3);
    }
    EXPECT_EQ(walked, (QStringList{QStringLiteral("BONIFICACIONES"), QStringLiteral("HORAS EXTRAS"),
                                   QStringLiteral("SUELDO BASICO")}));
    EXPECT_EQ(Grid.CellText(2, 2), QStringLiteral("01/01/2026"));
    // Loads the dataset's own data into it again, which opens it anew while the grid is attached.
    Prototipos.SetXMLData(Prototipos.XMLData());
    EXPECT_EQ(Grid.RecordCount(), 3);
    EXPECT_TRUE(Prototipos.Bof()) << "a fresh open starts at the beginning, also after the grid read it";
}

// Each grid hears the dataset through a link of its own, so attaching the second must not silence
// the first. The appended record is the fourth and stays current, hence row 3 in both.
TEST_F(TVorlixDBgridTest, TwoGridsOnOneDatasetBothFollowIt)
{
    TVorlixDBgrid other(QStringLiteral("Otra"));
    other.SetDataSource(&Source);
    Prototipos.Last();
    Add(9, QStringLiteral("EMBARGOS"), QDate(2025, 5, 5));
    EXPECT_EQ(Grid.RecordCount(), 4);
    EXPECT_EQ(other.RecordCount(), 4);
    EXPECT_EQ(other.currentIndex().row(), 3);
    EXPECT_EQ(Grid.currentIndex().row(), 3);
}

TEST_F(TVorlixDBgridTest, ADoubleClickRunsTheHandlerAndShowsItsError)
{
    Grid.resize(400, 200);
    Grid.show();
    int clicks = 0;
    // The exception must not travel out through Qt's event dispatch; the grid runs the handler as
    // a message-loop handler, which turns it into a dialog.
    Grid.OnDblClick = [&] {
        ++clicks;
        throw rtl::Exception(QStringLiteral("No hay fila elegida"));
    };
    const QPointF inside(5, 5);
    // Qt delivers mouse events of a scroll area to its viewport, which passes them on to the
    // view's own handler, so the event is sent there and its position is relative to the viewport.
    QMouseEvent press(QEvent::MouseButtonDblClick, inside, Grid.viewport()->mapToGlobal(inside),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Grid.viewport(), &press);
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(Script.Shown().size(), 1u);
    EXPECT_EQ(Script.Shown()[0].Text, QStringLiteral("No hay fila elegida"));
}

// Each edit lands on the record of its row, whichever record was current, and the grid shows what the
// field keeps; a text the field cannot take is shown as an error and leaves the record as it was.
TEST_F(TVorlixDBgridTest, AnEditPostsTheTextToTheRecordOfItsRow)
{
    int posts = 0;
    Prototipos.AfterPost = [&](data::TDataSet&) { ++posts; };
    Grid.SetReadOnly(false);
    struct Case {
        const char* Name;
        int Row;
        int Column;
        QString Text;
        QString Kept;
        bool Error;
        int Posts;
    };
    // The cases build on each other. The first writes PRIMAS to row 1, so the fourth offers the
    // text already there and must not post. The last is refused and row 1 keeps the date from the
    // setup, 29/02/2024, which the checks after the loop rely on.
    const std::vector<Case> cases = {
        {"a name on another record", 1, 1, QStringLiteral("PRIMAS"), QStringLiteral("PRIMAS"), false, 1},
        {"a number", 2, 0, QStringLiteral("33"), QStringLiteral("33"), false, 1},
        {"an empty date clears it", 0, 2, QString(), QString(), false, 1},
        {"the text the field has", 1, 1, QStringLiteral("PRIMAS"), QStringLiteral("PRIMAS"), false, 0},
        {"letters in a number", 0, 0, QStringLiteral("abc"), QStringLiteral("1"), true, 0},
        {"a date that does not exist", 1, 2, QStringLiteral("31/02/2024"), QStringLiteral("29/02/2024"), true,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        posts = 0;
        // The script keeps its messages from case to case, so only the growth of the list tells
        // whether this case showed one.
        const std::size_t shown = Script.Shown().size();
        EXPECT_EQ(Grid.model()->setData(Grid.model()->index(c.Row, c.Column), c.Text, Qt::EditRole),
                  !c.Error);
        ASSERT_EQ(Script.Shown().size(), shown + (c.Error ? 1 : 0));
        if (c.Error) {
            EXPECT_EQ(Script.Shown().back().Kind, ui::TMessageKind::Error);
        }
        // A refused text must not leave the dataset in edit state. The cursor ends on the record
        // of the edited row even then: an edit in row 2 leaves RecNo at 3.
        EXPECT_EQ(Prototipos.State(), data::TDataSetState::dsBrowse);
        EXPECT_EQ(Prototipos.RecNo(), c.Row + 1);
        // The column number serves as field index here only because this test hides no field.
        EXPECT_EQ(Prototipos.Fields(c.Column).AsString(), c.Kept);
        EXPECT_EQ(Grid.CellText(c.Row, c.Column), c.Kept);
        EXPECT_EQ(posts, c.Posts);
    }

    // A display format need not read back, so the editor starts from the field's own text.
    Prototipos.FieldByName(QStringLiteral("FEC_CREA")).SetDisplayFormat(QStringLiteral("yyyy"));
    Grid.Refresh();
    const QModelIndex date = Grid.model()->index(1, 2);
    EXPECT_EQ(Grid.model()->data(date, Qt::DisplayRole).toString(), QStringLiteral("2024"));
    EXPECT_EQ(Grid.model()->data(date, Qt::EditRole).toString(), QStringLiteral("29/02/2024"));
}

// A reviews grid: a sequence and a name only to read, the approval picked from a list into a one-letter
// field, the observation written by the dialog of the ellipsis button, and a calculated column.
class TVorlixDBgridEditTest : public TVorlixDBgridTest {
protected:
    // The base SetUp has to run first, as it installs the dialog script; the grid is then moved
    // from the first dataset to this one.
    void SetUp() override
    {
        TVorlixDBgridTest::SetUp();
        // The fields are added one by one, not through FieldDefs, because one of them is
        // calculated and has to be declared as such before the dataset is created.
        Revisiones.AddField({QStringLiteral("SEC_CUEN"), data::TFieldType::ftInteger});
        Revisiones.AddField({QStringLiteral("NOM_EMPL"), data::TFieldType::ftString, 40});
        Revisiones.AddField({QStringLiteral("ESTA_APRO"), data::TFieldType::ftString, 1});
        Revisiones.AddField({QStringLiteral("OBS_ERVA"), data::TFieldType::ftString, 150});
        Revisiones.AddField({QStringLiteral("DOBLE_SEC"), data::TFieldType::ftInteger},
                            data::TFieldKind::fkCalculated);
        // Sequence 2 gives 4. The value is worked out from another field and not typed, which is
        // why its cells cannot be edited.
        Revisiones.OnCalcFields = [](data::TDataSet& set) {
            set.FieldByName(QStringLiteral("DOBLE_SEC"))
                .SetAsInteger(2 * set.FieldByName(QStringLiteral("SEC_CUEN")).AsInteger());
        };
        Revisiones.CreateDataSet();
        // The field is read-only before any record exists, so the loop below does not write it and
        // NOM_EMPL stays empty.
        Revisiones.FieldByName(QStringLiteral("NOM_EMPL")).SetReadOnly(true);
        // Both literals decay to the same pointer type inside the pair, which lets the two pairs
        // form one list. The second record gets an empty approval, the case in which the pick list
        // must start on no item.
        for (const auto& [sequence, approval] : {std::pair{1, u"A"}, std::pair{2, u""}}) {
            Revisiones.Append();
            Revisiones.FieldByName(QStringLiteral("SEC_CUEN")).SetAsInteger(sequence);
            Revisiones.FieldByName(QStringLiteral("ESTA_APRO")).SetAsString(QString::fromUtf16(approval));
            Revisiones.FieldByName(QStringLiteral("OBS_ERVA"))
                .SetAsString(QStringLiteral("SIN OBSERVACIONES"));
            Revisiones.Post();
        }
        Revisiones.First();
        Revisiones.AfterPost = [this](data::TDataSet&) { ++Posts; };
        Grid.SetDataSource(&Revisions);
        Grid.SetColumnReadOnly(QStringLiteral("sec_cuen"), true);
        Grid.SetPickList(QStringLiteral("ESTA_APRO"),
                         {QStringLiteral("A - Aprobar"), QStringLiteral("R - Rechazar")});
        Grid.SetEditButton(QStringLiteral("OBS_ERVA"), true);
        // The grid has to be visible because hidden widgets cannot take the keyboard focus that
        // some tests give to the editor.
        Grid.resize(600, 200);
        Grid.show();
    }

    // Finds the column by its title, which works because no display label is set here and the
    // titles are the field names. A missing column is recorded as a failure and gives an invalid
    // index.
    QModelIndex Cell(int row, const QString& fieldName) const
    {
        for (int column = 0; column < Grid.model()->columnCount(); ++column)
            if (Grid.ColumnTitle(column) == fieldName)
                return Grid.model()->index(row, column);
        ADD_FAILURE() << "no column " << fieldName.toStdString();
        return {};
    }
    bool Editable(int row, const QString& fieldName) const
    {
        return Grid.model()->flags(Cell(row, fieldName)).testFlag(Qt::ItemIsEditable);
    }
    // Sends the key directly to the widget and then runs the event queue, so commits and closes
    // are over on return. An editor passed as target may have been closed by then; look it up
    // again before using it.
    static void Press(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&target, &press);
        // The editors commit and close through queued calls.
        QCoreApplication::processEvents();
    }
    // The ellipsis editor of the current cell.
    QLineEdit* EllipsisText() const
    {
        // The widget exists only while an editor is open on the current cell; otherwise the result
        // is null.
        QWidget* editor = Grid.indexWidget(Grid.currentIndex());
        return editor ? editor->findChild<QLineEdit*>() : nullptr;
    }
    QToolButton* EllipsisButton() const
    {
        QWidget* editor = Grid.indexWidget(Grid.currentIndex());
        return editor ? editor->findChild<QToolButton*>(QStringLiteral("EditButton")) : nullptr;
    }

    data::TClientDataSet Revisiones{QStringLiteral("Revisiones")};
    data::TDataSource Revisions{&Revisiones};
    int Posts = 0;
};

TEST_F(TVorlixDBgridEditTest, OnlyCellsOfEditableColumnsAndFieldsCanBeEdited)
{
    EXPECT_TRUE(Grid.ReadOnly());
    EXPECT_FALSE(Editable(0, QStringLiteral("ESTA_APRO"))) << "a grid is read-only until told otherwise";
    // The model has to refuse the write itself; it must not count on callers having looked at the
    // flags first.
    EXPECT_FALSE(
        Grid.model()->setData(Cell(0, QStringLiteral("ESTA_APRO")), QStringLiteral("R"), Qt::EditRole));

    Grid.SetReadOnly(false);
    struct Case {
        const char* Field;
        bool Editable;
    };
    const std::vector<Case> cases = {
        {"SEC_CUEN", false},  // a read-only column
        {"NOM_EMPL", false},  // a read-only field
        {"ESTA_APRO", true},  // a pick list
        {"OBS_ERVA", true},   // an ellipsis button does not make the cell read-only
        {"DOBLE_SEC", false}, // a calculated field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        EXPECT_EQ(Editable(1, QString::fromLatin1(c.Field)), c.Editable);
    }
    EXPECT_FALSE(
        Grid.model()->setData(Cell(0, QStringLiteral("SEC_CUEN")), QStringLiteral("9"), Qt::EditRole));
    EXPECT_EQ(Revisiones.FieldByName(QStringLiteral("SEC_CUEN")).AsInteger(), 1);
    EXPECT_EQ(Posts, 0);

    EXPECT_TRUE(Grid.ColumnReadOnly(QStringLiteral("SEC_CUEN")));
    Grid.SetColumnReadOnly(QStringLiteral("SEC_CUEN"), false);
    EXPECT_TRUE(Editable(1, QStringLiteral("SEC_CUEN")));
}

// The combo box starts on the item the field's letter begins, or on none; the field keeps the first
// letter of the item picked when the pick is committed with Enter, and nothing changes on Escape or when
// nothing was picked.
TEST_F(TVorlixDBgridEditTest, APickListOffersItsItemsAndTheFieldKeepsTheLetter)
{
    Grid.SetReadOnly(false);
    struct Case {
        const char* Name;
        int Row;
        QString Starts;
        int Pick;
        int Key;
        QString Kept;
    };
    // Row 0 starts with A and the first case makes it R, so the next two start on the second item.
    // Escape drops the pick of item 0, and index -1 with Enter writes nothing. In row 1 the field
    // is empty, so the text starts empty, and picking item 0 stores A.
    const std::vector<Case> cases = {
        {"picked and committed", 0, QStringLiteral("A - Aprobar"), 1, Qt::Key_Return, QStringLiteral("R")},
        {"picked and cancelled", 0, QStringLiteral("R - Rechazar"), 0, Qt::Key_Escape, QStringLiteral("R")},
        {"nothing picked", 0, QStringLiteral("R - Rechazar"), -1, Qt::Key_Enter, QStringLiteral("R")},
        {"an empty field starts on no item", 1, QString(), 0, Qt::Key_Enter, QStringLiteral("A")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QModelIndex cell = Cell(c.Row, QStringLiteral("ESTA_APRO"));
        Grid.setCurrentIndex(cell);
        // F2 is Qt's usual edit key; it opens the editor on the cell made current above.
        Press(Grid, Qt::Key_F2);
        auto* combo = dynamic_cast<QComboBox*>(Grid.indexWidget(cell));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(1), QStringLiteral("R - Rechazar"));
        EXPECT_EQ(combo->currentText(), c.Starts);
        combo->setCurrentIndex(c.Pick);
        Press(*combo, c.Key);
        EXPECT_EQ(Grid.indexWidget(cell), nullptr) << "the editor closes";
        EXPECT_EQ(Revisiones.RecNo(), c.Row + 1);
        EXPECT_EQ(Revisiones.FieldByName(QStringLiteral("ESTA_APRO")).AsString(), c.Kept);
        EXPECT_EQ(Grid.CellText(c.Row, cell.column()), c.Kept);
    }
    EXPECT_FALSE(Script.ShowedError());
}

// The button of the current cell runs the handler, and so does Ctrl+Enter on the grid or in the editor;
// the handler finds the field through SelectedField and writes it, and the editor shows what it wrote.
TEST_F(TVorlixDBgridEditTest, TheEllipsisButtonOfTheCurrentCellRunsTheHandler)
{
    int clicks = 0;
    QString selected;
    // The handler writes the record while the editor that holds the pressed button is still open.
    // Its Post makes the grid read the rows again, and the editor has to come through that with
    // the new text.
    Grid.OnEditButtonClick = [&] {
        ++clicks;
        selected = Grid.SelectedField() ? Grid.SelectedField()->FieldName() : QString();
        Revisiones.Edit();
        Revisiones.FieldByName(QStringLiteral("OBS_ERVA"))
            .SetAsString(QStringLiteral("OBSERVADA %1").arg(clicks));
        Revisiones.Post();
    };
    EXPECT_EQ(EllipsisButton(), nullptr) << "only the current cell of the column has the button";
    EXPECT_FALSE(Grid.SetSelectedField(QStringLiteral("NO_EXISTE")));
    ASSERT_TRUE(Grid.SetSelectedField(QStringLiteral("obs_erva")));
    EXPECT_EQ(Grid.currentIndex(), Cell(0, QStringLiteral("OBS_ERVA")));
    ASSERT_NE(EllipsisButton(), nullptr);
    ASSERT_NE(EllipsisText(), nullptr);
    EXPECT_TRUE(EllipsisText()->isReadOnly()) << "the grid is read-only, the button still works";
    EXPECT_EQ(EllipsisText()->text(), QStringLiteral("SIN OBSERVACIONES"));

    EllipsisButton()->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(selected, QStringLiteral("OBS_ERVA"));
    EXPECT_EQ(EllipsisText()->text(), QStringLiteral("OBSERVADA 1"));
    EXPECT_EQ(Grid.CellText(0, Grid.currentIndex().column()), QStringLiteral("OBSERVADA 1"));

    Press(Grid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 2);
    // Enter on the numeric keypad arrives with the keypad modifier added, so the shortcut must
    // look for Ctrl among the modifiers and not compare the whole set.
    Press(*EllipsisText(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(EllipsisText()->text(), QStringLiteral("OBSERVADA 3"));

    // Another column: no button and nothing on Ctrl+Enter.
    const QModelIndex observation = Grid.currentIndex();
    // Leaving the column must close the ellipsis editor, so its old cell has no widget any more.
    ASSERT_TRUE(Grid.SetSelectedField(QStringLiteral("ESTA_APRO")));
    EXPECT_EQ(Grid.SelectedField()->FieldName(), QStringLiteral("ESTA_APRO"));
    EXPECT_EQ(Grid.indexWidget(observation), nullptr);
    Press(Grid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 3);

    // A handler that raises is shown and goes no further.
    Grid.OnEditButtonClick = [&] {
        ++clicks;
        throw rtl::Exception(QStringLiteral("No hay revisiones"));
    };
    ASSERT_TRUE(Grid.SetSelectedField(QStringLiteral("OBS_ERVA")));
    EllipsisButton()->click();
    EXPECT_EQ(clicks, 4);
    ASSERT_EQ(Script.Shown().size(), 1u);
    EXPECT_EQ(Script.Shown()[0].Text, QStringLiteral("No hay revisiones"));
    EXPECT_EQ(Revisiones.State(), data::TDataSetState::dsBrowse);
}

// In an editable grid the text typed beside the button is written once, when it is finished: with Enter,
// when the focus leaves it, or before the grid moves to another record; in a read-only grid it cannot be
// typed.
TEST_F(TVorlixDBgridEditTest, TheTextBesideTheButtonIsWrittenOnlyWhereTheCellIsEditable)
{
    // A widget reports focus only in the active window, and the activation has to be processed
    // before the loop relies on it.
    Grid.activateWindow();
    QCoreApplication::processEvents();
    struct Case {
        const char* Name;
        bool ReadOnly;
        std::function<void()> Finish;
        bool Written;
        int RecNo;
    };
    // Each written case adds the typed text once more to record 1, so the expected value is built
    // from the text read just before. Moving down comes last because it leaves the cursor on
    // record 2, while the loop types into the current record and checks row 0.
    const std::vector<Case> cases = {
        {"read-only grid", true, [this] { Press(*EllipsisText(), Qt::Key_Return); }, false, 1},
        {"Enter", false, [this] { Press(*EllipsisText(), Qt::Key_Return); }, true, 1},
        {"the focus leaves", false, [this] { Grid.setFocus(); }, true, 1},
        {"down to the next record", false, [this] { Press(*EllipsisText(), Qt::Key_Down); }, true, 2},
    };
    const int observation = Cell(0, QStringLiteral("OBS_ERVA")).column();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // From the second case on the cell is already current, so the new setting has to reach its
        // editor without a move between cells.
        Grid.SetReadOnly(c.ReadOnly);
        ASSERT_TRUE(Grid.SetSelectedField(QStringLiteral("OBS_ERVA")));
        QLineEdit* text = EllipsisText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->isReadOnly(), c.ReadOnly);
        text->setFocus();
        ASSERT_TRUE(text->hasFocus());
        const QString before = Grid.CellText(0, observation);
        for (const QChar letter : QStringLiteral(" Y MAS")) {
            // The line edit inserts the text carried by the event, so the key code does not
            // matter.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
            QCoreApplication::sendEvent(text, &press);
        }
        Posts = 0;
        c.Finish();
        EXPECT_EQ(Grid.CellText(0, observation), c.Written ? before + QStringLiteral(" Y MAS") : before);
        // Exactly one post is expected even when one action could finish the text twice, as Down
        // does by moving the record and taking the editor away.
        EXPECT_EQ(Posts, c.Written ? 1 : 0);
        EXPECT_EQ(Revisiones.RecNo(), c.RecNo);
        EXPECT_EQ(Grid.currentIndex(), Cell(c.RecNo - 1, QStringLiteral("OBS_ERVA")));
    }
    EXPECT_EQ(Revisiones.FieldByName(QStringLiteral("OBS_ERVA")).AsString(),
              QStringLiteral("SIN OBSERVACIONES"))
        << "the next record is as it was";
}

} // namespace
