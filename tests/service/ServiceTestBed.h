#pragma once

#include "platform/Clock.h"
#include "service/MYRAPIAccessor.h"
#include "service/MYRSessionHooks.h"
#include "tests/support/DevService.h"
#include "toolkit/WJAPICall.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJObjectCache.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// What the service-client tests share: a stand-in service on its own port,
// a caches folder of their own, a clock that moves only when told, and the
// accessor pointed at the stand-in with its endpoint list loaded.
class ServiceTestBed
{
public:
    DevService service;
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);

    // Starts everything; false (after a warning) when a piece did not come up.
    bool start()
    {
        caches = std::make_unique<QTemporaryDir>();
        if (!caches->isValid())
            return false;
        WJFileDataCache::setCachesDirectory(caches->path());
        WJObjectCache::clearCache();
        orvio::Clock::setSource([this]() { return now; });
        MYRSessionHooks::reset();
        forgetEndpointList();
        if (!service.start())
            return false;
        MYRAPIAccessor::setEndpointListURL(service.endpointsUrl());
        return loadEndpointList();
    }

    void stop()
    {
        service.stop();
        MYRSessionHooks::reset();
        orvio::Clock::setSource(nullptr);
        WJObjectCache::clearCache();
        WJFileDataCache::setCachesDirectory(QString());
        caches.reset();
    }

    // The accessor as before any endpoint list: no roots, POSTs refused.
    static void forgetEndpointList()
    {
        MYRAPIAccessor &accessor = MYRAPIAccessor::sharedInstance();
        accessor.setHasDefinedURLS(false);
        accessor.setWEB_SERVICE_ROOT(QString());
        accessor.setSECURE_WEB_SERVICE_ROOT(QString());
        accessor.defineURLs();
    }

    // Runs initializeURLSWithCompletion and waits for its answer.
    static bool loadEndpointList()
    {
        int answers = 0;
        bool loaded = false;
        MYRAPIAccessor::initializeURLSWithCompletion([&](bool ok) {
            ++answers;
            loaded = ok;
        });
        if (!QTest::qWaitFor([&]() { return answers > 0; }, 10000))
            return false;
        QTest::qWait(0); // a second answer would be a fault; let it show
        return answers == 1 && loaded;
    }

    // "https://127.0.0.1:PORT/api/"
    QString contentRoot() const { return service.baseUrl().toString() + QStringLiteral("/api/"); }

    static void signIn(const QString &token = QStringLiteral("token-42"))
    {
        MYRSessionHooks::setHooks([]() { return true; }, [token]() { return token; });
    }

    // Waits until `done` holds (10 s at most).
    static bool waitFor(const std::function<bool()> &done) { return QTest::qWaitFor(done, 10000); }

private:
    std::unique_ptr<QTemporaryDir> caches;
};

// What a pipeline completion received, and how often it came.
struct CallOutcome
{
    int completions = 0;
    std::shared_ptr<WJAPICall> call;

    // A completion that records into `outcome` (kept alive by the completion).
    static MYRAPICallCompletion recorder(const std::shared_ptr<CallOutcome> &outcome)
    {
        return [outcome](const std::shared_ptr<WJAPICall> &finished) {
            ++outcome->completions;
            outcome->call = finished;
        };
    }
};
