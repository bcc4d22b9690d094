// The core of the service client against the stand-in service over HTTPS:
// the endpoint list and its roots, URLs built from the call table, the
// request pipeline with its caches, the purges and the direct JSON calls.

#include "service/MYRAPIAccessor.h"
#include "service/MYRAPICallType.h"
#include "service/MYRJSONClient.h"
#include "service/MYRListReading.h"
#include "service/model/MYRNode.h"
#include "tests/service/ServiceTestBed.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"
#include "toolkit/WJURLLoader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTest>

namespace {

// The featured route and its reply, one title in a titles list; the cache tests store it and the
// list test reads it as MYRNode objects.
const QString kFeaturedPath = QStringLiteral("/api/videos/featured");
const QByteArray kFeaturedReply =
    R"({"titles":[{"nid":"7","title":"Morning Flow"}],"currentPage":0,"totalCount":1})";

// The paging parameters, written into paged URLs as p and pp: the default page gives ?p=0&pp=30.
QVariantMap pageParams(const QString &page = QStringLiteral("0"))
{
    return {{QStringLiteral("page"), page}, {QStringLiteral("numberOfItems"), QStringLiteral("30")}};
}

// Every call below goes through this one shared accessor, so its endpoint list, caches and call
// store are the same across all tests.
MYRAPIAccessor &accessor()
{
    return MYRAPIAccessor::sharedInstance();
}

} // namespace

class APIAccessorTest : public QObject
{
    Q_OBJECT

private:
    ServiceTestBed bed;

    // A GET of `type` through the token entry; waits for its completion.
    std::shared_ptr<CallOutcome> get(int type, const QVariantMap &params, bool anonimous = false)
    {
        // The outcome is shared with its completion, so it stays valid even when the wait times
        // out; the wait's result is ignored, and callers check completions or the call themselves.
        auto outcome = std::make_shared<CallOutcome>();
        // With anonimous true the GET goes out with no token cookie, as
        // tokenOnlyThroughTheTokenEntry checks.
        accessor().loadDataFromAPIWithType(type, params, nullptr, true, anonimous,
                                           CallOutcome::recorder(outcome));
        ServiceTestBed::waitFor([&]() { return outcome->completions > 0; });
        return outcome;
    }

    // The key under which both caches hold the featured reply: the content root plus the built
    // path, the same string urlForType gives for page 0.
    QString featuredUrl() const { return bed.contentRoot() + QStringLiteral("videos/featured?p=0&pp=30"); }

private slots:
    void init() { QVERIFY(bed.setUp()); }
    void cleanup() { bed.tearDown(); }

    void endpointListGivesBothRoots()
    {
        // Both roots come from the endpoint list and are the same local HTTPS address of the test
        // service.
        const QString root = bed.contentRoot();
        QVERIFY(root.startsWith(QLatin1String("https://127.0.0.1:")));
        QCOMPARE(accessor().WEB_SERVICE_ROOT(), root);
        QCOMPARE(accessor().SECURE_WEB_SERVICE_ROOT(), root);
        QVERIFY(accessor().hasDefinedURLS());
        // The sign-in family holds full URLs; the others keep their paths.
        QCOMPARE(accessor().URLs().value(MYRCallLogin), root + QStringLiteral("s/login"));
        // Types outside the sign-in family keep their templates with placeholders such as [nid];
        // urlForType fills them in and prefixes the root.
        QCOMPARE(accessor().URLs().value(MYRCallNode), QStringLiteral("node/[nid]"));
        QCOMPARE(accessor().urlForType(MYRCallRenew, {}), root + QStringLiteral("s/renew"));
        // urlForEndpoint puts the same root before a bare endpoint path.
        QCOMPARE(MYRAPIAccessor::urlForEndpoint(QStringLiteral("appinfo/appletv4")),
                 root + QStringLiteral("appinfo/appletv4"));
    }

