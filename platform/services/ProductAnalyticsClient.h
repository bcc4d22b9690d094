#pragma once

#include <QString>
#include <QVariantMap>

namespace orvio {

// The product-analytics client: named events with properties, the user id of
// the signed-in viewer, and session events (start and end of a use of the app).
class ProductAnalyticsClient
{
public:
    virtual ~ProductAnalyticsClient() = default;

    // Whether the client reports session starts and ends by itself. Set before
    // initializeApiKey().
    virtual void setTrackSessionEvents(bool track) = 0;
    // Starts the client with the service's API key (ServiceKeys).
    virtual void initializeApiKey(const QString &apiKey) = 0;
    // The id events are attributed to from now on (the account's user name).
    virtual void setUserId(const QString &userId) = 0;
    // One event; the property values are texts, numbers or booleans.
    virtual void logEvent(const QString &eventType, const QVariantMap &properties = QVariantMap()) = 0;
};

} // namespace orvio
