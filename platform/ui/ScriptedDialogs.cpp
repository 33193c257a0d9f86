#include "platform/ui/ScriptedDialogs.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/ModalForm.h"

#include <algorithm>

namespace ui {
namespace {

// Tells whether the box has a button for the answer. None matches no set, so queueing it for a
// question raises.
bool Offers(TMessageButtons buttons, TModalResult answer)
{
    switch (buttons) {
    case TMessageButtons::Ok:
        return answer == TModalResult::Ok;
    case TMessageButtons::OkCancel:
        return answer == TModalResult::Ok || answer == TModalResult::Cancel;
    case TMessageButtons::YesNo:
        return answer == TModalResult::Yes || answer == TModalResult::No;
    case TMessageButtons::YesNoCancel:
        return answer == TModalResult::Yes || answer == TModalResult::No || answer == TModalResult::Cancel;
    }
    return false;
}

// A text of its own: a literal of a module's code lives in that module's image, which the host unloads
// before it lists what was shown.
QString Copia(const QString& text)
{
    // This constructor copies the characters into a new buffer; an ordinary QString copy would go
    // on pointing at the literal's data.
    return QString(text.constData(), text.size());
}

} // namespace

bool TScriptedDialogs::ShowedError() const
{
    return std::any_of(FShown.begin(), FShown.end(),
                       [](const TShownDialog& shown) { return shown.Kind == TMessageKind::Error; });
}

TModalResult TScriptedDialogs::MessageBox(const QString& text, const QString& caption, TMessageKind kind,
                                          TMessageButtons buttons)
{
    FShown.push_back({kind, Copia(caption), Copia(text)});
    // The queue is left untouched, so notices between questions do not shift the answers.
    if (buttons == TMessageButtons::Ok)
        return TModalResult::Ok;
    if (FAnswers.empty())
        throw rtl::Exception(
            QStringLiteral("El mensaje \"%1\" espera una respuesta y el guion no tiene ninguna").arg(text));
    const TModalResult answer = FAnswers.front();
    // Removed before the check, so a refused answer is not offered to the next box.
    FAnswers.pop_front();
    if (!Offers(buttons, answer))
        throw rtl::Exception(QStringLiteral("El mensaje \"%1\" no ofrece la respuesta del guion").arg(text));
    return answer;
}

QString TScriptedDialogs::SelectDirectory(const QString& caption, const QString&)
{
    return NextPath(caption);
}

QString TScriptedDialogs::OpenFileName(const QString& title, const QString&)
{
    return NextPath(title);
}

QString TScriptedDialogs::SaveFileName(const QString& title, const QString&, const QString&, bool)
{
    return NextPath(title);
}

QString TScriptedDialogs::InputBox(const QString& caption, const QString& prompt, const QString& value)
{
    // The offered value is only recorded: unlike a person, the script cannot accept it by doing
    // nothing and must queue a text.
    FShown.push_back({TMessageKind::Confirmation, Copia(caption), Copia(prompt), Copia(value)});
    if (FTexts.empty())
        throw rtl::Exception(
            QStringLiteral("La pregunta \"%1\" espera un texto y el guion no tiene ninguno").arg(prompt));
    QString text = FTexts.front();
    FTexts.pop_front();
    return text;
}

void TScriptedDialogs::RunModal(TModalForm& form)
{
    if (!FFormDriver)
        throw rtl::Exception(QStringLiteral("El formulario \"%1\" espera al usuario y el guion no lo atiende")
                                 .arg(form.Caption()));
    // A copy, so that the driver may replace itself while it runs.
    const TFormDriver driver = FFormDriver;
    // The driver's return ends the wait, whether or not it gave the form a result.
    driver(form);
}

// Serves the three path dialogs from one queue. Start folder, filter and suggested name are
// dropped, so the record tells these dialogs apart by caption alone.
QString TScriptedDialogs::NextPath(const QString& caption)
{
    FShown.push_back({TMessageKind::Confirmation, Copia(caption), QString()});
    if (FPaths.empty())
        throw rtl::Exception(
            QStringLiteral("El diálogo \"%1\" espera una ruta y el guion no tiene ninguna").arg(caption));
    QString path = FPaths.front();
    FPaths.pop_front();
    return path;
}

} // namespace ui
