/*
 * Drives the reviews page of the parameter form as a user would and checks what reaches the grid,
 * the NM_DMREV table, the message boxes and the mail log. SetUp runs a settlement that fills
 * cdsRevisiones, so the tests work on rows the run produced. Some helpers act on the form, others
 * read the results back from the database file or the shown dialogs. They share the data set's
 * cursor: walking the rows leaves it moved, so a test positions it again before it reads the
 * current row. ShownBefore separates the dialogs of the step under test from the earlier ones.
 */
#include "catalog/DNmFespo.h"
#include "db/DemoData.h"
#include "module/UNmFespo.h"
#include "module/UNmRevision.h"
#include "module/form_fixture.h"
#include "platform/OVorlixOPR/TVSDBQbe.h"
#include "platform/OVorlixOPR/TVorlixDBgrid.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Text.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/LocalDesktop.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// REVISOR1 (employee 79456123 of company 1) reviews the settlements of company 1. Each test runs the
// settlement of company 1 as that user, which leaves the reviews page with the user's reviews; the local
// data folder and the desktop's opener are the test's own.
class ReviewsTest : public form_testing::ParameterFormTest {
protected:
    void SetUp() override
    {
        ParameterFormTest::SetUp();
        Reload(QStringLiteral("REVISOR1"));
        Form().VSDBQbe1->Vquery(QStringLiteral(" AND a.cod_empr = 1"));
        Form().EdtFecCesan->SetText(db::DemoProcessDate().toString(QStringLiteral("dd/MM/yyyy")));
        Form().chkPDF->click();
        // The request refuses a checked PDF option with an empty folder, so the run needs this
        // path before the button is clicked.
        Form().edtRutaPDF->SetText(Documents.path());
        Form().btnEnviaCorreo->click();
        // The tests address the second row by number, so fewer than two reviews would leave them
        // without a subject. The texts shown so far are printed because a refused request explains
        // itself in a dialog.
        ASSERT_GE(Reviews().RecordCount(), 2) << ShownTexts().toStdString();
        // No form driver is carried into the test; one that opens the observation dialog installs
        // its own.
        Dialogs.SetFormDriver({});
        // Taken last, because the run itself shows messages: its result and the request to approve
        // or reject.
        ShownBefore = Dialogs.Shown().size();
    }

    static data::TClientDataSet& Reviews() { return DtmNmFespo->cdsRevisiones; }
    // Reads the current row only, so the result depends on where the cursor was left.
    static QString Text(const char* field)
    {
        return Reviews().FieldByName(QString::fromLatin1(field)).AsString();
    }

    // The column of a field in the reviews grid.
    static int Column(const QString& title)
    {
        // The search goes by title, so a test does not depend on the position of a column. A
        // missing title is recorded with ADD_FAILURE because the fatal ASSERT macros cannot be
        // used in a function that returns a value.
        for (int column = 0; column < Form().DBGrid1->model()->columnCount(); ++column)
            if (Form().DBGrid1->ColumnTitle(column) == title)
                return column;
        ADD_FAILURE() << "no column " << title.toStdString();
        return -1;
    }

    // The user picks a decision from the list of the state column of a row (from 0).
    static void Decide(int row, const QString& item)
    {
        QAbstractItemModel& model = *Form().DBGrid1->model();
        // The item is the whole list text, such as "R - Rechazar", while the validation compares
        // ESTA_APRO with the bare letters A and R; the grid does the reduction, so the edit goes
        // through its model and not straight to the field. A failed assertion leaves this helper
        // only, not the calling test.
        ASSERT_TRUE(model.setData(model.index(row, Column(QStringLiteral("Estado"))), item, Qt::EditRole));
    }

