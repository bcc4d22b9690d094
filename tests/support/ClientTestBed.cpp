#include "tests/support/ClientTestBed.h"

#include "platform/Clock.h"
#include "platform/FileSecretStore.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "platform/services/Services.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRUserAccessor.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"

#include <QDir>
#include <QTest>

ClientTestBed::ClientTestBed(MainQueueTime mainQueueTime) : m_mainQueueTime(mainQueueTime) {}

ClientTestBed::~ClientTestBed()
{
    // Tearing down here as well means a bed that outlives a failed test still restores the
    // process-wide state; after cleanup() this call returns at once.
    tearDown();
}

void ClientTestBed::setUp()
{
    // A new folder for each setUp(); dropping it in tearDown() removes every file the test wrote.
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkpath(QStringLiteral("caches"));
    orvio::UserDefaults::setStoragePath(settingsFile());
    secrets = std::make_shared<orvio::FileSecretStore>(secretsFolder());
    orvio::SecretStore::setShared(secrets);
    WJFileDataCache::setCachesDirectory(cachesFolder());
    WJObjectCache::clearCache();
    orvio::Clock::setSource([this] { return now; });
    // Returns randomDraw modulo the bound, e.g. a draw of 7 with a bound of 5 gives 2; a zero
    // bound gives 0 rather than dividing by zero.
    orvio::Random::setSource([this](quint32 upperBound) { return upperBound ? randomDraw % upperBound : 0; });
    orvio::MainQueue::setVirtualTime(m_mainQueueTime == MainQueueTime::Virtual);
    services = orvio::RecordingServices::install();

    // The accessor is process-wide. Until startService() its endpoint list is
    // asked of a loopback port that refuses.
    forgetEndpointList();
    MYRAPIAccessor::setEndpointListURL(
        QUrl(QStringLiteral("https://127.0.0.1:%1/prod.json").arg(DevService::closedPort())));
    // No session, and with it no session hooks.
    MYRUserAccessor::resetSharedInstance();
}

void ClientTestBed::tearDown()
{
    if (!m_dir)
        return;
    MYRUserAccessor::resetSharedInstance();
    MYRUserAccessor::setShellHooks({});
    service.stop();
    orvio::Services::reset();
    orvio::MainQueue::setVirtualTime(false);
    orvio::Clock::setSource(nullptr);
    orvio::Random::setSource(nullptr);
    orvio::SecretStore::setShared(nullptr);
    secrets.reset();
    WJObjectCache::clearCache();
    WJFileDataCache::setCachesDirectory(QString());
    orvio::UserDefaults::setStoragePath(QString());
    // Dropped last, after every store that pointed into the folder has been reset.
    m_dir.reset();
}

bool ClientTestBed::startService()
{
    if (!service.start())
        return false;
    MYRAPIAccessor::setEndpointListURL(service.endpointsUrl());
    return true;
}

bool ClientTestBed::startServiceWithEndpointList()
{
    if (!startService())
        return false;
    if (!loadEndpointList()) {
        qWarning("the endpoint list of the stand-in did not load");
        return false;
    }
    // Clearing the log drops the endpoint-list request, so requestsTo() shows only the test's own
    // calls.
    return service.clearLog();
}

bool ClientTestBed::loadEndpointList()
{
    int answers = 0;
    bool loaded = false;
    MYRAPIAccessor::initializeURLSWithCompletion([&](bool ok) {
        ++answers;
        loaded = ok;
    });
    if (!waitFor([&] { return answers > 0; }))
        return false;
    QTest::qWait(0); // a second answer would be a fault; let it show
    // Loaded only when exactly one answer came and it reported success.
    return answers == 1 && loaded;
}

void ClientTestBed::forgetEndpointList()
{
    MYRAPIAccessor &accessor = MYRAPIAccessor::sharedInstance();
    // The flag and both roots are cleared before defineURLs(), so the URLs are rebuilt from empty
    // roots.
    accessor.setHasDefinedURLS(false);
    accessor.setWEB_SERVICE_ROOT(QString());
    accessor.setSECURE_WEB_SERVICE_ROOT(QString());
    accessor.defineURLs();
}

QString ClientTestBed::contentRoot() const
{
    return service.baseUrl().toString() + QStringLiteral("/api/");
}

QString ClientTestBed::settingsFile() const
{
    return m_dir->filePath(QStringLiteral("settings.ini"));
}

QString ClientTestBed::cachesFolder() const
{
    return m_dir->filePath(QStringLiteral("caches"));
}

QString ClientTestBed::secretsFolder() const
{
    return m_dir->filePath(QStringLiteral("secrets"));
}

bool ClientTestBed::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

bool ClientTestBed::signInDemoViewer()
{
    bool done = false;
    bool signedIn = false;
    MYRUserAccessor::sharedInstance()->loginWithUsername(
        QStringLiteral("demo"), QStringLiteral("demo1234"), [&](bool success, const std::optional<QStringList> &) {
            done = true;
            signedIn = success;
        });
    return waitFor([&] { return done; }) && signedIn;
}
