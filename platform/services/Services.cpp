/*
 * Keeps one client per outside service in a static table, with a getter and setter pair generated
 * per slot by a macro. All slots share one mutex, so one thread's check-and-create in a getter
 * never interleaves with another thread's replacement in a setter. A getter makes the desktop
 * implementation whenever its slot is empty, including after a setter stored nullptr. reset()
 * empties every slot this way.
 */
#include "Services.h"

#include "platform/services/DesktopAdConversionPing.h"
#include "platform/services/DesktopCrashReporter.h"
#include "platform/services/DesktopDeepLinkClient.h"
#include "platform/services/DesktopProductAnalyticsClient.h"
#include "platform/services/DesktopPushNotificationClient.h"
#include "platform/services/DesktopSocialLaunchHook.h"
#include "platform/services/DesktopWebAnalyticsTracker.h"

#include <QMutex>
#include <QMutexLocker>

namespace orvio {

namespace {

// A single mutex serves every slot; the function-local static is built on first use.
QMutex &servicesMutex()
{
    static QMutex mutex;
    return mutex;
}

// One installed client of interface I; the desktop client D is made when none is.
template <typename I, typename D> class Slot
{
public:
    std::shared_ptr<I> get()
    {
        QMutexLocker locker(&servicesMutex());
        // Creation happens under the lock, so two threads asking at once get the same client.
        if (!m_client)
            m_client = std::make_shared<D>();
        // The caller gets its own reference, so a client it holds stays usable after a later set()
        // replaces it.
        return m_client;
    }
    void set(std::shared_ptr<I> client)
    {
        QMutexLocker locker(&servicesMutex());
        // Only this slot's reference is dropped; the old client lives on while anyone else holds
        // it.
        m_client = std::move(client);
    }

private:
    std::shared_ptr<I> m_client;
};

struct Table
{
    Slot<WebAnalyticsTracker, DesktopWebAnalyticsTracker> webAnalyticsTracker;
    Slot<ProductAnalyticsClient, DesktopProductAnalyticsClient> productAnalyticsClient;
    Slot<AdConversionPing, DesktopAdConversionPing> adConversionPing;
    Slot<CrashReporter, DesktopCrashReporter> crashReporter;
    Slot<DeepLinkClient, DesktopDeepLinkClient> deepLinkClient;
    Slot<PushNotificationClient, DesktopPushNotificationClient> pushNotificationClient;
    Slot<SocialLaunchHook, DesktopSocialLaunchHook> socialLaunchHook;
    Slot<SystemSearch, DesktopSystemSearch> systemSearch;
    Slot<Badge, DesktopBadge> badge;
};

// Built on first call, so no slot exists before a service is first asked for.
Table &table()
{
    static Table services;
    return services;
}

} // namespace

// The getter name is also the Table member's name, so each accessor line needs a Table field with
// exactly that name.
#define ORVIO_SERVICE_ACCESSORS(Interface, getter, setter)                                                   \
    std::shared_ptr<Interface> Services::getter()                                                            \
    {                                                                                                        \
        return table().getter.get();                                                                         \
    }                                                                                                        \
    void Services::setter(std::shared_ptr<Interface> client)                                                 \
    {                                                                                                        \
        table().getter.set(std::move(client));                                                               \
    }

ORVIO_SERVICE_ACCESSORS(WebAnalyticsTracker, webAnalyticsTracker, setWebAnalyticsTracker)
ORVIO_SERVICE_ACCESSORS(ProductAnalyticsClient, productAnalyticsClient, setProductAnalyticsClient)
ORVIO_SERVICE_ACCESSORS(AdConversionPing, adConversionPing, setAdConversionPing)
ORVIO_SERVICE_ACCESSORS(CrashReporter, crashReporter, setCrashReporter)
ORVIO_SERVICE_ACCESSORS(DeepLinkClient, deepLinkClient, setDeepLinkClient)
ORVIO_SERVICE_ACCESSORS(PushNotificationClient, pushNotificationClient, setPushNotificationClient)
ORVIO_SERVICE_ACCESSORS(SocialLaunchHook, socialLaunchHook, setSocialLaunchHook)
ORVIO_SERVICE_ACCESSORS(SystemSearch, systemSearch, setSystemSearch)
ORVIO_SERVICE_ACCESSORS(Badge, badge, setBadge)

#undef ORVIO_SERVICE_ACCESSORS

void Services::reset()
{
    // Each slot is emptied in turn; the next getter call makes a fresh desktop client.
    setWebAnalyticsTracker(nullptr);
    setProductAnalyticsClient(nullptr);
    setAdConversionPing(nullptr);
    setCrashReporter(nullptr);
    setDeepLinkClient(nullptr);
    setPushNotificationClient(nullptr);
    setSocialLaunchHook(nullptr);
    setSystemSearch(nullptr);
    setBadge(nullptr);
}

} // namespace orvio