    // Ctrl+Enter on a cell of a row: the cell's ellipsis, when its column has one.
    static void Ellipsis(int row, const QString& field)
    {
        // Rows count from 0 here and from 1 in the data set: row 1 is record 2.
        Reviews().SetRecNo(row + 1);
        // The form's handler looks at the selected field to decide whether to open the dialog, so
        // the selection must precede the key.
        ASSERT_TRUE(Form().DBGrid1->SetSelectedField(field));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
        // sendEvent delivers the key at once and returns after it is handled, the modal dialog
        // included. The driver that answers the dialog must therefore be installed before this
        // call.
        QCoreApplication::sendEvent(Form().DBGrid1, &press);
    }

    // The observation dialog as the user fills it: the text typed, then the button pressed.
    void AnswerObservation(const QString& typed, bool accept = true)
    {
        // The text and the choice are captured by value because the driver runs later, when a
        // dialog opens, after this method has returned. It stays installed until another one
        // replaces it.
        Dialogs.SetFormDriver([this, typed, accept](ui::TModalForm& form) {
            ++DialogsOpened;
            // The cast to a reference throws if the form opened is not the observation dialog, so
            // a wrong form cannot pass for the right one.
            auto& dialog = dynamic_cast<TFrmNmRevision&>(form);
            dialog.mmoObservaciones->setPlainText(typed);
            (accept ? dialog.btnAceptar : dialog.btnCancelar)->click();
        });
    }

    // The stored decision of the current review row: EST_APRO | OBS_ERVA | FEC_APRO | ACT_USUA | ACT_ESTA.
    QString Stored() const
    {
        // Reads the database file directly, so the result is what was stored and not what the data
        // set holds in memory.
        const data::TSqliteDatabase database(Server().DatabasePath());
        const data::TDataPacket rows = database.Query(
            QStringLiteral(
                "SELECT EST_APRO, OBS_ERVA, FEC_APRO, ACT_USUA, ACT_ESTA FROM NM_DMREV WHERE COD_EMPR = 1 "
                "AND COD_EMPL = :E AND NRO_CONT = :C AND SEC_UENC = :S AND COD_REMP = :R AND NRO_RCON = :N"),
            [](const QString& name) -> rtl::Variant {
                // Maps each query parameter to a field of the current review. The sequence is the
                // one to watch: the table column is SEC_UENC, the data set's field SEC_CUEN.
                const QHash<QString, QString> fields{{QStringLiteral("E"), QStringLiteral("COD_EMPL")},
                                                     {QStringLiteral("C"), QStringLiteral("NRO_CONT")},
                                                     {QStringLiteral("S"), QStringLiteral("SEC_CUEN")},
                                                     {QStringLiteral("R"), QStringLiteral("COD_REMP")},
                                                     {QStringLiteral("N"), QStringLiteral("NRO_RCON")}};
                return Reviews().FieldByName(fields.value(name)).Value();
            });
        // A key that does not match exactly one row gives a count such as "0 filas" instead of
        // values, so a comparison fails readably and Rows[0] is never read from an empty result.
        if (rows.Rows.size() != 1)
            return QStringLiteral("%1 filas").arg(rows.Rows.size());
        // Null is written as "null" and an empty text as nothing, which keeps the two apart: an
        // approval without observation reads "A |  | date | REVISOR1 | M".
        QStringList values;
        for (const rtl::Variant& value : rows.Rows[0])
            values << (value.IsNull() ? QStringLiteral("null") : value.ToString());
        return values.join(QStringLiteral(" | "));
    }
    // The decisions in data set order, so that element 0 belongs to the first review. The walk
    // leaves the cursor at the end; callers that need a row must position it again.
    std::vector<QString> StoredRows() const
    {
        std::vector<QString> stored;
        for (Reviews().First(); !Reviews().Eof(); Reviews().Next())
            stored.push_back(Stored());
        return stored;
    }

