/*
 * Exercises the pick-list dialog through its public routines with no user present. The fixture
 * installs a scripted dialog service and points the global Captura at its own form; when a routine
 * shows that form, the service calls the test's Drive function, which plays the user. Each test
 * therefore sets up Picker and Drive first, then makes the call, then checks the answer, the
 * result list and the messages shown. Expected rows are read through a separate dataset, so they
 * do not depend on the dialog.
 */
#include "library/DLLUFORM.h"
#include "platform/OVorlixOPR/TVNavegador.h"
#include "platform/OVorlixOPR/TVPField.h"
#include "platform/OVorlixOPR/TVSDBQbe.h"
#include "platform/OVorlixOPR/TVorlixDBgrid.h"
#include "platform/OVorlixOPR/TVsCmbCodigo.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/ScriptedDialogs.h"
#include "testing/DemoServer.h"
#include "testing/UiApplication.h"

#include <QCoreApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The WHERE line makes the dialog attach its conditions with AND, and the ORDER BY after it means
// they have to go in before the last line.
const QStringList Prototipos{QStringLiteral("SELECT COD_PROT, NOM_PROT"), QStringLiteral("FROM NM_TPROT"),
                             QStringLiteral("WHERE COD_EMPR = 1"), QStringLiteral("ORDER BY COD_PROT")};
// A line that no query returns: finding it in the results proves that the call left them alone.
const QString Previous = QStringLiteral("previa");

// The module's dialog over the demo payroll world, with a picker set as the parameter form sets its
// prototype pickers. The dialog's modal run and the query-by-example dialog are scripted by each test.
class TCapturaTest : public ::testing::Test {
protected:
    // The application object must exist before the fixture's form, which is a widget. The server
    // is made once and shared by the tests of the suite.
    static void SetUpTestSuite()
    {
        testing_support::UiApplication();
        Server = std::make_unique<testing_support::DemoServer>();
    }
    static void TearDownTestSuite() { Server.reset(); }

    // Leaves a complete, valid picker with no destination and its tag unchanged; tests alter just
    // the settings they are about.
    void SetUp() override
    {
        // The service in use before is kept so that TearDown can put it back.
        FReplaced = ui::SetDialogs(&Script);
        Captura = &Form;
        DriveTheDialog();
        // Replaces the query-by-example window: it counts its calls and returns whatever QbeAnswer
        // holds at that moment.
        Form.VSDBQbe1->SetDialogo([this](QWidget*, const QString&, const std::vector<TCampoQbe>&,
                                         const std::vector<TCondicionQbe>&) {
            ++QbeDialogs;
            return QbeAnswer;
        });
        Picker.SetConexion(&Server->Connection());
        Picker.SetSQL(Prototipos);
        Picker.SetTitulo(QStringLiteral(" Lista de Prototipos"));
        Picker.SetTitulos({QStringLiteral("Código"), QStringLiteral("Nombre Prototipo")});
        Picker.SetVariables({QStringLiteral("COD_PROT")});
        Picker.SetResultados({Previous});
    }
    // The form and the script are destroyed after this, so the global pointers to them are
    // withdrawn first.
    void TearDown() override
    {
        Captura = nullptr;
        ui::SetDialogs(FReplaced);
    }

    // The code and name of a row of the demo prototypes, read apart from the dialog.
    static QStringList Row(int recNo)
    {
        // Uses the same SQL and order as the picker, so record numbers agree with the dialog's.
        // They count from one: Row(3) is the third row, as code then name.
        SClientDataSet rows(QStringLiteral("Filas"));
        rows.SetRemoteServer(&Server->Connection());
        rows.SetProviderName(QStringLiteral("DtsPTemporal"));
        rows.SetCommandText(Prototipos.join(u'\n'));
        rows.Open();
        rows.SetRecNo(recNo);
        return {rows.Fields(0).AsString(), rows.Fields(1).AsString()};
    }

    // The dialog's modal run does what Drive says.
    void DriveTheDialog()
    {
        // A failed ASSERT leaves this function only, not the test; Drive is then skipped and the
        // call carries on.
        Script.SetFormDriver([this](ui::TModalForm& form) {
            ASSERT_EQ(&form, &Form);
            ASSERT_TRUE(Form.isVisible());
            if (Drive)
                Drive(Form);
        });
    }

    // Keeps the order in which the messages were shown, so a comparison also catches extra or
    // repeated ones.
    QStringList Texts() const
    {
        QStringList texts;
        for (const ui::TShownDialog& shown : Script.Shown())
            texts.push_back(shown.Text);
        return texts;
    }

