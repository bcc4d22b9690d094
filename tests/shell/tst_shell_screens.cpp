// The shell's and the account screens' labels and buttons as a viewer sees
// them, in the real window on the tablet and on the phone: every text fits
// its rect, lies inside the window, overlaps no other text and stands out
// 3:1 from what is under it, on the screen's pixels (LayoutAudit; what
// a screen holds out of view is scrolled to as a viewer does). Each screen
// is also pictured in <build>/screenshots/shell/.
#include "platform/DeviceProfile.h"
#include "platform/LocalizedString.h"
#include "platform/MainQueue.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRNavigationView.h"
#include "shell/account/MYRIntroStoryboard.h"
#include "shell/account/MYRLogInViewController.h"
#include "shell/account/MYRLoginPopupView.h"
#include "shell/account/MYRPersonalizeViewController.h"
#include "shell/account/MYRResetPasswordViewController.h"
#include "shell/account/MYRSettingsView.h"
#include "shell/account/MYRSignUpViewController.h"
#include "tests/shell/MainFrameTestSetup.h"
#include "tests/support/LayoutAudit.h"
#include "toolkit/views/WJViewFactory.h"

#include <QDir>
#include <QLabel>
#include <QtTest>

// Each test function runs once per global row (tablet, then phone); findings from every look()
// gather in m_findings and are checked only by verifyNothingFound() at the end, so one run reports
// every fault on every screen instead of stopping at the first.
class TestShellScreens : public QObject, public MainFrameTestSetup
{
    Q_OBJECT

    QString m_profile;
    // One line per finding, prefixed with the picture's name; begin() empties it, so each test row
    // starts without findings.
    QStringList m_findings;

    // Must be the first call of each test: it reads the global profile row, runs the phone profile
    // only for "phone" (the tablet row runs the desktop profile), then sets up the frame; false
    // when setUp() fails or the window is not exposed in time.
    bool begin()
    {
        QFETCH_GLOBAL(QString, profile);
        m_profile = profile;
        m_findings.clear();
        orvio::DeviceProfile::setCurrent(profile == QLatin1String("phone") ? orvio::DeviceProfile::phone()
                                                                           : orvio::DeviceProfile::desktop());
        if (!setUp())
            return false;
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // Pictures the window as `name` and audits the texts under `root`.
    void look(const QString &name, QWidget *root)
    {
        // Pending layout and paint events are served first, so the picture and the audit see the
        // screen as just changed.
        QCoreApplication::processEvents();
        const QString folder = qEnvironmentVariable("ORVIO_TEST_BINARY_DIR") + QStringLiteral("/screenshots/shell");
        QDir().mkpath(folder);
        // Files are named profile-name.png, e.g. phone-login-error.png, so the two profile rows do
        // not overwrite each other's pictures.
        LayoutAudit::picture(window.get())
            .save(folder + QLatin1Char('/') + m_profile + QLatin1Char('-') + name + QStringLiteral(".png"));
        // runScrolled receives a way to grab the window anew, so it can picture the screen again
        // after scrolling to what lies out of view.
        const auto picture = [this] { return LayoutAudit::picture(window.get()); };
        for (const LayoutFinding &finding : LayoutAudit(window.get()).within(root).runScrolled(picture))
            m_findings << name + QStringLiteral(": ") + LayoutAudit::describe(finding);
    }

    // The failure message joins every finding, one per line.
    void verifyNothingFound() { QVERIFY2(m_findings.isEmpty(), qPrintable(m_findings.join(QLatin1Char('\n')))); }

    // Signed in through the session, as the log-in screen does: the account's name is known.
    static bool signIn()
    {
        bool done = false;
        // The callback's arguments are ignored: only its arrival is awaited, and the session's
        // loggedIn() state decides the result.
        MYRUserAccessor::sharedInstance()->loginWithUsername(
            QStringLiteral("demo"), QStringLiteral("demo1234"),
            [&done](bool, const std::optional<QStringList> &) { done = true; });
        return ShellTestBed::waitFor([&done] { return done; }) && MYRUserAccessor::sharedInstance()->loggedIn();
    }

    // Builds the screen from the splash storyboard by its identifier and presents it on top;
    // callers cast it to the type they expect.
    MYRViewController *present(const char *identifier)
    {
        MYRIntroStoryboard *board = controller()->splashViewController();
        MYRViewController *screen = board->instantiateViewControllerWithIdentifier(QString::fromLatin1(identifier));
        board->presentViewController(screen);
        return screen;
    }

private slots:
    // Global data: every test function runs once for each of these rows.
    void initTestCase_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::newRow("tablet") << QStringLiteral("tablet");
        QTest::newRow("phone") << QStringLiteral("phone");
    }

    // Qt runs this after every test row, even one that failed early, so the frame is torn down and
    // the device profile restored before the next row.
    void cleanup()
    {
        tearDown();
        orvio::DeviceProfile::resetCurrent();
    }

