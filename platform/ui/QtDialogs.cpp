#include "platform/ui/QtDialogs.h"

#include "platform/ui/ModalForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace ui {
namespace {

QMessageBox::Icon IconOf(TMessageKind kind)
{
    switch (kind) {
    case TMessageKind::Information:
        return QMessageBox::Information;
    case TMessageKind::Warning:
        return QMessageBox::Warning;
    case TMessageKind::Error:
        return QMessageBox::Critical;
    case TMessageKind::Confirmation:
        return QMessageBox::Question;
    }
    // Reached only with a value outside the cases above, which gets a box without an icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(TMessageButtons buttons)
{
    switch (buttons) {
    case TMessageButtons::Ok:
        return QMessageBox::Ok;
    case TMessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case TMessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case TMessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

TModalResult ResultOf(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return TModalResult::Ok;
    case QMessageBox::Cancel:
        return TModalResult::Cancel;
    case QMessageBox::Yes:
        return TModalResult::Yes;
    case QMessageBox::No:
        return TModalResult::No;
    default:
        return TModalResult::None;
    }
}

// Real dialogs for a person at the screen, parented to the active window.
class TQtDialogs final : public TDialogService {
public:
    TModalResult MessageBox(const QString& text, const QString& caption, TMessageKind kind,
                            TMessageButtons buttons) override
    {
        // The active window may be null, and the box then has no parent.
        QMessageBox box(IconOf(kind), caption, text, ButtonsOf(buttons), QApplication::activeWindow());
        // exec blocks until the box closes. Escape counts as the button Qt picks for it: Cancel
        // where offered, No for a Yes/No box, Ok when it stands alone.
        return ResultOf(box.exec());
    }

    QString SelectDirectory(const QString& caption, const QString& startFolder) override
    {
        // Qt returns a null string when the user cancels, here and in the two file dialogs below.
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, startFolder);
    }

    QString OpenFileName(const QString& title, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, QString(), filter);
    }

    QString SaveFileName(const QString& title, const QString& filter, const QString& suggested,
                         bool confirmOverwrite) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggested, filter, nullptr,
                                            confirmOverwrite ? QFileDialog::Options()
                                                             : QFileDialog::DontConfirmOverwrite);
    }

    QString InputBox(const QString& caption, const QString& prompt, const QString& value) override
    {
        bool accepted = false;
        const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                                   QLineEdit::Normal, value, &accepted);
        // The flag tells a cancelled box from one whose text was emptied on purpose: cancelling
        // gives back the offered value.
        return accepted ? text : value;
    }

    // The message loop goes on until a button gives the form a result or the form is closed.
    void RunModal(TModalForm& form) override
    {
        // Both tests are needed, since a form closed without a button may still have the result
        // None. The form must already be visible, or the wait ends at once. WaitForMoreEvents
        // sleeps between events instead of spinning.
        while (form.ModalResult() == TModalResult::None && form.isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

} // namespace

TDialogService& QtDialogs()
{
    static TQtDialogs dialogs;
    return dialogs;
}

} // namespace ui
