#pragma once

#include "platform/DelayedCall.h"

#include <QElapsedTimer>
#include <QMutex>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class QObject;
class QTimer;

namespace orvio {

struct DelayedCallState
{
    enum Status { Pending, Started, Cancelled };
    std::atomic<int> status{Pending};
    std::function<void()> callback;
    qint64 due = 0; // nanoseconds on the scheduler's clock
    quint64 sequence = 0;
};

// The table behind MainQueue::after(): calls ordered by (due time, sequence),
// one precise timer on the main thread for the earliest, and the virtual clock
// of tests. Internal to the platform layer.
class DelayedCallScheduler
{
public:
    static DelayedCallScheduler &instance();

    DelayedCall schedule(double seconds, std::function<void()> callback);
    void cancel(DelayedCallState &state);

    void setVirtualTime(bool enabled);
    bool isVirtualTime() const;
    void advanceTime(double seconds);
    int pendingCount() const;

private:
    using Key = std::pair<qint64, quint64>;

    DelayedCallScheduler();
    qint64 nowLocked() const;
    // Runs, in order, the calls whose key is at most `last`. Main thread.
    void runUntil(Key last);
    void onTimer();
    // Points the timer at the earliest call (or stops it). Main thread.
    void rearm();
    void requestRearm();

    mutable QMutex m_mutex;
    std::map<Key, std::shared_ptr<DelayedCallState>> m_calls;
    quint64 m_nextSequence = 1;
    QElapsedTimer m_clock;
    bool m_virtual = false;
    qint64 m_virtualNow = 0;
    QObject *m_context = nullptr; // lives on the main thread
    QTimer *m_timer = nullptr;
};

} // namespace orvio
