#include "app/AppLaunch.h"

#include "app/AppGuideDayPlayback.h"
#include "app/AppSplashReel.h"
#include "platform/DeviceProfile.h"
#include "platform/KeychainItem.h"
#include "platform/services/DeepLinkUrl.h"
#include "platform/services/LaunchOptionKeys.h"
#include "playback/MYRMoviePlayerController.h"
#include "playback/MYRPlayerCasting.h"
#include "playback/MYRPlayerControlsViewController.h"
#include "playback/MYRPlayerWiring.h"
#include "screens/MYRBundleImages.h"
#include "screens/MYRScreensViews.h"
#include "screens/browse/MYRCarrouselView.h"
#include "screens/details/MYRDetailsView.h"
#include "screens/guides/MYRGuideHeaderView.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "service/MYRViewingAnalyticsSession.h"
#include "shell/MYRAppController.h"
#include "shell/MYRBackKey.h"
#include "shell/account/MYRIntroStoryboard.h"
#include "shell/account/MYRSplashViewController.h"
#include "toolkit/WJHTTPClient.h"
#include "toolkit/WJTrustStore.h"

#include <QCoreApplication>
#include <QPointer>

#include <cstdio>

namespace orvio {

namespace {

// Runs `report` on the viewing session of each details slot, the first and
// then the second, as the controller holds them.
void forEachDetailsSession(const std::function<void(MYRViewingAnalyticsSession *)> &report)
{
    MYRAppController *controller = MYRAppController::sharedInstance();
    for (QWidget *slot : {controller->detailsView1(), controller->detailsView2()}) {
        if (auto *details = qobject_cast<MYRDetailsView *>(slot)) {
            if (AppDetailsPlayback *playback = AppDetailsPlayback::of(details, false))
                report(playback->session());
        }
    }
}

} // namespace

AppLaunch::AppLaunch(const LaunchOptions &options)
{
    // Before anything reads the device (forms, the window's size, the User-Agent).
    DeviceProfile::setCurrent(DeviceProfile::forIdiom(options.deviceIdiom));
    // The one length rule for links, on both roads: a first launch and a
    // launch that hands its links to the running instance take the same ones,
    // measured before they are parsed. A refused link is logged by its length.
    for (const QString &argument : options.openedUrls) {
        if (std::optional<QUrl> link = DeepLinkUrl::fromText(argument))
            m_links.append(*link);
    }
    MYRAPIAccessor::setEndpointListURL(options.endpointsUrl);
}

AppLaunch::~AppLaunch()
{
    if (!m_launched)
        return;
    // The screens go before the window and the application object.
    MYRAppController::resetSharedInstance();
    MYRDetailsPlaybackHandler::setShared(nullptr);
    MYRSplashViewController::setVideoPresenter(nullptr);
    MYRAppController::setFullScreenPlayerHost(nullptr);
    MYRDetailsNavigator::setShared(nullptr);
    MYRScreenNavigator::setShared(nullptr);
    MYRUserAccessor::resetSharedInstance();
}

void AppLaunch::setApplicationIdentity(const QString &version)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Orvio"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvio TV"));
    QCoreApplication::setApplicationVersion(version);
}

