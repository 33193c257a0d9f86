#pragma once

#include "platform/ui/DataModule.h"

#include <QString>
#include <vector>

// The settings of one export filter the report preview offers.
struct TExportFilter {
    QString Name;
    QString Kind;
    // Kind-specific settings as "name=value" texts.
    std::vector<QString> Settings;
    bool UseFileCache = true;
    bool ShowProgress = true;
    bool OverwritePrompt = false;
};

// The data module that holds one export filter of each kind, so that the report preview offers them.
class TDtmFrReportes : public ui::TDataModule {
public:
    TDtmFrReportes();

    const std::vector<TExportFilter>& Filters() const { return FFilters; }

private:
    std::vector<TExportFilter> FFilters;
};

// The export filters of the loaded module; null outside a load.
extern TDtmFrReportes* DtmFrReportes;
