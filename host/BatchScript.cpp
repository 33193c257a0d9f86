/*
 * Turns the text of a script into a list of actions and plays that list on the widgets of a form.
 * Parsing comes first and covers the whole text: each line is cut into words, its first word is
 * looked up in the verb table and its arguments are checked, so a mistake on the last line is
 * reported before the form is touched. The runner then takes the actions in order, finding each
 * control by object name at the moment it is needed. Answers for dialogs are merely queued, so
 * their lines must stand before the action that opens the dialog.
 */
#include "host/BatchScript.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace host {
namespace {

// One row drives three things: the lookup of the verb, the number of words its line must have
// (one, plus one for each true flag) and the usage text shown in errors and in the help.
struct TVerbSpec {
    QString Word;
    TBatchVerb Verb;
    bool NamesControl;
    bool TakesValue;
    QString Usage;
};

const std::vector<TVerbSpec>& VerbSpecs()
{
    // The words must be in lower case, because ActionOf lowers the script's word before it
    // compares.
    static const std::vector<TVerbSpec> specs{
        {QStringLiteral("texto"), TBatchVerb::Text, true, true, QStringLiteral("texto CONTROL TEXTO")},
        {QStringLiteral("fecha"), TBatchVerb::Date, true, true, QStringLiteral("fecha CONTROL dd/mm/aaaa")},
        {QStringLiteral("marcar"), TBatchVerb::Check, true, false, QStringLiteral("marcar CONTROL")},
        {QStringLiteral("desmarcar"), TBatchVerb::Uncheck, true, false, QStringLiteral("desmarcar CONTROL")},
        {QStringLiteral("elegir"), TBatchVerb::Choose, true, true, QStringLiteral("elegir CONTROL ELEMENTO")},
        {QStringLiteral("pulsar"), TBatchVerb::Press, true, false, QStringLiteral("pulsar CONTROL")},
        {QStringLiteral("responder"), TBatchVerb::Answer, false, true,
         QStringLiteral("responder Aceptar|Cancelar|Sí|No")},
        {QStringLiteral("ruta"), TBatchVerb::Path, false, true, QStringLiteral("ruta RUTA")},
        {QStringLiteral("escribir"), TBatchVerb::Input, false, true, QStringLiteral("escribir TEXTO")},
        {QStringLiteral("esperar"), TBatchVerb::Wait, false, true, QStringLiteral("esperar MILISEGUNDOS")},
    };
    return specs;
}

[[noreturn]] void FailAt(int line, const QString& message)
{
    // The message goes in last, so a percent sign that it quotes from the script is not taken for
    // a placeholder.
    throw rtl::Exception(QStringLiteral("Línea %1: %2").arg(line).arg(message));
}

// The words of a line, without its comment.
QStringList SplitWords(const QString& line, int number)
{
    QStringList words;
    QString word;
    // Kept apart from the content of the word, because "" must count as a word although it adds no
    // character.
    bool inWord = false;
    bool quoted = false;
    for (const QChar character : line) {
        // Quotes may open and close in the middle of a word: a"b c"d gives the one word ab cd.
        // There is no escape, so a word cannot contain a quote.
        if (quoted) {
            if (character == u'"')
                quoted = false;
            else
                word += character;
        } else if (character == u'#') {
            // Also ends a word it touches: in "pulsar A#x" the word A is still pending here and is
            // added after the loop.
            break;
        } else if (character.isSpace()) {
            // A carriage return counts as a blank too, so lines that end in CR LF leave nothing
            // behind on their last word.
            if (inWord)
                words += word;
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (character == u'"')
                quoted = true;
            else
                word += character;
        }
    }
    // The text was already cut at the line breaks, so a quoted word cannot go on in the next line.
    if (quoted)
        FailAt(number, QStringLiteral("faltan las comillas de cierre"));
    if (inWord)
        words += word;
    return words;
}

ui::TModalResult AnswerOf(const QString& word, int line)
{
    const QString answer = word.toLower();
    if (answer == QStringLiteral("aceptar"))
        return ui::TModalResult::Ok;
    if (answer == QStringLiteral("cancelar"))
        return ui::TModalResult::Cancel;
    if (answer == QStringLiteral("sí") || answer == QStringLiteral("si"))
        return ui::TModalResult::Yes;
    if (answer == QStringLiteral("no"))
        return ui::TModalResult::No;
    FailAt(line, QStringLiteral("la respuesta '%1' no es Aceptar, Cancelar, Sí ni No").arg(word));
}

TBatchAction ActionOf(const QStringList& words, int line)
{
    // Needs at least one word; ParseBatchScript skips the lines that have none. The lowered word
    // serves the search, while the error for an unknown action quotes it as written.
    const QString word = words.first().toLower();
    const auto known = std::find_if(VerbSpecs().begin(), VerbSpecs().end(),
                                    [&word](const TVerbSpec& candidate) { return candidate.Word == word; });
    if (known == VerbSpecs().end())
        FailAt(line, QStringLiteral("la acción '%1' no existe").arg(words.first()));
    // texto needs 1 + 1 + 1 = 3 words, so "texto EdtNombre Juan Pérez", with 4, is refused until
    // the name is quoted.
    if (words.size() != 1 + int{known->NamesControl} + int{known->TakesValue})
        FailAt(line, QStringLiteral("la acción '%1' se escribe «%2»").arg(known->Word, known->Usage));
    TBatchAction action;
    action.Line = line;
    action.Verb = known->Verb;
    if (known->NamesControl)
        action.Control = words[1];
    // The value is the last word whether or not a control comes before it: index 2 for texto,
    // index 1 for ruta.
    if (known->TakesValue)
        action.Value = words.last();
    switch (action.Verb) {
    case TBatchVerb::Date:
        // Also refuses a date of the right shape that is not in the calendar, such as 31/02/2025.
        // The value stays as text, since it will be typed into a line edit.
        if (!QDate::fromString(action.Value, QStringLiteral("dd/MM/yyyy")).isValid())
            FailAt(line, QStringLiteral("'%1' no es una fecha dd/mm/aaaa").arg(action.Value));
        break;
    case TBatchVerb::Answer:
        action.Answer = AnswerOf(action.Value, line);
        break;
    case TBatchVerb::Wait: {
        bool valid = false;
        // On text that is no number, or one too large for an int, toInt gives 0 and clears the
        // flag, so the flag must be tested as well as the sign. Zero itself is accepted.
        action.Milliseconds = action.Value.toInt(&valid);
        if (!valid || action.Milliseconds < 0)
            FailAt(line, QStringLiteral("'%1' no es un número de milisegundos").arg(action.Value));
        break;
    }
    default:
        break;
    }
    return action;
}

// The item whose data is the text, else the first whose visible text is.
int IndexOfItem(const QComboBox& combo, const QString& item)
{
    // Two passes, so that a match by data anywhere in the list wins over a match by text nearer
    // the top. With "3", an item of text "3" and data 30 loses to a later item whose data is 3.
    const QString wanted = item.trimmed();
    for (int i = 0; i < combo.count(); ++i) {
        const QVariant data = combo.itemData(i);
        // An item without data would read as an empty string and match an empty value, hence the
        // test for validity.
        if (data.isValid() && data.toString().trimmed() == wanted)
            return i;
    }
    for (int i = 0; i < combo.count(); ++i) {
        if (combo.itemText(i).trimmed() == wanted)
            return i;
    }
    return -1;
}

void Wait(int milliseconds)
{
    // A nested event loop rather than a sleep: timers, repaints and queued signals of the form go
    // on while the script waits.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QString KindName(ui::TMessageKind kind)
{
    switch (kind) {
    case ui::TMessageKind::Information:
        return QStringLiteral("Información");
    case ui::TMessageKind::Warning:
        return QStringLiteral("Aviso");
    case ui::TMessageKind::Error:
        return QStringLiteral("Error");
    case ui::TMessageKind::Confirmation:
        return QStringLiteral("Pregunta");
    }
    return {};
}

} // namespace

std::vector<TBatchAction> ParseBatchScript(const QString& text)
{
    std::vector<TBatchAction> actions;
    // Empty lines are kept by the split, so the index plus one is the line number an editor shows.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        const QStringList words = SplitWords(lines[i], number);
        if (!words.isEmpty())
            actions.push_back(ActionOf(words, number));
    }
    return actions;
}

