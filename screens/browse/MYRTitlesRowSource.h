#pragma once

#include <QString>

// Where a title row takes its items from, read from its row id:
//
// | row id                      | source                                   | page size |
// |-----------------------------|------------------------------------------|-----------|
// | "_RECENTLY_WATCHED_"        | the viewer's recently watched titles     | "30"      |
// | "_RECENTLY_ADDED_"          | recently added titles                    | "30"      |
// | "_NEW_AND_NOTEWORTHY_"      | featured titles                          | "30"      |
// | "_MOST_POPULAR_"            | most popular titles (pages even when showing all) | "30" |
// | "_PLAYLIST_", "_MY_GUIDES_" | the session's own lists, no request      | -         |
// | "_GUIDES_"                  | the guides                               | -         |
// | "26706", "26806"            | the guides of that guide category        | -         |
// | "_FEATURED_|<term id>"      | the titles of the term's featured topic  | "50"      |
// | anything else               | the titles of that category id           | "30"      |
struct MYRTitlesRowSource
{
    enum class Kind {
        RecentlyWatched,
        RecentlyAdded,
        NewAndNoteworthy,
        MostPopular,
        Playlist,
        MyGuides,
        Guides,
        GuidesOfTerm,
        FeaturedTopic,
        Category,
    };

    Kind kind = Kind::Category;
    // The term id of a featured topic or guide category; the category id of a category.
    QString termId;

    static MYRTitlesRowSource forCategoryId(const QString &categoryId);

    // The page and page-size arguments of a request for page `page`: both
    // null QStrings when the row shows all at once (except the most popular
    // titles, which always page) or when the source takes no pages.
    struct PageArguments
    {
        QString page;
        QString numberOfItems;
    };
    PageArguments pageArguments(int page, bool showAll) const;

    // The session's own lists are read locally.
    bool isLocal() const { return kind == Kind::Playlist || kind == Kind::MyGuides; }
};
