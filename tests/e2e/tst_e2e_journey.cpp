// The viewer's journey through the real application in a real window (xcb on
// Xvfb, Mesa GL): the application's own start-up against the stand-in
// service, driven through its widgets with synthesized pointer and key input,
// one step after the other, with a screenshot after each step and a check of
// what the viewer sees. At the end: no plain-HTTP request, no request sent
// twice, and no Qt warning in the whole run.
#include "app/AppLaunch.h"
#include "app/LaunchOptions.h"
#include "platform/TlsTrust.h"
#include "screens/browse/MYRCollectionView.h"
#include "screens/browse/MYRHomeView.h"
#include "screens/browse/MYRSubCategoryView.h"
#include "screens/browse/MYRTitleCell.h"
#include "screens/browse/MYRTitlesGridView.h"
#include "screens/browse/MYRTitlesListModel.h"
#include "screens/browse/MYRTitlesListView.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRMpvVideoWidget.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerSlider.h"
#include "screens/browse/MYRPlaylistView.h"
#include "screens/details/MYRDetailsView.h"
#include "screens/guides/MYRGuideCell.h"
#include "screens/guides/MYRGuidesTitlesGridView.h"
#include "screens/guides/MYRGuideDetailsView.h"
#include "screens/guides/MYRGuidePanels.h"
#include "screens/guides/MYRGuideWelcomeView.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRAppController.h"
#include "shell/MYRMainViewController.h"
#include "shell/MYRButton.h"
#include "shell/MYRErrorView.h"
#include "shell/MYRNavigationView.h"
#include "shell/MYRNotificationView.h"
#include "shell/MYRViewController.h"
#include "shell/MYRWindow.h"
#include "screens/browse/MYRFilterButton.h"
#include "screens/browse/MYRFiltersListViewController.h"
#include "service/model/MYRNode.h"
#include "shell/account/MYRIntroStoryboard.h"
#include "shell/account/MYRLogInViewController.h"
#include "shell/account/MYRSplashViewController.h"
#include "tests/e2e/AppTestMain.h"
#include "tests/e2e/JourneyDriver.h"
#include "tests/support/DevService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMutex>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

// Every Qt warning of the run, whoever printed it; passed on to the test log too.
QMutex warningsMutex;
QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        QMutexLocker lock(&warningsMutex);
        warnings.append(QStringLiteral("[%1] %2").arg(QString::fromLatin1(context.category), message));
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

// The device the application shows: the tablet, or the phone with
// ORVIO_DEVICE_PROFILE=phone (as the application reads it).
orvio::DeviceProfile::Idiom deviceIdiom()
{
    return qEnvironmentVariable("ORVIO_DEVICE_PROFILE") == QLatin1String("phone") ? orvio::DeviceProfile::Idiom::Phone
                                                                                    : orvio::DeviceProfile::Idiom::Tablet;
}

// ORVIO_JOURNEY_SHOTS_DIR, else the build's screenshots/journey (the phone's: journey-phone).
QString shotsFolder()
{
    const QString chosen = qEnvironmentVariable("ORVIO_JOURNEY_SHOTS_DIR");
    if (!chosen.isEmpty())
        return chosen;
    const bool phone = deviceIdiom() == orvio::DeviceProfile::Idiom::Phone;
    return QStringLiteral(ORVIO_JOURNEY_SHOTS_DIR) + (phone ? QStringLiteral("-phone") : QString());
}

} // namespace

class TestJourney : public QObject
{
    Q_OBJECT

    DevService m_service;
    std::unique_ptr<orvio::AppLaunch> m_launch;
    JourneyDriver m_driver{shotsFolder()};
    QElapsedTimer m_wallTime;
    QString m_searchedTitle;
    QImage m_beforeDetails; // the search results before the title's details opened over them
    QList<qsizetype> m_stepStarts;  // the log's size as each step began
    QList<qsizetype> m_inputStarts; // ...and as each step or input of the viewer began
    bool m_failed = false;
    QString m_findings; // the layout audit's findings of the step under way

    static MYRAppController *controller() { return MYRAppController::sharedInstance(); }
    MYRWindow *window() const { return m_launch ? m_launch->delegate().window() : nullptr; }
    MYRMainViewController *frame() const { return controller()->mainViewController(); }

    // The screen in front, by class: the window's root controller; inside the
    // account screens the scene in front; inside the main frame an overlay
    // that is on screen, else the content view's front-most screen.
    QString frontScreen() const
    {
        if (!window() || !window()->rootViewController())
            return QStringLiteral("none");
        MYRViewController *root = window()->rootViewController();
        if (auto *intro = qobject_cast<MYRIntroStoryboard *>(root))
            return QString::fromLatin1(intro->topViewController()->metaObject()->className());
        if (root != frame())
            return QString::fromLatin1(root->metaObject()->className());
        for (QWidget *overlay : {controller()->detailsView2(), controller()->detailsView1(),
                                 controller()->guideDetailsView(), controller()->settingsView()}) {
            if (overlay && m_driver.isSeen(overlay))
                return QString::fromLatin1(overlay->metaObject()->className());
        }
        QWidget *content = frame()->frontMostContentSubview();
        return content ? QString::fromLatin1(content->metaObject()->className()) : QStringLiteral("empty");
    }

    // The step's screenshot, then the layout audit of that picture. Its
    // findings fail the step once the step has run to its end (cleanup()),
    // so the journey goes on and one run lists the findings of every step.
    // False when the screenshot could not be taken.
    bool screen(const QString &step)
    {
        if (!m_driver.screenshot(step))
            return false;
        addFindings(m_driver.auditScreenshot());
        return true;
    }

    // Findings of an audit fail the step at its end, as the layout audit's do.
    void addFindings(const QString &findings)
    {
        if (!findings.isEmpty())
            m_findings += (m_findings.isEmpty() ? QString() : QStringLiteral("\n")) + findings;
    }

