#include "platform/ui/Dialogs.h"

#include "platform/rtl/Exception.h"
#include "platform/ui/QtDialogs.h"

#include <QCoreApplication>
#include <exception>

namespace ui {
namespace {

TDialogService* Current = nullptr;

} // namespace

TDialogService& Dialogs()
{
    return Current ? *Current : QtDialogs();
}

TDialogService* SetDialogs(TDialogService* service)
{
    TDialogService* replaced = Current;
    Current = service;
    // Null here means the Qt service was in force; passing the answer back later restores the
    // earlier state.
    return replaced;
}

void ShowException(const QString& message)
{
    Dialogs().MessageBox(message, QCoreApplication::applicationName(), TMessageKind::Error,
                         TMessageButtons::Ok);
}

void RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const rtl::EAbort&) {
        // A silent abort ends the handler and says nothing.
    } catch (const rtl::Exception& error) {
        ShowException(error.Message());
    } catch (const std::exception& error) {
        ShowException(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace ui
