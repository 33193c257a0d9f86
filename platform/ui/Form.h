#pragma once

#include "platform/ui/Component.h"

#include <QWidget>
#include <cstdint>

namespace ui {

// The base of the suite's forms: a top-level widget named after its unit's instance, with the caption
// of the form resource, that the application object can own and hand to a host by handle.
class TForm : public QWidget, public TComponent {
public:
    explicit TForm(const QString& name, QWidget* parent = nullptr);

    QString ComponentName() const override { return objectName(); }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& value) { setWindowTitle(value); }

    // The handle by which a host finds this window in the process.
    std::int32_t Handle();
};

} // namespace ui
