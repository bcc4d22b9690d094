// The account screens against the stand-in over HTTPS: the splash and its
// preview reel, log-in, sign-up, reset password, the survey and the settings
// panel.
#include "platform/DeviceProfile.h"
#include "platform/LocalizedString.h"
#include "platform/MainQueue.h"
#include "service/MYRUser.h"
#include "service/MYRUserAccessor.h"
#include "platform/NotificationCenter.h"
#include "shell/MYRBackKey.h"
#include "shell/MYRPanelShadow.h"
#include "shell/account/MYRAccountForm.h"
#include "shell/account/MYRIntroStoryboard.h"
#include "shell/account/MYRIntroView.h"
#include "shell/account/MYRKeyboardControls.h"
#include "shell/account/MYRLogInViewController.h"
#include "shell/account/MYRLoginPopupView.h"
#include "shell/account/MYRPersonalizeViewController.h"
#include "shell/account/MYRResetPasswordViewController.h"
#include "shell/account/MYRSettingsView.h"
#include "shell/account/MYRSignUpViewController.h"
#include "shell/account/MYRSplashViewController.h"
#include "tests/shell/MainFrameTestSetup.h"
#include "toolkit/views/WJViewFactory.h"

#include <QDir>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

// Focuses the field and clears it before typing, so each call replaces the text instead of
// appending to it. Focus-driven behaviour, such as error hiding and the keyboard bar, then runs as
// it does when a viewer types.
void type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, text);
}

// The lines of text `label` draws: the bands of pixel rows its text changes.
int drawnLines(QLabel *label)
{
    // Grabs the label once with its text and once with none, then puts the text back. A pixel row
    // counts as changed when any pixel in it differs between the two grabs.
    const QImage with = label->grab().toImage();
    const QString text = label->text();
    label->setText(QString());
    const QImage without = label->grab().toImage();
    label->setText(text);
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < with.height(); ++y) {
        bool changed = false;
        for (int x = 0; x < with.width() && !changed; ++x)
            changed = with.pixel(x, y) != without.pixel(x, y);
        // A band is counted each time the rows go from unchanged to changed. For example, changed
        // rows 3–10, untouched rows 11–13 and changed rows 14–21 give 2. Two lines with no
        // untouched row between them would count as 1.
        if (changed && !inBand)
            ++bands;
        inBand = changed;
    }
    return bands;
}

// Where a widget's text is drawn: the pixels it changes (widget coordinates).
QRect inkOf(QWidget *widget, const std::function<void(const QString &)> &setText, const QString &text)
{
    // Takes a setter instead of calling setText itself, because labels and buttons share no text
    // setter. The text is restored after the second grab.
    const QImage with = widget->grab().toImage();
    setText(QString());
    const QImage without = widget->grab().toImage();
    setText(text);
    QRect box;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Builds the reply by hand. Each message is put in double quotes, and the messages are joined by
// commas. For example, false with a and b gives {"success":false,"messages":["a","b"]}. An empty
// list gives an empty array.
QByteArray signInReply(bool success, const QStringList &messages)
{
    QString list;
    for (const QString &m : messages)
        list += (list.isEmpty() ? QString() : QStringLiteral(",")) + QStringLiteral("\"") + m + QStringLiteral("\"");
    return QStringLiteral("{\"success\":%1,\"messages\":[%2]}")
        .arg(success ? QStringLiteral("true") : QStringLiteral("false"), list)
        .toUtf8();
}

} // namespace

// One QtTest object. The members it uses without declaring them here (bed, window, controller(),
// setUp(), tearDown() and showMainFrameAndWaitForMenu()) come from MainFrameTestSetup.
class TestShellAccount : public QObject, public MainFrameTestSetup
{
    Q_OBJECT

    // The account screens shown now (shown first when they are not).
    MYRIntroStoryboard *storyboard()
    {
        // Shows the splash only when there is none, so repeated calls within one test reuse the
        // same storyboard and its stack of screens.
        if (!controller()->splashViewController())
            controller()->displaySplash();
        return controller()->splashViewController();
    }

    // A log-in the service refuses with `messages`, sent; the screen.
    MYRLogInViewController *refusedLogIn(const QStringList &messages)
    {
        // The overridden POST route answers HTTP 200 with success false, so the refusal travels
        // the transport's normal path. Returns nullptr when the override cannot be set, and each
        // caller checks that with QVERIFY.
        if (!bed.service.overrideRoute(QStringLiteral("/api/s/login"), 200, signInReply(false, messages),
                                       QStringLiteral("POST")))
            return nullptr;
        auto *login = present<MYRLogInViewController>("MYRLogInViewController");
        type(login->usernameEmailTextField(), QStringLiteral("demo"));
        type(login->passwordTextField(), QStringLiteral("wrong"));
        // login() only sends the request. Callers wait for the error label to fill before checking
        // anything.
        login->login();
        return login;
    }

    // A valid sign-up the service refuses with `messages`, sent; the screen.
    MYRSignUpViewController *refusedSignUp(const QStringList &messages)
    {
        // The same refusal, set up on the sign-up route.
        if (!bed.service.overrideRoute(QStringLiteral("/api/s/apple/user"), 200, signInReply(false, messages),
                                       QStringLiteral("POST")))
            return nullptr;
        auto *signUp = present<MYRSignUpViewController>("MYRSignUpViewController");
        // All three values pass the form's own checks (signUpFieldRules covers them), so the
        // request is really sent and the refusal comes from the route.
        type(signUp->usernameTextField(), QStringLiteral("newbie"));
        type(signUp->emailTextField(), QStringLiteral("new@orvio.tv"));
        type(signUp->passwordTextField(), QStringLiteral("Sunrise1"));
        signUp->subscribe();
        return signUp;
    }

    // The demo viewer signed in and stored, then the session made again from
    // the store and marked signed in, as after a relaunch.
    bool signedInFromTheStore()
    {
        // signInAndQuit leaves the credentials stored and the session reset. The second reset
        // drops any session made since, and setLoggedIn(true) marks the new shared session signed
        // in.
        if (!bed.signInAndQuit(QStringLiteral("demo"), QStringLiteral("demo1234")))
            return false;
        MYRUserAccessor::resetSharedInstance();
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        return true;
    }

    // The window shown and active, so that the focus moves as for a viewer.
    bool activeWindow()
    {
        window->show();
        window->activateWindow();
        // Fails the calling QVERIFY when the platform never activates the window. The focus tests
        // need an active window, because QApplication::focusWidget() only follows focus in the
        // active window.
        return QTest::qWaitForWindowActive(window.get());
    }

    // Escape as the viewer presses it: to the focused widget, which leaves it
    // to the window.
    void pressEscape()
    {
        // Falls back to the window when no widget has focus, for example right after a screen is
        // presented with no field focused.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key_Escape);
    }

    // The test bed made again for the tablet or the phone, its window active.
    bool onDevice(bool phone)
    {
        // The profile is set between teardown and setup, so the new bed and window are built under
        // it. cleanup() restores the default with resetCurrent().
        tearDown();
        orvio::DeviceProfile::setCurrent(phone ? orvio::DeviceProfile::phone() : orvio::DeviceProfile::desktop());
        return setUp() && activeWindow();
    }

