// The controller's services to the rest of the client: the one message
// popup, the error shortcuts, the notification prompt, screen tracking,
// reachability and the server clock.
#include "platform/DeviceProfile.h"
#include "platform/LocalizedString.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "service/MYRUserAccessor.h"
#include "service/model/MYRUserGuide.h"
#include "shell/MYRAppController.h"
#include "shell/MYRErrorView.h"
#include "shell/MYRNotificationView.h"
#include "tests/shell/ShellTestBed.h"
#include "toolkit/WJURLLoader.h"
#include "toolkit/views/WJFormLoader.h"

#include <QPushButton>
#include <QSettings>
#include <QtTest>

class TestShellAlerts : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The bed is set up before the window exists, and the loading screen is shown before any
        // case runs. So a popup in a case that never calls displayMainHome sits in front of the
        // loading screen.
        bed.setUp();
        window = std::make_unique<MYRWindow>();
        controller()->setWindow(window.get());
        controller()->displayLoading();
    }

    void cleanup()
    {
        bed.tearDown();
        // Releasing the unique_ptr destroys the window and every popup still parented to it, so no
        // popup carries over into the next case.
        window.reset();
    }

    // Two messages in a row: one popup, showing the second; in front of the
    // screen that shows (here the loading screen), not only over the main frame.
    void twoErrorsGiveOnePopupWithTheSecondText()
    {
        // The first message goes through key lookup. The second call must replace its text in the
        // same popup rather than stack a new one.
        MYRAppController::showError(QStringLiteral("UNEXPECTED_ERROR"));
        MYRAppController::displayAlertWithMessage(QStringLiteral("<b>Second</b> & last"),
                                                  QStringLiteral("Title 2"));

        // Counts error views among the window's children. One means the second call reused the
        // popup made by the first.
        const QList<MYRErrorView *> popups = ShellTestBed::errorViewsIn(window.get());
        QCOMPARE(popups.size(), 1);
        MYRErrorView *popup = popups.first();
        QCOMPARE(popup, controller()->errorView());
        QCOMPARE(popup->textLabel()->text(), QStringLiteral("<b>Second</b> & last"));
        // Plain text format is why the tags and the ampersand in the expected text appear
        // literally rather than as markup.
        QCOMPARE(popup->textLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(popup->titleLabel()->text(), QStringLiteral("Title 2"));
        // Being the last child puts the popup on top of the stacking order, in front of the
        // loading screen that init displayed.
        QCOMPARE(window->children().last(), popup);
        // The popup covers the whole window area, not a centred box.
        QCOMPARE(popup->geometry(), window->rect());
        QVERIFY(popup->isVisible());
    }

    void showErrorLooksUpTheKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        // The expected text comes from the same lookup, so this row does not depend on what the
        // translation says.
        QTest::newRow("known key") << "UNEXPECTED_ERROR" << orvio::localizedString("UNEXPECTED_ERROR");
        // A key with no translation falls through and is shown unchanged.
        QTest::newRow("unknown key shown as it is") << "You are not authorized to play this video."
                                                    << "You are not authorized to play this video.";
    }

    void showErrorLooksUpTheKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, shown);
        // Guards the first row: if the key had no translation, the expected text would equal the
        // key and the row would pass even with no lookup at all.
        QVERIFY(shown != QStringLiteral("UNEXPECTED_ERROR"));
        MYRAppController::showError(key);
        MYRErrorView *popup = controller()->errorView();
        QVERIFY(popup);
        QCOMPARE(popup->textLabel()->text(), shown);
        // The title is the translated ERROR_TITLE whatever key was passed.
        QCOMPARE(popup->titleLabel()->text(), orvio::localizedString(QStringLiteral("ERROR_TITLE")));
    }

    void unexpectedError()
    {
        MYRAppController::showUnexpectedError();
        QCOMPARE(controller()->errorView()->textLabel()->text(), orvio::localizedString("UNEXPECTED_ERROR"));
    }

    // The popup closes and the next message reuses it, now over the main frame.
    void popupIsReusedAcrossScreens()
    {
        MYRAppController::showUnexpectedError();
        MYRErrorView *popup = controller()->errorView();
        // WJOutlet finds the popup's child button by object name. Clicking it detaches the popup
        // from the window, but the controller keeps the object, as the comparison below shows.
        WJOutlet<QPushButton>(popup, QStringLiteral("closeButton"))->click();
        QVERIFY(ShellTestBed::errorViewsIn(window.get()).isEmpty());

        // Switching to the main frame changes what the window shows. The kept popup must then be
        // re-hosted in the window.
        controller()->displayMainHome();
        MYRAppController::showError(QStringLiteral("ERROR_INVALID_EMAIL"));
        // Same pointer as before the close: the popup is reused, not rebuilt.
        QCOMPARE(controller()->errorView(), popup);
        QCOMPARE(ShellTestBed::errorViewsIn(window.get()), QList<MYRErrorView *>{popup});
        QCOMPARE(window->children().last(), popup);
    }

    // While a player is full screen the popup goes over its controls.
    void popupOverAFullScreenPlayer()
    {
        QWidget controls;
        controls.resize(800, 600);
        bool fullScreen = true;
        // The provider is asked again at each show. Flipping fullScreen later changes the host
        // without registering a new provider.
        MYRAppController::setFullScreenPlayerHost(
            [&]() -> QWidget * { return fullScreen ? &controls : nullptr; });
        MYRAppController::showUnexpectedError();
        // The popup is hosted by the player controls and sized to their rect.
        QCOMPARE(controller()->errorView()->host(), &controls);
        QCOMPARE(controller()->errorView()->geometry(), controls.rect());

        fullScreen = false;
        MYRAppController::showUnexpectedError();
        QCOMPARE(controller()->errorView()->host(), window.get());
        // The controller is a shared instance that outlives this case. Without clearing, later
        // cases would keep getting a lambda capturing this case's dead stack variables.
        MYRAppController::setFullScreenPlayerHost(nullptr);
    }

    // The loader's connection-failure report reaches the popup.
    void loaderConnectionFailureShowsThePopup()
    {
        QVERIFY(bed.startService());
        int completions = 0;
        // The URL points at a port with nothing listening, so the loader gets a connection
        // failure.
        WJURLLoader::sharedInstance()->getAsynchronousWithURL(
            QStringLiteral("https://127.0.0.1:%1/x").arg(DevService::closedPort()),
            [&](const WJResult &, int, const QString &, const WJError &) { ++completions; });
        // waitFor keeps polling until the popup exists, since the failure arrives asynchronously.
        QVERIFY(ShellTestBed::waitFor([&] { return controller()->errorView() != nullptr; }));
        // The caller's completion still runs exactly once beside the popup.
        QCOMPARE(completions, 1);
        QCOMPARE(controller()->errorView()->textLabel()->text(),
                 orvio::localizedString(QStringLiteral("A connection failure occurred")));
        // No full-screen host is registered, so the popup falls back to the window.
        QCOMPARE(controller()->errorView()->host(), window.get());
    }

    // The prompt's flag is stored (and on disk) before the prompt shows; it
    // never shows again, also not for a new controller on the same settings.
    void notificationPromptOncePerInstallation()
    {
        controller()->displayMainHome();
        // The prompt's host is the main view controller's view.
        QWidget *host = controller()->mainViewController()->view();
        bool flagOnDiskWhenShown = false;
        int shows = 0;
        // Runs when a child is parented to the host. It re-reads the settings file at that moment,
        // so the flag counts only if it reached the disk before the prompt was added.
        WatchChildren watcher([&](QObject *child) {
            if (!qobject_cast<MYRNotificationView *>(child))
                return;
            ++shows;
            QSettings onDisk(bed.settingsFile(), QSettings::IniFormat);
            flagOnDiskWhenShown =
                onDisk.value(MYRAppController::kHasShownNotificationAlertBeforeKey).toBool();
        });
        // The filter must be installed before the prompt is asked for, or its ChildAdded event is
        // missed.
        host->installEventFilter(&watcher);

        MYRAppController::displayNotificationAlert();
        QCOMPARE(shows, 1);
        QVERIFY(flagOnDiskWhenShown);
        MYRNotificationView *prompt = controller()->notificationView();
        QCOMPARE(prompt->host(), host);
        QCOMPARE(prompt->geometry(), host->rect());
        WJOutlet<QPushButton>(prompt, QStringLiteral("closeButton"))->click();
        // Closing declines the prompt: no notification registration is requested.
        QCOMPARE(bed.notificationRegistrations, 0);

        // The stored flag stops a second show. No new child reaches the host, so the watcher's
        // count stays at one.
        MYRAppController::displayNotificationAlert();
        QCOMPARE(shows, 1);
        QVERIFY(ShellTestBed::notificationViewsIn(host).isEmpty());

        // A relaunch: a new controller and window over the same settings file.
        MYRAppController::resetSharedInstance();
        // Points defaults at the same file, so the new controller reads the flag that the first
        // one stored.
        orvio::UserDefaults::setStoragePath(bed.settingsFile());
        window = std::make_unique<MYRWindow>();
        controller()->setWindow(window.get());
        controller()->displayMainHome();
        MYRAppController::displayNotificationAlert();
        // No prompt object is created at all, not merely hidden.
        QVERIFY(!controller()->notificationView());
        QVERIFY(ShellTestBed::notificationViewsIn(controller()->mainViewController()->view()).isEmpty());
    }

    void acceptingThePromptAsksForPermission()
    {
        controller()->displayMainHome();
        MYRAppController::displayNotificationAlert();
        // Accepting asks once for notification permission and removes the prompt from its host.
        WJOutlet<QPushButton>(controller()->notificationView(), QStringLiteral("notifyButton"))->click();
        QCOMPARE(bed.notificationRegistrations, 1);
        QVERIFY(!controller()->notificationView()->host());
    }

    void trackAnalyticsSendsOneScreenView()
    {
        MYRAppController::trackAnalytics(QStringLiteral("Home"));
        // The bed's service log records each call by service name. Exactly one screen-view
        // operation with the screen name as its only argument is expected.
        const QList<orvio::ServiceCall> calls = bed.services.log->callsOf(QStringLiteral("webAnalytics"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().operation, QStringLiteral("sendScreenView"));
        QCOMPARE(calls.first().arguments, QVariantList{QStringLiteral("Home")});
    }

    // The first report always posts (the state starts unknown); a repeat of
    // the same state posts nothing; drops and returns post.
    void reachabilityPostsChanges()
    {
        QList<QVariant> posted;
        // The observer is keyed on this and removed at the end, because the lambda captures the
        // local list by reference.
        orvio::NotificationCenter::defaultCenter().addObserver(
            this, MYRAppController::kNetworkStatusChangedNotification, nullptr,
            [&](const orvio::Notification &n) {
                posted.append(n.userInfo.value(QStringLiteral("connected")));
            });

        // Before configuring, the state is unknown, so the first report differs from it whatever
        // it says.
        QCOMPARE(controller()->isConnected(), MYRAppController::kConnectionUnknown);
        // Configuring reports the current state at once. The bed's network starts online, so true
        // is posted and the state becomes reachable.
        controller()->configureReachability();
        QCOMPARE(posted, QList<QVariant>{true});
        QCOMPARE(controller()->isConnected(), MYRAppController::kConnectionReachable);

        // Two identical drops in a row: only the first changes the state and posts.
        bed.network->set(QNetworkInformation::Reachability::Disconnected);
        bed.network->set(QNetworkInformation::Reachability::Disconnected);
        QCOMPARE(controller()->isConnected(), MYRAppController::kConnectionNotReachable);
        bed.network->set(QNetworkInformation::Reachability::Online);
        // Traced: true from configuring, false from the first drop (the repeat posted nothing),
        // true from going back online.
        QCOMPARE(posted, (QList<QVariant>{true, false, true}));

        // A report from something that is not a monitor reads the controller's own.
        int dummy = 0;
        // A pointer that is not a network monitor makes the controller read its own monitor. That
        // monitor still says online, so nothing changes and nothing is posted.
        controller()->reachabilityChanged(&dummy);
        QCOMPARE(posted.size(), 3);
        orvio::NotificationCenter::defaultCenter().removeObserver(this);
    }

    void serverTime_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<double>("delta");
        // The fixed clock reads 2026-03-01 12:00 UTC = 1772366400.
        QTest::newRow("30 s ahead") << 200 << QByteArray("{\"serverTime\":1772366430}") << true << 30.0;
        // A string value is read as a number: 1772366390.5 minus 1772366400 gives -9.5.
        QTest::newRow("behind, as text")
            << 200 << QByteArray("{\"serverTime\":\"1772366390.5\"}") << true << -9.5;
        // An answer without serverTime fails, and the delta becomes 0, not the 99 set beforehand.
        QTest::newRow("no serverTime") << 200 << QByteArray("{\"time\":1}") << false << 0.0;
        QTest::newRow("service error") << 500 << QByteArray("{}") << false << 0.0;
    }

    void serverTime()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(double, delta);
        QVERIFY(bed.startService());
        QVERIFY(bed.loadEndpointList());
        // The nonzero start shows that a failed answer resets the delta to 0 instead of leaving it
        // untouched.
        controller()->setServerTimeDelta(99);
        QVERIFY(
            bed.service.overrideRoute(QStringLiteral("/api/daytime"), status, body, QStringLiteral("POST")));

        QList<bool> answers;
        controller()->getServerTime([&](bool ok) { answers.append(ok); });
        QVERIFY(ShellTestBed::waitFor([&] { return !answers.isEmpty(); }));
        QCOMPARE(answers, QList<bool>{success});
        QCOMPARE(controller()->serverTimeDelta(), delta);

        const QList<DevServiceRequest> sent = bed.service.requestsTo(QStringLiteral("/api/daytime"));
        QCOMPARE(sent.size(), 1);
        // The request carries the fixed clock in whole seconds as clientTime.
        QCOMPARE(sent.first().formValue(QStringLiteral("clientTime")), QStringLiteral("1772366400"));
        // The time request is sent without a Cookie header.
        QVERIFY(sent.first().header("Cookie").isNull());
    }

    // Without a completion only the offset changes; every call asks anew.
    void serverTimeWithoutCompletion()
    {
        QVERIFY(bed.startService());
        QVERIFY(bed.loadEndpointList());
        // A null completion is accepted. Only the delta is updated.
        controller()->getServerTime(nullptr);
        controller()->getServerTime(nullptr);
        // Two calls give two requests: nothing is cached or merged between them.
        QVERIFY(ShellTestBed::waitFor(
            [&] { return bed.service.requestsTo(QStringLiteral("/api/daytime")).size() == 2; }));
        // The stand-in answers with its real clock; ours is fixed in 2026.
        QVERIFY(ShellTestBed::waitFor([&] { return controller()->serverTimeDelta() != 0.0; }));
    }

    // The session's hooks lead to the controller once installed.
    void sessionHooksReachTheController()
    {
        // The hooks are taken before anything else in this case, so they must reach the live
        // controller rather than hold copied values.
        const MYRSessionShellHooks hooks = MYRUserAccessor::shellHooks();
        hooks.displayAlertWithMessage(QStringLiteral("- Welcome back"), QStringLiteral("Orvio TV"));
        QCOMPARE(controller()->errorView()->textLabel()->text(), QStringLiteral("- Welcome back"));
        QCOMPARE(controller()->errorView()->titleLabel()->text(), QStringLiteral("Orvio TV"));

        controller()->setServerTimeDelta(12.5);
        // The hook reads the delta at call time, after it was set.
        QCOMPARE(hooks.serverTimeDelta(), 12.5);

        controller()->displayMainHome();
        QWidget *home = controller()->homeView();
        home->hide();
        // Logging out returns to the existing home view and shows it again, without building a new
        // one.
        hooks.logout();
        QCOMPARE(controller()->homeView(), home);
        QVERIFY(home->isVisible());
    }

    // The home screen is made once; showing it to a viewer who has joined a
    // guide brings the notification prompt (once).
    void homeIsMadeOnceAndPromptsGuideMembers()
    {
        controller()->displayMainHome();
        QWidget *home = controller()->homeView();
        QVERIFY(home);
        QCOMPARE(home->objectName(), QStringLiteral("MYRHomeView"));
        // Showing home installs the main view controller as the window's root.
        QCOMPARE(window->rootViewController(), controller()->mainViewController());
        // With no guides joined yet, no prompt appears.
        QVERIFY(!controller()->notificationView());

        // Joining one guide is enough to qualify for the prompt.
        MYRUserAccessor::sharedInstance()->setGuides({std::make_shared<MYRUserGuide>()});
        // A second display reuses the home view, but now brings up the prompt.
        controller()->displayMainHome();
        QCOMPARE(controller()->homeView(), home);
        QVERIFY(controller()->notificationView());
        QCOMPARE(controller()->notificationView()->host(), controller()->mainViewController()->view());
        // Showing the prompt stores the once-only flag in the standard defaults.
        QVERIFY(
            orvio::UserDefaults::standard().boolValue(MYRAppController::kHasShownNotificationAlertBeforeKey));
    }

    // Loaded flags follow the menu's and the grid's notifications once start-up has begun.
    void loadedFlagsFollowTheirNotifications()
    {
        auto &center = orvio::NotificationCenter::defaultCenter();
        // Posted before start, this is ignored: the controller only observes these notifications
        // once start-up has begun.
        center.postNotification(MYRAppController::kCategoryLoadedNotification);
        QVERIFY(!controller()->categoriesLoaded());
        controller()->start(); // the endpoint list's port refuses: start-up goes no further
        QVERIFY(!controller()->categoriesLoaded());
        QVERIFY(!controller()->facetsLoaded());
        // Each notification sets only its own flag; facets stay unloaded until their own
        // notification arrives.
        center.postNotification(MYRAppController::kCategoryLoadedNotification);
        QVERIFY(controller()->categoriesLoaded());
        QVERIFY(!controller()->facetsLoaded());
        center.postNotification(MYRAppController::kFacetsLoadedNotification);
        QVERIFY(controller()->facetsLoaded());
    }

    void fourInchScreen_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("fourInches");
        // The rows show a phone with a 568-point side at scale 2 counting in either orientation,
        // while 480 and 667 do not.
        QTest::newRow("phone 568 x 2") << true << QSizeF(320, 568) << 2.0 << true;
        QTest::newRow("phone 568 x 2 in landscape") << true << QSizeF(568, 320) << 2.0 << true;
        QTest::newRow("phone 480 x 2") << true << QSizeF(320, 480) << 2.0 << false;
        QTest::newRow("phone 667 x 2") << true << QSizeF(375, 667) << 2.0 << false;
        // The same size on a tablet is not counted.
        QTest::newRow("tablet 568 x 2") << false << QSizeF(320, 568) << 2.0 << false;
    }

    void fourInchScreen()
    {
        QFETCH(bool, phone);
        QFETCH(QSizeF, screen);
        QFETCH(double, scale);
        QFETCH(bool, fourInches);
        orvio::DeviceProfile profile = orvio::DeviceProfile::desktop();
        profile.setIdiom(phone ? orvio::DeviceProfile::Idiom::Phone : orvio::DeviceProfile::Idiom::Tablet);
        profile.setScreenSize(screen);
        profile.setScreenScale(scale);
        orvio::DeviceProfile::setCurrent(profile);
        // A fresh controller is made under the new profile, so its answer reflects it.
        MYRAppController::resetSharedInstance();
        const bool answer = controller()->is4InchesScreen();
        // The profile is restored before comparing. A failing QCOMPARE returns early and would
        // otherwise leave the changed profile for later cases.
        orvio::DeviceProfile::resetCurrent();
        QCOMPARE(answer, fourInches);
    }

private:
    // Not cached in a member, since resetSharedInstance replaces the instance some cases rely on.
    static MYRAppController *controller() { return MYRAppController::sharedInstance(); }

    // Calls `added` for each child added to the watched widget.
    class WatchChildren : public QObject
    {
    public:
        explicit WatchChildren(std::function<void(QObject *)> added) : m_added(std::move(added)) {}
        // ChildAdded arrives when a child is parented to the watched object, before that child is
        // shown.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::ChildAdded)
                m_added(static_cast<QChildEvent *>(event)->child());
            // Passing on to the base filter returns false, so the watched widget still handles the
            // event.
            return QObject::eventFilter(watched, event);
        }

    private:
        std::function<void(QObject *)> m_added;
    };

    // Members are destroyed in reverse order, so the window would go before the bed. Cleanup
    // already releases the window after teardown in each case.
    ShellTestBed bed;
    std::unique_ptr<MYRWindow> window;
};

// Builds the application object that the widgets need and runs each private slot as a test.
QTEST_MAIN(TestShellAlerts)
#include "tst_shell_alerts.moc"
