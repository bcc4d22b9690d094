// The catalogue reads of the service client against the stand-in service's
// demo catalogue over HTTPS: the URLs each read sends, the lists, pages and
// objects it completes with, its own failures, the topic choice, the cache
// purges after a change, and the publishing to the system search.

#include "platform/services/Services.h"
#include "platform/services/testing/RecordingSystemSearch.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRTopic.h"
#include "service/model/MYRCategory.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideDay.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRTerm.h"
#include "tests/service/ServiceTestBed.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

// What a list completion received.
struct ListOutcome
{
    // Each completion adds one, so the checks can tell a single completion from none or from a
    // repeated one.
    int completions = 0;
    WJResult items;
    // The page fields start at -99, a value no row expects (rows expect -1, 0 and positive
    // values), so a matching comparison shows the recorder really wrote them.
    int currentPage = -99;
    int totalCount = -99;
    WJError error;

    // Returns a completion that holds the outcome through a shared_ptr, so the record lives as
    // long as the completion does. Each call overwrites every field, so after several completions
    // only the last call's values remain next to the count.
    static MYRAPIListCompletion recorder(const std::shared_ptr<ListOutcome> &outcome)
    {
        // The shared_ptr is captured by value, so the outcome stays valid even if the accessor
        // keeps or calls the completion after the caller's frame has ended.
        return [outcome](const WJResult &items, int page, int total, const WJError &error) {
            ++outcome->completions;
            outcome->items = items;
            outcome->currentPage = page;
            outcome->totalCount = total;
            outcome->error = error;
        };
    }
};

// What an object completion received.
struct ObjectOutcome
{
    // Counts object completions so a single completion can be told from none or from a repeat.
    int completions = 0;
    std::shared_ptr<WJObject> object;
    WJError error;

    // Works like ListOutcome::recorder: it holds the outcome by shared_ptr and overwrites the
    // object and error on each call.
    static MYRAPIObjectCompletion recorder(const std::shared_ptr<ObjectOutcome> &outcome)
    {
        return [outcome](const std::shared_ptr<WJObject> &object, const WJError &error) {
            ++outcome->completions;
            outcome->object = object;
            outcome->error = error;
        };
    }
};

using ListCall = std::function<void(MYRAPIListCompletion)>;
using ObjectCall = std::function<void(MYRAPIObjectCompletion)>;
// A catalogue read started with a completion that only counts.
using AnyCall = std::function<void(std::function<void()> done)>;

// Wraps a list read as an AnyCall by handing it a completion that drops all four arguments and
// calls done(). This lets one data column of requestsOfTheReads hold list reads and object reads
// side by side.
AnyCall list(ListCall call)
{
    return [call](std::function<void()> done) {
        call([done](const WJResult &, int, int, const WJError &) { done(); });
    };
}

// Does the same for object reads: the object and error are dropped and only done() is called.
AnyCall object(ObjectCall call)
{
    return [call](std::function<void()> done) {
        call([done](const std::shared_ptr<WJObject> &, const WJError &) { done(); });
    };
}

using A = MYRAPIAccessor;
// A null QString passed as the page and the page size. The rows show what each read makes of it:
// the category and recently-added reads drop the query, while the featured read asks for
// p=0&pp=250.
const QString kNone; // "no page"

