#pragma once

#include <QString>

namespace ui {

// Something the application object can own: a form or a data module. Construction builds the
// controls; the creation handler runs afterwards, once the owner's reference to the new instance is
// set, because the handlers of the suite reach their own instance through that reference.
class TComponent {
public:
    virtual ~TComponent() = default;

    // The creation handler (the form's or data module's OnCreate); nothing by default.
    virtual void AfterConstruction() {}

    virtual QString ComponentName() const = 0;
};

} // namespace ui
