/*
 * Tests the script parser on tables of scripts, each with the actions or the error message it must
 * give, and the runner on a small form built in the fixture. The form's controls write each signal
 * or handler call to a log, and a run is judged by its error text and by that log, so a missing
 * click and a surplus one both show. The fixture puts its own scripted dialogs in place of the
 * current service, which is how the answers queued by a script reach the button handlers. Within
 * one test the cases share the form, so the state that one case leaves is where the next begins.
 */
#include "host/BatchScript.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/OptionControls.h"
#include "testing/QtPrinters.h"
#include "testing/UiApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

namespace {

using host::TBatchAction;
using host::TBatchVerb;

// Gives an empty string when the script parses, so a case that expects a message also fails when
// nothing is raised.
QString ParseError(const QString& script)
{
    try {
        host::ParseBatchScript(script);
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
    return {};
}

TEST(BatchScriptParse, OneActionPerLineWithQuotesAndComments)
{
    const QString script = QStringLiteral("# la liquidación de junio\n"
                                          "\n"
                                          "  Elegir   cmbEmpresa 3   # la empresa\n"
                                          "texto EdtNombre \"Juan  Pérez\"\n"
                                          "texto EdtNroReli \"\"\r\n"
                                          "texto EdtNota \"con # dentro\"\n"
                                          "texto EdtNota a\"b c\"d\n"
                                          "fecha EdtFecCesan 30/06/2025\n"
                                          "marcar chkPDF\n"
                                          "DESMARCAR chkCorreo\n"
                                          "pulsar BitBtnAcepta\n"
                                          "responder Sí\n"
                                          "responder si\n"
                                          "responder no\n"
                                          "responder Aceptar\n"
                                          "responder CANCELAR\n"
                                          "ruta \"/tmp/con espacio\"\n"
                                          "ruta \"\"\n"
                                          "escribir \"Cesionaria S.A.\"\n"
                                          "esperar 250\n");
    // The values follow the order of the members of TBatchAction, and those left out keep their
    // defaults. An answer or a wait keeps its word in Value beside the decoded result, so the 250
    // appears both as text and as a number. QString() stands for the empty word, since Qt compares
    // a null and an empty string as equal.
    const std::vector<TBatchAction> expected{
        {3, TBatchVerb::Choose, QStringLiteral("cmbEmpresa"), QStringLiteral("3")},
        {4, TBatchVerb::Text, QStringLiteral("EdtNombre"), QStringLiteral("Juan  Pérez")},
        {5, TBatchVerb::Text, QStringLiteral("EdtNroReli"), QString()},
        {6, TBatchVerb::Text, QStringLiteral("EdtNota"), QStringLiteral("con # dentro")},
        {7, TBatchVerb::Text, QStringLiteral("EdtNota"), QStringLiteral("ab cd")},
        {8, TBatchVerb::Date, QStringLiteral("EdtFecCesan"), QStringLiteral("30/06/2025")},
        {9, TBatchVerb::Check, QStringLiteral("chkPDF"), {}},
        {10, TBatchVerb::Uncheck, QStringLiteral("chkCorreo"), {}},
        {11, TBatchVerb::Press, QStringLiteral("BitBtnAcepta"), {}},
        {12, TBatchVerb::Answer, {}, QStringLiteral("Sí"), ui::TModalResult::Yes},
        {13, TBatchVerb::Answer, {}, QStringLiteral("si"), ui::TModalResult::Yes},
        {14, TBatchVerb::Answer, {}, QStringLiteral("no"), ui::TModalResult::No},
        {15, TBatchVerb::Answer, {}, QStringLiteral("Aceptar"), ui::TModalResult::Ok},
        {16, TBatchVerb::Answer, {}, QStringLiteral("CANCELAR"), ui::TModalResult::Cancel},
        {17, TBatchVerb::Path, {}, QStringLiteral("/tmp/con espacio")},
        {18, TBatchVerb::Path, {}, QString()},
        {19, TBatchVerb::Input, {}, QStringLiteral("Cesionaria S.A.")},
        {20, TBatchVerb::Wait, {}, QStringLiteral("250"), ui::TModalResult::None, 250},
    };
    const std::vector<TBatchAction> actions = host::ParseBatchScript(script);
    // Must stop the test on a difference, because the loop below indexes both lists by the size of
    // one.
    ASSERT_EQ(actions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Adds the script's line number to a failure, which would otherwise name just the place of
        // the comparison.
        SCOPED_TRACE(expected[i].Line);
        EXPECT_EQ(actions[i], expected[i]);
    }
    // A text of nothing but blanks and comments is a valid script with no actions, not an error.
    EXPECT_TRUE(host::ParseBatchScript(QStringLiteral("\n  # nada\n")).empty());
}

TEST(BatchScriptParse, ALineThatIsNoActionIsNamedByItsNumber)
{
    // The first case puts the bad line after an empty one, so the number 3 proves that empty lines
    // are counted. An unknown action is quoted as written, while a wrong number of words quotes
    // the table's spelling: "Elegir" comes back as "elegir". The two dates fail for different
    // reasons, the first as a day that does not exist and the second by its format. In the last
    // case the first line is good, yet no action is returned.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("pulsar A\n\nsaltar B"), QStringLiteral("Línea 3: la acción 'saltar' no existe")},
        {QStringLiteral("pulsar"), QStringLiteral("Línea 1: la acción 'pulsar' se escribe «pulsar CONTROL»")},
        {QStringLiteral("pulsar A B"),
         QStringLiteral("Línea 1: la acción 'pulsar' se escribe «pulsar CONTROL»")},
        {QStringLiteral("texto EdtNombre Juan Pérez"),
         QStringLiteral("Línea 1: la acción 'texto' se escribe «texto CONTROL TEXTO»")},
        {QStringLiteral("Elegir cmbEmpresa"),
         QStringLiteral("Línea 1: la acción 'elegir' se escribe «elegir CONTROL ELEMENTO»")},
        {QStringLiteral("responder"),
         QStringLiteral("Línea 1: la acción 'responder' se escribe «responder Aceptar|Cancelar|Sí|No»")},
        {QStringLiteral("responder Quizás"),
         QStringLiteral("Línea 1: la respuesta 'Quizás' no es Aceptar, Cancelar, Sí ni No")},
        {QStringLiteral("fecha EdtFecCesan 31/02/2025"),
         QStringLiteral("Línea 1: '31/02/2025' no es una fecha dd/mm/aaaa")},
        {QStringLiteral("fecha EdtFecCesan 2025-06-30"),
         QStringLiteral("Línea 1: '2025-06-30' no es una fecha dd/mm/aaaa")},
        {QStringLiteral("esperar -5"), QStringLiteral("Línea 1: '-5' no es un número de milisegundos")},
        {QStringLiteral("esperar pronto"),
         QStringLiteral("Línea 1: 'pronto' no es un número de milisegundos")},
        {QStringLiteral("marcar chkPDF\ntexto EdtNombre \"Juan"),
         QStringLiteral("Línea 2: faltan las comillas de cierre")},
    };
    for (const auto& [script, message] : cases) {
        SCOPED_TRACE(script.toStdString());
        EXPECT_EQ(ParseError(script), message);
    }
}

TEST(BatchScriptParse, DialogsAreListedByKindCaptionAndText)
{
    // The error's text has a CR LF and a lone LF, and each must become one blank. The last case
    // has no text, so its line ends with the blank that follows the colon.
    const std::vector<std::pair<ui::TShownDialog, QString>> cases{
        {{ui::TMessageKind::Information, QStringLiteral("Liquidación"), QStringLiteral("Proceso terminado")},
         QStringLiteral("[Información] Liquidación: Proceso terminado")},
        {{ui::TMessageKind::Warning, QStringLiteral("Aviso"), QStringLiteral("Sin empleados")},
         QStringLiteral("[Aviso] Aviso: Sin empleados")},
        {{ui::TMessageKind::Error, QStringLiteral("vorlix-host"), QStringLiteral("Falló:\r\nuno\ndos")},
         QStringLiteral("[Error] vorlix-host: Falló: uno dos")},
        {{ui::TMessageKind::Confirmation, QStringLiteral("Carpeta de los PDF"), QString()},
         QStringLiteral("[Pregunta] Carpeta de los PDF: ")},
    };
    for (const auto& [shown, line] : cases)
        EXPECT_EQ(host::DescribeShown(shown), line);
}

// A plain form with the kinds of control a script drives; every signal a user's action gives is
// logged, and the buttons' handlers do what the module's handlers may do.
class BatchRunnerTest : public ::testing::Test {
protected:
    BatchRunnerTest()
    {
        // Done first and undone in the destructor; the service replaced is kept so that later
        // tests find it again.
        FReplaced = ui::SetDialogs(&FDialogs);

        auto* number = Add<QLineEdit>(QStringLiteral("EdtNroReli"));
        // Accepts whole numbers from 0 to 99: 12 can be typed and abc cannot, which gives the case
        // of a refused text. The edit owns the validator as its parent.
        number->setValidator(new QIntValidator(0, 99, number));
        // The old text shows that typing replaces: if the new text were added to it, the log would
        // show both.
        Add<QLineEdit>(QStringLiteral("EdtNombre"))->setText(QStringLiteral("anterior"));
        // The mask supplies the slashes, and text() returns them, so a full date reads back
        // exactly as the script wrote it.
        Add<QLineEdit>(QStringLiteral("EdtFecCesan"))->setInputMask(QStringLiteral("99/99/9999"));
        Add<QLineEdit>(QStringLiteral("EdtSoloLectura"))->setReadOnly(true);
        // Connects the edits that exist by now; one added below this loop would not be logged.
        for (QLineEdit* edit : FForm.findChildren<QLineEdit*>()) {
            // textEdited is given for typing and not for setText, so a line in the log proves that
            // the runner wrote as a user does.
            QObject::connect(edit, &QLineEdit::textEdited, [this, edit](const QString& text) {
                Log(edit->objectName() + QStringLiteral(" editado ") + text);
            });
            QObject::connect(edit, &QLineEdit::editingFinished,
                             [this, edit] { Log(edit->objectName() + QStringLiteral(" terminado")); });
        }

        auto* pdf = Add<QCheckBox>(QStringLiteral("chkPDF"));
        // Logs the state after the click. Ticking twice must log one line, since the second action
        // finds the box already ticked.
        QObject::connect(pdf, &QCheckBox::clicked, [this](bool checked) {
            Log(QStringLiteral("chkPDF clic ") + (checked ? QStringLiteral("sí") : QStringLiteral("no")));
        });

        auto* companies = Add<QComboBox>(QStringLiteral("cmbEmpresa"));
        // Made to clash with the item of code 3 below: its text is "3" but its data is 30.
        // Choosing 3 must give index 2, the match by data, and not index 0.
        companies->addItem(QStringLiteral("3"), 30);
        companies->addItem(QStringLiteral("Empresa uno"), 1);
        // A code held as a floating-point number, which must still match the script's "3" once
        // turned into text.
        companies->addItem(QStringLiteral("Empresa tres"), 3.0);
        // The blanks around the code check that the data is trimmed before it is compared with
        // "5".
        companies->addItem(QStringLiteral("Empresa cinco"), QStringLiteral(" 5 "));
        QObject::connect(companies, &QComboBox::activated,
                         [this](int index) { Log(QStringLiteral("cmbEmpresa elegido %1").arg(index)); });

        Button(QStringLiteral("BitBtnAcepta"), [this] { Log(QStringLiteral("BitBtnAcepta")); });
        // Has a handler although it is disabled, so that a click that got through would show in
        // the log.
        Button(QStringLiteral("BitBtnImprimir"), [this] {
            Log(QStringLiteral("BitBtnImprimir"));
        })->setEnabled(false);
        // Its error is caught by the wrapper in Button and shown as a dialog, so the script must
        // go on to its next line.
        Button(QStringLiteral("BtnFalla"), [] { throw rtl::Exception(QStringLiteral("Falló el proceso")); });
        Button(QStringLiteral("BtnAborta"), [] { rtl::Abort(); });
        // The service is fetched at each click, so it is the fixture's scripted one that replies.
        // With no answer queued the call raises, and the line that logs the reply is not reached.
        Button(QStringLiteral("BtnPregunta"), [this] {
            const ui::TModalResult answer =
                ui::Dialogs().MessageBox(QStringLiteral("¿Generar?"), QStringLiteral("Liquidación"),
                                         ui::TMessageKind::Confirmation, ui::TMessageButtons::YesNo);
            Log(answer == ui::TModalResult::Yes ? QStringLiteral("sí") : QStringLiteral("no"));
        });
        Button(QStringLiteral("BtnCarpeta"), [this] {
            Log(QStringLiteral("carpeta ") + ui::Dialogs().SelectDirectory(QStringLiteral("Carpeta"), {}));
        });
        Button(QStringLiteral("BtnCesionario"), [this] {
            Log(QStringLiteral("cesionario ") + ui::Dialogs().InputBox(QStringLiteral("Liquidación"),
                                                                       QStringLiteral("Cesionario :"),
                                                                       QString()));
        });
        // The line is logged 20 ms after the click, when the action itself has long returned, so
        // it appears just if the script waits. The form is the timer's context, which cancels the
        // call if the form is destroyed first.
        Button(QStringLiteral("BtnDiferido"),
               [this] { QTimer::singleShot(20, &FForm, [this] { Log(QStringLiteral("diferido")); }); });
        Add<QLabel>(QStringLiteral("LblRegistros"));

        // The form's own group of options: a user's click on another option runs its handler.
        auto* formats = Add<ui::TRadioGroup>(QStringLiteral("RdGpReporte"));
        // The first caption carries a mnemonic marker that the script does not write. The third
        // option is then hidden and the fourth disabled, for the two ways in which an existing
        // option is refused.
        formats->SetItems({QStringLiteral("Formato &A"), QStringLiteral("Formato B"),
                           QStringLiteral("Formato Oculto"), QStringLiteral("Formato Inactivo")});
        formats->SetButtonVisible(2, false);
        formats->Button(3)->setEnabled(false);
        // Reads the choice back from the group, so the log also proves that the selection had
        // changed before the handler ran.
        formats->OnClick = [this, formats] {
            Log(QStringLiteral("RdGpReporte ") +
                QString(formats->Items()[formats->ItemIndex()]).remove(u'&'));
        };
    }
    // Runs before the members are destroyed, so the service is put back while FDialogs still
    // exists.
    ~BatchRunnerTest() override { ui::SetDialogs(FReplaced); }