    // While a menu, panel or popup is open, the screen outside it lies under
    // its veil, fully shown (the main frame's grey-out, or the popup's own).
    void checkDimmed(const QImage &picture, QWidget *veil, const QList<const QWidget *> &overlays, const QString &what)
    {
        addFindings(m_driver.auditDimmed(picture, veil, overlays, what));
    }

    // Once an overlay has closed, the screen is as it was before it opened
    // (the last screenshot against `before`), but for what changed on purpose.
    void checkRestored(const QImage &before, const QList<const QWidget *> &changedOnPurpose, const QString &what)
    {
        addFindings(m_driver.auditRestored(before, m_driver.lastPicture(), changedOnPurpose, what));
    }

    bool screenIs(const QString &className, int timeoutMs = 15000)
    {
        if (JourneyDriver::waitFor([&] { return frontScreen() == className; }, timeoutMs))
            return true;
        qInfo().noquote() << "expected" << className << "in front, seeing" << frontScreen();
        return false;
    }

    // The text on screen; where it is shown but scrolled out of view (the
    // phone's small window), the viewer scrolls to it first.
    bool textSeen(const QString &text, int timeoutMs = 15000)
    {
        if (JourneyDriver::waitFor([&] { return m_driver.seenText(text) || !m_driver.shownTexts(text).isEmpty(); },
                                   timeoutMs))
            m_driver.scrollToText(text);
        if (JourneyDriver::waitFor([&] { return m_driver.seenText(text) != nullptr; }, timeoutMs))
            return true;
        qInfo().noquote() << "no" << text << "on screen; seen:" << m_driver.seenTexts().join(QStringLiteral(" | "));
        return false;
    }

    // The title cells of `root` that are on screen with their cover's node.
    QList<MYRTitleCell *> seenCells(QWidget *root) const
    {
        QList<MYRTitleCell *> cells;
        for (MYRTitleCell *cell : root->findChildren<MYRTitleCell *>()) {
            if (cell->node() && m_driver.isSeen(cell))
                cells.append(cell);
        }
        return cells;
    }

    // The side menu from the top bar's button, waited for until it has slid
    // in; the frame beside it lies under the grey-out.
    bool openSideMenu()
    {
        if (!m_driver.click(frame()->showNavigationButton()))
            return false;
        MYRNavigationView *menu = frame()->navigationView();
        if (!JourneyDriver::waitFor([&] {
                return m_driver.isSeen(menu) && menu->x() == 0 && controller()->categoriesLoaded();
            }))
            return false;
        checkDimmed(m_driver.settledPicture(), frame()->grayOutView(), {menu}, QStringLiteral("side-menu-dimmed"));
        return true;
    }

    // The grey-out beside the side menu tapped: the menu slides out and the grey-out goes.
    bool closeSideMenuOnTheGrayout()
    {
        QWidget *grayOut = frame()->grayOutView();
        return m_driver.click(grayOut, QPoint(grayOut->width() - 24, grayOut->height() / 2)) && menuClosed()
               && JourneyDriver::waitFor([&] { return !m_driver.isSeen(grayOut); });
    }

    static MYRMoviePlayerController *player() { return MYRMoviePlayerController::sharedPlayer(); }

    // A new media plays full screen with the controls over it and draws real frames.
    bool playerShowsFrames(quint64 mediaBefore)
    {
        MYRPlayerControlsViewController *controls = MYRPlayerControlsViewController::sharedInstance();
        const bool shown = JourneyDriver::waitFor(
            [&] {
                auto *video = qobject_cast<MYRMpvVideoWidget *>(player()->view());
                return player()->playbackNumber() > mediaBefore && player()->isFullscreen() && video
                       && m_driver.isSeen(video) && video->framesDrawn() >= 5 && m_driver.isSeen(controls->view())
                       && player()->playbackState() == MYRMoviePlayer::PlaybackStatePlaying;
            },
            30000);
        if (!shown) {
            auto *video = qobject_cast<MYRMpvVideoWidget *>(player()->view());
            qInfo() << "player: media" << player()->playbackNumber() << "full screen" << player()->isFullscreen()
                    << "state" << player()->playbackState() << "at" << player()->currentPlaybackTime() << "video seen"
                    << m_driver.isSeen(video) << "frames" << (video ? video->framesDrawn() : -1) << "controls seen"
                    << m_driver.isSeen(controls->view()) << "video window" << (video ? video->window() : nullptr)
                    << "app window" << window();
        }
        return shown;
    }

    // The player's bars, brought back with a tap on the picture when they have
    // hidden. Bars on their way out (the controls hide after a while) still
    // count as shown until they are out: the tap waits for them.
    bool showControls()
    {
        MYRPlayerControlsViewController *controls = MYRPlayerControlsViewController::sharedInstance();
        JourneyDriver::waitFor([&] {
            const QList<QAbstractAnimation *> moves = controls->findChildren<QAbstractAnimation *>();
            return std::none_of(moves.cbegin(), moves.cend(), [](const QAbstractAnimation *move) {
                return move->state() == QAbstractAnimation::Running;
            });
        }, 3000);
        if (!controls->isShowingControls() && !m_driver.click(controls->view()))
            return false;
        const auto shown = [&] { return controls->isShowingControls() && m_driver.isSeen(controls->bottomBarView()); };
        if (JourneyDriver::waitFor(shown))
            return true;
        qInfo() << "the controls count as shown:" << controls->isShowingControls() << "; their bottom bar lies at"
                << controls->bottomBarView()->geometry() << "in their view at" << controls->view()->geometry();
        return false;
    }

    // The centre of a slider's handle, in the slider.
    static QPoint handleCentre(QSlider *slider)
    {
        const QStyleOptionSlider option = JourneyDriver::sliderOption(slider);
        return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    }

