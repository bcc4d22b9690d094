#pragma once

#include "platform/services/AnalyticsLog.h"
#include "platform/services/ProductAnalyticsClient.h"

#include <QMetaObject>

#include <memory>

namespace orvio {

// The desktop client writes each event to the local analytics log (service
// "product", kind "event", with "eventType" and "properties"). With session
// events on, initializeApiKey() writes a "session" line with "event": "start",
// and the application's aboutToQuit one with "event": "end". The API key and
// the user id stay in memory and are never written.
class DesktopProductAnalyticsClient : public ProductAnalyticsClient
{
public:
    explicit DesktopProductAnalyticsClient(std::shared_ptr<AnalyticsLog> log = AnalyticsLog::standard());
    ~DesktopProductAnalyticsClient() override;

    void setTrackSessionEvents(bool track) override;
    void initializeApiKey(const QString &apiKey) override;
    void setUserId(const QString &userId) override;
    void logEvent(const QString &eventType, const QVariantMap &properties = QVariantMap()) override;

    bool isInitialized() const { return !m_apiKey.isEmpty(); }
    QString userId() const { return m_userId; }

    // Ends the running session (also done when the application quits).
    void endSession();

private:
    void logSession(const QString &event);

    std::shared_ptr<AnalyticsLog> m_log;
    QString m_apiKey;
    QString m_userId;
    bool m_trackSessionEvents = false;
    bool m_sessionRunning = false;
    QMetaObject::Connection m_quitConnection;
};

} // namespace orvio
