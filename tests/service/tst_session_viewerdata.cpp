// The viewer's data calls against the stand-in over HTTPS: paths, form fields
// and cookies, the replies they turn into, the analytics events of the guide
// writes, and the answers given at once without a request.

#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRGuide.h"
#include "service/model/MYRGuideDay.h"
#include "service/model/MYRNode.h"
#include "service/model/MYRNodeFivestar.h"
#include "service/model/MYRUserGuideDay.h"
#include "tests/service/SessionTestBed.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

namespace {

// Qt Test cases that drive MYRAPIAccessor's viewer calls and check two things: what each
// completion reports, and what the test bed recorded. The recorded side is each request's method,
// path or target, form fields and Cookie header, plus the events logged by the product-analytics
// client. Every test function starts from bed.setUp() in init and ends with tearDown in cleanup.
// Most sign in the demo viewer, which also empties the request log, so later checks see only the
// call under test. A test may override a route's status and body first, then polls
// SessionTestBed::waitFor until its completion lambda has run.
struct ResultOutcome
{
    // Set by the completion; tests poll it with waitFor before reading success or error.
    bool done = false;
    bool success = false;
    WJError error;

    // The lambda captures this, so the outcome must stay alive until the completion has run; every
    // caller keeps it on the stack and waits on done before leaving scope.
    MYRAPIResultCompletion completion()
    {
        return [this](bool s, const WJError &e) {
            done = true;
            success = s;
            error = e;
        };
    }
};

// Builds a guide model from Latin-1 literals; the tests mostly use nid "7001", the title that the
// analytics checks expect as GuideName, and 7 days.
std::shared_ptr<MYRGuide> guide(const char *nid, const char *title, int totalDays)
{
    auto g = std::make_shared<MYRGuide>();
    g->setNid(QString::fromLatin1(nid));
    g->setTitle(QString::fromLatin1(title));
    g->setTotal_days(totalDays);
    return g;
}

// Builds a guide day whose order is text, e.g. "7" for the last day of a 7-day guide; the parent
// guide is moved in so the day can reach its title for analytics.
std::shared_ptr<MYRGuideDay> day(const char *nid, const char *order, std::shared_ptr<MYRGuide> parent)
{
    auto d = std::make_shared<MYRGuideDay>();
    d->setNid(QString::fromLatin1(nid));
    d->setOrder(QString::fromLatin1(order));
    d->setParent_guide(std::move(parent));
    return d;
}

} // namespace

// One SessionTestBed serves every test function; init and cleanup rebuild and tear it down around
// each function and each data row.
class TestSessionViewerData : public QObject
{
    Q_OBJECT

    SessionTestBed bed;

    // Short-circuits: the log is cleared only after a successful sign-in, so the sign-in's own
    // requests never show up in later requests() checks.
    bool signIn()
    {
        return SessionTestBed::signInDemoViewer() && bed.service.clearLog();
    }

    // The signed-in user's id token, compared against the idToken form field and the Cookie
    // header.
    QString token() { return MYRUserAccessor::sharedUser()->idToken(); }

    // On failure QVERIFY returns only from this helper; the failure is recorded, but the calling
    // test keeps running.
    void overrideGet(const QString &path, int status, const QByteArray &body)
    {
        QVERIFY(bed.service.overrideRoute(path, status, body));
    }

    // The product-analytics events logged so far: name and properties.
    QList<QPair<QString, QVariantMap>> events()
    {
        // Rebuilt from the log on every call: only logEvent calls on the "productAnalytics"
        // service count, with argument 0 as the event name and argument 1 as its property map.
        QList<QPair<QString, QVariantMap>> logged;
        for (const orvio::ServiceCall &call :
             bed.services.productAnalyticsClient->log()->callsOf("productAnalytics")) {
            if (call.operation == QLatin1String("logEvent"))
                logged.append({call.arguments.value(0).toString(), call.arguments.value(1).toMap()});
        }
        return logged;
    }

    // Opts the viewer into guide 7001 without a reset; true only if the completion ran and
    // reported success. The day tests need this first.
    bool joinGuide7001()
    {
        ResultOutcome joined;
        MYRAPIAccessor::setOptInValue(true, false, guide("7001", "7 Days of Calm", 7), joined.completion());
        return SessionTestBed::waitFor([&] { return joined.done; }) && joined.success;
    }

private slots:
    // Qt calls init before every test function and every data row, so no state carries over
    // between rows.
    void init() { QVERIFY(bed.setUp()); }
    void cleanup() { bed.tearDown(); }

