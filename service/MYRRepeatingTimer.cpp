/*
 * Runs a callback repeatedly on the main queue. The timer owns a shared State, and each firing is
 * a one-shot delayed call that schedules the next one before it runs the callback. The delayed
 * call holds only a weak pointer, so once the timer and its State are gone, a pending closure
 * finds nothing and stops.
 */
#include "service/MYRRepeatingTimer.h"

#include "platform/MainQueue.h"

struct MYRRepeatingTimer::State
{
    double interval = 0;
    std::function<void()> callback;
    orvio::DelayedCall pending;
    bool valid = true;
};

MYRRepeatingTimer::MYRRepeatingTimer(double interval, std::function<void()> callback)
    : m_interval(interval), m_state(std::make_shared<State>())
{
    m_state->interval = interval;
    m_state->callback = std::move(callback);
    schedule(m_state);
}

MYRRepeatingTimer::~MYRRepeatingTimer()
{
    invalidate();
}

bool MYRRepeatingTimer::isValid() const
{
    return m_state->valid;
}

void MYRRepeatingTimer::invalidate()
{
    // Clearing valid as well as cancelling also stops a firing whose closure is already running
    // past the cancel, because the closure checks valid first.
    m_state->valid = false;
    m_state->pending.cancel();
}

void MYRRepeatingTimer::schedule(const std::shared_ptr<State> &state)
{
    // The next firing is scheduled before the callback runs, so a callback
    // that stops the timer cancels it.
    std::weak_ptr<State> weak = state;
    state->pending = orvio::MainQueue::after(state->interval, [weak] {
        const std::shared_ptr<State> current = weak.lock();
        if (!current || !current->valid)
            return;
        schedule(current);
        const std::function<void()> callback = current->callback;
        callback();
    });
}
