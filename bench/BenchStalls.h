#pragma once

// Stalls of the GUI thread as a viewer meets them, on a real X display.
//
// The stall benchmarks run on the xcb platform (under Xvfb: see
// bench/run-on-display.sh), so every paint goes through the window's backing
// store and is flushed to the X server as in the application; the offscreen
// platform paints into memory and flushes nothing.
//
// BenchStalls::Application times every event the GUI thread delivers from
// its event loop (the outermost notify(), nested deliveries included in it):
// its wall time and the GUI thread's own processor time
// (clock_gettime(CLOCK_THREAD_CPUTIME_ID)). A loaded machine stretches the
// wall time of an event, never its processor time, so it can neither hide a
// stall (the processor time is the work) nor invent one (a long wall time with
// little processor time is waiting or preemption).
//
// Frames. Every paint of a window (its UpdateRequest: the widgets painted
// into the backing store and flushed to the X server) ends a frame. A frame's
// wall time is the GUI thread's busy stretch that ends with that paint: from
// the first event delivered after the thread last painted or waited (a gap of
// more than kIdleNs between two events), to the end of the paint. Whatever
// the thread did before it could paint (a timer, a reply, a decoded cover
// shown) delays the picture, so it counts; a frame over 16 ms missed its
// display refresh.
//
// Nested paints of chosen classes (watchPaintsOf) are summed apart, so a
// frame's cost can be split, e.g. into the video's render and the rest.

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace BenchStalls {

constexpr qint64 kFrameNs = 16'000'000;
// Two events further apart than this had the thread waiting between them.
constexpr qint64 kIdleNs = 500'000;

// Makes the application use the xcb platform on the display of $DISPLAY;
// false (after a message) when there is none. Call before the application is made.
inline bool useDisplay(const char *program)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr,
                     "%s measures on a real X display: run it as bench/run-on-display.sh %s (Xvfb, xcb platform)\n",
                     program, program);
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

// The machine's load averages (/proc/loadavg), printed with the figures.
inline QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return file.readLine().trimmed();
}

inline qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct Event
{
    qint64 wallNs = 0;
    qint64 cpuNs = 0;
    QString what; // "UpdateRequest to QWidget "name""
};

struct Frame
{
    qint64 wallNs = 0;  // the busy stretch ending with the paint
    qint64 paintNs = 0; // the paint alone
    qint64 cpuNs = 0;   // processor time of the stretch
};

class Application : public QApplication
{
public:
    Application(int &argc, char **argv) : QApplication(argc, argv) { m_clock.start(); }

    // Starts a measurement: forgets what was recorded before.
    void startRecording()
    {
        m_events.clear();
        m_frames.clear();
        m_watchedNs.clear();
        m_longestBusyNs = 0;
        m_lastEndNs = -1;
        m_recording = true;
        m_started = m_clock.nsecsElapsed();
    }
    void stopRecording()
    {
        m_recording = false;
        m_recordedNs = m_clock.nsecsElapsed() - m_started;
    }

    // Sums the time of nested Paint events to widgets of `className` (and
    // the classes that derive from it) apart.
    void watchPaintsOf(const char *className) { m_watchedClasses << QByteArray(className); }
    qint64 watchedPaintNs(const char *className) const { return m_watchedNs.value(QByteArray(className)); }

    const std::vector<Event> &events() const { return m_events; }
    const std::vector<Frame> &frames() const { return m_frames; }
    qint64 longestBusyNs() const { return m_longestBusyNs; }
    qint64 recordedNs() const { return m_recordedNs; }

    // Paints of a window so far (recording or not), and when the last one ended.
    int windowPaints() const { return m_windowPaints; }
    qint64 lastPaintEndNs() const { return m_lastPaintEndNs; }
    qint64 nowNs() const { return m_clock.nsecsElapsed(); }

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Events of other threads (the network thread, the image pool) are theirs.
        if (QThread::currentThread() != m_guiThread)
            return QApplication::notify(receiver, event);
        if (m_depth > 0)
            return m_recording ? nested(receiver, event) : QApplication::notify(receiver, event);
        // Read before delivering: the delivery may delete the receiver and the event.
        const QEvent::Type type = event->type();
        const bool windowPaint = type == QEvent::UpdateRequest && receiver->isWidgetType() &&
                                 static_cast<QWidget *>(receiver)->isWindow();
        if (!m_recording) {
            ++m_depth;
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            if (windowPaint) {
                ++m_windowPaints;
                m_lastPaintEndNs = m_clock.nsecsElapsed();
            }
            return handled;
        }
        const char *className = receiver->metaObject()->className();
        const QString name = receiver->objectName();
        const qint64 start = m_clock.nsecsElapsed();
        const qint64 cpuStart = threadCpuNs();
        if (m_lastEndNs < 0 || start - m_lastEndNs > kIdleNs) {
            m_stretchStartNs = start;
            m_stretchCpuNs = 0;
        }
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 end = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs() - cpuStart;
        m_stretchCpuNs += cpu;
        m_lastEndNs = end;
        m_longestBusyNs = std::max(m_longestBusyNs, end - m_stretchStartNs);
        m_events.push_back({end - start, cpu, describe(type, className, name)});
        if (windowPaint) {
            ++m_windowPaints;
            m_lastPaintEndNs = end;
            m_frames.push_back({end - m_stretchStartNs, end - start, m_stretchCpuNs});
            m_lastEndNs = -1; // the next event starts the next frame
        }
        return handled;
    }

    static QString describe(QEvent::Type type, const char *className, const QString &name)
    {
        QString what = QStringLiteral("%1 to %2").arg(eventName(type), QString::fromLatin1(className));
        if (!name.isEmpty())
            what += QStringLiteral(" \"%1\"").arg(name);
        return what;
    }

    static QString eventName(QEvent::Type type)
    {
        switch (type) {
        case QEvent::Timer: return QStringLiteral("Timer");
        case QEvent::UpdateRequest: return QStringLiteral("UpdateRequest");
        case QEvent::MetaCall: return QStringLiteral("MetaCall");
        case QEvent::SockAct: return QStringLiteral("SockAct");
        case QEvent::MouseMove: return QStringLiteral("MouseMove");
        case QEvent::Expose: return QStringLiteral("Expose");
        case QEvent::DeferredDelete: return QStringLiteral("DeferredDelete");
        case QEvent::LayoutRequest: return QStringLiteral("LayoutRequest");
        case QEvent::Paint: return QStringLiteral("Paint");
        default: return QStringLiteral("event %1").arg(int(type));
        }
    }