    // Sends a key press per character instead of setting the text, because the dialog's event
    // filter notes the previous text at key presses. The key code is 0, as the box inserts the
    // event's text.
    static void Type(QLineEdit& edit, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&edit, &key);
        }
    }

    // Sent to the viewport, which is the widget that receives the mouse in a scrolling view, not
    // to the grid itself.
    static void DoubleClick(TVorlixDBgrid& grid)
    {
        const QPointF inside(5, 5);
        QMouseEvent click(QEvent::MouseButtonDblClick, inside, grid.viewport()->mapToGlobal(inside),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid.viewport(), &click);
    }

    static inline std::unique_ptr<testing_support::DemoServer> Server;
    ui::TScriptedDialogs Script;
    TCaptura Form;
    TVPField Picker{QStringLiteral("VPFProtIndem")};
    // What the user does while the dialog is shown.
    std::function<void(TCaptura&)> Drive;
    // No value means that the user cancels the query-by-example dialog; an empty list means a
    // search without conditions.
    std::optional<std::vector<TCondicionQbe>> QbeAnswer;
    int QbeDialogs = 0;

private:
    ui::TDialogService* FReplaced = nullptr;
};

// The plain path from start to end: rows at once, titles on the grid and in the column list, and a
// pick made with the accept button.
TEST_F(TCapturaTest, WithTagZeroTheRowsAreShownAtOnceAndTheChosenRowIsHandedBack)
{
    Drive = [](TCaptura& dialog) {
        EXPECT_EQ(dialog.Caption(), QStringLiteral(" Lista de Prototipos"));
        EXPECT_EQ(dialog.DBGrid1->RecordCount(), dialog.CdsTmp.RecordCount());
        EXPECT_GT(dialog.DBGrid1->RecordCount(), 3);
        EXPECT_EQ(dialog.DBGrid1->ColumnTitle(1), QStringLiteral("Nombre Prototipo"));
        EXPECT_EQ(dialog.CmbCampos->count(), 2);
        EXPECT_EQ(dialog.CmbCampos->itemText(0), QStringLiteral("Código"));
        EXPECT_EQ(dialog.CmbCampos->Codigo(), QStringLiteral("COD_PROT"));
        EXPECT_TRUE(dialog.BitBtnAceptar->isEnabled());
        const int year = QDate::currentDate().year();
        EXPECT_EQ(dialog.LblVersion->text(),
                  QStringLiteral("Versión %1.0 %2").arg(year % 100, 2, 10, QChar(u'0')).arg(year));
        // Two steps from the first row lead to the third, which is why Row(3) is expected below.
        dialog.VNavegador1->Button(TNavigateBtn::nbNext)->click();
        dialog.VNavegador1->Button(TNavigateBtn::nbNext)->click();
        dialog.BitBtnAceptar->click();
    };
    EXPECT_TRUE(CapturarValoresCampo(Picker));
    EXPECT_EQ(Picker.Resultados(), QStringList{Row(3)[0]});
    // The rows came from FormShow's own query, with no query-by-example window on the way.
    EXPECT_EQ(QbeDialogs, 0);
    EXPECT_FALSE(Form.CdsTmp.Active()) << "closed between calls";
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Script.Shown().empty());
}

// Two calls on the same dialog: a cancelled one, then a pick by double click. The second also
// shows that nothing of the first is left over.
TEST_F(TCapturaTest, WithAnotherTagTheQueryByExampleComesFirstAndCancellingKeepsThePick)
{
    Picker.SetTag(1);
    Drive = [](TCaptura& dialog) {
        EXPECT_EQ(dialog.DBGrid1->RecordCount(), 0) << "no rows until the user runs a query";
        // The condition that holds back the rows joins the WHERE line, ahead of the ORDER BY.
        EXPECT_TRUE(dialog.CdsTmp.CommandText().contains(QStringLiteral("WHERE COD_EMPR = 1 AND 1=0")));
        EXPECT_FALSE(dialog.BitBtnAceptar->isEnabled());
        // The handler returns early without a row, so the dialog is still open for the Cancel
        // button below.
        DoubleClick(*dialog.DBGrid1);
        EXPECT_EQ(dialog.ModalResult(), ui::TModalResult::None)
            << "a double click on an empty grid does nothing";
        dialog.BitBtn2->click();
    };
    EXPECT_FALSE(CapturarValoresCampo(Picker));
    EXPECT_EQ(QbeDialogs, 1);
    EXPECT_EQ(Picker.Resultados(), QStringList{Previous});

    // A search by example, then a double click on the row found.
    const QStringList horas = Row(3);
    // The name is given in lower case and must still match the stored one, leaving a single row.
    QbeAnswer =
        std::vector<TCondicionQbe>{{QStringLiteral("NOM_PROT"), TOperadorQbe::Igual, horas[1].toLower()}};
    Drive = [](TCaptura& dialog) {
        ASSERT_EQ(dialog.DBGrid1->RecordCount(), 1);
        DoubleClick(*dialog.DBGrid1);
        // The call nevertheless answers true below, through the double-click flag.
        EXPECT_EQ(dialog.ModalResult(), ui::TModalResult::Cancel) << "the close itself reports Cancel";
    };
    EXPECT_TRUE(CapturarValoresCampo(Picker));
    EXPECT_EQ(Picker.Resultados(), QStringList{horas[0]});
}

