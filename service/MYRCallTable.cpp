/*
 * Defines the service client's call table once, as a static list built on first use, and finds a
 * call type's row by scanning it. Each row ties a call type to its path template, root, method,
 * token entry, cache choice, cache lifetime in seconds and any pre-encoded parameters; the row
 * helper only turns the Latin-1 path into a QString. Lookups return pointers into that static
 * list, so they stay valid for the life of the program.
 */
#include "service/MYRCallTable.h"

#include "service/MYRAPICallType.h"

namespace MYRCallTable {

namespace {

using Root = MYRCallTableEntry::Root;
using Entry = MYRCallTableEntry::Entry;

// Method codes matching the entry's 0 for GET and 1 for POST.
constexpr int GET = 0;
constexpr int POST = 1;

// encodedParameters defaults to none; only the classic facet, search and searched-term rows pass
// any.
MYRCallTableEntry row(int type, const char *path, Root root, int method, Entry entry, bool cache,
                      int lifetime, QStringList encodedParameters = {})
{
    return {type,     QString::fromLatin1(path),   root, method, entry, cache,
            lifetime, std::move(encodedParameters)};
}

} // namespace

// Lifetimes used in the table: 259200 s is 72 hours, 7200 s two hours, 300 s five minutes, and -1
// stores nothing. The list is a function-local static, built once on the first call; C++ makes
// that initialisation happen once even with several threads.
const QList<MYRCallTableEntry> &entries()
{
    // The carousel keeps 19,200 s (320 minutes). The related-titles template
    // keeps its doubled "&" and its fixed page size of 30.
    static const QList<MYRCallTableEntry> table{
        row(MYRCallLogin, "s/login", Root::Secure, POST, Entry::Open, false, -1),
        row(MYRCallMD5Login, "s/md5login", Root::Secure, POST, Entry::Open, false, -1),
        row(MYRCallRenew, "s/renew", Root::Secure, POST, Entry::Open, false, -1),
        row(MYRCallSignUp, "s/apple/user", Root::Secure, POST, Entry::Open, false, -1),
        row(MYRCallForgotPassword, "s/apple/user/forgot_password", Root::Secure, POST, Entry::Open, false,
            -1),
        row(MYRCallVocabulary, "vocabulary/[vid]/[tid]?p=[page]&pp=[numberOfItems]", Root::Content, GET,
            Entry::Open, true, 259200),
        row(MYRCallSeries, "videos/series/[sid]?p=[p]&pp=250", Root::Content, GET, Entry::Open, true, 7200),
        row(MYRCallNode, "node/[nid]", Root::Content, GET, Entry::Open, true, 259200),
        row(MYRCallCarousel, "videos/carousel", Root::Content, GET, Entry::Open, true, 19200),
        row(MYRCallCategoryPaged, "videos/term/[categoryid]?p=[page]&pp=[numberOfItems]", Root::Content, GET,
            Entry::Open, true, 7200),
        row(MYRCallCategory, "videos/term/[categoryid]", Root::Content, GET, Entry::Open, true, 7200),
        row(MYRCallRecentlyWatchedPaged, "user/plays?p=[page]&pp=[numberOfItems]", Root::Content, GET,
            Entry::Token, true, 300),
        row(MYRCallRecentlyWatched, "user/plays", Root::Content, GET, Entry::Token, true, 300),
        row(MYRCallRecentlyAddedPaged, "videos/recently_added?p=[page]&pp=[numberOfItems]", Root::Content,
            GET, Entry::Token, true, 7200),
        row(MYRCallRecentlyAdded, "videos/recently_added", Root::Content, GET, Entry::Token, true, 7200),
        row(MYRCallUser, "user", Root::Content, GET, Entry::Token, true, -1),
        row(MYRCallFacetValues, "fields/classic_facet/[facetId]", Root::Content, GET, Entry::Token, true,
            259200),
        row(MYRCallClassicFacet,
            "videos/classic_facet/[categoryName][filtersString]p=[page]&pp=[numberOfItems]", Root::Content,
            GET, Entry::Open, true, 7200, {QStringLiteral("filtersString")}),
        row(MYRCallRelated, "videos/related/[nid]?p=0&&pp=30", Root::Content, GET, Entry::Open, true, 259200),
        row(MYRCallMedia, "media/[nid]", Root::Content, GET, Entry::Token, true, -1),
        row(MYRCallPlaylist, "user/playlist", Root::Content, GET, Entry::Token, true, -1),
        row(MYRCallPlaylistFlag, "user/node/[nid]/playlist", Root::Content, POST, Entry::Token, false, -1),
        row(MYRCallGuidesOfCategory, "guides/term/[categoryid]", Root::Content, GET, Entry::Open, true, -1),
        row(MYRCallGuideDays, "guide/[nid]/guidedays", Root::Content, GET, Entry::Token, true, -1),
        row(MYRCallUserGuides, "user/guides", Root::Content, GET, Entry::Token, false, -1),
        row(MYRCallGuideOptIn, "user/guide/[nid]/optin/[reset]", Root::Content, POST, Entry::Open, false, -1),
        row(MYRCallUserGuide, "user/guide/[nid]", Root::Content, POST, Entry::Token, false, -1),
        row(MYRCallGuideDayComplete, "user/guideday/[nid]/complete", Root::Content, POST, Entry::Open, false,
            -1),
        row(MYRCallSearch, "videos/search/[term]?p=[page]&pp=[numberOfItems]", Root::Content, GET,
            Entry::Token, true, 7200, {QStringLiteral("term")}),
        row(MYRCallSearchedTerm, "user/searched/[term]", Root::Content, GET, Entry::Token, true, -1,
            {QStringLiteral("term")}),
        row(MYRCallUserNode, "user/node/[nid]", Root::Content, GET, Entry::Token, true, -1),
        row(MYRCallFeatured, "videos/featured?p=[page]&pp=[numberOfItems]", Root::Content, GET, Entry::Token,
            true, 7200),
        row(MYRCallMostPopular, "videos/most_popular?p=[page]&pp=[numberOfItems]", Root::Content, GET,
            Entry::Token, true, 7200),
        row(MYRCallAnalyticsStart, "analytics/st/add/[nid]", Root::Content, POST, Entry::Token, false, -1),
        row(MYRCallAnalyticsUpdate, "analytics/st/upd/[id]/[token]", Root::Content, POST, Entry::Token, false,
            -1),
        row(MYRCallDaytime, "daytime", Root::Content, POST, Entry::Open, false, -1),
        row(MYRCallPillars, "vocabulary/1", Root::Content, GET, Entry::Open, true, 259200),
        row(MYRCallVote, "user/node/[nid]/vote", Root::Content, POST, Entry::Token, false, -1),
        row(MYRCallTopics, "topics/term/[tid]", Root::Content, GET, Entry::Open, true, 7200),
        row(MYRCallTopicNodes, "nodes/topic/[nid]?p=[page]&pp=[numberOfItems]", Root::Content, GET,
            Entry::Open, true, 7200),
    };
    // A reference to the one static list, so callers share it and get no copy.
    return table;
}

// A linear scan over the forty rows; a type listed twice would give its first row.
const MYRCallTableEntry *entry(int type)
{
    for (const MYRCallTableEntry &candidate : entries()) {
        if (candidate.type == type)
            return &candidate;
    }
    // A type with no row gives nullptr, which callers must check before use.
    return nullptr;
}

} // namespace MYRCallTable
