/*
 * Looks up parts of a report design by name and takes function names out of declarations. Page and
 * variable searches are plain scans, while band and object searches share FindInBands, which walks
 * the band tree of each page through ForEachBand. The pointers returned point into the layout's
 * own vectors, so adding to those vectors can leave them dangling.
 */
#include "platform/reporting/Layout.h"

#include <QRegularExpression>

namespace reporting {

namespace {

template <class TPages, class TFound, class TFind> TFound* FindInBands(TPages& pages, TFind&& find)
{
    TFound* found = nullptr;
    for (auto& page : pages)
        for (auto& band : page.Bands)
            ForEachBand(band, [&](auto& each) {
                // ForEachBand cannot be stopped, so the walk goes on after a hit; this test skips
                // the remaining calls and keeps the first match in page and band order.
                if (!found)
                    found = find(each);
            });
    return found;
}

} // namespace

TLayoutPage* TLayout::FindPage(const QString& name)
{
    for (auto& page : Pages)
        if (page.Name == name)
            return &page;
    return nullptr;
}

const TLayoutPage* TLayout::FindPage(const QString& name) const
{
    // The cast only reuses the search; nothing is modified and the result goes out as const again.
    return const_cast<TLayout*>(this)->FindPage(name);
}

TBand* TLayout::FindBand(const QString& name)
{
    return FindInBands<std::vector<TLayoutPage>, TBand>(
        Pages, [&](TBand& band) { return band.Name == name ? &band : nullptr; });
}

TLayoutObject* TLayout::FindObject(const QString& name)
{
    return FindInBands<std::vector<TLayoutPage>, TLayoutObject>(Pages, [&](TBand& band) -> TLayoutObject* {
        for (auto& object : band.Objects)
            if (object.Name == name)
                return &object;
        return nullptr;
    });
}

const TLayoutVariable* TLayout::FindVariable(const QString& name) const
{
    for (const auto& variable : Variables)
        if (variable.Name == name)
            return &variable;
    return nullptr;
}

bool TLayout::IsSubReportPage(const QString& name) const
{
    const auto* found = FindInBands<const std::vector<TLayoutPage>, const TLayoutObject>(
        Pages, [&](const TBand& band) -> const TLayoutObject* {
            for (const auto& object : band.Objects)
                if (object.Kind == TLayoutObjectKind::SubReport && object.Page == name)
                    return &object;
            return nullptr;
        });
    return found != nullptr;
}

QString DeclaredFunctionName(const QString& declaration)
{
    // Built once, on the first call. "PROCEDURE Recalc;" matches too and gives "Recalc".
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(?:function|procedure)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(declaration);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace reporting