QString BatchScriptUsage()
{
    QString usage =
        QStringLiteral("Acciones del guion (una por línea; \"...\" para un texto con blancos; # comenta):\n");
    for (const TVerbSpec& verb : VerbSpecs())
        usage += QStringLiteral("  %1\n").arg(verb.Usage);
    usage +=
        QStringLiteral("«elegir» toma de un cuadro combinado el elemento por su código o su texto, y de un "
                       "grupo de opciones la opción por su título.\n");
    return usage;
}

QString ReadBatchScript(const QString& source)
{
    QFile file;
    bool opened = false;
    if (source == QStringLiteral("-")) {
        // The standard input is opened through its existing handle, which QFile leaves open when
        // it is destroyed.
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(source);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened)
        throw rtl::Exception(QStringLiteral("No se pudo leer el guion '%1'").arg(source));
    return QString::fromUtf8(file.readAll());
}

void TBatchRunner::Run(const std::vector<TBatchAction>& actions)
{
    for (const TBatchAction& action : actions) {
        try {
            Execute(action);
        } catch (const rtl::Exception& error) {
            // Adds the line number that the methods below leave out of their messages. The rest of
            // the script is dropped, but what earlier actions did to the form stays.
            FailAt(action.Line, error.Message());
        }
        // Lets events queued by this action run before the next one looks for its control, which
        // they may create or enable.
        ui::ProcessMessages();
    }
    // An answer left in the queue means that the script expected a dialog that did not come. No
    // single line is to blame, so the message carries no number.
    if (const std::size_t pending = FDialogs.PendingAnswers(); pending > 0)
        throw rtl::Exception(
            QStringLiteral("El guion terminó con respuestas que ningún diálogo pidió (%1)").arg(pending));
}

