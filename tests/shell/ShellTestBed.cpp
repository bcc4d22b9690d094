#include "tests/shell/ShellTestBed.h"

#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/MemorySecretStore.h"
#include "platform/Reachability.h"
#include "platform/UserDefaults.h"
#include "platform/services/Services.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "shell/MYRAppController.h"
#include "shell/MYRErrorView.h"
#include "shell/MYRNotificationView.h"
#include "shell/MYRRemoteNotifications.h"
#include "shell/MYRShellViews.h"
#include "shell/MYRSystemURLOpener.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"
#include "toolkit/WJURLLoader.h"
#include "toolkit/views/WJAnimationTiming.h"

#include <QDir>
#include <QTest>

ShellTestBed::ShellTestBed() = default;

ShellTestBed::~ShellTestBed()
{
    tearDown();
}

void ShellTestBed::setUp()
{
    static bool viewsRegistered = false;
    if (!viewsRegistered) {
        registerShellViews();
        viewsRegistered = true;
    }
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkpath(QStringLiteral("caches"));
    orvio::UserDefaults::setStoragePath(settingsFile());
    orvio::SecretStore::setShared(std::make_shared<orvio::MemorySecretStore>());
    WJFileDataCache::setCachesDirectory(m_dir->filePath(QStringLiteral("caches")));
    WJObjectCache::clearCache();
    orvio::Clock::setSource([this] { return now; });
    orvio::MainQueue::setVirtualTime(true);
    WJAnimationTiming::setDurationScale(0);
    services = orvio::RecordingServices::install();
    network = std::make_shared<orvio::FakeReachabilitySource>();
    orvio::Reachability::setSharedSource(network);
    openedUrls.clear();
    notificationRegistrations = 0;
    MYRSystemURLOpener::setOpener([this](const QUrl &url) {
        openedUrls.append(url);
        return true;
    });
    MYRRemoteNotifications::setRegistrar([this] { ++notificationRegistrations; });

    // The accessor is process-wide. Until startService() its endpoint list is
    // asked of a loopback port that refuses: no test reaches beyond this machine.
    forgetEndpointList();
    MYRAPIAccessor::setEndpointListURL(
        QUrl(QStringLiteral("https://127.0.0.1:%1/prod.json").arg(DevService::closedPort())));

    MYRUserAccessor::resetSharedInstance();
    MYRAppController::resetSharedInstance();
    MYRAppController::installHooks();
}

void ShellTestBed::tearDown()
{
    if (!m_dir)
        return;
    MYRAppController::resetSharedInstance();
    MYRAppController::setFullScreenPlayerHost(nullptr);
    MYRUserAccessor::resetSharedInstance();
    MYRUserAccessor::setShellHooks({});
    WJURLLoader::setErrorReporter(nullptr);
    service.stop();
    orvio::Services::reset();
    orvio::Reachability::setSharedSource(nullptr);
    MYRSystemURLOpener::setOpener(nullptr);
    MYRRemoteNotifications::setRegistrar(nullptr);
    orvio::MainQueue::setVirtualTime(false);
    orvio::Clock::setSource(nullptr);
    orvio::SecretStore::setShared(nullptr);
    WJObjectCache::clearCache();
    WJFileDataCache::setCachesDirectory(QString());
    orvio::UserDefaults::setStoragePath(QString());
    m_dir.reset();
}

bool ShellTestBed::startService()
{
    if (!service.start())
        return false;
    MYRAPIAccessor::setEndpointListURL(service.endpointsUrl());
    return true;
}

void ShellTestBed::forgetEndpointList()
{
    MYRAPIAccessor &accessor = MYRAPIAccessor::sharedInstance();
    accessor.setHasDefinedURLS(false);
    accessor.setWEB_SERVICE_ROOT(QString());
    accessor.setSECURE_WEB_SERVICE_ROOT(QString());
    accessor.defineURLs();
}

bool ShellTestBed::loadEndpointList()
{
    bool done = false;
    bool loaded = false;
    MYRAPIAccessor::initializeURLSWithCompletion([&](bool ok) {
        done = true;
        loaded = ok;
    });
    return waitFor([&] { return done; }) && loaded;
}

bool ShellTestBed::signInAndQuit(const QString &username, const QString &password)
{
    return signedInAndQuit([&](MYRUserAccessorSuccessCompletion done) {
        MYRUserAccessor::sharedInstance()->loginWithUsername(username, password, std::move(done));
    });
}

bool ShellTestBed::signUpAndQuit(const QString &username)
{
    return signedInAndQuit([&](MYRUserAccessorSuccessCompletion done) {
        MYRUserAccessor::sharedInstance()->signUpWithUsername(
            username, username + QStringLiteral("@example.org"), QStringLiteral("secret-1"), std::move(done));
    });
}

bool ShellTestBed::signedInAndQuit(const std::function<void(MYRUserAccessorSuccessCompletion)> &signIn)
{
    if (!MYRAPIAccessor::sharedInstance().hasDefinedURLS() && !loadEndpointList())
        return false;
    bool done = false;
    bool signedIn = false;
    signIn([&](bool success, const std::optional<QStringList> &) {
        done = true;
        signedIn = success;
    });
    if (!waitFor([&] { return done; }) || !signedIn)
        return false;
    MYRUserAccessor::resetSharedInstance();
    return true;
}

QList<MYRErrorView *> ShellTestBed::errorViewsIn(const QWidget *host)
{
    return host ? host->findChildren<MYRErrorView *>(Qt::FindDirectChildrenOnly) : QList<MYRErrorView *>();
}

QList<MYRNotificationView *> ShellTestBed::notificationViewsIn(const QWidget *host)
{
    return host ? host->findChildren<MYRNotificationView *>(Qt::FindDirectChildrenOnly)
                : QList<MYRNotificationView *>();
}

QString ShellTestBed::settingsFile() const
{
    return m_dir->filePath(QStringLiteral("settings.ini"));
}

bool ShellTestBed::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}