// A wrong setting is reported and the call answers "not picked", so that the form never takes the
// result list's former line for the user's pick.
TEST_F(TCapturaTest, WrongSettingsAreReportedAndAnswerNotPicked)
{
    // Append leaves the dataset in insert state for all the cases; otherwise a missing destination
    // field would never be looked up.
    data::TClientDataSet destino(QStringLiteral("Destino"));
    // The sole field, so the name "codigo" in the last case cannot be found.
    destino.FieldDefs() = {{QStringLiteral("PROTOTIPO"), data::TFieldType::ftInteger}};
    destino.CreateDataSet();
    destino.Append();
    const QString code = Row(1)[0];
    struct Case {
        const char* Name;
        QStringList Variables;
        QStringList Destino;
        QString Message;
        QStringList Results;
    };
    // Wrong variables stop before any value is kept, so the former line stays. Wrong destinations
    // are noticed after the value is kept: in the fourth case, two variables with one destination,
    // both code and name come back although the answer is false.
    const std::vector<Case> cases = {
        {"empty variable",
         {QStringLiteral("  ")},
         {},
         QStringLiteral("[Error en VARIABLES][Linea (1) vacia ]"),
         {Previous}},
        {"a variable that is not a column",
         {QStringLiteral("cod_empr")},
         {},
         QStringLiteral("[Error en VARIABLES][no existe variable <COD_EMPR> en Query ]"),
         {Previous}},
        {"empty destination line",
         {QStringLiteral("COD_PROT")},
         {QStringLiteral("")},
         QStringLiteral("[Error en DESTINO][Linea (1) vacia ]"),
         {code}},
        {"missing destination line",
         {QStringLiteral("COD_PROT"), QStringLiteral("NOM_PROT")},
         {QStringLiteral("PROTOTIPO")},
         QStringLiteral("[Error en DESTINO][Linea (2) vacia ]"),
         {code, Row(1)[1]}},
        {"a destination field that is not there",
         {QStringLiteral("COD_PROT")},
         {QStringLiteral("codigo")},
         QStringLiteral("[Error en DESTINO][no existe campo <CODIGO> en Destino ]"),
         {code}},
    };
    Drive = [](TCaptura& dialog) { dialog.BitBtnAceptar->click(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Resetting the script drops the earlier case's messages but also the form driver, which
        // is why it is set again on the next line.
        Script = {};
        DriveTheDialog();
        Picker.SetResultados({Previous});
        Picker.SetVariables(c.Variables);
        Picker.SetDestino(c.Destino);
        // Cases without destination lines run with no dataset, so that only the variables are
        // checked.
        Picker.SetDataSet(c.Destino.isEmpty() ? nullptr : &destino);
        EXPECT_FALSE(CapturarDatosCampo(Picker));
        EXPECT_EQ(Texts(), QStringList{c.Message});
        EXPECT_EQ(Picker.Resultados(), c.Results) << "the values gathered before the error are handed back";
    }
}

// A mismatch in the titles does not spoil the pick: one title for two columns is reported, and the
// grid and the pick work with field names.
TEST_F(TCapturaTest, TitlesThatDoNotMatchTheColumnsAreReportedAndTheFieldNamesStay)
{
    Picker.SetTitulos({QStringLiteral("Código")});
    Picker.SetVariables({QStringLiteral("NOM_PROT")});
    Drive = [](TCaptura& dialog) {
        EXPECT_EQ(dialog.DBGrid1->ColumnTitle(0), QStringLiteral("COD_PROT"));
        // The second column has no title to show, so the list falls back to its name.
        EXPECT_EQ(dialog.CmbCampos->itemText(1), QStringLiteral("NOM_PROT"));
        dialog.BitBtnAceptar->click();
    };
    EXPECT_TRUE(CapturarValoresCampo(Picker));
    ASSERT_FALSE(Script.Shown().empty());
    // Only the first message is compared, since the titles are checked at every opening of the
    // query.
    EXPECT_EQ(Script.Shown()[0].Text, QStringLiteral("[Error en TITULOS][Falta definicion de titulos]"));
    EXPECT_EQ(Picker.Resultados(), QStringList{Row(1)[1]});
}

// Four picks of the same row with the destination in different states; each step builds on the
// record and lookup text left by the one before.
TEST_F(TCapturaTest, TheDestinationGetsTheValuesOnlyWhileItIsBeingEdited)
{
    data::TClientDataSet destino(QStringLiteral("Destino"));
    destino.FieldDefs() = {{QStringLiteral("PROTOTIPO"), data::TFieldType::ftInteger},
                           {QStringLiteral("NOMBRE"), data::TFieldType::ftString, 40}};
    destino.CreateDataSet();
    Picker.SetDataSet(&destino);
    // Spaces and lower case are deliberate: the dialog trims and upper-cases these names before
    // looking them up.
    Picker.SetVariables({QStringLiteral(" cod_prot "), QStringLiteral("nom_prot")});
    Picker.SetDestino({QStringLiteral("prototipo "), QStringLiteral("NOMBRE")});
    Picker.SetLookUpField(QStringLiteral("NOM_PROT"));
    Drive = [](TCaptura& dialog) {
        dialog.CdsTmp.SetRecNo(2);
        dialog.BitBtnAceptar->click();
    };
    const QStringList row = Row(2);

    // Insert state, so both fields and the lookup text are expected to be written.
    destino.Append();
    EXPECT_TRUE(CapturarDatosCampo(Picker));
    EXPECT_EQ(Picker.Resultados(), row);
    EXPECT_EQ(destino.FieldByName(QStringLiteral("PROTOTIPO")).AsString(), row[0]);
    EXPECT_EQ(destino.FieldByName(QStringLiteral("NOMBRE")).AsString(), row[1]);
    EXPECT_EQ(Picker.LookUpValue(), row[1]);
    destino.Post();

    // Browsing: the values come back, the record is left as it was.
    Picker.SetLookUpValue(QStringLiteral("sin tocar"));
    destino.Append();
    // 99 is a marker that the pick would replace if it wrote to a posted record.
    destino.FieldByName(QStringLiteral("PROTOTIPO")).SetAsInteger(99);
    destino.Post();
    EXPECT_TRUE(CapturarDatosCampo(Picker));
    EXPECT_EQ(destino.FieldByName(QStringLiteral("PROTOTIPO")).AsInteger(), 99);
    EXPECT_EQ(Picker.LookUpValue(), QStringLiteral("sin tocar"));

    // A lookup column that the query lacks is reported and the pick goes on.
    Picker.SetLookUpField(QStringLiteral("NOM_LARGO"));
    // Back in edit state on the record holding 99, so writing and the lookup step take place
    // again.
    destino.Edit();
    EXPECT_TRUE(CapturarDatosCampo(Picker));
    // Exactly one message in the whole test so far: the two earlier picks showed none.
    ASSERT_EQ(Script.Shown().size(), 1u);
    EXPECT_EQ(Script.Shown()[0].Kind, ui::TMessageKind::Error);
    EXPECT_EQ(Script.Shown()[0].Text,
              QStringLiteral(" Error de parametrización de componente [VPFProtIndem] campo "
                             "LookUpField [NOM_LARGO] no encontrado en query de consulta "));
    // This record was posted without a name, so finding it here shows that the fields were written
    // after the message.
    EXPECT_EQ(destino.FieldByName(QStringLiteral("NOMBRE")).AsString(), row[1]);

    Picker.SetLookUpField(QString());
    // The dataset is still being edited; while browsing, the lookup text would have been left as
    // "sin tocar".
    EXPECT_TRUE(CapturarDatosCampo(Picker));
    EXPECT_TRUE(Picker.LookUpValue().isEmpty()) << "without a lookup column the value is emptied";
}

// Covers both search boxes on a text column and on a numeric one, including text that cannot be
// converted.
TEST_F(TCapturaTest, IncrementalAndValueSearchesMoveToTheFirstMatch)
{
    const QStringList third = Row(3);
    Drive = [&](TCaptura& dialog) {
        // The name column, as a user chooses it: the boxes are emptied.
        dialog.edtValor->setText(QStringLiteral("x"));
        dialog.CmbCampos->setCurrentIndex(1);
        // Changing the index in code does not emit activated, the signal of a user's choice, so
        // the test emits it.
        Q_EMIT dialog.CmbCampos->activated(1);
        EXPECT_TRUE(dialog.edtValor->text().isEmpty());
        // Four lower-case letters of the name are enough to reach the third row.
        Type(*dialog.edtBusqueda, third[1].left(4).toLower());
        EXPECT_EQ(dialog.CdsTmp.Fields(0).AsString(), third[0]) << "prefix, ignoring case";

        // Letters in a numeric column are taken back.
        dialog.CmbCampos->setCurrentIndex(0);
        Q_EMIT dialog.CmbCampos->activated(0);
        Type(*dialog.edtBusqueda, third[0]);
        EXPECT_EQ(dialog.CdsTmp.RecNo(), 3);
        dialog.edtValor->setText(QStringLiteral("algo"));
        // The code followed by x is no number: the box returns to the code and the value box is
        // emptied.
        Type(*dialog.edtBusqueda, QStringLiteral("x"));
        EXPECT_EQ(dialog.edtBusqueda->text(), third[0]);
        EXPECT_TRUE(dialog.edtValor->text().isEmpty());

        // By value.
        dialog.edtBusqueda->clear();
        // Leaves the third row, so that the check on RecNo below proves that the value search
        // moved there.
        dialog.CdsTmp.First();
        dialog.edtValor->setText(third[0]);
        dialog.SpeedButton1->click();
        EXPECT_EQ(dialog.edtBusqueda->text(), third[0]);
        EXPECT_EQ(dialog.CdsTmp.RecNo(), 3);
        dialog.edtValor->setText(QStringLiteral("tres"));
        // No key is pressed here; the button itself saves the text that is put back.
        dialog.SpeedButton1->click();
        EXPECT_EQ(dialog.edtBusqueda->text(), third[0]) << "a value that is not a number is taken back";
        dialog.BitBtnAceptar->click();
    };
    EXPECT_TRUE(CapturarValoresCampo(Picker));
    // The rejected "tres" did not move the current row, so the third is still the one picked.
    EXPECT_EQ(Picker.Resultados(), QStringList{third[0]});
    EXPECT_TRUE(Script.Shown().empty());
}

// CapturarValores has no tag to consult, so the query-by-example window is expected each time.
TEST_F(TCapturaTest, TheDirectRoutinesStartWithTheQueryByExample)
{
    QStringList results{Previous};
    QbeAnswer = std::vector<TCondicionQbe>{};
    Drive = [](TCaptura& dialog) {
        EXPECT_GT(dialog.DBGrid1->RecordCount(), 3) << "the search without conditions brings every row";
        dialog.BitBtnAceptar->click();
    };
    // An empty title list is allowed: the columns go by their field names and no message is due.
    EXPECT_TRUE(CapturarValores(&Server->Connection(), Prototipos, {QStringLiteral("NOM_PROT")},
                                QStringLiteral("Lista"), {}, results));
    EXPECT_EQ(QbeDialogs, 1);
    EXPECT_EQ(results, QStringList{Row(1)[1]});

    // Withdrawing the global stands for having no module loaded; the routine must raise instead of
    // using a null dialog.
    Captura = nullptr;
    EXPECT_THROW(CapturarValores(&Server->Connection(), Prototipos, {}, {}, {}, results), rtl::Exception);
}

// The real modal run lets the message loop go on until a button closes the dialog.
TEST_F(TCapturaTest, TheRealModalRunEndsWithTheButtonPressed)
{
    // Replaces the fixture's driver, so Drive is not used here and the call really waits in a
    // message loop.
    Script.SetFormDriver([](ui::TModalForm& form) { ui::QtDialogs().RunModal(form); });
    QTimer timer;
    int polls = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // A way out if the rows never appear: after 300 ticks of 10 ms, about three seconds, the
        // dialog is cancelled and the test fails instead of hanging.
        if (++polls > 300)
            Form.SetModalResult(ui::TModalResult::Cancel);
        if (Form.isVisible() && Form.DBGrid1->RecordCount() > 0) {
            // Stopped before the click, so no later tick can press the button again.
            timer.stop();
            Form.BitBtnAceptar->click();
        }
    });
    timer.start(10);
    EXPECT_TRUE(CapturarValoresCampo(Picker));
    EXPECT_EQ(Picker.Resultados(), QStringList{Row(1)[0]});
}

} // namespace
