#pragma once

#include "platform/DelayedCall.h"

#include <functional>
#include <memory>

// A repeating timer on the main queue: runs its callback every `interval`
// seconds until stopped. It is built on MainQueue's delayed calls rather than
// a QTimer so that tests move it with the main queue's virtual time.
class MYRRepeatingTimer
{
public:
    MYRRepeatingTimer(double interval, std::function<void()> callback);
    ~MYRRepeatingTimer();
    MYRRepeatingTimer(const MYRRepeatingTimer &) = delete;
    MYRRepeatingTimer &operator=(const MYRRepeatingTimer &) = delete;

    double interval() const { return m_interval; }
    bool isValid() const;
    // Stops the timer for good; the callback is not run again.
    void invalidate();

private:
    struct State;
    static void schedule(const std::shared_ptr<State> &state);

    double m_interval;
    std::shared_ptr<State> m_state;
};
