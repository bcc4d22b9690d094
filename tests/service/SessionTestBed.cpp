#include "tests/service/SessionTestBed.h"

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
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

SessionTestBed::SessionTestBed() = default;

SessionTestBed::~SessionTestBed()
{
    tearDown();
}

bool SessionTestBed::setUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkpath(QStringLiteral("caches"));
    orvio::UserDefaults::setStoragePath(settingsFile());
    secrets = std::make_shared<orvio::FileSecretStore>(secretsFolder());
    orvio::SecretStore::setShared(secrets);
    WJFileDataCache::setCachesDirectory(cachesFolder());
    WJObjectCache::clearCache();
    orvio::Clock::setSource([this] { return now; });
    orvio::Random::setSource([this](quint32 upperBound) { return upperBound ? randomDraw % upperBound : 0; });
    orvio::MainQueue::setVirtualTime(true);
    services = orvio::RecordingServices::install();

    alerts.clear();
    serverTimeRequests = 0;
    homeReturns = 0;
    MYRSessionShellHooks hooks;
    hooks.displayAlertWithMessage = [this](const QString &message, const QString &title) {
        alerts.append({message, title});
    };
    hooks.getServerTime = [this] { ++serverTimeRequests; };
    hooks.serverTimeDelta = [this] { return serverTimeDelta; };
    hooks.logout = [this] { ++homeReturns; };
    MYRUserAccessor::setShellHooks(hooks);
    MYRUserAccessor::resetSharedInstance();

    if (!service.start())
        return false;
    MYRAPIAccessor::setEndpointListURL(service.endpointsUrl());
    bool done = false;
    bool loaded = false;
    MYRAPIAccessor::initializeURLSWithCompletion([&](bool ok) {
        done = true;
        loaded = ok;
    });
    if (!waitFor([&] { return done; }) || !loaded) {
        qWarning("the endpoint list of the stand-in did not load");
        return false;
    }
    return service.clearLog();
}

void SessionTestBed::tearDown()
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
    WJObjectCache::clearCache();
    WJFileDataCache::setCachesDirectory(QString());
    orvio::UserDefaults::setStoragePath(QString());
    m_dir.reset();
}

QString SessionTestBed::settingsFile() const
{
    return m_dir->filePath(QStringLiteral("settings.ini"));
}

QString SessionTestBed::cachesFolder() const
{
    return m_dir->filePath(QStringLiteral("caches"));
}

QString SessionTestBed::secretsFolder() const
{
    return m_dir->filePath(QStringLiteral("secrets"));
}

bool SessionTestBed::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

bool SessionTestBed::expireAllTokens()
{
    QNetworkAccessManager network;
    QNetworkRequest request(service.url(QStringLiteral("/dev-accounts/expire-tokens")));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = network.post(request, QByteArray("all=1"));
    const bool finished = waitFor([reply] { return reply->isFinished(); }, 5000);
    const bool ok = finished && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
}
