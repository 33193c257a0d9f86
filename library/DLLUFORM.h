#pragma once

#include "platform/ui/Form.h"

// The suite's pick-list dialog: the rows of a query in a grid, from which the user picks values.
class TCaptura : public ui::TForm {
public:
    TCaptura();
};

// The pick-list dialog of the loaded module; null outside a load.
extern TCaptura* Captura;
