#pragma once

// The export filters the preview offers: each one turns a prepared report into a file. PDF, BMP, JPEG
// and PNG are built in; other formats register on the same interface, owned by the registry or lent to it
// by whoever configures them.

#include "platform/reporting/ImageExport.h"
#include "platform/reporting/PdfExport.h"
#include "platform/reporting/PreparedReport.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace reporting {

// Told as an export goes on: the pages written so far and the pages in all.
using TExportProgress = std::function<void(int done, int total)>;

// How the preview runs a filter.
struct TExportSettings {
    // A progress window while a long report is written.
    bool ShowProgress = false;
    // The file dialog asks before an existing file is replaced.
    bool OverwritePrompt = true;
};

class TExportFilter {
public:
    virtual ~TExportFilter() = default;

    // Short name shown in the preview's export menu ("PDF").
    virtual QString Name() const = 0;
    // Qt file-dialog filter text ("Archivo PDF (*.pdf)").
    virtual QString FileFilter() const = 0;
    // False for a filter that sends the report elsewhere (a print queue) and needs no file name.
    virtual bool NeedsFileName() const { return true; }
    // Writes the report to `path`, telling `progress` (which may be empty) as pages are done; raises
    // rtl::Exception on failure. Every filter writes through temporary files, so that a failed export
    // leaves no part of a file behind and an existing file is replaced only by a complete one.
    virtual void Export(const TPreparedReport& report, const QString& path,
                        const TExportProgress& progress) const = 0;

    TExportSettings Settings;
};

class TPdfExportFilter final : public TExportFilter {
public:
    QString Name() const override;
    QString FileFilter() const override;
    void Export(const TPreparedReport& report, const QString& path,
                const TExportProgress& progress) const override;

    TPdfExportOptions Options;
};

// One file per page, numbered after the chosen name (ImageFileName).
class TImageExportFilter final : public TExportFilter {
public:
    explicit TImageExportFilter(TImageFormat format);

    QString Name() const override;
    QString FileFilter() const override;
    void Export(const TPreparedReport& report, const QString& path,
                const TExportProgress& progress) const override;

    TImageExportOptions Options;
};

// Filters in the order they are offered. Names match without regard to case.
class TExportFilterRegistry {
public:
    // Adds a filter the registry owns; an owned one of the same name is replaced in its place.
    void Register(std::unique_ptr<TExportFilter> filter);
    // Offers a filter its owner keeps (until Remove): it takes the place of an owned filter of the same
    // name, which comes back when it is removed; other lent filters follow the owned ones.
    void Add(const TExportFilter& filter);
    // Takes back a lent filter; one that was not lent is ignored.
    void Remove(const TExportFilter& filter);

    std::vector<const TExportFilter*> Filters() const;
    // The filter of that name, or null.
    const TExportFilter* Find(const QString& name) const;

private:
    // The lent filter of that name, or null.
    const TExportFilter* FindLent(const QString& name) const;

    std::vector<std::unique_ptr<TExportFilter>> FFilters;
    std::vector<const TExportFilter*> FLent;
};

// The process's registry, holding the built-in filters from its first use.
TExportFilterRegistry& ExportFilters();

// Writes `bytes` to `path` whole or not at all; raises rtl::Exception naming the file when it cannot.
void WriteWholeFile(const QString& path, const QByteArray& bytes);

// The message of a file that could not be written: "No se pudo escribir el archivo "path": reason".
QString WriteFailure(const QString& path, const QString& reason);

} // namespace reporting
