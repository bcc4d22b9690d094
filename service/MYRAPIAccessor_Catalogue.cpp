// The catalogue reads of the service client: pillars and vocabularies, the
// carousel, the title lists (category, recently added, featured, most
// popular, series, similar titles, facet filter, search, topic), the facet
// values, the featured topic, guides and guide days, single titles, guides
// and guide days, and the purges of cached catalogue replies.

#include "service/MYRAPIAccessor.h"

#include "service/MYRAPICallType.h"
#include "service/MYRListReading.h"
#include "service/MYRSessionHooks.h"
#include "service/MYRTopic.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideDay.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRTerm.h"
#include "toolkit/WJFormFields.h"
#include "toolkit/WJJsonText.h"
#include "toolkit/WJStringAdditions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtDebug>

namespace {

// The reply keys under which each kind of list is found; listCompletion uses the same key for
// decoding and for reading.
const QString kTitles = QStringLiteral("titles");
const QString kTerms = QStringLiteral("terms");
const QString kGuides = QStringLiteral("guides");
const QString kGuideDays = QStringLiteral("guide_days");
// The first two are read from replies as page values; kPage and kNumberOfItems are request
// parameters.
const QString kCurrentPage = QStringLiteral("currentPage");
const QString kTotalCount = QStringLiteral("totalCount");
const QString kPage = QStringLiteral("page");
const QString kNumberOfItems = QStringLiteral("numberOfItems");
const QString kNid = QStringLiteral("nid");

// The guide category of the guides row.
const QString kGuideCategoryId = QStringLiteral("26706");
// The home row category whose cached replies a home refresh drops.
const QString kHomeCategoryKeyword = QStringLiteral("videos/term/26871");
// Lists that have no unpaged form are asked for as one page of this size
// when the caller gives no page (a row or grid showing the whole list).
const QString kWholeListPageSize = QStringLiteral("250");

// Reads one of the two page values of a list completion from the reply and
// the list built from it.
using PageValue = std::function<int(const WJResult &reply, const WJResult &items)>;

// Uses the fallback whenever optionalInteger yields no value. For example, searchWithTerm passes 1
// for "currentPage", so a reply without it reports page 1.
PageValue fromReply(const QString &key, int fallback = 0)
{
    return [key, fallback](const WJResult &reply, const WJResult &) {
        return MYRListReading::optionalInteger(reply.value(key)).value_or(fallback);
    };
}

// Ignores the reply. The carousel and facet values report -1 for both values; series, similar
// titles, guides and guide days report page 0.
PageValue fixed(int value)
{
    return [value](const WJResult &, const WJResult &) { return value; };
}

// The total for lists whose replies are not read for a count: the number of objects actually
// built, for example 3 for three guides.
PageValue builtCount()
{
    return [](const WJResult &, const WJResult &items) { return int(items.objects().size()); };
}

// A list call: what its completion reads of the reply (the list under a key,
// built into a class; nothing to build for a plain list), and the completion.
struct ListCall
{
    // Handed to the accessor so that the list under the key is built into the class while the
    // reply is decoded.
    WJListReading reading;
    MYRAPICallCompletion completion;
};

// Values for the anonymous argument of loadList: kAnonymous sends no session token, kWithToken
// sends it.
constexpr bool kAnonymous = true;
constexpr bool kWithToken = false;

// Starts a list call: the accessor's GET, caches asked first, with the
// session token unless `anonymous`; the list is built as the reply is decoded.
void loadList(int type, const QVariantMap &params, bool anonymous, ListCall call)
{
    // Every list call allows a cached answer; clearHomeCache and clearDetailCacheForNodeWithId are
    // what drop such replies.
    MYRAPIAccessor::sharedInstance().loadListFromAPIWithType(type, params, call.reading, true, anonymous,
                                                             std::move(call.completion));
}

// Completes a list read with the list under `key` (built into `elementClass`,
// or as sent without one), the two page values and the request's error. A
// failed request has no reply: its list is empty.
ListCall listCompletion(const QString &key, const WJClass *elementClass, PageValue page, PageValue total,
                        MYRAPIListCompletion completion)
{
    // page and total are called only after the list is built, so builtCount sees the final list.
    MYRAPICallCompletion read = [key, elementClass, page, total,
                                 completion](const std::shared_ptr<WJAPICall> &call) {
        if (!completion)
            return;
        const WJResult &reply = call->data();
        const WJResult items = elementClass ? MYRListReading::builtList(reply, key, *elementClass)
                                            : MYRListReading::plainList(reply.dictionary(), key);
        completion(items, page(reply, items), total(reply, items), call->error());
    };
    // The same key and class drive both the decoding and this read, so the two always agree.
    return {WJListReading{key, elementClass}, std::move(read)};
}

// A title list with the reply's "currentPage" and "totalCount".
ListCall pagedTitles(MYRAPIListCompletion completion)
{
    // Both page values default to 0 when the reply lacks them.
    return listCompletion(kTitles, &MYRNode::staticClass(), fromReply(kCurrentPage), fromReply(kTotalCount),
                          std::move(completion));
}

// The values go in as given, null strings included; only wholeListPageParams fills in defaults.
QVariantMap pageParams(const QString &page, const QString &numberOfItems)
{
    return {{kPage, page}, {kNumberOfItems, numberOfItems}};
}

// The page parameters of a list without an unpaged form.
QVariantMap wholeListPageParams(const QString &page, const QString &numberOfItems)
{
    // Only a null string is replaced; an empty one is kept. Both null gives page "0" and 250
    // items; page null with "20" gives "0" and "20".
    return pageParams(page.isNull() ? QStringLiteral("0") : page,
                      numberOfItems.isNull() ? kWholeListPageSize : numberOfItems);
}

// The node id of a single read: without trailing blanks and tabs. A null
// QString when none is left.
QString trimmedNodeId(const QString &nodeId)
{
    const QString trimmed = WJStringAdditions::stringByTrimmingTrailingWhitespace(nodeId);
    // For example, "123 \t" becomes "123". An id of only blanks trims to empty and becomes null,
    // which the callers treat as no id.
    return trimmed.isEmpty() ? QString() : trimmed;
}

// The query of a classic-facet list: "?" then "key=value&" per filter, in the
// filters' key order, keys and values percent-encoded.
QString filtersString(const QVariantMap &filters)
{
    // For example, one filter {key "genre", value "drama"} gives "?genre=drama&". An empty map
    // gives just "?". The trailing "&" is kept.
    QString query = QStringLiteral("?");
    // Loops over the map's values. The outer keys only fix the order, and entries without a "key"
    // add nothing.
    for (const QVariant &filter : filters) {
        const QVariantMap entry = filter.toMap();
        if (!entry.contains(QStringLiteral("key")))
            continue;
        query += WJStringAdditions::urlEncode(WJFormFields::fieldText(entry.value(QStringLiteral("key"))));
        query += QLatin1Char('=');
        query += WJStringAdditions::urlEncode(WJFormFields::fieldText(entry.value(QStringLiteral("value"))));
        query += QLatin1Char('&');
    }
    return query;
}

// The single-object reads: type 11 built into `responseClass`.
void getObjectWithNodeId(const QString &nodeId, WJResponseClass responseClass,
                         MYRAPIObjectCompletion completion)
{
    const QString nid = trimmedNodeId(nodeId);
    // With no id left, the call fails at once with the accessor error and sends no request.
    if (nid.isNull()) {
        if (completion)
            completion(nullptr, MYRListReading::accessorError());
        return;
    }
    MYRAPIAccessor::sharedInstance().loadDataAnonimousFromAPIWithType(
        MYRCallNode, {{kNid, nid}}, responseClass, [completion](const std::shared_ptr<WJAPICall> &call) {
            if (!completion)
                return;
            const std::shared_ptr<WJObject> object = call->data().object();
            // A successful call that decoded to no object gets the same accessor error as a failed
            // call; the call's own error is not passed on.
            if (call->success() && object)
                completion(object, WJError());
            else
                completion(nullptr, MYRListReading::accessorError());
        });
}

} // namespace

