/*
 * Keeps delayed calls in a map ordered by (due nanoseconds, sequence) and drives them with one
 * single-shot precise timer, moved to the application's thread and aimed at the earliest entry.
 * Calls leave the front of the map one at a time under the mutex, are marked Started, and run with
 * the mutex released. Each call's state is shared with its DelayedCall handle, and its atomic
 * status decides between cancel() and a run. Virtual time swaps the elapsed clock for a counter
 * that only advanceTime() moves.
 */
#include "DelayedCallScheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <limits>

namespace orvio {

namespace {

// Ten years in nanoseconds, about 3.15e17, so the cast below and due = now + delay stay far inside
// qint64.
constexpr qint64 kMaxDelayNs = qint64(10) * 365 * 24 * 3600 * 1000000000LL; // ten years

qint64 delayToNanoseconds(double seconds)
{
    // Zero, negative and NaN delays all become 0, which schedule() runs at once; e.g. 0.0015 s
    // gives 1500000 ns.
    if (!(seconds > 0)) // also NaN
        return 0;
    const double ns = seconds * 1e9;
    return ns >= double(kMaxDelayNs) ? kMaxDelayNs : qint64(ns); // truncation
}

} // namespace

DelayedCallScheduler &DelayedCallScheduler::instance()
{
    // Never destroyed: its timer may outlive the application object at exit.
    static DelayedCallScheduler *scheduler = new DelayedCallScheduler;
    return *scheduler;
}

DelayedCallScheduler::DelayedCallScheduler()
{
    m_clock.start();
}

qint64 DelayedCallScheduler::nowLocked() const
{
    return m_virtual ? m_virtualNow : m_clock.nsecsElapsed();
}

DelayedCall DelayedCallScheduler::schedule(double seconds, std::function<void()> callback)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || !callback) {
        if (!app)
            qWarning("MainQueue: no application object; a delayed call is dropped");
        return DelayedCall();
    }
    auto state = std::make_shared<DelayedCallState>();
    state->callback = std::move(callback);
    const qint64 delay = delayToNanoseconds(seconds);
    {
        QMutexLocker locker(&m_mutex);
        if (!m_context) {
            // Made here, whatever the thread, then handed with its timer to the
            // main thread, where every call runs.
            m_context = new QObject;
            m_timer = new QTimer(m_context);
            m_timer->setSingleShot(true);
            m_timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(m_timer, &QTimer::timeout, m_context, [this] { onTimer(); });
            m_context->moveToThread(app->thread());
        }
        // The sequence breaks ties, so calls due at the same nanosecond run in the order they were
        // scheduled.
        state->due = nowLocked() + delay;
        state->sequence = m_nextSequence++;
        m_calls.emplace(Key{state->due, state->sequence}, state);
    }
    if (delay == 0) {
        // Due at once: a queued event, so it runs after what is already queued,
        // together with every call due before it.
        const Key key{state->due, state->sequence};
        QMetaObject::invokeMethod(m_context, [this, key] { runUntil(key); },
                                  Qt::QueuedConnection);
    } else {
        requestRearm();
    }
    return DelayedCall(state);
}

void DelayedCallScheduler::cancel(DelayedCallState &state)
{
    std::function<void()> dropped; // destroyed outside the lock
    QMutexLocker locker(&m_mutex);
    // The exchange succeeds only from Pending, so a started or already cancelled call is left
    // alone and a second cancel() does nothing.
    int expected = DelayedCallState::Pending;
    if (!state.status.compare_exchange_strong(expected, DelayedCallState::Cancelled))
        return;
    m_calls.erase(Key{state.due, state.sequence});
    dropped = std::move(state.callback);
}

