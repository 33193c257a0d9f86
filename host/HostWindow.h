#pragma once

#include "host/ModuleLibrary.h"

#include <QMainWindow>
#include <QPointer>

class QEvent;
class QObject;
class QWidget;

namespace host {

// The host's main window: the module's form lives in its central area, and every size that area takes
// goes to the module through CambiarTamano. The form stays the module's: the window gives it back
// (ReleaseForm, or when the window goes) so that only the module's unload frees it.
class THostWindow final : public QMainWindow {
public:
    THostWindow(TModuleLibrary& module, QWidget& form);
    ~THostWindow() override;

    // The embedded form; raises rtl::Exception once it was released or freed.
    QWidget& Form() const;
    // Takes the form out of the window, hidden and without a parent; nothing when it is gone.
    void ReleaseForm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TModuleLibrary& FModule;
    QWidget* FHolder;
    QPointer<QWidget> FForm;
};

// The form whose window handle the load call answered; raises rtl::Exception when there is none.
QWidget& FormOfHandle(std::int32_t handle);

} // namespace host