private:
    bool nested(QObject *receiver, QEvent *event)
    {
        if (event->type() != QEvent::Paint || m_watchedClasses.isEmpty())
            return QApplication::notify(receiver, event);
        const QByteArray *watched = nullptr;
        for (const QByteArray &className : std::as_const(m_watchedClasses)) {
            if (receiver->inherits(className.constData()))
                watched = &className;
        }
        if (!watched)
            return QApplication::notify(receiver, event);
        const QByteArray key = *watched;
        const qint64 start = m_clock.nsecsElapsed();
        const bool handled = QApplication::notify(receiver, event);
        m_watchedNs[key] += m_clock.nsecsElapsed() - start;
        return handled;
    }

    QElapsedTimer m_clock;
    QThread *const m_guiThread = QThread::currentThread();
    bool m_recording = false;
    int m_depth = 0;
    qint64 m_started = 0;
    qint64 m_recordedNs = 0;
    qint64 m_lastEndNs = -1;
    qint64 m_stretchStartNs = 0;
    qint64 m_stretchCpuNs = 0;
    qint64 m_longestBusyNs = 0;
    int m_windowPaints = 0;
    qint64 m_lastPaintEndNs = 0;
    std::vector<Event> m_events;
    std::vector<Frame> m_frames;
    QList<QByteArray> m_watchedClasses;
    QHash<QByteArray, qint64> m_watchedNs;
};

inline Application *application()
{
    return static_cast<Application *>(QCoreApplication::instance());
}

// Prints the figures of the measurement just stopped, under `title`:
// the events (how many, the longest by processor and by wall time, how many
// passed 16 ms of each), the frames (how many, how many passed 16 ms of wall
// time, the longest and the median) and the slowest events by processor time.
inline void report(const char *title, int slowest = 5)
{
    const Application *app = application();
    std::vector<Event> events = app->events();
    std::vector<Frame> frames = app->frames();
    const auto overCpu = std::count_if(events.begin(), events.end(), [](const Event &e) { return e.cpuNs > kFrameNs; });
    const auto overWall = std::count_if(events.begin(), events.end(), [](const Event &e) { return e.wallNs > kFrameNs; });
    const Event longestWall = events.empty() ? Event() : *std::max_element(events.begin(), events.end(),
                                              [](const Event &a, const Event &b) { return a.wallNs < b.wallNs; });
    std::sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.cpuNs > b.cpuNs; });
    std::printf("%s (%.0f ms; load average %s)\n", title, app->recordedNs() / 1e6, loadAverage().constData());
    if (events.empty()) {
        std::printf("  no event\n");
        return;
    }
    std::printf("  GUI events: %zu; longest by processor time %.2f ms (%.2f ms wall) %s; longest by wall time "
                "%.2f ms (%.2f ms processor) %s; over 16 ms processor: %lld, over 16 ms wall: %lld\n",
                events.size(), events.front().cpuNs / 1e6, events.front().wallNs / 1e6,
                qPrintable(events.front().what), longestWall.wallNs / 1e6, longestWall.cpuNs / 1e6,
                qPrintable(longestWall.what), qlonglong(overCpu), qlonglong(overWall));
    if (!frames.empty()) {
        const auto overFrame =
            std::count_if(frames.begin(), frames.end(), [](const Frame &f) { return f.wallNs > kFrameNs; });
        std::sort(frames.begin(), frames.end(), [](const Frame &a, const Frame &b) { return a.wallNs < b.wallNs; });
        const Frame &longest = frames.back();
        std::printf("  frames (window painted and flushed): %zu, over 16 ms wall: %lld (goal: at most 1 in 200); "
                    "longest %.2f ms wall (%.2f ms processor, its paint %.2f ms), median %.2f ms, 99th percentile "
                    "%.2f ms; longest busy stretch %.2f ms\n",
                    frames.size(), qlonglong(overFrame), longest.wallNs / 1e6, longest.cpuNs / 1e6,
                    longest.paintNs / 1e6, frames[frames.size() / 2].wallNs / 1e6,
                    frames[std::min(frames.size() - 1, frames.size() * 99 / 100)].wallNs / 1e6,
                    app->longestBusyNs() / 1e6);
    }
    for (int i = 0; i < slowest && i < int(events.size()); ++i)
        std::printf("    slow event: %.2f ms processor (%.2f ms wall) %s\n", events[size_t(i)].cpuNs / 1e6,
                    events[size_t(i)].wallNs / 1e6, qPrintable(events[size_t(i)].what));
}

} // namespace BenchStalls