// Builds one filter entry as getItemsFromCategoryName takes it: a map with "key" and "value". The
// outer map's own key only sets the order of the filters.
QVariantMap filter(const QString &key, const QVariant &value)
{
    return {{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
}

// Matches the accessor's own failure by domain WJAPIAccessor, code 102 and an empty message.
// Transport failures instead carry the WJURLLoader domain, as failedLists and topicsRequestFailure
// check.
bool isAccessorError(const WJError &error)
{
    return error.domain() == QLatin1String("WJAPIAccessor") && error.code() == 102 &&
           error.message().isEmpty();
}

} // namespace

// These declarations let QTest::addColumn and QFETCH carry std::function values. ObjectCall is
// never a column (object rows are wrapped as AnyCall), so it needs no declaration.
Q_DECLARE_METATYPE(AnyCall)
Q_DECLARE_METATYPE(ListCall)

class APICatalogueTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all test functions. init() sets it up before each function and cleanup() tears it
    // down after, so routes, logs and sign-in do not carry over.
    ServiceTestBed bed;

    // Starts the read with a recording completion, then runs the event loop until the first
    // completion arrives. The result of waitFor is ignored, so a timeout shows up later as
    // completions == 0 and the -99 page fields in the caller's checks.
    std::shared_ptr<ListOutcome> runList(const ListCall &call)
    {
        auto outcome = std::make_shared<ListOutcome>();
        call(ListOutcome::recorder(outcome));
        // Capturing by reference is valid because waitFor returns before outcome goes out of
        // scope.
        ServiceTestBed::waitFor([&]() { return outcome->completions > 0; });
        return outcome;
    }

    // Object-read counterpart of runList, with the same wait and the same silent timeout.
    std::shared_ptr<ObjectOutcome> runObject(const ObjectCall &call)
    {
        auto outcome = std::make_shared<ObjectOutcome>();
        call(ObjectOutcome::recorder(outcome));
        ServiceTestBed::waitFor([&]() { return outcome->completions > 0; });
        return outcome;
    }

    // Puts a reply under a URL of the content root in both caches, for 2 hours.
    QString cache(const QString &path)
    {
        // The key is the full content-root URL, so the purge functions see the entry under the
        // same URL a read would use.
        const QString url = bed.contentRoot() + path;
        // Both caches get the entry for 120 minutes, long enough not to expire during a test, so
        // only a purge can remove it.
        WJObjectCache::sharedInstance().cacheObject("{}", url, std::chrono::minutes(120));
        WJFileDataCache::cacheData("{}", url, std::chrono::minutes(120));
        return url;
    }

    // True only when the key is in both caches. A purge that clears just one cache therefore
    // counts as "not cached" here. clearHomeCache checks the dropped URLs in each cache
    // separately.
    static bool cached(const QString &url)
    {
        return WJObjectCache::sharedInstance().retrieveObjectForKey(url).has_value() &&
               WJFileDataCache::keyExists(url);
    }

private slots:
    // A failed setup fails the test function before any of its checks run.
    void init() { QVERIFY(bed.setUp()); }
    void cleanup() { bed.tearDown(); }

    // The request each read sends: path and query as they reach the service,
    // and whether the session token goes with it while a viewer is signed in.
    void requestsOfTheReads_data()
    {
        // call starts the read, target is the exact path and query the service logs, and token
        // says whether the Cookie header must be present.
        QTest::addColumn<AnyCall>("call");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("token");

        // Even though every row signs in first, token false means this read must not send the
        // session cookie.
        QTest::newRow("pillars") << list([](auto c) { A::getPillarsWithCompletion(c); })
                                 << "/api/vocabulary/1" << false;
        QTest::newRow("vocabulary") << list([](auto c) {
            A::getVocabularyWithVocabularyId("2", "26701", "0", "30", c);
        }) << "/api/vocabulary/2/26701?p=0&pp=30"
                                    << false;
        QTest::newRow("carousel") << list([](auto c) { A::getCarrouselItemsWithCompletion(c); })
                                  << "/api/videos/carousel" << false;
        QTest::newRow("category paged")
            << list([](auto c) { A::getItemsFromCategoryId("26711", "1", "30", c); })
            << "/api/videos/term/26711?p=1&pp=30" << false;
        QTest::newRow("category unpaged")
            << list([](auto c) { A::getItemsFromCategoryId("26711", kNone, kNone, c); })
            << "/api/videos/term/26711" << false;
        QTest::newRow("recently added paged")
            << list([](auto c) { A::getRecentlyAddedItemsAtPage("2", "30", c); })
            << "/api/videos/recently_added?p=2&pp=30" << true;
        QTest::newRow("recently added unpaged")
            << list([](auto c) { A::getRecentlyAddedItemsAtPage(kNone, kNone, c); })
            << "/api/videos/recently_added" << true;
        QTest::newRow("featured") << list([](auto c) { A::getFeaturedItemsAtPage("0", "30", c); })
                                  << "/api/videos/featured?p=0&pp=30" << true;
        // Unlike the category and recently-added reads, null page values here do not drop the
        // query; they become page 0 with 250 per page.
        QTest::newRow("featured whole list")
            << list([](auto c) { A::getFeaturedItemsAtPage(kNone, kNone, c); })
            << "/api/videos/featured?p=0&pp=250" << true;
        QTest::newRow("most popular") << list([](auto c) { A::getMostPopularItemsAtPage("1", "30", c); })
                                      << "/api/videos/most_popular?p=1&pp=30" << true;
        // The series read takes only a page; the page size is fixed at 250.
        QTest::newRow("series") << list([](auto c) { A::getItemsBySeriesId("1500", "0", c); })
                                << "/api/videos/series/1500?p=0&pp=250" << false;
        QTest::newRow("related") << list([](auto c) { A::getItemsSimilarToItemWithId("1001", c); })
                                 << "/api/videos/related/1001?p=0&&pp=30" << false;
        QTest::newRow("facet values") << list([](auto c) { A::getFacetValuesWithId("class_style", c); })
                                      << "/api/fields/classic_facet/class_style" << true;
        QTest::newRow("classic facet, one filter") << list([](auto c) {
            // Filter values are percent-encoded, so "a b" becomes a%20b.
            A::getItemsFromCategoryName("yoga", {{"k", filter("k", "a b")}}, "0", "30", c);
        }) << "/api/videos/classic_facet/yoga?k=a%20b&p=0&pp=30"
                                                   << false;
        QTest::newRow("classic facet, no filters")
            << list([](auto c) { A::getItemsFromCategoryName("yoga", {}, "0", "30", c); })
            << "/api/videos/classic_facet/yoga?p=0&pp=30" << false;
        // Filters follow the outer keys "a" then "b", so s&t=x/y comes before level=beginner
        // whatever the insertion order. Filter names, values and the category name are all
        // encoded: & becomes %26, / becomes %2F and the space becomes %20.
        QTest::newRow("classic facet, filters in key order, names encoded") << list([](auto c) {
            A::getItemsFromCategoryName("Yoga Classes",
                                        {{"b", filter("level", "beginner")}, {"a", filter("s&t", "x/y")}},
                                        "0", "30", c);
        }) << "/api/videos/classic_facet/Yoga%20Classes?s%26t=x%2Fy&level=beginner&p=0&pp=30"
                                                                            << false;
        // A non-string filter value is written as its text form: 42 becomes n=42.
        QTest::newRow("classic facet, numeric value") << list([](auto c) {
            A::getItemsFromCategoryName("26711", {{"a", filter("n", 42)}}, "0", "30", c);
        }) << "/api/videos/classic_facet/26711?n=42&p=0&pp=30"
                                                      << false;
        // The term is encoded exactly once: the literal % becomes %25 and is not encoded again
        // into %2525.
        QTest::newRow("search, term encoded once")
            << list([](auto c) { A::searchWithTerm("yin yoga/50%", "0", "30", c); })
            << "/api/videos/search/yin%20yoga%2F50%25?p=0&pp=30" << true;
        // The topics read completes with one object, not a list, so it is wrapped with object().
        QTest::newRow("topics") << object([](auto c) { A::getTopicsWithTermId("26701", c); })
                                << "/api/topics/term/26701" << false;
        QTest::newRow("topic nodes") << list([](auto c) { A::getItemsForTopicWitNid("9002", "1", "50", c); })
                                     << "/api/nodes/topic/9002?p=1&pp=50" << false;
        QTest::newRow("guides") << list([](auto c) { A::getGuidesWithCompletion(c); })
                                << "/api/guides/term/26706" << false;
        QTest::newRow("guides of a term")
            << list([](auto c) { A::getGuidesWithTermId("26806", c); }) << "/api/guides/term/26806" << false;
        // Trailing blanks and tabs are trimmed from the id before it goes into the path.
        QTest::newRow("guide days, trailing blanks")
            << list([](auto c) { A::getGuideDaysForGuideWithNodeId("7001 \t ", c); })
            << "/api/guide/7001/guidedays" << true;
        QTest::newRow("node, trailing blanks")
            << object([](auto c) { A::getNodeWithNodeId("1001  ", c); }) << "/api/node/1001" << false;
        // The slash and question mark are encoded so the id stays one path segment and adds no
        // query.
        QTest::newRow("node id with slash")
            << object([](auto c) { A::getNodeWithNodeId("12/3?x", c); }) << "/api/node/12%2F3%3Fx" << false;
        QTest::newRow("guide") << object([](auto c) { A::getGuideWithNodeId("7001", c); }) << "/api/node/7001"
                               << false;
        QTest::newRow("guide day") << object([](auto c) { A::getGuideDayWithNodeId("700101\t", c); })
                                   << "/api/node/700101" << false;
    }

    // Each row signs in first, so the token column checks which reads attach the cookie, not
    // whether a session exists.
    void requestsOfTheReads()
    {
        QFETCH(AnyCall, call);
        QFETCH(QString, target);
        QFETCH(bool, token);
        ServiceTestBed::signIn();
        // Clearing the log leaves only this read's own request to be counted.
        QVERIFY(bed.service.clearLog());
        int completions = 0;
        call([&completions]() { ++completions; });
        QVERIFY(ServiceTestBed::waitFor([&]() { return completions > 0; }));
        // The short wait after the first completion gives a second completion or a second request
        // time to show up before both counts are checked.
        QTest::qWait(20);
        QCOMPARE(completions, 1);
        const QList<DevServiceRequest> sent = bed.service.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QStringLiteral("GET"));
        QCOMPARE(sent.first().target, target);
        // The Cookie header's presence must match the row's token flag exactly, in both
        // directions.
        QCOMPARE(sent.first().hasHeader("Cookie"), token);
    }

    // The search log takes no completion, so the function waits for the request to appear in the
    // service log instead.
    void logSearchedTerm()
    {
        ServiceTestBed::signIn();
        QVERIFY(bed.service.clearLog());
        MYRAPIAccessor::logSearchedTerm(QStringLiteral("a b/c"));
        QVERIFY(ServiceTestBed::waitFor([&]() { return !bed.service.requests().isEmpty(); }));
        const DevServiceRequest sent = bed.service.requests().first();
        // The term is one encoded path segment: the space becomes %20 and the slash %2F.
        QCOMPARE(sent.target, QStringLiteral("/api/user/searched/a%20b%2Fc"));
        QCOMPARE(sent.header("Cookie"), QByteArray("idToken=token-42"));
    }

    // A category of 48 titles pages by 30.
    void categoryPages()
    {
        // Page 0 with 30 per page of a 48-title category gives 30 titles and a total of 48.
        auto first = runList([](auto c) { A::getItemsFromCategoryId("26711", "0", "30", c); });
        QVERIFY(first->error.isNull());
        const QList<std::shared_ptr<MYRNode>> titles = first->items.template objectsAs<MYRNode>();
        QCOMPARE(titles.size(), 30);
        QCOMPARE(first->currentPage, 0);
        QCOMPARE(first->totalCount, 48);
        QCOMPARE(titles.first()->nid(), QStringLiteral("1001"));
        QVERIFY(!titles.first()->title().isEmpty());
        // Image URLs point under the service's own base URL at /images/.
        QVERIFY(titles.first()->mediumImageURL().startsWith(bed.service.baseUrl().toString() + "/images/"));

        auto second = runList([](auto c) { A::getItemsFromCategoryId("26711", "1", "30", c); });
        // The second page holds the remaining 48 - 30 = 18 titles, with the same total.
        QCOMPARE(second->items.objects().size(), 18);
        QCOMPARE(second->currentPage, 1);
        QCOMPARE(second->totalCount, 48);
    }

    // The demo catalogue read through each list: the classes built and the
    // fixed page values.
    void listsOfTheCatalogue_data()
    {
        // For each list read: the class every item must have, how many items, and the page values
        // it completes with.
        QTest::addColumn<ListCall>("call");
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("currentPage");
        QTest::addColumn<int>("totalCount");
        QTest::newRow("pillars") << ListCall([](auto c) { A::getPillarsWithCompletion(c); }) << "MYRTerm" << 3
                                 << 0 << 3;
        QTest::newRow("sub-categories")
            << ListCall([](auto c) { A::getVocabularyWithVocabularyId("2", "26703", "0", "30", c); })
            << "MYRTerm" << 3 << 0 << 3;
        // The carousel is not paged; it always completes with -1 for both page values.
        QTest::newRow("carousel") << ListCall([](auto c) { A::getCarrouselItemsWithCompletion(c); })
                                  << "MYRNode" << 5 << -1 << -1;
        QTest::newRow("series") << ListCall([](auto c) { A::getItemsBySeriesId("1500", "0", c); })
                                << "MYRNode" << 7 << 0 << 7;
        QTest::newRow("related") << ListCall([](auto c) { A::getItemsSimilarToItemWithId("1101", c); })
                                 << "MYRNode" << 7 << 0 << 7;
        QTest::newRow("guides") << ListCall([](auto c) { A::getGuidesWithCompletion(c); }) << "MYRGuide" << 3
                                << 0 << 3;
        QTest::newRow("guide days") << ListCall([](auto c) { A::getGuideDaysForGuideWithNodeId("7001", c); })
                                    << "MYRGuideDay" << 7 << 0 << 7;
        QTest::newRow("search") << ListCall([](auto c) { A::searchWithTerm("Breath", "0", "30", c); })
                                << "MYRNode" << 9 << 0 << 9;
        QTest::newRow("filtered category") << ListCall([](auto c) {
            A::getItemsFromCategoryName("Yoga Classes", {{"a", filter("style", "yin")}}, "0", "30", c);
        }) << "MYRNode" << 6 << 0 << 6;
        // Page 1 with 50 per page holds 10 nodes, while the total of 60 covers the whole topic.
        QTest::newRow("topic nodes") << ListCall([](auto c) {
            A::getItemsForTopicWitNid("9002", "1", "50", c);
        }) << "MYRNode" << 10 << 1 << 60;
    }

    // The list must be an array of built objects, each of the row's class, with the exact page
    // values.
    void listsOfTheCatalogue()
    {
        QFETCH(ListCall, call);
        QFETCH(QString, className);
        QFETCH(int, count);
        QFETCH(int, currentPage);
        QFETCH(int, totalCount);
        auto outcome = runList(call);
        QVERIFY(outcome->error.isNull());
        // ObjectArray means the reply was turned into model objects, unlike the raw JSON array of
        // facetValuesAsSent.
        QCOMPARE(outcome->items.kind(), WJResult::Kind::ObjectArray);
        const auto items = outcome->items.objects();
        QCOMPARE(items.size(), count);
        for (const auto &item : items)
            QCOMPARE(item->className(), className);
        QCOMPARE(outcome->currentPage, currentPage);
        QCOMPARE(outcome->totalCount, totalCount);
    }

    // Facet values come back as the JSON array the service sent, not as objects, and both page
    // values are -1.
    void facetValuesAsSent()
    {
        auto outcome = runList([](auto c) { A::getFacetValuesWithId("class_level", c); });
        QCOMPARE(outcome->items.kind(), WJResult::Kind::Array);
        const QJsonArray values = outcome->items.array();
        QCOMPARE(values.size(), 3);
        QCOMPARE(values.first().toObject().value("value").toString(), QStringLiteral("beginner"));
        QCOMPARE(outcome->currentPage, -1);
        QCOMPARE(outcome->totalCount, -1);
    }

    // A node read builds the class and type that match the reply. Id 1500 is read back as a series
    // node, the same id the series list read uses.
    void singleObjects()
    {
        auto node = runObject([](auto c) { A::getNodeWithNodeId("1500", c); });
        const auto series = std::dynamic_pointer_cast<MYRNode>(node->object);
        QVERIFY(series);
        QCOMPARE(series->nodeType(), int(MYRNode::SeriesType));

        auto guide = runObject([](auto c) { A::getGuideWithNodeId("7001", c); });
        QVERIFY(std::dynamic_pointer_cast<MYRGuide>(guide->object));
        // Seven total days for guide 7001 matches the seven guide days that listsOfTheCatalogue
        // reads for it.
        QCOMPARE(std::dynamic_pointer_cast<MYRGuide>(guide->object)->total_days(), 7);

        auto day = runObject([](auto c) { A::getGuideDayWithNodeId("700102", c); });
        const auto guideDay = std::dynamic_pointer_cast<MYRGuideDay>(day->object);
        QVERIFY(guideDay);
        QCOMPARE(guideDay->order(), QStringLiteral("2"));
        // The guide day's parent_guide is filled in, and it points to guide 7001.
        QCOMPARE(guideDay->parent_guide()->nid(), QStringLiteral("7001"));
    }

    // "currentPage" and "totalCount" as numbers, decimal texts, missing or
    // null; the search reads a missing page as 1.
    void pageValues_data()
    {
        // Each body is served for both the most-popular read and the search. The expected page
        // values are given for each read separately.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("searchPage");
        QTest::addColumn<int>("searchTotal");
        QTest::newRow("numbers") << QByteArray(R"({"titles":[{"nid":"1"}],"currentPage":2,"totalCount":61})")
                                 << 2 << 61 << 2 << 61;
        QTest::newRow("decimal texts")
            << QByteArray(R"({"titles":[],"currentPage":"3","totalCount":"75"})") << 3 << 75 << 3 << 75;
        // Fractions are truncated: 1.0 gives 1, and the text "40.7" gives 40.
        QTest::newRow("fractions") << QByteArray(R"({"titles":[],"currentPage":1.0,"totalCount":"40.7"})")
                                   << 1 << 40 << 1 << 40;
        // A missing or null page gives 0 for most-popular but 1 for the search. A missing total
        // gives 0 for both.
        QTest::newRow("missing") << QByteArray(R"({"titles":[]})") << 0 << 0 << 1 << 0;
        QTest::newRow("null") << QByteArray(R"({"titles":[],"currentPage":null,"totalCount":null})") << 0 << 0
                              << 1 << 0;
        QTest::newRow("page null, no total")
            << QByteArray(R"({"titles":[],"currentPage":null})") << 0 << 0 << 1 << 0;
        // A non-list "titles" yields no items, but the page values are still read from the body.
        QTest::newRow("titles not a list")
            << QByteArray(R"({"titles":"x","currentPage":0,"totalCount":5})") << 0 << 5 << 0 << 5;
    }

    void pageValues()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, page);
        QFETCH(int, total);
        QFETCH(int, searchPage);
        QFETCH(int, searchTotal);
        // Both routes get the same body, so the two reads parse the same input and their item
        // counts can be compared.
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/videos/most_popular"), 200, body));
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/videos/search/yin"), 200, body));

        auto popular = runList([](auto c) { A::getMostPopularItemsAtPage("0", "30", c); });
        QVERIFY(popular->error.isNull());
        QCOMPARE(popular->currentPage, page);
        QCOMPARE(popular->totalCount, total);

        auto search = runList([](auto c) { A::searchWithTerm("yin", "0", "30", c); });
        QCOMPARE(search->currentPage, searchPage);
        QCOMPARE(search->totalCount, searchTotal);
        // The search and the most-popular read build the same number of items from the same body.
        QCOMPARE(search->items.objects().size(), popular->items.objects().size());
    }

    // A failed list read: an empty list, its page values (0, or its fixed
    // ones), and the loader's error.
    void failedLists_data()
    {
        // Each row names the route to fail and the page values the read must still complete with.
        QTest::addColumn<ListCall>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("total");
        QTest::newRow("featured") << ListCall([](auto c) { A::getFeaturedItemsAtPage("0", "30", c); })
                                  << "/api/videos/featured" << 0 << 0;
        // The carousel keeps its fixed -1 values even when the request fails.
        QTest::newRow("carousel") << ListCall([](auto c) { A::getCarrouselItemsWithCompletion(c); })
                                  << "/api/videos/carousel" << -1 << -1;
        QTest::newRow("guides") << ListCall([](auto c) { A::getGuidesWithCompletion(c); })
                                << "/api/guides/term/26706" << 0 << 0;
        // The search completes with page 1 on failure, matching how it reads a missing page.
        QTest::newRow("search") << ListCall([](auto c) { A::searchWithTerm("yin", "0", "30", c); })
                                << "/api/videos/search/yin" << 1 << 0;
    }

    void failedLists()
    {
        QFETCH(ListCall, call);
        QFETCH(QString, path);
        QFETCH(int, page);
        QFETCH(int, total);
        // The 500 reply carries both a "titles" and a "guides" list, so one body covers every row.
        // The empty result below shows that a failed reply's body is not turned into items.
        QVERIFY(bed.service.overrideRoute(path, 500, R"({"titles":[{"nid":"1"}],"guides":[{"nid":"1"}]})"));
        auto outcome = runList(call);
        QCOMPARE(outcome->completions, 1);
        QCOMPARE(outcome->error.domain(), QStringLiteral("WJURLLoader"));
        // A failed list read completes with an empty but non-null result. Topic nodes differ: they
        // complete with a null result (see topicNodesWithoutTitles).
        QVERIFY(!outcome->items.isNull());
        QVERIFY(outcome->items.objects().isEmpty());
        QCOMPARE(outcome->currentPage, page);
        QCOMPARE(outcome->totalCount, total);
    }

    // The featured topic: the first promoted entry, else the first entry.
    void topicChoice_data()
    {
        // The body of the topics reply, and the nid of the topic expected back. A null nid means
        // no topic and the accessor's error.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("nid");
        // Of two promoted entries the first wins, so the result is "2", not "3".
        QTest::newRow("second promoted")
            << QByteArray(
                   R"({"topics":[{"nid":"1","promote":"0"},{"nid":"2","promote":"1"},{"nid":"3","promote":"1"}]})")
            << "2";
        QTest::newRow("none promoted")
            << QByteArray(R"({"topics":[{"nid":"1","promote":"0"},{"nid":"2"}]})") << "1";
        // The promote flag counts whether it is sent as the text "1" or the number 1.
        QTest::newRow("promoted as a number")
            << QByteArray(R"({"topics":[{"nid":"1","promote":0},{"nid":"2","promote":1}]})") << "2";
        // An empty list, a missing "topics" key and a non-list value all complete with no object.
        QTest::newRow("empty list") << QByteArray(R"({"topics":[]})") << QString();
        QTest::newRow("no topics") << QByteArray(R"({"other":[]})") << QString();
        QTest::newRow("topics not a list") << QByteArray(R"({"topics":{"nid":"1"}})") << QString();
    }

    void topicChoice()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, nid);
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/topics/term/26701"), 200, body));
        auto outcome = runObject([](auto c) { A::getTopicsWithTermId("26701", c); });
        QCOMPARE(outcome->completions, 1);
        // QString() is null while every expected nid is not, so this is what separates the rows
        // with no topic.
        if (nid.isNull()) {
            QVERIFY(!outcome->object);
            QVERIFY(isAccessorError(outcome->error));
        } else {
            QVERIFY(outcome->error.isNull());
            const auto topic = std::dynamic_pointer_cast<MYRTopic>(outcome->object);
            QVERIFY(topic);
            QCOMPARE(topic->nid(), nid);
        }
    }

    // A 503 on the topics route gives the loader's error domain, not the accessor's code 102
    // error.
    void topicsRequestFailure()
    {
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/topics/term/26701"), 503, "{}"));
        auto outcome = runObject([](auto c) { A::getTopicsWithTermId("26701", c); });
        QVERIFY(!outcome->object);
        QCOMPARE(outcome->error.domain(), QStringLiteral("WJURLLoader"));
    }

    // Topic nodes without a list: nothing, the requested page, 0 and the code 102 error.
    void topicNodesWithoutTitles_data()
    {
        // Two replies that succeed but have no usable "titles", and one that fails, all handled
        // the same way.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("titles null") << 200
                                     << QByteArray(R"({"titles":null,"currentPage":4,"totalCount":9})");
        QTest::newRow("titles missing") << 200 << QByteArray(R"({"currentPage":4})");
        QTest::newRow("request failed") << 500 << QByteArray(R"({"titles":[]})");
    }

    // The page is the requested "3" even when the body says 4. The total is 0 even when the body
    // says 9. Even the 500 reply gives the accessor's error here, not the loader's as in
    // failedLists.
    void topicNodesWithoutTitles()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/nodes/topic/9002"), status, body));
        auto outcome = runList([](auto c) { A::getItemsForTopicWitNid("9002", "3", "50", c); });
        QCOMPARE(outcome->completions, 1);
        // Unlike a failed list in failedLists, the result here is null, not an empty list.
        QVERIFY(outcome->items.isNull());
        QCOMPARE(outcome->currentPage, 3);
        QCOMPARE(outcome->totalCount, 0);
        QVERIFY(isAccessorError(outcome->error));
    }

    // Single reads report their own failure, and without a node id complete at once.
    void singleReadFailures()
    {
        // A null id, an empty id and an id of only blanks are all treated as no id; blanks are
        // trimmed first.
        for (const QString &none : {QString(), QStringLiteral(""), QStringLiteral(" \t")}) {
            QVERIFY(bed.service.clearLog());
            auto outcome = std::make_shared<ObjectOutcome>();
            A::getNodeWithNodeId(none, ObjectOutcome::recorder(outcome));
            // The completion count is checked right after the call, with no wait, so these reads
            // complete synchronously.
            QCOMPARE(outcome->completions, 1);
            QVERIFY(isAccessorError(outcome->error));
            auto days = std::make_shared<ListOutcome>();
            A::getGuideDaysForGuideWithNodeId(none, ListOutcome::recorder(days));
            QCOMPARE(days->completions, 1);
            QVERIFY(days->items.isNull());
            QVERIFY(isAccessorError(days->error));
            // The short wait gives any stray request time to reach the service before the log is
            // checked for none.
            QTest::qWait(20);
            QVERIFY(bed.service.requests().isEmpty());
        }
        // An unknown node is reported as the accessor's code 102 error, not the loader's error
        // that the 503 on topics gives.
        auto unknown = runObject([](auto c) { A::getGuideWithNodeId("424242", c); }); // 404
        QVERIFY(!unknown->object);
        QVERIFY(isAccessorError(unknown->error));
    }

    // A home refresh drops the home rows; the recently watched ones only
    // while signed in. Other replies stay.
    void clearHomeCache_data()
    {
        // Runs the purge once signed in and once signed out, because the recently watched row
        // depends on it.
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }

    void clearHomeCache()
    {
        QFETCH(bool, signedIn);
        if (signedIn)
            ServiceTestBed::signIn();
        // These home rows are dropped in both runs, whatever the sign-in state.
        const QStringList dropped{cache("videos/featured?p=0&pp=30"), cache("videos/term/26871?p=0&pp=30"),
                                  cache("videos/most_popular?p=1&pp=30"), cache("videos/recently_added")};
        // The user's plays entry is purged only when signed in, so it is expected to survive a
        // signed-out purge.
        const QString plays = cache("user/plays?p=0&pp=30");
        // A detail node and a category page outside the home rows must survive the purge.
        const QStringList kept{cache("videos/term/26711?p=0&pp=30"), cache("node/1001")};

        MYRAPIAccessor::clearHomeCache();
        for (const QString &url : dropped) {
            // Each cache is checked on its own, so an entry left in either one fails and names the
            // URL.
            QVERIFY2(!WJObjectCache::sharedInstance().retrieveObjectForKey(url), qPrintable(url));
            QVERIFY2(!WJFileDataCache::keyExists(url), qPrintable(url));
        }
        QCOMPARE(cached(plays), !signedIn);
        for (const QString &url : kept)
            QVERIFY2(cached(url), qPrintable(url));
    }

    void clearDetailCache()
    {
        // Purging node 12 also drops node/123, which shares the prefix node/12. It keeps node/45
        // and user/node/12, whose path does not start with node/.
        const QString node12 = cache("node/12");
        const QString node123 = cache("node/123");
        const QString node45 = cache("node/45");
        const QString userNode = cache("user/node/12");
        MYRAPIAccessor::clearDetailCacheForNodeWithId(QStringLiteral("12"));
        QVERIFY(!cached(node12));
        QVERIFY(!cached(node123));
        QVERIFY(cached(node45));
        QVERIFY(cached(userNode));
    }

    // A title read twice: the second from the caches, then refetched after the purge.
    void detailReadAfterPurge()
    {
        // The first read goes to the service and fills the caches.
        runObject([](auto c) { A::getNodeWithNodeId("1001", c); });
        auto cachedRead = std::make_shared<ObjectOutcome>();
        A::getNodeWithNodeId(QStringLiteral("1001"), ObjectOutcome::recorder(cachedRead));
        // No wait is needed: the repeat read completes synchronously from the caches.
        QCOMPARE(cachedRead->completions, 1);
        QVERIFY(std::dynamic_pointer_cast<MYRNode>(cachedRead->object));
        MYRAPIAccessor::clearDetailCacheForNodeWithId(QStringLiteral("1001"));
        runObject([](auto c) { A::getNodeWithNodeId("1001", c); });
        // Two requests in all: the first read and the one after the purge. The cached read sent
        // none.
        QCOMPARE(bed.service.requestsTo(QStringLiteral("/api/node/1001")).size(), 2);
    }

    // Titles and categories published to the system search.
    void searchPublishing()
    {
        // Swaps in a search that records its calls, so each publish can be inspected.
        auto search = std::make_shared<orvio::RecordingSystemSearch>();
        orvio::Services::setSystemSearch(search);

        auto outcome = runObject([](auto c) { A::getNodeWithNodeId("1001", c); });
        const auto node = std::dynamic_pointer_cast<MYRNode>(outcome->object);
        QVERIFY(node);
        // Publishes one entry for the node. Its thumbnail is the node's small cover, roku_158x204,
        // and its params identify the node by type and nid.
        MYRAPIAccessor::createDeepLinkForNode(node);
        QCOMPARE(search->log()->calls().size(), 1);
        const QVariantMap entry = search->log()->calls().first().arguments.first().toMap();
        QCOMPARE(entry.value("title").toString(), node->title());
        QCOMPARE(entry.value("contentDescription").toString(), node->deepLinkDescriptionString());
        QCOMPARE(entry.value("thumbnailUrl").toUrl(), QUrl(node->coverart_image()->roku_158x204()));
        QCOMPARE(entry.value("params").toMap(), (QVariantMap{{"type", "node"}, {"nid", "1001"}}));
        QCOMPARE(entry.value("publiclyIndexable").toBool(), true);

        // Without the small cover, or without a description, nothing is published.
        node->coverart_image()->setRoku_158x204(QString());
        MYRAPIAccessor::createDeepLinkForNode(node);
        MYRAPIAccessor::createDeepLinkForNode(std::make_shared<MYRNode>());
        // Still one call: neither the node without its small cover nor the empty node was
        // published.
        QCOMPARE(search->log()->calls().size(), 1);

        // A category is published with an empty description and no thumbnail. Its uid appears
        // twice in params, as "uid" and as "nid".
        auto category = std::make_shared<MYRCategory>();
        category->setUid(QStringLiteral("26711"));
        category->setTitle(QStringLiteral("Yoga Classes"));
        MYRAPIAccessor::createDeepLinkForCategory(category);
        QCOMPARE(search->log()->calls().size(), 2);
        const QVariantMap published = search->log()->calls().last().arguments.first().toMap();
        QCOMPARE(published.value("title").toString(), QStringLiteral("Yoga Classes"));
        QCOMPARE(published.value("contentDescription").toString(), QStringLiteral(""));
        QVERIFY(published.value("thumbnailUrl").toUrl().isEmpty());
        QCOMPARE(published.value("params").toMap(),
                 (QVariantMap{{"type", "category"}, {"uid", "26711"}, {"nid", "26711"}}));
    }
};

// Runs without a GUI application object; the event loop is still there for waitFor and qWait.
QTEST_GUILESS_MAIN(APICatalogueTest)
#include "tst_apicatalogue.moc"
