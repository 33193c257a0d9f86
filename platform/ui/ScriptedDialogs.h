#pragma once

#include "platform/ui/Dialogs.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace ui {

// What a dialog showed: its kind (folder, file and input dialogs count as confirmations), caption and
// text (an input box's prompt, with the text it offered).
struct TShownDialog {
    TMessageKind Kind;
    QString Caption;
    QString Text;
    QString Offered = {};
};

// A dialog service without a screen, for tests and the batch host: message boxes with more than one
// button, the folder and file dialogs and the input boxes take their answers from queues, in order; a box
// with only "OK" answers Ok by itself. Every dialog is recorded. A dialog that needs an answer when its queue
// is empty raises, so that a script that runs short is never taken as the user's choice. A modal form is
// worked by the form driver, which does what the user would while it is shown; without one it raises.
class TScriptedDialogs final : public TDialogService {
public:
    void QueueAnswer(TModalResult answer) { FAnswers.push_back(answer); }
    // An empty path answers as a cancelled dialog.
    void QueuePath(const QString& path) { FPaths.push_back(path); }
    // The text typed into the next input box.
    void QueueText(const QString& text) { FTexts.push_back(text); }
    // What the user does with every modal form shown from now on; an empty driver removes it.
    using TFormDriver = std::function<void(TModalForm& form)>;
    void SetFormDriver(TFormDriver driver) { FFormDriver = std::move(driver); }

    const std::vector<TShownDialog>& Shown() const { return FShown; }
    bool ShowedError() const;
    std::size_t PendingAnswers() const { return FAnswers.size() + FPaths.size() + FTexts.size(); }

    TModalResult MessageBox(const QString& text, const QString& caption, TMessageKind kind,
                            TMessageButtons buttons) override;
    QString SelectDirectory(const QString& caption, const QString& startFolder) override;
    QString OpenFileName(const QString& title, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& filter, const QString& suggested,
                         bool confirmOverwrite) override;
    QString InputBox(const QString& caption, const QString& prompt, const QString& value) override;
    void RunModal(TModalForm& form) override;

private:
    QString NextPath(const QString& caption);

    std::deque<TModalResult> FAnswers;
    std::deque<QString> FPaths;
    std::deque<QString> FTexts;
    std::vector<TShownDialog> FShown;
    TFormDriver FFormDriver;
};

} // namespace ui