void TBatchRunner::Execute(const TBatchAction& action)
{
    switch (action.Verb) {
    case TBatchVerb::Text:
    // A date needs nothing more here: its form was checked while parsing.
    case TBatchVerb::Date:
        SetText(action);
        break;
    case TBatchVerb::Check:
        SetChecked(action, true);
        break;
    case TBatchVerb::Uncheck:
        SetChecked(action, false);
        break;
    case TBatchVerb::Choose:
        Choose(action);
        break;
    case TBatchVerb::Press:
        Press(action);
        break;
    case TBatchVerb::Answer:
        FDialogs.QueueAnswer(action.Answer);
        break;
    case TBatchVerb::Path:
        FDialogs.QueuePath(action.Value);
        break;
    case TBatchVerb::Input:
        FDialogs.QueueText(action.Value);
        break;
    case TBatchVerb::Wait:
        Wait(action.Milliseconds);
        break;
    }
}

template <class T> T& TBatchRunner::Control(const TBatchAction& action, const QString& kindName)
{
    T* control = FForm.findChild<T*>(action.Control);
    if (!control) {
        // A second search by name alone, made just to tell a control of another kind from one that
        // does not exist.
        if (FForm.findChild<QObject*>(action.Control))
            throw rtl::Exception(QStringLiteral("el control '%1' no es %2").arg(action.Control, kindName));
        throw rtl::Exception(QStringLiteral("el formulario no tiene el control '%1'").arg(action.Control));
    }
    // Qt also reports a control as disabled when a parent of it is.
    if (!control->isEnabled())
        throw rtl::Exception(QStringLiteral("el control '%1' está deshabilitado").arg(action.Control));
    return *control;
}