    // The placeholder text tells a log that was not written from one that is empty.
    QString MailLog() const
    {
        QFile file(MailLogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                              : QStringLiteral("(sin archivo)");
    }
    // The end of the path repeats the relative name that the form's code gives to RutaProducto;
    // the beginning lies in the test's own data folder.
    QString MailLogPath() const
    {
        return Local.Path(QStringLiteral("Selvanorte/Vorlix/Tmp/VNmGaspu/MailLogRevisores.txt"));
    }
    QStringList Opened(int expected) const { return Local.Opened(expected); }
    // Starts at index ShownBefore: with a mark of 2 and three dialogs shown, only the third is
    // returned. Tests that click repeatedly move the mark before each click.
    QStringList ShownSince() const
    {
        QStringList texts;
        for (std::size_t i = ShownBefore; i < Dialogs.Shown().size(); ++i)
            texts << Dialogs.Shown()[i].Text;
        return texts;
    }

    // Members are built before SetUp runs, so the test's own folders and opener are in place when
    // the settlement starts.
    testing_support::LocalDesktop Local;
    // Receives the PDFs of the run; the folder is deleted with the test object.
    QTemporaryDir Documents;
    std::size_t ShownBefore = 0;
    // Counted by the driver of AnswerObservation. It is not reset there, so a loop over cases sets
    // it to 0 itself.
    int DialogsOpened = 0;
};

// The run leaves the user's reviews on the page, with the assignment's columns hidden and the decision
// and observation the only ones to work on.
TEST_F(ReviewsTest, TheRunListsTheUsersReviewsInTheGrid)
{
    // An in-process run that leaves reviews brings this page to the front by itself.
    EXPECT_EQ(Form().pgeProceso->currentWidget(), Form().TabRevison);
    TVorlixDBgrid& grid = *Form().DBGrid1;
    QStringList titles;
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        titles << grid.ColumnTitle(column);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Secuencial"), QStringLiteral("Identificación"),
                                   QStringLiteral("Contrato"), QStringLiteral("Nombres"),
                                   QStringLiteral("Apellidos"), QStringLiteral("Usuario Liquidación"),
                                   QStringLiteral("Estado"), QStringLiteral("Observaciones")}));
    EXPECT_EQ(grid.RecordCount(), Reviews().RecordCount());
    // Observaciones is not editable in place, although the user may change it: its text enters
    // through the ellipsis and the dialog.
    for (int column = 0; column < titles.size(); ++column)
        EXPECT_EQ(bool(grid.model()->flags(grid.model()->index(0, column)) & Qt::ItemIsEditable),
                  titles[column] == QStringLiteral("Estado"))
            << titles[column].toStdString();
    EXPECT_EQ(grid.PickList(QStringLiteral("ESTA_APRO")),
              (QStringList{QStringLiteral("A - Aprobar"), QStringLiteral("R - Rechazar")}));
    // The button stays hidden because the grid's ellipsis clicks it from code, which works on a
    // hidden button.
    EXPECT_TRUE(Form().btnRevision->isHidden());
}

// Works on the second row throughout, so the first can show afterwards that a neighbour was not
// touched.
TEST_F(ReviewsTest, TheEllipsisOfTheObservationsWritesTheAcceptedObservation)
{
    // The blanks at both ends are the point: the form must keep the text as typed, and a trim
    // anywhere on the way would show.
    const QString reason = QStringLiteral("  Falta el soporte de las horas extras.  ");
    struct TCase {
        const char* What;
        QString Field;
        QString Typed;
        bool Accept;
        int Dialogs;
        QString Observation; // after the dialog
    };
    // The accepted case has to come last: the two before it expect the same row to be still
    // without observation.
    const std::vector<TCase> cases{
        {"another column opens nothing", QStringLiteral("NOM_EMPL"), reason, true, 0, QString()},
        {"cancelled", QStringLiteral("OBS_ERVA"), reason, false, 1, QString()},
        {"accepted, stored untrimmed", QStringLiteral("OBS_ERVA"), reason, true, 1, reason},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        DialogsOpened = 0;
        AnswerObservation(c.Typed, c.Accept);
        Ellipsis(1, c.Field);
        EXPECT_EQ(DialogsOpened, c.Dialogs);
        EXPECT_EQ(Text("OBS_ERVA"), c.Observation);
        // Editing and posting must leave the cursor on the edited row.
        EXPECT_EQ(Reviews().RecNo(), 2);
    }
    Reviews().First();
    EXPECT_TRUE(Text("OBS_ERVA").isEmpty()) << "only the current row changes";

    DialogsOpened = 0;
    Reviews().EmptyDataSet();
    // The handler is called directly because an empty set has no row to position on. The last case
    // left OBS_ERVA selected, so it is the check for an empty set that keeps the dialog closed.
    Form().DBGrid1EditButtonClick();
    EXPECT_EQ(DialogsOpened, 0) << "an empty grid opens nothing";
}

