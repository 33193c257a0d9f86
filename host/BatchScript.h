#pragma once

// The batch mode's script: what a user would do on the module's form, one action per line.
//
//   texto CONTROL TEXTO          writes TEXTO into the line edit CONTROL, as typed, then leaves it
//   fecha CONTROL dd/mm/aaaa     the same for a date
//   marcar CONTROL               ticks the check box CONTROL with a click, when it is not ticked
//   desmarcar CONTROL            unticks it with a click, when it is ticked
//   elegir CONTROL ELEMENTO      chooses in the combo box CONTROL the item whose data (the code of a code
//                                combo) is ELEMENTO, else the one whose text is ELEMENTO; in the group of
//                                options CONTROL it clicks the option whose caption is ELEMENTO
//   pulsar CONTROL               clicks the button CONTROL
//   responder RESPUESTA          the answer to the next message box that asks: Aceptar, Cancelar, Sí, No
//   ruta RUTA                    the answer to the next folder or file dialog ("" cancels it)
//   escribir TEXTO               the text typed into the next input box
//   esperar MILISEGUNDOS         lets the message queue run for that long (a run in the background)
//
// Words are separated by blanks; double quotes keep blanks inside one word ("Juan Pérez") and "" is an
// empty word. A '#' outside quotes starts a comment that runs to the end of the line. Action words and
// answers are read in any case; control names are the controls' object names, exactly.

#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace host {

enum class TBatchVerb { Text, Date, Check, Uncheck, Choose, Press, Answer, Path, Input, Wait };

struct TBatchAction {
    int Line = 0;
    TBatchVerb Verb = TBatchVerb::Press;
    QString Control;
    // The text, date, item or path.
    QString Value;
    ui::TModalResult Answer = ui::TModalResult::None;
    int Milliseconds = 0;

    bool operator==(const TBatchAction&) const = default;
};

// The actions of a script, in order. Raises rtl::Exception "Línea N: ..." for the first line that is
// not an action.
std::vector<TBatchAction> ParseBatchScript(const QString& text);

// The action words and what follows each, for --help.
QString BatchScriptUsage();

// The text of the script file, or of the standard input for "-"; raises rtl::Exception when it cannot.
QString ReadBatchScript(const QString& source);

// Runs actions on the controls of a form, found by name below it, and answers its dialogs from the
// scripted dialog service. After each action the message queue runs once.
class TBatchRunner {
public:
    TBatchRunner(QWidget& form, ui::TScriptedDialogs& dialogs) : FForm(form), FDialogs(dialogs) {}

    // Runs every action, then checks that the script's answers were all asked for. Raises
    // rtl::Exception "Línea N: ..." at the first action that cannot be done. The form's handlers show
    // their own errors through the dialog service, as they do for a user, and the script goes on.
    void Run(const std::vector<TBatchAction>& actions);

private:
    void Execute(const TBatchAction& action);
    void SetText(const TBatchAction& action);
    void SetChecked(const TBatchAction& action, bool checked);
    void Choose(const TBatchAction& action);
    void ChooseOption(const TBatchAction& action);
    void Press(const TBatchAction& action);
    // The enabled control of that name and kind; raises naming what is wrong.
    template <class T> T& Control(const TBatchAction& action, const QString& kindName);

    QWidget& FForm;
    ui::TScriptedDialogs& FDialogs;
};

// A dialog as the batch host lists it, on one line: "[Información|Aviso|Error|Pregunta] caption: text",
// each line break of the text written as a blank.
QString DescribeShown(const ui::TShownDialog& shown);

} // namespace host
