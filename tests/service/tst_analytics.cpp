// The viewing-analytics calls against the stand-in over HTTPS: the start's
// fields, the update paths, the update bodies byte for byte, and the verdicts.

#include "platform/DeviceProfile.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRAnalyticsBody.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRAnalytics.h"
#include "tests/service/SessionTestBed.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Records one object completion: done flips on the first call, and object and error keep the
// values that call delivered.
struct ObjectOutcome
{
    bool done = false;
    std::shared_ptr<WJObject> object;
    WJError error;

    MYRAPIObjectCompletion completion()
    {
        // The completion captures this outcome by address, so the outcome must outlive the call it
        // is handed to; the tests wait for done before the outcome leaves scope.
        return [this](const std::shared_ptr<WJObject> &o, const WJError &e) {
            done = true;
            object = o;
            error = e;
        };
    }
};

// Builds a session without a start call: the id arrives through the row, the token is "tok", and
// interval 10 and resolution 5 come out in the body in milliseconds, as 10000 and 5000.
std::shared_ptr<MYRAnalytics> sessionWithId(const QJsonValue &id)
{
    auto session = std::make_shared<MYRAnalytics>();
    session->setRow(QJsonObject{{QStringLiteral("id"), id}});
    session->setToken(QStringLiteral("tok"));
    session->setHistogramInterval(10);
    session->setHistogramResolution(5);
    return session;
}

// One player event as the body expects it; secondScreen is passed as a bool, and the body writes
// it as 1 when true and leaves it out when false.
QJsonObject playerEvent(const char *name, double timestamp, bool secondScreen)
{
    return QJsonObject{{QStringLiteral("name"), QString::fromLatin1(name)},
                       {QStringLiteral("timestamp"), timestamp},
                       {QStringLiteral("secondScreen"), secondScreen}};
}

} // namespace

class TestAnalytics : public QObject
{
    Q_OBJECT

    SessionTestBed bed;

    // Signs the demo viewer in, then clears the service's log so that only the requests made after
    // sign-in are counted.
    bool signIn()
    {
        return SessionTestBed::signInDemoViewer() && bed.service.clearLog();
    }

    // The first id goes out as the extraNid form value and the second ends the add path, as
    // startSendsTheViewer checks; null when no completion arrived in time or the object is not an
    // MYRAnalytics.
    std::shared_ptr<MYRAnalytics> start(ObjectOutcome &outcome)
    {
        MYRAPIAccessor::startAnalyticsForNodeId(QStringLiteral("101001"), QStringLiteral("301001"),
                                                outcome.completion());
        if (!SessionTestBed::waitFor([&] { return outcome.done; }))
            return nullptr;
        return std::dynamic_pointer_cast<MYRAnalytics>(outcome.object);
    }

private slots:
    void init() { QVERIFY(bed.setUp()); }
    void cleanup()
    {
        // The device profile is process-wide, so it is reset after every test to keep one row's
        // idiom from reaching the next.
        orvio::DeviceProfile::resetCurrent();
        bed.tearDown();
    }

    void fullBodyIsTheGoldenText()
    {
        // 1 March 2026 12:00 UTC, the bed's clock.
        const auto session = sessionWithId(4711);
        // Arguments in body order: play state, position 125, sleep count 1, seek count 2, the
        // histogram {3, 0, 1} whose zero bucket turns into null, then the events, each written
        // with timestamp before name.
        const QString body = MYRAnalyticsBody::fullBody(
            *session, QStringLiteral("Paused"), 125, 1, 2, {3, 0, 1},
            QJsonArray{playerEvent("Opening", 1772366400000.0, false), playerEvent("Playing", 1772366401500.0, true)});
        QCOMPARE(body, QStringLiteral(
                           "{\"lastPlayState\":\"Paused\",\"position\":125,\"sleepCount\":1,\"seekCount\":2,"
                           "\"histogram\":{\"timecodeHistory\":[3,null,1],\"histogramInterval\":10000,"
                           "\"histogramResolution\":5000},\"lastEventUpd\":1772366400000,"
                           "\"events\":[{\"timestamp\":1772366400000,\"name\":\"Opening\"},"
                           "{\"timestamp\":1772366401500,\"name\":\"Playing\",\"secondScreen\":1}]}"));
        // The service reads it as JSON.
        QVERIFY(QJsonDocument::fromJson(body.toUtf8()).isObject());
    }

