#pragma once

// The export filters the preview offers: each one turns a prepared report into a file. PDF, BMP, JPEG
// and PNG are built in; other formats register on the same interface.

#include "platform/reporting/ImageExport.h"
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/PreparedReport.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace reporting {

class TExportFilter {
public:
    virtual ~TExportFilter() = default;

    // Short name shown in the preview's export menu ("PDF").
    virtual QString Name() const = 0;
    // Qt file-dialog filter text ("Archivo PDF (*.pdf)").
    virtual QString FileFilter() const = 0;
    // Writes the report to `path`; raises rtl::Exception on failure.
    virtual void Export(const TPreparedReport& report, const QString& path) const = 0;
};

class TPdfExportFilter final : public TExportFilter {
public:
    QString Name() const override;
    QString FileFilter() const override;
    void Export(const TPreparedReport& report, const QString& path) const override;

    TPdfExportOptions Options;
};

// One file per page, numbered after the chosen name (ImageFileName).
class TImageExportFilter final : public TExportFilter {
public:
    explicit TImageExportFilter(TImageFormat format);

    QString Name() const override;
    QString FileFilter() const override;
    void Export(const TPreparedReport& report, const QString& path) const override;

    TImageExportOptions Options;
};

// Filters in the order they are offered.
class TExportFilterRegistry {
public:
    // Adds a filter; one with the same name (without regard to case) is replaced in its place.
    void Register(std::unique_ptr<TExportFilter> filter);
    std::vector<const TExportFilter*> Filters() const;
    // The filter of that name (without regard to case), or null.
    TExportFilter* Find(const QString& name) const;

private:
    std::vector<std::unique_ptr<TExportFilter>> FFilters;
};

// The process's registry, holding the built-in filters from its first use.
TExportFilterRegistry& ExportFilters();

// Writes `bytes` to `path` whole or not at all; raises rtl::Exception naming the file when it cannot.
void WriteWholeFile(const QString& path, const QByteArray& bytes);

} // namespace reporting