    void endpointListNotLoaded_data()
    {
        // Each row is a list the accessor must refuse: a non-200 status even with a good body, a
        // missing apps, appleiphone or coreapi entry, a coreapi that is not a string or not of the
        // form //host/path, or a body that is not a JSON object.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // (Texts holding "//" are built in code: moc reads raw strings as plain ones.)
        const auto withCoreapi = [](const QJsonValue &coreapi) {
            const QJsonObject app{{QStringLiteral("coreapi"), coreapi}};
            const QJsonObject apps{{QStringLiteral("appleiphone"), app}};
            return QJsonDocument(QJsonObject{{QStringLiteral("apps"), apps}}).toJson(QJsonDocument::Compact);
        };
        const QString slashes = QStringLiteral("/") + QStringLiteral("/");
        QTest::newRow("404") << 404 << QByteArray(R"({"error":"not found"})");
        QTest::newRow("500") << 500 << withCoreapi(slashes + QStringLiteral("127.0.0.1/api"));
        QTest::newRow("no apps") << 200 << QByteArray(R"({"other":{}})");
        QTest::newRow("no appleiphone") << 200 << QByteArray(R"({"apps":{"android":{}}})");
        QTest::newRow("no coreapi") << 200 << QByteArray(R"({"apps":{"appleiphone":{"analytics":"x"}}})");
        QTest::newRow("coreapi null") << 200 << withCoreapi(QJsonValue::Null);
        QTest::newRow("coreapi number") << 200 << withCoreapi(42);
        QTest::newRow("coreapi without slashes") << 200 << withCoreapi(QStringLiteral("127.0.0.1/api"));
        QTest::newRow("coreapi with scheme")
            << 200 << withCoreapi(QStringLiteral("http:") + slashes + "127.0.0.1/api");
        QTest::newRow("coreapi without host") << 200 << withCoreapi(slashes + QStringLiteral("/api"));
        QTest::newRow("not JSON") << 200 << QByteArray("prod");
        QTest::newRow("array") << 200 << QByteArray("[]");
    }

    void endpointListNotLoaded()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The list is forgotten first, so the next load reads the overridden answer instead of
        // keeping the one set-up loaded.
        ServiceTestBed::forgetEndpointList();
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/prod.json"), status, body));

        QVERIFY(!ServiceTestBed::loadEndpointList());
        QVERIFY(!accessor().hasDefinedURLS());
        // A refused list leaves both roots empty and the login entry as the bare path from the
        // call table.
        QCOMPARE(accessor().WEB_SERVICE_ROOT(), QString());
        QCOMPARE(accessor().SECURE_WEB_SERVICE_ROOT(), QString());
        QCOMPARE(accessor().URLs().value(MYRCallLogin), QStringLiteral("s/login"));

