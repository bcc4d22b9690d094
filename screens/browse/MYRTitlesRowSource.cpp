/*
 * Maps a row id to the kind of source a title row reads from, and that kind to the page arguments
 * of a request. forCategoryId tries the fixed ids first, then a "_FEATURED_|" prefix, and
 * otherwise treats the id as a plain category. pageArguments looks only at the kind and never at
 * termId.
 */
#include "screens/browse/MYRTitlesRowSource.h"

#include <QStringList>

MYRTitlesRowSource MYRTitlesRowSource::forCategoryId(const QString &categoryId)
{
    static const struct
    {
        const char *id;
        Kind kind;
    } fixed[] = {
        {"_RECENTLY_WATCHED_", Kind::RecentlyWatched},
        {"_RECENTLY_ADDED_", Kind::RecentlyAdded},
        {"_NEW_AND_NOTEWORTHY_", Kind::NewAndNoteworthy},
        {"_MOST_POPULAR_", Kind::MostPopular},
        {"_PLAYLIST_", Kind::Playlist},
        {"_MY_GUIDES_", Kind::MyGuides},
        {"_GUIDES_", Kind::Guides},
        {"26706", Kind::GuidesOfTerm},
        {"26806", Kind::GuidesOfTerm},
    };
    // The matches are exact and case-sensitive. Only the two numeric ids keep the id itself as
    // termId; every other fixed id gets a null one.
    for (const auto &entry : fixed) {
        if (categoryId == QLatin1String(entry.id))
            return {entry.kind, entry.kind == Kind::GuidesOfTerm ? categoryId : QString()};
    }
    // Example: "_FEATURED_|123|x" splits into three parts and yields FeaturedTopic with termId
    // "123". "_FEATURED_" alone is one part, so it falls through to Category with the whole id.
    const QStringList parts = categoryId.split(QLatin1Char('|'));
    if (parts.size() > 1 && parts.first() == QLatin1String("_FEATURED_"))
        return {Kind::FeaturedTopic, parts.at(1)};
    return {Kind::Category, categoryId};
}

MYRTitlesRowSource::PageArguments MYRTitlesRowSource::pageArguments(int page, bool showAll) const
{
    const QString pageText = QString::number(page);
    switch (kind) {
    case Kind::MostPopular:
        return {pageText, QStringLiteral("30")};
    case Kind::RecentlyWatched:
    case Kind::RecentlyAdded:
    case Kind::NewAndNoteworthy:
    case Kind::Category:
        // With showAll, both arguments stay null and the request asks for no paging.
        return showAll ? PageArguments{} : PageArguments{pageText, QStringLiteral("30")};
    case Kind::FeaturedTopic:
        return showAll ? PageArguments{} : PageArguments{pageText, QStringLiteral("50")};
    case Kind::Playlist:
    case Kind::MyGuides:
    case Kind::Guides:
    case Kind::GuidesOfTerm:
        break;
    }
    return {};
}
