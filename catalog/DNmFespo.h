#pragma once

#include "platform/ui/Form.h"

// The query catalogue of the module: the data module that holds its remote queries and the state the
// parameter form writes into it. Created first at load, because the parameter form's creation uses it.
class TDtmNmFespo : public ui::TDataModule {
public:
    TDtmNmFespo() : ui::TDataModule(QStringLiteral("DtmNmFespo")) {}
};

// The catalogue of the loaded module; null outside a load.
extern TDtmNmFespo* DtmNmFespo;
