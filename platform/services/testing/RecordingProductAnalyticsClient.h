/*
 * Test double for the product analytics client under the client name "productAnalytics": each of
 * its four overrides does nothing but pass its own name and its arguments to
 * RecordingClient::record.
 */
#pragma once

#include "platform/services/ProductAnalyticsClient.h"
#include "platform/services/testing/RecordingClient.h"

namespace orvio {

class RecordingProductAnalyticsClient : public ProductAnalyticsClient, public RecordingClient
{
public:
    explicit RecordingProductAnalyticsClient(std::shared_ptr<ServiceCallLog> log = nullptr)
        : RecordingClient(QStringLiteral("productAnalytics"), std::move(log))
    {
    }

    void setTrackSessionEvents(bool track) override
    {
        record(QStringLiteral("setTrackSessionEvents"), {track});
    }
    void initializeApiKey(const QString &apiKey) override
    {
        record(QStringLiteral("initializeApiKey"), {apiKey});
    }
    void setUserId(const QString &userId) override { record(QStringLiteral("setUserId"), {userId}); }
    // The properties map is always recorded as the second argument, so a call that gives none
    // records an empty map after the event type.
    void logEvent(const QString &eventType, const QVariantMap &properties = QVariantMap()) override
    {
        record(QStringLiteral("logEvent"), {eventType, properties});
    }
};

} // namespace orvio
