/*
 * Logs product events to the analytics log. When session tracking is on, it also logs one session
 * start and one end. initializeApiKey() starts the session and connects aboutToQuit to
 * endSession(). m_sessionRunning pairs each start with at most one end, and the connection is
 * dropped at the end of the session and on destruction.
 */
#include "DesktopProductAnalyticsClient.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QObject>

namespace orvio {

namespace {

const QString kService = QStringLiteral("product");

} // namespace

DesktopProductAnalyticsClient::DesktopProductAnalyticsClient(std::shared_ptr<AnalyticsLog> log)
    : m_log(std::move(log))
{
}

DesktopProductAnalyticsClient::~DesktopProductAnalyticsClient()
{
    // The quit lambda captures this, so it must be disconnected before the object goes away.
    QObject::disconnect(m_quitConnection);
}

void DesktopProductAnalyticsClient::setTrackSessionEvents(bool track)
{
    m_trackSessionEvents = track;
}

void DesktopProductAnalyticsClient::initializeApiKey(const QString &apiKey)
{
    m_apiKey = apiKey;
    // setTrackSessionEvents(true) has to come before this call for a session to start. The key is
    // stored either way, and a second call never starts a second session.
    if (!m_trackSessionEvents || m_sessionRunning)
        return;
    logSession(QStringLiteral("start"));
    m_sessionRunning = true;
    // Without a QCoreApplication, the session ends only through an explicit endSession().
    if (QCoreApplication *app = QCoreApplication::instance()) {
        m_quitConnection =
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { endSession(); });
    }
}

void DesktopProductAnalyticsClient::setUserId(const QString &userId)
{
    m_userId = userId;
}

void DesktopProductAnalyticsClient::logEvent(const QString &eventType, const QVariantMap &properties)
{
    // The property values are converted to JSON by fromVariantMap. The API key and the user id are
    // not part of the line.
    m_log->append(kService, {{QStringLiteral("kind"), QStringLiteral("event")},
                             {QStringLiteral("eventType"), eventType},
                             {QStringLiteral("properties"), QJsonObject::fromVariantMap(properties)}});
}

void DesktopProductAnalyticsClient::endSession()
{
    // A second call, or a call made without a running session, does nothing.
    if (!m_sessionRunning)
        return;
    m_sessionRunning = false;
    QObject::disconnect(m_quitConnection);
    logSession(QStringLiteral("end"));
}

void DesktopProductAnalyticsClient::logSession(const QString &event)
{
    m_log->append(kService,
                  {{QStringLiteral("kind"), QStringLiteral("session")}, {QStringLiteral("event"), event}});
}

} // namespace orvio
