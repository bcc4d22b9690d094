/*
 * Test double for the web analytics tracker under the client name "webAnalytics": each of its five
 * overrides does nothing but pass its own name and arguments to RecordingClient::record, covering
 * the setup calls as well as screen views and events.
 */
#pragma once

#include "platform/services/WebAnalyticsTracker.h"
#include "platform/services/testing/RecordingClient.h"

namespace orvio {

class RecordingWebAnalyticsTracker : public WebAnalyticsTracker, public RecordingClient
{
public:
    explicit RecordingWebAnalyticsTracker(std::shared_ptr<ServiceCallLog> log = nullptr)
        : RecordingClient(QStringLiteral("webAnalytics"), std::move(log))
    {
    }

    void setTrackUncaughtExceptions(bool track) override
    {
        record(QStringLiteral("setTrackUncaughtExceptions"), {track});
    }
    void setDispatchInterval(double seconds) override
    {
        record(QStringLiteral("setDispatchInterval"), {seconds});
    }
    void startTrackerWithTrackingId(const QString &trackingId) override
    {
        record(QStringLiteral("startTrackerWithTrackingId"), {trackingId});
    }
    void sendScreenView(const QString &screenName) override
    {
        record(QStringLiteral("sendScreenView"), {screenName});
    }
    void sendEvent(const QString &category, const QString &action, const QString &label,
                   const QVariant &value = QVariant()) override
    {
        // All four values are always recorded, so an event sent without a value records an invalid
        // QVariant as its fourth argument.
        record(QStringLiteral("sendEvent"), {category, action, label, value});
    }
};

} // namespace orvio