    // Each row pairs a histogram with the exact timecodeHistory array expected: every zero bucket
    // becomes null, and an empty histogram gives [].
    void histograms_data()
    {
        QTest::addColumn<QList<int>>("histogram");
        QTest::addColumn<QString>("history");
        QTest::newRow("empty buckets are null") << QList<int>{0, 0, 2} << QStringLiteral("[null,null,2]");
        QTest::newRow("no histogram") << QList<int>{} << QStringLiteral("[]");
        QTest::newRow("one bucket") << QList<int>{7} << QStringLiteral("[7]");
    }

    void histograms()
    {
        QFETCH(QList<int>, histogram);
        QFETCH(QString, history);
        const QString body =
            MYRAnalyticsBody::fullBody(*sessionWithId(1), QStringLiteral("Playing"), 0, 0, 0, histogram, {});
        // The trailing comma proves the array ends right there and another field follows; the
        // whole body is printed on failure.
        QVERIFY2(body.contains(QStringLiteral("\"timecodeHistory\":") + history + QLatin1Char(',')), qPrintable(body));
        // With no events passed, the body closes on an empty events array.
        QVERIFY(body.endsWith(QStringLiteral("\"events\":[]}")));
    }

    void startSendsTheViewer_data()
    {
        // The type form value follows the idiom alone: tablet gives appleipad and phone gives
        // appleiphone, whether or not a viewer is signed in.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QString>("type");
        QTest::newRow("signed out on a tablet") << false << true << QStringLiteral("appleipad");
        QTest::newRow("signed in on a phone") << true << false << QStringLiteral("appleiphone");
    }

