#include "app/AppScreens.h"
#include "app/LaunchOptions.h"
#include "app/QuitSignals.h"
#include "platform/DeviceProfile.h"
#include "platform/TlsTrust.h"
#include "platform/services/LaunchOptionKeys.h"
#include "platform/services/SingleInstanceChannel.h"
#include "screens/MYRScreensViews.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRAppController.h"
#include "shell/MYRAppDelegate.h"
// The player, joined to the details screens and the splash.
#include "app/AppDetailsPlayback.h"
#include "app/AppGuideDayPlayback.h"
#include "app/AppSplashReel.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerWiring.h"
#include "service/MYRViewingAnalyticsSession.h"
#include "shell/account/MYRSplashViewController.h"
#include "screens/details/MYRDetailsView.h"

#include <QApplication>
#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // SIGTERM and SIGINT quit as closing the window does, running the quit steps.
    orvio::QuitSignals quitSignals;
    quitSignals.install();
    QApplication::setOrganizationName(QStringLiteral("Orvio"));
    QApplication::setApplicationName(QStringLiteral("Orvio TV"));
    QApplication::setApplicationVersion(QStringLiteral(ORVIO_VERSION));

    const orvio::LaunchOptions options = orvio::LaunchOptions::parse(
        application.arguments(), QProcessEnvironment::systemEnvironment().toStringList());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(options.error));
        return 2;
    }
    if (!options.caFile.isEmpty() && !orvio::TlsTrust::addCaCertificatesFromFile(options.caFile))
        return 2;
    // Before anything reads the device (forms, the window's size, the User-Agent).
    orvio::DeviceProfile::setCurrent(orvio::DeviceProfile::forIdiom(options.deviceIdiom));

    QList<QUrl> links;
    for (const QString &argument : options.openedUrls)
        links.append(QUrl(argument));

    // One running application per user: a later launch hands its links over and ends.
    orvio::SingleInstanceChannel channel;
    if (!channel.listen()) {
        if (channel.sendUrls(links))
            return 0;
        std::fprintf(stderr, "Orvio TV: another instance seems to run but did not answer\n");
    }

    MYRAPIAccessor::setEndpointListURL(options.endpointsUrl);
    registerScreensViews(); // the shell's views too
    MYRAppController::installHooks();
    // The home screen comes from the screens library, whose calls reach the controller.
    MYRAppController::setBrowsingScreens(std::make_shared<AppBrowsingScreens>());
    AppScreenNavigator navigator;
    MYRScreenNavigator::setShared(&navigator);
    AppDetailsNavigator detailsNavigator;
    MYRDetailsNavigator::setShared(&detailsNavigator);
    // Playback from the details screens and the splash's reel; the player's
    // view goes into the main frame, the controls never onto the splash, and
    // popups show over the controls while the player is full screen.
    AppDetailsPlaybackHooks playbackHooks;
    playbackHooks.playerHost = [](MYRDetailsView *details) -> QWidget * {
        MYRMainViewController *main = MYRAppController::sharedInstance()->mainViewController();
        return main ? main->view() : (details ? static_cast<QWidget *>(details)->window() : nullptr);
    };
    playbackHooks.isSplashView = [](QWidget *view) {
        MYRIntroStoryboard *intro = MYRAppController::sharedInstance()->splashViewController();
        return intro && view == intro->view();
    };
    AppDetailsPlaybackHandler detailsPlayback(playbackHooks);
    MYRDetailsPlaybackHandler::setShared(&detailsPlayback);
    AppSplashReel::install();
    AppGuideDayPlayback::install(); // a guide day's video, into the main frame like a title's
    MYRPlayerControlsViewController::setTrackAnalytics(&MYRAppController::trackAnalytics);
    // Casting and the in-player playlist strip report to both details slots,
    // the first and then the second, as the controller holds them.
    MYRPlayerWiring::install(
        [](const QString &event, bool secondScreen) {
            MYRAppController *controller = MYRAppController::sharedInstance();
            for (QWidget *slot : {controller->detailsView1(), controller->detailsView2()}) {
                if (auto *details = qobject_cast<MYRDetailsView *>(slot)) {
                    if (AppDetailsPlayback *playback = AppDetailsPlayback::of(details, false))
                        playback->session()->logAnalyticsEvent(event, secondScreen);
                }
            }
        },
        [] {
            MYRAppController *controller = MYRAppController::sharedInstance();
            for (QWidget *slot : {controller->detailsView1(), controller->detailsView2()}) {
                if (auto *details = qobject_cast<MYRDetailsView *>(slot)) {
                    if (AppDetailsPlayback *playback = AppDetailsPlayback::of(details, false))
                        playback->session()->updateFullAnalytics();
                }
            }
        });
    // The controls lie on the window exactly while the player is full screen.
    MYRAppController::setFullScreenPlayerHost([]() -> QWidget * {
        QWidget *controls = MYRPlayerControlsViewController::sharedInstance()->view();
        return controls && controls->parentWidget() && controls->isVisible() ? controls : nullptr;
    });
    // The session reads its secret-store items once, when it is made: here,
    // before the event loop runs, so the automatic sign-in of the start-up
    // finds them. The read blocks on the store's own threads (no event loop
    // runs meanwhile); afterwards the session only writes, asynchronously.
    MYRUserAccessor::sharedInstance();

    // The first link is the one the application is launched with; any others
    // follow as links opened into the running application.
    QVariantMap launchOptions;
    if (!links.isEmpty())
        launchOptions.insert(QString::fromLatin1(orvio::kLaunchOptionsURLKey), links.takeFirst());

    MYRAppDelegate delegate;
    QObject::connect(&channel, &orvio::SingleInstanceChannel::urlReceived, &delegate,
                     [&delegate](const QUrl &url) { delegate.applicationOpenURL(url); });
    if (!delegate.applicationDidFinishLaunchingWithOptions(launchOptions))
        return 1;
    for (const QUrl &link : std::as_const(links))
        delegate.applicationOpenURL(link);
    delegate.followApplicationState();

    if (quitSignals.received())
        orvio::QuitSignals::requestQuit(); // read in an earlier event loop, where quit() does nothing
    const int status = application.exec();
    // The screens go before the window and the application object.
    MYRAppController::resetSharedInstance();
    MYRDetailsPlaybackHandler::setShared(nullptr);
    MYRSplashViewController::setVideoPresenter(nullptr);
    MYRAppController::setFullScreenPlayerHost(nullptr);
    MYRDetailsNavigator::setShared(nullptr);
    MYRScreenNavigator::setShared(nullptr);
    MYRUserAccessor::resetSharedInstance();
    return status;
}