void DelayedCallScheduler::runUntil(Key last)
{
    while (true) {
        std::shared_ptr<DelayedCallState> call;
        {
            QMutexLocker locker(&m_mutex);
            const auto first = m_calls.begin();
            // Keys compare due time, then sequence, so calls due at the same time but scheduled
            // after `last` wait for another turn.
            if (first == m_calls.end() || first->first > last)
                break;
            call = first->second;
            m_calls.erase(first);
            // Marked Started under the lock, so a concurrent cancel() either removed it first or
            // now fails its exchange.
            call->status = DelayedCallState::Started;
        }
        // Moved out and called without the mutex, so the callback may schedule or cancel other
        // calls.
        std::function<void()> callback = std::move(call->callback);
        callback();
    }
    rearm();
}

void DelayedCallScheduler::onTimer()
{
    Key last;
    {
        QMutexLocker locker(&m_mutex);
        if (m_virtual)
            return;
        // Calls scheduled while this batch runs wait for a later turn.
        last = Key{nowLocked(), m_nextSequence - 1};
    }
    runUntil(last);
}

void DelayedCallScheduler::rearm()
{
    QMutexLocker locker(&m_mutex);
    if (!m_timer)
        return;
    if (m_virtual || m_calls.empty()) {
        m_timer->stop();
        return;
    }
    const qint64 remaining = m_calls.begin()->first.first - nowLocked();
    // Rounded up to whole milliseconds so the timer never fires before the due time; e.g. 1.2 ms
    // remaining gives 2 ms, and an overdue call gives 0.
    const qint64 ms = remaining <= 0 ? 0 : (remaining + 999999) / 1000000;
    // Capped at INT_MAX milliseconds, about 24.8 days; a longer wait fires early, finds nothing
    // due and rearms.
    m_timer->start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
}

void DelayedCallScheduler::requestRearm()
{
    QObject *context = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        context = m_context;
    }
    if (!context)
        return;
    // The timer lives on the context's thread, so other threads queue the rearm there.
    if (QThread::currentThread() == context->thread())
        rearm();
    else
        QMetaObject::invokeMethod(context, [this] { rearm(); }, Qt::QueuedConnection);
}

void DelayedCallScheduler::setVirtualTime(bool enabled)
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_virtual == enabled)
            return;
        const qint64 oldNow = nowLocked();
        m_virtual = enabled;
        const qint64 newNow = nowLocked();
        std::map<Key, std::shared_ptr<DelayedCallState>> rebased;
        for (auto &[key, call] : m_calls) {
            // Each call keeps its remaining delay; e.g. a call 5 s away on the elapsed clock is
            // due 5 s after the virtual now, and an overdue call stays overdue.
            call->due = newNow + (key.first - oldNow);
            rebased.emplace(Key{call->due, call->sequence}, call);
        }
        m_calls.swap(rebased);
    }
    requestRearm();
}

bool DelayedCallScheduler::isVirtualTime() const
{
    QMutexLocker locker(&m_mutex);
    return m_virtual;
}

void DelayedCallScheduler::advanceTime(double seconds)
{
    qint64 target = 0;
    {
        QMutexLocker locker(&m_mutex);
        if (!m_virtual) {
            qWarning("MainQueue: advanceTime() needs virtual time");
            return;
        }
        target = m_virtualNow + delayToNanoseconds(seconds);
    }
    while (true) {
        std::shared_ptr<DelayedCallState> call;
        {
            QMutexLocker locker(&m_mutex);
            const auto first = m_calls.begin();
            if (first == m_calls.end() || first->first.first > target)
                break;
            call = first->second;
            m_calls.erase(first);
            call->status = DelayedCallState::Started;
            // Virtual now moves to each call's due time before it runs, so a callback sees that
            // moment, and calls it schedules within the target run in the same advance.
            m_virtualNow = std::max(m_virtualNow, call->due);
        }
        std::function<void()> callback = std::move(call->callback);
        callback();
    }
    QMutexLocker locker(&m_mutex);
    // At least the target even when nothing was due; e.g. advancing 2 s past a call at 0.5 s ends
    // 2 s later.
    m_virtualNow = std::max(m_virtualNow, target);
}

int DelayedCallScheduler::pendingCount() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_calls.size());
}

} // namespace orvio
