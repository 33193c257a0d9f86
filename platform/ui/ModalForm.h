#pragma once

#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

namespace ui {

// A form shown as a modal dialog: ShowModal shows it centred on the screen and returns once a button
// has given it a modal result or it was closed. Who waits for the user is the dialog service's business
// (RunModal), so that a test or the batch host can work the form's controls instead of a person.
class TModalForm : public TForm {
public:
    explicit TModalForm(const QString& name, QWidget* parent = nullptr);

    // How the form was closed: the result a button gave it, Cancel when it was closed otherwise.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    // A result other than None closes the form.
    void SetModalResult(TModalResult value);

protected:
    // Runs each time the form is about to be shown.
    virtual void FormShow() {}

private:
    TModalResult FModalResult = TModalResult::None;
};

} // namespace ui