    // "hh:mm:ss" or "mm:ss" as seconds; -1 when it is neither.
    static int elapsedSeconds(const QString &text)
    {
        int seconds = 0;
        const QStringList parts = text.trimmed().split(QLatin1Char(':'));
        if (parts.size() < 2)
            return -1;
        for (const QString &part : parts) {
            bool ok = false;
            seconds = seconds * 60 + part.toInt(&ok);
            if (!ok)
                return -1;
        }
        return seconds;
    }

    // The details closed with their close button; the grey-out fades away with them.
    bool closeDetails(MYRDetailsView *details)
    {
        return m_driver.click(details->closeButton())
               && JourneyDriver::waitFor([&] { return !controller()->detailsView1() && !controller()->detailsView2(); })
               && JourneyDriver::waitFor([&] { return !m_driver.isSeen(frame()->grayOutView()); });
    }

    // Known fault, left to the HTTP client's owners: a request may fail with
    // "Send failure: Broken pipe" on a kept-alive connection the stand-in has
    // closed, and the connection-failure popup shows. The viewer closes it
    // with OK; the journey goes on.
    bool noConnectionFailurePopup()
    {
        const auto popup = [&]() -> QAbstractButton * {
            for (MYRErrorView *error : window()->findChildren<MYRErrorView *>()) {
                if (m_driver.isSeen(error))
                    return error->findChild<QAbstractButton *>(QStringLiteral("closeButton"));
            }
            return nullptr;
        };
        QAbstractButton *ok = popup();
        if (!ok)
            return true;
        qInfo("known fault: the connection-failure popup");
        // The popup pops in before its button can be tapped.
        JourneyDriver::waitFor([&] { return m_driver.isSeen(ok); }, 2000);
        QTest::qWait(400);
        return m_driver.click(ok) && JourneyDriver::waitFor([&] { return popup() == nullptr; });
    }

    // The settings panel from the side menu, slid in with its sign-out.
    bool openSettings()
    {
        if (!openSideMenu() || !m_driver.click(frame()->navigationView()->settingsButton())
            || !screenIs(QStringLiteral("MYRSettingsView")) || !textSeen(QStringLiteral("SIGN OUT")))
            return false;
        QTest::qWait(600);
        return true;
    }

    bool menuClosed()
    {
        MYRNavigationView *menu = frame()->navigationView();
        return JourneyDriver::waitFor([&] { return !m_driver.isSeen(menu) || menu->geometry().right() <= 0; });
    }

private slots:
    void initTestCase()
    {
        previousHandler = qInstallMessageHandler(recordWarnings);
        m_wallTime.start();
        QVERIFY(m_service.start());
        orvio::LaunchOptions options;
        options.endpointsUrl = m_service.endpointsUrl();
        options.deviceIdiom = deviceIdiom();
        m_launch = std::make_unique<orvio::AppLaunch>(options);
        m_driver.setBeforeInput([this] { m_inputStarts.append(m_service.requests().size()); });
    }