void MYRAPIAccessor::getPillarsWithCompletion(MYRAPIListCompletion completion)
{
    loadList(MYRCallPillars, QVariantMap(), kAnonymous,
             listCompletion(kTerms, &MYRTerm::staticClass(), fromReply(kCurrentPage), fromReply(kTotalCount),
                            std::move(completion)));
}

void MYRAPIAccessor::getVocabularyWithVocabularyId(const QString &vocabularyId, const QString &termId,
                                                   const QString &currentPage, const QString &resultsPerPage,
                                                   MYRAPIListCompletion completion)
{
    // The page values are passed as given, nulls included, alongside the vocabulary and term ids.
    QVariantMap params = pageParams(currentPage, resultsPerPage);
    params.insert(QStringLiteral("vid"), vocabularyId);
    params.insert(QStringLiteral("tid"), termId);
    loadList(MYRCallVocabulary, params, kAnonymous,
             listCompletion(kTerms, &MYRTerm::staticClass(), fromReply(kCurrentPage), fromReply(kTotalCount),
                            std::move(completion)));
}

void MYRAPIAccessor::getCarrouselItemsWithCompletion(MYRAPIListCompletion completion)
{
    // -1 for both page values marks a list with no paging.
    loadList(MYRCallCarousel, QVariantMap(), kAnonymous,
             listCompletion(kTitles, &MYRNode::staticClass(), fixed(-1), fixed(-1), std::move(completion)));
}