// Typed over what was there, as a user does, so that validators, masks and the edited signals take
// part; then the user leaves the field.
void TBatchRunner::SetText(const TBatchAction& action)
{
    auto& edit = Control<QLineEdit>(action, QStringLiteral("un cuadro de texto"));
    if (edit.isReadOnly())
        throw rtl::Exception(
            QStringLiteral("el cuadro de texto '%1' es de solo lectura").arg(action.Control));
    // With everything selected, insert replaces the old text, and an empty value simply deletes
    // it. Unlike setText, it emits textEdited.
    edit.selectAll();
    edit.insert(action.Value);
    // A validator, a mask or a length limit can refuse the text or change it without an error, so
    // the outcome is compared with what was asked.
    if (edit.text() != action.Value)
        throw rtl::Exception(
            QStringLiteral("el cuadro de texto '%1' no aceptó '%2'").arg(action.Control, action.Value));
    // The focus does not really move, so the signal of leaving the field is given by hand.
    Q_EMIT edit.editingFinished();
}

void TBatchRunner::SetChecked(const TBatchAction& action, bool checked)
{
    auto& box = Control<QAbstractButton>(action, QStringLiteral("una casilla de verificación"));
    // The search accepts every kind of button, and an ordinary push button is caught here.
    if (!box.isCheckable())
        throw rtl::Exception(
            QStringLiteral("el control '%1' no es una casilla de verificación").arg(action.Control));
    // A click toggles, so it must be left out when the box is already in the wanted state.
    if (box.isChecked() != checked)
        box.click();
}

// A user's choice: in a combo box the current item changes, then the combo tells it was chosen; in a
// group of options the user clicks the button of the caption.
void TBatchRunner::Choose(const TBatchAction& action)
{
    // The group is tried first; a control that is neither kind then fails in the search for a
    // combo box, whose message names both.
    if (FForm.findChild<QGroupBox*>(action.Control)) {
        ChooseOption(action);
        return;
    }
    auto& combo = Control<QComboBox>(action, QStringLiteral("un cuadro combinado ni un grupo de opciones"));
    const int index = IndexOfItem(combo, action.Value);
    if (index < 0)
        throw rtl::Exception(QStringLiteral("el cuadro combinado '%1' no tiene el elemento '%2'")
                                 .arg(action.Control, action.Value));
    // Changing the index in code does not emit activated or textActivated, so both follow by hand,
    // after the index, for handlers that read the current item. They are given even when the item
    // was already current.
    combo.setCurrentIndex(index);
    Q_EMIT combo.activated(index);
    Q_EMIT combo.textActivated(combo.itemText(index));
}

void TBatchRunner::ChooseOption(const TBatchAction& action)
{
    auto& group = Control<QGroupBox>(action, QStringLiteral("un grupo de opciones"));
    const QString wanted = action.Value.trimmed();
    // Direct children only, so that the options of a group nested in this one are not taken for
    // its own.
    for (QRadioButton* button : group.findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        // The caption as the user reads it, without the mnemonic's marker.
        if (button->text().remove(u'&').trimmed() != wanted)
            continue;
        // isHidden rather than isVisible, which would also be false for each option of a form not
        // yet shown. A hidden option is reported as missing, as a user would see it.
        if (button->isHidden())
            break;
        if (!button->isEnabled())
            throw rtl::Exception(QStringLiteral("la opción '%1' del grupo '%2' está deshabilitada")
                                     .arg(action.Value, action.Control));
        button->click();
        return;
    }
    throw rtl::Exception(QStringLiteral("el grupo de opciones '%1' no tiene la opción '%2'")
                             .arg(action.Control, action.Value));
}

void TBatchRunner::Press(const TBatchAction& action)
{
    // Slots connected directly run inside click(), so a dialog opened by the handler is answered
    // before the script moves on.
    Control<QAbstractButton>(action, QStringLiteral("un botón")).click();
}

QString DescribeShown(const ui::TShownDialog& shown)
{
    // The pair CR LF comes first in the pattern, so that it becomes one blank and not two.
    static const QRegularExpression lineBreaks(QStringLiteral("\\r\\n|\\r|\\n"));
    QString text = shown.Text;
    text.replace(lineBreaks, QStringLiteral(" "));
    return QStringLiteral("[%1] %2: %3").arg(KindName(shown.Kind), shown.Caption, text);
}

} // namespace host
