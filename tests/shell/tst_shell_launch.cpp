// The launch: the delegate's fixed order, one start-up whichever of the link
// answer and the 2.0 s timer comes first, the first screen, activation, the
// life-cycle notifications and what arrives from outside (links, pushes).
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/services/DeepLinkClient.h"
#include "platform/services/LaunchOptionKeys.h"
#include "platform/services/Services.h"
#include "service/MYRAPIAccessor.h"
#include "shell/MYRAppController.h"
#include "shell/MYRAppDelegate.h"
#include "tests/shell/ShellTestBed.h"

#include <QtTest>

namespace {

// The recording crash reporter, which also notes whether the loading screen
// was already up when it was started.
class ProbingCrashReporter : public orvio::RecordingCrashReporter
{
public:
    using RecordingCrashReporter::RecordingCrashReporter;
    // Overrides start so that the probe reads the controller's state at the moment the delegate
    // starts crash reporting, then calls the base class so the log still records the call.
    void start() override
    {
        // Holds true if the controller already has a loading screen; the launch-order test expects
        // false, so the loading screen must be built after the reporter starts.
        loadingShownAtStart = MYRAppController::sharedInstance()->loadingViewController() != nullptr;
        RecordingCrashReporter::start();
    }
    // Starts true, so a reporter that never starts cannot pass the launch-order test's check for
    // false.
    bool loadingShownAtStart = true;
};

// The recording deep-link client, which notes the root screen and the stored
// link parameters when its session starts.
class ProbingDeepLinkClient : public orvio::RecordingDeepLinkClient
{
public:
    using RecordingDeepLinkClient::RecordingDeepLinkClient;
    // Takes a snapshot as the deep-link session begins, before the base class records the call and
    // keeps the handler that later answers go through.
    void initSessionWithLaunchOptions(const QVariantMap &options, DeepLinkHandler handler) override
    {
        MYRAppController *controller = MYRAppController::sharedInstance();
        // All four must hold: a window, a loading screen, that screen as the window's root, and
        // the window shown; a missing window or loading screen short-circuits to false before any
        // dereference.
        loadingIsRootAtSession =
            controller->window() && controller->loadingViewController() &&
            controller->window()->rootViewController() == controller->loadingViewController() &&
            controller->window()->isVisible();
        // True only when no parameters are stored as the session opens, so earlier parameters
        // cannot be routed by the new session.
        paramsClearedAtSession = !controller->deepLinkParams().has_value();
        RecordingDeepLinkClient::initSessionWithLaunchOptions(options, std::move(handler));
    }
    // Defaults to false, so a session that never starts fails the launch-order test.
    bool loadingIsRootAtSession = false;
    // Defaults to false for the same reason: only a session that actually starts can set it.
    bool paramsClearedAtSession = false;
};

// An invalid QVariant leaves the clicked-link key out, which lets tests tell a link without the
// flag from one whose flag is false; linkParams(QVariant()) gives two keys, linkParams(true) gives
// three.
QVariantMap linkParams(const QVariant &clicked)
{
    QVariantMap params{{QStringLiteral("type"), QStringLiteral("node")},
                       {QStringLiteral("nid"), QStringLiteral("42")}};
    if (clicked.isValid())
        params.insert(QString::fromLatin1(orvio::kDeepLinkClickedLinkKey), clicked);
    return params;
}

} // namespace

