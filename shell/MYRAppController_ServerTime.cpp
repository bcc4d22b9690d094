// The offset between the service's clock and the device's.
#include "platform/Clock.h"
#include "service/MYRAPIAccessor.h"
#include "shell/MYRAppController.h"

void MYRAppController::getServerTime(std::function<void(bool success)> completion)
{
    // Measured from the moment of asking; every call asks (no throttling).
    const double askedAt = orvio::Clock::secondsSinceEpoch();
    QPointer<MYRAppController> self(this);
    MYRAPIAccessor::getServerTime(
        [self, askedAt, completion = std::move(completion)](double serverTime, const WJError &error) {
            const bool success = error.isNull();
            if (self)
                self->m_serverTimeDelta = success ? serverTime - askedAt : 0.0;
            if (completion)
                completion(success);
        });
}