// A blank observation is refused and the dialog stays open; the memo holds no more than the column.
TEST_F(ReviewsTest, TheObservationDialogRefusesABlankObservation)
{
    TFrmNmRevision dialog(&Form());
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Revisiones - Observaciones"));
    dialog.mmoObservaciones->setPlainText(QStringLiteral(" \r\n "));
    // The driver runs inside ShowModal below, while the dialog is still in scope, which is what
    // allows the capture by reference.
    Dialogs.SetFormDriver([&](ui::TModalForm&) {
        dialog.btnAceptar->click();
        EXPECT_TRUE(dialog.isVisible());
        // A result of None keeps the modal loop going, so the refusal leaves the user in the
        // dialog to correct the text.
        EXPECT_EQ(dialog.ModalResult(), ui::TModalResult::None);
        // 200 characters exceed the limit, and the memo cuts them down to MaxObservaciones instead
        // of refusing them.
        dialog.mmoObservaciones->setPlainText(QString(200, u'x'));
        EXPECT_EQ(dialog.mmoObservaciones->toPlainText().size(), TFrmNmRevision::MaxObservaciones);
        dialog.btnAceptar->click();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::TModalResult::Ok);
    // Exactly one message is expected: the blank text caused it, and the cut text was accepted
    // without another.
    EXPECT_EQ(ShownSince(),
              QStringList{QStringLiteral("Error al diligenciar el formulario de Revisión. Error: "
                                         "Debe diligenciar el campo Observaciones")});
}

// Every row needs a decision and every rejection its reason before anything is stored.
TEST_F(ReviewsTest, GestionarStoresNothingWhileAReviewIsIncomplete)
{
    // Taken before the first click, as the state each refused attempt must leave unchanged.
    const std::vector<QString> before = StoredRows();
    struct TCase {
        const char* What;
        QString Decision;        // of the second row; the first is approved
        const char* Observation; // null: the row's own (none)
        QString Message;         // after "Identificación [..] y Contrato [..]"
    };
    // The order matters: the first case needs the second row still undecided, and the rejection
    // set by the second case stays for the third. A null observation leaves the field untouched,
    // while "" writes an empty text to it.
    const std::vector<TCase> cases{
        {"no decision", QString(), nullptr, QStringLiteral(": No ha selecionado Estado.")},
        {"rejected without a reason", QStringLiteral("R - Rechazar"), nullptr,
         QStringLiteral(": No ha ingresado una Obserbación.")},
        {"rejected with an empty reason", QStringLiteral("R - Rechazar"), "",
         QStringLiteral(": No ha ingresado una Obserbación.")},
    };
    Decide(0, QStringLiteral("A - Aprobar"));
    // The validation stops at the first incomplete row, so the others are approved to make the
    // second the only one it can name.
    for (int row = 2; row < Reviews().RecordCount(); ++row)
        Decide(row, QStringLiteral("A - Aprobar"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        if (!c.Decision.isEmpty())
            Decide(1, c.Decision);
        if (c.Observation) {
            // Written straight to the data set because the dialog path discards an empty text and
            // could not produce this case.
            Reviews().SetRecNo(2);
            Reviews().Edit();
            Reviews().FieldByName(QStringLiteral("OBS_ERVA")).SetAsString(QString::fromUtf8(c.Observation));
            Reviews().Post();
        }
        ShownBefore = Dialogs.Shown().size();
        Form().btn2->click();
        // Text reads the current row, so the cursor is put on the refused one to build the
        // expected message.
        Reviews().SetRecNo(2);
        EXPECT_EQ(ShownSince(), QStringList{QStringLiteral("Identificación [%1] y Contrato [%2]")
                                                .arg(Text("COD_REMP"), Text("NRO_RCON")) +
                                            c.Message});
        EXPECT_EQ(StoredRows(), before);
        // The validation runs before the part that writes the log, so a refusal leaves no file.
        EXPECT_FALSE(QFile::exists(MailLogPath()));
    }
}

// Each decision is stored for the user, the reviewers hear of it, and their answers go to the mail log,
// one per row in row order, which is opened.
TEST_F(ReviewsTest, GestionarStoresEachDecisionAndNotifiesTheReviewers)
{
    const int rows = Reviews().RecordCount();
    Decide(0, QStringLiteral("R - Rechazar"));
    AnswerObservation(QStringLiteral("La fecha de retiro no coincide."));
    Ellipsis(0, QStringLiteral("OBS_ERVA"));
    for (int row = 1; row < rows; ++row)
        Decide(row, QStringLiteral("A - Aprobar"));

    Form().btn2->click();

    EXPECT_TRUE(ShownSince().isEmpty()) << ShownSince().join(u'\n').toStdString();
    // The same function gives the date that the form stores in FEC_APRO.
    const QString today = rtl::DateToStr(rtl::Today());
    const std::vector<QString> stored = StoredRows();
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(stored[0],
              QStringLiteral("R | La fecha de retiro no coincide. | %1 | REVISOR1 | M").arg(today));
    for (int row = 1; row < rows; ++row)
        EXPECT_EQ(stored[static_cast<std::size_t>(row)],
                  QStringLiteral("A |  | %1 | REVISOR1 | M").arg(today))
            << "an approval needs no observation";

    // The form joins the answers with CR LF. An answer may itself span lines, so the loop below
    // looks for names and does not count lines.
    const QStringList log = MailLog().split(QStringLiteral("\r\n"));
    QStringList names;
    for (Reviews().First(); !Reviews().Eof(); Reviews().Next())
        names << rtl::Trim(Text("NOM_EMPL")) + u' ' + rtl::Trim(Text("APE_EMPL"));
    // Index of the last name found. It starts at -1 so that the first search begins at names[0];
    // after a match at 0 the next begins at names[1], and a line without a name leaves it as it
    // is.
    int row = -1;
    for (const QString& line : log) {
        // Each answer names the employee of its row; the answers come in row order.
        const auto next = std::find_if(names.begin() + row + 1, names.end(),
                                       [&](const QString& name) { return line.contains(name); });
        if (next != names.end())
            row = static_cast<int>(next - names.begin());
    }
    EXPECT_EQ(row, rows - 1) << MailLog().toStdString();
    EXPECT_TRUE(MailLog().contains(QStringLiteral("Correo a"))) << MailLog().toStdString();
    EXPECT_EQ(Opened(1), QStringList{MailLogPath()});
}

// A row whose update fails stops the storing there: the rows before it are stored and notified, the log
// of their answers is still written and opened, the rows after it are left.
TEST_F(ReviewsTest, AFailedUpdateStopsAtItsRowAndStillWritesTheMailLog)
{
    const int rows = Reviews().RecordCount();
    for (int row = 0; row < rows; ++row)
        Decide(row, QStringLiteral("A - Aprobar"));
    // The decisions just taken exist only in the data set, so this is still the stored state from
    // before the click.
    const std::vector<QString> before = StoredRows();
    // StoredRows left the cursor at the end; the second row is needed to read its keys.
    Reviews().SetRecNo(2);
    const QString blocked = Text("COD_REMP");
    const QString failed =
        QStringLiteral("Identificación [%1] y Contrato [%2]").arg(blocked, Text("NRO_RCON"));
    // Undoes either block and changes nothing when there is none. A SEC_UENC of 5 that was moved
    // to 100005 is above 100000 and returns to 5.
    const QString unblock = QStringLiteral("DROP TRIGGER IF EXISTS BLOQUEO; UPDATE NM_DMREV SET SEC_UENC = "
                                           "SEC_UENC - 100000 WHERE SEC_UENC > 100000;");
    struct TCase {
        const char* What;
        QString Block; // a statement that makes the second row's update fail
        QString Message;
    };
    // Two ways for an update to fail: the trigger makes the database raise an error, while the
    // moved SEC_UENC makes the update match no row, which only the form's check of the row count
    // notices.
    const std::vector<TCase> cases{
        {"the database refuses",
         QStringLiteral("CREATE TRIGGER BLOQUEO BEFORE UPDATE ON NM_DMREV WHEN NEW.COD_REMP = %1 "
                        "BEGIN SELECT RAISE(ABORT, 'registro bloqueado'); END")
             .arg(blocked),
         QStringLiteral("registro bloqueado")},
        {"the review row is gone",
         QStringLiteral(
             "UPDATE NM_DMREV SET SEC_UENC = SEC_UENC + 100000 WHERE COD_EMPR = 1 AND COD_REMP = %1")
             .arg(blocked),
         QStringLiteral("el registro de la revisión no existe")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        {
            data::TSqliteDatabase database(Server().DatabasePath());
            // The old block goes first: the trigger of the first case would also refuse the update
            // with which the second moves the row.
            database.ExecuteScript(unblock);
            database.ExecuteScript(c.Block);
        }
        // Removed so that the log found after the click can only come from this run.
        QFile::remove(MailLogPath());
        ShownBefore = Dialogs.Shown().size();
        Form().btn2->click();

        // A single message, since the form adds a failure to write the log to the same text.
        ASSERT_EQ(ShownSince().size(), 1);
        EXPECT_TRUE(ShownSince()[0].startsWith(QStringLiteral("Error actualizando registro ") + failed +
                                               QStringLiteral(" en NM_DMREV: ")))
            << ShownSince()[0].toStdString();
        EXPECT_TRUE(ShownSince()[0].contains(c.Message)) << ShownSince()[0].toStdString();
        const std::vector<QString> after = StoredRows();
        EXPECT_TRUE(after[0].startsWith(QStringLiteral("A | "))) << "the row before is stored";
        // Index 1 is left out because it is the blocked row; in the second case its key finds
        // nothing.
        for (std::size_t row = 2; row < after.size(); ++row)
            EXPECT_EQ(after[row], before[row]) << "the rows after are left";
        EXPECT_TRUE(MailLog().contains(QStringLiteral("Correo a"))) << MailLog().toStdString();
    }
    // The loop unblocks only before a case, so the block of the last one is taken away here.
    data::TSqliteDatabase(Server().DatabasePath()).ExecuteScript(unblock);
}

// The selection button closes the reviews and leaves an empty employee list until the next search.
TEST_F(ReviewsTest, ANewSelectionClosesTheReviews)
{
    Form().VSDBQbe1Click();
    EXPECT_FALSE(Form().pgeProceso->isTabVisible(Form().pgeProceso->indexOf(Form().TabRevison)));
    EXPECT_EQ(Form().pgeProceso->currentWidget(), Form().TbsRegistros);
    // The query must be closed, not merely without rows.
    EXPECT_FALSE(DtmNmFespo->QryEmpleado.Active());
}

} // namespace