void MYRAPIAccessor::getItemsFromCategoryId(const QString &categoryId, const QString &page,
                                            const QString &numberOfItems, MYRAPIListCompletion completion)
{
    // Only a null page picks the unpaged call, which carries just the category id. An empty but
    // non-null page still counts as paged.
    const bool paged = !page.isNull();
    QVariantMap params = paged ? pageParams(page, numberOfItems) : QVariantMap();
    params.insert(QStringLiteral("categoryid"), categoryId);
    loadList(paged ? MYRCallCategoryPaged : MYRCallCategory, params, kAnonymous,
             pagedTitles(std::move(completion)));
}

void MYRAPIAccessor::getRecentlyAddedItemsAtPage(const QString &page, const QString &numberOfItems,
                                                 MYRAPIListCompletion completion)
{
    // As with categories, a null page picks the unpaged call with no parameters, and the token is
    // sent.
    const bool paged = !page.isNull();
    loadList(paged ? MYRCallRecentlyAddedPaged : MYRCallRecentlyAdded,
             paged ? pageParams(page, numberOfItems) : QVariantMap(), kWithToken,
             pagedTitles(std::move(completion)));
}

void MYRAPIAccessor::getFeaturedItemsAtPage(const QString &page, const QString &numberOfItems,
                                            MYRAPIListCompletion completion)
{
    loadList(MYRCallFeatured, wholeListPageParams(page, numberOfItems), kWithToken,
             pagedTitles(std::move(completion)));
}

void MYRAPIAccessor::getMostPopularItemsAtPage(const QString &page, const QString &numberOfItems,
                                               MYRAPIListCompletion completion)
{
    loadList(MYRCallMostPopular, wholeListPageParams(page, numberOfItems), kWithToken,
             pagedTitles(std::move(completion)));
}

void MYRAPIAccessor::getItemsBySeriesId(const QString &seriesId, const QString &page,
                                        MYRAPIListCompletion completion)
{
    // The page goes under "p" exactly as given. The completion always gets page 0, with the total
    // read from the reply.
    loadList(MYRCallSeries, {{QStringLiteral("sid"), seriesId}, {QStringLiteral("p"), page}}, kAnonymous,
             listCompletion(kTitles, &MYRNode::staticClass(), fixed(0), fromReply(kTotalCount),
                            std::move(completion)));
}

