/*
 * Connects the preview's export menu to the writers: each built-in filter passes the report to the
 * PDF or image exporter with its own Options, and a registry owns the filters and finds them by
 * name. Registration order is the order in which they are offered. The pointers that Filters and
 * Find hand out are borrowed from the registry.
 */
#include "platform/reporting/ExportFilter.h"

#include "platform/rtl/Exception.h"

#include <QSaveFile>
#include <algorithm>

namespace reporting {

QString TPdfExportFilter::Name() const
{
    return QStringLiteral("PDF");
}

QString TPdfExportFilter::FileFilter() const
{
    return QStringLiteral("Archivo PDF (*.pdf)");
}

void TPdfExportFilter::Export(const TPreparedReport& report, const QString& path) const
{
    SavePdf(report, Options, path);
}

TImageExportFilter::TImageExportFilter(TImageFormat format)
{
    Options.Format = format;
}

QString TImageExportFilter::Name() const
{
    switch (Options.Format) {
    case TImageFormat::Bmp:
        return QStringLiteral("BMP");
    case TImageFormat::Jpeg:
        return QStringLiteral("JPEG");
    case TImageFormat::Png:
        return QStringLiteral("PNG");
    }
    // Reached only when Format holds a value outside the three cases.
    return QString();
}

QString TImageExportFilter::FileFilter() const
{
    const QString extension = ImageExtension(Options.Format);
    // JPEG is the one format whose filter lists two file patterns.
    if (Options.Format == TImageFormat::Jpeg)
        return QStringLiteral("Imagen JPEG (*.jpg *.jpeg)");
    return QStringLiteral("Imagen %1 (*.%2)").arg(Name(), extension);
}

void TImageExportFilter::Export(const TPreparedReport& report, const QString& path) const
{
    ExportImages(report, Options, path);
}

void TExportFilterRegistry::Register(std::unique_ptr<TExportFilter> filter)
{
    // The filter must not be null. Its name is read before the pointer is moved into the list.
    const QString name = filter->Name();
    const auto same = std::find_if(FFilters.begin(), FFilters.end(), [&](const auto& known) {
        return known->Name().compare(name, Qt::CaseInsensitive) == 0;
    });
    // Replacing destroys the old filter, so pointers to it obtained earlier from Filters or Find
    // become invalid. Adding a new filter leaves existing pointers valid.
    if (same != FFilters.end())
        *same = std::move(filter);
    else
        FFilters.push_back(std::move(filter));
}

std::vector<const TExportFilter*> TExportFilterRegistry::Filters() const
{
    std::vector<const TExportFilter*> filters;
    for (const auto& filter : FFilters)
        filters.push_back(filter.get());
    return filters;
}

TExportFilter* TExportFilterRegistry::Find(const QString& name) const
{
    for (const auto& filter : FFilters)
        if (filter->Name().compare(name, Qt::CaseInsensitive) == 0)
            return filter.get();
    return nullptr;
}

TExportFilterRegistry& ExportFilters()
{
    // Built on the first call, once even when threads race to make it.
    static TExportFilterRegistry registry = [] {
        TExportFilterRegistry builtIn;
        builtIn.Register(std::make_unique<TPdfExportFilter>());
        builtIn.Register(std::make_unique<TImageExportFilter>(TImageFormat::Bmp));
        builtIn.Register(std::make_unique<TImageExportFilter>(TImageFormat::Jpeg));
        builtIn.Register(std::make_unique<TImageExportFilter>(TImageFormat::Png));
        return builtIn;
    }();
    return registry;
}

void WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target on commit. When any step fails,
    // the file object is destroyed uncommitted and an existing target keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw rtl::Exception(
            QStringLiteral("No se pudo escribir el archivo \"%1\": %2").arg(path, file.errorString()));
}

} // namespace reporting
