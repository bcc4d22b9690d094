#pragma once

#include <QString>

// Where a titles grid takes its items from: the first rule that applies.
//
// | grid                                   | source                                   |
// |----------------------------------------|------------------------------------------|
// | a search term is set                   | the search results of the term           |
// | "_RECENTLY_WATCHED_"                   | the viewer's recently watched titles     |
// | "_RECENTLY_ADDED_"                     | recently added titles                    |
// | "_NEW_AND_NOTEWORTHY_"                 | featured titles                          |
// | "_MOST_POPULAR_"                       | most popular titles                      |
// | "_GUIDES_"                             | the guides                               |
// | "_MY_GUIDES_"                          | the guides the viewer follows, no request|
// | a category name holding "GUIDES"       | the guides of the category id            |
// | the category has facets                | the category's titles filtered by facet  |
// | "_FEATURED_|<term id>"                 | the titles of the term's featured topic  |
// | anything else                          | the titles of that category id           |
//
// Pages hold "50" titles. A grid that shows all at once asks without page
// arguments, except the search and the featured topic, which always page.
struct MYRTitlesGridSource
{
    enum class Kind {
        Search,
        RecentlyWatched,
        RecentlyAdded,
        NewAndNoteworthy,
        MostPopular,
        Guides,
        MyGuides,
        GuidesOfTerm,
        FacetFiltered,
        FeaturedTopic,
        Category,
    };

    static constexpr const char *kPageSize = "50";
    // The facet-filtered query of this category asks for "fitness"; every other for "yoga".
    static constexpr const char *kFitnessCategoryId = "26716";

    Kind kind = Kind::Category;
    // The search term, the term id of a guide category or featured topic, the
    // category id of a category, or the category name of a facet-filtered query.
    QString argument;

    // `searchTerm` counts as set when it is not a null QString.
    static MYRTitlesGridSource choose(const QString &searchTerm, const QString &categoryId,
                                      const QString &categoryName, bool hasFacets);

    struct PageArguments
    {
        QString page;
        QString numberOfItems;
    };
    // The page arguments of page `page`: null QStrings for "no page".
    PageArguments pageArguments(int page, bool showAll) const;
};
