#include "ScreensTestBed.h"

#include "platform/Clock.h"
#include "platform/FileSecretStore.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "platform/services/Services.h"
#include "screens/MYRScreensViews.h"
#include "screens/browse/MYRHomeLayout.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRSessionHooks.h"
#include "service/MYRUserAccessor.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"
#include "toolkit/views/WJAnimationTiming.h"

#include <QDir>
#include <QTest>

ScreensTestBed::ScreensTestBed() = default;

ScreensTestBed::~ScreensTestBed()
{
    tearDown();
}

bool ScreensTestBed::setUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkpath(QStringLiteral("caches"));
    orvio::UserDefaults::setStoragePath(m_dir->filePath(QStringLiteral("settings.ini")));
    orvio::SecretStore::setShared(
        std::make_shared<orvio::FileSecretStore>(m_dir->filePath(QStringLiteral("secrets"))));
    WJFileDataCache::setCachesDirectory(m_dir->filePath(QStringLiteral("caches")));
    WJObjectCache::clearCache();
    orvio::Clock::setSource([this] { return now; });
    services = orvio::RecordingServices::install();
    WJAnimationTiming::setDurationScale(0);
    registerScreensViews();
    MYRSessionHooks::reset();
    MYRUserAccessor::resetSharedInstance();
    navigator.calls.clear();
    MYRScreenNavigator::setShared(&navigator);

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
    window = std::make_unique<QWidget>();
    window->resize(1024, 768);
    window->show();
    return service.clearLog();
}

void ScreensTestBed::tearDown()
{
    if (!m_dir)
        return;
    window.reset();
    service.stop();
    MYRScreenNavigator::setShared(nullptr);
    MYRHomeLayout::clearOverrides();
    MYRUserAccessor::resetSharedInstance();
    MYRSessionHooks::reset();
    orvio::Services::reset();
    orvio::Clock::setSource(nullptr);
    orvio::SecretStore::setShared(nullptr);
    WJObjectCache::clearCache();
    WJFileDataCache::setCachesDirectory(QString());
    orvio::UserDefaults::setStoragePath(QString());
    m_dir.reset();
}

QString ScreensTestBed::contentRoot() const
{
    return service.baseUrl().toString() + QStringLiteral("/api/");
}

bool ScreensTestBed::serve(const QString &path, const QByteArray &body, int times)
{
    DevServiceOverride answer;
    answer.path = path;
    answer.status = 200;
    answer.body = body;
    answer.times = times;
    return service.overrideRoute(answer);
}

bool ScreensTestBed::fail(const QString &path, int status)
{
    DevServiceOverride failure;
    failure.path = path;
    failure.status = status;
    failure.body = "{\"error\":1}";
    return service.overrideRoute(failure);
}

QStringList ScreensTestBed::targetsOf(const QString &path)
{
    QStringList targets;
    for (const DevServiceRequest &request : service.requestsTo(path))
        targets << request.target;
    return targets;
}

bool ScreensTestBed::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}