    void accountScreens()
    {
        QVERIFY(begin());
        // The splash comes first, since each account screen below is presented from its
        // storyboard.
        controller()->displaySplash();
        MYRIntroStoryboard *board = controller()->splashViewController();
        look(QStringLiteral("splash"), board->view());

        auto *login = qobject_cast<MYRLogInViewController *>(present("MYRLogInViewController"));
        look(QStringLiteral("login"), login->view());
        // A two-item message joined by a carriage return, so the error label holds more than one
        // line of text to fit.
        login->showError(QStringLiteral("- The user name or password is not right.\r- Try again."));
        look(QStringLiteral("login-error"), login->view());

        // The reset screen is reached through the log-in screen's segue, not through present(),
        // and is found as the storyboard's top controller.
        board->performSegue(QStringLiteral("toResetPassword"));
        auto *reset = qobject_cast<MYRResetPasswordViewController *>(board->topViewController());
        QVERIFY(reset);
        look(QStringLiteral("reset"), reset->view());
        board->dismissViewController(login);

        auto *signUp = qobject_cast<MYRSignUpViewController *>(present("MYRSignUpViewController"));
        look(QStringLiteral("signup"), signUp->view());
        signUp->isFormValid(); // every field empty: all three errors
        look(QStringLiteral("signup-errors"), signUp->view());
        board->dismissViewController(signUp);

        auto *survey = qobject_cast<MYRPersonalizeViewController *>(present("MYRPersonalizeViewController"));
        look(QStringLiteral("survey"), survey->view());
        // Choosing the first interest and submitting leaves the survey in its answered state,
        // pictured as survey-yoga.
        survey->interestButtons().at(0)->click();
        survey->submitButton()->click();
        look(QStringLiteral("survey-yoga"), survey->view());
        verifyNothingFound();
    }

    void settingsPanel_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }

    void settingsPanel()
    {
        // The row decides whether the demo account signs in first; signed out, the pictures carry
        // a -signed-out name.
        QFETCH(bool, signedIn);
        QVERIFY(begin());
        if (signedIn)
            QVERIFY(signIn());
        QVERIFY(showMainFrameAndWaitForMenu());
        // From the menu, as the viewer opens it: the grey-out stays under the panel.
        controller()->showNavigation();
        controller()->mainViewController()->navigationView()->settingsButton()->click();
        // The settings button opens the panel after a delay on the main queue; advancing that
        // queue by the same delay runs the opening call without waiting.
        orvio::MainQueue::advanceTime(MYRNavigationView::kSettingsDelaySeconds);
        auto *panel = qobject_cast<MYRSettingsView *>(controller()->settingsView());
        QVERIFY(panel);
        const QString name = signedIn ? QStringLiteral("settings") : QStringLiteral("settings-signed-out");
        look(name, panel);
        // The menu kept the grey-out for the panel: the frame beside it is dimmed.
        const QImage shot = window->grab().toImage();
        // Samples the pixel four in from the bottom-right corner; a grey value under 160 of 255
        // counts as dimmed.
        QVERIFY(qGray(shot.pixel(window->width() - 4, window->height() - 4)) < 160);
        if (signedIn) {
            // A profile page exists only for a signed-in account; going back returns to the
            // panel's first page, where about is opened next.
            panel->profileTapped();
            look(name + QStringLiteral("-profile"), panel);
            panel->backFromProfileTapped();
        }
        panel->aboutTapped();
        look(name + QStringLiteral("-about"), panel);
        verifyNothingFound();
    }

    void sideMenuAndTopBar_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out") << false;
    }

    void sideMenuAndTopBar()
    {
        QFETCH(bool, signedIn);
        QVERIFY(begin());
        if (signedIn)
            QVERIFY(signIn());
        QVERIFY(showMainFrameAndWaitForMenu());
        MYRMainViewController *main = controller()->mainViewController();
        // Empty when signed in, so names read e.g. topbar-title and topbar-title-signed-out.
        const QString suffix = signedIn ? QString() : QStringLiteral("-signed-out");
        look(QStringLiteral("topbar-logo") + suffix, main->topBarView());
        // The same top bar is audited with the logo, a long title and the localized search-results
        // title, each a different text to fit.
        main->setHearderTitle(QStringLiteral("Meditation for every day"));
        look(QStringLiteral("topbar-title") + suffix, main->topBarView());
        main->setHearderTitle(orvio::localizedString(QString::fromLatin1(MYRMainViewController::kSearchResultsKey)));
        look(QStringLiteral("topbar-search") + suffix, main->topBarView());
        controller()->showNavigation();
        look(QStringLiteral("menu") + suffix, main->navigationView());
        verifyNothingFound();
    }

    void popups()
    {
        QVERIFY(begin());
        QVERIFY(showMainFrameAndWaitForMenu());
        // A static call that shows the alert in the controller's error view, whose popup is
        // audited next.
        MYRAppController::displayAlertWithMessage(QStringLiteral("- The first message.\r- The second message."),
                                                  orvio::localizedString(QStringLiteral("APP_NAME")));
        look(QStringLiteral("popup-message"), controller()->errorView()->popupView());
        controller()->errorView()->closeTapped();
        // Events are served after closing, so the closed popup is gone before the next one is
        // shown and pictured.
        QCoreApplication::processEvents();

        MYRAppController::displayNotificationAlert();
        look(QStringLiteral("popup-notification"), controller()->notificationView()->popupView());
        controller()->notificationView()->closeTapped();
        QCoreApplication::processEvents();

        // The log-in popup is built directly by the view factory, so the test parents it to the
        // main frame and places it itself.
        auto *loginPopup = WJView::viewFactory<MYRLoginPopupView>();
        QVERIFY(loginPopup);
        QWidget *frame = controller()->mainViewController()->view();
        loginPopup->setParent(frame);
        // Centred by halving the spare room: a 300-wide popup in a 1000-wide frame goes to x 350,
        // and likewise for the height.
        loginPopup->move((frame->width() - loginPopup->width()) / 2, (frame->height() - loginPopup->height()) / 2);
        loginPopup->show();
        look(QStringLiteral("popup-login"), loginPopup);
        verifyNothingFound();
    }
};

QTEST_MAIN(TestShellScreens)
#include "tst_shell_screens.moc"