    void startSendsTheViewer()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, tablet);
        QFETCH(QString, type);
        if (signedIn)
            QVERIFY(signIn());
        // Only the idiom is changed on a desktop profile, so nothing else in the profile differs
        // between the rows.
        orvio::DeviceProfile profile = orvio::DeviceProfile::desktop();
        profile.setIdiom(tablet ? orvio::DeviceProfile::Idiom::Tablet : orvio::DeviceProfile::Idiom::Phone);
        orvio::DeviceProfile::setCurrent(profile);

        ObjectOutcome outcome;
        const auto session = start(outcome);
        QVERIFY(session);
        QVERIFY(outcome.error.isNull());
        // Status 1, analytics id 4711, beacon interval 10 and event interval 60 are what the
        // service answers to a start.
        QCOMPARE(session->status(), 1);
        QCOMPARE(session->analyticsIdText(), QStringLiteral("4711"));
        QCOMPARE(session->beaconInterval(), 10);
        QCOMPARE(session->eventInterval(), 60);

        const auto requests = bed.requestsTo(QStringLiteral("/api/analytics/st/add/301001"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QStringLiteral("POST"));
        QCOMPARE(requests[0].formValue(QStringLiteral("extraNid")), QStringLiteral("101001"));
        QCOMPARE(requests[0].formValue(QStringLiteral("type")), type);
        const QString viewerId = requests[0].formValue(QStringLiteral("viewerId"));
        // A signed-in start sends the viewer's uid, never "0", with an idToken cookie; a
        // signed-out start sends viewer id "0" and no cookie.
        if (signedIn) {
            QCOMPARE(viewerId, MYRUserAccessor::sharedUser()->uid());
            QVERIFY(viewerId != QLatin1String("0"));
            QVERIFY(requests[0].header("Cookie").startsWith("idToken="));
        } else {
            QCOMPARE(viewerId, QStringLiteral("0"));
            QVERIFY(!requests[0].hasHeader("Cookie"));
        }
    }

    void updatesGoToTheSessionsPath()
    {
        // No viewer is signed in here; the updates need only the session returned by the start.
        ObjectOutcome started;
        const auto session = start(started);
        QVERIFY(session);

        ObjectOutcome beacon;
        MYRAPIAccessor::shortUpdateToAnalytics(session, QStringLiteral("Playing"), 12, beacon.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return beacon.done; }));
        QVERIFY(beacon.error.isNull());
        // The short update's answer is read as a session object, with status 2.
        QCOMPARE(std::dynamic_pointer_cast<MYRAnalytics>(beacon.object)->status(), 2);

        ObjectOutcome full;
        MYRAPIAccessor::fullUpdateToAnalytics(session, QStringLiteral("Stopped"), 12, 0, 1, {1}, {},
                                              full.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return full.done; }));
        QVERIFY(full.error.isNull());

        // Both updates go to the upd path built from the session's id 4711 and the token the start
        // returned, so exactly two requests are logged there.
        const auto updates = bed.requestsTo(QStringLiteral("/api/analytics/st/upd/4711/") + session->token());
        QCOMPARE(updates.size(), 2);
        // The short body holds only the play state and position; the full one opens with the same
        // two fields and goes on with the sleep and seek counts.
        QCOMPARE(updates[0].formValue(QStringLiteral("JSON")),
                 QStringLiteral("{\"lastPlayState\":\"Playing\",\"position\":12}"));
        QVERIFY(updates[1].formValue(QStringLiteral("JSON")).startsWith(
            QStringLiteral("{\"lastPlayState\":\"Stopped\",\"position\":12,\"sleepCount\":0,\"seekCount\":1,")));
    }

    void verdicts_data()
    {
        // Each row names the call, the HTTP status and body the service is made to answer, and the
        // error expected: a 200 whose status the call does not take gives code 101 in that call's
        // own domain, and a 500 gives the loader's code 100.
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<int>("code");
        QTest::newRow("start refused") << "start" << 200 << QByteArray(R"({"status":0})")
                                       << "MYRAPIAccessor->startAnalyticsForNodeId" << 101;
        QTest::newRow("start failed") << "start" << 500 << QByteArray("{}") << "WJURLLoader" << 100;
        QTest::newRow("update refused") << "short" << 200 << QByteArray(R"({"status":1})")
                                        << "MYRAPIAccessor->shortUpdateToAnalytics" << 101;
        QTest::newRow("full update refused") << "full" << 200 << QByteArray(R"({"status":3})")
                                             << "MYRAPIAccessor->fullUpdateToAnalytics" << 101;
    }

    void verdicts()
    {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, domain);
        QFETCH(int, code);
        // A string id "77" and the token "tok" put both updates at /upd/77/tok, the path the
        // override answers.
        const auto session = sessionWithId(QStringLiteral("77"));
        const QString path = call == QLatin1String("start") ? QStringLiteral("/api/analytics/st/add/301001")
                                                            : QStringLiteral("/api/analytics/st/upd/77/tok");
        // The override answers POSTs on this path only, which is the method every one of these
        // calls uses.
        QVERIFY(bed.service.overrideRoute(path, status, body, QStringLiteral("POST")));

        ObjectOutcome outcome;
        if (call == QLatin1String("start"))
            MYRAPIAccessor::startAnalyticsForNodeId(QStringLiteral("101001"), QStringLiteral("301001"),
                                                    outcome.completion());
        else if (call == QLatin1String("short"))
            MYRAPIAccessor::shortUpdateToAnalytics(session, QStringLiteral("Playing"), 1, outcome.completion());
        else
            MYRAPIAccessor::fullUpdateToAnalytics(session, QStringLiteral("Playing"), 1, 0, 0, {}, {},
                                                  outcome.completion());
        QVERIFY(SessionTestBed::waitFor([&] { return outcome.done; }));
        // No refusal or failure in these rows delivers an object.
        QVERIFY(!outcome.object);
        QCOMPARE(outcome.error.domain(), domain);
        QCOMPARE(outcome.error.code(), code);
    }
};

QTEST_GUILESS_MAIN(TestAnalytics)
#include "tst_analytics.moc"