    // The form becomes the parent of each control and deletes it, so the pointer returned must not
    // be deleted by the caller.
    template <class T> T* Add(const QString& name)
    {
        T* control = nullptr;
        // The group's constructor takes its name, caption, items and parent, unlike the plain
        // widgets, so the branch is chosen while compiling: neither call would compile for the
        // other types.
        if constexpr (std::is_same_v<T, ui::TRadioGroup>)
            control = new T(name, QStringLiteral("Formato"), {}, &FForm);
        else
            control = new T(&FForm);
        // The runner finds controls by object name, so this is the word that the scripts use.
        control->setObjectName(name);
        return control;
    }

    // The handler runs as the form's handlers do: its errors are shown, never raised through Qt.
    QPushButton* Button(const QString& name, const std::function<void()>& handler)
    {
        auto* button = Add<QPushButton>(name);
        QObject::connect(button, &QPushButton::clicked, [handler] { ui::RunHandler(handler); });
        return button;
    }

    void Log(const QString& line) { FLog << line; }

    // The error of the run, empty when it ran to its end.
    QString Run(const QString& script)
    {
        // Errors of parsing and of running both come back as text. The runner is new each time,
        // but the dialogs are the fixture's, so their queue and their list of shown dialogs pass
        // from one run to the next.
        try {
            host::TBatchRunner(FForm, FDialogs).Run(host::ParseBatchScript(script));
        } catch (const rtl::Exception& e) {
            return e.Message();
        }
        return {};
    }

