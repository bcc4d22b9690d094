// The viewing-analytics session of a playback, on the bed's clock and the main
// queue's virtual time, against the stand-in: events, histogram, beacons and
// full updates, the end of a session and answers that come too late.

#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "service/MYRViewingAnalyticsSession.h"
#include "service/model/MYRAnalytics.h"
#include "tests/service/SessionTestBed.h"

#include <QJsonObject>
#include <QTest>

namespace {

// Builds a granted analytics session without asking the service. Status 1, row id 4711 and token
// tk4711x together make the update path that updates() filters on. The four intervals, in seconds,
// let each test choose which timers run.
std::shared_ptr<MYRAnalytics> grantedSession(int beacon, int events, int histogramInterval, int resolution)
{
    auto session = std::make_shared<MYRAnalytics>();
    session->setStatus(1);
    session->setRow(QJsonObject{{QStringLiteral("id"), 4711}});
    session->setToken(QStringLiteral("tk4711x"));
    session->setBeaconInterval(beacon);
    session->setEventInterval(events);
    session->setHistogramInterval(histogramInterval);
    session->setHistogramResolution(resolution);
    return session;
}

} // namespace

class TestViewingSession : public QObject
{
    Q_OBJECT

    SessionTestBed bed;
    // The playback position that every session under test reads through its lambda; tests set it
    // before the moment they want sampled.
    double position = 0;

    // Moves the bed's clock and the main queue together.
    void advance(double seconds)
    {
        // The clock moves in whole milliseconds, so advance(1.5) adds 1500 ms. The main queue's
        // virtual time moves by the same amount, firing the session timers that fall due in
        // between.
        bed.now = bed.now.addMSecs(qint64(seconds * 1000));
        orvio::MainQueue::advanceTime(seconds);
    }

    // Only requests to the update path of session 4711 with its token count here; the session's
    // other requests are left out.
    QList<DevServiceRequest> updates() { return bed.requestsTo(QStringLiteral("/api/analytics/st/upd/4711/tk4711x")); }

private slots:
    void init()
    {
        // Fails the test when the bed cannot be set up; position is reset so no test inherits the
        // previous one's value.
        QVERIFY(bed.setUp());
        position = 0;
    }
    void cleanup() { bed.tearDown(); }

