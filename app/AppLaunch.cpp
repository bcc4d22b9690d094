#include "app/AppLaunch.h"

#include "platform/services/LaunchOptionKeys.h"
#include "screens/MYRScreensViews.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRAppController.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace orvio {

namespace {
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe already has a quit pending.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}
} // namespace

AppLaunch::AppLaunch(const LaunchOptions &options)
{
    for (const QString &argument : options.openedUrls)
        m_links.append(QUrl(argument));
    MYRAPIAccessor::setEndpointListURL(options.endpointsUrl);
}

AppLaunch::~AppLaunch()
{
    if (!m_launched)
        return;
    // The screens go before the window and the application object.
    MYRAppController::resetSharedInstance();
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
    // One running application per user: a later launch hands its links over and ends.
    if (!m_channel.listen()) {
        if (m_channel.sendUrls(m_links))
            return 0;
        std::fprintf(stderr, "Orvio TV: another instance seems to run but did not answer\n");
    }

    m_launched = true;
    registerScreensViews(); // the shell's views too
    MYRAppController::installHooks();
    // The home screen comes from the screens library, whose calls reach the controller.
    MYRAppController::setBrowsingScreens(std::make_shared<AppBrowsingScreens>());
    MYRScreenNavigator::setShared(&m_navigator);
    MYRDetailsNavigator::setShared(&m_detailsNavigator);
    // The session reads its secret-store items once, when it is made: here,
    // before the event loop runs, so the automatic sign-in of the start-up
    // finds them. The read blocks on the store's own threads (no event loop
    // runs meanwhile); afterwards the session only writes, asynchronously.
    MYRUserAccessor::sharedInstance();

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

void quitOnTerminationSignals()
{
    if (signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        std::perror("Orvio TV: no pipe for termination signals");
        return;
    }
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        while (::read(signalPipe[1], bytes, sizeof(bytes)) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace orvio