    // The result of the search is dereferenced at once, so the name and the type must be those of
    // a control that the constructor made.
    template <class T> T& Find(const QString& name) { return *FForm.findChild<T*>(name); }

    // First, so that the application exists before the form.
    ui::TApplication& FApplication = testing_support::UiApplication();
    QWidget FForm;
    ui::TScriptedDialogs FDialogs;
    ui::TDialogService* FReplaced = nullptr;
    QStringList FLog;
};

TEST_F(BatchRunnerTest, ActionsDoWhatAUserDoes)
{
    struct TCase {
        QString Script;
        QStringList Log;
    };
    // The order matters: the checks after the loop look at what the last case for each control
    // left. Choosing "Formato B" twice must log once, and " Formato A " must match a caption that
    // has a marker and no outer blanks. For the question, the answers are queued as No and then Sí
    // and must come out in that order. BtnAborta and BtnFalla log nothing themselves, so the
    // single line in their cases shows that the next action ran.
    const std::vector<TCase> cases{
        {QStringLiteral("texto EdtNroReli 12"),
         {QStringLiteral("EdtNroReli editado 12"), QStringLiteral("EdtNroReli terminado")}},
        {QStringLiteral("texto EdtNombre \"Juan Pérez\""),
         {QStringLiteral("EdtNombre editado Juan Pérez"), QStringLiteral("EdtNombre terminado")}},
        {QStringLiteral("texto EdtNombre \"\""),
         {QStringLiteral("EdtNombre editado "), QStringLiteral("EdtNombre terminado")}},
        {QStringLiteral("fecha EdtFecCesan 30/06/2025"),
         {QStringLiteral("EdtFecCesan editado 30/06/2025"), QStringLiteral("EdtFecCesan terminado")}},
        {QStringLiteral("marcar chkPDF\nmarcar chkPDF\ndesmarcar chkPDF\ndesmarcar chkPDF"),
         {QStringLiteral("chkPDF clic sí"), QStringLiteral("chkPDF clic no")}},
        {QStringLiteral("elegir cmbEmpresa 3"), {QStringLiteral("cmbEmpresa elegido 2")}},
        {QStringLiteral("elegir cmbEmpresa 5"), {QStringLiteral("cmbEmpresa elegido 3")}},
        {QStringLiteral("elegir cmbEmpresa \"Empresa uno\""), {QStringLiteral("cmbEmpresa elegido 1")}},
        {QStringLiteral("elegir RdGpReporte \"Formato B\"\nelegir RdGpReporte \"Formato B\""),
         {QStringLiteral("RdGpReporte Formato B")}},
        {QStringLiteral("elegir RdGpReporte \" Formato A \""), {QStringLiteral("RdGpReporte Formato A")}},
        {QStringLiteral("pulsar BitBtnAcepta\npulsar BitBtnAcepta"),
         {QStringLiteral("BitBtnAcepta"), QStringLiteral("BitBtnAcepta")}},
        {QStringLiteral("responder No\nresponder Sí\npulsar BtnPregunta\npulsar BtnPregunta"),
         {QStringLiteral("no"), QStringLiteral("sí")}},
        {QStringLiteral("ruta /tmp/pdf\npulsar BtnCarpeta"), {QStringLiteral("carpeta /tmp/pdf")}},
        {QStringLiteral("escribir \"Cesionaria S.A.\"\npulsar BtnCesionario"),
         {QStringLiteral("cesionario Cesionaria S.A.")}},
        {QStringLiteral("pulsar BtnAborta\npulsar BitBtnAcepta"), {QStringLiteral("BitBtnAcepta")}},
        {QStringLiteral("pulsar BtnFalla\npulsar BitBtnAcepta"), {QStringLiteral("BitBtnAcepta")}},
        {QStringLiteral("pulsar BtnDiferido\nesperar 300"), {QStringLiteral("diferido")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Script.toStdString());
        FLog.clear();
        // An empty error also means that each queued answer was used, because the runner raises
        // when some are left.
        EXPECT_EQ(Run(c.Script), QString());
        EXPECT_EQ(FLog, c.Log);
    }
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("EdtFecCesan")).text(), QStringLiteral("30/06/2025"));
    // Index 1 is "Empresa uno", the last of the three choices made in the combo box.
    EXPECT_EQ(Find<QComboBox>(QStringLiteral("cmbEmpresa")).currentIndex(), 1);
    // The first option, chosen last, must be the one that stays checked.
    EXPECT_TRUE(Find<QRadioButton>(QStringLiteral("RdGpReporte0")).isChecked());
}

