#pragma once

#include "platform/ui/Component.h"

#include <QApplication>
#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

class QWidget;

namespace ui {

// The one application object of the process, shared by the host and the modules it loads. It owns the
// forms and data modules created through it, frees them in reverse order of creation when it ends
// (before the Qt application goes), and carries the integer Tag the host sets to the chosen company.
class TApplication {
public:
    // The second application object of a process raises.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The application object of the process; raises when there is none.
    static TApplication& Instance();
    static bool Exists();

    std::int32_t Tag() const { return FTag; }
    void SetTag(std::int32_t value) { FTag = value; }

    // Creates an instance owned by the application: `reference` names it before its creation handler
    // runs. When the handler raises, the instance is freed, `reference` is null again and the error
    // goes on to the caller.
    template <class T> T* CreateForm(T*& reference)
    {
        static_assert(std::is_base_of_v<TComponent, T>);
        auto instance = std::make_unique<T>();
        T* created = instance.get();
        Adopt(std::move(instance));
        reference = created;
        try {
            created->AfterConstruction();
        } catch (...) {
            reference = nullptr;
            Free(created);
            throw;
        }
        return created;
    }

    // Frees an instance the application owns and sets the reference to null; a null reference is
    // skipped, so freeing twice does nothing.
    template <class T> void FreeAndNil(T*& reference)
    {
        T* instance = reference;
        reference = nullptr;
        if (instance)
            Free(instance);
    }

    std::size_t ComponentCount() const { return FComponents.size(); }
    // The instance of that name (names in any case); null when the application owns none.
    TComponent* FindComponent(const QString& name) const;

    // Window handles: the 32-bit integers a module hands to its host for a window of the process. A
    // handle stays valid until its window is destroyed.
    std::int32_t HandleOf(QWidget* window);
    QWidget* FindWindow(std::int32_t handle) const;

private:
    void Adopt(std::unique_ptr<TComponent> component);
    void Free(TComponent* component);
    void Forget(QWidget* window);

    std::unique_ptr<QApplication> FQtApplication;
    std::int32_t FTag = 0;
    std::vector<std::unique_ptr<TComponent>> FComponents;
    std::map<std::int32_t, QWidget*> FWindows;
    std::int32_t FLastHandle = 0;
};

// Lets the message queue run once: pending events, timers and repaints are handled.
void ProcessMessages();

} // namespace ui
