#pragma once

#include <QString>
#include <functional>

namespace ui {

class TModalForm;

enum class TMessageKind { Information, Warning, Error, Confirmation };

// The answers a message box can give, in the order of its buttons.
enum class TModalResult { None, Ok, Cancel, Yes, No };

enum class TMessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

// Every message box, folder and file dialog of the process goes through the current dialog service, so
// that a person sees real dialogs and a test or the batch host answers them from a script.
class TDialogService {
public:
    virtual ~TDialogService() = default;

    virtual TModalResult MessageBox(const QString& text, const QString& caption, TMessageKind kind,
                                    TMessageButtons buttons) = 0;
    // The chosen folder, or empty when the user cancelled.
    virtual QString SelectDirectory(const QString& caption, const QString& startFolder) = 0;
    // The chosen file, or empty when the user cancelled. The filter is Qt's ("Texto (*.txt)").
    virtual QString OpenFileName(const QString& title, const QString& filter) = 0;
    // The file to write, or empty when the user cancelled; `suggested` is the name offered first. The
    // dialog asks before an existing file is chosen only when `confirmOverwrite` is set.
    virtual QString SaveFileName(const QString& title, const QString& filter, const QString& suggested,
                                 bool confirmOverwrite) = 0;
    // A line of text asked with a prompt: the text the user accepted, or `value` (the text offered) when
    // the user cancelled.
    virtual QString InputBox(const QString& caption, const QString& prompt, const QString& value) = 0;
    // Waits while a modal form is shown, until it has a modal result or is closed.
    virtual void RunModal(TModalForm& form) = 0;
};

// The service in force; the Qt service unless another was installed.
TDialogService& Dialogs();

// Installs a service for the process and answers the one it replaces; the service is borrowed and must
// outlive its use. Null goes back to the Qt service.
TDialogService* SetDialogs(TDialogService* service);

// The platform's report of an error that reached the message loop: an error box with the message.
void ShowException(const QString& message);

// Runs an event handler as the message loop does: an error it raises is shown in an error box and goes
// no further; a silent abort ends it without a word. Handlers bound to widgets run through this, so that
// no exception crosses Qt's event loop.
void RunHandler(const std::function<void()>& handler);

} // namespace ui
