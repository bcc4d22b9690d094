// The account screens against the stand-in over HTTPS: the splash and its
// preview reel, log-in, sign-up, reset password, the survey and the settings
// panel.
#include "platform/DeviceProfile.h"
#include "platform/LocalizedString.h"
#include "platform/MainQueue.h"
#include "service/MYRUser.h"
#include "service/MYRUserAccessor.h"
#include "shell/account/MYRAccountForm.h"
#include "shell/account/MYRIntroStoryboard.h"
#include "shell/account/MYRIntroView.h"
#include "shell/account/MYRLogInViewController.h"
#include "shell/account/MYRPersonalizeViewController.h"
#include "shell/account/MYRResetPasswordViewController.h"
#include "shell/account/MYRSettingsView.h"
#include "shell/account/MYRSignUpViewController.h"
#include "shell/account/MYRSplashViewController.h"
#include "tests/shell/MainFrameTestSetup.h"
#include "toolkit/views/WJViewFactory.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

void type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, text);
}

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

class TestShellAccount : public QObject, public MainFrameTestSetup
{
    Q_OBJECT

    MYRIntroStoryboard *storyboard()
    {
        controller()->displaySplash();
        return controller()->splashViewController();
    }

    template <typename T> T *present(const char *identifier)
    {
        MYRIntroStoryboard *board = storyboard();
        board->view();
        auto *screen = qobject_cast<T *>(board->instantiateViewControllerWithIdentifier(QString::fromLatin1(identifier)));
        board->presentViewController(screen);
        return screen;
    }

    QList<orvio::ServiceCall> callsOf(const QString &client, const QString &operation)
    {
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
        QVERIFY(bed.signInAndQuit(QStringLiteral("demo"), QStringLiteral("demo1234")));
        MYRUserAccessor::resetSharedInstance();
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        splash->viewWillAppear();
        QVERIFY(!splash->loginButton()->isEnabled());
        QVERIFY(splash->loginButton()->isHidden());
        QVERIFY(splash->signupButton()->isHidden());
    }

    // The splash shown again after a sign-out (the menu's sign-in entry)
    // offers log-in and sign-up again; they were hidden when the log-in
    // screen closed on a signed-in session.
    void splashShownAgainFollowsTheSession()
    {
        MYRSplashViewController *splash = storyboard()->splashViewController();
        storyboard()->view();
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
        splash->viewWillAppear();
        QVERIFY(splash->loginButton()->isHidden());
        MYRUserAccessor::sharedInstance()->setLoggedIn(false);
        controller()->displaySplash();
        QVERIFY(!splash->loginButton()->isHidden() && splash->loginButton()->isEnabled());
        QVERIFY(!splash->signupButton()->isHidden() && splash->signupButton()->isEnabled());
    }

    void previewReelAsksForItsStream()
    {
        MYRSplashViewController *splash = storyboard()->splashViewController();
        storyboard()->view();
        QUrl presented;
        MYRSplashViewController::setVideoPresenter([&](const QUrl &url, MYRSplashViewController *) { presented = url; });
        splash->previewTapped();
        QVERIFY(ShellTestBed::waitFor([&] { return presented.isValid(); }));
        QCOMPARE(presented.path(), QStringLiteral("/media/hls/stream.m3u8"));
        QCOMPARE(presented.scheme(), QStringLiteral("https"));
        QCOMPARE(bed.requestsTo(QStringLiteral("/api/media/900001")).size(), 1);
    }

    void previewReelWithoutStreamShowsNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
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
        QVERIFY(ShellTestBed::waitFor([&] { return !bed.requestsTo(path).isEmpty(); }));
        QTest::qWait(100);
        QCOMPARE(requested.size(), 0);
    }

    void backgroundIsAddedOnce()
    {
        auto *login = present<MYRLogInViewController>("MYRLogInViewController");
        QWidget *view = login->view();
        view->resize(800, 600);
        view->resize(1024, 768);
        QCoreApplication::processEvents();
        QVERIFY(login->hasAddedBg());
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
        QVERIFY(!login->logInButton()->isEnabled());
        if (!username.isEmpty())
            type(login->usernameEmailTextField(), username);
        if (!password.isEmpty())
            type(login->passwordTextField(), password);
        QCOMPARE(login->logInButton()->isEnabled(), enabled);
        const QColor background = login->logInButton()->palette().color(QPalette::Button);
        QCOMPARE(background, enabled ? MYRAccountForm::enabledButtonColor() : QColor(Qt::lightGray));
    }

    void failedLogInShowsTheMessages_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("text");
        QTest::newRow("two messages") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                      << QStringLiteral("- a\r- b");
        QTest::newRow("no message") << QStringList{} << orvio::localizedString(QStringLiteral("ERROR_INVALID_EMAIL"));
    }

    void failedLogInShowsTheMessages()
    {
        QFETCH(QStringList, messages);
        QFETCH(QString, text);
        QVERIFY(bed.service.overrideRoute(QStringLiteral("/api/s/login"), 200, signInReply(false, messages),
                                          QStringLiteral("POST")));
        auto *login = present<MYRLogInViewController>("MYRLogInViewController");
        type(login->usernameEmailTextField(), QStringLiteral("demo"));
        type(login->passwordTextField(), QStringLiteral("wrong"));
        login->login();
        QVERIFY(login->closeButton()->isHidden());
        QVERIFY(ShellTestBed::waitFor([&] { return !login->errorLabel()->text().isEmpty(); }));
        QCOMPARE(login->errorLabel()->text(), text);
        QCOMPARE(login->errorLabel()->palette().color(QPalette::WindowText), MYRAccountForm::errorColor());
        QVERIFY(!login->closeButton()->isHidden());
        QVERIFY(!login->logInButton()->isEnabled());
        QCOMPARE(login->usernameEmailTextField()->text(), QStringLiteral("demo"));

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
        QTest::keyClick(login->passwordTextField(), Qt::Key_Return);
        QVERIFY(ShellTestBed::waitFor([&] { return window->rootViewController() == controller()->mainViewController(); }));
        QVERIFY(MYRUserAccessor::sharedInstance()->loggedIn());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the dismissed screen goes
        QVERIFY(!screen);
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
        QVERIFY(signUp->subscribeButton()->isEnabled());
        signUp->subscribe();
        QCOMPARE(signUp->emailErrorLabel()->text(), orvio::localizedString(QStringLiteral("ERROR_INVALID_EMAIL_FORMAT")));
        QCOMPARE(signUp->passwordErrorLabel()->text(),
                 orvio::localizedString(QStringLiteral("ERROR_INVALID_PASSWORD_FORMAT")));
        QVERIFY(signUp->usernameErrorLabel()->text().isEmpty());
        QTest::qWait(50);
        QVERIFY(bed.requestsTo(QStringLiteral("/api/s/apple/user")).isEmpty());
    }

    void signUpRefusalGoesUnderItsField()
    {
        QVERIFY(bed.service.overrideRoute(
            QStringLiteral("/api/s/apple/user"), 200,
            signInReply(false, {QStringLiteral("This e-mail is taken."), QStringLiteral("The Username is odd."),
                                QStringLiteral("That username is taken."), QStringLiteral("Try again later.")}),
            QStringLiteral("POST")));
        auto *signUp = present<MYRSignUpViewController>("MYRSignUpViewController");
        type(signUp->usernameTextField(), QStringLiteral("newbie"));
        type(signUp->emailTextField(), QStringLiteral("new@orvio.tv"));
        type(signUp->passwordTextField(), QStringLiteral("Sunrise1"));
        signUp->subscribe();
        QVERIFY(ShellTestBed::waitFor([&] { return !signUp->emailErrorLabel()->text().isEmpty(); }));
        QCOMPARE(signUp->emailErrorLabel()->text(), QStringLiteral("This e-mail is taken."));
        // Case-sensitive: "Username" is no "username"; the later message names the field.
        QCOMPARE(signUp->usernameErrorLabel()->text(), QStringLiteral("That username is taken."));
        // A message naming no field still reaches the viewer.
        QCOMPARE(signUp->errorLabel()->text(), QStringLiteral("- The Username is odd.\r- Try again later."));
    }

    void signUpContinuesToTheSurvey()
    {
        auto *signUp = present<MYRSignUpViewController>("MYRSignUpViewController");
        type(signUp->usernameTextField(), QStringLiteral("newviewer"));
        type(signUp->emailTextField(), QStringLiteral("newviewer@orvio.tv"));
        type(signUp->passwordTextField(), QStringLiteral("Sunrise1"));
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
        QVERIFY(!reset->resetPasswordButton()->isEnabled());
        type(reset->usernameEmailTextField(), text);
        QVERIFY(reset->resetPasswordButton()->isEnabled());
        reset->resetPassword();
        QVERIFY(ShellTestBed::waitFor([&] { return reset->infoView()->isVisibleTo(reset->view()); }));
        QVERIFY(reset->inputView()->isHidden());
        QVERIFY(!reset->infoLabel()->text().contains(text));
        QVERIFY(reset->infoLabel()->text().contains(QStringLiteral("your account's email address")));
        const auto requests = bed.requestsTo(QStringLiteral("/api/s/apple/user/forgot_password"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].formValue(fieldSent), text);
    }

    void resetRefusalShowsTheFirstMessage()
    {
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
        QVERIFY(survey->submitButton()->isEnabled());
        survey->submitButton()->click();
        auto events = callsOf(QStringLiteral("productAnalytics"), QStringLiteral("logEvent"));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].arguments.value(0).toString(), QStringLiteral("Onboarding.Survey"));
        QCOMPARE(events[0].arguments.value(1).toMap().value(QStringLiteral("Category")).toInt(), interest);
        if (yogaStep) {
            QVERIFY(survey->hasSubmittedOnce());
            QVERIFY(!survey->submitButton()->isEnabled());
            QVERIFY(survey->interestView()->isHidden());
            QCOMPARE(survey->titleLabel()->text(), QStringLiteral("WHERE ARE YOU IN YOUR YOGA PRACTICE?"));
            survey->yogaButtons().at(3)->click();
            survey->submitButton()->click();
            events = callsOf(QStringLiteral("productAnalytics"), QStringLiteral("logEvent"));
            QCOMPARE(events.last().arguments.value(0).toString(), QStringLiteral("Onboarding.SurveyYoga"));
            QCOMPARE(events.last().arguments.value(1).toMap().value(QStringLiteral("Category")).toInt(), 3);
        }
        QCOMPARE(window->rootViewController(), controller()->mainViewController());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!screen);
    }

    void settingsSignedIn()
    {
        QVERIFY(bed.signInAndQuit(QStringLiteral("demo"), QStringLiteral("demo1234")));
        MYRUserAccessor::resetSharedInstance();
        const auto session = MYRUserAccessor::sharedInstance();
        session->setLoggedIn(true);
        session->user()->setEmail(QString());
        auto *panel = WJView::viewFactory<MYRSettingsView>();
        QVERIFY(panel);
        QWidget host;
        panel->setParent(&host);
        const QString name = session->user()->username();
        QCOMPARE(panel->findChild<QAbstractButton *>(QStringLiteral("profileButton"))->text(), name.toUpper());
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("emailLabel"))->text(), name); // no e-mail: the name
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("userIdLabel"))->text(), session->user()->uid());
        const auto &profile = orvio::DeviceProfile::current();
        QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("versionLabel"))->text(),
                 profile.shortVersion() + QLatin1Char('.') + profile.buildNumber());
        QVERIFY(!panel->findChild<QAbstractButton *>(QStringLiteral("signOutButton"))->isHidden());
        const auto screens = callsOf(QStringLiteral("webAnalytics"), QStringLiteral("sendScreenView"));
        QCOMPARE(screens.last().arguments.value(0).toString(), QStringLiteral("Settings"));
    }

    void settingsSignedOut_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("aboutY");
        QTest::newRow("phone") << false << 280 << 40;
        QTest::newRow("tablet") << true << 320 << 65;
    }

    void settingsSignedOut()
    {
        QFETCH(bool, tablet);
        QFETCH(int, height);
        QFETCH(int, aboutY);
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
        QCOMPARE(privacy->y(), about->geometry().bottom() + 1 + (tablet ? 15 : 0));
        QVERIFY(panel->findChild<QAbstractButton *>(QStringLiteral("signOutButton"))->isHidden());
        QVERIFY(panel->findChild<QAbstractButton *>(QStringLiteral("profileButton"))->isHidden());
    }

    void settingsLinksAreHttps()
    {
        auto *panel = WJView::viewFactory<MYRSettingsView>();
        QWidget host;
        panel->setParent(&host);
        panel->privacyTapped();
        panel->termsTapped();
        panel->editProfileTapped();
        QCOMPARE(bed.openedUrls.size(), 3);
        QCOMPARE(bed.openedUrls[0].toString(), QStringLiteral("https://www.orvio.tv/terms-privacy#privacy-policy"));
        QCOMPARE(bed.openedUrls[1].path(), QStringLiteral("/terms-privacy"));
        QCOMPARE(bed.openedUrls[2].path(), QStringLiteral("/user"));
    }

    void signOutFromSettings()
    {
        QVERIFY(bed.signInAndQuit(QStringLiteral("demo"), QStringLiteral("demo1234")));
        MYRUserAccessor::resetSharedInstance();
        MYRUserAccessor::sharedInstance()->setLoggedIn(true);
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
        QVERIFY(QDir().mkpath(folder));
        for (const QSize size : {QSize(1024, 768), QSize(568, 320)}) {
            MYRIntroStoryboard *board = storyboard();
            QWidget *view = board->view();
            view->resize(size);
            const QString suffix = size.width() > 600 ? QStringLiteral("tablet") : QStringLiteral("phone");
            QVERIFY(view->grab().save(folder + QStringLiteral("/splash-") + suffix + QStringLiteral(".png")));
            for (const char *name : {"MYRLogInViewController", "MYRSignUpViewController",
                                     "MYRPersonalizeViewController"}) {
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
        QVERIFY(panel->grab().save(folder + QStringLiteral("/settings-signed-out.png")));
    }

    void introDots_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("dot");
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
        delete intro;
    }
};

QTEST_MAIN(TestShellAccount)
#include "tst_shell_account.moc"
