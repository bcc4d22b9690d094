#pragma once

#include <QString>
#include <QVariant>

namespace orvio {

// The web-analytics tracker: screen views and events sent through one default
// tracker, created at launch with the tracking id (ServiceKeys).
class WebAnalyticsTracker
{
public:
    virtual ~WebAnalyticsTracker() = default;

    // Whether uncaught exceptions are reported (as fatal exceptions).
    virtual void setTrackUncaughtExceptions(bool track) = 0;
    // How often collected hits are sent, in seconds.
    virtual void setDispatchInterval(double seconds) = 0;
    // Creates the one tracker for `trackingId`; it becomes the default
    // tracker. Hits sent before it exists are dropped.
    virtual void startTrackerWithTrackingId(const QString &trackingId) = 0;

    // One screen-view hit whose only field is the screen name.
    virtual void sendScreenView(const QString &screenName) = 0;
    // One event hit; an invalid `value` means "no value".
    virtual void sendEvent(const QString &category, const QString &action, const QString &label,
                           const QVariant &value = QVariant()) = 0;
};

// The dispatch period the application starts the tracker with.
inline constexpr double kWebAnalyticsDispatchInterval = 20.0;

} // namespace orvio