void MYRAPIAccessor::getItemsSimilarToItemWithId(const QString &itemId, MYRAPIListCompletion completion)
{
    loadList(MYRCallRelated, {{kNid, itemId}}, kAnonymous,
             listCompletion(kTitles, &MYRNode::staticClass(), fixed(0), fromReply(kTotalCount),
                            std::move(completion)));
}

void MYRAPIAccessor::getFacetValuesWithId(const QString &facetId, MYRAPIListCompletion completion)
{
    // A null class gives a plain list, read from the reply's dictionary as sent, with -1 for both
    // page values.
    loadList(
        MYRCallFacetValues, {{QStringLiteral("facetId"), facetId}}, kWithToken,
        listCompletion(QStringLiteral("facetValues"), nullptr, fixed(-1), fixed(-1), std::move(completion)));
}

void MYRAPIAccessor::getItemsFromCategoryName(const QString &categoryName, const QVariantMap &filters,
                                              const QString &page, const QString &numberOfItems,
                                              MYRAPIListCompletion completion)
{
    QVariantMap params = wholeListPageParams(page, numberOfItems);
    params.insert(QStringLiteral("categoryName"), categoryName);
    // The filters are percent-encoded here, before they join the other parameters.
    params.insert(QStringLiteral("filtersString"), filtersString(filters));
    loadList(MYRCallClassicFacet, params, kAnonymous, pagedTitles(std::move(completion)));
}

void MYRAPIAccessor::searchWithTerm(const QString &term, const QString &page, const QString &numberOfItems,
                                    MYRAPIListCompletion completion)
{
    QVariantMap params = pageParams(page, numberOfItems);
    // The term is percent-encoded before it is sent. The current page falls back to 1, not the 0
    // that pagedTitles uses.
    params.insert(QStringLiteral("term"), WJStringAdditions::urlEncode(term));
    loadList(MYRCallSearch, params, kWithToken,
             listCompletion(kTitles, &MYRNode::staticClass(), fromReply(kCurrentPage, 1),
                            fromReply(kTotalCount, 0), std::move(completion)));
}

void MYRAPIAccessor::logSearchedTerm(const QString &term)
{
    // There is no response class and no completion, so the reply is never read.
    sharedInstance().loadDataFromAPIWithType(MYRCallSearchedTerm,
                                             {{QStringLiteral("term"), WJStringAdditions::urlEncode(term)}},
                                             nullptr, nullptr);
}

void MYRAPIAccessor::getTopicsWithTermId(const QString &termId, MYRAPIObjectCompletion completion)
{
    sharedInstance().loadDataAnonimousFromAPIWithType(
        MYRCallTopics, {{QStringLiteral("tid"), termId}}, nullptr,
        [completion](const std::shared_ptr<WJAPICall> &call) {
            if (!completion)
                return;
            if (!call->success()) {
                completion(nullptr, call->error());
                return;
            }
            const QJsonArray topics = call->data().dictionary().value(QStringLiteral("topics")).toArray();
            // A successful reply with no topics counts as a failure and gets the accessor error.
            if (topics.isEmpty()) {
                completion(nullptr, MYRListReading::accessorError());
                return;
            }
            // The promoted topic, else the first.
            QJsonValue chosen = topics.first();
            // The first topic whose "promote" reads as the text "1" wins; any later promoted
            // topics are ignored.
            for (const QJsonValue &topic : topics) {
                if (WJJsonText::text(topic.toObject().value(QStringLiteral("promote"))) ==
                    QLatin1String("1")) {
                    chosen = topic;
                    break;
                }
            }
            completion(WJObject::fromDictionary<MYRTopic>(chosen.toObject()), WJError());
        });
}

