#pragma once

#include "platform/ui/Dialogs.h"

#include <QString>

#include <deque>
#include <vector>

namespace ui {

// What a dialog showed: its kind (folder and file dialogs count as confirmations), caption and text.
struct TShownDialog {
    TMessageKind Kind;
    QString Caption;
    QString Text;
};

// A dialog service without a screen, for tests and the batch host: message boxes with more than one
// button and the folder and file dialogs take their answers from queues, in order; a box with only
// "OK" answers Ok by itself. Every dialog is recorded. A dialog that needs an answer when its queue is
// empty raises, so that a script that runs short is never taken as the user's choice.
class TScriptedDialogs final : public TDialogService {
public:
    void QueueAnswer(TModalResult answer) { FAnswers.push_back(answer); }
    // An empty path answers as a cancelled dialog.
    void QueuePath(const QString& path) { FPaths.push_back(path); }

    const std::vector<TShownDialog>& Shown() const { return FShown; }
    bool ShowedError() const;
    std::size_t PendingAnswers() const { return FAnswers.size() + FPaths.size(); }

    TModalResult MessageBox(const QString& text, const QString& caption, TMessageKind kind,
                            TMessageButtons buttons) override;
    QString SelectDirectory(const QString& caption, const QString& startFolder) override;
    QString OpenFileName(const QString& title, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& filter, const QString& suggested) override;

private:
    QString NextPath(const QString& caption);

    std::deque<TModalResult> FAnswers;
    std::deque<QString> FPaths;
    std::vector<TShownDialog> FShown;
};

} // namespace ui