// Each test gets a fresh bed, the probing crash reporter and deep-link client installed as
// services, and a new delegate; cleanup releases them in reverse order.
class TestShellLaunch : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The bed comes first because both probes write into its service log.
        bed.setUp();
        crashReporter = std::make_shared<ProbingCrashReporter>(bed.services.log);
        deepLinks = std::make_shared<ProbingDeepLinkClient>(bed.services.log);
        orvio::Services::setCrashReporter(crashReporter);
        orvio::Services::setDeepLinkClient(deepLinks);
        // The delegate is created only after both probes are registered, so launch reaches them
        // and not the bed's own clients.
        delegate = std::make_unique<MYRAppDelegate>();
    }

    void cleanup()
    {
        // The delegate goes first, since it may still hold the services and the bed they log into.
        delegate.reset();
        crashReporter.reset();
        deepLinks.reset();
        bed.tearDown();
    }

    // Launches with a URL in the options and checks the order and arguments of every service call
    // made during launch.
    void launchInItsFixedOrder()
    {
        const QVariantMap options{
            {QString::fromLatin1(orvio::kLaunchOptionsURLKey), QUrl("orvio://node/42")}};
        // The social launch hook answers false, and the delegate is expected to return that answer
        // as its own result.
        bed.services.socialLaunchHook->launchAnswer = false;
        QCOMPARE(delegate->applicationDidFinishLaunchingWithOptions(options), false);

        const QStringList expected{
            "webAnalytics.setTrackUncaughtExceptions",
            "webAnalytics.setDispatchInterval",
            "webAnalytics.startTrackerWithTrackingId",
            "productAnalytics.setTrackSessionEvents",
            "productAnalytics.initializeApiKey",
            "adConversion.reportWithConversionId",
            "crashReporter.start",
            "deepLink.allowSocialLaunchHook",
            "deepLink.initSessionWithLaunchOptions",
            "push.setDelegate",
            "push.handleLaunchOptions",
            "socialHook.didFinishLaunching",
        };
        // Twelve names in a fixed order; any call that is added, dropped or moved fails this
        // comparison.
        QCOMPARE(bed.services.log->names(), expected);

        // Indices follow the expected list: 0 to 5 are analytics and ad conversion, 8 the session,
        // 9 and 10 push, 11 the social hook; 6 and 7 take no checked arguments.
        const QList<orvio::ServiceCall> calls = bed.services.log->calls();
        QCOMPARE(calls[0].arguments, QVariantList{true});
        QCOMPARE(calls[1].arguments, QVariantList{20.0});
        QCOMPARE(calls[2].arguments, QVariantList{QStringLiteral("UA-61839027-5")});
        QCOMPARE(calls[3].arguments, QVariantList{true});
        QCOMPARE(calls[4].arguments, QVariantList{QStringLiteral("7d2e90c4a1f85b36e0c7d4192a8b3f5e")});
        QCOMPARE(calls[5].arguments,
                 (QVariantList{QStringLiteral("7062931478"), QStringLiteral("Tr8xNbVqe3ZsKd7uYoF"),
                               QStringLiteral("0.00"), false}));
        // The launch options reach the deep-link session, the push client's launch handling and
        // the social hook as one and the same map.
        QCOMPARE(calls[8].arguments, QVariantList{options});
        QCOMPARE(calls[9].arguments, QVariantList{true});
        QCOMPARE(calls[10].arguments, QVariantList{options});
        QCOMPARE(calls[11].arguments, QVariantList{options});

        // The window (landscape, the screen's size) went to the controller
        // before the analytics client; the loading screen came after the crash
        // reporter and before the deep-link session.
        QVERIFY(delegate->window());
        // The controller shares the delegate's window, and that window has the landscape size of
        // 1024 by 768.
        QCOMPARE(MYRAppController::sharedInstance()->window(), delegate->window());
        QCOMPARE(delegate->window()->size(), QSize(1024, 768));
        QVERIFY(!crashReporter->loadingShownAtStart);
        QVERIFY(deepLinks->loadingIsRootAtSession);
        QVERIFY(deepLinks->paramsClearedAtSession);
        // Launching alone does not start up; start waits for the link answer or the timer.
        QVERIFY(!delegate->_startCalled());
        // The delegate made itself the push client's delegate during launch.
        QCOMPARE(bed.services.pushNotificationClient->delegate(), delegate.get());
    }

    // Rows: the link answers before the timer, the link fails before the timer, and the timer
    // fires before a late link.
    void startRunsOnce_data()
    {
        QTest::addColumn<bool>("linkFirst");
        QTest::addColumn<bool>("linkError");
        QTest::newRow("link answers first") << true << false;
        QTest::newRow("link fails first") << true << true;
        QTest::newRow("timer first, link later") << false << false;
    }

    // Start-up (the endpoint list request) happens exactly once, at the first
    // of the two requests. A link after start-up is routed at once.
    void startRunsOnce()
    {
        QFETCH(bool, linkFirst);
        QFETCH(bool, linkError);
        // The service must be up so that start-up's endpoint-list request can be counted at the
        // end.
        QVERIFY(bed.startService());
        QVERIFY(delegate->applicationDidFinishLaunchingWithOptions({}));
        MYRAppController *controller = MYRAppController::sharedInstance();
        const std::optional<orvio::ClientError> error =
            linkError ? std::optional<orvio::ClientError>(
                            orvio::ClientError{QStringLiteral("DeepLinkClient"), 1, QString()})
                      : std::nullopt;

        // The answer comes at 1.9 s, just before the 2.0 s timer, so the answer alone has to
        // trigger start-up.
        if (linkFirst) {
            orvio::MainQueue::advanceTime(1.9);
            QVERIFY(!delegate->_startCalled());
            QVERIFY(deepLinks->answer(linkParams(true), error));
            QVERIFY(delegate->_startCalled());
            // A successful answer leaves the parameters stored for routing after start-up; an
            // error stores none.
            QCOMPARE(controller->deepLinkParams().has_value(), !linkError);
            // Passes the 2.0 s mark; the timer's request must not start up again, which the single
            // endpoint-list request at the end confirms.
            orvio::MainQueue::advanceTime(0.2); // the timer's request does nothing
        } else {
            // 1.99 s is still short of the timer, and the further 0.01 s reaches exactly 2.0 s.
            orvio::MainQueue::advanceTime(1.99);
            QVERIFY(!delegate->_startCalled());
            orvio::MainQueue::advanceTime(0.01);
            QVERIFY(delegate->_startCalled());
            // Waits until the account screens show, so the link arrives after start-up is done.
            QVERIFY(ShellTestBed::waitFor([&] { return controller->splashViewController() != nullptr; }));
            // The clicked flag arrives as the text "1", which counts as clicked.
            QVERIFY(deepLinks->answer(linkParams(QStringLiteral("1"))));
            // Over the account screens the link brings the main frame, whose home screen routes it.
            QCOMPARE(controller->window()->rootViewController(), controller->mainViewController());
            // A link after start-up is routed at once, so nothing stays stored.
            QVERIFY(!controller->deepLinkParams());
        }
        // Either path must leave the loading screen in the end.
        QVERIFY(ShellTestBed::waitFor([&] {
            return controller->window()->rootViewController() != controller->loadingViewController();
        }));
        // A single endpoint-list request proves start-up ran once, whichever request came first.
        QCOMPARE(bed.service.requestsTo(QStringLiteral("/prod.json")).size(), 1);
    }

    // Subscribers land on the main frame with or without a link; signed-out users land there only
    // with a clicked flag of true or "1", and everyone else gets the splash.
    void firstScreen_data()
    {
        QTest::addColumn<QString>("account");  // "subscriber", "member" (no subscription) or "" (signed out)
        QTest::addColumn<QVariant>("clicked"); // the link's clicked-link flag; invalid: a link without it
        QTest::addColumn<bool>("link");        // whether the deep-link client delivers parameters
        QTest::addColumn<QString>("screen");   // "main", "splash"
        QTest::newRow("subscriber, no link") << "subscriber" << QVariant() << false << "main";
        QTest::newRow("subscriber, link not clicked") << "subscriber" << QVariant(false) << true << "main";
        QTest::newRow("member without subscription") << "member" << QVariant() << false << "splash";
        QTest::newRow("signed out, clicked link") << "" << QVariant(true) << true << "main";
        QTest::newRow("signed out, clicked link as text") << "" << QVariant("1") << true << "main";
        QTest::newRow("signed out, link not clicked") << "" << QVariant(false) << true << "splash";
        QTest::newRow("signed out, link without flag") << "" << QVariant() << true << "splash";
        QTest::newRow("signed out, no link") << "" << QVariant() << false << "splash";
    }

    // The first screen after the automatic sign-in against the stand-in.
    void firstScreen()
    {
        QFETCH(QString, account);
        QFETCH(QVariant, clicked);
        QFETCH(bool, link);
        QFETCH(QString, screen);
        // Signing in or up and quitting leaves a stored account for the automatic sign-in at the
        // next launch; the signed-out rows skip this.
        QVERIFY(bed.startService());
        if (account == QLatin1String("subscriber"))
            QVERIFY(bed.signInAndQuit(QStringLiteral("demo"), QStringLiteral("demo1234")));
        else if (account == QLatin1String("member"))
            QVERIFY(bed.signUpAndQuit(QStringLiteral("newcomer")));
        // Forgets the cached endpoint list and clears the request log so the counts below cover
        // only this launch.
        ShellTestBed::forgetEndpointList();
        QVERIFY(bed.service.clearLog());

        QVERIFY(delegate->applicationDidFinishLaunchingWithOptions({}));
        // Without a link the client answers with an error instead of parameters.
        if (link)
            QVERIFY(deepLinks->answer(linkParams(clicked)));
        else
            QVERIFY(
                deepLinks->answer({}, orvio::ClientError{QStringLiteral("DeepLinkClient"), 1, QString()}));

        MYRAppController *controller = MYRAppController::sharedInstance();
        MYRWindow *window = controller->window();
        QVERIFY(ShellTestBed::waitFor(
            [&] { return window->rootViewController() != controller->loadingViewController(); }));
        if (screen == QLatin1String("main")) {
            QCOMPARE(window->rootViewController(), controller->mainViewController());
            QVERIFY(controller->homeView());
            QVERIFY(controller->homeView()->isVisible());
        } else {
            QCOMPARE(window->rootViewController(), controller->splashViewController());
            QVERIFY(!controller->mainViewController());
        }
        // A stored token was renewed by the automatic sign-in.
        QCOMPARE(bed.service.requestsTo(QStringLiteral("/api/s/renew")).size(), account.isEmpty() ? 0 : 1);
        // After start-up the connection state is reachable and the facets are loaded; category
        // 26716 holds three entries.
        QCOMPARE(controller->isConnected(), MYRAppController::kConnectionReachable);
        QVERIFY(controller->facets().has_value());
        QCOMPARE(controller->facets()->value(QStringLiteral("26716")).toList().size(), 3);
    }

    // Without the endpoint list the loading screen stays: no message, no retry.
    void endpointListFailingKeepsTheLoadingScreen()
    {
        QVERIFY(bed.startService());
        // The endpoint list answers with status 500.
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/prod.json"), 500));
        QVERIFY(delegate->applicationDidFinishLaunchingWithOptions({}));
        // Reaching the 2.0 s timer starts up and makes the single list request.
        orvio::MainQueue::advanceTime(2.0);
        QVERIFY(ShellTestBed::waitFor(
            [&] { return bed.service.requestsTo(QStringLiteral("/prod.json")).size() == 1; }));
        QTest::qWait(200);
        // A further minute of queue time shows that no retry is scheduled.
        orvio::MainQueue::advanceTime(60.0);
        QTest::qWait(50);

        MYRAppController *controller = MYRAppController::sharedInstance();
        QCOMPARE(controller->window()->rootViewController(), controller->loadingViewController());
        QVERIFY(!controller->errorView());
        // With no endpoint list the connection state stays unknown.
        QCOMPARE(controller->isConnected(), MYRAppController::kConnectionUnknown);
        QCOMPARE(bed.service.requestsTo(QStringLiteral("/prod.json")).size(), 1);
    }

    // Becoming active: the activation is logged at once; when the server time
    // has answered, the token renewal is asked for and the badge cleared.
    void becomingActive()
    {
        QVERIFY(bed.startService());
        QVERIFY(bed.loadEndpointList());
        // Needs the service and a loaded endpoint list so the server-time request can be answered.
        delegate->applicationDidBecomeActive();
        // The activation is logged before any request answers, so it is the only entry at this
        // point.
        QCOMPARE(bed.services.log->names(), QStringList{"socialHook.activateApp"});
        // The badge call follows only after the server time answers, hence the wait for a second
        // log entry.
        QVERIFY(ShellTestBed::waitFor([&] { return bed.services.log->names().size() == 2; }));
        QCOMPARE(bed.services.log->names().last(), QStringLiteral("badge.setApplicationIconBadgeNumber"));
        QCOMPARE(bed.services.log->calls().last().arguments, QVariantList{0});
        QCOMPARE(bed.service.requestsTo(QStringLiteral("/api/daytime")).size(), 1);
        // A nonzero delta shows the server time was read and stored.
        QVERIFY(MYRAppController::sharedInstance()->serverTimeDelta() != 0.0);
    }

    // Each row lists the state changes in order and the notifications they are expected to post,
    // in order.
    void lifeCycleNotifications_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QStringList>("posted");
        const QString bg = QString::fromLatin1(MYRAppDelegate::kAppGoesBackgroundNotification);
        const QString fg = QString::fromLatin1(MYRAppDelegate::kAppGoesForegroundNotification);
        // Active, hidden, active posts background then foreground.
        QTest::newRow("hidden and back")
            << QList<int>{Qt::ApplicationActive, Qt::ApplicationHidden, Qt::ApplicationActive}
            << QStringList{bg, fg};
        QTest::newRow("suspended, inactive, active")
            << QList<int>{Qt::ApplicationSuspended, Qt::ApplicationInactive, Qt::ApplicationActive}
            << QStringList{bg, fg};
        // Inactive counts as neither background nor foreground, so losing focus posts nothing.
        QTest::newRow("focus only") << QList<int>{Qt::ApplicationActive, Qt::ApplicationInactive,
                                                  Qt::ApplicationActive}
                                    << QStringList{};
        // Two background states in a row post a single background notification.
        QTest::newRow("hidden twice")
            << QList<int>{Qt::ApplicationHidden, Qt::ApplicationSuspended} << QStringList{bg};
    }

    void lifeCycleNotifications()
    {
        QFETCH(QList<int>, states);
        QFETCH(QStringList, posted);
        QStringList seen;
        for (const char *name : {MYRAppDelegate::kAppGoesBackgroundNotification,
                                 MYRAppDelegate::kAppGoesForegroundNotification}) {
            // Observers registered on this test object append each name in posting order.
            orvio::NotificationCenter::defaultCenter().addObserver(
                this, QString::fromLatin1(name), nullptr,
                [&seen](const orvio::Notification &n) { seen.append(n.name); });
        }
        for (int state : states)
            delegate->applicationStateChanged(Qt::ApplicationState(state));
        // Removes the observers before seen goes out of scope, since the callbacks hold it by
        // reference.
        orvio::NotificationCenter::defaultCenter().removeObserver(this);
        QCOMPARE(seen, posted);
        // Each return to the active state is an activation.
        const int activations = int(std::count(states.begin(), states.end(), int(Qt::ApplicationActive)));
        // "hidden and back" has two active states and expects two activations, the first active
        // state included.
        QCOMPARE(bed.services.log->names().count(QStringLiteral("socialHook.activateApp")), activations);
    }

    // Only an https address with a host counts as openable; plain http, scripts, files, a missing
    // host or no url are not opened.
    void pushNotification_data()
    {
        QTest::addColumn<QVariant>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https address") << QVariant("https://www.orvio.tv/guides?day=3") << true;
        QTest::newRow("https as URL") << QVariant(QUrl("https://www.orvio.tv/")) << true;
        QTest::newRow("plain http") << QVariant("http://www.orvio.tv/") << false;
        QTest::newRow("script") << QVariant("javascript:alert(1)") << false;
        QTest::newRow("local file") << QVariant("file:///etc/passwd") << false;
        QTest::newRow("no host") << QVariant("https:///path") << false;
        QTest::newRow("no url") << QVariant() << false;
    }

    // The payload always reaches the push client; only an https address is opened.
    void pushNotification()
    {
        QFETCH(QVariant, url);
        QFETCH(bool, opened);
        // The payload carries an alert, and a url only for valid rows, so the no-url row sends no
        // key.
        QVariantMap payload{
            {QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), QStringLiteral("Day 3")}}}};
        if (url.isValid())
            payload.insert(QStringLiteral("url"), url);
        delegate->applicationDidReceiveRemoteNotification(payload);
        QCOMPARE(bed.services.log->names(), QStringList{"push.handleRemoteNotification"});
        // The push client receives the payload unchanged, whether or not it is opened.
        QCOMPARE(bed.services.log->calls().first().arguments, QVariantList{payload});
        QCOMPARE(bed.openedUrls.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(bed.openedUrls.first(), QUrl(url.toString()));
    }

    void linksAndActivitiesGoToTheirClients()
    {
        const QUrl link(QStringLiteral("orvio://node/42"));
        // The social hook answers the URL with true; the deep-link client sees the link first,
        // then the hook.
        bed.services.socialLaunchHook->urlAnswer = true;
        QVERIFY(delegate->applicationOpenURL(link, QStringLiteral("browser"), QVariant()));
        QCOMPARE(bed.services.log->names(), (QStringList{"deepLink.handleDeepLink", "socialHook.openURL"}));

        bed.services.log->clear();
        // The deep-link client declines, and the delegate returns that false.
        deepLinks->linkAnswer = false;
        QVERIFY(
            !delegate->applicationContinueUserActivity(QUrl(QStringLiteral("https://www.orvio.tv/node/42"))));
        QCOMPARE(bed.services.log->names(), QStringList{"deepLink.continueUserActivity"});

        bed.services.log->clear();
        // The device token and the registration failure each reach the push client, in the order
        // given.
        delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(QByteArray("\x01\x02", 2));
        delegate->applicationDidFailToRegisterForRemoteNotificationsWithError(
            orvio::ClientError{QStringLiteral("push"), 3, QStringLiteral("no service")});
        QCOMPARE(bed.services.log->names(), (QStringList{"push.registerDeviceToken", "push.failToRegister"}));
    }

private:
    // Set up and torn down around each test; it provides the services log, the service and the
    // opened URLs.
    ShellTestBed bed;
    // The probes are kept as their own types so the tests can read what they recorded.
    std::shared_ptr<ProbingCrashReporter> crashReporter;
    std::shared_ptr<ProbingDeepLinkClient> deepLinks;
    // Recreated in init so that each test launches from a fresh delegate.
    std::unique_ptr<MYRAppDelegate> delegate;
};

// Provides main, which runs each private slot in turn with init before it and cleanup after it.
QTEST_MAIN(TestShellLaunch)
#include "tst_shell_launch.moc"