void MYRAPIAccessor::getItemsForTopicWitNid(const QString &nid, const QString &page,
                                            const QString &numberOfItems, MYRAPIListCompletion completion)
{
    QVariantMap params = wholeListPageParams(page, numberOfItems);
    params.insert(kNid, nid);
    // Read after the defaults are applied, so a null page yields 0.
    const int requestedPage = MYRListReading::integerValue(params.value(kPage).toString());
    // Gets a copy of the completion, because the wrapper below keeps its own copy for the failure
    // path.
    ListCall titles = pagedTitles(completion);
    MYRAPICallCompletion read = [requestedPage, titles = titles.completion,
                                 completion](const std::shared_ptr<WJAPICall> &call) {
        // A reply without "titles" fails even when the call succeeded. It reports the requested
        // page, a total of 0 and the accessor error instead of the call's error.
        if (!call->success() || !call->data().hasValue(kTitles)) {
            if (completion)
                completion(WJResult(), requestedPage, 0, MYRListReading::accessorError());
            return;
        }
        titles(call);
    };
    // The list is still decoded from "titles" into titles; only the completion is wrapped.
    loadList(MYRCallTopicNodes, params, kAnonymous, {titles.reading, std::move(read)});
}

void MYRAPIAccessor::getGuidesWithCompletion(MYRAPIListCompletion completion)
{
    getGuidesWithTermId(kGuideCategoryId, std::move(completion));
}

void MYRAPIAccessor::getGuidesWithTermId(const QString &termId, MYRAPIListCompletion completion)
{
    loadList(
        MYRCallGuidesOfCategory, {{QStringLiteral("categoryid"), termId}}, kAnonymous,
        listCompletion(kGuides, &MYRGuide::staticClass(), fixed(0), builtCount(), std::move(completion)));
}

void MYRAPIAccessor::getGuideDaysForGuideWithNodeId(const QString &nodeId, MYRAPIListCompletion completion)
{
    const QString nid = trimmedNodeId(nodeId);
    // With no id left, the call completes with an empty list, 0 and 0, and the accessor error, and
    // sends no request.
    if (nid.isNull()) {
        if (completion)
            completion(WJResult(), 0, 0, MYRListReading::accessorError());
        return;
    }
    loadList(MYRCallGuideDays, {{kNid, nid}}, kWithToken,
             listCompletion(kGuideDays, &MYRGuideDay::staticClass(), fixed(0), builtCount(),
                            std::move(completion)));
}

void MYRAPIAccessor::getNodeWithNodeId(const QString &nodeId, MYRAPIObjectCompletion completion)
{
    getObjectWithNodeId(nodeId, &MYRNode::staticClass(), std::move(completion));
}

void MYRAPIAccessor::getGuideWithNodeId(const QString &nodeId, MYRAPIObjectCompletion completion)
{
    // Logs the id as passed, before trimming.
    qDebug().noquote() << QStringLiteral("getGuideWithNodeId %1").arg(nodeId);
    getObjectWithNodeId(nodeId, &MYRGuide::staticClass(), std::move(completion));
}

void MYRAPIAccessor::getGuideDayWithNodeId(const QString &nodeId, MYRAPIObjectCompletion completion)
{
    getObjectWithNodeId(nodeId, &MYRGuideDay::staticClass(), std::move(completion));
}

void MYRAPIAccessor::clearHomeCache()
{
    MYRAPIAccessor &accessor = sharedInstance();
    accessor.clearCacheForKeyword(QStringLiteral("videos/featured"));
    // The "user/plays" replies are dropped only while signed in; the other four keywords are
    // dropped every time.
    if (MYRSessionHooks::loggedIn())
        accessor.clearCacheForKeyword(QStringLiteral("user/plays"));
    accessor.clearCacheForKeyword(kHomeCategoryKeyword);
    accessor.clearCacheForKeyword(QStringLiteral("videos/most_popular"));
    accessor.clearCacheForKeyword(QStringLiteral("videos/recently_added"));
}

void MYRAPIAccessor::clearDetailCacheForNodeWithId(const QString &nodeId)
{
    // The id as the title read puts it in its URL.
    MYRAPIAccessor &accessor = sharedInstance();
    // The cache keyword is built as the service root, then "node/", then the percent-encoded id.
    accessor.clearCacheForKeyword(accessor.WEB_SERVICE_ROOT() + QStringLiteral("node/") +
                                  WJStringAdditions::urlEncode(nodeId));
}