TEST_F(BatchRunnerTest, AnActionThatCannotBeDoneStopsTheScriptAtItsLine)
{
    struct TCase {
        QString Script;
        QString Message;
        QStringList Log = {}; // what ran before the failure
    };
    // Most cases fail on their first action and must log nothing. The one with BitBtnAcepta on
    // both sides of a missing control logs it once: what ran before the failure stays, and what
    // follows does not run. The last case queues an answer and a path that nothing asks for, and
    // the message counts both kinds together, hence the 2.
    const std::vector<TCase> cases{
        {QStringLiteral("# primero\npulsar NoExiste\npulsar BitBtnAcepta"),
         QStringLiteral("Línea 2: el formulario no tiene el control 'NoExiste'")},
        {QStringLiteral("pulsar EdtNombre"),
         QStringLiteral("Línea 1: el control 'EdtNombre' no es un botón")},
        {QStringLiteral("texto chkPDF x"),
         QStringLiteral("Línea 1: el control 'chkPDF' no es un cuadro de texto")},
        {QStringLiteral("elegir LblRegistros 1"),
         QStringLiteral(
             "Línea 1: el control 'LblRegistros' no es un cuadro combinado ni un grupo de opciones")},
        {QStringLiteral("elegir RdGpReporte \"Formato C\""),
         QStringLiteral("Línea 1: el grupo de opciones 'RdGpReporte' no tiene la opción 'Formato C'")},
        {QStringLiteral("elegir RdGpReporte \"Formato Oculto\""),
         QStringLiteral("Línea 1: el grupo de opciones 'RdGpReporte' no tiene la opción 'Formato Oculto'")},
        {QStringLiteral("elegir RdGpReporte \"Formato Inactivo\""),
         QStringLiteral("Línea 1: la opción 'Formato Inactivo' del grupo 'RdGpReporte' está deshabilitada")},
        {QStringLiteral("marcar BitBtnAcepta"),
         QStringLiteral("Línea 1: el control 'BitBtnAcepta' no es una casilla de verificación")},
        {QStringLiteral("elegir cmbEmpresa 99"),
         QStringLiteral("Línea 1: el cuadro combinado 'cmbEmpresa' no tiene el elemento '99'")},
        {QStringLiteral("pulsar BitBtnImprimir"),
         QStringLiteral("Línea 1: el control 'BitBtnImprimir' está deshabilitado")},
        {QStringLiteral("texto EdtSoloLectura x"),
         QStringLiteral("Línea 1: el cuadro de texto 'EdtSoloLectura' es de solo lectura")},
        {QStringLiteral("texto EdtNroReli abc"),
         QStringLiteral("Línea 1: el cuadro de texto 'EdtNroReli' no aceptó 'abc'")},
        {QStringLiteral("pulsar BitBtnAcepta\npulsar NoExiste\npulsar BitBtnAcepta"),
         QStringLiteral("Línea 2: el formulario no tiene el control 'NoExiste'"),
         {QStringLiteral("BitBtnAcepta")}},
        {QStringLiteral("responder No\nruta /tmp"),
         QStringLiteral("El guion terminó con respuestas que ningún diálogo pidió (2)")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Script.toStdString());
        FLog.clear();
        // Empties the queue, since a case may leave answers that would count in the next one.
        // Assigning to the same object keeps the address given to SetDialogs valid.
        FDialogs = ui::TScriptedDialogs();
        EXPECT_EQ(Run(c.Script), c.Message);
        EXPECT_EQ(FLog, c.Log);
    }
    // The edit began empty, and "abc" was the one text sent to it in this test.
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("EdtNroReli")).text(), QString())
        << "the refused text is not kept";
}

TEST_F(BatchRunnerTest, AHandlersErrorIsShownAndTheScriptGoesOn)
{
    // No answer is queued for the question, so its handler fails too. Both failures stay within
    // their handlers: the run reports no error and the last button is still pressed.
    EXPECT_EQ(Run(QStringLiteral("pulsar BtnFalla\npulsar BtnPregunta\npulsar BitBtnAcepta")), QString());
    EXPECT_EQ(FLog, QStringList{QStringLiteral("BitBtnAcepta")});
    QStringList shown;
    // The question is listed although nobody answered it, followed by the error that this caused,
    // so two failing buttons give three entries.
    for (const ui::TShownDialog& dialog : FDialogs.Shown())
        shown << host::DescribeShown(dialog);
    // Errors from the handlers are shown under the application's name, which depends on the test
    // program, so it is read and not written out.
    const QString caption = QCoreApplication::applicationName();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("[Error] %1: Falló el proceso").arg(caption),
                                  QStringLiteral("[Pregunta] Liquidación: ¿Generar?"),
                                  QStringLiteral(
                                      "[Error] %1: El mensaje \"¿Generar?\" espera una respuesta y el guion "
                                      "no tiene ninguna")
                                      .arg(caption)}));
}

} // namespace
