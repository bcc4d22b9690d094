#pragma once

#include "platform/services/AnalyticsLog.h"
#include "platform/services/WebAnalyticsTracker.h"

#include <memory>

namespace orvio {

// The desktop tracker writes its hits to the local analytics log (service
// "web") at once: a local file needs no batching, so the dispatch interval is
// only kept. The tracking id stays in memory and is never written.
//
// With uncaught-exception tracking on, a C++ exception that ends the process
// (std::terminate) is written as a fatal "exception" line before the previous
// terminate handler runs.
class DesktopWebAnalyticsTracker : public WebAnalyticsTracker
{
public:
    explicit DesktopWebAnalyticsTracker(std::shared_ptr<AnalyticsLog> log = AnalyticsLog::standard());
    ~DesktopWebAnalyticsTracker() override;

    void setTrackUncaughtExceptions(bool track) override;
    void setDispatchInterval(double seconds) override;
    void startTrackerWithTrackingId(const QString &trackingId) override;
    void sendScreenView(const QString &screenName) override;
    void sendEvent(const QString &category, const QString &action, const QString &label,
                   const QVariant &value = QVariant()) override;

    bool tracksUncaughtExceptions() const { return m_trackUncaughtExceptions; }
    double dispatchInterval() const { return m_dispatchInterval; }
    bool hasTracker() const { return !m_trackingId.isEmpty(); }

    // Writes the exception being handled (std::current_exception) as a fatal
    // "exception" line. Called by the terminate handler; callable from a
    // catch block.
    void recordUncaughtException();

private:
    std::shared_ptr<AnalyticsLog> m_log;
    QString m_trackingId;
    double m_dispatchInterval = 0.0;
    bool m_trackUncaughtExceptions = false;
};

} // namespace orvio