    // Signed out, the start-up goes from the loading screen to the splash.
    void launchSignedOutShowsTheSplash()
    {
        QVERIFY(!m_launch->launch().has_value());
        QVERIFY(window());
        m_driver.setWindow(window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(screenIs(QStringLiteral("MYRSplashViewController")));
        MYRSplashViewController *splash = controller()->splashViewController()->splashViewController();
        QVERIFY(JourneyDriver::waitFor([&] { return m_driver.isSeen(splash->loginButton()); }));
        QVERIFY(m_driver.isSeen(splash->signupButton()));
        QVERIFY(screen(QStringLiteral("splash")));
    }

    // The splash's preview reel: the service names it, it plays full screen
    // with the controls over it, and closing it brings the splash back.
    void splashPreviewReel()
    {
        const quint64 mediaBefore = player()->playbackNumber();
        QVERIFY(m_driver.clickText(QStringLiteral("▶  WATCH PREVIEW")));
        QVERIFY(playerShowsFrames(mediaBefore));
        QVERIFY(JourneyDriver::waitFor([&] { return player()->currentPlaybackTime() > 0.5; }));
        QVERIFY(screen(QStringLiteral("preview-reel")));
        MYRPlayerControlsViewController *controls = MYRPlayerControlsViewController::sharedInstance();
        QVERIFY(showControls());
        QVERIFY(m_driver.click(controls->view()->findChild<QAbstractButton *>(QStringLiteral("closeButton"))));
        QVERIFY(JourneyDriver::waitFor([&] { return !m_driver.isSeen(player()->view()) && !m_driver.isSeen(controls->view()); }));
        QVERIFY(screenIs(QStringLiteral("MYRSplashViewController")));
        MYRSplashViewController *splash = controller()->splashViewController()->splashViewController();
        QVERIFY(JourneyDriver::waitFor([&] { return m_driver.isSeen(splash->loginButton()); }));
    }

    // The log-in screen from the splash, the demo account typed in, and the
    // home screen with its rows painted.
    void logInShowsHomeRows()
    {
        MYRSplashViewController *splash = controller()->splashViewController()->splashViewController();
        QVERIFY(m_driver.click(splash->loginButton()));
        QVERIFY(screenIs(QStringLiteral("MYRLogInViewController")));
        auto *login = qobject_cast<MYRLogInViewController *>(controller()->splashViewController()->topViewController());
        QVERIFY(login);
        QVERIFY(JourneyDriver::waitFor([&] { return m_driver.isSeen(login->usernameEmailTextField()); }));
        QVERIFY(!login->logInButton()->isEnabled());
        QVERIFY(screen(QStringLiteral("log-in")));

        QVERIFY(m_driver.typeInto(login->usernameEmailTextField(), QStringLiteral("demo@orvio.tv")));
        QVERIFY(m_driver.typeInto(login->passwordTextField(), QStringLiteral("demo1234")));
        QCOMPARE(login->passwordTextField()->echoMode(), QLineEdit::Password);
        QVERIFY(login->logInButton()->isEnabled());
        QVERIFY(screen(QStringLiteral("log-in-typed")));
        QVERIFY(m_driver.click(login->logInButton()));

        QVERIFY(screenIs(QStringLiteral("MYRHomeView"), 20000));
        auto *home = qobject_cast<MYRHomeView *>(controller()->homeView());
        QVERIFY(home);
        // Rows painted: each row on screen has its title and covers with titles
        // (on the phone the viewer scrolls down past the carousel to the first row).
        const auto rowsPainted = [&] {
            int painted = 0;
            for (MYRTitlesListView *row : home->rows())
                painted += m_driver.isSeen(row) && !seenCells(row).isEmpty();
            return painted >= 1;
        };
        MYRTitleCell *firstCell = nullptr;
        QVERIFY(JourneyDriver::waitFor([&] {
            const QList<MYRTitlesListView *> rows = home->rows();
            const QList<MYRTitleCell *> cells =
                rows.isEmpty() ? QList<MYRTitleCell *>() : rows.first()->findChildren<MYRTitleCell *>();
            firstCell = cells.isEmpty() ? nullptr : cells.first();
            return rowsPainted() || (firstCell && firstCell->node() && firstCell->isVisible());
        }));
        if (!rowsPainted())
            QVERIFY(m_driver.scrollIntoView(firstCell));
        QVERIFY(JourneyDriver::waitFor(rowsPainted));
        QVERIFY(textSeen(QStringLiteral("CONTINUE WATCHING")));
        // The demo account's recently watched titles lead, then the catalogue's rows.
        QVERIFY(textSeen(QStringLiteral("Hatha Balance")));
        QVERIFY(textSeen(QStringLiteral("NEW AND NOTEWORTHY")));
        QVERIFY(MYRUserAccessor::sharedInstance()->loggedIn());
        QVERIFY(screen(QStringLiteral("home")));
    }

    // The side menu from the top bar's menu button: the viewer's name and the
    // pillars with their sub-categories.
    // A tap on the grey-out beside it closes it: the home screen is as it was.
    void sideMenuListsThePillars()
    {
        const QImage before = m_driver.settledPicture();
        QVERIFY(openSideMenu());
        QVERIFY(textSeen(QStringLiteral("demo")));
        QVERIFY(textSeen(QStringLiteral("YOGA CLASSES")));
        QVERIFY(textSeen(QStringLiteral("WORKOUTS")));
        QVERIFY(screen(QStringLiteral("side-menu")));
        QVERIFY(closeSideMenuOnTheGrayout());
        QVERIFY(screen(QStringLiteral("side-menu-closed")));
        checkRestored(before, {}, QStringLiteral("side-menu-closed"));
    }

    // A pillar from the menu: its screen, with the pillar's name in the top bar.
    void pillarFromTheMenu()
    {
        QVERIFY(openSideMenu());
        QVERIFY(m_driver.clickText(QStringLiteral("Yoga")));
        QVERIFY(screenIs(QStringLiteral("MYRCategoryView")));
        QVERIFY(menuClosed());
        QVERIFY(textSeen(QStringLiteral("YOGA")));
        QVERIFY(JourneyDriver::waitFor([&] { return !seenCells(frame()->frontMostContentSubview()).isEmpty(); }));
        QVERIFY(screen(QStringLiteral("pillar")));
    }

    // A sub-category from the menu, then one value of its first facet chosen
    // from the filter list: the grid holds that style's classes only.
    void subCategoryWithAFacetFilter()
    {
        QVERIFY(openSideMenu());
        QVERIFY(m_driver.clickText(QStringLiteral("YOGA CLASSES")));
        QVERIFY(screenIs(QStringLiteral("MYRSubCategoryView")));
        QVERIFY(menuClosed());
        auto *subCategory = qobject_cast<MYRSubCategoryView *>(frame()->frontMostContentSubview());
        QVERIFY(subCategory);
        QVERIFY(textSeen(QStringLiteral("YOGA CLASSES")));
        QVERIFY(JourneyDriver::waitFor([&] { return m_driver.isSeen(subCategory->filterButton(0)); }));
        QVERIFY(JourneyDriver::waitFor([&] { return !seenCells(subCategory).isEmpty(); }));
        QVERIFY(screen(QStringLiteral("sub-category")));

        QVERIFY(m_driver.click(subCategory->filterButton(0)));
        QVERIFY(textSeen(QStringLiteral("Vinyasa")));
        QVERIFY(screen(QStringLiteral("sub-category-filter-list")));
        const int requestsBefore = m_service.requests().size();
        QVERIFY(m_driver.clickText(QStringLiteral("Vinyasa")));
        QVERIFY(JourneyDriver::waitFor([&] {
            const QVariantMap chosen = subCategory->selectedFilters().value(QStringLiteral("0")).toMap();
            return chosen.value(QStringLiteral("value")).toString() == QLatin1String("vinyasa");
        }));
        // The grid asks for the filtered list and shows it.
        QVERIFY(JourneyDriver::waitFor([&] {
            const QList<DevServiceRequest> sent = m_service.requests();
            for (qsizetype i = requestsBefore; i < sent.size(); ++i) {
                if (sent.at(i).path.startsWith(QStringLiteral("/api/videos/classic_facet/"))
                    && sent.at(i).query.contains(QStringLiteral("vinyasa")))
                    return true;
            }
            return false;
        }));
        QVERIFY(JourneyDriver::waitFor([&] { return !subCategory->titlesGridView()->isUpdating(); }));
        if (subCategory->filtersListViewController() && m_driver.isSeen(subCategory->filtersListViewController()->view()))
            QVERIFY(m_driver.click(subCategory->hideFiltersListbutton()));
        QVERIFY(JourneyDriver::waitFor([&] { return !seenCells(subCategory).isEmpty(); }));
        for (MYRTitleCell *cell : seenCells(subCategory))
            QVERIFY2(cell->titleLabel()->text().contains(QStringLiteral("Vinyasa"), Qt::CaseInsensitive)
                         || !cell->titleLabel()->isVisible(),
                     qPrintable(cell->titleLabel()->text()));
        QVERIFY(screen(QStringLiteral("sub-category-filtered")));
    }

    // The main frame's search field: a term typed and sent with Return shows
    // the search results.
    void searchFromTheTopBar()
    {
        QVERIFY(m_driver.click(frame()->searchButton()));
        QLineEdit *field = frame()->searchTextField();
        // The field grows from a tenth of its width while it fades in.
        QVERIFY(JourneyDriver::waitFor([&] { return m_driver.isSeen(field) && field->width() > 150; }));
        QTest::qWait(600);
        QVERIFY(m_driver.typeInto(field, QStringLiteral("hatha")));
        m_driver.pressKey(Qt::Key_Return);
        QVERIFY(screenIs(QStringLiteral("MYRSearchResultsView")));
        QVERIFY(textSeen(QStringLiteral("SEARCH RESULTS")));
        QWidget *results = frame()->frontMostContentSubview();
        QVERIFY(JourneyDriver::waitFor([&] { return !seenCells(results).isEmpty(); }));
        const QList<MYRTitleCell *> cells = seenCells(results);
        m_searchedTitle = cells.first()->node()->title();
        QVERIFY(m_searchedTitle.contains(QStringLiteral("Hatha"), Qt::CaseInsensitive));
        QVERIFY(screen(QStringLiteral("search-results")));
        m_beforeDetails = m_driver.lastPicture();
    }

    // A tap on the first result: the title's details slide over the frame.
    void titleDetailsFromTheResults()
    {
        QWidget *results = frame()->frontMostContentSubview();
        const QList<MYRTitleCell *> cells = seenCells(results);
        QVERIFY(!cells.isEmpty());
        QVERIFY(m_driver.click(cells.first()));
        QVERIFY(screenIs(QStringLiteral("MYRDetailsView")));
        auto *details = qobject_cast<MYRDetailsView *>(controller()->detailsView1());
        QVERIFY(details);
        QVERIFY(JourneyDriver::waitFor([&] { return details->node() && details->titleLabel()->text() == m_searchedTitle; }));
        QVERIFY(textSeen(m_searchedTitle));
        // Wait for the slide to end before the picture.
        const bool slid = JourneyDriver::waitFor([&] { return details->y() <= 0; });
        QVERIFY2(slid, qPrintable(QStringLiteral("details at (%1,%2) %3x%4 in a parent of %5x%6")
                                      .arg(details->x()).arg(details->y()).arg(details->width()).arg(details->height())
                                      .arg(details->parentWidget() ? details->parentWidget()->width() : -1)
                                      .arg(details->parentWidget() ? details->parentWidget()->height() : -1)));
        QTest::qWait(600);
        QVERIFY(screen(QStringLiteral("title-details")));
        checkDimmed(m_driver.lastPicture(), frame()->grayOutView(), {details}, QStringLiteral("title-details-dimmed"));
    }

    // WATCH: the title plays full screen on libmpv with the controls over it
    // (a real frame drawn, the position moving); pause holds the position; a
    // drag of the slider's handle to the middle seeks there; close returns to
    // the details, whose watch area now offers to resume.
    void watchPauseScrubCloseResume()
    {
        auto *details = qobject_cast<MYRDetailsView *>(controller()->detailsView1());
        QVERIFY(details);
        QVERIFY(JourneyDriver::waitFor([&] { return m_driver.isSeen(details->watchButton()); }));
        QVERIFY(details->watchLabel()->text().startsWith(QStringLiteral("WATCH FULL")));
        const quint64 mediaBefore = player()->playbackNumber();
        QVERIFY(m_driver.click(details->watchButton()));
        QVERIFY(playerShowsFrames(mediaBefore));
        MYRPlayerControlsViewController *controls = MYRPlayerControlsViewController::sharedInstance();
        QVERIFY(JourneyDriver::waitFor([&] { return controls->titleLabel()->text() == m_searchedTitle; }));
        QVERIFY(textSeen(m_searchedTitle));
        QVERIFY(JourneyDriver::waitFor([&] { return player()->currentPlaybackTime() > 0.5; }));
        QVERIFY(screen(QStringLiteral("playing")));

        // Pause: the position stops moving.
        QVERIFY(showControls());
        QVERIFY(m_driver.click(controls->actionButton()));
        QVERIFY(JourneyDriver::waitFor([&] { return player()->playbackState() == MYRMoviePlayer::PlaybackStatePaused; }));
        const double pausedAt = player()->currentPlaybackTime();
        QTest::qWait(500);
        QCOMPARE(player()->currentPlaybackTime(), pausedAt);
        QVERIFY(screen(QStringLiteral("paused")));

        // Scrub to the middle of the title.
        const double duration = player()->duration();
        QVERIFY2(duration > 150, qPrintable(QString::number(duration)));
        QVERIFY(showControls());
        MYRPlayerSlider *slider = controls->slider();
        QVERIFY(m_driver.drag(slider, handleCentre(slider), QPoint(slider->width() / 2, slider->height() / 2)));
        QVERIFY(JourneyDriver::waitFor([&] {
            return qAbs(player()->currentPlaybackTime() - duration / 2) < duration * 0.05 && !controls->isScrubbing();
        }));
        QVERIFY(JourneyDriver::waitFor([&] { return elapsedSeconds(controls->timerLabel()->text()) >= 60; }));
        QVERIFY(screen(QStringLiteral("scrubbed")));

        // Close: back on the details, which offer to resume.
        QVERIFY(showControls());
        QVERIFY(m_driver.click(controls->view()->findChild<QAbstractButton *>(QStringLiteral("closeButton"))));
        QVERIFY(JourneyDriver::waitFor([&] { return !m_driver.isSeen(player()->view()) && !m_driver.isSeen(controls->view()); }));
        QVERIFY(screenIs(QStringLiteral("MYRDetailsView")));
        QVERIFY(JourneyDriver::waitFor([&] { return details->watchLabel()->text().startsWith(QStringLiteral("RESUME FULL")); }));
        QVERIFY(JourneyDriver::waitFor([&] { return m_driver.isSeen(details->watchButton()); }));
        QVERIFY(screen(QStringLiteral("details-resume")));
    }

    // The details' playlist button adds the title (the button then offers to
    // remove it); the menu's playlist entry shows the playlist screen with
    // the title; in edit mode the title is chosen and removed.
    void playlistAddThenRemove()
    {
        auto *details = qobject_cast<MYRDetailsView *>(controller()->detailsView1());
        QVERIFY(details);
        MYRButton *playlistButton = details->actionsPlaylistActionButton();
        QVERIFY(JourneyDriver::waitFor([&] { return m_driver.isSeen(playlistButton) && playlistButton->isEnabled(); }));
        QCOMPARE(playlistButton->text(), QStringLiteral("ADD TO PLAYLIST"));
        QVERIFY(m_driver.click(playlistButton));
        QVERIFY(JourneyDriver::waitFor([&] {
            return playlistButton->text() == QLatin1String("REMOVE FROM PLAYLIST") && playlistButton->isEnabled();
        }));
        QVERIFY(MYRUserAccessor::sharedInstance()->playlistIds().contains(details->node()->nid()));
        QTest::qWait(300);
        QVERIFY(noConnectionFailurePopup());
        QVERIFY(screen(QStringLiteral("details-in-playlist")));

        QVERIFY(closeDetails(details));
        // The results as they were, but for the covers (the title played now shows how far it was watched).
        QVERIFY(screen(QStringLiteral("details-closed")));
        QList<const QWidget *> covers;
        for (MYRTitleCell *cell : seenCells(frame()->frontMostContentSubview()))
            covers.append(cell);
        checkRestored(m_beforeDetails, covers, QStringLiteral("details-closed"));
        QVERIFY(openSideMenu());
        QVERIFY(m_driver.click(frame()->navigationView()->playlistButton()));
        QVERIFY(screenIs(QStringLiteral("MYRPlaylistView")));
        QVERIFY(menuClosed());
        auto *playlist = qobject_cast<MYRPlaylistView *>(frame()->frontMostContentSubview());
        QVERIFY(playlist);
        QVERIFY(textSeen(QStringLiteral("MY PLAYLIST")));
        QVERIFY(JourneyDriver::waitFor([&] { return seenCells(playlist).size() == 1; }));
        QCOMPARE(seenCells(playlist).first()->node()->title(), m_searchedTitle);
        QVERIFY(screen(QStringLiteral("playlist")));

        QVERIFY(m_driver.click(playlist->headerView()->button()));
        QVERIFY(JourneyDriver::waitFor([&] { return playlist->editMode(); }));
        QVERIFY(m_driver.click(seenCells(playlist).first()));
        QVERIFY(JourneyDriver::waitFor([&] { return m_driver.isSeen(frame()->removeButton()); }));
        QCOMPARE(frame()->removeButton()->text(), QStringLiteral("REMOVE (1)"));
        QVERIFY(screen(QStringLiteral("playlist-edit")));
        QVERIFY(m_driver.click(frame()->removeButton()));
        QVERIFY(JourneyDriver::waitFor([&] { return MYRUserAccessor::sharedInstance()->playlistIds().isEmpty(); }));
        QVERIFY(JourneyDriver::waitFor([&] { return seenCells(playlist).isEmpty() && !playlist->editMode(); }));
        QVERIFY(screen(QStringLiteral("playlist-empty")));
    }

    // The guides screen from the menu; a guide's details; "Get Started" joins
    // it and the welcome panel pops in; its start button shows the first day;
    // the day's video plays full screen and is closed.
    void guidesJoinAndPlayADay()
    {
        QVERIFY(openSideMenu());
        QVERIFY(m_driver.click(frame()->navigationView()->guidesButton()));
        QVERIFY(screenIs(QStringLiteral("MYRGuidesView")));
        QVERIFY(menuClosed());
        QWidget *guides = frame()->frontMostContentSubview();
        // The guides listed (at least two), the first one's cell on screen. The
        // grid makes its cells as they come on screen: on the phone the featured
        // guide above the list fills the window, and the viewer scrolls down.
        auto *grid = guides->findChild<MYRGuidesTitlesGridView *>();
        auto *list = grid ? grid->findChild<MYRCollectionView *>() : nullptr;
        QVERIFY(list);
        QVERIFY(JourneyDriver::waitFor([&] { return list->numberOfItems() >= 2 && !grid->isUpdating(); }));
        // The guide's cell (the featured guide above the list bears the same name).
        const auto calmCell = [&]() -> MYRGuideCell * {
            for (MYRGuideCell *cell : list->findChildren<MYRGuideCell *>()) {
                QWidget *top = window()->childAt(cell->mapTo(window(), cell->rect().center()));
                if (cell->guide() && cell->isVisible() && top && (top == cell || cell->isAncestorOf(top) || top->isAncestorOf(cell))
                    && cell->titleLabel()->text() == QLatin1String("7 Days of Calm"))
                    return cell;
            }
            return nullptr;
        };
        QTest::qWait(300); // the list lays out its cells
        QVERIFY(m_driver.scrollUntil(list, true, [&] { return calmCell() != nullptr; }));
        MYRGuideCell *calm = calmCell();
        QVERIFY(calm && m_driver.scrollIntoView(calm));
        QVERIFY(textSeen(QStringLiteral("7 Days of Calm")));
        QVERIFY(screen(QStringLiteral("guides")));

        QVERIFY(m_driver.click(calm->titleLabel()));
        QVERIFY(screenIs(QStringLiteral("MYRGuideDetailsView")));
        auto *guide = qobject_cast<MYRGuideDetailsView *>(controller()->guideDetailsView());
        QVERIFY(guide);
        QVERIFY(JourneyDriver::waitFor([&] { return guide->guideStatus() == 2; }));
        QVERIFY(textSeen(QStringLiteral("Get Started")));
        QTest::qWait(600);
        QVERIFY(screen(QStringLiteral("guide-details")));
        checkDimmed(m_driver.lastPicture(), frame()->grayOutView(), {guide}, QStringLiteral("guide-details-dimmed"));

        QVERIFY(m_driver.clickText(QStringLiteral("Get Started")));
        MYRGuideWelcomeView *welcome = nullptr;
        QVERIFY(JourneyDriver::waitFor([&] {
            welcome = MYRGuidePanels::guideWelcomeView();
            return welcome && m_driver.isSeen(welcome);
        }));
        QVERIFY(JourneyDriver::waitFor([&] { return guide->guideStatus() == 3; }));

        // Over the welcome panel, the offer of a reminder for the next day: not now.
        QVERIFY(textSeen(QStringLiteral("Stay on track")));
        QVERIFY(screen(QStringLiteral("guide-reminder-offer")));
        for (MYRNotificationView *offer : window()->findChildren<MYRNotificationView *>()) {
            if (m_driver.isSeen(offer))
                checkDimmed(m_driver.lastPicture(), offer->grayoutView(), {offer->popupView()},
                            QStringLiteral("guide-reminder-offer-dimmed"));
        }
        QVERIFY(m_driver.clickText(QStringLiteral("Not now")));
        QVERIFY(JourneyDriver::waitFor([&] { return !m_driver.seenText(QStringLiteral("Stay on track")); }));
        QTest::qWait(400);
        QVERIFY(screen(QStringLiteral("guide-welcome")));
        checkDimmed(m_driver.lastPicture(), welcome->grayoutView(), {welcome->popupView()},
                    QStringLiteral("guide-welcome-dimmed"));
        QAbstractButton *start = welcome->findChild<QAbstractButton *>(QStringLiteral("startButton"));
        QVERIFY(start);
        QVERIFY(m_driver.click(start));
        QVERIFY(JourneyDriver::waitFor([&] { return !MYRGuidePanels::guideWelcomeView() || !m_driver.isSeen(MYRGuidePanels::guideWelcomeView()); }));
        MYRGuideDayDetailsListView *day = guide->guideDayDetailsListView();
        QVERIFY(JourneyDriver::waitFor([&] { return day && day->guideDay() && m_driver.isSeen(guide->dayView()); }));
        QVERIFY(textSeen(QStringLiteral("WATCH NOW")));
        QTest::qWait(600);
        QVERIFY(screen(QStringLiteral("guide-day")));

        const quint64 mediaBefore = player()->playbackNumber();
        QVERIFY(m_driver.clickText(QStringLiteral("WATCH NOW")));
        QVERIFY(playerShowsFrames(mediaBefore));
        QVERIFY(JourneyDriver::waitFor([&] { return player()->currentPlaybackTime() > 0.5; }));
        QVERIFY(screen(QStringLiteral("guide-day-playing")));
        MYRPlayerControlsViewController *controls = MYRPlayerControlsViewController::sharedInstance();
        QVERIFY(showControls());
        QVERIFY(m_driver.click(controls->view()->findChild<QAbstractButton *>(QStringLiteral("closeButton"))));
        QVERIFY(JourneyDriver::waitFor([&] { return !m_driver.isSeen(player()->view()) && !m_driver.isSeen(controls->view()); }));
        QVERIFY(screenIs(QStringLiteral("MYRGuideDetailsView")));
        QVERIFY(m_driver.click(guide->findChild<QAbstractButton *>(QStringLiteral("closeButton"))));
        QVERIFY(JourneyDriver::waitFor([&] { return !controller()->guideDetailsView(); }));
        QVERIFY(screenIs(QStringLiteral("MYRGuidesView")));
        QVERIFY(JourneyDriver::waitFor([&] { return !m_driver.isSeen(frame()->grayOutView()); }));
        QVERIFY(screen(QStringLiteral("guides-joined")));
    }

    // The settings panel from the menu, over the grey-out the menu kept for
    // it; closed with its ✕, it leaves the screen as it was; opened again.
    void settingsPanelFromTheMenu()
    {
        const QImage before = m_driver.settledPicture();
        QVERIFY(openSettings());
        QVERIFY(screen(QStringLiteral("settings")));
        QWidget *panel = controller()->settingsView();
        checkDimmed(m_driver.lastPicture(), frame()->grayOutView(), {panel}, QStringLiteral("settings-dimmed"));
        QVERIFY(m_driver.click(panel->findChild<QAbstractButton *>(QStringLiteral("closeButton"))));
        QVERIFY(JourneyDriver::waitFor([&] { return !m_driver.isSeen(panel) && !m_driver.isSeen(frame()->grayOutView()); }));
        QVERIFY(screen(QStringLiteral("settings-closed")));
        checkRestored(before, {}, QStringLiteral("settings-closed"));
        QVERIFY(openSettings());
        QVERIFY(screen(QStringLiteral("settings-again")));
        checkDimmed(m_driver.lastPicture(), frame()->grayOutView(), {controller()->settingsView()},
                    QStringLiteral("settings-again-dimmed"));
    }

    // Sign-out from the settings panel: the session ends and the home screen
    // is shown again, signed out; the menu's sign-in entry leads to the splash.
    void signOutThenTheSplash()
    {
        QWidget *settings = controller()->settingsView();
        QVERIFY(settings);
        QVERIFY(m_driver.click(settings->findChild<QAbstractButton *>(QStringLiteral("signOutButton"))));
        QVERIFY(JourneyDriver::waitFor([] { return !MYRUserAccessor::sharedInstance()->loggedIn(); }));
        QVERIFY(screenIs(QStringLiteral("MYRHomeView")));
        QVERIFY(JourneyDriver::waitFor([&] { return !m_driver.isSeen(frame()->grayOutView()); }));
        QVERIFY(screen(QStringLiteral("signed-out-home")));
        QVERIFY(noConnectionFailurePopup());
        QVERIFY(openSideMenu());
        QVERIFY(textSeen(QStringLiteral("Log In/ Sign Up")));
        QVERIFY(!m_driver.seenText(QStringLiteral("demo")));
        QVERIFY(screen(QStringLiteral("signed-out-menu")));
        QVERIFY(m_driver.click(frame()->navigationView()->signInButton()));
        QVERIFY(screenIs(QStringLiteral("MYRSplashViewController")));
        QVERIFY(screen(QStringLiteral("splash-again")));
        MYRSplashViewController *splash = controller()->splashViewController()->splashViewController();
        QVERIFY(JourneyDriver::waitFor([&] { return m_driver.isSeen(splash->loginButton()); }));
    }

    // Every request of the journey went over TLS, each is one the service
    // answers (a route of the stand-in), and none was sent twice
    // (same method, target and body) in answer to one input of the viewer (a
    // tap, a drag, a typed text; each step's start counts as one too).
    // Later inputs may read again what the screens show (the home screen is
    // rebuilt after sign-in, sign-out and each change of the playlist or the
    // joined guides; the guide screen reloads after a join), but a request
    // that changes something is never repeated in the whole run. Allowed
    // repeats within one input, each made by design:
    // - the pillar list and its sub-categories (/api/vocabulary/...): the
    //   side menu, the home screen and the facet list each ask for them;
    // - the viewer's playlist (GET /api/user/playlist): the playlist screen
    //   and the player's playlist strip each reload it when it changes;
    // - a stream's playlist (/media/...m3u8): the media engine reads it once
    //   to recognise the stream and once to play it.
    // The viewer's guide (POST /api/user/guide/<nid>, the token in the body)
    // is a read, checked like the GET requests.
    void noPlainHttpAndNoRequestSentTwice()
    {
        const QList<DevServiceRequest> sent = m_service.requests();
        QVERIFY(sent.size() > 20);
        static const QRegularExpression postRead(QStringLiteral("^/api/user/guide/\\d+$"));
        static const QRegularExpression allowedRepeat(
            QStringLiteral("^(/api/vocabulary/.*|/api/user/playlist|/media/.*\\.m3u8)$"));
        QStringList plain;
        QStringList unknown;
        QHash<QString, int> counts;
        qsizetype input = 0;
        for (qsizetype i = 0; i < sent.size(); ++i) {
            const DevServiceRequest &request = sent.at(i);
            while (input < m_inputStarts.size() && m_inputStarts.at(input) <= i)
                ++input;
            if (!request.tls)
                plain.append(request.method + QLatin1Char(' ') + request.target);
            if (!request.routed)
                unknown.append(request.method + QLatin1Char(' ') + request.target);
            const bool read = request.method == QLatin1String("GET") || postRead.match(request.path).hasMatch();
            if (read && allowedRepeat.match(request.path).hasMatch())
                continue;
            const QString scope = read ? QStringLiteral("input %1: ").arg(input) : QString();
            ++counts[scope + request.method + QLatin1Char(' ') + request.target + QLatin1Char(' ')
                     + QString::fromLatin1(request.body.toBase64())];
        }
        QVERIFY2(plain.isEmpty(), qPrintable(plain.join(QLatin1Char('\n'))));
        // The stand-in answers exactly the service's calls: a request none of
        // its routes answers is one the client should not make.
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QLatin1Char('\n'))));
        QStringList twice;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > 1)
                twice.append(QStringLiteral("%1 x %2").arg(it.value()).arg(it.key().left(160)));
        }
        twice.sort();
        for (const QString &line : std::as_const(twice))
            qInfo().noquote() << "sent twice:" << line;
        QVERIFY2(twice.isEmpty(), qPrintable(QStringLiteral("%1 requests sent twice").arg(twice.size())));
    }

    // The application taken down as at its end: no Qt warning, from the start
    // to here, from anyone (the test's own diagnostics are info messages).
    void endsWithoutQtWarnings()
    {
        m_launch.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QMutexLocker lock(&warningsMutex);
        QVERIFY2(warnings.isEmpty(), qPrintable(QStringLiteral("%1 Qt warnings:\n").arg(warnings.size())
                                                + warnings.join(QLatin1Char('\n'))));
    }

    void init()
    {
        // Each step starts where the one before ended: after a failure the rest cannot run.
        if (m_failed)
            QSKIP("an earlier step failed");
        if (m_service.isRunning()) {
            m_stepStarts.append(m_service.requests().size());
            m_inputStarts.append(m_stepStarts.last());
        }
    }

    // A failed step lists the requests it sent, to tell a client fault from a
    // service answer. Layout findings fail a step that ran to its end; the
    // next steps still run.
    void cleanup()
    {
        const QString findings = std::exchange(m_findings, QString());
        m_failed = m_failed || QTest::currentTestFailed();
        if (QTest::currentTestFailed() && !m_stepStarts.isEmpty()) {
            m_driver.screenshot(QStringLiteral("failed-%1").arg(QString::fromLatin1(QTest::currentTestFunction())));
            const QList<DevServiceRequest> sent = m_service.requests();
            for (qsizetype i = m_stepStarts.last(); i < sent.size(); ++i)
                qInfo().noquote() << "sent in this step:" << sent.at(i).method << sent.at(i).target;
        }
        if (findings.isEmpty())
            return;
        if (QTest::currentTestFailed())
            qInfo().noquote() << findings;
        else
            QFAIL(qPrintable(findings));
    }

    void cleanupTestCase()
    {
        const qint64 wall = m_wallTime.elapsed();
        std::printf("journey wall time: %.1f s; screenshots in %s\n", wall / 1000.0, qPrintable(m_driver.shotsFolder()));
        m_driver.writeIndex(wall);
        m_launch.reset();
        m_driver.setWindow(nullptr);
        qInstallMessageHandler(previousHandler);
    }
};

int main(int argc, char *argv[])
{
    return runAppTest<TestJourney>(argc, argv, QStringLiteral("0.0.0-journey"));
}

#include "tst_e2e_journey.moc"
