#pragma once

#include "platform/ui/Component.h"

#include <QString>
#include <utility>

namespace ui {

// The base of the suite's data modules: non-visual owners of datasets and other components.
class TDataModule : public TComponent {
public:
    explicit TDataModule(QString name) : FName(std::move(name)) {}

    QString ComponentName() const override { return FName; }

private:
    QString FName;
};

} // namespace ui
