/*
 * Turns a prepared report into files through SavePdf and ExportImages, and keeps the filters a
 * caller can choose from. The registry has two lists: FFilters, which it owns, and FLent, plain
 * pointers whose owners must call Remove before the filter dies. Find and Filters read both, and a
 * lent filter hides an owned one whose name differs at most in case. ExportFilters builds the
 * shared registry on first use; WriteWholeFile and WriteFailure serve code that writes the output.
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

void TPdfExportFilter::Export(const TPreparedReport& report, const QString& path,
                              const TExportProgress& progress) const
{
    SavePdf(report, Options, path);
    // SavePdf is given no progress function, so the pages are reported once, after the file is
    // done: a report of 7 pages tells (7, 7).
    if (progress)
        progress(static_cast<int>(report.Pages.size()), static_cast<int>(report.Pages.size()));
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
    case TImageFormat::Tiff:
        return QStringLiteral("TIFF");
    case TImageFormat::Gif:
        return QStringLiteral("GIF");
    }
    return QString();
}

QString TImageExportFilter::FileFilter() const
{
    const QString extension = ImageExtension(Options.Format);
    if (Options.Format == TImageFormat::Jpeg)
        return QStringLiteral("Imagen JPEG (*.jpg *.jpeg)");
    if (Options.Format == TImageFormat::Tiff)
        return QStringLiteral("Imagen TIFF (*.tif *.tiff)");
    return QStringLiteral("Imagen %1 (*.%2)").arg(Name(), extension);
}

void TImageExportFilter::Export(const TPreparedReport& report, const QString& path,
                                const TExportProgress& progress) const
{
    ExportImages(report, Options, path, progress);
}

void TExportFilterRegistry::Register(std::unique_ptr<TExportFilter> filter)
{
    const QString name = filter->Name();
    const auto same = std::find_if(FFilters.begin(), FFilters.end(), [&](const auto& known) {
        return known->Name().compare(name, Qt::CaseInsensitive) == 0;
    });
    // Assigning over `*same` destroys the old filter, so a pointer to it from Find or Filters is
    // no longer valid.
    if (same != FFilters.end())
        *same = std::move(filter);
    else
        FFilters.push_back(std::move(filter));
}

void TExportFilterRegistry::Add(const TExportFilter& filter)
{
    // Lent filters are told apart by address, not by name: the same object is listed once, while
    // two objects of one name both stay and the later one wins.
    if (std::find(FLent.begin(), FLent.end(), &filter) == FLent.end())
        FLent.push_back(&filter);
}

void TExportFilterRegistry::Remove(const TExportFilter& filter)
{
    FLent.erase(std::remove(FLent.begin(), FLent.end(), &filter), FLent.end());
}

const TExportFilter* TExportFilterRegistry::FindLent(const QString& name) const
{
    // The latest lent filter of a name is the one in force.
    for (auto lent = FLent.rbegin(); lent != FLent.rend(); ++lent)
        if ((*lent)->Name().compare(name, Qt::CaseInsensitive) == 0)
            return *lent;
    return nullptr;
}

std::vector<const TExportFilter*> TExportFilterRegistry::Filters() const
{
    std::vector<const TExportFilter*> filters;
    const auto offer = [&](const TExportFilter* filter) {
        const bool listed = std::any_of(filters.begin(), filters.end(), [&](const TExportFilter* known) {
            return known->Name().compare(filter->Name(), Qt::CaseInsensitive) == 0;
        });
        if (!listed)
            filters.push_back(filter);
    };
    // An owned filter keeps its position even when a lent one stands in for it. With PDF and BMP
    // owned and XML and bmp lent, the list is PDF, the lent bmp, XML.
    for (const auto& owned : FFilters) {
        const TExportFilter* lent = FindLent(owned->Name());
        offer(lent ? lent : owned.get());
    }
    for (const TExportFilter* lent : FLent)
        offer(FindLent(lent->Name()));
    return filters;
}

const TExportFilter* TExportFilterRegistry::Find(const QString& name) const
{
    if (const TExportFilter* lent = FindLent(name))
        return lent;
    for (const auto& filter : FFilters)
        if (filter->Name().compare(name, Qt::CaseInsensitive) == 0)
            return filter.get();
    return nullptr;
}

TExportFilterRegistry& ExportFilters()
{
    // The language makes this initialization run once even with several threads; the registry's
    // methods take no lock themselves.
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
    // When a step fails, the exception leaves without a successful commit and QSaveFile drops its
    // temporary file on destruction.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw rtl::Exception(WriteFailure(path, file.errorString()));
}

QString WriteFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("No se pudo escribir el archivo \"%1\": %2").arg(path, reason);
}

} // namespace reporting