std::optional<int> AppLaunch::launch()
{
    // One running application per user: a later launch hands its links over
    // and ends. When the hand-over fails it ends all the same, with an error:
    // a second instance would share the settings, caches and secret store.
    // (When the socket cannot be made and nobody answers, this is the only
    // instance: it runs, without taking links from later launches.)
    if (m_channel.listen() == SingleInstanceChannel::ListenResult::AnotherInstance) {
        QString failure;
        if (m_channel.sendUrls(m_links, &failure))
            return 0;
        std::fprintf(stderr, "Orvio TV: another instance runs, and the links could not be handed to it: %s\n",
                     qPrintable(failure));
        return 1;
    }

    m_launched = true;
    // The work started ahead runs on other threads, which are all made here,
    // before libcurl is opened: while a library loads, the loader's lock holds
    // back every thread being made, and the GUI thread waited the whole load
    // (4-5 ms of some thirty libraries) when it started the HTTP thread and
    // the secret store's read just after the trust store had begun to open it.
    // The session reads its secret-store items once, when it is made. They
    // are read ahead, on other threads, while the start-up goes on and the
    // endpoint list loads; the session is made as soon as they have been
    // read. Should the automatic sign-in (which needs the token) come first,
    // it makes the session itself and waits only for what is left of the read.
    // The read goes first: the Secret Service's first answer (its library
    // loaded, its D-Bus session opened) takes 25-30 ms here, the longest wait
    // before the sign-in, and it starts before the other work ahead begins
    // to load libraries.
    const QPointer<QObject> launchAlive(&m_alive);
    KeychainItem::readAhead({QString::fromLatin1(MYRUserAccessor::kCredentialsItem),
                             QString::fromLatin1(MYRUserAccessor::kTokenItem)},
                            [launchAlive] {
                                if (launchAlive)
                                    MYRUserAccessor::sharedInstance();
                            });
    // The HTTP thread, waiting for its first request:
    WJHTTPClient::shared();
    // The home's placeholders and generic guide banner, decoded on the pool
    // while the session signs in rather than on the GUI thread as the home
    // builds its rows.
    MYRBundleImages::decodeAhead(
        {QString::fromLatin1(MYRCarrouselView::kDefaultImage), QStringLiteral("defaultTitleCover.png"),
         MYRGuideHeaderView::genericPictureName(int(DeviceProfile::current().screenSize().width()))});
    // The authorities TLS trusts (the extra ones of --ca-file included) are
    // read on the pool, opening libcurl, while the start-up goes on: the first
    // handshake and the first playback find them ready.
    WJTrustStore::prepare();
    // The endpoint list is asked for now, and comes while the window and the
    // screens are made: the controller's start finds it there.
    MYRAPIAccessor::readEndpointListAhead();
    registerScreensViews(); // the shell's views too
    MYRAppController::installHooks();
    // The home screen comes from the screens library, whose calls reach the controller.
    MYRAppController::setBrowsingScreens(std::make_shared<AppBrowsingScreens>());
    MYRScreenNavigator::setShared(&m_navigator);
    MYRDetailsNavigator::setShared(&m_detailsNavigator);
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
    m_detailsPlayback = std::make_unique<AppDetailsPlaybackHandler>(playbackHooks);
    MYRDetailsPlaybackHandler::setShared(m_detailsPlayback.get());
    AppSplashReel::install();
    AppGuideDayPlayback::install(); // a guide day's video, into the main frame like a title's
    MYRPlayerControlsViewController::setTrackAnalytics(&MYRAppController::trackAnalytics);
    // Casting and the in-player playlist strip report to both details slots.
    MYRPlayerWiring::install(
        [](const QString &event, bool secondScreen) {
            forEachDetailsSession([&](MYRViewingAnalyticsSession *session) {
                session->logAnalyticsEvent(event, secondScreen);
            });
        },
        [] { forEachDetailsSession([](MYRViewingAnalyticsSession *session) { session->updateFullAnalytics(); }); });
    // Escape closes the full-screen player as its close button does.
    // Escape closes the player in every state, also while its bars have slid away.
    MYRBackKey::registerScreen([] { return MYRPlayerControlsViewController::sharedInstance()->view(); },
                               QStringLiteral("closeButton"), true);
    // The device sheet of the Chromecast button lies over the controls: Escape cancels it, and only it.
    MYRBackKey::registerScreen(
        []() -> QWidget * {
            MYRPlayerCasting *casting = MYRPlayerControlsViewController::sharedInstance()->casting();
            return casting ? casting->actionSheet() : nullptr;
        },
        QStringLiteral("sheetButton0"));
    // The controls lie on the window exactly while the player is full screen.
    // A message shown during a playback lies over its controls; one about a
    // playback that is over (VIDEO_ERROR after a failure) lies over the
    // window: the tidy-up takes the controls off at that moment, and would
    // take the message with them.
    MYRAppController::setFullScreenPlayerHost([]() -> QWidget * {
        QWidget *controls = MYRPlayerControlsViewController::sharedInstance()->view();
        if (MYRMoviePlayerController::sharedPlayer()->state().isOver())
            return nullptr;
        return controls && controls->parentWidget() && controls->isVisible() ? controls : nullptr;
    });

    // The first link is the one the application is launched with; any others
    // follow as links opened into the running application.
    QVariantMap launchOptions;
    QList<QUrl> links = m_links;
    if (!links.isEmpty())
        launchOptions.insert(QString::fromLatin1(kLaunchOptionsURLKey), links.takeFirst());

    QObject::connect(&m_channel, &SingleInstanceChannel::urlReceived, &m_delegate,
                     [this](const QUrl &url) { m_delegate.applicationOpenURL(url); });
    if (!m_delegate.applicationDidFinishLaunchingWithOptions(launchOptions))
        return 1;
    for (const QUrl &link : std::as_const(links))
        m_delegate.applicationOpenURL(link);
    m_delegate.followApplicationState();
    return std::nullopt;
}

} // namespace orvio
