#pragma once

#include "platform/ui/Dialogs.h"

namespace ui {

// The service that shows real Qt dialogs; the one in force unless another is installed.
TDialogService& QtDialogs();

} // namespace ui