    // status 0 leaves the route unoverridden; stream says whether a URL is expected, and code
    // gives the expected error code otherwise. Signed out, the feature fails with 101, while the
    // preview and 101007 still stream. A null stream or refused address fails with 102, but empty,
    // missing or numeric ones fail with 101.
    void mediaURL_data()
    {
        QTest::addColumn<QString>("nid");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status"); // 0: the stand-in answers by itself
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("stream");
        QTest::addColumn<int>("code"); // 0: no error

        const QString feature = QStringLiteral("101001");
        QTest::newRow("subscriber") << feature << true << 0 << QByteArray() << true << 0;
        QTest::newRow("signed out: array") << feature << false << 0 << QByteArray() << false << 101;
        QTest::newRow("signed out: preview")
            << QStringLiteral("201001") << false << 0 << QByteArray() << true << 0;
        QTest::newRow("signed out: free feature")
            << QStringLiteral("101007") << false << 0 << QByteArray() << true << 0;
        QTest::newRow("null stream") << feature << true << 200
                                     << QByteArray(R"({"mediaUrls":{"bcHLS":null}})") << false << 102;
        QTest::newRow("empty stream")
            << feature << true << 200 << QByteArray(R"({"mediaUrls":{"bcHLS":""}})") << false << 101;
        QTest::newRow("missing stream")
            << feature << true << 200 << QByteArray(R"({"mediaUrls":{}})") << false << 101;
        QTest::newRow("no mediaUrls")
            << feature << true << 200 << QByteArray(R"({"nid":"77"})") << false << 101;
        QTest::newRow("number stream")
            << feature << true << 200 << QByteArray(R"({"mediaUrls":{"bcHLS":5}})") << false << 101;
        // \/ is the JSON escape for a slash, so this field decodes to a file-scheme address rather
        // than a web one, and is refused with 102.
        QTest::newRow("not a web address")
            << feature << true << 200
            << QByteArray("{\"mediaUrls\":{\"bcHLS\":\"file:\\/\\/\\/etc\\/passwd\"}}") << false << 102;
        // A 500 with an empty object body ends in 102, the same code as the null stream.
        QTest::newRow("failed request") << feature << true << 500 << QByteArray("{}") << false << 102;
    }

    void mediaURL()
    {
        QFETCH(QString, nid);
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, stream);
        QFETCH(int, code);
        // The bed starts signed out, so signed-out rows just skip this step.
        if (signedIn)
            QVERIFY(signIn());
        if (status)
            overrideGet(QStringLiteral("/api/media/") + nid, status, body);