        // A POST is refused with an error, once, and never sent.
        bed.service.clearLog();
        auto outcome = std::make_shared<CallOutcome>();
        // A POST while no endpoint list is loaded is expected to end in the accessor's own error.
        accessor().postDataToAPIWithType(MYRCallPlaylistFlag, {{QStringLiteral("nid"), QStringLiteral("7")}},
                                         {{QStringLiteral("flag"), QStringLiteral("1")}}, nullptr, false,
                                         false, CallOutcome::recorder(outcome));
        // The error is delivered later from the event loop, never from inside the call.
        QCOMPARE(outcome->completions, 0); // never before the call returns
        QVERIFY(ServiceTestBed::waitFor([&]() { return outcome->completions > 0; }));
        // The extra 50 ms would let a second, unwanted completion arrive before the count is
        // checked.
        QTest::qWait(50);
        QCOMPARE(outcome->completions, 1);
        QVERIFY(!outcome->call->success());
        QCOMPARE(outcome->call->error().domain(), QStringLiteral("MYRAPIAccessor"));
        QCOMPARE(outcome->call->error().code(), MYRAPIAccessor::kErrorEndpointListNotLoaded);
        // Nothing reached the service after the log was cleared, so the refusal happened before
        // any request went out.
        QVERIFY(bed.service.requests().isEmpty());
    }

    // A finished sign-in record no longer holds the password it was sent with.
    void finishedSignInRecordKeepsNoPassword()
    {
        QVERIFY(ServiceTestBed::loadEndpointList());
        auto outcome = std::make_shared<CallOutcome>();
        accessor().postDataToAPIWithType(MYRCallLogin, {},
                                         {{QStringLiteral("username"), QStringLiteral("demo")},
                                          {QStringLiteral("password"), QStringLiteral("demo1234")}},
                                         nullptr, false, true, CallOutcome::recorder(outcome));
        QVERIFY(ServiceTestBed::waitFor([&]() { return outcome->completions > 0; }));
        QVERIFY(outcome->call);
        // The params kept on the finished record lose the password but keep the username, and its
        // description does not show the password either.
        QVERIFY(!outcome->call->params().contains(QStringLiteral("password")));
        QCOMPARE(outcome->call->params().value(QStringLiteral("username")).toString(), QStringLiteral("demo"));
        QVERIFY(!outcome->call->description().contains(QStringLiteral("demo1234")));
    }

    // The endpoint list asked for ahead (at launch) serves the next reading,
    // whether its answer came before that reading or comes after it: one
    // request, the same outcome as a reading of its own. A later reading
    // asks again.
    void endpointListReadAhead_data()
    {
        QTest::addColumn<bool>("answeredFirst");
        QTest::addColumn<int>("status");
        QTest::newRow("answered before the reading") << true << 200;
        QTest::newRow("read while the request is out") << false << 200;
        QTest::newRow("a failed answer, before the reading") << true << 404;
        QTest::newRow("a failed answer, after the reading") << false << 404;
    }

    void endpointListReadAhead()
    {
        QFETCH(bool, answeredFirst);
        QFETCH(int, status);
        ServiceTestBed::forgetEndpointList();
        if (status != 200)
            QVERIFY(bed.service.overrideRoute(QStringLiteral("/prod.json"), status, QByteArray("{}")));
        QVERIFY(bed.service.clearLog());
        // Counts only the requests for the endpoint list, whatever else the log holds.
        const auto listRequests = [&] {
            int count = 0;
            for (const DevServiceRequest &request : bed.service.requests())
                count += request.path == QLatin1String("/prod.json");
            return count;
        };

        // In answeredFirst rows the test waits until this request is logged and then 100 ms more
        // for its answer; in the other rows the load starts while the request is still out.
        MYRAPIAccessor::readEndpointListAhead();
        if (answeredFirst) {
            QVERIFY(ServiceTestBed::waitFor([&] { return listRequests() == 1; }));
            QTest::qWait(100); // its answer is in
        }
        // Either way the load takes the answer read ahead, so the count stays at 1, and the result
        // follows the status: a 404 fails just as a reading of its own would.
        QCOMPARE(ServiceTestBed::loadEndpointList(), status == 200);
        QCOMPARE(accessor().hasDefinedURLS(), status == 200);
        QCOMPARE(listRequests(), 1);

        // Served once: the next reading sends a request of its own.
        QCOMPARE(ServiceTestBed::loadEndpointList(), status == 200);
        QCOMPARE(listRequests(), 2);
    }

    // A request sent ahead to another address than the one the list is
    // read from now is not taken for it.
    void endpointListReadAheadOfAnotherAddress()
    {
        ServiceTestBed::forgetEndpointList();
        const QUrl address = MYRAPIAccessor::endpointListURL();
        // The read-ahead goes to a closed port; with the live address restored before the load,
        // the load sends its own request there and succeeds.
        MYRAPIAccessor::setEndpointListURL(
            QUrl(QStringLiteral("https://127.0.0.1:%1/prod.json").arg(DevService::closedPort())));
        MYRAPIAccessor::readEndpointListAhead();
        MYRAPIAccessor::setEndpointListURL(address);
        QVERIFY(ServiceTestBed::loadEndpointList());
        QVERIFY(accessor().hasDefinedURLS());
    }

    void endpointListUnreachable()
    {
        ServiceTestBed::forgetEndpointList();
        // With the list address on a closed port the load fails and no URLs are defined.
        MYRAPIAccessor::setEndpointListURL(
            QUrl(QStringLiteral("https://127.0.0.1:%1/prod.json").arg(DevService::closedPort())));
        QVERIFY(!ServiceTestBed::loadEndpointList());
        QVERIFY(!accessor().hasDefinedURLS());
    }

    // URLs built from the call table. Every value is percent-encoded once;
    // names without a parameter stay; the search term and the filter string
    // come encoded from their families and are put in as they are.
    void urlsOfCallTypes_data()
    {
        // Worked rows: "12/34?x=1#f" becomes 12%2F34%3Fx%3D1%23f; "a b%20" becomes a%20b%2520, its
        // % encoded too; "é" becomes its UTF-8 bytes %C3%A9; a value "[page]" becomes %5Bpage%5D
        // and is not taken for a placeholder; a placeholder with no parameter, such as [page] or
        // [reset], stays as written.
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("path");
        const QString nid = QStringLiteral("nid");
        QTest::newRow("node") << int(MYRCallNode) << QVariantMap{{nid, "123"}} << "node/123";
        QTest::newRow("node id with slash and query")
            << int(MYRCallNode) << QVariantMap{{nid, "12/34?x=1#f"}} << "node/12%2F34%3Fx%3D1%23f";
        QTest::newRow("value naming a bracket")
            << int(MYRCallCategoryPaged)
            << QVariantMap{{"categoryid", "[page]"}, {"page", "0"}, {"numberOfItems", "30"}}
            << "videos/term/%5Bpage%5D?p=0&pp=30";
        QTest::newRow("value with percent and blank")
            << int(MYRCallNode) << QVariantMap{{nid, "a b%20"}} << "node/a%20b%2520";
        QTest::newRow("non-ASCII value")
            << int(MYRCallNode) << QVariantMap{{nid, QStringLiteral("é")}} << "node/%C3%A9";
        QTest::newRow("paged category")
            << int(MYRCallCategoryPaged)
            << QVariantMap{{"categoryid", "26871"}, {"page", "1"}, {"numberOfItems", "30"}}
            << "videos/term/26871?p=1&pp=30";
        QTest::newRow("unpaged category")
            << int(MYRCallCategory) << QVariantMap{{"categoryid", "26871"}} << "videos/term/26871";
        QTest::newRow("unpaged recently added")
            << int(MYRCallRecentlyAdded) << QVariantMap{} << "videos/recently_added";
        QTest::newRow("unpaged recently watched")
            << int(MYRCallRecentlyWatched) << QVariantMap{} << "user/plays";
        QTest::newRow("page missing stays bracketed")
            << int(MYRCallFeatured) << QVariantMap{{"numberOfItems", "30"}}
            << "videos/featured?p=[page]&pp=30";
        QTest::newRow("extra parameter ignored")
            << int(MYRCallPillars) << QVariantMap{{"page", "3"}} << "vocabulary/1";
        QTest::newRow("opt-in without reset")
            << int(MYRCallGuideOptIn) << QVariantMap{{nid, "7"}} << "user/guide/7/optin/[reset]";
        QTest::newRow("opt-in with reset")
            << int(MYRCallGuideOptIn) << QVariantMap{{nid, "7"}, {"reset", "reset"}}
            << "user/guide/7/optin/reset";
        // Some templates are fixed: related keeps its && and page 0, series always asks for 250
        // items, and pillars takes no parameter, so an extra one is ignored.
        QTest::newRow("related keeps its &&")
            << int(MYRCallRelated) << QVariantMap{{nid, "9"}} << "videos/related/9?p=0&&pp=30";
        QTest::newRow("series") << int(MYRCallSeries) << QVariantMap{{"sid", "500"}, {"p", "2"}}
                                << "videos/series/500?p=2&pp=250";
        QTest::newRow("search term arrives encoded")
            << int(MYRCallSearch)
            << QVariantMap{{"term", "yin%20yoga%2F"}, {"page", "0"}, {"numberOfItems", "30"}}
            << "videos/search/yin%20yoga%2F?p=0&pp=30";
        // The filter string goes in verbatim between the encoded category name and the paging, so
        // "?k=a%20b&" plus "p=0&pp=30" gives the query shown.
        QTest::newRow("filter string arrives encoded")
            << int(MYRCallClassicFacet)
            << QVariantMap{{"categoryName", "yoga classes"},
                           {"filtersString", "?k=a%20b&"},
                           {"page", "0"},
                           {"numberOfItems", "30"}}
            << "videos/classic_facet/yoga%20classes?k=a%20b&p=0&pp=30";
        // The token is a value like any other, so its slash is encoded and cannot add a segment.
        QTest::newRow("analytics update")
            << int(MYRCallAnalyticsUpdate) << QVariantMap{{"id", "5"}, {"token", "t/k"}}
            << "analytics/st/upd/5/t%2Fk";
    }

    void urlsOfCallTypes()
    {
        QFETCH(int, type);
        QFETCH(QVariantMap, params);
        QFETCH(QString, path);
        // Every expected path is relative to the content root from the endpoint list.
        QCOMPARE(accessor().urlForType(type, params), bed.contentRoot() + path);
    }

    // What reaches the service keeps the encoding: an id cannot add a path
    // segment or a query.
    void encodedIdReachesTheService()
    {
        // The override answers only the encoded path, so the call succeeds only if the id reaches
        // the service still encoded.
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/node/12%2F34%3Fx%3D1"), 200, "{}"));
        QVERIFY(bed.service.clearLog());
        auto outcome = get(MYRCallNode, {{QStringLiteral("nid"), QStringLiteral("12/34?x=1")}});
        QVERIFY(outcome->call->success());
        const QList<DevServiceRequest> sent = bed.service.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().path, QStringLiteral("/api/node/12%2F34%3Fx%3D1"));
        // The encoded ? in the id does not start a query at the service.
        QVERIFY(!sent.first().hasQuery);
    }

    void trailingSlash()
    {
        // A GET loses one trailing "/"...
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/node"), 200, "{}"));
        // An empty nid builds "node/", and the GET drops that one trailing slash, so both the
        // call's URL and the path sent end in "node".
        auto outcome = get(MYRCallNode, {{QStringLiteral("nid"), QString()}});
        QCOMPARE(outcome->call->url(), bed.contentRoot() + QStringLiteral("node"));
        QCOMPARE(bed.service.requests().last().path, QStringLiteral("/api/node"));

        // ...a POST keeps it.
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/user/guide/7/optin/"), 200, "{}", "POST"));
        auto posted = std::make_shared<CallOutcome>();
        accessor().postDataToAPIWithType(
            MYRCallGuideOptIn,
            {{QStringLiteral("nid"), QStringLiteral("7")}, {QStringLiteral("reset"), QString()}},
            {{QStringLiteral("idToken"), QStringLiteral("t")}}, nullptr, false, true,
            CallOutcome::recorder(posted));
        QVERIFY(ServiceTestBed::waitFor([&]() { return posted->completions > 0; }));
        QCOMPARE(posted->call->url(), bed.contentRoot() + QStringLiteral("user/guide/7/optin/"));
        QVERIFY(posted->call->success());
        const DevServiceRequest sent = bed.service.requests().last();
        QCOMPARE(sent.method, QStringLiteral("POST"));
        QCOMPARE(sent.path, QStringLiteral("/api/user/guide/7/optin/"));
        // The POST's own parameters go out as form fields, here idToken.
        QCOMPARE(sent.formValue(QStringLiteral("idToken")), QStringLiteral("t"));
    }

    // Records are numbered in order and leave the store once completed.
    void callRecords()
    {
        QVERIFY(bed.service.overrideRoute(kFeaturedPath, 200, kFeaturedReply));
        // Identifiers continue from the accessor's running count, so the two calls get before + 1
        // and before + 2 in the order they were issued.
        const quint32 before = accessor().callCount();
        auto first = std::make_shared<CallOutcome>();
        auto second = std::make_shared<CallOutcome>();
        accessor().loadDataFromAPIWithType(MYRCallFeatured, pageParams("0"), nullptr,
                                           CallOutcome::recorder(first));
        accessor().loadDataFromAPIWithType(MYRCallFeatured, pageParams("1"), nullptr,
                                           CallOutcome::recorder(second));
        // Both records are in the store right after being issued, as neither has completed yet.
        QCOMPARE(accessor().callStore().size(), 2);
        QVERIFY(ServiceTestBed::waitFor([&]() { return first->completions && second->completions; }));
        QCOMPARE(first->call->identifier(), QString::number(before + 1));
        QCOMPARE(second->call->identifier(), QString::number(before + 2));
        QCOMPARE(first->call->callType(), int(MYRCallFeatured));
        // Method 0 is what a GET record holds here.
        QCOMPARE(first->call->method(), 0);
        QVERIFY(accessor().callStore().isEmpty());
    }

    // A second call within the lifetime is answered from memory, then from
    // disk once memory is cleared, before the call returns; after the
    // lifetime it reaches the service again.
    void repliesAnsweredFromTheCaches()
    {
        QVERIFY(bed.service.overrideRoute(kFeaturedPath, 200, kFeaturedReply));
        // A fresh reply is stored under its URL in both the memory and the disk cache, with status
        // 200.
        auto first = get(MYRCallFeatured, pageParams());
        QVERIFY(first->call->success());
        QVERIFY(!first->call->wasCached());
        QCOMPARE(first->call->statusCode(), 200);
        QCOMPARE(WJObjectCache::sharedInstance().retrieveObjectForKey(featuredUrl()), kFeaturedReply);
        QCOMPARE(WJFileDataCache::retrieveDataForKey(featuredUrl()), kFeaturedReply);

        // The first round is answered from memory; the second, with memory cleared, from disk.
        for (const bool clearMemory : {false, true}) {
            if (clearMemory)
                WJObjectCache::clearCache();
            auto cached = std::make_shared<CallOutcome>();
            accessor().loadDataFromAPIWithType(MYRCallFeatured, pageParams(), nullptr,
                                               CallOutcome::recorder(cached));
            // A cached answer completes before the call returns, with status code 0, no error, the
            // reply text and its parsed dictionary.
            QCOMPARE(cached->completions, 1); // before the call returned
            QVERIFY(cached->call->wasCached());
            QVERIFY(cached->call->success());
            QCOMPARE(cached->call->statusCode(), 0);
            QVERIFY(cached->call->error().isNull());
            QCOMPARE(cached->call->responseString(), QString::fromUtf8(kFeaturedReply));
            QCOMPARE(cached->call->data().dictionary().value("totalCount").toInt(), 1);
        }
        // Only the first call reached the service.
        QCOMPARE(bed.service.requestsTo(kFeaturedPath).size(), 1);

        // 7,200 s is 120 whole minutes; one second later both entries are stale.
        bed.now = bed.now.addSecs(7200 + 1);
        // With the clock moved past the lifetime the call goes to the service again, so two
        // requests are logged.
        auto expired = get(MYRCallFeatured, pageParams());
        QVERIFY(!expired->call->wasCached());
        QCOMPARE(bed.service.requestsTo(kFeaturedPath).size(), 2);
    }

    // A list call's reply comes with its list built (as it was decoded), from
    // the service and from the caches alike; its dictionary is the reply's.
    void listCallsReadTheirListWithTheReply()
    {
        QVERIFY(bed.service.overrideRoute(kFeaturedPath, 200, kFeaturedReply));
        // Reads the titles key of the reply as MYRNode objects.
        const WJListReading reading{QStringLiteral("titles"), &MYRNode::staticClass()};
        // The first round is answered by the service and the second from the cache, and both must
        // carry the built list.
        for (const bool fromCache : {false, true}) {
            auto outcome = std::make_shared<CallOutcome>();
            accessor().loadListFromAPIWithType(MYRCallFeatured, pageParams(), reading, true, false,
                                               CallOutcome::recorder(outcome));
            ServiceTestBed::waitFor([&]() { return outcome->completions > 0; });
            QCOMPARE(outcome->call->wasCached(), fromCache);
            const WJResult &data = outcome->call->data();
            QVERIFY(data.listReply());
            // builtList gives back the list already decoded with the reply: its first object
            // equals the first of the reply's list.
            const auto titles = MYRListReading::builtList(data, reading.key, MYRNode::staticClass());
            QCOMPARE(titles.objects().size(), 1);
            QCOMPARE(titles.objects().first(), data.listReply()->list().first());
            QCOMPARE(titles.objectsAs<MYRNode>().first()->title(), QStringLiteral("Morning Flow"));
            QCOMPARE(data.dictionary(), QJsonDocument::fromJson(kFeaturedReply).object());
        }
        // One request served both rounds.
        QCOMPARE(bed.service.requestsTo(kFeaturedPath).size(), 1);
    }

    void lifetimesInWholeMinutes()
    {
        // Just inside the lifetime of the carousel (19,200 s = 320 minutes) the reply is still served.
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/videos/carousel"), 200, R"({"titles":[]})"));
        get(MYRCallCarousel, {});
        bed.now = bed.now.addSecs(19200 - 1);
        auto cached = std::make_shared<CallOutcome>();
        accessor().loadDataFromAPIWithType(MYRCallCarousel, {}, nullptr, CallOutcome::recorder(cached));
        QCOMPARE(cached->completions, 1);
        QVERIFY(cached->call->wasCached());
        // The lifetime table holds seconds per call type.
        QCOMPARE(accessor().cacheTimes().value(MYRCallCarousel), 19200);
    }

    void failedRepliesAreNeverStored_data()
    {
        // Each row is a reply that must not be stored: a 500 even with valid JSON, a 404, and a
        // 200 whose body is not JSON or is a bare scalar.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500 with JSON") << 500 << kFeaturedReply;
        QTest::newRow("404") << 404 << QByteArray(R"({"error":"x"})");
        QTest::newRow("200 not JSON") << 200 << QByteArray("not json");
        QTest::newRow("200 scalar") << 200 << QByteArray("42");
    }

    void failedRepliesAreNeverStored()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        DevServiceOverride failure = DevServiceOverride::answer(kFeaturedPath, status, body);
        // With times 1 the failing answer serves only the first request; the override added next
        // answers the later ones with the good reply.
        failure.times = 1;
        QVERIFY(bed.service.overrideRoute(failure));
        QVERIFY(bed.service.overrideRoute(kFeaturedPath, 200, kFeaturedReply));

        auto failed = get(MYRCallFeatured, pageParams());
        QCOMPARE(failed->completions, 1);
        QVERIFY(!failed->call->success());
        // HTTP errors and unreadable bodies alike fail in the loader's domain, and neither cache
        // keeps anything.
        QCOMPARE(failed->call->error().domain(), QStringLiteral("WJURLLoader"));
        QVERIFY(!WJObjectCache::sharedInstance().retrieveObjectForKey(featuredUrl()));
        QVERIFY(!WJFileDataCache::keyExists(featuredUrl()));

        // The next call reaches the service and is not marked cached, proving the failure left
        // nothing behind.
        auto next = get(MYRCallFeatured, pageParams());
        QVERIFY(next->call->success());
        QVERIFY(!next->call->wasCached());
        QCOMPARE(bed.service.requestsTo(kFeaturedPath).size(), 2);
    }

    void connectionFailureIsNotStored()
    {
        DevServiceOverride dropped = DevServiceOverride::answer(kFeaturedPath, 0, QByteArray());
        // The connection is dropped with no reply at all, so the call fails with status code 0 and
        // nothing is written to disk.
        dropped.closeConnection = true;
        QVERIFY(bed.service.overrideRoute(dropped));
        auto failed = get(MYRCallFeatured, pageParams());
        QCOMPARE(failed->completions, 1);
        QVERIFY(!failed->call->success());
        QCOMPARE(failed->call->statusCode(), 0);
        QVERIFY(!WJFileDataCache::keyExists(featuredUrl()));
    }

    // Types with lifetime -1 reach the service on every call.
    void neverStoredTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("path");
        QTest::newRow("user") << int(MYRCallUser) << QVariantMap{} << "/api/user";
        QTest::newRow("media") << int(MYRCallMedia) << QVariantMap{{"nid", "5"}} << "/api/media/5";
        QTest::newRow("playlist") << int(MYRCallPlaylist) << QVariantMap{} << "/api/user/playlist";
        QTest::newRow("guides of a category")
            << int(MYRCallGuidesOfCategory) << QVariantMap{{"categoryid", "26706"}}
            << "/api/guides/term/26706";
        QTest::newRow("guide days") << int(MYRCallGuideDays) << QVariantMap{{"nid", "8"}}
                                    << "/api/guide/8/guidedays";
        QTest::newRow("user guides") << int(MYRCallUserGuides) << QVariantMap{} << "/api/user/guides";
        QTest::newRow("user node") << int(MYRCallUserNode) << QVariantMap{{"nid", "5"}} << "/api/user/node/5";
    }

    void neverStoredTypes()
    {
        QFETCH(int, type);
        QFETCH(QVariantMap, params);
        QFETCH(QString, path);
        // Each row's path is the full service path, and the same reply serves both rounds.
        QVERIFY(bed.service.overrideRoute(path, 200, R"({"ok":1})"));
        for (int round = 1; round <= 2; ++round) {
            auto outcome = get(type, params);
            QVERIFY(outcome->call->success());
            QVERIFY(!outcome->call->wasCached());
        }
        QCOMPARE(bed.service.requestsTo(path).size(), 2);
        // The disk cache has no entry under the service address plus the path.
        QVERIFY(!WJFileDataCache::keyExists(bed.service.baseUrl().toString() + path));
    }

    // A reply with HTTP status 101 completes once, as a failure.
    void switchingProtocolsCompletes()
    {
        QVERIFY(bed.service.overrideRoute(kFeaturedPath, 101, QByteArray()));
        auto outcome = get(MYRCallFeatured, pageParams());
        // The 50 ms wait would let a second completion show up before the count is checked.
        QTest::qWait(50);
        QCOMPARE(outcome->completions, 1);
        QVERIFY(!outcome->call->success());
        // The error code is the HTTP status itself, 101; nothing goes to disk, and the record
        // leaves the store.
        QCOMPARE(outcome->call->error().code(), 101);
        QVERIFY(!WJFileDataCache::keyExists(featuredUrl()));
        QVERIFY(accessor().callStore().isEmpty());
    }

    void tokenOnlyThroughTheTokenEntry_data()
    {
        // Only a signed-in viewer through the token entry sends a cookie, idToken=token-42 with
        // the sign-in's default token; the anonymous entry and a signed-out viewer send none.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("anonimous");
        QTest::addColumn<QByteArray>("cookie");
        QTest::newRow("signed in, token entry") << true << false << QByteArray("idToken=token-42");
        QTest::newRow("signed in, anonymous entry") << true << true << QByteArray();
        QTest::newRow("signed out, token entry") << false << false << QByteArray();
    }

    void tokenOnlyThroughTheTokenEntry()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, anonimous);
        QFETCH(QByteArray, cookie);
        // Signing in installs the session hooks and nothing else; no request is made.
        if (signedIn)
            ServiceTestBed::signIn();
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/user"), 200, R"({"ok":1})"));
        get(MYRCallUser, {}, anonimous);
        const DevServiceRequest sent = bed.service.requests().last();
        QCOMPARE(sent.header("Cookie"), cookie);
        // Every call sends Accept: application/json, whatever the cookie.
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
    }

    // A keyword drops the matching replies from memory and disk, and only those.
    void clearCacheForKeyword()
    {
        QVERIFY(bed.service.overrideRoute(kFeaturedPath, 200, kFeaturedReply));
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/videos/most_popular"), 200, kFeaturedReply));
        get(MYRCallFeatured, pageParams());
        get(MYRCallMostPopular, pageParams());
        // The second reply's key, built the same way as featuredUrl.
        const QString popularUrl = bed.contentRoot() + QStringLiteral("videos/most_popular?p=0&pp=30");

        // The keyword is matched against the stored URLs, so the featured entry goes from both
        // caches and the most-popular one stays.
        accessor().clearCacheForKeyword(QStringLiteral("videos/featured"));
        QVERIFY(!WJObjectCache::sharedInstance().retrieveObjectForKey(featuredUrl()));
        QVERIFY(!WJFileDataCache::keyExists(featuredUrl()));
        QVERIFY(WJObjectCache::sharedInstance().retrieveObjectForKey(popularUrl));
        QVERIFY(WJFileDataCache::keyExists(popularUrl));

        // Clearing by type drops the entry at the URL built from that type and those parameters.
        accessor().clearCacheforType(MYRCallMostPopular, pageParams());
        QVERIFY(!WJObjectCache::sharedInstance().retrieveObjectForKey(popularUrl));
        QVERIFY(!WJFileDataCache::keyExists(popularUrl));
    }

    void freeUpMemoryClearsBothCaches()
    {
        QVERIFY(bed.service.overrideRoute(kFeaturedPath, 200, kFeaturedReply));
        get(MYRCallFeatured, pageParams());
        // Freeing memory also drops the disk entry, so a later call must reach the service.
        accessor().freeUpMemory();
        QVERIFY(!WJObjectCache::sharedInstance().retrieveObjectForKey(featuredUrl()));
        QVERIFY(!WJFileDataCache::keyExists(featuredUrl()));
    }

    // The second HTTP client: plain JSON requests, verified TLS, no token.
    void directJSONCalls()
    {
        // A viewer is signed in, yet none of these direct calls sends a cookie.
        ServiceTestBed::signIn();
        int answers = 0;
        WJResult json;
        WJError error;
        // Counts answers and keeps the last result and error, so each wait below tells the calls
        // apart by number.
        auto record = [&](QNetworkReply *, const WJResult &result, const WJError &failure) {
            ++answers;
            json = result;
            error = failure;
        };

        // A GET of the endpoint list address gives a dictionary holding apps.
        MYRAPIAccessor::getURL(bed.service.endpointsUrl().toString(), record);
        QVERIFY(ServiceTestBed::waitFor([&]() { return answers == 1; }));
        QVERIFY(error.isNull());
        QVERIFY(json.dictionary().contains(QStringLiteral("apps")));

        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/appinfo/appletv4"), 200, R"([{"media":"12"}])",
                                          "POST"));
        // callEndpoint posts to the content root plus the endpoint, asking for JSON, and reads the
        // array reply.
        MYRAPIAccessor::callEndpoint(QStringLiteral("appinfo/appletv4"), record);
        QVERIFY(ServiceTestBed::waitFor([&]() { return answers == 2; }));
        QVERIFY(error.isNull());
        QCOMPARE(json.array().size(), 1);
        const DevServiceRequest sent = bed.service.requestsTo(QStringLiteral("/api/appinfo/appletv4")).last();
        QCOMPARE(sent.method, QStringLiteral("POST"));
        QCOMPARE(sent.header("Accept"), QByteArray("application/json"));
        QVERIFY(!sent.hasHeader("Cookie"));

        // An unrouted path fails as a request, in the JSON client's domain, with a null result.
        MYRAPIAccessor::postURL(bed.service.url(QStringLiteral("/nowhere")).toString(), record);
        QVERIFY(ServiceTestBed::waitFor([&]() { return answers == 3; }));
        QCOMPARE(error.domain(), QString::fromLatin1(MYRJSONClient::kErrorDomain));
        QCOMPARE(error.code(), MYRJSONClient::kErrorRequestFailed);
        QVERIFY(json.isNull());

        // A 200 with plain text fails as not JSON.
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/text"), 200, "hello"));
        MYRAPIAccessor::getURL(bed.service.url(QStringLiteral("/text")).toString(), record);
        QVERIFY(ServiceTestBed::waitFor([&]() { return answers == 4; }));
        QCOMPARE(error.code(), MYRJSONClient::kErrorNotJSON);
    }
};

QTEST_GUILESS_MAIN(APIAccessorTest)
#include "tst_apiaccessor.moc"
