/*
 * Shows a form centred on the primary screen and lets the dialog service wait until it is
 * answered, hiding it even when the wait raises.
 */
#include "platform/ui/ModalForm.h"

#include <QGuiApplication>
#include <QScreen>

namespace ui {

TModalForm::TModalForm(const QString& name, QWidget* parent) : TForm(name, parent)
{
    // A dialog window of its own even when a form owns it.
    setWindowFlag(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
}

TModalResult TModalForm::ShowModal()
{
    // Clears the answer of an earlier showing, which would otherwise be returned again.
    FModalResult = TModalResult::None;
    FormShow();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    try {
        Dialogs().RunModal(*this);
    } catch (...) {
        hide();
        throw;
    }
    hide();
    // Closing without an answer counts as Cancel.
    return FModalResult == TModalResult::None ? TModalResult::Cancel : FModalResult;
}

void TModalForm::SetModalResult(TModalResult value)
{
    FModalResult = value;
    if (value != TModalResult::None)
        hide();
}

} // namespace ui
