/*
 * Records web-analytics hits as JSON objects appended to a shared AnalyticsLog under the service
 * "web", and drops every hit until a non-empty tracking id is set. Uncaught-exception tracking
 * relies on process-wide state guarded by one mutex: the tracker registered most recently, the
 * terminate handler that was in place before, and a flag that keeps std::set_terminate to a single
 * call. When std::terminate runs, onTerminate has the registered tracker write a fatal exception
 * hit. It then chains to the earlier handler and aborts.
 */
#include "DesktopWebAnalyticsTracker.h"

#include <QJsonValue>
#include <QMutex>
#include <QMutexLocker>

#include <exception>

namespace orvio {

namespace {

const QString kService = QStringLiteral("web");

// The tracker that reports uncaught exceptions, and the terminate handler that
// was installed before ours.
QMutex &terminateMutex()
{
    static QMutex mutex;
    return mutex;
}
DesktopWebAnalyticsTracker *g_exceptionTracker = nullptr;
std::terminate_handler g_previousTerminate = nullptr;
// Set once the handler is in place, so a second call never stores onTerminate itself as the
// previous handler, which would make it call itself.
bool g_terminateInstalled = false;

[[noreturn]] void onTerminate()
{
    // The previous handler is read under the lock but called after the lock is released, so it
    // runs without holding terminateMutex.
    std::terminate_handler previous = nullptr;
    {
        QMutexLocker locker(&terminateMutex());
        if (g_exceptionTracker)
            g_exceptionTracker->recordUncaughtException();
        previous = g_previousTerminate;
    }
    if (previous)
        previous();
    // A terminate handler must not return, so the process aborts even when there is no previous
    // handler or it comes back.
    std::abort();
}

QString describeCurrentException()
{
    const std::exception_ptr current = std::current_exception();
    // There is no current exception when std::terminate is called directly rather than by a throw.
    if (!current)
        return QStringLiteral("terminate without an exception");
    try {
        std::rethrow_exception(current);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

} // namespace

DesktopWebAnalyticsTracker::DesktopWebAnalyticsTracker(std::shared_ptr<AnalyticsLog> log)
    : m_log(std::move(log))
{
}

DesktopWebAnalyticsTracker::~DesktopWebAnalyticsTracker()
{
    QMutexLocker locker(&terminateMutex());
    // Cleared under the same lock onTerminate takes, so the handler never reaches a destroyed
    // tracker.
    if (g_exceptionTracker == this)
        g_exceptionTracker = nullptr;
}

void DesktopWebAnalyticsTracker::setTrackUncaughtExceptions(bool track)
{
    m_trackUncaughtExceptions = track;
    QMutexLocker locker(&terminateMutex());
    if (track) {
        // The last tracker to turn tracking on takes over from any earlier one.
        g_exceptionTracker = this;
        if (!g_terminateInstalled) {
            g_previousTerminate = std::set_terminate(onTerminate);
            g_terminateInstalled = true;
        }
    } else if (g_exceptionTracker == this) {
        g_exceptionTracker = nullptr;
    }
}

void DesktopWebAnalyticsTracker::setDispatchInterval(double seconds)
{
    m_dispatchInterval = seconds;
}

void DesktopWebAnalyticsTracker::startTrackerWithTrackingId(const QString &trackingId)
{
    m_trackingId = trackingId;
}

void DesktopWebAnalyticsTracker::sendScreenView(const QString &screenName)
{
    if (!hasTracker())
        return;
    m_log->append(kService, {{QStringLiteral("kind"), QStringLiteral("screenview")},
                             {QStringLiteral("screenName"), screenName}});
}

void DesktopWebAnalyticsTracker::sendEvent(const QString &category, const QString &action,
                                           const QString &label, const QVariant &value)
{
    if (!hasTracker())
        return;
    QJsonObject fields{{QStringLiteral("kind"), QStringLiteral("event")},
                       {QStringLiteral("category"), category},
                       {QStringLiteral("action"), action},
                       {QStringLiteral("label"), label}};
    // An invalid variant leaves the "value" field out entirely rather than writing null.
    if (value.isValid())
        fields.insert(QStringLiteral("value"), QJsonValue::fromVariant(value));
    m_log->append(kService, fields);
}

void DesktopWebAnalyticsTracker::recordUncaughtException()
{
    if (!hasTracker())
        return;
    m_log->append(kService, {{QStringLiteral("kind"), QStringLiteral("exception")},
                             {QStringLiteral("description"), describeCurrentException()},
                             {QStringLiteral("fatal"), true}});
}

} // namespace orvio
