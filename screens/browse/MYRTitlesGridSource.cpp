/*
 * Turns a grid's search term, category id, category name and facet flag into one source kind and
 * its argument, then says which page arguments that kind sends. The order of the checks sets the
 * precedence, so a rule higher up always wins over a later one that would also match.
 */
#include "screens/browse/MYRTitlesGridSource.h"

#include "screens/browse/MYRTitlesRowSource.h"

MYRTitlesGridSource MYRTitlesGridSource::choose(const QString &searchTerm, const QString &categoryId,
                                                const QString &categoryName, bool hasFacets)
{
    // Only a null term skips the search, so an empty but non-null term still makes a search grid.
    if (!searchTerm.isNull())
        return {Kind::Search, searchTerm};
    // The fixed list ids and the featured topic read as they do for a row.
    using Row = MYRTitlesRowSource::Kind;
    const MYRTitlesRowSource row = MYRTitlesRowSource::forCategoryId(categoryId);
    // Any kind that is not one of the fixed lists falls through to the name, facet and featured
    // checks below.
    switch (row.kind) {
    case Row::RecentlyWatched:
        return {Kind::RecentlyWatched, QString()};
    case Row::RecentlyAdded:
        return {Kind::RecentlyAdded, QString()};
    case Row::NewAndNoteworthy:
        return {Kind::NewAndNoteworthy, QString()};
    case Row::MostPopular:
        return {Kind::MostPopular, QString()};
    case Row::Guides:
        return {Kind::Guides, QString()};
    case Row::MyGuides:
        return {Kind::MyGuides, QString()};
    default:
        break;
    }
    // The check is case-sensitive, and it comes before the facet and featured-topic checks, so a
    // guide category never counts as facet-filtered.
    if (categoryName.contains(QLatin1String("GUIDES")))
        return {Kind::GuidesOfTerm, categoryId};
    if (hasFacets)
        return {Kind::FacetFiltered, categoryId == QLatin1String(kFitnessCategoryId) ? QStringLiteral("fitness")
                                                                                     : QStringLiteral("yoga")};
    // Because this check follows the facet check, a featured id whose category has facets is read
    // as facet-filtered.
    if (row.kind == Row::FeaturedTopic)
        return {Kind::FeaturedTopic, row.termId};
    return {Kind::Category, categoryId};
}
MYRTitlesGridSource::PageArguments MYRTitlesGridSource::pageArguments(int page, bool showAll) const
{
    // The page number is sent as a decimal string; for example, page 2 gives "2" and "50".
    const PageArguments paged{QString::number(page), QString::fromLatin1(kPageSize)};
    switch (kind) {
    case Kind::Search:
    case Kind::FeaturedTopic:
        return paged;
    case Kind::Guides:
    case Kind::MyGuides:
    case Kind::GuidesOfTerm:
        // Guide lists take no page arguments, so both strings stay null, whatever showAll is.
        return {};
    default:
        return showAll ? PageArguments{} : paged;
    }
}