    template <typename T> T *present(const char *identifier)
    {
        // view() builds the storyboard's view before a screen is instantiated and presented on it.
        // qobject_cast gives nullptr when the identifier makes a different class.
        MYRIntroStoryboard *board = storyboard();
        board->view();
        auto *screen = qobject_cast<T *>(board->instantiateViewControllerWithIdentifier(QString::fromLatin1(identifier)));
        board->presentViewController(screen);
        return screen;
    }

    QList<orvio::ServiceCall> callsOf(const QString &client, const QString &operation)
    {
        // Keeps the log's order, so last() is the newest matching call and [0] is the first.
        QList<orvio::ServiceCall> out;
        for (const orvio::ServiceCall &call : bed.services.log->callsOf(client)) {
            if (call.operation == operation)
                out.append(call);
        }
        return out;
    }

private slots:
    void init() { QVERIFY(setUp()); }
    void cleanup()
    {
        // Undoes global settings a test may have changed. onDevice and settingsSignedOut set the
        // device profile. previewReelAsksForItsStream installs a video presenter whose lambda
        // captures a local of that test by reference, so it must not outlive the test.
        orvio::DeviceProfile::resetCurrent();
        MYRSplashViewController::setVideoPresenter(nullptr);
        tearDown();
    }

    void splashButtonsFollowTheSession()
    {
        MYRSplashViewController *splash = storyboard()->splashViewController();
        storyboard()->view();
        QVERIFY(splash->loginButton() && splash->signupButton());
        QVERIFY(splash->loginButton()->isEnabled());
        QVERIFY(signedInFromTheStore());
        // viewWillAppear() is called by hand so the splash reads the session after
        // signedInFromTheStore. It is not shown again here.
        splash->viewWillAppear();
        QVERIFY(!splash->loginButton()->isEnabled());
        QVERIFY(splash->loginButton()->isHidden());
        QVERIFY(splash->signupButton()->isHidden());
    }

    // The account screens are made anew each time they are shown: a log-in
    // screen left open when a link opened the home screen does not come back
    // with its typed values; the new splash follows the session (signed out
    // now: log-in and sign-up offered again).
    void accountScreensAreMadeAnew()
    {
        // Signed in first, so the first splash hides log-in. After the link and the sign-out, a
        // new splash must offer both buttons again.
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        storyboard()->splashViewController()->viewWillAppear();
        QVERIFY(storyboard()->splashViewController()->loginButton()->isHidden());
        auto *login = present<MYRLogInViewController>("MYRLogInViewController");
        type(login->usernameEmailTextField(), QStringLiteral("typed before"));
        const QPointer<MYRIntroStoryboard> first(controller()->splashViewController());
        // QPointer turns null when its object is deleted. The check after the deferred deletes
        // relies on that to see that the old screens are gone.
        const QPointer<MYRLogInViewController> oldLogin(login);

        // A link: the main frame with the home screen replaces the account screens.
        QObject waiter;
        bool menuLoaded = false;
        // Waits for the category-loaded notification instead of a fixed delay, so the home screen
        // has finished loading before the account screens come back. The observer is registered
        // against waiter, a local of this test.
        orvio::NotificationCenter::defaultCenter().addObserver(
            &waiter, QString::fromLatin1(MYRAppController::kCategoryLoadedNotification), nullptr,
            [&menuLoaded](const orvio::Notification &) { menuLoaded = true; });
        controller()->setDeepLinkParams(QVariantMap{{QStringLiteral("~channel"), QStringLiteral("web")}});
        // The root is expected to change before this call returns, because the QCOMPARE right
        // after it does not wait.
        controller()->readDeepLinkParamsAndShowHomeIfNeeded();
        QCOMPARE(window->rootViewController(), controller()->mainViewController());
        QVERIFY(ShellTestBed::waitFor([&menuLoaded] { return menuLoaded; }));

        MYRUserAccessor::sharedInstance()->setLoggedIn(false);
        controller()->displaySplash();
        MYRIntroStoryboard *board = controller()->splashViewController();
        QCOMPARE(window->rootViewController(), board);
        QCOMPARE(board->topViewController(), board->splashViewController());
        // Exactly one scene: the new storyboard holds only its splash, not the log-in screen
        // pushed on the old one.
        QVERIFY(board->scenes().size() == 1);
        MYRSplashViewController *splash = board->splashViewController();
        QVERIFY(!splash->loginButton()->isHidden() && splash->loginButton()->isEnabled());
        QVERIFY(!splash->signupButton()->isHidden() && splash->signupButton()->isEnabled());
        // Runs pending deleteLater calls so the old storyboard and log-in screen are really
        // destroyed before their QPointers are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first && !oldLogin); // the earlier screens are gone
        auto *again = present<MYRLogInViewController>("MYRLogInViewController");
        QVERIFY(again->usernameEmailTextField()->text().isEmpty());
    }

    void previewReelAsksForItsStream()
    {
        MYRSplashViewController *splash = storyboard()->splashViewController();
        storyboard()->view();
        QUrl presented;
        // The presenter records the URL instead of playing it. Because it captures presented by
        // reference, cleanup() removes it.
        MYRSplashViewController::setVideoPresenter([&](const QUrl &url, MYRSplashViewController *) { presented = url; });
        splash->previewTapped();
        // Waits until the presenter has been called, since the stream address is only known after
        // the media request is answered.
        QVERIFY(ShellTestBed::waitFor([&] { return presented.isValid(); }));
        QCOMPARE(presented.path(), QStringLiteral("/media/hls/stream.m3u8"));
        QCOMPARE(presented.scheme(), QStringLiteral("https"));
        // Exactly one request for the reel's media item.
        QCOMPARE(bed.requestsTo(QStringLiteral("/api/media/900001")).size(), 1);
    }

    void previewReelWithoutStreamShowsNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // Each row breaks one link of the chain. The app info has no reel, the media has no stream
        // URLs, or the stream URL's scheme is not https.
        QTest::newRow("no reel") << QStringLiteral("/api/appinfo/appletv4") << QByteArray(R"({"appInfo":{}})");
        QTest::newRow("no stream") << QStringLiteral("/api/media/900001") << QByteArray(R"({"mediaUrls":{}})");
        QTest::newRow("not a web address")
            << QStringLiteral("/api/media/900001") << QByteArray("{\"mediaUrls\":{\"bcHLS\":\"file:\\/\\/\\/etc\\/passwd\"}}");
    }

    void previewReelWithoutStreamShowsNothing()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QVERIFY(bed.service.overrideRoute(path, 200, body, QStringLiteral("POST")));
        MYRSplashViewController *splash = storyboard()->splashViewController();
        storyboard()->view();
        QSignalSpy requested(splash, &MYRSplashViewController::videoRequested);
        splash->previewTapped();
        // waitFor only proves the request was sent. The fixed 100 ms wait gives the reply time to
        // be handled before the test checks that no videoRequested signal came.
        QVERIFY(ShellTestBed::waitFor([&] { return !bed.requestsTo(path).isEmpty(); }));
        QTest::qWait(100);
        QCOMPARE(requested.size(), 0);
    }

    void backgroundIsAddedOnce()
    {
        auto *login = present<MYRLogInViewController>("MYRLogInViewController");
        QWidget *view = login->view();
        // Two resizes, so layout runs more than once. The count after both shows the background is
        // not added again on a later layout.
        view->resize(800, 600);
        view->resize(1024, 768);
        QCoreApplication::processEvents();
        QVERIFY(login->hasAddedBg());
        // Only direct children are counted, so a label of the same name deeper in the view would
        // not be seen here.
        QCOMPARE(view->findChildren<QLabel *>(QStringLiteral("globalBackground"), Qt::FindDirectChildrenOnly).size(), 1);
    }

    void logInButtonNeedsBothFields_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("password only") << QString() << QStringLiteral("secret") << false;
        QTest::newRow("name only") << QStringLiteral("demo") << QString() << false;
        QTest::newRow("both") << QStringLiteral("demo") << QStringLiteral("secret") << true;
    }

    void logInButtonNeedsBothFields()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        auto *login = present<MYRLogInViewController>("MYRLogInViewController");
        // Disabled on a fresh form, before either field has text.
        QVERIFY(!login->logInButton()->isEnabled());
        if (!username.isEmpty())
            type(login->usernameEmailTextField(), username);
        if (!password.isEmpty())
            type(login->passwordTextField(), password);
        QCOMPARE(login->logInButton()->isEnabled(), enabled);
        // Read from the palette's Button role. It is the form's enabled colour when both fields
        // are filled and light grey otherwise.
        const QColor background = login->logInButton()->palette().color(QPalette::Button);
        QCOMPARE(background, enabled ? MYRAccountForm::enabledButtonColor() : QColor(Qt::lightGray));
    }

    void failedLogInShowsTheMessages_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("text");
        QTest::newRow("two messages") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                      << QStringLiteral("- a\n- b"); // shown one under the other
        QTest::newRow("no message") << QStringList{} << orvio::localizedString(QStringLiteral("ERROR_INVALID_EMAIL"));
    }

    void failedLogInShowsTheMessages()
    {
        QFETCH(QStringList, messages);
        QFETCH(QString, text);
        auto *login = refusedLogIn(messages);
        QVERIFY(login);
        // The close control is hidden before the reply and must appear once the error is shown.
        QVERIFY(login->closeButton()->isHidden());
        QVERIFY(ShellTestBed::waitFor([&] { return !login->errorLabel()->text().isEmpty(); }));
        QCOMPARE(login->errorLabel()->text(), text);
        QCOMPARE(login->errorLabel()->palette().color(QPalette::WindowText), MYRAccountForm::errorColor());
        QVERIFY(!login->closeButton()->isHidden());
        QVERIFY(!login->logInButton()->isEnabled());
        // The typed user name survives the refusal. Only the button state changes.
        QCOMPARE(login->usernameEmailTextField()->text(), QStringLiteral("demo"));

        // The newest product event records Success false. The newest web analytics hit has
        // "successful" as its third argument.
        const auto events = callsOf(QStringLiteral("productAnalytics"), QStringLiteral("logEvent"));
        QCOMPARE(events.last().arguments.value(0).toString(), QStringLiteral("Onboarding.Login"));
        QCOMPARE(events.last().arguments.value(1).toMap().value(QStringLiteral("Success")), QVariant(false));
        const auto hits = callsOf(QStringLiteral("webAnalytics"), QStringLiteral("sendEvent"));
        QCOMPARE(hits.last().arguments.value(2).toString(), QStringLiteral("successful"));
        // Nobody signed in: the push service learns no user id.
        QVERIFY(callsOf(QStringLiteral("push"), QStringLiteral("registerUserId")).isEmpty());
    }

    void logInLeadsToTheRefreshedHome()
    {
        auto *login = present<MYRLogInViewController>("MYRLogInViewController");
        QPointer<MYRLogInViewController> screen(login);
        type(login->usernameEmailTextField(), QStringLiteral("demo"));
        type(login->passwordTextField(), QStringLiteral("demo1234"));
        // Return in the password field submits the form, as a viewer would, instead of a direct
        // call to login().
        QTest::keyClick(login->passwordTextField(), Qt::Key_Return);
        QVERIFY(ShellTestBed::waitFor([&] { return window->rootViewController() == controller()->mainViewController(); }));
        QVERIFY(MYRUserAccessor::sharedInstance()->loggedIn());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the dismissed screen goes
        QVERIFY(!screen);
        // Exactly one push registration, carrying the signed-in user's name.
        const auto pushes = callsOf(QStringLiteral("push"), QStringLiteral("registerUserId"));
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes[0].arguments.value(0).toString(), MYRUserAccessor::sharedUser()->username());
        const auto events = callsOf(QStringLiteral("productAnalytics"), QStringLiteral("logEvent"));
        QVERIFY(std::any_of(events.begin(), events.end(), [](const orvio::ServiceCall &call) {
            return call.arguments.value(0) == QStringLiteral("Onboarding.Login")
                && call.arguments.value(1).toMap().value(QStringLiteral("Success")) == QVariant(true);
        }));
    }

    void signUpFieldRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // The rows mark the rules at their edges. Eight lower-case letters fail while seven with a
        // capital pass, and six capitals fail as well. A user name of two fails and three passes.
        // An address without a dot after the at sign fails.
        QTest::newRow("eight lower-case letters") << "password" << "abcdefgh" << false;
        QTest::newRow("seven with one capital") << "password" << "abcdefG" << true;
        QTest::newRow("six with capitals") << "password" << "ABCDEF" << false;
        QTest::newRow("user name of two") << "username" << "ab" << false;
        QTest::newRow("user name of three") << "username" << "abc" << true;
        QTest::newRow("e-mail") << "email" << "a@b.co" << true;
        QTest::newRow("no e-mail") << "email" << "a@b" << false;
    }

    void signUpFieldRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // The rules are static helpers, so no screen is presented for these rows.
        if (field == QLatin1String("password"))
            QCOMPARE(MYRSignUpViewController::isValidPassword(text), valid);
        else if (field == QLatin1String("username"))
            QCOMPARE(MYRSignUpViewController::isValidUsername(text), valid);
        else
            QCOMPARE(MYRSignUpViewController::isValidEmail(text), valid);
    }

    void invalidSignUpSendsNothing()
    {
        auto *signUp = present<MYRSignUpViewController>("MYRSignUpViewController");
        type(signUp->usernameTextField(), QStringLiteral("newbie"));
        type(signUp->emailTextField(), QStringLiteral("not-an-address"));
        type(signUp->passwordTextField(), QStringLiteral("short"));
        // The button is enabled with all three fields filled. The formats are checked on submit,
        // not by disabling the button.
        QVERIFY(signUp->subscribeButton()->isEnabled());
        signUp->subscribe();
        QCOMPARE(signUp->emailErrorLabel()->text(), orvio::localizedString(QStringLiteral("ERROR_INVALID_EMAIL_FORMAT")));
        QCOMPARE(signUp->passwordErrorLabel()->text(),
                 orvio::localizedString(QStringLiteral("ERROR_INVALID_PASSWORD_FORMAT")));
        QVERIFY(signUp->usernameErrorLabel()->text().isEmpty());
        // 50 ms lets any queued request go out before the test checks that none did.
        QTest::qWait(50);
        QVERIFY(bed.requestsTo(QStringLiteral("/api/s/apple/user")).isEmpty());
    }

    void signUpRefusalGoesUnderItsField()
    {
        auto *signUp = refusedSignUp({QStringLiteral("This e-mail is taken."), QStringLiteral("The Username is odd."),
                                      QStringLiteral("That username is taken."), QStringLiteral("Try again later.")});
        QVERIFY(signUp);
        // Waits on the e-mail label only. The checks after it assume the other labels are set in
        // the same step as this one.
        QVERIFY(ShellTestBed::waitFor([&] { return !signUp->emailErrorLabel()->text().isEmpty(); }));
        QCOMPARE(signUp->emailErrorLabel()->text(), QStringLiteral("This e-mail is taken."));
        // Case-sensitive: "Username" is no "username"; the later message names the field.
        QCOMPARE(signUp->usernameErrorLabel()->text(), QStringLiteral("That username is taken."));
        // A message naming no field still reaches the viewer.
        QCOMPARE(signUp->errorLabel()->text(), QStringLiteral("- The Username is odd.\n- Try again later."));
    }

    void signUpContinuesToTheSurvey()
    {
        auto *signUp = present<MYRSignUpViewController>("MYRSignUpViewController");
        type(signUp->usernameTextField(), QStringLiteral("newviewer"));
        type(signUp->emailTextField(), QStringLiteral("newviewer@orvio.tv"));
        type(signUp->passwordTextField(), QStringLiteral("Sunrise1"));
        // A real sign-up. Success is marked by the survey screen landing on top of the storyboard,
        // and by the session being signed in.
        signUp->subscribe();
        MYRIntroStoryboard *board = controller()->splashViewController();
        QVERIFY(ShellTestBed::waitFor(
            [&] { return qobject_cast<MYRPersonalizeViewController *>(board->topViewController()) != nullptr; }));
        QVERIFY(MYRUserAccessor::sharedInstance()->loggedIn());
    }

    void resetSendsEmailOrUserName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fieldSent");
        QTest::newRow("an e-mail") << QStringLiteral("demo@orvio.tv") << QStringLiteral("email");
        QTest::newRow("a user name") << QStringLiteral("demo") << QStringLiteral("username");
    }

    void resetSendsEmailOrUserName()
    {
        QFETCH(QString, text);
        QFETCH(QString, fieldSent);
        auto *reset = present<MYRResetPasswordViewController>("MYRResetPasswordViewController");
        // Disabled until the field has text.
        QVERIFY(!reset->resetPasswordButton()->isEnabled());
        type(reset->usernameEmailTextField(), text);
        QVERIFY(reset->resetPasswordButton()->isEnabled());
        reset->resetPassword();
        // isVisibleTo(view) instead of isVisible(), because this test never shows the window and
        // isVisible() would stay false.
        QVERIFY(ShellTestBed::waitFor([&] { return reset->infoView()->isVisibleTo(reset->view()); }));
        QVERIFY(reset->inputView()->isHidden());
        // The confirmation is the same general text for both rows and does not repeat the typed
        // value.
        QVERIFY(!reset->infoLabel()->text().contains(text));
        QVERIFY(reset->infoLabel()->text().contains(QStringLiteral("your account's email address")));
        const auto requests = bed.requestsTo(QStringLiteral("/api/s/apple/user/forgot_password"));
        QCOMPARE(requests.size(), 1);
        // One request, with the value in the form field for its kind: the address row sends email
        // and the plain name sends username.
        QCOMPARE(requests[0].formValue(fieldSent), text);
    }

    void resetRefusalShowsTheFirstMessage()
    {
        // Two messages in the refusal. Only the first is shown, without the dashed list of the
        // log-in screen, and the input stays visible for another try.
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/s/apple/user/forgot_password"), 200,
                                          signInReply(false, {QStringLiteral("No such account."), QStringLiteral("x")}),
                                          QStringLiteral("POST")));
        auto *reset = present<MYRResetPasswordViewController>("MYRResetPasswordViewController");
        type(reset->usernameEmailTextField(), QStringLiteral("nobody"));
        reset->resetPassword();
        QVERIFY(ShellTestBed::waitFor([&] { return !reset->errorLabel()->text().isEmpty(); }));
        QCOMPARE(reset->errorLabel()->text(), QStringLiteral("No such account."));
        QVERIFY(!reset->inputView()->isHidden());
    }

    void surveyEvents_data()
    {
        QTest::addColumn<int>("interest");
        QTest::addColumn<bool>("yogaStep");
        // Interest 0 leads to the yoga step, while interest 2 finishes the survey at once.
        QTest::newRow("the first interest asks about yoga") << 0 << true;
        QTest::newRow("another interest ends the survey") << 2 << false;
    }

    void surveyEvents()
    {
        QFETCH(int, interest);
        QFETCH(bool, yogaStep);
        auto *survey = present<MYRPersonalizeViewController>("MYRPersonalizeViewController");
        QPointer<MYRPersonalizeViewController> screen(survey);
        QVERIFY(!survey->submitButton()->isEnabled());
        survey->interestButtons().at(1)->click(); // changed before submitting: only the last counts
        survey->interestButtons().at(interest)->click();
        // Submit stays disabled until an interest is chosen.
        QVERIFY(survey->submitButton()->isEnabled());
        survey->submitButton()->click();
        auto events = callsOf(QStringLiteral("productAnalytics"), QStringLiteral("logEvent"));
        // One event only, and its Category is the interest picked last, not the earlier one.
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].arguments.value(0).toString(), QStringLiteral("Onboarding.Survey"));
        QCOMPARE(events[0].arguments.value(1).toMap().value(QStringLiteral("Category")).toInt(), interest);
        if (yogaStep) {
            // After the first submit the interest page is hidden, the title changes to the yoga
            // question, and submit is disabled again until a yoga choice is made.
            QVERIFY(survey->hasSubmittedOnce());
            QVERIFY(!survey->submitButton()->isEnabled());
            QVERIFY(survey->interestView()->isHidden());
            QCOMPARE(survey->titleLabel()->text(), QStringLiteral("WHERE ARE YOU IN YOUR YOGA PRACTICE?"));
            survey->yogaButtons().at(3)->click();
            survey->submitButton()->click();
            events = callsOf(QStringLiteral("productAnalytics"), QStringLiteral("logEvent"));
            QCOMPARE(events.last().arguments.value(0).toString(), QStringLiteral("Onboarding.SurveyYoga"));
            // Yoga choice 3 is logged as Category 3 under its own event name.
            QCOMPARE(events.last().arguments.value(1).toMap().value(QStringLiteral("Category")).toInt(), 3);
        }
        // Either way the survey ends on the main view controller, and the survey screen is deleted
        // once deferred deletes run.
        QCOMPARE(window->rootViewController(), controller()->mainViewController());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!screen);
    }

    void settingsSignedIn()
    {
        QVERIFY(signedInFromTheStore());
        const auto session = MYRUserAccessor::sharedInstance();
        // Clears the e-mail so the panel falls back to the user name in the e-mail label.
        session->user()->setEmail(QString());
        auto *panel = WJView::viewFactory<MYRSettingsView>();
        QVERIFY(panel);
        QWidget host;
        // Parented to a local host so the panel is deleted with host when the test returns.
        panel->setParent(&host);
        const QString name = session->user()->username();
        // The profile button shows the user name in upper case.
        QCOMPARE(panel->findChild<QAbstractButton *>(QStringLiteral("profileButton"))->text(), name.toUpper());
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("emailLabel"))->text(), name); // no e-mail: the name
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("userIdLabel"))->text(), session->user()->uid());
        const auto &profile = orvio::DeviceProfile::current();
        // The version label is the short version and the build number joined by a dot.
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("versionLabel"))->text(),
                 profile.shortVersion() + QLatin1Char('.') + profile.buildNumber());
        QVERIFY(!panel->findChild<QAbstractButton *>(QStringLiteral("signOutButton"))->isHidden());
        const auto screens = callsOf(QStringLiteral("webAnalytics"), QStringLiteral("sendScreenView"));
        // Making the panel reports a screen view named Settings.
        QCOMPARE(screens.last().arguments.value(0).toString(), QStringLiteral("Settings"));
    }

    void settingsSignedOut_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("aboutY");
        // Expected height and about-button position for each idiom: phone 280 high with about at
        // 40, tablet 320 high with about at 65.
        QTest::newRow("phone") << false << 280 << 40;
        QTest::newRow("tablet") << true << 320 << 65;
    }

    void settingsSignedOut()
    {
        QFETCH(bool, tablet);
        QFETCH(int, height);
        QFETCH(int, aboutY);
        // Starts from the desktop profile and changes only the idiom, so the two rows differ in
        // nothing else.
        orvio::DeviceProfile profile = orvio::DeviceProfile::desktop();
        profile.setIdiom(tablet ? orvio::DeviceProfile::Idiom::Tablet : orvio::DeviceProfile::Idiom::Phone);
        orvio::DeviceProfile::setCurrent(profile);
        auto *panel = WJView::viewFactory<MYRSettingsView>();
        QWidget host;
        panel->setParent(&host);
        QCOMPARE(panel->height(), height);
        auto *about = panel->findChild<QAbstractButton *>(QStringLiteral("aboutButton"));
        auto *privacy = panel->findChild<QAbstractButton *>(QStringLiteral("privacyButton"));
        QCOMPARE(about->y(), aboutY);
        // QRect's bottom is inclusive, so bottom() + 1 is the first row under the about button.
        // For example, y 40 and height 44 give bottom 83, so the next button starts at 84 on the
        // phone. On the tablet a 15-point gap is added.
        QCOMPARE(privacy->y(), about->geometry().bottom() + 1 + (tablet ? 15 : 0));
        QVERIFY(panel->findChild<QAbstractButton *>(QStringLiteral("signOutButton"))->isHidden());
        QVERIFY(panel->findChild<QAbstractButton *>(QStringLiteral("profileButton"))->isHidden());
    }

    void settingsLinksAreHttps()
    {
        auto *panel = WJView::viewFactory<MYRSettingsView>();
        QWidget host;
        panel->setParent(&host);
        // The order of the taps (privacy, terms, edit profile) is the order in which openedUrls is
        // checked.
        panel->privacyTapped();
        panel->termsTapped();
        panel->editProfileTapped();
        QCOMPARE(bed.openedUrls.size(), 3);
        // The privacy link is compared in full, including its anchor. The other two are checked
        // only by path.
        QCOMPARE(bed.openedUrls[0].toString(), QStringLiteral("https://www.orvio.tv/terms-privacy#privacy-policy"));
        QCOMPARE(bed.openedUrls[1].path(), QStringLiteral("/terms-privacy"));
        QCOMPARE(bed.openedUrls[2].path(), QStringLiteral("/user"));
    }

    void signOutFromSettings()
    {
        QVERIFY(signedInFromTheStore());
        // The panel is shown over the main frame, so the session is signed in and the menu loaded
        // first.
        QVERIFY(showMainFrameAndWaitForMenu());
        controller()->displaySettings();
        auto *panel = qobject_cast<MYRSettingsView *>(controller()->settingsView());
        QVERIFY(panel);
        panel->signOutTapped();
        // The panel slid down first, then the session ended.
        QCOMPARE(panel->y(), window->height());
        QVERIFY(!MYRUserAccessor::sharedInstance()->loggedIn());
        QVERIFY(!MYRUserAccessor::sharedInstance()->user());
    }

    // Pictures of the account screens for review, tablet and phone sizes.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("ORVIO_TEST_BINARY_DIR") + QStringLiteral("/screenshots/account");
        // The folder comes from the environment. The test fails if mkpath cannot make it.
        QVERIFY(QDir().mkpath(folder));
        for (const QSize size : {QSize(1024, 768), QSize(568, 320)}) {
            MYRIntroStoryboard *board = storyboard();
            QWidget *view = board->view();
            view->resize(size);
            // The width picks the file suffix, with 600 as the split: 1024 is named tablet and 568
            // phone.
            const QString suffix = size.width() > 600 ? QStringLiteral("tablet") : QStringLiteral("phone");
            QVERIFY(view->grab().save(folder + QStringLiteral("/splash-") + suffix + QStringLiteral(".png")));
            for (const char *name : {"MYRLogInViewController", "MYRSignUpViewController",
                                     "MYRPersonalizeViewController"}) {
                // Each screen is presented, resized, drawn after pending events, saved and
                // dismissed, so the next one is drawn over the splash again.
                MYRViewController *screen = board->instantiateViewControllerWithIdentifier(QString::fromLatin1(name));
                board->presentViewController(screen);
                view->resize(size);
                QCoreApplication::processEvents();
                QVERIFY(view->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name) + QLatin1Char('-')
                                          + suffix + QStringLiteral(".png")));
                board->dismissViewController(screen);
            }
        }
        auto *panel = WJView::viewFactory<MYRSettingsView>();
        QWidget host;
        panel->setParent(&host);
        // Saved signed out, since this test never signs in.
        QVERIFY(panel->grab().save(folder + QStringLiteral("/settings-signed-out.png")));
    }

    // The service's messages, joined by carriage returns, show one under the
    // other wherever they are shown (a plain-text label draws a carriage
    // return as a space).
    void serviceMessagesShowOnTheirOwnLines_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("log-in error") << QStringLiteral("login");
        QTest::newRow("sign-up refusal naming no field") << QStringLiteral("signup");
        QTest::newRow("alert after a sign-in") << QStringLiteral("after sign-in");
        QTest::newRow("the session's alert") << QStringLiteral("session");
    }

    void serviceMessagesShowOnTheirOwnLines()
    {
        QFETCH(QString, where);
        const QStringList messages{QStringLiteral("First message."), QStringLiteral("Second message.")};
        // An active window, so the error popup and labels are laid out and drawn as on screen
        // before they are grabbed.
        QVERIFY(activeWindow());
        QLabel *label = nullptr;
        if (where == QLatin1String("login")) {
            auto *login = refusedLogIn(messages);
            QVERIFY(login);
            QVERIFY(ShellTestBed::waitFor([&] { return !login->errorLabel()->text().isEmpty(); }));
            label = login->errorLabel();
        } else if (where == QLatin1String("signup")) {
            auto *signUp = refusedSignUp(messages);
            QVERIFY(signUp);
            QVERIFY(ShellTestBed::waitFor([&] { return !signUp->errorLabel()->text().isEmpty(); }));
            label = signUp->errorLabel();
        } else {
            storyboard();
            if (where == QLatin1String("after sign-in")) {
                MYRAccountForm::showMessagesAfterSignIn(messages);
            } else {
                // The session's alert is triggered by a renewal reply that carries the messages,
                // answered to autoLoginWithSuccess after a stored sign-in.
                QVERIFY(bed.signInAndQuit(QStringLiteral("demo"), QStringLiteral("demo1234")));
                const QByteArray renewal = QJsonDocument(QJsonObject{
                    {"success", true}, {"uid", "1001"}, {"idToken", "t-2"}, {"passwordHash", "h-2"},
                    {"username", "demo"}, {"subscriptions", QJsonArray{40}},
                    {"messages", QJsonArray::fromStringList(messages)}}).toJson(QJsonDocument::Compact);
                QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/s/renew"), 200, renewal, QStringLiteral("POST")));
                bool done = false;
                MYRUserAccessor::sharedInstance()->autoLoginWithSuccess(
                    [&done](bool, const std::optional<QStringList> &) { done = true; });
                QVERIFY(ShellTestBed::waitFor([&done] { return done; }));
            }
            // Moves the virtual main queue on half a second, after which the alert is expected to
            // be hosted on screen.
            orvio::MainQueue::advanceTime(0.5);
            QVERIFY(controller()->errorView() && controller()->errorView()->host());
            label = controller()->errorView()->textLabel();
        }
        // Handles pending layout before the label is grabbed.
        QCoreApplication::processEvents();
        QVERIFY(label->text().contains(QStringLiteral("- First message.")));
        // Two bands of ink prove the messages sit on separate lines. A carriage return drawn as a
        // space would give one band.
        QCOMPARE(drawnLines(label), 2);
    }

    // Beginning to edit a log-in field (a click into it) hides the error.
    void focusingALogInFieldHidesTheError()
    {
        QVERIFY(activeWindow());
        auto *login = present<MYRLogInViewController>("MYRLogInViewController");
        QCoreApplication::processEvents();
        login->showError(QStringLiteral("Wrong password."));
        QVERIFY(!login->errorLabel()->text().isEmpty());
        // MouseFocusReason makes the focus change look like a click without moving a pointer.
        login->passwordTextField()->setFocus(Qt::MouseFocusReason);
        QVERIFY(login->passwordTextField()->hasFocus());
        QVERIFY(login->errorLabel()->text().isEmpty());
    }

    // The reset-password form has the bar of previous, next and done over its
    // one field, like the other forms.
    void resetPasswordHasKeyboardControls()
    {
        QVERIFY(activeWindow());
        auto *reset = present<MYRResetPasswordViewController>("MYRResetPasswordViewController");
        QCoreApplication::processEvents();
        MYRKeyboardControls *bar = reset->keyboardControls();
        QVERIFY(bar);
        // The bar covers exactly this one field.
        QCOMPARE(bar->fields(), QList<QLineEdit *>{reset->usernameEmailTextField()});
        // Hidden until a field is being edited.
        QVERIFY(!bar->isVisible());
        reset->usernameEmailTextField()->setFocus(Qt::MouseFocusReason);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->activeField(), reset->usernameEmailTextField());
        // done() takes focus away from the field and hides the bar.
        bar->done();
        QVERIFY(!reset->usernameEmailTextField()->hasFocus());
        QVERIFY(!bar->isVisible());
    }

    // Escape does what the close or back control of the front-most account
    // screen does: back from reset password, then the log-in screen closes;
    // the splash has none.
    void escapeLeavesTheAccountScreens()
    {
        QVERIFY(activeWindow());
        MYRIntroStoryboard *board = storyboard();
        auto *login = present<MYRLogInViewController>("MYRLogInViewController");
        // The segue pushes the reset screen over the log-in screen.
        board->performSegue(QStringLiteral("toResetPassword"));
        QVERIFY(qobject_cast<MYRResetPasswordViewController *>(board->topViewController()));
        QCoreApplication::processEvents();
        pressEscape();
        QCOMPARE(board->topViewController(), login);
        pressEscape();
        QCOMPARE(board->topViewController(), board->splashViewController());
        // A third Escape on the splash changes nothing, and the storyboard stays the root.
        pressEscape();
        QCOMPARE(board->topViewController(), board->splashViewController());
        QCOMPARE(window->rootViewController(), board);
    }

    // Escape over the settings panel: a message popup over it closes first,
    // then the sub-page goes back, then the panel closes; the log-in popup closes too.
    void escapeClosesTheSettingsAndPopups()
    {
        QVERIFY(activeWindow());
        QVERIFY(showMainFrameAndWaitForMenu());
        controller()->displaySettings();
        auto *panel = qobject_cast<MYRSettingsView *>(controller()->settingsView());
        QVERIFY(panel);
        panel->aboutTapped();
        // The alert is shown over the about page of the panel, giving three things to close in
        // turn.
        MYRAppController::displayAlertWithMessage(QStringLiteral("Over the panel"), QStringLiteral("Orvio TV"));
        QVERIFY(controller()->errorView()->host());
        QCoreApplication::processEvents();

        pressEscape();
        QVERIFY(!controller()->errorView()->host());
        QVERIFY(!panel->findChild<QWidget *>(QStringLiteral("aboutView"))->isHidden());
        pressEscape();
        QVERIFY(panel->findChild<QWidget *>(QStringLiteral("aboutView"))->isHidden());
        QVERIFY(!panel->findChild<QWidget *>(QStringLiteral("navigationView"))->isHidden());
        // Back from the sub-page, the panel stays centred vertically. Each half is
        // integer-divided: a window 768 high and a panel 320 high give 384 − 160 = 224.
        QCOMPARE(panel->y(), window->height() / 2 - panel->height() / 2);
        pressEscape();
        QCOMPARE(panel->y(), window->height()); // slid down: hideSettings
        QVERIFY(!MYRBackKey::frontMostControl(window.get())); // nothing left to close

        auto *loginPopup = WJView::viewFactory<MYRLoginPopupView>();
        QVERIFY(loginPopup);
        QObject observer;
        int hides = 0;
        orvio::NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(MYRMainViewController::kHideGrayoutNotification), nullptr,
            [&hides](const orvio::Notification &) { ++hides; });
        // Placed in the main frame's view so the back key finds it as the front-most control. Its
        // close posts the hide-grayout notification once.
        loginPopup->setParent(controller()->mainViewController()->view());
        loginPopup->show();
        QCoreApplication::processEvents();
        pressEscape();
        QCOMPARE(hides, 1); // its close: hideLogin
        delete loginPopup;
    }

    // The settings panel as the viewer sees it, on the tablet and the phone,
    // signed in and out: inside the window with a shadow around it; the title
    // and the close control on one line at the top, the close control at the
    // right edge, the first entry right under them; the logo at its foot
    // whole; every text in the app's type face; the pages' "< BACK" whole.
    void settingsPanelLayout_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("tablet, signed in") << false << true;
        QTest::newRow("tablet, signed out") << false << false;
        QTest::newRow("phone, signed in") << true << true;
        QTest::newRow("phone, signed out") << true << false;
    }

    void settingsPanelLayout()
    {
        QFETCH(bool, phone);
        QFETCH(bool, signedIn);
        QVERIFY(onDevice(phone));
        if (signedIn) {
            QVERIFY(signedInFromTheStore());
        }
        QVERIFY(showMainFrameAndWaitForMenu());
        controller()->displaySettings();
        auto *panel = qobject_cast<MYRSettingsView *>(controller()->settingsView());
        QVERIFY(panel);
        QWidget *frame = controller()->mainViewController()->view();
        // The whole panel lies inside the frame.
        QVERIFY(frame->rect().contains(panel->geometry()));

        // The shadow: just under the panel, reaching 25 points beyond it, and darker near the panel.
        QWidget *shadow = MYRPanelShadow::of(panel);
        QVERIFY(shadow && !shadow->isHidden());
        // adjusted(-25, -25, 25, 25) widens every side by 25. A 400×300 panel at (100, 50) gives a
        // 450×350 shadow at (75, 25).
        QCOMPARE(shadow->geometry(), panel->geometry().adjusted(-25, -25, 25, 25));
        const QObjectList &layers = frame->children();
        // The shadow is the sibling just before the panel. Siblings paint in child order, so the
        // panel is drawn over it.
        QCOMPARE(layers.indexOf(shadow) + 1, layers.indexOf(panel));
        const QImage picture = frame->grab().toImage();
        const QPoint edge(panel->geometry().right() + 3, panel->geometry().center().y());
        const QPoint far(panel->geometry().right() + 40, panel->geometry().center().y());
        // Samples a point 3 points past the panel's right edge and one 40 points past it, which is
        // beyond the 25-point shadow. The near point must be more than 4 grey levels darker.
        QVERIFY(qGray(picture.pixel(edge)) + 4 < qGray(picture.pixel(far)));

        // The header line: the close control at the right edge, the first entry under it.
        auto *header = panel->findChild<QWidget *>(QStringLiteral("headerView"));
        auto *title = panel->findChild<QLabel *>(QStringLiteral("settingsTitleLabel"));
        auto *close = panel->findChild<QAbstractButton *>(QStringLiteral("closeButton"));
        // The ink box is in the button's coordinates. Adding the button's offset in the panel puts
        // it in the panel's coordinates.
        const QRect closeInk = inkOf(close, [close](const QString &t) { close->setText(t); }, close->text())
                                   .translated(close->mapTo(panel, QPoint(0, 0)));
        // At most 30 points between the right edge of the drawn cross and the panel's right side.
        QVERIFY2(panel->width() - closeInk.right() <= 30, qPrintable(QString::number(closeInk.right())));
        // The cross and the title line up: their vertical centres differ by 4 points at most.
        QVERIFY(qAbs(closeInk.center().y() - title->mapTo(panel, title->rect().center()).y()) <= 4);
        // Starts at the panel height so hidden buttons never lower it. With no visible entry, the
        // gap would be measured to the panel's bottom and fail.
        int firstEntry = panel->height();
        for (QAbstractButton *entry : panel->findChild<QWidget *>(QStringLiteral("navigationView"))
                                          ->findChildren<QAbstractButton *>()) {
            if (!entry->isHidden())
                firstEntry = std::min(firstEntry, entry->mapTo(panel, QPoint(0, 0)).y());
        }
        // header bottom + 1 is the first row under the header. The first visible entry must start
        // within 12 points of it.
        QVERIFY2(firstEntry - (header->geometry().bottom() + 1) <= 12, qPrintable(QString::number(firstEntry)));

        // The logo at the foot: its frame and the logo in it lie inside the panel.
        auto *mark = panel->findChild<QLabel *>(QStringLiteral("waterMarkImageView"));
        const QRect markFrame(mark->mapTo(panel, QPoint(0, 0)), mark->size());
        QVERIFY2(panel->rect().contains(markFrame), "the logo's frame reaches out of the panel");
        // deviceIndependentSize divides by the device pixel ratio, so a 200×80 pixmap at ratio 2
        // counts as 100×40 points.
        const QSize logo = mark->pixmap().deviceIndependentSize().toSize();
        // The width is compared with the whole label and the height only with its contents rect,
        // so margins count against the height alone.
        QVERIFY(logo.width() <= mark->width() && logo.height() <= mark->contentsRect().height());

        // One type face everywhere, on every page; "< BACK" whole.
        const auto checkFaces = [panel] {
            for (QWidget *widget : panel->findChildren<QWidget *>()) {
                auto *label = qobject_cast<QLabel *>(widget);
                if ((label && !label->text().isEmpty()) || qobject_cast<QAbstractButton *>(widget)) {
                    if (widget->objectName() == QLatin1String("closeButton"))
                        continue; // the cross is a symbol Lato does not draw
                    // QFontInfo gives the family actually resolved for the font, not the one
                    // requested. A missing face therefore fails here even when it was asked for.
                    QVERIFY2(QFontInfo(widget->font()).family() == QLatin1String("Lato"),
                             qPrintable(widget->objectName()));
                }
            }
        };
        // Only the visible page is checked here. The back buttons below are measured on their own.
        checkFaces();
        for (const char *name : {"backFromProfileButton", "backFromAboutButton"}) {
            auto *back = panel->findChild<QAbstractButton *>(QString::fromLatin1(name));
            QCOMPARE(back->text(), QStringLiteral("< BACK"));
            const QRect ink = inkOf(back, [back](const QString &t) { back->setText(t); }, back->text());
            const int needed = QFontMetrics(back->font()).horizontalAdvance(back->text());
            // horizontalAdvance is the width the text needs. Ink narrower by more than 2 pixels
            // means part of it is cut, and the 2 allows for side bearings.
            QVERIFY2(ink.width() >= needed - 2, name); // nothing of it cut
            QVERIFY(ink.left() >= 0);
        }
    }

    // The panel's shadow darkens what lies beside it by its opacity (11 %)
    // at the most; slid below the window on close (the panel is kept), it
    // leaves nothing along the window's bottom edge (the shadow was drawn at
    // full strength there, a band darkening the screen by half).
    void settingsPanelShadowAndItsLeaving_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::newRow("tablet") << false;
        QTest::newRow("phone") << true;
    }

    void settingsPanelShadowAndItsLeaving()
    {
        QFETCH(bool, phone);
        QVERIFY(onDevice(phone));
        QVERIFY(showMainFrameAndWaitForMenu());
        QWidget *frame = controller()->mainViewController()->view();
        QCoreApplication::processEvents();
        // The frame before the panel opens, used as the reference for both the shadow and what is
        // left after closing.
        const QImage before = frame->grab().toImage();

        controller()->displaySettings();
        QWidget *panel = controller()->settingsView();
        QVERIFY(panel);
        QVERIFY(ShellTestBed::waitFor([&] { return frame->rect().contains(panel->geometry()); }));
        const QImage open = frame->grab().toImage();
        // Clipped to the frame with &, so parts of the shadow beyond the window are not sampled.
        const QRect shade = panel->geometry().adjusted(-25, -25, 25, 25) & frame->rect();
        double darkest = 1.0;
        for (int y = shade.top(); y <= shade.bottom(); ++y) {
            for (int x = shade.left(); x <= shade.right(); ++x) {
                // Skips the panel itself and dark pixels below grey 64. There a change of one
                // level moves the ratio a lot: 10 to 9 already gives 0.9.
                if (panel->geometry().contains(x, y) || qGray(before.pixel(x, y)) < 64)
                    continue;
                // The darkening ratio of one pixel. For example, grey 200 before and 178 open
                // gives 0.89.
                darkest = std::min(darkest, double(qGray(open.pixel(x, y))) / qGray(before.pixel(x, y)));
            }
        }
        // At most about 11 % darker, with 2 % slack (0.87), and at least 2 % darker somewhere, so
        // a shadow is really drawn.
        QVERIFY2(darkest >= 0.89 - 0.02 && darkest < 0.98, qPrintable(QString::number(darkest)));

        controller()->hideSettings();
        // Waits until the panel's top has reached the frame's bottom.
        QVERIFY(ShellTestBed::waitFor([&] { return panel->y() >= frame->height(); }));
        QCOMPARE(controller()->settingsView(), panel); // kept until the next panel
        QCoreApplication::processEvents();
        const QImage closed = frame->grab().toImage();
        int changed = 0;
        // Compares the bottom 30 rows with the frame before opening. Any differing pixel counts.
        for (int y = frame->height() - 30; y < frame->height(); ++y) {
            for (int x = 0; x < frame->width(); ++x)
                changed += closed.pixel(x, y) != before.pixel(x, y);
        }
        QCOMPARE(changed, 0);
    }

    // The account forms hold whole in the window, without scrolling, on the
    // tablet and on the phone: nothing runs past the bottom edge, also with
    // an error shown (on the phone "Forgot your password?" and the survey's
    // CONTINUE were cut in half at the edge).
    void accountFormsFitTheWindow_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("screen");
        // Twelve rows: six screens each on the tablet and on the phone.
        for (const bool phone : {false, true}) {
            const char *device = phone ? "phone" : "tablet";
            for (const char *screen : {"log-in", "log-in after an error", "sign-up", "reset password", "survey",
                                       "survey, yoga page"})
                QTest::addRow("%s, %s", device, screen) << phone << QString::fromLatin1(screen);
        }
    }

    void accountFormsFitTheWindow()
    {
        QFETCH(bool, phone);
        QFETCH(QString, screen);
        QVERIFY(onDevice(phone));
        MYRViewController *shown = nullptr;
        if (screen.startsWith(QLatin1String("log-in"))) {
            auto *login = present<MYRLogInViewController>("MYRLogInViewController");
            // A long error, so the label wraps and takes more height in the form.
            if (screen.endsWith(QLatin1String("error")))
                login->showError(QStringLiteral("- Sorry, unrecognized username or password. Have you forgotten your "
                                                "password?"));
            shown = login;
        } else if (screen == QLatin1String("sign-up")) {
            shown = present<MYRSignUpViewController>("MYRSignUpViewController");
        } else if (screen == QLatin1String("reset password")) {
            shown = present<MYRResetPasswordViewController>("MYRResetPasswordViewController");
        } else {
            auto *survey = present<MYRPersonalizeViewController>("MYRPersonalizeViewController");
            if (screen.endsWith(QLatin1String("page"))) {
                // The yoga page is shown by hand, without submitting the survey.
                survey->interestView()->hide();
                survey->yogaView()->show();
            }
            shown = survey;
        }
        // 50 ms lets the layout settle before the scroll range is read.
        QTest::qWait(50);
        auto *area = shown->view()->findChild<QScrollArea *>(QStringLiteral("scrollView"));
        QVERIFY(area);
        // A maximum of 0 means the content fits with nothing to scroll.
        QVERIFY2(area->verticalScrollBar()->maximum() == 0,
                 qPrintable(QStringLiteral("%1 points past the bottom").arg(area->verticalScrollBar()->maximum())));
        const QRect inWindow = window->rect();
        for (QWidget *control : shown->view()->findChildren<QWidget *>()) {
            // Only visible buttons and line edits are checked against the window.
            if (!control->isVisible() || !(qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)))
                continue;
            const QRect at(control->mapTo(window.get(), QPoint(0, 0)), control->size());
            QVERIFY2(inWindow.contains(at), qPrintable(control->objectName()));
        }
    }

    // What a viewer does on a form, with a real pointer (a press and, a
    // moment later, a release): goes to each field and types, then taps the
    // submit button. Nothing of the form moves under the pointer once the
    // first field has brought the keyboard bar up: no error label hides and
    // takes its room away (the log-in error on the first click, a sign-up
    // field's label once the field passes its rule), and the press on the
    // button leaves the field being edited, so the bar stays until the tap
    // is done (it went away on the press, the form grew under the pointer,
    // and the release missed SIGN IN).
    void formsStayStillUnderTheViewer_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("screen");
        for (const bool phone : {false, true}) {
            for (const char *screen : {"log-in", "sign-up"})
                QTest::addRow("%s, %s", phone ? "phone" : "tablet", screen) << phone << QString::fromLatin1(screen);
        }
    }

    void formsStayStillUnderTheViewer()
    {
        QFETCH(bool, phone);
        QFETCH(QString, screen);
        QVERIFY(onDevice(phone));
        QList<QPair<QLineEdit *, QString>> typed;
        QAbstractButton *submit = nullptr;
        if (screen == QLatin1String("log-in")) {
            auto *login = present<MYRLogInViewController>("MYRLogInViewController");
            login->showError(QStringLiteral("- Sorry, unrecognized username or password."));
            typed = {{login->usernameEmailTextField(), QStringLiteral("demo")},
                     {login->passwordTextField(), QStringLiteral("wrong")}};
            submit = login->logInButton();
        } else {
            auto *signUp = present<MYRSignUpViewController>("MYRSignUpViewController");
            typed = {{signUp->usernameTextField(), QStringLiteral("newbie")},
                     {signUp->emailTextField(), QStringLiteral("new@orvio.tv")},
                     {signUp->passwordTextField(), QStringLiteral("Sunrise1")}};
            submit = signUp->subscribeButton();
        }
        QTest::qWait(50);
        // Events go to the QWindow, so Qt picks the widget under the point, as it does for a real
        // pointer, and a moved form makes the release miss.
        QWindow *handle = window->windowHandle();
        const auto centre = [&](QWidget *widget) { return widget->mapTo(window.get(), widget->rect().center()); };
        const auto places = [&] {
            QList<QRect> at;
            for (const auto &[field, text] : typed)
                at.append(QRect(field->mapTo(window.get(), QPoint(0, 0)), field->size()));
            at.append(QRect(submit->mapTo(window.get(), QPoint(0, 0)), submit->size()));
            return at;
        };
        // Press and release 50 ms apart, with a pause afterwards, so any layout change from the
        // press happens before the release.
        const auto tap = [&](QWidget *widget) {
            const QPoint at = centre(widget);
            QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
            QTest::qWait(50);
            QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
            QTest::qWait(50);
        };
        QList<QRect> settled;
        for (const auto &[field, text] : typed) {
            tap(field);
            QVERIFY(field->hasFocus());
            // The reference positions are taken after the first field is focused, because the
            // keyboard bar coming up may move the form once.
            if (settled.isEmpty())
                settled = places(); // the keyboard bar is up
            QCOMPARE(places(), settled);
            QTest::keyClicks(field, text);
            QTest::qWait(50);
            QCOMPARE(places(), settled);
        }
        QVERIFY(submit->isEnabled());
        QSignalSpy taps(submit, &QAbstractButton::clicked);
        const QPoint at = centre(submit);
        // A press alone on the submit button. Positions are checked before the release.
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(50);
        QCOMPARE(places(), settled);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
        // Exactly one clicked signal: the release landed on the same button as the press.
        QCOMPARE(taps.count(), 1);
    }

    void introDots_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("dot");
        // The rows read as pages 1024 points wide. 2100 / 1024 ≈ 2.05 is page index 2, which is
        // dot 3, and 5 × 1024 is the sixth and last page.
        QTest::newRow("first page") << 0 << 1;
        QTest::newRow("2100 points") << 2100 << 3;
        QTest::newRow("last page") << 5 * 1024 << 6;
    }

    void introDots()
    {
        QFETCH(int, offset);
        QFETCH(int, dot);
        auto *intro = WJView::viewFactory<MYRIntroView>();
        QVERIFY(intro);
        QWidget host;
        intro->setParent(&host);
        intro->scrollViewDidScroll(offset);
        QCOMPARE(intro->highlightedDot(), dot);
        // Deleted before host goes. A deleted child leaves its parent's list, so host does not
        // delete it again.
        delete intro;
    }
};

// Makes main(): creates the application and runs each private slot in order, with init() before
// and cleanup() after every test and every data row.
QTEST_MAIN(TestShellAccount)
#include "tst_shell_account.moc"
