#include "platform/ui/Application.h"

#include "platform/rtl/Exception.h"

#include <QWidget>
#include <algorithm>

namespace ui {
namespace {

TApplication* TheApplication = nullptr;

} // namespace

TApplication::TApplication(int& argc, char** argv)
{
    // Tested before the QApplication is built, since Qt allows one per process; the throw leaves
    // the first object in place.
    if (TheApplication)
        throw rtl::Exception(QStringLiteral("El proceso ya tiene un objeto de aplicación"));
    FQtApplication = std::make_unique<QApplication>(argc, argv);
    TheApplication = this;
}

TApplication::~TApplication()
{
    // Removing from the back frees the newest first. The Qt application and the global pointer
    // still exist here, so component destructors can use both.
    while (!FComponents.empty())
        FComponents.pop_back();
    TheApplication = nullptr;
}

TApplication& TApplication::Instance()
{
    if (!TheApplication)
        throw rtl::Exception(QStringLiteral("El proceso no tiene objeto de aplicación"));
    return *TheApplication;
}

bool TApplication::Exists()
{
    return TheApplication != nullptr;
}

void TApplication::Adopt(std::unique_ptr<TComponent> component)
{
    FComponents.push_back(std::move(component));
}

void TApplication::Free(TComponent* component)
{
    const auto found = std::find_if(FComponents.begin(), FComponents.end(),
                                    [component](const auto& owned) { return owned.get() == component; });
    if (found == FComponents.end())
        throw rtl::Exception(
            QStringLiteral("El objeto de aplicación no es dueño de %1").arg(component->ComponentName()));
    // Out of the list first: a destructor that frees other components must not find this one.
    std::unique_ptr<TComponent> freed = std::move(*found);
    FComponents.erase(found);
}

TComponent* TApplication::FindComponent(const QString& name) const
{
    const auto found = std::find_if(FComponents.begin(), FComponents.end(), [&name](const auto& owned) {
        return owned->ComponentName().compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == FComponents.end() ? nullptr : found->get();
}

std::int32_t TApplication::HandleOf(QWidget* window)
{
    for (const auto& [handle, known] : FWindows) {
        if (known == window)
            return handle;
    }
    // Counting starts at 1 and does not go back, so a destroyed window's number is not handed to
    // the next window.
    const std::int32_t handle = ++FLastHandle;
    FWindows.emplace(handle, window);
    // By the time this signal comes the widget part is already destroyed, so Forget may only
    // compare the address.
    QObject::connect(window, &QObject::destroyed, FQtApplication.get(), [this, window] { Forget(window); });
    return handle;
}

QWidget* TApplication::FindWindow(std::int32_t handle) const
{
    const auto found = FWindows.find(handle);
    return found == FWindows.end() ? nullptr : found->second;
}

void TApplication::Forget(QWidget* window)
{
    std::erase_if(FWindows, [window](const auto& entry) { return entry.second == window; });
}

void ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents can leave deleteLater requests waiting, so they are delivered here for all
    // objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace ui