    void oneEventPerStateChange()
    {
        MYRViewingAnalyticsSession session([this] { return position; });
        session.logAnalyticsEvent(QStringLiteral("Opening"));
        session.logAnalyticsEvent(QStringLiteral("Buffering"));
        // A repeat of the state last logged adds no event, so this second Buffering and the second
        // Playing below are dropped, leaving three events.
        session.logAnalyticsEvent(QStringLiteral("Buffering"));
        advance(1.5);
        // The true argument is stored as the event's secondScreen field.
        session.logAnalyticsEvent(QStringLiteral("Playing"), true);
        session.logAnalyticsEvent(QStringLiteral("Playing"));
        const QJsonArray events = session.analyticsEvents();
        QCOMPARE(events.size(), 3);
        QCOMPARE(events[2].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Playing"));
        QCOMPARE(events[2].toObject().value(QStringLiteral("secondScreen")).toBool(), true);
        // Timestamps are in milliseconds from the bed's clock, so the 1.5 s advance puts Playing
        // 1500 ms after Opening.
        QCOMPARE(events[2].toObject().value(QStringLiteral("timestamp")).toDouble(),
                 events[0].toObject().value(QStringLiteral("timestamp")).toDouble() + 1500);
        QCOMPARE(session.lastPlayState(), QStringLiteral("Playing"));
    }

    void histogramBucketsAndBounds_data()
    {
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<int>("buckets");
        // The bucket count is the duration over the resolution, rounded up: 12 s at 5 s is 2.4, so
        // 3 buckets; 10 at 5 is exactly 2; a zero duration or a zero resolution gives none.
        QTest::newRow("a remainder adds a bucket") << 12 << 5 << 3;
        QTest::newRow("an exact fit") << 10 << 5 << 2;
        QTest::newRow("no duration") << 0 << 5 << 0;
        QTest::newRow("no resolution: no histogram") << 12 << 0 << 0;
    }

    void histogramBucketsAndBounds()
    {
        QFETCH(int, duration);
        QFETCH(int, resolution);
        QFETCH(int, buckets);
        MYRViewingAnalyticsSession session([this] { return position; });
        // Beacon 10 s, event interval 60 s, histogram interval 1 s; time is never advanced here,
        // so only the direct updateHistogram calls count.
        session.startAnalytics(grantedSession(10, 60, 1, resolution), duration);
        QCOMPARE(session.histogram().size(), buckets);
        // With a resolution of 0, no histogram timer is made.
        QCOMPARE(session.hasHistogramTimer(), resolution > 0);
        // The position checks below need three buckets.
        if (buckets < 3)
            return;
        // 4.9 s falls in bucket 0 (0 to 5 s); 10 s lands at the start of bucket 2 and is counted
        // twice. 15 s would be bucket 3, which a 12 s duration lacks, and a negative position is
        // dropped too, leaving {1, 0, 2}.
        position = 4.9;
        session.updateHistogram();
        position = 10;
        session.updateHistogram();
        session.updateHistogram();
        position = 15; // past the last bucket: not counted
        session.updateHistogram();
        position = -1;
        session.updateHistogram();
        QCOMPARE(session.histogram(), (QList<int>{1, 0, 2}));
    }

    void histogramCountsOnItsTimer()
    {
        MYRViewingAnalyticsSession session([this] { return position; });
        // Six buckets of 5 s for 30 s, counted every 2 s; beacon and event intervals of 100 and
        // 600 s keep updates out of the way.
        session.startAnalytics(grantedSession(100, 600, 2, 5), 30);
        position = 7;
        // Two ticks at 7 s add 2 to bucket 1 (5 to 10 s); the tick at 22 s adds 1 to bucket 4 (20
        // to 25 s).
        advance(2);
        advance(2);
        position = 22;
        advance(2);
        QCOMPARE(session.histogram(), (QList<int>{0, 2, 0, 0, 1, 0}));
    }

    void beaconUntilTheEventIntervalThenAFullUpdate()
    {
        MYRViewingAnalyticsSession session([this] { return position; });
        // Logged before the grant, Opening must still reach the first full update.
        session.logAnalyticsEvent(QStringLiteral("Opening"));
        session.startAnalytics(grantedSession(10, 25, 10, 5), 60);
        session.logAnalyticsEvent(QStringLiteral("Playing"));
        // Positions are sent as whole seconds, cut down: 10.7 goes out as 10.
        position = 10.7;
        advance(10); // 10 s since the start: a beacon
        QVERIFY(SessionTestBed::waitFor([&] { return updates().size() == 1; }));
        QCOMPARE(updates()[0].formValue(QStringLiteral("JSON")),
                 QStringLiteral("{\"lastPlayState\":\"Playing\",\"position\":10}"));
        position = 20.2;
        advance(10); // 20 s: another beacon
        QVERIFY(SessionTestBed::waitFor([&] { return updates().size() == 2; }));
        position = 30;
        advance(10); // 30 s ≥ 25: a full update instead, with every event so far
        QVERIFY(SessionTestBed::waitFor([&] { return updates().size() == 3; }));
        const QString full = updates()[2].formValue(QStringLiteral("JSON"));
        // A full update adds sleepCount and further keys after position, and carries the events
        // list, Opening included.
        QVERIFY2(full.startsWith(QStringLiteral("{\"lastPlayState\":\"Playing\",\"position\":30,\"sleepCount\":0,")),
                 qPrintable(full));
        QVERIFY(full.contains(QStringLiteral("\"name\":\"Opening\"")));
        advance(10); // the event interval counts again from the full update
        QVERIFY(SessionTestBed::waitFor([&] { return updates().size() == 4; }));
        // Ten seconds after the full update is under the 25 s event interval, so this is a beacon
        // again, with no histogram.
        QVERIFY(!updates()[3].formValue(QStringLiteral("JSON")).contains(QStringLiteral("histogram")));
    }

    void sleepsAndSeeksAreCountedWhileRunning()
    {
        MYRViewingAnalyticsSession session([this] { return position; });
        auto &center = orvio::NotificationCenter::defaultCenter();
        // The session is not running yet, so this background notification is not counted.
        center.postNotification(QStringLiteral("NOTIFICATION_APP_GOES_BACKGROUND"));
        session.startAnalytics(grantedSession(10, 60, 10, 5), 60);
        center.postNotification(QStringLiteral("NOTIFICATION_APP_GOES_BACKGROUND"));
        center.postNotification(QStringLiteral("NOTIFICATION_USER_SCRUBBED"));
        center.postNotification(QStringLiteral("NOTIFICATION_USER_SCRUBBED"));
        // Only the notification after the start counts as a sleep, and each scrub counts as a
        // seek.
        QCOMPARE(session.sleepCount(), 1);
        QCOMPARE(session.seekCount(), 2);
        session.stopAnalyticsTimers();
        // Once the timers are stopped, notifications are no longer counted.
        center.postNotification(QStringLiteral("NOTIFICATION_USER_SCRUBBED"));
        QCOMPARE(session.seekCount(), 2);
    }

    void stoppedSessionSendsNothingMore()
    {
        MYRViewingAnalyticsSession session([this] { return position; });
        session.startAnalytics(grantedSession(10, 60, 10, 5), 60);
        session.logAnalyticsEvent(QStringLiteral("Playing"));
        // Stopping clears the logged events but keeps the last play state.
        session.stopAnalyticsTimers();
        QVERIFY(!session.isRunning());
        QVERIFY(session.analyticsEvents().isEmpty());
        QCOMPARE(session.lastPlayState(), QStringLiteral("Playing")); // kept for reading
        advance(60);
        // The short wait lets any request already sent reach the service before the check.
        QTest::qWait(50);
        QVERIFY(updates().isEmpty());
        session.updateFullAnalytics(); // without a session: nothing
        session.updateShortAnalytics();
        QTest::qWait(50);
        QVERIFY(updates().isEmpty());
    }

    void zeroIntervalsDisableTheirTimers()
    {
        MYRViewingAnalyticsSession session([this] { return position; });
        // A beacon interval and a histogram interval of 0 give no timer, though the session still
        // runs.
        session.startAnalytics(grantedSession(0, 60, 0, 5), 60);
        QVERIFY(session.isRunning());
        QVERIFY(!session.hasBeaconTimer());
        QVERIFY(!session.hasHistogramTimer());
        // Even past twice the 60 s event interval, nothing at all is sent.
        advance(120);
        QTest::qWait(50);
        QVERIFY(updates().isEmpty());
    }

    // The previous session's last state does not swallow the new session's
    // first event.
    void aNewSessionStartsFromACleanState()
    {
        MYRViewingAnalyticsSession session([this] { return position; });
        session.logAnalyticsEvent(QStringLiteral("Playing"));
        session.stopAnalyticsTimers();
        // Asking for a new session resets the last play state, so the Playing logged next counts
        // as a new event even though Playing was the state before the stop.
        session.requestSession(QStringLiteral("101001"), QStringLiteral("301001"), 60);
        session.logAnalyticsEvent(QStringLiteral("Playing"));
        QCOMPARE(session.analyticsEvents().size(), 1);
        QCOMPARE(session.lastPlayState(), QStringLiteral("Playing"));
    }

    void firstUpdatesCarryTheLastEvent_data()
    {
        QTest::addColumn<bool>("playingBeforeGrant");
        QTest::newRow("the player's Playing before the grant") << true;
        QTest::newRow("the player's Playing after the grant") << false;
    }

    // The session is asked for, its first events are logged, and the
    // player's "Playing" comes before or after the service's grant: the first
    // beacon and the first full update carry "Playing" either way.
    void firstUpdatesCarryTheLastEvent()
    {
        QFETCH(bool, playingBeforeGrant);
        MYRViewingAnalyticsSession session([this] { return position; });
        session.logAnalyticsEvent(QStringLiteral("Closed")); // the previous playback's end
        // The stop clears Closed from the events, but it stays the last play state until
        // requestSession resets it.
        session.stopAnalyticsTimers();
        session.requestSession(QStringLiteral("101001"), QStringLiteral("301001"), 60);
        session.logAnalyticsEvent(QStringLiteral("Opening"));
        session.logAnalyticsEvent(QStringLiteral("Buffering"));
        if (playingBeforeGrant)
            session.logAnalyticsEvent(QStringLiteral("Playing"));
        // Waits for the service's answer to start the session.
        QVERIFY(SessionTestBed::waitFor([&] { return session.isRunning(); }));
        if (!playingBeforeGrant)
            session.logAnalyticsEvent(QStringLiteral("Playing"));
        // 7.5 is sent as 7.
        position = 7.5;
        advance(10); // the stand-in's beacon interval
        QVERIFY(SessionTestBed::waitFor([&] { return updates().size() == 1; }));
        QCOMPARE(updates()[0].formValue(QStringLiteral("JSON")),
                 QStringLiteral("{\"lastPlayState\":\"Playing\",\"position\":7}"));
        session.updateFullAnalytics();
        QVERIFY(SessionTestBed::waitFor([&] { return updates().size() == 2; }));
        const QString full = updates()[1].formValue(QStringLiteral("JSON"));
        QVERIFY2(full.startsWith(QStringLiteral("{\"lastPlayState\":\"Playing\",\"position\":7,")), qPrintable(full));
        // The full update holds the events logged after the request, as objects with a timestamp,
        // and none from before the stop.
        QVERIFY2(full.contains(QStringLiteral("{\"timestamp\"")) && !full.contains(QStringLiteral("Closed")),
                 qPrintable(full));
    }

    // A session granted after its playback ended (the media failed at once,
    // the viewer closed it while loading) starts nothing, but gets the one
    // full update the end would have sent: the events, the position reached.
    void aLateAnswerStartsNothing()
    {
        // Delays the answer to the session request for 301001 by 400 ms, so the playback can end
        // before it arrives.
        QVERIFY(bed.service.overrideRoute([] {
            DevServiceOverride slow;
            slow.method = QStringLiteral("POST");
            slow.path = QStringLiteral("/api/analytics/st/add/301001");
            slow.delayMs = 400;
            return slow;
        }()));
        // Collects the JSON bodies of every update request, whatever id and token the service
        // grants.
        const auto sentUpdates = [&] {
            QStringList bodies;
            for (const DevServiceRequest &request : bed.service.requests())
                if (request.path.startsWith(QLatin1String("/api/analytics/st/upd/")))
                    bodies << request.formValue(QStringLiteral("JSON"));
            return bodies;
        };
        MYRViewingAnalyticsSession session([this] { return position; });
        session.requestSession(QStringLiteral("101001"), QStringLiteral("301001"), 60);
        session.logAnalyticsEvent(QStringLiteral("Opening"));
        session.logAnalyticsEvent(QStringLiteral("Buffering"));
        // 42.7 is the position at the end. Setting it to 0 after the stop shows that the late
        // update reports the position reached, not the position read again.
        position = 42.7;
        session.logAnalyticsEvent(QStringLiteral("Closed"));
        session.stopAnalyticsTimers(); // the playback ended before the answer
        position = 0;
        // First the delayed request must reach the service, then the update that its answer leads
        // to.
        QVERIFY(SessionTestBed::waitFor(
            [&] { return !bed.requestsTo(QStringLiteral("/api/analytics/st/add/301001")).isEmpty(); }));
        QVERIFY(SessionTestBed::waitFor([&] { return !sentUpdates().isEmpty(); }));
        // Waiting past the 400 ms delay gives any further update time to appear, so the count of
        // one below means something.
        QTest::qWait(600);
        QVERIFY(!session.isRunning());
        QVERIFY(!session.hasBeaconTimer());
        const QStringList late = sentUpdates();
        QCOMPARE(late.size(), 1);
        QVERIFY2(late.first().startsWith(QStringLiteral("{\"lastPlayState\":\"Closed\",\"position\":42,")),
                 qPrintable(late.first()));
        // Three events: Opening, Buffering and Closed.
        QCOMPARE(late.first().count(QStringLiteral("\"name\"")), 3);

        // Asked again and left alone: the answer starts the session.
        session.requestSession(QStringLiteral("101001"), QStringLiteral("301001"), 60);
        // Not stopped this time, so the answer starts the session.
        QVERIFY(SessionTestBed::waitFor([&] { return session.isRunning(); }));
        QCOMPARE(session.analytics()->analyticsIdText().toInt() > 0, true);
        // 60 s in 12 buckets, which only a granted resolution of 5 s gives.
        QCOMPARE(session.histogram().size(), 12);
    }
};

// Runs the test class with a non-GUI application object.
QTEST_GUILESS_MAIN(TestViewingSession)
#include "tst_viewing_session.moc"
