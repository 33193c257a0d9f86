/*
 * Shows the module's form inside the host's window and reports each new size of the surrounding
 * area to the module, which sizes the form itself. The window only borrows the form, so it has to
 * hand it back before Qt destroys the child widgets. FormOfHandle turns the handle of a load call
 * into the widget the window needs.
 */
#include "host/HostWindow.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"

#include <QEvent>
#include <QResizeEvent>

namespace host {

THostWindow::THostWindow(TModuleLibrary& module, QWidget& form)
    : FModule(module), FHolder(new QWidget(this)), FForm(&form)
{
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(form.windowTitle());
    setCentralWidget(FHolder);
    // No layout in the holder: the size of the form is the module's to set.
    form.setParent(FHolder);
    form.move(0, 0);
    form.show();
    resize(form.size());
    FHolder->installEventFilter(this);
}

THostWindow::~THostWindow()
{
    // Must run before the base destructor, which deletes child widgets and would take the module's
    // form with them.
    ReleaseForm();
}

QWidget& THostWindow::Form() const
{
    if (!FForm)
        throw rtl::Exception(QStringLiteral("La ventana ya no tiene el formulario del módulo"));
    return *FForm;
}

void THostWindow::ReleaseForm()
{
    if (!FForm)
        return;
    FHolder->removeEventFilter(this);
    FForm->hide();
    FForm->setParent(nullptr);
    FForm.clear();
}

bool THostWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FHolder && event->type() == QEvent::Resize && FForm) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        FModule.CambiarTamano(size.width(), size.height());
    }
    return QMainWindow::eventFilter(watched, event);
}

QWidget& FormOfHandle(std::int32_t handle)
{
    QWidget* form = ui::TApplication::Instance().FindWindow(handle);
    if (!form)
        throw rtl::Exception(QStringLiteral("El módulo devolvió la ventana %1, que no existe").arg(handle));
    return *form;
}

} // namespace host