        bool done = false;
        QString address;
        WJError error;
        MYRAPIAccessor::getMediaURLForId(nid, [&](const QString &url, const WJError &e) {
            done = true;
            address = url;
            error = e;
        });
        QVERIFY(SessionTestBed::waitFor([&] { return done; }));
        if (stream) {
            QVERIFY(error.isNull());
            // Previews (media id 200000 + nid) get the short test stream, features the
            // demo stream as long as their runtime.
            if (nid.startsWith(QLatin1Char('2'))) {
                // Preview ids start with '2' (e.g. 201001), and their address must be exactly the
                // service's fixed test stream.
                QCOMPARE(address, bed.service.url(QStringLiteral("/media/hls/stream.m3u8")).toString());
            } else {
                const QUrl url(address);
                // Stripping the path compares scheme, host and port, so a feature's address must
                // point at the same service. The path must then look like
                // /media/demo/615s/stream.m3u8; a 0s length fails, because the first digit must be
                // 1-9.
                QCOMPARE(url.adjusted(QUrl::RemovePath), bed.service.url(QString()).adjusted(QUrl::RemovePath));
                QVERIFY2(QRegularExpression(QStringLiteral("^/media/demo/[1-9][0-9]*s/stream\\.m3u8$"))
                             .match(url.path())
                             .hasMatch(),
                         qPrintable(address));
            }
        } else {
            QVERIFY(address.isNull());
            QCOMPARE(error.domain(), QStringLiteral("MYRAPIAccessor->getMediaURLForId"));
            QCOMPARE(error.code(), code);
        }
        // value(0) yields a default request when none was sent, so the GET comparison also proves
        // a request went out in every row, even ones the service answered by itself.
        const DevServiceRequest request = bed.requestsTo(QStringLiteral("/api/media/") + nid).value(0);
        QCOMPARE(request.method, QStringLiteral("GET"));
        // The Cookie header is present exactly when the viewer is signed in.
        QCOMPARE(request.hasHeader("Cookie"), signedIn);
    }

    // Calls without an id answer at once with their failure value; nothing is sent.
    void callsWithoutAnIdAnswerAtOnce()
    {
        // No waitFor is used: each completion must run inside its own call, or answers would still
        // be short of 3 at the check below.
        QVERIFY(signIn());
        int answers = 0;
        MYRAPIAccessor::getMediaURLForId(QString(), [&](const QString &url, const WJError &error) {
            ++answers;
            QVERIFY(url.isNull());
            QCOMPARE(error.code(), 102);
        });
        // An id-less watched-time read fails with -1.0 and domain WJAPIAccessor, not the
        // MYRAPIAccessor domain used by media-URL failures.
        MYRAPIAccessor::getWatchedTimeForNode(QString(), [&](double value, const WJError &error) {
            ++answers;
            QCOMPARE(value, -1.0);
            QCOMPARE(error.domain(), QStringLiteral("WJAPIAccessor"));
            QCOMPARE(error.code(), 102);
        });
        MYRAPIAccessor::getUserGuideDaysForGuideWithNodeId(
            QString(),
            [&](const QList<std::shared_ptr<MYRUserGuideDay>> &days, bool optedIn, const WJError &error) {
                ++answers;
                QVERIFY(days.isEmpty() && !optedIn);
                QCOMPARE(error.code(), 102);
            });
        QCOMPARE(answers, 3);
        // The request log was emptied by signIn, so an empty log proves none of the three calls
        // sent anything.
        QVERIFY(bed.service.requests().isEmpty());
    }

    // A guide's id that is blank once its trailing white space is gone is no
    // id: the failure at once, and no "user/guide/" request.
    void blankGuideDayIdsFailAtOnce_data()
    {
        // Each row is empty or only white space, so trimming leaves nothing.
        QTest::addColumn<QString>("nid");
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("tab and newline") << QStringLiteral("\t \n");
    }

    // Checking answers right after the call, with no waiting, proves the completion ran
    // synchronously and exactly once.
    void blankGuideDayIdsFailAtOnce()
    {
        QFETCH(QString, nid);
        QVERIFY(signIn());
        int answers = 0;
        MYRAPIAccessor::getUserGuideDaysForGuideWithNodeId(
            nid, [&](const QList<std::shared_ptr<MYRUserGuideDay>> &days, bool optedIn, const WJError &error) {
                ++answers;
                QVERIFY(days.isEmpty() && !optedIn);
                QCOMPARE(error.domain(), QStringLiteral("WJAPIAccessor"));
                QCOMPARE(error.code(), 102);
            });
        QCOMPARE(answers, 1);
        QVERIFY(bed.service.requests().isEmpty());
    }

    // A failed list read completes with an empty list (not "no list"), page
    // and total 0, and the request's own error.
    void failedListsCompleteWithAnEmptyList_data()
    {
        // list chooses the accessor. "plays 1" asks for page 1 with 30 per page, and "plays" sends
        // neither. The override matches by path, so it also catches the paged request whose target
        // adds a query.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("path");
        QTest::newRow("playlist") << QStringLiteral("playlist") << QStringLiteral("/api/user/playlist");
        QTest::newRow("recently watched, paged") << QStringLiteral("plays 1") << QStringLiteral("/api/user/plays");
        QTest::newRow("recently watched") << QStringLiteral("plays") << QStringLiteral("/api/user/plays");
        QTest::newRow("joined guides") << QStringLiteral("guides") << QStringLiteral("/api/user/guides");
    }

    void failedListsCompleteWithAnEmptyList()
    {
        QFETCH(QString, list);
        QFETCH(QString, path);
        QVERIFY(signIn());
        // The body holds items and counts but comes with a 500. Page 3 and total 9 must therefore
        // be ignored and come back as 0.
        overrideGet(path, 500, R"({"titles":[{"nid":"1"}],"guides":[{"nid":"2"}],"currentPage":3,"totalCount":9})");
        int answers = 0;
        WJResult items;
        // Starting at -1 makes a completion that left page or total untouched fail the comparisons
        // with 0.
        int page = -1;
        int total = -1;
        WJError error;
        const MYRAPIListCompletion completion = [&](const WJResult &i, int p, int t, const WJError &e) {
            ++answers;
            items = i;
            page = p;
            total = t;
            error = e;
        };
        if (list == QLatin1String("playlist"))
            MYRAPIAccessor::getPlaylistWithCompletion(completion);
        else if (list == QLatin1String("plays 1"))
            MYRAPIAccessor::getRecentlyWatchedItemsAtPage(QStringLiteral("1"), QStringLiteral("30"), completion);
        else if (list == QLatin1String("plays"))
            MYRAPIAccessor::getRecentlyWatchedItemsAtPage(QString(), QString(), completion);
        else
            MYRAPIAccessor::getUserGuidesWithCompletion(completion);
        QVERIFY(SessionTestBed::waitFor([&] { return answers > 0; }));
        QCOMPARE(answers, 1);
        // An empty object array rather than a null or other kind of result.
        QCOMPARE(items.kind(), WJResult::Kind::ObjectArray);
        QVERIFY(items.objects().isEmpty());
        QCOMPARE(page, 0);
        QCOMPARE(total, 0);
        QVERIFY(!error.isNull());
    }

    // Unoverridden, the service reports 615 for node 1003. A text position such as "125.5" is read
    // as a number, while a missing or null field gives -1 without an error. Only the failed
    // request carries code 100.
    void watchedPosition_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("code");
        QTest::newRow("from the service") << 0 << QByteArray() << 615.0 << 0;
        QTest::newRow("text") << 200 << QByteArray(R"({"featurePosition":"125.5"})") << 125.5 << 0;
        QTest::newRow("number") << 200 << QByteArray(R"({"featurePosition":61})") << 61.0 << 0;
        QTest::newRow("missing") << 200 << QByteArray(R"({"nid":"77"})") << -1.0 << 0;
        QTest::newRow("null") << 200 << QByteArray(R"({"featurePosition":null})") << -1.0 << 0;
        QTest::newRow("failed") << 500 << QByteArray("{}") << -1.0 << 100;
    }

    void watchedPosition()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(double, position);
        QFETCH(int, code);
        QVERIFY(signIn());
        if (status)
            overrideGet(QStringLiteral("/api/user/node/1003"), status, body);
        bool done = false;
        double value = 0;
        WJError error;
        MYRAPIAccessor::getWatchedTimeForNode(QStringLiteral("1003"), [&](double v, const WJError &e) {
            done = true;
            value = v;
            error = e;
        });
        QVERIFY(SessionTestBed::waitFor([&] { return done; }));
        QCOMPARE(value, position);
        // A null error maps to 0, so the code column's 0 means no error expected.
        QCOMPARE(error.isNull() ? 0 : error.code(), code);
    }

    // Without a reset the last path segment is the literal "[reset]" and FirstTime is 1. With a
    // reset it is "reset" and FirstTime is 0.
    void guideOptIn_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("lastSegment");
        QTest::addColumn<int>("firstTime");
        QTest::newRow("start") << false << QStringLiteral("[reset]") << 1;
        QTest::newRow("start again") << true << QStringLiteral("reset") << 0;
    }

    // Exactly one POST is expected. The token travels only as a form field with flag_action=flag,
    // never as a Cookie, and the write logs one Guide.Subscribe event.
    void guideOptIn()
    {
        QFETCH(bool, reset);
        QFETCH(QString, lastSegment);
        QFETCH(int, firstTime);
        QVERIFY(signIn());
        ResultOutcome outcome;
        MYRAPIAccessor::setOptInValue(true, reset, guide("7001", "7 Days of Calm", 7), outcome.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return outcome.done; }));
        QVERIFY(outcome.success);

        const QList<DevServiceRequest> sent = bed.service.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QStringLiteral("POST"));
        // decodedPath is compared, so any encoding of the brackets on the wire does not matter.
        QCOMPARE(sent.first().decodedPath, QStringLiteral("/api/user/guide/7001/optin/") + lastSegment);
        QCOMPARE(sent.first().formValue("flag_action"), QStringLiteral("flag"));
        QCOMPARE(sent.first().formValue("idToken"), token());
        QVERIFY(!sent.first().hasHeader("Cookie"));
        // Each events() call rebuilds the list from the log, so repeated calls see the same logged
        // event.
        QCOMPARE(events().size(), 1);
        QCOMPARE(events().first().first, QStringLiteral("Guide.Subscribe"));
        QCOMPARE(events().first().second,
                 (QVariantMap{{"FirstTime", firstTime}, {"GuideName", "7 Days of Calm"}}));
    }

    // Each row pairs a day node id with its order. Guide.Complete follows GuideDay.Complete only
    // in the row that completes day 7 of the 7-day guide; unmarking it or completing day 2 logs
    // just the day event.
    void dayCompletion_data()
    {
        QTest::addColumn<QByteArray>("dayNid");
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QStringList>("logged");
        const QStringList dayOnly{"GuideDay.Complete"};
        QTest::newRow("last day complete") << QByteArray("700107") << QByteArray("7") << true
                                           << (QStringList{"GuideDay.Complete", "Guide.Complete"});
        QTest::newRow("last day not complete") << QByteArray("700107") << QByteArray("7") << false << dayOnly;
        QTest::newRow("middle day complete") << QByteArray("700102") << QByteArray("2") << true << dayOnly;
    }

    // Joins first, then empties both the request log and the analytics log, so only the day
    // write's request and events are checked.
    void dayCompletion()
    {
        QFETCH(QByteArray, dayNid);
        QFETCH(QByteArray, order);
        QFETCH(bool, complete);
        QFETCH(QStringList, logged);
        QVERIFY(signIn());
        QVERIFY(joinGuide7001());
        QVERIFY(bed.service.clearLog());
        bed.services.productAnalyticsClient->log()->clear();

        ResultOutcome outcome;
        MYRAPIAccessor::setCompletedValue(complete, day(dayNid, order, guide("7001", "7 Days of Calm", 7)),
                                          outcome.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return outcome.done; }));
        QVERIFY(outcome.success);
        const DevServiceRequest request = bed.service.requests().value(0);
        QCOMPARE(request.path,
                 QStringLiteral("/api/user/guideday/%1/complete").arg(QString::fromLatin1(dayNid)));
        // Marking complete sends flag, and unmarking sends unflag, to the same complete path.
        QCOMPARE(request.formValue("flag_action"),
                 complete ? QStringLiteral("flag") : QStringLiteral("unflag"));
        QCOMPARE(request.formValue("idToken"), token());
        QVERIFY(!request.hasHeader("Cookie"));

        QStringList names;
        for (const auto &event : events()) {
            names << event.first;
            // Every logged event, day or guide, carries the day's order as text and the guide's
            // title.
            QCOMPARE(event.second.value("GuideDayNumber"), QVariant(QString::fromLatin1(order)));
            QCOMPARE(event.second.value("GuideName"), QVariant(QStringLiteral("7 Days of Calm")));
        }
        QCOMPARE(names, logged);
        // The Complete property is checked only on the first event, the GuideDay.Complete one.
        QCOMPARE(events().first().second.value("Complete"), QVariant(complete));

        // The viewer's days tell the same.
        bool done = false;
        bool dayCompleted = false;
        MYRAPIAccessor::getUserGuideDaysForGuideWithNodeId(
            QStringLiteral("7001"),
            [&](const QList<std::shared_ptr<MYRUserGuideDay>> &days, bool, const WJError &) {
                done = true;
                for (const auto &d : days)
                    dayCompleted |=
                        d->nid() == QString::fromLatin1(dayNid) && d->completed() == QLatin1String("1");
            });
        QVERIFY(SessionTestBed::waitFor([&] { return done; }));
        QCOMPARE(dayCompleted, complete);
    }

    // Signed out, the guide writes and the viewer's days answer at once.
    void guideCallsWhileSignedOut()
    {
        // Never signed in: all three calls answer synchronously with failure but a null error.
        // That differs from the blank-id case, which carries code 102. No event is logged and no
        // request is sent.
        int answers = 0;
        MYRAPIAccessor::setOptInValue(true, false, guide("7001", "G", 7),
                                      [&](bool success, const WJError &error) {
                                          ++answers;
                                          QVERIFY(!success && error.isNull());
                                      });
        MYRAPIAccessor::setCompletedValue(true, day("700101", "1", guide("7001", "G", 7)),
                                          [&](bool success, const WJError &error) {
                                              ++answers;
                                              QVERIFY(!success && error.isNull());
                                          });
        MYRAPIAccessor::getUserGuideDaysForGuideWithNodeId(
            QStringLiteral("7001"),
            [&](const QList<std::shared_ptr<MYRUserGuideDay>> &days, bool optedIn, const WJError &error) {
                ++answers;
                QVERIFY(days.isEmpty() && !optedIn && error.isNull());
            });
        QCOMPARE(answers, 3);
        QVERIFY(events().isEmpty());
        QVERIFY(bed.service.requests().isEmpty());
    }

    // The guide id has a trailing space and newline. It is trimmed, so the request goes to
    // /api/user/guide/7001, and the joined guide reports opted in with its 7 days, the first of
    // order "1".
    void viewersDaysOfAGuide()
    {
        QVERIFY(signIn());
        QVERIFY(joinGuide7001());
        bool done = false;
        QList<std::shared_ptr<MYRUserGuideDay>> days;
        bool optedIn = false;
        MYRAPIAccessor::getUserGuideDaysForGuideWithNodeId(
            QStringLiteral("7001 \n"),
            [&](const QList<std::shared_ptr<MYRUserGuideDay>> &d, bool o, const WJError &) {
                done = true;
                days = d;
                optedIn = o;
            });
        QVERIFY(SessionTestBed::waitFor([&] { return done; }));
        QVERIFY(optedIn);
        QCOMPARE(days.size(), 7);
        QCOMPARE(days.first()->order(), QStringLiteral("1"));
        const DevServiceRequest request = bed.requestsTo(QStringLiteral("/api/user/guide/7001")).value(0);
        QCOMPARE(request.formValue("idToken"), token());
        // Unlike the guide writes, this read sends the token both as a form field and as an
        // idToken Cookie.
        QCOMPARE(request.header("Cookie"), ("idToken=" + token()).toUtf8());
    }

    // The vote sent is stars times 20: 1 gives 20, 3 gives 60 and 5 gives 100.
    void rating_data()
    {
        QTest::addColumn<int>("stars");
        QTest::addColumn<QString>("vote");
        QTest::newRow("1 star") << 1 << QStringLiteral("20");
        QTest::newRow("3 stars") << 3 << QStringLiteral("60");
        QTest::newRow("5 stars") << 5 << QStringLiteral("100");
    }

    void rating()
    {
        QFETCH(int, stars);
        QFETCH(QString, vote);
        QVERIFY(signIn());
        bool done = false;
        std::shared_ptr<WJObject> reply;
        MYRAPIAccessor::rateTitleWithStars(stars, QStringLiteral("77"),
                                           [&](const std::shared_ptr<WJObject> &object, const WJError &) {
                                               done = true;
                                               reply = object;
                                           });
        QVERIFY(SessionTestBed::waitFor([&] { return done; }));
        // The reply must be a MYRNodeFivestar reporting success; a null or other object type fails
        // the check.
        const auto rating = std::dynamic_pointer_cast<MYRNodeFivestar>(reply);
        QVERIFY(rating && rating->success());
        const DevServiceRequest request = bed.requestsTo(QStringLiteral("/api/user/node/77/vote")).value(0);
        QCOMPARE(request.formValue("vote"), vote);
        QVERIFY(request.hasHeader("Cookie"));
    }

    void ratingRefusedOrFailed()
    {
        QVERIFY(signIn());
        // Two one-shot overrides on the same POST route: first a 200 saying success false, then
        // the same body with a 500. The test expects the refusal in round one and the failure in
        // round two.
        DevServiceOverride refused = DevServiceOverride::answer(
            QStringLiteral("/api/user/node/77/vote"), 200, R"({"success":false})", QStringLiteral("POST"));
        refused.times = 1;
        QVERIFY(bed.service.overrideRoute(refused));
        refused.status = 500;
        QVERIFY(bed.service.overrideRoute(refused));

        QList<QPair<bool, int>> outcomes; // (object given, error code)
        // Each round waits until its own outcome is appended before starting the next, so the two
        // answers arrive in order.
        for (int round = 0; round < 2; ++round) {
            MYRAPIAccessor::rateTitleWithStars(
                2, QStringLiteral("77"), [&](const std::shared_ptr<WJObject> &object, const WJError &error) {
                    // bool(object) is true only for a non-null reply; a null error is recorded as
                    // code 0.
                    outcomes.append({bool(object), error.isNull() ? 0 : error.code()});
                });
            QVERIFY(SessionTestBed::waitFor([&] { return outcomes.size() == round + 1; }));
        }
        QCOMPARE(outcomes.value(0), qMakePair(false, 0));   // the service said no: nothing, no error
        QCOMPARE(outcomes.value(1), qMakePair(false, 100)); // the request failed: its error
    }

    void playlistFlagAndList()
    {
        QVERIFY(signIn());
        // Flags 77 and 78 one after another, waiting for each to succeed.
        for (const char *nid : {"77", "78"}) {
            ResultOutcome flagged;
            MYRAPIAccessor::setFlagValue(true, QString::fromLatin1(nid), flagged.completion());
            QVERIFY(SessionTestBed::waitFor([&] { return flagged.done; }));
            QVERIFY(flagged.success);
        }
        ResultOutcome removed;
        MYRAPIAccessor::setFlagValue(false, QStringLiteral("77"), removed.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return removed.done; }));
        // value(1) is the second request to 77's playlist path, the unflag that follows the flag.
        const DevServiceRequest request =
            bed.requestsTo(QStringLiteral("/api/user/node/77/playlist")).value(1);
        QCOMPARE(request.formValue("flag_action"), QStringLiteral("unflag"));
        QVERIFY(request.hasHeader("Cookie"));

        bool done = false;
        QStringList nids;
        int total = -1;
        MYRAPIAccessor::getPlaylistWithCompletion(
            [&](const WJResult &items, int page, int totalCount, const WJError &) {
                done = true;
                for (const auto &node : items.objectsAs<MYRNode>())
                    nids << node->nid();
                total = totalCount;
                QCOMPARE(page, 0);
            });
        QVERIFY(SessionTestBed::waitFor([&] { return done; }));
        // Only 78 remains after 77 was unflagged; this expects the demo viewer's playlist to hold
        // nothing else after setUp.
        QCOMPARE(nids, QStringList{QStringLiteral("78")});
        QCOMPARE(total, 1);
    }

    void recentlyWatchedPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("target");
        // A page with 30 per page appends p and pp as a query, while a null page sends the bare
        // path.
        QTest::newRow("paged") << QStringLiteral("2") << QStringLiteral("/api/user/plays?p=2&pp=30");
        QTest::newRow("unpaged") << QString() << QStringLiteral("/api/user/plays");
    }

    // The overridden list holds a bare 7 between two objects, and objectsAs<MYRNode> yields only
    // the 2 objects. The text "2" for currentPage comes back as the integer 2.
    void recentlyWatchedPages()
    {
        QFETCH(QString, page);
        QFETCH(QString, target);
        QVERIFY(signIn());
        overrideGet(
            QStringLiteral("/api/user/plays"), 200,
            R"({"titles":[{"nid":"1","title":"A"},7,{"nid":"2"}],"currentPage":"2","totalCount":45})");
        bool done = false;
        int currentPage = -1;
        int totalCount = -1;
        int count = -1;
        MYRAPIAccessor::getRecentlyWatchedItemsAtPage(
            page, page.isNull() ? QString() : QStringLiteral("30"),
            [&](const WJResult &items, int p, int total, const WJError &) {
                done = true;
                count = int(items.objectsAs<MYRNode>().size());
                currentPage = p;
                totalCount = total;
            });
        QVERIFY(SessionTestBed::waitFor([&] { return done; }));
        QCOMPARE(count, 2);
        QCOMPARE(currentPage, 2);
        QCOMPARE(totalCount, 45);
        // target is the path plus any query, unlike path or decodedPath.
        QCOMPARE(bed.service.requests().value(0).target, target);
    }

    void accountRecord()
    {
        QVERIFY(signIn());
        bool done = false;
        WJResult reply;
        MYRAPIAccessor::getUserInfoWithCompletion([&](const WJResult &r, const WJError &) {
            done = true;
            reply = r;
        });
        QVERIFY(SessionTestBed::waitFor([&] { return done; }));
        // The demo viewer's account record carries uid 1001 in its dictionary.
        QCOMPARE(reply.dictionary().value("uid").toString(), QStringLiteral("1001"));
    }
};

// Builds a main that creates a core application without a GUI and runs every private slot. The moc
// include is needed because this Q_OBJECT class is defined in the .cpp file.
QTEST_GUILESS_MAIN(TestSessionViewerData)
#include "tst_session_viewerdata.moc"
